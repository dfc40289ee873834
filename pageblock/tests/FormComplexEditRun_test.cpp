// The pages 0 to 2 of the page block driven as a user drives them, from an empty program folder
// to the files and the protocol a run leaves: "Начать" of the context, code and case pages over
// a real Windows-1251 tree, the names-case renaming, the input/output/mode choices, the query
// file and saving the protocol. The run-step dialog is stood in for through its registration
// point; messages, questions and file choices are answered from the test's queue.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptArgs.h"
#include "pageblock/SelfTest.h"
#include "support/PageBlockTesting.h"

namespace {

std::string Protocol() {
  std::string text;
  ReadWholeFile(ProgramFile("_protoc.txt"), text);
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PageRunWindow : public PageBlockTest {
 protected:
  void SetUp() override {
    PageBlockTest::SetUp();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ConfigMode = "ALL";
    // The run-step dialog as a user who presses one step button at every found context.
    ShowStepDialogModal = [this] {
      ++dialogShown;
      for (int guard = 0; guard < 100 && EDR && EDR->LDir && !EDR->LDir->Empty(); ++guard) RunEditStep(stepCode);
    };
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    PageBlockTest::TearDown();
  }
  static void Cell(TFormComplexEdit* w, int row, int col, const std::string& text) {
    ContextTable t = w->TaskTable();
    while (static_cast<int>(t.Rows.size()) < row) t.Rows.push_back({std::to_string(t.Rows.size() + 1), "", "", ""});
    ContextRow& r = t.Rows[static_cast<size_t>(row - 1)];
    (col == 1 ? r.Search : col == 2 ? r.Replace : r.Name) = text;
    w->SetTaskTable(t);
  }
  // The window shown with its context page set to replace "мир" by "свет" in the ".txt" files of
  // the tree made in in (MakeTree), with the output into out, stored through "Параметры" as
  // well unless typed on the page only.
  TFormComplexEdit* ContextPageOverTree(const TempTree& in, const TempTree& out, bool typedOnly = false);
  int dialogShown = 0;
  int stepCode = StepReplaceAll;
};

// A tree of Windows-1251 texts with CR LF: two ".txt" files at two levels and one of another type.
void MakeTree(const TempTree& in) {
  in.Write("a.txt", "Привет, мир!\r\nвторая строка\r\n");
  in.Write("sub/b.txt", "мир и мир\r\n");
  in.Write("sub/c.dat", "мир\r\n");
}

TFormComplexEdit* PageRunWindow::ContextPageOverTree(const TempTree& in, const TempTree& out, bool typedOnly) {
  MakeTree(in);
  if (!typedOnly) WorkingDirectory(0, out.Root());
  TFormComplexEdit* w = Shown();
  Type(w->edInpdir_0, in.Root());
  w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
  w->cbSubdir_0->setChecked(true);
  Type(w->edOutdir_0, out.Root());
  Cell(w, 1, 1, "мир");
  Cell(w, 1, 2, "свет");
  return w;
}

TEST_F(PageRunWindow, ContextPageReplacesInAWholeTreeWithItsProtocol) {
  TempTree in, out;
  TFormComplexEdit* w = ContextPageOverTree(in, out);
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);

  EXPECT_EQ(dialogShown, 1);
  EXPECT_EQ(out.Read("a.txt"), "Привет, свет!\r\nвторая строка\r\n");
  EXPECT_EQ(out.Read("sub/b.txt"), "свет и свет\r\n");
  EXPECT_FALSE(out.Exists("sub/c.dat"));
  // The input is untouched and no work file is left beside it.
  EXPECT_EQ(in.Read("a.txt"), "Привет, мир!\r\nвторая строка\r\n");
  EXPECT_EQ(in.List(), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt", "sub/c.dat"}));
  const std::string prot = Protocol();
  EXPECT_EQ(Count(prot, "~~Сеанс:    Контекстная замена символов"), 1u) << prot;
  EXPECT_NE(prot.find("            мир  -->  свет\r\n"), std::string::npos) << prot;
  EXPECT_EQ(Count(prot, "~~Базовый каталог: " + in.Root()), 1u) << prot;
  EXPECT_TRUE(PageRunStarted);
  EXPECT_FALSE(EDR) << "the run record is freed when the click ends";
}

// An error in a row stops the run when the user says so, and the run then says that error in its
// status line, its box (with the file it was met in) and its protocol, never an Esc; told to go on, the run goes on past the
// failing find and ends as a run ends.
TEST_F(PageRunWindow, AnErrorInARowIsToldAsThatErrorNeverAsEsc) {
  const struct {
    const char* replace;
    const char* error;
  } rows[] = {
      {"#[\\AB]#1", "Нет входного контекста группы 2"},
      {"#[BlockRepl(\"\\\\BB\")]", "Неверная структура в контексте замены:\r\nBlockRepl(\"\\\\BB\")"},
  };
  for (const auto& row : rows) {
    for (const UiAnswer stop : {UiAnswer::Yes, UiAnswer::No}) {
      SCOPED_TRACE(std::string(row.replace) + (stop == UiAnswer::Yes ? ", stopped" : ", gone on"));
      TempTree in, out;
      TFormComplexEdit* w = ContextPageOverTree(in, out);
      Cell(w, 1, 1, "{мир}");
      Cell(w, 1, 2, row.replace);
      TestUi().Clear();
      TestUi().answers = {stop, stop, stop, stop};
      QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
      const std::vector<std::string> asked = TestUi().Texts("ask");
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked[0], "Ошибка редактирования:\r\n?ERR: " + std::string(row.error) + "\r\nПрервать редактирование?");
      const std::string prot = Protocol();
      const std::vector<std::string> shown = TestUi().Texts("message");
      EXPECT_EQ(prot.find("Esc"), std::string::npos) << prot;
      EXPECT_EQ(w->PageStatusText(0).find("Esc"), std::string::npos) << w->PageStatusText(0);
      for (const std::string& m : shown) EXPECT_EQ(m.find("Esc"), std::string::npos) << m;
      EXPECT_NE(prot.find(row.error), std::string::npos) << prot;
      if (stop == UiAnswer::Yes) {
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(w->PageStatusText(0), "Процесс редактирования прерван из-за ошибок редактирования");
        ASSERT_FALSE(shown.empty());
        // The box names the file the error was met in.
        EXPECT_EQ(shown.back(), "Процесс редактирования прерван из-за ошибок редактирования:\r\n" + std::string(row.error) +
                                    "\r\nФайл: " + in("a.txt"));
        EXPECT_NE(prot.find("~~~ Сеанс прерван из-за ошибок редактирования ~~~"), std::string::npos) << prot;
        EXPECT_FALSE(out.Exists("a.txt"));
      } else {
        // The failing find of each line asks (the rest of its line is left), and the run ends as a
        // run ends.
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_NE(w->PageStatusText(0), "Процесс редактирования прерван из-за ошибок редактирования");
        EXPECT_NE(prot.find("~~~ Конец сеанса редактирования ~~~"), std::string::npos) << prot;
      }
      delete FormComplexEdit;
    }
  }
}

TEST_F(PageRunWindow, ClosingTheWindowEndsARunThatWaitsInTheStepDialog) {
  TempTree in, out;
  TFormComplexEdit* w = ContextPageOverTree(in, out);
  RegisterStepDialog();  // the real dialog, shown modally at the first find
  // The user closes the page block while the dialog waits for a step button.
  bool waited = false;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!FormEditControl2 || !FormEditControl2->isVisible()) return;
    closer.stop();
    waited = EDR && EDR->LDir && !EDR->LDir->Empty();
    w->close();
  });
  closer.start();
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
  closer.stop();

  EXPECT_TRUE(waited);
  EXPECT_EQ(FormEditControl2, nullptr);
  EXPECT_FALSE(EDR);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormComplexEdit, nullptr);
  // The stop left the file in hand unwritten (the output tree has its folders only) and no
  // work file beside the input.
  EXPECT_EQ(out.List(), std::vector<std::string>{"sub/"});
  EXPECT_EQ(in.Read("a.txt"), "Привет, мир!\r\nвторая строка\r\n");
  EXPECT_EQ(in.List(), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt", "sub/c.dat"}));
  // The protocol tells the window's close that stopped the run; nobody pressed Esc.
  const std::string prot = Protocol();
  EXPECT_TRUE(prot.ends_with("\r\nПроцесс прерван закрытием окна\r\n")) << prot;
  ShowStepDialogModal = nullptr;
  SelfTestStepDialog = nullptr;
}

TEST_F(PageRunWindow, ContextPageStatusTextsWhenNothingIsFoundOrNoFileMatches) {
  TempTree in, out;
  MakeTree(in);
  WorkingDirectory(0, out.Root());
  TFormComplexEdit* w = Shown();
  Type(w->edInpdir_0, in.Root());
  Type(w->edOutdir_0, out.Root());
  w->cbSubdir_0->setChecked(true);
  Cell(w, 1, 1, "нет такого");
  struct Case {
    const char* masks;
    const char* status;
  } cases[] = {{"*.txt", "Kонтекст не найден"}, {"*.xyz", "Файл заданного типа не найден"}};
  for (const Case& c : cases) {
    w->cmbInpfile_0->setEditText(ToQt(c.masks));
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(w->PageStatusText(0), c.status) << c.masks;
  }
  EXPECT_EQ(dialogShown, 0);
  // The driver's own end report counts nothing found, once for the run that walked files.
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Редакторский диалог закончен\r\n( найдено контекстов: 0 )"}));
  EXPECT_EQ(out.List(), (std::vector<std::string>{"sub/"})) << "only the tree of the input is made";
}

TEST_F(PageRunWindow, StartRefusalsShowTheirMessagesAndRunNothing) {
  TempTree in, out;
  MakeTree(in);
  WorkingDirectory(0, out.Root());
  TFormComplexEdit* w = Shown();
  Type(w->edInpdir_0, in.Root());
  Type(w->edOutdir_0, out.Root());
  // No search context in the table.
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Не задана таблица контекстов на\r\nстранице контекстной замены");
  // The output kind is a folder but the field names the clipboard: message A.
  Cell(w, 1, 1, "мир");
  Type(w->edOutdir_0, "Clipboard");
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_EQ(TestUi().Texts("message")[1],
            "Переопределите параметры вывода\r\nчерез кнопку \"Параметры\", либо\r\nчерез опцию \"ВЫХОДНОЙ ТЕКСТ\"");
  // A directory read into the clipboard without the summary file: message D.
  Choose(w->cmbOutText_0, OutputToClipboard);
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("message").size(), 3u);
  EXPECT_EQ(TestUi().Texts("message")[2], "Типы входного и выходного\r\nтекста не совместимы");
  EXPECT_EQ(dialogShown, 0);
  EXPECT_TRUE(out.List().empty());
}

// A single input file is the whole input, whatever lies beside it: with "Создать дерево исходного
// каталога" no folder of the file's own folder is made where the run writes, neither in the output
// folder nor among the copies of "Сохранить копию" editing in place, which hold that file alone.
TEST_F(PageRunWindow, ASingleInputFileMakesNoFolderOfItsTreeWhereTheRunWrites) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place, a copy of every file of the folder" : "into an output folder");
    TempTree in, out;
    MakeTree(in);
    in.Write("sub/a.txt", "мир\r\n");  // the input's name, one folder down
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = inPlace ? RegWorkToSourceDir : RegWorkToWorkDir;
    OutdirOptions.Outdir = inPlace ? in.Root() : out.Root();
    OutdirOptions.Rabdir = out.Root();
    OutdirOptions.SaveCopy = inPlace;
    OutdirOptions.ContDirInd = ContDirAllFiles;
    OutdirOptions.StructDir = true;
    SaveOutdirOptions(false);
    TFormComplexEdit* w = Shown();
    Choose(w->cmbInpText_0, InputFromFile);
    Type(w->edInpdir_0, in.Root() + "a.txt");
    Type(w->edOutdir_0, OutdirOptions.Outdir);
    Type(w->edRabdir_0, out.Root());
    Cell(w, 1, 1, "мир");
    Cell(w, 1, 2, "свет");
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    // Into the output folder the result; in place the copy of the original.
    EXPECT_EQ(out.List(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(out.Read("a.txt"), inPlace ? "Привет, мир!\r\nвторая строка\r\n" : "Привет, свет!\r\nвторая строка\r\n");
    EXPECT_EQ(in.Read("a.txt"), inPlace ? "Привет, свет!\r\nвторая строка\r\n" : "Привет, мир!\r\nвторая строка\r\n");
    EXPECT_EQ(in.Read("sub/a.txt"), "мир\r\n");
    delete FormComplexEdit;
  }
}

// "Входной файл" names a file to edit, or the file that lists the files to edit. A folder typed
// there is refused on each page with a message that says it is a folder and where a folder goes;
// a list that is not there with the system's message of a file that cannot be opened; both
// before anything is written. A file that the walk finds but the system cannot read stops the
// run that opens it with that message, and the run ends as the run driver ends a run stopped by
// an error. The window goes on working.
TEST_F(PageRunWindow, AnInputThatCannotBeOpenedAsAFileIsRefusedSayingWhy) {
  TempTree in, out;
  in.Write("dir/a.txt", "мир\r\n");
  in.Mkdir("bad");
  // A file that is there but gives a read no byte: the memory of the process that reads it.
  in.Link("/proc/self/mem", "bad/m.txt");
  const std::vector<std::string> inputTree = in.List();
  // No tree of folders is asked for: a run by a list has no input folder to make it from, and is
  // refused for that before it reads its list.
  for (int page = 0; page < 3; ++page) WorkingDirectory(page, out.Root(), false);
  TFormComplexEdit* w = Shown();
  Cell(w, 1, 1, "мир");
  Cell(w, 1, 2, "свет");
  using Lines = std::vector<std::string>;
  const std::string io5 = "Ошибка ввода/вывода N5 :\r\n";
  const Lines unreadable = {io5 + in("bad/m.txt"), "Редакторский диалог закончен"};
  const auto folder = [](const std::string& dir) {
    return Lines{"Входной файл является каталогом:\r\n" + ShortenPath(dir, 40) +
                 "\r\n(каталог задается как \"Входной каталог\")"};
  };
  struct Case {
    int page, kind, regime;
    std::string input;
    Lines messages;
  } cases[] = {
      {0, InputFromFile, RegimeByFileList, in("dir"), folder(in("dir"))},
      {1, InputFromFile, RegimeByFileList, in("dir/"), folder(in("dir/"))},
      {2, InputFromFile, RegimeByFileList, in("dir"), folder(in("dir"))},
      {0, InputFromFile, RegimeByContent, in("dir/"), folder(in("dir/"))},
      {1, InputFromFile, RegimeByContent, in("dir"), folder(in("dir"))},
      {2, InputFromFile, RegimeByFileList, in("нет.lst"),
       {"Ошибка ввода/вывода N2 :\r\n" + ShortenPath(in("нет.lst"), 40) + "\r\n(файл не найден)"}},
      {1, InputFromDirectory, RegimeByContent, in("bad/"), unreadable},
      {2, InputFromFile, RegimeByContent, in("bad/m.txt"), unreadable},
  };
  QComboBox* kinds[] = {w->cmbInpText_0, w->cmbInpText_1, w->cmbInpText_2};
  QComboBox* regimes[] = {w->cmbRegim_0, w->cmbRegim_1, w->cmbRegim_2};
  QLineEdit* inputs[] = {w->edInpdir_0, w->edInpdir_1, w->edInpdir_2};
  QLineEdit* outputs[] = {w->edOutdir_0, w->edOutdir_1, w->edOutdir_2};
  QPushButton* begin[] = {w->bbBegin_0, w->bbBegin_1, w->bbBegin_2};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + ": " + c.input);
    w->pcComplexEdit->setCurrentIndex(c.page);
    Choose(kinds[c.page], c.kind);
    if (c.kind == InputFromFile) Choose(regimes[c.page], c.regime);
    Type(inputs[c.page], c.input);
    Type(outputs[c.page], out.Root());
    const size_t before = TestUi().Texts("message").size();
    QTest::mouseClick(begin[c.page], Qt::LeftButton);
    const Lines messages = TestUi().Texts("message");
    EXPECT_EQ(Lines(messages.begin() + static_cast<std::ptrdiff_t>(std::min(before, messages.size())), messages.end()),
              c.messages);
    EXPECT_FALSE(EDR);
  }
  EXPECT_EQ(dialogShown, 0);
  EXPECT_EQ(in.List(), inputTree);
  EXPECT_EQ(in.Read("dir/a.txt"), "мир\r\n");
  EXPECT_TRUE(out.List().empty());
}

// On a fresh program folder "Параметры" was never used: the folder the user typed on the page
// is the run's output, and the "Параметры" window shows it.
TEST_F(PageRunWindow, TheOutputFolderTypedOnThePageIsTheRunsOutput) {
  TempTree in, out, other;
  TFormComplexEdit* w = ContextPageOverTree(in, out, true);
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
  EXPECT_TRUE(TestUi().Texts("message").empty() ||
              TestUi().Texts("message")[0].find("Переопределите") == std::string::npos)
      << TestUi().Texts("message")[0];
  EXPECT_EQ(out.Read("a.txt"), "Привет, свет!\r\nвторая строка\r\n");
  EXPECT_EQ(out.Read("sub/b.txt"), "свет и свет\r\n");
  EXPECT_EQ(in.Read("a.txt"), "Привет, мир!\r\nвторая строка\r\n");

  // Another folder typed, then "Параметры": the window shows it, and "Ok" keeps it.
  Type(w->edOutdir_0, other.Root());
  std::string shown;
  ModalDriver driver;
  driver.Then([&](QWidget* d) {
    auto* form = qobject_cast<TFormEditOutdir*>(d);
    ASSERT_NE(form, nullptr);
    shown = FromQt(form->edOutdir->text());
    QTest::mouseClick(form->bbCancel, Qt::LeftButton);
  });
  QTest::mouseClick(w->bbOutdir_0, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(shown, other.Root());
  EXPECT_EQ(ReadOutdirSection(0).Outdir, other.Root());
}

TEST_F(PageRunWindow, CodePageRecodesTheTreeIntoKoi8) {
  TempTree in, out;
  in.Write("k.txt", "Привет\r\n");
  WorkingDirectory(1, out.Root());
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(1);
  Type(w->edInpdir_1, in.Root());
  Type(w->edOutdir_1, out.Root());
  Choose(w->cmbOutcode_1, 4);  // KOI8-R
  QTest::mouseClick(w->bbBegin_1, Qt::LeftButton);
  EXPECT_EQ(out.Read("k.txt"), "\xF0\xD2\xC9\xD7\xC5\xD4\r\n");
  const std::string prot = Protocol();
  EXPECT_EQ(Count(prot, "~~Сеанс:    Преобразование кодов символов"), 1u) << prot;
  EXPECT_NE(prot.find("               из W1251 в KOI8-R"), std::string::npos) << prot;
  // The same text in its own code page: nothing to recode (the output folder, which holds the
  // first run's result, emptied on "Да").
  Choose(w->cmbOutcode_1, 0);
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(w->bbBegin_1, Qt::LeftButton);
  EXPECT_EQ(w->PageStatusText(1), "Kодировки совпали");
  // A Unicode input written as DOS is refused before the run.
  Choose(w->cmbInpcode_1, 5);
  Choose(w->cmbOutcode_1, 3);
  QTest::mouseClick(w->bbBegin_1, Qt::LeftButton);
  ASSERT_FALSE(TestUi().Texts("message").empty());
  EXPECT_EQ(TestUi().Texts("message").back(),
            "Неверно задана входная/выходная кодовая\r\nстраница для перекодировки Unicode\r\n"
            "(допускаются опции, находящиеся ниже от Unicode)");
}

TEST_F(PageRunWindow, CasePageChangesTheCaseInsideFilesStepByStep) {
  TempTree in, out;
  in.Write("c.txt", "Мир\r\nёж\r\n");
  WorkingDirectory(2, out.Root());
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(2);
  Type(w->edInpdir_2, in.Root());
  Type(w->edOutdir_2, out.Root());
  Choose(w->cmbWork_2, CaseToUpper);
  stepCode = StepReplaceOnce;  // every line by itself
  QTest::mouseClick(w->bbBegin_2, Qt::LeftButton);
  EXPECT_EQ(out.Read("c.txt"), "МИР\r\nЁЖ\r\n");
  EXPECT_EQ(Count(Protocol(), "~~Сеанс:    Преобразование регистра символов"), 1u);
  EXPECT_EQ(dialogShown, 1);
}

TEST_F(PageRunWindow, ReplayedStepCodesDriveTheRunAndAWaitingRunEndsAsAUserStop) {
  TempTree in, out;
  in.Write("r.txt", "мир\r\nмир\r\nмир\r\n");
  in.Write("s.txt", "мир\r\n");
  WorkingDirectory(0, out.Root());
  TFormComplexEdit* w = Shown();
  Type(w->edInpdir_0, in.Root());
  Type(w->edOutdir_0, out.Root());
  Cell(w, 1, 1, "мир");
  Cell(w, 1, 2, "лес");
  ScriptRunning = true;
  // Replace once, skip once, then nothing more: the run still waits at the third line.
  ScriptStepCodes = "11: 21";
  EXPECT_TRUE(w->bbBegin1Click(0));
  ScriptRunning = false;
  EXPECT_EQ(dialogShown, 0);
  EXPECT_FALSE(EDR);
  EXPECT_TRUE(ScriptStepCodes.empty());
  // The stopped file is not placed; no work file stays beside the input.
  EXPECT_FALSE(out.Exists("s.txt"));
  EXPECT_EQ(in.List(), (std::vector<std::string>{"r.txt", "s.txt"}));
  // The protocol ends with the driver's line of a user's stop, once.
  EXPECT_EQ(Count(Protocol(), "Процесс прерван по Esc"), 1u) << Protocol();
  EXPECT_EQ(Protocol().substr(Protocol().size() - 2), "\r\n");
}

TEST_F(PageRunWindow, InputAndOutputChoicesKeepThePageConsistent) {
  TFormComplexEdit* w = Shown();
  struct Case {
    int page, kind;
    const char* field;
    bool readOnly, choose;
    int regime;
    bool regimeEnabled;
  } cases[] = {
      {0, InputFromLeftList, "LeftList", true, false, RegimeByFileList, false},
      {1, InputFromLeftList, "LeftList", true, false, RegimeByFileList, true},
      {2, InputFromRightList, "RightList", true, false, RegimeByFileList, true},
      {0, InputFromClipboard, "Clipboard", true, false, RegimeByFileList, true},
      {0, InputFromDirectory, "", false, true, RegimeByContent, false},
      {1, InputFromFile, "", false, true, RegimeByFileList, true},  // the mode is kept
  };
  QComboBox* kinds[] = {w->cmbInpText_0, w->cmbInpText_1, w->cmbInpText_2};
  QLineEdit* fields[] = {w->edInpdir_0, w->edInpdir_1, w->edInpdir_2};
  QPushButton* choose[] = {w->bbInpdir_0, w->bbInpdir_1, w->bbInpdir_2};
  QComboBox* regimes[] = {w->cmbRegim_0, w->cmbRegim_1, w->cmbRegim_2};
  QComboBox* masks[] = {w->cmbInpfile_0, w->cmbInpfile_1, w->cmbInpfile_2};
  for (const Case& c : cases) {
    fields[c.page]->setText(QStringLiteral("/typed/"));
    Choose(kinds[c.page], c.kind);
    const std::string what = std::to_string(c.page) + "/" + std::to_string(c.kind);
    EXPECT_EQ(FromQt(fields[c.page]->text()), c.field) << what;
    EXPECT_EQ(fields[c.page]->isReadOnly(), c.readOnly) << what;
    EXPECT_EQ(choose[c.page]->isEnabled(), c.choose) << what;
    EXPECT_EQ(regimes[c.page]->currentIndex(), c.regime) << what;
    EXPECT_EQ(regimes[c.page]->isEnabled(), c.regimeEnabled) << what;
    if (c.kind == InputFromDirectory) {
      EXPECT_TRUE(masks[c.page]->isEnabled()) << what;
    }
    EXPECT_TRUE(PageSettingsChanged[c.page]);
  }
  // Page 2's names group works on a folder or a file only.
  Choose(w->cmbInpText_2, InputFromClipboard);
  EXPECT_FALSE(w->bbBegin2_2->isEnabled());
  Choose(w->cmbInpText_2, InputFromFile);
  EXPECT_TRUE(w->bbBegin2_2->isEnabled());
  // The mode by the file list opens the masks and the subfolders of the folders the list names,
  // as the input kind shows them whichever of the two was chosen last; page 0 walks none for a
  // clipboard.
  Choose(w->cmbRegim_1, RegimeByFileList);
  EXPECT_EQ(w->CaptionKey(w->lbInpfile_1), "Шаблоны списка файлов:");
  EXPECT_TRUE(w->cmbInpfile_1->isEnabled());
  EXPECT_TRUE(w->cbSubdir_1->isEnabled());
  Choose(w->cmbRegim_1, RegimeByContent);
  EXPECT_FALSE(w->cmbInpfile_1->isEnabled());
  EXPECT_FALSE(w->cbSubdir_1->isEnabled());
  Choose(w->cmbInpText_0, InputFromClipboard);
  Choose(w->cmbRegim_0, RegimeByFileList);
  EXPECT_TRUE(w->cmbInpfile_0->isEnabled());
  EXPECT_FALSE(w->cbSubdir_0->isEnabled());
  // Output kinds: the fixed names, the work field emptied, "Параметры" only for a directory.
  w->edRabdir_1->setText(QStringLiteral("/w/"));
  Choose(w->cmbOutText_1, OutputToRightList);
  EXPECT_EQ(FromQt(w->edOutdir_1->text()), "RightList");
  EXPECT_TRUE(w->edRabdir_1->text().isEmpty());
  EXPECT_FALSE(w->bbOutdir_1->isEnabled());
  EXPECT_EQ(w->CaptionKey(w->lbOutdir_1), "Выходной список:");
  Choose(w->cmbOutText_1, OutputToDirectory);
  EXPECT_TRUE(w->edOutdir_1->text().isEmpty());
  EXPECT_TRUE(w->bbOutdir_1->isEnabled());
}

TEST_F(PageRunWindow, TheReducedConfigurationRefusesListsAndChangesNothing) {
  TFormComplexEdit* w = Shown();
  ConfigMode = "DFED";
  w->edInpdir_1->setText(QStringLiteral("/keep/"));
  w->cmbInpText_1->setCurrentIndex(InputFromRightList);
  w->cmbInpTextChange(1);
  EXPECT_EQ(FromQt(w->edInpdir_1->text()), "/keep/");
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Выбранный параметр входного текста\r\nне соответствует конфигурации Korvix");
  w->cmbOutText_1->setCurrentIndex(OutputToLeftList);
  w->cmbOutTextChange(1);
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_NE(FromQt(w->edOutdir_1->text()), "LeftList");
  // The clipboard is not a list: accepted.
  Choose(w->cmbInpText_1, InputFromClipboard);
  EXPECT_EQ(FromQt(w->edInpdir_1->text()), "Clipboard");
}

// A refused choice is taken back: the box shows what it showed, and nothing is marked for saving,
// so the next start never opens the page on a choice the configuration forbids.
TEST_F(PageRunWindow, ARefusedListChoiceChangesNeitherTheBoxNorTheSettings) {
  TFormComplexEdit* w = Shown();
  ConfigMode = "DFED";
  for (bool& changed : PageSettingsChanged) changed = false;
  const int input = w->cmbInpText_2->currentIndex(), output = w->cmbOutText_2->currentIndex();
  Choose(w->cmbOutText_2, OutputToRightList);
  Choose(w->cmbInpText_2, InputFromLeftList);
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_EQ(w->cmbOutText_2->currentIndex(), output);
  EXPECT_EQ(w->cmbInpText_2->currentIndex(), input);
  EXPECT_FALSE(PageSettingsChanged[2]);
  // An accepted choice is marked.
  Choose(w->cmbOutText_2, OutputToClipboard);
  EXPECT_TRUE(PageSettingsChanged[2]);
}

TEST_F(PageRunWindow, QuerySavedToTheSystemFileAndLoadedBack) {
  TFormComplexEdit* w = Shown();
  Cell(w, 1, 1, "кот");
  Cell(w, 1, 2, "пёс");
  w->cmbQuery_0->setCurrentIndex(1);  // "Системный файл"
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(TestUi().Texts("ask")[0], "Сохранить запрос в файле\r\nс системным именем ?");
  EXPECT_TRUE(std::filesystem::exists(ToFsPath(ProgramFile("_tabcnt.tab"))));
  EXPECT_EQ(w->PageStatusText(0), "Запрос сохранен в файле с системным именем");
  Cell(w, 1, 1, "другое");
  QTest::mouseClick(w->bbLoadcntx_0, Qt::LeftButton);
  EXPECT_EQ(w->TaskTable().Rows.at(0).Search, "кот");
  EXPECT_EQ(w->TaskTable().Rows.at(0).Replace, "пёс");
  EXPECT_EQ(w->PageStatusText(0), "Запрос загружен из файла с системным именем");
  EXPECT_TRUE(w->shCol_0->isHidden());
  // A file that is no query leaves the table and says so.
  const std::string bad = ProgramFile("bad.tab");
  WriteFileAtomic(bad, "");
  std::filesystem::remove(ToFsPath(bad));
  w->cmbQuery_0->setEditText(ToQt(bad));
  QTest::mouseClick(w->bbLoadcntx_0, Qt::LeftButton);
  EXPECT_EQ(w->PageStatusText(0), "Ошибка в запросе\r\n" + bad);
  EXPECT_EQ(w->TaskTable().Rows.at(0).Search, "кот");
  // The dialog's entry names nothing to save or load.
  w->cmbQuery_0->setCurrentIndex(0);
  QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
  QTest::mouseClick(w->bbLoadcntx_0, Qt::LeftButton);
  const auto messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Не задано имя файла запроса");
  EXPECT_EQ(messages[1], "Сделайте DblClick на опции \"Выбор в диалоге\"\r\nи выберите имя файла запроса");
}

TEST_F(PageRunWindow, ProtocolSavedThroughTheFileChoiceAndStartedAnew) {
  TFormComplexEdit* w = Shown();
  WriteFileAtomic(ProgramFile("_protoc.txt"), "строка протокола\r\n");
  TempTree t;
  TestUi().files = {t("saved.txt")};
  QTest::mouseClick(w->bbSaveProt_0, Qt::LeftButton);
  EXPECT_EQ(t.Read("saved.txt"), "строка протокола\r\n");
  EXPECT_EQ(Protocol(), "") << "the protocol starts anew";
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Протокол сохранен в файле " + t("saved.txt"));
  // The protocol itself as the target is refused and the protocol kept.
  WriteFileAtomic(ProgramFile("_protoc.txt"), "второй\r\n");
  TestUi().files = {ProgramFile("_protoc.txt")};
  QTest::mouseClick(w->bbSaveProt_1, Qt::LeftButton);
  EXPECT_EQ(Protocol(), "второй\r\n");
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_NE(TestUi().Texts("message")[1].find("Протокол не может быть записан в самого себя"), std::string::npos);
  // A cancelled choice does nothing.
  QTest::mouseClick(w->bbSaveProt_2, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_EQ(Protocol(), "второй\r\n");
}

TEST_F(PageRunWindow, NamesCaseRenamesFilesAndOnlyTheLastComponentOfTheFolder) {
  TempTree t;
  t.Write("Up/Dir/ONE.TXT", "1");
  t.Write("Up/Dir/Two.Txt", "2");
  t.Write("Up/Dir/three.dat", "3");
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(2);
  Choose(w->cmbInpText_2, InputFromDirectory);
  Type(w->edInpdir_2, t("Up/Dir"));
  w->cmbInpfile_2->setEditText(QStringLiteral("*.txt"));
  Choose(w->cmbWork_2, CaseToLower);
  QTest::mouseClick(w->bbBegin2_2, Qt::LeftButton);
  EXPECT_EQ(t.List(), (std::vector<std::string>{"Up/", "Up/dir/", "Up/dir/one.txt", "Up/dir/three.dat",
                                                "Up/dir/two.txt"}));
  const std::string prot = Protocol();
  EXPECT_NE(prot.find("Перевод имен на нижний регистр:" + t("Up/Dir") + "*.txt"), std::string::npos) << prot;
  EXPECT_NE(prot.find("Имя директории: " + t("Up/Dir") + "  (RET_CODE: 1 )"), std::string::npos) << prot;
  EXPECT_EQ(w->PageStatusText(2), "Перекодировка имен закончена");
  // "Поменять регистры" is no case for names.
  Choose(w->cmbWork_2, CaseSwap);
  QTest::mouseClick(w->bbBegin2_2, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Недопустимый выбранный тип\r\nпреобразований в имени файла");
}

TEST_F(PageRunWindow, ParametersButtonStoresTheWorkingDirectoryOfThePage) {
  TempTree in, out;
  in.Write("x.txt", "x\r\n");
  TFormComplexEdit* w = Shown();
  Type(w->edInpdir_0, in.Root());
  ModalDriver modal;
  modal.Then([&](QWidget* dialog) {
    auto* d = qobject_cast<TFormEditOutdir*>(dialog);
    ASSERT_TRUE(d);
    Choose(d->cmbRegWork, RegWorkToWorkDir);
    d->edRabdir->clear();
    QTest::keyClicks(d->edRabdir, ToQt(out.Root()));
    EXPECT_EQ(FromQt(d->edOutdir->text()), out.Root()) << "the output follows the working directory";
    QTest::mouseClick(d->bbRun, Qt::LeftButton);
  });
  QTest::mouseClick(w->bbOutdir_0, Qt::LeftButton);
  EXPECT_EQ(modal.Left(), 0u);
  EXPECT_EQ(FromQt(w->edOutdir_0->text()), out.Root());
  EXPECT_TRUE(w->edRabdir_0->text().isEmpty());
  EXPECT_EQ(ReadOutdirSection(0).Outdir, out.Root());
  EXPECT_EQ(ReadOutdirSection(0).RegWorkInd, RegWorkToWorkDir);
  EXPECT_EQ(ReadOutdirSection(1).Outdir, "") << "only the page's own section";
}

}  // namespace

// "Продолжить" through the windows, as a user does it: a context run over a Windows-1251 tree is
// started with "Начать", stepped and paused in the run-step dialog with the mouse, continued with
// "Продолжить" of the page through the continuation dialog, and stepped to its end; the output
// tree is byte for byte the one the same steps give without a pause.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/PauseRecord.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "support/PageBlockTesting.h"
#include "support/StepPresses.h"

namespace {

class ContinueWindow : public PageBlockTest {
 protected:
  void SetUp() override {
    PageBlockTest::SetUp();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ConfigMode = "ALL";
    RegisterStepDialog();
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_Ecntx.txt", "_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt"})
      std::remove(ProgramFile(f).c_str());
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    delete FormEditControl2;
    FreeContinuationDialogs();
    PageBlockTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path p = ToFsPath(tree(rel));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::vector<std::pair<std::string, std::string>> Output(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!std::filesystem::exists(ToFsPath(tree(out)))) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToFsPath(tree(out)))) {
      if (!entry.is_regular_file()) continue;
      std::string name, bytes;
      EXPECT_TRUE(FromFsPath(entry.path(), name));
      EXPECT_TRUE(ReadWholeFile(name, bytes));
      files.emplace_back(name.substr(tree(out).size()), bytes);
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  // The context page set up for a run of the tree into out, with "Параметры" storing the output
  // folder.
  void SetUpPage(TFormComplexEdit* w, const std::string& out) {
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = tree(out + "/");
    OutdirOptions.StructDir = true;
    SaveOutdirOptions(false);
    w->edInpdir_0->setText(ToQt(tree("in/")));
    w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    w->cbSubdir_0->setChecked(true);
    w->edOutdir_0->setText(ToQt(tree(out + "/")));
    ContextTable t = w->TaskTable();  // the grid's titles stay
    t.Rows = {{"1", "кот", "пёс", ""}};
    w->SetTaskTable(t);
  }
  // The context page set up to replace "кот" by "кот2" in the tree in place: with a copy of each
  // changed file in bak/ ("Сохранить копию"), or without (a ".bak" beside it where no start button
  // began the run).
  void SetUpInPlace(TFormComplexEdit* w, bool saveCopy) {
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.SaveCopy = saveCopy;
    OutdirOptions.ContDirInd = ContDirChangedFiles;
    OutdirOptions.Outdir = tree("in/");
    OutdirOptions.Rabdir = saveCopy ? tree("bak/") : std::string();
    OutdirOptions.StructDir = true;
    SaveOutdirOptions(false);
    w->edInpdir_0->setText(ToQt(tree("in/")));
    w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    w->cbSubdir_0->setChecked(true);
    w->edOutdir_0->setText(ToQt(tree("in/")));
    w->edRabdir_0->setText(ToQt(OutdirOptions.Rabdir));
    ContextTable t = w->TaskTable();
    t.Rows = {{"1", "кот", "кот2", ""}};
    w->SetTaskTable(t);
  }
  // "Продолжить" with the start chosen (from the list: the paused file moved up by up rows), then
  // the presses in the run-step dialog (none: no dialog comes); the answers queued after the
  // continuation's own "Да".
  static void GoOn(TFormComplexEdit* w, int start, int up, const char* presses, const std::vector<UiAnswer>& answers = {}) {
    TestUi().answers.push_back(UiAnswer::Yes);
    for (UiAnswer a : answers) TestUi().answers.push_back(a);
    ModalDriver modal;
    modal.Then([start](QWidget* d) {
      auto* f = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(f, nullptr);
      QTest::mouseClick(f->rgEdCont->Item(start), Qt::LeftButton);
      QTest::mouseClick(f->bbOk, Qt::LeftButton);
    });
    if (start == ContinueAtChosenFile) {
      modal.Then([up](QWidget* d) {
        auto* list = qobject_cast<TFormListChangeFiles*>(d);
        ASSERT_NE(list, nullptr);
        list->sgListFiles->setFocus();
        for (int k = 0; k < up; ++k) QTest::keyClick(list->sgListFiles, Qt::Key_Up);
        QTest::mouseClick(list->bbOk, Qt::LeftButton);
      });
    }
    if (*presses) modal.Then(StepPresses(presses));
    QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // "Начать", the run-step dialog answered by the presses.
  static void Begin(TFormComplexEdit* w, const std::string& presses) {
    ModalDriver modal;
    modal.Then(StepPresses(presses));
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TempTree tree;
};

// A run of the page started with "Начать" and answered in the run-step dialog by the presses.
// With pauseAt >= 0 the run is paused with "Приостановить" before that press and continued with
// "Продолжить" at the paused position (paused, if given, is called between the two). Every other
// question gets the answers queued. Returns what the run asked (beside the question of the
// continuation itself) and the messages of its last part (the run without the pause, or the
// continued run).
struct TAskedAndTold {
  std::vector<std::string> asked, told;
};
TAskedAndTold RunWithPresses(TFormComplexEdit* w, const std::string& presses, int pauseAt,
                             const std::vector<UiAnswer>& answers, const std::function<void()>& paused = {},
                             int page = 0) {
  QPushButton* const begin[] = {w->bbBegin_0, w->bbBegin_1, w->bbBegin_2};
  QPushButton* const goOn[] = {w->bbContinue_0, w->bbContinue_1, w->bbContinue1_2};
  const std::string before = pauseAt < 0 ? presses : presses.substr(0, static_cast<size_t>(pauseAt)) + "p";
  const std::string after = pauseAt < 0 ? std::string() : presses.substr(static_cast<size_t>(pauseAt));
  TestUi().Clear();
  for (UiAnswer a : answers) TestUi().answers.push_back(a);
  {
    ModalDriver modal;
    modal.Then(StepPresses(before));
    QTest::mouseClick(begin[page], Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  // The windows the run freed go as the event loop would take them before the next click.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TAskedAndTold result{TestUi().Texts("ask"), TestUi().Texts("message")};
  if (pauseAt < 0) return result;
  if (paused) paused();
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
  for (UiAnswer a : answers) TestUi().answers.push_back(a);
  {
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then(StepPresses(after));
    QTest::mouseClick(goOn[page], Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::vector<std::string> more = TestUi().Texts("ask");
  result.asked.insert(result.asked.end(), more.begin() + 1, more.end());
  result.told = TestUi().Texts("message");
  return result;
}

TEST_F(ContinueWindow, APausedRunContinuedThroughTheWindowsEndsWithTheFilesOfTheRunWithoutAPause) {
  Write("in/a.txt", "кот и кот\r\nпёс\r\nкот\r\n");
  Write("in/Подкаталог/c.txt", "кот\r\nни одного\r\nкот и кот\r\nконец");
  TFormComplexEdit* w = Shown();

  // Without a pause: replace, skip, then every find to the end.
  SetUpPage(w, "ref");
  {
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* s = qobject_cast<TFormEditControl2*>(d);
      ASSERT_NE(s, nullptr);
      QTest::mouseClick(s->sbRun1, Qt::LeftButton);
      QTest::mouseClick(s->sbIgn1, Qt::LeftButton);
      QTest::mouseClick(s->sbRun4, Qt::LeftButton);
    });
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  const auto expected = Output("ref");
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(expected[0].second, "пёс и кот\r\nпёс\r\nпёс\r\n");

  // The same run paused at its second find (the first line of a.txt half edited).
  SetUpPage(w, "out");
  {
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* s = qobject_cast<TFormEditControl2*>(d);
      ASSERT_NE(s, nullptr);
      QTest::mouseClick(s->sbRun1, Qt::LeftButton);
      QTest::mouseClick(s->bbAbort, Qt::LeftButton);
    });
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormEditControl2, nullptr);
  EXPECT_TRUE(Output("out").empty()) << "nothing was finished before the pause";

  // "Продолжить": yes to the question, the paused position in the dialog, then the rest.
  TestUi().answers.push_back(UiAnswer::Yes);
  {
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(FromQt(c->edFname->text()), "a.txt");
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then([](QWidget* d) {
      auto* s = qobject_cast<TFormEditControl2*>(d);
      ASSERT_NE(s, nullptr);
      // The find the run was paused at is proposed again, the earlier replacement kept.
      EXPECT_EQ(FromQt(s->reOutstr->toPlainText()), "пёс и пёс");
      QTest::mouseClick(s->sbIgn1, Qt::LeftButton);
      QTest::mouseClick(s->sbRun4, Qt::LeftButton);
    });
    QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(Output("out"), expected);
  // Everything of the continuation is gone when the click ends.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(EDR, nullptr);
  EXPECT_EQ(FormEditContinue, nullptr);
  EXPECT_EQ(FormEditControl2, nullptr);
  EXPECT_FALSE(w->ggPgEdit->isVisible());
  const std::vector<std::string> asked = TestUi().Texts("ask");
  EXPECT_NE(std::find(asked.begin(), asked.end(),
                      "Будут восстановлены параметры редактирования\r\nпосле прерывания предыдущего сеанса.\r\n"
                      "Продолжить процесс редактирования?"),
            asked.end());
}

// The protocol of a run paused and continued counts the whole run: the finds and the changed
// lines before the pause are in its count of finds and its statistics beside those after it, and
// a file edited again from its start (the paused one, or one chosen from the changed files) is
// counted once. The first file is replaced whole, the second (in a folder below) twice, then the
// run is paused at the second line of the second file.
TEST_F(ContinueWindow, TheStatisticsOfAContinuedRunCountTheWholeRun) {
  std::string text, replaced;
  for (int i = 0; i < 39; ++i) {
    text += "кот и кот\r\n";
    replaced += "пёс и пёс\r\n";
  }
  Write("in/a.txt", text);
  Write("in/Подкаталог/b.txt", text);
  TFormComplexEdit* w = Shown();
  const struct {
    int start;
    const char* name;
  } starts[] = {{ContinueAtPausedPosition, "paused position"}, {ContinueAtFileStart, "file start"}, {ContinueAtChosenFile, "a.txt"}};
  for (const auto& c : starts) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToFsPath(tree("out")));
    std::remove(ProgramFile("_protoc.txt").c_str());
    SetUpPage(w, "out");
    w->cbStatistic_0->setChecked(true);
    {
      ModalDriver modal;
      modal.Then([](QWidget* d) {
        auto* s = qobject_cast<TFormEditControl2*>(d);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->sbRun2, Qt::LeftButton);
        QTest::mouseClick(s->sbRun1, Qt::LeftButton);
        QTest::mouseClick(s->sbRun1, Qt::LeftButton);
        QTest::mouseClick(s->bbAbort, Qt::LeftButton);
      });
      QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
    }
    TestUi().answers.push_back(UiAnswer::Yes);
    {
      ModalDriver modal;
      modal.Then([&c](QWidget* d) {
        auto* f = qobject_cast<TFormEditContinue*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(FromQt(f->edFname->text()), "Подкаталог/b.txt");
        QTest::mouseClick(f->rgEdCont->Item(c.start), Qt::LeftButton);
        EXPECT_EQ(FromQt(f->edFname->text()), c.start == ContinueAtChosenFile ? "a.txt" : "Подкаталог/b.txt");
        QTest::mouseClick(f->bbOk, Qt::LeftButton);
      });
      if (c.start == ContinueAtChosenFile) {
        // The changed files: a.txt, then the paused file, which is offered.
        modal.Then([](QWidget* d) {
          auto* list = qobject_cast<TFormListChangeFiles*>(d);
          ASSERT_NE(list, nullptr);
          EXPECT_EQ(list->sgListFiles->rowCount(), 3);
          list->sgListFiles->setFocus();
          QTest::keyClick(list->sgListFiles, Qt::Key_Up);
          QTest::mouseClick(list->bbOk, Qt::LeftButton);
        });
      }
      modal.Then([](QWidget* d) {
        auto* s = qobject_cast<TFormEditControl2*>(d);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->sbRun4, Qt::LeftButton);
      });
      QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EXPECT_EQ(Output("out"), (std::vector<std::pair<std::string, std::string>>{{"/a.txt", replaced}, {"/Подкаталог/b.txt", replaced}}));

    std::string protocol;
    ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
    const std::vector<std::string> lines = SplitLines(protocol);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ">>> ( найдено контекстов: 156 )"), 1) << protocol;
    // The total line of the statistics: the two directories, changed lines, changed and unchanged files,
    // lines in changed and unchanged files, bytes in changed and unchanged files, finds, seconds.
    const auto total = std::find(lines.begin(), lines.end(), "Итого:");
    ASSERT_NE(total, lines.end()) << protocol;
    ASSERT_NE(total + 1, lines.end());
    std::vector<std::string> fields;
    std::istringstream in(*(total + 1));
    for (std::string f; in >> f;) fields.push_back(f);
    ASSERT_EQ(fields.size(), 10u) << *(total + 1);
    fields.pop_back();  // the time
    const std::string bytes = std::to_string(2 * text.size());
    EXPECT_EQ(fields, (std::vector<std::string>{"2", "78", "2", "0", "78", "0", bytes, "0", "156"})) << protocol;
  }
}

// A pause and a continue at a find change nothing in what the run writes and asks: the same
// presses without the pause give the same files and the same questions. "Закончить" keeps the
// replacements taken in the line in hand before the pause (the question to keep the edited part
// comes), and a line the replacements emptied leaves the file after the continue too.
TEST_F(ContinueWindow, APauseAndAContinueAtAFindChangeNothingTheRunWritesOrAsks) {
  const std::string keep = "Сохранить отредактированную часть текущего файла?";
  const struct {
    const char* text;
    std::vector<ContextRow> rows;
    const char* presses;
    int pauseAt;
    const char* written;  // a.txt of the output; null: none
    bool keepAsked;
  } cases[] = {
      {"кот кот\r\n", {{"1", "кот", "пёс", ""}}, "1x", 1, "пёс кот\r\n", true},
      {"кот\r\nкот кот\r\nкот\r\n", {{"1", "кот", "пёс", ""}}, "11x", 2, "пёс\r\nпёс кот\r\n", true},
      {"кот кот\r\nт\r\nкот\r\n", {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}}, "12", 1, "пёс пёс\r\nпёс\r\n", false},
      {"кот кот\nт\nкот\n", {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}}, "12", 1, "пёс пёс\nпёс\n", false},
      {"кот кот\nт\nкот\n", {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}}, "1111", 1, "пёс пёс\nпёс\n", false},
      {"кот кот\r\nт\r\nкот\r\n", {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}}, "1-111", 2, "пёс ко\r\nпёс\r\n", false},
      {"кот\r\nт\r\nкот кот\r\n", {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}}, "111x", 3, "пёс\r\nпёс кот\r\n", true},
  };
  TFormComplexEdit* w = Shown();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.presses + " paused at " + std::to_string(c.pauseAt));
    std::filesystem::remove_all(ToFsPath(tree("in")));
    Write("in/a.txt", c.text);
    std::vector<std::pair<std::string, std::string>> outputs[2];
    TAskedAndTold run[2];
    for (int paused = 0; paused < 2; ++paused) {
      std::filesystem::remove_all(ToFsPath(tree("out")));
      SetUpPage(w, "out");
      ContextTable t = w->TaskTable();
      t.Rows = c.rows;
      w->SetTaskTable(t);
      run[paused] = RunWithPresses(w, c.presses, paused ? c.pauseAt : -1, {UiAnswer::Yes});
      outputs[paused] = Output("out");
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(run[1].asked, run[0].asked);
    EXPECT_EQ(run[1].told, run[0].told);
    const auto expected = c.written ? std::vector<std::pair<std::string, std::string>>{{"/a.txt", c.written}}
                                    : std::vector<std::pair<std::string, std::string>>{};
    EXPECT_EQ(outputs[1], expected);
    EXPECT_EQ(std::count(run[1].asked.begin(), run[1].asked.end(), keep), c.keepAsked ? 1 : 0);
  }
}

// A pause file of the program before it kept the line in hand as read (the state without its
// last field) still continues: the run goes on at the paused find and writes what the run without
// the pause writes, the lines after the line in hand held as a file's lines are (an emptied line
// leaves the file).
TEST_F(ContinueWindow, APauseFileWithoutTheLineAsReadStillContinues) {
  Write("in/a.txt", "кот кот\r\nт\r\nкот\r\n");
  TFormComplexEdit* w = Shown();
  SetUpPage(w, "out");
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "кот", "пёс", ""}, {"2", "т", "%", ""}};
  w->SetTaskTable(t);
  const TAskedAndTold run = RunWithPresses(w, "12", 1, {}, [] {
    std::string bytes, error;
    ASSERT_TRUE(ReadWholeFile(PauseStateFile(0), bytes));
    TPauseState s;
    ASSERT_TRUE(DecodePauseState(bytes, s, error)) << error;
    ASSERT_TRUE(s.HasReadLine);
    EXPECT_EQ(s.ReadLine, "кот кот");
    EXPECT_EQ(s.InputLine, "пёс кот");
    s.HasReadLine = false;
    const std::string older = EncodePauseState(s);
    ASSERT_LT(older.size(), bytes.size());
    // As that program wrote it: with no manifest.
    std::remove(PauseManifestFile(0).c_str());
    std::ofstream(ToFsPath(PauseStateFile(0)), std::ios::binary | std::ios::trunc) << older;
  });
  EXPECT_TRUE(run.asked.empty());
  EXPECT_EQ(Output("out"), (std::vector<std::pair<std::string, std::string>>{{"/a.txt", "пёс пёс\r\nпёс\r\n"}}));
}

// Every file the run changed is in the list of changed files that "Продолжить" offers, the
// paused one too, whatever the protocol wrote before the pause, and a run paused, continued and
// paused again lists the files of both parts. Three files of one folder: a.txt replaced whole,
// the run paused in b.txt, continued, b.txt replaced to its end and the run paused again in c.txt.
TEST_F(ContinueWindow, TheListOfChangedFilesHoldsEveryFileTheRunChanged) {
  for (const char* name : {"in/a.txt", "in/b.txt", "in/c.txt"}) Write(name, "кот\r\nкот\r\n");
  TFormComplexEdit* w = Shown();
  SetUpPage(w, "out");
  {
    ModalDriver modal;
    modal.Then(StepPresses("21p"));
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // At each "Продолжить", "С начала файла, выбранного из списка" opens the list window: its
  // files are read, it is left with "Выйти" and the choice goes back to the paused position.
  // Then the run goes on at the paused position and is paused again, or the continuation is left.
  const struct {
    const char* presses;  // none: "Выйти"
    std::vector<std::string> listed;
  } rounds[] = {{"21p", {"a.txt", "b.txt"}}, {nullptr, {"a.txt", "b.txt", "c.txt"}}};
  for (const auto& round : rounds) {
    std::vector<std::string> names;
    TestUi().answers.push_back(UiAnswer::Yes);
    ModalDriver modal;
    modal.Then([&](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      QTest::mouseClick(c->rgEdCont->Item(ContinueAtChosenFile), Qt::LeftButton);
      QTest::mouseClick(c->rgEdCont->Item(ContinueAtPausedPosition), Qt::LeftButton);
      QTest::mouseClick(round.presses ? c->bbOk : c->bbCancel, Qt::LeftButton);
    });
    modal.Then([&names](QWidget* d) {
      auto* list = qobject_cast<TFormListChangeFiles*>(d);
      ASSERT_NE(list, nullptr);
      for (int r = 1; r < list->sgListFiles->rowCount(); ++r)
        if (QTableWidgetItem* item = list->sgListFiles->item(r, 1)) names.push_back(FromQt(item->text()));
      QTest::mouseClick(list->bbCancel, Qt::LeftButton);
    });
    if (round.presses) modal.Then(StepPresses(round.presses));
    QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    EXPECT_EQ(names, round.listed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The summary file of a run paused and continued is the one the run without the pause writes,
// whichever start the continuation takes (the paused position, the start of the paused file, or
// the paused file chosen from the changed files), over a folder or a list file: the lines
// written before the pause stay in it, even when another run has written the program folder's
// summary meanwhile, and its short name, asked once at the start, is not asked again. Six files,
// the first replaced to its end, one find of the second replaced, the run paused, continued and
// replaced to its end.
TEST_F(ContinueWindow, ThePausedRunsSummaryFileIsThatOfTheRunWithoutAPause) {
  const char* const names[] = {"a", "b", "c", "d", "e", "f"};
  std::string list;
  for (const char* n : names) {
    Write(std::string("in/") + n + ".txt", std::string("кот ") + n + "\r\nмышь\r\nкот кот\r\n");
    list += tree(std::string("in/") + n + ".txt") + "\r\n";
  }
  Write("list.txt", list);
  TFormComplexEdit* w = Shown();
  for (const bool byList : {false, true}) {
    SCOPED_TRACE(byList ? "list file" : "folder");
    auto setUp = [&] {
      std::filesystem::remove_all(ToFsPath(tree("out")));
      SetUpPage(w, "out");
      w->cbSubdir_0->setChecked(false);
      w->cbSharfile_0->setChecked(true);
      if (byList) {
        Choose(w->cmbInpText_0, InputFromFile);
        Choose(w->cmbRegim_0, RegimeByFileList);
        w->edInpdir_0->setText(ToQt(tree("list.txt")));
        w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
      }
    };
    // Without a pause.
    setUp();
    TestUi().Clear();
    TestUi().inputs = {"sum1.txt"};
    Begin(w, "214");
    const std::vector<std::string> told = TestUi().Texts("message");
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(tree("out/sum1.txt"), expected));
    EXPECT_EQ(SplitLines(expected).size(), 12u) << expected;

    const struct {
      int start;
      const char* name;
    } starts[] = {{ContinueAtPausedPosition, "paused position"}, {ContinueAtFileStart, "file start"}, {ContinueAtChosenFile, "b.txt chosen"}};
    for (const auto& c : starts) {
      SCOPED_TRACE(c.name);
      setUp();
      TestUi().Clear();
      TestUi().inputs = {"sum1.txt"};
      Begin(w, "21p");
      ASSERT_TRUE(WriteFileAtomic(ProgramFile("_sharf.txt"), "другой сеанс\r\n"));
      TestUi().Clear();
      TestUi().answers.push_back(UiAnswer::Yes);
      {
        ModalDriver modal;
        modal.Then([&c](QWidget* d) {
          auto* f = qobject_cast<TFormEditContinue*>(d);
          ASSERT_NE(f, nullptr);
          QTest::mouseClick(f->rgEdCont->Item(c.start), Qt::LeftButton);
          QTest::mouseClick(f->bbOk, Qt::LeftButton);
        });
        if (c.start == ContinueAtChosenFile) {
          // The changed files: a.txt, then the paused b.txt, which is offered.
          modal.Then([](QWidget* d) {
            auto* changed = qobject_cast<TFormListChangeFiles*>(d);
            ASSERT_NE(changed, nullptr);
            QTest::mouseClick(changed->bbOk, Qt::LeftButton);
          });
        }
        modal.Then(StepPresses("4"));
        QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
        EXPECT_EQ(modal.Left(), 0u);
        EXPECT_EQ(modal.Unexpected(), 0);
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::string summary;
      EXPECT_TRUE(ReadWholeFile(tree("out/sum1.txt"), summary));
      EXPECT_EQ(summary, expected);
      EXPECT_TRUE(TestUi().Texts("input").empty()) << "the short name is the run's";
      EXPECT_EQ(TestUi().Texts("message"), told);
    }
  }
}

// A result that cannot be written where the run writes it (a folder of its name stands there)
// is kept, and the protocol says so and where it lies, whatever the protocol's kind, as the end
// box points to it: in the program folder, a file's result as the summary file (the run writes
// into an output folder, so its input tree gets nothing).
TEST_F(ContinueWindow, AResultNotWrittenIsNamedInTheProtocolWithWhereItLiesWhateverItsKind) {
  TFormComplexEdit* w = Shown();
  for (const bool summary : {false, true}) {
    for (int kind = 0; kind <= 3; ++kind) {
      SCOPED_TRACE(std::string(summary ? "summary, " : "file, ") + "protocol kind " + std::to_string(kind));
      for (const char* d : {"in", "out"}) std::filesystem::remove_all(ToFsPath(tree(d)));
      for (const char* f : {"sum1.txt.edited", "a.txt.edited"}) std::remove(ProgramFile(f).c_str());
      Write("in/a.txt", "кот\r\nмышь\r\n");
      Write("in/b.txt", "кот кот\r\n");
      SetUpPage(w, "out");
      w->cbSharfile_0->setChecked(summary);
      Choose(w->cmbViewProt_0, kind);
      const std::string target = tree(summary ? "out/sum1.txt" : "out/a.txt");
      std::filesystem::create_directories(ToFsPath(target));
      TestUi().Clear();
      TestUi().inputs = {"sum1.txt"};
      Begin(w, "4");
      const std::string kept = ProgramFile(summary ? "sum1.txt.edited" : "a.txt.edited");
      std::string result;
      ASSERT_TRUE(ReadWholeFile(kept, result));
      EXPECT_EQ(result, summary ? "пёс\r\nпёс пёс\r\n" : "пёс\r\nмышь\r\n");
      const std::vector<std::string> told = TestUi().Texts("message");
      ASSERT_FALSE(told.empty());
      EXPECT_NE(told.back().find("Результаты не записаны на место (см. протокол): 1"), std::string::npos) << told.back();
      std::string protocol;
      ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
      const std::vector<std::string> lines = SplitLines(protocol);
      const auto failed = std::find(lines.begin(), lines.end(), "Не удалось переименовать файл");
      ASSERT_NE(failed, lines.end()) << protocol;
      ASSERT_GE(lines.end() - failed, 4) << protocol;
      EXPECT_EQ(*(failed + 1), target + " (IO=5)");
      EXPECT_EQ(*(failed + 2), "Результат редактирования сохранен в файле");
      EXPECT_EQ(*(failed + 3), kept);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), kept), 1) << protocol;
    }
  }
}

// An output tree made inside the input tree (the output folder below the input folder, with
// "создать дерево исходного каталога") is never taken as input, also when the run is paused and
// continued at the paused position: the files and the count of finds are those of the run
// without the pause, and no result is edited again (the replacement would show it twice).
TEST_F(ContinueWindow, AnOutputTreeInsideTheInputTreeIsNeverTakenAsInputAcrossAPause) {
  TFormComplexEdit* w = Shown();
  const std::vector<std::pair<std::string, std::string>> written = {
      {"a.txt", "кот2\r\n"}, {"b.txt", "кот2 кот2\r\n"}, {"sub/c.txt", "кот2\r\n"}};
  for (const int pauseAt : {-1, 1}) {
    SCOPED_TRACE(pauseAt < 0 ? "without a pause" : "paused in b.txt and continued");
    std::filesystem::remove_all(ToFsPath(tree("in")));
    Write("in/a.txt", "кот\r\n");
    Write("in/b.txt", "кот кот\r\n");
    Write("in/sub/c.txt", "кот\r\n");
    SetUpPage(w, "in/out");
    ContextTable t = w->TaskTable();
    t.Rows = {{"1", "кот", "кот2", ""}};
    w->SetTaskTable(t);
    const TAskedAndTold run = RunWithPresses(w, "14", pauseAt, {});
    EXPECT_EQ(Output("in/out/"), written);
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(tree("in/out/out"))));
    EXPECT_EQ(Output("in").size(), 6u);  // the three inputs as they were, and their results
    EXPECT_EQ(tree.Read("in/a.txt"), "кот\r\n");
    ASSERT_FALSE(run.told.empty());
    EXPECT_NE(run.told.back().find("( найдено контекстов: 4 )"), std::string::npos) << run.told.back();
  }
}

// A continue whose paused file has gone since the pause goes on with the files after it, as the
// run without the pause would, and says which file it misses: a folder's walk names it in a
// message, a list asks its question about a missing file, whose "Да" goes on and "Нет" stops;
// the protocol of a run that goes on names it too.
// Six files of one folder (the last in a folder below): the first replaced to its end, the run
// paused at a find of the next, that file (or its folder) taken away, the rest replaced.
TEST_F(ContinueWindow, AContinueWhosePausedFileHasGoneGoesOnWithTheRestAndSaysWhichIsMissing) {
  const char* const files[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "под/f.txt"};
  const struct {
    const char* name;
    bool byList;        // the input is a list file of the six files
    const char* press;  // what leads to the pause: the first file replaced, a find of the next
    const char* gone;   // taken away before "Продолжить" (a folder ends with "/")
    UiAnswer answer;    // to the list's question
    std::vector<std::string> edited;  // replaced in the end
    std::vector<std::string> asked, told;
  } cases[] = {
      {"folder, second file deleted", false, "21", "b.txt", UiAnswer::Yes,
       {"a.txt", "c.txt", "d.txt", "e.txt", "под/f.txt"}, {},
       {"Файл для продолжения редакции не найден\r\n" + tree("in/b.txt") + "\r\nРедактирование продолжается со следующего файла"}},
      {"folder, the last file's folder deleted", false, "222221", "под/", UiAnswer::Yes,
       {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}, {},
       {"Файл для продолжения редакции не найден\r\n" + tree("in/под/f.txt") + "\r\nРедактирование продолжается со следующего файла"}},
      {"list, second file renamed, Да", true, "21", "b.txt", UiAnswer::Yes,
       {"a.txt", "c.txt", "d.txt", "e.txt", "под/f.txt"},
       {"Входной файл из списка не существует\r\n" + tree("in/b.txt") + ",\r\nПродолжить процесс редактирования по списку?"}, {}},
      {"list, second file renamed, Нет", true, "21", "b.txt", UiAnswer::No, {"a.txt"},
       {"Входной файл из списка не существует\r\n" + tree("in/b.txt") + ",\r\nПродолжить процесс редактирования по списку?"},
       {"Процесс редактирования остановлен"}},
  };
  TFormComplexEdit* w = Shown();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToFsPath(tree("in")));
    std::filesystem::remove_all(ToFsPath(tree("out")));
    std::string list;
    for (const char* f : files) {
      Write(std::string("in/") + f, "кот\r\nкот\r\n");
      list += tree(std::string("in/") + f) + "\r\n";
    }
    Write("list.txt", list);
    SetUpPage(w, "out");
    if (c.byList) {
      OutdirOptions.StructDir = false;
      SaveOutdirOptions(false);
      Choose(w->cmbInpText_0, InputFromFile);
      Choose(w->cmbRegim_0, RegimeByFileList);
      w->edInpdir_0->setText(ToQt(tree("list.txt")));
      w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    }
    Begin(w, std::string(c.press) + "p");
    const std::string gone = tree(std::string("in/") + c.gone);
    if (c.byList) std::filesystem::rename(ToFsPath(gone), ToFsPath(gone + ".old"));
    else std::filesystem::remove_all(ToFsPath(gone));

    TestUi().Clear();
    TestUi().answers = {UiAnswer::Yes, c.answer};
    {
      ModalDriver modal;
      modal.Then([](QWidget* d) {
        auto* f = qobject_cast<TFormEditContinue*>(d);
        ASSERT_NE(f, nullptr);
        QTest::mouseClick(f->bbOk, Qt::LeftButton);
      });
      // The run goes on in the run-step dialog when files with finds are left.
      if (c.answer == UiAnswer::Yes && std::string(c.gone) == "b.txt") modal.Then(StepPresses("4"));
      QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> asked = TestUi().Texts("ask");
    ASSERT_FALSE(asked.empty());
    asked.erase(asked.begin());  // "Будут восстановлены параметры редактирования ..."
    EXPECT_EQ(asked, c.asked);
    std::vector<std::string> told = TestUi().Texts("message");
    // The end box of a run that went on.
    if (c.answer == UiAnswer::Yes) {
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told.back().rfind("Редакторский диалог закончен", 0), 0u) << told.back();
      told.pop_back();
    }
    EXPECT_EQ(told, c.told);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const std::string& f : c.edited)
      expected.emplace_back("/" + (c.byList ? f.substr(f.rfind('/') + 1) : f), "пёс\r\nпёс\r\n");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Output("out"), expected);
    if (c.answer == UiAnswer::Yes) {
      std::string protocol;
      ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
      const std::vector<std::string> lines = SplitLines(protocol);
      EXPECT_EQ(lines.back(), "~~~ Конец сеанса редактирования ~~~") << protocol;
      // The protocol names the file the continue missed.
      const std::string missing = tree(std::string("in/") + (std::string(c.gone) == "под/" ? "под/f.txt" : c.gone));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "~~Файл для продолжения редакции не найден: " + missing), 1)
          << protocol;
    }
  }
}

// The run-step dialog of a continued run opens where the paused run's dialog stood and at its
// size, whether the user moved it there or left it where it opened, and on the code page too,
// whose dialog hides the pattern lines (the dialog before it, kept from a run of the context page,
// showed them): a press made by habit lands on the same button.
TEST_F(ContinueWindow, TheStepDialogOfAContinuedRunOpensWhereThePausedOneStoodAndAtItsSize) {
  Write("in/a.txt", "кот\r\nкот\r\n");
  const struct {
    const char* name;
    int page;
    QPoint moved;
  } cases[] = {
      {"where it opened", 0, QPoint(0, 0)},
      {"moved by the user", 0, QPoint(40, -25)},
      {"on the code page after a run of the context page", 1, QPoint(0, 0)},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = "out" + std::to_string(++k);
    TFormComplexEdit* w = Shown();
    SetUpPage(w, out);
    if (c.page == 1) {
      Begin(w, "4");
      ActivateOutdirPage(1);
      OutdirOptions = TOutdirOptions{};
      OutdirOptions.Outdir = tree(out + "/");
      SaveOutdirOptions(false);
      w->pcComplexEdit->setCurrentIndex(1);
      w->edInpdir_1->setText(ToQt(tree("in/")));
      w->cmbInpfile_1->setEditText(QStringLiteral("*.txt"));
      w->edOutdir_1->setText(ToQt(tree(out + "/")));
      Choose(w->cmbInpcode_1, InCodeWin);
      Choose(w->cmbOutcode_1, OutCodeKoi);
    }
    QRect paused, continued;
    {
      ModalDriver modal;
      modal.Then([&](QWidget* d) {
        d->move(d->pos() + c.moved);
        paused = d->geometry();
        QTest::mouseClick(qobject_cast<TFormEditControl2*>(d)->bbAbort, Qt::LeftButton);
      });
      QTest::mouseClick(c.page == 0 ? w->bbBegin_0 : w->bbBegin_1, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FormEditControl2, nullptr);
    TestUi().answers.push_back(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
    {
      ModalDriver modal;
      modal.Then([](QWidget* d) { QTest::mouseClick(qobject_cast<TFormEditContinue*>(d)->bbOk, Qt::LeftButton); });
      modal.Then([&](QWidget* d) {
        continued = d->geometry();
        QTest::mouseClick(qobject_cast<TFormEditControl2*>(d)->sbRun4, Qt::LeftButton);
      });
      QTest::mouseClick(c.page == 0 ? w->bbContinue_0 : w->bbContinue_1, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EXPECT_EQ(continued, paused);
    if (c.page == 0) {
      EXPECT_EQ(Output(out).at(0).second, "пёс\r\nпёс\r\n");
    }
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A run over the clipboard, paused at its second find and continued at the paused position: with
// the clipboard as it was, the run goes on where it stood without a word; with another text put on
// the clipboard meanwhile, the warning names the clipboard (not the work file the run reads it
// from) and that text is edited from its start.
TEST_F(ContinueWindow, AClipboardChangedDuringAPauseIsNamedInTheWarning) {
  const std::string warning = "Буфер обмена\r\nизменен после приостановки редактирования.\r\n"
                              "Редактирование начинается с начала текста.";
  const struct {
    const char* name;
    std::string during;  // the clipboard put there during the pause ("" : left alone)
    std::vector<std::string> told;
    std::string result;
  } cases[] = {
      // The first find taken, the second (where the run was paused) left, the rest taken.
      {"the clipboard left alone", "", {}, "пёс и кот\r\nпёс\r\n"},
      // The new text from its start: its first find left, the rest taken.
      {"another text on the clipboard", "кот\r\nкот кот\r\n", {warning}, "кот\r\nпёс пёс\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormComplexEdit* w = Shown();
    Choose(w->cmbInpText_0, InputFromClipboard);
    Choose(w->cmbOutText_0, OutputToClipboard);
    ContextTable t = w->TaskTable();
    t.Rows = {{"1", "кот", "пёс", ""}};
    w->SetTaskTable(t);
    TestUi().clipboard = "кот и кот\r\nкот\r\n";
    {
      ModalDriver modal;
      modal.Then(StepPresses("1p"));
      QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!c.during.empty()) TestUi().clipboard = c.during;
    TestUi().records.clear();
    TestUi().answers.push_back(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
    {
      ModalDriver modal;
      modal.Then([](QWidget* d) { QTest::mouseClick(qobject_cast<TFormEditContinue*>(d)->bbOk, Qt::LeftButton); });
      modal.Then(StepPresses("-2"));
      QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    std::vector<std::string> told;
    for (const std::string& m : TestUi().Texts("message"))
      if (m.find("изменен") != std::string::npos) told.push_back(m);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(TestUi().clipboard, c.result);
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A continuation that does not go on leaves the protocol as the paused run left it: no header of a
// new run and no heading of a continuation are written, whether the user leaves the continuation
// window, the file chosen from the changed files is not met by the walk (the run of a pause file
// of before, which keeps no page, walks as the page says, and the page no longer walks its
// subfolders) or the paused file's partial output has gone. The title row of the
// changed files cannot be chosen: a click on it leaves the file offered, and the run goes on with
// that file.
TEST_F(ContinueWindow, AContinuationThatDoesNotGoOnLeavesTheProtocolAsItWas) {
  auto Read = [](const std::string& file) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
    return bytes;
  };
  Write("in/a.txt", "кот\r\nкот\r\n");
  Write("in/Подкаталог/c.txt", "кот\r\nкот\r\n");
  TFormComplexEdit* w = Shown();
  SetUpPage(w, "out");
  Begin(w, "21p");  // a.txt to its end, the first find of c.txt, the pause
  const std::string paused = Read(ProgramFile("_protoc.txt"));
  ASSERT_NE(paused.find("~~~ Сеанс прерван пользователем ~~~"), std::string::npos) << paused;
  const auto output = Output("out");
  const std::string partial = Read(ProgramFile("_Efout0.txt"));
  // The continuation window answered: the choice made, then "Продолжить редактирование" (or
  // "Выйти"); the list of changed files, when it opens, answered by list.
  auto answer = [](int start, bool leave) {
    return [start, leave](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      QRadioButton* item = c->rgEdCont->Item(start);
      QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
      QTest::mouseClick(leave ? c->bbCancel : c->bbOk, Qt::LeftButton);
    };
  };
  auto choose = [](QWidget* d) {
    auto* list = qobject_cast<TFormListChangeFiles*>(d);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->bbOk, Qt::LeftButton);
  };
  const struct {
    const char* name;
    std::function<void(ModalDriver&)> answers;
    const char* status;  // the page's status after it
  } cases[] = {
      {"Выйти", [&](ModalDriver& m) { m.Then(answer(ContinueAtPausedPosition, true)); }, ""},
      // (A pause of today keeps the page its run took: its continue walks the subfolders the run
      // walked whatever the page says by then. One written before that walks as the page says.)
      {"the chosen file not met",
       [&](ModalDriver& m) {
         TPauseFiles files;
         std::string error;
         ASSERT_TRUE(ReadPauseFiles(0, files, error)) << error;
         files.State.HasPage = false;
         ASSERT_TRUE(WritePauseState(0, files.State));
         QTest::mouseClick(w->cbSubdir_0, Qt::LeftButton, {}, QPoint(4, w->cbSubdir_0->height() / 2));
         ASSERT_FALSE(w->cbSubdir_0->isChecked());
         m.Then(answer(ContinueAtChosenFile, false)).Then(choose);
       },
       "Файл для продолжения редакции не найден"},
      {"the partial output gone",
       [&](ModalDriver&) {
         // The pause's manifest names it: refused before anything is asked.
         std::remove(ProgramFile("_Efout0.txt").c_str());
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestUi().Clear();
    TestUi().answers.push_back(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
    {
      ModalDriver modal;
      c.answers(modal);
      QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.status) {
      EXPECT_EQ(w->PageStatusText(0), c.status);
    }
    EXPECT_EQ(Read(ProgramFile("_protoc.txt")), paused);
    EXPECT_EQ(Output("out"), output);
    if (!w->cbSubdir_0->isChecked()) QTest::mouseClick(w->cbSubdir_0, Qt::LeftButton, {}, QPoint(4, w->cbSubdir_0->height() / 2));
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("_Efout0.txt"), partial));
  }

  // The title row clicked, then "Выбрать": the file offered (c.txt, the paused one) stays chosen,
  // and the run goes on with it; now the protocol says it goes on.
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  {
    ModalDriver modal;
    modal.Then(answer(ContinueAtChosenFile, false))
        .Then([](QWidget* d) {
          auto* list = qobject_cast<TFormListChangeFiles*>(d);
          ASSERT_NE(list, nullptr);
          QTableWidget* grid = list->sgListFiles;
          const QRect title = grid->visualItemRect(grid->item(0, 1));
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, title.center());
          EXPECT_EQ(list->CurrentFile(), (std::pair<std::string, std::string>{"Подкаталог/", "c.txt"}));
          QTest::mouseClick(list->bbOk, Qt::LeftButton);
        })
        .Then(StepPresses("4"));
    QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Read(tree("out/Подкаталог/c.txt")), "пёс\r\nпёс\r\n");
  const std::string continued = Read(ProgramFile("_protoc.txt"));
  EXPECT_EQ(continued.rfind(paused, 0), 0u) << continued;
  EXPECT_NE(continued.find("~~Сеанс:    Контекстная замена символов (продолжение)", paused.size()), std::string::npos)
      << continued;
}

}  // namespace

namespace {

// The line of the protocol that counts the run's finds.
std::string FoundCountLine() {
  std::string protocol;
  if (!ReadWholeFile(ProgramFile("_protoc.txt"), protocol)) return "no protocol";
  for (const std::string& line : SplitLines(protocol))
    if (line.starts_with(">>> ")) return line;
  return "no count in the protocol";
}

// A pause and "Продолжить" at the paused position on the pages that convert whole lines change
// nothing in what the run writes, asks and counts: the line the run was paused at is offered
// again, whatever runs the program made before. Four one-word lines, each a find; the run is
// paused at the third and continued, after a context run that found a context far into its line.
TEST_F(ContinueWindow, APauseOnTheCodeAndCasePagesOffersThePausedLineAgain) {
  const struct {
    const char* name;
    int page;
    const char* text;
    const char* presses;
    int pauseAt;
    bool stalePosition = false;
  } cases[] = {
      {"Windows-1251 to UTF-8", 1, "кот\r\nпёс\r\nмышь\r\nсыр\r\n", "1111", 2},
      {"Windows-1251 to UTF-8, an older pause file", 1, "кот\r\nпёс\r\nмышь\r\nсыр\r\n", "1111", 2, true},
      {"to lower case, an older pause file", 2, "Кот\r\nПёс\r\nМышь\r\nСыр\r\n", "11-1", 2, true},
      {"Windows-1251 to UTF-8, the line left", 1, "кот\r\nпёс\r\nмышь\r\nсыр\r\n", "11-1", 2},
      {"Windows-1251 to UTF-8, the last line", 1, "кот\r\nпёс\r\nмышь\r\nсыр", "1111", 3},
      {"to lower case", 2, "Кот\r\nПёс\r\nМышь\r\nСыр\r\n", "1111", 2},
      {"Windows-1251 to UTF-8, LF line ends", 1, "кот\nпёс\nмышь\nсыр\n", "1111", 2},
      {"to lower case, LF line ends", 2, "Кот\nПёс\nМышь\nСыр\n", "1111", 2},
      {"to lower case, the first line", 2, "Кот\r\nПёс\r\nМышь\r\nСыр\r\n", "1x", 0},
  };
  TFormComplexEdit* w = Shown();
  Write("in/a.txt", "кот и кот и кот\r\n");
  SetUpPage(w, "context");
  RunWithPresses(w, "111", -1, {});
  ASSERT_EQ(Output("context").size(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToFsPath(tree("in")));
    Write("in/a.txt", c.text);
    w->pcComplexEdit->setCurrentIndex(c.page);
    QLineEdit* const inputs[] = {w->edInpdir_0, w->edInpdir_1, w->edInpdir_2};
    QLineEdit* const outputs[] = {w->edOutdir_0, w->edOutdir_1, w->edOutdir_2};
    QComboBox* const masks[] = {w->cmbInpfile_0, w->cmbInpfile_1, w->cmbInpfile_2};
    Type(inputs[c.page], tree("in/"));
    masks[c.page]->setEditText(QStringLiteral("*.txt"));
    if (c.page == 1) {
      Choose(w->cmbInpcode_1, InCodeCp1251);
      Choose(w->cmbOutcode_1, OutCodeUtf8);
    } else {
      Choose(w->cmbInpcode_2, InCodeWin);
      Choose(w->cmbWork_2, CaseToLower);
    }
    std::vector<std::pair<std::string, std::string>> written[2];
    TAskedAndTold run[2];
    std::string counted[2];
    for (int paused = 0; paused < 2; ++paused) {
      std::filesystem::remove_all(ToFsPath(tree("out")));
      std::remove(ProgramFile("_protoc.txt").c_str());
      ActivateOutdirPage(c.page);
      OutdirOptions = TOutdirOptions{};
      OutdirOptions.Outdir = tree("out/");
      OutdirOptions.StructDir = true;
      SaveOutdirOptions(false);
      Type(outputs[c.page], tree("out/"));
      // A pause file of the program before kept the position of the last context run's find.
      auto stale = [&c] {
        if (!c.stalePosition) return;
        std::string bytes, error;
        ASSERT_TRUE(ReadWholeFile(PauseStateFile(c.page), bytes));
        TPauseState s;
        ASSERT_TRUE(DecodePauseState(bytes, s, error)) << error;
        s.LastMatchPos = 10;
        // As that program wrote it: with no manifest, and none of the fields that came with one.
        s.HasLostChars = s.HasOriginals = false;
        std::remove(PauseManifestFile(c.page).c_str());
        std::ofstream(ToFsPath(PauseStateFile(c.page)), std::ios::binary | std::ios::trunc) << EncodePauseState(s);
      };
      run[paused] = RunWithPresses(w, c.presses, paused ? c.pauseAt : -1, {UiAnswer::Yes}, stale, c.page);
      written[paused] = Output("out");
      counted[paused] = FoundCountLine();
    }
    ASSERT_FALSE(written[0].empty());
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(run[1].asked, run[0].asked);
    EXPECT_EQ(run[1].told, run[0].told);
    EXPECT_EQ(counted[1], counted[0]);
  }
}

// The originals of files edited in place stay in their backups whatever a continue goes on with:
// a file the paused run changed, edited again from its original, keeps its first backup (the copy
// of "Сохранить копию" in the working folder, or its ".bak" beside it), and so does a file the
// continued run changed when the continued run's own pause is continued, and a file whose edited
// part "Закончить" keeps. The first file is changed, the run is paused in the second and
// continued from the first chosen in the list of changed files, paused again in the third;
// continued from the second, paused in the third again; then continued from the first, ended
// with "Закончить" in it and its edited part kept. The third file is never changed, and has no
// backup.
// (A ".bak" is made by a run that no start button of the program began, as a replayed script
// begins it: the run is paused at its first find and continued at the paused position.)
TEST_F(ContinueWindow, AContinueNeverReplacesTheBackupOfAnOriginal) {
  const std::string a = "кот ест\r\nкот\r\n", other = "кот ест\r\n";
  const struct {
    const char* name;
    bool saveCopy;
    std::vector<std::string> backups;  // below the tree: those of a.txt, b.txt, sub/c.txt
  } cases[] = {
      {"Сохранить копию, Только изменяемые файлы", true, {"bak/a.txt", "bak/b.txt", "bak/sub/c.txt"}},
      {".bak beside each file", false, {"in/a.bak", "in/b.bak", "in/sub/c.bak"}},
  };
  TFormComplexEdit* w = Shown();
  // keep answers the question to keep the edited part.
  auto goOn = [w](int start, int up, const char* presses, bool keep = false) {
    GoOn(w, start, up, presses, keep ? std::vector<UiAnswer>{UiAnswer::Yes} : std::vector<UiAnswer>{});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* dir : {"in", "bak"}) std::filesystem::remove_all(ToFsPath(tree(dir)));
    Write("in/a.txt", a);
    Write("in/b.txt", other);
    Write("in/sub/c.txt", other);
    SetUpInPlace(w, c.saveCopy);
    {
      ModalDriver modal;
      modal.Then(StepPresses(c.saveCopy ? "11p" : "p"));
      if (c.saveCopy) {
        QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
      } else {
        PageRunStarted = false;  // no start button has begun a run in this program
        w->bbBegin1Click(0);
      }
      EXPECT_EQ(modal.Left(), 0u);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!c.saveCopy) goOn(ContinueAtPausedPosition, 0, "11p");
    ASSERT_EQ(tree.Read("in/a.txt"), "кот2 ест\r\nкот2\r\n");
    ASSERT_EQ(tree.Read(c.backups[0]), a);
    auto backupsHoldTheOriginals = [&] {
      EXPECT_EQ(tree.Read(c.backups[0]), a);
      EXPECT_EQ(tree.Read(c.backups[1]), other);
      // c.txt, paused at in every part, is never changed.
      EXPECT_EQ(tree.Read("in/sub/c.txt"), other);
      EXPECT_FALSE(FileExists(tree(c.backups[2])));
    };
    // a.txt edited again from its original (and b.txt for the first time), paused at the find of
    // c.txt.
    goOn(ContinueAtChosenFile, 1, "111p");
    EXPECT_EQ(tree.Read("in/a.txt"), "кот2 ест\r\nкот2\r\n");
    EXPECT_EQ(tree.Read("in/b.txt"), "кот2 ест\r\n");
    backupsHoldTheOriginals();
    // The continued run's pause: b.txt, whose backup that run made, edited again from it.
    goOn(ContinueAtChosenFile, 1, "1p");
    EXPECT_EQ(tree.Read("in/b.txt"), "кот2 ест\r\n");
    backupsHoldTheOriginals();
    // a.txt once more from its original, ended at its second find, its edited part kept.
    goOn(ContinueAtChosenFile, 2, "1x", true);
    EXPECT_EQ(tree.Read("in/a.txt"), "кот2 ест\r\n");
    backupsHoldTheOriginals();
  }
}

// A second run of the page, over another folder into another output folder, paused while the pause
// of the first stands: "Приостановить" asks first, naming the first run's folder and the file it
// stopped in. "Нет" (the default) keeps that pause and the run waits at its find, where the next
// press answers it; "Продолжить" then goes on with the first run. "Да" replaces it.
TEST_F(ContinueWindow, ASecondRunsPauseAsksBeforeItReplacesThePauseThatStands) {
  Write("in/a.txt", "кот\r\nкот\r\n");
  Write("other/b.txt", "кот\r\n");
  TFormComplexEdit* w = Shown();
  SetUpPage(w, "out");
  Begin(w, "1p");
  std::string first;
  ASSERT_TRUE(ReadWholeFile(PauseStateFile(0), first));
  SetUpPage(w, "out2");
  w->edInpdir_0->setText(ToQt(tree("other/")));
  TestUi().Clear();
  Begin(w, "p1");
  const std::vector<std::string> asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front(), "На этой странице приостановлен другой сеанс редактирования.\r\nЕго входной каталог: " +
                               tree("in/") + "\r\nНе закончены файл " + tree("in/a.txt") +
                               " и файлы после него.\r\nНовая приостановка заменит его, и продолжить его будет "
                               "нельзя.\r\nЗаменить приостановленный сеанс новым?");
  EXPECT_EQ(tree.Read("out2/b.txt"), "пёс\r\n");
  std::string now;
  EXPECT_TRUE(ReadWholeFile(PauseStateFile(0), now) && now == first) << "the pause that stood was replaced";
  // The first run goes on from its pause.
  SetUpPage(w, "out");
  GoOn(w, ContinueAtPausedPosition, 0, "1");
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс\r\nпёс\r\n");
  // Paused again over the other folder with "Да": the new pause stands.
  std::filesystem::remove_all(ToFsPath(tree("out")));
  Begin(w, "1p");
  TPauseState s;
  std::string bytes, error;
  ASSERT_TRUE(ReadWholeFile(PauseStateFile(0), bytes) && DecodePauseState(bytes, s, error)) << error;
  ASSERT_EQ(s.CurrentFile, "a.txt");
  SetUpPage(w, "out2");
  w->edInpdir_0->setText(ToQt(tree("other/")));
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  Begin(w, "p");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  ASSERT_TRUE(ReadWholeFile(PauseStateFile(0), bytes) && DecodePauseState(bytes, s, error)) << error;
  EXPECT_EQ(s.CurrentFile, "b.txt");
}

// A run in place begun with "Начать" keeps no ".bak": paused in its second file and continued from
// its first chosen from the list, it would edit that file a second time, and says so first, naming
// it. "Нет" (the default) changes nothing and the pause stays; "Да" edits it again, from the text
// the paused run left in it.
TEST_F(ContinueWindow, AContinueWithoutBackupsAsksBeforeItEditsAFileAgain) {
  Write("in/a.txt", "кот\r\n");
  Write("in/b.txt", "кот\r\n");
  TFormComplexEdit* w = Shown();
  SetUpInPlace(w, false);
  Begin(w, "1p");
  ASSERT_EQ(tree.Read("in/a.txt"), "кот2\r\n");
  ASSERT_FALSE(FileExists(tree("in/a.bak")));
  std::string pause;
  ASSERT_TRUE(ReadWholeFile(PauseStateFile(0), pause));
  const std::string question = "Файлы, отредактированные на месте без резервных копий, будут отредактированы "
                               "повторно:\r\n" + tree("in/a.txt") + "\r\nПродолжить процесс редактирования?";
  TestUi().Clear();
  GoOn(w, ContinueAtChosenFile, 1, "");
  std::vector<std::string> asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked.back(), question);
  EXPECT_EQ(tree.Read("in/a.txt"), "кот2\r\n");
  EXPECT_EQ(tree.Read("in/b.txt"), "кот\r\n");
  std::string now;
  EXPECT_TRUE(ReadWholeFile(PauseStateFile(0), now) && now == pause) << "the pause declined changed";
  TestUi().Clear();
  GoOn(w, ContinueAtChosenFile, 1, "11", {UiAnswer::Yes});
  asked = TestUi().Texts("ask");
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[1], question);
  EXPECT_EQ(tree.Read("in/a.txt"), "кот22\r\n");
  EXPECT_EQ(tree.Read("in/b.txt"), "кот2\r\n");
}

// Without backups the original a result replaces is freed, and the file system may give its node
// to the next file the run makes: the second file's result. Paused in the third file and continued
// from the first, agreed to, the run edits the second again from the text the pause left, as its
// own file, not as another name of the first file's original. (The node comes back at the file
// system's will: the run is begun again until it does.)
TEST_F(ContinueWindow, AContinueWithoutBackupsEditsAgainAResultOnAFreedOriginalsNode) {
  TFormComplexEdit* w = Shown();
  SetUpInPlace(w, false);
  const auto node = [&](const char* rel) {
    struct stat st {};
    return ::stat(ToFsPath(tree(rel)).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  bool reused = false;
  for (int attempt = 0; attempt < 40 && !reused; ++attempt) {
    for (const char* name : {"in/a.txt", "in/b.txt", "in/c.txt"}) Write(name, "кот\r\n");
    const ino_t original = node("in/a.txt");
    Begin(w, "11p");
    ASSERT_EQ(tree.Read("in/b.txt"), "кот2\r\n");
    ASSERT_TRUE(PauseFilesPresent(0));
    reused = node("in/b.txt") == original;
    if (!reused) GoOn(w, ContinueAtPausedPosition, 0, "1");
  }
  if (!reused) GTEST_SKIP() << "the file system gave no freed node to the second result";
  TestUi().Clear();
  GoOn(w, ContinueAtChosenFile, 2, "111", {UiAnswer::Yes});
  const std::vector<std::string> asked = TestUi().Texts("ask");
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Файлы, отредактированные на месте без резервных копий, будут отредактированы повторно:\r\n" +
                          tree("in/a.txt") + "\r\n" + tree("in/b.txt") + "\r\nПродолжить процесс редактирования?");
  EXPECT_EQ(tree.Read("in/a.txt"), "кот22\r\n");
  EXPECT_EQ(tree.Read("in/b.txt"), "кот22\r\n");
  EXPECT_EQ(tree.Read("in/c.txt"), "кот2\r\n");
}

}  // namespace

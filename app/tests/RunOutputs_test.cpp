// Runs of the pages 0 to 2 whose output is the clipboard or a file list, made in the page-block
// window of the whole program as the user makes them. Each delivers what the same run writes
// into an output folder, with every input the page takes for such an output: a run over several
// files leaves all of their results, one after another in the order of the run. A list a run
// fills is what the list window shows and what a file operation by that list takes, and a run
// paused and continued delivers what the run without the pause delivers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "app/Registration.h"
#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FileLists.h"
#include "lists/FileOperPage.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/tests/support/PageBlockTesting.h"
#include "pageblock/tests/support/StepPresses.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

template <class T>
T* Named(QWidget* w, const std::string& name) {
  T* child = w->findChild<T*>(QString::fromLatin1(name.c_str()));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The lines of a text as a list file gives them: CR LF ends a line.
Lines ListLines(const std::string& text) { return SplitLinesAt(text, "\r\n"); }

// An input of a page for a run into the clipboard or a list.
struct TInput {
  const char* name;
  int kind;     // cmbInpText_N
  int regime;   // cmbRegim_N
  bool summary; // page 0: "Сводный файл строк редакции"
};

class RunOutputs : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string root;  // with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString() + "/";
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    std::remove(ProgramFile("_protoc.txt").c_str());
    RegisterKorvixParts();
    ConfigMode = "ALL";
    SetRunEventInterval(std::chrono::milliseconds(0));
    FileLists.reset();
    SideLists = {};
  }
  void TearDown() override {
    delete FormUpdateFile;
    delete FormComplexEdit;
    delete FormEditControl2;
    delete FormEditOutdir;
    FreeContinuationDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
    FileLists.reset();
    SideLists = {};
  }
  std::string Path(const std::string& rel) const { return root + rel; }

  TFormComplexEdit* Shown(int page) {
    TFormComplexEdit* w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    w->pcComplexEdit->setCurrentIndex(page);
    return w;
  }

  // What the list window shows of a list, opened by the page block's "Просмотр и
  // редактирование списков" and left with its close.
  Lines ListShown(TFormComplexEdit* w, int side) {
    const int page = w->pcComplexEdit->currentIndex();
    w->pcComplexEdit->setCurrentIndex(3);
    Lines items;
    ModalDriver modal;
    modal.Then([&items, side](QWidget* d) {
      auto* list = qobject_cast<TFormUpdateFile*>(d);
      ASSERT_NE(list, nullptr);
      const int col = side == 0 ? ListColLeftItem : ListColRightItem;
      for (int r = 0; r < list->GridModel->rowCount(); ++r)
        items.push_back(FromQt(list->GridModel->data(list->GridModel->index(r, col)).toString()));
      while (!items.empty() && items.back().empty()) items.pop_back();
      list->close();
    });
    QTest::mouseClick(w->bbUpdateFile_3, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    w->pcComplexEdit->setCurrentIndex(page);
    return items;
  }

  // The page set for a run of the input into the output kind; a run into a folder writes flat
  // into out, through the options "Параметры" stores.
  void SetUpPage(TFormComplexEdit* w, int page, const TInput& in, int outKind, const std::string& out = {}) {
    const std::string n = "_" + std::to_string(page);
    Choose(Named<QComboBox>(w, "cmbInpText" + n), in.kind);
    if (in.kind != InputFromDirectory && !(page == 0 && in.kind >= InputFromLeftList))
      Choose(Named<QComboBox>(w, "cmbRegim" + n), in.regime);
    if (in.kind == InputFromFile)
      Named<QLineEdit>(w, "edInpdir" + n)
          ->setText(ToQt(Path(in.regime == RegimeByContent ? "names.txt" : "list.txt")));
    if (in.kind == InputFromDirectory) Named<QLineEdit>(w, "edInpdir" + n)->setText(ToQt(Path("SRC/")));
    Named<QComboBox>(w, "cmbInpfile" + n)->setEditText(QStringLiteral("*.*"));
    auto* subdirs = Named<QCheckBox>(w, "cbSubdir" + n);
    subdirs->setChecked(in.kind == InputFromDirectory);
    if (page == 0) w->cbSharfile_0->setChecked(in.summary);
    Choose(Named<QComboBox>(w, "cmbOutText" + n), outKind);
    if (outKind == OutputToDirectory) {
      ActivateOutdirPage(page);
      OutdirOptions = TOutdirOptions{};
      OutdirOptions.RegWorkInd = RegWorkToWorkDir;
      OutdirOptions.Outdir = OutdirOptions.Rabdir = out;
      OutdirOptions.StructDir = false;
      SaveOutdirOptions(false);
      Named<QLineEdit>(w, "edOutdir" + n)->setText(ToQt(out));
    }
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows = {{"1", "SRC", Path("SRC"), ""}, {"2", "кот", "пёс", ""}};
      w->SetTaskTable(t);
    } else if (page == 1) {
      Choose(w->cmbInpcode_1, 0);  // WIN
      Choose(w->cmbOutcode_1, 3);  // DOS
    } else {
      Choose(w->cmbWork_2, CaseToUpper);
    }
  }

  // "Начать" of the page, the run-step dialog answered by the presses.
  void Start(TFormComplexEdit* w, int page, const std::string& presses) {
    ModalDriver modal;
    modal.Then(StepPresses(presses));
    QTest::mouseClick(Named<QPushButton>(w, "bbBegin_" + std::to_string(page)), Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // "Продолжить" of the page at the paused position, the run-step dialog answered by the presses.
  void Continue(TFormComplexEdit* w, int page, const std::string& presses) {
    TestUi().answers.push_back(UiAnswer::Yes);
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then(StepPresses(presses));
    QPushButton* b = page == 0 ? w->bbContinue_0 : page == 1 ? w->bbContinue_1 : w->bbContinue1_2;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The inputs: three files in a tree with a Cyrillic folder and a blank in a name, a text that
  // names them below the tree's folder, a list file of their full paths, the clipboard holding
  // the text, the left and right lists loaded from the list file.
  void WriteInputs() {
    fs::remove_all(ToFsPath(root));
    fs::create_directories(ToFsPath(root));
    Put(Path("SRC/a.txt"), "кот один\r\nи кот\r\n");
    Put(Path("SRC/Подпапка один/б в.txt"), "кот два\r\n");
    Put(Path("SRC/c.txt"), "три: кот\r\n");
    Put(Path("names.txt"), "SRC/a.txt\r\nSRC/Подпапка один/б в.txt\r\nSRC/c.txt\r\n");
    const Lines files = {Path("SRC/a.txt"), Path("SRC/Подпапка один/б в.txt"), Path("SRC/c.txt")};
    std::string list;
    for (const std::string& f : files) list += f + "\r\n";
    Put(Path("list.txt"), list);
    TestUi().clipboard = Get(Path("names.txt"));
    // Both lists loaded from the list file, as the list window loads them.
    ASSERT_TRUE(LoadFileList(Path("list.txt"), 0, false));
    ASSERT_TRUE(LoadFileList(Path("list.txt"), 1, false));
  }

  // What the run writes into an output folder: its files' results one after another, in the
  // order of the input (a summary file: that file).
  std::string ResultsInFolder(const std::string& out, const TInput& in) {
    if (in.summary) return Get(out + "sum.txt");
    if (in.regime == RegimeByContent) return Get(out + (in.kind == InputFromClipboard ? "clip.txt" : "names.txt"));
    return Get(out + "a.txt") + Get(out + "б в.txt") + Get(out + "c.txt");
  }
};

TEST_F(RunOutputs, EachOutputDeliversWhatTheRunWritesIntoAFolderWithEachInputItTakes) {
  const TInput inputs[] = {
      {"file by content", InputFromFile, RegimeByContent, false},
      {"list file", InputFromFile, RegimeByFileList, false},
      {"clipboard by content", InputFromClipboard, RegimeByContent, false},
      {"left list", InputFromLeftList, RegimeByFileList, false},
      {"right list", InputFromRightList, RegimeByFileList, false},
      {"folder with the summary file", InputFromDirectory, RegimeByContent, true},
  };
  const struct {
    int kind;
    const char* name;
  } outputs[] = {{OutputToClipboard, "clipboard"}, {OutputToLeftList, "left list"}, {OutputToRightList, "right list"}};
  for (int page = 0; page <= 2; ++page) {
    for (const TInput& in : inputs) {
      if (in.summary && page != 0) continue;
      SCOPED_TRACE(std::to_string(page) + " " + in.name);
      // The same run into a folder.
      WriteInputs();
      TFormComplexEdit* w = Shown(page);
      const std::string ref = Path("ref/");
      SetUpPage(w, page, in, OutputToDirectory, ref);
      TestUi().Clear();
      TestUi().clipboard = Get(Path("names.txt"));
      TestUi().inputs = {in.summary ? "sum.txt" : "clip.txt"};
      Start(w, page, "4");
      const std::string expected = ResultsInFolder(ref, in);
      ASSERT_FALSE(expected.empty());
      for (const auto& out : outputs) {
        SCOPED_TRACE(out.name);
        WriteInputs();
        SetUpPage(w, page, in, out.kind);
        TestUi().Clear();
        TestUi().clipboard = Get(Path("names.txt"));
        Start(w, page, "4");
        EXPECT_TRUE(TestUi().Texts("input").empty());
        const Lines told = TestUi().Texts("message");
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().find("Результаты не записаны"), std::string::npos) << told.back();
        if (out.kind == OutputToClipboard) {
          EXPECT_EQ(TestUi().clipboard, expected);
        } else {
          EXPECT_EQ(ListShown(w, out.kind == OutputToLeftList ? 0 : 1), ListLines(expected));
        }
        // The other list keeps what it held, unless it was the input and the output alike.
        const int other = out.kind == OutputToLeftList ? 1 : 0;
        if (out.kind != OutputToClipboard) {
          EXPECT_EQ(FileLists->Items(other).size(), 3u);
        }
      }
    }
  }
}

// A run that writes nothing into the list that is to take its results leaves that list as it was:
// one refused by its checks (a folder into a list, without the summary file), one that only
// writes its protocol ("Только протокол"), one that finds nothing. The list is there for the
// next run, which takes it as its input.
TEST_F(RunOutputs, ARunThatWritesNothingLeavesItsOutputListAsItWas) {
  const TInput folder = {"folder", InputFromDirectory, RegimeByContent, false};
  const TInput leftList = {"left list", InputFromLeftList, RegimeByFileList, false};
  const TInput rightList = {"right list", InputFromRightList, RegimeByFileList, false};
  const struct {
    const char* name;
    TInput in;
    int out;
    bool protocolOnly;
    const char* search;
    const char* told;  // the message of a refusal, else none
  } cases[] = {
      {"refused, into the right list", folder, OutputToRightList, false, "кот",
       "Типы входного и выходного\r\nтекста не совместимы"},
      {"refused, into the left list", folder, OutputToLeftList, false, "кот",
       "Типы входного и выходного\r\nтекста не совместимы"},
      {"only the protocol", leftList, OutputToRightList, true, "кот", nullptr},
      {"nothing found", rightList, OutputToLeftList, false, "собака", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInputs();
    const Lines listed = FileLists->Items(0);
    ASSERT_EQ(listed.size(), 3u);
    TFormComplexEdit* w = Shown(0);
    SetUpPage(w, 0, c.in, c.out);
    ContextTable t = w->TaskTable();
    t.Rows = {{"1", c.search, "пёс", ""}};
    w->SetTaskTable(t);
    const QPoint box(4, w->cbProtocol_0->height() / 2);
    if (w->cbProtocol_0->isChecked() != c.protocolOnly) QTest::mouseClick(w->cbProtocol_0, Qt::LeftButton, {}, box);
    TestUi().Clear();
    if (c.protocolOnly) {
      TestUi().answers = {UiAnswer::Yes};  // "В режиме "Только протокол" реальных преобразований не будет."
      Start(w, 0, "4");
    } else {
      QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    }
    if (c.told) {
      EXPECT_EQ(TestUi().Texts("message"), Lines{c.told});
    }
    EXPECT_EQ(ListShown(w, c.out == OutputToLeftList ? 0 : 1), listed);
    if (w->cbProtocol_0->isChecked()) QTest::mouseClick(w->cbProtocol_0, Qt::LeftButton, {}, box);
    // The next run takes the list as its input: the left list's files into the clipboard.
    SetUpPage(w, 0, leftList, OutputToClipboard);
    TestUi().Clear();
    Start(w, 0, "4");
    EXPECT_EQ(TestUi().clipboard, "пёс один\r\nи пёс\r\nпёс два\r\nтри: пёс\r\n");
  }
}

// The run of the left list's files into the right list, or into the clipboard, paused in its
// second file and continued there, delivers what the run without the pause delivers.
TEST_F(RunOutputs, APausedAndContinuedRunDeliversWhatTheRunWithoutThePauseDelivers) {
  const TInput leftList = {"left list", InputFromLeftList, RegimeByFileList, false};
  for (int out : {OutputToRightList, OutputToClipboard}) {
    SCOPED_TRACE(out);
    std::string delivered[2];
    for (int paused = 0; paused < 2; ++paused) {
      WriteInputs();
      TFormComplexEdit* w = Shown(0);
      SetUpPage(w, 0, leftList, out);
      TestUi().Clear();
      if (paused) {
        // a.txt replaced to its end, the run paused at the find of the second file.
        Start(w, 0, "2p");
        Continue(w, 0, "4");
      } else {
        Start(w, 0, "24");
      }
      delivered[paused] = out == OutputToClipboard ? TestUi().clipboard : [&] {
        std::string text;
        for (const std::string& line : ListShown(w, 1)) text += line + "\r\n";
        return text;
      }();
    }
    EXPECT_EQ(delivered[1], delivered[0]);
    EXPECT_EQ(delivered[0], "пёс один\r\nи пёс\r\nпёс два\r\nтри: пёс\r\n");
  }
}

// The list window opened by the page block's "Просмотр и редактирование списков", the action
// done in it, and left with its close.
void InListWindow(TFormComplexEdit* w, const std::function<void(TFormUpdateFile*)>& action) {
  const int page = w->pcComplexEdit->currentIndex();
  w->pcComplexEdit->setCurrentIndex(3);
  ModalDriver modal;
  modal.Then([&action](QWidget* d) {
    auto* list = qobject_cast<TFormUpdateFile*>(d);
    ASSERT_NE(list, nullptr);
    action(list);
    list->close();
  });
  QTest::mouseClick(w->bbUpdateFile_3, Qt::LeftButton);
  EXPECT_EQ(modal.Left(), 0u);
  w->pcComplexEdit->setCurrentIndex(page);
}

// A run of the left list's files (the row "кот" -> "кот!", which a second edit would show),
// paused at the first find of its second file after the first was replaced to its end, and
// continued at the paused position, while the list changed in the list window during the pause:
// sorted by name, the paused file's row deleted, or (the list being the run's output as well)
// filled with the run's results before the pause. The run goes on with its own files as it took
// them at its start: every file is edited once, and the files, the end box with its count of
// finds and the list the run fills are those of the run without the pause.
TEST_F(RunOutputs, AContinuedRunGoesOnWithItsOwnFilesWhateverTheListBecameDuringThePause) {
  const TInput leftList = {"left list", InputFromLeftList, RegimeByFileList, false};
  const Lines files = {"SRC/README.TXT", "SRC/a.txt", "SRC/б в.txt", "SRC/c.txt"};
  const struct {
    const char* name;
    int out;  // OutputToDirectory: in place
    std::function<void(TFormUpdateFile*)> during;
  } cases[] = {
      {"the list sorted by name, edited in place", OutputToDirectory,
       [](TFormUpdateFile* l) { l->hmOpt1_51b->trigger(); }},
      {"the paused file's row deleted, the results into the right list", OutputToRightList,
       [](TFormUpdateFile* l) {
         // The row of a.txt selected with the mouse (the in-place editor put away), Alt+Del.
         const QPoint at = l->sgFileInfo->visualRect(l->GridModel->index(1, ListColLeftItem)).center();
         QTest::mouseClick(l->sgFileInfo->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseClick(l->sgFileInfo->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
         QTest::keyClick(l->sgFileInfo, Qt::Key_Delete, Qt::AltModifier);
         ASSERT_EQ(FileLists->Items(0).size(), 3u);
       }},
      {"the same list as input and output", OutputToLeftList, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct {
      Lines src;
      std::string endBox;
      Lines list;
    } got[2];
    for (int paused = 0; paused < 2; ++paused) {
      fs::remove_all(ToFsPath(root));
      Put(Path(files[0]), "кот\r\n");
      Put(Path(files[1]), "кот и кот\r\nкот\r\n");
      Put(Path(files[2]), "кот два\r\n");
      Put(Path(files[3]), "три: кот\r\n");
      std::string list;
      for (const std::string& f : files) list += Path(f) + "\r\n";
      Put(Path("list.txt"), list);
      ASSERT_TRUE(LoadFileList(Path("list.txt"), 0, false));
      ASSERT_TRUE(LoadFileList(Path("list.txt"), 1, false));
      TFormComplexEdit* w = Shown(0);
      SetUpPage(w, 0, leftList, c.out, Path("out/"));
      if (c.out == OutputToDirectory) {
        OutdirOptions.RegWorkInd = RegWorkToSourceDir;
        OutdirOptions.Outdir = Path("SRC/");
        SaveOutdirOptions(false);
        w->edOutdir_0->setText(ToQt(Path("SRC/")));
      }
      ContextTable t = w->TaskTable();
      t.Rows = {{"1", "кот", "кот!", ""}};
      w->SetTaskTable(t);
      TestUi().Clear();
      if (paused) {
        Start(w, 0, "2p");
        if (c.during) InListWindow(w, c.during);
        TestUi().Clear();
        Continue(w, 0, "4");
      } else {
        Start(w, 0, "24");
      }
      const Lines told = TestUi().Texts("message");
      EXPECT_FALSE(told.empty()) << "the run told nothing at its end";
      got[paused].endBox = told.empty() ? std::string() : told.back();
      for (const std::string& f : files) got[paused].src.push_back(Get(Path(f)));
      if (c.out != OutputToDirectory) got[paused].list = ListShown(w, c.out == OutputToLeftList ? 0 : 1);
    }
    EXPECT_EQ(got[1].src, got[0].src);
    EXPECT_EQ(got[1].endBox, got[0].endBox);
    EXPECT_EQ(got[1].list, got[0].list);
    EXPECT_NE(got[0].endBox.find("( найдено контекстов: 6 )"), std::string::npos) << got[0].endBox;
    if (c.out == OutputToDirectory) {
      EXPECT_EQ(got[0].src, (Lines{"кот!\r\n", "кот! и кот!\r\nкот!\r\n", "кот! два\r\n", "три: кот!\r\n"}));
    }
  }
}

// The run of a text of names by content into the left list, the names changed to full paths,
// is what a file operation by the left list then takes: "Переписать" copies the files the
// names lead to.
TEST_F(RunOutputs, AListARunFilledDrivesAFileOperationByThatList) {
  WriteInputs();
  Put(Path("SRC/d.txt"), "d");
  Put(Path("SRC/Подпапка один/e f.txt"), "ef");
  Put(Path("SRC/Вторая/g.txt"), "g");
  Put(Path("names2.txt"),
      "SRC/a.txt\r\nSRC/Подпапка один/б в.txt\r\nSRC/c.txt\r\nSRC/d.txt\r\nSRC/Подпапка один/e f.txt\r\nSRC/Вторая/g.txt\r\n");
  TFormComplexEdit* w = Shown(0);
  const TInput names = {"file by content", InputFromFile, RegimeByContent, false};
  SetUpPage(w, 0, names, OutputToLeftList);
  w->edInpdir_0->setText(ToQt(Path("names2.txt")));
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "SRC", Path("SRC"), ""}};
  w->SetTaskTable(t);
  TestUi().Clear();
  Start(w, 0, "4");
  const Lines files = {Path("SRC/a.txt"), Path("SRC/Подпапка один/б в.txt"), Path("SRC/c.txt"),
                       Path("SRC/d.txt"), Path("SRC/Подпапка один/e f.txt"), Path("SRC/Вторая/g.txt")};
  EXPECT_EQ(ListShown(w, 0), files);

  // "Переписать" of the file-operation page, the left list based on SRC, with its tree.
  w->pcComplexEdit->setCurrentIndex(4);
  Choose(w->cmbWorkType_4, WorkOneList);
  if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  ASSERT_TRUE(w->cbBasePath_4->isChecked());
  w->edInpdir_4->setText(ToQt(Path("SRC/")));
  w->cmbInpfile_4->setEditText(QStringLiteral("*.*"));
  w->edOutdir_4->setText(ToQt(Path("copy/")));
  w->cbBaseStrc_4->setChecked(true);
  TestUi().Clear();
  QTest::mouseClick(w->bb1FileOper_4, Qt::LeftButton);
  EXPECT_TRUE(TestUi().Texts("message").empty()) << (TestUi().Texts("message").empty() ? "" : TestUi().Texts("message")[0]);
  for (const std::string& f : files) {
    const std::string rel = f.substr(Path("SRC/").size());
    EXPECT_EQ(Get(Path("copy/" + rel)), Get(f)) << rel;
  }
}

}  // namespace

// File names are shown as they are on disk, in every window that names a file: the editor's file
// button and its close question, the run-step dialog's "Каталог:" and "Файл:" and the run's
// progress line, the table editor's file label and its replace question. On Linux a name in
// another letter case is the name of another file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RunHarness.h"
#include "app/Registration.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "markup/FormUTable.h"
#include "pageblock/FormEditControl2.h"

namespace {

namespace fs = std::filesystem;

// Capital and small letters, Cyrillic and Latin, in the folder's name and in the file's.
const std::string kFolder = "Папка_AB";
const std::string kFile = "Текст_1.txt";

void Flush() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string LastAsked() {
  const std::vector<std::string> asked = TestUi().Texts("ask");
  return asked.empty() ? std::string("(nothing asked)") : asked.back();
}

class ShownNames : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitSharedState();
    SelfTestRunning = false;
    TestUi().Clear();
    folder = tree(kFolder) + "/";
    file = folder + kFile;
    fs::create_directories(ToFsPath(folder));
    ASSERT_TRUE(WriteFileAtomic(file, "кот\r\n"));
  }
  void TearDown() override { CloseAll(); }
  // Closes what a case opened, so that the next one starts as the program does.
  void CloseAll() {
    run.Finish();
    delete FormEditControl2;
    if (FormUTable) FormUTable->ClearChanged();
    CloseFormUTable();
    delete FormShowFile2;
    Flush();
  }

  // The editor with the file open: the text of its file button.
  std::string EditorButton() {
    if (!OpenFileInEditor(file, false) || !FormShowFile2) return "(not opened)";
    FormShowFile2->show();
    Flush();
    auto* button = FormShowFile2->PanelWnd->findChild<QToolButton*>(QStringLiteral("sbt1"));
    return button ? FromQt(button->text()) : "(no button)";
  }
  // The file typed into and closed: the question; Cancel keeps it open.
  std::string CloseQuestion() {
    EditorButton();
    InsertLineChars(StrucRec, 1, "x", 1);
    RecordTextEdit(StrucRec, "x", 1, 1, false, 0);
    TestUi().answers.push_back(UiAnswer::Cancel);
    FormShowFile2->hmClseClick();
    StrucRec.Modified = false;
    return LastAsked();
  }
  // A stepped run over the folder, waiting at its first find: a label of the run-step dialog.
  std::string RunDialog(QLabel* TFormEditControl2::*label) {
    TRunSetup s;
    s.input = folder;
    s.masks = "*.txt";
    s.table = {{"кот", "пёс"}};
    s.outdir.Outdir = tree("out/");
    GetFormEditControl2();
    if (!run.Start(s) || !run.Waiting()) return "(no find)";
    return FromQt((FormEditControl2->*label)->text());
  }
  // The last progress line of the stepped run.
  std::string RunProgress() {
    RunDialog(&TFormEditControl2::lbTitle2_2);
    for (const std::string& status : TestUi().Texts("status"))
      if (status.rfind("Файл: ", 0) == 0) return status.substr(0, status.find("  Строка:"));
    return "(no progress line)";
  }
  // The table saved as a file of the folder: the label; saved there again: the question (No).
  std::string TableLabel() {
    TFormUTable* w = GetFormUTable();
    w->show();
    TestUi().files.push_back(folder + "Таблица_XY.tbl");
    w->hmOpt1_SaveAStbl->trigger();
    Flush();
    return FromQt(w->lbFileTab->text());
  }
  std::string TableReplaceQuestion() {
    TableLabel();
    TestUi().files.push_back(folder + "Таблица_XY.tbl");
    TestUi().answers.push_back(UiAnswer::No);
    FormUTable->hmOpt1_SaveAStbl->trigger();
    return LastAsked();
  }

  TempTree tree;
  RunHarness run;
  std::string folder, file;
};

TEST_F(ShownNames, EveryWindowShowsTheNameAsItIsOnDisk) {
  const std::string table = folder + "Таблица_XY.tbl";
  struct Case {
    const char* what;
    std::function<std::string()> shown;
    std::string expected;
  };
  const Case cases[] = {
      {"the editor's file button", [&] { return EditorButton(); }, ShortenPath(file, 21)},
      {"the editor's close question", [&] { return CloseQuestion(); },
       "Файл " + ShortenPath(file, 30) + " был изменен.\r\nЗаписать изменения в файл?"},
      {"the run-step dialog's \"Файл:\"", [&] { return RunDialog(&TFormEditControl2::lbTitle2_2); }, kFile},
      {"the run-step dialog's \"Каталог:\"", [&] { return RunDialog(&TFormEditControl2::lbTitle1_2); }, folder},
      {"the run's progress line", [&] { return RunProgress(); }, "Файл: " + ShortenPath(file, 70)},
      {"the table editor's file label", [&] { return TableLabel(); }, ShortenPath(table, 30)},
      {"the table editor's replace question", [&] { return TableReplaceQuestion(); },
       "Файл " + ShortenPath(table, 50) + " уже существует.\r\nЗаменить его?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    TestUi().Clear();
    EXPECT_EQ(c.shown(), c.expected);
  }
}

}  // namespace

// Other windows open files in the file editor as the program wires them: the text viewer's
// hand-over of a file it cannot show and the directory manager's file view (request 801, edit
// commands off), the page block's "Просмотреть в редакторе" of its context table (request 802),
// in the block-editor mode, and whether the editor shows a comparison.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include "app/Registration.h"
#include "context/ContextTable.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormShowTask.h"

namespace {

class EditorOpenRequests : public ::testing::Test {
 protected:
  void SetUp() override { RegisterKorvixParts(); }
  void TearDown() override {
    BlockEditorMode = false;
    delete FormShowTask;
    delete FormComplexEdit;
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(EditorOpenRequests, ViewerAndDirectoryManagerShowFilesWithoutEditing) {
  const std::string text = ProgramFile("view.txt");
  ASSERT_TRUE(WriteFileAtomic(text, "строка\r\n"));
  ASSERT_TRUE(OpenFileInEditor(text, true));
  ASSERT_TRUE(FormShowFile2);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(text));
  EXPECT_EQ(StrucRec.OpenRequest, 801);
  EXPECT_FALSE(FormShowFile2->Action("aSave")->isEnabled());
  EXPECT_EQ(RecentFileList[0], "");
  EXPECT_FALSE(FileEditorComparing());

  // The viewer hands a binary file over to the open editor.
  const std::string binary = ProgramFile("data.bin");
  ASSERT_TRUE(WriteFileAtomic(binary, std::string("\x01\x00\x02\x00zz\r\n", 7)));
  ShowTextFile(binary, "", true);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(binary));
  EXPECT_EQ(OpenFileCount, 2);
  // An editor hand-over that may edit.
  ASSERT_TRUE(OpenFileInEditor(text, false));
  EXPECT_TRUE(FormShowFile2->Action("aSave")->isEnabled());
  StrucRec.ViewMode = 3;
  EXPECT_TRUE(FileEditorComparing());
  StrucRec.ViewMode = 0;
}

TEST_F(EditorOpenRequests, ThePageBlockShowsItsContextTableInTheEditor) {
  TFormComplexEdit* page = GetFormComplexEdit();
  page->SetTaskTable(ContextTable::OneRow("abc", "xyz"));
  page->pmTask_12Click();
  ASSERT_TRUE(FormShowFile2);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("_tmp.txt")));
  EXPECT_EQ(StrucRec.OpenRequest, 802);
  EXPECT_TRUE(FormShowFile2->Action("aSave")->isEnabled());
  const std::string shown = StrucRec.Pieces.Read(0, StrucRec.Pieces.Size());
  EXPECT_NE(shown.find("abc"), std::string::npos);
  EXPECT_EQ(RecentFileList[0], "");
}

// The request file comes up in the block-editor mode, whether the editor was shown before without
// it or is made for the file: the flag, its check in "П&равка" and the menu "&Блок-редактор".
// The page block's "Редактор файлов" hands the user to the editor with the block-editor access on,
// whether the editor is made for it or was open without the access.
TEST_F(EditorOpenRequests, ThePageBlocksFileEditorButtonTurnsOnTheBlockEditor) {
  TFormComplexEdit* page = GetFormComplexEdit();
  for (const bool editorBefore : {false, true}) {
    SCOPED_TRACE(editorBefore);
    if (editorBefore) {
      EnsureFormShowFile2()->show();
      FormShowFile2->hmRegmBE->trigger();  // the user turns the access off
      ASSERT_FALSE(BlockEditorMode);
    }
    page->show();
    page->bbEditFile->click();
    ASSERT_TRUE(FormShowFile2);
    EXPECT_TRUE(FormShowFile2->isVisible());
    EXPECT_TRUE(BlockEditorMode);
    EXPECT_TRUE(FormShowFile2->hmRegmBE->isChecked());
    EXPECT_TRUE(FormShowFile2->hmBlockEditor->menuAction()->isVisible());
  }
}

TEST_F(EditorOpenRequests, ThePageBlockOpensItsRequestFileInTheBlockEditorMode) {
  const auto blockMode = [] {
    return BlockEditorMode && FormShowFile2->hmRegmBE->isChecked() &&
           FormShowFile2->hmBlockEditor->menuAction()->isVisible();
  };
  const auto noBlockMode = [] {
    return !BlockEditorMode && !FormShowFile2->hmRegmBE->isChecked() &&
           !FormShowFile2->hmBlockEditor->menuAction()->isVisible();
  };
  // A file the user opens is no request file: the menu stays hidden.
  const std::string text = ProgramFile("plain.txt");
  ASSERT_TRUE(WriteFileAtomic(text, "строка\r\n"));
  ASSERT_TRUE(OpenFileInEditor(text, false));
  EXPECT_TRUE(noBlockMode());

  TFormComplexEdit* page = GetFormComplexEdit();
  page->SetTaskTable(ContextTable::OneRow("a::b", "c"));
  page->pmTask_12Click();
  EXPECT_EQ(StrucRec.OpenRequest, 802);
  EXPECT_TRUE(blockMode());

  // The user turns the access off; the enlarged table's own "Просмотреть в редакторе" sets it
  // again, and an editor made afresh for the file shows the menu too.
  FormShowFile2->hmRegmBE->trigger();
  EXPECT_TRUE(noBlockMode());
  TFormShowTask* task = GetFormShowTask();
  task->SetTable(ContextTable::OneRow("x", "y"));
  task->pmTask_12Click();
  EXPECT_TRUE(blockMode());
  delete FormShowFile2;
  BlockEditorMode = false;
  task->pmTask_12Click();
  ASSERT_TRUE(FormShowFile2);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("_tmp.txt")));
  EXPECT_TRUE(blockMode());
}

}  // namespace

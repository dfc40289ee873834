// Other windows open files in the file editor as the program wires them: the text viewer's
// hand-over of a file it cannot show and the directory manager's file view (request 801, edit
// commands off), the page block's "Просмотреть в редакторе" of its context table (request 802),
// and whether the editor shows a comparison.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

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

}  // namespace

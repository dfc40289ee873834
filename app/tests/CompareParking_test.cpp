// A comparison started in the file editor, as the program wires the two together: the active
// file, edited and not saved, is parked with the other file windows while two other files are
// compared, and comes back whole after Esc, or when the editor is closed during the comparison.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include "app/Registration.h"
#include "compare/CompareState.h"
#include "compare/FormCompareView.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"

namespace {

class CompareParking : public ::testing::Test {
 protected:
  std::string edited, other, f1, f2;

  void SetUp() override {
    RegisterKorvixParts();
    TestUi().Clear();
    edited = ProgramFile("edited.txt");
    other = ProgramFile("other.txt");
    f1 = ProgramFile("f1.txt");
    f2 = ProgramFile("f2.txt");
    ASSERT_TRUE(WriteFileAtomic(edited, "первая\r\nвторая\r\n"));
    ASSERT_TRUE(WriteFileAtomic(other, "другой\r\n"));
    ASSERT_TRUE(WriteFileAtomic(f1, "abc\r\n"));
    ASSERT_TRUE(WriteFileAtomic(f2, "abd\r\n"));
    ASSERT_TRUE(OpenFileInEditor(other, false));
    ASSERT_TRUE(OpenFileInEditor(edited, false));
    ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(edited));
    InsertTextAt(StrucRec, 1, false, "новая\r\n");
    ASSERT_TRUE(StrucRec.Modified);
  }
  void TearDown() override {
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::string ActiveText() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }

  void Compare() {
    ASSERT_TRUE(StartLineCompare(FormShowFile2, f1, f2, CompareOptions{}));
    ASSERT_TRUE(CompareRec.Active);
    EXPECT_TRUE(FileEditorComparing());
    // The open files' buttons are hidden while the comparison is shown.
    for (const auto& w : FileWinList) EXPECT_FALSE(w->Visible) << w->State.FileName;
  }
};

TEST_F(CompareParking, EscGivesBackTheEditedFileAndItsButtons) {
  Compare();
  ASSERT_TRUE(EndLineCompare(FormShowFile2));
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(edited));
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(ActiveText(), "новая\r\nпервая\r\nвторая\r\n");
  EXPECT_EQ(OpenFileCount, 2);
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(edited, disk));
  EXPECT_EQ(disk, "первая\r\nвторая\r\n");
}

TEST_F(CompareParking, ClosingTheEditorDuringAComparisonAsksAboutTheEditedFile) {
  Compare();
  // The question about the edited file: save it.
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes, UiAnswer::Yes};
  FormShowFile2->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(edited, disk));
  EXPECT_EQ(disk, "новая\r\nпервая\r\nвторая\r\n");
  EXPECT_FALSE(CompareRec.Active);
}

// The comparison's items belong to the editing commands that a viewer takes away and an open
// gives back.
TEST_F(CompareParking, TheViewerModeSwitchesTheComparisonItems) {
  for (const bool viewer : {true, false}) {
    if (viewer) FormShowFile2->DisableEditCommands();
    else FormShowFile2->EnableEditCommands();
    for (const char* name : {"hmComp_1", "hmComp_11", "hmComp_12"}) {
      auto* item = FormShowFile2->findChild<QAction*>(QLatin1String(name));
      ASSERT_NE(item, nullptr) << name;
      EXPECT_EQ(item->isEnabled(), !viewer) << name;
    }
  }
}

}  // namespace

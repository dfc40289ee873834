// The self-test's script tests end with the left file list's report in test form, which the
// program takes from the list window's "Расширенная информация" as it fills the text viewer:
// the lists that the script's list build made are reported, and nothing is left shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "app/Registration.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "lists/FileLists.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/SelfTest.h"

namespace {

class SelfTestListReportWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    KeepRussianTexts = true;
    TestUi().Clear();
    tree.Write("Ab.txt", "первая строка\r\nвторая\r\n");  // 23 bytes, 2 lines
    FreeFileLists();
    EnsureFileLists().SetCell(1, ListColLeftItem, tree("Ab.txt"));
    EnsureFileLists().SetCell(1, ListColRightItem, tree("Ab.txt"));
  }
  void TearDown() override {
    if (FormUpdateFile) FormUpdateFile->done(mrAbort);
    FreeFileLists();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeepRussianTexts = false;
  }
  TempTree tree;
};

const std::string kHeader =
    "  NN   Путь доступа             Размер(бт/стр)    Дата      Время\r\n" + std::string(69, '_') + "\r\n\r\n";

TEST_F(SelfTestListReportWiring, TheLeftListInTestFormThroughTheListWindow) {
  ASSERT_TRUE(SelfTestListReport);
  const std::string item = tree("Ab.txt");
  // The path as it is on disk, shortened to twenty characters and padded; size and lines, no date.
  std::string shown = ShortenPath(item, 20);
  shown.resize(23, ' ');
  const std::string expected = kHeader + "   1.  " + shown + "      23/2  ";
  for (bool listWindowOpen : {false, true}) {
    if (listWindowOpen) GetFormUpdateFile();
    EXPECT_EQ(SelfTestListReport(), expected);
    // Nothing is shown or left behind; a list window the user had stays, and so do the lists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormShowFile1, nullptr);
    EXPECT_EQ(FormUpdateFile != nullptr, listWindowOpen);
    ASSERT_NE(FileLists, nullptr);
    EXPECT_EQ(FileLists->Cell(1, ListColLeftItem), item);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
  }
}

}  // namespace

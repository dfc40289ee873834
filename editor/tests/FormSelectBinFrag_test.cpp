// The byte-range dialog over the editor's HEX view, driven offscreen through its named controls:
// a range written with its EOF and shown in a window of its own, bad ranges refused in the status
// line with the dialog shown again and no file chosen, a cancelled file choice and a refused
// replacement closing with nothing written, a target open in another window read anew, and the
// refusal outside the HEX view.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "editor/FormSelectBinFrag.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"
#include "support/EditorWindowTesting.h"

namespace fs = std::filesystem;

namespace {

ModalDriver::Action Range(const char* first, const char* last, bool eof = false) {
  return [=](QWidget* wnd) {
    auto* f = static_cast<TFormSelectBinFrag*>(wnd);
    f->edBegRange->setText(QString::fromLatin1(first));
    f->edEndRange->setText(QString::fromLatin1(last));
    f->cbEOF->setChecked(eof);
    f->bbSaveBinFrag->click();
  };
}

class ByteRange : public EditorWindowTest {
 protected:
  std::string source;
  void OpenHex() {
    source = WriteProgramFile("source.bin", "ABCDEFGHIJ");
    ASSERT_TRUE(w->ShowFile(source));
    w->aHEXExecute();
  }
};

}  // namespace

TEST_F(ByteRange, RangeWithEofShownInAWindowOfItsOwn) {
  OpenHex();
  const std::string target = CanonicalFilePath(ProgramFile("frag.bin"));
  TestUi().files.push_back(target);
  ModalDriver driver;
  driver.Then(Range("0", "0", true));
  w->Action("hmSelBinFrag")->trigger();
  EXPECT_EQ(DiskBytes(target), std::string("A\x1a"));
  EXPECT_EQ(StrucRec.FileName, target);
  EXPECT_EQ(StrucRec.Pieces.Read(0, 10), std::string("A\x1a"));
  EXPECT_GE(FindFileWindow(source), 0);
  EXPECT_EQ(FormSelectBinFrag, nullptr);
  EXPECT_EQ(driver.Left(), 0u);
}

TEST_F(ByteRange, BadRangesComeBackWithoutAFileChoice) {
  OpenHex();
  struct Case {
    const char* first;
    const char* last;
    const char* status;
  } cases[] = {
      {"", "1", "Ошибка в числовом параметре"},
      {"1", "x", "Ошибка в числовом параметре"},
      {"$", "1", "Ошибка в числовом параметре"},
      {"5", "2", "Это число вне данного диапазона"},
      {"0", "10", "Это число вне данного диапазона"},
      {"$0", "$FFFF", "Это число вне данного диапазона"},
      {"0", "99999999999999999999", "Это число вне данного диапазона"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    std::string status;
    ModalDriver driver;
    driver.Then(Range(c.first, c.last)).Then([&](QWidget* wnd) {
      auto* f = static_cast<TFormSelectBinFrag*>(wnd);
      status = f->StatusText();
      f->bbCancelStruc->click();
    });
    w->Action("hmSelBinFrag")->trigger();
    EXPECT_EQ(status, c.status) << c.first << "-" << c.last;
    EXPECT_TRUE(TestUi().Texts("save").empty());
    EXPECT_EQ(StrucRec.FileName, source);
    EXPECT_EQ(driver.Left(), 0u);
  }
}

// A cancelled file choice and the answer No to the replacement: Cancel, nothing written, the
// active file stays.
TEST_F(ByteRange, CancelledChoiceAndRefusedReplacement) {
  OpenHex();
  const std::string existing = WriteProgramFile("keep.bin", "keep");
  TestUi().files.push_back(std::nullopt);
  TestUi().files.push_back(existing);
  TestUi().answers.push_back(UiAnswer::No);
  ModalDriver driver;
  driver.Then(Range("1", "2"));
  w->Action("hmSelBinFrag")->trigger();
  driver.Then(Range("1", "2"));
  w->Action("hmSelBinFrag")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(DiskBytes(existing), "keep");
  EXPECT_EQ(StrucRec.FileName, source);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(TestUi().Texts("ask")[0].find("уже существует."), TestUi().Texts("ask")[0].find("\r\n") + 2);
}

// The target is open in another window: after the confirmation it is read anew and shown.
TEST_F(ByteRange, TargetOpenElsewhereIsReadAnew) {
  const std::string other = WriteProgramFile("other.bin", "old text");
  ASSERT_TRUE(w->ShowFile(other));
  OpenHex();
  ASSERT_EQ(StrucRec.FileName, source);
  TestUi().files.push_back(other);
  TestUi().answers.push_back(UiAnswer::Yes);
  ModalDriver driver;
  driver.Then(Range("2", "$4"));
  w->Action("hmSelBinFrag")->trigger();
  EXPECT_EQ(DiskBytes(other), "CDE");
  EXPECT_EQ(StrucRec.FileName, other);
  EXPECT_EQ(StrucRec.Pieces.Read(0, 100), "CDE");
  EXPECT_GE(FindFileWindow(source), 0);
  EXPECT_EQ(CountOpenFileTabs(), 2);
}

TEST_F(ByteRange, OnlyInTheHexView) {
  source = WriteProgramFile("text.txt", "text\r\n");
  ASSERT_TRUE(w->ShowFile(source));
  TestUi().Clear();
  w->Action("hmSelBinFrag")->trigger();
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Операция допустима только в\r\nдвоичном представлении файла"});
}

// The special-set examples window: the picture of the interface's language from the program
// folder, the window as wide as the picture, one window for repeated commands, freed when closed;
// a missing picture is named in a warning and no window is shown; a tall picture scrolls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <filesystem>

#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormImagExamp.h"

namespace fs = std::filesystem;

namespace {

class ExamplesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::remove_all(ToFsPath(ProgramFile("image_hlp")), ec);
    fs::create_directories(ToFsPath(ProgramFile("image_hlp")));
  }
  void TearDown() override {
    if (FormImagExamp) FormImagExamp->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InterfaceLang = "RU";
  }
  static void Picture(const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(ToQt(ProgramFile(std::string("image_hlp/") + name)), "BMP"));
  }
};

TEST_F(ExamplesWindow, ShowsThePictureOnceAndFreesItselfWhenClosed) {
  Picture("spec_exmp.bmp", 400, 300);
  ShowSpecExamples();
  TFormImagExamp* w = FormImagExamp;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(FromQt(w->windowTitle()), "Примеры элементов спецнабора");
  EXPECT_EQ(w->width(), 432);
  EXPECT_EQ(w->Image->pixmap().size(), QSize(400, 300));
  ShowSpecExamples();
  EXPECT_EQ(FormImagExamp, w);
  w->close();
  EXPECT_EQ(FormImagExamp, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ExamplesWindow, EnglishWithoutItsPictureIsWarnedAndNotShown) {
  Picture("spec_exmp.bmp", 400, 300);
  InterfaceLang = "EN";
  TestUi().Clear();
  ShowSpecExamples();
  EXPECT_EQ(FormImagExamp, nullptr);
  const std::vector<std::string> messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(ProgramFile("image_hlp/spec_exmp_en.bmp")), std::string::npos);
}

TEST_F(ExamplesWindow, ATallPictureScrolls) {
  Picture("spec_exmp.bmp", 400, 900);
  ShowSpecExamples();
  ASSERT_NE(FormImagExamp, nullptr);
  QApplication::processEvents();
  EXPECT_LE(FormImagExamp->height(), 611);
  EXPECT_GE(FormImagExamp->ScrollBox1->verticalScrollBar()->maximum(), 900 - 611);
}

}  // namespace

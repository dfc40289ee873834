// The window build of the UI port: what passes through it reaches the desktop.
#include "foundation/QtUiPort.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "TempTree.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"

namespace {

// The file utilities' clipboard exchange, with the window build of the port in force.
class QtPortFileOps : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    previous_ = SetUiPort(std::make_unique<QtUiPort>());
  }
  void TearDown() override {
    SetUiPort(std::move(previous_));
    FileOpsTest::TearDown();
  }
  std::unique_ptr<UiPort> previous_;
};

TEST_F(QtPortFileOps, ClipboardRoundTrip) {
  tree.Write("in.txt", "Строка 1\r\nline 2\r\n");
  FileToClipboard(tree("in.txt"));
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "Строка 1\r\nline 2\r\n");
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  ClipboardToFile(tree("out.txt"));
  EXPECT_EQ(tree.Read("out.txt"), "one\r\ntwo\r\n");
  EXPECT_THROW(FileToClipboard(tree("none.txt")), FileIoError);
  EXPECT_THROW(ClipboardToFile(tree("no/such/folder/out.txt")), FileIoError);
}

}  // namespace

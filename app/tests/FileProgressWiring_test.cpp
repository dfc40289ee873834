// The shell file operation reaches its progress window through the program's wiring.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "foundation/FileOpProgress.h"
#include "foundation/FormFileProgress.h"
#include "foundation/QtUiPort.h"

TEST(FileProgressWiring, CopiesMovesAndDeletesShowTheProgressWindow) {
  FileProgressWindow = nullptr;
  RegisterKorvixParts();
  ASSERT_TRUE(FileProgressWindow);
  // The window build's port shows it; the queued port of the tests shows nothing.
  EXPECT_EQ(FileProgressWindow(), nullptr);
  std::unique_ptr<UiPort> before = SetUiPort(std::make_unique<QtUiPort>());
  std::unique_ptr<FileProgressSink> sink = FileProgressWindow();
  EXPECT_NE(dynamic_cast<TFileProgressWindow*>(sink.get()), nullptr);
  sink.reset();
  SetUiPort(std::move(before));
  FileProgressWindow = nullptr;
}

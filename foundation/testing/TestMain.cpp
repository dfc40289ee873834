// Test entry of every test program: a QApplication on the offscreen platform, a fresh program
// folder, the queued UI port, and the shared state put back before each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"
#include "foundation/testing/TestSupport.h"

namespace {

class FreshStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    ResetSharedStateForTests();
    TestUi().Clear();
  }
};

}  // namespace

QueuedUiPort& TestUi() {
  auto* q = dynamic_cast<QueuedUiPort*>(&Ui());
  if (!q) {
    SetUiPort(std::make_unique<QueuedUiPort>());
    q = dynamic_cast<QueuedUiPort*>(&Ui());
  }
  return *q;
}

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir home;
  if (!std::getenv("KORVIX_HOME_KEEP")) setenv("KORVIX_HOME", home.path().toUtf8().constData(), 1);
  ResetProgramDirForTests();
  QApplication app(argc, argv);
  SetUiPort(std::make_unique<QueuedUiPort>());
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return RUN_ALL_TESTS();
}

// What every test program shares: the queued UI port and the fresh state before each test.
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"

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

int RunTestProgram(int argc, char** argv, const std::function<int()>& withApplication) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir home;
  if (!std::getenv("KORVIX_HOME_KEEP")) setenv("KORVIX_HOME", home.path().toUtf8().constData(), 1);
  ResetProgramDirForTests();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return withApplication();
}

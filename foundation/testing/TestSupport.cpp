// What every test program shares: the queued UI port and the fresh state before each test.
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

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

// A folder's test files are linked into one program; --korvix_test_file=<name> runs only the tests
// written in <name>.cpp, so that each file stays a test of its own. False when the file has no
// tests (a misspelt name must not pass as an empty run).
bool SelectTestFile(int argc, char** argv) {
  const char* kFlag = "--korvix_test_file=";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) file = argv[i] + std::strlen(kFlag);
  }
  if (file.empty()) return true;
  std::string filter;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (std::filesystem::path(test.file()).stem() != file) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(suite.name()) + "." + test.name();
    }
  }
  if (filter.empty()) {
    std::cerr << "No tests in " << file << ".cpp\n";
    return false;
  }
  // A --gtest_filter given on the command line is kept as given.
  if (::testing::GTEST_FLAG(filter) == "*") ::testing::GTEST_FLAG(filter) = filter;
  return true;
}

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
  if (!SelectTestFile(argc, argv)) return 1;
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return withApplication();
}

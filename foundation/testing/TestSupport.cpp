// What every test program shares: the queued UI port and the fresh state before each test.
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "foundation/FileDoor.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/UiPort.h"
#include "foundation/testing/WritersTable.h"

extern char** environ;
// The test that runs, named by the file guard (foundation/testing/FileGuard.cpp) in a failure.
extern "C" char korvix_file_guard_scene[256];

namespace {

// The process's environment as a map of names to values.
std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  return env;
}

// Each test starts where the program starts: its own empty program folder, the environment and
// working directory the program was started with, the shared state and the libraries' kept
// cells as at the start, a fresh queued UI port. After each test, what the test program's kind
// holds beyond that (windows, the input devices' state) is let go.
class FreshStateListener : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshStateListener(std::function<void()> afterEachTest) : afterEachTest_(std::move(afterEachTest)) {
    env_ = Environment();
    std::error_code ec;
    cwd_ = std::filesystem::current_path(ec);
  }

 private:
  void OnTestStart(const ::testing::TestInfo& test) override {
    std::snprintf(korvix_file_guard_scene, sizeof korvix_file_guard_scene, "%s.%s", test.test_suite_name(), test.name());
    if (afterEachTest_) afterEachTest_();  // what a test before may have left anyway
    RestoreEnvironment();
    std::error_code ec;
    if (!cwd_.empty()) std::filesystem::current_path(cwd_, ec);
    if (!std::getenv("KORVIX_HOME_KEEP")) {
      home_ = std::make_unique<QTemporaryDir>();
      setenv("KORVIX_HOME", home_->path().toUtf8().constData(), 1);
      // What a test's run moves to the desktop's trash stays with the test's own folder.
      setenv("XDG_DATA_HOME", (home_->path() + QStringLiteral("/.trash-home")).toUtf8().constData(), 1);
    }
    ResetProgramDirForTests();
    ResetSharedStateForTests();
    ResetMessagesForTests();
    ForgetTheUsersWords();
    RestoreStartState();
    SetUiPort(std::make_unique<QueuedUiPort>());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Windows freed now still write their settings into the test's own folder.
    if (afterEachTest_) afterEachTest_();
  }
  // The last test's folder goes too (the framework never frees its listeners).
  void OnTestProgramEnd(const ::testing::UnitTest&) override { home_.reset(); }

  void RestoreEnvironment() {
    for (const auto& [name, value] : Environment())
      if (!env_.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : env_) {
      const char* now = std::getenv(name.c_str());
      if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
    }
  }

  std::function<void()> afterEachTest_;
  std::map<std::string, std::string> env_;
  std::filesystem::path cwd_;
  std::unique_ptr<QTemporaryDir> home_;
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

// Run by each test program's test <program>_guarded (cmake/KorvixLibraries.cmake): a file written
// outside the door while the program's code calls (here its list of the files in use, which calls
// back) ends the test program with the file guard's message. A program built without the guard
// runs on and fails here.
TEST(FileGuardProbe, DISABLED_AWriteOfTheProgramsOutsideTheDoorEndsTheTestProgram) {
  const std::string name = std::string(std::getenv("KORVIX_HOME")) + "/written-outside-the-door.txt";
  TFilesInUseEntry entry([&name] {
    if (FILE* f = std::fopen(name.c_str(), "w")) std::fclose(f);
    return std::vector<std::string>{};
  });
  (void)FilesInUse();
  ADD_FAILURE() << "the file guard let the program's write outside the door be";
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

int RunTestProgram(int argc, char** argv, const std::function<int()>& withApplication,
                   const std::function<void()>& afterEachTest) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Run by hand as CTest runs it: the program's windows and the programs it starts under test.
  setenv("KORVIX_TEST_MODE", "1", 0);
  QTemporaryDir home;
  if (!std::getenv("KORVIX_HOME_KEEP")) setenv("KORVIX_HOME", home.path().toUtf8().constData(), 1);
  ResetProgramDirForTests();
  ::testing::InitGoogleTest(&argc, argv);
  if (!SelectTestFile(argc, argv)) return 1;
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener(afterEachTest));
  // Every call of the program's to an entry that replaces or removes a file needs its row.
  WatchTheDoorsWriters();
  return withApplication();
}

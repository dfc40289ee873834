// Every test starts from the program's start state, whatever the test before it left: the first
// test of the suite leaves a file in the program folder, settings, an environment variable,
// another working directory, a filled registration point, a changed run state and a filled UI
// port queue; the second finds none of it. Run whole, they run in this order; alone or shuffled
// the second still finds the start state.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunState.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const char* const kLeftVariable = "KORVIX_LEFT_BY_A_TEST";

// The program folder and working directory the first test saw.
std::string g_firstFolder;
fs::path g_firstDirectory;

TEST(TestStart, ATestLeavesItsStateBehind) {
  g_firstFolder = ProgramDir();
  g_firstDirectory = fs::current_path();
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("left.txt"), "left\r\n"));
  TIniFile(ProgramFile("Korvix.ini")).WriteString("Options", "LangIntrf", "EN");
  ::setenv(kLeftVariable, "1", 1);
  static QTemporaryDir elsewhere;
  fs::current_path(elsewhere.path().toStdString());
  GeneralOptionsChanged = [] {};
  LangRun.BlockInfoText = "left";
  LangRun.CondIterRight = 3;
  TestUi().inputs.push_back(std::string("left"));
  TestUi().escAfter = 0;
  EXPECT_TRUE(FileExists(ProgramFile("left.txt")));
  EXPECT_NE(fs::current_path(), g_firstDirectory);
}

TEST(TestStart, TheNextTestStartsFromTheProgramsStartState) {
  // A folder given with KORVIX_HOME_KEEP is kept for every test, as that setting asks.
  if (!std::getenv("KORVIX_HOME_KEEP")) {
    EXPECT_NE(ProgramDir(), g_firstFolder);
    EXPECT_FALSE(FileExists(ProgramFile("left.txt")));
    EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("Options", "LangIntrf", "RU"), "RU");
  }
  EXPECT_EQ(std::getenv(kLeftVariable), nullptr);
  if (!g_firstDirectory.empty()) {
    EXPECT_EQ(fs::current_path(), g_firstDirectory);
  }
  EXPECT_FALSE(GeneralOptionsChanged);
  EXPECT_EQ(LangRun.BlockInfoText, "");
  EXPECT_EQ(LangRun.CondIterRight, 0);
  EXPECT_TRUE(TestUi().inputs.empty());
  EXPECT_FALSE(TestUi().EscPressed());
}

}  // namespace

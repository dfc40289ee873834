// Command-line texts read into argument lists and back, the start of a real child process with
// exactly its arguments and directory, the start errors and their codes, and the wait that Esc
// gives up without ending the process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>

#include "StandIn.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "lists/ProcessStart.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitTable) {
  const struct {
    const char* text;
    Args args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b", {"a", "b"}},
      {"  u  -afzip\t-y\r\n x ", {"u", "-afzip", "-y", "x"}},
      {"\"my file.txt\" -x", {"my file.txt", "-x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      // Shell characters are ordinary characters: nothing is expanded or executed.
      {"a;rm -rf $HOME `id` $(id) | > <", {"a;rm", "-rf", "$HOME", "`id`", "$(id)", "|", ">", "<"}},
      {"it's C:\\dir\\file.txt", {"it's", "C:\\dir\\file.txt"}},
      {"\"Отчёт за май.txt\" ёлка", {"Отчёт за май.txt", "ёлка"}},
      // Former faults kept here: an open quote runs to the end; quotes inside a word join it.
      {"\"open to the end", {"open to the end"}},
      {"-x\"my arch.zip\"", {"-xmy arch.zip"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

TEST(CommandLine, QuotingGivesEveryArgumentBack) {
  EXPECT_EQ(QuoteArgument("plain"), "plain");
  EXPECT_EQ(QuoteArgument("my file.txt"), "\"my file.txt\"");
  EXPECT_EQ(QuoteArgument(""), "\"\"");
  EXPECT_EQ(QuoteArgument("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(JoinCommandLine({"u", "-afzip", "/tmp/a b/arch"}), "u -afzip \"/tmp/a b/arch\"");

  const Args awkward = {"", " ", "\"", "\"\"", "a b", "\tx\t", "$(touch pwned)", "`id`", "a;b|c&d>e<f",
                        "it's", "back\\slash\\", "Отчёт ёлка.txt", "-x\"q\"", "*.*", "line\r\nbreak"};
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(awkward)), awkward);
  for (const std::string& a : awkward) EXPECT_EQ(SplitCommandLine(QuoteArgument(a)), Args{a}) << a;
}

TEST(LaunchErrors, ErrnoMapsToTheTableCodes) {
  const struct {
    int err, code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3}, {EACCES, 5}, {EPERM, 5},
               {ENOMEM, 8}, {E2BIG, 8},   {EAGAIN, 8},        {ENOEXEC, 11}, {ETXTBSY, 1000 + ETXTBSY},
               {EIO, 1000 + EIO}};
  for (const auto& c : cases) EXPECT_EQ(LaunchCodeOfErrno(c.err), c.code) << c.err;
}

class ChildProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempFolder(tmp);
    log = dir + "log.txt";
  }
  QTemporaryDir tmp;
  std::string dir, log;
};

TEST_F(ChildProcess, ArgumentsAndDirectoryArriveExactly) {
  const std::string script = dir + "logargs";
  ASSERT_TRUE(WriteLoggingScript(script, log, "exit 3"));
  ASSERT_EQ(mkdir((dir + "sub dir").c_str(), 0755), 0);
  const Args argv = {script, "my file.txt", "", "$(touch pwned)", "a;b", "Отчёт.txt", "*.*"};
  pid_t pid = 0;
  ASSERT_EQ(SpawnProcess(argv, dir + "sub dir", false, pid), 0);
  int exitCode = -1;
  EXPECT_EQ(WaitForProcess(pid, 500, &exitCode), WaitEnd::Finished);
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(ReadLog(log), (Args{"cwd=" + dir + "sub dir", "<my file.txt>", "<>", "<$(touch pwned)>", "<a;b>",
                                "<Отчёт.txt>", "<*.*>"}));
  EXPECT_FALSE(FileExists(dir + "sub dir/pwned"));
  EXPECT_FALSE(FileExists(dir + "pwned"));
}

TEST_F(ChildProcess, StartErrorsAreTheSystemsNumbers) {
  ASSERT_TRUE(WriteFileAtomic(dir + "plain.txt", "no program\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "garbage", "\x01\x02\x03 not a program\n"));
  ASSERT_EQ(chmod((dir + "garbage").c_str(), 0755), 0);
  const struct {
    Args argv;
    std::string workDir;
    int err;
  } cases[] = {
      {{dir + "missing.exe"}, "", ENOENT},
      {{"korvix-no-such-command-here"}, "", ENOENT},
      {{dir + "plain.txt"}, "", EACCES},
      {{dir + "garbage"}, "", ENOEXEC},
      {{dir + "plain.txt/x"}, "", ENOTDIR},
      {{"/bin/true"}, dir + "no such dir", ENOENT},
      {{}, "", ENOENT},
  };
  for (const auto& c : cases) {
    pid_t pid = 0;
    EXPECT_EQ(SpawnProcess(c.argv, c.workDir, false, pid), c.err) << (c.argv.empty() ? "" : c.argv[0]);
  }
}

TEST_F(ChildProcess, EscGivesUpTheWaitAndTheProcessRunsOn) {
  const std::string script = dir + "slow";
  ASSERT_TRUE(WriteLoggingScript(script, log, "exec sleep 30"));
  pid_t pid = 0;
  ASSERT_EQ(SpawnProcess({script}, "", true, pid), 0);
  TestUi().escAfter = 3;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForProcess(pid, 10000, nullptr), WaitEnd::Abandoned);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(TestUi().escChecks, 3);
  EXPECT_FALSE(TestUi().EscPressed());  // used up by the wait
  EXPECT_FALSE(TestUi().IsBusy());  // the hourglass is gone again
  EXPECT_EQ(kill(pid, 0), 0);      // still running

  // Its end is taken later, so it leaves no zombie behind.
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) {
    ReapLaunchedProcesses();
    QTest::qWait(10);
  }
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(ChildProcess, AnEscPressedBeforeTheWaitDoesNotEndIt) {
  const std::string script = dir + "quick";
  ASSERT_TRUE(WriteLoggingScript(script, log, "exit 0"));
  pid_t pid = 0;
  EscPressed = true;  // pressed before the start: not taken as a stop of this wait
  ASSERT_EQ(SpawnProcess({script, "x"}, "", false, pid), 0);
  EXPECT_EQ(WaitForProcess(pid, 20, nullptr), WaitEnd::Finished);
  EXPECT_EQ(ReadLog(log).size(), 2u);
}

TEST(ProgramNames, PathsAndCommandsOnThePath) {
  EXPECT_TRUE(IsProgramName("sh"));
  EXPECT_TRUE(IsProgramName("/no/such/program"));  // a path: its start reports what is wrong
  EXPECT_TRUE(IsProgramName("./local"));
  EXPECT_FALSE(IsProgramName("WinWord"));
  EXPECT_FALSE(IsProgramName(""));
}

}  // namespace

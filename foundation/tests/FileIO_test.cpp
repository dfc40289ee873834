// The temporaries beside a user's files: their names carry the process that made them, and the
// ones left by a process that was killed are cleared by the next process that writes there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "TempTree.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"

namespace {

namespace fs = std::filesystem;

TEST(TempNames, TemporariesAreToldFromKeptResultsAndUserFiles) {
  struct Case {
    const char* name;
    long pid;  // 0: not a temporary
  } cases[] = {
      {".ququ-123-4-00ab1f", 123},     // a run's work file
      {".ququ-77-Ab3dE9", 77},         // a temporary output file
      {".korvix-tmp-5-abcdef", 5},     // a safe write
      {".korvix-copy-9-A1b2C3", 9},    // a safe copy
      {".pdf-727-Ab12Cd", 727},        // the typesetter's PDF
      {".pdf-727-Ab12C", 0},           // five characters
      {".ququ-123-4-00ab1f-1", 0},     // a run's kept result
      {".ququ-123-4-00ab1g", 0},       // not hexadecimal
      {".ququ-123-abcde", 0},          // five characters
      {".ququ-abc-abcdef", 0},         // no process id
      {".korvix-tmp-abcdef", 0},       // no process id
      {".korvix-tmp-5-abc.ef", 0},     // not letters or digits
      {"a.ququ-1-abcdef", 0},          // a user's name
      {"ququ", 0},                     // the program folder's exchange file
      {".ququ-1234567890-abcdef", 0},  // no process id has ten digits
  };
  for (const Case& c : cases) {
    long pid = -1;
    EXPECT_EQ(IsProgramTempName(c.name, pid), c.pid != 0) << c.name;
    if (c.pid != 0) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
  EXPECT_EQ(TempNamePrefix(".ququ-"), ".ququ-" + std::to_string(::getpid()) + "-");
}

// The id of a process that has ended.
long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TempNames, TheFirstTemporaryInAFolderClearsThoseOfEndedProcesses) {
  TempTree tree;
  const std::string dead = std::to_string(EndedProcess());
  const std::string mine = std::to_string(::getpid());
  const std::vector<std::string> cleared = {".ququ-" + dead + "-1-00ab1f", ".korvix-tmp-" + dead + "-Xy12Zq",
                                            ".korvix-copy-" + dead + "-abc123", ".pdf-" + dead + "-Ab12Cd"};
  const std::vector<std::string> kept = {".ququ-" + dead + "-1-00ab1f-1",  // a kept result
                                         ".korvix-tmp-" + mine + "-abcdef",  // this process's own
                                         ".korvix-tmp-1-abcdef",             // a running process's
                                         "user.txt", ".ququ"};
  for (const auto* names : {&cleared, &kept})
    for (const std::string& n : *names) tree.Write("d/" + n, "x");
  fs::create_directories(tree("d/.ququ-" + dead + "-2-00ab1f"));  // a folder is never removed
  ASSERT_TRUE(WriteFileAtomic(tree("d/new.txt"), "new"));
  for (const std::string& n : cleared) EXPECT_FALSE(tree.Exists("d/" + n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(tree.Exists("d/" + n)) << n;
  EXPECT_TRUE(fs::is_directory(tree("d/.ququ-" + dead + "-2-00ab1f")));
  EXPECT_EQ(tree.Read("d/new.txt"), "new");

  // A safe copy clears its target folder the same way, and leaves no temporary of its own.
  tree.Write("e/.korvix-copy-" + dead + "-abc123", "half");
  std::error_code ec;
  ASSERT_TRUE(CopyFileSafely(tree("d/new.txt"), tree("e/copy.txt"), ec)) << ec.message();
  EXPECT_FALSE(tree.Exists("e/.korvix-copy-" + dead + "-abc123"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tree("e")), fs::directory_iterator{}), 1);
}

// A second name for a file, as a backup is made: a link under a temporary's name, the file itself
// untouched, the folder cleared of an ended process's leftovers as by any first temporary.
TEST(TempNames, ALinkUnderATemporaryNameIsTheSameFileAndNeverReplacesAnEntry) {
  TempTree tree;
  const std::string dead = std::to_string(EndedProcess());
  tree.Write("d/a.txt", "text\r\n");
  tree.Write("d/.korvix-tmp-" + dead + "-Qw12Er", "left");
  fs::path first, second;
  ASSERT_TRUE(LinkTempName(tree("d/a.txt"), tree("d"), ".korvix-tmp-", first));
  ASSERT_TRUE(LinkTempName(tree("d/a.txt"), tree("d"), ".korvix-tmp-", second));
  EXPECT_NE(first, second);
  for (const fs::path& p : {first, second}) {
    long pid = 0;
    EXPECT_TRUE(IsProgramTempName(p.filename().string(), pid)) << p;
    EXPECT_EQ(pid, ::getpid());
    EXPECT_EQ(p.parent_path(), fs::path(tree("d")));
    EXPECT_TRUE(fs::equivalent(p, tree("d/a.txt")));
  }
  EXPECT_EQ(tree.Read("d/a.txt"), "text\r\n");
  EXPECT_EQ(fs::hard_link_count(tree("d/a.txt")), 3u);
  EXPECT_FALSE(tree.Exists("d/.korvix-tmp-" + dead + "-Qw12Er"));
  // Nothing to link: false with the system's reason, nothing made.
  fs::path none;
  errno = 0;
  EXPECT_FALSE(LinkTempName(tree("d/missing.txt"), tree("d"), ".korvix-tmp-", none));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(tree("d")), fs::directory_iterator{}), 3);
}

// Writes that fail half-way (a size limit standing in for a full disk, in a child process so the
// limit touches nothing else) give false with errno saying why, and leave the file as it was:
// the safe write replaces nothing, the append is taken back, a file the append made is removed.
TEST(FileWrites, AFailedWriteKeepsTheFileAndTellsWhy) {
  TempTree tree;
  tree.Write("d/whole.txt", "former\r\n");
  tree.Write("d/appended.txt", "former\r\n");
  const std::string more(4096, 'x');
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 64;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(100);
    int fails = 0;
    if (WriteFileAtomic(tree("d/whole.txt"), more) || errno != EFBIG) fails |= 1;
    if (AppendToFile(tree("d/appended.txt"), more) || errno != EFBIG) fails |= 2;
    if (AppendToFile(tree("d/new.txt"), more) || errno != EFBIG) fails |= 4;
    if (WriteFileAtomic(tree("no/such/folder.txt"), "x") || errno != ENOENT) fails |= 8;
    ::_exit(fails);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 safe write, 2 append, 4 new append, 8 missing folder";
  EXPECT_EQ(tree.Read("d/whole.txt"), "former\r\n");
  EXPECT_EQ(tree.Read("d/appended.txt"), "former\r\n");
  EXPECT_FALSE(tree.Exists("d/new.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tree("d")), fs::directory_iterator{}), 2);
}

}  // namespace

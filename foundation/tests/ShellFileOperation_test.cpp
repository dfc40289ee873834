/*
 * Runs ShellFileOperation on real files in a temporary tree and checks the disk, the return value,
 * the questions asked and the stop flag in the run record. Names go in as NUL-separated lists, and
 * the last two arguments turn on the question before replacing and deletion to the trash. A user's
 * abort comes back as true with the flag set, while a refused or failed operation returns false,
 * so the tests look at both. Answers and the Esc key are scripted through TestUi before the call.
 * The tests of moves between file systems and of another file system's trash use /dev/shm and are
 * skipped where it does not serve.
 */
#include "foundation/ShellFileOperation.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "TempTree.h"
#include "foundation/EditRec.h"
#include "foundation/FileUtils.h"
#include "foundation/RunStop.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// A one-name list in the shell's form.
std::string One(const std::string& name) { return name + '\0'; }

// The record may not exist before the first operation makes it, and then no stop counts as
// requested.
bool StopFlag() { return EDR && EDR->StopRequested; }

class ShellOpTest : public FileOpsTest {};

TEST(ShellNameList, Forms) {
  // The length is given because a string built from the bare literal would end at its first NUL.
  // The five characters are a, NUL, b, NUL, NUL, and the closing NUL must not add an empty name.
  EXPECT_EQ(SplitNameList(std::string("a\0b\0\0", 5)), (Lines{"a", "b"}));
  EXPECT_EQ(SplitNameList("a"), Lines{"a"});
  EXPECT_EQ(SplitNameList(std::string("a\0", 2)), Lines{"a"});
  // An empty string is a list of no names, not a list of one empty name.
  EXPECT_EQ(SplitNameList(""), Lines{});
  // The whole vectors are compared, so a code that is added, missing or out of order fails.
  EXPECT_EQ((std::vector<int>(std::begin(ShellOperationCodes), std::end(ShellOperationCodes))),
            (std::vector<int>{ShellCopy, ShellDelete, ShellMove, ShellRename}));
  EXPECT_EQ(ShellCopy, 2);
  EXPECT_EQ(ShellMove, 1);
}

TEST_F(ShellOpTest, CopiesFilesAndTrees) {
  tree.Write("a.txt", "A");
  tree.Write("dir/x.txt", "X");
  tree.Write("dir/sub/y.txt", "Y");
  tree.Mkdir("out");
  // A single name without its NUL is a one-name list too.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, tree("a.txt"), tree("b.txt"), false, false));
  EXPECT_EQ(tree.Read("b.txt"), "A");
  // An existing folder as target receives the source inside it.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("dir")), One(tree("out")), false, false));
  EXPECT_EQ(tree.List("out"), (Lines{"dir/", "dir/sub/", "dir/sub/y.txt", "dir/x.txt"}));
  // A target that does not exist is the new name.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("dir/")), One(tree("copy")), false, false));
  EXPECT_EQ(tree.List("copy"), (Lines{"sub/", "sub/y.txt", "x.txt"}));
  // Several sources into one folder, and pairwise.
  std::string two = tree("a.txt") + '\0' + tree("b.txt") + '\0' + '\0';
  // The target does not exist, but with two sources it becomes a folder that holds both, not a new
  // name.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, two, One(tree("many")), false, false));
  EXPECT_EQ(tree.List("many"), (Lines{"a.txt", "b.txt"}));
  // Two sources and two targets are matched by position: a.txt becomes p1 and b.txt becomes p2.
  // Both hold "A", as b.txt was copied from a.txt above.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, two, tree("p1") + '\0' + tree("p2") + '\0', false, false));
  EXPECT_EQ(tree.Read("p2"), "A");
  // Into itself: refused.
  EXPECT_FALSE(ShellFileOperation(ShellCopy, One(tree("dir")), One(tree("dir/sub/again")), false, false));
  // The refusal has to come before anything is created, or a copy into its own subfolder would
  // leave a partial tree.
  EXPECT_FALSE(tree.Exists("dir/sub/again"));
  // A refusal shows only in the return value: it sets no stop and puts up no message.
  EXPECT_FALSE(StopFlag());
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(ShellOpTest, ReplaceQuestion) {
  for (const char* n : {"a", "b", "c", "d"}) {
    tree.Write(std::string("src/") + n, std::string("new ") + n);
    tree.Write(std::string("dst/src/") + n, "old");
  }
  // a: Yes, b: No, c: All (d then replaced without a question).
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No, UiAnswer::All};
  // The folder dst exists, so src lands in it as dst/src and each of its four files meets an old
  // one there. Three answers are enough only if All really covers d.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("dst")), true, false));
  EXPECT_EQ(TestUi().Texts("ask"), (Lines{"Файл " + tree("dst/src/a") + "\r\nуже существует. Заменить его?",
                                          "Файл " + tree("dst/src/b") + "\r\nуже существует. Заменить его?",
                                          "Файл " + tree("dst/src/c") + "\r\nуже существует. Заменить его?"}));
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(BtnYes | BtnNo | BtnAll | BtnCancel));
  EXPECT_EQ(tree.Read("dst/src/a"), "new a");
  EXPECT_EQ(tree.Read("dst/src/b"), "old");
  EXPECT_EQ(tree.Read("dst/src/c"), "new c");
  EXPECT_EQ(tree.Read("dst/src/d"), "new d");
  EXPECT_FALSE(StopFlag());

  // Without confirmation nothing is asked.
  TestUi().Clear();
  // The earlier No was for that one call: b, kept then, is replaced now.
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("dst")), false, false));
  EXPECT_TRUE(TestUi().records.empty());
  EXPECT_EQ(tree.Read("dst/src/b"), "new b");
}

TEST_F(ShellOpTest, CancelIsAnAbortReportedThroughTheStopFlag) {
  tree.Write("src/a", "new");
  tree.Write("src/b", "new");
  tree.Write("dst/a", "old");
  tree.Write("dst/b", "old");
  TestUi().answers = {UiAnswer::Cancel};
  // The call returns true although nothing was moved, so a caller that reads only the result would
  // take the cancel for success. One answer is scripted for two collisions: the cancel at a must
  // end the whole list before b is reached.
  EXPECT_TRUE(ShellFileOperation(ShellMove, tree("src/a") + '\0' + tree("src/b") + '\0', One(tree("dst")), true,
                                 false));
  EXPECT_TRUE(StopFlag());
  EXPECT_EQ(tree.Read("dst/a"), "old");
  EXPECT_EQ(tree.Read("dst/b"), "old");
  EXPECT_TRUE(tree.Exists("src/a"));
  // The next call starts with the flag cleared.
  EXPECT_TRUE(ShellFileOperation(ShellDelete, One(tree("src/b")), "", false, false));
  // The source src/b was still there to delete because the cancelled move never got to it.
  EXPECT_FALSE(StopFlag());
}

TEST_F(ShellOpTest, CreatesTheRunRecordAndClearsAnOldStop) {
  tree.Write("a", "x");
  ASSERT_FALSE(EDR);
  // Even a call that fails creates the record, so a caller can read the flag after it whatever the
  // result.
  EXPECT_FALSE(ShellFileOperation(ShellDelete, One(tree("missing")), "", false, false));
  ASSERT_TRUE(EDR);
  EDR->StopRequested = true;
  // A stop left over from earlier work must not end this call before its first item; the flag is
  // cleared at the start.
  EXPECT_TRUE(ShellFileOperation(ShellDelete, One(tree("a")), "", false, false));
  EXPECT_FALSE(EDR->StopRequested);
}

TEST_F(ShellOpTest, EscBetweenItemsAborts) {
  tree.Write("a", "x");
  tree.Write("b", "x");
  // Esc arrives after one item: a is already deleted and is not brought back, b is left alone.
  TestUi().escAfter = 1;
  EXPECT_TRUE(ShellFileOperation(ShellDelete, tree("a") + '\0' + tree("b") + '\0', "", false, false));
  EXPECT_TRUE(StopFlag());
  EXPECT_FALSE(tree.Exists("a"));
  EXPECT_TRUE(tree.Exists("b"));
}

TEST_F(ShellOpTest, MovesAndRenames) {
  tree.Write("a.txt", "A");
  tree.Write("dir/x.txt", "X");
  tree.Write("dir/sub/y.txt", "Y");
  tree.Write("into/dir/old.txt", "O");
  // The folder dir exists but dir/b.txt does not, so the target is taken as the file's new name.
  EXPECT_TRUE(ShellFileOperation(ShellMove, One(tree("a.txt")), One(tree("dir/b.txt")), false, false));
  EXPECT_FALSE(tree.Exists("a.txt"));
  // A folder moved onto an existing folder of the same name merges into it.
  EXPECT_TRUE(ShellFileOperation(ShellMove, One(tree("dir")), One(tree("into")), false, false));
  EXPECT_FALSE(tree.Exists("dir"));
  // The target's old.txt survives next to everything that came from the source, subfolder
  // included.
  EXPECT_EQ(tree.List("into"), (Lines{"dir/", "dir/b.txt", "dir/old.txt", "dir/sub/", "dir/sub/y.txt", "dir/x.txt"}));
  EXPECT_TRUE(ShellFileOperation(ShellRename, One(tree("into/dir")), One(tree("into/renamed")), false, false));
  EXPECT_EQ(tree.List("into").front(), "renamed/");
  // Rename never replaces.
  tree.Write("into/other", "");
  EXPECT_FALSE(ShellFileOperation(ShellRename, One(tree("into/other")), One(tree("into/renamed")), false, false));
  // As with copying, a folder cannot go below itself; here a move would also have to delete the
  // source that holds its target.
  EXPECT_FALSE(ShellFileOperation(ShellMove, One(tree("into")), One(tree("into/renamed/deeper")), false, false));
}

TEST_F(ShellOpTest, MoveAcrossFileSystemsCopiesAndDeletes) {
  std::error_code ec;
  if (!std::filesystem::is_directory("/dev/shm", ec)) GTEST_SKIP() << "no second file system";
  TempTree other;  // under /tmp
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  std::filesystem::path shm = std::filesystem::path("/dev/shm") / ("korvix-move-" + std::to_string(::getpid()));
  std::filesystem::remove_all(shm, ec);
  std::filesystem::create_directories(shm / "tree/sub");
  { std::ofstream(shm / "tree/sub/f.txt") << "data"; }
  { std::ofstream(shm / "file.txt") << "file"; }
  // The link is relative, so it still leads to sub/f.txt once the whole tree is in its new place.
  std::filesystem::create_symlink("sub/f.txt", shm / "tree/link");
  if (std::filesystem::status(shm).type() == std::filesystem::file_type::not_found) GTEST_SKIP();
  EXPECT_TRUE(ShellFileOperation(ShellMove, One((shm / "tree").string()), One(other("moved")), false, false));
  EXPECT_TRUE(ShellFileOperation(ShellMove, One((shm / "file.txt").string()), One(other("f.txt")), false, false));
  // The folder is copied file by file through temporaries, none of which stays; a link stays one.
  EXPECT_EQ(other.List("moved"), (std::vector<std::string>{"link", "sub/", "sub/f.txt"}));
  EXPECT_TRUE(std::filesystem::is_symlink(other("moved/link")));
  EXPECT_EQ(other.Read("moved/sub/f.txt"), "data");
  EXPECT_EQ(other.Read("f.txt"), "file");
  EXPECT_FALSE(std::filesystem::exists(shm / "tree"));
  EXPECT_FALSE(std::filesystem::exists(shm / "file.txt"));
  std::filesystem::remove_all(shm, ec);
}

// A move to another file system killed at moments taken from its progress (files arriving, a
// big file's temporary growing) leaves every file whole at its source or at its target, never at
// neither, and the same move done again finishes the job. The move runs in a child process.
TEST_F(ShellOpTest, AMoveAcrossFileSystemsKilledAnywhereLosesNoFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  struct stat shmInfo {}, tmpInfo {};
  // On a single file system a move can be a plain rename with no copying to interrupt, so the
  // device numbers must differ for this test to mean anything.
  if (::stat("/dev/shm", &shmInfo) != 0 || ::stat(tree.Root().c_str(), &tmpInfo) != 0 ||
      shmInfo.st_dev == tmpInfo.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system";
  const fs::path shm = fs::path("/dev/shm") / ("korvix-kill-" + std::to_string(::getpid()));
  std::map<std::string, std::string> files;  // below the moved folder
  // Each file has its own length and letter, from 20000 bytes of 'a' to 42931 bytes of 'x', so a
  // cut or swapped file cannot compare equal. Numbers divisible by 3 lie at the top, the others in
  // sub.
  for (int i = 0; i < 24; ++i)
    files[(i % 3 ? "sub/" : "") + std::to_string(i) + ".txt"] = std::string(20000 + i * 997, static_cast<char>('a' + i % 26));
  // At 6 MiB each, these two take long enough to copy for their temporaries to be seen growing.
  // They bring the set to 26 files.
  for (int b = 0; b < 2; ++b) files["big/" + std::to_string(b) + ".bin"] = std::string(6 << 20, static_cast<char>('0' + b));
  // Rebuilds the full set from nothing, since the round before moved it away.
  auto place = [&](const fs::path& root) {
    fs::remove_all(root, ec);
    for (const auto& [rel, bytes] : files) {
      fs::create_directories((root / rel).parent_path());
      std::ofstream(root / rel, std::ios::binary) << bytes;
    }
  };
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Size of the biggest unfinished copy below dir, known by the ".korvix-" prefix of temporaries.
  // While dir does not exist yet the iterator reports an error, the loop does not run and the
  // result is 0.
  auto largestTemp = [&](const fs::path& dir) {
    std::uintmax_t n = 0;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().rfind(".korvix-", 0) == 0) n = std::max(n, it->file_size(ec));
    return n;
  };
  // Counts files under their final names. Skipping the temporaries matters: a half-written copy
  // must not count as arrived.
  auto wholeFiles = [&](const fs::path& dir) {
    size_t n = 0;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && it->path().filename().string().rfind(".korvix-", 0) != 0) ++n;
    return n;
  };
  const int moments = 6;
  int kills = 0;
  for (int j = 0; j < moments; ++j) {
    SCOPED_TRACE("moment " + std::to_string(j));
    // The folder is moved into "into", as the directory manager moves a chosen folder.
    const fs::path src = shm / "moved", into = fs::path(tree("into")), dst = into / "moved";
    place(src);
    // The target is emptied as well, or files from the round before would count as progress and
    // trigger the kill at once.
    fs::remove_all(into, ec);
    fs::create_directories(into);
    // Spreads the kills evenly over the move: from 1/7 of the way for j = 0 to 6/7 for j = 5.
    const double share = (j + 1.0) / (moments + 1.0);
    const pid_t child = ::fork();
    // The child leaves through _exit, so it neither runs on into the rest of the test nor runs the
    // exit handlers it inherited from the test program.
    if (child == 0) ::_exit(ShellFileOperation(ShellMove, One(src.string()), One(into.string()), false, false) ? 0 : 1);
    ASSERT_GT(child, 0);
    int status = 0;
    for (;;) {
      // Even rounds wait for files to arrive, odd ones for a temporary to grow. For j = 0 the
      // bound is 26/7, so the kill comes at the fourth file; for j = 1 it is 2/7 of 6 MiB, about
      // 1.8 million bytes.
      const bool due = j % 2 ? largestTemp(dst) >= (6u << 20) * share : wholeFiles(dst) >= files.size() * share;
      if (due) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      // A child that ends before its moment is reaped here. Both ways out of the loop reap it
      // exactly once and leave its status for the count below.
      if (::waitpid(child, &status, WNOHANG) == child) break;
      ::usleep(200);
    }
    // A child that had already ended when the signal was sent shows a normal exit and is not
    // counted as killed.
    if (WIFSIGNALED(status)) ++kills;
    for (const auto& [rel, bytes] : files) {
      const bool atSource = fs::exists(src / rel), atTarget = fs::exists(dst / rel);
      // Being at both places is allowed: the kill may fall between the finished copy and the
      // deletion of its source. Being at neither would be a lost file.
      ASSERT_TRUE(atSource || atTarget) << "at neither place: " << rel;
      if (atSource) {
        EXPECT_TRUE(read(src / rel) == bytes) << "changed: " << rel;
      }
      // A file under its final name must be complete even right after the kill; partial data may
      // exist only in a temporary.
      if (atTarget) {
        EXPECT_TRUE(read(dst / rel) == bytes) << "incomplete: " << rel << " " << read(dst / rel).size();
      }
    }
    // Again, to the end; a move that got to its end before the moment came has nothing left.
    ClearRunStop();
    if (fs::exists(src)) {
      // The repeated move meets a partly filled target, merges into it and replaces without
      // asking, as confirmation is off.
      ASSERT_TRUE(ShellFileOperation(ShellMove, One(src.string()), One(into.string()), false, false));
    }
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(wholeFiles(dst), files.size());
    for (const auto& [rel, bytes] : files) EXPECT_TRUE(read(dst / rel) == bytes) << "moved wrong: " << rel;
    // Temporaries orphaned by the killed process must be gone too, not just those of the last
    // move.
    for (fs::recursive_directory_iterator it(dst, ec), end; !ec && it != end; it.increment(ec))
      EXPECT_NE(it->path().filename().string().rfind(".korvix-", 0), 0u) << "left behind: " << it->path();
  }
  fs::remove_all(shm, ec);
  // Guards the test itself: if the moves mostly finished before their moment, the checks above
  // would pass without having interrupted anything. At least 3 of the 6 must have been killed.
  EXPECT_GE(kills, moments / 2);
}

TEST_F(ShellOpTest, DeletesTreesWithoutFollowingLinks) {
  tree.Write("outside/keep.txt", "keep");
  tree.Write("dir/a.txt", "A");
  // The link leads to a folder outside the deleted one. Deletion has to remove the link itself;
  // descending through it would empty that folder.
  tree.Link(tree("outside"), "dir/link");
  EXPECT_TRUE(ShellFileOperation(ShellDelete, One(tree("dir")), "", false, false));
  EXPECT_FALSE(tree.Exists("dir"));
  EXPECT_EQ(tree.Read("outside/keep.txt"), "keep");
  EXPECT_FALSE(ShellFileOperation(ShellDelete, One(tree("dir")), "", false, false));  // gone already
}

TEST_F(ShellOpTest, DeleteRefusesTheHomeFolder) {
  tree.Write("home/.profile", "x");
  {
    // HOME points into the temporary tree, so if the refusal failed, only test files would be
    // lost.
    ScopedEnv home("HOME", tree("home"));
    EXPECT_FALSE(ShellFileOperation(ShellDelete, One(tree("home")), "", false, false));
    EXPECT_FALSE(ShellFileOperation(ShellDelete, One(tree("")), "", false, false));  // holds it
    // A move takes its source away just as deletion does, so the home folder is refused here as
    // well.
    EXPECT_FALSE(ShellFileOperation(ShellMove, One(tree("home")), One(tree("elsewhere")), false, false));
  }
  EXPECT_TRUE(tree.Exists("home/.profile"));
}

TEST_F(ShellOpTest, DeleteToTheTrash) {
  tree.Write("work/a.txt", "A");
  tree.Write("work/dir/b.txt", "B");
  {
    // The data folder does not exist yet: it is made first.
    ScopedEnv data("XDG_DATA_HOME", tree("data/share"));
    EXPECT_TRUE(ShellFileOperation(ShellDelete, One(tree("work/a.txt")), "", false, true));
    // A folder goes into the trash as one entry with its contents below it, so b.txt is found
    // under files/dir.
    EXPECT_TRUE(ShellFileOperation(ShellDelete, One(tree("work/dir")), "", false, true));
  }
  EXPECT_EQ(tree.List("work"), Lines{});
  EXPECT_EQ(tree.Read("data/share/Trash/files/a.txt"), "A");
  EXPECT_EQ(tree.Read("data/share/Trash/files/dir/b.txt"), "B");
  EXPECT_TRUE(tree.Exists("data/share/Trash/info/a.txt.trashinfo"));
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(ShellOpTest, DeleteToTheTrashOfAnotherFileSystem) {
  // A file on another mounted file system than the home folder goes to that file system's own
  // trash folder, not to $XDG_DATA_HOME/Trash.
  std::error_code ec;
  struct stat home {}, shmInfo {};
  const char* homeDir = std::getenv("HOME");
  // The test needs a home folder on one file system and a writable /dev/shm on another; otherwise
  // the file would belong in the home trash.
  if (!homeDir || ::stat(homeDir, &home) != 0 || ::stat("/dev/shm", &shmInfo) != 0 || home.st_dev == shmInfo.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system";
  // The file ends up in a real trash folder outside the temporary tree, so its name must be unique
  // to be found there and removed again.
  const std::string name = "korvix-trash-" + std::to_string(::getpid()) + ".txt";
  const std::filesystem::path file = std::filesystem::path("/dev/shm") / name;
  { std::ofstream(file) << "T"; }
  {
    ScopedEnv data("XDG_DATA_HOME", tree("data/share"));
    EXPECT_TRUE(ShellFileOperation(ShellDelete, One(file.string()), "", false, true));
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(tree.Exists("data/share/Trash/files/" + name));
  // The trash folder of the file system: ".Trash/<uid>" when the shared one is set up, else
  // ".Trash-<uid>" at its top.
  const std::string uid = std::to_string(::getuid());
  bool found = false;
  // Which of the two folders is used depends on how the machine is set up, so either is accepted,
  // but the file and its info entry must be in the same one.
  for (const std::filesystem::path& trash : {std::filesystem::path("/dev/shm/.Trash") / uid,
                                            std::filesystem::path("/dev/shm/.Trash-" + uid)}) {
    if (!std::filesystem::exists(trash / "files" / name)) continue;
    found = true;
    EXPECT_TRUE(std::filesystem::exists(trash / "info" / (name + ".trashinfo")));
    std::filesystem::remove(trash / "files" / name, ec);
    std::filesystem::remove(trash / "info" / (name + ".trashinfo"), ec);
  }
  EXPECT_TRUE(found);
  // Does nothing after a successful deletion; it clears the file away if the operation failed.
  std::filesystem::remove(file, ec);
}

TEST_F(ShellOpTest, DeleteFilesInTreeToTheTrash) {
  tree.Write("t/a.txt", "A");
  tree.Write("t/s/b.txt", "B");
  {
    ScopedEnv data("XDG_DATA_HOME", tree("data"));
    EXPECT_EQ(DeleteFilesInTree(tree("t"), "*.txt", 0, true), FileOpResult::Done);
  }
  // The subfolder s is gone as well, although only files matching *.txt were asked for.
  EXPECT_EQ(tree.List("t"), Lines{});
  // Files are trashed one by one, so b.txt lies directly in the trash without its folder s.
  EXPECT_EQ(tree.List("data/Trash/files"), (Lines{"a.txt", "b.txt"}));
}

}  // namespace

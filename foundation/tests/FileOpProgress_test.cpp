#include "foundation/FileOpProgress.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "TempTree.h"
#include "foundation/FileUtils.h"
#include "foundation/RunStop.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string One(const std::string& name) { return name + '\0'; }

// What an operation told its sink, in order. stopAt: the sink raises the stop flag (as the
// window's "Отмена" does) when it is told of the file with this name, or of the stopAtFile-th file.
struct Heard {
  int begins = 0, ends = 0, operation = 0;
  bool toTrash = false;
  std::string from, to;
  std::vector<std::int64_t> counting;
  std::int64_t totalFiles = -1, totalBytes = -1;
  std::vector<std::string> files;
  std::vector<std::pair<std::int64_t, std::int64_t>> done;
  bool doneAfterTotals = true;   // no progress came before the totals
  bool monotonic = true;         // files and bytes done never went back
  std::string stopAtName;
  int stopAtFile = -1;
  bool stopWhileCounting = false;
};

class RecordingSink : public FileProgressSink {
 public:
  explicit RecordingSink(Heard& h) : h_(h) {}
  void Begin(int operation, bool toTrash, const std::string& from, const std::string& to) override {
    ++h_.begins;
    h_.operation = operation;
    h_.toTrash = toTrash;
    h_.from = from;
    h_.to = to;
  }
  void Counting(std::int64_t found) override {
    h_.counting.push_back(found);
    if (h_.stopWhileCounting) RequestRunStop();
  }
  void Totals(std::int64_t files, std::int64_t bytes) override {
    h_.totalFiles = files;
    h_.totalBytes = bytes;
  }
  void File(const std::string& name) override {
    h_.files.push_back(name);
    if (name == h_.stopAtName || static_cast<int>(h_.files.size()) == h_.stopAtFile) RequestRunStop();
  }
  void Done(std::int64_t files, std::int64_t bytes) override {
    if (h_.totalFiles < 0) h_.doneAfterTotals = false;
    if (!h_.done.empty() && (files < h_.done.back().first || bytes < h_.done.back().second)) h_.monotonic = false;
    h_.done.emplace_back(files, bytes);
  }
  void End() override { ++h_.ends; }

 private:
  Heard& h_;
};

class FileProgressTest : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    FileProgressWindow = [this] {
      ++made;
      return std::make_unique<RecordingSink>(heard);
    };
  }
  void TearDown() override {
    FileProgressWindow = nullptr;
    FileOpsTest::TearDown();
  }
  // A tree of small files in three folders, a link and one big file "big.bin" (sorted in the middle).
  std::map<std::string, std::string> MakeTree(const std::string& root, int smallFiles, size_t bigBytes) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < smallFiles; ++i)
      files[std::string(i % 3 == 0 ? "a/" : i % 3 == 1 ? "m/" : "z/sub/") + std::to_string(i) + ".txt"] =
          std::string(100 + i * 7, static_cast<char>('a' + i % 26));
    files["big.bin"] = std::string(bigBytes, 'B');
    for (const auto& [rel, bytes] : files) tree.Write(root + "/" + rel, bytes);
    tree.Link("big.bin", root + "/link");
    return files;
  }
  std::int64_t Bytes(const std::map<std::string, std::string>& files) {
    std::int64_t n = 0;
    for (const auto& f : files) n += static_cast<std::int64_t>(f.second.size());
    return n;
  }
  Heard heard;
  int made = 0;
};

TEST_F(FileProgressTest, CopyCountsFirstThenReportsEveryFileAndByte) {
  const auto files = MakeTree("src", 300, 3 << 20);
  tree.Mkdir("out");
  ASSERT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("out")), false, false));
  EXPECT_FALSE(RunStopRequested());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  EXPECT_EQ(heard.operation, ShellCopy);
  EXPECT_EQ(heard.from, DelBackslash(tree.Root()));
  EXPECT_EQ(heard.to, tree("out"));
  // The totals: every file and the link; the bytes of the regular files.
  ASSERT_FALSE(heard.counting.empty());
  EXPECT_EQ(heard.counting.front(), 0);
  EXPECT_EQ(heard.totalFiles, static_cast<std::int64_t>(files.size()) + 1);
  EXPECT_EQ(heard.totalBytes, Bytes(files));
  EXPECT_TRUE(heard.doneAfterTotals);
  EXPECT_TRUE(heard.monotonic);
  // Each file named once, in the order of the walk; the end is the totals.
  ASSERT_EQ(heard.files.size(), files.size() + 1);
  EXPECT_EQ(heard.files.front(), tree("src/a/0.txt"));
  EXPECT_EQ(heard.done.back(), std::make_pair(heard.totalFiles, heard.totalBytes));
  // The big file's bytes arrive in steps while it is copied.
  // ("a" holds 100 files and comes before it.)
  std::set<std::int64_t> bigSteps;
  for (auto& d : heard.done)
    if (d.first == 100) bigSteps.insert(d.second);
  EXPECT_GT(bigSteps.size(), 40u);
  EXPECT_EQ(tree.Read("out/src/big.bin"), files.at("big.bin"));
}

TEST_F(FileProgressTest, AStopAfterTheCurrentFileLeavesOnlyWholeFiles) {
  // The stop comes while the big file is on: it is finished, nothing after it is started.
  const auto files = MakeTree("src", 60, 2 << 20);
  heard.stopAtName = tree("src/big.bin");
  ASSERT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("out")), false, false));
  EXPECT_TRUE(RunStopRequested());
  EXPECT_EQ(heard.files.back(), tree("src/big.bin"));
  EXPECT_EQ(heard.ends, 1);
  EXPECT_EQ(tree.Read("out/big.bin"), files.at("big.bin"));
  EXPECT_FALSE(tree.Exists("out/link"));
  EXPECT_FALSE(tree.Exists("out/m"));
  size_t copied = 0;
  for (const std::string& rel : tree.List("out")) {
    EXPECT_EQ(rel.find(".korvix"), std::string::npos) << rel;
    if (rel.back() == '/') continue;
    ++copied;
    EXPECT_EQ(tree.Read("out/" + rel), files.at(rel)) << rel;
  }
  EXPECT_EQ(copied, heard.files.size());
  // A stop while counting does nothing at all.
  heard = Heard{};
  heard.stopWhileCounting = true;
  ASSERT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("again")), false, false));
  EXPECT_TRUE(RunStopRequested());
  EXPECT_TRUE(heard.files.empty());
  EXPECT_FALSE(tree.Exists("again"));
}

TEST_F(FileProgressTest, AStoppedDeleteAndMoveLeaveEveryFileInOnePlace) {
  const auto files = MakeTree("src", 30, 1000);
  // Delete, stopped at the fifth file: four are gone, the rest untouched.
  heard.stopAtFile = 5;
  ASSERT_TRUE(ShellFileOperation(ShellDelete, One(tree("src")), "", false, false));
  EXPECT_TRUE(RunStopRequested());
  size_t left = 0;
  for (const auto& [rel, bytes] : files)
    if (tree.Exists("src/" + rel)) {
      ++left;
      EXPECT_EQ(tree.Read("src/" + rel), bytes);
    }
  EXPECT_EQ(left, files.size() - 5);
  // A move into an existing folder, stopped part-way (in "a", whose files go one by one): each
  // file at its source or at its target.
  heard = Heard{};
  heard.stopAtFile = 3;
  tree.Mkdir("into/src/a");
  ASSERT_TRUE(ShellFileOperation(ShellMove, One(tree("src")), One(tree("into")), false, false));
  EXPECT_TRUE(RunStopRequested());
  size_t moved = 0;
  for (const auto& [rel, bytes] : files) {
    const bool atSource = tree.Exists("src/" + rel), atTarget = tree.Exists("into/src/" + rel);
    EXPECT_FALSE(atSource && atTarget) << rel;
    if (atTarget) {
      ++moved;
      EXPECT_EQ(tree.Read("into/src/" + rel), bytes);
    } else if (atSource) {
      EXPECT_EQ(tree.Read("src/" + rel), bytes);
    }
  }
  EXPECT_EQ(moved, 3u);
  // Done to the end, the counts reach the totals: "a" was moved file by file, the rest renamed whole.
  heard = Heard{};
  ASSERT_TRUE(ShellFileOperation(ShellMove, One(tree("src")), One(tree("into")), false, false));
  EXPECT_FALSE(RunStopRequested());
  EXPECT_FALSE(tree.Exists("src"));
  EXPECT_EQ(heard.done.back(), std::make_pair(heard.totalFiles, heard.totalBytes));
}

TEST_F(FileProgressTest, AMoveAcrossFileSystemsStoppedInItsCopyKeepsTheSource) {
  struct stat shmInfo {}, tmpInfo {};
  if (::stat("/dev/shm", &shmInfo) != 0 || ::stat(tree.Root().c_str(), &tmpInfo) != 0 ||
      shmInfo.st_dev == tmpInfo.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system";
  const fs::path shm = fs::path("/dev/shm") / ("korvix-progress-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(shm, ec);
  const auto files = MakeTree("src", 40, 1 << 20);
  // The big file and the files before it are copied, then the stop: the copy is taken back and
  // the source stays whole.
  heard.stopAtName = tree("src/big.bin");
  ASSERT_TRUE(ShellFileOperation(ShellMove, One(tree("src")), One(shm.string()), false, false));
  EXPECT_TRUE(RunStopRequested());
  EXPECT_FALSE(fs::exists(shm));
  for (const auto& [rel, bytes] : files) EXPECT_EQ(tree.Read("src/" + rel), bytes) << rel;
  EXPECT_TRUE(fs::is_symlink(tree("src/link")));
  // Not stopped, it moves everything and reports the totals.
  heard = Heard{};
  ASSERT_TRUE(ShellFileOperation(ShellMove, One(tree("src")), One(shm.string()), false, false));
  EXPECT_FALSE(RunStopRequested());
  EXPECT_FALSE(tree.Exists("src"));
  EXPECT_EQ(heard.files.size(), files.size() + 1);
  EXPECT_EQ(heard.done.back(), std::make_pair(heard.totalFiles, heard.totalBytes));
  fs::remove_all(shm, ec);
}

TEST_F(FileProgressTest, TrashAndSilenceAndScripts) {
  const auto files = MakeTree("src", 12, 500);
  {
    ScopedEnv data("XDG_DATA_HOME", tree("data"));
    ASSERT_TRUE(ShellFileOperation(ShellDelete, One(tree("src")), "", false, true));
  }
  EXPECT_TRUE(heard.toTrash);
  EXPECT_EQ(heard.done.back(), std::make_pair(heard.totalFiles, heard.totalBytes));
  EXPECT_EQ(heard.totalFiles, static_cast<std::int64_t>(files.size()) + 1);
  // Nothing is shown when the caller asks for silence, for a rename, or under a command-line
  // script.
  tree.Write("x/f.txt", "F");
  made = 0;
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("x")), One(tree("y")), false, false, ShellProgress::Silent));
  EXPECT_TRUE(ShellFileOperation(ShellRename, One(tree("y")), One(tree("w")), false, false));
  {
    auto queued = std::make_unique<QueuedUiPort>();
    std::unique_ptr<UiPort> before = SetUiPort(std::make_unique<UnattendedUiPort>(std::move(queued)));
    EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("x")), One(tree("z")), false, false));
    SetUiPort(std::move(before));
  }
  EXPECT_EQ(made, 0);
  EXPECT_EQ(tree.Read("z/f.txt"), "F");
  EXPECT_EQ(tree.Read("w/f.txt"), "F");
}

}  // namespace

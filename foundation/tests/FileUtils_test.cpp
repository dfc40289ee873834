#include "foundation/FileUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "TempTree.h"
#include "foundation/EditRec.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// ---- Names and paths ----

TEST(MatchesMaskList, SystemMaskRules) {
  struct Case {
    const char* name;
    const char* masks;
    bool expected;
  } cases[] = {
      {"readme", "*.*", false},
      {"readme", "*", true},
      {"readme", "?*", true},
      {"readme", "*.", true},
      {"a.txt", "*.", false},
      {"a.txt", "*.TXT", true},
      {"a.txt", "b*;*.txt", true},
      {"a.doc", "*.txt; *.doc", true},
      {"a.doc", "*.txt ;*.doc ", true},
      {"ab.txt", "a?.txt", true},
      {"abc.txt", "a?.txt", false},
      {"abcd.txt", "a*d.t?t", true},
      {"abcd.txt", "a*e.txt", false},
      {"ОТЧЕТ.Txt", "отчет.*", true},
      {"Ёлка.txt", "ёлка.txt", true},
      {".bashrc", "*", true},
      {".bashrc", "*.bashrc", true},
      {"archive.tar.gz", "*.tar.gz", true},
      {"archive.tar.gz", "*.gz", false},  // the name splits at its first dot
      {"x", "", false},
      {"a.txt", "*.t*t*", true},
      // former bugs
      {"/home/u/my.dir/a.txt", "*.txt", true},   // only the last component is matched
      {"/home/u/my.dir/readme", "*.", true},
      {"ab", "ab*b", false},                     // the parts around "*" may not overlap
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMaskList(c.name, c.masks), c.expected) << c.name << " | " << c.masks;
}

TEST(ApplyNameMask, MaskCharacters) {
  struct Case {
    const char* name;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"abc", "new.txt", "new.txt"},  // no wildcard: the mask is the new name
      {"abc", "x~", "xbc"},           // replaces the first character
      {"abc", "x??", "xabc"},         // puts x in front of a three-letter name
      {"abc", "?Z", "aZc"},
      {"abc", "*Z", "abcZ"},
      {"abc", "*~", "ab"},
      {"abc", "??~", "ab"},
      {"report.txt", "*~~~~.doc", "report.doc"},
      {"", "*x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyNameMask(c.name, c.mask), c.expected) << c.name << " | " << c.mask;
}

TEST(PathHelpers, BackslashAndParent) {
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("/x"), "/x/");
  EXPECT_EQ(AddBackslash("/x/"), "/x/");
  EXPECT_EQ(AddBackslash("/"), "/");
  EXPECT_EQ(DelBackslash("/x/"), "/x");
  EXPECT_EQ(DelBackslash("/x"), "/x");
  EXPECT_EQ(DelBackslash(""), "");
  EXPECT_EQ(DelBackslash("/"), "/");
  EXPECT_EQ(ParentDir("/a/b"), "/a");
  EXPECT_EQ(ParentDir("/a/b/"), "/a/");
  EXPECT_EQ(ParentDir("/x"), "/");
  EXPECT_EQ(ParentDir("/x/"), "/");
  EXPECT_EQ(ParentDir("/"), "/");
  EXPECT_EQ(ParentDir("name"), "");
}

TEST(PathHelpers, ShortenPath) {
  EXPECT_EQ(ShortenPath("/home/u/a.txt", 40), "/home/u/a.txt");
  EXPECT_EQ(ShortenPath("/home/user/projects/korvix/src/main.cpp", 20), "/.../src/main.cpp");
  EXPECT_EQ(ShortenPath("/home/user/projects/korvix/src/main.cpp", 25), "/.../korvix/src/main.cpp");
  EXPECT_EQ(ShortenPath("/home/user/projects/korvix/src/main.cpp", 33), "/.../projects/korvix/src/main.cpp");
  // Nothing left to drop: the result is cut to the width.
  EXPECT_EQ(ShortenPath("/averyveryverylongfilename.txt", 10), "/.../avery");
  EXPECT_EQ(ShortenPath("docs/some/where/file.txt", 15), ".../file.txt");
  EXPECT_LE(ShortenPath("/a/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/c", 21).size(), 21u);
}

TEST_F(FileOpsTest, DeepestExistingDir) {
  tree.Mkdir("a/b");
  EXPECT_EQ(DeepestExistingDir(tree("a/b/c/d")), tree("a/b"));
  EXPECT_EQ(DeepestExistingDir(tree("a/b/")), tree("a/b"));
  EXPECT_EQ(DeepestExistingDir("/nonexistent-korvix-folder/x/y"), "");
}

TEST_F(FileOpsTest, PathIsInside) {
  tree.Mkdir("a/b");
  tree.Link(tree("a/b"), "link");
  struct Case {
    std::string inner, outer;
    bool inside;
  };
  const Case cases[] = {
      {"a/b", "a", true},        {"a/b/", "a/", true},       {"a/b", "a/b", true},
      {"a/b/", "a/b", true},     {"a/b", "a/b/", true},      {"a", "a/b", false},
      {"a/bc", "a/b", false},    {"a/b/../c", "a/b", false}, {"a/b/new/x", "a/b", true},
      {"a/new", "a/new/", true}, {"a/new/", "a/new", true},  {"a/ne", "a/new/", false},
      {"link/x", "a/b", true},   {"a/b/x", "link", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathIsInside(ToFsPath(tree(c.inner)), ToFsPath(tree(c.outer))), c.inside) << c.inner << " in " << c.outer;
  EXPECT_TRUE(PathIsInside("/", "/"));
  EXPECT_TRUE(PathIsInside("/usr", "/"));
  EXPECT_FALSE(PathIsInside("/", "/usr"));
}

// ---- Files ----

struct LineCase {
  std::string bytes;
  std::int64_t lines;
  bool irregular;
  bool noLineEnd;
};

TEST_F(FileOpsTest, CountFileLines) {
  std::string longLine(300, 'x');
  std::string ctrl = "\x01";
  LineCase cases[] = {
      {"", 0, false, false},
      {"a\r\nb\r\n", 2, false, false},
      {"a\r\nb", 2, false, true},
      {"a\rb\r\n", 1, false, false},             // a lone CR stays inside the line
      {longLine + "\r\n", 1, false, false},      // a long line keeps its final line end
      {"a\r\n" + longLine + "\r\n", 2, false, false},
      {"a\nb\n", 2, false, false},               // a Linux text file ends lines with LF
      {"a\nb", 2, false, true},
      {"\xAB\xBB\n", 1, false, false},            // bytes 127..191 in a well-ended LF file
      {ctrl + "a\r\n", 1, false, false},         // control characters, lines well ended
      {ctrl + "a", 1, true, true},               // control characters, no final line end
      {ctrl + "a\rb" + longLine + "\r\n", 1, true, false},  // lone CR without CR LF in its block
      {"a\r\n\r\n", 2, false, false},
  };
  for (const LineCase& c : cases) {
    tree.Write("f.txt", c.bytes);
    bool irregular = !c.irregular, noLineEnd = !c.noLineEnd;
    EXPECT_EQ(CountFileLines(tree("f.txt"), irregular, noLineEnd), c.lines) << c.bytes;
    EXPECT_EQ(irregular, c.irregular) << c.bytes;
    EXPECT_EQ(noLineEnd, c.noLineEnd) << c.bytes;
    EXPECT_EQ(FileLineCount(tree("f.txt")), c.lines);
    // The same count over the bytes in memory.
    irregular = !c.irregular, noLineEnd = !c.noLineEnd;
    EXPECT_EQ(CountTextLines(c.bytes, irregular, noLineEnd), c.lines) << c.bytes;
    EXPECT_EQ(irregular, c.irregular) << c.bytes;
    EXPECT_EQ(noLineEnd, c.noLineEnd) << c.bytes;
    // The count alone, without the control characters looked for.
    EXPECT_EQ(CountTextLinesOnly(c.bytes), c.lines) << c.bytes;
  }
  bool irregular, noLineEnd;
  EXPECT_EQ(CountFileLines(tree("missing.txt"), irregular, noLineEnd), -1);
}

TEST_F(FileOpsTest, CountFileLinesOnALargeFile) {
  // Lines of growing length with control characters, across the reader's buffer boundaries.
  std::string bytes;
  int lines = 0;
  for (int i = 0; bytes.size() < 300000; ++i) {
    // A CR as the 256th byte of a block breaks the structure: such lengths are left out here.
    if (i % 700 % 256 == 255) continue;
    bytes += std::string(static_cast<size_t>(i % 700), '\x02') + "\r\n";
    ++lines;
  }
  tree.Write("big.bin", bytes);
  bool irregular, noLineEnd;
  EXPECT_EQ(CountFileLines(tree("big.bin"), irregular, noLineEnd), lines);
  EXPECT_FALSE(noLineEnd);
  EXPECT_FALSE(irregular);
  tree.Write("big.bin", bytes + "tail");
  EXPECT_EQ(CountFileLines(tree("big.bin"), irregular, noLineEnd), lines + 1);
  EXPECT_TRUE(noLineEnd);
  EXPECT_TRUE(irregular);
}

// The counter and the line-end test over a file and over its bytes in memory agree, on generated
// files of line ends, lone CRs and LFs, control characters and letters, across the 64 KB reads
// and the 256-byte blocks of the second pass.
TEST_F(FileOpsTest, CountsOverMemoryAgreeWithCountsOverTheFile) {
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  const char alphabet[] = {'a', '\xE0', ' ', '\r', '\n', '\x01', '\x9A', '\xA8'};
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const size_t size = round < 30 ? next() % 600 : 65536 - 300 + next() % 600 + (round % 3) * 70000;
    const int kinds = 3 + round % 6;  // fewer kinds: no control characters, or no CR
    for (size_t i = 0; i < size; ++i) {
      const int pick = static_cast<int>(next()) % 100;
      bytes += pick < 80 ? alphabet[pick % 3] : alphabet[(pick % kinds)];
      if (pick >= 95 && round % 2 == 0) bytes += "\r\n";
    }
    tree.Write("g.bin", bytes);
    bool fi = false, fe = false, mi = true, me = true;
    EXPECT_EQ(CountTextLines(bytes, mi, me), CountFileLines(tree("g.bin"), fi, fe)) << round;
    EXPECT_EQ(mi, fi) << round;
    EXPECT_EQ(me, fe) << round;
    EXPECT_EQ(TextLineEndOf(bytes), TextLineEnd(tree("g.bin"))) << round;
    // The count itself, the plain way: line ends, and a last line without one.
    std::int64_t lf = 0, crlf = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') ++lf, crlf += i > 0 && bytes[i - 1] == '\r';
    const bool lfLines = bytes.find('\r') == std::string::npos && lf > 0;
    const bool ended = lfLines ? bytes.back() == '\n' : bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
    if (!bytes.empty()) {
      EXPECT_EQ(CountTextLines(bytes, mi, me), (lfLines ? lf : crlf) + (ended ? 0 : 1)) << round;
      EXPECT_EQ(CountTextLinesOnly(bytes), (lfLines ? lf : crlf) + (ended ? 0 : 1)) << round;
    }
  }
  EXPECT_EQ(TextLineEndOf(""), TextLineEnd((tree.Write("e.txt", ""), tree("e.txt"))));
}

// A lone CR makes a file irregular only when the file holds a control character: every byte value,
// at the file's start, inside the vector blocks and in the bytes after the last block.
TEST_F(FileOpsTest, EveryControlCharacterMakesALoneCrIrregular) {
  auto control = [](unsigned c) { return (c < 32 && c != '\n' && c != '\r') || (c >= 127 && c <= 191 && c != 168 && c != 184); };
  for (unsigned c = 0; c < 256; ++c) {
    if (c == '\n' || c == '\r') continue;
    for (size_t at : {size_t{0}, size_t{1}, size_t{16}, size_t{150}, size_t{298}, size_t{299}}) {
      std::string bytes(300, 'x');
      bytes[100] = '\r';
      bytes[at] = static_cast<char>(c);
      bytes += "\r\n";
      bool irregular = false, noLineEnd = true;
      EXPECT_EQ(CountTextLines(bytes, irregular, noLineEnd), 1) << c << " at " << at;
      EXPECT_FALSE(noLineEnd);
      EXPECT_EQ(irregular, control(c)) << c << " at " << at;
    }
  }
}

TEST_F(FileOpsTest, FileImageStandsForTheFileWhileItIsUnchanged) {
  tree.Write("a.txt", "first\r\n");
  TFileImage image;
  ASSERT_TRUE(image.Load(tree("a.txt"), 100));
  EXPECT_EQ(image.Bytes(), "first\r\n");
  EXPECT_TRUE(image.Holds(tree("a.txt")));
  EXPECT_FALSE(image.Holds(tree("b.txt")));  // another name
  // Grown, shrunk, replaced by another file, removed: no longer the file.
  tree.Write("a.txt", "first\r\nsecond\r\n");
  EXPECT_FALSE(image.Holds(tree("a.txt")));
  ASSERT_TRUE(image.Load(tree("a.txt"), 100));
  EXPECT_EQ(image.Bytes(), "first\r\nsecond\r\n");
  tree.Write("c.txt", "FIRST\r\nSECOND\r\n");
  std::filesystem::rename(ToFsPath(tree("c.txt")), ToFsPath(tree("a.txt")));
  EXPECT_FALSE(image.Holds(tree("a.txt")));
  ASSERT_TRUE(image.Load(tree("a.txt"), 100));
  std::filesystem::remove(ToFsPath(tree("a.txt")));
  EXPECT_FALSE(image.Holds(tree("a.txt")));
  // Not loaded: missing, larger than the limit, a folder; the image holds nothing after.
  EXPECT_FALSE(image.Load(tree("a.txt"), 100));
  EXPECT_FALSE(image.Holds(tree("a.txt")));
  tree.Write("big.txt", std::string(101, 'x'));
  EXPECT_FALSE(image.Load(tree("big.txt"), 100));
  EXPECT_TRUE(image.Load(tree("big.txt"), 101));
  std::filesystem::create_directory(ToFsPath(tree("dir")));
  EXPECT_FALSE(image.Load(tree("dir"), 100));
  EXPECT_FALSE(image.Holds(tree("dir")));
  EXPECT_TRUE(image.Bytes().empty());
}

// The bytes a writer has just put into a file stand for it as if it had been read: until it
// changes, and only when the file holds as many bytes as were given.
TEST_F(FileOpsTest, BytesJustWrittenBecomeTheImageOfTheFile) {
  TFileImage image;
  tree.Write("a.txt", "one\r\ntwo\r\n");
  std::string bytes = "one\r\ntwo\r\n";
  ASSERT_TRUE(image.Adopt(tree("a.txt"), bytes, 10));
  EXPECT_EQ(image.Bytes(), "one\r\ntwo\r\n");
  EXPECT_TRUE(image.Holds(tree("a.txt")));
  EXPECT_TRUE(image.IsOf(tree("a.txt")));
  // A file cut after it was written: the given bytes up to its size.
  tree.Write("b.txt", "one\r\ntwo");
  bytes = "one\r\ntwo\r\n";
  ASSERT_TRUE(image.Adopt(tree("b.txt"), bytes, 8));
  EXPECT_EQ(image.Bytes(), "one\r\ntwo");
  EXPECT_FALSE(image.IsOf(tree("a.txt")));
  tree.Write("b.txt", "one\r\nTWO");
  EXPECT_FALSE(image.Holds(tree("b.txt")));
  // Not the size the file has, more than was given, no file, a folder: nothing is held.
  struct Case {
    const char* name;
    size_t size;
  } refused[] = {{"a.txt", 9}, {"a.txt", 11}, {"missing.txt", 0}, {"dir", 0}};
  std::filesystem::create_directory(ToFsPath(tree("dir")));
  for (const Case& c : refused) {
    bytes = "one\r\ntwo\r\n";
    EXPECT_FALSE(image.Adopt(tree(c.name), bytes, c.size)) << c.name << " " << c.size;
    EXPECT_FALSE(image.Holds(tree(c.name))) << c.name;
    EXPECT_FALSE(image.IsOf(tree(c.name))) << c.name;
    EXPECT_TRUE(image.Bytes().empty());
  }
}

// A folder's listing with the kind of each entry: the same names in the same order as the plain
// listing, a link told as a link (whatever it points to), and a folder that cannot be listed
// refused with its reason.
TEST_F(FileOpsTest, AListingTellsTheKindOfEachEntry) {
  namespace fs = std::filesystem;
  tree.Write("d/b.txt", "b");
  fs::create_directories(ToFsPath(tree("d/a sub")));
  fs::create_symlink(ToFsPath(tree("d/a sub")), ToFsPath(tree("d/c link to folder")));
  fs::create_symlink(ToFsPath(tree("d/b.txt")), ToFsPath(tree("d/d link to file")));
  fs::create_symlink(ToFsPath(tree("d/none")), ToFsPath(tree("d/e dangling")));
  ASSERT_EQ(::mkfifo(ToFsPath(tree("d/f pipe")).c_str(), 0600), 0);
  std::vector<fs::path> entries, plain;
  std::vector<fs::file_type> kinds;
  std::error_code ec;
  ASSERT_TRUE(ListFolder(ToFsPath(tree("d")), entries, kinds, ec)) << ec.message();
  ASSERT_TRUE(ListFolder(ToFsPath(tree("d")), plain, ec));
  EXPECT_EQ(entries, plain);
  ASSERT_EQ(kinds.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // Where the folder tells a kind, it is the entry's own (a link not followed).
    if (kinds[i] != fs::file_type::none) {
      EXPECT_EQ(kinds[i], fs::symlink_status(entries[i]).type()) << entries[i];
    }
  }
  ASSERT_TRUE(ListFolder(ToFsPath(tree("missing")), entries, kinds, ec) == false);
  EXPECT_EQ(ec.value(), ENOENT);
  EXPECT_TRUE(entries.empty() && kinds.empty());
}

TEST_F(FileOpsTest, SameFolderByAnyNameAndAfterARename) {
  std::filesystem::create_directories(ToFsPath(tree("x/y")));
  std::filesystem::create_symlink(ToFsPath(tree("x/y")), ToFsPath(tree("link")));
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {tree("x/y"), tree("x/y/"), true},
      {tree("x/y/"), tree("x/./y/../y//"), true},
      {tree("link/"), tree("x/y/"), true},  // through a link to it
      {tree("x/"), tree("x/y/"), false},
      {tree("x/y/"), tree("x/z/"), false},  // one is missing
      {tree("x/z/"), tree("x/w/"), false},
      {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFolder(c.a, c.b), c.same) << c.a << " | " << c.b;
  // A folder renamed and another made under its name is another folder; the link follows the name.
  std::filesystem::rename(ToFsPath(tree("x/y")), ToFsPath(tree("x/old")));
  std::filesystem::create_directories(ToFsPath(tree("x/y")));
  EXPECT_FALSE(SameFolder(tree("x/old/"), tree("x/y/")));
  EXPECT_TRUE(SameFolder(tree("link/"), tree("x/y/")));
  EXPECT_FALSE(SameFolder(tree("link/"), tree("x/old/")));
}

TEST_F(FileOpsTest, FileSizeAndAttributes) {
  tree.Write("a.txt", "12345");
  tree.Write("sub/.hidden", "");
  tree.Link(tree("sub"), "link");
  EXPECT_EQ(FileSizeOf(tree("a.txt")), 5);
  try {
    FileSizeOf(tree("none.txt"));
    ADD_FAILURE() << "no error raised";
  } catch (const FileIoError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.fileName, tree("none.txt"));
  }
  EXPECT_TRUE(HasFileAttr(tree("sub"), AttrDirectory));
  EXPECT_FALSE(HasFileAttr(tree("a.txt"), AttrDirectory));
  EXPECT_FALSE(HasFileAttr(tree("link"), AttrDirectory));  // a link to a folder is no folder
  EXPECT_TRUE(HasFileAttr(tree("link"), AttrSymLink));
  EXPECT_TRUE(HasFileAttr(tree("sub/.hidden"), AttrHidden));
  EXPECT_TRUE(HasFileAttr(tree("*.txt"), AttrArchive));
  EXPECT_FALSE(HasFileAttr(tree("*.doc"), AttrArchive));
  EXPECT_FALSE(HasFileAttr(tree("none.txt"), 0xFFFF));
  EXPECT_FALSE(HasFileAttr(tree("a.txt"), AttrReadOnly));
  ::chmod(tree("a.txt").c_str(), 0444);
  EXPECT_TRUE(HasFileAttr(tree("a.txt"), AttrReadOnly));
}

TEST_F(FileOpsTest, ClipboardExchangeGoesThroughThePort) {
  tree.Write("in.txt", "Строка 1\r\nline 2");
  FileToClipboard(tree("in.txt"));
  EXPECT_EQ(TestUi().clipboard, "Строка 1\r\nline 2");
  TestUi().clipboard = "один\nдва\r\n";
  ClipboardToFile(tree("out.txt"));
  EXPECT_EQ(tree.Read("out.txt"), "один\r\nдва\r\n");
}

TEST_F(FileOpsTest, SystemHelpers) {
  QElapsedTimer t;
  t.start();
  Delay(30);
  EXPECT_GE(t.elapsed(), 30);

  SetNumLockState(true);
  EXPECT_TRUE(IsNumLockOn());
  SetNumLockState(false);
  EXPECT_FALSE(IsNumLockOn());

  EXPECT_FALSE(FileTimeToDateTime(0).isValid());
  tree.Write("a.txt", "x");
  QDateTime expected = QFileInfo(QString::fromStdString(tree("a.txt"))).lastModified();
  EXPECT_EQ(FileTimeToDateTime(FileTimeOf(tree("a.txt"))).toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
  // 1601-01-01 + 11644473600 s is the Unix epoch.
  EXPECT_EQ(FileTimeToDateTime(116444736000000000LL).toMSecsSinceEpoch(), 0);
}

// ---- Tree walkers ----

class TreeWalkTest : public FileOpsTest {
 protected:
  void MakeSample() {
    tree.Write("t/a.txt", "a");
    tree.Write("t/b.dat", "b");
    tree.Write("t/sub/c.txt", "c");
    tree.Write("t/sub/deep/d.txt", "d");
    tree.Write("t/sub/deep/e.dat", "e");
    tree.Mkdir("t/empty");
    tree.Write("t/z.txt", "z");
  }
};

TEST_F(TreeWalkTest, DeleteLevelZeroEmptiesTheTree) {
  MakeSample();
  EXPECT_EQ(DeleteFilesInTree(tree("t"), "*", 0, false), FileOpResult::Done);
  EXPECT_EQ(tree.List("t"), Lines{});
  EXPECT_TRUE(tree.Exists("t"));
}

TEST_F(TreeWalkTest, DeleteLevelsAndMasks) {
  MakeSample();
  EXPECT_EQ(DeleteFilesInTree(tree("t/"), "*.txt", 1, false), FileOpResult::Done);
  EXPECT_EQ(tree.List("t"), (Lines{"b.dat", "empty/", "sub/", "sub/c.txt", "sub/deep/", "sub/deep/d.txt",
                                   "sub/deep/e.dat"}));
  EXPECT_EQ(DeleteFilesInTree(tree("t/"), "*.txt", -1, false), FileOpResult::Done);
  EXPECT_EQ(tree.List("t"), (Lines{"b.dat", "empty/", "sub/", "sub/deep/", "sub/deep/e.dat"}));
  EXPECT_EQ(DeleteFilesInTree(tree("t/"), "*.txt", 0, false), FileOpResult::Done);
  // Folders that became (or were) empty go; one that still holds a file stays.
  EXPECT_EQ(tree.List("t"), (Lines{"b.dat", "sub/", "sub/deep/", "sub/deep/e.dat"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(TreeWalkTest, DeleteNeverFollowsFolderLinks) {
  tree.Write("outside/keep.txt", "keep");
  tree.Write("t/a.txt", "a");
  tree.Link(tree("outside"), "t/link");
  EXPECT_EQ(DeleteFilesInTree(tree("t"), "*.txt", 0, false), FileOpResult::Done);
  EXPECT_EQ(tree.Read("outside/keep.txt"), "keep");
  EXPECT_EQ(tree.List("t"), Lines{"link"});
  // The link itself is an entry like a file: "*" takes it, the folder it points to stays.
  EXPECT_EQ(DeleteFilesInTree(tree("t"), "*", 0, false), FileOpResult::Done);
  EXPECT_EQ(tree.List("t"), Lines{});
  EXPECT_EQ(tree.List("outside"), Lines{"keep.txt"});
}

TEST_F(TreeWalkTest, DeleteStopsAtEscAndReportsIt) {
  MakeSample();
  TestUi().escAfter = 3;  // the third entry check sees Esc
  EXPECT_NE(DeleteFilesInTree(tree("t"), "*", 0, false), FileOpResult::Done);
  ASSERT_TRUE(EDR);
  EXPECT_TRUE(EDR->StopRequested);
  // a.txt and b.dat went; the walk stopped before the folder "empty".
  EXPECT_EQ(tree.List("t"), (Lines{"empty/", "sub/", "sub/c.txt", "sub/deep/", "sub/deep/d.txt",
                                   "sub/deep/e.dat", "z.txt"}));
}

TEST_F(TreeWalkTest, DeleteStopDeepInTheTreeReachesTheTop) {
  MakeSample();
  TestUi().escAfter = 7;  // inside t/sub/deep
  EXPECT_NE(DeleteFilesInTree(tree("t"), "*", 0, false), FileOpResult::Done);
  EXPECT_TRUE(tree.Exists("t/z.txt"));  // nothing after the stop was touched
}

// The three walks share one folder walker: Esc anywhere ends each of them as stopped, a folder
// that cannot be listed as failed, and an untouched tree as done.
TEST_F(TreeWalkTest, EveryWalkTellsDoneFailedAndStoppedApart) {
  struct Case {
    const char* what;
    std::function<FileOpResult()> walk;
  } cases[] = {
      {"delete", [&] { return DeleteFilesInTree(tree("t"), "*.none", 0, false); }},
      {"copy", [&] { return CopyDirTree(tree("t"), tree("out"), "*", false, true); }},
      {"structure", [&] { return CopyDirStructure(tree("t"), tree("out2")); }},
  };
  for (const Case& c : cases) {
    MakeSample();
    FreeEditRec();
    TestUi().escAfter = -1;
    EXPECT_EQ(c.walk(), FileOpResult::Done) << c.what;
    FreeEditRec();
    TestUi().escChecks = 0;
    TestUi().escAfter = 2;
    EXPECT_EQ(c.walk(), FileOpResult::Stopped) << c.what;
    EXPECT_TRUE(RunStopRequested()) << c.what;
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
  }
  FreeEditRec();
  EXPECT_EQ(DeleteFilesInTree(tree("missing"), "*", 0, false), FileOpResult::Failed);
  EXPECT_EQ(CopyDirTree(tree("missing"), tree("out3"), "*", false, true), FileOpResult::Failed);
  EXPECT_EQ(CopyDirStructure(tree("missing"), tree("out4")), FileOpResult::Failed);
}

TEST_F(TreeWalkTest, DeleteReportsAFolderItCannotEnter) {
  EXPECT_NE(DeleteFilesInTree(tree("missing"), "*", 0, false), FileOpResult::Done);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Нет доступа к каталогу\r\n(ioerr: 2 )\r\n" + tree("missing/")});
}

TEST_F(TreeWalkTest, MessagesFollowTheInterfaceLanguage) {
  InterfaceLang = "EN";
  InterfaceGlossary.Add("Нет доступа к каталогу=No access to the folder");
  EXPECT_NE(DeleteFilesInTree(tree("missing"), "*", 0, false), FileOpResult::Done);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"No access to the folder\r\n(ioerr: 2 )\r\n" + tree("missing/")});
}

// A chain of folders deeper than a path may name, below folder: the walk cannot open its
// deepest part, whoever runs it. Built and removed through folder handles.
class TooDeepChain {
 public:
  TooDeepChain(const std::string& folder, int levels) : folder_(folder), levels_(levels) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
      ::mkdirat(fd, name_.c_str(), 0755);
      int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    if (fd >= 0) ::close(fd);
  }
  ~TooDeepChain() {
    std::vector<int> fds{::open(folder_.c_str(), O_RDONLY | O_DIRECTORY)};
    while (static_cast<int>(fds.size()) <= levels_ && fds.back() >= 0)
      fds.push_back(::openat(fds.back(), name_.c_str(), O_RDONLY | O_DIRECTORY));
    for (size_t i = fds.size() - 1; i > 0; --i) {
      if (fds[i] >= 0) ::close(fds[i]);
      if (fds[i - 1] >= 0) ::unlinkat(fds[i - 1], name_.c_str(), AT_REMOVEDIR);
    }
    if (fds[0] >= 0) ::close(fds[0]);
  }

 private:
  std::string folder_;
  int levels_;
  std::string name_ = std::string(250, 'd');
};

TEST_F(TreeWalkTest, DeleteFailureDeepInTheTreeReachesTheTop) {
  MakeSample();
  TooDeepChain chain(tree("t/sub/deep"), 18);
  EXPECT_NE(DeleteFilesInTree(tree("t"), "*", 0, false), FileOpResult::Done);
  Lines messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Нет доступа к каталогу\r\n(ioerr: 3 )\r\n" + tree("t/sub/deep/ddd"), 0), 0u)
      << messages[0].substr(0, 120);
  // The files beside the failure and the siblings after it were still deleted.
  EXPECT_FALSE(tree.Exists("t/sub/deep/d.txt"));
  EXPECT_FALSE(tree.Exists("t/z.txt"));
  EXPECT_TRUE(tree.Exists("t/sub/deep"));
}

TEST_F(TreeWalkTest, DeleteRefusesGuardedFolders) {
  // The program folder, and any folder that holds it when the walk descends.
  tree.Write("holder/prog/Korvix.ini", "x");
  tree.Write("holder/top.txt", "x");
  {
    ScopedEnv prog("KORVIX_HOME", tree("holder/prog"));
    EXPECT_NE(DeleteFilesInTree(tree("holder/prog"), "*", 1, false), FileOpResult::Done);
    EXPECT_NE(DeleteFilesInTree(tree("holder"), "*", 0, false), FileOpResult::Done);
    EXPECT_NE(DeleteFilesInTree(tree("holder"), "*", -1, false), FileOpResult::Done);
    EXPECT_EQ(tree.List("holder"), (Lines{"prog/", "prog/Korvix.ini", "top.txt"}));
    EXPECT_EQ(DeleteFilesInTree(tree("holder"), "*", 1, false), FileOpResult::Done);  // only the top files
    EXPECT_EQ(tree.List("holder"), (Lines{"prog/", "prog/Korvix.ini"}));
  }
  // The home folder and the root.
  tree.Write("home/.profile", "x");
  {
    ScopedEnv home("HOME", tree("home"));
    EXPECT_NE(DeleteFilesInTree(tree("home/"), "*", 1, false), FileOpResult::Done);
    // A mask no file has: even a broken guard could not touch anything here.
    EXPECT_NE(DeleteFilesInTree("/", "korvix-matches-nothing-*.none", 1, false), FileOpResult::Done);
  }
  EXPECT_TRUE(tree.Exists("home/.profile"));
  Lines messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "Каталог защищен от удаления\r\n" + tree("holder/prog/"));
  EXPECT_EQ(messages[4], "Каталог защищен от удаления\r\n/");
}

TEST_F(TreeWalkTest, CopyKeepingTheStructureWritesTheProtocol) {
  MakeSample();
  EXPECT_EQ(CopyDirTree(tree("t"), tree("out"), "*.txt", false, true), FileOpResult::Done);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "empty/", "sub/", "sub/c.txt", "sub/deep/", "sub/deep/d.txt",
                                     "z.txt"}));
  EXPECT_EQ(tree.Read("out/sub/deep/d.txt"), "d");
  // The first file of a folder copies all its files; folders sorted before it come first.
  EXPECT_EQ(ProtocolLines(), (Lines{
                                 "Copy file: " + tree("t/a.txt") + "  (RET_CODE: 1 )",
                                 "Copy file: " + tree("t/z.txt") + "  (RET_CODE: 1 )",
                                 "Copy file: " + tree("t/sub/c.txt") + "  (RET_CODE: 1 )",
                                 "Copy file: " + tree("t/sub/deep/d.txt") + "  (RET_CODE: 1 )",
                             }));
  // The copy keeps the source's modification time.
  EXPECT_EQ(FileTimeOf(tree("out/a.txt")), FileTimeOf(tree("t/a.txt")));
}

TEST_F(TreeWalkTest, CopyWithoutStructureIsFlat) {
  MakeSample();
  tree.Mkdir("out");
  EXPECT_EQ(CopyDirTree(tree("t/"), tree("out/"), "*", false, false), FileOpResult::Done);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "b.dat", "c.txt", "d.txt", "e.dat", "z.txt"}));
}

TEST_F(TreeWalkTest, CopyRefusesATargetInsideTheSource) {
  MakeSample();
  EXPECT_NE(CopyDirTree(tree("t"), tree("t/sub/copy"), "*", false, true), FileOpResult::Done);
  EXPECT_NE(CopyDirTree(tree("t"), tree("t"), "*", false, false), FileOpResult::Done);
  EXPECT_NE(CopyDirStructure(tree("t"), tree("t/empty")), FileOpResult::Done);
  EXPECT_FALSE(tree.Exists("t/sub/copy"));
  EXPECT_EQ(TestUi().Texts("message")[0], "Каталог назначения лежит внутри исходного каталога\r\n" + tree("t/sub/copy/"));
  EXPECT_TRUE(ProtocolLines().empty());
}

TEST_F(TreeWalkTest, CopyNeverFollowsFolderLinks) {
  tree.Write("outside/x.txt", "x");
  tree.Write("t/a.txt", "a");
  tree.Link(tree("outside"), "t/link");
  tree.Link(tree("t/a.txt"), "t/filelink.txt");
  EXPECT_EQ(CopyDirTree(tree("t"), tree("out"), "*", false, true), FileOpResult::Done);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "filelink.txt"}));
}

TEST_F(TreeWalkTest, CopyFailuresReachTheTop) {
  MakeSample();
  // A file where the copy of "sub" should go, and a folder where "z.txt" should go.
  tree.Write("out/sub", "in the way");
  tree.Mkdir("out/z.txt");
  EXPECT_NE(CopyDirTree(tree("t"), tree("out"), "*.txt", false, true), FileOpResult::Done);
  Lines messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Не удалось создать каталог\r\n(ioerr: ", 0), 0u) << messages[0];
  EXPECT_EQ(messages[0].substr(messages[0].size() - tree("out/sub").size()), tree("out/sub"));
  EXPECT_EQ(ProtocolLines(), (Lines{"Copy file: " + tree("t/a.txt") + "  (RET_CODE: 1 )",
                                    "Copy file: " + tree("t/z.txt") + "  (RET_CODE: 0 )"}));
}

TEST_F(TreeWalkTest, CopyAsksBeforeReplacingChangedFiles) {
  tree.Write("src/A.TXT", "new a");
  tree.Write("src/b.txt", "new b");
  tree.Write("src/c.txt", "new c");
  tree.Write("src/d.txt", "new d");
  for (const char* n : {"A.TXT", "b.txt", "c.txt", "d.txt"}) tree.Write(std::string("dst/") + n, "old");
  for (const char* n : {"b.txt", "c.txt", "d.txt"})  // older, even when written in the same clock tick
    std::filesystem::last_write_time(tree(std::string("dst/") + n),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::filesystem::last_write_time(tree("dst/A.TXT"), std::filesystem::last_write_time(tree("src/A.TXT")));
  // A.TXT has the same time: no question. b: No; c: All (copies c and d without asking).
  TestUi().answers = {UiAnswer::No, UiAnswer::All};
  EXPECT_EQ(CopyDirTree(tree("src"), tree("dst"), "*", true, false), FileOpResult::Done);
  Lines asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u);
  std::string shown = ShortenPath(tree("src/b.txt"), 21);
  EXPECT_EQ(shown, "/.../src/b.txt");
  EXPECT_EQ(asked[0], "Файл /.../src/b.txt\r\nуже существует. Продолжить?");
  EXPECT_EQ(tree.Read("dst/A.TXT"), "new a");
  EXPECT_EQ(tree.Read("dst/b.txt"), "old");
  EXPECT_EQ(tree.Read("dst/c.txt"), "new c");
  EXPECT_EQ(tree.Read("dst/d.txt"), "new d");
  EXPECT_EQ(ProtocolLines().size(), 3u);
}

TEST_F(TreeWalkTest, CopyCancelEndsOnlyThatFolder) {
  tree.Write("src/1/a.txt", "new");
  tree.Write("src/1/b.txt", "new");
  tree.Write("src/2/c.txt", "new");
  tree.Write("dst/1/a.txt", "old");
  tree.Write("dst/2/c.txt", "old");
  // The targets are older: written in the same clock tick, the copy would not ask.
  for (const char* old : {"dst/1/a.txt", "dst/2/c.txt"})
    std::filesystem::last_write_time(tree(old), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  TestUi().answers = {UiAnswer::Cancel, UiAnswer::Yes};
  EXPECT_EQ(CopyDirTree(tree("src"), tree("dst"), "*", true, true), FileOpResult::Done);
  EXPECT_EQ(tree.Read("dst/1/a.txt"), "old");
  EXPECT_FALSE(tree.Exists("dst/1/b.txt"));
  EXPECT_EQ(tree.Read("dst/2/c.txt"), "new");
  EXPECT_EQ(TestUi().Texts("ask").size(), 2u);
  EXPECT_FALSE(EDR && EDR->StopRequested);
}

TEST_F(TreeWalkTest, CopyDirStructureMakesFoldersOnly) {
  MakeSample();
  tree.Link(tree("t/sub"), "t/link");
  EXPECT_EQ(CopyDirStructure(tree("t"), tree("out/new")), FileOpResult::Done);
  EXPECT_EQ(tree.List("out"), (Lines{"new/", "new/empty/", "new/sub/", "new/sub/deep/"}));
  EXPECT_NE(CopyDirStructure(tree("missing"), tree("out")), FileOpResult::Done);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не найден каталог\r\n" + tree("missing/")});
}

TEST_F(TreeWalkTest, ForceSubdir) {
  EXPECT_EQ(ForceSubdir("", tree("a/b/c")), FileOpResult::Done);
  EXPECT_TRUE(tree.Exists("a/b/c"));
  EXPECT_EQ(ForceSubdir(tree("a"), "rel/x"), FileOpResult::Done);
  EXPECT_TRUE(tree.Exists("a/rel/x"));
  tree.Write("file", "x");
  EXPECT_NE(ForceSubdir("", tree("file/sub")), FileOpResult::Done);
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].kind, 1);
  EXPECT_EQ(TestUi().records[0].text, "Не удалось создать подкаталог\r\n" + tree("file/sub"));
}

}  // namespace

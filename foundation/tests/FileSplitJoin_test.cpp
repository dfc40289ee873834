#include "foundation/FileSplitJoin.h"

#include <gtest/gtest.h>

#include "TempTree.h"
#include "foundation/EditRec.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Bytes that differ from position to position, so a misplaced buffer shows.
std::string Pattern(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 16);
  }
  return s;
}

class SplitJoinTest : public FileOpsTest {
 protected:
  // The sizes of the parts p1, p2, ... in "out/", checking that together they are `whole`.
  std::vector<size_t> PartSizes(const std::string& whole, const std::string& ext = "bin") {
    std::vector<size_t> sizes;
    std::string joined;
    for (size_t k = 1; tree.Exists("out/p" + std::to_string(k) + "." + ext); ++k) {
      std::string part = tree.Read("out/p" + std::to_string(k) + "." + ext);
      sizes.push_back(part.size());
      joined += part;
    }
    EXPECT_EQ(joined, whole);
    return sizes;
  }
  std::string Part(size_t k, const std::string& ext = "txt") { return tree.Read("out/p" + std::to_string(k) + "." + ext); }
};

TEST_F(SplitJoinTest, SplitBySizes) {
  struct Case {
    size_t inputSize;
    const char* sizes;
    std::vector<size_t> parts;
  } cases[] = {
      {100000, "30000", {30000, 30000, 30000, 10000}},
      {100000, "30000;;10000", {30000, 60000, 10000}},
      {100000, "30000;50000", {30000, 50000, 20000}},
      {100000, "$7530", {30000, 30000, 30000, 10000}},
      {60000, "30000", {30000, 30000}},
      {100000, "", {100000}},
      {10, "30000;;", {10}},
      {30000, "10000;;;20000", {10000, 0, 0, 20000}},
      {0, "100", {0}},
      {72001, "36000", {36000, 36000, 1}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree("out"));
    tree.Mkdir("out");
    std::string input = Pattern(c.inputSize);
    tree.Write("in.bin", input);
    EXPECT_EQ(SplitFileBySizes(tree("in.bin"), tree("out/"), "p", "bin", c.sizes), static_cast<int>(c.parts.size()))
        << c.sizes;
    EXPECT_EQ(PartSizes(input), c.parts) << c.sizes;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(SplitJoinTest, SplitRefusesSizesThatAreNotPositive) {
  tree.Write("in.bin", Pattern(1000));
  tree.Mkdir("out");
  for (const char* sizes : {"0", "-5", "100;0", "abc", "12x", "$"}) {
    TestUi().Clear();
    EXPECT_EQ(SplitFileBySizes(tree("in.bin"), tree("out/"), "p", "bin", sizes), 0) << sizes;
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибочный размер порции деления\r\n" + std::string(sizes)});
    EXPECT_EQ(tree.List("out"), Lines{}) << sizes;
  }
}

TEST_F(SplitJoinTest, SplitOntoItsOwnInputKeepsTheData) {
  // The first part has the input's name: the input must still be read whole. The user's "Да"
  // lets the part take it.
  std::string input = Pattern(5000);
  tree.Write("out/p1.bin", input);
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(SplitFileBySizes(tree("out/p1.bin"), tree("out/"), "p", "bin", "2000"), 3);
  EXPECT_EQ(PartSizes(input), (std::vector<size_t>{2000, 2000, 1000}));
  EXPECT_EQ(tree.List("out"), (Lines{"p1.bin", "p2.bin", "p3.bin"}));  // no temporary file left
}

TEST_F(SplitJoinTest, SplitStopsBetweenPartsAtEsc) {
  std::string input = Pattern(10000);
  tree.Write("in.bin", input);
  tree.Mkdir("out");
  TestUi().escAfter = 2;  // seen before the third part
  EXPECT_EQ(SplitFileBySizes(tree("in.bin"), tree("out/"), "p", "bin", "1000"), 2);
  ASSERT_TRUE(EDR);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(tree.List("out"), (Lines{"p1.bin", "p2.bin"}));
}

TEST_F(SplitJoinTest, SplitMissingInputRaises) {
  EXPECT_THROW(SplitFileBySizes(tree("none.bin"), tree("out/"), "p", "", "10"), FileIoError);
}

std::string NumberedLines(int from, int to, const char* end = "\r\n") {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + end;
  return s;
}

TEST_F(SplitJoinTest, SplitTextByLineCounts) {
  tree.Mkdir("out");
  tree.Write("in.txt", NumberedLines(1, 10));
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", "3", false, false, false, false, false), 4);
  EXPECT_EQ(Part(1), NumberedLines(1, 3));
  EXPECT_EQ(Part(2), NumberedLines(4, 6));
  EXPECT_EQ(Part(3), NumberedLines(7, 9));
  EXPECT_EQ(Part(4), NumberedLines(10, 10));
  EXPECT_FALSE(tree.Exists("out/p5.txt"));

  // A list with an empty entry: the rest less the later counts.
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "", "2;;3", false, false, false, false, false), 3);
  EXPECT_EQ(tree.Read("out/p1"), NumberedLines(1, 2));
  EXPECT_EQ(tree.Read("out/p2"), NumberedLines(3, 7));
  EXPECT_EQ(tree.Read("out/p3"), NumberedLines(8, 10));

  // A count of 0 ends the split at once.
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "", "0", false, false, false, false, false), 0);
  EXPECT_EQ(tree.List("out"), Lines{});
}

TEST_F(SplitJoinTest, SplitTextKeepsLinuxLineEndsAndAddsAMissingOne) {
  tree.Mkdir("out");
  tree.Write("in.txt", "a\nb\nc");
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", "2", false, false, false, false, false), 2);
  EXPECT_EQ(Part(1), "a\nb\n");
  EXPECT_EQ(Part(2), "c\n");
}

TEST_F(SplitJoinTest, SplitTextIgnoringEmptyLines) {
  tree.Mkdir("out");
  tree.Write("in.txt", "a\r\n\r\n  \r\nb\r\nc\r\n\r\nd\r\ne\r\n");
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", "2", false, true, false, false, false), 3);
  EXPECT_EQ(Part(1), "a\r\nb\r\n");
  EXPECT_EQ(Part(2), "c\r\nd\r\n");
  EXPECT_EQ(Part(3), "e\r\n");
  EXPECT_TRUE(TestUi().Texts("message").empty());

  // An empty entry in the list stops the ignoring, with one warning.
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", "1;;1", false, true, false, false, false), 3);
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].kind, 1);
  EXPECT_EQ(TestUi().records[0].text,
            "Для списка порций деления  1;;1\r\nснят признак игнорирования пустых строк!");
  EXPECT_EQ(Part(1), "a\r\n");
  EXPECT_EQ(Part(2), "\r\n  \r\nb\r\nc\r\n\r\nd\r\n");  // 9 lines in all, less 1 and the later 1
  EXPECT_EQ(Part(3), "e\r\n");
}

TEST_F(SplitJoinTest, SplitTextMakesAtMostTheLimitOfParts) {
  tree.Mkdir("out");
  tree.Write("in.txt", NumberedLines(1, 300));
  EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", "1", false, false, false, false, false),
            MaxTextSplitParts);
  EXPECT_EQ(Part(255), NumberedLines(255, 255));
  EXPECT_EQ(Part(256), NumberedLines(256, 300));  // the last part takes the rest: no line is lost
}

TEST_F(SplitJoinTest, SplitTextAtPatternLines) {
  struct Case {
    const char* input;
    const char* pattern;
    bool keep, ignoreCase, trim, ignoreEmpty;
    Lines parts;
  } cases[] = {
      // The file begins with the pattern: pattern lines open the parts.
      {"==\r\na\r\nb\r\n==\r\nc\r\n", "==", true, false, false, false, {"==\r\na\r\nb\r\n", "==\r\nc\r\n"}},
      {"==\r\na\r\nb\r\n==\r\nc\r\n", "==", false, false, false, false, {"a\r\nb\r\n", "c\r\n"}},
      // Other lines first: pattern lines end the parts; an empty last part is not written.
      {"a\r\n==\r\nb\r\n==\r\n", "==", true, false, false, false, {"a\r\n==\r\n", "b\r\n==\r\n"}},
      {"a\r\n==\r\nb\r\n==\r\n", "==", false, false, false, false, {"a\r\n", "b\r\n"}},
      // Compared without case and surrounding blanks; the line is written as it was.
      {"x\r\n  Раздел \r\ny\r\n", "РАЗДЕЛ", true, true, true, false, {"x\r\n  Раздел \r\n", "y\r\n"}},
      {"x\r\n  Раздел \r\ny\r\n", "РАЗДЕЛ", true, false, true, false, {"x\r\n  Раздел \r\ny\r\n"}},
      // Empty lines left out entirely.
      {"\r\n==\r\n\r\na\r\n", "==", true, false, false, true, {"==\r\na\r\n"}},
      // No pattern line at all: one part.
      {"a\nb\n", "==", true, false, false, false, {"a\nb\n"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree("out"));
    tree.Mkdir("out");
    tree.Write("in.txt", c.input);
    EXPECT_EQ(SplitTextFile(tree("in.txt"), tree("out/"), "p", "txt", c.pattern, true, c.ignoreEmpty, c.keep,
                            c.ignoreCase, c.trim),
              static_cast<int>(c.parts.size()))
        << c.input;
    Lines parts;
    for (size_t k = 1; tree.Exists("out/p" + std::to_string(k) + ".txt"); ++k) parts.push_back(Part(k));
    EXPECT_EQ(parts, c.parts) << c.input;
  }
}

TEST_F(SplitJoinTest, SplitTextReportsAnInputItCannotOpen) {
  std::string name = tree("Missing.TXT");
  EXPECT_EQ(SplitTextFile(name, tree("out/"), "p", "txt", "3", false, false, false, false, false), 0);
  // The name as it is on disk.
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка ввода/вывода N2 :\r\n" + ShortenPath(name, 40) + "\r\n(файл не найден)"});
  TestUi().Clear();
  EXPECT_EQ(SplitTextFile(tree("no/such/in.txt"), tree("out/"), "p", "", "3", false, false, false, false, false), 0);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Ошибка ввода/вывода N3 :\r\n", 0), 0u);
  EXPECT_NE(TestUi().Texts("message")[0].find("\r\n(ошибочное имя файла)"), std::string::npos);
}

TEST_F(SplitJoinTest, JoinFilesByteForByte) {
  std::string a = Pattern(36000, 1), b = Pattern(36000, 2), c = Pattern(100, 3);
  tree.Write("my.dir/a.txt", a);
  tree.Write("my.dir/b.txt", b);
  tree.Write("my.dir/c.dat", c);
  // The dotted folder must not hide the files from the mask; an entry's blanks are trimmed.
  Lines list = {tree("my.dir/a.txt"), "  " + tree("my.dir/b.txt") + " ", tree("my.dir/c.dat"), tree("none.txt"), ""};
  EXPECT_EQ(JoinFiles(tree("joined.bin"), list, "*.txt"), 72000);
  EXPECT_EQ(tree.Read("joined.bin"), a + b);
  EXPECT_EQ(JoinFiles(tree("all.bin"), list, "*"), 72100);
  EXPECT_EQ(tree.Read("all.bin"), a + b + c);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(tree.List(), (Lines{"all.bin", "joined.bin", "my.dir/", "my.dir/a.txt", "my.dir/b.txt", "my.dir/c.dat"}));
}

TEST_F(SplitJoinTest, JoinIntoAnExistingTarget) {
  tree.Write("a.txt", "AAA");
  tree.Write("b.txt", "BBB");
  tree.Write("target.txt", "old");
  Lines list = {tree("a.txt"), tree("target.txt"), tree("b.txt")};

  TestUi().answers = {UiAnswer::No};
  EXPECT_EQ(JoinFiles(tree("target.txt"), list, "*"), JoinDeclined);
  EXPECT_EQ(tree.Read("target.txt"), "old");
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Файл " + tree("target.txt") + "\r\nуже существует. Заменить его?"});

  // Yes: the target may be one of the joined files; its old bytes are read before it is replaced.
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(JoinFiles(tree("target.txt"), list, "*"), 9);
  EXPECT_EQ(tree.Read("target.txt"), "AAAoldBBB");

  // A replay asks nothing and replaces nothing: the target as it was, and the reason said.
  TestUi().Clear();
  ScriptRunning = true;
  EXPECT_EQ(JoinFiles(tree("target.txt"), {tree("b.txt")}, "*"), JoinDeclined);
  ScriptRunning = false;
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(tree.Read("target.txt"), "AAAoldBBB");
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Файл " + tree("target.txt") + " уже существует.\r\nСценарий не заменяет существующие файлы"});
}

TEST_F(SplitJoinTest, AFileThatReplacesAnotherKeepsItsPermissions) {
  namespace fs = std::filesystem;
  auto mode = [&](const std::string& rel) { return fs::status(tree(rel)).permissions() & fs::perms::mask; };
  tree.Write("a.txt", "AAA");
  tree.Write("b.txt", "BBB");
  // An executable script and a file only its owner may read, each replaced by a join; a new
  // target gets the usual permissions of a new file.
  struct Case {
    const char* target;
    fs::perms perms;
  } cases[] = {{"run.sh", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
               {"private.txt", fs::perms::owner_read | fs::perms::owner_write}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    tree.Write(c.target, "old");
    fs::permissions(tree(c.target), c.perms);
    TestUi().answers = {UiAnswer::Yes};
    EXPECT_EQ(JoinFiles(tree(c.target), {tree("a.txt"), tree("b.txt")}, "*"), 6);
    EXPECT_EQ(tree.Read(c.target), "AAABBB");
    EXPECT_EQ(mode(c.target), c.perms);
  }
  EXPECT_EQ(JoinFiles(tree("new.txt"), {tree("a.txt")}, "*"), 3);
  EXPECT_EQ(mode("new.txt"), mode("a.txt"));
  // A part of a split that replaces an existing part keeps its permissions the same way.
  tree.Write("out/p1.bin", "old part");
  fs::permissions(tree("out/p1.bin"), fs::perms::owner_read | fs::perms::owner_write);
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(SplitFileBySizes(tree("a.txt"), tree("out/"), "p", "bin", "2"), 2);
  EXPECT_EQ(mode("out/p1.bin"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode("out/p2.bin"), mode("a.txt"));
}

TEST_F(SplitJoinTest, JoinWithoutAnyListedFileLeavesTheTargetAlone) {
  tree.Write("target.txt", "old");
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(JoinFiles(tree("target.txt"), {tree("x.txt"), tree("y.txt")}, "*"), JoinNothingFound);
  EXPECT_EQ(tree.Read("target.txt"), "old");
  EXPECT_EQ(tree.List(), Lines{"target.txt"});
}

TEST_F(SplitJoinTest, StoppedJoinLeavesTheTargetUntouched) {
  tree.Write("a.txt", Pattern(50000, 1));
  tree.Write("b.txt", Pattern(50000, 2));
  tree.Write("target.txt", "old");
  TestUi().answers = {UiAnswer::Yes};
  TestUi().escAfter = 2;  // Esc seen before the second file
  EXPECT_EQ(JoinFiles(tree("target.txt"), {tree("a.txt"), tree("b.txt")}, "*"), JoinStopped);
  ASSERT_TRUE(EDR);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(tree.Read("target.txt"), "old");
  EXPECT_EQ(tree.List(), (Lines{"a.txt", "b.txt", "target.txt"}));  // the temporary file is gone
}

}  // namespace

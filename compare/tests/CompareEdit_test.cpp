// Editing a compared file during the comparison by lines: the place of the caret and the
// characters there, edits in memory and across line ends, the window's name, size and modified
// flag, the disk file left as it was, the edit's protocol, the go-tos and saving a window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "compare/CompareEdit.h"
#include "compare/LineCompare.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

std::string Held(const TCompareFile& f) { return f.Pieces.Read(0, f.Pieces.Size()); }

class CompareEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompareTest();
    CompareFileName1.clear();
    CompareFileName2.clear();
  }
  void TearDown() override { SetProtocolTimeForTests("", ""); }

  void Start(const std::string& a, const std::string& b, int fileType = 0) {
    fa = WriteProgramFile("a.txt", a);
    fb = WriteProgramFile("b.txt", b);
    CompareRec.Cmp1.Name = fa;
    CompareRec.Cmp2.Name = fb;
    CompareOptions opt;
    opt.FileType = fileType;
    ASSERT_TRUE(CompareFilesByLines(CompareRec, opt, true));
  }
  std::string fa, fb;
};

TEST_F(CompareEdit, TheCaretsPlaceAndItsCharacters) {
  Start("abcdef\r\nxy\r\n", "abXYef\r\nxz\r\n");
  TCompareEditPlace p;
  // Screen row 0 is F1's row of line 1, row 1 F2's; a click on F2's row stands for F1's too.
  ASSERT_TRUE(LocateCompareEdit(CompareRec, 1, 1, 2, p));
  EXPECT_EQ(p.ScreenRow, 0);
  EXPECT_EQ(p.Line, 1);
  EXPECT_EQ(p.Column, 2);
  EXPECT_EQ(p.Byte, 2);
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 2, false), "cd");
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 2, true), "XY");
  // None past the row's end.
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 10, false), "cdef");
  // F2's partner row lies above it; line 2 starts at byte 8.
  ASSERT_TRUE(LocateCompareEdit(CompareRec, 2, 4, 1, p));
  EXPECT_EQ(p.ScreenRow, 4);
  EXPECT_EQ(p.Byte, 9);
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 1, false), "z");
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 1, true), "y");
  // No line of the window there.
  EXPECT_FALSE(LocateCompareEdit(CompareRec, 1, 7, 0, p));
}

TEST_F(CompareEdit, BinaryCharactersInTheDollarNotation) {
  Start(std::string("AB\x01\xff", 4), std::string("AC\x01\xfe", 4), 1);
  TCompareEditPlace p;
  ASSERT_TRUE(LocateCompareEdit(CompareRec, 1, 0, 1, p));
  EXPECT_TRUE(p.Binary);
  EXPECT_EQ(p.Byte, 1);
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 3, false), "$42$01$ff");
  EXPECT_EQ(CompareEditSymbols(CompareRec, p, 3, true), "$43$01$fe");
}

// Each edit on F1 of "abcdef\r\nxy\r\n": what the window then holds.
TEST_F(CompareEdit, EditsChangeOnlyTheHeldText) {
  struct Case {
    const char* What;
    std::int64_t Line;
    TPos Position;
    int Count;
    const char* In;
    const char* Out;
    const char* Held;
    std::int64_t Lines;
  } cases[] = {
      {"two replaced", 1, 3, 2, "cd", "XY", "abXYef\r\nxy\r\n", 2},
      {"count 0 inserts", 1, 3, 0, "", "XY", "abXYcdef\r\nxy\r\n", 2},
      {"longer output", 2, 2, 1, "y", "yyy", "abcdef\r\nxyyy\r\n", 2},
      {"never past the line's end", 1, 5, 9, "ef", "!", "abcd!\r\nxy\r\n", 2},
      {"a typed line end splits the line", 1, 4, 0, "", "$0d$0a", "abc\r\ndef\r\nxy\r\n", 3},
      {"a removed line end joins lines", 1, 7, 2, "$0d$0a", "", "abcdefxy\r\n", 1},
      {"an empty output deletes", 2, 1, 2, "xy", "", "abcdef\r\n\r\n", 2},
      // Typed text before the first "$" is kept.
      {"text around an escape", 2, 2, 1, "y", "Y$0dZ", "abcdef\r\nxY\rZ\r\n", 2},
      // A "$" without two hexadecimal digits is a character as typed.
      {"$G1 stays as typed", 1, 1, 1, "a", "$G1", "$G1bcdef\r\nxy\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Start("abcdef\r\nxy\r\n", "abcdef\r\nxy\r\n");
    const std::string diskBefore = Bytes(fa);
    TCompareEdit e{1, false, c.Line, c.Position, c.Count, c.In, c.Out};
    ASSERT_TRUE(ApplyCompareEdit(CompareRec, e));
    EXPECT_EQ(Held(CompareRec.Cmp1), c.Held);
    EXPECT_EQ(CompareRec.Cmp1.FileSize, static_cast<TPos>(std::string(c.Held).size()));
    EXPECT_EQ(CompareRec.Cmp1.LineCount, c.Lines);
    EXPECT_TRUE(CompareRec.Cmp1.Modified);
    EXPECT_FALSE(CompareRec.Cmp2.Modified);
    EXPECT_EQ(Bytes(fa), diskBefore);
    // Nothing was written beside the compared file.
    EXPECT_FALSE(fs::exists(ToFsPath(ProgramFile("ququ"))));
    EXPECT_FALSE(fs::exists(ToFsPath(ProgramFile("a.edt"))));
  }
}

TEST_F(CompareEdit, NameSizeAndDiskNameFollowTheEdits) {
  Start("abcdef\r\n", "abcdef\r\n");
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {2, false, 1, 1, 1, "a", "Q"}));
  EXPECT_EQ(CompareRec.Cmp2.Name, ProgramFile("b.edt"));
  EXPECT_EQ(CompareFileName2, fb);
  // A second edit keeps the disk name remembered at the first.
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {2, false, 1, 2, 1, "b", "RR"}));
  EXPECT_EQ(CompareFileName2, fb);
  EXPECT_EQ(CompareRec.Cmp2.Name, ProgramFile("b.edt"));
  EXPECT_EQ(Held(CompareRec.Cmp2), "QRRcdef\r\n");
  EXPECT_EQ(CompareRec.Cmp2.FileSize, 9);
  // The page shows the edited text and marks the differences.
  EXPECT_EQ(CompareRec.Rows[1].Text, "QRRcdef");
  EXPECT_FALSE(CompareRec.Rows[0].Marks.empty());
  EXPECT_EQ(CompareRec.StatusText, "Сравнение файлов: a.txt(8бт)  и  b.edt(9бт)");
  // A position outside the file is refused and changes nothing.
  EXPECT_FALSE(ApplyCompareEdit(CompareRec, {2, false, 5, 1, 1, "x", "y"}));
  EXPECT_EQ(Held(CompareRec.Cmp2), "QRRcdef\r\n");
}

TEST_F(CompareEdit, BinaryEditByByteNumber) {
  Start(std::string("AB\x01\xff", 4), std::string("AC\x01\xfe", 4), 1);
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {1, true, 1, 3, 1, "$ff", "$fe$0a"}));
  EXPECT_EQ(Held(CompareRec.Cmp1), std::string("AB\x01\xfe\n", 5));
  EXPECT_EQ(CompareRec.Cmp1.FileSize, 5);
}

TEST_F(CompareEdit, TheEditsProtocolIsAppended) {
  Start("abc\r\n", "abX\r\n");
  WriteProgramFile("_protoc.txt", "earlier\r\n");
  const TCompareEdit e{1, false, 1, 3, 1, "c", "X"};
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, e));
  const std::int64_t top = CompareRec.Cmp1.Pos.Line;
  ASSERT_TRUE(AppendCompareEditProtocol(CompareRec, e));
  const std::string rule(55, '=');
  EXPECT_EQ(Bytes(ProgramFile("_protoc.txt")),
            "earlier\r\n\r\n\r\nРедактирование F1:  " + ProgramFile("a.edt") +
                " ( 1 строка,3 байт  )\r\nКонтекстная замена: c --> X\r\n\r\n" + rule +
                "\r\n<номер строки>: \r\n<F1>: <символьная строка>\r\n* - отличающиеся символы в строках файлов\r\n"
                "<F2>: <символьная строка>\r\n<номера байтов отличия, [...] - при разной длине строк>\r\n"
                "  (счет байтов от 0)\r\n" +
                rule + "\r\n\r\nФайлы совпадают\r\n\r\nКонец сравнения файлов\r\n");
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, top);
  // An edit that leaves a difference lists it.
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {2, false, 1, 1, 1, "a", "Z"}));
  ASSERT_TRUE(AppendCompareEditProtocol(CompareRec, {2, false, 1, 1, 1, "a", "Z"}));
  const std::string p = Bytes(ProgramFile("_protoc.txt"));
  EXPECT_NE(p.find("Редактирование F2:  " + ProgramFile("b.edt")), std::string::npos);
  EXPECT_NE(p.find("Строка: 000001\r\nF1:abX\r\n"), std::string::npos);
  EXPECT_NE(p.find("Байты отличия: 0"), std::string::npos);
}

TEST_F(CompareEdit, GoingToALineAndToAByte) {
  std::string a, b;
  for (int i = 1; i <= 40; ++i) {
    a += "line " + std::to_string(i) + "\r\n";
    if (i <= 30) b += "row " + std::to_string(i) + "\r\n";
  }
  Start(a, b);
  GotoCompareLine(CompareRec, 12);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 12);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 12);
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000012");
  // Beyond F2's lines only F1 moves.
  GotoCompareLine(CompareRec, 35);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 35);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 12);
  // Byte 20 of F1 is "l" of line 3 ("line 1\r\n" 8 bytes, "line 2\r\n" 8 bytes): column 4.
  EXPECT_EQ(GotoCompareByte(CompareRec, 1, 20), 4);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 3);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 3);
}

TEST_F(CompareEdit, GoingToAByteOfABinaryComparison) {
  // Rows of 70 bytes: byte 150 (from 0) stands in row 3 at column 10; both windows go there.
  Start(std::string(300, 'a'), std::string(200, 'b'), 1);
  EXPECT_EQ(GotoCompareByte(CompareRec, 1, 150), 10);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 3);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 3);
  EXPECT_EQ(CompareRec.Rows[0].Offset, 140);
  // The last byte of a row stays in that row.
  EXPECT_EQ(GotoCompareByte(CompareRec, 1, 69), 69);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 1);
}

TEST_F(CompareEdit, SavingAWindowInPlaceAndUnderAnotherName) {
  Start("abc\r\n", "abc\r\n");
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {1, false, 1, 2, 1, "b", "$0d$0a"}));
  const std::string other = ProgramFile("saved.txt");
  ASSERT_TRUE(SaveCompareFile(CompareRec, 1, other));
  EXPECT_EQ(Bytes(other), "a\r\nc\r\n");
  EXPECT_EQ(Bytes(fa), "abc\r\n");
  // In place onto the file the window was loaded from; the window reads on.
  ASSERT_TRUE(ApplyCompareEdit(CompareRec, {1, false, 2, 1, 1, "c", "C"}));
  ASSERT_TRUE(SaveCompareFile(CompareRec, 1, CompareFileName1));
  EXPECT_EQ(Bytes(fa), "a\r\nC\r\n");
  EXPECT_EQ(Held(CompareRec.Cmp1), "a\r\nC\r\n");
  // A folder without write permission: reported, the window's text kept.
  const fs::path locked = ToFsPath(ProgramFile("locked"));
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(locked.c_str(), W_OK) != 0) {
    EXPECT_FALSE(SaveCompareFile(CompareRec, 1, ProgramFile("locked") + "/x.txt"));
    EXPECT_EQ(Held(CompareRec.Cmp1), "a\r\nC\r\n");
    EXPECT_FALSE(fs::exists(locked / "x.txt"));
  }
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace

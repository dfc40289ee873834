// BlockConv: recoding and letter case of spans of the edit block, archive cells and system
// variables, by ranges or by a selection file.
#include <gtest/gtest.h>

#include "context/BlockFunctions.h"
#include "context/ContextState.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

#include "BlockTesting.h"

namespace {

class BlockConvTest : public BlockRunTest {
 protected:
  // Prepared parameters: block, line range, character range or selection file, language mode,
  // case mode, write flag.
  static bool Conv(const Lines& given) {
    Lines p = {"", "1..-1", "1..-1", "", "", "false"};
    for (size_t i = 0; i < given.size(); ++i) p[i] = given[i];
    TStringList params;
    for (const std::string& s : p) params.Add(s);
    return ExecBlockConv(params);
  }
};

TEST(ConvertSpan, BoundsAreCutToTheLineAndABackwardSpanIsEmpty) {
  const struct {
    const char* line;
    int c1, c2;
    const char* want;
  } cases[] = {
      {"abcdef", 3, -1, "abCDEF"},  {"abcdef", 0, 5, "abcdef"},  // a range beginning with 0 changes nothing
      {"abcde", 10, 20, "abcdE"},                                // both bounds cut to the last character
      {"abcdef", -2, -1, "abcdEF"}, {"abc", -10, 2, "ABc"},      // a start before the line is its first character
      {"abcdef", 4, 2, "abcdef"},                                // backward: nothing (and nothing doubled)
      {"abcdef", -1, -3, "abcdef"}, {"", 1, -1, ""},
      {"abc", 2, 2, "aBc"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertSpan(c.line, c.c1, c.c2, "up", ""), c.want) << c.line << c.c1 << c.c2;
  // Recoding happens before the case change.
  EXPECT_EQ(ConvertSpan("ghbdtn", 1, -1, "", "en"), "привет");
  EXPECT_EQ(ConvertSpan("ghbdtn", 1, -1, "up", "en"), "ПРИВЕТ");
  EXPECT_EQ(ConvertSpan("Рубли", 1, -1, "dn", ""), "рубли");
  EXPECT_EQ(ConvertSpan("текст", 1, -1, "xx", "yy"), "текст");  // unknown modes change nothing
}

TEST_F(BlockConvTest, LineAndCharacterRangesOfEachKindOfBlock) {
  Block({"one", "two", "three"});
  ASSERT_TRUE(Conv({"", "2..-1", "1..1", "", "up"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"one", "Two", "Three"}));
  ASSERT_TRUE(Conv({"{10}", "1", "2..3", "", "up"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"oNE", "Two", "Three"}));

  // A KOI8-R cell read as Windows-1251 text, and a variable whose second line goes up.
  ArchiveCells.Add("x");
  ArchiveCells.Add(RecodeByTable("Ёлка\r\nдом", TabWinKoi));
  ASSERT_TRUE(Conv({"{{2}}", "1..-1", "1..-1", "koiwin"}));
  EXPECT_EQ(ArchiveCells[1], "Ёлка\r\nдом");
  SysVarValues.Add("");
  SysVarValues.Add("abc\r\ndef");
  ASSERT_TRUE(Conv({"sysvar1", "-1", "1..-1", "", "up"}));
  EXPECT_EQ(SysVarValues[1], "abc\r\nDEF");
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(BlockResultStatus(BlockGroup::Conv), "true");
}

TEST_F(BlockConvTest, SelectionFileSpans) {
  Block({"aaaa", "bbbb", "cccc"});
  // "L c1 c2" a line; a missing third field is the first; lines outside the range are skipped.
  ASSERT_TRUE(WriteFileAtomic(SysFileName(0), "1 2 3\r\n3 2 \r\n9 1 1\r\n"));
  ASSERT_TRUE(Conv({"", "1..-1", "sysfile", "", "up"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"aAAa", "bbbb", "cCcc"}));
  ASSERT_TRUE(Conv({"", "2..3", "sysfile", "", "dn"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"aAAa", "bbbb", "cccc"}));
  // A missing file selects nothing; the call succeeds and the block stays.
  ASSERT_TRUE(Conv({"", "1..-1", ProgramFile("absent.txt"), "", "up"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"aAAa", "bbbb", "cccc"}));
  // A line that is no span stops the reading, and nothing is written back.
  ASSERT_TRUE(WriteFileAtomic(SysFileName(1), "2 1 1\r\nдва x\r\n"));
  EXPECT_FALSE(Conv({"", "1..-1", "sysfile1", "", "up"}));
  EXPECT_EQ(LastMessage(), "Функция BlockConv:\r\nнедопустимый контекст замены> два x\r\nв файле sysfile1");
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"aAAa", "bbbb", "cccc"}));
}

TEST_F(BlockConvTest, TheRunsLineTakesTheConversionOnlyWhenItIsTheSelectedLine) {
  Block({"first", "second"});
  ASSERT_TRUE(WriteFileAtomic(SysFileName(0), "1 1 1\r\n2 1 1\r\n"));
  EDR->OutputLine = "after the block";
  ASSERT_TRUE(Conv({"", "1..-1", "sysfile", "", "up"}));
  EXPECT_EQ(EDR->OutputLine, "after the block");  // another line of the file is not overwritten
  Block({"first", "second"});
  EDR->OutputLine = "second";
  ASSERT_TRUE(Conv({"", "1..-1", "sysfile", "", "up"}));
  EXPECT_EQ(EDR->OutputLine, "Second");
}

TEST_F(BlockConvTest, WriteFlagWritesTheBlockToTheOutput) {
  HoldOutputLines = true;
  HeldOutputLines.Add("head");
  HeldOutputLines.Add("abc");
  EDR->GroupOpen = true;
  EDR->OutputMark = 1;
  Block({"abc"});
  ASSERT_TRUE(Conv({"", "1..-1", "1..-1", "", "up", "TRUE"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"head", "ABC"}));
  EXPECT_TRUE(EDR->FileChanged);
  // Not while a summary of edited lines is collected.
  EDR->SummaryFileOn = true;
  Block({"xyz"});
  ASSERT_TRUE(Conv({"", "1..-1", "1..-1", "", "up", "true"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"head", "ABC"}));
}

TEST_F(BlockConvTest, RefusedCalls) {
  ArchiveCells.Add("a");
  const struct {
    Lines params;
    const char* message;
  } cases[] = {
      {{"", "1..-1", "1..-1", "", "up", "yes"}, "недопустимый параметр N5"},
      {{"{{5}}"}, "нет архива редактирования"},
      {{"{{x}}"}, "недопустимый номер блока> x"},
      {{"syslist1"}, "недопустимый параметр чтения/записи> syslist1"},
      {{"sysvarq"}, "недопустимый параметр чтения/записи> sysvarq"},
      {{"plain"}, "недопустимый параметр чтения/записи> plain"},
      {{"", "1..x"}, "недопустимый диапазон блока> 1..x"},
      {{"", "a"}, "недопустимый диапазон блока> a.."},
      {{"", "4..5"}, "недопустимый диапазон блока> 4..5"},
      {{"", "1..-1", "2..y"}, "недопустимый диапазон блока> 2..y"},
  };
  for (const auto& c : cases) {
    Block({"abc", "def"});
    TestUi().Clear();
    EXPECT_FALSE(Conv(c.params)) << c.message;
    EXPECT_EQ(LastMessage(), std::string("Функция BlockConv:\r\n") + c.message);
    EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"abc", "def"}));
    EXPECT_EQ(ArchiveCells.Count(), 1);  // the archive is not padded
    EXPECT_EQ(BlockResultStatus(BlockGroup::Conv), "false");
  }
}

}  // namespace

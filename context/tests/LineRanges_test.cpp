// Line ranges, side-list references, loop references, archive growth and the "{{...}}" finder.
#include <gtest/gtest.h>

#include "context/ContextErrors.h"
#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Each argument becomes one list item, even when it is empty or holds a line break itself, so a
// test can build lists with odd lines.
TStringList Lines(std::initializer_list<const char*> items) {
  TStringList l;
  for (const char* s : items) l.Add(s);
  return l;
}

// The tests work on global state (loop stack, held lines, current row, side lists), so each one
// starts from a reset and does not depend on what ran before it.
class LineRangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContextStateForTests();
    SideLists = {};
  }
};

TEST_F(LineRangesTest, RangesCountNegativeNumbersFromTheEnd) {
  const TStringList three = Lines({"a", "b", "c"});
  std::string text;
  GetLinesText(&three, 2, -1, text, false);
  EXPECT_EQ(text, "b\r\nc");
  // The same string is passed again, so the empty result also shows that the old text is replaced.
  // A reversed range and a start of 0 both give nothing; 0 is not moved up to 1.
  GetLinesText(&three, 3, 2, text, false);
  EXPECT_EQ(text, "");
  GetLinesText(&three, 0, 2, text, false);
  EXPECT_EQ(text, "");
  GetLinesText(nullptr, 1, 1, text, false);
  EXPECT_EQ(text, "");
  const TStringList gaps = Lines({"a", "", "\r\n", "d", ""});
  // An item that is only a line break adds one break, just like an empty item, and an empty last
  // item still adds its own. With the last flag on, both kinds are skipped.
  GetLinesText(&gaps, 1, 5, text, false);
  EXPECT_EQ(text, "a\r\n\r\n\r\nd\r\n\r\n");
  GetLinesText(&gaps, 1, 5, text, true);
  EXPECT_EQ(text, "a\r\nd");

  const TStringList five = Lines({"1", "2", "3", "4", "5"});
  int from = -1, to = 5;
  // The bounds are rewritten in place: -1 in a list of five becomes 5.
  EXPECT_TRUE(Raise(NormalizeLineRange(five, from, to)));
  EXPECT_EQ(from, 5);
  from = 1;
  to = 6;
  // A bound past the end is an error and is not clamped, but an empty list accepts even 3..9.
  EXPECT_FALSE(Raise(NormalizeLineRange(five, from, to)));
  TStringList empty;
  from = 3;
  to = 9;
  EXPECT_TRUE(Raise(NormalizeLineRange(empty, from, to)));
}

TEST_F(LineRangesTest, TextAroundAndOutsideARange) {
  const TStringList three = Lines({"a", "b", "c"});
  std::string after, before;
  GetTextAroundRange(&three, 2, 2, false, after, before, false);
  EXPECT_EQ(before, "a");
  EXPECT_EQ(after, "b\r\nc");
  GetTextAroundRange(&three, 2, 2, true, after, before, false);
  EXPECT_EQ(before, "a\r\nb");
  EXPECT_EQ(after, "c");
  // An empty range (to before from) never reads outside the list.
  GetTextAroundRange(&three, 3, 1, true, after, before, false);
  EXPECT_EQ(before, "a\r\nb");
  EXPECT_EQ(after, "");
  GetTextAroundRange(&three, 3, 1, false, after, before, false);
  EXPECT_EQ(before, "");
  EXPECT_EQ(after, "a\r\nb\r\nc");
  GetTextAroundRange(&three, 9, 12, false, after, before, false);
  EXPECT_EQ(after, "");
  GetTextOutsideRange(&three, 2, 2, after, before, false);
  EXPECT_EQ(before, "a");
  EXPECT_EQ(after, "c");
  // Here a reversed range leaves both sides empty, unlike GetTextAroundRange, which still returns
  // text for 3..1.
  GetTextOutsideRange(&three, 3, 2, after, before, false);
  EXPECT_EQ(before + after, "");
}

TEST_F(LineRangesTest, CopyLinesToTheHeldLinesOrTheFile) {
  CreateEditRec();
  const TStringList lines = Lines({"a", "b", "c"});
  HoldOutputLines = true;
  HeldOutputLines.Add("x");
  HeldOutputLines.Add("y");
  std::int64_t written = 1;
  EXPECT_TRUE(Raise(CopyLinesToResult(&lines, "", written, true, false, false, 3, 2)));
  EXPECT_EQ(HeldOutputLines.Text(), "x\r\nb\r\nc\r\n");
  EXPECT_EQ(written, 3);
  HoldOutputLines = false;
  const std::string out = ProgramFile("ququ");
  ASSERT_TRUE(WriteFileAtomic(out, "keep\r\ndrop"));
  // For a file the counter is a byte offset: 6 keeps "keep" and its line break, then the four
  // bytes of "a\r\nb" overwrite "drop" and bring it to 10.
  written = 6;
  InBoundaryContexts = true;
  EXPECT_TRUE(Raise(CopyLinesToResult(&lines, out, written, true, false, false, 2, 1)));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  EXPECT_EQ(bytes, "keep\r\na\r\nb");
  EXPECT_EQ(written, 10);
  EXPECT_TRUE(BoundaryOutputWritten);
  FreeEditRec();
}

TEST_F(LineRangesTest, SideListReferences) {
  SideLists.Exists = true;
  SideLists.Left = {"l1", "l2"};
  SideLists.Right = {"r1", "r2", "r3"};
  std::string value;
  EXPECT_TRUE(GetSideListRef("leftlist", value));
  EXPECT_EQ(value, "l1");
  EXPECT_TRUE(GetSideListRef(" RightList:3", value));
  EXPECT_EQ(value, "r3");
  EXPECT_FALSE(GetSideListRef("rightlist:-1", value));  // no list drives the run
  CurrentListRow = 2;
  // -1 stands for the current row, here 2; other negative numbers are refused.
  EXPECT_TRUE(GetSideListRef("rightlist:-1", value));
  EXPECT_EQ(value, "r2");
  EXPECT_FALSE(GetSideListRef("leftlist:x", value));
  EXPECT_FALSE(GetSideListRef("leftlist:-2", value));
  EXPECT_FALSE(GetSideListRef("list", value));
  CreateSysStores();
  SysVarValues.Add("\"1\"");
  // The index may come from a system variable, whose stored value loses its quotes before it is
  // read as a number.
  EXPECT_TRUE(GetSideListRef("rightlist:sysvar0", value));
  EXPECT_EQ(value, "r1");
  // Until the list window exists the lists are empty: a usable reference without a line.
  SideLists = {};
  EXPECT_TRUE(GetSideListRef("leftlist:1", value));
  EXPECT_EQ(value, "");
  std::string text = "a &leftlist b";
  // Level -1 selects no loop, yet side-list references are still replaced. The missing line
  // becomes empty text, the space after the reference goes with it, and only this call shows a
  // message, not the lookup above.
  SubstLoopRefs(ScriptLoopStack, -1, text);
  EXPECT_EQ(text, "a b");
  const auto shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Нет строки подстановки левого/правого списка.\r\nПереопределите левый/правый список!)");
}

TEST_F(LineRangesTest, LoopReferencesTakeWordsOfTheCurrentLine) {
  std::vector<TScriptLoop> loops(2);
  loops[0].Number = 1;
  loops[0].Values.Add("outer one");
  loops[1].Number = 2;
  loops[1].Values.Add("zero");
  loops[1].Values.Add("  a   b  c ");
  // Current counts from zero, so the inner loop stands on its second value, where runs of spaces
  // separate the words.
  loops[1].Current = 1;
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"x &2 y", "x by"},
      {"&1 &3", "ac"},
      {"&0", "1"},
      {"&5 z", "z"},
      {"&| x", "&| x"},
      {"&2|1 !", "one!"},
      {"&1|9 q", "&1|9 q"},
      {"&x q", "&x q"},
      {"no refs", "no refs"},
      {"&2&1", "&2a"},
  };
  // A replaced reference takes the following space with it, so "x &2 y" gives "x by", and a word
  // that does not exist becomes empty. "&2|1" takes word 2 from the loop whose Number is 1; an
  // unknown loop number leaves the text untouched, as does a reference directly followed by
  // another "&".
  for (const auto& c : cases) {
    std::string text = c.text;
    SubstLoopRefs(loops, 1, text);
    EXPECT_EQ(text, c.result) << c.text;
  }
  // Quoted words are counted quote-aware and unquoted.
  loops[1].Values[1] = "\"a b\" c";
  std::string text = "&1 ";
  SubstLoopRefs(loops, 1, text);
  EXPECT_EQ(text, "a b");
  // A value holding "&" is not substituted again.
  loops[1].Values[1] = "&1";
  text = "&1 x";
  SubstLoopRefs(loops, 1, text);
  EXPECT_EQ(text, "&1x");
}

TEST_F(LineRangesTest, ArchiveGrowthAndArgumentClose) {
  ArchiveCells.Clear();
  ArchiveCells.Add("one");
  EnsureArchiveCells(3);
  EXPECT_EQ(ArchiveCells.Count(), 3);
  EXPECT_EQ(ArchiveCells[0], "one");
  // Asking for fewer cells than exist does not shrink the list.
  EnsureArchiveCells(2);
  EXPECT_EQ(ArchiveCells.Count(), 3);
  int length = 0;
  // Position 6, counted from 1, is the opening "{{", and the length of 5 covers "{{2}}" with both
  // brace pairs. Text stuck to the closing braces or a missing close makes the search fail.
  EXPECT_TRUE(FindExprClose("f(a, {{2}} ,b)", 6, length));
  EXPECT_EQ(length, 5);
  EXPECT_FALSE(FindExprClose("f(a, {{2}}x,b)", 6, length));
  EXPECT_FALSE(FindExprClose("f({{2}}, b)", 3, length));
  EXPECT_FALSE(FindExprClose("f(a, {{2", 6, length));
}

}  // namespace

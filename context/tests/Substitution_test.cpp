/*
 * Runs texts with placeholders through the substitution stages and compares the results: system
 * variables, group texts with ranges, archive cells, edit-block lines, position markers and lines
 * of list files, then the evaluation of the substituted text as an expression. Small helpers wrap
 * a single stage and hand back its output, mostly for tables of text and expected value. The
 * stages read and grow global stores such as SysVarValues, ArchiveCells and SysListRegistry, so
 * the order of checks inside a test matters. The fixture creates and clears these stores around
 * each test, while EDR is created by the tests that need it.
 */
#include <gtest/gtest.h>

#include "context/ContextErrors.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

class Substitution : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSysStores();
    // Row conditions leave their results in these globals, and substitution reads them, so
    // leftovers would change the expected texts.
    CondIterLeft = CondIterRight = TrueConditionNumber = 0;
    CondValueLeft = CondValueRight = CondLoopLeft = CondLoopRight = "";
    ArchiveCells.Clear();
  }
  void TearDown() override {
    FreeSysLists();
    FreeEditRec();
  }
};

// With quoteAll a value is quoted inside other text too; without it, "x=sysvar2" takes the bare
// value.
std::string Vars(const std::string& text, bool quoteAll = false) {
  std::string r;
  SubstituteSystemVariables(text, r, quoteAll);
  return r;
}

// Group list of the line "ab cd" with group 1 "ab" and group 2 "cd".
TStringList TwoGroups() {
  // Spans are 1-based and include both ends: "4|5" is "cd" in "ab cd". The last entry, without
  // marker, spans the whole context.
  TStringList g;
  for (const char* s : {">1", "1|2", ">2", "4|5", "1|5"}) g.Add(s);
  return g;
}

struct Result {
  bool error;
  std::string value;
};

// The iteration is passed as text: "-1" outside a loop, a number inside one. The value is returned
// on failure too, so a test has to look at error before trusting it.
Result Params(const std::string& text, const TStringList* groups, const std::string& line,
              const std::string& iteration = "-1", bool quoted = false, const TStringList* listRef = nullptr) {
  std::string r;
  const bool err = !Raise(SubstituteParameters(groups, line, iteration, text, r, quoted, false, listRef));
  return {err, r};
}

std::vector<std::string> Messages() {
  std::vector<std::string> out;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") out.push_back(r.text);
  return out;
}

}  // namespace

// The number is a zero-based index, so sysvar2 is the third value added. A trailing "_" asks for
// the size: "sysvar2_" gives 3, the length of abc without its quotes, and "syslist3_" gives the
// number of lines. In "sysvar&sysvar1" the inner variable is read first; its value 2 makes the
// whole sysvar2.
TEST_F(Substitution, SystemVariables) {
  SysVarValues.Add("");
  SysVarValues.Add("2");
  SysVarValues.Add("\"abc\"");
  const std::pair<const char*, const char*> cases[] = {
      {"sysvar2", "\"abc\""},            // alone: quoted, without its own quotes
      {"x=sysvar2", "x=abc"},            {"xsysvar2", "xsysvar2"},
      {"&sysvar2", "&sysvar2"},          {"SysVar2 b", "\"abc\" b"},
      {"sysvar2_", "\"3\""},             {"a sysvar2_x", "a 3x"},
      {"sysvar2|2..3", "sysvar2|2..3"},  // the range is left for the parameter pass
      {"sysvar&sysvar1", "\"abc\""},     {"sysvar&q", "sysvar&q"},
      {"syslist3", "syslist3"},          {"syslist3_", "\"0\""},
      {"(syslist3_,", "(\"0\","},        {"sysvar", "\"\""},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Vars(text), value) << text;
  EXPECT_EQ(Vars("x=sysvar2", true), "x=\"abc\"");
  // Reading a variable past the end grows the store up to it: indexes 0 to 7 make eight entries.
  Vars("a sysvar7 b");
  EXPECT_EQ(SysVarValues.Count(), 8);
  int index = -1;
  std::string number;
  EXPECT_TRUE(ReadSysListRef("syslist3", index, number, 1));
  EXPECT_EQ(SysListRegistry->Name(index), "syslist3");
  // an absurd number is no reference and grows nothing
  EXPECT_EQ(Vars("sysvar99999999"), "sysvar99999999");
  EXPECT_EQ(SysVarValues.Count(), 8);
}

// "l*" and "r*" stand for the iteration numbers when no letter touches them, so "xl*" and "l*x"
// stay as written. The table runs before an edit record exists, and sysretblk is then empty.
TEST_F(Substitution, RowConditionValues) {
  CondIterLeft = 4;
  CondIterRight = 7;
  CondValueLeft = "left";
  TrueConditionNumber = 2;
  const std::pair<const char*, const char*> cases[] = {
      {"a l* b", "a 4 b"}, {"xl*", "xl*"},           {"(r*)", "(7)"},       {"l*'", "4'"},
      {"l*x", "l*x"},      {"syslval", "left"},      {"asyslval", "asyslval"}, {"syslvalx", "syslvalx"},
      {"sysncond!", "2!"}, {"sysliter-sysriter", "4-7"}, {"sysretblk", ""},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Vars(text), value) << text;
  CreateEditRec();
  EDR->ReturnStack = std::make_unique<TStringList>();
  // The part before the colon is the value.
  EDR->ReturnStack->Add("|2|:5");
  EXPECT_EQ(Vars("sysretblk"), "|2|");
  EXPECT_EQ(Vars("syslval", true), "\"left\"");
}

TEST_F(Substitution, GroupTextsAndRanges) {
  const TStringList g = TwoGroups();
  const std::string line = "ab cd";
  // A range counts characters from 1, or from the end when negative. In "{2}|-2+1..*" the start is
  // -2 + 1 = -1, the last character of "cd". The comma in "{2}|1..1,x" ends the range and stays in
  // the text.
  const std::pair<const char*, const char*> cases[] = {
      {"{1}", "ab"},      {"{2}|2", "d"},       {"{2}|-1", "d"},
      {"<{1}>", "<ab>"},  {"{2}|1..1,x", "c,x"}, {"{1}{2}", "abcd"},   {"{x}", "{x}"},
      {"{2}|-2+1..*", "d"},
  };
  for (const auto& [text, value] : cases) {
    const Result r = Params(text, &g, line, "-1");
    EXPECT_FALSE(r.error) << text;
    EXPECT_EQ(r.value, value) << text;
  }
  EXPECT_EQ(Params("{1} {2}", &g, line, "-1", true).value, "\"ab\" \"cd\"");
  EXPECT_EQ(Params("x{1}", &g, line, "-1", true).value, "x\"ab\"");
  // After two letters the quoted value is set off by a blank; after the single "x" above it is
  // not.
  EXPECT_EQ(Params("xy{1}", &g, line, "-1", true).value, "xy \"ab\"");
  // the whole found context, inside loops only
  EXPECT_EQ(Params("{*}", &g, line, "1").value, "ab cd");
  TStringList blanks;
  for (const char* s : {">1", "1|4", "1|4"}) blanks.Add(s);
  // The position of the sign decides the order. "~1..3" cuts "  a" first and then trims it to "a";
  // "non1..1" skips the leading blanks first and then takes the first character.
  EXPECT_EQ(Params("{1}|~1..3", &blanks, "  ab").value, "a");
  EXPECT_EQ(Params("{1}|non1..1", &blanks, "  ab").value, "a");
  TStringList words;
  for (const char* s : {">1", "1|9", "1|9"}) words.Add(s);
  // Two single quotes between the bounds choose words, and a quoted piece counts as one word.
  // Taken alone, that word loses its quotes; as part of "1''2" it keeps them.
  EXPECT_EQ(Params("{1}|1''2", &words, "a \"b c\" d").value, "a \"b c\"");
  EXPECT_EQ(Params("{1}|2''2", &words, "a \"b c\" d").value, "b c");
  EXPECT_EQ(Params("{1}|-1''-1", &words, "a \"b c\" d").value, "d");
  // a second range cuts the words chosen; "~" trims the piece at its end
  TStringList three;
  for (const char* s : {">1", "1|8", "1|8"}) three.Add(s);
  // Words 2 to 3 are "cd ef", and the second range takes the first character of that.
  EXPECT_EQ(Params("{1}|2''3|1..1", &three, "ab cd ef").value, "c");
  EXPECT_EQ(Params("{1}|2..3~", &three, "ab cd ef").value, "b");
  EXPECT_EQ(Params("{1}|-2..*", &three, "ab cd ef").value, "ef");
  EXPECT_EQ(Params("({1}|1..2,{1}|-1)", &three, "ab cd ef").value, "(ab,f)");
  // words from the list handed in
  TStringList list;
  list.Add("w1");
  list.Add("w2");
  // Both bounds are the iteration number 2, which picks the second entry of the list in place of a
  // word of the line.
  EXPECT_EQ(Params("{1}|*''*", &words, "a b", "2", false, &list).value, "w2");
  SysVarValues.Add("hello");
  EXPECT_EQ(Params("sysvar0|2..3", nullptr, "").value, "el");
  // With "non" as the iteration a range applies to plain text as well, not just to a reference.
  EXPECT_EQ(Params("abc|2..3", nullptr, "", "non").value, "bc");
  EXPECT_EQ(Params("abc", nullptr, "", "non").value, "abc");
}

TEST_F(Substitution, ErrorsOfParameters) {
  const TStringList g = TwoGroups();
  for (const char* text : {"{3}", "{1}}", "{{*}}", "{*}", "{1}|a..b", "{{x}}"}) {
    TestUi().records.clear();
    EXPECT_TRUE(Params(text, &g, "ab cd", "-1").error) << text;
    // A failure may add more than one message; the closing one has to be the general one.
    ASSERT_FALSE(Messages().empty()) << text;
    EXPECT_EQ(Messages().back(), "Ошибка подстановки параметров") << text;
  }
  EXPECT_TRUE(Params("{1}", nullptr, "ab").error);
}

TEST_F(Substitution, ArchiveCells) {
  ArchiveCells.Add("first");
  // Reading a cell past the end is no error: the list grows to three entries and the value is
  // empty.
  const Result r = Params("{{3}}", nullptr, "");
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.value, "");
  EXPECT_EQ(ArchiveCells.Count(), 3);
  // Characters 2 to 3 of "first" are "ir"; the blank after the range stays.
  EXPECT_EQ(Params("<{{1}}|2..3 >", nullptr, "").value, "<ir >");
  EXPECT_EQ(Params("{{*}}", nullptr, "", "1").value, "first");
  EXPECT_EQ(Params("{{1+1}}", nullptr, "").value, "");
  int n = 0;
  // Even reading the reference without substituting it makes the cell exist, so the count below
  // becomes 5.
  EXPECT_TRUE(ReadGroupRef("{{5}}", n, 1));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(ArchiveCells.Count(), 5);
  EXPECT_FALSE(ReadGroupRef("{{5}", n, 1));
  EXPECT_EQ(n, -1);
  // The last argument is the 1-based position where the reference starts, here behind the "x".
  EXPECT_TRUE(ReadBlockRef("x{12}", n, 2));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(Params("{{0}}", nullptr, "").error);
}

TEST_F(Substitution, EditBlockLines) {
  const TStringList g = TwoGroups();
  // This must come before CreateEditRec: without an edit block the text passes through unchanged.
  EXPECT_EQ(Params("{10}", &g, "ab cd").value, "{10}");  // no edit block
  CreateEditRec();
  EDR->BlockList = std::make_unique<TStringList>();
  for (const char* s : {"l1", "", "l3"}) EDR->BlockList->Add(s);
  // The first range on "{10}" counts lines and a second one counts characters: "{10}|1..3|2..2"
  // takes the whole block and then its second character, "1". A line keeps its break, except the
  // last line of the block, which has none.
  const std::pair<const char*, const char*> cases[] = {
      {"{10}", "l1\r\n\r\nl3"}, {"{10}|3", "l3"},  {"{10}|-1", "l3"}, {"{10}|1..2", "l1\r\n\r\n"},
      {"{10}|2..3non", "\r\nl3"}, {"{10}|non2..3", "l3"}, {"{10}|1..3|2..2", "1"}, {"{10}|1+1..3", "\r\nl3"},
  };
  for (const auto& [text, value] : cases) {
    const Result r = Params(text, &g, "ab cd");
    EXPECT_FALSE(r.error) << text;
    EXPECT_EQ(r.value, value) << text;
  }
  TestUi().records.clear();
  EXPECT_TRUE(Params("{10}|2..9", &g, "ab cd").error);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "Ошибка в задании диапазона");
  std::string r;
  // Behind "{10}" the position marker gives the number of lines in the block.
  EXPECT_TRUE(Raise(SubstitutePositionMarkers(&g, "ab cd", "{10}_", nullptr, r)));
  EXPECT_EQ(r, "3");
}

TEST_F(Substitution, PositionMarkers) {
  TStringList g;
  for (const char* s : {">1", "3|5", "1|5"}) g.Add(s);
  const std::string line = "a bcd  ";
  // "_{N}" is the first position of a group and "{N}_" its last; number 0 means the whole line.
  // "non" skips blanks at that edge, so the end of "a bcd  " moves from 7 back to 5.
  const std::pair<const char*, const char*> cases[] = {
      {"_{1}", "3"},          {"{1}_", "5"},           {"{0}_", "7"},         {"{0}_|non", "5"},
      {"x _{1}..{1}_ y", "x 3..5 y"}, {"{1}_|non", "5"}, {"_{0}..{0}_", "1..7"}, {"a}_", "a}_"},
  };
  for (const auto& [text, value] : cases) {
    std::string r;
    EXPECT_TRUE(Raise(SubstitutePositionMarkers(&g, line, text, nullptr, r))) << text;
    EXPECT_EQ(r, value) << text;
  }
  TStringList blanks;
  // The group covers nothing but blanks, so the search leaves it: forward from 2 it stops at "b"
  // in position 5, backward from 3 at "a" in position 1.
  for (const char* s : {">1", "2|3", "1|5"}) blanks.Add(s);
  std::string r;
  EXPECT_TRUE(Raise(SubstitutePositionMarkers(&blanks, "a   b", "_{1}|non", nullptr, r)));
  EXPECT_EQ(r, "5");
  EXPECT_TRUE(Raise(SubstitutePositionMarkers(&blanks, "a   b", "{1}_|non", nullptr, r)));
  EXPECT_EQ(r, "1");
  // "_{0}" fails alone, although it is accepted above as the start of "_{0}..{0}_".
  for (const char* bad : {"_{2}", "{2}_", "_{x}", "_{1}_", "_{0}", "_{", "_{12}"}) {
    EXPECT_FALSE(Raise(SubstitutePositionMarkers(&g, line, bad, nullptr, r))) << bad;
  }
  EXPECT_FALSE(Raise(SubstitutePositionMarkers(nullptr, line, "_{1}", nullptr, r)));
  // a malformed marker leaves the parameter text as it was
  EXPECT_EQ(Params("_{5} {1}", &g, line).value, "_{5} {1}");
}

TEST_F(Substitution, SubstituteAndEvaluate) {
  TStringList g;
  for (const char* s : {">1", "1|2", ">2", "4|5", "1|5"}) g.Add(s);
  std::string r;
  EXPECT_TRUE(Raise(SubstituteAndEvaluate(&g, "12 34", "-1", "{1} + {2}", r, nullptr)));
  EXPECT_EQ(r, "46");
  // "&" joins texts where "+" adds numbers, so 12 and 34 give "1234" here and "46" above.
  EXPECT_TRUE(Raise(SubstituteAndEvaluate(&g, "12 34", "-1", "{1}&{2}", r, nullptr)));
  EXPECT_EQ(r, "1234");
  EXPECT_FALSE(Raise(SubstituteAndEvaluate(&g, "12 34", "-1", "{1} + {7}", r, nullptr)));
  // the iteration number of a loop
  EXPECT_TRUE(Raise(SubstituteAndEvaluate(&g, "12 34", "3", "{{*}} & x", r, nullptr)));
  EXPECT_EQ(r, "x");
  EXPECT_EQ(ArchiveCells.Count(), 3);
}

TEST_F(Substitution, GroupLoopUsesTheBuildsGroups) {
  // a real number written with "," as a group text counts as a number
  TStringList g;
  for (const char* s : {">1", "1|3", "1|3"}) g.Add(s);
  std::string r;
  EXPECT_TRUE(Raise(SubstituteAndEvaluate(&g, "3,5", "-1", "{1} * 2", r, nullptr)));
  EXPECT_EQ(r, "7");
}

TEST_F(Substitution, ListLines) {
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_sysfile1.txt"), "a b c\r\nd e f\r\n"));
  const std::pair<const char*, const char*> cases[] = {
      {"&2|sysfile1", "b"},       {"x &2|sysfile1 y", "x by"}, {"&3|2|sysfile1", "f"},
      {"&2|sysfile2", ""},        {"a & b", "a & b"},          {"&1|sysfile1 & &3|sysfile1", "a& c"},
      {"&9|sysfile1", ""},
  };
  for (const auto& [text, value] : cases) {
    std::string r;
    EXPECT_TRUE(Raise(SubstituteListLine(text, r))) << text;
    EXPECT_EQ(r, value) << text;
  }
  std::string r;
  EXPECT_FALSE(Raise(SubstituteListLine("&x|sysfile1", r)));
  // Unlike a missing sysfile, a missing file given by path is an error.
  EXPECT_FALSE(Raise(SubstituteListLine("&2|/no/such/file", r)));
  EXPECT_FALSE(Raise(SubstituteListLine("&2|a|b", r)));
  // a range after the name cuts the value
  EXPECT_TRUE(Raise(SubstituteListLine("&1|sysfile1|1..1", r)));
  EXPECT_EQ(r, "a");
}

TEST_F(Substitution, StoresLiveForARun) {
  int index = -1;
  std::string number;
  // Case and leading zeros do not matter, and the digits end at the "x", so this names the same
  // list as "syslist7".
  ASSERT_TRUE(ReadSysListRef("SYSLIST007x", index, number, 1));
  EXPECT_EQ(number, "7");
  SysListRegistry->List(index).Add("v");
  FreeSysLists();
  EXPECT_EQ(SysListRegistry, nullptr);
  // After the registry was freed, reading a reference builds a new one; the list comes back
  // without the "v" added before.
  EXPECT_TRUE(ReadSysListRef("syslist7", index, number, 1));
  EXPECT_EQ(SysListRegistry->List(index).Count(), 0);
  EXPECT_TRUE(IsVarRefText(" \"SysVar12\" "));
  EXPECT_TRUE(IsVarRefText("syslist"));
  EXPECT_FALSE(IsVarRefText("sysvar1x"));
  EXPECT_FALSE(IsVarRefText("xsysvar1"));
}

TEST_F(Substitution, GroupLoopReadsTheBuildNowRunning) {
  // "loop(E)/g" evaluates E once per group of the context found, with the iteration number
  const TStringList g = TwoGroups();
  const std::string text = "ab cd";
  const TLineText line(text);
  // These globals are what a build in progress would set. The count of 2 makes the loop run twice,
  // and "*" takes the pass number: characters 1 and 2 of "cd" come out as separate lines.
  BuildGroupList = &g;
  BuildLineRef = &line;
  CurrentGroupCount = 2;
  std::string t = "loop({2}|*..*)/g";
  EXPECT_TRUE(Raise(EvaluateExpression(t, true, true, true)));
  EXPECT_EQ(t, "c\r\nd\r\n");
  t = "loop({1}|* & x)/g";
  EXPECT_TRUE(Raise(EvaluateExpression(t, true, true, true)));
  EXPECT_EQ(t, "ax\r\nbx\r\n");
  // Both pointers lead to locals of this test and TearDown does not reset them, so they must be
  // cleared before the test ends.
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  CurrentGroupCount = 0;
}

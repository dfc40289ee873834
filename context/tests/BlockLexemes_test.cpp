// The lexeme, find and evaluation block functions called as the expression evaluator calls
// them (arguments written as literals, prepared by the group's rules): each case is a whole call,
// its result read back from the system variable or archive cell it wrote.
#include <string>
#include <vector>

#include "support/BlockCalls.h"

namespace {

struct BlockCall {
  BlockGroup group;
  std::vector<std::string> args;  // each written as a quoted literal
};

// Writes the call as it would stand in a table, such as BlockLexm("getlex", "a b c"), so a failed
// case can be recognised in the test output.
std::string Describe(const BlockCall& c) {
  std::string d = GetBlockGroupInfo(c.group).name;
  for (size_t i = 0; i < c.args.size(); ++i) d += (i ? ", \"" : "(\"") + c.args[i] + "\"";
  return d + ")";
}

class BlockCalls : public BlockFunctionTest {
 protected:
  // Goes through the group's preparation, so arguments left out get their defaults. A direct call
  // of the handler would need them all written.
  static bool Call(const BlockCall& c) { return CallWithLiterals(c.group, c.args); }
};

}  // namespace

// After the operation come the text read, the place written, a text whose meaning depends on the
// operation, the first and last lexeme numbers, and the delimiters, a blank by default.
TEST_F(BlockCalls, LexemeOperations) {
  struct Case {
    BlockCall call;
    const char* result;  // sysvar1 afterwards
  };
  // Negative numbers count from the end: -2 to -1 of "a;b;c" gives "b;c". Quotes hold a lexeme
  // together and are dropped when it is fetched, and put back when an inserted text contains the
  // delimiter, as with "x y". With ";" a closing delimiter opens one more, empty lexeme, so "a;b;"
  // counts 3, whereas runs of blanks count as one break and "a  b " counts 2. Numbers past the end
  // do no harm: deleting lexeme 7 of three changes nothing, and inserting at 3 into two appends.
  const Case cases[] = {
      {{BlockGroup::Lexm, {"getlex", "a b c", "sysvar1", "", "2"}}, "b"},
      {{BlockGroup::Lexm, {"getlex", "a b c", "sysvar1", "", "2", "-1"}}, "b c"},
      {{BlockGroup::Lexm, {"getlex", "a;b;c", "sysvar1", "", "-2", "-1", ";"}}, "b;c"},
      {{BlockGroup::Lexm, {"getlex", "solo", "sysvar1", "", "1", "2"}}, "solo"},
      {{BlockGroup::Lexm, {"getlex", "a \"x y\" c", "sysvar1", "", "2"}}, "x y"},
      {{BlockGroup::Lexm, {"rpllex", "a;b;c;d", "sysvar1", "x", "2", "3", ";"}}, "a;x;d"},
      {{BlockGroup::Lexm, {"rpllex", "a;b;c;", "sysvar1", "x", "1", "1", ";"}}, "x;b;c;"},
      {{BlockGroup::Lexm, {"rpllex", "a b c", "sysvar1", "x y", "3", "3"}}, "a b \"x y\""},
      {{BlockGroup::Lexm, {"rpllex", "a;b;c", "sysvar1", "", "2", "2", ";"}}, "a;c"},
      {{BlockGroup::Lexm, {"inslex", "a,b", "sysvar1", "x", "1", "", ","}}, "x,a,b"},
      {{BlockGroup::Lexm, {"inslex", "a,b", "sysvar1", "x", "3", "", ","}}, "a,b,x"},
      {{BlockGroup::Lexm, {"dellex", "a b c d", "sysvar1", "", "2", "3"}}, "a d"},
      {{BlockGroup::Lexm, {"dellex", "a;b;c", "sysvar1", "", "-1", "", ";"}}, "a;b"},
      {{BlockGroup::Lexm, {"dellex", "a;b;c", "sysvar1", "", "7", "", ";"}}, "a;b;c"},
      {{BlockGroup::Lexm, {"delpatlex", "a b b c", "sysvar1", "b"}}, "a c"},
      {{BlockGroup::Lexm, {"delpatlex", "b;a;b;", "sysvar1", "b", "1", "-1", ";"}}, "a;;"},
      {{BlockGroup::Lexm, {"dlmlex", "a b c", "sysvar1", ";"}}, "a;b;c"},
      {{BlockGroup::Lexm, {"dlmlex", "a  b", "sysvar1", "+"}}, "a+b"},
      {{BlockGroup::Lexm, {"dlmlex", "a;b;", "sysvar1", ",", "1", "-1", ";"}}, "a,b,"},
      {{BlockGroup::Lexm, {"numlex", "a b c", "sysvar1", "c"}}, "3"},
      {{BlockGroup::Lexm, {"numlex", "a b c", "sysvar1", "z"}}, "0"},
      {{BlockGroup::Lexm, {"artlex", "a;b;", "sysvar1", "", "1", "-1", ";"}}, "3"},
      {{BlockGroup::Lexm, {"artlex", "a  b ", "sysvar1", "", "1", "-1", "  "}}, "2"},
      {{BlockGroup::Lexm, {"addlex", "a b", "sysvar1", "c"}}, "a b c"},
      {{BlockGroup::Lexm, {"addlex", "a b  ", "sysvar1", "c d"}}, "a b \"c d\"  "},
      {{BlockGroup::Lexm, {"addlex", "", "sysvar1", "c"}}, "c"},
      {{BlockGroup::Lexm, {"addlex", "a;b", "sysvar1", "c", "1", "-1", ";"}}, "a;b;c"},
      {{BlockGroup::Lexm, {"addchklex", "a b", "sysvar1", "b"}}, "<unchanged>"},
      {{BlockGroup::Lexm, {"addchklex", "a b", "sysvar1", "c"}}, "a b c"},
  };
  for (const Case& c : cases) {
    SysVarValues.Clear();
    SysVarValues.Add("");
    // The entry before it fills variable 0, so this one is variable 1. It shows whether the call
    // wrote at all: addchklex leaves it alone when the lexeme is already there, yet still reports
    // success.
    SysVarValues.Add("<unchanged>");
    EXPECT_TRUE(Call(c.call)) << Describe(c.call);
    EXPECT_EQ(Var(1), c.result) << Describe(c.call);
    EXPECT_EQ(*BlockStatusByConditionName("retblocklexm"), "true") << Describe(c.call);
  }
  // Checked once after the loop, which is enough because nothing clears the messages between the
  // cases.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(BlockCalls, LexemesOfArchiveCells) {
  ArchiveCells.Add("x;y;z");
  // The read cell is read, the write cell padded into the archive.
  EXPECT_TRUE(Call({BlockGroup::Lexm, {"getlex", "{{1}}", "{{3}}", "", "2", "2", ";"}}));
  // Must stop the test if the archive is short, since cells are read by index below. Cell numbers
  // start at 1, so {{3}} is index 2.
  ASSERT_EQ(ArchiveCells.Count(), 3);
  EXPECT_EQ(ArchiveCells[2], "y");
  EXPECT_EQ(ArchiveCells[1], "");
  // A read cell beyond the archive is padded too and reads as empty.
  EXPECT_TRUE(Call({BlockGroup::Lexm, {"artlex", "{{5}}", "sysvar2"}}));
  EXPECT_EQ(ArchiveCells.Count(), 5);
  // An empty text has no lexemes at all, so the count is 0, not 1.
  EXPECT_EQ(Var(2), "0");
}

TEST_F(BlockCalls, LexemeFailures) {
  struct Case {
    BlockCall call;
    const char* message;  // "" when the call fails silently
  };
  // An operation that isn't known and a bad reference each give a message, but a lexeme number
  // that is no number fails silently. There the status "false" is the only trace, so a table can't
  // rely on a message to notice it.
  const Case cases[] = {
      {{BlockGroup::Lexm, {"swaplex", "a", "sysvar1"}}, "Функция BlockLexm:\r\nнедопустимая операция> swaplex"},
      {{BlockGroup::Lexm, {"numlex", "{{1}}", ""}}, "Функция BlockLexm (numlex):\r\nнет параметра записи"},
      {{BlockGroup::Lexm, {"getlex", "{{x}}", "sysvar1"}},
       "Функция BlockLexm:\r\nнедопустимый параметр чтения/записи> {{x}}"},
      {{BlockGroup::Lexm, {"getlex", "a", "cell"}}, "Функция BlockLexm:\r\nнедопустимый параметр чтения/записи> cell"},
      {{BlockGroup::Lexm, {"getlex", "a", "sysvar999999"}},
       "Функция BlockLexm:\r\nнедопустимый параметр чтения/записи> sysvar999999"},
      {{BlockGroup::Lexm, {"getlex", "a", "{{0}}"}},
       "Функция BlockLexm:\r\nнедопустимый параметр чтения/записи> {{0}}"},
      {{BlockGroup::Lexm, {"getlex", "a b", "sysvar1", "", "x"}}, ""},
  };
  for (const Case& c : cases) {
    // Messages pile up from case to case, and the check below reads the first one, so the list
    // must be empty before each call.
    TestUi().Clear();
    SysVarValues.Clear();
    EXPECT_FALSE(Call(c.call)) << Describe(c.call);
    EXPECT_EQ(*BlockStatusByConditionName("retblocklexm"), "false") << Describe(c.call);
    const std::vector<std::string> shown = Messages();
    // The first character decides: an empty expected text is the mark for a silent failure.
    if (*c.message) {
      ASSERT_FALSE(shown.empty()) << Describe(c.call);
      EXPECT_EQ(shown[0], c.message);
    } else {
      EXPECT_TRUE(shown.empty()) << Describe(c.call);
    }
  }
}

TEST_F(BlockCalls, FactsAboutAText) {
  struct Case {
    BlockCall call;
    const char* result;  // sysvar1 afterwards
  };
  // Positions start at 1. In "xxabab" the first "ab" is at 3, and posetxt finds the last "b" at 6.
  // A miss is 0 for postxt but -1 for posetxt. In the pattern \41\4G the first part is the code of
  // A, while \4G is no valid code and matches as written, so the match starts at 2. A fifth
  // argument of "false" ignores case. The answers of latstxt are "True" and "False" with a
  // capital, unlike the statuses.
  const Case cases[] = {
      {{BlockGroup::Find, {"postxt", "xxabab", "sysvar1", "ab"}}, "3"},
      {{BlockGroup::Find, {"postxt", "xxabab", "sysvar1", "q"}}, "0"},
      {{BlockGroup::Find, {"posetxt", "xxabab", "sysvar1", "b"}}, "6"},
      {{BlockGroup::Find, {"posetxt", "xxabab", "sysvar1", "q"}}, "-1"},
      {{BlockGroup::Find, {"lngtxt", "xxabab", "sysvar1"}}, "6"},
      {{BlockGroup::Find, {"postxt", "zA\\4G", "sysvar1", "\\41\\4G"}}, "2"},
      {{BlockGroup::Find, {"postxt", "xABx", "sysvar1", "ab", "false"}}, "2"},
      {{BlockGroup::Find, {"postxt", "xABx", "sysvar1", "ab"}}, "0"},
      {{BlockGroup::Find, {"countxt", "abxabab", "sysvar1", "ab"}}, "3"},
      {{BlockGroup::Find, {"countxt", "a1b22c333", "sysvar1", "[0-9]+"}}, "3"},
      // A context that can match the empty text: empty matches are passed over one by one.
      {{BlockGroup::Find, {"countxt", "xyz", "sysvar1", "[0-9]*"}}, "0"},
      {{BlockGroup::Find, {"countxt", "a1b22c333", "sysvar1", "[0-9]*"}}, "3"},
      {{BlockGroup::Find, {"countxt", "a1b22", "sysvar1", "{[0-9]*}"}}, "2"},
      {{BlockGroup::Find, {"latstxt", "plain text 1.", "sysvar1"}}, "True"},
      {{BlockGroup::Find, {"latstxt", "tab	here", "sysvar1"}}, "False"},
  };
  for (const Case& c : cases) {
    SysVarValues.Clear();
    EXPECT_TRUE(Call(c.call)) << Describe(c.call);
    EXPECT_EQ(Var(1), c.result) << Describe(c.call);
  }
  const std::string cyrillic = "abc ж";
  // One letter outside the Latin set makes the answer "False", even after a Latin start.
  EXPECT_TRUE(Call({BlockGroup::Find, {"latstxt", cyrillic, "sysvar1"}}));
  EXPECT_EQ(Var(1), "False");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(BlockCalls, FirstMatchOfAContextAndItsPosition) {
  // Only the first match counts: "123" is stored, with its start at position 4, and "45" is
  // ignored.
  EXPECT_TRUE(Call({BlockGroup::Find, {"contxt", "ab 123 45", "sysvar1", "[0-9]+", "true", "sysvar2"}}));
  EXPECT_EQ(Var(1), "123");
  EXPECT_EQ(Var(2), "4");
  EXPECT_TRUE(Call({BlockGroup::Find, {"contxt", "no digits", "{{2}}", "[0-9]+", "true", "sysvar2"}}));
  // No match still writes: the cell becomes empty and the position -1, so values from an earlier
  // call don't linger.
  EXPECT_EQ(ArchiveCells[1], "");
  EXPECT_EQ(Var(2), "-1");
  // Without a position variable the match is stored, then the call fails.
  SysVarValues.Clear();
  // The match is written before the position argument is checked, so a failed call can leave a new
  // value in its variable. Callers must go by the status and not by the variable.
  EXPECT_FALSE(Call({BlockGroup::Find, {"contxt", "ab 123", "sysvar1", "[0-9]+"}}));
  EXPECT_EQ(Var(1), "123");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Функция BlockFind (contxt):\r\nнедопустимый параметр N5");
  EXPECT_EQ(*BlockStatusByConditionName("retblockfind"), "false");
}

TEST_F(BlockCalls, FindFailures) {
  struct Case {
    BlockCall call;
    const char* message;
  };
  // Leaving the pattern out and writing an empty one are refused with the same message. The
  // operation posetxt also needs a pattern that matches a single character, so "bc" is refused
  // although it occurs in the text.
  const Case cases[] = {
      {{BlockGroup::Find, {"seek", "a", "sysvar1", "a"}}, "Функция BlockFind:\r\nнедопустимая операция> seek"},
      {{BlockGroup::Find, {"postxt", "{{1", "sysvar1", "a"}}, "Функция BlockFind:\r\nнедопустимый параметр N1"},
      {{BlockGroup::Find, {"postxt", "a", "{{y}}", "a"}}, "Функция BlockFind:\r\nнедопустимый параметр N2"},
      {{BlockGroup::Find, {"postxt", "a", "sysvar7x", "a"}}, "Функция BlockFind:\r\nнедопустимый параметр N3"},
      {{BlockGroup::Find, {"postxt", "a", "sysvar1"}}, "Функция BlockFind:\r\nнедопустимый параметр N4"},
      {{BlockGroup::Find, {"postxt", "a", "sysvar1", ""}}, "Функция BlockFind:\r\nнедопустимый параметр N4"},
      {{BlockGroup::Find, {"posetxt", "abc", "sysvar1", "bc"}},
       "Функция BlockFind (posetxt):\r\nшаблон поиска> bc не односимвольный"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(Call(c.call)) << Describe(c.call);
    ASSERT_FALSE(Messages().empty()) << Describe(c.call);
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(*BlockStatusByConditionName("retblockfind"), "false");
  }
}

// Constants are folded only where the result can't change, and names are left as they stand.
TEST_F(BlockCalls, PartialEvaluation) {
  struct Case {
    const char* text;
    const char* result;
  };
  // The sign before a number goes into the sum: in "x-2+3" the -2 and +3 make +1. A factor is out
  // of reach of a sum, so "x*2+3+4" becomes "x*2+7" with the 2 untouched. Brackets stay round a
  // folded number, as in "(5)*y", but go when they follow a minus, as in "x-5". An added zero
  // disappears, and 1.5+1.5 is written as 3 without decimals.
  const Case cases[] = {
      {"2*3+x", "6+x"},   {"x+2+3", "x+5"},     {"(0+x)", "(x)"},   {"1+2*3", "7"},       {"x-2+3", "x+1"},
      {"x-(2+3)", "x-5"}, {"(2+3)*y", "(5)*y"}, {"2+3*x", "2+3*x"},  // 3 multiplies x: nothing to fold
      {"x*2+3", "x*2+3"}, {"x*2+3+4", "x*2+7"}, {"a2+3", "a2+3"},    // a digit that continues a name
      {"y+0", "y"},       {"(y+0)", "(y)"},     {"0+z", "z"},       {"1.5+1.5+w", "3+w"}, {"7", "7"},
  };
  for (const Case& c : cases) {
    SysVarValues.Clear();
    EXPECT_TRUE(Call({BlockGroup::Eval, {c.text, "sysvar1"}})) << c.text;
    EXPECT_EQ(Var(1), c.result) << c.text;
  }
  EXPECT_TRUE(Messages().empty());
  // A text with a line break is stored as it is; the archive is padded for the write cell.
  EXPECT_TRUE(Call({BlockGroup::Eval, {"1+1\r\n+2", "{{2}}"}}));
  EXPECT_EQ(ArchiveCells[1], "1+1\r\n+2");
  // The first cell was created only to reach the second, so the archive holds exactly two.
  EXPECT_EQ(ArchiveCells.Count(), 2);
  // The write string must be a variable or a cell; the expression goes on all the same.
  EXPECT_TRUE(Call({BlockGroup::Eval, {"1+1", "x"}}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Функция BlockEval:\r\nнедопустимый параметр N2");
  // The call itself returned true, so this status is how a table learns that nothing was evaluated
  // into a variable.
  EXPECT_EQ(*BlockStatusByConditionName("retblockeval"), "false");
}

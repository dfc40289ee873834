/*
 * Checks the group expressions of a replacement context at the level of plain text, without a
 * table or an input line. A place such as "{1}|2..3/b" is normalised by ParseGroupRange, decoded
 * into a TGroupPlace by DecodeGroupPlace and applied to a target by PlaceInText. A whole
 * expression goes through PrepareGroupStatements, which picks the alternative by number, and its
 * statements are then cut off by TakeStatement and run by RunGroupStatements. The cases are tables
 * of input and wanted output; the tests that set ContextServices or create the edit record put
 * them back themselves.
 */
#include <gtest/gtest.h>

#include "context/ContextErrors.h"
#include "context/ContextServices.h"
#include "context/GroupExpression.h"
#include "foundation/EditRec.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Bounds written as "n+m" are added up; anything else that is no integer fails.
void InstallBoundEvaluator() {
  // Emptying the services first leaves the bound evaluator as the one service set here, whatever
  // an earlier test installed.
  ContextServices = {};
  ContextServices.EvaluateExpression = [](std::string& text) {
    const size_t plus = text.find('+');
    // A plus at the very start is refused too, because std::stoi throws on the empty text before
    // it. For "1+1" the plus is at 1 and the text becomes "2".
    if (plus == std::string::npos || plus == 0) return ContextStatus::Failure();
    text = std::to_string(std::stoi(text.substr(0, plus)) + std::stoi(text.substr(plus + 1)));
    return ContextStatus();
  };
}

}  // namespace

TEST(GroupExpression, ParseGroupRangeNormalisesOrNamesTheFault) {
  InstallBoundEvaluator();
  struct Case {
    const char* place;
    const char* result;  // the normalised place, or the error text
  };
  // A single number becomes a range ("4" gives "4..4"), while a word range such as "2''2" stays as
  // written. The "i" of a mode is dropped but the case of its letter is kept, so "/IE" gives "/E".
  // Blanks are removed inside the range and mode, and what follows a sysvar name is passed through
  // unchanged.
  const Case cases[] = {
      {"{1}", "{1}"},
      {"{1}|2..3/b", "{1}|2..3/b"},
      {"{1} | 2 .. 3 / B", "недопустимый номер группы"},  // a blank right after the designation
      {"{1}| 2 .. 3 / B", "{1}|2..3/B"},
      {"{1}|~1..-1~", "{1}|~1..-1~"},
      {"{2}|4", "{2}|4..4"},
      {"{2}|2''2", "{2}|2''2"},
      {"{2}|1+1..2+2", "{2}|2..4"},
      {"{0}/e", "{0}/e"},
      {"{1}|2..3/ib", "{1}|2..3/b"},
      {"{0}/IE", "{0}/E"},
      {"{0}/ir", "недопустимый режим"},
      {"{*}", "{*}"},
      {"{10}", "{10}"},
      {"{10}|2|3..4", "{10}|2..2|3..4"},
      {"{10}|1..-1|~2", "{10}|1..-1|~2..2"},
      {"{{5}}", "{{5}}"},
      {"{{*}}|1..2", "{{*}}|1..2"},
      {"sysvar3|anything", "sysvar3|anything"},
      {"SYSLIST2", "SYSLIST2"},
      {"{1}/x", "недопустимый режим"},
      {"{1}/", "недопустимый режим"},
      {"{1}|a..2", "недопустимый  диапазон"},
      {"{1}|2'3", "недопустимый  диапазон"},
      {"{1}|", "недопустимый  диапазон"},
      {"{11}", "недопустимый номер группы"},
      {"{a}", "недопустимый номер группы"},
      {"{{x}}", "недопустимый номер группы"},
      {"{{5}", "недопустимый номер группы"},
      {"{}", "недопустимый номер группы"},
      {"1", "недопустимый номер группы"},
      {"{1}x", "недопустимый номер группы"},
      // former bugs: numbers of cells and variables without bound, or not fitting an int
      {"{{100000}}", "{{100000}}"},
      {"{{100001}}", "недопустимый номер группы"},
      {"{{999999999}}", "недопустимый номер группы"},
      {"{{99999999999}}", "недопустимый номер группы"},
      {"{{0}}", "недопустимый номер группы"},
      {"sysvar100000", "sysvar100000"},
      {"sysvar20000000", "недопустимый номер группы"},
      {"SYSLIST99999999999|1", "недопустимый номер группы"},
  };
  for (const Case& c : cases) {
    // ParseGroupRange rewrites its argument in place, so each case works on its own copy and
    // c.place remains for the failure message.
    std::string place = c.place, error;
    const bool failed = !ParseGroupRange(place, error);
    // One comparison covers both outcomes: a place refused by mistake shows its error text where
    // the normalised place was wanted.
    EXPECT_EQ(failed ? error : place, c.result) << c.place;
  }
  // Removes the evaluator, so that later tests do not depend on it.
  ContextServices = {};
}

TEST(GroupExpression, PlacesDecodeIntoTargets) {
  TGroupPlace p;
  ASSERT_TRUE(DecodeGroupPlace("{1}|2..3/b", p));
  EXPECT_EQ(p.kind, PlaceKind::Group);
  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(p.mode, PlaceMode::Before);
  EXPECT_EQ(p.a, 2);
  EXPECT_EQ(p.b, 3);
  // For "{10}" the first range goes to l1 and l2, and the blank marks of the second set the trim
  // flags. The -1 stays as it is, since decoding knows no text to count from.
  ASSERT_TRUE(DecodeGroupPlace("{10}|2..-1|~1..3~/E", p));
  EXPECT_EQ(p.kind, PlaceKind::EditBlock);
  EXPECT_EQ(p.l1, 2);
  EXPECT_EQ(p.l2, -1);
  EXPECT_TRUE(p.trimStart && p.trimEnd);
  EXPECT_EQ(p.mode, PlaceMode::After);
  ASSERT_TRUE(DecodeGroupPlace("{{7}}", p));
  EXPECT_EQ(p.kind, PlaceKind::Archive);
  EXPECT_EQ(p.number, 7);
  // A store name without a number means item 0.
  ASSERT_TRUE(DecodeGroupPlace("sysvar", p));
  EXPECT_EQ(p.kind, PlaceKind::SysVar);
  EXPECT_EQ(p.number, 0);
  ASSERT_TRUE(DecodeGroupPlace("syslist12", p));
  EXPECT_EQ(p.kind, PlaceKind::SysList);
  EXPECT_EQ(p.number, 12);
  for (const char* s : {"{*}", "{{*}}", "{0}"}) EXPECT_TRUE(DecodeGroupPlace(s, p)) << s;
  EXPECT_FALSE(DecodeGroupPlace("{x}", p));
}

TEST(GroupExpression, RangeRulesInsideATarget) {
  struct Case {
    const char* target;
    const char* place;
    const char* value;
    const char* want;
  };
  // Negative bounds count from the end, so -2..-1 of "abcdef" is "ef" and the result is "abcdX".
  // 0..0 with "/b" appends, "~" keeps the outer blanks out of the range, and "''" counts words
  // instead of characters. In the last row the quotes around the second word are gone from the
  // result, although the value replaces only the first.
  const Case cases[] = {
      {"abcdef", "{1}", "X", "X"},
      {"abcdef", "{1}/b", "X", "Xabcdef"},
      {"abcdef", "{1}/e", "X", "abcdefX"},
      {"abcdef", "{1}|2..3/b", "X", "aXbcdef"},
      {"abcdef", "{1}|2..3", "X", "aXdef"},
      {"abcdef", "{1}|2..3/e", "X", "abcXdef"},
      {"abcdef", "{1}|-2..-1", "X", "abcdX"},
      {"abcdef", "{1}|0..0/b", "X", "abcdefX"},
      {"  ab  ", "{1}|~1..-1~", "X", "  X  "},
      {"  ab  ", "{1}|1..-1", "X", "X"},
      {"one two three", "{1}|2''2", "X", "one X three"},
      {"one two three", "{1}|2''2/b", "X", "one X two three"},
      {"one two three", "{1}|2''2/e", "X", "one two X three"},
      {"one two three", "{1}|-1''-1", "X", "one two X"},
      {"one \"two\" three", "{1}|1''1", "X", "X two three"},
  };
  for (const Case& c : cases) {
    TGroupPlace p;
    ASSERT_TRUE(DecodeGroupPlace(c.place, p)) << c.place;
    EXPECT_EQ(PlaceInText(c.target, c.value, p), c.want) << c.target << " " << c.place;
  }
}

TEST(GroupExpression, DollarsAndBlockCodes) {
  std::string r;
  // A lone "$" becomes the code of a line break and "@$" a plain "$", while "$0A" and "$0d" stay
  // as hexadecimal codes.
  DollarToLineBreaks("a$b@$c$0Ad$0d$x", r);
  EXPECT_EQ(r, "a#13#10b$c$0Ad$0d#13#10x");
  EXPECT_EQ(BlockStatementCode("BlockEdit(\"selcn\")"), 11);
  // The function name is found behind other text and in any letter case; 0 means that the
  // statement calls no block function.
  EXPECT_EQ(BlockStatementCode("x & blocklexm(\"getlex\")"), 16);
  EXPECT_EQ(BlockStatementCode("BLOCKORFG(a)"), 23);
  EXPECT_EQ(BlockStatementCode("{1} & block"), 0);
}

TEST(GroupExpression, AlternativesRedirectionsAndInclusions) {
  struct Case {
    const char* expr;
    int number;
    const char* want;  // the statements, or "!" + error start
    int numberAfter;
  };
  // A number past the end picks the last alternative (9 of three gives "c"), but a redirection to
  // a missing one, as in "a::>7", is an error. ">3" standing alone moves the number to 3. Among
  // other statements, or with a range, ">1|2..3" copies statements 2 to 3 of alternative 1 and
  // leaves the number alone.
  const Case cases[] = {
      {"a::b::c", 3, "c", 3},
      {"a::b::c", 0, "a", 0},
      {"a::b::c", 1, "a", 1},
      {"a::b::c", 9, "c", 9},
      {"a::::c", 2, "", 2},  // an empty alternative ends the build
      {"p1; p2 || a::b || s", 2, "p1; p2; b; s", 2},
      {"p || a::b", 2, "p; b", 2},
      {"a::b || s", 1, "a; s", 1},
      {"p || a", 1, "p; a", 1},
      {"a::>3::c", 2, "c", 3},
      {">2::b", 1, "b", 2},
      {"a::>2", 2, "!Неверный или рекурсивный номер\r\nв условном контексте замены\r\na::>2", 2},
      {">2::>1", 1, "!Неверный или рекурсивный номер", 2},
      {">2::>3::>1", 1, "!Неверный или рекурсивный номер", 3},
      {"a::>7", 2, "!Неверный или рекурсивный номер", 2},
      {"x1; x2; x3::y; >1|2..3", 2, "y; x2; x3", 2},
      {"x1; x2::>1; z", 2, "x1; x2; z", 2},
      {"x1; x2::>1|2; z", 2, "x2; z", 2},
      {"x1; x2::>1|2", 2, "x2", 2},
      {"x; >2::y; >1", 1, "!Неверный или рекурсивный номер", 1},  // inclusions in a cycle
      {"x; >1", 1, "!Неверный или рекурсивный номер", 1},
      {"x; > a", 1, "!Неверный или рекурсивный номер", 1},
      {"blockoper(\"a::b\", x); q::r", 1, "blockoper(\"a::b\", x); q", 1},
      {"blockoper(a::b, (x)); q::r", 2, "r", 2},
      {"blockinfo(\"i\")::r", 2, "r", 2},
      {"cond(a=1)/>2/,/x/;::y", 1, "cond(a=1)/>2/,/x/;", 1},
      {"a || b || c || d", 1, "!Неверная структура в контексте замены:", 1},
      {"a::b || c::d", 1, "!Неверная структура в контексте замены:", 1},
      {"p ||  ", 1, "!Неверная структура в контексте замены:", 1},
  };
  for (const Case& c : cases) {
    // The number goes in and comes out: PrepareGroupStatements changes it when it follows a
    // redirection.
    int number = c.number;
    std::string statements, error;
    const bool ok = PrepareGroupStatements(c.expr, number, statements, error);
    const std::string want = c.want;
    if (!want.empty() && want[0] == '!') {
      EXPECT_FALSE(ok) << c.expr;
      // Only the start of the error is compared, because the text goes on with the expression at
      // fault.
      EXPECT_EQ(error.rfind(want.substr(1), 0), 0u) << c.expr << " -> " << error;
    } else {
      EXPECT_TRUE(ok) << c.expr << " -> " << error;
      EXPECT_EQ(statements, want) << c.expr;
    }
    // Checked after failures as well: ">2::>3::>1" ends with 3, the last alternative reached
    // before the loop was noticed.
    EXPECT_EQ(number, c.numberAfter) << c.expr;
  }
}

TEST(GroupExpression, StatementQueueWithConditionalOperators) {
  // The semicolons inside the branches and inside the quotes must not cut the queue. A conditional
  // statement keeps its closing semicolon, a plain one loses it.
  std::string queue = "a; cond(x=1)/b;c/,/d/; e; \"f;g\"//{1}";
  bool cond = false;
  EXPECT_EQ(TakeStatement(queue, cond), "a");
  EXPECT_FALSE(cond);
  EXPECT_EQ(TakeStatement(queue, cond), "cond(x=1)/b;c/,/d/;");
  EXPECT_TRUE(cond);
  EXPECT_EQ(TakeStatement(queue, cond), "e");
  EXPECT_EQ(TakeStatement(queue, cond), "\"f;g\"//{1}");
  EXPECT_EQ(queue, "");

  // A condl runs its branch until its condition holds.
  CreateEditRec();
  // Counts the evaluations across the whole run: the condition fails twice and holds the third
  // time, which gives "f", "f" and then the true branch.
  int tests = 0;
  std::vector<std::string> ran;
  TStatementHooks hooks;
  hooks.EvalConditional = [&](const std::string& s, std::string& branch, bool& loop, bool& held) {
    loop = s.rfind("condl", 0) == 0;
    held = loop ? ++tests >= 3 : true;
    branch = held ? "t1; t2;" : "f";
    return true;
  };
  hooks.RunStatement = [&](const std::string& s, bool last, std::string&) {
    // The dot marks the statement reported as last. "t2" ends its branch but gets none, since "z"
    // still waits in the queue.
    ran.push_back(s + (last ? "." : ""));
    return true;
  };
  std::string error;
  ASSERT_TRUE(RunGroupStatements("a; condl(i<3)/t1; t2/,/f/; z", hooks, error));
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "f", "f", "t1", "t2", "z."}));

  // A condl that never holds is given up at the bound.
  hooks.EvalConditional = [&](const std::string&, std::string& branch, bool& loop, bool& held) {
    // With an empty branch and a condition that never holds, nothing but the bound on repeats or
    // Esc can end the loop.
    loop = true;
    held = false;
    branch = "";
    return true;
  };
  ran.clear();
  EXPECT_FALSE(RunGroupStatements("condl(a=b)//,//;", hooks, error));
  EXPECT_EQ(error, "Неверная структура в контексте замены:\r\ncondl(a=b)//,//;");
  EXPECT_TRUE(ran.empty());
  // Esc stops it at once.
  TestUi().escChecks = 0;
  TestUi().escAfter = 5;
  EXPECT_FALSE(RunGroupStatements("condl(a=b)//,//;", hooks, error));
  // Tells the stop by Esc from giving up at the bound; the few checks counted below show that the
  // loop ended early.
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_LE(TestUi().escChecks, 10);
  // A failed statement ends the queue with its error.
  hooks.RunStatement = [&](const std::string& s, bool, std::string& e) {
    // The hook writes an error for successful statements too. Had the queue gone on to "never",
    // the error would name that statement instead of "bad".
    e = StructureErrorText(s);
    return s != "bad";
  };
  EXPECT_FALSE(RunGroupStatements("ok; bad; never", hooks, error));
  EXPECT_EQ(error, "Неверная структура в контексте замены:\r\nbad");
  FreeEditRec();
}

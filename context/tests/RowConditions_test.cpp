/*
 * Turns row-condition texts into records and evaluates them against a line, with fake callbacks in
 * ContextServices doing the substitution and expression work. Most cases go through the fixture:
 * Parse yields a dump of the record or "ERROR", while Eval parses, evaluates and yields the number
 * of the alternative that held. Results also land in globals such as CondValueLeft,
 * TrueConditionNumber and ArchiveCells, which have to be read before the next evaluation. Set-up
 * creates EDR and installs the callbacks first; tear-down resets the shared state so that values
 * do not leak between tests.
 */
#include <gtest/gtest.h>

#include <map>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/ContextServices.h"
#include "context/ContextState.h"
#include "context/RowConditions.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Stand-ins for the substitution stage: "{N}" is the text of group N of the line, "!" fails,
// a quoted text loses its quotes, anything else is its own value. "loop(a,b,c)/g" gives the
// items one per line.
struct FakeStages {
  // Values written through SetSysVar, keyed by variable number, so a test can see which variable
  // received an iteration number and that a rejected target wrote nothing.
  std::map<int, std::string> sysvars;

  // The list holds a marker ">N" followed by its span "from|to". With ">2", "5|6" and the line
  // "abc 12", from is 5 and to is 6, so the result is "12". No list, no marker or no entry after
  // the marker gives an empty text.
  static std::string Group(const TStringList* groups, const TLineText& line, int n) {
    if (!groups) return {};
    const int i = groups->IndexOf(">" + std::to_string(n));
    if (i < 0 || i + 1 >= groups->Count()) return {};
    const std::string span = (*groups)[i + 1];
    const int from = std::stoi(span.substr(0, span.find('|')));
    const int to = std::stoi(span.substr(span.find('|') + 1));
    // Spans count from 1 and include both ends. substr throws when from - 1 lies past the end of
    // the line, so the spans must fit the line a test passes.
    return line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }

  void Install() {
    ContextServices = {};
    ContextServices.SubstituteAndEvaluate = [](const TStringList* g, const TLineText& line,
                                                 const std::string& text, std::string& value) {
      const std::string t = Trim(text);
      if (!t.empty() && t[0] == '!') return ContextStatus::Failure();
      // Just three-character operands are read as group references, so a group number has one
      // digit here.
      if (t.size() == 3 && t[0] == '{' && t[2] == '}') value = Group(g, line, t[1] - '0');
      else value = Unquote(t);
      return ContextStatus();
    };
    ContextServices.SubstituteParameters = [](const TStringList*, const TLineText&, const std::string& text,
                                                std::string& value) {
      value = text;
      // The six characters of "{home}" give way to the program folder, where the file checks
      // create their file. A second occurrence would stay as it is.
      const size_t p = value.find("{home}");
      if (p != std::string::npos) value.replace(p, 6, ProgramDir());
      return ContextStatus();
    };
    ContextServices.SubstituteListLine = [](const std::string& text, std::string& value) {
      value = text;
      const size_t p = value.find("&1|x");
      if (p != std::string::npos) value.replace(p, 4, "listline");
      return ContextStatus();
    };
    ContextServices.SubstituteSystemVariables = [](const std::string& t) { return t; };
    ContextServices.EvaluateExpression = [](std::string& text) {
      const std::string t = Trim(text);
      if (t.rfind("loop(", 0) != 0) return ContextStatus::Failure();
      // For "loop(1,2,3)/g" the items start at index 5 and the text after ")" is ignored. Each
      // comma becomes a line break and one more closes the last item, giving "1\r\n2\r\n3\r\n".
      std::string items = t.substr(5, t.find(')') - 5), out;
      for (char c : items) out += c == ',' ? std::string("\r\n") : std::string(1, c);
      text = out + "\r\n";
      return ContextStatus();
    };
    // The callback keeps this, so the object must outlive its registration. TearDown clears
    // ContextServices before the fixture's stages member is destroyed.
    ContextServices.SetSysVar = [this](int n, const std::string& v) { sysvars[n] = v; };
  }
};

class RowConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateEditRec();
    stages.Install();
    // Puts back the state before any block call, which the first two retblockfind checks depend
    // on.
    ResetBlockResultStatuses();
  }
  void TearDown() override {
    ContextServices = {};
    ResetContextStateForTests();
    FreeEditRec();
  }

  // The dump writes a part as left`operator`right, joins parts with " || " and alternatives with "
  // :: ". A status that Raise turns into false gives "ERROR" instead.
  std::string Parse(const std::string& text, const std::string& header = "") {
    Tsrchleg rec;
    if (!Raise(ParseConditionText(rec, text, declared, header))) return "ERROR";
    return DumpCondition(rec);
  }

  // Evaluates the text; returns the condition number, -1 when it did not hold.
  int Eval(const std::string& text, const std::string& line = "", const TStringList* groups = nullptr) {
    Tsrchleg rec;
    EXPECT_TRUE(Raise(ParseConditionText(rec, text, declared, "|3|"))) << text;
    int number = 0;
    const bool held = EvalCondition(rec, groups, line, number);
    // The number has to come out the same through the parameter and through the global. A row
    // without condition holds with 0, so 0 cannot serve as the mark for "did not hold"; -1 does.
    EXPECT_EQ(number, TrueConditionNumber);
    return held ? number : -1;
  }

  FakeStages stages;
  // Condition lists by owner: index 0 is the global group "*", index 1 serves rows without header,
  // and group N sits at N + 2, so "|2|" reads declared[4]. Within a list, ">.2" takes the second
  // entry, counted from 1.
  std::vector<TStringList> declared;
};

}  // namespace

// A reference is replaced by what it names before the dump is made. In "a=1||b=2||c=3::>1|2..3"
// the second alternative takes parts 2 to 3 of the first, which gives b=2 and c=3. Arguments in
// brackets fill "&1" and "&2" and lose their outer blanks, as "(p, q)" shows.
TEST_F(RowConditions, ParsesIntoAlternativesAndParts) {
  declared.resize(5);
  declared[0].Add("g=&1");
  declared[1].Add("free=1");
  declared[4].Add(" ");
  declared[4].Add("&1 =x||&2 <>y");
  struct Case {
    const char* text;
    const char* header;
    const char* dump;
  };
  const Case cases[] = {
      {"", "", ""},
      {"a=1::b=2", "", "a`=`1 :: b`=`2"},
      {" a = 1 || b<>2 ", "", "a`=`1 || b`<>`2"},
      {"x>=*3::y<*4::z=>5", "", "x`>=*`3 :: y`<*`4 :: z`=>`5"},
      {"_>abc=D::_<q>1", "", "_>abc`=`D :: _<q`>`1"},
      {"~~_>a b=AB", "", "~~_>a b`=`AB"},
      {"ELSE", "", "else``"},
      {"a=1::Else", "", "a`=`1 :: else``"},
      // References to alternatives of the same text.
      {">2::y=2", "", "y`=`2 :: y`=`2"},
      {"a=1||b=2||c=3::>1|2..3", "", "a`=`1 || b`=`2 || c`=`3 :: b`=`2 || c`=`3"},
      {"x=1||>2::c=3||d=4", "", "x`=`1 || c`=`3 || d`=`4 :: c`=`3 || d`=`4"},
      {">2|1||q=0::c=3||d=4", "", "c`=`3 || q`=`0 :: c`=`3 || d`=`4"},
      // Declared conditions: the row's own group, the global group, rows without header.
      {">.2(abc,def)", "|2|", "abc`=`x || def`<>`y"},
      {">2.2(p, q)||z=1", "", "p`=`x || q`<>`y || z`=`1"},
      {">*.1(k)", "|2|", "g`=`k"},  // a marker at the end of the text
      {">.1", "", "free`=`1"},
      {"a=1::>.2(m,n)", "|2.lbl|", "a`=`1 :: m`=`x || n`<>`y"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text, c.header), c.dump) << c.text;
  EXPECT_TRUE(TestUi().records.empty());
}

// The message shows what remains after the failing alternative was split off: "bad::c=2::d=3"
// reports "c=2::d=3". The last alternative has nothing behind it, so it is reported itself. The
// header "|0|" makes declared[2] the row's own list.
TEST_F(RowConditions, ParseErrorsNameTheTextNotYetSplitOff) {
  declared.resize(3);
  declared[2].Add("&1 =x");
  declared[2].Add("&10=&1");
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"a=1::bad::c=2", "c=2"},
      {"bad::c=2::d=3", "c=2::d=3"},
      {"a=1||", "a=1||"},
      {">5::a=1", "a=1"},
      {">1", ">1"},                // refers to itself without end
      {">2::>1", ">1"},            // two alternatives naming each other
      {"a=1::>1|2..3", ">1|2..3"},  // parts beyond the alternative
      {">.1", ">.1"},              // declared condition keeps an "&" unfilled
      {">.1(a", ">.1(a"},          // no closing bracket
      {">x.1(a)", ">x.1(a)"},
      {">.z(a)", ">.z(a)"},
      {">.7(a)", ">.7(a)"},
      {">.2(a)", ">.2(a)"},  // "&10" is not marker 1: an "&" stays
  };
  for (const Case& c : cases) {
    // Without this the count of exactly one message would include those of earlier cases.
    TestUi().Clear();
    EXPECT_EQ(Parse(c.text, "|0|"), "ERROR") << c.text;
    ASSERT_EQ(TestUi().Texts("message").size(), 1u) << c.text;
    EXPECT_EQ(TestUi().Texts("message")[0],
              std::string("Ошибка в контекстном условии или в его подстановке\r\n") + c.shown)
        << c.text;
  }
}

TEST_F(RowConditions, AlternativesPartsAndValueComparisons) {
  TStringList groups;  // group 1 is "abc", group 2 is "12" in "abc 12"
  // The closing entry "1|6" has no marker; it spans the whole found context.
  for (const char* s : {">1", "1|3", ">2", "5|6", "1|6"}) groups.Add(s);
  struct Case {
    const char* text;
    int want;  // condition number, -1 when it does not hold
  };
  // With "=" each left value must match some right value: "loop(1,2,3)/g=1^^3" holds, "a^^c=b"
  // does not. A "*" after the operator demands a match with each right value. "!=" is not
  // inequality: it asks for at least one left value that equals a right one, so 1, 2, 3 against 2
  // holds. Comparison respects case, which is why "abc=_>abc" fails once the right side is "ABC".
  const Case cases[] = {
      {"a=1::b=b", 2},
      {"a=a::b=b", 1},
      {"a=a||b=c", -1},
      {"a=a||b=b", 1},
      {"x=y::else", 2},
      {"{1}=abc", 1},
      {"{2}>11", 1},
      {"{2}>12", -1},
      {"{2}>=12||{2}<=12||{2}<13", 1},
      {"{2}<abc", -1},  // not integers: unsatisfied
      {"{1}<>abd", 1},
      {"5>-1", -1},     // ">" wants digits only on the right
      {"a=>b", -1},     // not an operator of the language
      {"1^^3=2", -1},   // every left value must hold
      {"loop(1,2,3)/g!=2", 1},  // one left value is enough
      {"loop(1,2,3)/g=1^^3", 1},
      {"a=*loop(a,a)/g", 1},
      {"loop(a,b)/g=*a", -1},
      {"b<>*loop(a,c)/g", 1},
      {"a^^c=b", -1},
      {"b=a^^c", 1},
      {"_>abc=ABC", 1},
      {"abc=_>abc", -1},
      {"_<АБВЁ=абвё", 1},
      {"_>абв=АБВ", 1},
      {"~~a b c=abc", 1},
      {"c^^a=\"\"", 1},  // characters backwards give the empty-text mark
      {"5^^3=1", -1},    // numbers backwards give no values
      {"&1|x=listline", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text, "abc 12", &groups), c.want) << c.text;
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(RowConditions, ValuesKeptForTheReplacement) {
  // The operand values are kept, in quotes, even when the condition does not hold.
  EXPECT_EQ(Eval("a=b"), -1);
  EXPECT_EQ(CondValueLeft, "\"a\"");
  EXPECT_EQ(CondValueRight, "\"b\"");
  // The first equal pair is "y" with "y", the second item on both sides, so both iteration numbers
  // are 2.
  EXPECT_EQ(Eval("loop(x,y,z)/g!=loop(q,y)/g"), 1);
  EXPECT_EQ(CondIterLeft, 2);
  EXPECT_EQ(CondIterRight, 2);
  EXPECT_EQ(CondValueLeft, "x\r\ny\r\nz");
  // Without iteration targets the satisfying pair is not kept.
  EXPECT_EQ(CondLoopLeft, "");
  // The targets after "//" receive the iteration numbers of the matching pair. "z" is item 3 on
  // the left and item 2 on the right, so variable 3 gets "3" and archive cell 4 gets "2".
  EXPECT_EQ(Eval("loop(x,y,z)/g//sysvar3!=loop(q,z)/g//{{4}}"), 1);
  EXPECT_EQ(CondLoopLeft, "z");
  EXPECT_EQ(CondLoopRight, "z");
  EXPECT_EQ(stages.sysvars[3], "3");
  // Cell numbers start at 1 while the list starts at 0: writing cell 4 grows the empty list to
  // four entries and fills index 3.
  ASSERT_EQ(ArchiveCells.Count(), 4);
  EXPECT_EQ(ArchiveCells[3], "2");
  // "else" clears the values and ends at once.
  EXPECT_EQ(Eval("else::a=a"), 1);
  EXPECT_EQ(CondValueLeft, "");
  // A row without condition holds with number 0.
  EXPECT_EQ(Eval(""), 0);
  EXPECT_EQ(Eval("syslloop=\"\""), 1);
}

TEST_F(RowConditions, LinesGroupEntriesFilesAndBlockStatuses) {
  EDR->FileLineCount = 3;
  for (int line = 1; line <= 3; ++line) {
    EDR->LineNumber = line;
    EXPECT_EQ(Eval("fline=-1") == 1, line == 3) << line;
    EXPECT_EQ(Eval("fline=2..-2") == 1, line == 2) << line;
    EXPECT_EQ(Eval("fline<>1") == 1, line != 1) << line;
    EXPECT_EQ(Eval("fline<3") == 1, line < 3) << line;
  }
  // The group number in the header picks the counter, so "|2|" reads ContextCounters[2]. With no
  // such entry the block counts as the first.
  CurrentGroupHeader = "|2|";
  EXPECT_EQ(Eval("block=1"), 1);  // no counter yet
  EDR->ContextCounters = {0, 0, 1};
  EXPECT_EQ(Eval("block=1"), 1);
  EDR->ContextCounters = {0, 0, 2};
  EXPECT_EQ(Eval("block=1"), -1);
  EXPECT_EQ(CondValueLeft, "1");
  EXPECT_EQ(Eval("block>1"), 1);
  EXPECT_EQ(CondValueRight, "1");
  EXPECT_EQ(Eval("block=>1"), -1);
  EXPECT_TRUE(TestUi().records.empty());
  // A bound that is no integer makes only the alternative false.
  EXPECT_EQ(Eval("block=x::a=a"), 2);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Ошибка в контекстном условии\r\nx");
  EXPECT_FALSE(ConditionFailed);

  ASSERT_TRUE(WriteFileAtomic(ProgramFile("there.txt"), "x"));
  EXPECT_EQ(Eval("file={home}there.txt"), 1);
  EXPECT_EQ(Eval("file=\"{home}there.txt\""), 1);
  EXPECT_EQ(Eval("file={home}missing.txt"), -1);
  // A "{" that substitution leaves in place ends the substitution.
  EXPECT_EQ(Eval("file={x}"), -1);

  // As long as no block call has set a status, both "false" and "true" hold.
  EXPECT_EQ(Eval("retblockfind=false"), 1);  // before any call
  EXPECT_EQ(Eval("retblockfind=true"), 1);
  SetBlockResultStatus(BlockGroup::Find, false);
  EXPECT_EQ(Eval("RetBlockFind=\"FALSE\""), 1);
  EXPECT_EQ(Eval("retblockfind=true"), -1);
  SetBlockResultStatus(BlockGroup::Find, true);
  EXPECT_EQ(Eval("retblockfind=false"), -1);
  // A word that is neither true nor false holds, even though the status is now true.
  EXPECT_EQ(Eval("retblockfind=maybe"), 1);
}

TEST_F(RowConditions, OperandErrorsStopTheRun) {
  // Alternatives are evaluated in order and the first that holds ends the work, so the failing
  // operand behind it is not reached.
  EXPECT_EQ(Eval("a=a::!&x=1"), 1);  // the first alternative holds before the bad operand
  EXPECT_FALSE(ConditionFailed);
  EXPECT_EQ(Eval("a=b::! & x=1"), -1);
  EXPECT_TRUE(ConditionFailed);
  EXPECT_TRUE(EDR->StopRequested);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  // An "&" of the operand appears doubled in the message.
  EXPECT_EQ(TestUi().Texts("message")[0], "Ошибка в контекстном условии\r\n! && x");
  TestUi().Clear();
  // Iteration targets past the bound of the references are bad targets, as a stray name is.
  for (const char* bad : {"1^^xy=1", "loop(a)/g//q=a", "1^^999999999=1", "loop(a)/g//{{999999999}}=a",
                          "loop(a)/g//sysvar20000000=a"}) {
    // The flag stays set after a stop, so it is lowered before each text to prove that this very
    // text raised it.
    EDR->StopRequested = false;
    EXPECT_EQ(Eval(bad), -1) << bad;
    EXPECT_TRUE(ConditionFailed) << bad;
    EXPECT_TRUE(EDR->StopRequested) << bad;
  }
  EXPECT_EQ(TestUi().Texts("message").size(), 5u);
  // Rejected targets must leave no trace: neither a cell list grown to a huge size nor a variable
  // written.
  EXPECT_EQ(ArchiveCells.Count(), 0);
  EXPECT_TRUE(stages.sysvars.empty());
}

// The stored row "a=b" would not hold, so a true result shows that the inline text was evaluated
// instead. The entry added for it must be gone afterwards, after failed parsing and failed
// operands too, or the list would no longer have one entry.
TEST_F(RowConditions, InlineConditionsUseATemporaryEntry) {
  ASSERT_TRUE(Raise(ParseContextCondition(0, "a=b")));
  EDR->InputLine = "line";
  bool held = false;
  EXPECT_TRUE(Raise(TestInlineCondition("x=y::else", held)));
  EXPECT_TRUE(held);
  EXPECT_EQ(EDR->RowConditions.size(), 1u);
  EXPECT_TRUE(Raise(TestInlineCondition("x=y", held)));
  EXPECT_FALSE(held);
  EXPECT_FALSE(Raise(TestInlineCondition("nonsense", held)));
  EXPECT_FALSE(Raise(TestInlineCondition("!x=1", held)));
  EXPECT_EQ(EDR->RowConditions.size(), 1u);
}

TEST_F(RowConditions, OperandsSeeTheEvaluationsGroupsAndLine) {
  TStringList groups;
  std::string seen;
  // Replaces the callback from Install for this test. Comparing addresses proves that the operands
  // see the caller's own group list and not a copy.
  ContextServices.SubstituteAndEvaluate = [&](const TStringList*, const TLineText&, const std::string& text,
                                              std::string& value) {
    if (BuildLineRef) seen = BuildLineRef->str() + (BuildGroupList == &groups ? "+groups" : "");
    value = text;
    return ContextStatus();
  };
  EXPECT_EQ(Eval("a=a", "the line", &groups), 1);
  EXPECT_EQ(seen, "the line+groups");
  // The reference must be cleared after the evaluation, as the line it points to may be gone by
  // then.
  EXPECT_EQ(BuildLineRef, nullptr);
}

// Entries are addressed by index. The empty text still takes a place in the list and holds with
// number 0, while index 7, past the two entries, holds as well.
TEST_F(RowConditions, RunRecordEntries) {
  ASSERT_TRUE(Raise(ParseContextCondition(0, "a=a::b=b")));
  ASSERT_TRUE(Raise(ParseContextCondition(1, "")));
  ASSERT_EQ(EDR->RowConditions.size(), 2u);
  int number = -1;
  EXPECT_TRUE(EvalContextCondition(nullptr, "", 0, number));
  EXPECT_EQ(number, 1);
  EXPECT_TRUE(EvalContextCondition(nullptr, "", 1, number));
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(EvalContextCondition(nullptr, "", 7, number));  // no record: holds
  EXPECT_FALSE(Raise(ParseContextCondition(2, "nonsense")));
}

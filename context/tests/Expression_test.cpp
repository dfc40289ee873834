/*
 * Checks the context language's expression parser and evaluator by feeding them short texts and
 * comparing the results with literal expectations. Parser tests go through Parse, which returns
 * the node tree as one line of text, so a whole tree can be compared as a string; evaluator tests
 * mostly go through Eval, which returns the text that replaced the expression. Failures are judged
 * by the returned status and by the records that TestUi collects. Variables, lists, archive cells,
 * the condition hook and the locale are shared state, so a test that needs them fills them before
 * it evaluates.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "context/ContextErrors.h"
#include "context/Expression.h"
#include "context/Substitution.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// What one parser run leaves behind: error is the inverse of the success that Raise reports, dump
// is the tree as text, and depth is the bracket counter, which the tests expect to be 0 once the
// brackets are balanced.
struct Parsed {
  bool error;
  std::string dump;
  int depth;
};

// Takes the text by value because the parser is handed a named string, not the caller's literal.
// The tree is dumped whatever the status was, so a test can look at the dump and the counter of a
// failed or unbalanced text too.
Parsed Parse(std::string text, bool topLevel = true, bool funcArgs = false) {
  TExpressTree tree;
  // Positions count from 1, so this is the first character of the text.
  int pos = 1;
  const bool err = !Raise(ParseContextExpression(tree, text, pos, true, topLevel, false, funcArgs));
  return {err, DumpExpression(tree), tree.ExprParenDepth};
}

// The outcome of one evaluation. Where ok is false the tests do not look at value.
struct Evaluated {
  bool ok;
  std::string value;
};

// EvaluateExpression writes its result over the text it is given, so it works on a copy and the
// caller's string stays usable as a failure label. The third argument turns reporting on; the test
// that passes false there expects no messages.
Evaluated Eval(const std::string& text) {
  std::string t = text;
  const bool ok = Raise(EvaluateExpression(t, true, true, true));
  return {ok, t};
}

// The messages shown so far, as "kind:text".
std::vector<std::string> Messages() {
  std::vector<std::string> out;
  // Records of other kinds are skipped and the order of appearance is kept, so the last element is
  // the latest message. A record of kind 2 with the text "x" becomes "2:x".
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") out.push_back(std::to_string(r.kind) + ":" + r.text);
  return out;
}

// Both members point to string literals, which live as long as the program, so the table needs no
// copies.
struct ParseCase {
  const char* text;
  const char* dump;
};

}  // namespace

// In a dump the operators of a node stand before the colon and its operands after it, with text
// operands in quotes. "2 + 3 * 4" may stay one node because working from the right gives 3 * 4 =
// 12, then 2 + 12 = 14. "2 * 3 + 4" may not: from the right it would give 2 * 7 = 14 and not 10,
// so the product becomes a child of the sum.
TEST(ExpressionParser, BuildsTheNodeTreeOfEachForm) {
  const ParseCase cases[] = {
      // same class, "+" "&" "*" repeated: one node, evaluated right to left
      {"2 + 3 * 4", "(+ *: \"2\" \"3\" \"4\")"},
      {"1 + 2 + 3", "(+ +: \"1\" \"2\" \"3\")"},
      {"a & b & c", "(& &: \"a\" \"b\" \"c\")"},
      {"2 * 3 * 4", "(* *: \"2\" \"3\" \"4\")"},
      // a weaker or a left-to-right operator opens a node above
      {"2 * 3 + 4", "(+: (*: \"2\" \"3\") \"4\")"},
      {"10 - 4 - 3", "(-: (-: \"10\" \"4\") \"3\")"},
      {"8 / 4 / 2", "(/: (/: \"8\" \"4\") \"2\")"},
      {"7 DIV 2 MOD 2", "(MOD: (DIV: \"7\" \"2\") \"2\")"},
      {"1 - 2 + 3", "(+: (-: \"1\" \"2\") \"3\")"},
      {"a + b & c", "(&: (+: \"a\" \"b\") \"c\")"},
      {"7 div 2", "(DIV: \"7\" \"2\")"},
      // operand ends
      {"x-y", "(-: \"x\" \"y\")"},
      {"x-yz", "(\"x-yz\")"},
      {"x - y", "(-: \"x\" \"y\")"},
      {"x-1", "(-: \"x\" \"1\")"},
      {"*a", "(\"*a\")"},
      {"l*", "(\"l*\")"},
      {"r* & a", "(&: \"r*\" \"a\")"},
      {"xl*2", "(*: \"xl\" \"2\")"},
      {"&x", "(\"&x\")"},
      {"a & x", "(&: \"a\" \"x\")"},
      {"-5", "(-: \"5\")"},
      {"\"a b\" & c", "(&: \"a b\" \"c\")"},
      {"\"a\" b c", "(\"a\" b c)"},
      // groups
      {"(3+4)", "(+: \"3\" \"4\")"},
      {"2*(3+4)", "(*: \"2\" (+: \"3\" \"4\"))"},
      {"2+(3+4)", "(+: \"2\" (+: \"3\" \"4\"))"},
      {"(1+2)*3", "(*: (+: \"1\" \"2\") \"3\")"},
      // calls: top-level arguments are computed at once
      {"MAX(1,,3)", "(MAX: \"1\" (\"\") \"3\")"},
      {"MAX (1, 2)", "(MAX: \"1\" \"2\")"},
      {"MAX(1, 2) + 3", "(+: (MAX: \"1\" \"2\") \"3\")"},
      {"3 + MAX(1, 2)", "(+: \"3\" (MAX: \"1\" \"2\"))"},
      {"MAX(1+1, 5)", "(MAX: \"2\" \"5\")"},
      {"sqrt(a)", "(SQRT: (\"a\"))"},
      // special forms are one node holding the whole text
      {"cond(x)/a/,/b/;", "(cond(x)/a/,/b/;)"},
      {"loop(abc|1..2)/s", "(loop(abc|1..2)/s)"},
      {"Cond x", "(\"Cond\" \"x\")"},
      // former bugs: characters that stop an operand but that no operator takes
      {"a&*b", "(\"a&\" \"*b\")"},
      {"", "(\"\")"},
  };
  for (const ParseCase& c : cases) {
    // The error flag is checked apart from the dump because the odd rows, such as the empty text
    // or "a&*b", must also parse without an error. The source text is added to the failure output
    // to tell which row broke.
    const Parsed p = Parse(c.text);
    EXPECT_FALSE(p.error) << c.text;
    EXPECT_EQ(p.dump, c.dump) << c.text;
  }
}

// With topLevel false a call's arguments are kept as nodes of their own and not computed.
// "MAX(1,,3)" then wraps 1 and 3 in brackets, where the top-level dump shows them as plain values;
// the empty argument looks the same in both.
TEST(ExpressionParser, ArgumentsBelowTheTopLevelStayTrees) {
  EXPECT_EQ(Parse("MAX(1,,3)", false).dump, "(MAX: (\"1\") (\"\") (\"3\"))");
  EXPECT_EQ(Parse("MIN(a+b, 2)", false).dump, "(MIN: (\"a+b\") (\"2\"))");
  EXPECT_EQ(Parse("MIN(a + b, 2)", false).dump, "(MIN: (+: \"a\" \"b\") (\"2\"))");
  // no operator inside a block argument: "& " only ends an operand
  EXPECT_EQ(Parse("BLOCKOPER(a & b, x)", false).dump, "(BLOCKOPER: (\"a\" \"&\" \"b\") (\"x\"))");
  // The same call at top level computes its first argument, so a & b has already been joined to
  // "ab" in the tree.
  EXPECT_EQ(Parse("BLOCKOPER(a & b, x)").dump, "(BLOCKOPER: (\"ab\") (\"x\"))");
  EXPECT_EQ(Parse("BLOCKFILE(\"a,b\", c)", false).dump, "(BLOCKFILE: (\"a,b\") (\"c\"))");
}

TEST(ExpressionParser, BlockArgumentsThatNameAStoreStayReferences) {
  CreateSysStores();
  // The first value added gets index 0, so this empty one only fills sysvar0 and makes "value" the
  // content of sysvar1, the name used in the table below.
  SysVarValues.Add("");
  SysVarValues.Add("value");
  int list = -1;
  std::string number;
  // The reference is read from position 1 and its index is stored in list. The assertion stops the
  // test on failure, because list would still be -1 and could not select a list in the next line.
  ASSERT_TRUE(ReadSysListRef("syslist1", list, number, 1));
  SysListRegistry->List(list).Add("item");
  const ParseCase cases[] = {
      // A whole reference names the variable a block function writes; inside a text it is a value.
      {"BLOCKEVAL(\"x sysvar1\", \"sysvar1\")", "(BLOCKEVAL: (\"x \"value\"\") (\"sysvar1\"))"},
      {"BLOCKLEXM(\"getlex\", sysvar1, sysvar1)", "(BLOCKLEXM: (\"getlex\") (\"sysvar1\") (\"sysvar1\"))"},
      {"MAX(sysvar1, 2)", "(MAX: (\"value\") \"2\")"},
      // A list's name stays the name, though the list alone, as a value, is its text.
      {"BLOCKLIST(\"ladd\", \"x\", \"syslist1\")", "(BLOCKLIST: (\"ladd\") (\"x\") (\"syslist1\"))"},
      // Nothing between the brackets of a block function is no argument; an empty text is one.
      {"BLOCKREPL()", "(BLOCKREPL:)"},
      {"BLOCKREPL(\"\")", "(BLOCKREPL: (\"\"))"},
      {"MAX()", "(MAX: \"\")"},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(Parse(c.text).dump, c.dump) << c.text;
  FreeSysLists();
}

TEST(ExpressionParser, QuotedBlockArgumentsAreLiterals) {
  // A quoted argument of a block function is taken as text, never computed: "1..-1" is the
  // range of lines, not a subtraction. An argument without quotes is still computed.
  TestUi().records.clear();
  // The C++ escapes hide some of the input: "\\41" reaches the parser as \41, hexadecimal 41,
  // which is the letter A. The quoted "-1" is dumped without brackets of its own, like the
  // computed 1 + 1, while the quoted "2..3" gets them.
  const ParseCase cases[] = {
      {"BLOCKCONV(\"up\", \"1..-1\")", "(BLOCKCONV: (\"up\") (\"1..-1\"))"},
      {"BLOCKOPER(\"copy\", \"\", \"\", \"1..-1\")", "(BLOCKOPER: (\"copy\") (\"\") (\"\") (\"1..-1\"))"},
      {"BLOCKCONV(\"\", \"2..3\")", "(BLOCKCONV: (\"\") (\"2..3\"))"},
      {"BLOCKCONV(\"\", \"-1\")", "(BLOCKCONV: (\"\") \"-1\")"},
      {"BLOCKCONV(\"\", \"a - b\")", "(BLOCKCONV: (\"\") (\"a - b\"))"},
      {"BLOCKCONV(\"\", 1 + 1)", "(BLOCKCONV: (\"\") \"2\")"},
      {"BLOCKCONV(\"\", \"\\41\")", "(BLOCKCONV: (\"\") (\"A\"))"},
      // Quotes inside a quoted text that no operator follows belong to it.
      {"BLOCKCONV(\"\", \"<\"a\">\")", "(BLOCKCONV: (\"\") (\"<\"a\">\"))"},
      // former bug: a nested replacement with quotes of its own was computed, "//" warned of
      {"BLOCKREPL(\"#[\"<\"//{1}/b]\")", "(BLOCKREPL: (\"#[\"<\"//{1}/b]\"))"},
  };
  for (const ParseCase& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_FALSE(p.error) << c.text;
    EXPECT_EQ(p.dump, c.dump) << c.text;
  }
  // Comparing with an empty vector makes a failure print the messages that did appear, which a
  // plain test for emptiness would not. It relies on the records having been cleared at the start.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The counter alone does not prove that a text was understood: "FOO(1)" ends with 0 although the
// name is unknown, and only its empty tree "()" shows that. With two arguments the unknown call
// leaves the counter at 1, as the unclosed "(1+2" does.
TEST(ExpressionParser, BracketCounterShowsUnbalancedTextsAndUnknownNames) {
  EXPECT_EQ(Parse("FOO(1)").depth, 0);
  EXPECT_EQ(Parse("FOO(1)").dump, "()");
  EXPECT_EQ(Parse("FOO(1,2)").depth, 1);
  EXPECT_EQ(Parse("(1+2").depth, 1);
  EXPECT_EQ(Parse("MAX(1, 2)").depth, 0);
  EXPECT_EQ(Parse("2*(3+4)").depth, 0);
}

// The order of the operators matters. A sum before the join, as in "a + b & c", is accepted by the
// tree test above, but a sum after it is refused until brackets say which part belongs together.
// Brackets on either side are enough.
TEST(ExpressionParser, ArithmeticAfterJoinNeedsBrackets) {
  const Parsed p = Parse("a & b + c");
  EXPECT_TRUE(p.error);
  // An assertion and not an expectation, because the next check reads element 0, which must exist.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "2:Ошибка в контекстном выражении:\r\na & b + c\r\n(арифметический оператор должен быть в круглых скобках)");
  EXPECT_FALSE(Parse("(a & b) + c").error);
  EXPECT_FALSE(Parse("a & (b + c)").error);
}

// The quote before abc is never closed, so the final bracket counts as part of the quoted text and
// the call has no end. Only the reason in brackets is searched for, which leaves the rest of the
// message free to change.
TEST(ExpressionParser, QuotedBlockArgumentMustClose) {
  const Parsed p = Parse("BLOCKOPER(\"abc x)", false);
  EXPECT_TRUE(p.error);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("(нет закрывающей скобки блоковой функции)"), std::string::npos);
}

TEST(ExpressionParser, AlwaysEndsOnHostileTexts) {
  // every text ends (no endless loop), and deep nesting fails instead of exhausting the stack
  for (const char* t : {"&*", "**", "a &*& *", "/", ")", ",", "]", "(", "((", "\"", "\"\"\"", "- -", "+", "MAX(",
                        "MAX(,", "BLOCKOPER(/,&,*)", "x(((", "l*r*l*"}) {
    // The result is ignored on purpose: these texts may parse or fail, and the check is that the
    // call returns.
    Parse(t);
  }
  // A thousand open brackets would need a thousand nested levels, so the parser must give up with
  // an error before it gets that deep.
  EXPECT_TRUE(Parse(std::string(1000, '(')).error);
}

// The helpers that classify a text. An integer may have a sign and leading zeros but no trailing
// blank or sign, the boolean test ignores case and outer blanks, and the printable test refuses
// the tab as well as letters outside ASCII.
TEST(ExpressionParser, TextTests) {
  for (const char* t : {"-12", "+0", "007"}) EXPECT_TRUE(IsIntegerText(t)) << t;
  for (const char* t : {"", "1.5", "1-", "12 "}) EXPECT_FALSE(IsIntegerText(t)) << t;
  std::string s = "3,5";
  char found = 0;
  // The number is rewritten in place with the requested separator, and the one it had is handed
  // back: "3,5" becomes "3.5" and found becomes a comma. Two separators, as in "1.2.3", make it no
  // number.
  EXPECT_TRUE(NormalizeNumberText(s, &found, '.'));
  EXPECT_EQ(s, "3.5");
  EXPECT_EQ(found, ',');
  s = "1.2.3";
  EXPECT_FALSE(NormalizeNumberText(s));
  s = "2e5";
  EXPECT_TRUE(NormalizeNumberText(s));
  EXPECT_TRUE(IsBoolText(" TRUE "));
  EXPECT_FALSE(IsBoolText("yes"));
  EXPECT_TRUE(IsPrintableAscii("a~ "));
  EXPECT_FALSE(IsPrintableAscii("a\tb"));
  EXPECT_FALSE(IsPrintableAscii("Я"));
  // Names are matched without regard to case or outer blanks, and 0 means that no function has the
  // name.
  EXPECT_EQ(GetFunctionCode(" Sqrt "), ExprSqrt);
  EXPECT_EQ(GetFunctionCode("BlockOrfg"), ExprBlockOrfg);
  EXPECT_EQ(GetFunctionCode("foo"), 0);
}

TEST(ExpressionEval, ComputesValues) {
  // DIV and MOD cut toward zero, so -7 DIV 2 is -3 and -7 MOD 2 is -1. MIN and MAX round to an
  // integer, with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Real results
  // keep 15 significant digits, which turns 0.1 + 0.2 into 0.3. A backslash starts hexadecimal
  // text only at the beginning and only before valid digits, so "x\41" and "\4G" stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"2 + 3 * 4", "14"},     {"2 * 3 + 4", "10"},      {"10 - 4 - 3", "3"},     {"7 / 2", "3.5"},
      {"7 DIV 2", "3"},        {"6 / 3", "2"},           {"-5", "-5"},            {"-7 MOD 2", "-1"},
      {"7 MOD \"-2\"", "1"},       {"-7 DIV 2", "-3"},       {"1 - 2 + 3", "2"},      {"2 * (3 + 4)", "14"},
      {"(3+4)", "7"},          {"\"3,5\" + 1", "4.5"},   {"0.1 + 0.2", "0.3"},    {"1 / 3", "0.333333333333333"},
      {"1e20 * 10", "1E21"},   {"1.5 * 2", "3"},         {"MIN(1, 9, 3)", "3"},   {"MAX(1, 9, 3)", "9"},
      {"MAX(2.5, 1)", "2"},    {"MAX(3.5, 1)", "4"},     {"SQRT(16)", "4"},       {"ABS(-3)", "3"},
      {"SQR(-3)", "9"},        {"INT(3.7)", "3"},        {"INT(-3.7)", "-3"},     {"FRAC(-3.5)", "-0.5"},
      {"SQRT(2)", "1.4142135623731"},                    {"a & b", "ab"},         {"a & b & c", "abc"},
      {"2 + 3 & x", "5x"},     {"abc", "abc"},           {"\"abc\"", "abc"},      {"a b", "a b"},
      {"\\41\\42", "AB"},      {"\\4G", "\\4G"},         {"x\\41", "x\\41"},      {"2147483647 + 0", "2147483647"},
      {"-2147483647 - 1", "-2147483648"},                {"condition", "condition"},
      {"8 / 4 / 2", "1"},      {"7 DIV 2 MOD 2", "1"},   {"4 / 2", "2"},          {"1 + 2 + 3", "6"},
      {"2 * 3 * 4", "24"},     {"x-yz", "x-yz"},         {"&x", "&x"},            {"1 + 2 & c", "3c"},
      {"MAX(1.5, 1)", "2"},    {"MIN(2.5, 3)", "2"},     {"-7 / 2", "-3.5"},
  };
  for (const auto& [text, value] : cases) {
    const Evaluated e = Eval(text);
    EXPECT_TRUE(e.ok) << text;
    EXPECT_EQ(e.value, value) << text;
  }
  // Plain texts such as "a b" or "x-yz" must come back unchanged without a message, so the whole
  // table has to leave the record list empty.
  EXPECT_TRUE(Messages().empty());
}

// The number before the colon is the message kind: "abc" as the left operand is reported with 1,
// as the right operand with 2. A bad operand is quoted alone, while a result out of range quotes
// the whole operation. 65536 * 65536 is 2 to the power 32, which would wrap to 0 in 32 bits, so it
// must be caught as an overflow and not returned.
TEST(ExpressionEval, FailsWithTheNumericMessage) {
  struct FailCase {
    const char* text;
    const char* message;
  };
  const FailCase cases[] = {
      {"abc + 1", "1:Ошибка в числовом контексте:\r\nabc"},
      {"1 + abc", "2:Ошибка в числовом контексте:\r\nabc"},
      {"5 / 0", "2:Ошибка в числовом контексте:\r\n0"},
      {"5 DIV 0", "2:Ошибка в числовом контексте:\r\n0"},
      {"5 MOD 0", "2:Ошибка в числовом контексте:\r\n0"},
      {"7.5 DIV 2", "1:Ошибка в числовом контексте:\r\n7.5"},
      {"2147483647 + 1", "2:Ошибка в числовом контексте:\r\n2147483647 + 1"},
      {"65536 * 65536", "2:Ошибка в числовом контексте:\r\n65536 * 65536"},
      {"2147483648 + 0", "1:Ошибка в числовом контексте:\r\n2147483648"},
      {"\"+\" + 1", "1:Ошибка в числовом контексте:\r\n+"},
      {"1 - \"-\"", "2:Ошибка в числовом контексте:\r\n-"},
      {"1e300 * 1e300", "2:Ошибка в числовом контексте:\r\n1e300 * 1e300"},
      {"5 *", "1:Нет операнда операции: *"},
      {"5 DIV", "1:Нет операнда операции: DIV"},
      {"SQRT(-4)", "2:Функция SQRT имеет отрицательный аргумент:\r\n-4"},
      {"loop(abc)", "2:Ошибка в операции цикла:\r\nloop(abc)"},
  };
  for (const FailCase& c : cases) {
    // Clearing the records for each case keeps a message of the previous row from satisfying this
    // one.
    TestUi().records.clear();
    const Evaluated e = Eval(c.text);
    EXPECT_FALSE(e.ok) << c.text;
    const auto m = Messages();
    ASSERT_FALSE(m.empty()) << c.text;
    // Only the latest message is compared, so earlier ones do not matter here. The assertion
    // before it guards back(), which is undefined on an empty vector.
    EXPECT_EQ(m.back(), c.message) << c.text;
  }
}

TEST(ExpressionEval, WithoutReportOperandsThatAreNoNumbersFailSilently) {
  std::string t = "abc + 1";
  // Calls the evaluator directly because Eval has reporting switched on. The status must still be
  // a failure, so a caller can try a text quietly and learn that it is no number.
  EXPECT_FALSE(Raise(EvaluateExpression(t, true, false, true)));
  EXPECT_TRUE(Messages().empty());
}

// The values sit on both sides of the switch to exponent form: 1e14 is written out and 1e15 is
// not, 0.00001 is written out and 0.000001 is not. Rounding to 15 digits comes into it as well,
// since sixteen nines round up to 1E16. Negative zero loses its sign.
TEST(ExpressionEval, FormatsRealsLikeTheLanguage) {
  const std::pair<double, const char*> cases[] = {
      {3.5, "3.5"},         {2.0, "2"},          {-2.25, "-2.25"},       {1e14, "100000000000000"},
      {1e15, "1E15"},       {0.00001, "0.00001"}, {0.000001, "1E-6"},    {1.5e-7, "1.5E-7"},
      {123456789012345678.0, "1.23456789012346E17"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"},
      {999999999999999.0, "999999999999999"},     {9999999999999999.0, "1E16"},
  };
  for (const auto& [v, s] : cases) EXPECT_EQ(FormatRealNumber(v), s) << v;
}

TEST(ExpressionEval, SystemListTexts) {
  CreateSysStores();
  int one = -1, two = -1;
  std::string n;
  ReadSysListRef("syslist1", one, n, 1);
  ReadSysListRef("syslist2", two, n, 1);
  // The text is set without a final line break, yet the list's value ends with one, because each
  // line of a list is closed with CR LF when it is read back.
  SysListRegistry->List(one).SetText("a\r\nb\r\nc");
  SysListRegistry->List(two).SetText("x");
  EXPECT_EQ(Eval("syslist1 & syslist2").value, "a\r\nb\r\nc\r\nx\r\n");
  // A list name joined with something that is no list stays a name; in the line before, both
  // operands are lists and both are replaced by their text.
  EXPECT_EQ(Eval("syslist1 & x").value, "syslist1x");
  EXPECT_EQ(Eval("syslist2").value, "x\r\n");
  EXPECT_EQ(Eval("loop(syslist1|-2..-1)/r").value, "b\r\nc\r\n");
  EXPECT_EQ(Eval("loop(syslist1|2..9)/r").value, "b\r\nc\r\n");
  EXPECT_EQ(Eval("loop(syslist1|*..1)/r").value, "a\r\nb\r\nc\r\n");
  EXPECT_FALSE(Eval("loop(syslist1|a..1)/r").ok);
}

// The letter after the slash selects what is walked through: s the characters, i a repeat count, l
// the words, a the archive cells. Except for the repeat form, pieces are returned as lines closed
// with CR LF.
TEST(ExpressionEval, LoopForms) {
  CreateSysStores();
  EXPECT_EQ(Eval("loop(abc|2..*)/s").value, "b\r\nc\r\n");
  EXPECT_EQ(Eval("loop(abc|-1..*)/s").value, "c\r\n");
  // A reversed range of characters gives one blank line, not an empty text.
  EXPECT_EQ(Eval("loop(abc|3..1)/s").value, "\r\n");
  EXPECT_EQ(Eval("loop(abc|1..99)/s").value, "a\r\nb\r\nc\r\n");
  // With the tildes the bounds skip the outer blanks, so only a and b are returned.
  EXPECT_EQ(Eval("loop( ab  |~1..*~)/s").value, "a\r\nb\r\n");
  // Bounds may be expressions: 1+1 is 2, and -2 in a text of four characters is 3, so characters 2
  // to 3 are taken.
  EXPECT_EQ(Eval("loop(abcd|1+1..-2)/s").value, "b\r\nc\r\n");
  EXPECT_EQ(Eval("loop(x#3)/i").value, "xxx");
  // Here &* is replaced by the number of the current pass, giving 1, 2 and 3. A count of 0 is
  // valid and gives an empty text, while a count that is no number or is far too large fails.
  EXPECT_EQ(Eval("loop(&*#3)/i").value, "123");
  EXPECT_EQ(Eval("loop(x#0)/i").value, "");
  EXPECT_FALSE(Eval("loop(x#y)/i").ok);
  EXPECT_FALSE(Eval("loop(x3)/i").ok);
  EXPECT_FALSE(Eval("loop(x#999999999)/i").ok);
  EXPECT_EQ(Eval("loop(a b c|2''3)/l").value, "b\r\nc\r\n");
  EXPECT_EQ(Eval("loop(a b c|*''1)/l").value, "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Eval("loop(|1''1)/l").value, "\r\n");
  // 100000 is accepted as a word number although the text has three words; 100001 is refused
  // below, so this row marks the limit.
  EXPECT_EQ(Eval("loop(a b c|3''100000)/l").value, "c\r\n");
  // Former bug: word numbers taken unchecked from the table ran the field range without end.
  EXPECT_FALSE(Eval("loop(a b|1''2147483647)/l").ok);
  EXPECT_FALSE(Eval("loop(a b|-2147483647''2)/l").ok);
  EXPECT_FALSE(Eval("loop(a b|1''100001)/l").ok);
  ArchiveCells.Clear();
  ArchiveCells.Add("p q");
  ArchiveCells.Add("r");
  EXPECT_EQ(Eval("loop({{*}})/a").value, "p q\r\nr\r\n");
  EXPECT_EQ(Eval("loop({{1}}|*''*)/a").value, "p\r\nq\r\n");
  EXPECT_EQ(Eval("loop(x)/a").value, "");
  EXPECT_EQ(Eval("loop({{4}}|*''*)/a").value, "");
  // Two cells were added, and asking for cell 4 gave an empty value, yet there are four now:
  // reading past the end extends the store.
  EXPECT_EQ(ArchiveCells.Count(), 4);
  EXPECT_FALSE(Eval("loop(").ok);
  EXPECT_FALSE(Eval("loop()").ok);
  EXPECT_FALSE(Eval("loopy").ok);
}

TEST(ExpressionEval, ConditionalOperatorChoosesABranch) {
  // the condition is a row condition, tested at once
  CreateSysStores();
  EXPECT_EQ(Eval("cond(a=a)/x/,/y/;").value, "x");
  EXPECT_EQ(Eval("condl(a=b||b=b)/x/,/y/;").value, "y");
  // CondOutcome keeps the last decision: s for cond or l for condl, then t or f for the branch
  // taken.
  EXPECT_EQ(CondOutcome, "l:f");
  // The hook is a shared variable, so its value is kept here and put back by the last line of the
  // test.
  const TInlineConditionTest saved = InlineConditionTest;
  InlineConditionTest = [](const std::string& condition, bool& held) {
    if (condition == "bad") return ContextStatus::Failure();
    held = condition == "yes";
    return ContextStatus();
  };
  EXPECT_EQ(Eval("cond(yes)/a/,/b/;").value, "a");
  EXPECT_EQ(CondOutcome, "s:t");
  EXPECT_EQ(Eval("condl(no)/a/,/b/;").value, "b");
  EXPECT_EQ(CondOutcome, "l:f");
  // The chosen branch is returned as text, so the inner cond is not evaluated. Its own separators
  // must be matched with it, or the outer branch would end too early.
  EXPECT_EQ(Eval("cond(yes)/cond(no)/x/,/y/;/,/b/;").value, "cond(no)/x/,/y/;");
  EXPECT_EQ(Eval("cond(no)/cond(no)/x/,/y/;/,/b/;").value, "b");
  // The separator inside the quotes belongs to the first branch; if it were taken as the divider,
  // the result would not be b.
  EXPECT_EQ(Eval("cond(no)/\"/,/\"/,/b/;").value, "b");
  TestUi().records.clear();
  EXPECT_FALSE(Eval("cond(bad)/a/,/b/;").ok);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "2:Ошибка в операции условия:\r\ncond(bad)/a/,/b/;");
  EXPECT_EQ(Eval("cond x/;").value, "cond x/;");  // no operator: plain text
  EXPECT_FALSE(Eval("cond(a/;").ok);
  InlineConditionTest = saved;
}

TEST(ExpressionEval, BlockCallsGoToTheirGroup) {
  TestUi().records.clear();
  // a call the group refuses is reported and fails the evaluation
  EXPECT_FALSE(Eval("BLOCKOPER(a)").ok);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("BlockOper:"), std::string::npos);
  // BlockInfo's outcome does not stop the expression; the call's value is empty and its text
  // the value of its argument, shown in a message box by the mode "1"
  TestUi().records.clear();
  const Evaluated e = Eval("BLOCKINFO(1+2, \"1\")");
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.value, "");
  // All records are counted, not just messages, so a second window or report would be noticed. The
  // text is "3" because 1+2 is computed before the call.
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].text, "3");
}

TEST(ExpressionEval, NestedEvaluationsKeepTheirOwnTrees) {
  // an argument computed at top level parses and evaluates a tree of its own while the call's
  // tree is being built; deep self-reference through a variable ends with a failure
  CreateSysStores();
  // The variable's text names the variable itself, so each evaluation asks for another one without
  // end. The depth has to be limited for the test to get its failure instead of a stack overflow.
  SysVarValues.Add("MAX(sysvar0, 1)");
  const Evaluated e = Eval("MAX(sysvar0, 2)");
  EXPECT_FALSE(e.ok);
  // Evaluated after the failed recursion, so it also shows that the failure left nothing behind
  // that blocks later nesting: 7 and 4 give 7, times 2 is 14.
  EXPECT_EQ(Eval("MAX(MAX(1, 7), MIN(4, 5)) * 2").value, "14");
}

TEST(ExpressionEval, RealsIgnoreTheMachinesLocale) {
  // a locale whose decimal separator is "," must change nothing
  const char* comma[] = {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
  // Copied into a string at once, since the pointer from setlocale may be invalid after the next
  // call. The locale belongs to the whole process and has to be set back at the end.
  const std::string saved = setlocale(LC_NUMERIC, nullptr);
  bool set = false;
  // Once a locale has been accepted, the or stops further setlocale calls, so the first one
  // installed stays active.
  for (const char* l : comma) set = set || setlocale(LC_NUMERIC, l) != nullptr;
  if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(Eval("7 / 2").value, "3.5");
  EXPECT_EQ(Eval("\"3,5\" + \"0.25\"").value, "3.75");
  setlocale(LC_NUMERIC, saved.c_str());
}

/*
 * Checks the block function layer on its own, without a compiled table: the group tables, the step
 * that turns call arguments into the string list a handler receives, the status kept per group,
 * and the parsing of block references. Most tests are tables of cases. Lit and Expr build the
 * arguments of a call, Prepared runs them through PrepareBlockParams with FakeEval in the
 * evaluator's place, and the whole resulting list is compared, so the defaults of arguments left
 * out are checked along with those written. Messages collect in TestUi across the calls of a test,
 * so a check on their number or absence depends on what ran before it.
 */
#include <gtest/gtest.h>

#include "context/BlockFunctions.h"
#include "foundation/testing/TestSupport.h"

namespace {

// The quotes are part of the argument's text and the false flag marks it as no expression.
// Preparation has to take the quotes off, except where a search context must stay raw: there
// Lit("@x") is expected back with its quotes.
BlockCallArg Lit(const std::string& inner) { return {false, "\"" + inner + "\""}; }
// The true flag sends the argument to the evaluator callback, so what reaches preparation is the
// value, not this text.
BlockCallArg Expr(const std::string& text) { return {true, text}; }

// Evaluates an expression argument as its text with "=" replaced: "=v" gives v, "!" fails.
bool FakeEval(const std::vector<BlockCallArg>& args, size_t i, std::string& value) {
  // The first character is dropped without a look at what it is, so "=" alone gives an empty
  // value. The text must have at least one character, because substr(1) on an empty string throws.
  const std::string& t = args[i].text;
  // Fails without touching the value and without a message, which lets a test see whether
  // preparation adds a message of its own.
  if (t == "!") return false;
  value = t.substr(1);
  return true;
}

// The list is copied out whether or not preparation succeeded. A caller that passes no ok pointer
// can't tell a refused call from a good one.
std::vector<std::string> Prepared(BlockGroup g, const std::vector<BlockCallArg>& args, bool* ok = nullptr) {
  TStringList params;
  // Preparation asks for values by argument index, so the callback must look into the same args
  // vector that was passed in.
  const bool r = PrepareBlockParams(g, args, [&](size_t i, std::string& v) { return FakeEval(args, i, v); }, params);
  if (ok) *ok = r;
  std::vector<std::string> out;
  for (int i = 0; i < params.Count(); ++i) out.push_back(params[i]);
  return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(BlockFunctions, GroupsKeepTheirOrderNamesAndMaxima) {
  // Indexed by the group's enum value, as is names. The -1 of BlockEdit means no upper limit:
  // CountAndEvaluationFailures passes it eight arguments and they are accepted. Both arrays need
  // an entry per group, since the loop is bounded by BlockGroupCount alone.
  const int maxima[] = {6, -1, 2, 12, 6, 5, 3, 7, 5, 4, 7, 4, 1};
  const char* names[] = {"BlockConv", "BlockEdit", "BlockEval", "BlockFile", "BlockFind", "BlockForm", "BlockInfo",
                         "BlockLexm", "BlockList", "BlockNumb", "BlockOper", "BlockOrfg", "BlockRepl"};
  for (int i = 0; i < BlockGroupCount; ++i) {
    const auto& g = AllBlockGroups()[static_cast<size_t>(i)];
    // A group's place in the table must equal its enum value, or code that indexes the table by
    // group would pick a neighbour's limits and name.
    EXPECT_EQ(static_cast<int>(g.group), i);
    EXPECT_STREQ(g.name, names[i]);
    EXPECT_EQ(g.maxArgs, maxima[i]) << names[i];
    // The three lookups have to lead back to the same group. If two groups shared a code, the
    // lookup could return only one of them and the other's turn in the loop would fail.
    EXPECT_EQ(BlockGroupByFunctionCode(g.functionCode), g.group);
    EXPECT_EQ(BlockGroupByStatementCode(g.statementCode), g.group);
    EXPECT_EQ(BlockGroupByName(names[i]), g.group);
  }
  // The round trips above would still pass if the codes were renumbered consistently. These
  // literal codes pin some of the actual values.
  EXPECT_EQ(BlockGroupByFunctionCode(61), BlockGroup::Oper);
  EXPECT_EQ(BlockGroupByFunctionCode(73), BlockGroup::Orfg);
  EXPECT_EQ(BlockGroupByStatementCode(11), BlockGroup::Edit);
  EXPECT_EQ(BlockGroupByStatementCode(16), BlockGroup::Lexm);
  // Names are matched without regard to case, and an unknown name gives an empty result, not some
  // default group.
  EXPECT_EQ(BlockGroupByName("BLOCKREPL"), BlockGroup::Repl);
  EXPECT_FALSE(BlockGroupByName("blockfoo"));
  EXPECT_STREQ(GetBlockGroupInfo(BlockGroup::Eval).purpose, "Вычисление числового выражения");
}

// Each case writes just the arguments of the call, while want is the full list. It is filled up to
// the group's maximum, so Conv with one argument still yields six entries. Edit has no maximum and
// its list is as long as the call.
TEST(BlockFunctions, DefaultsAndPreparationByPosition) {
  struct Case {
    const char* what;
    BlockGroup g;
    std::vector<BlockCallArg> args;
    V want;
  };
  // In Conv a written "0" or empty text counts as not given: ranges "0" and "" both stay "1..-1",
  // and an evaluated "0" in fourth place stays empty. Lexm getlex with only a first number 2 takes
  // it as the last one too, giving 2 and 2, but a written -1 is kept and means up to the end.
  // Find's evaluated pattern @q gets quotes put round it, so it looks like a literal one. Lowering
  // is per position: " EXTR " becomes "extr", while the file name "Out.txt" keeps its case.
  const std::vector<Case> cases = {
      {"conv defaults", BlockGroup::Conv, {Lit(" {10} ")}, {"{10}", "1..-1", "1..-1", "", "", "false"}},
      {"conv zero and empty ranges keep 1..-1",
       BlockGroup::Conv,
       {Lit("sysvar1"), Lit("0"), Lit(""), Expr("=0"), Expr("=  LU "), Lit("TRUE")},
       {"sysvar1", "1..-1", "1..-1", "", "LU", "true"}},
      {"conv evaluated range trimmed",
       BlockGroup::Conv,
       {Lit("x"), Expr("= 2..3 ")},
       {"x", "2..3", "1..-1", "", "", "false"}},
      {"file keyword and raw contexts",
       BlockGroup::File,
       {Lit(" EXTR "), Lit(" a.txt "), Lit(""), Lit("@x"), Lit("")},
       {"extr", "a.txt", "", "\"@x\"", "@", "@", "@", "false", "true", "true", "true", "1..-1"}},
      {"repl trims", BlockGroup::Repl, {Lit("  #1  ")}, {"#1"}},
      {"lexm getlex one lexeme",
       BlockGroup::Lexm,
       {Lit("getlex"), Lit("a b c"), Lit("sysvar1"), Lit(""), Lit("2")},
       {"getlex", "a b c", "sysvar1", "", "2", "2", " "}},
      {"lexm getlex -1 written keeps -1",
       BlockGroup::Lexm,
       {Lit("getlex"), Lit("a"), Lit("sysvar1"), Lit(""), Lit("2"), Lit("-1")},
       {"getlex", "a", "sysvar1", "", "2", "-1", " "}},
      {"lexm other ops keep -1",
       BlockGroup::Lexm,
       {Lit("numlex"), Expr("=0"), Expr("=v")},
       {"numlex", "", "v", "", "1", "-1", " "}},
      {"find raw pattern, position lower",
       BlockGroup::Find,
       {Lit("PosTxt"), Lit(" abc "), Lit("sysvar2"), Lit("@b"), Lit(""), Expr("=  ALL ")},
       {"postxt", " abc ", "sysvar2", "\"@b\"", "true", "all"}},
      {"find evaluated pattern quoted",
       BlockGroup::Find,
       {Lit("contxt"), Lit("x"), Lit("y"), Expr("=@q")},
       {"contxt", "x", "y", "\"@q\"", "true", ""}},
      {"eval both", BlockGroup::Eval, {Lit(" 1+2 "), Lit("sysvar1")}, {" 1+2 ", "sysvar1"}},
      {"info third lower not trimmed", BlockGroup::Info, {Lit("hi"), Lit(""), Lit(" TRUE")}, {"hi", "0", " true"}},
      {"list value as is",
       BlockGroup::List,
       {Lit("LADD"), Expr("="), Lit("syslist1")},
       {"ladd", "", "syslist1", "", " "}},
      {"svlexm takes an empty delimiter literal as no delimiter", BlockGroup::List,
       {Lit("svlexm"), Lit("syslist1"), Lit("sysvar1"), Lit(""), Lit("")}, {"svlexm", "syslist1", "sysvar1", "", ""}},
      {"ldlexm keeps the blank for an empty delimiter literal", BlockGroup::List,
       {Lit("ldlexm"), Lit("a b"), Lit("syslist1"), Lit(""), Lit("")}, {"ldlexm", "a b", "syslist1", "", " "}},
      {"form defaults",
       BlockGroup::Form,
       {Lit("rjust"), Lit("12"), Lit("sysvar1"), Lit("8")},
       {"rjust", "12", "sysvar1", "8", ""}},
      {"numb", BlockGroup::Numb, {Lit("10"), Lit(" 16 "), Lit("255")}, {"10", "16", "255", ""}},
      {"orfg file name keeps its case",
       BlockGroup::Orfg,
       {Lit(" IN.TXT "), Lit("0"), Expr("= a ")},
       {"IN.TXT", " ", "a", ""}},
      {"edit every argument lower but the file name",
       BlockGroup::Edit,
       {Lit("SELCN"), Lit("Out.txt"), Lit(" 1..2 "), Lit("3")},
       {"selcn", "Out.txt", "1..2", "3"}},
  };
  for (const Case& c : cases) {
    // Starts as false so that true can come only from this case's preparation.
    bool ok = false;
    EXPECT_EQ(Prepared(c.g, c.args, &ok), c.want) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
}

// BlockOper's defaults and its treatment of zero depend on the operation in the first argument, so
// that has to be known before the others are prepared.
TEST(BlockFunctions, BlockOperRules) {
  struct Case {
    const char* what;
    std::vector<BlockCallArg> args;
    V want;
  };
  // The fourth entry starts as "1" for setln, "0" for setcn and "1..-1" for save and add. A zero
  // is dropped for save, so "=0" leaves the second entry empty, but setst stores "0" because zero
  // is a real value to set. Trimming differs too: " 5 " becomes "5" under setst, while " 2..3 "
  // keeps its blanks under save. For add, an empty literal turns into two quote characters, which
  // keeps it distinct from an argument left out.
  const std::vector<Case> cases = {
      {"defaults", {Lit("SAVE")}, {"save", "", "", "1..-1", "1..-1", "false", "false"}},
      {"setln range default 1", {Lit("setln")}, {"setln", "", "", "1", "1..-1", "false", "false"}},
      {"setcn range default 0", {Lit("setcn")}, {"setcn", "", "", "0", "1..-1", "false", "false"}},
      {"empty read block for add is explicitly empty", {Lit("add"), Lit("")},
       {"add", "\"\"", "", "1..-1", "1..-1", "false", "false"}},
      {"empty read block for save keeps default", {Lit("save"), Lit("")},
       {"save", "", "", "1..-1", "1..-1", "false", "false"}},
      {"zero value skipped unless set", {Lit("save"), Expr("=0"), Expr("=sysvar1"), Lit("0"), Lit(" 2..3 ")},
       {"save", "", "sysvar1", "1..-1", " 2..3 ", "false", "false"}},
      {"set takes zero value and trims literals", {Lit("setst"), Lit(" x "), Expr("=0"), Lit(" 5 ")},
       {"setst", "x", "0", "5", "1..-1", "false", "false"}},
      {"set takes zero flag literal", {Lit("setln"), Lit(""), Lit(""), Lit(""), Lit(""), Lit("0"), Lit("TRUE")},
       {"setln", "", "", "1", "1..-1", "0", "true"}},
      {"zero flag literal keeps default otherwise", {Lit("save"), Lit(""), Lit(""), Lit(""), Lit(""), Lit("0")},
       {"save", "", "", "1..-1", "1..-1", "false", "false"}},
      {"all lines of the block", {Lit("setln"), Lit(""), Lit(""), Lit(" # ")},
       {"setln", "", "", "#", "1..-1", "false", "false"}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Prepared(BlockGroup::Oper, c.args, &ok), c.want) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
  // A set operation's line number must be an integer or an expression.
  bool ok = true;
  Prepared(BlockGroup::Oper, {Lit("setln"), Lit(""), Lit(""), Lit("abc")}, &ok);
  EXPECT_FALSE(ok);
  // A count of one also says that the accepted calls above showed nothing, since this test never
  // clears the messages.
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Функция BlockOper (setln):\r\nнедопустимый параметр N4");
}

TEST(BlockFunctions, CountAndEvaluationFailures) {
  bool ok = true;
  // Seven arguments against Conv's maximum of six. The call is refused as a whole, not cut to the
  // first six.
  Prepared(BlockGroup::Conv, {Lit("a"), Lit("1"), Lit("2"), Lit("3"), Lit("4"), Lit("5"), Lit("6")}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TestUi().Texts("message").back(), "Функция BlockConv:\r\nневерное число параметров");
  // Too few is refused as well: Eval takes at most two arguments and also needs both, as it has no
  // default for the place to write to.
  Prepared(BlockGroup::Eval, {Lit("1+2")}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TestUi().Texts("message").back(), "Функция BlockEval:\r\nневерное число параметров");
  TestUi().Clear();
  Prepared(BlockGroup::Conv, {Lit("a"), Expr("!")}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(TestUi().Texts("message").empty());  // the evaluator has shown its own message
  // The flag is still false from the call before, so true here is the result of this call.
  Prepared(BlockGroup::Edit, {Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f"), Lit("g"), Lit("h")}, &ok);
  EXPECT_TRUE(ok);
}

TEST(BlockFunctions, CallsReportGroupsNotBuiltAndKeepStatus) {
  // After a reset a status is the empty text, neither "true" nor "false", so a condition can tell
  // a function not yet called from one that failed.
  ResetBlockResultStatuses();
  // Has to stop the test on null, because the next line dereferences the pointer. The lookup
  // ignores case.
  ASSERT_NE(BlockStatusByConditionName("RetBlockForm"), nullptr);
  EXPECT_EQ(*BlockStatusByConditionName("retblockform"), "");
  // BlockOrfg and BlockInfo keep no status that a condition could read, and the lookup answers
  // null for them. Callers must check before dereferencing.
  EXPECT_EQ(BlockStatusByConditionName("retblockorfg"), nullptr);
  EXPECT_EQ(BlockStatusByConditionName("retblockinfo"), nullptr);
  // An evaluator that fails if asked. It fits here because the arguments in this test are all
  // literals.
  auto none = [](size_t, std::string&) { return false; };
  // The group's handler is reached with its own list and reports that it is not built.
  EXPECT_FALSE(CallBlockFunction(BlockGroup::Form, {Lit("xjust"), Lit("a"), Lit("sysvar1")}, none));
  EXPECT_EQ(*BlockStatusByConditionName("retblockform"), "false");
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix and leaves the reason after it open.
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Функция BlockForm:\r\n", 0), 0u);
  // The outcome of BlockEval and BlockInfo does not stop the expression.
  EXPECT_TRUE(CallBlockFunction(BlockGroup::Eval, {Lit("1"), Lit("sysvar1")}, none));
  EXPECT_TRUE(CallBlockFunction(BlockGroup::Info, {Lit("x")}, none));
  // A preparation failure does.
  EXPECT_FALSE(CallBlockFunction(BlockGroup::Info, {Lit("x"), Lit("1"), Lit("2"), Lit("3")}, none));
}

TEST(BlockFunctions, BlockReferences) {
  struct Case {
    const char* arg;
    bool ok;
    BlockRefKind kind;
    int number;
    const char* reason;
  };
  // A bare "10", "{10}" and the empty text all name edit block 10. "sysvar" without a number is
  // variable 0, while "sysvarx" is plain text because its tail is no number. Braces that open but
  // don't close are refused, not read as text. The upper limit is 100000: that number passes and
  // 100001 fails, for archive cells and lists alike.
  const Case cases[] = {
      {"{{3}}", true, BlockRefKind::Archive, 3, ""},
      {"{{x}}", false, BlockRefKind::Literal, 0, "недопустимый номер блока> x"},
      {"sysvar", true, BlockRefKind::SysVar, 0, ""},
      {"SysVar12", true, BlockRefKind::SysVar, 12, ""},
      {"syslist4", true, BlockRefKind::SysList, 4, ""},
      {"sysvarx", true, BlockRefKind::Literal, 0, ""},
      {"{10}", true, BlockRefKind::EditBlock, 10, ""},
      {"{2}", true, BlockRefKind::EditBlock, 2, ""},
      {"10", true, BlockRefKind::EditBlock, 10, ""},
      {"", true, BlockRefKind::EditBlock, 10, ""},
      {"{a}", false, BlockRefKind::Literal, 0, "недопустимый номер блока> a"},
      {"sysfile1", true, BlockRefKind::SysFile, 1, ""},
      {"sysfile", true, BlockRefKind::SysFile, 0, ""},
      {"{{3}", false, BlockRefKind::Literal, 0, "недопустимый параметр чтения/записи> {{3}"},
      {"{1", false, BlockRefKind::Literal, 0, "недопустимый параметр чтения/записи> {1"},
      {"a.txt", true, BlockRefKind::Literal, 0, ""},
      // Numbers no archive, variable or list may grow to are refused, not grown into.
      {"{{100000}}", true, BlockRefKind::Archive, 100000, ""},
      {"{{100001}}", false, BlockRefKind::Literal, 0, "недопустимый номер блока> 100001"},
      {"{{0}}", false, BlockRefKind::Literal, 0, "недопустимый номер блока> 0"},
      {"{{-2}}", false, BlockRefKind::Literal, 0, "недопустимый номер блока> -2"},
      {"sysvar99999999999", false, BlockRefKind::Literal, 0, "недопустимый номер блока> 99999999999"},
      {"syslist100001", false, BlockRefKind::Literal, 0, "недопустимый номер блока> 100001"},
  };
  for (const Case& c : cases) {
    BlockRef ref;
    std::string reason, detail;
    EXPECT_EQ(ParseBlockRef(c.arg, ref, reason, detail), c.ok) << c.arg;
    // On refusal the kind and number in the table are only fillers and aren't compared. The
    // message comes in two parts, a fixed reason and the offending piece, joined here as the user
    // would see them.
    if (c.ok) {
      EXPECT_EQ(ref.kind, c.kind) << c.arg;
      EXPECT_EQ(ref.number, c.number) << c.arg;
    } else {
      EXPECT_EQ(reason + detail, c.reason) << c.arg;
    }
  }
  int n = 0;
  bool isVar = false;
  // The exact form must span the whole text: one character after the closing braces is enough to
  // refuse it.
  EXPECT_TRUE(ParseArchiveRefExact("{{12}}", n));
  EXPECT_EQ(n, 12);
  EXPECT_FALSE(ParseArchiveRefExact("{{12}}x", n));
  EXPECT_FALSE(ParseArchiveRefExact("{{1a}}", n));
  EXPECT_FALSE(ParseArchiveRefExact("{{0}}", n));
  EXPECT_FALSE(ParseArchiveRefExact("{{99999999999}}", n));
  EXPECT_FALSE(ParseBlockWriteString("sysvar100001", isVar, n));
  // A plain text is a valid thing to read and comes back with number -1, which says there is no
  // cell behind it. An unclosed "{{1" is an error and not plain text.
  EXPECT_TRUE(ParseBlockReadString("plain", n));
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(ParseBlockReadString("{{1", n));
  // The number alone is ambiguous, as variable 4 and cell 4 would both give 4, so isVar has to be
  // read with it. Plain text can be read from but not written to, hence the refusal at the end.
  EXPECT_TRUE(ParseBlockWriteString("sysvar", isVar, n));
  EXPECT_TRUE(isVar);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ParseBlockWriteString("{{4}}", isVar, n));
  EXPECT_FALSE(isVar);
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(ParseBlockWriteString("plain", isVar, n));
}

// BlockRepl on its own: the build it works in is set up by hand (the group list of a found
// context, the input line, the position), as the replacement builder sets it up for a group
// expression.
#include <string>
#include <vector>

#include "context/ContextLists.h"
#include "support/BlockCalls.h"

namespace {

class BlockReplCall : public BlockFunctionTest {
 protected:
  // BlockRepl with one argument written as text (its quotes included) inside a build over line
  // whose found context spans `found`; position is the build's position before and after.
  bool Repl(const std::string& argument, const std::string& line, const std::string& found, int& position) {
    groups_.Clear();
    groups_.Add(found);
    line_ = line;
    lineView_ = TLineText(line_);
    BuildGroupList = &groups_;
    BuildLineRef = &lineView_;
    BuildPositionRef = &position;
    EDR->OutputLine = line;
    EDR->FileChanged = false;
    std::vector<BlockCallArg> args;
    if (!argument.empty()) args.push_back({false, argument});
    const bool ok = CallBlockFunction(BlockGroup::Repl, args, [](size_t, std::string&) { return false; });
    BuildGroupList = nullptr;
    BuildLineRef = nullptr;
    BuildPositionRef = nullptr;
    return ok;
  }

  TStringList groups_;
  std::string line_;
  TLineText lineView_;
};

}  // namespace

TEST_F(BlockReplCall, DeletesTheFoundContextOrMovesOverIt) {
  struct Case {
    const char* argument;
    const char* found;
    const char* line;  // the run record's output line afterwards
    int position;
    bool changed;
  };
  const Case cases[] = {
      // An empty string literal deletes the found context; the position is its start (0 at 1).
      {"\"\"", "4|5", "abcdef", 4, true},
      {"\"\"", "1|2", "cXYdef", 0, true},
      // No replacement context: only the position moves to the end of the found context.
      {"", "4|5", "abcXYdef", 5, false},
      {"\" \"", "4|5", "abcXYdef", 5, false},
      // A replacement context is applied to the found context.
      {"\"Q\"", "4|5", "abcQdef", 4, true},
  };
  for (const Case& c : cases) {
    int position = 1;
    EXPECT_TRUE(Repl(c.argument, "abcXYdef", c.found, position)) << c.argument;
    EXPECT_EQ(EDR->OutputLine, c.line) << c.argument << " " << c.found;
    EXPECT_EQ(position, c.position) << c.argument << " " << c.found;
    EXPECT_EQ(EDR->FileChanged, c.changed) << c.argument;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(*BlockStatusByConditionName("retblockrepl"), "true");
}

TEST_F(BlockReplCall, AContextThatDoesNotCompileLeavesTheRunsTableAlone) {
  ContextTable t = ContextTable::OneRow("a", "b");
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  const size_t conditions = EDR->RowConditions.size();
  int position = 2;
  EXPECT_FALSE(Repl("\"#x\"", "abcXYdef", "4|5", position));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Функция BlockRepl:\r\nнедопустимый контекст замены> #x");
  EXPECT_EQ(EDR->RowConditions.size(), conditions);
  EXPECT_EQ(SearchPatList.size(), 1u);
  EXPECT_EQ(EDR->OutputLine, "abcXYdef");
  EXPECT_EQ(*BlockStatusByConditionName("retblockrepl"), "false");
  FreeContextLists(SearchPatList, ReplacePatList);
}

TEST_F(BlockReplCall, OutsideABuildThereIsNoFoundContext) {
  EXPECT_FALSE(CallBlockFunction(BlockGroup::Repl, {{false, "\"X\""}}, [](size_t, std::string&) { return false; }));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Функция BlockRepl:\r\nнет найденного контекста");
}

#include <gtest/gtest.h>

#include "context/ContextServices.h"
#include "context/ContextState.h"
#include "context/LanguageHooks.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// A build over a line whose match has the groups given as "from|to" spans, the whole match
// last.
struct BuildFixture {
  TStringList groups;
  std::string input;
  TReplaceBuild build;

  BuildFixture(const std::string& line, const std::vector<std::string>& spans, const std::string& whole)
      : input(line) {
    for (size_t i = 0; i < spans.size(); ++i) {
      groups.Add(">" + std::to_string(i + 1));
      groups.Add(spans[i]);
    }
    groups.Add(whole);
    build.Groups = &groups;
    build.Start(input);
    build.GroupCount = static_cast<int>(spans.size());
    build.Position = 1;
  }
};

class GroupStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateEditRec();
    CreateSysStores();
    ResetContextStateForTests();
    TrueConditionNumber = 0;
  }
  void TearDown() override {
    FreeSysLists();
    FreeEditRec();
    ResetContextStateForTests();
  }
};

}  // namespace

TEST_F(GroupStatements, ValuesGoIntoTheirPlaces) {
  struct Case {
    const char* spec;
    int k;
    int conditionNumber;
    const char* line;  // the working text afterwards
  };
  const Case cases[] = {
      {"2", 1, 0, "12 12 xyz"},
      {"\"X\"", 1, 0, "X 12 xyz"},
      {"{2} + 1", 2, 0, "abc 13 xyz"},
      {"\"Z\"//{2}|1..1/b", 1, 0, "abc Z12 xyz"},
      {"\"Z\"//{2}|-1/e", 1, 0, "abc 12Z xyz"},
      {"\"new\"//{0}", 1, 0, "new"},
      {"\"<\"//{0}/b", 1, 0, "<abc 12 xyz"},
      {"\"g\"//{*}", 1, 0, "g g xyz"},
      {"\"a\"::\"b\"::\"c\"", 1, 2, "b 12 xyz"},
      {"\"a\"::\"b\"::\"c\"", 1, 7, "c 12 xyz"},
      {"\"p\"; \"q\"//{2}", 1, 0, "p q xyz"},
      {"\"1\"//{1} || \"a\"::\"b\" || \"s\"//{2}", 1, 2, "b s xyz"},
      {"cond(a=a)/\"T\"/,/\"F\"/;", 1, 0, "T 12 xyz"},
      {"cond(a=b)/\"T\"/,/\"F\"/;", 1, 0, "F 12 xyz"},
      {"\"q\"//sysvar1", 1, 0, "abc 12 xyz"},
      {"\"\"//{2}", 1, 0, "abc  xyz"},
  };
  for (const Case& c : cases) {
    BuildFixture f("abc 12 xyz", {"1|3", "5|6"}, "1|6");
    TrueConditionNumber = c.conditionNumber;
    std::string error;
    EXPECT_TRUE(RunGroupExpression(f.build, c.k, c.spec, error)) << c.spec << ": " << error;
    EXPECT_EQ(f.build.WorkText, c.line) << c.spec;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(GroupStatements, StoresOfTheRun) {
  BuildFixture f("abc 12 xyz", {"1|3", "5|6"}, "1|6");
  std::string error;
  ASSERT_TRUE(RunGroupExpression(f.build, 1, "{1}//sysvar1; \"c\"//{{3}}; \"x y\"//syslist2", error)) << error;
  EXPECT_EQ(SysVarValues[1], "abc");
  ASSERT_EQ(ArchiveCells.Count(), 3);
  EXPECT_EQ(ArchiveCells[2], "c");
  EXPECT_EQ(f.build.WorkText, "abc 12 xyz");
  // A condl repeats its false branch until its condition holds.
  ASSERT_TRUE(RunGroupExpression(f.build, 1, "\"0\"//sysvar2; condl(sysvar2=3)/\"done\"/,/sysvar2 + 1//sysvar2/;", error))
      << error;
  EXPECT_EQ(SysVarValues[2], "3");
  EXPECT_EQ(f.build.WorkText, "done 12 xyz");
  // Word ranges inside a group.
  BuildFixture w("one two three", {"1|13"}, "1|13");
  ASSERT_TRUE(RunGroupExpression(w.build, 1, "\"X\"//{1}|2''2", error)) << error;
  EXPECT_EQ(w.build.WorkText, "one X three");
}

TEST_F(GroupStatements, FailuresNameTheirCause) {
  struct Case {
    const char* spec;
    const char* error;
    const char* rangeError;
  };
  const Case cases[] = {
      {"3", "Нет выходного контекста группы 3", ""},
      {"\"v\"//{3}", "Нет входного контекста группы 3", ""},
      {"\"x\"//{1}/q", "Неверная структура в контексте замены:\r\n\"x\"//{1}/q", "недопустимый режим"},
      {"\"x\"// {1}", "Неверная структура в контексте замены:\r\n\"x\"// {1}", ""},
      {"\"a\"::>2", "Неверный или рекурсивный номер\r\nв условном контексте замены\r\n\"a\"::>2", ""},
      {"condl(a=b)/\"x\"/,//;", "Неверная структура в контексте замены:\r\ncondl(a=b)/\"x\"/,//;", ""},
      // Former bugs: places naming a cell or variable far past the bound grew the stores one
      // item at a time until memory ran out; a number taken from a variable is held to it too.
      {"\"v\"//{{999999999}}", "Неверная структура в контексте замены:\r\n\"v\"//{{999999999}}",
       "недопустимый номер группы"},
      {"\"v\"//sysvar20000000", "Неверная структура в контексте замены:\r\n\"v\"//sysvar20000000",
       "недопустимый номер группы"},
      {"\"999999\"//sysvar1; \"v\"//{{sysvar1}}",
       "Неверная структура в контексте замены:\r\n\"v\"//{{sysvar1}}", "недопустимый номер группы"},
  };
  for (const Case& c : cases) {
    BuildFixture f("abc 12 xyz", {"1|3", "5|6"}, "1|6");
    TrueConditionNumber = 2;
    std::string error;
    EXPECT_FALSE(RunGroupExpression(f.build, 1, c.spec, error)) << c.spec;
    EXPECT_EQ(error, c.error) << c.spec;
    EXPECT_EQ(f.build.RangeError, c.rangeError) << c.spec;
  }
  EXPECT_EQ(ArchiveCells.Count(), 0);
  EXPECT_LE(SysVarValues.Count(), 2);
}

TEST_F(GroupStatements, BlockFunctionStatementsReachTheirGroups) {
  BuildFixture f("abc 12 xyz", {"1|3", "5|6"}, "1|6");
  std::string error;
  // The outcome of BlockEval (here a failure: its write string names no store) does not stop
  // the statements; the line stays as it was.
  EXPECT_TRUE(RunGroupExpression(f.build, 1, "BlockEval(\"1+2\", nowhere); \"x\"//{2}", error)) << error;
  EXPECT_EQ(f.build.WorkText, "abc x xyz");
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Функция BlockEval:\r\n", 0), 0u);
  // A group whose handler fails (an operation BlockForm does not have) fails the statement.
  EXPECT_FALSE(RunGroupExpression(f.build, 1, "BlockForm(\"xjust\", \"a\", sysvar1, 5)", error));
  EXPECT_EQ(error.rfind("Неверная структура в контексте замены:\r\n", 0), 0u);
}

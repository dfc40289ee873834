// The conditions reach substitution and evaluation from the start of the program, before any run
// prepared its stores. This program holds only tests that must run in a fresh process.
#include <gtest/gtest.h>

#include "context/ContextErrors.h"
#include "context/ContextServices.h"
#include "context/RowConditions.h"

TEST(ContextServicesDefault, ConditionsEvaluateOperandsWithoutAPreparedRun) {
  ASSERT_TRUE(ContextServices.SubstituteAndEvaluate);
  ASSERT_TRUE(ContextServices.EvaluateExpression);
  struct Case {
    const char* condition;
    bool holds;
  };
  for (const Case& c : {Case{"2 + 3=5", true}, Case{"2 * 3=5", false}, Case{"7 DIV 2=3", true}}) {
    Tsrchleg rec;
    ASSERT_TRUE(Raise(ParseConditionText(rec, c.condition, {}, ""))) << c.condition;
    int number = -1;
    EXPECT_EQ(EvalCondition(rec, nullptr, "", number), c.holds) << c.condition;
  }
}

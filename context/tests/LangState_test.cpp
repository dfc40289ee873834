// The cells of the context language are the fields of the one language state of the run.
#include <gtest/gtest.h>

#include "context/BoundaryRows.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/LineInterpreter.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"

namespace {

// Compares addresses, not values: each name must be the very object inside LangRun. A separate
// variable with an equal value would fail, and it would be missed when the state is saved and
// restored as a whole.
TEST(LangState, EveryStageNamesAFieldOfTheRunState) {
  struct Case {
    const void* name;
    const void* field;
    const char* what;
  } cases[] = {
      {&ContextHasCR, &LangRun.ContextHasCR, "ContextHasCR"},
      {&CurrentGroupHeader, &LangRun.CurrentGroupHeader, "CurrentGroupHeader"},
      {&SetcnPending, &LangRun.SetcnPending, "SetcnPending"},
      {&SetcnShift, &LangRun.SetcnShift, "SetcnShift"},
      {&ReturnPending, &LangRun.ReturnPending, "ReturnPending"},
      {&ReplaceStatus, &LangRun.ReplaceStatus, "ReplaceStatus"},
      {&TrueConditionNumber, &LangRun.TrueConditionNumber, "TrueConditionNumber"},
      {&CondOutcome, &LangRun.CondOutcome, "CondOutcome"},
      {&RunEndReached, &LangRun.RunEndReached, "RunEndReached"},
      {&SysVarValues, &LangRun.SysVarValues, "SysVarValues"},
      {&SysListRegistry, &LangRun.SysListRegistry, "SysListRegistry"},
      {&ScriptLoopStack, &LangRun.ScriptLoopStack, "ScriptLoopStack"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.field) << c.what;
}

TEST(LangState, APausedRunComesBackWithItsJumpsAndStores) {
  CreateEditRec();
  CreateSysStores();
  SetcnPending = true;
  SetcnShift = "5";
  ReturnPending = true;
  ReturnGroupHeader = "|2|";
  TrueConditionNumber = 3;
  int index = -1;
  std::string number;
  // Sets index, which is used again after the restore, so the restored registry must hold the same
  // list at the same index.
  ASSERT_TRUE(ReadSysListRef("syslist7", index, number, 1));
  SysListRegistry->List(index).Add("kept");
  // A copy by value, taken while all the fields are set; it must keep the list's text through
  // FreeSysLists below.
  const TLangRunState paused = EDR->Lang();

  ResetContextStateForTests();
  FreeSysLists();
  // The fields are also cleared by hand, so that the values checked later can come only from the
  // paused copy.
  SetcnPending = ReturnPending = false;
  SetcnShift.clear();
  ReturnGroupHeader.clear();
  TrueConditionNumber = 0;

  // Written through the edit record but read back through the plain names, which shows that both
  // reach one state.
  EDR->Lang() = paused;
  EXPECT_TRUE(SetcnPending);
  EXPECT_EQ(SetcnShift, "5");
  EXPECT_TRUE(ReturnPending);
  EXPECT_EQ(ReturnGroupHeader, "|2|");
  EXPECT_EQ(TrueConditionNumber, 3);
  ASSERT_NE(SysListRegistry, nullptr);
  EXPECT_EQ(SysListText(index), "kept\r\n");

  // Leaves an empty state behind, so that no pending jump or list reaches the next test.
  LangRun = TLangRunState{};
  FreeEditRec();
}

}  // namespace

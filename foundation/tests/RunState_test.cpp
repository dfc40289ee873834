// The language state of a run: one object, reached from the run record, saved and restored whole.
#include "foundation/RunState.h"

#include <gtest/gtest.h>

#include "foundation/EditRec.h"
#include "foundation/SharedState.h"

namespace {

// The state is a global that exists apart from the record; the record only gives a way to it. A
// write through a bare shared name must therefore show both in LangRun and through EDR->Lang().
TEST(RunState, TheRecordReachesTheOneStateAndTheSharedNamesAreItsFields) {
  CreateEditRec();
  // Addresses are compared, since a copy with equal values would pass a comparison of contents.
  EXPECT_EQ(&EDR->Lang(), &LangRun);
  ArchiveCells.Clear();
  ArchiveCells.Add("cell 1");
  HoldOutputLines = true;
  EXPECT_EQ(LangRun.ArchiveCells.Count(), 1);
  EXPECT_TRUE(EDR->Lang().HoldOutputLines);
  FreeEditRec();
  // LangRun outlives the freed record, so what the test wrote is undone by hand or a later test in
  // this process would see it.
  HoldOutputLines = false;
  ArchiveCells.Clear();
}

TEST(RunState, ACopyKeepsTheRunWholeAndOwnsItsLists) {
  TLangRunState& s = LangRun;
  s.SetcnPending = true;
  s.SetcnShift = "+2";
  s.CurrentGroupHeader = "|3|";
  s.SysVarValues.Clear();
  s.SysVarValues.Add("value 0");
  s.SysListRegistry = std::make_unique<TSysListRegistry>();
  const int k = s.SysListRegistry->Ensure("syslist1");
  s.SysListRegistry->List(k).Add("line");
  s.ScriptLoopStack.push_back(TScriptLoop{});
  s.ScriptLoopStack.back().Number = 4;

  // The registry is held by pointer, so this copy has to duplicate the registry itself; a shared
  // one would change with the running state below.
  const TLangRunState saved = LangRun;  // a pause
  s.SetcnPending = false;
  s.SetcnShift.clear();
  s.CurrentGroupHeader = "|*|";
  s.SysVarValues.Clear();
  s.SysListRegistry->List(k).Add("added after the pause");
  s.SysListRegistry->Ensure("syslist2");
  s.ScriptLoopStack.clear();
  // The saved lists are its own: what the run did later is not in them.
  ASSERT_NE(saved.SysListRegistry, nullptr);
  EXPECT_EQ(saved.SysListRegistry->Count(), 1);
  EXPECT_EQ(saved.SysListRegistry->List(k).Count(), 1);

  LangRun = saved;  // the continuation
  EXPECT_TRUE(s.SetcnPending);
  EXPECT_EQ(s.SetcnShift, "+2");
  EXPECT_EQ(s.CurrentGroupHeader, "|3|");
  ASSERT_EQ(s.SysVarValues.Count(), 1);
  EXPECT_EQ(s.SysVarValues[0], "value 0");
  ASSERT_NE(s.SysListRegistry, nullptr);
  EXPECT_EQ(s.SysListRegistry->IndexOf("syslist2"), -1);
  // Text() ends each line with CRLF, so a surviving second line would show here.
  EXPECT_EQ(s.SysListRegistry->List(k).Text(), "line\r\n");
  ASSERT_EQ(s.ScriptLoopStack.size(), 1u);
  EXPECT_EQ(s.ScriptLoopStack[0].Number, 4);

  LangRun = TLangRunState{};
  EXPECT_EQ(LangRun.SysListRegistry, nullptr);
}

TEST(RunState, ListsKeepTheirPlaceWhileListsAreAdded) {
  TSysListRegistry r;
  // The reference is held across 99 further additions; storage that moved its lists while growing
  // would leave it dangling.
  TStringList& first = r.List(r.Ensure("syslist0"));
  first.Add("a");
  for (int i = 1; i < 100; ++i) r.Ensure("syslist" + std::to_string(i));
  EXPECT_EQ(r.Ensure("syslist0"), 0);
  EXPECT_EQ(&r.List(0), &first);
  EXPECT_EQ(r.Name(99), "syslist99");
  EXPECT_EQ(r.IndexOf("syslist100"), -1);
}

}  // namespace

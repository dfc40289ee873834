#pragma once
// The common ground of the block-function tests: a fresh run record and stores for each test,
// and a call whose arguments are written as literals, as the expression parser hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextState.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

// Calls the group with each argument written as a quoted literal; true when the expression that
// made the call goes on.
inline bool CallWithLiterals(BlockGroup group, const std::vector<std::string>& literals) {
  std::vector<BlockCallArg> args;
  for (const std::string& a : literals) args.push_back({false, "\"" + a + "\""});
  return CallBlockFunction(group, args, [](size_t, std::string&) { return false; });
}

class BlockFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateEditRec();
    CreateSysStores();
    ResetContextStateForTests();
    ResetBlockResultStatuses();
    ArchiveCells.Clear();
    TestUi().Clear();
  }
  void TearDown() override {
    FreeSysLists();
    FreeEditRec();
    ResetContextStateForTests();
    ArchiveCells.Clear();
  }
  static std::string Var(int n) { return n < SysVarValues.Count() ? SysVarValues[n] : std::string("<none>"); }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
};

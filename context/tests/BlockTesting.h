#pragma once
// What the tests of the block functions share: a run record with the stores of a run, every
// cell of the language at its start, the items of a list and the last message shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextState.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/testing/TestSupport.h"

using Lines = std::vector<std::string>;

inline Lines Items(const TStringList* list) {
  Lines l;
  if (list)
    for (int i = 0; i < list->Count(); ++i) l.push_back((*list)[i]);
  return l;
}

inline void Fill(TStringList& list, const Lines& lines) {
  list.Clear();
  for (const std::string& s : lines) list.Add(s);
}

inline std::string LastMessage() {
  const Lines m = TestUi().Texts("message");
  return m.empty() ? std::string() : m.back();
}

class BlockRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    LangRun = TLangRunState{};
    ResetContextStateForTests();
    CreateEditRec();
    CreateSysStores();
    EDR->BlockList = std::make_unique<TStringList>();
    EDR->ReturnStack = std::make_unique<TStringList>();
  }
  void TearDown() override {
    FreeEditRec();
    ResetBlockResultStatuses();
  }
  static void Block(const Lines& lines) { Fill(*EDR->BlockList, lines); }
};

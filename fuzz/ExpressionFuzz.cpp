// Feeds random texts to the expression parser, the evaluator and the parameter substitution.
// The first byte chooses the entry point; the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "context/Expression.h"
#include "context/Substitution.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"

namespace {

QueuedUiPort* gPort = nullptr;

// A condition test for cond/condl: "t" holds, "x" is malformed, anything else does not hold.
ContextStatus FuzzCondition(const std::string& condition, bool& held) {
  if (condition == "x") return ContextStatus::Failure();
  held = condition == "t";
  return ContextStatus();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto home = std::filesystem::temp_directory_path() / "korvix_fuzz_home";
  std::filesystem::create_directories(home);
  setenv("KORVIX_HOME", home.c_str(), 1);
  auto port = std::make_unique<QueuedUiPort>();
  gPort = port.get();
  SetUiPort(std::move(port));
  InlineConditionTest = FuzzCondition;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 6;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  gPort->records.clear();
  // Long loops check Esc as a user would press it; a text that asks for millions of rounds is
  // stopped that way instead of counting as a hang.
  gPort->escChecks = 0;
  gPort->escAfter = 16;
  CreateSysStores();
  ArchiveCells.Clear();
  SysVarValues.Add("12");
  SysVarValues.Add("a b \"c d\"");
  TStringList groups;
  for (const char* s : {">1", "1|3", ">2", "5|7", ">3", "9|8", "1|7"}) groups.Add(s);
  const std::string line = "abc 1,5 x";
  std::string result;
  switch (mode) {
    case 0:
    case 1:
      (void)EvaluateExpression(text, mode == 0, true, mode == 1);
      break;
    case 2: {
      // the parser alone, with every flag combination
      TExpressTree tree;
      const unsigned flags = size > 1 ? data[1] : 0;
      int pos = 1;
      (void)ParseContextExpression(tree, text, pos, flags & 1, flags & 2, flags & 4, flags & 8);
      DumpExpression(tree);
      if (!tree.Empty()) {
        std::string value;
        (void)EvalExpressionNode(*tree.Root(), value, false);
      }
      break;
    }
    case 3:
      (void)SubstituteParameters(&groups, line, "2", text, result, true, false, nullptr);
      break;
    case 4:
      (void)SubstituteAndEvaluate(&groups, line, "-1", text, result, nullptr);
      break;
    case 5:
      (void)SubstitutePositionMarkers(&groups, line, text, nullptr, result);
      SubstituteSystemVariables(text, result, true);
      break;
  }
  return 0;
}

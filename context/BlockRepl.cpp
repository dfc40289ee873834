// BlockRepl: a replacement inside a replacement. Called from a group expression while the
// replacement builder works on a found context, it applies a further replacement context to
// that context (compiled as a one-row table of its own, in memory), deletes the found context,
// or only moves the position to its end. The compile leaves the run's compiled table as it was.
#include <algorithm>
#include <string>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/RecordLines.h"
#include "context/ReplaceBuilder.h"
#include "foundation/EditRec.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Repl;

// The nested build clears the build references and the pending jump; the outer build goes on
// with them.
class TOuterBuild {
 public:
  TOuterBuild()
      : groups_(BuildGroupList),
        line_(BuildLineRef),
        position_(BuildPositionRef),
        status_(ReplaceStatus),
        setcn_(SetcnPending) {}
  ~TOuterBuild() {
    BuildGroupList = groups_;
    BuildLineRef = line_;
    BuildPositionRef = position_;
    ReplaceStatus = status_;
    SetcnPending = SetcnPending || setcn_;
  }
  TOuterBuild(const TOuterBuild&) = delete;
  TOuterBuild& operator=(const TOuterBuild&) = delete;

 private:
  const TStringList* groups_;
  const TLineText* line_;
  int* position_;
  std::string status_;
  bool setcn_;
};

// The replacement context applied to the found context: false when it does not compile. patch
// receives what it made of the line.
bool ApplyNested(const std::string& context, const TLineText& line, int& position, TLinePatch& patch,
                 const TStringList& groups) {
  TOuterBuild outer;
  TServiceCompileScope scope;
  TSearchPatList search;
  TReplacePatList replace;
  ContextTable table = ContextTable::OneRow("0", context);
  bool compiled = false;
  {
    // The compiler's own messages give way to the one of the block function.
    TContextScope quiet;
    compiled = CompileContextTable(table, search, replace).Ok() && !replace.empty();
    (void)quiet.Result(compiled);
  }
  // What the replacement writes as it stands is refused, as the build around it refuses a
  // computed text, where the code page of the file's text lacks a character of it.
  const int lacking = compiled ? FirstWrittenCharTextPageLacks(*replace[0]) : -1;
  if (lacking >= 0) {
    RefuseBuildChar(lacking);
  } else if (compiled) {
    BuildReplacement(*replace[0], line, position, patch, groups);
  }
  FreeContextLists(search, replace);
  return compiled;
}

}  // namespace

bool ExecBlockRepl(TStringList& BlockParams) {
  if (EDR) EDR->GroupExpressionEvaluated = false;
  if (!BuildGroupList || !BuildLineRef || !BuildPositionRef) {
    ShowBlockMsg(BlockTag(kGroup), "нет найденного контекста");
    SetBlockResultStatus(kGroup, false);
    return false;
  }
  const TStringList& groups = *BuildGroupList;
  int* positionRef = BuildPositionRef;
  const TLineText& line = *BuildLineRef;
  TLinePatch patch;
  int position = *positionRef;
  const std::string param = BlockParams.Count() > 0 ? BlockParams[0] : std::string();
  // The found context: the last item of the group list.
  int from = 0, to = 0;
  const bool found = groups.Count() > 0 && ReadSpan(groups[groups.Count() - 1], from, to);

  bool ok = true;
  if (param.empty()) {
    if (found) position = to;
  } else if (param == "\"\"") {
    if (found && from >= 1 && to >= from && static_cast<size_t>(from) <= line.size()) {
      patch.From = from - 1;
      patch.OldLength = static_cast<int>(std::min(static_cast<size_t>(to - from + 1), line.size() - (from - 1)));
      position = from == 1 ? 0 : from;
    }
  } else {
    const std::string context = UnquoteBlockArg(param);
    ok = ApplyNested(context, line, position, patch, groups);
    if (!ok) ShowBlockMsg(BlockTag(kGroup), "недопустимый контекст замены> ", context);
  }
  *positionRef = position;
  // The line the replacement made, where it differs from the line.
  const bool changed = static_cast<int>(patch.Text.size()) != patch.OldLength ||
                       !line.SameAt(static_cast<size_t>(patch.From), patch.Text);
  if (changed && EDR) {
    EDR->FileChanged = true;
    SetRunOutputPatch(line, patch);
  }
  SetBlockResultStatus(kGroup, ok);
  return ok;
}

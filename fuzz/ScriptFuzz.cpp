// Feeds random script files to the replay: its loops over value files, blocks, sections, command
// words and parameter lines, with the UI port answering. Every command word is only written
// down, so a script never reaches the file system; the value files the loops read lie in the
// fuzzer's program folder, one of them made from the input's first line.
#include "FuzzSupport.h"
#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"

namespace {

struct QuietHost : TScriptHost {};

size_t Calls = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("script");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  InitSharedState();
  ResetContextStateForTests();
  CreateEditRec();
  ScriptHandlers().clear();
  ScriptBlockParamHandlers().clear();
  for (const TScriptCommandDef& d : ScriptCommandTable())
    if (*d.Handler) RegisterScriptHandler(d.Handler, [](const TScriptCall&) { ++Calls; });
  ClearScriptArgs();
  ScriptStopRequest = ScriptProtocolOn = false;
  std::vector<std::string> lines = SplitLines(FuzzBytes(data, size));
  // The values a loop reads: the first line's blank-separated words, one a line.
  std::string values;
  if (!lines.empty())
    for (char c : lines.front()) values += c == ' ' ? std::string("\r\n") : std::string(1, c);
  FuzzProgramFile("v.txt", values);
  ScriptFileName = FuzzProgramFile("script.txt", FuzzBytes(data, size));
  WriteScriptProtocol("script.txt", true);
  QuietHost host;
  (void)RunScriptLines("sbScript", lines, host);
  FreeEditRec();
  return 0;
}

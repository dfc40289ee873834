// BlockInfo: an information line while a run goes on, in the status line of the running window
// (optionally as a "  { ... }" suffix of its text) or in a message box.
#include "context/BlockInfo.h"

#include "context/BlockFunctions.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"

TBlockInfoStatus* InfoStatusStepDialog = nullptr;
TBlockInfoStatus* InfoStatusPageBlock = nullptr;

std::string AppendInfoSuffix(const std::string& status, const std::string& text) {
  std::string kept = status;
  const size_t brace = kept.find('{');
  if (brace != std::string::npos) kept.erase(brace >= 2 ? brace - 2 : 0);
  if (Trim(text).empty()) return kept;
  return kept + "  { " + text + " }";
}

bool ExecBlockInfo(TStringList& BlockParams) {
  static const char* const defaults[] = {"", "0", "false"};
  while (BlockParams.Count() < 3) BlockParams.Add(defaults[BlockParams.Count()]);
  const std::string text = BlockParams[0];
  const std::string mode = Trim(BlockParams[1]);
  const bool append = BlockParams[2] != "false";

  InfoTextShown = !text.empty();
  BlockInfoText = mode == "0" ? text : std::string();
  if (mode == "0") {
    TBlockInfoStatus* target = InfoStatusStepDialog ? InfoStatusStepDialog : InfoStatusPageBlock;
    if (target) {
      target->Show(append ? AppendInfoSuffix(target->Text(), text) : text);
    } else if (ScriptProtocolOn && !text.empty()) {
      // No window shows the run: the text goes where an unattended run keeps its messages.
      WriteScriptProtocol(text, false);
    }
  } else if (mode == "1") {
    Ui().Message(MsgKind::Info, DecodeLineBreaks(DoubleAmpersands(text)), "Korvix");
  }
  // The parameter list stays for the next call to replace.
  return true;
}

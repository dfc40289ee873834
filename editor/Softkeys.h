#pragma once
// The function-key panel of the editor window as a table: its buttons, and for each button and
// modifier the hint and what a click does (a key sent to the key interpreter, Tab to the key
// release, or a command of the window named by its menu item or action). The window
// (FormShowFile2Softkeys.cpp) builds the buttons from it and carries out the entries.
#include <string>
#include <vector>

#include "editor/KeyInterpreter.h"

// The modifier the panel's radio buttons choose.
enum class TSoftModifier { None, Alt, Ctrl, Shift };

// One button of the panel: its name ("bbF1") and caption.
struct TSoftkeyButton {
  const char* Name;
  const char* Caption;
};
// The panel's buttons from top to bottom.
const std::vector<TSoftkeyButton>& SoftkeyButtons();

// What a combination does.
enum class TSoftkeyKind {
  Nothing,   // no command
  Key,       // Key with Shift goes to the key interpreter (FormKeyDown)
  KeyUp,     // Key with Shift goes to the key-release handler
  Command,   // the window's item named Command runs (the handler's component)
  Help,      // the help's contents page
};

struct TSoftkeyEntry {
  // The hint as the table gives it; empty with HintNone false: no hint at all.
  std::string Hint;
  bool HintNone = false;  // the hint reads "none"
  TSoftkeyKind Kind = TSoftkeyKind::Nothing;
  int Key = 0;
  TShiftState Shift = 0;
  // For Command: the name of the menu item or action that runs ("aSave", "hmSaveAs", ...).
  std::string Command;
};

// The entry of a button (by its name) and modifier; Nothing with no hint for an unknown name.
TSoftkeyEntry SoftkeyEntry(const std::string& button, TSoftModifier modifier);

// The hint a button shows: the table's text through the translation, followed by "|" (the hint
// has no long part), or "none|"; empty for a combination without a hint.
std::string SoftkeyHint(const std::string& button, TSoftModifier modifier);

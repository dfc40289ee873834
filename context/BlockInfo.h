#pragma once
// Where the information block function shows its text while a run goes on: the status line of
// the run's window. The run-step dialog (while it is visible) and the page block implement the
// interface and set their pointer as they show and hide; with neither set the text goes to the
// script protocol.
#include <string>

class TBlockInfoStatus {
 public:
  virtual ~TBlockInfoStatus() = default;
  // The status text now shown.
  virtual std::string Text() = 0;
  // Shows the text at once (the window is repainted before the run goes on).
  virtual void Show(const std::string& text) = 0;
};

// The run-step dialog's status panel, set while the dialog is visible.
extern TBlockInfoStatus* InfoStatusStepDialog;
// The page block's status line of the context page, set while the page block exists.
extern TBlockInfoStatus* InfoStatusPageBlock;

// The status text after an information text was appended to it: an earlier "  { ... }" suffix
// is cut off (from two characters before the first "{"), and a non-blank text is added as
// "  { " + text + " }".
std::string AppendInfoSuffix(const std::string& status, const std::string& text);

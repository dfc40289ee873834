/*
 * Decides, at the moment of reading, where the record's two lines come from. Three pieces of
 * shared state steer this: the current holder, a flag for a written input line, and the stand of
 * the output line. Setters and build calls change that state, and the getters act on it while a
 * holder is set. Without a holder, patches are applied to the record at once and the getters
 * return its strings as they are.
 */
#include "context/RecordLines.h"

#include "foundation/EditRec.h"
#include "foundation/StartState.h"

namespace {

TRecordLineHolder* Holder = nullptr;
bool InputWritten = false;
TOutputLineStand Stand;

const TKeptStartState kKeptForTests(Holder, InputWritten, Stand);

// OutputLine as Input with Made: [From, From + OldLength) of the input became Text.
void FillPatched(std::string& out, const TLineText& input, const TLinePatch& made) { ApplyPatch(input, made, out); }

}  // namespace

void HoldRecordLines(TRecordLineHolder* holder) {
  // The holder is borrowed, not owned. Setting or clearing it also drops what the previous hold
  // left in the flag and the stand.
  Holder = holder;
  InputWritten = false;
  Stand = TOutputLineStand{};
}

bool RecordLinesHeld() { return Holder != nullptr; }

const std::string& RunInputLine() {
  // Refills on each call until the line is written, since a refill would overwrite the block
  // function's text.
  if (Holder && !InputWritten && EDR) Holder->FillInput(EDR->InputLine);
  static const std::string none;
  return EDR ? EDR->InputLine : none;
}

const std::string& RunOutputLine() {
  static const std::string none;
  if (!EDR) return none;
  if (Holder) {
    switch (Stand.Stands) {
      case TOutputLineStand::Holder: Holder->FillOutput(EDR->OutputLine); break;
      case TOutputLineStand::Build:
      case TOutputLineStand::Patch: FillPatched(EDR->OutputLine, *Stand.Input, Stand.Made); break;
      case TOutputLineStand::Written: break;
    }
  }
  return EDR->OutputLine;
}

void SetRunInputLine(const std::string& line) {
  if (!EDR) return;
  EDR->InputLine = line;
  InputWritten = Holder != nullptr;
}

void SetRunOutputLine(const std::string& line) {
  if (!EDR) return;
  EDR->OutputLine = line;
  Stand.Stands = TOutputLineStand::Written;
  // Clearing the pointer also makes a later EndBuildStand leave this text alone.
  Stand.Input = nullptr;
}

bool RunInputLineWritten() { return InputWritten; }

TOutputLineStand CurrentOutputLineStand() { return Stand; }

void RestoreOutputLineStand(const TOutputLineStand& stand) { Stand = stand; }

void StandForWorkText(const TReplaceBuild& build) {
  if (!EDR) return;
  Stand.Stands = TOutputLineStand::Build;
  // Points into the build, so EndBuildStand must run before the build is destroyed.
  Stand.Input = &build.InputLine;
  if (Holder) {
    const TWorkText& w = build.WorkText;
    // A snapshot: later statements show only after another call. From 4, OldLength 2 and Text
    // "abc" turn 10 characters into 11.
    Stand.Made.From = w.From();
    Stand.Made.OldLength = w.OldLength();
    Stand.Made.Text = w.Text();
  } else {
    FillPatched(EDR->OutputLine, build.InputLine,
                TLinePatch{build.WorkText.From(), build.WorkText.OldLength(), build.WorkText.Text()});
  }
}

void EndBuildStand(const TReplaceBuild& build, bool built, const TOutputLineStand& before) {
  // False when no statement announced this build's text or something replaced it since; the stand
  // then stays as it is.
  const bool stood = Stand.Input == &build.InputLine;
  if (!stood) return;
  if (!built) {
    // The record keeps the working text as the statements left it.
    if (Holder && EDR && Stand.Stands != TOutputLineStand::Written) FillPatched(EDR->OutputLine, *Stand.Input, Stand.Made);
    Stand.Stands = TOutputLineStand::Written;
    Stand.Input = nullptr;
    return;
  }
  if (before.Stands == TOutputLineStand::Holder && Stand.Stands != TOutputLineStand::Written) {
    // The build's text becomes the walk's line.
    Stand = TOutputLineStand{};
    return;
  }
  if (Stand.Stands == TOutputLineStand::Written) return;
  // With any other earlier stand the text is copied out now, because Input would outlive the
  // build.
  if (Holder && EDR) FillPatched(EDR->OutputLine, *Stand.Input, Stand.Made);
  Stand.Stands = TOutputLineStand::Written;
  Stand.Input = nullptr;
}

void SetRunOutputPatch(const TLineText& input, const TLinePatch& patch) {
  if (!EDR) return;
  Stand.Stands = TOutputLineStand::Patch;
  Stand.Input = &input;
  Stand.Made = patch;
  if (!Holder) {
    FillPatched(EDR->OutputLine, input, patch);
    Stand.Stands = TOutputLineStand::Written;
    Stand.Input = nullptr;
  }
}

const TOutputLineStand& OutputLineStand() { return Stand; }

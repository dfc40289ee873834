#pragma once
// The run record's InputLine and OutputLine as the stages inside a step read them: a block
// function, a condition's inline test and the progress take them for the line the step read and
// the line as it is being edited.
//
// While the full walk holds a run's line with a gap (the passes over a long line), the two are
// not filled at every find: the walk says which line they stand for (TRecordLineHolder), a build
// that its statements change says that OutputLine stands for its working text, and a reader
// takes RunInputLine() or RunOutputLine(), which fill them first. Outside a held walk the record's
// strings are filled as they change (a statement copies its working text into OutputLine, as it
// always did), and the two calls only give them.
#include <string>

#include "context/ReplaceBuilder.h"
#include "foundation/LineText.h"

// What the record's lines stand for while a held walk's call runs.
class TRecordLineHolder {
 public:
  virtual ~TRecordLineHolder() = default;
  // The line the step read (the line as the call began).
  virtual void FillInput(std::string& line) = 0;
  // The line as the walk has it now.
  virtual void FillOutput(std::string& line) = 0;
};

// The holder of the held walk's call now running (null: none; the record's strings are the lines).
void HoldRecordLines(TRecordLineHolder* holder);
bool RecordLinesHeld();

// The record's lines, filled first where they stand for the holder or a build.
const std::string& RunInputLine();
const std::string& RunOutputLine();
// A block function gives the record a line of its own: the holder and the build no longer stand
// for it.
void SetRunInputLine(const std::string& line);
void SetRunOutputLine(const std::string& line);
// Whether a block function wrote InputLine during the held call (the walk then hands the record's
// lines back as they are).
bool RunInputLineWritten();

// What OutputLine stands for.
struct TOutputLineStand {
  enum Kind {
    Holder,   // the held walk's line (or, outside a held walk, the record's string itself)
    Build,    // the working text of a build: Input with Patch made
    Patch,    // a replacement inside the replacement: Input with Patch made
    Written,  // the record's string, written by a block function
  };
  Kind Stands = Holder;
  const TLineText* Input = nullptr;
  TLinePatch Made;
};
TOutputLineStand CurrentOutputLineStand();
void RestoreOutputLineStand(const TOutputLineStand& stand);

// The builder: OutputLine is the build's working text as it stands now (outside a held walk it is
// copied there now; inside one a copy of the working text's changed stretch is kept).
void StandForWorkText(const TReplaceBuild& build);
// The build ended. One that failed leaves OutputLine as its statements left it (filled now);
// after one that ended well OutputLine stands for what the caller had it stand for before, or,
// after statements inside a held walk, for the walk's line (which the build's text becomes).
void EndBuildStand(const TReplaceBuild& build, bool built, const TOutputLineStand& before);

// A replacement inside the replacement (BlockRepl): OutputLine is the input line of the build
// around it with the patch made (outside a held walk it is filled now).
void SetRunOutputPatch(const TLineText& input, const TLinePatch& patch);
// What a block function left OutputLine as, since the build said it stands for its working text:
// Build (nothing), Patch (made) or Written (the record's string).
const TOutputLineStand& OutputLineStand();

#pragma once
// The working state of one replacement build: what the replacement builder walks over the
// elements of a replacement context and what the statements of a group expression read and
// write. The builder creates one per build; the group expressions (RunGroupExpression) change
// it in place.
#include <string>
#include <vector>

#include "foundation/StringList.h"

// One change of the working text, in positions of the input line: the span from..to (to is
// from - 1 for an insertion) now takes delta more characters.
struct TBuildEdit {
  int from = 0;
  int to = 0;
  int delta = 0;
};

struct TReplaceBuild {
  const TStringList* Groups = nullptr;  // group list of the match: ">N", "from|to", ..., whole match
  std::string InputLine;                // the line as it was found
  std::string WorkText;                 // the working text: starts as the input line
  int Position = 0;                     // the caller's position (1-based), moved by placements
  int Shift = 0;                        // running shift: length of WorkText less that of InputLine
  TStringList GroupShifts;              // sorted: "N shift" for every group written
  int LastTarget = -1;                  // index in Groups of the span of the group last written
  int LastSource = -1;                  // ... and of the group last read
  int GroupCount = 0;                   // groups of the search context ("{*}" writes 1 to this)
  bool GroupSeen = false;               // a group element was run
  bool Changed = false;                 // WorkText differs from InputLine
  bool EndBuild = false;                // an empty statement list ended the whole build
  std::string RangeError;               // the place check's error text, for the protocol
  std::vector<TBuildEdit> Edits;        // every change so far, so any input span can be found again
};

// The position in the working text of input position p (the edits that end before p moved it).
int WorkingPos(const TReplaceBuild& build, int p);
// The working span of the input span from..to (a span written before is found at its new size).
void WorkingSpan(const TReplaceBuild& build, int from, int to, int& workFrom, int& workTo);
// Records that the input span from..to now has newLength characters in the working text (edits
// inside it are replaced), and updates the running shift.
void NoteBuildEdit(TReplaceBuild& build, int from, int to, int newLength);

#pragma once
// The working state of one replacement build: what the replacement builder walks over the
// elements of a replacement context and what the statements of a group expression read and
// write. The builder creates one per build; the group expressions (RunGroupExpression) change
// it in place.
#include <string>

#include "foundation/StringList.h"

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
};

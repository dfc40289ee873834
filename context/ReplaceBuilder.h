#pragma once
// The replacement builder: walks the compiled replacement context of a found context over the
// line and hands back the edited line and the position where the search goes on. Outcome in
// ReplaceStatus ("?ERR: " + text after a failure), ReplaceFailed and the run record.
//
// The working state of one build (TReplaceBuild) is what the builder walks over the elements of
// a replacement context and what the statements of a group expression read and write: the
// builder creates one per build; the group expressions (RunGroupExpression) change it in place.
#include <string>
#include <vector>

#include "context/CompiledContext.h"
#include "foundation/StringList.h"

// ---- The working state of a build ----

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
  // Where what the build wrote ends in the working text (0-based, behind its last character; -1
  // while nothing was written): the search never goes on in front of it, so a find is never
  // found again in the text its own replacement wrote.
  int WrittenEnd = -1;
  // The first character a computed value would have written that the code page of the file's
  // text lacks (-1 none): the build is refused.
  int Refused = -1;
};

// The position in the working text of input position p (the edits that end before p moved it).
int WorkingPos(const TReplaceBuild& build, int p);
// The working span of the input span from..to (a span written before is found at its new size).
void WorkingSpan(const TReplaceBuild& build, int from, int to, int& workFrom, int& workTo);
// Where the input span ending at `to` ends in the working text after the edits: it moves with
// every edit up to it, but not with an insertion right after it.
int WorkingEnd(const std::vector<TBuildEdit>& edits, int to);
// Records that the input span from..to now has newLength characters in the working text (edits
// inside it are replaced), and updates the running shift.
void NoteBuildEdit(TReplaceBuild& build, int from, int to, int newLength);
// Records that oldLength characters of the working text from workFrom (1-based) on were replaced
// by newLength written ones: WrittenEnd moves with them.
void NoteWritten(int& writtenEnd, int workFrom, int oldLength, int newLength);

// ---- The builder ----

// Builds the replacement of the match described by `groups` (the matcher's result list) in
// `line`; result is the edited line, or the line itself after a failure. position ends where the
// search goes on: never in front of the end of what the build wrote, nor of the found context (a
// position change a block function asks for apart), so that every find is taken once.
void BuildReplacement(const TReplacePat1& pattern, const std::string& line, int& position, std::string& result,
                      const TStringList& groups);
// The character the last build refused to write (-1 when it refused none): a computed value (a
// group expression's, a block function's text) held a character the code page of the file's text
// lacks. Such a build leaves the line as it was and the position at the end of the found context.
int BuildRefusedChar();
// A replacement inside the build now running (BlockRepl) refuses to write that character.
void RefuseBuildChar(int c);
// The protocol lines of an error met in a row ("~~Строка: ", "Ошибка редактирования:", the line,
// the error): written at once under the protocol kind that shows every line, else kept with the
// file's summary (the run record's FileProtocolLines).
void NoteRowError(const std::string& line, const std::string& error, const std::string& rangeError = {});

// Writes value into the span "from|to" of text, both shifted by `shift`. An empty value leaves
// the text as it is (position := to); the empty-text mark `""` deletes the span; another quoted
// value is unquoted with "#13"/"#10" turned into CR/LF. position ends on the last character
// written, or in front of the place of a deleted span.
void ReplaceAtPositions(const std::string& text, int& position, const std::string& span, std::string& result,
                        int shift, const std::string& value);

// The spans of a group list: index of the span item of group k (after its ">k" header), or -1.
int GroupSpanIndex(const TStringList& groups, int k);
// The text of the span item at index i of the group list in line; the empty-text mark `""`
// for a group that matched nothing.
std::string GroupSpanText(const TStringList& groups, int i, const std::string& line);
// Reads "from|to"; false when the item is not a span.
bool ReadSpan(const std::string& item, int& from, int& to);

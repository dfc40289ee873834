#pragma once
// The replacement builder: walks the compiled replacement context of a found context over the
// line and hands back the edited line and the position where the search goes on. Outcome in
// ReplaceStatus ("?ERR: " + text after a failure), ReplaceFailed and the run record.
//
// The working state of one build (TReplaceBuild) is what the builder walks over the elements of
// a replacement context and what the statements of a group expression read and write: the
// builder creates one per build; the group expressions (RunGroupExpression) change it in place.
//
// A build costs what it reads and writes, not the line's length: it reads the line where it
// stands (a view, TLineText), and its working text holds a copy of the stretch it changed only
// (TWorkText); what it hands back is that stretch, the line's part [From, From + OldLength)
// becoming Text (TLinePatch).
#include <string>
#include <vector>

#include "context/CompiledContext.h"
#include "foundation/LineText.h"
#include "foundation/StringList.h"

// ---- The working state of a build ----

// One change of the working text, in positions of the input line: the span from..to (to is
// from - 1 for an insertion) now takes delta more characters.
struct TBuildEdit {
  int from = 0;
  int to = 0;
  int delta = 0;
};

// What a build made of the line: its characters [From, From + OldLength) became Text.
struct TLinePatch {
  int From = 0;
  int OldLength = 0;
  std::string Text;
};

// The working text of a build: the input line with what the build placed so far. It keeps a
// copy of a window of the line only, [Lo, Lo + window length) of the working text, widened as
// far as the build reads or writes the working text; outside the window the working text is the
// input line (behind the window moved by the window's growth). Positions are 0-based, as in a
// string.
class TWorkText {
 public:
  // The working text is the input line (no copy is made: the line must stay as it is while the
  // build runs).
  void Start(const TLineText& input);
  int size() const { return static_cast<int>(in_.size()) + static_cast<int>(win_.size()) - inLength_; }
  bool empty() const { return size() == 0; }
  char operator[](int i) const;
  // [pos, pos + n), clipped at the end.
  std::string substr(int pos, int n) const;
  // [pos, pos + n) becomes text (the window widened over it first).
  void replace(int pos, int n, const std::string& text);
  void insert(int pos, const std::string& text) { replace(pos, 0, text); }
  // The whole working text in one string (the window widened over the whole line); the build may
  // change it in place.
  std::string& Whole();
  // The working text becomes text.
  void Assign(const std::string& text) { Whole() = text; }
  // The whole working text into out (the window stays as it is).
  void CopyTo(std::string& out) const;
  // The working text becomes the input line with the patch made.
  void Make(const TLinePatch& patch);
  // Whether the working text differs from the input line.
  bool Changed() const;
  bool operator==(const std::string& text) const;
  // What the build changed, as a stretch of the input line: [From, From + OldLength) became Text
  // (From is 0 and both empty while nothing was placed).
  int From() const { return lo_; }
  int OldLength() const { return inLength_; }
  const std::string& Text() const { return win_; }

 private:
  // The window over [a, b) of the working text.
  void Widen(int a, int b);

  TLineText in_;
  std::string win_;   // the working text [lo_, lo_ + win_.size())
  int lo_ = 0;        // the window's first position, the same in the input line and the working text
  int inLength_ = 0;  // the input characters the window stands for, [lo_, lo_ + inLength_)
  bool open_ = false;  // the window was placed
};

struct TReplaceBuild {
  const TStringList* Groups = nullptr;  // group list of the match: ">N", "from|to", ..., whole match
  TLineText InputLine;                  // the line as it was found
  TWorkText WorkText;                   // the working text: starts as the input line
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

  // The build begins over the line (which must stay as it is while the build runs).
  void Start(const TLineText& line) {
    InputLine = line;
    WorkText.Start(line);
  }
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
// `line`; patch is what the build made of the line (nothing after a failure). position ends where the
// search goes on: never in front of the end of what the build wrote, nor of the found context (a
// position change a block function asks for apart), so that every find is taken once.
void BuildReplacement(const TReplacePat1& pattern, const TLineText& line, int& position, TLinePatch& patch,
                      const TStringList& groups);
// The same with the edited line whole in result.
void BuildReplacement(const TReplacePat1& pattern, const std::string& line, int& position, std::string& result,
                      const TStringList& groups);
// result := line with the patch made.
void ApplyPatch(const TLineText& line, const TLinePatch& patch, std::string& result);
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

// What a value of the replacement (a literal of the replacement context, a computed text) writes
// into the line: the empty-text mark `""` nothing; another quoted value unquoted, its codes "#13"
// and "#10" turned into CR and LF; any other value as it is, with those codes turned where it holds
// "#13#10". The codes of the line's own text are the user's, and so are those of a group
// reference's copy of it: they are never turned.
std::string WrittenText(const std::string& value);

// Writes value into the span "from|to" of text, both shifted by `shift`. An empty value leaves
// the text as it is (position := to); another value writes its WrittenText (the empty-text mark
// deletes the span). position ends on the last character written, or in front of the place of a
// deleted span.
void ReplaceAtPositions(const std::string& text, int& position, const std::string& span, std::string& result,
                        int shift, const std::string& value);

// The spans of a group list: index of the span item of group k (after its ">k" header), or -1.
int GroupSpanIndex(const TStringList& groups, int k);
// The text of the span item at index i of the group list in line; empty for a group that matched
// nothing.
std::string GroupSpanText(const TStringList& groups, int i, const TLineText& line);
// Reads "from|to"; false when the item is not a span.
bool ReadSpan(const std::string& item, int& from, int& to);

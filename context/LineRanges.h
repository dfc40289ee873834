#pragma once
// Ranges of lines of a string list (the edit block's lines, a block function's work list),
// writing a range to the run's output, side-list references, script-loop references, growth of
// the archive of cells and the "{{...}}" argument finder. Line numbers are 1-based; a negative
// number counts from the end (-1 is the last line). A list item that is itself CR LF is an
// empty line that already carries its line break.
#include <cstdint>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextState.h"
#include "foundation/StringList.h"

// Makes negative numbers absolute; fails (without a message) when the range does not fit the
// list (an empty list always fits).
ContextStatus NormalizeLineRange(const TStringList& list, int& from, int& to);
// Lines from..to joined by CR LF (the last line without one, or CR LF when it is empty).
void GetLinesText(const TStringList* list, int from, int to, std::string& text, bool skipEmpty);
// Lines before `from` and after `to`.
void GetTextOutsideRange(const TStringList* list, int from, int to, std::string& after, std::string& before,
                         bool skipEmpty);
// Splits the list around the range: without `inclusive` the range's last line goes with
// `after`, with it `before` runs to `from` and `after` starts behind `to`.
void GetTextAroundRange(const TStringList* list, int from, int to, bool inclusive, std::string& after,
                        std::string& before, bool skipEmpty);
// Writes lines from..to to the run's output (the held lines, or the output file cut back to
// `written` bytes); fails with the input/output error 5 when the output cannot be written.
ContextStatus CopyLinesToResult(const TStringList* list, const std::string& outputFile, std::int64_t& written,
                                bool update, bool dropFinalBreak, bool skipEmpty, int to, int from);

// The left and right file lists of the list window, as a plain model the window fills. Row r
// of a list is item r - 1.
struct TSideListModel {
  bool Exists = false;  // the list window exists
  std::vector<std::string> Left;
  std::vector<std::string> Right;
};
extern TSideListModel SideLists;

// "leftlist"/"rightlist" with an optional ":" row (-1: the current row of a list-driven run);
// true when the reference is usable, the value then being the list's line or empty.
bool GetSideListRef(const std::string& reference, std::string& value);
// Raises the error of a side-list reference without a line.
void ReportNoSideListLine();

// Substitutes the script-loop references "&N", "&0", "&N|L" and the side-list references of
// the text (innermost = index of the innermost loop, -1 when none).
void SubstLoopRefs(const std::vector<TScriptLoop>& loops, int innermost, std::string& text);

// Appends empty cells to the archive of cells until it holds at least n.
void EnsureArchiveCells(int n);

// True when the text holds "}}" from `start` (1-based) and the "{{...}}" argument so closed
// stands alone between two commas; length is then the distance from start to the end of "}}".
bool FindExprClose(const std::string& text, int start, int& length);

#pragma once
// The debug trace: with the protocol kind "Отладочный (DblClick)" and the trace switched on, every
// step of selected table rows on selected file lines is written into the protocol as a step
// record, followed by dumps of requested archive cells, system variables, system lists and edit
// block lines. At a breakpoint row, or at every step in step mode, the step also stops: its record
// and the values its search and replacement texts refer to are shown (TraceStopShow) and the run
// waits until the user closes the view.
//
// The trace fills the slots of context/TraceHooks.h (RegisterDebugTrace); the window that sets
// it up is the page block's "Параметры отладочного протокола".
#include <functional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

// Row numbers count from 1 (positions in the compiled lists), archive cells from 1, sysvar and
// syslist from 0. Number lists hold decimal texts (ParseNumberList).
extern TStringList TraceRows;          // rows whose steps are written (NumTC)
extern TStringList TraceBreakRows;     // breakpoint rows (NumDP)
extern std::string TraceBreakText;     // NumDP as typed, to restore the breakpoints
extern TStringList TraceFileLines;     // file lines traced (NumLF); empty: every line
extern TStringList TraceArchiveCells;  // NumPA
extern TStringList TraceSysVars;       // NumSV
extern TStringList TraceSysLists;      // NumSL
extern std::string TraceBlockLinesText;  // NumBL: ";"-separated block line ranges
extern bool BreakpointsOn;
extern bool TraceStepMode;            // stop at every traced step
extern bool TraceStopActive;          // the current step stops
extern bool RemoveCurrentBreakpoint;  // after this stop, drop its row from the breakpoints
extern std::string TraceStepText;     // the text of the current stop

// The view of a stop: shows the text and returns when the user has closed it. Unset, a stop
// does not wait.
extern std::function<void(const std::string& text)> TraceStopShow;
// The run-step dialog's "-О-" button follows the stop (down while a stop is active).
extern std::function<void(bool down)> TraceStopButton;

// Row number n (1-based) is traced; breakpoint tells whether it is a breakpoint row. In step
// mode every row is traced and a breakpoint.
bool IsTraceRowNumber(int n, bool& breakpoint);
// Line lineNo of the current file is traced.
bool IsTraceLineNumber(int lineNo);

// The step record of row k (0-based) before its replacement is built: the lines of the record
// joined by CR LF, beginning with CR LF.
std::string TraceStepRecord(const std::string& line, int pos, int k);
// Before the build of row k (0-based): decides the stop, writes the record of a traced row and,
// at a stop, keeps it with the elements of the search text.
void TraceStep(const std::string& line, int pos, int k, const TStringList& groups);
// After the build of row number n (1-based): the dumps of a traced row and, at a stop, the
// elements of the replacement text, the stop shown, the breakpoint dropped when asked.
void TraceVariables(const std::string& line, int n, const TStringList& groups);
// The dump lines of the requested cells, variables, lists and block lines, for row k (0-based).
std::vector<std::string> TraceDumpLines(int k);
// Appends to TraceStepText the title and the values of every sysvar, syslist, group "{d}" and
// archive cell "{{N}}" the context text refers to, sorted by name, then the edit block.
void TraceBlockDump(const std::string& line, const std::string& contextText, const std::string& title,
                    const TStringList* groups);
// Removes the first entry equal to text.
void RemoveListString(const std::string& text, TStringList& list);
// The declared name of "sysvar" N or "syslist" N seen from row k (0-based), from the list of
// declared identifiers; empty when the number has none.
std::string DeclaredNameOf(const std::string& kind, int n, int k);

// The page block frees the trace when it closes: every list and text of the trace emptied and
// the trace switched off (with its breakpoints and step mode), so that a page block opened
// later starts without a trace until "Установить" sets one again.
void FreeDebugTrace();

// Fills the slots of the line interpreter and the boundary rows.
void RegisterDebugTrace();

// [ProtDebug] of "Korvix.ini": the texts of the seven fields NumTC, NumDP, NumPA, NumSV, NumSL,
// NumBL, NumLF, in that order.
struct TProtDebugFields {
  std::string NumTC, NumDP, NumPA, NumSV, NumSL, NumBL, NumLF;
};
TProtDebugFields LoadProtDebugFields();
bool SaveProtDebugFields(const TProtDebugFields& fields);
// "Установить": the trace on with the lists of the fields, breakpoints on, step mode off.
void ApplyProtDebugFields(const TProtDebugFields& fields);

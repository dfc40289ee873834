#pragma once
// The points where the line interpreter and the boundary rows hand a step to the debug trace:
// whether a row and a line are traced, the trace of a step before its replacement is built and
// of the variables after it. The debug trace fills the slots when it is in the program; while
// they are unset nothing is traced.
#include <functional>
#include <string>

#include "foundation/StringList.h"

// Row k (0-based) is traced or is a breakpoint row.
extern std::function<bool(int k)> TraceRowSlot;
// Line lineNo (1-based) of the current file is traced.
extern std::function<bool(int lineNo)> TraceLineSlot;
// Before the replacement of row k (0-based) is built on line at pos; sets or clears the trace
// stop of that row.
extern std::function<void(const std::string& line, int pos, int k, const TStringList& groups)> TraceStepSlot;
// After the replacement of row number n (1-based) was built: the new line and the variables.
extern std::function<void(const std::string& line, int n, const TStringList& groups)> TraceVarsSlot;

inline bool IsTraceRow(int k) { return TraceRowSlot && TraceRowSlot(k); }
inline bool IsTraceLine(int lineNo) { return TraceLineSlot && TraceLineSlot(lineNo); }
inline void TraceEditStep(const std::string& line, int pos, int k, const TStringList& groups) {
  if (TraceStepSlot) TraceStepSlot(line, pos, k, groups);
}
inline void TraceContextVars(const std::string& line, int n, const TStringList& groups) {
  if (TraceVarsSlot) TraceVarsSlot(line, n, groups);
}

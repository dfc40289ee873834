#pragma once
// The points where the line interpreter hands a step to the debug trace: whether a row and a
// line are traced, the trace of a step before its replacement is built and of the variables
// after it. Until the debug trace is in the program nothing is traced: the tests answer false
// and the step functions do nothing. The debug trace fills these bodies in TraceHooks.cpp.
#include <string>

#include "foundation/StringList.h"

// Row k (0-based) is traced or is a breakpoint row.
bool IsTraceRow(int k);
// Line lineNo (1-based) of the current file is traced.
bool IsTraceLine(int lineNo);
// Before the replacement of row k (0-based) is built on line at pos; sets or clears the
// trace stop of that row.
void TraceEditStep(const std::string& line, int pos, int k, const TStringList& groups);
// After the replacement of row number n (1-based) was built: the new line and the variables.
void TraceContextVars(const std::string& line, int n, const TStringList& groups);

#include "context/TraceHooks.h"

// Nothing is traced until the debug trace is in the program.
bool IsTraceRow(int /*k*/) { return false; }
bool IsTraceLine(int /*lineNo*/) { return false; }
void TraceEditStep(const std::string& /*line*/, int /*pos*/, int /*k*/, const TStringList& /*groups*/) {}
void TraceContextVars(const std::string& /*line*/, int /*n*/, const TStringList& /*groups*/) {}

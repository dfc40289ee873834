/*
 * Holds the single definitions of the trace slots, which are constructed empty.
 */
#include "context/TraceHooks.h"
#include "foundation/StartState.h"

std::function<bool(int)> TraceRowSlot;
std::function<bool(int)> TraceLineSlot;
std::function<void(const std::string&, int, int, const TStringList&)> TraceStepSlot;
std::function<void(const std::string&, int, const TStringList&)> TraceVarsSlot;
// Stays below the slots: definition order constructs them before they are passed here.
const TKeptStartState kKeptForTests(TraceRowSlot, TraceLineSlot, TraceStepSlot, TraceVarsSlot);

/*
 * Each point function hands its own limit and call counter to one shared helper, which tells the
 * listener first and then may stop the process. The counters are separate, so calls of one point
 * never bring another nearer its stop.
 */
#include "foundation/ItemStop.h"

#include <signal.h>

#include <cstdlib>

#include "foundation/StartState.h"

std::function<void(TStopPoint)> StopPointReached;
namespace {
const TKeptStartState kKeptForTests(StopPointReached);

// Unset, empty or non-numeric text gives 0, which leaves the point's stop off.
long StopAt(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v ? std::atol(v) : 0L;
}

void Reached(TStopPoint point, long stopAt, long& calls) {
  if (StopPointReached) StopPointReached(point);
  // Counting happens only with a positive limit; the equality test lets the process run on after
  // SIGCONT.
  if (stopAt > 0 && ++calls == stopAt) ::raise(SIGSTOP);
}
}  // namespace

void ItemStarting() {
  // Read once, at the first call: later changes to the environment have no effect.
  static const long stopAt = StopAt("KORVIX_TEST_STOP_AT_ITEM");
  static long started = 0;
  Reached(TStopPoint::ItemStarting, stopAt, started);
}

void ResultPlaced() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_AT_PLACED");
  static long placed = 0;
  Reached(TStopPoint::ResultPlaced, stopAt, placed);
}

void CopyBlockDone() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_IN_COPY");
  static long done = 0;
  Reached(TStopPoint::CopyBlockDone, stopAt, done);
}

void EndTaken() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_AT_END");
  static long taken = 0;
  Reached(TStopPoint::EndTaken, stopAt, taken);
}

void RecoveryWritten() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_AT_RECOVERY");
  static long written = 0;
  Reached(TStopPoint::RecoveryWritten, stopAt, written);
}

void PauseWriting() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_IN_PAUSE");
  static long steps = 0;
  // With a limit of 3, the third call stops and the fourth passes, as 4 no longer equals 3.
  Reached(TStopPoint::PauseWriting, stopAt, steps);
}

#include "foundation/ItemStop.h"

#include <signal.h>

#include <cstdlib>

namespace {

long StopAt(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v ? std::atol(v) : 0L;
}

}  // namespace

void ItemStarting() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_AT_ITEM");
  static long started = 0;
  if (stopAt > 0 && ++started == stopAt) ::raise(SIGSTOP);
}

void CopyBlockDone() {
  static const long stopAt = StopAt("KORVIX_TEST_STOP_IN_COPY");
  static long done = 0;
  if (stopAt > 0 && ++done == stopAt) ::raise(SIGSTOP);
}

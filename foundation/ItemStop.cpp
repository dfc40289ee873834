#include "foundation/ItemStop.h"

#include <signal.h>

#include <cstdlib>

void ItemStarting() {
  static const long stopAt = [] {
    const char* v = std::getenv("KORVIX_TEST_STOP_AT_ITEM");
    return v && *v ? std::atol(v) : 0L;
  }();
  static long started = 0;
  if (stopAt > 0 && ++started == stopAt) ::raise(SIGSTOP);
}

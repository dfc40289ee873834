#pragma once
// The clock and the memory figure of the whole-program benchmarks.
#include <chrono>
#include <fstream>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// Seconds since t.
inline double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The process's resident memory now, in MiB.
inline double ResidentMiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

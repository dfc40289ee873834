#pragma once
// The clock, the memory figure and the shell helper of the benchmarks.
#include <chrono>
#include <cstdio>
#include <string>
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

// The standard output of a shell command, without its last line end.
inline std::string ShellOut(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

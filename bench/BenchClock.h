#pragma once
// The clock, the memory figure and the shell helper of the benchmarks.
#include <chrono>
#include <cstdio>
#include <string>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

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

// The process's peak resident memory so far, in MiB.
inline long PeakMiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

// Runs a shell command once; the seconds it took.
inline double ShellSeconds(const std::string& cmd) {
  auto t = Clock::now();
  int rc = std::system(cmd.c_str());
  (void)rc;
  return Since(t);
}

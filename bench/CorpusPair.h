#pragma once
// The corpus's pair of 50 MB files the comparison benchmarks read, and the folder they write in.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchClock.h"
#include "foundation/UiPort.h"

// Runs are repeated (KORVIX_BENCH_REPEAT, default 3) and the fastest counts, as the machine
// may be busy with other work.
inline int Repeats() {
  const char* e = std::getenv("KORVIX_BENCH_REPEAT");
  return e ? std::max(1, std::atoi(e)) : 3;
}

struct TCorpusPair {
  std::string A, B, Out;
};

// Finds diff-a.txt and diff-b.txt in KORVIX_CORPUS_DIR (default /work/corpus), makes the output
// folder (KORVIX_BENCH_OUT, else defaultOut) the program folder and puts a headless UI port in
// place. False (said on stderr) when the pair is missing.
inline bool OpenCorpusPair(const std::string& defaultOut, TCorpusPair& pair) {
  const char* dirEnv = std::getenv("KORVIX_CORPUS_DIR");
  const char* outEnv = std::getenv("KORVIX_BENCH_OUT");
  const std::string dir = dirEnv ? dirEnv : "/work/corpus";
  pair.Out = outEnv ? outEnv : defaultOut;
  pair.A = dir + "/diff-a.txt";
  pair.B = dir + "/diff-b.txt";
  if (!std::filesystem::exists(pair.A) || !std::filesystem::exists(pair.B)) {
    std::fprintf(stderr, "no corpus pair in %s (make it with make-corpus.sh)\n", dir.c_str());
    return false;
  }
  std::filesystem::create_directories(pair.Out);
  ::setenv("KORVIX_HOME", pair.Out.c_str(), 1);
  SetUiPort(std::make_unique<QueuedUiPort>());
  return true;
}

// The best of Repeats() runs of child() in a child process: its wall time, the peak memory of
// the child (ru_maxrss, the whole command's) and whether every run exited with 0.
struct TChildRun {
  double seconds = 1e9;
  long peakMiB = 0;
  bool ok = true;
};
inline TChildRun RunInChild(const std::function<int()>& child) {
  TChildRun best;
  for (int r = 0; r < Repeats(); ++r) {
    std::fflush(nullptr);
    const auto t = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int rc = child();
      std::fflush(nullptr);
      ::_exit(rc);
    }
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    best.seconds = std::min(best.seconds, Since(t));
    best.peakMiB = std::max(best.peakMiB, ru.ru_maxrss / 1024);
    best.ok = best.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return best;
}

#pragma once
// The corpus's pair of 50 MB files the comparison benchmarks read, and the folder they write in.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

#pragma once
// The corpus's large file that the editor's benchmarks open (../shared/bench/make-corpus.sh).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchClock.h"
#include "editor/StrucRec.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

// The file KORVIX_BIG names, by default /work/corpus/big-1g.txt.
inline std::string BigFilePath() {
  const char* env = std::getenv("KORVIX_BIG");
  return env ? env : "/work/corpus/big-1g.txt";
}

// The start of a benchmark over the file (after its QCoreApplication): the process and the shared
// state as the program sets them up, and the file read once, so that the editor and the tools it
// is timed beside all read it from the page cache. The file's path.
inline std::string StartBigFileBench() {
  StartKorvixProcess();
  InitSharedState();
  const std::string big = BigFilePath();
  ShellSeconds("cat '" + big + "' > /dev/null");
  return big;
}

// Opens file into rec as the editor opens it (size: the file's size). False, said on the error
// stream, when it cannot be opened.
inline bool OpenBigFile(TStrucRec& rec, const std::string& file, TPos& size) {
  if (LoadFileIntoPieces(rec, file, size, false)) return true;
  std::fprintf(stderr, "cannot open %s\n", file.c_str());
  return false;
}

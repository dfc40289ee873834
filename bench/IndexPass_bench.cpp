// The editor's index pass over the corpus's 1 GiB file (../shared/bench/make-corpus.sh), beside
// wc -l on the same file, in rounds taken in turn; the file is in the page cache for both. The
// pass runs as the editor runs it: the file opened (its first megabyte indexed at once), then
// the pass to the end, the binary judgement included. The bytes the process read during the
// pass (rchar of /proc/self/io) show how often the file was read; the line counter on its own
// (the reading the judgement took before it came from the pass) is timed beside.
//   KORVIX_BIG (default /work/corpus/big-1g.txt), KORVIX_ROUNDS (default 5)
//   build-bench/bench/IndexPass_bench
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BigFile.h"
#include "editor/StrucRec.h"
#include "foundation/FileUtils.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

namespace {

// Bytes the process has read through system calls so far.
long long ReadBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string big = StartBigFileBench();
  const char* roundsEnv = std::getenv("KORVIX_ROUNDS");
  const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 5);

  std::vector<double> pass, wc, counter, ratio;
  for (int round = 0; round < rounds; ++round) {
    TStrucRec rec;
    TPos size = 0;
    const long long before = ReadBytes();
    auto t = Clock::now();
    if (!OpenBigFile(rec, big, size)) return 1;
    AdvanceIndex(rec, 0);
    const double ours = Since(t);
    const long long read = ReadBytes() - before;
    const double theirs = ShellSeconds("wc -l '" + big + "' > /dev/null");
    t = Clock::now();
    bool irregular = false, noLineEnd = false;
    const std::int64_t lines = CountFileLines(big, irregular, noLineEnd);
    const double count = Since(t);
    pass.push_back(ours);
    wc.push_back(theirs);
    counter.push_back(count);
    ratio.push_back(ours / theirs);
    std::printf("round %d: open and index pass %.3f s, wc -l %.3f s (%.2f x), the line counter alone %.3f s; "
                "read %.2f x the file; lines %lld (counter %lld), binary %s (counter %s)   peak %ld MiB\n",
                round + 1, ours, theirs, ours / theirs, count, static_cast<double>(read) / static_cast<double>(size),
                static_cast<long long>(rec.LineCount), static_cast<long long>(lines), rec.IsBinary ? "yes" : "no",
                irregular ? "yes" : "no", PeakMiB());
  }
  std::printf("median: open and index pass %.3f s, wc -l %.3f s, ratio %.2f (goal 1.5); the line counter alone %.3f s\n",
              Median(pass), Median(wc), Median(ratio), Median(counter));
  return 0;
}

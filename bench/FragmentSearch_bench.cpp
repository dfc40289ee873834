// The search of a fragment of F1 in F2 (view mode 5) on the corpus's two 50 MB files
// (../shared/bench/make-corpus.sh: diff-a.txt, diff-b.txt): one line of diff-a.txt searched in
// diff-b.txt, from the load to the first page, in one run beside grep -c -F (LC_ALL=C) over the
// same line. The search runs in a child process so that its peak memory (ru_maxrss of the
// child) is the whole command's; its count of lines holding the fragment is checked against
// grep's. Every run is repeated (KORVIX_BENCH_REPEAT, default 3) and the fastest is reported.
//   KORVIX_CORPUS_DIR (default /work/corpus), KORVIX_BENCH_OUT (default /tmp/korvix_bench_fragsearch)
//   build-bench/bench/FragmentSearch_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CorpusPair.h"
#include "compare/FragmentCompare.h"
#include "foundation/ProcessStart.h"

namespace {

// The fragment: line 1000 of diff-a.txt without its line end.
std::string FragmentLine(const std::string& a) {
  std::ifstream in(a, std::ios::binary);
  std::string line;
  for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Exit codes of the child: 0 done and checked, 1 failed, 3 another count than grep's.
int SearchChild(const std::string& a, const std::string& b, long grepLines) {
  int argc = 1;
  char name[] = "FragmentSearch_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  FragRec.ViewRows = 30;
  FragRec.ColumnWidth = 50;
  CompareRec.Cmp1.Name = a;
  CompareRec.Cmp2.Name = b;
  if (!CompareFilesBySearchFragment(CompareRec, FragRec, {1000, 1000, 1, 0}, TFragSearchStart{})) return 1;
  const long lines = static_cast<long>(std::count_if(FragSearchRec.Rows.begin(), FragSearchRec.Rows.end(),
                                                     [](const auto& r) { return !r.second.Col[6].empty(); }));
  std::printf("         occurrences %lld on %ld lines of %lld (grep: %ld lines)\n",
              static_cast<long long>(FragSearchRec.Found), lines, static_cast<long long>(CompareRec.Cmp2.LineCount),
              grepLines);
  return lines == grepLines ? 0 : 3;
}

// grep -c -F of the fragment (from a file, so that no shell quoting touches it): its count of
// lines and its best time.
double GrepSeconds(const std::string& fragmentFile, const std::string& b, const std::string& out, long& lines) {
  double best = 1e9;
  for (int r = 0; r < Repeats(); ++r) {
    const auto t = Clock::now();
    const int rc = std::system(("LC_ALL=C grep -c -F -f '" + fragmentFile + "' '" + b + "' > '" + out + "'").c_str());
    (void)rc;
    best = std::min(best, Since(t));
  }
  std::ifstream in(out);
  in >> lines;
  return best;
}

}  // namespace

int main() {
  TCorpusPair pair;
  if (!OpenCorpusPair("/tmp/korvix_bench_fragsearch", pair)) return 2;
  const std::string fragmentFile = pair.Out + "/fragment.txt";
  std::ofstream(fragmentFile, std::ios::binary) << FragmentLine(pair.A) << "\n";
  long grepLines = -1;
  const double grep = GrepSeconds(fragmentFile, pair.B, pair.Out + "/grep.out", grepLines);
  const TChildRun k = RunInChild([&] { return SearchChild(pair.A, pair.B, grepLines); });
  std::printf("fragment search korvix %.2f s (peak %ld MiB, %s)   grep -c -F %.2f s   ratio %.2f\n", k.seconds, k.peakMiB,
              k.ok ? "ok" : "FAILED", grep, grep > 0 ? k.seconds / grep : 0.0);
  return k.ok ? 0 : 1;
}

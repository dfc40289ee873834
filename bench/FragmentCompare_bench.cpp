// The comparison by fragments on the corpus's two 50 MB files 1 % apart
// (../shared/bench/make-corpus.sh: diff-a.txt, diff-b.txt), from the load to the first page, in
// one run beside diff a b > file. The comparison runs in a child process so that its peak memory
// (ru_maxrss of the child) is the whole command's; the grid is checked: every line of both files
// stands in exactly one row. Every run is repeated (KORVIX_BENCH_REPEAT, default 3) and the
// fastest is reported.
//   KORVIX_CORPUS_DIR (default /work/corpus), KORVIX_BENCH_OUT (default /tmp/korvix_bench_fragments)
//   build-bench/bench/FragmentCompare_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compare/FragmentCompare.h"
#include "CorpusPair.h"
#include "foundation/ProcessStart.h"
#include "foundation/UiPort.h"

namespace {


// Exit codes of the child: 0 done and checked, 1 failed, 3 the grid lost or doubled a line.
int CompareChild(const std::string& a, const std::string& b) {
  int argc = 1;
  char name[] = "FragmentCompare_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  FragRec.ViewRows = 30;
  FragRec.ColumnWidth = 50;
  CompareRec.Cmp1.Name = a;
  CompareRec.Cmp2.Name = b;
  if (!CompareFilesByFragments(CompareRec, FragRec, TFragStart{})) return 1;
  std::vector<char> seen1(static_cast<size_t>(CompareRec.Cmp1.LineCount + 1)), seen2(static_cast<size_t>(CompareRec.Cmp2.LineCount + 1));
  for (const TFragRow& r : FragRec.Grid) {
    if ((r.Line1 && seen1[static_cast<size_t>(r.Line1)]++) || (r.Line2 && seen2[static_cast<size_t>(r.Line2)]++)) return 3;
  }
  const bool all = std::count(seen1.begin() + 1, seen1.end(), 1) == CompareRec.Cmp1.LineCount &&
                   std::count(seen2.begin() + 1, seen2.end(), 1) == CompareRec.Cmp2.LineCount;
  std::printf("         grid rows %zu, lines %lld and %lld, marked rows %lld\n", FragRec.Grid.size(),
              static_cast<long long>(CompareRec.Cmp1.LineCount), static_cast<long long>(CompareRec.Cmp2.LineCount),
              static_cast<long long>(std::count_if(FragRec.Grid.begin(), FragRec.Grid.end(),
                                                   [](const TFragRow& r) { return !r.Mark.empty(); })));
  return all ? 0 : 3;
}

double DiffSeconds(const std::string& a, const std::string& b, const std::string& out) {
  double best = 1e9;
  for (int r = 0; r < Repeats(); ++r) {
    const auto t = Clock::now();
    const int rc = std::system(("diff '" + a + "' '" + b + "' > '" + out + "'").c_str());
    (void)rc;
    best = std::min(best, Since(t));
  }
  std::filesystem::remove(out);
  return best;
}

}  // namespace

int main() {
  TCorpusPair pair;
  if (!OpenCorpusPair("/tmp/korvix_bench_fragments", pair)) return 2;
  const std::string &a = pair.A, &b = pair.B, &out = pair.Out;
  const TChildRun k = RunInChild([&] { return CompareChild(a, b); });
  const double diff = DiffSeconds(a, b, out + "/diff.out");
  std::printf("fragments korvix %.2f s (peak %ld MiB, %s)   diff %.2f s   ratio %.2f\n", k.seconds, k.peakMiB,
              k.ok ? "ok" : "FAILED", diff, diff > 0 ? k.seconds / diff : 0.0);
  return k.ok ? 0 : 1;
}

// Whole editing runs over the benchmark corpus tree (../shared/bench/make-corpus.sh: 200 MB in
// 2,000 Windows-1251 files), side by side in one run with the same job done by perl -pi on a
// copy of the tree, and the two trees compared byte for byte:
//   (1) a literal replacement of one word by another ("год" -> "лето");
//   (2) two words swapped around " и " with groups ("{[а-я]+} и {[а-я]+}" -> "#2 и #1").
// The run goes as the page block runs it: in place ("В исходный каталог", started from the page,
// so without ".bak" copies), the brief protocol, step mode 14 after the first find; one thread.
// Peak memory is the process's own (ru_maxrss) measured around the run.
// Each job runs KORVIX_BENCH_ROUNDS times (default 3) on fresh copies, perl and Korvix in turn;
// the round with the least CPU time stands for each side.
//   KORVIX_CORPUS (default /work/corpus/tree), KORVIX_BENCH_OUT (default /tmp/korvix_bench_run)
//   build-bench/bench/RunEditSession_bench [literal|swap]
// On a machine shared with other work, steady figures come with both sides on one processor and
// the copies in memory: KORVIX_BENCH_OUT=/dev/shm/... taskset -c 6 build-bench/bench/...
#include <sys/resource.h>
#include <sys/time.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/BoundaryRows.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProcessStart.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

const std::string Tree = Env("KORVIX_CORPUS", "/work/corpus/tree");
const std::string Out = Env("KORVIX_BENCH_OUT", "/tmp/korvix_bench_run");
const int Rounds = std::max(std::atoi(Env("KORVIX_BENCH_ROUNDS", "3").c_str()), 1);

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double CpuSeconds(int who) {
  struct rusage ru;
  getrusage(who, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The part of CpuSeconds spent in the kernel.
double SystemSeconds(int who) {
  struct rusage ru;
  getrusage(who, &ru);
  return static_cast<double>(ru.ru_stime.tv_sec) + static_cast<double>(ru.ru_stime.tv_usec) / 1e6;
}

long PeakKb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// A context run over dir in place, as the page block starts it. False when it did not start.
bool KorvixRun(const std::string& dir, const char* search, const char* replace) {
  InitProtocol(false);
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine(">");
  ResetContextStateForTests();
  StartBoundaryPending = FirstFileOfRun = true;
  RunEndReached = false;
  CurrentListRow = 1;
  SelfTestRunning = true;  // started from the page: the results replace the files in place
  CreateEditRec();
  TEditRec& e = *EDR;
  e.CurrentFileParts = std::make_unique<TStringList>();
  e.FileProtocolLines = std::make_unique<TStringList>();
  e.Statistics.assign(1, TStatis{});
  e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  e.PageIndex = 0;
  e.BinaryFilesChoice = -1;
  e.ProtLineWidth = 120;
  e.IncludeSubdirs = true;
  e.BaseDir = dir + "/";
  PageRunOptions = TPageRunOptions{};
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = e.BaseDir;
  PrepareEditWalk("*.*");
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  t.Rows.push_back({"", search, replace, ""});
  if (!Raise(BuildContextLists(t)) || NextListFile()) return false;
  e.ProgressCount = 1;
  e.StepMode = StepStart;
  RunEditSession();
  if (EDR && EDR->LDir && !EDR->LDir->Empty()) RunEditStep(StepReplaceAll);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
  return true;
}

// One side's measures of a round.
struct Measure {
  double wall = 0, cpu = 0, sys = 0;
};

// The round with the least CPU time stands for a side: on a machine shared with other work the
// least is the nearest to the job's own cost.
void KeepBest(Measure& best, const Measure& m, int round) {
  if (round == 0 || m.cpu < best.cpu) best = m;
}

void Job(const char* title, const char* search, const char* replace, const std::string& perlExpr) {
  const std::string perlDir = Out + "/perl", korvixDir = Out + "/korvix";
  Measure perlBest, korvixBest;
  bool perlFailed = false, started = true, same = true;
  long peakBefore = 0;
  for (int round = 0; round < Rounds; ++round) {
    Shell("rm -rf '" + Out + "' && mkdir -p '" + Out + "' && cp -r '" + Tree + "' '" + perlDir + "' && cp -r '" + Tree +
          "' '" + korvixDir + "' && sync");

    Measure p;
    const double perlCpu0 = CpuSeconds(RUSAGE_CHILDREN), perlSys0 = SystemSeconds(RUSAGE_CHILDREN);
    auto t0 = std::chrono::steady_clock::now();
    perlFailed |= Shell("cd '" + perlDir + "' && find . -type f -print0 | LC_ALL=C xargs -0 perl -pi -e '" + perlExpr +
                        "'") != 0;
    p.wall = Seconds(t0);
    p.cpu = CpuSeconds(RUSAGE_CHILDREN) - perlCpu0;
    p.sys = SystemSeconds(RUSAGE_CHILDREN) - perlSys0;
    KeepBest(perlBest, p, round);

    Measure k;
    if (round == 0) peakBefore = PeakKb();
    const double cpu0 = CpuSeconds(RUSAGE_SELF), sys0 = SystemSeconds(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    started &= KorvixRun(korvixDir, search, replace);
    k.wall = Seconds(t0);
    k.cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    k.sys = SystemSeconds(RUSAGE_SELF) - sys0;
    KeepBest(korvixBest, k, round);

    same &= Shell("diff -r -q '" + perlDir + "' '" + korvixDir + "' > /dev/null") == 0;
    if (Rounds > 1)
      std::printf("  round %d: perl %.2f s cpu, Korvix %.2f s cpu, ratio %.2f\n", round + 1, p.cpu, k.cpu, k.cpu / p.cpu);
  }
  const long peak = PeakKb();

  std::printf("%s%s\n", title, Rounds > 1 ? " (the best of the rounds)" : "");
  std::printf("  perl -pi : %6.2f s wall, %6.2f s cpu (%.2f s in the kernel)%s\n", perlBest.wall, perlBest.cpu,
              perlBest.sys, perlFailed ? " (FAILED)" : "");
  std::printf("  Korvix   : %6.2f s wall, %6.2f s cpu (%.2f s in the kernel)%s\n", korvixBest.wall, korvixBest.cpu,
              korvixBest.sys, started ? "" : " (did not start)");
  std::printf("  ratio Korvix/perl: %.2f wall, %.2f cpu\n", korvixBest.wall / perlBest.wall, korvixBest.cpu / perlBest.cpu);
  std::printf("  peak memory: %.1f MB (%.1f MB before the run)\n", peak / 1024.0, peakBefore / 1024.0);
  std::printf("  outputs byte-identical: %s\n", same ? "yes" : "NO");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  InitSharedState();
  SetRunEventInterval(std::chrono::milliseconds(50));
  const bool literal = argc < 2 || std::string(argv[1]) != "swap";
  const bool swap = argc < 2 || std::string(argv[1]) != "literal";
  if (literal) Job("(1) literal: год -> лето", "год", "лето", "s/\xE3\xEE\xE4/\xEB\xE5\xF2\xEE/g");
  if (swap)
    Job("(2) swap with groups: {[а-я]+} и {[а-я]+} -> #2#1", "{[а-я]+} и {[а-я]+}", "#2#1",
        "s/([\\xE0-\\xFF]+) \\xE8 ([\\xE0-\\xFF]+)/$2 \\xE8 $1/g");
  if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
  return 0;
}

// The comparison by lines with its protocol on the corpus's two 50 MB files 1 % apart
// (../shared/bench/make-corpus.sh: diff-a.txt, diff-b.txt), in one run beside the tools a user
// would pick instead:
//   (1) the binary comparison with protocol   beside cmp -l a b > file
//   (2) the text comparison with protocol     beside diff a b > file
// Each comparison runs in a child process from the load to the first page, so that its peak
// memory (ru_maxrss of the child) is the whole command's. The protocol is checked: its differing
// bytes equal cmp's count, its "Строка:" entries the differing line pairs up to the shorter
// file's end (counted by awk).
// Every run is repeated (KORVIX_BENCH_REPEAT, default 3) and the fastest is reported;
// KORVIX_BENCH_ONLY=binary or text runs one half.
//   KORVIX_CORPUS_DIR (default /work/corpus), KORVIX_BENCH_OUT (default /tmp/korvix_bench_compare)
//   build-bench/bench/Compare_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchClock.h"
#include "compare/LineCompare.h"
#include "foundation/ProcessStart.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "CorpusPair.h"
#include "foundation/UiPort.h"

namespace {


double Shell(const std::string& cmd) {
  double best = 1e9;
  for (int r = 0; r < Repeats(); ++r) {
    auto t = Clock::now();
    int rc = std::system(cmd.c_str());
    (void)rc;
    best = std::min(best, Since(t));
  }
  return best;
}


struct TRun {
  double seconds = 0;
  long peakMiB = 0;
  bool ok = false;
};

// The comparison in a child process: load, protocol, first page.
TRun CompareOnce(const std::string& a, const std::string& b, int fileType) {
  TRun run;
  std::fflush(nullptr);
  auto t = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    int argc = 1;
    char name[] = "Compare_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StartKorvixProcess();
    CompareOptions opt;
    opt.FileType = fileType;
    opt.Protocol = true;
    CompareRec.ViewRows = 30;
    CompareRec.Cmp1.Name = a;
    CompareRec.Cmp2.Name = b;
    const bool started = CompareFilesByLines(CompareRec, opt, true);
    std::fflush(nullptr);
    ::_exit(started ? 0 : 1);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  run.seconds = Since(t);
  run.peakMiB = ru.ru_maxrss / 1024;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

TRun CompareInChild(const std::string& a, const std::string& b, int fileType) {
  TRun best;
  for (int r = 0; r < Repeats(); ++r) {
    const TRun run = CompareOnce(a, b, fileType);
    if (r == 0 || run.seconds < best.seconds) best = run;
    best.peakMiB = std::max(best.peakMiB, run.peakMiB);
    if (!run.ok) best.ok = false;
  }
  return best;
}

// The differing bytes a binary protocol lists: the sum of its runs before the bracket.
long long ProtocolDiffBytes(const std::string& protocol) {
  const std::string key = "\xC1\xE0\xE9\xF2\xFB \xEE\xF2\xEB\xE8\xF7\xE8\xFF: ";  // "Байты отличия: "
  std::ifstream in(protocol, std::ios::binary);
  std::string line;
  long long total = 0;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    size_t at = key.size();
    while (at < line.size() && line[at] != '[') {
      char* end = nullptr;
      const long long from = std::strtoll(line.c_str() + at, &end, 10);
      long long to = from;
      at = static_cast<size_t>(end - line.c_str());
      if (at < line.size() && line[at] == '-') {
        to = std::strtoll(line.c_str() + at + 1, &end, 10);
        at = static_cast<size_t>(end - line.c_str());
      }
      total += to - from + 1;
      if (at < line.size() && line[at] == ',') ++at;
    }
  }
  return total;
}

void Report(const char* what, const TRun& k, double tool, const char* toolName) {
  std::printf("%-8s korvix %.2f s (peak %ld MiB, %s)   %s %.2f s   ratio %.2f\n", what, k.seconds, k.peakMiB,
              k.ok ? "ok" : "FAILED", toolName, tool, tool > 0 ? k.seconds / tool : 0.0);
}

}  // namespace

int main() {
  TCorpusPair pair;
  if (!OpenCorpusPair("/tmp/korvix_bench_compare", pair)) return 2;
  const std::string &a = pair.A, &b = pair.B, &out = pair.Out;
  const std::string protocol = out + "/_protoc.txt";

  const char* onlyEnv = std::getenv("KORVIX_BENCH_ONLY");
  const std::string only = onlyEnv ? onlyEnv : "";
  bool binOk = true, textOk = true;
  // (1) binary
  if (only.empty() || only == "binary") {
  const TRun bin = CompareInChild(a, b, 1);
  const long long korvixBytes = ProtocolDiffBytes(protocol);
  const double cmpTime = Shell("cmp -l '" + a + "' '" + b + "' > '" + out + "/cmp.out' 2>/dev/null");
  const std::string cmpBytes = ShellOut("wc -l < '" + out + "/cmp.out'");
  std::filesystem::remove(out + "/cmp.out");
  Report("binary", bin, cmpTime, "cmp -l");
  std::printf("         differing bytes: protocol %lld, cmp %s  %s\n", korvixBytes, cmpBytes.c_str(),
              std::to_string(korvixBytes) == cmpBytes ? "(equal)" : "(DIFFERENT)");
  binOk = bin.ok && std::to_string(korvixBytes) == cmpBytes;
  }

  // (2) text
  if (only.empty() || only == "text") {
  const TRun text = CompareInChild(a, b, 0);
  const std::string entries = ShellOut("grep -c -a '^\xD1\xF2\xF0\xEE\xEA\xE0: ' '" + protocol + "'");
  const std::string pairs =
      ShellOut("awk '{ if ((getline l < \"" + b + "\") > 0) { if ($0 != l) c++ } else exit } END { print c + 0 }' '" + a + "'");
  const double diffTime = Shell("diff '" + a + "' '" + b + "' > '" + out + "/diff.out'");
  std::filesystem::remove(out + "/diff.out");
  Report("text", text, diffTime, "diff");
  std::printf("         protocol size %lld MiB; line entries: protocol %s, awk %s  %s\n",
              static_cast<long long>(std::filesystem::file_size(protocol) >> 20), entries.c_str(), pairs.c_str(),
              entries == pairs ? "(equal)" : "(DIFFERENT)");
  textOk = text.ok && entries == pairs;
  }
  return binOk && textOk ? 0 : 1;
}

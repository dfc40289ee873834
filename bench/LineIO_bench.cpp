// Line reading and writing over the benchmark corpus tree (../shared/bench/make-corpus.sh, 200 MB
// in 2,000 files): every file walked with NextListFile, read line by line with ReadEditLine and
// written back with WriteEditLine into a work file beside the copy, as a run does; and, in the
// same run, cat copying the same files, for scale. Three ways of writing: straight into the work
// file, held as a list of lines (HeldOutputLines), held as one text (HeldAsText). The tree is taken from $KORVIX_CORPUS
// (default /work/corpus/tree); outputs go to $KORVIX_BENCH_OUT (default /tmp/korvix_bench_lineio).
//   build-bench/bench/LineIO_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "context/ContextState.h"
#include "foundation/FileUtils.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineIO.h"

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

const std::string Tree = Env("KORVIX_CORPUS", "/work/corpus/tree") + "/";
const std::string Out = Env("KORVIX_BENCH_OUT", "/tmp/korvix_bench_lineio");

// One pass over the tree; returns the bytes read.
std::int64_t CopyTree(bool held, bool asText) {
  CreateEditRec();
  TEditRec& e = *EDR;
  e.BaseDir = Tree;
  e.IncludeSubdirs = true;
  PrepareEditWalk("*.*");
  std::int64_t bytes = 0;
  std::string line;
  int n = 0;
  while (!NextListFile()) {
    const std::string in = GetCurrentFileDir(true) + e.CurrentFileName;
    e.InputLineEnd = TextLineEnd(in);
    ResetEditFileState();
    HoldOutputLines = held;
    HeldAsText = asText;
    ClearHeldOutput();
    RunOutput.Bind(Out + "/" + std::to_string(++n % 16));
    while (!ReadEditLine(line)) {
      e.PrevLineNumber = e.LineNumber;
      if (WriteEditLine(RunOutput, line)) return -1;
      ++e.LineNumber;
    }
    if (held && !SaveHeldOutputLines(RunOutput)) return -1;
    if (!RunOutput.Close()) return -1;
    if (e.NoFinalLineEnd && !CutFinalLineEnd(RunOutput.Path())) return -1;
    bytes += FileSizeOf(in);
  }
  CloseLineReaders();
  FreeEditRec();
  return bytes;
}

void Run(benchmark::State& state, bool held, bool asText = false) {
  std::int64_t bytes = 0;
  for (auto _ : state) bytes = CopyTree(held, asText);
  if (bytes < 0) state.SkipWithError("a line could not be written");
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_ReadWriteLines(benchmark::State& state) { Run(state, false); }
void BM_ReadWriteHeldLines(benchmark::State& state) { Run(state, true); }
void BM_ReadWriteHeldText(benchmark::State& state) { Run(state, true, true); }

// cat copying the same files into work files of the same folder.
void BM_Cat(benchmark::State& state) {
  const std::string cmd = "cd '" + Tree + "' && find . -type f -print0 | xargs -0 -n 64 cat > '" + Out + "/cat.out'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  std::int64_t bytes = 0;
  for (auto& f : std::filesystem::recursive_directory_iterator(Tree))
    if (f.is_regular_file()) bytes += static_cast<std::int64_t>(f.file_size());
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadWriteLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadWriteHeldLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadWriteHeldText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  InitSharedState();
  ResetContextStateForTests();
  std::filesystem::create_directories(Out);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Out);
  return 0;
}

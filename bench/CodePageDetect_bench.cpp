// Code-page detection ("Auto") over the benchmark corpus tree (../shared/bench/make-corpus.sh,
// 2,000 Windows-1251 files) and over the same tree recoded to KOI8-R and to code page 866:
// every file is judged by the whole rule (DetectCodePageOfText) and by the line counts alone
// (DetectCodePageByLines), its first two lines alone by the whole rule too, and the counters say
// how many came out right, wrong and undecided.
// The trees: $KORVIX_CORPUS (default /work/corpus/tree), $KORVIX_CORPUS_KOI and
// $KORVIX_CORPUS_DOS (default /tmp/korvix-corpus-KOI8-R and /tmp/korvix-corpus-CP866), made with
//   cd /work/corpus/tree && find . -type f -exec sh -c 'mkdir -p "$0/${1%/*}" &&
//     iconv -f CP1251 -t KOI8-R "$1" > "$0/$1"' /tmp/korvix-corpus-KOI8-R {} ';'
// (and CP866 the same way).
//   build-bench/bench/CodePageDetect_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

std::vector<std::string> FilesOf(const std::string& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(ToFsPath(root), ec); !ec && it != std::filesystem::end(it);
       it.increment(ec))
    if (std::string name; it->is_regular_file() && FromFsPath(it->path(), name)) files.push_back(name);
  return files;
}

void Judge(benchmark::State& state, const std::string& root, int expected) {
  const std::vector<std::string> files = FilesOf(root);
  if (files.empty()) {
    state.SkipWithError(("no files in " + root).c_str());
    return;
  }
  int right = 0, wrong = 0, undecided = 0, linesRight = 0, linesWrong = 0, linesUndecided = 0, linesClose = 0;
  int pairsRight = 0, pairsWrong = 0, pairsUndecided = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    right = wrong = undecided = linesRight = linesWrong = linesUndecided = linesClose = 0;
    pairsRight = pairsWrong = pairsUndecided = 0;
    bytes = 0;
    std::string text;
    for (const std::string& f : files) {
      state.PauseTiming();
      text.clear();
      const bool read = ReadWholeFile(f, text);
      state.ResumeTiming();
      if (!read) continue;
      bytes += static_cast<std::int64_t>(text.size());
      const int verdict = DetectCodePageOfText(text);
      (verdict == expected ? right : verdict == CodePageUndecided ? undecided : wrong)++;
      state.PauseTiming();
      bool close = false;
      const int byLines = DetectCodePageByLines(text, close);
      (byLines == expected ? linesRight : byLines == CodePageUndecided ? linesUndecided : linesWrong)++;
      linesClose += close;
      // The file's first two lines alone: a short text.
      size_t end = text.find('\n');
      if (end != std::string::npos) end = text.find('\n', end + 1);
      const int pair = DetectCodePageOfText(text.substr(0, end == std::string::npos ? text.size() : end + 1));
      (pair == expected ? pairsRight : pair == CodePageUndecided ? pairsUndecided : pairsWrong)++;
      state.ResumeTiming();
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["right"] = right;
  state.counters["wrong"] = wrong;
  state.counters["undecided"] = undecided;
  state.counters["lines_right"] = linesRight;
  state.counters["lines_wrong"] = linesWrong;
  state.counters["lines_undec"] = linesUndecided;
  state.counters["lines_close"] = linesClose;
  state.counters["two_right"] = pairsRight;
  state.counters["two_wrong"] = pairsWrong;
  state.counters["two_undec"] = pairsUndecided;
  state.SetBytesProcessed(bytes * state.iterations());
}

void BM_DetectWin(benchmark::State& state) { Judge(state, Env("KORVIX_CORPUS", "/work/corpus/tree"), CodePageWin); }
void BM_DetectKoi(benchmark::State& state) {
  Judge(state, Env("KORVIX_CORPUS_KOI", "/tmp/korvix-corpus-KOI8-R"), CodePageKoi);
}
void BM_DetectDos(benchmark::State& state) {
  Judge(state, Env("KORVIX_CORPUS_DOS", "/tmp/korvix-corpus-CP866"), CodePageDos);
}

BENCHMARK(BM_DetectWin)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectKoi)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectDos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The matcher is the inner loop of every run: each line is tried at successive positions, as the
// line interpreter does. The text is 10 MB of Windows-1251 lines of Russian and Latin words,
// numbers and punctuation, made the same way on every run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "context/CompiledContext.h"
#include "context/ContextMatcher.h"
#include "foundation/StringList.h"

namespace {

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    const char* words[] = {"привет", "строка", "файл", "контекст", "abc", "de", "text", "Korvix", "замена",
                           "поиск", "данные", "value", "x", "12", "345", "2026", "руб.", "итого:", "(a+b)", "ok"};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, 19), len(4, 14);
    std::vector<std::string> out;
    size_t total = 0;
    while (total < 10u * 1024 * 1024) {
      std::string line;
      const int n = len(rng);
      for (int i = 0; i < n; ++i) {
        if (i) line += ' ';
        line += words[pick(rng)];
      }
      total += line.size() + 2;
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

// Scans every line: at each position the context is tried; after a find the scan goes on behind it.
void Scan(benchmark::State& state, const char* context, bool singleLiteral) {
  TSearchPat1 pat;
  if (!CompileContext(context, "", pat, true, nullptr).Ok()) {
    state.SkipWithError("context does not compile");
    return;
  }
  const auto& lines = Lines();
  size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size();
  TStringList results;
  for (auto _ : state) {
    long found = 0;
    for (const std::string& line : lines) {
      const int n = static_cast<int>(line.size());
      int p = 1;
      while (p <= n) {
        if (MatchContext(pat, line, p, singleLiteral, results)) {
          ++found;
          const std::string& last = results[results.Count() - 1];
          const int to = std::stoi(last.substr(last.find('|') + 1));
          p = std::max(p, to) + 1;
          results.Clear();
          if (singleLiteral) continue;
        } else {
          if (singleLiteral) break;
          ++p;
        }
      }
    }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_Literal(benchmark::State& s) { Scan(s, "контекст", false); }
void BM_LiteralSinglePath(benchmark::State& s) { Scan(s, "контекст", true); }
void BM_SetWithGroup(benchmark::State& s) { Scan(s, "{[0-9]+} руб", false); }
void BM_AnchoredAlternative(benchmark::State& s) { Scan(s, "%abc|de", false); }
void BM_NegatedSetRepeat(benchmark::State& s) { Scan(s, "(a[~)]+)", false); }

BENCHMARK(BM_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralSinglePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetWithGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchoredAlternative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NegatedSetRepeat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

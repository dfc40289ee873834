// The line interpreter over a 20-row table (literals, sets with groups, one row condition) and
// 100,000 lines of Windows-1251 text, line by line as the run driver calls it. The input and a
// GNU sed script doing the nearest equivalent work are written beside it (see the paths printed
// at the start), so both can be timed on the same machine:
//   time LC_ALL=C sed -f <script> <input> > /dev/null
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

namespace {

// Sizes the input and also serves as the item count of one benchmark iteration, so the reported
// rates hold only while RunFile goes through the whole input.
constexpr int LineCount = 100000;

// One replacement written twice: search and replace feed the interpreter's table, sed feeds the
// script. Change them together, or the two timings cover different work.
struct Row {
  const char* search;
  const char* replace;
  const char* sed;
};

// Fourteen literals, five sets (four with groups), one condition.
const Row Rows[] = {
    {"кот", "пёс", "s/кот/пёс/g"},
    {"собака", "волк", "s/собака/волк/g"},
    {"дерево", "куст", "s/дерево/куст/g"},
    {"река", "озеро", "s/река/озеро/g"},
    {"город", "село", "s/город/село/g"},
    {"утро", "вечер", "s/утро/вечер/g"},
    {"зима", "лето", "s/зима/лето/g"},
    {"книга", "тетрадь", "s/книга/тетрадь/g"},
    {"окно", "дверь", "s/окно/дверь/g"},
    {"стол", "стул", "s/стол/стул/g"},
    {"море", "поле", "s/море/поле/g"},
    {"гора", "холм", "s/гора/холм/g"},
    {"снег", "дождь", "s/снег/дождь/g"},
    {"день", "ночь", "s/день/ночь/g"},
    {"{[0-9]+}:{[0-9]+}", "#2#1", "s/\\([0-9]\\+\\):\\([0-9]\\+\\)/\\2:\\1/g"},
    {"{[а-я]+}@-{[а-я]+}", "#2#1", "s/\\([а-я]\\+\\)-\\([а-я]\\+\\)/\\2-\\1/g"},
    {"{[0-9]+}/{[0-9]+}", "#2#1", "s/\\([0-9]\\+\\)\\/\\([0-9]\\+\\)/\\2\\/\\1/g"},
    {"{[А-Я][а-я]+}, {[А-Я][а-я]+}", "#2#1", "s/\\([А-Я][а-я]\\+\\), \\([А-Я][а-я]\\+\\)/\\2, \\1/g"},
    {"[0-9][0-9][0-9][0-9] г", "год", "s/[0-9][0-9][0-9][0-9] г/год/g"},
    {"|[fline<>1]|дом", "здание", "2,$s/дом/здание/g"},
};

// Besides plain words there are entries for the set rows to find: "12:45", "3/4", "как-то", "Иван,
// Петр" and "1999 г". Others, such as "белый", match no literal row.
const char* Words[] = {"кот",   "собака", "дерево", "река",   "город", "утро",  "зима",   "книга",
                       "окно",  "стол",   "море",   "гора",   "снег",  "день",  "дом",    "и",
                       "в",     "на",     "под",    "над",    "быстро", "тихо", "красный", "новый",
                       "старый", "шел",   "видел",  "был",    "как-то", "где-то", "Иван, Петр", "12:45",
                       "3/4",   "1999 г", "белый",  "черный", "когда", "потом", "здесь",  "там"};

// The fixed seed repeats the same lines on every run with the same standard library, so timings
// can be compared. Each line gets 4 to 14 entries of Words, joined by single spaces.
std::vector<std::string> MakeLines() {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> word(0, std::size(Words) - 1);
  std::uniform_int_distribution<int> count(4, 14);
  std::vector<std::string> lines;
  lines.reserve(LineCount);
  for (int i = 0; i < LineCount; ++i) {
    std::string line;
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
      if (k) line += ' ';
      line += Words[word(rng)];
    }
    lines.push_back(line);
  }
  return lines;
}

// Built on the first call and then shared. main makes that call through WriteSedFiles, which keeps
// the generation out of the timed loop.
const std::vector<std::string>& Input() {
  static const std::vector<std::string> lines = MakeLines();
  return lines;
}

void WriteSedFiles() {
  std::string text, script;
  for (const std::string& l : Input()) text += l + "\r\n";
  for (const Row& r : Rows) script += std::string(r.sed) + "\n";
  const std::string dir = "/tmp/korvix_bench_";
  WriteFileAtomic(dir + "lines.txt", text);
  WriteFileAtomic(dir + "script.sed", script);
  std::printf("input: %slines.txt  sed script: %sscript.sed\n", dir.c_str(), dir.c_str());
}

// Search and replacement go into the two middle columns, under the matching titles. A caller that
// gets true frees SearchPatList and ReplacePatList when done.
bool CompileTable() {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  for (const Row& r : Rows) t.Rows.push_back({"", r.search, r.replace, ""});
  return Raise(BuildContextLists(t));
}

// One file's lines through the interpreter, pass after pass, as the run driver does.
size_t RunFile(const std::vector<std::string>& lines, std::vector<std::string>* kept = nullptr) {
  // The run works on the shared record, so CreateEditRec must come before this function.
  TEditRec& e = *EDR;
  ResetEditFileState();
  e.FileLineCount = static_cast<int>(lines.size());
  size_t bytes = 0;
  std::string out;
  for (e.LineNumber = 1; e.LineNumber <= e.FileLineCount && e.StepMode != StepStop; ++e.LineNumber) {
    e.InputLine = lines[static_cast<size_t>(e.LineNumber - 1)];
    e.LinePos = e.InputLine.empty() ? 0 : 1;
    e.RowIndex = 0;
    // Each successful pass feeds its output back as input and starts again from row 0. LinePos is
    // not set back here, so it carries over between passes.
    while (ApplyContextsToLine(SearchPatList, ReplacePatList, out, false)) {
      // Ends the passes once the position lies behind the text: with LinePos 6 and an output of 5
      // bytes there is nothing left to search. OutputLine still counts as the line's result.
      if (static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
      e.InputLine = e.OutputLine;
      e.RowIndex = 0;
    }
    bytes += e.OutputLine.size();
    // Only main asks for the lines; the timed runs pass null and are spared these copies.
    if (kept) kept->push_back(e.OutputLine);
  }
  return bytes;
}

// The library may call this several times while it settles the iteration count, so each call
// builds its own record and lists.
void BM_TwentyRowTable(benchmark::State& state) {
  CreateEditRec();
  if (!CompileTable()) {
    state.SkipWithError("the table does not compile");
    return;
  }
  const auto& lines = Input();
  for (auto _ : state) benchmark::DoNotOptimize(RunFile(lines));
  // A stopped run has handled fewer lines than LineCount, which would make the rates below false.
  if (EDR->StepMode == StepStop) state.SkipWithError("the run stopped");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LineCount);
  // The value is per iteration; the flag multiplies it by the iterations and divides by the time.
  // 20 iterations in 4 s give 500,000 lines/s.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(LineCount), benchmark::Counter::kIsIterationInvariantRate);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
}
BENCHMARK(BM_TwentyRowTable)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  InitSharedState();
  ResetContextStateForTests();
  WriteSedFiles();
  // The interpreter's own output, to set beside sed's.
  CreateEditRec();
  // If the table does not compile, no output file is written here, and the benchmark reports the
  // error itself.
  if (CompileTable()) {
    std::vector<std::string> kept;
    RunFile(Input(), &kept);
    std::string text;
    for (const std::string& l : kept) text += l + "\r\n";
    WriteFileAtomic("/tmp/korvix_bench_output.txt", text);
    FreeContextLists(SearchPatList, ReplacePatList);
  }
  // This record is released before the benchmarks start, since they create their own in the same
  // shared place.
  FreeEditRec();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

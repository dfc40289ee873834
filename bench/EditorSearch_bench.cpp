// The editor's search and replacement through the context language, in one run beside the tools
// a user would pick instead (the corpus of ../shared/bench/make-corpus.sh):
//   (1) big-1g.txt open in the editor, a search from the start for the text of its last line
//       (found there only), beside grep -n -F of the same text; peak memory of the process
//   (2) diff-a.txt (50 MB) open, a frequent word replaced to the end and the text saved to a
//       copy, beside sed on a copy; the two outputs compared byte for byte
//   (3) the slower ways of the same replacement, each beside cp + sed -i on the same bytes, the
//       outputs compared byte for byte: "koi" and "dos", diff-a.txt recoded to KOI8-R and to CP866
//       (iconv) and replaced to the end; "back", replaced backward from the end to the start;
//       "each", every find offered as a single choice and answered "Заменить". Each must leave
//       one undo entry for the whole run; that undo and the redo after it are timed once and
//       their texts saved and compared with the input and with sed's output.
//   (4) one long line: "xx кот yy " repeated to 4 MiB (KORVIX_LINE_KB) without a line end, «кот»
//       replaced by «пёс» the ways of (3): "end", from the start to the end of the text; "back",
//       backward from the end; "each", every find answered "Заменить"; "cr", to the end over the
//       same text with a lone CR behind every eighth unit (one line to the editor); "walk", to the
//       end through a table the line interpreter's full walk takes ({кот} -> #["пёс"], a group
//       expression); each beside cp + sed -i, compared byte for byte, undone and redone as in (3).
//   (5) the same line answered find by find in the run-step dialog (a stand-in for the dialog
//       that keeps what the run shows it at each find), forward ("От начала файла") and backward
//       ("От конца файла"): every find "Пропустить" ("skip"), "Пропустить" and "Единичная
//       замена" by turns ("alt", the first one left), every find "Единичная замена" ("take"),
//       each with a replacement equal to the find ("same", «кот»), a longer one ("long",
//       «котище»), a shorter one ("short", «к») and an empty one ("empty", "%"); beside cp +
//       sed -i of the same line, the text compared with the one the answers make.
//   (7) "replacebig": (2) over big-1g.txt, "ну by в" -> "ну by во" (21 finds, "rare") and "то" ->
//       "ТО" (about 9.6 million, "often"), each beside cp + sed -i and beside sed alone.
//   (6) "longline": a file of one line of KORVIX_LINE_MB MB (300 by default, made by the benchmark:
//       words in lower case, "СЛОН" at its end only) opened in the editor's record, in WTX, and
//       searched from the start for "СЛОН", the find brought into view; beside grep -c -F of the
//       same word, and the memory the search adds to the open file's.
// Goals: (1) within 4x of grep, peak under 64 MB; (2) within 1.5x of sed, peak under twice the
// file's size; (3) each within 2x of sed, peak under 64 MB; (4) and (5) each within 3x of cp +
// sed -i; (6) within 3x of grep -c -F, the search adding at most 100 MB to the open file's
// memory. Each job runs `rounds` times (2 by default); the best wall time of each side is
// kept, and beside it the least CPU time (user and system: Korvix's own, the tool's as a child),
// which the other work on a shared machine sways less.
//   KORVIX_BIG (default /work/corpus/big-1g.txt), KORVIX_DIFF_A (default /work/corpus/diff-a.txt),
//   KORVIX_BENCH_OUT (default /tmp/korvix_bench_search), KORVIX_BENCH_EVENT_MS (default 50: the
//   run's interval between event turns; larger under callgrind, whose slowness multiplies them)
//   build-bench/bench/EditorSearch_bench [search|replace|both] [rounds] [noprotocol]
//   build-bench/bench/EditorSearch_bench slow [rounds] [koi|dos|back|each ...]
//   build-bench/bench/EditorSearch_bench line [rounds] [end|back|each|cr|walk ...]
//   build-bench/bench/EditorSearch_bench answers [rounds] [fwd|back]-[skip|alt|take]-[same|long|short|empty] ...
//   build-bench/bench/EditorSearch_bench longline [rounds]
//   build-bench/bench/EditorSearch_bench replacebig [rounds] [rare|often ...] [noprotocol]
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/BenchClock.h"
#include "bench/BigFile.h"
#include "compare/EditorSearch.h"
#include "context/LineInterpreter.h"
#include "editor/EditOps.h"
#include "editor/StrucRec.h"
#include "editor/ViewText.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProcessStart.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"
#include "pageblock/RunDriver.h"

namespace {


std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

// A shell word of a text (its bytes as they are).
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// CPU seconds, user and system, of this process (RUSAGE_SELF) or of its finished children.
double CpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

// The best of the rounds of one side: wall and CPU seconds, each the least seen.
struct Best {
  double wall = 1e30, cpu = 1e30;
  void Take(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

// Times one round of f: wall seconds and the CPU seconds of `who`.
template <class F>
void Round(Best& best, int who, F&& f) {
  const double cpu = CpuSeconds(who);
  const auto t = Clock::now();
  f();
  const double wall = Since(t);
  best.Take(wall, CpuSeconds(who) - cpu);
}

bool Open(TStrucRec& rec, const std::string& path) {
  InitStrucRec(rec);
  rec.FileName = path;
  rec.CharWidth = 8;
  rec.RowHeight = 16;
  rec.ViewRows = 40;
  TPos size = 0;
  if (!LoadFileIntoPieces(rec, path, size, false)) return false;
  ResetEditorSearch(rec);
  return true;
}

// One of the slower ways of the replacement: the file opened, the run ("От начала файла" or "От
// конца файла", the rest of the text to the end, or every find answered "Заменить"), the text
// saved, beside cp + sed -i on the same bytes; then the run's one undo entry taken back and made
// again, each saved and compared.
struct SlowWay {
  std::string name, input, codePage = "WIN";
  std::string word, replacement;          // as the table holds them (Windows-1251)
  std::string fileWord, fileReplacement;  // as sed finds them in the file's bytes
  bool backward = false, each = false;
  bool countLines = false;   // print the lines the editor holds the text as
  const char* part = "(3)";  // the part of the benchmark, printed in front
  // Answered in the run-step dialog: the answer to offer n (from 0), and the text the answers
  // make, which the run's text is compared with in place of sed's.
  std::function<int(std::int64_t n)> answer;
  std::string expected;
  bool changes = true;  // ... differs from the input
  std::string cell;     // the replacement's cell when it is no literal in quotes
};

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  return ReadWholeFile(path, bytes) ? bytes : std::string();
}

// The run-step dialog as the run sees it: the two boxes it is shown at each find are kept, as the
// dialog keeps them (its drawing is not timed: a person answers each find).
class StandInStepView : public TEditStepView {
 public:
  void ShowFound(const TEditStepFill& fill) override {
    input = fill.InputPreview;
    output = fill.OutputPreview;
    ++shown;
  }
  void ShowQuiet() override {}
  void TrimStatusAtBrace() override {}
  std::string input, output;
  std::int64_t shown = 0;
};

void RunSlowWay(const SlowWay& job, int rounds, const std::string& out) {
  TStrucRec& rec = StrucRec;
  const std::string ours = out + "/ours-" + job.name + ".txt", theirs = out + "/sed-" + job.name + ".txt";
  Best ourTime, sed;
  bool failed = false, same = true, oneUndo = true;
  std::int64_t lines = 0;
  for (int r = 0; r < rounds; ++r) {
    Round(ourTime, RUSAGE_SELF, [&] {
      if (!Open(rec, job.input)) {
        failed = true;
        return;
      }
      if (job.countLines) {
        AdvanceIndex(rec, 0);
        lines = rec.LineCount;
      }
      rec.CodePage = job.codePage;
      SearchPages[1].Table = ContextTable::OneRow(job.word, job.cell.empty() ? "\"" + job.replacement + "\"" : job.cell);
      SearchPages[1].Direction = job.backward ? SearchFromEnd : SearchFromStart;
      SearchPages[1].IgnoreCase = false;
      SearchPages[1].ProtocolLines = true;
      // Every find a single choice answered "Заменить", or answered in the dialog one by one; the
      // other ways run to the end.
      StandInStepView view;
      std::int64_t offers = 0;
      if (job.answer) EditStepView = &view;
      EditorSearchHost.ExecStepDialog = [&] {
        while (EDR && EDR->ChoicePending) {
          EDR->ChoicePending = false;
          RunEditStep(job.answer ? job.answer(offers++) : job.each ? StepReplaceOnce : StepReplaceFile);
        }
      };
      BeginEditorSearch(rec, 1);
      EditStepView = nullptr;
      if (job.answer && view.shown != offers) {
        std::printf("  %lld offers, %lld shown\n", static_cast<long long>(offers), static_cast<long long>(view.shown));
        failed = true;
      }
      oneUndo = oneUndo && rec.History.size() == (job.changes ? 1u : 0u);
      failed = !SaveEditorFile(rec, job.input, ours, -1) || failed;
    });
    Round(sed, RUSAGE_CHILDREN, [&] {
      ShellSeconds("cp " + Quoted(job.input) + " " + Quoted(theirs) + " && sed -i 's/" + job.fileWord + "/" +
                   job.fileReplacement + "/g' " + Quoted(theirs));
    });
    same = same && (job.answer ? ReadFileBytes(ours) == job.expected
                               : std::system(("cmp -s " + Quoted(ours) + " " + Quoted(theirs)).c_str()) == 0);
  }
  EditorSearchHost.ExecStepDialog = nullptr;
  if (!same) {
    // What the run said, when its text is not sed's.
    if (auto* queued = dynamic_cast<QueuedUiPort*>(&Ui()))
      for (const std::string& m : queued->Texts("message")) std::printf("  message: %s\n", Cp1251ToUtf8(m).c_str());
  }
  // The last round's run taken back by its one undo entry and made again, each saved and
  // compared with the input and with sed's output.
  const std::string undone = out + "/undone-" + job.name + ".txt", redone = out + "/redone-" + job.name + ".txt";
  Best undo, redo;
  bool undoOk = !failed, redoOk = !failed;
  Round(undo, RUSAGE_SELF, [&] { undoOk = undoOk && UndoEdit(rec); });
  undoOk = undoOk && SaveEditorFile(rec, job.input, undone, -1) &&
           std::system(("cmp -s " + Quoted(undone) + " " + Quoted(job.input)).c_str()) == 0;
  Round(redo, RUSAGE_SELF, [&] { redoOk = redoOk && RedoEdit(rec); });
  redoOk = redoOk && SaveEditorFile(rec, job.input, redone, -1) &&
           (job.answer ? ReadFileBytes(redone) == job.expected
                       : std::system(("cmp -s " + Quoted(redone) + " " + Quoted(theirs)).c_str()) == 0);
  if (job.answer && rec.History.empty()) undoOk = redoOk = true;  // nothing was changed: nothing to undo
  if (job.countLines) std::printf("  the editor holds it as %lld line(s)\n", static_cast<long long>(lines));
  std::printf("%s %s: replaced and saved, best of %d: %.2f s (CPU %.2f s)%s, peak %ld MiB; cp + sed -i %.2f s "
              "(CPU %.2f s); ratio %.2f (by CPU %.2f); outputs %s; %s; undo %.2f s (CPU %.2f s), %s; "
              "redo %.2f s (CPU %.2f s), %s\n",
              job.part, job.name.c_str(), rounds, ourTime.wall, ourTime.cpu, failed ? " (failed)" : "", PeakMiB(), sed.wall,
              sed.cpu, ourTime.wall / sed.wall, ourTime.cpu / std::max(sed.cpu, 1e-3), same ? "equal" : "DIFFER",
              oneUndo ? (job.changes ? "one undo entry" : "no undo entry (nothing changed)") : "NOT ONE UNDO ENTRY", undo.wall, undo.cpu,
              undoOk ? "the input again" : "NOT THE INPUT", redo.wall, redo.cpu, redoOk ? "sed's output again" : "NOT SED'S OUTPUT");
  std::fflush(stdout);
}

// The text of input opened in the editor's record, `word` replaced by `replacement` to the end
// ("От начала файла", nobody asked) and the text saved to a copy, beside cp + sed -i on another
// copy; the run (open and replacement) and the save are timed apart too, the run beside sed
// writing its output alone. The outputs are compared byte for byte. False when the input does
// not open.
bool ReplaceToTheEnd(const char* part, const std::string& input, const std::string& word, const std::string& replacement,
                     int rounds, bool protocolLines, const std::string& out) {
  TStrucRec& rec = StrucRec;
  const std::string ours = out + "/ours.txt", theirs = out + "/sed.txt";
  const std::string script = "'s/" + word + "/" + replacement + "/g'";
  const long before = PeakMiB();
  Best ourTime, run, save, sed, sedAlone;
  bool failed = false, same = true;
  for (int r = 0; r < rounds; ++r) {
    const auto t = Clock::now();
    const double cpu = CpuSeconds(RUSAGE_SELF);
    Round(run, RUSAGE_SELF, [&] {
      if (!Open(rec, input)) {
        failed = true;
        return;
      }
      SearchPages[1].Table = ContextTable::OneRow(word, "\"" + replacement + "\"");
      SearchPages[1].Direction = SearchFromStart;
      SearchPages[1].IgnoreCase = false;
      SearchPages[1].ProtocolLines = protocolLines;
      BeginEditorSearch(rec, 1);
    });
    if (failed) return false;
    Round(save, RUSAGE_SELF, [&] { failed = !SaveEditorFile(rec, input, ours, -1) || failed; });
    ourTime.Take(Since(t), CpuSeconds(RUSAGE_SELF) - cpu);
    Round(sed, RUSAGE_CHILDREN, [&] {
      ShellSeconds("cp " + Quoted(input) + " " + Quoted(theirs) + " && sed -i " + script + " " + Quoted(theirs));
    });
    same = same && std::system(("cmp -s " + Quoted(ours) + " " + Quoted(theirs)).c_str()) == 0;
    Round(sedAlone, RUSAGE_CHILDREN,
          [&] { ShellSeconds("sed " + script + " " + Quoted(input) + " > " + Quoted(theirs)); });
  }
  const long peak = PeakMiB();
  std::printf("%s replaced to the end and saved, best of %d: %.2f s (CPU %.2f s)%s, peak %ld MiB (before %ld); "
              "cp + sed -i %.2f s (CPU %.2f s); ratio %.2f (by CPU %.2f); outputs %s\n",
              part, rounds, ourTime.wall, ourTime.cpu, failed ? " (failed)" : "", peak, before, sed.wall, sed.cpu,
              ourTime.wall / sed.wall, ourTime.cpu / std::max(sed.cpu, 1e-3), same ? "equal" : "DIFFER");
  std::printf("    the open and the replacement alone %.2f s (CPU %.2f s) beside sed to a file %.2f s (CPU %.2f s): ratio "
              "%.2f (by CPU %.2f); the save %.2f s (CPU %.2f s)\n",
              run.wall, run.cpu, sedAlone.wall, sedAlone.cpu, run.wall / sedAlone.wall,
              run.cpu / std::max(sedAlone.cpu, 1e-3), save.wall, save.cpu);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  const std::string big = Env("KORVIX_BIG", "/work/corpus/big-1g.txt");
  const std::string diffA = Env("KORVIX_DIFF_A", "/work/corpus/diff-a.txt");
  const std::string out = Env("KORVIX_BENCH_OUT", "/tmp/korvix_bench_search");
  std::filesystem::create_directories(out);
  setenv("KORVIX_HOME", out.c_str(), 1);
  InitSharedState();
  SetUiPort(std::make_unique<QueuedUiPort>());
  // Events every 50 ms as in the program; KORVIX_BENCH_EVENT_MS sets another interval, so that a
  // run under callgrind (fifty times slower) gives the run its real share of event turns.
  SetRunEventInterval(std::chrono::milliseconds(std::atol(Env("KORVIX_BENCH_EVENT_MS", "50").c_str())));
  const std::string only = argc > 1 && std::string(argv[1]) != "both" ? argv[1] : "";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  // "noprotocol": the replacement writes no replaced lines into the protocol.
  bool protocolLines = true;
  for (int i = 3; i < argc; ++i) protocolLines = protocolLines && std::string(argv[i]) != "noprotocol";

  // (1) The search.
  if (only.empty() || only == "search") {
    TStrucRec& rec = StrucRec;
    auto t = Clock::now();
    if (!Open(rec, big)) {
      std::fprintf(stderr, "cannot open %s\n", big.c_str());
      return 1;
    }
    const double open = Since(t);
    AdvanceIndex(rec, 0);
    const std::string last = GetLineTextChain(rec, rec.LineCount, true);
    SearchPages[0].Table = ContextTable::OneRow(EscapeContextChars(last));
    SearchPages[0].Direction = SearchFromStart;
    SearchPages[0].IgnoreCase = false;
    Best search, grep;
    for (int r = 0; r < rounds; ++r) {
      Round(search, RUSAGE_SELF, [&] { BeginEditorSearch(rec, 0); });
      Round(grep, RUSAGE_CHILDREN,
            [&] { ShellSeconds("grep -n -F -- " + Quoted(last) + " " + Quoted(big) + " > /dev/null"); });
    }
    const long peak = PeakMiB();
    const std::string grepCount = ShellOut("grep -c -F -- " + Quoted(last) + " " + Quoted(big));
    std::printf("(1) open %.2f s; search from the start to line %lld (of %lld, the text on %s line(s)), best of %d: "
                "%.2f s (CPU %.2f s), peak %ld MiB; grep -n -F %.2f s (CPU %.2f s); ratio %.1f (by CPU %.1f)\n",
                open, static_cast<long long>(rec.SelFirstLine), static_cast<long long>(rec.LineCount),
                grepCount.c_str(), rounds, search.wall, search.cpu, peak, grep.wall, grep.cpu, search.wall / grep.wall,
                search.cpu / std::max(grep.cpu, 1e-3));
  }

  // (2) The replacement to the end and the save.
  if (only.empty() || only == "replace") {
    const std::string word = "\xE2\xF0\xE5\xEC\xFF";        // "время"
    const std::string replacement = "\xEF\xEE\xF0\xE0";    // "пора"
    if (!ReplaceToTheEnd("(2)", diffA, word, replacement, rounds, protocolLines, out)) return 1;
  }
  // (7) The same over the 1 GiB file: a rare context and a frequent one.
  if (only == "replacebig") {
    std::vector<std::string> ways;
    for (int i = 3; i < argc; ++i)
      if (std::string(argv[i]) != "noprotocol") ways.push_back(argv[i]);
    if (ways.empty()) ways = {"rare", "often"};
    for (const std::string& way : ways) {
      // "ну by в" (21 finds in the corpus's file) and "то" (about 9.6 million).
      const bool rare = way == "rare";
      if (!rare && way != "often") {
        std::fprintf(stderr, "unknown way %s\n", way.c_str());
        return 1;
      }
      const std::string word = rare ? "ну by в" : "то", replacement = rare ? "ну by во" : "ТО";
      const std::string finds = ShellOut("LC_ALL=C grep -o -F -- " + Quoted(word) + " " + Quoted(big) + " | wc -l");
      std::printf("(7) %s: %s finds\n", way.c_str(), finds.c_str());
      if (!ReplaceToTheEnd("(7)", big, word, replacement, rounds, protocolLines, out)) return 1;
    }
  }
  // (3) The slower ways of the replacement.
  if (only == "slow") {
    std::vector<std::string> ways;
    for (int i = 3; i < argc; ++i) ways.push_back(argv[i]);
    if (ways.empty()) ways = {"koi", "dos", "back", "each"};
    const std::string word = "\xE2\xF0\xE5\xEC\xFF";      // "время"
    const std::string replacement = "\xEF\xEE\xF0\xE0";  // "пора"
    for (const std::string& way : ways) {
      std::string input = diffA, codePage = "WIN";
      const TCodeTable* table = nullptr;
      if (way == "koi" || way == "dos") {
        codePage = way == "koi" ? "KOI" : "DOS";
        input = out + "/diff-a." + way + ".txt";
        table = way == "koi" ? &TabWinKoi : &TabWinDos;
        if (!std::filesystem::exists(input) &&
            std::system(("iconv -f CP1251 -t " + std::string(way == "koi" ? "KOI8-R" : "CP866") + " " + Quoted(diffA) +
                         " > " + Quoted(input))
                            .c_str()) != 0) {
          std::fprintf(stderr, "cannot recode %s\n", diffA.c_str());
          return 1;
        }
      } else if (way != "back" && way != "each") {
        std::fprintf(stderr, "unknown way %s\n", way.c_str());
        return 1;
      }
      SlowWay job;
      job.name = way;
      job.input = input;
      job.codePage = codePage;
      job.word = word;
      job.replacement = replacement;
      job.fileWord = table ? RecodeByTable(word, *table) : word;
      job.fileReplacement = table ? RecodeByTable(replacement, *table) : replacement;
      job.backward = way == "back";
      job.each = way == "each";
      RunSlowWay(job, rounds, out);
    }
  }

  // (4) One long line: the same ways over a text without a line end.
  if (only == "line") {
    std::vector<std::string> ways;
    for (int i = 3; i < argc; ++i) ways.push_back(argv[i]);
    if (ways.empty()) ways = {"end", "back", "each", "cr"};
    const long kib = std::max(1L, std::atol(Env("KORVIX_LINE_KB", "4096").c_str()));
    const std::string word = "\xEA\xEE\xF2";         // "кот"
    const std::string replacement = "\xEF\xB8\xF1";  // "пёс"
    for (const std::string& way : ways) {
      if (way != "end" && way != "back" && way != "each" && way != "cr" && way != "walk") {
        std::fprintf(stderr, "unknown way %s\n", way.c_str());
        return 1;
      }
      // "xx кот yy " over and over up to the size: a find every ten bytes, no line end at all;
      // "cr" puts a lone CR behind every eighth of them, which the editor reads as no line end.
      const std::string unit = "xx " + word + " yy ";
      std::string text;
      text.reserve(static_cast<size_t>(kib) * 1024);
      for (int k = 0; text.size() + unit.size() <= static_cast<size_t>(kib) * 1024; ++k) {
        text += unit;
        if (way == "cr" && k % 8 == 7) text += '\r';
      }
      const std::string input = out + "/line-" + std::to_string(kib) + (way == "cr" ? "-cr" : "") + ".txt";
      if (!std::filesystem::exists(input) || static_cast<size_t>(std::filesystem::file_size(input)) != text.size()) {
        FILE* f = std::fopen(input.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
          std::fprintf(stderr, "cannot write %s\n", input.c_str());
          return 1;
        }
      }
      std::size_t finds = 0;
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++finds;
      std::printf("(4) one line of %zu bytes, %zu finds:\n", text.size(), finds);
      SlowWay job;
      job.name = "line-" + way;
      job.part = "(4)";
      job.countLines = true;
      job.input = input;
      job.word = job.fileWord = word;
      job.replacement = job.fileReplacement = replacement;
      job.backward = way == "back";
      job.each = way == "each";
      if (way == "walk") {
        // A group expression that writes the replacement: the full walk takes every find.
        job.word = "{" + word + "}";
        job.cell = "#[\"" + replacement + "\"]";
      }
      RunSlowWay(job, rounds, out);
    }
  }
  // (6) A search through one long line.
  if (only == "longline") {
    const long long mb = std::max(1LL, std::atoll(Env("KORVIX_LINE_MB", "300").c_str()));
    const std::string word = "СЛОН";
    const std::string file = OneLineFile(out, mb << 20, word);
    if (file.empty()) return 1;
    ShellSeconds("cat " + Quoted(file) + " > /dev/null");
    TStrucRec& rec = StrucRec;
    const double base = ResidentMiB();
    auto t = Clock::now();
    if (!Open(rec, file)) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      return 1;
    }
    AdvanceIndex(rec, 0);
    MapCaretToViewMode(rec, 0, 1, 800);
    const double open = Since(t), opened = ResidentMiB();
    SearchPages[0].Table = ContextTable::OneRow(word);
    SearchPages[0].Direction = SearchFromStart;
    SearchPages[0].IgnoreCase = false;
    Best search, grep;
    bool shown = true;
    for (int r = 0; r < rounds; ++r) {
      Round(search, RUSAGE_SELF, [&] {
        shown = BeginEditorSearch(rec, 0) == TSearchStart::Ran && FindNextContext(rec, 800) && shown;
      });
      Round(grep, RUSAGE_CHILDREN, [&] { ShellSeconds("grep -c -F -- " + Quoted(word) + " " + Quoted(file) + " > /dev/null"); });
    }
    const long peak = PeakMiB();
    const TPos at = rec.SelFirstCol;
    std::printf("(6) one line of %lld MB (opened in %.2f s, %.1f MiB above the start): searched from the start, best of %d: "
                "%.2f s (CPU %.2f s), found at column %lld of %lld%s; grep -c -F %.2f s (CPU %.2f s); ratio %.2f (by CPU "
                "%.2f); peak %ld MiB, %.1f MiB above the open file's\n",
                mb, open, opened - base, rounds, search.wall, search.cpu, static_cast<long long>(at),
                static_cast<long long>(rec.CharCount), shown ? ", shown" : ", NOT SHOWN", grep.wall, grep.cpu,
                search.wall / grep.wall, search.cpu / std::max(grep.cpu, 1e-3), peak, static_cast<double>(peak) - opened);
  }
  // (5) One long line answered find by find.
  if (only == "answers") {
    std::vector<std::string> ways;
    for (int i = 3; i < argc; ++i) ways.push_back(argv[i]);
    if (ways.empty())
      for (const char* dir : {"fwd", "back"})
        for (const char* answers : {"skip", "alt", "take"})
          for (const char* by : {"same", "long", "short", "empty"})
            ways.push_back(std::string(dir) + "-" + answers + "-" + by);
    const long kib = std::max(1L, std::atol(Env("KORVIX_LINE_KB", "4096").c_str()));
    const std::string word = "\xEA\xEE\xF2";  // "кот"
    const std::string unit = "xx " + word + " yy ";
    std::string text;
    while (text.size() + unit.size() <= static_cast<size_t>(kib) * 1024) text += unit;
    const std::string input = out + "/line-" + std::to_string(kib) + ".txt";
    if (!std::filesystem::exists(input) || static_cast<size_t>(std::filesystem::file_size(input)) != text.size()) {
      FILE* f = std::fopen(input.c_str(), "wb");
      if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return 1;
      }
    }
    const std::int64_t finds = static_cast<std::int64_t>(text.size() / unit.size());
    std::printf("(5) one line of %zu bytes, %lld finds, answered one by one:\n", text.size(),
                static_cast<long long>(finds));
    for (const std::string& way : ways) {
      const size_t a = way.find('-'), b = way.rfind('-');
      const std::string dir = way.substr(0, a), answers = way.substr(a + 1, b - a - 1), by = way.substr(b + 1);
      // The replacement as the table holds it, and as it stands in the text.
      std::string cell, placed;
      if (by == "same") cell = placed = word;
      else if (by == "long") cell = placed = word + "\xE8\xF9\xE5";  // "котище"
      else if (by == "short") cell = placed = "\xEA";                // "к"
      else if (by == "empty") cell = "%";
      if ((dir != "fwd" && dir != "back") || (answers != "skip" && answers != "alt" && answers != "take") ||
          (cell.empty() && by != "empty")) {
        std::fprintf(stderr, "unknown way %s\n", way.c_str());
        return 1;
      }
      const bool backward = dir == "back";
      // Offer n is the n-th find in the run's direction; "alt" leaves the first and takes the next.
      // (The way is read once: the stand-in for the person answering costs nothing per find.)
      const bool all = answers == "take", byTurns = answers == "alt";
      auto takes = [all, byTurns](std::int64_t n) { return all || (byTurns && n % 2 == 1); };
      SlowWay job;
      job.name = "answers-" + way;
      job.part = "(5)";
      job.input = input;
      job.word = job.fileWord = word;
      job.replacement = cell;
      job.fileReplacement = placed;
      job.backward = backward;
      job.answer = [takes](std::int64_t n) { return takes(n) ? StepReplaceOnce : StepSkipOnce; };
      job.expected.reserve(text.size() * 2);
      for (std::int64_t k = 0; k < finds; ++k)
        job.expected += takes(backward ? finds - 1 - k : k) ? "xx " + placed + " yy " : unit;
      job.changes = job.expected != text;
      if (by == "empty") job.cell = cell;
      RunSlowWay(job, rounds, out);
    }
  }
  return 0;
}

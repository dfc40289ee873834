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
// Goals: (1) within 4x of grep, peak under 64 MB; (2) within 1.5x of sed, peak under twice the
// file's size; (3) each within 2x of sed, peak under 64 MB. Each job runs `rounds` times (2 by default); the best wall time of each side is
// kept, and beside it the least CPU time (user and system: Korvix's own, the tool's as a child),
// which the other work on a shared machine sways less.
//   KORVIX_BIG (default /work/corpus/big-1g.txt), KORVIX_DIFF_A (default /work/corpus/diff-a.txt),
//   KORVIX_BENCH_OUT (default /tmp/korvix_bench_search)
//   build-bench/bench/EditorSearch_bench [search|replace|both] [rounds] [noprotocol]
//   build-bench/bench/EditorSearch_bench slow [rounds] [koi|dos|back|each ...]
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchClock.h"
#include "compare/EditorSearch.h"
#include "editor/EditOps.h"
#include "editor/StrucRec.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/ProcessStart.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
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
  SetRunEventInterval(std::chrono::milliseconds(50));
  const std::string only = argc > 1 && std::string(argv[1]) != "both" ? argv[1] : "";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  // "noprotocol": the replacement writes no replaced lines into the protocol.
  const bool protocolLines = !(argc > 3 && std::string(argv[3]) == "noprotocol");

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
    TStrucRec& rec = StrucRec;
    const std::string word = "\xE2\xF0\xE5\xEC\xFF";        // "время"
    const std::string replacement = "\xEF\xEE\xF0\xE0";    // "пора"
    const std::string ours = out + "/ours.txt", theirs = out + "/sed.txt";
    const long before = PeakMiB();
    Best ourTime, sed;
    bool failed = false, same = true;
    for (int r = 0; r < rounds; ++r) {
      Round(ourTime, RUSAGE_SELF, [&] {
        if (!Open(rec, diffA)) {
          failed = true;
          return;
        }
        SearchPages[1].Table = ContextTable::OneRow(word, "\"" + replacement + "\"");
        SearchPages[1].Direction = SearchFromStart;
        SearchPages[1].IgnoreCase = false;
        SearchPages[1].ProtocolLines = protocolLines;
        BeginEditorSearch(rec, 1);
        failed = !SaveEditorFile(rec, diffA, ours, -1) || failed;
      });
      Round(sed, RUSAGE_CHILDREN, [&] {
        ShellSeconds("cp " + Quoted(diffA) + " " + Quoted(theirs) + " && sed -i 's/" + word + "/" + replacement + "/g' " +
                     Quoted(theirs));
      });
      same = same && std::system(("cmp -s " + Quoted(ours) + " " + Quoted(theirs)).c_str()) == 0;
    }
    const long peak = PeakMiB();
    std::printf("(2) replaced to the end and saved, best of %d: %.2f s (CPU %.2f s)%s, peak %ld MiB (before %ld); "
                "cp + sed -i %.2f s (CPU %.2f s); ratio %.2f (by CPU %.2f); outputs %s\n",
                rounds, ourTime.wall, ourTime.cpu, failed ? " (failed)" : "", peak, before, sed.wall, sed.cpu,
                ourTime.wall / sed.wall, ourTime.cpu / std::max(sed.cpu, 1e-3), same ? "equal" : "DIFFER");
  }
  // (3) The slower ways of the replacement.
  if (only == "slow") {
    std::vector<std::string> ways;
    for (int i = 3; i < argc; ++i) ways.push_back(argv[i]);
    if (ways.empty()) ways = {"koi", "dos", "back", "each"};
    TStrucRec& rec = StrucRec;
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
      const std::string fileWord = table ? RecodeByTable(word, *table) : word;
      const std::string fileReplacement = table ? RecodeByTable(replacement, *table) : replacement;
      const std::string ours = out + "/ours-" + way + ".txt", theirs = out + "/sed-" + way + ".txt";
      Best ourTime, sed;
      bool failed = false, same = true, oneUndo = true;
      for (int r = 0; r < rounds; ++r) {
        Round(ourTime, RUSAGE_SELF, [&] {
          if (!Open(rec, input)) {
            failed = true;
            return;
          }
          rec.CodePage = codePage;
          SearchPages[1].Table = ContextTable::OneRow(word, "\"" + replacement + "\"");
          SearchPages[1].Direction = way == "back" ? SearchFromEnd : SearchFromStart;
          SearchPages[1].IgnoreCase = false;
          SearchPages[1].ProtocolLines = true;
          // Every find a single choice answered "Заменить"; the other ways run to the end.
          EditorSearchHost.ExecStepDialog = [&] {
            while (EDR && EDR->ChoicePending) {
              EDR->ChoicePending = false;
              RunEditStep(way == "each" ? StepReplaceOnce : StepReplaceFile);
            }
          };
          BeginEditorSearch(rec, 1);
          oneUndo = oneUndo && rec.History.size() == 1;
          failed = !SaveEditorFile(rec, input, ours, -1) || failed;
        });
        Round(sed, RUSAGE_CHILDREN, [&] {
          ShellSeconds("cp " + Quoted(input) + " " + Quoted(theirs) + " && sed -i 's/" + fileWord + "/" +
                       fileReplacement + "/g' " + Quoted(theirs));
        });
        same = same && std::system(("cmp -s " + Quoted(ours) + " " + Quoted(theirs)).c_str()) == 0;
      }
      EditorSearchHost.ExecStepDialog = nullptr;
      // The last round's run taken back by its one undo entry and made again, each saved and
      // compared with the input and with sed's output.
      const std::string undone = out + "/undone-" + way + ".txt", redone = out + "/redone-" + way + ".txt";
      Best undo, redo;
      bool undoOk = !failed, redoOk = !failed;
      Round(undo, RUSAGE_SELF, [&] { undoOk = undoOk && UndoEdit(rec); });
      undoOk = undoOk && SaveEditorFile(rec, input, undone, -1) &&
               std::system(("cmp -s " + Quoted(undone) + " " + Quoted(input)).c_str()) == 0;
      Round(redo, RUSAGE_SELF, [&] { redoOk = redoOk && RedoEdit(rec); });
      redoOk = redoOk && SaveEditorFile(rec, input, redone, -1) &&
               std::system(("cmp -s " + Quoted(redone) + " " + Quoted(theirs)).c_str()) == 0;
      std::printf("(3) %s: replaced and saved, best of %d: %.2f s (CPU %.2f s)%s, peak %ld MiB; cp + sed -i %.2f s "
                  "(CPU %.2f s); ratio %.2f (by CPU %.2f); outputs %s; %s; undo %.2f s (CPU %.2f s), %s; "
                  "redo %.2f s (CPU %.2f s), %s\n",
                  way.c_str(), rounds, ourTime.wall, ourTime.cpu, failed ? " (failed)" : "", PeakMiB(), sed.wall,
                  sed.cpu, ourTime.wall / sed.wall, ourTime.cpu / std::max(sed.cpu, 1e-3), same ? "equal" : "DIFFER",
                  oneUndo ? "one undo entry" : "NOT ONE UNDO ENTRY", undo.wall, undo.cpu,
                  undoOk ? "the input again" : "NOT THE INPUT", redo.wall, redo.cpu, redoOk ? "sed's output again" : "NOT SED'S OUTPUT");
      std::fflush(stdout);
    }
  }
  return 0;
}

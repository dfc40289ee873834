// Whole runs through the program as a user starts them: "korvix ALL script.txt" replays a
// context replacement in place over a copy of the benchmark corpus tree (every *.txt,
// subfolders, "В исходный каталог"), beside perl -pi doing the same job on another copy, in one
// run; the two trees are compared byte for byte (the ".bak" copies the program keeps of the
// files it changed left out).
//   (1) a literal replacement: «книга» -> «тетрадь»;
//   (2) two words swapped around « и » with groups: {[а-я]+} и {[а-я]+} -> #2#1;
//   (3) the literal job of (1) as a table with structure, beside the same job without it, both
//       through the program on two copies in one round: a row "|1|%%книга" -> «тетрадь» opens
//       edit block 1 at the first find of a file (and replaces it), and the row
//       "|1[fline>0]|книга" -> «тетрадь», whose condition every line meets, does the rest while
//       the block is open. The block is left open to the file's end: an end row "$$$" would take
//       the rest of the last line without a search. The two trees must be byte-identical.
//   (4) a tree of one file that is one line without a line end, "xx кот yy " repeated to 4 MiB
//       (KORVIX_LINE_KB): «кот» -> «пёс», 400,000 finds in the line (goal: within 2x of perl -pi).
//   (6) "continue": a run in place over KORVIX_CONTINUE_FILES small files (default 40,000, in 40
//       folders, ".bak" backups) paused at its second find, and its "Продолжить" with "Для всех
//       файлов" timed: the continue keeps a record of every file it finishes (a backup, a result
//       before its rename, a file done: one write each), beside KORVIX_BIN_BEFORE when given (a
//       build without it), the two in turn in each round; every file must end "пёс пёс" once.
//   (5) "tables [KIND...]": one line without a line end of 10 KB, 100 KB and 1 MB (KORVIX_LINE_SIZES,
//       in KB) through a table of each kind the line interpreter's full walk takes, beside the
//       perl -pi that makes the same bytes: a variable, a group expression that computes, a system
//       variable, a block function, a replacement inside the replacement, a row condition of an
//       open edit block, a row that can find the empty text. A run that takes longer than
//       KORVIX_BENCH_TIMEOUT seconds (default 300) is stopped and told as such.
//   (8) "unchanged": the case page (to lower case) and the code page (Windows-1251 to KOI8-R) over
//       KORVIX_UNCHANGED_LINES lines (default 200,000) that the run leaves as they are (lines in
//       lower case; Latin lines), beside the same number of lines of the same length it changes
//       (each with a capital; Cyrillic lines), one after the other in each round, both with the
//       run-step dialog of a replay (the first find answered "Для всех файлов"). The changed
//       output is compared with perl's tr///, and the unchanged run must write nothing. The goal:
//       the unchanged lines within 1.5x of the changed ones.
//   (7) "auto": the corpus's 50 MB Windows-1251 file (KORVIX_AUTO_FILE) into an output tree on the
//       context page (one literal row, книга -> тетрадь), the code page (to KOI8-R) and the case
//       page (to capitals), each with the input code page named (Win1251) and with "Auto", beside
//       perl doing the same job; the three outputs are compared byte for byte. The goal: "Auto"
//       within 1.3x of the named code page.
// The program's splash is set to zero; its start-up alone is measured with a script that does
// nothing, so the memory a run adds is the run's peak less the start-up's.
// Each job runs KORVIX_BENCH_ROUNDS times (default 3) on fresh copies; the round with the least
// wall time stands for each side, and the median of the rounds' ratios is printed beside it (on
// a shared machine the median is the figure to quote).
//   KORVIX_CORPUS (default /work/corpus/tree), KORVIX_BENCH_OUT (default /tmp/korvix_bench_program),
//   KORVIX_BIN (default: the korvix of this build)
//   KORVIX_AUTO_FILE (default /work/corpus/diff-a.txt)
//   KORVIX_UNCHANGED_LINES (default 200000)
//   build-bench/bench/ProgramRun_bench [literal|swap|structure|line|continue|auto|unchanged|tables [var|expr|sysvar|block|nested|cond|empty]...]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/TextBoundary.h"

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

const std::string Tree = Env("KORVIX_CORPUS", "/work/corpus/tree");
const std::string Out = Env("KORVIX_BENCH_OUT", "/tmp/korvix_bench_program");
const std::string Bin = Env("KORVIX_BIN", KORVIX_BIN_DIR "/korvix");
const int Rounds = std::max(std::atoi(Env("KORVIX_BENCH_ROUNDS", "3").c_str()), 1);
const double Timeout = std::max(std::atof(Env("KORVIX_BENCH_TIMEOUT", "300").c_str()), 1.0);

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Measure {
  double wall = 0, user = 0, sys = 0;
  long peakKb = 0;
  int status = -1;
  bool stopped = false;  // stopped at the timeout
};

// Runs argv with the extra environment in dir and measures it with everything it waited for.
Measure Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir) {
  Measure m;
  std::fflush(stdout);  // what is buffered is printed once, not once more by the child
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (!std::getenv("KORVIX_BENCH_VERBOSE")) {
      (void)!freopen("/dev/null", "w", stdout);
      (void)!freopen("/dev/null", "w", stderr);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  // Waited for up to the timeout, then stopped.
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &ru);
    if (done == pid) break;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > Timeout) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &ru);
      m.stopped = true;
      break;
    }
    usleep(2000);
  }
  m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.user = static_cast<double>(ru.ru_utime.tv_sec) + static_cast<double>(ru.ru_utime.tv_usec) / 1e6;
  m.sys = static_cast<double>(ru.ru_stime.tv_sec) + static_cast<double>(ru.ru_stime.tv_usec) / 1e6;
  m.peakKb = ru.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

const std::string Home = Out + "/home";

std::vector<std::string> KorvixEnv() {
  return {"QT_QPA_PLATFORM=offscreen", "KORVIX_HOME=" + Home, "KORVIX_SPLASH_MS=0"};
}

// Two replays of the program in turn, the first one first in even rounds and second in odd ones,
// so that neither always goes first; their measures in the order of the scripts.
std::pair<Measure, Measure> ReplaysInTurn(int round, const std::string& first, const std::string& second) {
  std::pair<Measure, Measure> m;
  if (round % 2 == 0) {
    m.first = Run({Bin, "ALL", first}, KorvixEnv(), Home);
    m.second = Run({Bin, "ALL", second}, KorvixEnv(), Home);
  } else {
    m.second = Run({Bin, "ALL", second}, KorvixEnv(), Home);
    m.first = Run({Bin, "ALL", first}, KorvixEnv(), Home);
  }
  return m;
}

// The script of a replacement in place over dir with the query file query.
std::string ReplaceScript(const std::string& dir, const std::string& query) {
  const std::string br = "\r\n";
  return ("#[ЗАМЕНА КОНТЕКСТОВ] {1}" + br + "/1/Входной текст: 0" + br + "/2/Выходной текст: 0" + br +
                  "/3/Входной каталог: " + dir + "/" + br + "/4/Шаблон: *.txt" + br + "/5/С подкаталогами: 1" + br +
                  "/9/Выходной каталог: " + dir + "/" + br + "/15/Запрос: " + query + br +
                  "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]" + br + "/1/запись измененных файлов (индекс): 1" + br +
                  "/2/выходной каталог: " + dir + "/" + br + ">НАЧАТЬ: 14" + br);
}

std::string QueryFile(const std::string& search, const std::string& replace) {
  const std::string br = "\r\n";
  return ("Контексты поиска и замены" + br + "*** 01.01.2026 ( 10:00 ) ***" + br + std::string(31, '*') + br +
                  ">" + br + "~~Контекст 1" + br + search + br + replace + br + " " + br);
}

// A query file of several rows (search, replacement).
std::string QueryFileRows(const std::vector<std::pair<std::string, std::string>>& rows) {
  const std::string br = "\r\n";
  std::string text = "Контексты поиска и замены" + br + "*** 01.01.2026 ( 10:00 ) ***" + br + std::string(31, '*') + br + ">" + br;
  for (size_t k = 0; k < rows.size(); ++k)
    text += "~~Контекст " + std::to_string(k + 1) + br + rows[k].first + br + rows[k].second + br + " " + br;
  return text;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void KeepBest(Measure& best, const Measure& m, int round) {
  if (round == 0 || m.wall < best.wall) best = m;
}

// The rounds of a job: two sides timed one after the other in each round.
struct PairRounds {
  Measure aBest, bBest;
  std::vector<double> ratios, aWalls, bWalls;
  bool ok = true;

  void Add(const Measure& a, const Measure& b, int round) {
    ok &= a.status == 0 && b.status == 0;
    KeepBest(aBest, a, round);
    KeepBest(bBest, b, round);
    ratios.push_back(b.wall / a.wall);
    aWalls.push_back(a.wall);
    bWalls.push_back(b.wall);
  }
};

// The program's start-up alone, with a script that does nothing: the best of three.
Measure Startup() {
  WriteFile(Home + "/empty.txt", "! ничего\r\n");
  Measure best;
  for (int i = 0; i < 3; ++i) {
    const Measure m = Run({Bin, "ALL", "empty.txt"}, KorvixEnv(), Home);
    if (i == 0 || m.wall < best.wall) best.wall = m.wall;
    if (i == 0 || m.peakKb < best.peakKb) best.peakKb = m.peakKb;
  }
  return best;
}

void Job(const char* title, const std::string& search, const std::string& replace, const std::string& perlExpr,
         long startupKb, const std::string& tree = Tree) {
  const std::string perlDir = Out + "/perl", korvixDir = Out + "/korvix";
  WriteFile(Home + "/query.txt", QueryFile(search, replace));
  WriteFile(Home + "/script.txt", ReplaceScript(korvixDir, Home + "/query.txt"));
  PairRounds rounds;
  const Measure &perlBest = rounds.aBest, &korvixBest = rounds.bBest;
  const std::vector<double>&ratios = rounds.ratios, &perlWalls = rounds.aWalls, &korvixWalls = rounds.bWalls;
  const bool& ok = rounds.ok;
  bool same = true;
  for (int round = 0; round < Rounds; ++round) {
    Shell("rm -rf '" + perlDir + "' '" + korvixDir + "' '" + Home + "/Korvix.ini' && cp -r '" + tree + "' '" + perlDir +
          "' && cp -r '" + tree + "' '" + korvixDir + "' && sync");
    const Measure p = Run({"sh", "-c",
                           "find . -name '*.txt' -type f -print0 | LC_ALL=C xargs -0 perl -pi -e '" + perlExpr + "'"},
                          {}, perlDir);
    const Measure k = Run({Bin, "ALL", "script.txt"}, KorvixEnv(), Home);
    rounds.Add(p, k, round);
    same &= Shell("diff -r -q -x '*.bak' '" + perlDir + "' '" + korvixDir + "' > /dev/null") == 0;
    if (Rounds > 1)
      std::printf("  round %d: perl %.2f s, Korvix %.2f s, ratio %.2f\n", round + 1, p.wall, k.wall, k.wall / p.wall);
  }
  std::printf("%s%s\n", Cp1251ToUtf8(title).c_str(), Rounds > 1 ? " (the best of the rounds)" : "");
  std::printf("  perl -pi : %6.2f s wall (%.2f user, %.2f system), peak %.1f MB\n", perlBest.wall, perlBest.user,
              perlBest.sys, perlBest.peakKb / 1024.0);
  std::printf("  Korvix   : %6.2f s wall (%.2f user, %.2f system), peak %.1f MB, %.1f MB above its start-up\n",
              korvixBest.wall, korvixBest.user, korvixBest.sys, korvixBest.peakKb / 1024.0,
              (korvixBest.peakKb - startupKb) / 1024.0);
  std::printf("  ratio Korvix/perl (wall): %.2f\n", korvixBest.wall / perlBest.wall);
  if (Rounds > 1)
    std::printf("  median of %d rounds: perl %.2f s, Korvix %.2f s, ratio %.2f\n", Rounds, Median(perlWalls),
                Median(korvixWalls), Median(ratios));
  std::printf("  both ended well: %s; trees byte-identical: %s\n", ok ? "yes" : "NO", same ? "yes" : "NO");
  std::fflush(stdout);
}

// The same job written as a table with structure and without it, on two copies of the tree, one
// after the other in each round; prints both times and their ratio.
void StructureJob(const std::string& plainQuery, const std::string& structQuery) {
  const std::string plainDir = Out + "/plain", structDir = Out + "/structure";
  WriteFile(Home + "/plain.txt", plainQuery);
  WriteFile(Home + "/structure.txt", structQuery);
  WriteFile(Home + "/plain-script.txt", ReplaceScript(plainDir, Home + "/plain.txt"));
  WriteFile(Home + "/structure-script.txt", ReplaceScript(structDir, Home + "/structure.txt"));
  PairRounds rounds;
  const Measure &plainBest = rounds.aBest, &structBest = rounds.bBest;
  bool same = true;
  for (int round = 0; round < Rounds; ++round) {
    Shell("rm -rf '" + plainDir + "' '" + structDir + "' '" + Home + "/Korvix.ini' && cp -r '" + Tree + "' '" +
          plainDir + "' && cp -r '" + Tree + "' '" + structDir + "' && sync");
    const Measure p = Run({Bin, "ALL", "plain-script.txt"}, KorvixEnv(), Home);
    const Measure s = Run({Bin, "ALL", "structure-script.txt"}, KorvixEnv(), Home);
    rounds.Add(p, s, round);
    // The ".bak" copies too: the same files are changed.
    same &= Shell("diff -r -q '" + plainDir + "' '" + structDir + "' > /dev/null") == 0;
    if (Rounds > 1)
      std::printf("  round %d: without structure %.2f s, with structure %.2f s, ratio %.2f\n", round + 1, p.wall,
                  s.wall, s.wall / p.wall);
  }
  std::printf("%s%s\n", Cp1251ToUtf8("(3) literal книга -> тетрадь as a table with structure").c_str(),
              Rounds > 1 ? " (the best of the rounds)" : "");
  std::printf("  without structure: %6.2f s wall (%.2f user, %.2f system)\n", plainBest.wall, plainBest.user,
              plainBest.sys);
  std::printf("  with structure   : %6.2f s wall (%.2f user, %.2f system), peak %.1f MB\n", structBest.wall,
              structBest.user, structBest.sys, structBest.peakKb / 1024.0);
  std::printf("  ratio with/without (wall): %.2f\n", structBest.wall / plainBest.wall);
  if (Rounds > 1)
    std::printf("  median of %d rounds: without %.2f s, with %.2f s, ratio %.2f\n", Rounds, Median(rounds.aWalls),
                Median(rounds.bWalls), Median(rounds.ratios));
  std::printf("  both ended well: %s; trees byte-identical: %s\n", rounds.ok ? "yes" : "NO", same ? "yes" : "NO");
  std::fflush(stdout);
}

// ---- (5) One long line through tables the full walk takes ----

struct TableKind {
  const char* name;
  const char* title;
  std::vector<std::pair<std::string, std::string>> rows;
  std::string perl;  // the perl -pi expression that makes the same bytes
};

// The line: "дом ж 42 " over and over (a "ж" and a number in every nine bytes).
const std::string LineUnit = "дом ж 42 ";

std::vector<TableKind> TableKinds() {
  // Windows-1251: ж E6, Ж C6.
  const std::string zh = "\xE6";
  return {
      {"var", "a variable: <var>|*| #[q=\"жж\"], {ж} -> #[q]",
       {{"<var>|*|", "#[q=\"жж\"]"}, {"{ж}", "#[q]"}},
       "s/" + zh + "/" + zh + zh + "/g"},
      {"expr", "a group expression that computes: {[0-9]+} -> #[{1} + 1]",
       {{"{[0-9]+}", "#[{1} + 1]"}},
       "s/([0-9]+)/$1+1/ge"},
      {"sysvar", "a system variable: <var>|*| #[q=\"жж\"], {ж} -> #[sysvar0]",
       {{"<var>|*|", "#[q=\"жж\"]"}, {"{ж}", "#[sysvar0]"}},
       "s/" + zh + "/" + zh + zh + "/g"},
      {"block", "a block function: {[0-9]+} -> #[{1}//sysvar1; BlockEval(\"sysvar1*2\", \"sysvar1\"); sysvar1]",
       {{"{[0-9]+}", "#[{1}//sysvar1; BlockEval(\"sysvar1*2\", \"sysvar1\"); sysvar1]"}},
       "s/([0-9]+)/$1*2/ge"},
      {"nested", "a replacement inside the replacement: {ж} -> #[BlockRepl(\"жж\")]",
       {{"{ж}", "#[BlockRepl(\"жж\")]"}},
       "s/" + zh + "/" + zh + zh + "/g"},
      {"cond", "a row condition of an open edit block: |1|%%ж -> жж, |1[fline>0]|ж -> жж",
       {{"|1|%%ж", "жж"}, {"|1[fline>0]|ж", "жж"}},
       "s/" + zh + "/" + zh + zh + "/g"},
      {"empty", "a row that can find the empty text: {ж*} -> <#1>",
       {{"{ж*}", "<#1>"}},
       "s/(" + zh + "+|(?!\\z))/<$1>/g"},
  };
}

std::string Seconds(const Measure& m) {
  char buf[64];
  if (m.stopped) std::snprintf(buf, sizeof buf, "> %.0f s (stopped)", m.wall);
  else std::snprintf(buf, sizeof buf, "%.2f s", m.wall);
  return buf;
}

void TableJobs(const std::vector<std::string>& only) {
  std::vector<long> sizes;
  {
    std::string list = Env("KORVIX_LINE_SIZES", "10,100,1024");
    for (size_t at = 0; at <= list.size();) {
      size_t comma = list.find(',', at);
      if (comma == std::string::npos) comma = list.size();
      if (comma > at) sizes.push_back(std::atol(list.substr(at, comma - at).c_str()));
      at = comma + 1;
    }
  }
  const std::string tree = Out + "/table-tree", perlDir = Out + "/perl", korvixDir = Out + "/korvix";
  for (const TableKind& kind : TableKinds()) {
    if (!only.empty() && std::find(only.begin(), only.end(), kind.name) == only.end()) continue;
    std::printf("(5) %s\n    perl -pi -e '%s'\n", Cp1251ToUtf8(kind.title).c_str(), kind.perl.c_str());
    WriteFile(Home + "/query.txt", QueryFileRows(kind.rows));
    WriteFile(Home + "/script.txt", ReplaceScript(korvixDir, Home + "/query.txt"));
    for (const long kb : sizes) {
      std::string text;
      while (text.size() + LineUnit.size() <= static_cast<size_t>(kb) * 1024) text += LineUnit;
      Shell("rm -rf '" + tree + "' && mkdir -p '" + tree + "'");
      WriteFile(tree + "/line.txt", text);
      PairRounds rounds;
      bool same = true, stopped = false;
      for (int round = 0; round < Rounds; ++round) {
        Shell("rm -rf '" + perlDir + "' '" + korvixDir + "' '" + Home + "/Korvix.ini' && cp -r '" + tree + "' '" +
              perlDir + "' && cp -r '" + tree + "' '" + korvixDir + "' && sync");
        const Measure p = Run({"sh", "-c", "LC_ALL=C perl -pi -e '" + kind.perl + "' line.txt"}, {}, perlDir);
        const Measure k = Run({Bin, "ALL", "script.txt"}, KorvixEnv(), Home);
        rounds.Add(p, k, round);
        stopped |= k.stopped;
        same &= !k.stopped && Shell("diff -r -q -x '*.bak' '" + perlDir + "' '" + korvixDir + "' > /dev/null") == 0;
        if (k.stopped) break;
      }
      const Measure& kBest = rounds.bBest;
      std::printf("  %5ld KB: perl %.2f s, Korvix %s (%.2f user, %.2f system, peak %.1f MB), ratio %s%s; bytes %s\n", kb,
                  rounds.aBest.wall, Seconds(kBest).c_str(), kBest.user, kBest.sys, kBest.peakKb / 1024.0,
                  stopped ? "-" : std::to_string(kBest.wall / rounds.aBest.wall).substr(0, 5).c_str(),
                  Rounds > 1 && !stopped ? (" (median " + std::to_string(Median(rounds.ratios)).substr(0, 5) + ")").c_str()
                                         : "",
                  stopped ? "not compared" : same ? "equal" : "DIFFER");
      std::fflush(stdout);
    }
  }
}

// ---- (6) A continue over many small files ----

// The context page over dir in place (".bak" backups) by the query file, its page lines.
std::string InPlacePage(const std::string& dir, const std::string& query) {
  const std::string br = "\r\n";
  return "#[ЗАМЕНА КОНТЕКСТОВ] {1}" + br + "/1/Входной текст: 0" + br + "/2/Выходной текст: 0" + br +
         "/3/Входной каталог: " + dir + "/" + br + "/4/Шаблон: *.txt" + br + "/5/С подкаталогами: 1" + br +
         "/9/Выходной каталог: " + dir + "/" + br + "/15/Запрос: " + query + br + "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]" +
         br + "/1/запись измененных файлов (индекс): 1" + br + "/2/выходной каталог: " + dir + "/" + br +
         "/3/сохранять копии (признак): 0" + br;
}

void ContinueJob() {
  const long files = std::max(2L, std::atol(Env("KORVIX_CONTINUE_FILES", "40000").c_str()));
  const std::string before = Env("KORVIX_BIN_BEFORE", "");
  const std::string tree = Out + "/continue-tree", dir = Out + "/continue";
  Shell("rm -rf '" + tree + "' && mkdir -p '" + tree + "'");
  for (int d = 0; d < 40; ++d) Shell("mkdir -p '" + tree + "/d" + std::to_string(d) + "'");
  for (long f = 0; f < files; ++f)
    WriteFile(tree + "/d" + std::to_string(f % 40) + "/f" + std::to_string(f) + ".txt", "кот кот\r\n");
  const std::string br = "\r\n";
  WriteFile(Home + "/query.txt", QueryFile("кот", "пёс"));
  WriteFile(Home + "/pause.txt", InPlacePage(dir, Home + "/query.txt") + ">НАЧАТЬ: 11: 3" + br);
  WriteFile(Home + "/continue.txt", InPlacePage(dir, Home + "/query.txt") + "[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]" + br +
                                        "/1/начало редактирования (индекс): 0" + br + ">ПРОДОЛЖИТЬ: 14" + br);
  std::vector<std::pair<std::string, std::string>> builds = {{"this build", Bin}};
  if (!before.empty()) builds.push_back({"before", before});
  std::vector<std::vector<double>> walls(builds.size());
  std::vector<Measure> best(builds.size());
  bool ok = true;
  for (int round = 0; round < Rounds; ++round) {
    for (size_t b = 0; b < builds.size(); ++b) {
      Shell("rm -rf '" + dir + "' '" + Home + "'/_E* '" + Home + "/Korvix.ini' && cp -r '" + tree + "' '" + dir +
            "' && sync");
      const Measure paused = Run({builds[b].second, "ALL", "pause.txt"}, KorvixEnv(), Home);
      const Measure m = Run({builds[b].second, "ALL", "continue.txt"}, KorvixEnv(), Home);
      // Every file once: "пёс пёс", with its ".bak".
      long edited = 0;
      bool once = true;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        once &= bytes == "пёс пёс\r\n";
        ++edited;
      }
      once &= edited == files;
      ok &= paused.status == 0 && m.status == 0 && once;
      walls[b].push_back(m.wall);
      KeepBest(best[b], m, round);
      std::printf("  round %d, %s: continue %.2f s (%.2f user, %.2f system)%s\n", round + 1, builds[b].first.c_str(),
                  m.wall, m.user, m.sys, once ? "" : ", NOT every file once");
    }
  }
  std::printf("(6) a continue over %ld small files in place\n", files);
  for (size_t b = 0; b < builds.size(); ++b)
    std::printf("  %-10s: best %.2f s wall (%.2f user, %.2f system), median %.2f s\n", builds[b].first.c_str(),
                best[b].wall, best[b].user, best[b].sys, Median(walls[b]));
  if (builds.size() == 2)
    std::printf("  this build / before (median wall): %.3f\n", Median(walls[0]) / Median(walls[1]));
  std::printf("  all ended well, every file edited once: %s\n", ok ? "yes" : "NO");
  std::fflush(stdout);
}

// ---- (7) "Auto" beside the named code page ----

// A section of a script over the folder in into the folder out: the context page by the query
// file (page 0), the code page to KOI8-R (1) or the case page to capitals (2), with the input code
// page by its index on that page.
std::string PageScript(int page, const std::string& in, const std::string& out, int inCode, const std::string& query,
                       const std::string& start = ">НАЧАТЬ: 14", int caseWork = 1) {
  const std::string code = std::to_string(inCode);
  std::vector<std::string> lines;
  if (page == 0)
    lines = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
             "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt", "/7/режим замены (индекс): 1",
             "/8/входная кодировка (индекс): " + code, "/9/выходной каталог: " + out, "/15/файл запроса: " + query};
  else if (page == 1)
    lines = {"#[ЗАМЕНА КОДОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
             "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt", "/5/искать в подкаталогах (признак): 0",
             "/6/использовать таблицу перекодировки (признак): 0", "/7/режим замены (индекс): 1",
             "/8/выходной каталог: " + out, "/10/только протокол (признак): 0",
             "/12/статистика для протокола (признак): 0", "/13/входная кодировка (индекс): " + code,
             "/14/выходная кодировка (индекс): 4"};
  else
    lines = {"#[ЗАМЕНА РЕГИСТРА] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
             "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt", "/5/искать в подкаталогах (признак): 0",
             "/6/режим замены (индекс): 1", "/7/выходной каталог: " + out, "/9/только протокол (признак): 0",
             "/11/статистика для протокола (признак): 0", "/12/тип преобразования (индекс): " + std::to_string(caseWork),
             "/13/входная кодировка (индекс): " + code};
  for (const char* line : {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 0"}) lines.push_back(line);
  lines.push_back("/2/выходной каталог: " + out);
  lines.push_back("/3/сохранять копии (признак): 0");
  lines.push_back("/4/рабочий каталог: " + out);
  lines.push_back(start);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The bytes of a perl tr/// list, each as \xHH.
std::string TrBytes(const std::vector<unsigned>& bytes) {
  std::string out;
  char buf[8];
  for (unsigned b : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
  }
  return out;
}

void AutoJobs() {
  const std::string file = Env("KORVIX_AUTO_FILE", "/work/corpus/diff-a.txt");
  const std::string tree = Out + "/auto-tree", perlDir = Out + "/auto-perl", namedDir = Out + "/auto-named",
                    autoDir = Out + "/auto-auto";
  Shell("mkdir -p '" + tree + "' && cp '" + file + "' '" + tree + "/text.txt'");
  WriteFile(Home + "/query.txt", QueryFile("книга", "тетрадь"));
  // Windows-1251 to KOI8-R and to capitals, for the letters the corpus holds.
  std::vector<unsigned> win = {0xA8, 0xB8}, koi;
  for (unsigned b = 0xC0; b <= 0xFF; ++b) win.push_back(b);
  for (unsigned b : win) koi.push_back(TabWinKoi[b]);
  const char* const titles[] = {"(7) context page: книга -> тетрадь", "(7) code page: Win1251 -> KOI8-R",
                                "(7) case page: to capitals"};
  const std::string perl[] = {"s/\xEA\xED\xE8\xE3\xE0/\xF2\xE5\xF2\xF0\xE0\xE4\xFC/g",
                              "tr/" + TrBytes(win) + "/" + TrBytes(koi) + "/",
                              "tr/a-z\\xE0-\\xFF\\xB8/A-Z\\xC0-\\xDF\\xA8/"};
  const int named[] = {0, 0, 0}, automatic[] = {3, 4, 3};
  for (int page = 0; page < 3; ++page) {
    WriteFile(Home + "/named.txt", PageScript(page, tree + "/", namedDir + "/", named[page], Home + "/query.txt"));
    WriteFile(Home + "/auto.txt", PageScript(page, tree + "/", autoDir + "/", automatic[page], Home + "/query.txt"));
    std::vector<double> perlWalls, namedWalls, autoWalls, autoToNamed, namedToPerl, autoToPerl;
    bool ok = true, same = true;
    for (int round = 0; round < Rounds; ++round) {
      Shell("rm -rf '" + perlDir + "' '" + namedDir + "' '" + autoDir + "' '" + Home + "/Korvix.ini' && mkdir -p '" +
            perlDir + "' && cat '" + tree + "/text.txt' > /dev/null");
      const Measure p =
          Run({"sh", "-c", "LC_ALL=C perl -pe '" + perl[page] + "' text.txt > '" + perlDir + "/text.txt'"}, {}, tree);
      const auto [n, a] = ReplaysInTurn(round, "named.txt", "auto.txt");
      ok &= p.status == 0 && n.status == 0 && a.status == 0;
      same &= Shell("cmp -s '" + perlDir + "/text.txt' '" + namedDir + "/text.txt' && cmp -s '" + perlDir +
                    "/text.txt' '" + autoDir + "/text.txt'") == 0;
      perlWalls.push_back(p.wall);
      namedWalls.push_back(n.wall);
      autoWalls.push_back(a.wall);
      autoToNamed.push_back(a.wall / n.wall);
      namedToPerl.push_back(n.wall / p.wall);
      autoToPerl.push_back(a.wall / p.wall);
      if (Rounds > 1)
        std::printf("  round %d: perl %.2f s, named %.2f s, Auto %.2f s, Auto/named %.2f\n", round + 1, p.wall, n.wall,
                    a.wall, a.wall / n.wall);
    }
    std::printf("%s, medians of %d rounds\n", Cp1251ToUtf8(titles[page]).c_str(), Rounds);
    std::printf("  perl %.2f s, named Win1251 %.2f s, Auto %.2f s\n", Median(perlWalls), Median(namedWalls),
                Median(autoWalls));
    std::printf("  Auto/named %.2f, named/perl %.2f, Auto/perl %.2f\n", Median(autoToNamed), Median(namedToPerl),
                Median(autoToPerl));
    std::printf("  all ended well: %s; outputs byte-identical: %s\n", ok ? "yes" : "NO", same ? "yes" : "NO");
    std::fflush(stdout);
  }
}

// ---- (8) Lines a conversion leaves as they are beside lines it changes ----

void UnchangedJobs() {
  const long count = std::max(1L, std::atol(Env("KORVIX_UNCHANGED_LINES", "200000").c_str()));
  // The case page lowers letters; the code page writes Windows-1251 in KOI8-R. Each pair of lines
  // is of one length: the first is left as it is, the second changed.
  const struct {
    int page;
    const char* title;
    std::string same, changed, perl;
  } jobs[] = {
      {2, "(8) case page, to lower case", "съешь же ещё этих мягких французских булок, да выпей чаю",
       "Съешь же ещё этих мягких французских булок, да выпей чаю", "tr/\\xC0-\\xDF\\xA8/\\xE0-\\xFF\\xB8/"},
      {1, "(8) code page, Win1251 -> KOI8-R", "the quick brown fox jumps over the lazy dog, 1234567",
       "съешь же ещё этих мягких французских булок, да выпей", ""},
  };
  for (const auto& job : jobs) {
    std::string perl = job.perl;
    if (job.page == 1) {
      std::vector<unsigned> win = {0xA8, 0xB8}, koi;
      for (unsigned b = 0xC0; b <= 0xFF; ++b) win.push_back(b);
      for (unsigned b : win) koi.push_back(TabWinKoi[b]);
      perl = "tr/" + TrBytes(win) + "/" + TrBytes(koi) + "/";
    }
    const std::string sameTree = Out + "/unchanged-same", changedTree = Out + "/unchanged-changed",
                      sameOut = Out + "/unchanged-same-out", changedOut = Out + "/unchanged-changed-out",
                      perlOut = Out + "/unchanged-perl";
    Shell("rm -rf '" + sameTree + "' '" + changedTree + "' && mkdir -p '" + sameTree + "' '" + changedTree + "'");
    std::string same, changed;
    for (long k = 0; k < count; ++k) {
      same += job.same + "\r\n";
      changed += job.changed + "\r\n";
    }
    WriteFile(sameTree + "/text.txt", same);
    WriteFile(changedTree + "/text.txt", changed);
    WriteFile(Home + "/same.txt", PageScript(job.page, sameTree + "/", sameOut + "/", 0, "", ">НАЧАТЬ", 0));
    WriteFile(Home + "/changed.txt", PageScript(job.page, changedTree + "/", changedOut + "/", 0, "", ">НАЧАТЬ: 14", 0));
    std::vector<double> sameWalls, changedWalls, ratios;
    bool ok = true, right = true;
    for (int round = 0; round < Rounds; ++round) {
      Shell("rm -rf '" + sameOut + "' '" + changedOut + "' '" + perlOut + "' '" + Home + "/Korvix.ini' && mkdir -p '" +
            perlOut + "'");
      Run({"sh", "-c", "LC_ALL=C perl -pe '" + perl + "' text.txt > '" + perlOut + "/text.txt'"}, {}, changedTree);
      const auto [a, b] = ReplaysInTurn(round, "same.txt", "changed.txt");
      ok &= a.status == 0 && b.status == 0;
      right &= !std::filesystem::exists(sameOut + "/text.txt") &&
               Shell("cmp -s '" + perlOut + "/text.txt' '" + changedOut + "/text.txt'") == 0;
      sameWalls.push_back(a.wall);
      changedWalls.push_back(b.wall);
      ratios.push_back(a.wall / b.wall);
      if (Rounds > 1)
        std::printf("  round %d: unchanged %.2f s (%.2f user), changed %.2f s (%.2f user), ratio %.2f\n", round + 1,
                    a.wall, a.user, b.wall, b.user, a.wall / b.wall);
    }
    std::printf("%s, %ld lines, medians of %d rounds\n", Cp1251ToUtf8(job.title).c_str(), count, Rounds);
    std::printf("  lines left as they are %.2f s, lines changed %.2f s, ratio %.2f (goal: within 1.5)\n",
                Median(sameWalls), Median(changedWalls), Median(ratios));
    std::printf("  all ended well: %s; changed output as perl's, nothing written for the unchanged: %s\n",
                ok ? "yes" : "NO", right ? "yes" : "NO");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Shell("rm -rf '" + Out + "' && mkdir -p '" + Home + "'");
  const std::string only = argc < 2 ? std::string() : std::string(argv[1]);
  const bool literal = only.empty() || only == "literal";
  const bool swap = only.empty() || only == "swap";
  const bool structure = only.empty() || only == "structure";
  const bool line = only.empty() || only == "line";
  if (only == "continue") {
    ContinueJob();
    if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
    return 0;
  }
  if (only == "unchanged") {
    UnchangedJobs();
    if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
    return 0;
  }
  if (only == "auto") {
    AutoJobs();
    if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
    return 0;
  }
  if (only == "tables") {
    const Measure start = Startup();
    std::printf("Korvix start-up alone: %.2f s wall, peak %.1f MB\n", start.wall, start.peakKb / 1024.0);
    TableJobs(std::vector<std::string>(argv + 2, argv + argc));
    if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
    return 0;
  }
  const Measure start = Startup();
  const long startupKb = start.peakKb;
  std::printf("Korvix start-up alone: %.2f s wall, peak %.1f MB\n", start.wall, startupKb / 1024.0);
  if (literal)
    Job("(1) literal: книга -> тетрадь", "книга", "тетрадь", "s/\xEA\xED\xE8\xE3\xE0/\xF2\xE5\xF2\xF0\xE0\xE4\xFC/g",
        startupKb);
  if (swap)
    Job("(2) swap with groups: {[а-я]+} и {[а-я]+} -> #2#1", "{[а-я]+} и {[а-я]+}", "#2#1",
        "s/([\\xE0-\\xFF]+) \\xE8 ([\\xE0-\\xFF]+)/$2 \\xE8 $1/g", startupKb);
  if (structure)
    StructureJob(QueryFile("книга", "тетрадь"),
                 QueryFileRows({{"|1|%%книга", "тетрадь"}, {"|1[fline>0]|книга", "тетрадь"}}));
  if (line) {
    // One file of one line without a line end: "xx кот yy " over and over up to 4 MiB.
    const long kib = std::max(1L, std::atol(Env("KORVIX_LINE_KB", "4096").c_str()));
    const std::string tree = Out + "/line-tree";
    Shell("mkdir -p '" + tree + "'");
    std::string text;
    const std::string unit = "xx кот yy ";
    while (text.size() + unit.size() <= static_cast<size_t>(kib) * 1024) text += unit;
    WriteFile(tree + "/line.txt", text);
    std::printf("(4) one line of %zu bytes, %zu finds\n", text.size(), text.size() / unit.size());
    Job("(4) one long line: кот -> пёс", "кот", "пёс", "s/\xEA\xEE\xF2/\xEF\xB8\xF1/g", startupKb, tree);
  }
  if (!std::getenv("KORVIX_BENCH_KEEP")) Shell("rm -rf '" + Out + "'");
  return 0;
}

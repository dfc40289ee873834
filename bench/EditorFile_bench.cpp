// The file editor's engine on the corpus's 1 GiB file (../shared/bench/make-corpus.sh), in one
// run beside the tools a user would pick instead:
//   (1) open to the first screen (40 lines)            beside head -n 40, and less in a
//                                                       pseudo-terminal of 41 x 80 (start to the
//                                                       first screen drawn)
//   (2) the last screen, read back from the end         beside sed -n '$p', tail -n 40, and
//                                                       less's G in the same pseudo-terminal
//   (3) lines holding a literal, through the engine's block reader   beside grep -c -F
//   (4) the index pass to the end (lines, rows, checkpoints; it runs behind the open file)
//   (5) a character typed at the first and at the last line, with the index complete
//   (6) select all, delete, undo
//   (8) every line read in order through the run interface of editor-driven runs, beside wc -l
//   (9) the open that leaves out blank lines (the whole file walked once), beside grep -v of them
//   (7) one small edit in the middle saved in place (with the ".bak"-free rename and its data
//       sync), beside cp of the same file on the same file system (and cp with sync -d)
// Peak memory is the process's own (ru_maxrss) after each step.
//   KORVIX_BIG (default /work/corpus/big-1g.txt), KORVIX_BENCH_OUT (default /tmp/korvix_bench_editor)
//   build-bench/bench/EditorFile_bench
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchClock.h"
#include "bench/BigFile.h"
#include "editor/EditorRunText.h"
#include "editor/StrucRec.h"
#include "foundation/ProcessStart.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"

// A word of the corpus's text ("учитель"), as the file holds it.
#define KORVIX_LITERAL "\xF3\xF7\xE8\xF2\xE5\xEB\xFC"

namespace {



// Lines holding the literal, counted over the blocks of the held text as the editor's search
// reads them: after a find, the rest of its line is skipped.
std::int64_t CountLinesWith(const TPieceChain& chain, const std::string& literal) {
  std::int64_t count = 0;
  std::string seam;        // the end of the block before, for a find across two blocks
  bool skipping = false;   // inside a line already counted
  const size_t l = literal.size();
  chain.ForEachBlock(0, chain.Size(), [&](const char* data, size_t n) {
    size_t pos = 0;
    if (!skipping && !seam.empty()) {
      // A find that starts in the block before and ends in this one.
      std::string joint = seam + std::string(data, std::min(n, l - 1));
      const void* m = ::memmem(joint.data(), joint.size(), literal.data(), l);
      if (m) {
        ++count;
        skipping = true;
        pos = static_cast<size_t>(static_cast<const char*>(m) - joint.data()) + l - seam.size();
      }
    }
    for (;;) {
      if (skipping) {
        const void* lf = std::memchr(data + pos, '\n', n - pos);
        if (!lf) break;
        pos = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
        skipping = false;
      }
      const void* m = ::memmem(data + pos, n - pos, literal.data(), l);
      if (!m) break;
      ++count;
      skipping = true;
      pos = static_cast<size_t>(static_cast<const char*>(m) - data) + l;
    }
    // The seam keeps only the bytes after the last line end seen, so no find is counted twice.
    const size_t keep = std::min(n - std::min(n, pos), l - 1);
    seam.assign(data + n - keep, keep);
    return true;
  });
  return count;
}

// less in a pseudo-terminal of rows x cols: the time from its start until its first screen is
// drawn, and from the key G until the last screen is. Each screen ends with the prompt, set to a
// mark that the output is searched for. -1 when less did not get there within the time limit.
struct LessTimes {
  double firstScreen = -1, lastScreen = -1;
};

bool WaitForMark(int fd, const std::string& mark, double limit) {
  std::string seen;
  const auto t = Clock::now();
  char buf[1 << 14];
  while (Since(t) < limit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(mark) != std::string::npos) return true;
    if (seen.size() > mark.size()) seen.erase(0, seen.size() - mark.size());
  }
  return false;
}

LessTimes TimeLess(const std::string& file, int rows, int cols) {
  LessTimes r;
  const std::string mark = "KXSCREEN";
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  auto t = Clock::now();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return r;
  if (pid == 0) {
    ::setenv("TERM", "xterm", 1);
    ::setenv("LESSHISTFILE", "-", 1);
    // Windows-1251 bytes are printable characters, not signs of a binary file to ask about.
    ::setenv("LESSCHARSET", "latin1", 1);
    ::unsetenv("LESS");
    ::unsetenv("LESSOPEN");
    ::unsetenv("LESSCLOSE");
    // -n: no line numbers (G then seeks the end instead of counting lines).
    const std::string prompt = "-Ps" + mark;
    ::execlp("less", "less", "-n", prompt.c_str(), file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (WaitForMark(master, mark, 60)) {
    r.firstScreen = Since(t);
    t = Clock::now();
    if (::write(master, "G", 1) == 1 && WaitForMark(master, mark, 120)) r.lastScreen = Since(t);
  }
  if (::write(master, "q", 1) != 1) ::kill(pid, SIGTERM);
  for (int i = 0; i < 50 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
  if (::waitpid(pid, nullptr, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(master);
  return r;
}

void Row(const char* what, double korvix, const std::string& other, double otherSeconds) {
  std::printf("%-44s korvix %8.3f s   %-22s %8.3f s   peak %ld MiB\n", what, korvix, other.c_str(), otherSeconds, PeakMiB());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string big = StartBigFileBench();
  const char* outEnv = std::getenv("KORVIX_BENCH_OUT");
  const std::string out = outEnv ? outEnv : "/tmp/korvix_bench_editor";
  ShellSeconds("mkdir -p '" + out + "'");

  TStrucRec& rec = StrucRec;
  auto t = Clock::now();
  TPos size = 0;
  if (!OpenBigFile(rec, big, size)) return 1;
  std::string screen;
  for (int n = 1; n <= 40; ++n) screen += rec.Pieces.LineText(n, false);
  const double open = Since(t);
  Row("(1) open to the first screen", open, "head -n 40", ShellSeconds("head -n 40 '" + big + "' > /dev/null"));
  const LessTimes less = TimeLess(big, 41, 80);
  Row("", open, "less (pty) to screen", less.firstScreen);

  t = Clock::now();
  TLineInfo info;
  TPos at = rec.Pieces.Size() - 1;
  for (int n = 0; n < 40 && at >= 0; ++n) {
    rec.Pieces.LineAt(at, info);
    screen = rec.Pieces.Read(info.Start, info.Length);
    at = info.Start - 1;
  }
  const double last = Since(t);
  Row("(2) the last screen", last, "sed -n '$p'", ShellSeconds("sed -n '$p' '" + big + "' > /dev/null"));
  Row("", last, "tail -n 40", ShellSeconds("tail -n 40 '" + big + "' > /dev/null"));
  Row("", last, "less (pty) G", less.lastScreen);
  auto within = [](double ours, double theirs) {
    return theirs < 0 ? "less did not finish" : ours < 0.5 && ours <= 2 * theirs ? "yes" : "no";
  };
  std::printf("    under 0.5 s and within 2x of less: first screen %s, last screen %s\n", within(open, less.firstScreen),
              within(last, less.lastScreen));

  const std::string literal = KORVIX_LITERAL;
  t = Clock::now();
  const std::int64_t ours = CountLinesWith(rec.Pieces, literal);
  const double count = Since(t);
  std::string grepCount;
  auto g = Clock::now();
  grepCount = ShellOut("LC_ALL=C grep -c -F '" + literal + "' '" + big + "'");
  const double grep = Since(g);
  Row("(3) lines holding a literal", count, "grep -c -F", grep);
  std::printf("    counts: korvix %lld, grep %s\n", static_cast<long long>(ours), grepCount.c_str());

  t = Clock::now();
  AdvanceIndex(rec, 0);
  Row("(4) the index pass to the end", Since(t), "wc -l", ShellSeconds("wc -l '" + big + "' > /dev/null"));
  std::printf("    lines %lld, rows %lld\n", static_cast<long long>(rec.LineCount), static_cast<long long>(rec.RowCount));

  t = Clock::now();
  TChainEdit typedFirst, typedLast;
  rec.Pieces.Replace(3, 0, "x", &typedFirst);
  const double first = Since(t);
  TLineInfo lastLine;
  rec.Pieces.Line(rec.Pieces.LineCount(), lastLine);
  t = Clock::now();
  rec.Pieces.Replace(lastLine.Start + 2, 0, "x", &typedLast);
  std::printf("%-44s first line %.6f s, last line %.6f s   peak %ld MiB\n", "(5) a character typed", first, Since(t), PeakMiB());
  // The two characters are taken back, so the text is the file's again for the steps below (the
  // bytes of step (8) were the file's and these two).
  rec.Pieces.Apply(typedLast);
  rec.Pieces.Apply(typedFirst);

  t = Clock::now();
  TChainEdit undo;
  rec.Pieces.Replace(0, rec.Pieces.Size(), "", &undo);
  const double del = Since(t);
  t = Clock::now();
  rec.Pieces.Apply(undo);
  std::printf("%-44s delete %.6f s, undo %.6f s, lines again %lld   peak %ld MiB\n", "(6) select all, delete, undo", del,
              Since(t), static_cast<long long>(rec.Pieces.LineCount()), PeakMiB());

  {
    auto run = BeginEditorRun(rec);
    t = Clock::now();
    size_t bytes = 0;
    const int lines = run->LineCount();
    for (int n = 1; n <= lines; ++n) bytes += run->Line(n, true).size();
    const double streamed = Since(t);
    Row("(8) every line through the run interface", streamed, "wc -l", ShellSeconds("wc -l '" + big + "' > /dev/null"));
    std::printf("    %d lines, %zu bytes, %.0f MB/s\n", lines, bytes, bytes / streamed / 1e6);
    if (static_cast<std::int64_t>(bytes) != static_cast<std::int64_t>(size))
      std::printf("    the lines hold %zu bytes, the file %lld\n", bytes, static_cast<long long>(size));
  }

  {
    TStrucRec skipped;
    t = Clock::now();
    const bool loaded = LoadFileIntoPieces(skipped, big, size, true);
    const double walk = Since(t);
    Row("(9) open without blank lines", walk, "grep -v -c blank lines",
        ShellSeconds("LC_ALL=C grep -v -c -x -E ' *\r' '" + big + "' > /dev/null"));
    std::printf("    %s; %lld of %lld bytes kept\n", loaded ? "ok" : "FAILED", static_cast<long long>(skipped.Pieces.Size()),
                static_cast<long long>(size));
  }

  // (7) on a copy, so that the corpus stays as it is.
  const std::string copy = out + "/big-copy.txt";
  const double cp = ShellSeconds("cp '" + big + "' '" + out + "/cp-target.txt'");
  const double cpSync = ShellSeconds("cp '" + big + "' '" + out + "/cp-target2.txt' && sync -d '" + out + "/cp-target2.txt'");
  ShellSeconds("rm -f '" + out + "/cp-target.txt' '" + out + "/cp-target2.txt'");
  ShellSeconds("cp '" + big + "' '" + copy + "'");
  ShellSeconds("cat '" + copy + "' > /dev/null");
  ResetEditState(rec);
  if (!OpenBigFile(rec, copy, size)) return 1;
  rec.Pieces.Replace(rec.Pieces.Size() / 2, 1, "#");
  t = Clock::now();
  const bool saved = SaveEditorFile(rec, copy, copy, -1);
  const double save = Since(t);
  const double sync = rec.LastSaveSyncSeconds;
  Row("(7) small edit saved in place, data sync apart", save - sync, "cp", cp);
  Row("    the same with its data sync", save, "cp && sync -d", cpSync);
  std::printf("    save %s; rate korvix %.0f MB/s, cp %.0f MB/s (the data sync %.3f s)\n", saved ? "ok" : "FAILED",
              size / (save - sync) / 1e6, size / cp / 1e6, sync);
  if (!std::getenv("KORVIX_BENCH_KEEP")) ShellSeconds("rm -rf '" + out + "'");
  return 0;
}

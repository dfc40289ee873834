// The file editor's window offscreen on the corpus's 1 GiB file (../shared/bench/make-corpus.sh):
//   (1) open to the first painted screen: the load, the first TEX screen drawn into the picture
//       and the paint box painted, beside head -n 40
//   (2) the vertical scroll bar dropped at its end to the painted last screen (the last line at
//       the top, drawn from its offset before the lines are counted), beside tail -n 40; then
//       the time the pass behind the open file takes to give it its number
//   (3) the same in the HEX view (no line count needed)
//   (4) the keys through FormKeyDown before the lines are counted: Ctrl+End to the painted last
//       screen, PgUp and PgDn at the end (PgDn on the last page does nothing), PgDn in the
//       middle and Ctrl+Home, each beside tail -n 40 or head -n 40
// and what the open file adds to the window's resident memory (goal: under 64 MiB).
//   KORVIX_BIG (default /work/corpus/big-1g.txt); build-bench/bench/EditorWindow_bench
#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/BenchClock.h"
#include "bench/BigFile.h"
#include "editor/FormShowFile2.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

namespace {


void Row(const char* what, double ours, const char* tool, double theirs) {
  std::printf("%-52s korvix %.4f s   %-12s %.4f s\n", what, ours, tool, theirs);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::string big = StartBigFileBench();  // both sides read from the page cache

  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  QCoreApplication::processEvents();
  const double before = ResidentMiB();

  auto t = Clock::now();
  if (!w->ShowFile(big)) {
    std::fprintf(stderr, "cannot open %s\n", big.c_str());
    return 1;
  }
  w->pbInfo->repaint();
  Row("(1) open to the first painted screen", Since(t), "head -n 40", ShellSeconds("head -n 40 '" + big + "' > /dev/null"));
  const double opened = ResidentMiB();

  // The keys, while the pass behind the open file has counted only the first lines.
  const auto key = [w](const char* what, int code, TShiftState shift, const char* tool, const std::string& cmd) {
    auto k = Clock::now();
    int c = code;
    w->FormKeyDown(nullptr, c, shift);
    w->pbInfo->repaint();
    Row(what, Since(k), tool, ShellSeconds(cmd));
  };
  const std::string tail = "tail -n 40 '" + big + "' > /dev/null", head = "head -n 40 '" + big + "' > /dev/null";
  key("(4) Ctrl+End to the painted last screen", VkEnd, ssCtrl, "tail -n 40", tail);
  key("    PgUp at the end", VkPrior, 0, "tail -n 40", tail);
  key("    PgDn at the end", VkNext, 0, "tail -n 40", tail);
  key("    PgDn on the last page (nothing)", VkNext, 0, "tail -n 40", tail);
  key("    Ctrl+Home", VkHome, ssCtrl, "head -n 40", head);
  key("    PgDn in the middle of the counted lines", VkNext, 0, "head -n 40", head);
  std::printf("    counted %lld lines so far\n", static_cast<long long>(StrucRec.LineCount));

  t = Clock::now();
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum());
  w->pbInfo->repaint();
  Row("(2) bar dropped at the end to the painted last screen", Since(t), "tail -n 40",
      ShellSeconds("tail -n 40 '" + big + "' > /dev/null"));
  t = Clock::now();
  while (!StrucRec.Pieces.Indexed()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  std::printf("    the pass behind the open file numbered it after %.3f s: top line %lld of %lld\n", Since(t),
              static_cast<long long>(StrucRec.TopLine), static_cast<long long>(StrucRec.LineCount));

  w->Action("aHEX")->trigger();
  w->sbVerScroll(ScrollCode::ThumbReleased, 1);
  t = Clock::now();
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum());
  w->pbInfo->repaint();
  Row("(3) the same in HEX", Since(t), "tail -c 640", ShellSeconds("tail -c 640 '" + big + "' > /dev/null"));

  const double after = ResidentMiB();
  std::printf("memory the open file adds: %.1f MiB after opening, %.1f MiB at the end (goal under 64 MiB)\n",
              opened - before, after - before);
  delete w;
  return 0;
}

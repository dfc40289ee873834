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
// `line`: a file of one line of KORVIX_LINE_MB MB (300 by default, made by the benchmark in
// KORVIX_BENCH_OUT, default /tmp/korvix_bench_window) and its first KiB as a file of its own, each
// opened (in WTX, as a long line opens), the scroll bar dropped in the middle, a click on a row
// and 100 letters typed there, each painted: the time per key in the long line against the short
// one (goal: the same); then Ctrl+End and switches to TEX and back and to HEX and back (goal:
// within a second each),
// and the memory the long file adds.
//   build-bench/bench/EditorWindow_bench line [keys]
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/BenchClock.h"
#include "bench/BigFile.h"
#include "editor/FormShowFile2.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"

namespace {


void Row(const char* what, double ours, const char* tool, double theirs) {
  std::printf("%-52s korvix %.4f s   %-12s %.4f s\n", what, ours, tool, theirs);
}

// The editor window at the size it opens with, shown.
TFormShowFile2* ShownEditor() {
  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  QCoreApplication::processEvents();
  return w;
}

// What the steps of `line` took on one file.
struct LineSteps {
  double open = 0, mean = 0, median = 0, worst = 0, end = 0, views = 0, resident = 0;
};

// A click of the left button on a cell of the text.
void ClickCell(TFormShowFile2* w, int col, int row) {
  const QPoint at(col * StrucRec.CharWidth + StrucRec.CharWidth / 2, row * StrucRec.RowHeight + StrucRec.RowHeight / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), QPointF(w->pbInfo->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->pbInfo, &e);
  }
}

// The steps of `line` on a file: opened and counted, keys typed in the middle of its line.
bool LineFileSteps(const std::string& file, int keys, LineSteps& s) {
  TFormShowFile2* w = ShownEditor();
  const double before = ResidentMiB();
  auto t = Clock::now();
  if (!w->ShowFile(file)) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    return false;
  }
  AdvanceIndex(StrucRec, 0);
  if (StrucRec.ViewMode != 1) w->Action("aWTX")->trigger();
  w->pbInfo->repaint();
  s.open = Since(t);
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum() / 2);
  ClickCell(w, 5, 3);
  if (!StrucRec.InsertMode) {
    int insert = VkInsert;
    w->FormKeyDown(nullptr, insert, 0);
  }
  std::vector<double> each;
  const std::string letters = "середина";
  for (int k = 0; k < keys; ++k) {
    char c = letters[static_cast<size_t>(k) % letters.size()];
    t = Clock::now();
    w->FormKeyPress(nullptr, c);
    w->pbInfo->repaint();
    each.push_back(Since(t));
  }
  double sum = 0;
  for (double x : each) sum += x;
  s.mean = sum / std::max<double>(each.size(), 1);
  std::sort(each.begin(), each.end());
  s.median = each.empty() ? 0 : each[each.size() / 2];
  s.worst = each.empty() ? 0 : each.back();
  t = Clock::now();
  int end = VkEnd;
  w->FormKeyDown(nullptr, end, ssCtrl);
  w->pbInfo->repaint();
  s.end = Since(t);
  t = Clock::now();
  for (const char* view : {"aTEX", "aWTX", "aHEX", "aWTX"}) {
    w->Action(view)->trigger();
    w->pbInfo->repaint();
  }
  s.views = Since(t);
  s.resident = ResidentMiB() - before;
  StrucRec.Modified = false;  // nothing is asked or saved
  delete w;
  QCoreApplication::processEvents();
  return true;
}

int LineBench(int keys) {
  SetUiPort(std::make_unique<QueuedUiPort>());  // the long line's message is not waited for
  const char* out = std::getenv("KORVIX_BENCH_OUT");
  const std::string folder = out && *out ? out : "/tmp/korvix_bench_window";
  std::filesystem::create_directories(folder);
  const char* mb = std::getenv("KORVIX_LINE_MB");
  const long long bytes = (mb && *mb ? std::atoll(mb) : 300) << 20;
  const std::string file = OneLineFile(folder, bytes, "");
  const std::string small = OneLineFile(folder, 1024, "");
  if (file.empty() || small.empty()) return 1;
  ShellSeconds("cat '" + file + "' > /dev/null");
  LineSteps a, b;
  if (!LineFileSteps(small, keys, a) || !LineFileSteps(file, keys, b)) return 1;
  std::printf("one line of %lld bytes beside one of 1024 bytes, %d keys typed in the middle:\n", bytes, keys);
  std::printf("  open to the first painted screen: %.3f s beside %.3f s\n", b.open, a.open);
  std::printf("  a key and its screen: mean %.4f s beside %.4f s (ratio %.2f), median %.4f s beside %.4f s (ratio %.2f), "
              "worst %.4f s beside %.4f s\n",
              b.mean, a.mean, b.mean / std::max(a.mean, 1e-9), b.median, a.median, b.median / std::max(a.median, 1e-9),
              b.worst, a.worst);
  std::printf("  Ctrl+End in WTX: %.4f s beside %.4f s; TEX, WTX, HEX and WTX again: %.4f s beside %.4f s (goal: within 1 s "
              "each)\n",
              b.end, a.end, b.views, a.views);
  std::printf("  memory the open file adds: %.1f MiB beside %.1f MiB\n", b.resident, a.resident);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "line") {
    StartKorvixProcess();
    InitSharedState();
    return LineBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 100);
  }
  const std::string big = StartBigFileBench();  // both sides read from the page cache

  TFormShowFile2* w = ShownEditor();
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

// Laying out words far wider than a line: pass 1 of a document whose paragraph is one word of
// 10,000 to 1,000,000 letters after a short one (a line of a base64 picture or a long address
// pasted into a document), cut over as many lines as it fills. Two kinds of word: syllables that
// hyphenation marks all along, and base64 text, which has none to mark and is cut at the line's
// edge. Goal: time growing with the length of the word, not with its square (ten times the
// letters, about ten times the time); each row gives the time per 10,000 letters, which stays
// about the same down the table.
//   build-bench/bench/LongWord_bench [largest letters]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "foundation/FileIO.h"
#include "foundation/Hyphenation.h"
#include "foundation/ProcessStart.h"
#include "foundation/UiPort.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace {

std::string Word(const std::string& unit, size_t letters) {
  std::string text;
  text.reserve(letters + unit.size());
  while (text.size() < letters) text += unit;
  text.resize(letters);
  return text;
}

// Pass 1 of the document; its time, -1 when the run failed. lines: the laid-out lines.
double LayOut(const std::string& word, int& lines) {
  const std::string path = "/tmp/korvix-long-word-bench.txt";
  // A word before it, so that the long one starts behind it and is cut at the room left there.
  if (!WriteFileAtomic(path, "[pp]Слово " + word + "[/p]\r\n")) return -1;
  const auto t = Clock::now();
  const bool ok = RunSpecPass1(path);
  const double s = Since(t);
  std::remove(path.c_str());
  lines = SpecRun().SpecOutputLines.Count();
  return ok ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  StartKorvixProcess();
  SetUiPort(std::make_unique<QueuedUiPort>());
  SpecFontName = "DejaVu Serif";
  SpecEventIntervalMs = 50;
  const size_t largest = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 1000000;
  std::vector<size_t> sizes;
  for (size_t n = 10000; n <= largest; n *= 10) {
    sizes.push_back(n);
    if (n * 3 <= largest) sizes.push_back(n * 3);
  }
  struct Kind {
    const char* name;
    std::string unit;
    bool hyphenate;
  };
  const Kind kinds[] = {{"syllables, hyphenated", "молоко", true},
                        {"base64, cut at the edge", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg", false}};
  for (const Kind& kind : kinds) {
    NoHyphenation = !kind.hyphenate;
    std::printf("%s\n%12s %10s %14s %10s\n", kind.name, "letters", "pass 1, s", "per 10,000, s", "lines");
    for (const size_t n : sizes) {
      int lines = 0;
      const double s = LayOut(Word(kind.unit, n), lines);
      std::printf("%12zu %10.3f %14.4f %10d\n", n, s, s < 0 ? s : s * 10000.0 / static_cast<double>(n), lines);
      std::fflush(stdout);
    }
  }
  return 0;
}

// Hyphenation of very long words: the marking of one run of 200,000 letters (consonants only,
// syllables, a vowel only at its end), and pass 1 of a document whose paragraph is one such
// word after a short one, hyphenated at the end of the first line. Goal: time growing with the
// length of the word, not with its square (twice the length, about twice the time).
//   build-bench/bench/Hyphenation_bench [letters]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchClock.h"
#include "foundation/FileIO.h"
#include "foundation/Hyphenation.h"
#include "foundation/UiPort.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace {

std::string Run(const std::string& unit, size_t letters) {
  std::string text;
  while (text.size() < letters) text += unit;
  text.resize(letters);
  return text;
}

double Mark(const std::string& text) {
  const auto t = Clock::now();
  const std::string marked = HyphenateText(text);
  const double s = Since(t);
  if (marked.size() < text.size()) std::printf("lost text\n");
  return s;
}

double LayOut(const std::string& word) {
  const std::string path = "/tmp/korvix-hyphenation-bench.txt";
  // A word before it, so that the long one is hyphenated at the end of the first line.
  if (!WriteFileAtomic(path, "[pp]Слово " + word + "[/p]\r\n")) return -1;
  const auto t = Clock::now();
  const bool ok = RunSpecPass1(path);
  const double s = Since(t);
  std::remove(path.c_str());
  return ok ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  SetUiPort(std::make_unique<QueuedUiPort>());
  SpecFontName = "DejaVu Serif";
  SpecEventIntervalMs = 50;
  NoHyphenation = false;
  const size_t letters = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 200000;
  for (const size_t n : {letters / 2, letters}) {
    std::printf("%zu letters\n", n);
    std::printf("  marks, consonants only         %.3f s\n", Mark(Run("бвгджзклмн", n)));
    std::printf("  marks, a vowel at the end      %.3f s\n", Mark(Run("бвгджзклмн", n - 1) + "а"));
    std::printf("  marks, syllables               %.3f s\n", Mark(Run("молоко", n)));
    const double layout = LayOut(Run("молоко", n));
    std::printf("  pass 1, one word of syllables  %.3f s, %d laid-out lines\n", layout,
                static_cast<int>(SpecRun().SpecOutputLines.Count()));
  }
  return 0;
}

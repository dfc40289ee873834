// The typesetting run of a special-set document of 500 pages (paragraphs of justified text with
// links), headless: the time of pass 1, of the page drawing pass onto the viewer image, and what
// the drawn image keeps in memory, compressed page by page (goal: the whole document shown fits
// in memory, well under the 1.8 GB the uncompressed pages would take).
//   build-bench/bench/SpecPages_bench [pages]
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/BenchClock.h"
#include "foundation/FileIO.h"
#include "foundation/ProcessStart.h"
#include "foundation/UiPort.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

std::string Document(int pages) {
  std::string text;
  const std::string sentence = "Строка абзаца набирается по ширине страницы и выравнивается заново на экране. ";
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) text += "[pg]\r\n";
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      text += "[p]Страница " + std::to_string(page) + ", [r](bmark:p" + std::to_string(page) + ",\"ссылка\"). ";
      for (int k = 0; k < 7; ++k) text += sentence;
      text += "\r\n\r\n";
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  StartKorvixProcess();
  SetUiPort(std::make_unique<QueuedUiPort>());
  const int pages = argc > 1 ? std::atoi(argv[1]) : 500;
  const std::string path = "/tmp/korvix-spec-pages-bench.txt";
  if (!WriteFileAtomic(path, Document(pages))) return 1;
  SpecFontName = "DejaVu Serif";
  SpecEventIntervalMs = 50;

  const double before = ResidentMiB();
  auto t = Clock::now();
  if (!RunSpecPass1(path)) return 1;
  const double pass1 = Since(t);
  if (!SelectSpecPages()) return 1;
  t = Clock::now();
  const bool drawn = RunSpecPass2();
  FinishSpecRun(!drawn);
  const double pass2 = Since(t);
  const SpecViewerImage& image = SpecViewerPages();
  const double raw = static_cast<double>(image.PageImage(0).sizeInBytes()) * image.Slots() / (1 << 20);
  std::printf("document of %d pages: %d laid-out lines, %d page areas\n", static_cast<int>(SpecRun().SpecPageStarts.Count()),
              static_cast<int>(SpecRun().SpecOutputLines.Count()), image.Slots());
  std::printf("pass 1                        %.3f s\n", pass1);
  std::printf("page drawing pass and end     %.3f s (%.2f ms a page)\n", pass2, pass2 * 1000 / image.Slots());
  std::printf("viewer image kept             %.1f MiB (uncompressed %.1f MiB)\n", image.StoredBytes() / double(1 << 20), raw);
  std::printf("resident memory added         %.1f MiB\n", ResidentMiB() - before);
  std::remove(path.c_str());
  return drawn ? 0 : 1;
}

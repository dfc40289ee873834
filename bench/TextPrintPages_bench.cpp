// The text printing's grid pages on the corpus's 1 GiB file opened in the editor: the page count
// (arithmetic over the line lengths, with the index of page starts) and the print of the last 20
// pages to a PDF file, beside `fold -w C | pr -T -l R` with the same rows and characters. Goals:
// the count no slower than fold | pr; the last pages printed without laying out the pages before
// them; memory beyond the editor's own under 64 MB.
//   build-bench/bench/TextPrintPages_bench [file]
//   KORVIX_BIG (default /work/corpus/big-1g.txt), KORVIX_BENCH_OUT (default /tmp/korvix_bench_print)
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchClock.h"
#include "editor/StrucRec.h"
#include "foundation/ProcessStart.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "typeset/TextPrint.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  StartKorvixProcess();
  SetUiPort(std::make_unique<QueuedUiPort>());
  const char* big = std::getenv("KORVIX_BIG");
  const std::string file = argc > 1 ? argv[1] : big ? big : "/work/corpus/big-1g.txt";
  const char* outEnv = std::getenv("KORVIX_BENCH_OUT");
  const std::string out = outEnv ? outEnv : "/tmp/korvix_bench_print";
  std::filesystem::create_directories(out);
  if (!std::filesystem::exists(file)) {
    std::fprintf(stderr, "no corpus file %s\n", file.c_str());
    return 1;
  }

  TStrucRec rec;
  InitStrucRec(rec);
  rec.PrintFontName = "DejaVu Sans Mono";
  TPos size = 0;
  auto t = Clock::now();
  if (!LoadFileIntoPieces(rec, file, size, false)) return 1;
  AdvanceIndex(rec, 0);
  std::printf("editor open and index: %.2f s, %.0f MiB resident\n", Since(t), ResidentMiB());
  const double editorMiB = ResidentMiB();

  QPdfWriter writer(ToQt(out + "/last20.pdf"));
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(300);
  t = Clock::now();
  if (!InitPrinterPages(rec, writer)) return 1;
  const double countSeconds = Since(t);
  const int rows = TextPrint.PrintLinesPerPage, chars = TextPrint.PrintCharsPerLine;
  std::printf("page count: %d pages of %d rows x %d characters in %.2f s\n", rec.PageCount, rows, chars,
              countSeconds);

  t = Clock::now();
  {
    QPainter painter(&writer);
    TextPrint.NewPrinterPage = [&writer] { return writer.newPage(); };
    const int first = std::max(1, rec.PageCount - 19);
    TextPrint.PrintNewPageFlag = false;
    PrintTextPages(rec, painter, first, rec.PageCount, 0);
  }
  std::printf("last 20 pages to PDF: %.2f s\n", Since(t));
  std::printf("memory beyond the editor's own: %.1f MiB (goal under 64)\n", ResidentMiB() - editorMiB);

  const std::string command = "fold -w " + std::to_string(chars) + " '" + file + "' | pr -T -l " +
                              std::to_string(rows) + " > /dev/null";
  t = Clock::now();
  const int rc = std::system(command.c_str());
  const double foldSeconds = Since(t);
  std::printf("fold | pr: %.2f s (exit %d); the count is %s\n", foldSeconds, rc,
              countSeconds <= foldSeconds ? "no slower" : "slower");
  return 0;
}

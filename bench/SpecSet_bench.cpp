// The long-document benchmark of the special set: a generated document (headings, justified
// paragraphs of corpus words, formulas, links and bookmarks) through pass 1, the page drawing
// pass of every page and the PDF file, in one run beside the route a user would otherwise take:
// groff (groff -t -e -Tps on the same text, its Cyrillic transliterated) and Ghostscript turning
// its PostScript into the same kind of PDF, one JPEG picture of 600 dpi per page
// (gs -sDEVICE=pdfimage24 -sCompression=JPEG -r600). Prints pages per second of every stage,
// the ratios to groff, the peak memory of the process and the size of the PDF.
//   build-bench/bench/SpecSet_bench [pages] [passes | digest]
// With "passes" it stops after the two layout passes (beside groff alone), for quick rounds;
// "digest" then also prints a digest of what the passes made (the viewer's page pictures, the
// laid-out lines, page starts, bookmarks and link records), so that two builds can be compared.
// The PDF's figures count only when its first, middle and last page, rendered by poppler, hold
// the text the viewer shows.
// The memory of the output stages is told as the process's resident memory before a stage, its
// peak during it (the kernel's high-water mark, set back before the stage) and what stays after
// it, then after the allocator was asked to give its free memory back (what stays then is held
// by someone); the heap in use and free inside the allocator tell the two apart. The PDF file is
// set beside the print of the same pages on a PDF-file printer (Qt's PDF writer, as the print
// dialog's PDF printer).
// Goals: pass 1 within 2 x groff's time; pass 1 + pass 2 within 5 x; the PDF within 1.5 x of
// groff + gs; the PDF writer's peak within a few page pictures over its start, whatever the
// length (under 400 MiB), and less than 20 MiB of it left after the writing.
#include <malloc.h>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "foundation/FileIO.h"
#include "foundation/ProcessStart.h"
#include "foundation/UiPort.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

// Words of the corpus tree ($KORVIX_CORPUS, Windows-1251 text files), else a sentence of our own.
std::vector<std::string> CorpusWords() {
  const char* env = std::getenv("KORVIX_CORPUS");
  const fs::path tree = env ? env : "/work/corpus/tree";
  std::vector<std::string> words;
  std::error_code ec;
  for (fs::directory_iterator it(tree, ec), end; !ec && it != end && words.size() < 20000; it.increment(ec)) {
    if (it->path().extension() != ".txt") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string word;
    while (in >> word && words.size() < 20000) {
      // Letters and punctuation only: the markup's brackets and tags stay out.
      bool plain = true;
      for (char c : word) plain = plain && c != '[' && c != ']' && c != '(' && c != ')' && c != '"' && c != '_';
      if (plain) words.push_back(word);
    }
  }
  if (words.empty()) {
    std::istringstream in("Строка абзаца набирается по ширине страницы и выравнивается заново на экране принтера");
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

// Cyrillic letters of Windows-1251 in Latin, for groff's PostScript fonts.
std::string Latin(const std::string& text) {
  static const char* const lower[] = {"a", "b", "v", "g", "d", "e", "zh", "z", "i", "j", "k", "l", "m", "n", "o", "p",
                                      "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya"};
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0xE0)
      out += lower[c - 0xE0];
    else if (c >= 0xC0) {
      std::string l = lower[c - 0xC0];
      if (!l.empty()) l[0] = static_cast<char>(l[0] - 'a' + 'A');
      out += l;
    } else if (c == 0xB8 || c == 0xA8)
      out += c == 0xB8 ? "e" : "E";
    else if (c < 0x80)
      out += static_cast<char>(c);
  }
  return out;
}

// The document in the special set and the same text for troff.
void Documents(int pages, std::string& spec, std::string& roff) {
  const std::vector<std::string> words = CorpusWords();
  size_t next = 0;
  auto sentence = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " " : "") + words[next++ % words.size()];
    return s;
  };
  roff = ".ll 6.5i\n.po 0.7i\n.ad b\n.ps 12\n.vs 14\n";
  // About three paragraphs and a formula line fill a page at 12 points.
  for (int page = 1; page <= pages; ++page) {
    if (page % 10 == 1) {
      const std::string title = "Глава " + std::to_string(page / 10 + 1) + ". " + sentence(3);
      spec += "[h2]" + title + "\r\n";
      roff += ".sp\n.ce\n.ft B\n.ps +2\n" + Latin(title) + "\n.ps -2\n.ft R\n";
    }
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      const std::string text = sentence(165);
      const std::string mark = "p" + std::to_string(page) + "_" + std::to_string(paragraph);
      spec += "[m](" + mark + ")\r\n[p]" + text + " [r](bmark:" + mark + ",\"ссылка\").\r\n\r\n";
      roff += ".sp\n.ti 0.3i\n" + Latin(text) + " ssylka.\n";
    }
    spec += "[pp]Формула [s]x_i^2+y_i^2=r^2[/s] и её продолжение " + sentence(8) + ".[/p]\r\n";
    roff += ".sp\nFormula\n.EQ\nx sub i sup 2 + y sub i sup 2 = r sup 2\n.EN\n" + Latin(sentence(8)) + ".\n";
  }
}

// A digest of everything the layout passes make that a change of their speed must not change.
std::string PassesDigest() {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  auto add = [&hash](const TStringList& list) {
    for (int i = 0; i < list.Count(); ++i) hash.addData(QByteArrayView(list[i].data(), static_cast<qsizetype>(list[i].size() + 1)));
    hash.addData(QByteArrayView("\n", 1));
  };
  const SpecRunState& r = SpecRun();
  for (const TStringList* list : std::initializer_list<const TStringList*>{&r.SpecOutputLines, &r.SpecPageStarts, &r.SpecBookmarks, &SpecLinkTargets, &SpecLinkRectLeft,
                                  &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom, &SpecLinkInfo})
    add(*list);
  const SpecViewerImage& image = SpecViewerPages();
  for (int slot = 0; slot < image.Slots(); ++slot) {
    const QImage page = image.PageImage(slot);
    for (int y = 0; y < page.height(); ++y)
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(page.constScanLine(y)), page.width() * 4));
  }
  return hash.result().toHex().toStdString();
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) / 1024;
  return 0;
}

// The memory of one output stage (see the top of the file), in MiB.
struct StageMemory {
  double before = 0, peak = 0, after = 0, trimmed = 0;
  double heapInUse = 0, heapFree = 0;        // after the stage, before the trim: allocated, and free in the allocator
  double viewerBefore = 0, viewerAfter = 0;  // the viewer's page store
};

double ViewerStoreMiB() { return static_cast<double>(SpecViewerPages().StoredBytes()) / (1 << 20); }

// Runs a stage and measures it; its seconds in `seconds`.
template <typename Stage>
StageMemory Measure(Stage&& stage, double& seconds) {
  StageMemory m;
  malloc_trim(0);
  m.viewerBefore = ViewerStoreMiB();
  m.before = StatusMiB("VmRSS");
  // Writing 5 sets the peak resident memory back to the resident memory now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto t = Clock::now();
  stage();
  seconds = Since(t);
  m.peak = StatusMiB("VmHWM");
  m.after = StatusMiB("VmRSS");
  const struct mallinfo2 heap = mallinfo2();
  m.heapInUse = static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
  m.heapFree = static_cast<double>(heap.fordblks) / (1 << 20);
  m.viewerAfter = ViewerStoreMiB();
  malloc_trim(0);
  m.trimmed = StatusMiB("VmRSS");
  return m;
}

void PrintMemory(const char* stage, const StageMemory& m) {
  std::printf(
      "%-16s before %7.1f MiB, peak %7.1f (+%.1f), after %7.1f (+%.1f), after the allocator's trim %7.1f (+%.1f)\n",
      stage, m.before, m.peak, m.peak - m.before, m.after, m.after - m.before, m.trimmed, m.trimmed - m.before);
  std::printf(
      "%-16s heap in use after %.1f MiB, free in the allocator %.1f MiB; viewer's page store %.1f -> %.1f MiB\n", "",
      m.heapInUse, m.heapFree, m.viewerBefore, m.viewerAfter);
}

double Rate(int pages, double seconds) { return seconds > 0 ? pages / seconds : 0; }

// The dark pixels of a grey page picture inside its text area (a tenth of the width and height
// left out on every side, where the running titles and page numbers stand).
long TextInk(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const int mx = grey.width() / 10, my = grey.height() / 10;
  long ink = 0;
  for (int y = my; y < grey.height() - my; ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = mx; x < grey.width() - mx; ++x) ink += row[x] < 128;
  }
  return ink;
}

// A PDF whose pages lost their letters is written fast and proves nothing: the first, middle and
// last page, rendered by poppler at the viewer's 96 dpi, must hold at least 60 % of the ink of
// the viewer's picture of the page. The pages that fall short, empty when all hold their text.
std::string PagesWithoutText(const std::string& pdf, const std::string& dir, int pages) {
  std::string missing;
  for (int page : {1, (pages + 1) / 2, pages}) {
    const std::string out = dir + "/check" + std::to_string(page);
    ShellOut("pdftoppm -r 96 -gray -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
             "' '" + out + "'");
    const long rendered = TextInk(QImage(QString::fromStdString(out + ".png")));
    const long shown = TextInk(SpecViewerPages().PageImage(page - 1));
    if (rendered * 10 < shown * 6)
      missing += " " + std::to_string(page) + " (" + std::to_string(rendered) + " dark pixels, the viewer " +
                 std::to_string(shown) + ")";
  }
  return missing;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  StartKorvixProcess();
  SetUiPort(std::make_unique<QueuedUiPort>());
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 500;
  const bool digest = argc > 2 && std::string(argv[2]) == "digest";
  const bool passesOnly = digest || (argc > 2 && std::string(argv[2]) == "passes");
  const fs::path dir = fs::temp_directory_path() / ("korvix-specset-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string spec, roff;
  Documents(wanted, spec, roff);
  const std::string source = (dir / "document.txt").string();
  if (!WriteFileAtomic(source, spec) || !WriteFileAtomic((dir / "document.roff").string(), roff)) return 1;
  SpecFontName = "DejaVu Serif";
  SpecEventIntervalMs = 50;
  InstallSpecHeadingDrawing();
  InstallSpecPageDecor();

  // Processor time beside the wall time: the shared machine's load swings the one, hardly the other.
  auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double c = cpu();
  auto t = Clock::now();
  if (!RunSpecPass1(source)) return 1;
  const double pass1 = Since(t);
  const double pass1Cpu = cpu() - c;
  if (!SelectSpecPages()) return 1;
  const int pages = SpecRun().SpecCurrentPage;
  c = cpu();
  t = Clock::now();
  const bool drawn = RunSpecPass2();
  FinishSpecRun(!drawn);
  const double pass2 = Since(t);
  const double pass2Cpu = cpu() - c;
  if (!drawn) return 1;
  const size_t viewerBytes = SpecViewerPages().StoredBytes();
  const std::string d = dir.string();
  auto groffSeconds = [&] {
    const auto start = Clock::now();
    ShellOut("groff -t -e -Tps '" + d + "/document.roff' > '" + d + "/groff.ps' 2>/dev/null");
    return Since(start);
  };
  auto printPasses = [&](double groff) {
    std::printf("pass 1:          %8.2f s  %8.1f pages/s   groff          %8.2f s  ratio %.2f (goal <= 2)\n", pass1,
                Rate(pages, pass1), groff, groff > 0 ? pass1 / groff : 0);
    std::printf("pass 1 + pass 2: %8.2f s  %8.1f pages/s   ratio to groff %.2f (goal <= 5)\n", pass1 + pass2,
                Rate(pages, pass1 + pass2), groff > 0 ? (pass1 + pass2) / groff : 0);
    std::printf("pass 2:          %8.2f s  %8.1f pages/s   viewer image %.1f MiB\n", pass2, Rate(pages, pass2),
                static_cast<double>(viewerBytes) / (1 << 20));
    std::printf("processor time:  pass 1 %.2f s, pass 2 %.2f s (all threads)\n", pass1Cpu, pass2Cpu);
  };
  if (passesOnly) {
    const double groff = groffSeconds();
    std::printf("document: %d pages\n", pages);
    printPasses(groff);
    std::printf("peak memory:     %8ld MiB\n", PeakMiB());
    if (digest) std::printf("digest:          %s\n", PassesDigest().c_str());
    fs::remove_all(dir);
    return 0;
  }
  // The output pass alone (page pictures drawn and encoded), to tell it from the writer's part.
  std::vector<int> all;
  for (int p = 1; p <= pages; ++p) all.push_back(p);
  double encoded = 0, pictures = 0;
  bool output = false;
  const StageMemory pictureMemory = Measure(
      [&] {
        output = OutputSpecPages(SpecOutputMode::Pdf, all, [&encoded](SpecPageImage& page) {
          encoded += page.Jpeg.size();
          return true;
        });
        ReleaseSpecPageImage();
      },
      pictures);
  if (!output) return 1;
  const std::string pdf = (dir / "document.pdf").string();
  int done = 0;
  std::string error;
  double writing = 0;
  SpecPdfEnd end = SpecPdfEnd::Failed;
  const StageMemory pdfMemory = Measure([&] { end = WriteSpecPdfFile(pdf, all, done, error); }, writing);
  if (end != SpecPdfEnd::Written) {
    std::fprintf(stderr, "PDF not written: %s\n", error.c_str());
    return 1;
  }
  // The figures count only for a PDF with the document's text on its pages.
  if (const std::string missing = PagesWithoutText(pdf, d, pages); !missing.empty()) {
    std::fprintf(stderr, "The PDF's pages lack the viewer's text, no figures:%s\n", missing.c_str());
    return 1;
  }
  const long peak = PeakMiB();
  const double pdfMiB = static_cast<double>(fs::file_size(pdf)) / (1 << 20);
  // The same pages printed on a PDF-file printer of A4 pages at 600 dpi.
  const std::string printed = (dir / "printed.pdf").string();
  TPdfTextPrinter printer(printed, 600, 1, true);
  SpecOutputPrinter = [&printer]() -> TTextPrinter* { return &printer; };
  double printing = 0;
  bool print = false;
  const StageMemory printMemory = Measure([&] { print = OutputSpecPages(SpecOutputMode::Printer, all); }, printing);
  SpecOutputPrinter = nullptr;
  if (!print) {
    std::fprintf(stderr, "The pages were not printed\n");
    return 1;
  }
  const double printedMiB = static_cast<double>(fs::file_size(printed)) / (1 << 20);

  const double groff = groffSeconds();
  t = Clock::now();
  ShellOut("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfimage24 -sCompression=JPEG -r600 -sOutputFile='" + d + "/groff.pdf' '" + d +
           "/groff.ps'");
  const double gs = Since(t);
  const std::string groffPages = ShellOut("pdfinfo '" + d + "/groff.pdf' | sed -n 's/^Pages: *//p'");
  const double groffMiB = static_cast<double>(fs::file_size(dir / "groff.pdf")) / (1 << 20);

  std::printf("document: %d pages (groff: %s pages)\n", pages, groffPages.c_str());
  printPasses(groff);
  std::printf("page pictures:   %8.2f s  %8.1f pages/s   %.0f KiB a page\n", pictures, Rate(pages, pictures),
              encoded / pages / 1024);
  std::printf("PDF:             %8.2f s  %8.1f pages/s   groff + gs     %8.2f s  ratio %.2f (goal <= 1.5)\n", writing,
              Rate(done, writing), groff + gs, groff + gs > 0 ? writing / (groff + gs) : 0);
  std::printf("PDF size:        %8.1f MiB   groff + gs %.1f MiB\n", pdfMiB, groffMiB);
  std::printf("print to PDF:    %8.2f s  %8.1f pages/s   %.1f MiB\n", printing, Rate(pages, printing), printedMiB);
  PrintMemory("page pictures:", pictureMemory);
  PrintMemory("PDF writer:", pdfMemory);
  PrintMemory("print to PDF:", printMemory);
  const double pdfPeak = pdfMemory.peak - pdfMemory.before, pdfKept = pdfMemory.after - pdfMemory.before;
  std::printf("PDF writer's memory: peak +%.1f MiB (goal < 400: %s), left after +%.1f MiB (goal < 20: %s)\n", pdfPeak,
              pdfPeak < 400 ? "met" : "missed", pdfKept, pdfKept < 20 ? "met" : "missed");
  std::printf("peak memory of the run: %ld MiB\n", peak);
  fs::remove_all(dir);
  return 0;
}

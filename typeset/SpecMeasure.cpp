#include "typeset/SpecMeasure.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <memory>
#include <limits>
#include <unordered_map>

#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "typeset/MathBuilder.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecValues.h"

namespace {

// The face that the bold, underlined and combined runs are drawn in, whatever the document font.
const char* const StyledRunFace = "Times New Roman";

// The characters of codes 32 to 255: their width / 224 is the average character width.
const std::string& CharacterSample() {
  static const std::string sample = [] {
    std::string s;
    for (int c = 32; c <= 255; ++c) s.push_back(static_cast<char>(c));
    return s;
  }();
  return sample;
}

void WarnBadRun(const std::string& run) { ShowMsg(TranslateStr("Недопустимый формат строки:") + "\r\n" + run, 1); }

// A chain of the runs of a marked-up text, split at styles (and at colours with splitColours);
// the elements are made with no colour of their own, an empty run is one formula blank.
std::unique_ptr<TFormulaChain> ChainOfText(const std::string& text, bool splitColours, bool warn) {
  TStringList runs, codes, colours;
  SplitStyledRuns(text, runs, codes);
  if (splitColours) SplitColourRuns(runs, codes, colours);
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    FormulaColour = QColor();
    std::string run = ExpandSpacingTags(runs[i], " ");
    std::string code = codes[i];
    if (run.empty()) {
      run = "Space(1)";
      code = "9";
    }
    TFormulaPtr element = RunElement(run, code);
    if (!element && warn) WarnBadRun(run);
    chain->Append(std::move(element));
  }
  return chain;
}

long double PointSize(int size) { return static_cast<long double>(size); }

}  // namespace

int SpecLineLead(const TFormulaLine& line) {
  // Measured where the line's heights are: a page image takes the viewer's room, scaled.
  const TFormulaContext ctx = line.LayoutContext();
  const long double em = ctx.Em();
  if (SpecRound(line.LayoutMiddle()) <= FontBox(ctx).above + 0.05L * em) return 0;
  const int lead = std::max(1, static_cast<int>(SpecRound(0.15L * em)));
  return static_cast<int>(SpecRound(lead * line.LayoutScale()));
}

namespace {

int Metric(const TFormulaLine& line, int kind) {
  switch (kind) {
    case 0:
      return line.Width();
    case 1:
      return line.Height() + SpecLineLead(line);
    case 2:
      return line.MiddleOffset() + SpecLineLead(line);
    default:
      return 0;
  }
}

int AverageCharWidth(const QPaintDevice* canvas, const std::string& fontName, int size) {
  auto measure = [&] {
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(std::make_unique<TFormulaText>(CharacterSample(), TFormulaText::Style{}));
    const int sample = TFormulaLine(std::move(chain), fontName, PointSize(size), canvas).Width();
    // A tiny size gives a sample narrower than 224 pixels; a character is at least one pixel.
    return std::max(1, sample / 224);
  };
  if (!TextWidthCacheEnabled() || !canvas) return measure();
  // Asked for several times for every line justified: measured once per face, size and resolution.
  struct Known {
    std::string face;
    int size, dpiX, dpiY, width;
  };
  static std::vector<Known> known;
  static unsigned generation = 0;
  if (generation != TextWidthCacheGeneration()) {
    known.clear();
    generation = TextWidthCacheGeneration();
  }
  const std::string& face = fontName.empty() ? SpecFontName : fontName;
  const int dpiX = canvas->logicalDpiX(), dpiY = canvas->logicalDpiY();
  for (const Known& k : known)
    if (k.size == size && k.dpiX == dpiX && k.dpiY == dpiY && k.face == face) return k.width;
  const int width = measure();
  if (known.size() >= 64) known.clear();
  known.push_back({face, size, dpiX, dpiY, width});
  return width;
}

}  // namespace

std::string WithoutRaiseMark(const std::string& run) {
  if (run.compare(0, 3, "_up") != 0 && run.compare(0, 3, "_dn") != 0) return run;
  const size_t end = run.find('_', 3);
  return end == std::string::npos ? run : run.substr(end + 1);
}

const QPaintDevice* SpecPrinterCanvas() {
  static const QImage page = [] {
    // One bit a pixel: the page is only measured on, never drawn.
    QImage image(SpecPrinterPageWidth, SpecPrinterPageHeight, QImage::Format_Mono);
    const int dotsPerMetre = static_cast<int>(SpecRound(SpecPrinterDpi / 0.0254L));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
  }();
  return &page;
}

TFormulaPtr RunElement(const std::string& run, const std::string& code) {
  using Style = TFormulaText::Style;
  if (code.size() != 1) return nullptr;
  switch (code[0]) {
    case '0':
      return std::make_unique<TFormulaText>(run, Style{});
    case '1':
      return std::make_unique<TFormulaText>(run, Style{false, true, false});
    case '2':
      return std::make_unique<TFormulaText>(run, Style{true, false, false}, StyledRunFace);
    case '3':
      return std::make_unique<TFormulaText>(run, Style{false, false, true}, StyledRunFace);
    case '4':
      return std::make_unique<TFormulaText>(run, Style{false, true, true}, StyledRunFace);
    case '5':
      return std::make_unique<TFormulaText>(run, Style{true, true, false}, StyledRunFace);
    case '6':
      return std::make_unique<TFormulaText>(run, Style{true, false, true}, StyledRunFace);
    case '9': {
      TFormulaError error;
      TFormulaPtr formula = BuildFormula(WithoutRaiseMark(run), error);
      if (formula) return formula;
      return std::make_unique<TFormulaText>(run, Style{});
    }
    default:
      return nullptr;
  }
}

void MeasureSpecLine(const QPaintDevice* canvas, const std::string& fontName, int size, int& height, int& width,
                     const std::string& text, int extraSize) {
  const int blank = SpecBlankWidth(canvas, fontName, size);
  std::string line = text;
  std::replace(line.begin(), line.end(), '\x02', '"');
  TStringList runs, codes;
  SplitStyledRuns(line, runs, codes);
  long long leading = 0;
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    std::string run = ExpandSpacingTags(runs[i], " ");
    if (run.empty()) run = " ";
    if (i == 0 && run[0] == '"') {
      // A quoted blank label: its blanks are counted, not drawn. The label is the whole first
      // run, or the blanks up to a closing quote in it.
      run.erase(0, 1);
      const size_t close = run.find('"');
      const std::string label = run.substr(0, close);
      if (label.find_first_not_of(' ') == std::string::npos) {
        leading = static_cast<long long>(label.size()) * blank;
        run = close == std::string::npos ? std::string() : run.substr(close + 1);
        if (run.empty()) continue;
      }
    }
    if (i == runs.Count() - 1 && !run.empty() && run.back() == '"') {
      run.pop_back();
      if (run.empty()) run = " ";
    }
    TFormulaPtr element = RunElement(run, codes[i]);
    if (!element) WarnBadRun(run);
    chain->Append(std::move(element));
  }
  const TFormulaLine measured(std::move(chain), fontName, PointSize(size + SpecSizeDelta + extraSize), canvas);
  height = measured.Height();
  width = static_cast<int>(measured.Width() + leading);
}

void MeasureQuotedSpecLine(const QPaintDevice* canvas, const std::string& fontName, int size, int& height,
                           int& width, const std::string& text, int extraSize) {
  height = 0;
  width = 0;
  std::string line = text;
  std::replace(line.begin(), line.end(), '\x02', '"');
  std::string rest = line;
  if (!line.empty() && line[0] == '"') {
    const std::string label = GetField(line, " ", 1, false, true, true);
    MeasureSpecLine(canvas, fontName, size, height, width, label, extraSize);
    rest = GetField(line, " ", 2, false, true, true, true);
    if (ExpandLeadingSpacingTag(rest, " ").compare(0, 1, " ") != 0) rest = " " + rest;
  }
  const TFormulaLine measured(ChainOfText(rest, false, true), fontName, PointSize(size + SpecSizeDelta), canvas);
  width += measured.Width();
}

int SpecBlankWidth(const QPaintDevice* canvas, const std::string& fontName, int size) {
  auto chain = std::make_unique<TFormulaChain>();
  chain->Append(std::make_unique<TFormulaText>(std::string(" "), TFormulaText::Style{}));
  return TFormulaLine(std::move(chain), fontName, PointSize(size + SpecSizeDelta), canvas).Width();
}

namespace {

// The figures of plain texts (no tags: one run in the line's own face), kept while the line
// breaker measures the same words paragraph after paragraph. A text with tags goes through the
// whole chain every time, as formulas and colours act on the state around them.
class PlainFigures {
 public:
  int* Find(const QPaintDevice* canvas, const std::string& face, int size, int kind, const std::string& text) {
    if (!TextWidthCacheEnabled() || !canvas || text.find('[') != std::string::npos) return nullptr;
    // Heights on a device that takes another's line heights are that device's, not its own.
    if (kind != 0 && HasDeviceLayoutHeights(canvas)) return nullptr;
    // A canvas counts by its resolution, as the widths kept below this cache do.
    const long long dpi = canvas->logicalDpiX() * 100000LL + canvas->logicalDpiY();
    if (generation_ != TextWidthCacheGeneration()) {
      contexts_.clear();
      last_ = nullptr;
      generation_ = TextWidthCacheGeneration();
    }
    if (!last_ || !last_->Is(dpi, face, size, kind)) {
      last_ = nullptr;
      for (const auto& c : contexts_)
        if (c->Is(dpi, face, size, kind)) last_ = c.get();
      if (!last_) {
        contexts_.push_back(std::make_unique<Context>(Context{dpi, face, size, kind, {}}));
        last_ = contexts_.back().get();
      }
    }
    if (last_->figures.size() >= Bound) last_->figures.clear();
    return &last_->figures.try_emplace(text, Unknown).first->second;
  }
  static constexpr int Unknown = std::numeric_limits<int>::min();

 private:
  // The figures of one face at one size at one resolution.
  struct Context {
    long long dpi;
    std::string face;
    int size, kind;
    std::unordered_map<std::string, int> figures;
    bool Is(long long d, const std::string& f, int s, int k) const { return dpi == d && size == s && kind == k && face == f; }
  };
  static constexpr size_t Bound = 100000;
  std::vector<std::unique_ptr<Context>> contexts_;
  Context* last_ = nullptr;
  unsigned generation_ = 0;
};

}  // namespace

int CanvasSpecTextWidth(const QPaintDevice* canvas, const std::string& fontName, int size, int extraSize, int kind,
                        const std::string& text) {
  if (text.empty()) return 0;
  static PlainFigures plain;
  const int pointSize = size + SpecSizeDelta + extraSize;
  const std::string documentFace = fontName.empty() ? SpecDefaultFace() : std::string();
  int* kept = plain.Find(canvas, fontName.empty() ? documentFace : fontName, pointSize, kind, text);
  if (kept && *kept != PlainFigures::Unknown) {
    FormulaColour = QColor();  // as building the chain leaves it
    return *kept;
  }
  const TFormulaLine measured(ChainOfText(text, true, false), fontName, PointSize(pointSize), canvas);
  const int figure = Metric(measured, kind);
  if (kept) *kept = figure;
  return figure;
}

int PrinterSpecTextWidth(const std::string& fontName, int size, const std::string& text, int extraSize, int kind) {
  if (text.empty()) return 0;
  return CanvasSpecTextWidth(SpecPrinterCanvas(), fontName, size, extraSize, kind, text);
}

int CanvasCharsInWidth(const QPaintDevice* canvas, const std::string& fontName, int size, int width) {
  const int average = AverageCharWidth(canvas, fontName, size + SpecSizeDelta);
  return static_cast<int>(SpecRound(static_cast<long double>(width) / average));
}

int PrinterCharsInWidth(const std::string& fontName, int size, int width) {
  return CanvasCharsInWidth(SpecPrinterCanvas(), fontName, size, width);
}

void GetPrinterPageCapacity(int& lines, int& chars) {
  const QPaintDevice* page = SpecPrinterCanvas();
  const int dpiX = page->logicalDpiX(), dpiY = page->logicalDpiY();
  SpecPageWidth = page->width();
  SpecPageHeight = page->height();
  int marginX = 0, marginY = 0;
  SpecPageMargins(dpiX, dpiY, marginX, marginY);
  QFont font(ToQt(SpecDefaultFace()));
  font.setPointSizeF(std::max(1, SpecPrinterFontSize));
  const QFontMetricsF fm(font, page);
  const QString sample = ToQt(CharacterSample());
  const long long h = SpecRound(fm.height()) + 2;
  const long long w = std::max<long long>(1, SpecRound(fm.horizontalAdvance(sample)) / 224);
  lines = static_cast<int>(SpecRound(static_cast<long double>(SpecPageHeight - 2 * marginY) / h));
  chars = static_cast<int>(SpecRound(static_cast<long double>(SpecPageWidth - 2 * marginX) / w));
}

void SpecPageMargins(int dpiX, int dpiY, int& horizontal, int& vertical) {
  horizontal = static_cast<int>(SpecRound(dpiX / 2.54L * 1.7L));
  vertical = static_cast<int>(SpecRound(dpiY / 2.54L * 2.1L));
}

bool IsTrueTypeFontInstalled(const QPaintDevice*, const std::string& fontName) {
  const QStringList families = QFontDatabase::families();
  const auto installed = [&](const QString& wanted) {
    for (auto it = families.crbegin(); it != families.crend(); ++it)
      if (it->compare(wanted, Qt::CaseInsensitive) == 0 && QFontDatabase::isScalable(*it)) return true;
    return false;
  };
  const QString wanted = ToQt(fontName);
  if (wanted.isEmpty()) return false;
  if (installed(wanted)) return true;
  // A font of the same metrics that the start made stand in for it (a font substitution) is as good.
  for (const QString& standIn : QFont::substitutes(wanted))
    if (installed(standIn)) return true;
  return false;
}

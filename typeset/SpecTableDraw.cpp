// The drawing of table lines: placement, title, rules, cells and cell settings, on the drawing
// target in force (viewer pixels on the screen, printer pixels on a page image).
#include "typeset/SpecTableDraw.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"
#include "markup/TableModel.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

int Rounded(long double x) { return static_cast<int>(SpecRound(x)); }

// Grid pixels (the table editor's screen pixels) in the target's pixels.
int GridX(long long pixels) { return SpecTarget().Viewer() ? static_cast<int>(pixels) : Rounded(pixels * SpecScaleX); }
int GridY(long long pixels) { return SpecTarget().Viewer() ? static_cast<int>(pixels) : Rounded(pixels * SpecScaleY); }

// The table being drawn: its file's values and its rectangle in the target's pixels. Column and
// row positions are sums of the widths and heights each scaled on its own; the width and height
// are the grid's sums scaled once.
struct DrawnTable {
  TTableModel model;
  std::string path;
  std::vector<int> xs, ys;  // x(j) - Left for j = 0 .. ColCount, y(i) - Top for i = 0 .. RowCount
  int width = 0, height = 0;
  int left = 0, top = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  int X(int col) const { return left + xs[static_cast<size_t>(col)]; }
  int Y(int row) const { return top + ys[static_cast<size_t>(row)]; }
  bool Flag(TableFlag f) const { return model.Flag(f); }
};

void MeasureGrid(DrawnTable& t) {
  t.xs.assign(1, 0);
  for (int c = 0; c < t.model.ColCount(); ++c) t.xs.push_back(t.xs.back() + GridX(SpecTableCellWidth(t.model, c)));
  t.ys.assign(1, 0);
  for (int r = 0; r < t.model.RowCount(); ++r) t.ys.push_back(t.ys.back() + GridY(SpecTableCellHeight(t.model, r)));
  t.width = GridX(SpecTableGridWidth(t.model));
  t.height = GridY(SpecTableGridHeight(t.model));
}

// The sum of the scaled widths (heights) of columns (rows) first .. last, inside the grid's 100.
int SpanX(const TTableModel& table, int first, int last) {
  int sum = 0;
  for (int c = std::max(first, 0); c <= std::min(last, TTableModel::MaxCount - 1); ++c)
    sum += GridX(SpecTableCellWidth(table, c));
  return sum;
}
int SpanY(const TTableModel& table, int first, int last) {
  int sum = 0;
  for (int r = std::max(first, 0); r <= std::min(last, TTableModel::MaxCount - 1); ++r)
    sum += GridY(SpecTableCellHeight(table, r));
  return sum;
}

// ---- Chains ----

// A title or cell line as one chain of its styled and coloured runs: an empty run is a blank,
// formulas stand on the line (no raising or lowering). False for a formula the layer cannot read.
bool LineChain(const std::string& text, std::unique_ptr<TFormulaChain>& chain) {
  TStringList runs, codes, colours;
  SplitStyledRuns(text, runs, codes);
  SplitColourRuns(runs, codes, colours);
  chain = std::make_unique<TFormulaChain>();
  bool ok = true;
  for (int i = 0; i < runs.Count() && ok; ++i) {
    SetCurrentColour(colours[i]);
    const std::string run = runs[i].empty() ? std::string(" ") : runs[i];
    bool formula = false;
    TFormulaPtr element = SpecDrawnRunElement(run, codes[i], formula, WithoutRaiseMark);
    if (formula && !element) ok = false;
    else chain->Append(element ? std::move(element) : std::make_unique<TFormulaText>(run, TFormulaText::Style{}));
  }
  SetCurrentColour("");
  if (chain->Empty()) chain->Append(std::make_unique<TFormulaText>(std::string(" "), TFormulaText::Style{}));
  return ok;
}

// The cells' font and size: "Courier New" with CellFont, else the document font; the body size
// of the size class, one smaller or larger by the size flags.
std::string CellFace(const TTableModel& table) {
  return table.Flag(TableFlag::CellFont) ? std::string("Courier New") : SpecDefaultFace();
}
long double CellSize(const TTableModel& table) {
  const int size = SpecSizeDelta + SpecTableSizeStep(table);
  if (SpecTarget().Viewer()) return SpecBaseScreenFontSize + size;
  return SpecRound((SpecBasePrinterFontSize + size) * SpecPrintFontScale);
}

// ---- Painting ----

int PenWidth() { return SpecTarget().Viewer() ? 1 : 3; }

// Line segments drawn as the rules are: from the first point up to (not including) the second.
class Rules {
 public:
  void Add(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    // The end point itself stays blank, as a pen moved to it draws.
    if (y1 == y2) x2 += x2 > x1 ? -1 : 1;
    else if (x1 == x2) y2 += y2 > y1 ? -1 : 1;
    lines_.emplace_back(x1, y1, x2, y2);
  }
  void Paint(int top, int bottom) const {
    if (lines_.empty()) return;
    SpecTarget().Paint(top - PenWidth(), bottom + PenWidth(), [this](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::black, PenWidth(), Qt::SolidLine, Qt::SquareCap));
      for (const QLine& line : lines_) p.drawLine(line);
    });
  }

 private:
  std::vector<QLine> lines_;
};

// Fills the rectangle (left, top) .. (right, bottom), the right and bottom edges outside it.
void Fill(int left, int top, int right, int bottom, const QColor& colour) {
  if (right <= left || bottom <= top) return;
  SpecTarget().Paint(top, bottom, [&](QPainter& p) { p.fillRect(QRect(left, top, right - left, bottom - top), colour); });
}

// ---- Rules ----

void DrawRules(const DrawnTable& t) {
  const TTableModel& m = t.model;
  const int fc = m.FixedCols(), fr = m.FixedRows(), cols = m.ColCount(), rows = m.RowCount();
  const bool fv = t.Flag(TableFlag::FixedVertLine), fh = t.Flag(TableFlag::FixedHorzLine);
  const bool v = t.Flag(TableFlag::VertLine), h = t.Flag(TableFlag::HorzLine), a = t.Flag(TableFlag::ArndLine);
  const int left = t.left, top = t.top, right = t.Right(), bottom = t.Bottom();
  const int xF = t.X(fc), yF = t.Y(fr);
  const bool fixedRowsFramed = fh || fr == 0;
  Rules rules;
  // Body row lines, and their part in the fixed columns.
  for (int i = fr; i < rows; ++i) {
    const int y = t.Y(i);
    if (h ? !(y == top && a) : (i == fr && !a)) rules.Add(xF, y, right, y);
    if (!(!fh && fr != 0) && fv) rules.Add(left, y, xF, y);
  }
  // Top and bottom edges.
  if (!a) {
    const int from = fixedRowsFramed && fv ? left : xF;
    rules.Add(from, top, right, top);
    rules.Add(from, bottom, right, bottom);
  }
  // Body column lines.
  for (int j = fc; j < cols; ++j) {
    const int x = t.X(j);
    if (v ? !(x == left && a) : (j == fc && !a)) rules.Add(x, yF, x, bottom);
  }
  // Left and right edges.
  if (!a) {
    const int x = fv ? left : xF;
    const int from = fixedRowsFramed ? top : yF;
    const bool longRight = fv || !fixedRowsFramed;
    rules.Add(x, from, x, bottom);
    rules.Add(right, from, right, bottom + (longRight ? 1 : 0));
  }
  // The lines of the fixed columns and of the fixed rows.
  if (fh && fr > 0)
    for (int i = 0; i <= rows; ++i) rules.Add(left, t.Y(i), xF, t.Y(i));
  // The fixed cells' column lines: those of the fixed columns, and those of a header row over a
  // table without fixed columns, which no other line divides.
  if (fv && (fc > 0 || fr > 0))
    for (int j = 0; j <= cols; ++j) rules.Add(t.X(j), top, t.X(j), yF);
  rules.Paint(top, bottom + 1);
}

// ---- Cells ----

// The text between "[fn](" and its matching ")", the tag taken out of the line; false when the
// line holds none.
bool TakeFillTag(std::string& line, std::string& colour) {
  const size_t at = line.find("[fn](");
  if (at == std::string::npos) return false;
  const int close = FindMatchingClose(line.substr(at + 4), "(", ")", 1);
  const size_t end = close > 0 ? at + 4 + static_cast<size_t>(close) : line.size();
  colour = line.substr(at + 5, (close > 0 ? end - 1 : end) - at - 5);
  line.erase(at, end - at);
  return true;
}

// A leading "[dg](" N ")" or "[dg](" N "%)": N (0 when not a number, at most 100), the tag taken
// out and the blanks after it.
bool TakeDiagonalTag(std::string& line, int& percent) {
  if (!StartsWith(line, "[dg](")) return false;
  const int close = FindMatchingClose(line, "(", ")", 5);
  const size_t end = close > 0 ? static_cast<size_t>(close) : line.size();
  std::string n = line.substr(5, (close > 0 ? end - 1 : end) - 5);
  if (EndsWith(n, "%")) n.pop_back();
  percent = 0;
  if (!IsDigits(n) || !ParseIntText(n, percent)) percent = 0;
  percent = std::min(percent, 100);
  line = TrimLeft(line.substr(end));
  return true;
}

// A line of a cell or setting: "[sp]" at its start puts it at the left; the line without it.
bool TakeLeftMark(std::string& line) {
  if (!StartsWith(line, "[sp]") || StartsWith(line, "[sp](")) return false;
  line.erase(0, 4);
  return true;
}

// Where a line of a cell (or of a setting's area) stands across its area w pixels wide: a line
// holding alignment marks is set at the area's width less a blank on each side, as the marks
// set any line (SpecAlignedLine), "[sp]" at its start puts it at the left (0), any other is
// centred (-1). line becomes the line as it is drawn.
int CellLineLeft(const DrawnTable& t, std::string& line, int w) {
  if (!SpecHoldsAlignMark(line)) return TakeLeftMark(line) ? 0 : -1;
  TakeLeftMark(line);
  const SpecDrawTarget& target = SpecTarget();
  const std::string face = CellFace(t.model);
  const int size = static_cast<int>(SpecRound(CellSize(t.model)));
  const int blank = std::max(1, SpecBlankWidth(target.DrawCanvas ? target.DrawCanvas : target.Canvas, face, size - SpecSizeDelta));
  line = SpecTargetAlignedLine(face, size, line, std::max(1, w - 2 * blank));
  return blank;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find_first_of("\r\n"); at != std::string::npos; at = text.find_first_of("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
  }
  lines.push_back(text.substr(from));
  return lines;
}

// A cell's line as its marks leave it to be set: the fill, the diagonal and the left mark taken
// off (kept in lead, which goes in front of the line's first piece), the text.
std::string CellLineText(std::string line, std::string& lead, bool& left) {
  lead.clear();
  std::string colour;
  if (TakeFillTag(line, colour)) lead += "[fn](" + colour + ")";
  int percent = 0;
  const std::string withDiagonal = line;
  if (TakeDiagonalTag(line, percent)) lead += withDiagonal.substr(0, withDiagonal.size() - line.size());
  left = TakeLeftMark(line);
  return line;
}

}  // namespace

void SpecFitTableCells(TTableModel& table) {
  const QPaintDevice* canvas = SpecViewerImage::Canvas();
  const std::string face = CellFace(table);
  const int size = SpecBaseScreenFontSize + SpecTableSizeStep(table);
  const int blank = std::max(1, SpecBlankWidth(canvas, face, size));
  const int blankHeight = std::max(1, CanvasSpecTextWidth(canvas, face, size, 0, 1, " "));
  for (int r = 0; r < table.RowCount(); ++r) {
    long long need = 0;
    for (int c = 0; c < table.ColCount(); ++c) {
      const std::string cell = table.Cell(c, r);
      if (cell.empty()) continue;
      // A line the cell holds (inside its rules) stays. A line set by its marks is set a blank in
      // from each side; one broken is filled to that, and one more blank for a line set by its
      // marks: measured on paper it may come out a little wider than here.
      const int inside = SpecTableCellWidth(table, c) - 2;
      const auto roomFor = [&](const std::string& text) {
        return SpecTableCellWidth(table, c) - (SpecHoldsAlignMark(text) ? 3 : 2) * blank;
      };
      std::vector<std::string> fitted;
      long long height = 0;
      bool changed = false;
      // Each line takes its own height (a formula's line as much as the formula), as the cell
      // is drawn: the row grows to hold them all.
      const auto lineHeight = [&](const std::string& text) {
        return std::max(blankHeight, CanvasSpecTextWidth(canvas, face, size, 0, 1, LinksAsDisplayText(text)));
      };
      for (const std::string& line : LinesOf(cell)) {
        std::string lead;
        bool left = false;
        const std::string text = CellLineText(line, lead, left);
        const bool holds = !SpecHoldsAlignMark(text) &&
                           CanvasSpecTextWidth(canvas, face, size, 0, 0, LinksAsDisplayText(text)) <= inside;
        const std::vector<std::string> pieces =
            holds ? std::vector<std::string>{text} : SpecWrappedLines(canvas, face, size, text, roomFor(text));
        if (pieces.size() <= 1) {
          fitted.push_back(line);
          height += lineHeight(text);
          continue;
        }
        changed = true;
        for (size_t k = 0; k < pieces.size(); ++k) {
          fitted.push_back((k == 0 ? lead : std::string()) + (left ? "[sp]" : "") + pieces[k]);
          height += lineHeight(pieces[k]);
        }
      }
      need = std::max(need, height);
      if (!changed) continue;
      std::string joined;
      for (size_t k = 0; k < fitted.size(); ++k) joined += (k ? "\r\n" : "") + fitted[k];
      table.SetCell(c, r, joined);
    }
    if (need + 2 > SpecTableCellHeight(table, r))
      table.SetRowHeight(r, static_cast<int>(std::min<long long>(need + 2, SpecPictureSizeLimit)));
  }
}

int SpecNumberTableCellLinks(TTableModel& table, int first) {
  int count = 0;
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      std::string cell = table.Cell(c, r);
      if (cell.find("[r](") == std::string::npos) continue;
      std::string result;
      size_t at = 0;
      for (size_t tag = cell.find("[r]("); tag != std::string::npos; tag = cell.find("[r](", at)) {
        const int close = FindMatchingClose(cell, "(", ")", static_cast<int>(tag) + 4);
        const size_t comma = cell.find(',', tag);
        if (close == 0 || comma == std::string::npos || comma >= static_cast<size_t>(close) ||
            !IsValidLinkTag(cell.substr(tag, static_cast<size_t>(close) - tag)))
          break;  // a malformed tag stays as it stands
        const std::string target = Trim(cell.substr(tag + 4, comma - tag - 4));
        const int n = first < 0 ? AddSpecLink(target) : first + count;
        ++count;
        result += cell.substr(at, tag - at) + "[r](" + std::to_string(n) + cell.substr(comma, static_cast<size_t>(close) - comma);
        at = static_cast<size_t>(close);
      }
      table.SetCell(c, r, result + cell.substr(at));
    }
  return count;
}

std::vector<std::string> SpecTakeTableCellBookmarks(TTableModel& table) {
  std::vector<std::string> names;
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      std::string cell = table.Cell(c, r);
      if (cell.find("[m](") == std::string::npos) continue;
      for (size_t tag = cell.find("[m]("); tag != std::string::npos; tag = cell.find("[m](", tag)) {
        const int close = FindMatchingClose(cell, "(", ")", static_cast<int>(tag) + 4);
        if (close == 0) break;
        size_t end = static_cast<size_t>(close);
        names.push_back(cell.substr(tag + 4, end - 1 - (tag + 4)));
        if (tag > 0 && cell[tag - 1] == ' ' && end < cell.size() && cell[end] == ' ') ++end;
        cell.erase(tag, end - tag);
      }
      table.SetCell(c, r, cell);
    }
  return names;
}

namespace {

// The links of a cell's line drawn in a cell at x, its top at y, on the target: each measured into
// the link lists where it stands (over its text on the line as it is drawn) and shown as its text,
// blue on paper. line becomes the line to draw; drawnLeft gives where that line starts in the
// cell.
void MeasureCellLinks(std::string& line, const std::string& face, long double size, int x, int y,
                      const std::function<int(const std::string&)>& drawnLeft) {
  const SpecDrawTarget& target = SpecTarget();
  struct Found {
    int n;
    std::string shown, before;
  };
  std::vector<Found> links;
  std::string drawn;
  size_t at = 0;
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", at)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    const std::string inner = close > 0 ? line.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4)) : std::string();
    const size_t quote = inner.find('"');
    int n = -1;
    if (close == 0 || quote == std::string::npos || inner.size() < quote + 2 ||
        !ParseIntText(Trim(inner.substr(0, inner.find(','))), n) || n < 0 || n >= SpecLinkTargets.Count())
      break;
    std::string shown = inner.substr(quote + 1, inner.size() - quote - 2);
    if (shown == "pglink") shown = SpecLinkPageNumber(SpecLinkTargets[n]);
    drawn += line.substr(at, tag - at);
    links.push_back({n, shown, drawn});
    drawn += target.Viewer() ? shown : "[cl](blue)" + shown + "[cl](none)";
    at = static_cast<size_t>(close);
  }
  line = drawn + line.substr(at);
  if (links.empty()) return;
  const auto measure = [&](const std::string& text, int kind) {
    std::unique_ptr<TFormulaChain> chain;
    if (text.empty() || !LineChain(text, chain)) return 0;
    const TFormulaLine l = target.Line(std::move(chain), face, size);
    return kind == 0 ? l.Width() : l.Height();
  };
  const int left = x + drawnLeft(line);
  for (const Found& f : links) {
    const int wB = measure(f.before, 0), wL = measure(f.shown, 0), hL = measure(f.shown, 1);
    SpecLinkRectLeft[f.n] = std::to_string(left + wB);
    SpecLinkRectRight[f.n] = std::to_string(left + wB + wL);
    SpecLinkRectTop[f.n] = std::to_string(y);
    SpecLinkRectBottom[f.n] = std::to_string(y + hL);
    SpecLinkInfo[f.n] = f.shown + "%" + std::to_string(wL) + "%" + std::to_string(hL) + "%" +
                        (target.Viewer() ? "\"" + face + "\"%" + std::to_string(static_cast<int>(SpecRound(size))) + "%0"
                                         : std::to_string(SpecRun().SpecCurrentPage));
  }
}

// Where the lines of a cell stand down its row rh pixels high, their heights given (each with
// the room above a part taller than its letters): one line in the middle; several one below the
// other, each as high as it is, the row's room left over shared out evenly after each, so that
// lines of one height stand as evenly as before and a formula's line takes its own height.
std::vector<int> CellLineTops(const std::vector<int>& heights, int rh) {
  const int n = static_cast<int>(heights.size());
  if (n == 1) return {Rounded((rh - heights[0]) / 2.0L)};
  long long sum = 0;
  for (const int h : heights) sum += h;
  const long double spare = rh - static_cast<long double>(sum);
  std::vector<int> tops;
  long long above = 0;
  for (int i = 0; i < n; ++i) {
    tops.push_back(static_cast<int>(above + SpecRound(spare / n * i)));
    above += heights[static_cast<size_t>(i)];
  }
  return tops;
}

bool DrawCells(const DrawnTable& t) {
  const TTableModel& m = t.model;
  const std::string face = CellFace(m);
  const long double size = CellSize(m);
  const int insetX = SpecTarget().Viewer() ? 1 : Rounded(SpecScaleX);
  const int insetY = SpecTarget().Viewer() ? 1 : Rounded(SpecScaleY);
  const auto chainOf = [&face, &size](const std::string& text, std::unique_ptr<TFormulaLine>& line) {
    std::unique_ptr<TFormulaChain> c;
    if (!LineChain(text, c)) return false;
    line = std::make_unique<TFormulaLine>(SpecTarget().Line(std::move(c), face, size));
    return true;
  };
  // An empty line of a cell takes the height of a line of its letters.
  std::unique_ptr<TFormulaLine> blankLine;
  if (!chainOf(" ", blankLine)) return false;
  const int blankHeight = blankLine->Height();
  for (int c = 0; c < m.ColCount(); ++c)
    for (int r = 0; r < m.RowCount(); ++r) {
      const int x = t.X(c), y = t.Y(r);
      const int cw = t.xs[static_cast<size_t>(c) + 1] - t.xs[static_cast<size_t>(c)];
      const int rh = t.ys[static_cast<size_t>(r) + 1] - t.ys[static_cast<size_t>(r)];
      const std::vector<std::string> source = LinesOf(m.Cell(c, r));
      const int n = static_cast<int>(source.size());
      // Each line as it is set across the cell, and its height as it is drawn.
      std::vector<std::string> lines;
      std::vector<int> lefts, heights, leads;
      for (int i = 0; i < n; ++i) {
        std::string line = source[static_cast<size_t>(i)];
        std::string name;
        // "none" and names the set does not know fill nothing.
        if (TakeFillTag(line, name)) {
          const QColor colour = ColourByName(Trim(name));
          if (colour.isValid() && colour != SpecPageColour) Fill(x + insetX, y + insetY, x + cw - insetX, y + rh - insetY, colour);
        }
        int percent = 0;
        if (TakeDiagonalTag(line, percent)) {
          Rules diagonal;
          const int x1 = x + Rounded(cw / 100.0L * percent), x2 = x + Rounded(cw / 100.0L * (100 - percent));
          SpecTarget().Paint(y, y + rh, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(Qt::black, PenWidth()));
            p.drawLine(x1, y, x2, y + rh);
          });
        }
        lefts.push_back(CellLineLeft(t, line, cw));
        int height = blankHeight, lead = 0;
        if (!line.empty()) {
          std::unique_ptr<TFormulaLine> measured;
          if (!chainOf(LinksAsDisplayText(line), measured)) return false;
          lead = SpecLineLead(*measured);
          height = measured->Height();
        }
        lines.push_back(line);
        leads.push_back(lead);
        heights.push_back(height + lead);
      }
      const std::vector<int> tops = CellLineTops(heights, rh);
      for (int i = 0; i < n; ++i) {
        std::string& line = lines[static_cast<size_t>(i)];
        const int left = lefts[static_cast<size_t>(i)];
        const int top = y + tops[static_cast<size_t>(i)] + leads[static_cast<size_t>(i)];
        // An empty line leaves nothing to see: a table of empty cells costs no chains.
        if (line.empty()) continue;
        // A line with links: each measured where it will stand, the line's place in the cell
        // taken from the line as it is drawn, its links shown as their texts.
        if (Holds(line, "[r](")) {
          MeasureCellLinks(line, face, size, x, top, [&](const std::string& shown) {
            std::unique_ptr<TFormulaLine> drawn;
            return left >= 0 ? left : Rounded((cw - (chainOf(shown, drawn) ? drawn->Width() : 0)) / 2.0L);
          });
        }
        std::unique_ptr<TFormulaLine> drawn;
        if (!chainOf(line, drawn)) return false;
        const int dx = left >= 0 ? left : Rounded((cw - drawn->Width()) / 2.0L);
        SpecPaintLine(*drawn, x + dx, top);
      }
    }
  return true;
}

// ---- Cell settings ----

// A range "a:b" or "n", each negative bound counted back from base: false when a bound is then
// not a number of digits.
bool NormalRange(const std::string& range, int base, int& first, int& last) {
  const size_t colon = range.find(':');
  const std::string bounds[2] = {range.substr(0, colon),
                                 colon == std::string::npos ? range : range.substr(colon + 1)};
  int values[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string b = Trim(bounds[k]);
    int value = 0;
    if (StartsWith(b, "-") && ParseIntText(b, value)) value = base + value;
    else if (!IsDigits(b) || !ParseIntText(b, value)) return false;
    if (value < 0) return false;
    values[k] = value;
  }
  first = values[0];
  last = values[1];
  return true;
}

// The header rows cleared, and the fixed columns of a row range: the page colour over the inner
// lines and texts that the rules and cells put there.
void ClearHeaderRows(const DrawnTable& t) {
  const TTableModel& m = t.model;
  const long long gridWidth = SpecTableGridWidth(m);
  long long fixedHeight = 0;
  for (int r = 0; r < m.FixedRows(); ++r) fixedHeight += SpecTableCellHeight(m, r);
  if (SpecTarget().Viewer())
    Fill(t.left + 1, t.top + 1, t.left + static_cast<int>(gridWidth) - 1, t.top + static_cast<int>(fixedHeight),
         SpecPageColour);
  else
    Fill(t.left + Rounded(SpecScaleX), t.top + Rounded(SpecScaleY), t.left + Rounded((gridWidth - 4) * SpecScaleX),
         t.top + Rounded(fixedHeight * SpecScaleY), SpecPageColour);
}

void ClearFixedColumns(const DrawnTable& t, int firstRow, int lastRow) {
  const TTableModel& m = t.model;
  long long ha = 0, hb = 0, wf = 0;
  for (int r = 0; r <= std::min(lastRow, TTableModel::MaxCount - 1); ++r) {
    if (r < firstRow) ha += SpecTableCellHeight(m, r);
    hb += SpecTableCellHeight(m, r);
  }
  for (int c = 0; c < m.FixedCols(); ++c) wf += SpecTableCellWidth(m, c);
  if (SpecTarget().Viewer())
    Fill(t.left + 1, t.top + static_cast<int>(ha) + 1, t.left + static_cast<int>(wf), t.top + static_cast<int>(hb) - 1,
         SpecPageColour);
  else
    Fill(t.left + Rounded(SpecScaleX), t.top + Rounded((ha + 4) * SpecScaleY), t.left + Rounded(wf * SpecScaleX),
         t.top + Rounded((hb - 4) * SpecScaleY), SpecPageColour);
}

// A picture of a setting: "/..." as it stands, else beside the table file ("../" climbs).
bool DrawSettingPicture(const DrawnTable& t, const std::string& name, int x, int y, int w, int h) {
  const std::string path = SpecPicturePathIn(Trim(name), ParentDir(t.path));
  QImage image;
  std::string reason;
  if (path.empty() || !FileExists(path) || !LoadSpecPicture(path, image, reason)) {
    std::string text = TranslateStr("Нет файла Картинки") + "\r\n" + (path.empty() ? name : path);
    if (!reason.empty()) text += "\r\n" + reason;
    ShowMsg(text, 1);
    return false;
  }
  const QRect box(QPoint(x + 2, y + 2), QPoint(x + w - 3, y + h - 3));
  if (box.width() <= 0 || box.height() <= 0) return true;
  SpecTarget().Paint(box.top(), box.bottom(), [&](QPainter& p) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(box, image);
  });
  return true;
}

bool DrawSettingText(const DrawnTable& t, const std::string& value, int x, int y, int w, int h) {
  std::vector<std::string> lines;
  std::string rest = value;
  for (size_t br = rest.find("[br]"); br != std::string::npos; br = rest.find("[br]")) {
    lines.push_back(rest.substr(0, br));
    rest.erase(0, br + 4);
  }
  lines.push_back(rest);
  const int n = static_cast<int>(lines.size());
  const std::string face = CellFace(t.model);
  const long double size = CellSize(t.model);
  for (int g = 0; g < n; ++g) {
    std::string line = lines[static_cast<size_t>(g)];
    const int left = CellLineLeft(t, line, w);
    std::unique_ptr<TFormulaChain> chain;
    if (!LineChain(line, chain)) return false;
    const TFormulaLine drawn = SpecTarget().Line(std::move(chain), face, size);
    const int dx = left >= 0 ? left : Rounded((w - drawn.Width()) / 2.0L);
    const int dy = Rounded(drawn.Height() * static_cast<long double>(g) + (h - n * static_cast<long double>(drawn.Height())) / 2);
    SpecPaintLine(drawn, x + dx, y + dy);
  }
  return true;
}

enum class SettingsEnd { Drawn, BadRange, Failed };

SettingsEnd DrawCellSettings(const DrawnTable& t, const std::vector<SpecTableCellSetting>& settings) {
  if (settings.empty()) return SettingsEnd::Drawn;
  const TTableModel& m = t.model;
  if (m.FixedRows() != 0) ClearHeaderRows(t);
  struct Block {
    int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
  };
  std::vector<Block> blocks(settings.size());
  for (size_t k = 0; k < settings.size(); ++k)
    if (!NormalRange(settings[k].Cols, m.ColCount(), blocks[k].c1, blocks[k].c2)) return SettingsEnd::BadRange;
  for (size_t k = 0; k < settings.size(); ++k) {
    if (!NormalRange(settings[k].Rows, m.FixedRows(), blocks[k].r1, blocks[k].r2)) return SettingsEnd::BadRange;
    if (m.FixedCols() != 0) ClearFixedColumns(t, blocks[k].r1, blocks[k].r2);
  }
  for (size_t k = 0; k < settings.size(); ++k) {
    const Block& b = blocks[k];
    const int x = t.left + SpanX(m, 0, b.c1 - 1), w = SpanX(m, b.c1, b.c2);
    const int y = t.top + SpanY(m, 0, b.r1 - 1), h = SpanY(m, b.r1, b.r2);
    Rules rules;
    if (b.c1 > 0) rules.Add(x, y, x, y + h);
    if (b.r1 < m.FixedRows() - 1) rules.Add(x, y + h, x + w, y + h);
    rules.Paint(y, y + h);
    const std::string value = Trim(settings[k].Value);
    if (StartsWith(value, "img:")) {
      if (!DrawSettingPicture(t, value.substr(4), x, y, w, h)) return SettingsEnd::Failed;
    } else if (!value.empty() && !DrawSettingText(t, settings[k].Value, x, y, w, h)) {
      return SettingsEnd::Failed;
    }
  }
  return SettingsEnd::Drawn;
}

// ---- The title ----

// The title lines drawn from Top down, each aligned in the table's width; Top (and with it the
// table's rectangle) and LineAdvance grow by every line.
bool DrawTitle(DrawnTable& t) {
  SpecRunState& r = SpecRun();
  const TTableModel& m = t.model;
  const char* open = m.Flag(TableFlag::TitlBold) ? "[b]" : m.Flag(TableFlag::TitlItalic) ? "[i]" : m.Flag(TableFlag::TitlUnderline) ? "[u]" : "";
  const char* close = m.Flag(TableFlag::TitlBold) ? "[/b]" : m.Flag(TableFlag::TitlItalic) ? "[/i]" : m.Flag(TableFlag::TitlUnderline) ? "[/u]" : "";
  const long double size = SpecTarget().DrawSize(SpecTableSizeStep(m));
  for (const std::string& text : SpecTableTitleLines(m)) {
    std::unique_ptr<TFormulaChain> chain;
    // Every line keeps the style: the title is one styled text cut into lines.
    if (!LineChain(open + text + close, chain)) return false;
    const TFormulaLine drawn = SpecTarget().Line(std::move(chain), SpecDefaultFace(), size);
    int x = t.left + Rounded((t.width - drawn.Width()) / 2.0L);
    if (m.Flag(TableFlag::TitlAlnLeft)) x = t.left;
    else if (m.Flag(TableFlag::TitlAlnRight)) x = t.left + t.width - drawn.Width();
    SpecPaintLine(drawn, x, t.top);
    t.top += drawn.Height();
    r.LineAdvance += drawn.Height();
  }
  return true;
}

// ---- Parts of a table taller than a page ----

// The table of a part: the header rows, then the body rows first .. last in their place.
void KeepPartRows(TTableModel& table, int first, int last) {
  const int fixed = table.FixedRows();
  const int count = std::clamp(last, first, table.RowCount() - 1) - first + 1;
  for (int k = 0; k < count; ++k) {
    table.SetRowHeight(fixed + k, table.RowHeight(first + k));
    for (int c = 0; c < table.ColCount(); ++c) table.SetCell(c, fixed + k, table.Cell(c, first + k));
  }
  table.SetRowCount(fixed + count);
}

// The cell settings a part draws: those of the header rows on every part; on the first part also
// those of its own body rows (there in their place). A setting whose rows are not numbers stays,
// so that it ends the settings on every part as on a whole table.
std::vector<SpecTableCellSetting> PartSettings(const std::vector<SpecTableCellSetting>& settings, int fixed,
                                               bool firstPart, int rowCount) {
  std::vector<SpecTableCellSetting> kept;
  for (const SpecTableCellSetting& s : settings) {
    int r1 = 0, r2 = 0;
    if (!NormalRange(s.Rows, fixed, r1, r2) || r2 < fixed || (firstPart && r2 < rowCount)) kept.push_back(s);
  }
  return kept;
}

// ---- The table line ----

bool DrawTable() {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  const SpecDrawTarget& target = SpecTarget();
  const TStringList& lines = r.SpecOutputLines;
  const int index = r.LineIndex;
  std::string line = lines[index];
  // A part of a table taller than a page stands alone: the parts before and after it are no row.
  int partFirst = 0, partLast = 0;
  const bool part = TakeSpecTablePart(line, partFirst, partLast);
  auto at = [&lines](int i) { return i >= 0 && i < lines.Count() ? Trim(lines[i]) : std::string(); };
  const std::string p1 = at(index - 1), p2 = at(index - 2), p3 = at(index - 3);
  const std::string next = at(index + 1), afterNext = at(index + 2);
  const bool firstOfRow = index == 0 || !Holds(p1, "[t]") || part;
  // 1., 2. A new group unless an object stands before; the text beside the table.
  if (index == 0 || part || !(Holds(p1, "[t]") || Holds(p1, "[g]") || Holds(p1, "[sz]()"))) {
    r.PictureGroupHeight = 0;
    r.PictureRowHeight = 0;
  }
  if (firstOfRow) r.TableRowOpen = false;
  r.TextBeside = StartsWith(next, "[pf]") || (StartsWith(next, "[sz]") && StartsWith(afterNext, "[pf]"));
  if (r.TextBeside) layout.GroupTop = r.CurY;
  r.TableBeside = true;
  // 3. - 5. The table read again; its size and spaces.
  const int firstLink = SpecTakeTableLinkMark(line);
  const SpecTableLine parts = ReadSpecTableLine(line);
  DrawnTable t;
  if (!LoadSpecTable(parts.File, t.model, false)) return false;  // pass 1 told of wide rows
  // The cells' links take the numbers pass 1 gave them; their bookmarks were recorded there.
  if (firstLink >= 0) SpecNumberTableCellLinks(t.model, firstLink);
  SpecTakeTableCellBookmarks(t.model);
  SpecFitTableCells(t.model);
  t.path = SpecPicturePath(parts.File);
  // A part: the header rows and its own body rows; the space and title above go with the first
  // part, those below with the last.
  const bool firstPart = !part || partFirst <= t.model.FixedRows();
  const bool lastPart = !part || partLast >= t.model.RowCount() - 1;
  std::vector<SpecTableCellSetting> settings = parts.Settings;
  if (part) {
    KeepPartRows(t.model, partFirst, partLast);
    settings = PartSettings(settings, t.model.FixedRows(), firstPart, t.model.RowCount());
  }
  MeasureGrid(t);
  const int topSpacing = firstPart ? Rounded(t.model.OffsTop() * static_cast<long double>(r.LineHeight) / 4) : 0;
  const int bottomSpacing = lastPart ? Rounded(t.model.OffsDown() * static_cast<long double>(r.LineHeight) / 4) : 0;
  // 6. How far text beside the table starts above it.
  if (p1 != "[sz]()") r.TableBesideOffset = 0;
  if (StartsWith(p1, "[g]") || (StartsWith(p1, "[sz]") && StartsWith(p2, "[g]")) ||
      (StartsWith(p1, "[sz]") && StartsWith(p2, "[sz]") && StartsWith(p3, "[g]"))) {
    r.PictureBeside = true;
    r.TableBesideOffset = r.LineAdvance;
  } else if (p1 == "[sz]()") {
    r.TableBesideOffset += r.LineAdvance;
  }
  // 7. The left offset by the offsets in blanks.
  const int offsLeft = t.model.OffsLeft(), offsRight = t.model.OffsRight();
  const long double textWidth = target.Viewer() ? r.TextWidth / SpecScaleX : r.TextWidth;
  const int centred = Rounded((textWidth - t.width) / 2);
  int leftOffset = offsLeft * r.BlankWidth;
  if (offsLeft == 0 && offsRight == 0) leftOffset = centred;
  else if (offsRight < offsLeft) leftOffset = Rounded(textWidth) - t.width - offsRight * r.BlankWidth;
  r.TableOffsLeft = offsLeft;
  r.TableOffsRight = offsRight;
  r.TableCentredLeft = centred;
  // 8. Beside a picture: up to the picture's top (the first table of a row only: the row's
  // tables share their top).
  if (r.PictureBeside) {
    if (Holds(p1, "[sz]()") || Holds(p2, "[sz]()")) {
      r.TableBesideOffset = r.PictureGroupHeight;
      r.PictureBeside = false;
    } else if (firstOfRow) {
      r.CurY -= r.LineAdvance;
      r.LineAdvance = std::max(t.height, r.LineAdvance);
    }
  }
  // 9. Placement: the first table of a row, a middle or the last one, or a table alone.
  if (StartsWith(next, "[t]") && !part) {
    t.top = r.CurY;
    if (firstOfRow) {
      t.left = r.LeftMargin + leftOffset;
      r.PictureRowHeight = t.height;
      r.LineAdvance = t.height;
    } else {
      t.left = r.TableRight + leftOffset;
      r.PictureRowHeight = std::max(r.PictureRowHeight, t.height);
    }
    r.TableRowOpen = true;
  } else if (r.TableRowOpen && !part) {
    t.left = r.TableRight + leftOffset;
    t.top = r.CurY;
    r.PictureRowHeight = std::max(r.PictureRowHeight, t.height);
    r.LineAdvance = r.PictureRowHeight;
    r.TableRowOpen = false;
  } else {
    t.left = r.LeftMargin + leftOffset;
    t.top = r.CurY + topSpacing;
    r.LineAdvance = topSpacing + t.height + bottomSpacing;
  }
  const bool titleBelow = t.model.Flag(TableFlag::TitlPlace);
  const bool hasTitle = !SpecTableTitleLines(t.model).empty() && (titleBelow ? lastPart : firstPart);
  const int halfLine = Rounded(r.LineHeight / 2.0L);
  // 10. The title above the table.
  if (hasTitle && !titleBelow) {
    if (!DrawTitle(t)) return false;
    t.top += halfLine;
    r.LineAdvance += halfLine;
  }
  // 11. Rules, cells, cell settings.
  DrawRules(t);
  if (!DrawCells(t)) return false;
  const SettingsEnd settingsEnd = DrawCellSettings(t, settings);
  if (settingsEnd == SettingsEnd::Failed) return false;
  if (settingsEnd == SettingsEnd::Drawn) {
    // 12. Room for the text beside the table.
    if (r.TableBeside && r.TextBeside) r.LineAdvance += halfLine + r.LineHeight;
    // 13. The title below the table.
    if (hasTitle && titleBelow) {
      const int gridTop = t.top;
      t.top = t.Bottom() + halfLine;
      r.LineAdvance += halfLine;
      const bool drawn = DrawTitle(t);
      t.top = gridTop;
      if (!drawn) return false;
      r.LineAdvance += halfLine;
    }
  }
  // 14. The advance: the tables of an open row wait for its last one.
  if (r.PictureBeside) r.LineAdvance = std::max(r.PictureRowHeight, r.LineAdvance);
  r.TableLeft = t.left;
  r.TableTop = t.top;
  r.TableRight = t.Right();
  r.TableBottom = t.Bottom();
  if (!r.TableRowOpen) {
    r.CurY += r.LineAdvance;
    r.PictureGroupHeight += r.LineAdvance;
  }
  ++r.LineIndex;
  if (r.TableBeside && r.TextBeside && SpecDrawTableTextBeside) return SpecDrawTableTextBeside();
  return true;
}

}  // namespace

void InstallSpecTableDrawing() { SpecPass2Handlers[LaidOutLineKind::Table] = DrawTable; }

// Drawing frames: the room they take in pass 1 and their shapes in the drawing passes.
#include "typeset/SpecFrames.h"

#include <QPainter>
#include <algorithm>

#include "foundation/TextHelpers.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// The widest pen a frame is drawn with, in viewer pixels: far beyond any page.
constexpr int PenWidthLimit = 1 << 12;
// The most blanks a frame's offset or width counts: far beyond any page, and small enough that
// the products with a blank stay within an int.
constexpr int BlankCountLimit = 1 << 16;

bool IsColourName(const std::string& name) { return name == "none" || ColourValueByName(name) != ClNone; }

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (value == name) return true;
  return false;
}

// A slot of digits: its value when it is one, within limit.
void ReadCount(const std::string& value, int limit, int& slot) {
  int n = 0;
  if (IsDigits(value) && ParseIntText(value, n) && n <= limit) slot = n;
}

// The frame open in the pass: where its text borders were and where it began.
struct OpenFrame {
  SpecFrameAttrs attrs;
  int shift = 0;  // the "[sh]" left shift in force at the opening line, in blanks
  int top = 0;
  int page = 0;
  int line = -1;  // the index of its "[o]" line
  int savedTextWidth = 0;
  int savedLeftMargin = 0;
};
OpenFrame gFrame;

// Opens (or, inside an open frame, starts again) the frame: the borders before the first opening
// line are kept for the closing line.
void OpenAt(int top) {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  if (!layout.InsideDrawing) {
    gFrame.savedTextWidth = r.TextWidth;
    gFrame.savedLeftMargin = r.LeftMargin;
  }
  layout.InsideDrawing = true;
  gFrame.top = top;
  gFrame.page = r.SpecCurrentPage;
}

void CloseFrame() {
  SpecRunState& r = SpecRun();
  r.TextWidth = gFrame.savedTextWidth;
  r.LeftMargin = gFrame.savedLeftMargin;
  SpecLayout().InsideDrawing = false;
}

// ---- Pass 1 ----

bool LayOutDrawingLine(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  const bool closing = StartsWith(trimmed, "[/o]");
  r.SpecOutputLines.Add(trimmed);
  if (closing && !SpecLayout().InsideDrawing) {
    NextSpecSourceLine();
    return true;
  }
  const int room = 3 * r.BlankWidth;
  const size_t at = static_cast<size_t>(r.SpecOutputLines.Count() - 1);
  if (r.SpecLineHeights.size() <= at) r.SpecLineHeights.resize(at + 1, 0);
  r.SpecLineHeights[at] = room;
  if (closing) {
    r.CurY += room;
    CloseFrame();
  } else {
    gFrame.attrs = ReadSpecFrameAttrs(trimmed);
    OpenAt(r.CurY);
    r.CurY += room;
    r.TextWidth = std::max(1, gFrame.savedTextWidth - 6 * r.BlankWidth);
  }
  NextSpecSourceLine();
  return true;
}

// ---- Drawing ----

// A blank of the body size on the target.
int FrameBlank() { return std::max(1, SpecTarget().X(SpecRun().BaseBlankWidth)); }

// The text borders inside the frame: six body blanks narrower than the saved ones, three blanks
// right of the margin shifted as at the opening line.
void NarrowForFrame() {
  SpecRunState& r = SpecRun();
  r.TextWidth = std::max(1, gFrame.savedTextWidth - 6 * r.BaseBlankWidth);
  r.LeftMargin = (gFrame.shift + 3) * FrameBlank() + r.BaseLeftMargin;
}

bool DrawDrawingOpen() {
  SpecRunState& r = SpecRun();
  gFrame.attrs = ReadSpecFrameAttrs(TrimLeft(r.SpecOutputLines[r.LineIndex]));
  gFrame.shift = r.ShiftLeft;
  gFrame.line = r.LineIndex;
  OpenAt(r.CurY);
  r.CurY += 3 * FrameBlank();
  NarrowForFrame();
  ++r.LineIndex;
  return true;
}

void DrawShape(const SpecFrameAttrs& a, const QRect& box) {
  const SpecDrawTarget& target = SpecTarget();
  target.Paint(box.top(), box.bottom(), [&a, &box, &target](QPainter& p) {
    p.save();
    // Attributes left at "none" keep the canvas's own: a black solid pen, a white brush.
    QPen pen(Qt::black);
    if (a.penclr != "none") pen.setColor(ColourByName(a.penclr));
    pen.setStyle(a.penstl != "none" ? PenStyleByName(a.penstl) : Qt::SolidLine);
    pen.setWidth(target.Viewer() ? a.penwdh : static_cast<int>(SpecRound(a.penwdh * SpecScaleX)));
    QBrush brush(a.brushclr != "none" ? ColourByName(a.brushclr) : QColor(Qt::white));
    brush.setStyle(BrushStyleByName(a.brushstl));
    p.setPen(pen);
    p.setBrush(brush);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (a.fgtype) {
      case 0:
        p.drawRect(box);
        break;
      case 1:
        p.drawRoundedRect(box, SpecRound(box.width() / 2.0L) / 2.0, SpecRound(box.height() / 2.0L) / 2.0,
                          Qt::AbsoluteSize);
        break;
      case 2:
        p.drawEllipse(box);
        break;
      default:  // 3 and 4 leave the room and draw nothing
        break;
    }
    p.restore();
  });
}

bool DrawDrawingClose() {
  SpecRunState& r = SpecRun();
  if (!SpecLayout().InsideDrawing) {
    ++r.LineIndex;
    return true;
  }
  const int blank = FrameBlank();
  // A frame that began on an earlier page is drawn on this one from its text top.
  int top = gFrame.top;
  if (gFrame.page != r.SpecCurrentPage || top >= r.CurY) top = r.TextTop;
  r.CurY += 3 * blank;
  const SpecFrameAttrs& a = gFrame.attrs;
  const long long left = static_cast<long long>(gFrame.shift + a.ofline) * blank + r.BaseLeftMargin;
  const long long right = a.wdline != 0 ? left + static_cast<long long>(a.wdline + 6) * blank
                                        : left + 6LL * blank + SpecTarget().X(r.TextWidth);
  const int l = static_cast<int>(std::min<long long>(left, 1 << 24));
  const int w = static_cast<int>(std::min<long long>(right - left, 1 << 24));
  DrawShape(a, QRect(l, top, w, r.CurY - top));
  CloseFrame();
  ++r.LineIndex;
  return true;
}

// The first line of a paragraph inside a frame, prepared at the frame's width: a line with
// alignment marks aligned by them, any other line that does not end the frame or a forced break
// spread over the width (the line is not left short of the frame's right side). False: drawn as
// any paragraph line.
bool FramedFirstLine(std::string& line) {
  const SpecRunState& r = SpecRun();
  if (!SpecLayout().InsideDrawing) return false;
  const bool indent = StartsWith(line, "[p]");
  std::string text = line;
  const size_t close = text.find(']');
  if (close != std::string::npos) text.erase(0, close + 1);
  if (EndsWith(text, "[/p]")) text.erase(text.size() - 4);
  const int width = std::max(1, SpecTarget().X(r.TextWidth));
  if (!SpecHoldsAlignMark(text)) {
    const bool last = r.LineIndex + 1 < r.SpecOutputLines.Count() && Holds(r.SpecOutputLines[r.LineIndex + 1], "[/o]");
    if (last || Holds(text, "[br]")) return false;
    text += "[fl]";
  }
  // The whole line stays one line.
  line = SpecTargetAlignedLine(text, width, indent);
  return true;
}

}  // namespace

SpecFrameAttrs ReadSpecFrameAttrs(const std::string& line) {
  SpecFrameAttrs a;
  const size_t open = line.find('(');
  if (open == std::string::npos || line.size() < open + 2) return a;
  for (const auto& [name, value] : SpecAttributePairs(Trim(line.substr(open + 1, line.size() - open - 2)))) {
    if (name == "fgtype") {
      int type = a.fgtype;
      ReadCount(value, 4, type);
      a.fgtype = type;
    } else if (name == "ofline") {
      ReadCount(value, BlankCountLimit, a.ofline);
    } else if (name == "wdline") {
      ReadCount(value, BlankCountLimit, a.wdline);
    } else if (name == "penwdh") {
      ReadCount(value, PenWidthLimit, a.penwdh);
    } else if (name == "penclr" || name == "brushclr") {
      if (IsColourName(value)) (name == "penclr" ? a.penclr : a.brushclr) = value;
    } else if (name == "penstl") {
      if (IsOneOf(value, {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot"})) a.penstl = value;
    } else if (name == "brushstl") {
      if (IsOneOf(value, {"bsSolid", "bsCross", "bsDiagCross", "bsBDiagonal", "bsHorizontal", "bsFDiagonal",
                          "bsVertical", "bsClear"}))
        a.brushstl = value;
    }
  }
  return a;
}

void KeepSpecFrameBorders() {
  if (!SpecLayout().InsideDrawing) return;
  const SpecRunState& r = SpecRun();
  gFrame.savedTextWidth = r.TextWidth;
  gFrame.savedLeftMargin = r.LeftMargin;
  NarrowForFrame();
}

namespace {

// A page that starts inside a frame: the frame open on the page before goes on; any other is
// opened at the page's top, so that the page drawn alone has it too.
void ResumeFrame(const SpecPageInheritance& inherited) {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  if (inherited.frameLine < 0 || inherited.frameLine >= r.SpecOutputLines.Count()) {
    layout.InsideDrawing = false;
    return;
  }
  if (layout.InsideDrawing && gFrame.line == inherited.frameLine) {
    KeepSpecFrameBorders();
    return;
  }
  layout.InsideDrawing = false;
  gFrame.attrs = ReadSpecFrameAttrs(TrimLeft(r.SpecOutputLines[inherited.frameLine]));
  gFrame.shift = inherited.frameShift;
  gFrame.line = inherited.frameLine;
  OpenAt(r.CurY);
  NarrowForFrame();
}

}  // namespace

void InstallSpecFrames() {
  SpecPass1Handlers.Drawing = LayOutDrawingLine;
  SpecPass2Handlers[LaidOutLineKind::DrawingOpen] = DrawDrawingOpen;
  SpecPass2Handlers[LaidOutLineKind::DrawingClose] = DrawDrawingClose;
  SpecFramedFirstLine = FramedFirstLine;
  SpecResumeFrame = ResumeFrame;
}

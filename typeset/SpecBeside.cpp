// Text beside pictures, tables and lists: the beside blocks of pass 1 and their drawing.
#include "typeset/SpecBeside.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParagraphDraw.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

bool BeginsWithAnyOf(const std::string& t, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (StartsWith(t, tag)) return true;
  return false;
}

// A frame's opening or closing line (its tag at the very first character): it ends any text
// beside an object, as the frame stands below that text.
bool IsFrameLine(const std::string& line) { return StartsWithSpecTag(line, "o") || StartsWith(line, "[/o]"); }

// ---- Pass 1 ----

// Source lines from `from` on, right blanks removed, up to (not including) the first line that
// stop (given the line without its leading blanks) refuses; a line holding "[/p]" is taken (its
// first "[/p]" removed unless keepEndMark) and ends the run. Gives the index past the last line
// taken.
int CollectSourceLines(int from, const std::function<bool(const std::string&)>& stop, bool keepEndMark,
                       TStringList& lines) {
  const TStringList& source = SpecRun().SpecSourceLines;
  lines.Clear();
  int i = from;
  for (; i < source.Count(); ++i) {
    std::string line = TrimRight(source[i]);
    if (IsFrameLine(line) || stop(TrimLeft(line))) break;
    const bool ends = Holds(line, "[/p]");
    if (ends && !keepEndMark) EraseFirst(line, "[/p]");
    lines.Add(line);
    if (ends) return i + 1;
  }
  return i;
}

// The lines broken at the column textWidth - objectWidth and placed from y down while they fit
// in available (measured only): placed and rest get the lines, y the y below the placed ones.
// The lines flow as one paragraph, but for a line with alignment marks: it is set alone, as it is
// without the object, the lines before it ending where it begins.
void BreakBeside(int& y, int available, int objectWidth, const TStringList& lines, TStringList& placed,
                 TStringList& rest) {
  SpecParagraphPlace place;
  place.canvas = SpecPrinterCanvas();
  place.fontName = SpecDefaultFace();
  place.size = SpecPrinterFontSize;
  place.objectWidth = objectWidth;
  place.textWidth = SpecRun().TextWidth;
  placed.Clear();
  rest.Clear();
  const int top = y;
  for (int i = 0; i < lines.Count();) {
    TStringList run;
    if (SpecHoldsAlignMark(lines[i]))
      run.Add(lines[i++]);
    else
      while (i < lines.Count() && !SpecHoldsAlignMark(lines[i])) run.Add(lines[i++]);
    place.availableHeight = available - (y - top);
    TStringList done, over;
    DrawSpecParagraph(place, y, over, done, run);
    for (int k = 0; k < done.Count(); ++k) placed.Add(done[k]);
    if (over.Empty()) continue;
    rest = over;
    for (; i < lines.Count(); ++i) rest.Add(lines[i]);
  }
}

// The block shorter than its object: its last line gets one "[br]" per missing line. Gives the
// number of lines added.
int FillToBottom(TStringList& placed, int y, int bottom) {
  const int lineHeight = SpecRun().LineHeight;
  if (placed.Empty() || y >= bottom || lineHeight <= 0) return 0;
  const long long n = SpecRound(static_cast<long double>(bottom - y) / lineHeight);
  if (n < 1) return 0;
  std::string& last = placed[placed.Count() - 1];
  for (long long k = 0; k < n; ++k) last += "[br]";
  return static_cast<int>(n);
}

bool HoldsText(const TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i)
    if (!Trim(lines[i]).empty()) return true;
  return false;
}

// The bookmarks of a laid-out line of the rest recorded at the line's y and taken out of the
// line (and of its unmarked copy).
void TakeRestBookmark(std::string& line, std::string& unmarked, int y, int index) {
  for (size_t tag = line.find("[m]("); tag != std::string::npos; tag = line.find("[m](", tag)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) return;
    const std::string whole = line.substr(tag, static_cast<size_t>(close) - tag);
    SpecRunState& r = SpecRun();
    AddSpecBookmark(whole.substr(4, whole.size() - 5), y, r.SpecCurrentPage, index);
    EraseFirst(line, whole);
    EraseFirst(unmarked, whole);
  }
}

// Writes the beside block (its first line "[pf](" W ")" + line) and lays the rest out below at
// the full width as a paragraph of its own; SourceIndex moves past the block's last line.
bool WriteBesideBlock(int width, const TStringList& placed, TStringList rest) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  TStringList& out = r.SpecOutputLines;
  for (int i = 0; i < placed.Count(); ++i)
    out.Add(i == 0 ? "[pf](" + std::to_string(width) + ")" + placed[i] : placed[i]);
  l.BlockStartIndex = out.Count();
  if (!HoldsText(rest)) {
    NextSpecSourceLine();
    return true;
  }
  // A heading inside the rest starts a line of its own, and a line with alignment marks is one:
  // the lines around it do not run into it.
  for (int i = 1; i < rest.Count(); ++i)
    if ((StartsWith(TrimLeft(rest[i]), "[h") || SpecHoldsAlignMark(rest[i]) || SpecHoldsAlignMark(rest[i - 1])) &&
        !EndsWith(rest[i - 1], "[br]"))
      rest[i - 1] += "[br]";
  // The end of the paragraph stays the end of its last line, not a word to break.
  std::string& lastRest = rest[rest.Count() - 1];
  const bool endMark = EndsWith(TrimRight(lastRest), "[/p]");
  if (endMark) {
    lastRest = TrimRight(lastRest);
    lastRest.erase(lastRest.size() - 4);
  }
  const bool heading = StartsWith(TrimLeft(rest[0]), "[h");
  rest[0] = "[pp]" + rest[0];
  const int first = l.BlockStartIndex;
  TStringList laidOut;
  int start = -1;
  CollectSpecBlock(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, start, r.TextWidth, laidOut, rest);
  if (endMark && out.Count() > first) out[out.Count() - 1] += "[/p]";
  if (heading && out.Count() > first) {
    if (first > 0) out[first - 1] += "[/p]";
    out[first].erase(0, 4);
  }
  for (int i = first; i < out.Count() && i - first < laidOut.Count(); ++i)
    TakeRestBookmark(out[i], laidOut[i - first], (i - first) * r.LineHeight + r.CurY, i);
  if (!PlaceEmitList(laidOut, 0)) return false;
  NextSpecSourceLine();
  return true;
}

// The height the picture just laid out took (its laid-out line is the last before the block).
int PictureHeight() {
  const SpecRunState& r = SpecRun();
  const int index = SpecLayout().BlockStartIndex - 1;
  return index >= 0 && static_cast<size_t>(index) < r.SpecLineHeights.size()
             ? r.SpecLineHeights[static_cast<size_t>(index)]
             : 0;
}

// The lines after a picture at the left or right margin.
bool LayOutBesidePicture() {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  const TStringList& source = r.SpecSourceLines;
  l.ObjectPending = false;
  l.TextBesideObject = false;
  bool objectNext = false;
  TStringList lines;
  const int end = CollectSourceLines(
      r.SourceIndex,
      [&objectNext](const std::string& t) {
        if (Trim(t).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]", "[sz]"})) return true;
        objectNext = Holds(t, "[g]") || Holds(t, "[t]") || StartsWith(t, "[l]");
        return objectNext;
      },
      true, lines);
  // A table right after the picture goes up beside it; after text beside the picture it stands
  // below that text, where the drawing pass puts it, so its room is counted from there.
  const bool tableNext = end < source.Count() && Holds(source[end], "[t]");
  const bool tableBelowText = tableNext && !lines.Empty();
  if (objectNext && !tableBelowText) {
    l.ObjectPending = true;
    l.RowHeight = std::max(l.RowHeight, PictureHeight());
  }
  if (tableNext) {
    l.ObjectPending = !tableBelowText;
    l.TextFollows = false;
  }
  if (lines.Empty()) return LayOutSpecLine(TrimRight(source[r.SourceIndex]));
  r.SourceIndex = end - 1;
  r.SpecCurrentPage = r.PageNo;
  int y = l.GroupTop;
  TStringList placed, rest;
  BreakBeside(y, l.GroupBottom - l.GroupTop, l.ObjectWidth, lines, placed, rest);
  if (end < source.Count() && StartsWith(TrimLeft(source[end]), "[l]")) r.CurY = y;
  else if (!rest.Empty()) r.CurY = std::max(y, l.GroupBottom);  // the rest at the full width starts below the picture
  else FillToBottom(placed, y, l.GroupBottom);
  return WriteBesideBlock(r.TextWidth - l.ObjectWidth, placed, rest);
}

// The source line before the current one (a size line passed over) ends a list.
bool FollowsListEnd() {
  const TStringList& source = SpecRun().SpecSourceLines;
  int k = SpecRun().SourceIndex - 1;
  if (k >= 0 && StartsWith(TrimLeft(source[k]), "[sz]")) --k;
  return k >= 0 && StartsWith(TrimLeft(source[k]), "[/l]");
}

// Plain lines right after the end of a list with a shift: in the column left of the list.
bool LayOutBesideList(const std::string& line) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  l.ListFollows = false;
  const int shift = l.ListX - r.LeftMargin;
  // Without a shift nothing stands left of the list: the line is an ordinary one.
  if (shift - r.IndentUnit < 1 || !FollowsListEnd()) return LayOutSpecPlainLine(line);
  TStringList lines;
  // A heading or another list after the text is a line of its own kind, not text beside the list.
  const int end = CollectSourceLines(
      r.SourceIndex,
      [](const std::string& t) {
        return Trim(t).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]", "[sz]", "[h", "[l]", "[/l]", "[li]", "[lh]"}) ||
               Holds(t, "[g]") || Holds(t, "[t]");
      },
      false, lines);
  if (lines.Empty()) return LayOutSpecPlainLine(line);
  r.SourceIndex = end - 1;
  r.SpecCurrentPage = r.PageNo;
  int y = l.GroupTop;
  TStringList placed, rest;
  BreakBeside(y, l.ListFlowBottom - l.GroupTop, r.TextWidth + r.IndentUnit - shift, lines, placed, rest);
  if (rest.Empty()) {
    // What follows goes on below the filled block, where the drawing pass ends it too.
    const int added = FillToBottom(placed, y, l.ListFlowBottom);
    r.CurY = std::max(r.CurY, y + added * r.LineHeight);
  } else {
    r.CurY = y;
  }
  return WriteBesideBlock(shift - r.IndentUnit, placed, rest);
}

}  // namespace

bool LayOutSpecTextBeside(const std::string& trimmed) {
  if (SpecLayout().TextBesideObject) return LayOutBesidePicture();
  if (SpecLayout().ListFollows) return LayOutBesideList(trimmed);
  return LayOutSpecLine(trimmed);
}

bool LayOutSpecTextAfterListEnd() {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  const int flowBottom = r.CurY;
  l.ListFollows = false;
  NextSpecSourceLine();
  TStringList lines;
  const int end = CollectSourceLines(
      r.SourceIndex,
      [](const std::string& t) {
        return Trim(t).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]", "[h", "[sz]", "[l]"}) || Holds(t, "[g]") ||
               Holds(t, "[t]");
      },
      false, lines);
  if (lines.Empty()) return true;
  r.SourceIndex = end - 1;
  r.SpecCurrentPage = r.PageNo;
  // As far down as the list reached, and at least down to the bottom of the objects beside
  // which the text goes on (when they stand on this page): a rest set at the full width must not
  // run over them.
  const int objectBottom = l.GroupPage == r.PageNo ? l.GroupBottom : 0;
  const int available = std::max(flowBottom - l.GroupTop, objectBottom - flowBottom);
  int y = flowBottom;
  TStringList placed, rest;
  BreakBeside(y, available, l.ObjectWidth, lines, placed, rest);
  if (rest.Empty()) {
    // The block and its filling take their room below the list, as the drawing pass draws them.
    const int added = FillToBottom(placed, y, flowBottom + available);
    r.CurY = std::max(r.CurY, y + added * r.LineHeight);
  } else {
    r.CurY = std::max(y, objectBottom);
  }
  return WriteBesideBlock(r.TextWidth - l.ObjectWidth, placed, rest);
}

bool LayOutSpecTextBesideTable(int tableHeight, int advance, int backCount, bool tableFollows) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  const TStringList& source = r.SpecSourceLines;
  TStringList& out = r.SpecOutputLines;
  const int tableLine = out.Count() - 1;
  // 1. Half a line and a line more under the table.
  const int more = static_cast<int>(SpecRound(r.LineHeight / 2.0L)) + r.LineHeight;
  tableHeight += more;
  advance += more;
  if (l.BesideHeight != 0) l.BesideHeight += more;
  // 2. A size line right after the table applies to the text beside it.
  const int next = r.SourceIndex + 1;
  if (next < source.Count()) {
    const std::string size = Trim(source[next]);
    if (StartsWith(size, "[sz]") && size != "[sz]()") {
      TakeSpecSizeLine(size);
      out.Add(size);
      NextSpecSourceLine();
      ++backCount;
    }
  }
  // 3. The table (with the lines written before it) goes to the next page when it does not fit.
  l.BlockStartIndex = out.Count();
  const long long bottom = static_cast<long long>(r.TextHeight) + r.TopMargin + r.SpecPageSlack;
  if (bottom < static_cast<long long>(r.CurY) + advance - r.LineHeight - SpecRound(r.LineHeight / 2.0L)) {
    StartSpecPage(std::max(0, l.BlockStartIndex - backCount));
    l.GroupTop = r.TopMargin;
  }
  // 4. The table's room.
  r.CurY += advance;
  if (tableLine >= 0 && static_cast<size_t>(tableLine) < r.SpecLineHeights.size())
    r.SpecLineHeights[static_cast<size_t>(tableLine)] = advance;
  if (!tableFollows) l.BesideHeight += advance;
  NextSpecSourceLine();
  l.TableBefore = false;
  // 5. The text beside it.
  TStringList lines;
  const int end = CollectSourceLines(
      r.SourceIndex,
      [](const std::string& t) {
        return Trim(t).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]", "[sz]", "[l]"}) || Holds(t, "[g]") ||
               Holds(t, "[t]");
      },
      true, lines);
  if (lines.Empty()) return true;
  r.SourceIndex = end - 1;
  r.SpecCurrentPage = r.PageNo;
  const int available = l.BesideHeight != 0 ? l.BesideHeight : tableHeight;
  int y = l.GroupTop;
  TStringList placed, rest;
  BreakBeside(y, available, l.ObjectWidth, lines, placed, rest);
  // 6. The column's end. A short block is filled down to the table's bottom also before a list:
  // the list and the text beside it start below the table, not over its lower rows.
  // The filling is whole lines: what follows starts below them, as on the drawn page.
  if (!rest.Empty()) r.CurY = y;
  else r.CurY = std::max(r.CurY, y + FillToBottom(placed, y, l.GroupTop + available) * r.LineHeight);
  // 7.
  return WriteBesideBlock(r.TextWidth - l.ObjectWidth, placed, rest);
}

// ---- Drawing passes ----

namespace {

enum class BesideCase { Picture, AfterContobj, Table, AfterList };

// An optional size line before the block is applied (LineIndex moves past it); true when a
// beside block starts at LineIndex.
bool TakeBlockStart() {
  SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  const int end = std::min(r.PageEndIndex, lines.Count());
  if (r.LineIndex >= end) return false;
  const std::string t = TrimLeft(lines[r.LineIndex]);
  if (StartsWith(t, "[pf]")) return true;
  if (!StartsWith(t, "[sz]") || r.LineIndex + 1 >= end || !StartsWith(TrimLeft(lines[r.LineIndex + 1]), "[pf]"))
    return false;
  int value = 0;
  const std::string v = GetSizeTagValue(Trim(t));
  if (!v.empty() && ParseIntText(v, value)) {
    SpecSizeDelta = value;
    MeasureSpecDrawBlank();
  }
  ++r.LineIndex;
  return true;
}

// The block's laid-out lines from LineIndex on, by the stops of its case.
void CollectBlock(BesideCase kind, TStringList& block) {
  const SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  const int end = std::min(r.PageEndIndex, lines.Count());
  block.Clear();
  for (int i = r.LineIndex; i < end; ++i) {
    std::string line = lines[i];
    const std::string t = TrimLeft(line);
    if (Trim(t).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]", "[g]", "[t]"}) || IsFrameLine(line)) break;
    if (StartsWith(t, "[l]") || (kind == BesideCase::AfterList && BeginsWithAnyOf(t, {"[h", "[/l]", "[li]", "[lh]"})))
      break;
    // A size line after the block's first line ends it in every case: pass 1 ended the text
    // there, and the size belongs to what follows.
    if (StartsWith(t, "[sz]") && i > r.LineIndex) break;
    if (kind != BesideCase::AfterList && Holds(line, "[/p]")) {
      EraseFirst(line, "[/p]");
      block.Add(line);
      break;
    }
    block.Add(line);
  }
}

// The block's lines joined and cut again at their breaks: a "[br]" ends its line, each further
// one stands for an empty line (the filling down to the object's bottom).
TStringList CutAtBreaks(const TStringList& block) {
  std::string joined;
  for (int i = 0; i < block.Count(); ++i) {
    if (i > 0 && !EndsWith(joined, "[br]")) joined += "\r\n";
    joined += block[i];
  }
  TStringList pieces;
  for (const std::string& piece : SplitLines(BrTagsToLineBreaks(joined) + "\r\n")) pieces.Add(piece);
  return pieces;
}

// Draws the beside block at LineIndex in its column at (x, y); CurY becomes the y below it and
// LineIndex moves past its lines. False for a formula the layer cannot read.
bool DrawBlock(BesideCase kind, int x, int y) {
  SpecRunState& r = SpecRun();
  const SpecDrawTarget& target = SpecTarget();
  TStringList block;
  CollectBlock(kind, block);
  const int first = r.LineIndex;
  if (block.Empty()) return true;
  // The column's width from the first line's "[pf](" W ")", the tag taken off.
  std::string head = TrimLeft(block[0]);
  const int close = FindMatchingClose(head, "(", ")", 5);
  int width = 0;
  if (close > 0) {
    ParseIntText(Trim(head.substr(5, static_cast<size_t>(close) - 6)), width);
    head.erase(0, static_cast<size_t>(close));
  } else {
    head.erase(0, 4);
  }
  block[0] = head;
  width = std::max(width, 1);
  const int column = std::max(1, target.X(width));
  const std::string face = SpecDefaultFace();
  const int columnChars = PrinterCharsInWidth(face, SpecPrinterFontSize, width);
  TStringList lines = CutAtBreaks(block);
  // Full lines and headings are justified to the column as it is on this target; a line with
  // alignment marks is set by them when it is drawn.
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (Trim(line).empty() || SpecHoldsAlignMark(line)) continue;
    // A link counts by the text it shows, not by its tag.
    const int chars = PrinterCharsInWidth(
        face, SpecPrinterFontSize, PrinterSpecTextWidth(face, SpecPrinterFontSize, LinksAsDisplayText(line), 0, 0));
    if (StartsWith(TrimLeft(line), "[h") || std::abs(chars - columnChars) <= SpecJustifySlack)
      lines[i] = SpecFirstBrokenLine(line, false, -column, 0);
  }
  SpecParagraphPlace place;
  place.canvas = target.Viewer() ? target.Canvas : target.DrawCanvas;
  place.fontName = face;
  place.size = target.DrawSize(0);
  place.x = x;
  int below = y;
  bool ok = true;
  int calls = 0;
  const int band = (lines.Count() + 2) * std::max(1, r.LineHeight) * 3;
  target.Paint(y, y + band, [&](QPainter& p) {
    TStringList* records[] = {&r.SpecFormulaLineTops, &r.SpecFormulaLineBottoms, &r.SpecFormulaLineIndexes};
    int counts[3];
    for (int k = 0; k < 3; ++k) counts[k] = records[k]->Count();
    place.painter = &p;
    // A block drawn on two page areas tells its text once.
    place.text = calls == 0 ? target.Text : nullptr;
    below = y;
    ok = LayoutSpecParagraph(place, -column, target.Viewer() ? first : -1, below, lines, !target.Viewer()) && ok;
    // A block drawn on two page areas records its formula lines once.
    if (calls++ == 0) return;
    for (int k = 0; k < 3; ++k)
      while (records[k]->Count() > counts[k]) records[k]->Delete(records[k]->Count() - 1);
  });
  if (!ok) return SpecDrawError(r.SpecOutputLines[first]);
  r.CurY = below;
  r.LineIndex = first + block.Count();
  // The block's height is counted: the next line moves down by its own height.
  r.LineAdvance = 0;
  return true;
}

// The line after the block ends the text beside the objects.
bool EndsObjectGroup(bool tableCase) {
  const SpecRunState& r = SpecRun();
  if (r.LineIndex >= r.SpecOutputLines.Count()) return false;
  const std::string& line = r.SpecOutputLines[r.LineIndex];
  const std::string t = TrimLeft(line);
  if (Trim(line).empty() || BeginsWithAnyOf(t, {"[pp]", "[p]"})) return true;
  return !tableCase && BeginsWithAnyOf(t, {"[t]", "[l]"});
}

bool AfterPictureBlock(bool ok) {
  SpecRunState& r = SpecRun();
  r.TextBeside = false;
  if (EndsObjectGroup(false)) r.PictureBeside = r.TableBeside = false;
  return ok;
}

// The column beside the pictures of the group: right of those that stand at the left (also where
// the last of the group stands at the right: the text goes between them), at the left margin
// otherwise.
int PictureColumnX() {
  const SpecRunState& r = SpecRun();
  return r.FlowSide == 1 || (r.FlowSide == 2 && r.PictureGroupWidth > 0)
             ? r.LeftMargin + r.PictureGroupWidth + r.IndentUnit
             : r.LeftMargin;
}

bool DrawSpecTextBesideLine() {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  if (r.ListDepth == 0 && r.PictureBeside && r.TextBeside && (r.FlowSide == 1 || r.FlowSide == 2)) {
    // The picture has moved CurY to its bottom: the text after the block starts below both,
    // unless a list goes on beside the picture.
    const int pictureBottom = r.CurY;
    const bool ok = DrawBlock(BesideCase::Picture, PictureColumnX(), layout.GroupTop);
    if (r.LineIndex >= r.SpecOutputLines.Count() || !StartsWith(TrimLeft(r.SpecOutputLines[r.LineIndex]), "[l]"))
      r.CurY = std::max(r.CurY, pictureBottom);
    return AfterPictureBlock(ok);
  }
  if (r.ListDepth == 0 && r.TextAfterList) {
    r.TextAfterList = false;
    return DrawBlock(BesideCase::AfterList, r.LeftMargin, layout.GroupTop);
  }
  // A block whose object left no side: drawn from here at the left margin.
  layout.GroupTop = r.CurY;
  return AfterPictureBlock(DrawBlock(BesideCase::AfterContobj, r.LeftMargin, r.CurY));
}

}  // namespace

int SpecTableFlowSide(const SpecBesideTable& table, int textWidth, int blank) {
  long long left = 0, right = 0;
  const long long free = static_cast<long long>(textWidth) - table.width;
  if (table.offsLeft == 0 && table.offsRight == 0) {
    left = table.centredLeft;
  } else if (table.offsLeft < table.offsRight) {
    left = static_cast<long long>(table.offsLeft) * blank;
    right = free - static_cast<long long>(table.offsLeft) * blank;
  } else if (table.offsRight < table.offsLeft) {
    left = free - static_cast<long long>(table.offsRight) * blank;
    right = table.offsRight;
  } else {
    left = static_cast<long long>(table.offsLeft) * blank;
    right = static_cast<long long>(table.offsRight) * blank;
  }
  return right < left ? 2 : 1;
}

bool DrawSpecTextBesideTable(const SpecBesideTable& table) {
  SpecRunState& r = SpecRun();
  if (!r.TableBeside || !r.TextBeside || r.ListDepth > 0 || !TakeBlockStart()) return true;
  const SpecDrawTarget& target = SpecTarget();
  r.FlowSide = SpecTableFlowSide(table, target.X(r.TextWidth), r.BlankWidth);
  const int x = r.FlowSide == 1 ? table.right + r.IndentUnit : r.LeftMargin;
  const bool ok = DrawBlock(BesideCase::Table, x, r.CurY - r.LineAdvance - table.besideOffset);
  if (EndsObjectGroup(true)) r.TableBeside = r.PictureBeside = false;
  return ok;
}

bool DrawSpecTextAfterContobj() {
  SpecRunState& r = SpecRun();
  ++r.LineIndex;
  SpecLayout().GroupTop = r.CurY;
  r.PictureGroupHeight = 0;
  if (!TakeBlockStart()) return true;
  r.TextAfterList = false;
  return AfterPictureBlock(DrawBlock(BesideCase::AfterContobj, PictureColumnX(), SpecLayout().GroupTop));
}

void InstallSpecBeside() {
  SpecPass1Handlers.TextBeside = LayOutSpecTextBeside;
  SpecPass2Handlers[LaidOutLineKind::TextBeside] = DrawSpecTextBesideLine;
  SpecTableTextBeside = LayOutSpecTextBesideTable;
  SpecDrawTableTextBeside = [] {
    const SpecRunState& r = SpecRun();
    SpecBesideTable table;
    table.offsLeft = r.TableOffsLeft;
    table.offsRight = r.TableOffsRight;
    table.centredLeft = r.TableCentredLeft;
    table.width = r.TableRight - r.TableLeft;
    table.right = r.TableRight;
    table.besideOffset = r.TableBesideOffset;
    return DrawSpecTextBesideTable(table);
  };
}

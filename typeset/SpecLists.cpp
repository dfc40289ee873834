// Lists in pass 1: the levels' attributes, the markers and the item layout.
#include "typeset/SpecLists.h"

#include <algorithm>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/NumberSystems.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecBeside.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

const char* const MonoFace = "Courier New";

bool SetInMono() { return SpecDefaultFace() == MonoFace; }

// "N%" of the text width, or a value of digits; false for anything else.
bool PixelsOrPercent(const std::string& value, int& pixels) {
  const SpecRunState& r = SpecRun();
  int n = 0;
  // Values far beyond the page are held to a size every later sum can still carry.
  constexpr long double Limit = 1 << 24;
  if (EndsWith(value, "%") && IsDigits(value.substr(0, value.size() - 1)) &&
      ParseIntText(value.substr(0, value.size() - 1), n)) {
    pixels = static_cast<int>(std::min(Limit, static_cast<long double>(SpecRound(n * (r.TextWidth / 100.0L)))));
    return true;
  }
  if (!IsDigits(value) || !ParseIntText(value, pixels)) return false;
  pixels = std::min(pixels, static_cast<int>(Limit));
  return true;
}

int DrawnLabelBox(int level);

// The indent text, the marker columns and their correction, and the item width of a level.
void ComputeItemLayout(int level, bool wholeBlanks) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  Tlistpar& p = l.SpecListParams[static_cast<size_t>(level)];
  int indent = 0;
  for (int k = 1; k <= level; ++k) indent += std::max(0, l.SpecListParams[static_cast<size_t>(k)].lioff);
  l.IndentText.assign(static_cast<size_t>(indent), ' ');
  l.MarkerColumns.clear();
  l.MarkerCorrection = 0;
  // A prefix or delimiter holding a formula takes the columns its drawn width covers.
  auto columnsOf = [&](const std::string& part) {
    if (!Holds(part, "[s]")) {
      l.MarkerColumns.append(part.size(), ' ');
      return;
    }
    int height = 0, width = 0;
    MeasureSpecLine(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, height, width, part, 0);
    const int n = r.BlankWidth > 0 ? static_cast<int>(SpecRound(width / static_cast<long double>(r.BlankWidth))) : 0;
    l.MarkerCorrection += static_cast<int>(part.size()) - n;
    l.MarkerColumns.append(static_cast<size_t>(std::max(0, n)), ' ');
  };
  if (p.type == 0) {
    l.MarkerColumns = "  ";
  } else if (p.type >= 6 && p.type <= 8) {
    l.MarkerColumns.assign(1 + p.lipref.size() + p.lidelim.size(), ' ');
  } else if (p.type != -1) {
    columnsOf(p.lipref);
    l.MarkerColumns.append(static_cast<size_t>(std::max(0, p.lilength)), ' ');
    columnsOf(p.lidelim);
  }
  const bool inside = !p.liposit.empty() && p.liposit != "out";
  const long long columns = indent + (inside ? 0 : static_cast<long long>(l.MarkerColumns.size()));
  long long width = p.liwidth - columns * r.BlankWidth;
  // The text is broken where the drawing sets it: after the label column as it is drawn, which
  // may be wider than the label's blanks (its columns counted in widths of "!", a wide label of
  // the list's), so that no line is wider than the room it is drawn in (a word cut over lines
  // would end past the right edge, a full line lose its blanks).
  if (p.labelBox < 0) p.labelBox = DrawnLabelBox(level);
  long long room = p.liwidth - std::max<long long>(columns * r.BlankWidth, p.labelBox);
  if (wholeBlanks && r.BlankWidth > 0) {
    width = width / r.BlankWidth * r.BlankWidth;
    room = room / r.BlankWidth * r.BlankWidth;
  }
  // A list narrower than its markers keeps one pixel: a width of 0 or less would ask the line
  // breaker to stretch instead of fill.
  l.ItemWidth = static_cast<int>(std::clamp<long long>(width, 1, 1 << 30));
  l.ItemBreakWidth = static_cast<int>(std::clamp<long long>(room, 1, 1 << 30));
}

void ApplyListAttribute(Tlistpar& p, int level, const std::string& name, const std::string& value) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  if (name == "type") {
    p.cyrillic = value == "4r" || value == "5r";
    if (p.cyrillic) p.type = value == "4r" ? 4 : 5;
    else if (!IsDigits(value) || !ParseIntText(value, p.type)) p.type = -1;
  } else if (name == "shift") {
    int shift = 0;
    if (value == "obj") {
      if (l.ObjectWidth < 1) return;
      shift = l.ObjectWidth;
    } else if (!PixelsOrPercent(value, shift)) {
      shift = 0;
    }
    p.shift = shift;
    if (level == 0) l.ListX += shift;
  } else if (name == "lipref") {
    p.lipref = p.type == -1 ? std::string() : value;
  } else if (name == "lidelim") {
    p.lidelim = p.type == -1 || p.type == 0 ? std::string() : value;
  } else if (name == "liposit") {
    if (p.type != -1) p.liposit = value;
  } else if (name == "lilength") {
    if (!IsDigits(value) || !ParseIntText(value, p.lilength)) p.lilength = p.type >= 1 && p.type <= 5 ? 3 : 0;
  } else if (name == "liwidth") {
    int width = 0;
    if (value == "obj") {
      if (l.ObjectWidth >= 1) p.liwidth = r.TextWidth - l.ObjectWidth;
    } else if (PixelsOrPercent(value, width)) {
      p.liwidth = width;
    }
  } else if (name == "lhsize") {
    p.lhsize = value == "l" ? 1 : value == "s" ? -1 : 0;
  } else if (name == "lioff") {
    int off = 0;
    if (level > 0 && ParseIntText(value, off)) p.lioff = off;
  } else if (name == "listyle") {
    p.listyle = value == "i" || value == "b" || value == "u" ? value : std::string();
  } else if (name == "lifont") {
    if (level != 0 || value != "msf" || SetInMono()) return;
    l.DocumentFont = SpecFontName;
    SpecFontName = MonoFace;
    p.lifont = "msf";
    r.BlankWidth = SpecBlankWidth(SpecPrinterCanvas(), MonoFace, SpecPrinterFontSize);
  }
}

// The last list range cut back to its first page when it ended on this page (two lists on one
// page share a range), else a new range from this page.
void OpenListRange() {
  SpecRunState& r = SpecRun();
  TStringList& ranges = r.SpecListPageRanges;
  const std::string page = std::to_string(r.PageNo);
  if (!ranges.Empty()) {
    std::string& last = ranges[ranges.Count() - 1];
    const size_t dash = last.find('-');
    if (dash == std::string::npos) return;  // a list left open goes on in this one
    if (last.substr(dash + 1) == page) {
      last.erase(dash);
      return;
    }
  }
  ranges.Add(page);
}

void CloseListRange() {
  SpecRunState& r = SpecRun();
  TStringList& ranges = r.SpecListPageRanges;
  if (ranges.Empty() || Holds(ranges[ranges.Count() - 1], "-")) return;
  ranges[ranges.Count() - 1] += "-" + std::to_string(r.PageNo);
}

void RestoreDocumentFont() {
  LayoutState& l = SpecLayout();
  if (l.SpecListParams.empty() || l.SpecListParams[0].lifont != "msf") return;
  SpecFontName = l.DocumentFont;
  SpecRun().BlankWidth = l.SavedBlankWidth;
}

// The number of items of the list that opens at the source line open (its own, not those of
// the lists nested in it).
int CountOwnItems(int open) {
  const TStringList& source = SpecRun().SpecSourceLines;
  int depth = 0, items = 0;
  for (int i = open + 1; i < source.Count(); ++i) {
    const std::string t = TrimLeft(source[i]);
    if (StartsWith(t, "[/l]")) {
      if (depth == 0) break;
      --depth;
    } else if (StartsWith(t, "[li]")) {
      if (depth == 0) ++items;
    } else if (StartsWith(t, "[l]")) {
      ++depth;
    }
  }
  return items;
}

// The number field is as wide as the widest number or letters of the list's items, so every
// label fits its columns and all of them end at one edge ("viii" is wider than its one digit).
void WidenNumberField(Tlistpar& p, int items) {
  if (p.type < 1 || p.type > 5) return;
  size_t widest = 0;
  for (int n = 1; n <= items; ++n) {
    const std::string label = p.type == 1   ? std::to_string(n)
                              : p.type <= 3 ? IntToRoman(n)
                                            : (p.cyrillic ? IntToCyrillicLabel(n) : IntToLatinLabel(n));
    widest = std::max(widest, label.size());
  }
  p.lilength = std::max(p.lilength, static_cast<int>(widest));
}

bool LayOutListOpen(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  std::vector<Tlistpar>& levels = l.SpecListParams;
  l.InList = true;
  if (static_cast<int>(levels.size()) <= r.ListLevel + 1) {
    levels.emplace_back();
    r.ListLevel = static_cast<int>(levels.size()) - 1;
  } else {
    ++r.ListLevel;
    levels[static_cast<size_t>(r.ListLevel)] = Tlistpar{};
  }
  const int level = r.ListLevel;
  if (level == 0) {
    l.HeaderBookmark.clear();
    l.ItemBookmarkCounter = 0;
    l.SavedBlankWidth = r.BlankWidth;
    const bool afterList = r.SourceIndex > 0 && StartsWith(TrimLeft(r.SpecSourceLines[r.SourceIndex - 1]), "[/l]");
    // A list that follows the end of another directly stands beside it, from the same top.
    if (l.ListFollows && afterList) r.CurY = l.GroupTop;
    else l.GroupTop = r.CurY;
    l.ListX = r.LeftMargin;
    OpenListRange();
  }
  const size_t open = trimmed.find('(');
  const std::string attributes = open == std::string::npos || trimmed.size() < open + 2
                                     ? std::string()
                                     : Trim(trimmed.substr(open + 1, trimmed.size() - open - 2));
  if (!IsValidListAttrs(attributes)) return false;
  Tlistpar& p = levels[static_cast<size_t>(level)];
  for (const auto& [name, value] : SpecAttributePairs(attributes)) ApplyListAttribute(p, level, name, value);
  if (level > 0) {
    if (p.lioff == 0) p.lioff = 2;
    if (levels[0].lifont == "msf") p.lifont = "msf";
  }
  if (p.liwidth == 0) p.liwidth = level > 0 ? levels[static_cast<size_t>(level) - 1].liwidth : r.TextWidth - p.shift;
  p.counter = 0;
  if (levels[0].shift > 0) p.shift = levels[0].shift;
  p.items = CountOwnItems(r.SourceIndex);
  WidenNumberField(p, p.items);
  ComputeItemLayout(level, SetInMono());
  const std::string width = std::to_string(l.ItemWidth) + ") " + p.lifont;
  r.SpecOutputLines.Add(level == 0 ? "[l](" + std::to_string(p.shift) + ":" + width : "[l](" + width);
  l.BlockStartIndex = r.SpecOutputLines.Count();
  NextSpecSourceLine();
  return true;
}

// The item's marker: prefix, padding to the number field (by the decimal digits of the number,
// also for Roman numerals and letters), the number or letter and the delimiter.
std::string MarkerText(const Tlistpar& p) {
  const int n = p.counter;
  const auto letters = [&p, n] { return p.cyrillic ? IntToCyrillicLabel(n) : IntToLatinLabel(n); };
  std::string marker;
  switch (p.type) {
    case 0:
      marker = "- ";
      break;
    case 1:
      marker = std::to_string(n) + p.lidelim;
      break;
    case 2:
      marker = IntToRoman(n) + p.lidelim;
      break;
    case 3:
      marker = LowerCaseRu(IntToRoman(n)) + p.lidelim;
      break;
    case 4:
      marker = UpperCaseRu(letters() + p.lidelim);
      break;
    case 5:
      marker = letters() + p.lidelim;
      break;
    case 6:
      marker = "[x]" + p.lidelim;
      break;
    case 7:
      marker = "[y]" + p.lidelim;
      break;
    case 8:
      marker = "[z]" + p.lidelim;
      break;
    default:
      return std::string();
  }
  const int padding = p.lilength - DecimalDigitCount(n);
  return p.lipref + std::string(static_cast<size_t>(std::max(0, padding)), ' ') + marker;
}

// The padding by the number's digits fits decimal numbers to their field; a Roman numeral or
// letters are longer or shorter than those digits. The padding then gives up or takes blanks so
// that the marker fills its columns: the label is never cut through, nor joined by the text.
std::string FitMarker(std::string marker, const Tlistpar& p, int columns) {
  const size_t pad = p.lipref.size();
  while (static_cast<int>(marker.size()) > columns && marker.size() > pad && marker[pad] == ' ') marker.erase(pad, 1);
  if (p.type >= 2 && p.type <= 5 && static_cast<int>(marker.size()) < columns)
    marker.insert(pad, static_cast<size_t>(columns) - marker.size(), ' ');
  return marker;
}

// The columns of an item's label: the indent and the marker's columns; a marker longer than its
// columns (a Roman numeral padded by its number's digits) is never cut through.
int ItemLabelColumns(const std::string& marker, bool bullet, bool inside) {
  const LayoutState& l = SpecLayout();
  const int markerLength = static_cast<int>(marker.size()) - (bullet ? 2 : 0);
  int label = static_cast<int>(l.IndentText.size()) + l.MarkerCorrection;
  if (!inside) label += std::max(static_cast<int>(l.MarkerColumns.size()), markerLength - l.MarkerCorrection);
  return label;
}

// The columns the fitted markers of a level take (a bullet's mark stands for one).
int FittedMarkerColumns(const Tlistpar& p) {
  const LayoutState& l = SpecLayout();
  const bool bullet = p.type >= 6 && p.type <= 8;
  return static_cast<int>(l.MarkerColumns.size()) + l.MarkerCorrection + (bullet ? 2 : 0);
}

// The label column of a level's items as the drawing sets it, in printer pixels: every label of
// the list ends at one edge, the column as wide as the widest of the items' labels, as their
// columns counted in widths of "!", and as a bullet with a blank after it.
int DrawnLabelBox(int level) {
  const SpecRunState& r = SpecRun();
  const LayoutState& l = SpecLayout();
  Tlistpar p = l.SpecListParams[static_cast<size_t>(level)];
  const auto width = [](const std::string& text) {
    return CanvasSpecTextWidth(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, 0, text);
  };
  const bool bullet = p.type >= 6 && p.type <= 8;
  const bool inside = !p.liposit.empty() && p.liposit != "out";
  const int bang = width("!");
  int box = 0;
  for (int n = 1; n <= std::max(1, p.items); ++n) {
    p.counter = n;
    const std::string marker = FitMarker(MarkerText(p), p, FittedMarkerColumns(p));
    const std::string start = l.IndentText + marker;
    const int columns = ItemLabelColumns(marker, bullet, inside);
    box = std::max({box, columns * bang, width(SpecItemLabel(start, columns))});
    if (bullet) {
      const long long before = FirstNonBlankPos(start) - 1;
      const std::string glyph = std::string("[s]") + SpecBulletSymbol(p.type) + "[/s]";
      box = std::max(box, static_cast<int>(SpecRound(static_cast<long double>(before) * r.BlankWidth)) + width(glyph) + width(" "));
    }
  }
  return box;
}

// A source line of an item: inner blanks collapsed, its forced breaks moved to its end, the
// list's base style applied.
std::string ItemText(const std::string& text, const Tlistpar& p) {
  std::string t = CollapseBlanks(text, true);
  int breaks = 0;
  for (size_t at = t.find("[br]"); at != std::string::npos; at = t.find("[br]", at)) {
    t.erase(at, 4);
    ++breaks;
  }
  for (int i = 0; i < breaks; ++i) t += "[br]";
  return p.listyle.empty() ? t : ApplyBaseStyle(t, p.listyle);
}

// The contents entries of the block: the text from "[pn](" on becomes "[%]" + what follows the
// page text, and " [%]" + the page text is kept for the broken line that ends with that mark.
bool TakePageNumbers(TStringList& block, std::vector<std::string>& pages) {
  for (int i = 0; i < block.Count(); ++i) {
    std::string& line = block[i];
    const size_t at = line.find("[pn](");
    if (at == std::string::npos) continue;
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(at) + 5);
    if (close == 0) return false;
    std::string page = TrimRight(line.substr(at + 5, static_cast<size_t>(close) - 1 - (at + 5)));
    if (StartsWith(page, "[r](") && !NumberSpecLinks(page)) return false;
    const std::string rest = Trim(line.substr(static_cast<size_t>(close)));
    line = TrimRight(line.substr(0, at)) + "[%]" + rest;
    pages.push_back(" [%]" + page);
  }
  return true;
}

bool LayOutListItem(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  if (r.ListLevel < 0 || r.ListLevel >= static_cast<int>(l.SpecListParams.size())) {
    ShowMsg(TranslateStr("Некорректный список с элементом:") + "\r\n" + trimmed, 2);
    if (SpecEditorGauge) SpecEditorGauge(1, 0, 0);
    return false;
  }
  Tlistpar& p = l.SpecListParams[static_cast<size_t>(r.ListLevel)];
  ++p.counter;
  l.BlockStartIndex = r.SpecOutputLines.Count();
  TStringList& block = r.BlockLines;
  block.Clear();
  block.Add(ItemText(trimmed.substr(4), p));
  const TStringList& source = r.SpecSourceLines;
  int last = r.SourceIndex;
  for (int i = r.SourceIndex + 1; i < source.Count(); ++i) {
    std::string text = TrimRight(source[i]);
    const std::string t = TrimLeft(text);
    // List tags stand at the start of a line after any blanks: they end the item.
    if (StartsWith(t, "[li]") || StartsWith(t, "[/l]") || StartsWith(t, "[l]") || StartsWith(t, "[ld]")) break;
    if (StartsWith(t, "[pp]")) text = t.substr(4);
    else if (StartsWith(t, "[p]")) text = t.substr(3);
    block.Add(ItemText(text, p));
    last = i;
  }
  r.SourceIndex = last;
  if (block.Count() > 1 && Trim(block[0]).empty()) block.Delete(0);

  const bool bullet = p.type >= 6 && p.type <= 8;
  const std::string marker = FitMarker(MarkerText(p), p, FittedMarkerColumns(p));
  const bool inside = !p.liposit.empty() && p.liposit != "out";
  std::string head = "[pp]";
  if (inside && !Trim(marker).empty()) {
    // The marker stands in the text column: its blanks kept as spacing tags.
    const size_t end = marker.find_last_not_of(' ') + 1;
    std::string shown = marker.substr(0, end);
    if (end < marker.size()) shown += "[sp](" + std::to_string(marker.size() - end) + ")";
    // (No "[sp](0)" in front of it, which would begin a leader.)
    const int lead = FirstNonBlankPos(marker) - 1;
    head += (lead > 0 ? "[sp](" + std::to_string(lead) + ")" : std::string()) + TrimLeft(shown);
  }
  const bool leader = block.Count() > 0 && Holds(block[0], "[sp](0)") && Holds(block[block.Count() - 1], "[fl]");
  block[0] = head + block[0];
  std::vector<std::string> pages;
  if (!TakePageNumbers(block, pages)) return false;
  // An item with alignment marks (not one with page numbers, set here) is set where it is drawn,
  // as the marks set every line alone, with its links too (numbered as they are laid out here).
  const bool aligned = leader || (block.Count() == 1 && SpecHoldsAlignMark(block[0]) && pages.empty());

  int start = -1;
  TStringList broken;
  CollectSpecBlock(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, start, l.ItemBreakWidth, broken, block);
  size_t page = 0;
  for (int i = 0; i < broken.Count(); ++i) {
    std::string& line = broken[i];
    if (!EndsWith(line, "[%]")) continue;
    line.erase(line.size() - 3);
    EraseAll(line, "[br]");
    line = TrimRight(line);
    if (page < pages.size()) line += pages[page++];
  }

  const int label = ItemLabelColumns(marker, bullet, inside);
  TStringList& out = r.SpecOutputLines;
  while (out.Count() > l.BlockStartIndex) out.Delete(out.Count() - 1);
  TStringList written;
  const std::string tag = "[li](" + std::to_string(label) + ")";
  if (aligned && broken.Count() == 1) {
    // The item keeps its text as written, to be set at the item's width where it is drawn,
    // behind its label as any item's text.
    std::string line = TrimLeft(SpecCurrentSourceLine);
    EraseFirst(line, "[li]");
    if (!NumberSpecLinksAs(line, broken)) return false;
    written.Add(tag + l.IndentText + (inside ? head.substr(4) : marker) + line);
  } else {
    // An item of several lines with alignment marks: its last line set by them where it is drawn.
    if (broken.Count() > 1 && pages.empty())
      broken[broken.Count() - 1] = SpecLastLineToSet(broken[broken.Count() - 1], block[block.Count() - 1]);
    for (int i = 0; i < broken.Count(); ++i) {
      const std::string columns = inside ? std::string() : (i == 0 ? marker : l.MarkerColumns);
      written.Add((i == 0 ? tag : std::string()) + l.IndentText + columns + broken[i]);
    }
  }
  if (!l.HeaderBookmark.empty()) {
    ++l.ItemBookmarkCounter;
    RecordSpecBookmark(l.HeaderBookmark + "#" + std::to_string(l.ItemBookmarkCounter));
  }
  for (int i = 0; i < written.Count(); ++i) out.Add(written[i]);
  if (!PlaceEmitList(written, 0)) return false;
  NextSpecSourceLine();
  return true;
}

bool LayOutListHeader(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  std::string t = trimmed;
  if (StartsWith(t, "[m](")) {
    const int close = FindMatchingClose(t, "(", ")", 4);
    if (close == 0) return false;
    l.HeaderBookmark = t.substr(4, static_cast<size_t>(close) - 5);
    if (!TakeLeadingBookmark(t)) return false;
  }
  const int size = r.ListLevel >= 0 && r.ListLevel < static_cast<int>(l.SpecListParams.size())
                       ? l.SpecListParams[static_cast<size_t>(r.ListLevel)].lhsize
                       : 0;
  const size_t at = t.find("[lh]");
  const std::string text = Trim(t.substr(at == std::string::npos ? 0 : at + 4));
  const std::string lead =
      l.IndentText.empty() ? std::string(" ") : "[sp](" + std::to_string(l.IndentText.size()) + ")";
  const std::string tag = "[lh](" + std::to_string(size) + ")";
  return LayOutSpecHeadingBlock(tag + lead + text, size, tag.size());
}

bool LayOutListColumn(const std::string& trimmed) {
  LayoutState& l = SpecLayout();
  l.ListBottom = std::max(l.ListBottom, SpecRun().CurY);
  SpecRun().CurY = l.GroupTop;
  return LayOutSpecPlainLine(trimmed);
}

bool LayOutListEnd(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  std::string t = trimmed;
  int breaks = 0;
  for (t = TrimRight(t); EndsWith(t, "[br]"); t = TrimRight(t.substr(0, t.size() - 4))) ++breaks;
  const int height = Holds(t, "[s]")
                         ? CanvasSpecTextWidth(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, 1, t)
                         : r.LineHeight;
  l.ListFlowBottom = r.CurY + (breaks + 2) * height;
  if (r.ListLevel > 0 && r.ListLevel < static_cast<int>(l.SpecListParams.size())) {
    r.SpecOutputLines.Add(trimmed);
    --r.ListLevel;
    const bool mono = l.SpecListParams[static_cast<size_t>(r.ListLevel)].lifont == "msf" || SetInMono();
    ComputeItemLayout(r.ListLevel, mono);
    NextSpecSourceLine();
    return true;
  }
  // The outermost level, or an end while no list is open. What follows goes on below the
  // longer of the list's columns.
  r.CurY = std::max(r.CurY, l.ListBottom);
  l.ListBottom = 0;
  RestoreDocumentFont();
  CloseListRange();
  l.SpecListParams.clear();
  r.ListLevel = -1;
  l.InList = false;
  const TStringList& source = r.SpecSourceLines;
  const int n = r.SourceIndex + 1;
  const std::string next = n < source.Count() ? source[n] : std::string();
  const std::string after = n + 1 < source.Count() ? source[n + 1] : std::string();
  l.ListFollows =
      n < source.Count() &&
      ((Holds(next, "[sz]") && !Trim(after).empty() && !HoldsAny(after, {"[p]", "[pp]", "[h", "[pg]"})) ||
       (!Trim(next).empty() && !HoldsAny(next, {"[sz]", "[/l]", "[p]", "[pp]", "[li]", "[h", "[sh]", "[pg]"})));
  const std::string rest = Trim(t.substr(4));
  if (!NumberSpecLinks(t)) return false;
  r.SpecOutputLines.Add(t);
  if (rest == "contobj" && l.ListFollows && l.ObjectWidth >= 1) return LayOutSpecTextAfterListEnd();
  if (rest.empty()) {
    NextSpecSourceLine();
    return true;
  }
  // What follows the end on its line continues the text: one line.
  int lineHeight = 0;
  if (!SpecChainHeight(LinksAsDisplayText(Trim(t.substr(4))), 0, lineHeight)) return false;
  PlaceSpecLine(r.SpecOutputLines.Count() - 1, lineHeight);
  NextSpecSourceLine();
  return true;
}

}  // namespace

bool LayOutSpecListLine(const std::string& trimmed) {
  if (StartsWith(trimmed, "[/l]")) return LayOutListEnd(trimmed);
  if (StartsWith(trimmed, "[lh]") || StartsWith(trimmed, "[m](")) return LayOutListHeader(trimmed);
  if (StartsWith(trimmed, "[ld](")) return LayOutListColumn(trimmed);
  if (StartsWith(trimmed, "[li]")) return LayOutListItem(trimmed);
  return LayOutListOpen(trimmed);
}

void InstallSpecListLayout() { SpecPass1Handlers.List = LayOutSpecListLine; }

std::string SpecItemLabel(std::string line, int columns) {
  for (const char* mark : {"[x]", "[y]", "[z]"}) {
    const size_t found = line.find(mark);
    if (found == std::string::npos) continue;
    line.replace(found, 3, " ");
    break;
  }
  const std::string expanded = ExpandSpacingTags(line, " ");
  return expanded.substr(0, std::min(expanded.size(), static_cast<size_t>(std::max(0, columns))));
}

const char* SpecBulletSymbol(int kind) { return kind == 6 ? "Symbol(8226)" : kind == 7 ? "Symbol(8900)" : "Symbol(8728)"; }

void FinishSpecListLayout() {
  RestoreDocumentFont();
  CloseListRange();
  SpecLayout().SpecListParams.clear();
  SpecRun().ListLevel = -1;
}

// Tables: the table line read, the ".tbl" file loaded through the table model, and the layout
// of pass 1 (printer pixels).
#include "typeset/SpecTables.h"

#include <algorithm>
#include <cstring>

#include "foundation/FileIO.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "typeset/InlineMarkup.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTableDraw.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

std::function<void()> SpecClearTableEditorChanged;
std::function<bool(int, int, int, bool)> SpecTableTextBeside;
std::function<bool()> SpecDrawTableTextBeside;
const TKeptStartState kKeptForTests(SpecClearTableEditorChanged, SpecTableTextBeside, SpecDrawTableTextBeside);

namespace {

// The value of a cell setting: after the first "=", its surrounding double quotes and a trailing
// line break removed.
std::string SettingValue(const std::string& field) {
  const size_t eq = field.find('=');
  std::string value = eq == std::string::npos ? std::string() : field.substr(eq + 1);
  while (EndsWith(value, "\r\n")) value.erase(value.size() - 2);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

SpecTableCellSetting ReadSetting(std::string field) {
  SpecTableCellSetting setting;
  if (EndsWith(field, ")")) field.pop_back();
  const size_t open = field.find("R{");
  const size_t close = open == std::string::npos ? open : field.find('}', open + 2);
  const std::string range = close == std::string::npos ? std::string() : field.substr(open + 2, close - open - 2);
  const size_t hash = range.find('#');
  if (hash != std::string::npos) {
    setting.Rows = range.substr(0, hash);
    setting.Cols = range.substr(hash + 1);
  } else {
    setting.Rows = "0:0";
    setting.Cols = range;
  }
  setting.Value = SettingValue(field);
  return setting;
}

std::string Unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

// ---- Pass 1 ----

bool HoldsObject(const std::string& line) { return Holds(line, "[g]") || Holds(line, "[t]"); }

// A line of text that flows beside the table: not a paragraph start, size, list or blank line,
// and no picture or table on it.
bool IsBesideTextLine(const std::string& line) {
  const std::string t = TrimLeft(line);
  if (t.empty()) return false;
  for (const char* tag : {"[pp]", "[p]", "[sz]", "[l]"})
    if (StartsWith(t, tag)) return false;
  return !HoldsObject(t);
}

// The title's height: its lines measured on the printer canvas, one size smaller or larger by the
// title's size flags, and half a line between it and the table; a title under the table has half
// a line under it as well, as the drawing pass leaves it.
int TitleHeight(const TTableModel& table) {
  const std::vector<std::string> lines = SpecTableTitleLines(table);
  if (lines.empty()) return 0;
  const SpecRunState& r = SpecRun();
  const int halfLine = static_cast<int>(SpecTrunc(r.LineHeight / 2.0L));
  int height = table.Flag(TableFlag::TitlPlace) ? 2 * halfLine : halfLine;
  for (const std::string& line : lines) {
    int h = 0, w = 0;
    MeasureSpecLine(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize + SpecTableSizeStep(table), h, w,
                    line, 0);
    height += h;
  }
  return height;
}

void RecordHeight(int index, int height) {
  std::vector<int>& heights = SpecRun().SpecLineHeights;
  if (heights.size() <= static_cast<size_t>(index)) heights.resize(static_cast<size_t>(index) + 1, 0);
  heights[static_cast<size_t>(index)] = height;
}

// The first laid-out line of a page that starts before the block: the line at start, or the
// size line written just before it.
int PageStartBefore(int start) {
  const TStringList& out = SpecRun().SpecOutputLines;
  if (start > 0 && StartsWith(out[start - 1], "[sz](")) return start - 1;
  return std::max(0, start);
}

const char* const PartMark = " [tr](";
const char* const LinkMark = " [tk](";

// A table alone that no page can hold, laid out in parts from the page it comes to: each part
// takes the body rows that fit inside the page's margins under the header rows (at least one), the
// first part the space and a title above, the last the space and a title below; a part that
// would leave the last rows' space and title under the margin hands its last row on. The first
// part starts on the next page when its header and first row do not fit below the text here.
void LayOutTableParts(const TTableModel& table, const std::string& line, int tableIndex, int topSpace, int bottomSpace) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  TStringList& out = r.SpecOutputLines;
  const int fixed = table.FixedRows(), rows = table.RowCount();
  // The rows as tall as the printed page draws them (a pixel of the grid is a pixel of a 96-ppi
  // screen there, taller than the size choice's scale makes it here): every part then ends inside
  // the margins on paper and in the PDF, and the viewer's shorter rows end inside them too.
  const long double scale = std::max(SpecScaleY, static_cast<long double>(SpecPrinterDpi) / SpecViewerPpi);
  const auto rowHeight = [&table, scale](int row) {
    return static_cast<int>(SpecRound(SpecTableCellHeight(table, row) * scale));
  };
  int header = 0;
  for (int row = 0; row < fixed; ++row) header += rowHeight(row);
  const bool titleBelow = table.Flag(TableFlag::TitlPlace);
  const int title = TitleHeight(table);
  const int before = topSpace + (titleBelow ? 0 : title), after = bottomSpace + (titleBelow ? title : 0);
  const long long pageBottom = static_cast<long long>(r.TopMargin) + r.TextHeight;
  const auto newPage = [&](int index) {
    StartSpecPage(index);
    if (l.BesideHeight == 0) l.GroupTop = r.TopMargin;
  };
  if (r.CurY > r.TopMargin && r.CurY + before + header + rowHeight(fixed) > pageBottom) newPage(PageStartBefore(tableIndex));
  for (int first = fixed; first < rows;) {
    const bool firstPart = first == fixed;
    if (!firstPart) newPage(out.Count());
    int last = first;
    long long used = (firstPart ? before : 0) + header + rowHeight(first);
    while (last + 1 < rows && r.CurY + used + rowHeight(last + 1) <= pageBottom) used += rowHeight(++last);
    if (last == rows - 1 && last > first && r.CurY + used + after > pageBottom) used -= rowHeight(last--);
    if (last == rows - 1) used += after;
    const std::string part = SpecTablePartLine(line, first, last);
    if (firstPart) out[tableIndex] = part;
    else out.Add(part);
    RecordHeight(out.Count() - 1, static_cast<int>(used));
    r.CurY += static_cast<int>(used);
    first = last + 1;
  }
}

bool LayOutTable(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  const TStringList& source = r.SpecSourceLines;
  TStringList& out = r.SpecOutputLines;
  const int index = r.SourceIndex;
  // 1., 2. The file, read through the table model.
  TTableModel table;
  if (!LoadSpecTable(ReadSpecTableLine(trimmed).File, table)) {
    if (SpecEditorGauge) SpecEditorGauge(1, 0, 0);
    return false;
  }
  // The cells' links registered and their bookmarks recorded where the table begins; the line
  // says from which number on its links are registered, for the drawing passes.
  const int firstLink = SpecLinkTargets.Count();
  const std::string line = SpecNumberTableCellLinks(table, -1) > 0 ? SpecTableLinkLine(trimmed, firstLink) : trimmed;
  for (const std::string& name : SpecTakeTableCellBookmarks(table)) RecordSpecBookmark(name);
  SpecFitTableCells(table);
  out.Add(line);
  const int tableIndex = out.Count() - 1;
  l.BlockStartIndex = out.Count();
  int back = 1;
  if (tableIndex > 0 && Holds(out[tableIndex - 1], "[sz]")) {
    back = 2;
    if (tableIndex > 1 && Holds(out[tableIndex - 2], "[sz]")) back = 3;
  }
  back = std::min(back, std::max(1, index));
  const int previous = index - back;
  // 3. A group of objects starts unless a picture or table stands before the table.
  if (index == 0 || previous < 0 || !HoldsObject(source[previous])) l.ObjectWidth = 0;
  l.TableBefore = true;
  // 4. The size: the grid scaled, the spaces above and below, the offsets.
  const long long width = SpecRound(SpecTableGridWidth(table) * SpecScaleX);
  long long height = SpecRound(SpecTableGridHeight(table) * SpecScaleY) +
                     SpecTrunc(table.OffsTop() * static_cast<long double>(r.LineHeight) / 4) +
                     SpecTrunc(table.OffsDown() * static_cast<long double>(r.LineHeight) / 4);
  // A centred table leaves free only the room at its left, where the drawing pass puts text
  // beside it: the room at its right counts as the table's, so the column ends before it.
  const bool centred = table.OffsLeft() == 0 && table.OffsRight() == 0;
  const long long offset = centred ? std::max(0LL, r.TextWidth - width - SpecRound((r.TextWidth - width) / 2.0L))
                                   : static_cast<long long>(std::min(table.OffsLeft(), table.OffsRight())) * r.BlankWidth;
  l.ObjectWidth = static_cast<int>(std::max<long long>(l.ObjectWidth, width + r.IndentUnit) + offset);
  // 5. The title.
  height += TitleHeight(table);
  int advance = static_cast<int>(height);
  // 6. A new group, or the table goes up beside the picture placed just before it.
  const bool nextIsEmptySize = index + 1 < source.Count() && StartsWith(TrimLeft(source[index + 1]), "[sz]()");
  if (!l.ObjectPending) {
    if (index == 0 || !(Holds(source[index - 1], "[t]") || Holds(source[index - 1], "[sz]()"))) {
      l.BesideHeight = 0;
      l.GroupTop = r.CurY;
    }
  } else {
    r.CurY = l.GroupTop;
    const int before = tableIndex - back;
    const bool besideSized = before >= 0 && Holds(out[before], "[g]") && Holds(out[before + 1], "[sz]()");
    if (!besideSized) l.RowHeight = advance = std::max(l.RowHeight, advance);
  }
  // 7. A "[sz]()" line after the table keeps the group open for text beside it.
  if (nextIsEmptySize) {
    l.BesideHeight += advance;
    l.TableFollows = false;
  }
  l.TableHeight = static_cast<int>(height);
  l.TableAdvance = advance;
  l.TableBackCount = back;
  l.TextBesideObject = false;
  // 8. A row of tables goes on at the same height.
  if (index + 1 < source.Count() && Holds(source[index + 1], "[t]")) {
    l.TableFollows = true;
    if (index > 0 && Holds(source[index - 1], "[t]")) {
      ++l.RowCount;
      l.RowHeight = std::max<int>(l.RowHeight, static_cast<int>(height));
    } else {
      l.RowCount = 1;
      l.RowHeight = static_cast<int>(height);
    }
    RecordHeight(tableIndex, 0);
    NextSpecSourceLine();
    return true;
  }
  // 9. Text beside the table: the beside layout takes the table line and the text after it.
  const bool sizeAfter = index + 1 < source.Count() && StartsWith(TrimLeft(source[index + 1]), "[sz]") &&
                         !StartsWith(TrimLeft(source[index + 1]), "[sz]()");
  const int next = index + (sizeAfter ? 2 : 1);
  if (next < source.Count() && IsBesideTextLine(source[next]) && SpecTableTextBeside) {
    RecordHeight(tableIndex, advance);
    return SpecTableTextBeside(static_cast<int>(height), advance, back, l.TableFollows);
  }
  // 10. The table, or the last table of a row, is placed.
  const bool row = l.TableFollows;
  if (row) {
    ++l.RowCount;
    advance = std::max(l.RowHeight, advance);
    l.RowHeight = 0;
    l.TableFollows = false;
  } else {
    l.RowCount = 0;
    if (l.ObjectPending) {
      r.CurY = l.GroupTop;
      l.RowHeight = advance = std::max(l.RowHeight, advance);
    }
  }
  // A block that does not fit starts the next page, unless the page holds nothing yet. A table
  // alone (no object beside or before it, outside lists and frames) that no page holds goes on
  // over the pages in parts; a row of tables or a picture's neighbour taller than a page stands on
  // the page it starts.
  const long long bottomLimit = static_cast<long long>(r.TextHeight) + r.TopMargin + r.SpecPageSlack;
  const bool alone = !row && !l.ObjectPending && !(index > 0 && previous >= 0 && HoldsObject(source[previous])) &&
                     !l.InsideDrawing && r.ListLevel < 0;
  if (alone && advance > static_cast<long long>(r.TextHeight) + r.SpecPageSlack && table.RowCount() - table.FixedRows() > 1) {
    LayOutTableParts(table, line, tableIndex,
                     static_cast<int>(SpecTrunc(table.OffsTop() * static_cast<long double>(r.LineHeight) / 4)),
                     static_cast<int>(SpecTrunc(table.OffsDown() * static_cast<long double>(r.LineHeight) / 4)));
  } else {
    if (bottomLimit < static_cast<long long>(r.CurY) + advance && r.CurY > r.TopMargin) {
      const int first = row ? l.BlockStartIndex - l.RowCount : l.BlockStartIndex - 1;
      StartSpecPage(PageStartBefore(first));
      if (l.BesideHeight == 0) l.GroupTop = r.TopMargin;
    }
    r.CurY += advance;
    RecordHeight(tableIndex, advance);
  }
  // The table-before flag stays only for a picture that comes next.
  auto at = [&source](int i) { return i < source.Count() ? TrimLeft(source[i]) : std::string(); };
  const std::string n1 = at(index + 1), n2 = at(index + 2), n3 = at(index + 3);
  l.TableBefore = Holds(n1, "[g]") || (StartsWith(n1, "[sz]()") && Holds(n2, "[g]")) ||
                  (StartsWith(n1, "[sz](0") && StartsWith(n2, "[sz]()") && Holds(n3, "[g]"));
  // The picture the table stood beside is placed now.
  l.ObjectPending = false;
  NextSpecSourceLine();
  return true;
}

}  // namespace

std::string SpecTableLinkLine(const std::string& line, int first) {
  return line + LinkMark + std::to_string(first) + ")";
}

int SpecTakeTableLinkMark(std::string& line) {
  const size_t at = line.rfind(LinkMark);
  if (at == std::string::npos || !EndsWith(line, ")")) return -1;
  const std::string digits = line.substr(at + std::strlen(LinkMark), line.size() - 1 - at - std::strlen(LinkMark));
  int first = -1;
  if (!IsDigits(digits) || !ParseIntText(digits, first)) return -1;
  line.erase(at);
  return first;
}

std::string SpecTablePartLine(const std::string& line, int first, int last) {
  return line + PartMark + std::to_string(first) + ":" + std::to_string(last) + ")";
}

bool TakeSpecTablePart(std::string& line, int& first, int& last) {
  const size_t at = line.rfind(PartMark);
  if (at == std::string::npos || !EndsWith(line, ")")) return false;
  const std::string rows = line.substr(at + std::strlen(PartMark), line.size() - 1 - at - std::strlen(PartMark));
  const size_t colon = rows.find(':');
  if (colon == std::string::npos || !IsDigits(rows.substr(0, colon)) || !IsDigits(rows.substr(colon + 1)) ||
      !ParseIntText(rows.substr(0, colon), first) || !ParseIntText(rows.substr(colon + 1), last))
    return false;
  line.erase(at);
  return true;
}

SpecTableLine ReadSpecTableLine(const std::string& line) {
  SpecTableLine result;
  const std::string t = TrimLeft(line);
  std::vector<std::string> fields;
  for (const std::string& field : SplitQuoteAware(t, " "))
    if (!field.empty()) fields.push_back(field);
  const size_t open = t.find('(');
  if (fields.size() <= 1) {
    const size_t close = open == std::string::npos ? open : t.find(')', open + 1);
    if (open != std::string::npos) result.File = t.substr(open + 1, close == std::string::npos ? close : close - open - 1);
    result.File = Unquoted(Trim(result.File));
    return result;
  }
  const size_t fieldOpen = fields[0].find('(');
  result.File = fieldOpen == std::string::npos ? std::string() : fields[0].substr(fieldOpen + 1);
  if (EndsWith(result.File, ")")) result.File.pop_back();
  result.File = Unquoted(result.File);
  for (size_t i = 1; i < fields.size(); ++i)
    if (StartsWith(fields[i], "R")) result.Settings.push_back(ReadSetting(fields[i]));
  return result;
}

bool LoadSpecTable(const std::string& name, TTableModel& table, bool tellWideRows) {
  const std::string path = SpecPicturePath(name);
  if (name.empty() || path.empty() || !FileExists(path)) {
    ShowMsg(TranslateStr("Нет tbl-файла загрузки") + "\r\n" + (path.empty() ? name : path), 1);
    return false;
  }
  TTableReadResult read;
  if (!ReadFileTable(table, path, &read)) return false;
  if (!tellWideRows) return true;
  if (!read.BeyondColumns.empty()) ShowMsg(TableBeyondColumnsText(path, table, read), 1);
  // A table holds at most TTableModel::MaxCount rows and columns: the rest of a longer file is
  // left out, and said so.
  if (const std::string cut = TablePastLimitText(path, read); !cut.empty()) ShowMsg(cut, 1);
  return true;
}

int SpecTableCellWidth(const TTableModel& table, int col) {
  return std::clamp(table.ColWidth(col), 0, SpecPictureSizeLimit);
}

int SpecTableCellHeight(const TTableModel& table, int row) {
  return std::clamp(table.RowHeight(row), 0, SpecPictureSizeLimit);
}

long long SpecTableGridWidth(const TTableModel& table) {
  long long sum = 0;
  for (int c = 0; c < table.ColCount(); ++c) sum += SpecTableCellWidth(table, c);
  return sum;
}

long long SpecTableGridHeight(const TTableModel& table) {
  long long sum = 0;
  for (int r = 0; r < table.RowCount(); ++r) sum += SpecTableCellHeight(table, r);
  return sum;
}

int SpecTableSizeStep(const TTableModel& table) {
  if (table.Flag(TableFlag::TitlSize1)) return 1;
  return table.Flag(TableFlag::TitlSize) ? -1 : 0;
}

std::vector<std::string> SpecTableTitleLines(const TTableModel& table) {
  std::vector<std::string> lines;
  if (table.TitleText().empty()) return lines;
  for (const std::string& line : SplitLines(BrTagsToLineBreaks(table.TitleText()))) lines.push_back(line);
  return lines;
}

void InstallSpecTables() {
  SpecPass1Handlers.Table = LayOutTable;
  InstallSpecTableDrawing();
}

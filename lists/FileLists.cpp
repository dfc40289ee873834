/*
 * Keeps the two file lists in one grid model and loads, saves, clears, duplicates and deletes
 * their items. Functions that change a list get the model from EnsureFileLists, which makes it on
 * first use; SaveFileList and IsFileListEmpty instead work without one. Bulk operations write
 * Grid.Cells directly and finish with Refresh, which brings the trailing empty row, the row
 * numbers, the shared counters, the SideLists copy and the view back into step. Code that writes
 * item cells by hand must end the same way, while SetCell does the smaller update that a single
 * cell needs.
 */
#include "lists/FileLists.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "context/LineRanges.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::unique_ptr<TFileListModel> FileLists;
// The program makes the lists at their first use: each test starts without them, whatever a test
// before it (a whole program run in the test's process among them) left.
const TStartStateRestore kRestoreForTests([] { FileLists.reset(); });

// Together with FolderOf this splits a path without loss: "/a/b.txt" gives "b.txt" here and "/a/"
// there. A path that ends in "/" has an empty file name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void ReportBusyFile(const std::string& file, int err) {
  ReportFileNotWritten(ShortenPath(file, 40), err);
}

namespace {

// Cell returns a reference, so its answer for a position outside the grid has to be an object that
// outlives the call.
const std::string kEmpty;
const char* const kIniSection = "UpdateFile";

// The phrase keeps its closing space because the status texts put the next phrase straight after
// it. It is untranslated; callers pass it through TranslateStr.
const char* SideWord(int side) { return side == 0 ? "Левый список " : "Правый список "; }


// The file ends without a line end (and is not empty).
bool LacksFinalLineEnd(const std::string& file) {
  // Opening at the end makes tellg give the size, and binary mode keeps that size a true byte
  // offset for the seek to the last byte.
  std::ifstream in(ToFsPath(file), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // Covers the empty file and also a failed tellg, which gives -1.
  if (size <= 0) return false;
  in.seekg(size - 1);
  char c = 0;
  in.get(c);
  return c != '\n';
}

// The context language reads the lists through its own plain copy of them.
void PublishSideLists(const TFileListModel* lists) {
  // The copy is emptied first, so a call with null leaves nothing of the earlier lists behind.
  SideLists = {};
  if (!lists) return;
  SideLists.Exists = true;
  SideLists.Left = lists->Items(0);
  SideLists.Right = lists->Items(1);
}

// Items into a list: after its last item (append), or in place of the whole list, whose items
// and marks all go. The row of the first item becomes current unless a script runs.
void PutListItems(TFileListModel& m, int side, const std::vector<std::string>& items, bool append) {
  const int itemCol = TFileListModel::ItemCol(side);
  int start = 1;
  if (append) {
    // An empty list has last item row 0, so appending to it starts at row 1, as replacing does.
    start = m.LastItemRow(side) + 1;
  } else {
    // Only this side's two columns are cleared; the rows themselves stay because the other list
    // may still use them.
    for (int r = 1; r < m.RowCount(); ++r) {
      m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(itemCol)].clear();
      m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(TFileListModel::MarkCol(side))].clear();
    }
  }
  // The cells below are written by index without a check, so the rows must exist first. Two items
  // from row 4 ask for 7 rows: the items go to rows 4 and 5, and row 6 stays as the empty last
  // row.
  m.EnsureRows(start + static_cast<int>(items.size()) + 1);
  for (size_t i = 0; i < items.size(); ++i)
    m.Grid.Cells[static_cast<size_t>(start) + i][static_cast<size_t>(itemCol)] = items[i];
  // A replacement shorter than the old list leaves a run of empty rows at the end.
  if (!append) m.TrimTrailingRows();
  if (!ScriptRunning) m.Grid.Row = start;
  m.Refresh();
}

}  // namespace

// ---- The model ----

TFileListModel::TFileListModel() {
  // The header row and one empty row are the smallest grid; Refresh and TrimTrailingRows keep to
  // the same minimum of 2.
  Grid.Cells.assign(2, std::vector<std::string>(ListColCount));
  Grid.Cells[0][ListColNumber] = "NN";
  Grid.Cells[0][ListColLeftMark] = "<>";
  Grid.Cells[0][ListColRightMark] = "<>";
  SetPlainHeader(0);
  SetPlainHeader(1);
  Grid.Row = 1;
  Grid.Col = ListColLeftItem;
}

// The reference points into the grid, so it must not be held across a call that adds or removes
// rows.
const std::string& TFileListModel::Cell(int row, int col) const {
  if (row < 0 || row >= RowCount() || col < 0) return kEmpty;
  const auto& r = Grid.Cells[static_cast<size_t>(row)];
  return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : kEmpty;
}

// Row 0 is refused, so headers can be changed only through the header methods or directly in the
// grid. A write outside the grid is ignored without a report.
void TFileListModel::SetCell(int row, int col, const std::string& text) {
  if (row < 1 || row >= RowCount() || col < 0 || col >= ListColCount) return;
  auto& r = Grid.Cells[static_cast<size_t>(row)];
  if (static_cast<int>(r.size()) < ListColCount) r.resize(ListColCount);
  r[static_cast<size_t>(col)] = text;
  const bool itemCol = col == ListColLeftItem || col == ListColRightItem;
  if (itemCol && row == LastRow() && !text.empty()) {
    Refresh();  // the grid gets its trailing empty row again
    return;
  }
  // The plain copy is rebuilt only when its length changes. With 3 items the counter is 5: a new
  // text in row 2 leaves it at 5 and just shown[1] is replaced, while emptying row 3 lowers it and
  // publishes the whole list again. The test against shown.size() keeps a row below the last item
  // from being used as an index.
  if (itemCol) {
    const int side = col == ListColLeftItem ? 0 : 1;
    const int before = side == 0 ? LeftListRowCount : RightListRowCount;
    UpdateCounters();
    std::vector<std::string>& shown = side == 0 ? SideLists.Left : SideLists.Right;
    const int now = side == 0 ? LeftListRowCount : RightListRowCount;
    if (now != before || row > static_cast<int>(shown.size()))
      PublishSideLists(this);
    else
      shown[static_cast<size_t>(row - 1)] = text;
  }
  if (CellChanged) CellChanged(row, col);
}

int TFileListModel::LastItemRow(int side) const {
  const int col = ItemCol(side);
  for (int r = LastRow(); r >= 1; --r)
    if (!Cell(r, col).empty()) return r;
  return 0;
}

// Marks are not looked at: a row holding only a mark counts as empty and can be trimmed away.
bool TFileListModel::RowEmpty(int row) const {
  return Cell(row, ListColLeftItem).empty() && Cell(row, ListColRightItem).empty();
}

std::vector<std::string> TFileListModel::Items(int side) const {
  std::vector<std::string> items;
  const int last = LastItemRow(side);
  items.reserve(static_cast<size_t>(last));
  for (int r = 1; r <= last; ++r) items.push_back(Cell(r, ItemCol(side)));
  return items;
}

void TFileListModel::EnsureRows(int n) {
  while (RowCount() < n) Grid.Cells.emplace_back(ListColCount);
}

// Both of the last two rows must be empty before one goes, which is what leaves a single empty
// row. With the last item in row 4 and rows 5 to 7 empty, rows 7 and 6 are removed and row 5
// stays.
void TFileListModel::TrimTrailingRows() {
  while (RowCount() > 2 && RowEmpty(LastRow()) && RowEmpty(LastRow() - 1)) Grid.Cells.pop_back();
}

// The order matters: the trailing row is added before numbering, since only the last row may have
// a blank number, and the Changed hook runs last so that the view finds the counters and the plain
// copy already up to date.
void TFileListModel::Refresh() {
  EnsureRows(2);
  if (!RowEmpty(LastRow())) Grid.Cells.emplace_back(ListColCount);
  for (int r = 1; r < RowCount(); ++r) {
    auto& row = Grid.Cells[static_cast<size_t>(r)];
    if (static_cast<int>(row.size()) < ListColCount) row.resize(ListColCount);
    const bool blank = r == LastRow() && RowEmpty(r);
    std::string& number = row[ListColNumber];
    if (blank)
      number.clear();
    else if (number != std::to_string(r))
      number = std::to_string(r);
  }
  Grid.Row = std::clamp(Grid.Row, 1, LastRow());
  Grid.Col = std::clamp(Grid.Col, 0, ListColCount - 1);
  // A selection whose far row has gone is dropped instead of being moved to another row.
  if (Anchor >= RowCount()) Anchor = -1;
  UpdateCounters();
  PublishSideLists(this);
  if (Changed) Changed();
}

// The counter less 2 is the number of items: a last item in row 3 gives 5, an empty list gives 2.
void TFileListModel::UpdateCounters() {
  LeftListRowCount = LastItemRow(0) + 2;
  RightListRowCount = LastItemRow(1) + 2;
}

void TFileListModel::SetStatus(const std::string& text) {
  StatusText = text;
  if (StatusChanged) StatusChanged(text);
}

void TFileListModel::SetPlainHeader(int side) {
  fileHeader_[side] = false;
  headerSource_[side].clear();
  Grid.Cells[0][static_cast<size_t>(ItemCol(side))] = TranslateStr(side == 0 ? "ЛЕВЫЙ СПИСОК" : "ПРАВЫЙ СПИСОК");
}

void TFileListModel::SetFileHeader(int side, const std::string& source) {
  fileHeader_[side] = true;
  headerSource_[side] = source;
  // The column width divided by 8, less the 12 or 13 characters of the Russian prefix. The default
  // widths leave 219 / 8 - 12 = 15 for the left name and 252 / 8 - 13 = 18 for the right one.
  const int room = ColWidths[ItemCol(side)] / 8 - (side == 0 ? 12 : 13);
  Grid.Cells[0][static_cast<size_t>(ItemCol(side))] =
      TranslateStr(side == 0 ? "ЛЕВЫЙ ФАЙЛ: " : "ПРАВЫЙ ФАЙЛ: ") + ShortenPath(source, room);
}

void TFileListModel::RebuildHeaders() {
  // SetFileHeader receives its own stored source here and assigns the string to itself, which
  // std::string allows.
  for (int side = 0; side < 2; ++side)
    if (fileHeader_[side]) SetFileHeader(side, headerSource_[side]);
  if (Changed) Changed();
}

// ---- Life of the lists ----

TFileListModel& EnsureFileLists() {
  // Refresh is needed even for a new model: it sets the shared counters and publishes the empty
  // lists, neither of which the constructor does.
  if (!FileLists) {
    FileLists = std::make_unique<TFileListModel>();
    ReadFileListSettings(*FileLists);
    FileLists->Refresh();
  }
  return *FileLists;
}

void FreeFileLists() {
  // The modes must be written while the model still exists. The counters and SideLists live
  // outside it, so they are set back to the empty state by hand.
  if (!FileLists) return;
  WriteFileListSettings(*FileLists);
  FileLists.reset();
  PublishSideLists(nullptr);
  LeftListRowCount = RightListRowCount = 2;
}

// The snapshot is copied at this call and held by a shared pointer, so copies of the returned
// function share it. Restoring copies from it and leaves it intact, so the function can be run
// more than once.
std::function<void()> KeepFileLists() {
  std::shared_ptr<const TFileListModel> kept;
  if (FileLists) kept = std::make_shared<const TFileListModel>(*FileLists);
  return [kept] {
    // With no lists then and none now there is nothing to put back, and none are created.
    if (!kept && !FileLists) return;
    TFileListModel& lists = EnsureFileLists();
    TFileListModel back;
    if (kept) {
      back = *kept;
    } else {
      // A fresh model has all modes off, so the modes in force are carried over; only the list
      // contents return to empty.
      back.AppendLoad[0] = lists.AppendLoad[0];
      back.AppendLoad[1] = lists.AppendLoad[1];
      back.AppendWrite[0] = lists.AppendWrite[0];
      back.AppendWrite[1] = lists.AppendWrite[1];
    }
    // The hooks come from the present model because those in the snapshot may belong to a view
    // that has since been replaced.
    back.CellChanged = lists.CellChanged;
    back.Changed = lists.Changed;
    back.ListCleared = lists.ListCleared;
    back.StatusChanged = lists.StatusChanged;
    // The model is assigned in place, so FileLists and references to the model stay valid. Refresh
    // then updates the counters and SideLists, which the assignment does not touch.
    lists = std::move(back);
    lists.Refresh();
  };
}

void ReadFileListSettings(TFileListModel& lists) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  lists.AppendLoad[0] = ini.ReadBool(kIniSection, "LRead", false);
  lists.AppendWrite[0] = ini.ReadBool(kIniSection, "LWrite", false);
  lists.AppendLoad[1] = ini.ReadBool(kIniSection, "RRead", false);
  lists.AppendWrite[1] = ini.ReadBool(kIniSection, "RWrite", false);
}

void WriteFileListSettings(const TFileListModel& lists) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteBool(kIniSection, "LRead", lists.AppendLoad[0]);
  ini.WriteBool(kIniSection, "LWrite", lists.AppendWrite[0]);
  ini.WriteBool(kIniSection, "RRead", lists.AppendLoad[1]);
  ini.WriteBool(kIniSection, "RWrite", lists.AppendWrite[1]);
  if (!ini.UpdateFile()) ReportBusyFile(ini.FileName(), errno);
}

// ---- The list functions ----

std::vector<std::string> ListFileLines(const std::string& bytes) {
  // A single CR anywhere selects CR LF as the separator for the whole text.
  return SplitLinesAt(bytes, bytes.find('\r') != std::string::npos ? "\r\n" : "\n");
}

// Only A to Z are folded, whatever the locale. Blanks are not removed, so a caller that accepts
// them has to trim first, as IsClipboardOutput does.
bool IsClipboardName(const std::string& name) {
  std::string low = name;
  for (char& c : low)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return low == "clipboard";
}

void ClearFileList(int side) {
  TFileListModel& m = EnsureFileLists();
  m.SetPlainHeader(side);
  for (int r = 1; r < m.RowCount(); ++r) {
    m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(TFileListModel::ItemCol(side))].clear();
    m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(TFileListModel::MarkCol(side))].clear();
  }
  // The hook runs before the surplus rows are removed, so the view can leave its editor while the
  // row still exists.
  if (m.ListCleared) m.ListCleared(side);
  m.TrimTrailingRows();
  m.Grid.Row = 1;
  m.Refresh();
}

void DuplicateFileList(int side) {
  TFileListModel& m = EnsureFileLists();
  const int other = 1 - side;
  const int count = m.LastItemRow(side);
  const int start = m.LastItemRow(other) + 1;
  // With 3 source items and 2 items in the other list, start is 3 and 7 rows are needed: rows 3 to
  // 5 take the copies and row 6 stays empty.
  m.EnsureRows(start + count + 1);
  for (int i = 0; i < count; ++i)
    m.Grid.Cells[static_cast<size_t>(start + i)][static_cast<size_t>(TFileListModel::ItemCol(other))] =
        m.Cell(1 + i, TFileListModel::ItemCol(side));
  m.Refresh();
}

// Everything that can fail, from fetching the clipboard to reading the file, comes before the
// first change to the model, so a failed load leaves the lists as they were.
bool LoadFileList(const std::string& name, int side, bool append) {
  TFileListModel& m = EnsureFileLists();
  std::string file = name;
  if (IsClipboardName(name)) {
    file = ProgramFile(kClipboardListFile);
    try {
      ClipboardToFile(file);
    } catch (const FileIoError&) {
      ReportBusyFile(file);
      return false;
    }
  }
  if (!FileExists(file)) {
    ShowMsg(TranslateStr("Файл не существует") + "\r\n" + ShortenPath(file, 40), 2);
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    ReportBusyFile(file);
    return false;
  }
  // The work file is recognised by its name alone, so loading it directly also counts as a
  // clipboard load and leaves the source empty.
  const std::string source = FileNameOf(file) == kClipboardListFile ? std::string() : file;
  (side == 0 ? m.LeftListFileName : m.RightListFileName) = source;
  if (append) m.Grid.Cells[0][static_cast<size_t>(TFileListModel::ItemCol(side))] += " + ...";
  else m.SetFileHeader(side, source);
  // The header is set before this call because the Refresh at its end is what shows the header to
  // the view.
  PutListItems(m, side, ListFileLines(bytes), append);
  m.SetStatus(TranslateStr("Файл ") + ShortenPath(file, 50) + TranslateStr(" загружен"));
  return true;
}

void ReplaceFileList(int side, const std::vector<std::string>& items) {
  TFileListModel& m = EnsureFileLists();
  (side == 0 ? m.LeftListFileName : m.RightListFileName).clear();
  m.SetPlainHeader(side);
  PutListItems(m, side, items, false);
}

bool SaveFileList(const std::string& name, bool append, int side, int rowKind) {
  if (!FileLists) {
    ShowMsg(TranslateStr("Не задан какой-либо список"), 1);
    return false;
  }
  TFileListModel& m = *FileLists;
  const bool clipboard = IsClipboardName(name);
  const std::string file = clipboard ? ProgramFile(kClipboardListFile) : name;
  // The work file only carries the text to the clipboard, so it is written anew each time.
  if (clipboard) append = false;

  // Appending to a Linux text file keeps its LF line ends.
  std::string lineEnd = "\r\n";
  bool joinLast = false;
  if (append && FileExists(file)) {
    try {
      lineEnd = TextLineEnd(file);
    } catch (const FileIoError&) {
      ReportBusyFile(file);
      return false;
    }
    // New lines never join the last line of a file that does not end with its line end.
    joinLast = LacksFinalLineEnd(file);
  }
  // For a file that ends in "a" with no line end, the text starts with one: appending "b" gives
  // "a", CR LF, "b", CR LF, not "ab".
  std::string out = joinLast ? lineEnd : std::string();
  // An empty list still goes through row 1, so saving all its rows writes one empty line.
  const int last = std::max(1, m.LastItemRow(side));
  for (int r = 1; r <= last; ++r) {
    const bool marked = m.Cell(r, TFileListModel::MarkCol(side)) == "*";
    if ((rowKind == ListRowsMarked && !marked) || (rowKind == ListRowsUnmarked && marked)) continue;
    out += m.Cell(r, TFileListModel::ItemCol(side)) + lineEnd;
  }
  // The whole text is built in memory first, so a new file is written by a single atomic call and
  // an existing one grows by a single append.
  const bool written = append ? AppendToFile(file, out) : WriteFileAtomic(file, out);
  if (!written) {
    ReportBusyFile(file, errno);
    return false;
  }
  if (clipboard) {
    try {
      FileToClipboard(file);
    } catch (const FileIoError&) {
      ReportBusyFile(file);
      return false;
    }
    m.SetStatus(TranslateStr(SideWord(side)) + TranslateStr("записан в буфер обмена"));
  } else {
    m.SetStatus(TranslateStr(SideWord(side)) + TranslateStr("записан в файл ") + ShortenPath(file, 50));
  }
  return true;
}

bool IsFileListEmpty(int side) { return !FileLists || FileLists->LastItemRow(side) == 0; }

// A single number is used for both ends: "7" gives 7 and 7, "3..5" gives 3 and 5. The order is not
// checked, so "5..3" parses and the caller must cope with first above last. Both outputs are left
// alone when the text is refused.
bool ParseListRowRange(const std::string& text, int& first, int& last) {
  const size_t dots = text.find("..");
  const std::string a = Trim(dots == std::string::npos ? text : text.substr(0, dots));
  const std::string b = Trim(dots == std::string::npos ? text : text.substr(dots + 2));
  if (!IsDigits(a) || !IsDigits(b)) return false;
  // Numbers beyond any grid stand for "beyond the grid".
  auto number = [](const std::string& digits) {
    // Leading zeros do not count towards the length, and for a number of zeros alone the min turns
    // npos into the full length. Up to 9 significant digits fit an int; with more, std::stoi could
    // throw, so INT_MAX is given.
    const size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    return digits.size() - lead > 9 ? INT_MAX : std::stoi(digits);
  };
  first = number(a);
  last = number(b);
  return true;
}

bool DeleteListRows(int side, const std::string& rowsText) {
  int first = 0;
  int last = 0;
  if (!ParseListRowRange(rowsText, first, last)) {
    ShowMsg(TranslateStr("Ошибка в задании строкового номера или диапазона") + "\r\n" + rowsText, 2);
    return false;
  }
  TFileListModel& m = EnsureFileLists();
  const int col = TFileListModel::ItemCol(side);
  // The range is cut to the grid: with last row 6, "0..2" becomes 1 to 2 and "4..99" becomes 4 to
  // 6. Since hi is at most the last row, count cannot overflow even for INT_MAX.
  const int lo = std::max(first, 1);
  const int hi = std::min(last, m.LastRow());
  if (lo <= hi) {
    const int count = hi - lo + 1;
    // Going downwards reads each cell before it is overwritten. Deleting rows 2 to 3 of 5 items
    // gives count 2: row 2 takes row 4, row 3 takes row 5, and the rows after them become empty.
    for (int r = lo; r <= m.LastRow(); ++r)
      m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(col)] =
          r + count <= m.LastRow() ? m.Cell(r + count, col) : std::string();
  }
  m.TrimTrailingRows();
  m.Refresh();
  m.SetStatus(TranslateStr(SideWord(side)) + TranslateStr("- строки удалены"));
  return true;
}

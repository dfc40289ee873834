#include "compare/LineCompare.h"

#include <algorithm>
#include <cstdio>

#include "compare/CompareProtocol.h"
#include "editor/ViewText.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/NumberSystems.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

// One rendered row of a window, before the rows of the two windows are paired.
struct TRenderRow {
  std::int64_t Line = 0;  // 0: no row
  TPos Column = 0;        // from 0
  TPos Offset = 0;
  std::string Text;       // without the line end
  bool Continues = false;
};

bool Exists(const std::vector<TRenderRow>& rows, int k) {
  return k >= 0 && k < static_cast<int>(rows.size()) && rows[static_cast<size_t>(k)].Line != 0;
}
const TRenderRow& RowAt(const std::vector<TRenderRow>& rows, int k) {
  static const TRenderRow none;
  return Exists(rows, k) ? rows[static_cast<size_t>(k)] : none;
}

// The rows of a text window from its top row on.
std::vector<TRenderRow> RenderTextRows(const TCompareFile& f, int width, int count) {
  std::vector<TRenderRow> rows;
  TLineInfo info;
  TCompareRowPos pos = f.Pos;
  if (!f.Pieces.Line(pos.Line, info)) return rows;
  while (static_cast<int>(rows.size()) < count) {
    const TPos content = info.Length - static_cast<TPos>(info.LineEnd.size());
    const std::int64_t inLine = RowsOfLine(info.Length, info.LineEnd, width);
    const std::int64_t ri = (pos.Column - 1) / width;
    TRenderRow r;
    r.Line = pos.Line;
    r.Column = ri * width;
    r.Offset = info.Start + r.Column;
    r.Text = f.Pieces.Read(r.Offset, std::clamp<TPos>(content - r.Column, 0, width));
    r.Continues = ri + 1 < inLine;
    rows.push_back(std::move(r));
    if (ri + 1 < inLine) {
      pos.Column += width;
    } else {
      if (!f.Pieces.Line(pos.Line + 1, info)) break;
      ++pos.Line;
      pos.Column = 1;
    }
  }
  return rows;
}

// True when row a stands before row b (smaller line, or the same line and a smaller column).
bool Before(const TRenderRow& a, const TRenderRow& b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Column < b.Column);
}

std::string LineNumberText(std::int64_t line) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6lld", static_cast<long long>(line));
  return buf;
}

// The entry of the difference list for a line: the last one when it is that line's, else new.
TDiffEntry& EntryOf(std::vector<TDiffEntry>& grid, const std::string& line) {
  if (grid.empty() || grid.back().Line != line) grid.push_back(TDiffEntry{line, -1, -1, {}});
  return grid.back();
}

// The excess [from, to] of the longer row joins the entry's range: it starts it, or its "to"
// grows to cover it.
void AddExcess(TDiffEntry& e, std::int64_t from, std::int64_t to) {
  if (to < from) return;
  if (e.From < 0) e.From = from;
  e.To = to;
}

// Collects one pair of rows at base (the column or file offset of the rows' first character).
void CollectPair(TDiffEntry& e, const std::string& a, const std::string& b, std::int64_t base) {
  const size_t s = std::min(a.size(), b.size());
  for (size_t p = 0; p < s; ++p)
    if (a[p] != b[p]) e.Positions.push_back(base + static_cast<long long>(p));
  AddExcess(e, base + static_cast<std::int64_t>(s), base + static_cast<std::int64_t>(std::max(a.size(), b.size())) - 1);
}

void ClearRows(TCompareState& st) {
  st.Rows.assign(static_cast<size_t>(st.ViewRows + 1), TCompareRow{});
  for (int k = 0; k <= st.ViewRows; ++k) st.Rows[static_cast<size_t>(k)].File = k % 3 == 2 ? 0 : k % 3 + 1;
}

// The view rows as the editor's other parts read them (the caret's line and column).
void CopyToBriefLines(const TCompareState& st) {
  Tarbrif& brief = StrucRec.BriefLines;
  brief.assign(st.Rows.size(), Tbrif{});
  for (size_t k = 0; k < st.Rows.size(); ++k) {
    const TCompareRow& r = st.Rows[k];
    Tbrif& b = brief[k];
    b.Text = r.Text;
    b.LineNum = r.Shown ? r.Line : 0;
    b.Column = r.Column;
    b.RowLength = static_cast<int>(r.Text.size());
    b.SubRow = r.Continues ? 1 : 0;
  }
}

void SetScreenRows(TCompareFile& f, const std::vector<TRenderRow>& rows) {
  f.ScreenRows.assign(rows.size(), Tbrif{});
  for (size_t k = 0; k < rows.size(); ++k) {
    f.ScreenRows[k].Text = rows[k].Text;
    f.ScreenRows[k].LineNum = rows[k].Line;
    f.ScreenRows[k].Column = rows[k].Column;
    f.ScreenRows[k].RowLength = static_cast<int>(rows[k].Text.size());
    f.ScreenRows[k].SubRow = rows[k].Continues ? 1 : 0;
  }
}

}  // namespace

void RowDifferences(const std::string& a, const std::string& b, std::vector<int>& marks) {
  marks.clear();
  const size_t s = std::min(a.size(), b.size());
  size_t p = 0;
  while (p < s && a[p] == b[p]) ++p;  // from the first difference on
  for (; p < s; ++p)
    if (a[p] != b[p]) marks.push_back(static_cast<int>(p));
  for (p = s; p < std::max(a.size(), b.size()); ++p) marks.push_back(static_cast<int>(p));
}

void DrawCompareWindows(TCompareState& st, bool collect) {
  const int w = st.MaxLineSize;
  TCompareFile& f1 = st.Cmp1;
  TCompareFile& f2 = st.Cmp2;
  const std::vector<TRenderRow> rows1 = RenderTextRows(f1, w, st.ViewRows + 1);
  const std::vector<TRenderRow> rows2 = RenderTextRows(f2, w, st.ViewRows + 1);
  SetScreenRows(f1, rows1);
  SetScreenRows(f2, rows2);
  ClearRows(st);
  // A window that stopped on its last row, already shown, takes no part in the page.
  const bool stopped1 = f1.Pos.Row == f1.RowCount && f1.CanPageDown == 0;
  const bool stopped2 = f2.Pos.Row == f2.RowCount && f2.CanPageDown == 0;
  // j and i: the next rows of F1 and F2 not shown yet. Of two rows on different places the one
  // ahead (larger line, or the same line and a larger column) waits while the other is shown
  // alone; a side advances only by the rows it showed, so the two meet again on the next line.
  int j = 0, i = 0;
  for (int k = 0; k + 1 <= st.ViewRows; k += 3) {
    const bool ended1 = stopped1 || !Exists(rows1, j);
    const bool ended2 = stopped2 || !Exists(rows2, i);
    if (ended1 && ended2) break;
    const TRenderRow& r1 = RowAt(rows1, j);
    const TRenderRow& r2 = RowAt(rows2, i);
    bool show1 = !ended1, show2 = !ended2;
    if (show1 && show2) {
      if (Before(r1, r2)) show2 = false;
      else if (Before(r2, r1)) show1 = false;
    }
    // Labels: the number only where both shown rows start their lines.
    const std::int64_t number = show1 ? r1.Line : r2.Line;
    const bool cut1 = r1.Column != 0 || (show2 && r2.Column != 0);
    const bool cut2 = r2.Column != 0 || (show1 && r1.Column != 0);
    TCompareRow& a = st.Rows[static_cast<size_t>(k)];
    TCompareRow& b = st.Rows[static_cast<size_t>(k + 1)];
    a.Label = ended1 ? "" : cut1 ? "F1:" : "F1:" + LineNumberText(number);
    b.Label = ended2 ? "" : cut2 ? "F2:" : "F2:" + LineNumberText(number);
    const std::string t1 = show1 ? r1.Text : std::string();
    const std::string t2 = show2 ? r2.Text : std::string();
    for (auto [row, r, shown] : {std::tuple{&a, &r1, show1}, std::tuple{&b, &r2, show2}}) {
      row->Shown = shown;
      if (!shown) continue;
      row->Line = r->Line;
      row->Column = r->Column;
      row->Offset = r->Offset;
      row->Text = RecodeToCodePage(st.CodePage, r->Text, 0);
      row->Continues = r->Continues;
      row->EndsLine = !r->Continues;
    }
    RowDifferences(t1, t2, a.Marks);
    if (collect) {
      const std::int64_t line = number;
      if (show1 && show2) {
        if (!a.Marks.empty()) CollectPair(EntryOf(st.DiffGrid, LineNumberText(line)), r1.Text, r2.Text, r1.Column);
      } else {
        // A row shown alone continues a line the other file has too: its characters are the
        // excess of that line, and the line's range covers them.
        const TRenderRow& r = show1 ? r1 : r2;
        const TCompareFile& other = show1 ? f2 : f1;
        if (!r.Text.empty() && line <= other.LineCount)
          AddExcess(EntryOf(st.DiffGrid, LineNumberText(line)), r.Column,
                    r.Column + static_cast<std::int64_t>(r.Text.size()) - 1);
      }
    }
    j += show1;
    i += show2;
  }
  // The next page down steps as many rows as this page showed of each window.
  f1.PageConsumed = f1.PageRows = j;
  f2.PageConsumed = f2.PageRows = i;
  // Flags for the next page.
  f1.CanPageDown = f2.CanPageDown = 1;
  bool end1 = false, end2 = false;
  if (f1.Pos.Row == f1.RowCount && f1.RowCount < st.RowCount) f1.CanPageDown = 0, end1 = true;
  if (f2.Pos.Row == f2.RowCount && f2.RowCount < st.RowCount) f2.CanPageDown = 0, end2 = true;
  const TRenderRow& first1 = RowAt(rows1, 0);
  const TRenderRow& first2 = RowAt(rows2, 0);
  if (Before(first2, first1)) {
    if (!end2) f1.CanPageDown = 0;
  } else if (Before(first1, first2)) {
    if (!end1) f2.CanPageDown = 0;
  }
  // Up: the window behind waits for the other; two windows at the same place move together.
  f1.CanPageUp = f1.Pos.Row == 1 ? 0 : 1;
  f2.CanPageUp = f2.Pos.Row == 1 ? 0 : 1;
  if (Before(first1, first2)) f1.CanPageUp = 0;
  if (Before(first2, first1)) f2.CanPageUp = 0;
  StrucRec.TopLine = f2.Pos.Line;
  CopyToBriefLines(st);
}

void DrawCompareDiffs(TCompareState& st, bool collect) {
  const int w = st.MaxLineSize;
  const std::int64_t start = std::max(st.Cmp1.Pos.Row, st.Cmp2.Pos.Row);
  ClearRows(st);
  std::int64_t pairs = 0;
  for (int k = 0; k + 1 <= st.ViewRows; k += 3) {
    const TPos offset = (start - 1 + pairs) * w;
    std::string text[2];
    bool exists[2];
    for (int n : {1, 2}) {
      const TCompareFile& f = st.Cmp(n);
      exists[n - 1] = offset < f.FileSize;
      if (exists[n - 1]) text[n - 1] = f.Pieces.Read(offset, std::min<TPos>(w, f.FileSize - offset));
      TCompareRow& row = st.Rows[static_cast<size_t>(k + n - 1)];
      row.Shown = exists[n - 1];
      row.Label = exists[n - 1] ? (n == 1 ? "F1:" : "F2:") : "";
      if (!exists[n - 1]) continue;
      row.Line = start + pairs;
      row.Offset = offset;
      row.Text = text[n - 1];
      row.EndsLine = true;
    }
    if (!exists[0] && !exists[1]) break;
    RowDifferences(text[0], text[1], st.Rows[static_cast<size_t>(k)].Marks);
    if (collect && !st.Rows[static_cast<size_t>(k)].Marks.empty()) CollectPair(EntryOf(st.DiffGrid, ""), text[0], text[1], offset);
    ++pairs;
  }
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    f.PageRows = f.PageConsumed = pairs;
    f.CanPageDown = 1;
    f.CanPageUp = f.Pos.Row == 1 ? 0 : 1;
  }
  CopyToBriefLines(st);
}

void DrawComparePage(TCompareState& st, bool collect) {
  if (st.Binary())
    DrawCompareDiffs(st, collect);
  else
    DrawCompareWindows(st, collect);
}

// ---- Moving ----

namespace {

void SetBinaryRow(TCompareState& st, std::int64_t row) {
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    f.Pos = TCompareRowPos{};
    f.Pos.Row = row;
    f.Pos.Column = (row - 1) * st.MaxLineSize + 1;
  }
}

}  // namespace

namespace {

// One row down (+1) or up (-1): a binary comparison moves its one row, a text window only while
// its flag lets it (the window ahead waits for the other).
bool StepRows(TCompareState& st, int dir) {
  if (st.Binary()) {
    const std::int64_t start = CompareScrollPosition(st);
    if (dir > 0 ? start >= st.RowCount : start <= 1) return false;
    SetBinaryRow(st, start + dir);
  } else {
    bool moved = false;
    for (int n : {1, 2}) {
      TCompareFile& f = st.Cmp(n);
      if ((dir > 0 ? f.CanPageDown : f.CanPageUp) != 1) continue;
      moved |= dir > 0 ? StepDisplayPosition(f.Pieces, st.MaxLineSize, f.Pos)
                       : StepDisplayPositionBack(f.Pieces, st.MaxLineSize, f.Pos);
    }
    if (!moved) return false;
  }
  DrawComparePage(st);
  return true;
}

}  // namespace

bool CompareRowDown(TCompareState& st) { return StepRows(st, 1); }
bool CompareRowUp(TCompareState& st) { return StepRows(st, -1); }

bool ComparePageDown(TCompareState& st) {
  const std::int64_t steps = std::max(st.Cmp1.PageRows, st.Cmp2.PageRows);
  bool moved = false;
  for (std::int64_t s = 0; s < steps && CompareRowDown(st); ++s) moved = true;
  return moved;
}

bool ComparePageUp(TCompareState& st) {
  if (st.Cmp1.Pos.Row == 1 && st.Cmp2.Pos.Row == 1) return false;
  const std::int64_t steps = std::max<std::int64_t>(1, std::max(st.Cmp1.PageRows, st.Cmp2.PageRows));
  bool moved = false;
  for (std::int64_t s = 0; s < steps && CompareRowUp(st); ++s) moved = true;
  return moved;
}

void CompareHome(TCompareState& st) {
  st.Cmp1.CanPageDown = st.Cmp2.CanPageDown = -1;
  ResetCompareState(st);
  DrawComparePage(st);
}

void CompareEnd(TCompareState& st) {
  RecalcCompareWindows(st, st.Binary());
  DrawComparePage(st);
}

void CompareScrollTo(TCompareState& st, std::int64_t row) {
  row = std::clamp<std::int64_t>(row, 1, std::max<std::int64_t>(st.RowCount, 1));
  if (st.Binary()) {
    SetBinaryRow(st, row);
  } else {
    const TCompareFile& longer = st.Cmp1.RowCount >= st.Cmp2.RowCount ? st.Cmp1 : st.Cmp2;
    TLineInfo info;
    const std::int64_t line = longer.Pieces.LineOfRow(row, info) ? info.Line : 1;
    for (int n : {1, 2}) {
      TCompareFile& f = st.Cmp(n);
      if (!SetPositionToLine(f.Pieces, st.MaxLineSize, f.Pos, std::min(line, f.LineCount)))
        ResetCompareRowPos(f.Pieces, f.Pos);
      f.CanPageDown = -1;
    }
  }
  DrawComparePage(st);
}

std::int64_t CompareScrollPosition(const TCompareState& st) { return std::max(st.Cmp1.Pos.Row, st.Cmp2.Pos.Row); }

// ---- Starting ----

bool LoadCompareFile(TCompareState& st, TCompareFile& f, bool ignoreEmpty, bool detectBinary) {
  Ui().Status(TranslateStr("Идет загрузка файла ") + ShortenPath(f.Name, 30) + " ...");
  TStrucRec load;
  load.MinLineSizeOpt = st.MinLineSize;
  load.MaxLineSizeOpt = st.MaxLineSize;
  load.StartOffsetOpt = 0;
  TPos size = 0;
  if (!LoadFileIntoPieces(load, f.Name, size, ignoreEmpty)) {
    ShowMsg(TranslateStr("Не удалось создать структуру") + "\r\n" + TranslateStr("для файла ") + f.Name, 1);
    return false;
  }
  // The lines are counted to the end at once, in slices, so that Esc can stop a big file.
  TPieceChain& chain = load.Pieces;
  while (!chain.IndexStep(TPos(8) << 20)) {
    Ui().Progress(static_cast<int>(chain.IndexedTo() >> 10), static_cast<int>(chain.Size() >> 10) + 1, "");
    if (st.StopRequest || Ui().EscPressed()) {
      Ui().Progress(0, 0, "");
      Ui().Status("");
      return false;
    }
  }
  Ui().Progress(0, 0, "");
  bool binary = load.IsBinary;
  if (detectBinary && chain.Size() > (1 << 20) && !ignoreEmpty) {
    bool irregular = false, noLineEnd = false;
    try {
      CountFileLines(f.Name, irregular, noLineEnd);
      binary = irregular;
    } catch (const FileIoError&) {
    }
  }
  f.Pieces = std::move(chain);
  f.FileSize = size;
  f.FirstPiece = f.Pieces.First();
  f.LastPiece = f.Pieces.Last();
  f.Binary = binary;
  f.LineCount = f.Pieces.LineCount();
  f.CharCount = f.Pieces.CharCount();
  f.RowCount = f.Pieces.RowCount();
  return true;
}

// The names as they are: on Linux a name in another letter case names another file.
std::string CompareCaption(const TCompareState& st) {
  return TranslateStr("Файлы: ") + ShortenPath(st.Cmp1.Name, 30) + ";  " + ShortenPath(st.Cmp2.Name, 30);
}

std::string CompareStatusText(const TCompareState& st) {
  auto part = [](const TCompareFile& f) {
    const size_t slash = f.Name.rfind('/');
    return (slash == std::string::npos ? f.Name : f.Name.substr(slash + 1)) + "(" +
           std::to_string(f.FileSize) + TranslateStr("бт") + ")";
  };
  return TranslateStr("Сравнение файлов: ") + part(st.Cmp1) + "  " + TranslateStr("и") + "  " + part(st.Cmp2);
}

TComparePosition ComparePositionAt(const TCompareState& st, const std::string& codePage, int col, int row) {
  TComparePosition pos;
  if (col < 10 || row < 0 || row >= static_cast<int>(st.Rows.size())) return pos;
  const TCompareRow& r = st.Rows[static_cast<size_t>(row)];
  if (r.File == 0) return pos;
  const TCompareFile& f = st.Cmp(r.File);
  pos.OnFile = true;
  const TPos at = col - 10;
  pos.OnText = r.Shown && at < static_cast<TPos>(r.Text.size());
  char buf[96];
  if (st.Binary())
    std::snprintf(buf, sizeof buf, "  %.6lld : ", static_cast<long long>(f.CharCount - 1));
  else
    std::snprintf(buf, sizeof buf, "  %.6lld : %.6lld : ", static_cast<long long>(f.LineCount),
                  static_cast<long long>(r.Shown ? r.Line : 0));
  pos.Place = buf;
  if (!pos.OnText) {
    pos.Char = pos.File = " ";
    return pos;
  }
  const std::string byte = f.Pieces.Read(r.Offset + at, 1);
  pos.Char = byte.empty() ? " " : CharCodeText(codePage, static_cast<unsigned char>(byte[0]));
  pos.Place += st.Binary() ? DecHexText(r.Offset + at, 2) : std::to_string(r.Column + at);
  pos.File = (r.File == 1 ? "F1: " : "F2: ") + f.Name;
  return pos;
}

void FreeComparisonData(TCompareState& st) {
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    f.Pieces = TPieceChain();
    f.ScreenRows.clear();
    f.LineCount = f.RowCount = f.CharCount = f.FileSize = 0;
  }
  st.Rows.clear();
  st.DiffGrid.clear();
  StrucRec.BriefLines.clear();
  st.Active = false;
  st.Found = {};
  st.SearchFile = 0;
}

bool SetCompareLineSizes(TCompareState& st, int minLineSize, int maxLineSize) {
  // A maximum line size of 0 would cut no rows at all: the built-in size stands for it.
  st.MinLineSize = minLineSize;
  st.MaxLineSize = maxLineSize > 0 ? maxLineSize : DefaultMaxLineSize;
  if (st.MaxLineSize < st.MinLineSize) {
    ShowMsg(TranslateStr("В режиме сравнения файлов минимальный") + "\r\n" +
                TranslateStr("размер строки больше максимального"),
            1);
    return false;
  }
  return true;
}

bool CompareFilesByLines(TCompareState& st, const CompareOptions& opt, bool freshStart) {
  ReadFileEditOptions(StrucRec, freshStart ? 1 : 2);
  if (freshStart) {
    for (int n : {1, 2}) {
      st.Cmp(n).ReturnIndex = -1;
      st.Cmp(n).Returns.clear();
      st.Cmp(n).Modified = false;
    }
  }
  st.ProtocolNew = StrucRec.ProtocolNew;
  // A protocol line keeps ProtocolLineMax - 25 characters of a text: never fewer than none.
  st.ProtocolLineMax = std::max(StrucRec.ProtocolLineMax, 25);
  StrucRec.ViewMode = 3;
  if (!SetCompareLineSizes(st, opt.MinLineSize, opt.MaxLineSize)) return false;
  if (st.ViewRows <= 0) st.ViewRows = StrucRec.ViewRows > 0 ? StrucRec.ViewRows : 29;
  st.Active = false;
  // A found context's offsets no longer hold in the files as they are loaded now.
  st.Found = {};
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    f.Pieces = TPieceChain();
    f.ScreenRows.clear();
  }
  st.Rows.clear();
  for (int n : {1, 2})
    if (!LoadCompareFile(st, st.Cmp(n), opt.IgnoreEmptyLines, opt.FileType == 2)) return false;
  Ui().Status(TranslateStr("Идет построчное сравнение файлов ..."));
  ResetCompareState(st);
  if (opt.FileType == 0) st.Cmp1.Binary = st.Cmp2.Binary = false;
  if (opt.FileType == 1) st.Cmp1.Binary = st.Cmp2.Binary = true;
  if (st.Binary())
    for (int n : {1, 2}) st.Cmp(n).RowCount = (st.Cmp(n).FileSize + st.MaxLineSize - 1) / st.MaxLineSize;
  st.RowCount = std::max(st.Cmp1.RowCount, st.Cmp2.RowCount);
  st.LineCount = std::max(st.Cmp1.LineCount, st.Cmp2.LineCount);
  StrucRec.RowCount = st.RowCount;
  StrucRec.LineCount = st.LineCount;
  st.Cmp1.CanPageDown = st.Cmp2.CanPageDown = -1;
  st.ProtocolOn = false;
  if (opt.Protocol && !WriteLineCompareProtocol(st)) return false;
  st.Cmp1.CanPageDown = st.Cmp2.CanPageDown = -1;
  ResetCompareState(st);
  DrawComparePage(st);
  st.Caption = CompareCaption(st);
  st.StatusText = CompareStatusText(st);
  Ui().Status(st.StatusText);
  st.Active = true;
  return true;
}

// ---- The "$" notation ----

namespace {

char ShownCode(int code) {
  const bool plain = (code >= 32 && code <= 127) || code == 168 || code == 184 || code >= 192;
  return static_cast<char>(plain ? code : 0x85);
}

}  // namespace

std::string ParseSymbolCodes(const std::string& text) {
  const size_t first = text.find('$');
  if (first == std::string::npos) return text;
  std::string out = text.substr(0, first);
  size_t at = first;
  while (at != std::string::npos) {
    const size_t next = text.find('$', at + 1);
    const std::string p = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (p.size() >= 2 && HexDigitValue(p[0]) >= 0 && HexDigitValue(p[1]) >= 0)
      out += ShownCode(HexDigitValue(p[0]) * 16 + HexDigitValue(p[1])) + p.substr(2);
    else
      out += "$" + p;
    at = next;
  }
  return out;
}

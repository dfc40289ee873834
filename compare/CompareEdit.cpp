#include "compare/CompareEdit.h"

#include <algorithm>
#include <cstdio>

#include "compare/CompareProtocol.h"
#include "compare/LineCompare.h"
#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

int CodeIndex(const std::string& codePage) { return codePage == "KOI" ? 1 : codePage == "DOS" ? 2 : 0; }

std::string HexNotation(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "$%.2x", c);
    out += buf;
  }
  return out;
}

// The name with its extension replaced by ".edt" (a name without one gets it added).
std::string EditedName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? name.substr(0, dot) : name) + ".edt";
}

// Totals of a window after its chain changed.
void Recount(TCompareState& st, TCompareFile& f) {
  f.Pieces.IndexAll();
  f.FileSize = f.Pieces.Size();
  f.CharCount = f.Pieces.CharCount();
  f.LineCount = f.Pieces.LineCount();
  f.RowCount = st.Binary() ? BinaryRowCount(f.FileSize, st.MaxLineSize) : f.Pieces.RowCount();
  f.FirstPiece = f.Pieces.First();
  f.LastPiece = f.Pieces.Last();
  st.RowCount = std::max(st.Cmp1.RowCount, st.Cmp2.RowCount);
  st.LineCount = std::max(st.Cmp1.LineCount, st.Cmp2.LineCount);
  StrucRec.RowCount = st.RowCount;
  StrucRec.LineCount = st.LineCount;
}

// A window back on a row of its file after its pieces changed (their handles are new).
void PlaceOnRow(TCompareState& st, TCompareFile& f, std::int64_t row) {
  ResetCompareRowPos(f.Pieces, f.Pos);
  if (row > 1) AdvanceWrappedPosition(f.FileSize, st.MaxLineSize, f.Pos, row - 1);
}

void PlaceOnLine(TCompareState& st, TCompareFile& f, std::int64_t line) {
  if (!SetPositionToLine(f.Pieces, st.MaxLineSize, f.Pos, std::clamp<std::int64_t>(line, 1, std::max<std::int64_t>(f.LineCount, 1))))
    ResetCompareRowPos(f.Pieces, f.Pos);
}

void Redraw(TCompareState& st) {
  for (int n : {1, 2}) st.Cmp(n).CanPageDown = -1;
  DrawComparePage(st);
  st.Caption = CompareCaption(st);
  st.StatusText = CompareStatusText(st);
}

}  // namespace

std::string DecodeDollarText(const std::string& text) {
  const size_t first = text.find('$');
  if (first == std::string::npos) return text;
  int count = 0;
  return text.substr(0, first) + DecodeHexEscapes(text.substr(first), count);
}

bool HoldsLineEnd(const std::string& text) {
  const std::string low = LowerCaseRu(text);
  return low.find("$0d") != std::string::npos || low.find("$0a") != std::string::npos;
}

bool LocateCompareEdit(const TCompareState& st, int file, int screenRow, int rowColumn, TCompareEditPlace& place) {
  if (screenRow < 0 || screenRow >= static_cast<int>(st.Rows.size())) return false;
  // A row of the other window, or the empty row after a pair, stands for the row of its pair.
  int k = screenRow - screenRow % 3 + (file - 1);
  if (k >= static_cast<int>(st.Rows.size())) return false;
  const TCompareRow& r = st.Rows[static_cast<size_t>(k)];
  if (!r.Shown || r.File != file) return false;
  place = TCompareEditPlace{};
  place.File = file;
  place.Binary = st.Binary();
  place.ScreenRow = k;
  place.RowColumn = std::clamp(rowColumn, 0, static_cast<int>(r.Text.size()));
  place.Line = r.Line;
  place.Column = r.Column + place.RowColumn;
  place.Byte = r.Offset + place.RowColumn;
  return true;
}

std::string CompareEditSymbols(const TCompareState& st, const TCompareEditPlace& place, int count, bool partner) {
  const int k = partner ? place.ScreenRow + (place.File == 1 ? 1 : -1) : place.ScreenRow;
  if (k < 0 || k >= static_cast<int>(st.Rows.size()) || count <= 0) return {};
  const TCompareRow& r = st.Rows[static_cast<size_t>(k)];
  if (!r.Shown || place.RowColumn >= static_cast<int>(r.Text.size())) return {};
  const std::string part = r.Text.substr(static_cast<size_t>(place.RowColumn), static_cast<size_t>(count));
  return place.Binary ? HexNotation(part) : part;
}

bool ApplyCompareEdit(TCompareState& st, const TCompareEdit& edit) {
  TCompareFile& f = st.Cmp(edit.File);
  const bool lineEnds = HoldsLineEnd(edit.InText) || HoldsLineEnd(edit.OutText);
  TPos at = 0, lineRest = 0;
  if (edit.Binary) {
    at = edit.Position;
    lineRest = f.Pieces.Size() - at;
  } else {
    TLineInfo info;
    if (!f.Pieces.Line(edit.LineNum, info) || edit.Position < 1 ||
        edit.Position - 1 > info.Length - static_cast<TPos>(info.LineEnd.size())) {
      ShowMsg(TranslateStr("Процесс редактирования прерван из-за системной ошибки"), 1);
      return false;
    }
    at = info.Start + edit.Position - 1;
    lineRest = info.Length - static_cast<TPos>(info.LineEnd.size()) - (edit.Position - 1);
  }
  if (at < 0 || at > f.Pieces.Size()) {
    ShowMsg(TranslateStr("Процесс редактирования прерван из-за системной ошибки"), 1);
    return false;
  }
  std::string out = DecodeDollarText(edit.OutText);
  // Typed text is shown in Windows-1251; the file keeps its own code page.
  if (!edit.Binary) out = RecodeToCodePage("WIN", out, CodeIndex(st.CodePage));
  // Without a typed line end the edit stays within its line.
  const TPos removed = std::clamp<TPos>(edit.Count, 0, lineEnds ? f.Pieces.Size() - at : lineRest);
  if (!f.Modified) (edit.File == 1 ? CompareFileName1 : CompareFileName2) = f.Name;
  const std::int64_t topLine[2] = {st.Cmp1.Pos.Line, st.Cmp2.Pos.Line};
  const std::int64_t topRow[2] = {st.Cmp1.Pos.Row, st.Cmp2.Pos.Row};
  f.Pieces.Replace(at, removed, out);
  // The marked find no longer stands where its offsets say.
  st.Found = {};
  if (f.Name.size() < 4 || f.Name.compare(f.Name.size() - 4, 4, ".edt") != 0) f.Name = EditedName(f.Name);
  f.Modified = true;
  Recount(st, f);
  // The windows take up their places again: the edited line when line ends changed, else the
  // top rows they had.
  if (lineEnds) {
    GotoCompareByte(st, edit.File, at);
  } else {
    for (int n : {1, 2}) {
      TCompareFile& w = st.Cmp(n);
      if (st.Binary()) PlaceOnRow(st, w, topRow[n - 1]);
      else PlaceOnLine(st, w, topLine[n - 1]);
    }
    Redraw(st);
  }
  return true;
}

void GotoCompareLine(TCompareState& st, std::int64_t line) {
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    if (line <= f.LineCount) PlaceOnLine(st, f, line);
  }
  Redraw(st);
}

void ShowCompareLine(TCompareState& st, std::int64_t line) {
  for (int n : {1, 2}) PlaceOnLine(st, st.Cmp(n), line);
  Redraw(st);
}

TPos GotoCompareByte(TCompareState& st, int file, TPos byte) {
  const int w = std::max(st.MaxLineSize, 1);
  if (st.Binary()) {
    GotoByteNumber(st, byte + 1);
    Redraw(st);
    return byte % w;
  }
  TLineInfo info;
  TCompareFile& f = st.Cmp(file);
  if (!f.Pieces.LineAt(std::clamp<TPos>(byte, 0, std::max<TPos>(f.Pieces.Size() - 1, 0)), info)) return 0;
  for (int n : {1, 2}) {
    TCompareFile& g = st.Cmp(n);
    if (n == file || info.Line <= g.LineCount) PlaceOnLine(st, g, info.Line);
  }
  Redraw(st);
  return byte - info.Start;
}

bool AppendCompareEditProtocol(TCompareState& st, const TCompareEdit& edit) {
  const TCompareFile& f = st.Cmp(edit.File);
  const std::string place = edit.Binary ? std::to_string(edit.Position) + " байт "
                                        : std::to_string(edit.LineNum) + " строка," + std::to_string(edit.Position) + " байт ";
  std::vector<std::string> head = {
      "", "",
      (edit.File == 1 ? "Редактирование F1:  " : "Редактирование F2:  ") + f.Name + " ( " + place + " )",
      "Контекстная замена: " + edit.InText + " --> " + edit.OutText};
  return AppendLineCompareDifferences(st, head);
}

bool SaveCompareFile(TCompareState& st, int file, const std::string& target) {
  TCompareFile& f = st.Cmp(file);
  const std::string& disk = file == 1 ? CompareFileName1 : CompareFileName2;
  // In place only onto the file the chain reads: a window saved under another name before
  // still reads the file it was loaded from.
  const std::string source = f.Pieces.FileName().empty() ? disk : f.Pieces.FileName();
  const std::int64_t topLine = f.Pos.Line, topRow = f.Pos.Row;
  TStrucRec holder;
  holder.Pieces = std::move(f.Pieces);
  holder.FileName = disk;
  holder.CodePage = st.CodePage;
  const bool saved = SaveEditorFile(holder, source, target, -1);
  f.Pieces = std::move(holder.Pieces);
  // A save in place bases the chain on the saved file: its pieces have new handles.
  if (st.Binary()) PlaceOnRow(st, f, topRow);
  else PlaceOnLine(st, f, topLine);
  return saved;
}

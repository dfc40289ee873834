#include "editor/Typing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "editor/EditKeys.h"
#include "foundation/CodeTables.h"
#include "foundation/InputHelpers.h"
#include "foundation/TextHelpers.h"

namespace {

int Cw(const TStrucRec& rec) { return std::max(rec.CharWidth, 1); }
int Rh(const TStrucRec& rec) { return std::max(rec.RowHeight, 1); }


// The stops that are numbers, in their order.
std::vector<TPos> StopColumns(const std::vector<std::string>& stops) {
  std::vector<TPos> out;
  for (const std::string& s : stops)
    if (IsDigits(s) && s.size() < 10) out.push_back(std::stoll(s));
  return out;
}

int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsAcceptedTypedChar(unsigned char c) { return (c >= 32 && c <= 126) || c == 168 || c == 184 || c == 185 || c >= 192; }

bool TypingPlace(TStrucRec& rec, std::int64_t& line, TPos& column) {
  if (rec.ViewMode > 1) return false;
  if (rec.Pieces.Size() == 0) {
    // A file without a byte takes its first line: there is no end to extend.
    if (CaretTextPlace(rec, line, column)) return true;
    line = 1;
    column = (rec.CaretX - (rec.ViewMode == 0 ? rec.ViewShiftX : 0)) / Cw(rec) + 1;
    return column >= 1;
  }
  return CaretPlaceOrBelow(rec, line, column) && column >= 1;
}

bool TypeByteAtCaret(TStrucRec& rec, unsigned char byte, int panelWidth, std::vector<TJumpMarker>& markers) {
  std::int64_t line = 0;
  TPos column = 0;
  if (!TypingPlace(rec, line, column)) return false;
  // Below the text the lines down to the caret's come first: what is typed there is kept, and
  // its undo entry takes the lines too.
  if (line > rec.LineCount) {
    AppendEmptyLines(rec, line - rec.LineCount);
    HistoryNoMerge = true;
  }
  std::string replaced;
  TypeTextAtColumn(rec, line, column, std::string(1, static_cast<char>(byte)), replaced);
  RecordCharEdit(rec, replaced.empty() ? 0 : static_cast<unsigned char>(replaced[0]), line, column, false, true);
  if (rec.InsertMode) UpdateJumpMarkers(rec, markers, line, column, 0, 1);
  rec.PagesReady = false;
  const int cw = Cw(rec);
  if (rec.ViewMode == 0) {
    if (rec.CaretX + cw > panelWidth - cw - 17) rec.ViewShiftX -= cw;
    else rec.CaretX += cw;
    return true;
  }
  // WTX: the caret goes on right behind the character typed, in the row that holds that place: the
  // next row's start past the wrap width, its second cell after a character typed right of a full
  // row (which went to that row's start), and right of a last row the line fills.
  std::int64_t row = 0;
  TPos rowColumn = 1;
  if (LineColumnToRow(rec, line, rowColumn, row, column + 1)) {
    const int rows = std::max(rec.ViewRows, 1);
    if (row < rec.TopRow) rec.TopRow = row;
    else if (row >= rec.TopRow + rows) rec.TopRow = row - rows + 1;
    rec.CaretX = static_cast<int>(rowColumn - 1) * cw;
    rec.CaretY = static_cast<int>(row - rec.TopRow) * Rh(rec);
  }
  BuildBriefLines(rec, rec.TopRow, true);
  return true;
}

HexTyping TypeCharInHex(TStrucRec& rec, unsigned char typed, bool raw) {
  if (rec.ViewMode != 2) return HexTyping::Nothing;
  const int row = CaretRow(rec), cell = CaretCell(rec);
  const int byteIndex = HexColumnByteIndex(cell, -1, rec.HexOffsetExtra);
  const int part = HexColumnNibble(cell, -1, rec.HexOffsetExtra);
  const TPos offset = rec.HexTopOffset + 16 * static_cast<TPos>(row) + byteIndex;
  if (byteIndex < 0 || offset >= rec.Pieces.Size()) return HexTyping::Nothing;
  const unsigned char current = static_cast<unsigned char>(rec.Pieces.Read(offset, 1)[0]);
  unsigned char value = 0;
  if (part == 0 && raw) {
    value = typed;
  } else if (part == 0 && IsAcceptedTypedChar(typed)) {
    if (!NewTextFitsFileCodePage(rec, std::string(1, static_cast<char>(typed)))) return HexTyping::Nothing;
    value = static_cast<unsigned char>(EncodeToFileCodePage(rec, std::string(1, static_cast<char>(typed)))[0]);
  } else if (part > 0 && HexDigitValue(typed) >= 0) {
    const int digit = HexDigitValue(typed);
    value = static_cast<unsigned char>(part == 1 ? (digit << 4) | (current & 0x0F) : (current & 0xF0) | digit);
  } else {
    return HexTyping::Refused;
  }
  unsigned char old = 0;
  if (!ReplaceCharAtOffset(rec, offset, value, old)) return HexTyping::Nothing;
  RecordByteOverwrite(rec, old, row + 1, byteIndex, part);
  rec.PagesReady = false;
  return HexTyping::Written;
}

// ---- Tab stops ----

bool TabStopTarget(const std::vector<std::string>& stops, TPos a, bool back, TPos firstShown, TPos& target,
                   int& lineStep) {
  const std::vector<TPos> cols = StopColumns(stops);
  lineStep = 0;
  if (cols.empty()) {
    target = firstShown;
    return !back;
  }
  if (!back) {
    if (a < cols.front()) {
      target = cols.front();
    } else if (a >= cols.back()) {
      target = cols.front();
      lineStep = 1;
    } else {
      target = *std::upper_bound(cols.begin(), cols.end(), a);
    }
    return true;
  }
  if (a <= cols.front()) {
    target = cols.back();
    lineStep = -1;
  } else {
    target = *(std::lower_bound(cols.begin(), cols.end(), a) - 1);
  }
  return true;
}

namespace {

// Blanks up to the column before target on the line (lines appended first when it lies below
// the end of the file), as no undo entry and without marking the file modified.
void FillToTarget(TStrucRec& rec, std::int64_t line, TPos target) {
  const int ch = ByteAtColumn(rec, line, false, target);
  if (ch != 13 && ch != -1) return;  // a character stands there: only the caret moves
  const bool modified = rec.Modified;
  bool changed = false;
  if (line > rec.LineCount) {
    // The last line gets its line end, then the missing empty lines follow, each with its end.
    const std::string end = EditorLineEnd(rec);
    TLineInfo last;
    const bool open = rec.Pieces.Size() > 0 && rec.Pieces.Line(rec.LineCount, last, false) && last.LineEnd.empty();
    std::string tail = open ? end : std::string();
    for (std::int64_t n = rec.LineCount; n < line; ++n) tail += end;
    ChangeText(rec, rec.Pieces.Size(), 0, tail);
    changed = true;
  }
  const TPos len = static_cast<TPos>(GetLineTextChain(rec, line, true).size());
  if (line <= rec.LineCount && len < target - 1) {
    InsertLineChars(rec, line, std::string(static_cast<size_t>(target - 1 - len), ' '), len + 1);
    changed = true;
  }
  if (!changed) return;
  rec.Modified = modified;
  // The text no longer is what a later entry's redo was made on.
  rec.History.erase(rec.History.begin() + (rec.HistoryIndex + 1), rec.History.end());
}

}  // namespace

bool TabToStop(TStrucRec& rec, const std::vector<std::string>& stops, bool back, TKeyView& view) {
  if (rec.ViewMode != 0 || rec.CaretY < 0) return false;
  const int cw = Cw(rec);
  const TPos a = (rec.CaretX - rec.ViewShiftX) / cw + 1;
  const TPos firstShown = -rec.ViewShiftX / cw + 1;
  TPos target = 0;
  int step = 0;
  if (!TabStopTarget(stops, a, back, firstShown, target, step)) return false;
  std::int64_t line = rec.TopLine + CaretRow(rec);
  if (step > 0) {
    if (line >= rec.LineCount) return false;  // no line after the last one
    RunMovementKey(rec, KeyCommand::Down, view);
    ++line;
  } else if (step < 0) {
    if (line <= 1) return false;  // the first line keeps its column
    RunMovementKey(rec, KeyCommand::Up, view);
    --line;
  }
  const int limit = view.PanelWidth - 16;
  rec.ViewShiftX = 0;
  if (target * cw > limit) rec.ViewShiftX = -static_cast<int>(((target * cw - limit) + cw - 1) / cw * cw);
  rec.CaretX = static_cast<int>((target - 1) * cw) + rec.ViewShiftX;
  FillToTarget(rec, line, target);
  return true;
}

void HexTabColumn(TStrucRec& rec) {
  const int e = rec.HexOffsetExtra, c = CaretCell(rec);
  const int to = c < e + 60 ? HexDigitToCharColumn(c, c - e, e) : HexCharToDigitColumn(c, c - e, e);
  rec.CaretX = to * Cw(rec);
}

bool SelectionText(TStrucRec& rec, std::string& text) {
  text.clear();
  if (rec.SelFirstLine == 0 || rec.ViewMode > 1) return false;
  const bool stream = rec.SelKind != 0;
  std::string stored;
  if (!CopyRangeText(rec, rec.SelFirstLine, stream ? rec.SelFirstCol : 0, rec.SelLastLine, stream ? rec.SelLastCol : 0,
                     rec.SelKind == 2, false, stored))
    return false;
  text = DropTrailingCRLF(DecodeFromFileCodePage(rec, stored));
  return true;
}

// ---- Case and keyboard register ----

CaseCommand CaseCommandOf(const std::string& senderName) {
  if (senderName == "hmKbReg" || senderName == "bbF9") return CaseCommand::Register;
  if (senderName == "hmUpCase" || senderName == "bbF11") return CaseCommand::Upper;
  if (senderName == "hmDnCase" || senderName == "bbF10") return CaseCommand::Lower;
  return CaseCommand::None;
}

std::string ConvertByCaseCommand(const std::string& text, CaseCommand command, bool toEnglish, CyrPage page) {
  // Each command's table for each code page, made when first used.
  static std::array<std::array<std::optional<TCodeTable>, 3>, 4> tables;
  const TCodeTable* winTable = command == CaseCommand::Register ? (toEnglish ? &TabKeysCyrLat : &TabKeysLatCyr)
                               : command == CaseCommand::Upper  ? &UpperCaseTable()
                               : command == CaseCommand::Lower  ? &LowerCaseTable()
                                                                : nullptr;
  if (!winTable) return text;
  const size_t way = command == CaseCommand::Register ? (toEnglish ? 1 : 0) : command == CaseCommand::Upper ? 2 : 3;
  std::optional<TCodeTable>& table = tables[way][static_cast<size_t>(page)];
  if (!table) table = StoredTextTable(page, *winTable);
  return RecodeByTable(text, *table);
}

bool LastTypedText(TStrucRec& rec, CaseCommand command, std::string& text) {
  text.clear();
  if (rec.HistoryIndex < 0 || rec.HistoryIndex >= static_cast<int>(rec.History.size())) return false;
  const Trestore& e = rec.History[static_cast<size_t>(rec.HistoryIndex)];
  // Only what typing put into the text is there to take.
  if (e.Deleted || e.WholeLines || e.ViewMode > 1 || e.Pos1 < 1) return false;
  if (command == CaseCommand::Register) {
    // Text typed in insert mode (nothing replaced: a zero for each character), one character or
    // a run of them merged into one entry.
    const bool single = e.Text.empty() ? e.OldChar == 0
                                       : e.Text.size() == 1 && !e.Text[0].empty() &&
                                             e.Text[0].find_first_not_of('\0') == std::string::npos;
    if (!single) return false;
  }
  std::string stored;
  if (!e.Text.empty()) {
    if (e.Pos3 < 1 || e.Pos4 < e.Pos3) return false;
    if (!CopyRangeText(rec, e.Pos1, e.Pos3, e.Pos2, e.Pos4, false, false, stored)) return false;
  } else {
    const int c = ByteAtColumn(rec, e.Pos1, true, e.Pos3);
    if (c < 0 || c == 13 || c == 10) return false;
    stored.assign(1, static_cast<char>(c));
  }
  text = DecodeFromFileCodePage(rec, stored);
  return !text.empty();
}

void ClearHistory(TStrucRec& rec) {
  rec.History.clear();
  rec.HistoryIndex = -1;
  // The loaded or saved state is no longer reachable by undo.
  rec.CleanIndex = rec.Modified ? -2 : -1;
}

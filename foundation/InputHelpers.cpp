#include "foundation/InputHelpers.h"

#include <algorithm>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

bool KeyboardLayoutEnglish = true;

// ---- History boxes ----

int HistoryLastEntry() { return std::clamp(HistorySize, 0, 16); }

namespace {

// The box holds at least the entries 0..HistoryLastEntry(); its last entry number.
int PadHistory(THistoryBox& box) {
  const size_t want = static_cast<size_t>(HistoryLastEntry()) + 1;
  if (box.Items.size() < want) box.Items.resize(want);
  return static_cast<int>(box.Items.size()) - 1;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return LowerCaseRu(a) == LowerCaseRu(b); }

}  // namespace

bool HistoryComboKey(THistoryBox& box, HistoryKey key, int fixedCount) {
  if (box.Text.empty() || key == HistoryKey::Other) return false;
  const int last = PadHistory(box);
  if (fixedCount < 0 || fixedCount > last) return false;
  if (key == HistoryKey::Enter) {
    if (std::find(box.Items.begin(), box.Items.end(), box.Text) != box.Items.end()) return false;
    for (int i = last; i > fixedCount; --i) box.Items[i] = box.Items[i - 1];
    box.Items[fixedCount] = box.Text;
    box.Index = fixedCount;
    return true;
  }
  // Alt+Del
  if (box.Index < fixedCount) return false;
  for (int i = fixedCount; i <= last; ++i) {
    if (box.Items[i] != box.Text) continue;
    for (int j = i; j < last; ++j) box.Items[j] = box.Items[j + 1];
    box.Items[last].clear();
    box.Index = 0;
    box.Text = box.Items[0];
    return true;
  }
  return false;
}

bool IsSourceSpecialEntry(const std::string& text) {
  for (const char* entry : {"Выбор в диалоге", "Выбор в диалоге (DblClick)", "Системный файл", "База данных"})
    if (SameIgnoringCase(text, TranslateStr(entry))) return true;
  return false;
}

bool IsPickInDialogEntry(const std::string& text) {
  return SameIgnoringCase(text, TranslateStr("Выбор в диалоге")) ||
         SameIgnoringCase(text, TranslateStr("Выбор в диалоге (DblClick)"));
}

bool SourceComboKey(THistoryBox& box, HistoryKey key) {
  if (ScriptRunning || IsSourceSpecialEntry(box.Text)) return false;
  if (key == HistoryKey::Enter && Trim(box.Text).empty()) return false;
  const int fixedCount =
      box.Items.size() > 2 && SameIgnoringCase(box.Items[2], TranslateStr("База данных")) ? 3 : 2;
  if (!HistoryComboKey(box, key, fixedCount)) return false;
  if (key == HistoryKey::Enter) box.Text = box.Items[fixedCount];
  return true;
}

bool AppendComboKey(THistoryBox& box, HistoryKey key) {
  if (key == HistoryKey::Enter) {
    if (Trim(box.Text).empty()) return false;
    for (const std::string& item : box.Items)
      if (SameIgnoringCase(item, box.Text)) return false;
    box.Items.push_back(box.Text);
    box.Index = static_cast<int>(box.Items.size()) - 1;
    return true;
  }
  if (key == HistoryKey::AltDel) {
    if (box.Index >= 0 && box.Index < static_cast<int>(box.Items.size()))
      box.Items.erase(box.Items.begin() + box.Index);
    box.Index = static_cast<int>(box.Items.size()) - 1;
    box.Text = box.Index >= 0 ? box.Items[box.Index] : std::string();
    return true;
  }
  return false;
}

// ---- Numbered grids ----

namespace {

std::string& Cell(TGridCells& g, int row, int col) {
  auto& r = g.Cells[static_cast<size_t>(row)];
  if (static_cast<int>(r.size()) <= col) r.resize(static_cast<size_t>(col) + 1);
  return r[static_cast<size_t>(col)];
}

std::string CellText(const TGridCells& g, int row, int col) {
  const auto& r = g.Cells[static_cast<size_t>(row)];
  return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : std::string();
}

void AddEmptyRow(TGridCells& g, int cols) { g.Cells.emplace_back(static_cast<size_t>(cols)); }

void EmptyRow(TGridCells& g, int row, int cols) {
  for (int c = 0; c < cols; ++c) Cell(g, row, c).clear();
}

// The first of a row's two key columns: 1 of a context grid (the search), 2 otherwise.
int FirstKeyColumn(int cols) { return cols == 4 ? 1 : 2; }

// A row is empty when its two key columns are: 1 and 2 of a context grid, 2 and 3 otherwise.
bool RowEmpty(const TGridCells& g, int row, int cols) {
  const int k = FirstKeyColumn(cols);
  return CellText(g, row, k).empty() && CellText(g, row, k + 1).empty();
}

// The number after the nearest numbered row above row; 1 when none is numbered.
int NextNumberAbove(const TGridCells& g, int row) {
  for (int r = row - 1; r >= 1; --r) {
    const std::string n = Trim(CellText(g, r, 0));
    if (n.empty()) continue;
    try {
      return std::stoi(n) + 1;
    } catch (...) {
      continue;
    }
  }
  return 1;
}

bool IsDataRow(const TGridCells& g) { return g.Row >= 1 && g.Row < g.RowCount(); }

// A context grid's current row, when it is the empty last row without a number, takes the next
// number: the row is there for the next entry, and what is typed into it is a numbered row.
void NumberRowForEntries(TGridCells& g, int cols) {
  if (cols == 4 && IsDataRow(g) && g.Row == g.RowCount() - 1 && RowEmpty(g, g.Row, cols) &&
      Trim(CellText(g, g.Row, 0)).empty())
    Cell(g, g.Row, 0) = std::to_string(NextNumberAbove(g, g.Row));
}

// The row of a context grid a delete leaves current, when it is empty, takes what is typed next
// in its search column, as a new row does; a row moved up into its place keeps the column (a
// file list's column is the list being edited, whichever row is current). The number column
// is never left current: nothing is typed there.
void TypeIntoFirstColumnOfEmptyRow(TGridCells& g, int cols) {
  if (g.Col < 1 || (cols == 4 && IsDataRow(g) && RowEmpty(g, g.Row, cols))) g.Col = FirstKeyColumn(cols);
}

}  // namespace

bool GridRowNumbered(const TGridCells& grid, int row) {
  const std::string s = CellText(grid, row, 1);
  return !s.empty() && s[0] != '!';
}

TClipboardRows ClipboardRows(const std::string& text, int rowCells) {
  TClipboardRows clip;
  const std::vector<std::string> lines = SplitLines(text);
  if (!text.empty() && (text[0] == '\r' || text[0] == '\n') && lines.size() >= 2 &&
      static_cast<int>(lines.size()) - 1 <= rowCells) {
    clip.CopiedRow = true;
    clip.Rows.emplace_back(lines.begin() + 1, lines.end());
    return clip;
  }
  for (const std::string& line : lines)
    if (!line.empty()) clip.Rows.push_back(SplitLinesAt(line, "\t"));
  return clip;
}

std::vector<std::string> FitCells(std::vector<std::string> cells, int n) {
  if (n < 1) n = 1;
  while (static_cast<int>(cells.size()) > n) {
    const std::string last = cells.back();
    cells.pop_back();
    cells.back() += '\t' + last;
  }
  return cells;
}

void RenumberGridRows(TGridCells& grid, int from, int cols) {
  (void)cols;
  int n = NextNumberAbove(grid, from);
  for (int r = from; r < grid.RowCount(); ++r) Cell(grid, r, 0) = GridRowNumbered(grid, r) ? std::to_string(n++) : "";
}

bool NumberTypedGridRow(TGridCells& grid, int row, int cols) {
  if (cols != 4 || row < 1 || row >= grid.RowCount() || !GridRowNumbered(grid, row) ||
      !Trim(CellText(grid, row, 0)).empty())
    return false;
  RenumberGridRows(grid, row, cols);
  return true;
}

bool AddGridRowAtEnd(TGridCells& grid, int cols) {
  if (grid.Row != grid.RowCount() - 1) return false;
  AddEmptyRow(grid, cols);
  return true;
}

void ClearGridRows(TGridCells& grid, int cols) {
  if (grid.Cells.empty()) AddEmptyRow(grid, cols);
  grid.Cells.resize(1);
  AddEmptyRow(grid, cols);
  grid.Row = 1;
}

bool GridRowKey(TGridCells& g, GridKey key, int cols, std::string& clipboard) {
  if (g.Cells.empty()) return false;
  switch (key) {
    case GridKey::Enter:
      // The row left takes its number when it has none (the one row of a cleared table, a row
      // inserted with Alt+Ins, typed into): the rows below count on from it.
      if (cols == 4 && IsDataRow(g) && GridRowNumbered(g, g.Row) && Trim(CellText(g, g.Row, 0)).empty())
        RenumberGridRows(g, g.Row, cols);
      // An empty last row is the row Enter would add: empty rows never pile up at the end.
      if (g.RowCount() < 2 || !RowEmpty(g, g.RowCount() - 1, cols)) AddEmptyRow(g, cols);
      // The row Enter adds (or the empty last row it would add) takes what is typed next, in its
      // first key column: a row below the current one is never typed over.
      g.Row = g.RowCount() - 1;
      g.Col = FirstKeyColumn(cols);
      if (cols == 4 && g.Row >= 1 && Trim(CellText(g, g.Row, 0)).empty())
        Cell(g, g.Row, 0) = std::to_string(NextNumberAbove(g, g.Row));
      return true;
    case GridKey::AltIns: {
      if (!IsDataRow(g)) return false;
      if (!CellText(g, g.RowCount() - 1, 1).empty()) AddEmptyRow(g, cols);
      AddEmptyRow(g, cols);
      const int n = g.RowCount();
      for (int r = n - 3; r >= g.Row; --r)
        for (int c = 0; c < cols; ++c) Cell(g, r + 1, c) = CellText(g, r, c);
      EmptyRow(g, g.Row, cols);
      g.Col = FirstKeyColumn(cols);
      return true;
    }
    case GridKey::AltDel: {
      if (!IsDataRow(g)) return false;
      if (g.Row == 1 && g.RowCount() == 2) {
        EmptyRow(g, 1, cols);
        g.Col = FirstKeyColumn(cols);
        NumberRowForEntries(g, cols);
        return true;
      }
      if (!RowEmpty(g, g.RowCount() - 1, cols)) AddEmptyRow(g, cols);
      if (g.Row == g.RowCount() - 1) {
        if (RowEmpty(g, g.Row - 1, cols)) return false;
        g.Cells.pop_back();
        g.Row = g.RowCount() - 1;
        TypeIntoFirstColumnOfEmptyRow(g, cols);
        return true;
      }
      int n = NextNumberAbove(g, g.Row);
      for (int r = g.Row; r <= g.RowCount() - 2; ++r) {
        for (int c = 1; c < cols; ++c) Cell(g, r, c) = CellText(g, r + 1, c);
        Cell(g, r, 0) = GridRowNumbered(g, r) ? std::to_string(n++) : "";
      }
      while (g.RowCount() > 2 && RowEmpty(g, g.RowCount() - 1, cols) && RowEmpty(g, g.RowCount() - 2, cols)) {
        Cell(g, g.RowCount() - 2, 0).clear();
        g.Cells.pop_back();
      }
      g.Row = std::min(g.Row, g.RowCount() - 1);
      NumberRowForEntries(g, cols);
      TypeIntoFirstColumnOfEmptyRow(g, cols);
      return true;
    }
    case GridKey::CtrlC: {
      if (!IsDataRow(g)) return false;
      std::string text = "\r\n";
      for (int c = 1; c < cols; ++c) text += CellText(g, g.Row, c) + "\r\n";
      clipboard = text;
      return true;
    }
    case GridKey::CtrlV: {
      if (!IsDataRow(g)) return false;
      const TClipboardRows clip = ClipboardRows(clipboard, cols - 1);
      if (clip.Rows.empty()) {
        ShowMsg(TranslateStr("Буфер вставки пуст"), 1);
        return false;
      }
      if (clip.CopiedRow) {
        const std::vector<std::string> lines = SplitLines(clipboard.substr(0, 1023));
        for (int c = 0; c < cols; ++c)
          Cell(g, g.Row, c) = c < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(c)] : std::string();
        RenumberGridRows(g, g.Row, cols);
        return true;
      }
      // Other text: its lines are rows, the first written over the current row's key columns,
      // the others inserted below it, so that no line is dropped (read as the row's cells from
      // the number on, the first line went into the number and was numbered over).
      const int first = FirstKeyColumn(cols);
      const int keys = cols - first - (cols == 4 ? 0 : 1);
      for (size_t k = 0; k < clip.Rows.size(); ++k) {
        const int r = g.Row + static_cast<int>(k);
        if (k > 0) g.Cells.insert(g.Cells.begin() + r, std::vector<std::string>(static_cast<size_t>(cols)));
        const std::vector<std::string> cells = FitCells(clip.Rows[k], keys);
        for (int j = 0; j < keys; ++j)
          Cell(g, r, first + j) = j < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(j)] : std::string();
      }
      RenumberGridRows(g, g.Row, cols);
      // The grid still ends with an empty row for new entries.
      if (!RowEmpty(g, g.RowCount() - 1, cols)) AddEmptyRow(g, cols);
      return true;
    }
    case GridKey::Other:
      break;
  }
  return false;
}

// ---- Key filters ----

namespace {
constexpr char kBackspace = 8;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCyrillic(char c) { return static_cast<unsigned char>(c) >= 192; }
}  // namespace

bool AcceptDigitKey(const std::string& text, char key, bool minusAnywhere, bool semicolon) {
  if (key == kBackspace || IsDigit(key)) return true;
  if (key == '-') return minusAnywhere || text.empty();
  return key == ';' && semicolon;
}

bool AcceptSpinDigitKey(char key) { return key == kBackspace || IsDigit(key); }

bool AcceptHexKey(int caret, char key, bool semicolon) {
  if (key == kBackspace || IsDigit(key) || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f')) return true;
  if (key == '$') return caret == 0;
  return key == ';' && semicolon;
}

bool AcceptNameKey(char key, bool minus) {
  if (key == kBackspace || IsDigit(key) || IsLatin(key) || IsCyrillic(key)) return true;
  if (key == '-') return minus;
  return std::string_view(" *.;?_~").find(key) != std::string_view::npos;
}

bool AcceptAlnumKey(char key, bool star) {
  if (key == kBackspace || IsDigit(key) || IsLatin(key) || IsCyrillic(key)) return true;
  return key == '*' && star;
}

bool IsContextSpecialChar(char key, int mode) {
  if (key == 0) return false;
  if (mode == 0) return std::string_view("$%*+-?@[\\]{|}~").find(key) != std::string_view::npos;
  if (mode == 1) return std::string_view("#$%@").find(key) != std::string_view::npos;
  return false;
}

std::string ContextSpecialCharWarning(const std::string& text, char key, int mode) {
  if (!IsContextSpecialChar(key, mode)) return {};
  if (!text.empty() && text.back() == '@') return {};
  return TranslateStr(
      "Внимание! Ввели спецсимвол контекста (текстовый символ определяется предшествующим знаком \"@\")");
}

// ---- Edit texts ----

std::string InsertAtCaret(const std::string& text, int caret, const std::string& insert) {
  const size_t at = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
  return text.substr(0, at) + insert + text.substr(at);
}

std::string ClipboardInsertText(const std::string& clipboard) { return Trim(clipboard).substr(0, 9); }

std::string TruncatedTextHint(const std::string& text, int widthPx, bool bold) {
  const int perChar = bold ? 8 : 6;
  if (widthPx / perChar >= static_cast<int>(text.size())) return {};
  return text;
}

// ---- Keyboard layout ----

bool ToggleKeyboardLayout() {
  KeyboardLayoutEnglish = !KeyboardLayoutEnglish;
  return KeyboardLayoutEnglish;
}

void SetKeyboardLayout(int which) {
  // The Russian map retypes what the user's own keyboard gives, so only the user turns it on
  // (F12); a window that wants English names may turn it off.
  if (which == 1) KeyboardLayoutEnglish = true;
}

std::string RecodeLayoutText(const std::string& text, bool toEnglish) {
  return RecodeByTable(text, toEnglish ? TabKeysCyrLat : TabKeysLatCyr);
}

// ---- Letter case ----

std::string ChangeCaseInCodePage(const std::string& text, const std::string& codePage, const std::string& mode) {
  if (mode != "UP" && mode != "DN") return text;
  const TCodeTable* toWin = nullptr;
  const TCodeTable* fromWin = nullptr;
  if (codePage == "DOS") {
    toWin = &TabDosWin;
    fromWin = &TabWinDos;
  } else if (codePage == "KOI") {
    toWin = &TabKoiWin;
    fromWin = &TabWinKoi;
  } else if (codePage != "WIN") {
    return text;
  }
  std::string win = toWin ? RecodeByTable(text, *toWin) : text;
  win = mode == "UP" ? UpperCaseRu(win) : LowerCaseRu(win);
  return fromWin ? RecodeByTable(win, *fromWin) : win;
}

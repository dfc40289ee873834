// The shared key rules on plain data: history boxes, numbered grids, key filters, the context
// special-character warning, the keyboard switch and the letter case in a code page.
#include <gtest/gtest.h>

#include "foundation/CodeTables.h"
#include "foundation/InputHelpers.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Items = std::vector<std::string>;

THistoryBox Box(Items items, int index, std::string text) { return THistoryBox{std::move(items), index, std::move(text)}; }

TEST(HistoryBox, EnterStoresAfterTheFixedEntriesAndAltDelRemoves) {
  HistorySize = 7;  // eight entries
  THistoryBox box = Box({"F", "A", "B", "C", "", "", "", ""}, -1, "D");
  EXPECT_TRUE(HistoryComboKey(box, HistoryKey::Enter, 1));
  EXPECT_EQ(box.Items, (Items{"F", "D", "A", "B", "C", "", "", ""}));
  EXPECT_EQ(box.Index, 1);

  box.Text = "B";  // already there: nothing moves
  EXPECT_FALSE(HistoryComboKey(box, HistoryKey::Enter, 1));
  EXPECT_EQ(box.Items, (Items{"F", "D", "A", "B", "C", "", "", ""}));

  box.Index = 3;
  EXPECT_TRUE(HistoryComboKey(box, HistoryKey::AltDel, 1));
  EXPECT_EQ(box.Items, (Items{"F", "D", "A", "C", "", "", "", ""}));
  EXPECT_EQ(box.Index, 0);
  EXPECT_EQ(box.Text, "F");

  // A fixed entry is never removed, and the oldest entry drops out of a full history.
  box = Box({"F", "1", "2", "3", "4", "5", "6", "7"}, 0, "F");
  EXPECT_FALSE(HistoryComboKey(box, HistoryKey::AltDel, 1));
  box.Text = "new";
  EXPECT_TRUE(HistoryComboKey(box, HistoryKey::Enter, 1));
  EXPECT_EQ(box.Items, (Items{"F", "new", "1", "2", "3", "4", "5", "6"}));
  // A short box is filled up to the history size first; an empty text does nothing.
  box = Box({}, -1, "x");
  EXPECT_TRUE(HistoryComboKey(box, HistoryKey::Enter, 0));
  EXPECT_EQ(box.Items.size(), 8u);
  box.Text.clear();
  EXPECT_FALSE(HistoryComboKey(box, HistoryKey::Enter, 0));
}

TEST(HistoryBox, SourceBoxesKeepTheirSpecialEntries) {
  HistorySize = 5;
  THistoryBox box = Box({"Выбор в диалоге", "Системный файл", "База данных", "a.tab", "", ""}, -1, "b.tab");
  EXPECT_TRUE(SourceComboKey(box, HistoryKey::Enter));
  EXPECT_EQ(box.Items, (Items{"Выбор в диалоге", "Системный файл", "База данных", "b.tab", "a.tab", ""}));
  EXPECT_EQ(box.Text, "b.tab");
  // Two fixed entries when entry 2 is not the database.
  box = Box({"Выбор в диалоге", "Системный файл", "x.tab", "", "", ""}, -1, "y.tab");
  EXPECT_TRUE(SourceComboKey(box, HistoryKey::Enter));
  EXPECT_EQ(box.Items[2], "y.tab");
  EXPECT_EQ(box.Items[3], "x.tab");
  // A special entry shown, a blank text or a running script: nothing.
  for (const char* text : {"системный ФАЙЛ", "   ", "Выбор в диалоге (DblClick)"}) {
    THistoryBox b = box;
    b.Text = text;
    EXPECT_FALSE(SourceComboKey(b, HistoryKey::Enter)) << text;
    EXPECT_EQ(b.Items, box.Items);
  }
  ScriptRunning = true;
  box.Text = "z.tab";
  EXPECT_FALSE(SourceComboKey(box, HistoryKey::Enter));
}

TEST(HistoryBox, SpecialEntriesAreRecognisedInTheEnglishInterface) {
  ASSERT_TRUE(InterfaceGlossary.Count() >= 0);
  InterfaceGlossary.Add("Системный файл=System file");
  InterfaceLang = "EN";
  EXPECT_TRUE(IsSourceSpecialEntry("system FILE"));
  EXPECT_FALSE(IsSourceSpecialEntry("Системный файл"));
}

TEST(HistoryBox, AppendBoxesOnlyGrow) {
  THistoryBox box = Box({"Alpha", "Beta"}, 0, "ALPHA");
  EXPECT_FALSE(AppendComboKey(box, HistoryKey::Enter));  // differs only in case
  box.Text = "Gamma";
  EXPECT_TRUE(AppendComboKey(box, HistoryKey::Enter));
  EXPECT_EQ(box.Items, (Items{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(box.Index, 2);
  box.Index = 0;
  EXPECT_TRUE(AppendComboKey(box, HistoryKey::AltDel));
  EXPECT_EQ(box.Items, (Items{"Beta", "Gamma"}));
  EXPECT_EQ(box.Index, 1);
  box.Text = "  ";
  EXPECT_FALSE(AppendComboKey(box, HistoryKey::Enter));
  EXPECT_FALSE(AppendComboKey(box, HistoryKey::Other));
}

// A context grid: title row, numbered rows, one empty row at the end.
TGridCells ContextGrid(std::vector<std::vector<std::string>> rows, int current) {
  TGridCells g;
  g.Cells.push_back({"N", "Поиск", "Замена", "Имя"});
  for (auto& r : rows) g.Cells.push_back(r);
  g.Cells.push_back({"", "", "", ""});
  g.Row = current;
  return g;
}

std::vector<std::string> Column(const TGridCells& g, int col) {
  std::vector<std::string> v;
  for (int r = 1; r < g.RowCount(); ++r) v.push_back(g.Cells[r][col]);
  return v;
}

// Enter leaves no row without its number: the row left gets one when it should have one, however
// it came to be, and the rows below count on from it; a row whose search begins with "!" stays
// without one, and an empty row is numbered only as the row Enter goes to.
TEST(NumberedGrid, EnterLeavesNoRowWithoutItsNumber) {
  const struct {
    const char* What;
    std::vector<std::vector<std::string>> Rows;
    int Current;
    Items Numbers;
  } cases[] = {
      {"the one row of a cleared table, typed into", {{"", "кот", "", ""}}, 1, {"1", "2"}},
      {"a row inserted with Alt+Ins, typed into",
       {{"1", "a", "", ""}, {"", "b", "", ""}, {"2", "c", "", ""}}, 2, {"1", "2", "3", "4"}},
      {"a comment row", {{"1", "a", "", ""}, {"", "!note", "", ""}}, 2, {"1", "", "2"}},
      {"a row with its number", {{"1", "a", "", ""}, {"2", "b", "", ""}, {"5", "c", "", ""}}, 1, {"1", "2", "5", "6"}},
  };
  for (const auto& c : cases) {
    std::string clip;
    TGridCells g = ContextGrid(c.Rows, c.Current);
    EXPECT_TRUE(GridRowKey(g, GridKey::Enter, 4, clip)) << c.What;
    EXPECT_EQ(Column(g, 0), c.Numbers) << c.What;
  }
}

TEST(NumberedGrid, AltDelRemovesTheRowAndRenumbers) {
  std::string clip;
  TGridCells g = ContextGrid({{"1", "a", "A", ""}, {"2", "b", "B", ""}, {"3", "c", "C", ""}}, 2);
  EXPECT_TRUE(GridRowKey(g, GridKey::AltDel, 4, clip));
  EXPECT_EQ(Column(g, 0), (Items{"1", "2", ""}));
  EXPECT_EQ(Column(g, 1), (Items{"a", "c", ""}));

  g = ContextGrid({{"1", "a", "A", ""}, {"2", "b", "B", ""}, {"3", "c", "C", ""}}, 1);
  EXPECT_TRUE(GridRowKey(g, GridKey::AltDel, 4, clip));
  EXPECT_EQ(Column(g, 0), (Items{"1", "2", ""}));
  EXPECT_EQ(Column(g, 1), (Items{"b", "c", ""}));

  // A row beginning with "!" carries no number and does not advance the numbering.
  g = ContextGrid({{"1", "a", "A", ""}, {"2", "b", "B", ""}, {"", "!note", "", ""}, {"3", "d", "D", ""}}, 1);
  EXPECT_TRUE(GridRowKey(g, GridKey::AltDel, 4, clip));
  EXPECT_EQ(Column(g, 0), (Items{"1", "", "2", ""}));

  // The only data row is emptied, not removed: the row for the next entry, numbered as the row
  // Enter goes to is.
  g = TGridCells{{{"N", "S", "R", "C"}, {"1", "x", "y", "z"}}, 1, 2};
  EXPECT_TRUE(GridRowKey(g, GridKey::AltDel, 4, clip));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells[1], (Items{"1", "", "", ""}));
  EXPECT_EQ(g.Col, 1);

  // The last row deleted: the empty row left in its place, the current one, carries the next
  // number (with or without the empty row after the table); a delete above it leaves the empty
  // last row as it was.
  const struct {
    const char* What;
    TGridCells Grid;
    Items Numbers;
    Items Searches;
  } lastRows[] = {
      {"with the empty row", ContextGrid({{"1", "a", "A", ""}, {"2", "b", "B", ""}}, 2), {"1", "2"}, {"a", ""}},
      {"without it", TGridCells{{{"N", "S", "R", "C"}, {"1", "a", "A", ""}, {"2", "b", "B", ""}}, 2, 1},
       {"1", "2"}, {"a", ""}},
      {"after a comment row", ContextGrid({{"1", "a", "A", ""}, {"", "!note", "", ""}, {"2", "b", "", ""}}, 3),
       {"1", "", "2"}, {"a", "!note", ""}},
  };
  for (const auto& c : lastRows) {
    TGridCells last = c.Grid;
    EXPECT_TRUE(GridRowKey(last, GridKey::AltDel, 4, clip)) << c.What;
    EXPECT_EQ(Column(last, 0), c.Numbers) << c.What;
    EXPECT_EQ(Column(last, 1), c.Searches) << c.What;
    EXPECT_EQ(last.Row, last.RowCount() - 1) << c.What;
  }
  // A file-list grid's numbers are its own.
  TGridCells list{{{"N", "*", "Имя", "Путь", "x"}, {"1", "*", "a", "/p", ""}, {"2", "*", "b", "/q", ""}}, 2, 2};
  EXPECT_TRUE(GridRowKey(list, GridKey::AltDel, 5, clip));
  EXPECT_EQ(list.Cells.back()[0], "");

  // The title row is no data row.
  g = ContextGrid({{"1", "a", "A", ""}}, 0);
  EXPECT_FALSE(GridRowKey(g, GridKey::AltDel, 4, clip));
}

// A row typed into without a number takes one when it should carry one, and the rows below count
// on from it; a row that has its number, a comment row, a row with no search context and a
// file-list grid are left as they are.
TEST(NumberedGrid, ARowTypedIntoTakesItsNumber) {
  const struct {
    const char* What;
    TGridCells Grid;
    int Row;
    int Cols;
    bool Changed;
    Items Numbers;
  } cases[] = {
      {"the empty row at the end", ContextGrid({{"1", "a", "", ""}, {"", "b", "", ""}}, 2), 2, 4, true, {"1", "2", ""}},
      {"the one row of a cleared table", ContextGrid({{"", "кот", "", ""}}, 1), 1, 4, true, {"1", ""}},
      {"a row inserted above numbered rows",
       ContextGrid({{"1", "a", "", ""}, {"", "b", "", ""}, {"2", "c", "", ""}}, 2), 2, 4, true, {"1", "2", "3", ""}},
      {"after a comment row", ContextGrid({{"1", "a", "", ""}, {"", "!x", "", ""}, {"", "b", "", ""}}, 3), 3, 4, true,
       {"1", "", "2", ""}},
      {"a row with its number", ContextGrid({{"1", "a", "", ""}, {"7", "b", "", ""}}, 2), 2, 4, false, {"1", "7", ""}},
      {"a comment row", ContextGrid({{"1", "a", "", ""}, {"", "!x", "", ""}}, 2), 2, 4, false, {"1", "", ""}},
      {"only a replacement", ContextGrid({{"1", "a", "", ""}, {"", "", "r", ""}}, 2), 2, 4, false, {"1", "", ""}},
      {"a file-list grid", TGridCells{{{"N", "*", "Имя", "Путь", "x"}, {"", "*", "a", "/p", ""}}, 1, 1}, 1, 5, false,
       {""}},
  };
  for (const auto& c : cases) {
    TGridCells g = c.Grid;
    EXPECT_EQ(NumberTypedGridRow(g, c.Row, c.Cols), c.Changed) << c.What;
    EXPECT_EQ(Column(g, 0), c.Numbers) << c.What;
  }
}

TEST(NumberedGrid, EnterAndAltInsAddRows) {
  std::string clip;
  TGridCells g = ContextGrid({{"1", "a", "A", ""}, {"2", "b", "B", ""}}, 1);
  EXPECT_TRUE(GridRowKey(g, GridKey::AltIns, 4, clip));
  EXPECT_EQ(Column(g, 1), (Items{"", "a", "b", ""}));
  EXPECT_EQ(Column(g, 0), (Items{"", "1", "2", ""}));  // numbers are not recomputed
  // The last row is empty already: Enter goes to it and adds no second empty row, however far
  // above it was pressed (the rows between are never typed over). What is typed next goes into
  // the search column of the row Enter goes to, never into its number.
  EXPECT_TRUE(GridRowKey(g, GridKey::Enter, 4, clip));
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Row, 4);
  EXPECT_EQ(g.Col, 1);
  g.Cells.back()[1] = "c";
  g.Row = 4;
  EXPECT_TRUE(GridRowKey(g, GridKey::Enter, 4, clip));
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Row, 5);
  EXPECT_TRUE(GridRowKey(g, GridKey::Enter, 4, clip));
  EXPECT_EQ(g.RowCount(), 6);
  // The row left ("c", typed into a row without a number) takes its number, and the row Enter
  // goes to is numbered after it; a list grid's numbers are its own.
  EXPECT_EQ(Column(g, 0), (Items{"", "1", "2", "3", "4"}));
  TGridCells list{{{"N", "*", "Имя", "Путь", "x"}, {"1", "*", "a", "/p", ""}}, 1, 1};
  EXPECT_TRUE(GridRowKey(list, GridKey::Enter, 5, clip));
  EXPECT_EQ(list.Cells[2][0], "");
}

TEST(NumberedGrid, CopyAndPasteARowRenumbersFromIt) {
  std::string clip;
  TGridCells g = ContextGrid({{"1", "a", "A", "first"}, {"", "!x", "", ""}, {"2", "c", "C", ""}}, 1);
  EXPECT_TRUE(GridRowKey(g, GridKey::CtrlC, 4, clip));
  EXPECT_EQ(clip, "\r\na\r\nA\r\nfirst\r\n");
  g.Row = 2;
  EXPECT_TRUE(GridRowKey(g, GridKey::CtrlV, 4, clip));
  EXPECT_EQ(Column(g, 1), (Items{"a", "a", "c", ""}));
  EXPECT_EQ(Column(g, 3), (Items{"first", "first", "", ""}));
  EXPECT_EQ(Column(g, 0), (Items{"1", "2", "3", ""}));

  std::string empty;
  EXPECT_FALSE(GridRowKey(g, GridKey::CtrlV, 4, empty));
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Буфер вставки пуст"}));
}

// The clipboard's text as rows: a row a grid copied is one row, any other text a row a line with
// its cells parted by tabs; nothing of it is left out.
TEST(NumberedGrid, TheClipboardsTextIsReadAsRows) {
  using Cells = std::vector<std::vector<std::string>>;
  const struct {
    const char* Text;
    bool Copied;
    Cells Rows;
  } cases[] = {
      {"кошка\tКОШКА\r\nутро\tвечер\r\n", false, {{"кошка", "КОШКА"}, {"утро", "вечер"}}},
      {"одна строка", false, {{"одна строка"}}},
      {"a\n\nb\rc", false, {{"a"}, {"b"}, {"c"}}},
      {"\t\tx", false, {{"", "", "x"}}},
      // What Ctrl+C writes, with its mark or without it.
      {"\r\nкошка\r\nКОШКА\r\nзверь\r\n", true, {{"кошка", "КОШКА", "зверь"}}},
      {"\r\nкошка\r\n", true, {{"кошка"}}},
      // More lines than a row has cells: lines, not a row.
      {"\r\na\r\nb\r\nc\r\nd\r\n", false, {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"\r\n", false, {}},
  };
  for (const auto& c : cases) {
    const TClipboardRows clip = ClipboardRows(c.Text, 3);
    EXPECT_EQ(clip.CopiedRow, c.Copied) << c.Text;
    EXPECT_EQ(clip.Rows, c.Rows) << c.Text;
  }
  EXPECT_EQ(FitCells({"a", "b", "c", "d"}, 2), (std::vector<std::string>{"a", "b\tc\td"}));
  EXPECT_EQ(FitCells({"a"}, 3), (std::vector<std::string>{"a"}));
}

// "Записать строку из буфера" with text of other programs: its lines are rows, the first written
// over the current row, the others inserted below it and numbered; no line is lost (read as a
// copied row, the first line went into the number and the row was emptied).
TEST(NumberedGrid, PastedLinesAreRowsOfTheirOwn) {
  std::string clip = "строка один\r\nстрока два\tДВА\tкомментарий\r\n";
  TGridCells g = ContextGrid({{"1", "кот", "пёс", "зверь"}, {"2", "мышь", "сыр", ""}}, 1);
  EXPECT_TRUE(GridRowKey(g, GridKey::CtrlV, 4, clip));
  EXPECT_EQ(Column(g, 1), (Items{"строка один", "строка два", "мышь", ""}));
  EXPECT_EQ(Column(g, 2), (Items{"", "ДВА", "сыр", ""}));
  EXPECT_EQ(Column(g, 3), (Items{"", "комментарий", "", ""}));
  EXPECT_EQ(Column(g, 0), (Items{"1", "2", "3", ""}));
  EXPECT_EQ(g.Row, 1);
  // Into the empty last row: the rows are added, the grid still ends with an empty row.
  clip = "a\tA\nb\tB";
  g.Row = 4;
  EXPECT_TRUE(GridRowKey(g, GridKey::CtrlV, 4, clip));
  EXPECT_EQ(Column(g, 1), (Items{"строка один", "строка два", "мышь", "a", "b", ""}));
  EXPECT_EQ(Column(g, 0), (Items{"1", "2", "3", "4", "5", ""}));
}

TEST(NumberedGrid, FileListGridsUseColumnsTwoAndThreeAsKeys) {
  std::string clip;
  // Five columns: a row with only column 1 filled counts as empty.
  TGridCells g{{{"N", "*", "Имя", "Путь", "x"}, {"1", "*", "a", "/p", ""}, {"2", "*", "", "", ""}}, 1, 1};
  EXPECT_TRUE(GridRowKey(g, GridKey::AltDel, 5, clip));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells[1][2], "");
}

TEST(NumberedGrid, ClearAndAddAtEnd) {
  TGridCells g = ContextGrid({{"1", "a", "A", ""}}, 2);
  EXPECT_TRUE(AddGridRowAtEnd(g, 4));
  EXPECT_EQ(g.RowCount(), 4);
  g.Row = 1;
  EXPECT_FALSE(AddGridRowAtEnd(g, 4));
  ClearGridRows(g, 4);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells[0][1], "Поиск");
  EXPECT_EQ(g.Cells[1], (Items{"", "", "", ""}));
}

TEST(KeyFilters, AcceptTheCharactersOfTheirFieldKind) {
  struct Case {
    const char* what;
    bool accepted;
    bool got;
  };
  const Case cases[] = {
      {"digit 5", true, AcceptDigitKey("", '5', false, false)},
      {"minus into empty", true, AcceptDigitKey("", '-', false, false)},
      {"minus after digit", false, AcceptDigitKey("1", '-', false, false)},
      {"minus anywhere", true, AcceptDigitKey("1", '-', true, false)},
      {"semicolon off", false, AcceptDigitKey("1", ';', false, false)},
      {"semicolon on", true, AcceptDigitKey("1", ';', false, true)},
      {"letter into digits", false, AcceptDigitKey("", 'a', true, true)},
      {"backspace", true, AcceptDigitKey("1", 8, false, false)},
      {"spin digit", true, AcceptSpinDigitKey('0')},
      {"spin minus", false, AcceptSpinDigitKey('-')},
      {"hex $ at start", true, AcceptHexKey(0, '$', false)},
      {"hex $ after digit", false, AcceptHexKey(1, '$', false)},
      {"hex f", true, AcceptHexKey(3, 'f', false)},
      {"hex g", false, AcceptHexKey(3, 'g', false)},
      {"hex ;", true, AcceptHexKey(3, ';', true)},
      {"name minus off", false, AcceptNameKey('-', false)},
      {"name minus on", true, AcceptNameKey('-', true)},
      {"name Cyrillic", true, AcceptNameKey('ж', false)},
      {"name mask chars", true, AcceptNameKey('*', false) && AcceptNameKey('?', false) && AcceptNameKey('~', false)},
      {"name slash", false, AcceptNameKey('/', false)},
      {"alnum star off", false, AcceptAlnumKey('*', false)},
      {"alnum star on", true, AcceptAlnumKey('*', true)},
      {"alnum Ё (168)", false, AcceptAlnumKey('Ё', false)},
      {"alnum я", true, AcceptAlnumKey('я', false)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.accepted) << c.what;
}

TEST(ContextSpecialChars, WarnUnlessEscapedWithAt) {
  const std::string warning =
      "Внимание! Ввели спецсимвол контекста (текстовый символ определяется предшествующим знаком \"@\")";
  EXPECT_EQ(ContextSpecialCharWarning("ab", '*', 0), warning);
  EXPECT_EQ(ContextSpecialCharWarning("ab@", '*', 0), "");
  EXPECT_EQ(ContextSpecialCharWarning("ab", 'x', 0), "");
  EXPECT_EQ(ContextSpecialCharWarning("ab", '#', 0), "");  // "#" is special only in replacements
  EXPECT_EQ(ContextSpecialCharWarning("ab", '#', 1), warning);
  EXPECT_EQ(ContextSpecialCharWarning("ab", '*', 1), "");
  EXPECT_EQ(ContextSpecialCharWarning("ab", '$', 2), "");
  for (char c : std::string("$%*+-?@[\\]{|}~")) EXPECT_TRUE(IsContextSpecialChar(c, 0)) << c;
}

TEST(EditTexts, ClipboardInsertAndHints) {
  EXPECT_EQ(ClipboardInsertText("  123456789012  "), "123456789");
  EXPECT_EQ(InsertAtCaret("abcd", 2, "XY"), "abXYcd");
  EXPECT_EQ(InsertAtCaret("abcd", 99, "!"), "abcd!");
  EXPECT_EQ(TruncatedTextHint("twelve chars", 72, false), "");  // 72 / 6 = 12
  EXPECT_EQ(TruncatedTextHint("twelve chars", 72, true), "twelve chars");
}

TEST(KeyboardLayout, ToggleAndRetype) {
  KeyboardLayoutEnglish = true;
  EXPECT_FALSE(ToggleKeyboardLayout());
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_TRUE(ToggleKeyboardLayout());
  // The program never turns the Russian map on by itself; it may turn it off.
  SetKeyboardLayout(0);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  EXPECT_FALSE(ToggleKeyboardLayout());
  SetKeyboardLayout(7);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  SetKeyboardLayout(0);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  SetKeyboardLayout(1);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  EXPECT_EQ(RecodeLayoutText("ghbdtn", false), "привет");
  EXPECT_EQ(RecodeLayoutText("привет", true), "ghbdtn");
}

TEST(LetterCase, ChangesCaseInTheTextsOwnCodePage) {
  const std::string win = "Привет, World ё";
  EXPECT_EQ(ChangeCaseInCodePage(win, "WIN", "UP"), "ПРИВЕТ, WORLD Ё");
  EXPECT_EQ(ChangeCaseInCodePage(win, "WIN", "DN"), "привет, world ё");
  const std::string koi = RecodeByTable(win, TabWinKoi);
  EXPECT_EQ(ChangeCaseInCodePage(koi, "KOI", "UP"), RecodeByTable("ПРИВЕТ, WORLD Ё", TabWinKoi));
  const std::string dos = RecodeByTable(win, TabWinDos);
  EXPECT_EQ(ChangeCaseInCodePage(dos, "DOS", "DN"), RecodeByTable("привет, world ё", TabWinDos));
  EXPECT_EQ(ChangeCaseInCodePage(koi, "ISO", "UP"), koi);
  EXPECT_EQ(ChangeCaseInCodePage(win, "WIN", "LU"), win);
}

}  // namespace

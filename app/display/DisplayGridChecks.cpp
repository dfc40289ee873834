// Typing into the tables on a real X server, as people type: in every table a user types into (the
// page block's context table, its enlarged view, the editor's search-and-replace table, the list
// window, the PDF merge list, the database window's context table, the table editor, the
// extension patterns) the keys people press in tables - Tab through every cell and past the last,
// Tab from each column of the last row past its last cell, Enter on the first, a middle and the
// last row, rows typed one after another with Tab and Enter, Alt+Del, Alt+Ins, Ins, Esc in an
// edit, a click on a row's number, Backspace, the arrows (Up onto the titles too), a line holding
// a tab pasted (on a chosen cell, and after Enter), a paste taken back with Ctrl+Z - each followed
// by what is typed from a
// Russian keyboard at a person's pace. After each, every word stands in the cell the keys chose,
// every row they did not choose is as it was, and nothing outside the table changed: every check
// box, field, drop-down box and list of the window is as it was, and the keyboard is still the
// table's.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "compare/FormUpdateFile2.h"
#include "context/ContextTable.h"
#include "editor/FormShowFile2.h"
#include "foundation/ModalResult.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ControlsOutside.h"
#include "lists/FileLists.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormUTable.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormShowTask.h"
#include "typeset/FormFileMerge.h"

namespace {

// The typed cells of each data row of a table as it holds them, the empty rows at its end left out.
using Rows = std::vector<std::vector<std::string>>;

Rows WithoutEmptyEnd(Rows rows) {
  const auto empty = [](const std::vector<std::string>& row) {
    for (const std::string& cell : row)
      if (!cell.empty()) return false;
    return true;
  };
  while (!rows.empty() && empty(rows.back())) rows.pop_back();
  return rows;
}

// What a cell shows: the text of its editor while one is open over it (typed, not yet taken).
std::string ShownCell(QAbstractItemView* grid, const QModelIndex& index, const std::string& held) {
  if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index))) return FromQt(editor->text());
  return held;
}

// A cell editor a sequence left open goes without giving its text to the cell, as Esc takes it.
void DropCellEditor(QAbstractItemView* grid) {
  if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &esc);
  }
}

std::string Shown(const Rows& rows) {
  std::ostringstream out;
  for (const auto& row : rows) {
    out << "\n  ";
    for (const std::string& cell : row) out << "[" << Cp1251ToUtf8(cell) << "]";
  }
  return rows.empty() ? std::string(" (none)") : out.str();
}

// A table of a window as the checks drive it; the functions run on the checks' thread unless said
// otherwise.
struct TypedTable {
  const char* Name;
  // The window open and in front, the table holding these rows and the keyboard in the window.
  std::function<void(const Rows&)> Put;
  // The rows the table holds now (on the program's thread).
  std::function<Rows()> Read;
  // A cell of a data row on the screen (on the program's thread): a typed column counted from 0,
  // -1 the row's number.
  std::function<QRect(int row, int col)> Cell;
  std::function<void()> Close;
  // The table's widgets (the grid first, then an editor the window lays over its cells), on the
  // program's thread: the keyboard stays with them, and the rest of the window stays as it was.
  std::function<std::vector<QWidget*>()> Widgets;
  std::set<std::string> OutsideSkip;  // controls outside that show what the table holds
  int TabStops = 0;            // the cells of a row Tab stops at
  bool EnterGoesDown = false;  // Enter goes to the cell below, as in a spreadsheet
  bool Numbers = true;         // a column of row numbers
  bool EscKeepsEdit = false;   // Esc leaves what was typed into the cell
  bool AltDelKeepsText = false;  // after Alt+Del the row moved up takes what is typed after its text
  bool ClickKeepsText = false;  // a click on a cell or an arrow puts the caret after its text
  bool RowForEntries = true;   // an empty row at the end takes new entries (Alt+Del leaves one)
  std::string Word = "ёж";     // what is typed after the keys: what the columns take
  // What is typed into the cells of two rows typed one after another, cell by cell.
  std::vector<std::string> Words = {"ак", "бл", "вм", "гн", "до", "еп"};
};

// The rows with one cell changed, a row taken out, an empty row holding a word in its first
// cell put in.
Rows With(Rows rows, int row, int col, const std::string& text) {
  rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) = text;
  return rows;
}
Rows Without(Rows rows, int row) {
  rows.erase(rows.begin() + row);
  return rows;
}
Rows PlusRow(Rows rows, int at, const std::string& word) {
  std::vector<std::string> row(rows.front().size());
  row[0] = word;
  rows.insert(rows.begin() + at, row);
  return rows;
}

// The line the sequences paste: two words parted by a tab, as a user copies them from a text.
const char* const kPastedLine = "колонка1\tколонка2";

// A sequence of keys and what it may leave: the row (-1 the last) and column clicked first (-1 the
// number column), the keys ("word" types the word, "Tab*" presses Tab once for every cell Tab
// stops at, which from the first goes past the last, "Tab>" once for each cell Tab stops at from
// the column clicked to the row's end, which goes past the row's last cell, "row N" types the N-th
// row of the table's words, a Tab between two cells), and the tables it may leave, from the rows
// before it and the word.
struct Sequence {
  const char* What;
  int Row;
  int Col;
  std::vector<std::string> Keys;
  std::function<std::vector<Rows>(const TypedTable&, const Rows&, const std::string&)> Leaves;
};

// The table's words of the N-th row typed one after another.
std::vector<std::string> TypedRow(const TypedTable& t, int n) {
  std::vector<std::string> row;
  for (int k = 0; k < t.TabStops; ++k) row.push_back(t.Words.at(static_cast<size_t>(n * t.TabStops + k)));
  return row;
}

std::vector<Sequence> Sequences(const TypedTable& table) {
  // Enter makes the row for entries current at its first cell, or goes down as a spreadsheet does.
  const auto enter = [](int row) {
    return [row](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
      const int r = row < 0 ? static_cast<int>(o.size()) - 1 : row;
      if (t.EnterGoesDown && r + 1 < static_cast<int>(o.size())) return {With(o, r + 1, 0, w)};
      return {PlusRow(o, static_cast<int>(o.size()), w)};
    };
  };
  // Past the last cell Tab goes on into a new row, wherever the run of Tabs began.
  const auto newRow = [](const TypedTable&, const Rows& o, const std::string& w) -> std::vector<Rows> {
    return {PlusRow(o, static_cast<int>(o.size()), w)};
  };
  // Every table takes Alt+Ins and Ins: an empty row before the current one, which takes the word.
  const auto insert = [](const TypedTable&, const Rows& o, const std::string& w) -> std::vector<Rows> {
    return {PlusRow(o, 1, w)};
  };
  // From the first cell through every cell (the last row's first among them) and past the last;
  // then from each other column of the last row.
  std::vector<Sequence> all = {
      {"Tab through every cell and past the last", 0, 0, {"Tab*", "word"}, newRow},
  };
  for (int col = 1; col < table.TabStops; ++col)
    all.push_back({col == 1 ? "Tab from the second column of the last row past its last cell"
                            : "Tab from the third column of the last row past its last cell",
                   -1, col, {"Tab>", "word"}, newRow});
  // Two rows typed as people type a table: a cell, Tab, the next ... Enter, the next row. Every
  // value stands in the cell it was typed into (Enter never makes the next one write over it).
  all.push_back({"rows typed one after another after Enter on the last row", -1, 0, {"Return", "row 0", "Return", "row 1"},
                 [](const TypedTable& t, const Rows& o, const std::string&) -> std::vector<Rows> {
                   Rows rows = o;
                   for (int n = 0; n < 2; ++n) {
                     std::vector<std::string> row = TypedRow(t, n);
                     row.resize(o.front().size());
                     rows.push_back(row);
                   }
                   return {rows};
                 }});
  std::vector<Sequence> more = {
      {"Enter on the first row", 0, 0, {"Return", "word"}, enter(0)},
      {"Enter on a middle row", 1, 0, {"Return", "word"}, enter(1)},
      {"Enter on the last row", -1, 0, {"Return", "word"}, enter(-1)},
      // The row moved up into the deleted one's place is current in the column clicked.
      {"Alt+Del on a middle row", 1, 0, {"alt+Delete", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         return {With(Without(o, 1), 1, 0, t.AltDelKeepsText ? o[2][0] + w : w)};
       }},
      // The last row deleted: the empty row left for new entries takes the word.
      {"Alt+Del on the last row", -1, 0, {"alt+Delete", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         const int last = static_cast<int>(o.size()) - 1;
         if (t.RowForEntries) return {PlusRow(Without(o, last), last, w)};
         // Without such a row, the row above is current, as shown, and takes the word after its text.
         return {With(Without(o, last), last - 1, 0, t.AltDelKeepsText ? o[last - 1][0] + w : w)};
       }},
      {"Alt+Ins on a middle row", 1, 0, {"alt+Insert", "word"}, insert},
      {"Ins on a middle row", 1, 0, {"Insert", "word"}, insert},
      {"Esc in an edit", 1, 0, {"word", "Escape"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         if (!t.EscKeepsEdit) return {o};
         return {With(o, 1, 0, t.ClickKeepsText ? o[1][0] + w : w)};
       }},
      // The word replaces the row's first cell, as typing over a chosen cell does.
      {"a click on a row's number", 1, -1, {"word"},
       [](const TypedTable&, const Rows& o, const std::string& w) -> std::vector<Rows> { return {With(o, 1, 0, w)}; }},
      {"Backspace", 1, 0, {"BackSpace", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         const std::string& cell = o[1][0];
         return {With(o, 1, 0, t.ClickKeepsText ? cell.substr(0, cell.size() - 1) + w : w)};
       }},
      {"the arrows", 0, 0, {"Down", "Down", "Up", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         return {With(o, 1, 0, t.ClickKeepsText ? o[1][0] + w : w)};
       }},
      // Up never goes onto the titles: the first row stays current, shown and typed into.
      {"Up from the first row", 0, 0, {"Up", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         return {With(o, 0, 0, t.ClickKeepsText ? o[0][0] + w : w)};
       }},
      // A line of text holding a tab goes into the cell whole, as typed: a chosen cell takes it in
      // place of its text, in every table.
      {"a line holding a tab pasted", 1, 0, {"paste", "word"},
       [](const TypedTable& t, const Rows& o, const std::string& w) -> std::vector<Rows> {
         const std::string pasted = std::string(kPastedLine) + w;
         return {With(o, 1, 0, t.ClickKeepsText ? o[1][0] + pasted : pasted)};
       }},
      // After Enter the line goes whole into the first cell of the row opened, never parted into
      // its search and replacement.
      {"Enter on the last row, then a line holding a tab pasted", -1, 0, {"Return", "paste", "word"},
       [](const TypedTable&, const Rows& o, const std::string& w) -> std::vector<Rows> {
         return {PlusRow(o, static_cast<int>(o.size()), std::string(kPastedLine) + w)};
       }},
      // Ctrl+Z (the key that bears Z, on the keyboard the words are typed from) takes the paste back.
      {"a line pasted, then Ctrl+Z", 1, 0, {"paste", "undo"},
       [](const TypedTable&, const Rows& o, const std::string&) -> std::vector<Rows> { return {o}; }},
  };
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Every sequence over a table: the table put back to its rows before each, the keys pressed as a
// user presses them, the table read where it shows. A picture of the screen is kept for a
// sequence that leaves another table.
void TypeSequences(const TypedTable& table, const Rows& rows) {
  const std::string& word = table.Word;
  const int n = static_cast<int>(rows.size());
  // Russian words are typed from a Russian keyboard; Latin ones from the keyboard the checks use.
  std::optional<RussianKeyboard> russian;
  std::string typed = word;
  for (const std::string& w : table.Words) typed += w;
  if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    russian.emplace();
    ASSERT_TRUE(russian->Set()) << "no Russian keyboard layout";
  }
  const auto outside = [&table] {
    const std::vector<QWidget*> own = table.Widgets();
    return ControlsOutside(own.front()->window(), own, table.OutsideSkip);
  };
  const auto tabs = [](int count) {
    for (int k = 0; k < count; ++k) {
      if (!Xdo("key Tab")) return false;
      Pause(120);
    }
    return true;
  };
  for (const Sequence& s : Sequences(table)) {
    if (s.Col == -1 && !table.Numbers) continue;
    SCOPED_TRACE(std::string(table.Name) + ": " + s.What);
    table.Put(rows);
    Pause(300);
    const int row = s.Row < 0 ? n - 1 : s.Row;
    ASSERT_TRUE(ClickAt(OnGui([&] { return table.Cell(row, s.Col); })));
    Pause(300);
    const std::string before = OnGui(outside);
    bool escape = false;
    for (const std::string& key : s.Keys) {
      if (key == "word") {
        ASSERT_TRUE(TypeAtPace(word));
      } else if (key == "Tab*") {
        ASSERT_TRUE(tabs(n * table.TabStops));
      } else if (key == "Tab>") {
        ASSERT_TRUE(tabs(table.TabStops - s.Col));
      } else if (key == "paste") {
        OnGui([] { QGuiApplication::clipboard()->setText(ToQt(kPastedLine)); });
        // (The key that bears V, on the keyboard the words are typed from.)
        ASSERT_TRUE(Xdo(russian ? "key ctrl+Cyrillic_em" : "key ctrl+v"));
        Pause(250);
      } else if (key == "undo") {
        ASSERT_TRUE(Xdo(russian ? "key ctrl+Cyrillic_ya" : "key ctrl+z"));
        Pause(250);
      } else if (key.rfind("row ", 0) == 0) {
        const std::vector<std::string> cells = TypedRow(table, std::stoi(key.substr(4)));
        for (size_t k = 0; k < cells.size(); ++k) {
          if (k > 0) {
            ASSERT_TRUE(tabs(1));
          }
          ASSERT_TRUE(TypeAtPace(cells[k]));
        }
      } else {
        escape = escape || key == "Escape";
        ASSERT_TRUE(Xdo("key " + key));
        Pause(250);
      }
    }
    const std::vector<Rows> leaves = s.Leaves(table, rows, word);
    Rows now;
    const bool held = WaitFor(
        [&] {
          now = WithoutEmptyEnd(table.Read());
          for (const Rows& r : leaves)
            if (now == r) return true;
          return false;
        },
        3000);
    // Nothing outside the table changed, and the keyboard is the table's still (Esc may close the
    // window it was pressed in: not asked then).
    const std::string after = escape ? before : OnGui(outside);
    const bool keyboard = escape || OnGui([&table] { return KeyboardInTable(table.Widgets()); });
    if (!held || after != before || !keyboard) KeepPicture((std::string("grid_") + table.Name).c_str());
    EXPECT_TRUE(held) << "the table holds" << Shown(now) << "\nbefore the keys it held" << Shown(rows)
                      << "\nit should hold" << Shown(leaves.front());
    EXPECT_EQ(after, before) << "the keys changed controls outside the table:" << ChangedControls(before, after);
    EXPECT_TRUE(keyboard) << "the keyboard left the table";
  }
  table.Close();
}

// ---- The tables ----

const Rows kContexts = {{"кошка", "КОШКА", "зверь"}, {"утро", "УТРО", "время"}, {"крыса", "КРЫСА", "грызун"}};

ContextTable TableOf(const Rows& rows, ContextTable t) {
  t.Rows.clear();
  for (size_t k = 0; k < rows.size(); ++k) t.Rows.push_back({std::to_string(k + 1), rows[k][0], rows[k][1], rows[k][2]});
  return t;
}

Rows RowsOf(const ContextTable& t) {
  Rows rows;
  for (const ContextRow& r : t.Rows) rows.push_back({r.Search, r.Replace, r.Name});
  return rows;
}

QRect GlobalCell(QTableView* grid, const QModelIndex& index) {
  const QRect r = grid->visualRect(index);
  return QRect(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// The rows of a context grid as it shows them: a cell being edited shows its editor's text.
Rows ShownContextRows(QTableWidget* grid) {
  Rows rows = RowsOf(ReadContextGrid(grid));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      rows[r][c] = ShownCell(grid, grid->model()->index(static_cast<int>(r) + 1, static_cast<int>(c) + 1), rows[r][c]);
  return rows;
}

// A typed cell of a context grid's data row on the screen: its titles and numbers come first.
QRect ContextCell(QTableWidget* grid, int row, int col) { return GlobalCell(grid, grid->model()->index(row + 1, col + 1)); }

// Every modal window over the table's own closed (a box a key opened).
void CloseModalsOver(const std::function<QWidget*()>& own) {
  for (int k = 0; k < 5; ++k) {
    const bool closed = OnGui([&] {
      QWidget* top = QApplication::activeModalWidget();
      if (!top || top == own()) return false;
      top->close();
      return true;
    });
    if (!closed) return;
    Pause(200);
  }
}

// The table's window on the screen, whatever a sequence left: the boxes a key opened over it
// closed, the window opened as a user opens it when it is not shown.
void OpenWindow(const std::function<QWidget*()>& window, const std::function<void()>& open, const char* what) {
  CloseModalsOver(window);
  const auto shown = [&] {
    QWidget* w = window();
    return w && w->isVisible();
  };
  if (OnGui(shown)) return;
  Later(open);
  ASSERT_TRUE(WaitFor(shown)) << what << " did not open";
  Pause(500);
}

// An item of the editor's menus, chosen (on the program's thread).
void EditorItem(const char* name) { FormShowFile2->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

TypedTable PageTable() {
  TypedTable t;
  t.Name = "page block";
  t.Put = [](const Rows& rows) {
    OnGui([&] {
      TFormComplexEdit* page = ContextPageInFront();
      page->SetTaskTable(TableOf(rows, page->TaskTable()));
    });
  };
  t.Read = [] { return RowsOf(FormComplexEdit->TaskTable()); };
  t.Cell = [](int row, int col) { return ContextCell(FormComplexEdit->sgTask_0, row, col); };
  t.Close = [] { OnGui([] { FormComplexEdit->hide(); }); };
  t.Widgets = [] { return std::vector<QWidget*>{FormComplexEdit->sgTask_0, FormComplexEdit->edTask_0}; };
  t.TabStops = 3;
  t.AltDelKeepsText = true;
  return t;
}

TEST_F(RealDisplay, ThePageBlocksContextTableTakesTheKeysPeoplePress) { TypeSequences(PageTable(), kContexts); }

// The enlarged view over the page block, opened with "Развернуть таблицу"; closed, it gives its
// rows to the page's table, where they are read then.
TypedTable EnlargedTable() {
  TypedTable t;
  t.Name = "enlarged view";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormShowTask); },
               [rows] {
                 TFormComplexEdit* page = ContextPageInFront();
                 page->SetTaskTable(TableOf(rows, page->TaskTable()));
                 page->pmTask_0->trigger();
               },
               "the enlarged view");
    OnGui([&] {
      DropCellEditor(FormShowTask->sgTask);
      FormShowTask->SetTable(TableOf(rows, FormShowTask->Table()));
    });
  };
  t.Read = [] {
    if (!FormShowTask || !FormShowTask->isVisible()) return RowsOf(FormComplexEdit->TaskTable());
    return ShownContextRows(FormShowTask->sgTask);
  };
  t.Cell = [](int row, int col) { return ContextCell(FormShowTask->sgTask, row, col); };
  t.Close = [] {
    OnGui([] {
      if (FormShowTask) FormShowTask->close();
    });
    WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
    OnGui([] { FormComplexEdit->hide(); });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormShowTask->sgTask}; };
  t.TabStops = 3;
  t.AltDelKeepsText = true;
  // Esc takes the edit back, the window staying (a second Esc closes it, which gives what it holds
  // back to the page).
  return t;
}

TEST_F(RealDisplay, TheEnlargedContextTableTakesTheKeysPeoplePress) { TypeSequences(EnlargedTable(), kContexts); }

// Row after row, each cell Tab reaches in the enlarged view is typed over: the cell on the screen
// shows what is typed as it is typed (an editor hidden behind another showed the old text until
// the next Tab, and a user typing it again doubled it), and what is typed takes the cell's place.
TEST_F(RealDisplay, EachCellTabReachesInTheEnlargedViewShowsWhatIsTyped) {
  const TypedTable t = EnlargedTable();
  t.Put(kContexts);
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([&] { return t.Cell(0, 0); })));
  Pause(300);
  const std::vector<std::string> words = {"аб", "вг", "де", "жз", "ий", "кл"};
  Rows want = kContexts;
  for (size_t k = 0; k < words.size(); ++k) {
    const int row = static_cast<int>(k / 3);
    const int col = static_cast<int>(k % 3);
    SCOPED_TRACE("row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1));
    const QRect cell = OnGui([&] { return t.Cell(row, col); });
    const QImage before = Screen().copy(cell);
    ASSERT_TRUE(TypeRussian(words[k]));
    const QImage typed = Screen().copy(cell);
    if (typed == before) KeepPicture("grid_tabcell");
    EXPECT_NE(typed, before) << "the cell shows nothing of what was typed";
    want[static_cast<size_t>(row)][static_cast<size_t>(col)] = words[k];
    ASSERT_TRUE(Xdo("key Tab"));
    Pause(250);
  }
  Rows now;
  EXPECT_TRUE(WaitFor([&] { return (now = t.Read()) == want; }, 3000)) << "the table holds" << Shown(now) << "\nit should hold" << Shown(want);
  t.Close();
}

// The editor's "Заменить ...": its table of search and replacement contexts, over a file that
// holds none of them.
TypedTable EditorTable() {
  TypedTable t;
  t.Name = "editor's table";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormUpdateFile2); }, [] { EditorItem("hmSrch_2"); }, "the search window");
    OnGui([&] {
      FormUpdateFile2->SetPage(1);
      FormUpdateFile2->SetTable(1, TableOf(rows, FormUpdateFile2->Table(1)));
    });
  };
  t.Read = [] { return RowsOf(FormUpdateFile2->Table(1)); };
  t.Cell = [](int row, int col) { return ContextCell(FormUpdateFile2->sgTcnt[1], row, col); };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(FormUpdateFile2); });
    OnGui([] {
      if (FormUpdateFile2) FormUpdateFile2->bbCancel->click();
    });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormUpdateFile2->sgTcnt[1]}; };
  t.TabStops = 3;
  t.AltDelKeepsText = true;
  return t;
}

TEST_F(RealDisplay, TheEditorsReplacementTableTakesTheKeysPeoplePress) {
  const fs::path file = g_home / "gridtyping.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Ни одного слова таблицы.", ""})));
  OpenInEditor(file);
  TypeSequences(EditorTable(), kContexts);
}

// The list window, its two lists side by side.
TypedTable ListTable() {
  TypedTable t;
  t.Name = "list window";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormUpdateFile); }, [] { GetFormUpdateFile()->exec(); }, "the list window");
    OnGui([&] {
      FormUpdateFile->LeaveEditor();
      for (int side = 0; side < 2; ++side) {
        std::vector<std::string> items;
        for (const auto& row : rows) items.push_back(row[static_cast<size_t>(side)]);
        ReplaceFileList(side, items);
      }
    });
  };
  t.Read = [] {
    Rows rows;
    for (int r = 1; FileLists && r < FileLists->RowCount(); ++r)
      rows.push_back({FileLists->Cell(r, ListColLeftItem), FileLists->Cell(r, ListColRightItem)});
    return rows;
  };
  t.Cell = [](int row, int col) {
    QTableView* grid = FormUpdateFile->sgFileInfo;
    const int column = col < 0 ? ListColNumber : col == 0 ? ListColLeftItem : ListColRightItem;
    return GlobalCell(grid, grid->model()->index(row, column));
  };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(FormUpdateFile); });
    OnGui([] {
      if (FormUpdateFile) FormUpdateFile->done(mrAbort);
    });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormUpdateFile->sgFileInfo}; };
  t.TabStops = 2;
  t.AltDelKeepsText = true;
  t.ClickKeepsText = true;
  return t;
}

TEST_F(RealDisplay, TheListWindowTakesTheKeysPeoplePress) {
  TypeSequences(ListTable(), {{"/work/sub/a.txt", "/work/new/a.txt"},
                              {"/work/sub/b.txt", "/work/new/b.txt"},
                              {"/work/sub/c.txt", "/work/new/c.txt"}});
}

// The extension dialog of the list operations, its table of extension patterns.
TypedTable ExtensionTable() {
  TypedTable t;
  t.Name = "extension patterns";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormChangeListExtn); }, [] { GetFormChangeListExtn()->exec(); },
               "the extension dialog");
    OnGui([&] {
      QTableWidget* grid = FormChangeListExtn->sgExtPatt;
      DropCellEditor(grid);
      grid->setRowCount(static_cast<int>(rows.size()));
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(ToQt(rows[r][c])));
    });
  };
  t.Read = [] {
    Rows rows;
    QTableWidget* grid = FormChangeListExtn->sgExtPatt;
    for (int r = 0; r < grid->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(r, c);
        rows.back().push_back(ShownCell(grid, grid->model()->index(r, c), item ? FromQt(item->text()) : std::string()));
      }
    }
    return rows;
  };
  t.Cell = [](int row, int col) {
    QTableWidget* grid = FormChangeListExtn->sgExtPatt;
    return GlobalCell(grid, grid->model()->index(row, col));
  };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(FormChangeListExtn); });
    OnGui([] {
      if (FormChangeListExtn) FormChangeListExtn->done(mrAbort);
    });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormChangeListExtn->sgExtPatt}; };
  t.TabStops = 2;
  t.AltDelKeepsText = true;
  t.Numbers = false;
  t.RowForEntries = false;
  t.Word = "zip";
  t.Words = {"rtf", "htm", "doc", "bak"};
  return t;
}

TEST_F(RealDisplay, TheExtensionDialogsTableTakesTheKeysPeoplePress) {
  TypeSequences(ExtensionTable(), {{"txt", "bak"}, {"doc", "old"}, {"htm", "web"}});
}

// The PDF merge list, opened from the editor's menu "Спецнабор".
TypedTable MergeTable() {
  TypedTable t;
  t.Name = "merge list";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormFileMerge); }, [] { EditorItem("hmFileMerge"); }, "the merge window");
    OnGui([&] {
      DropCellEditor(FormFileMerge->sgTab);
      FormFileMerge->bbClearTablClick();
      for (size_t k = 0; k < rows.size(); ++k) FormFileMerge->sgTab->item(static_cast<int>(k), 1)->setText(ToQt(rows[k][0]));
      FormFileMerge->raise();
      FormFileMerge->activateWindow();
    });
  };
  t.Read = [] {
    Rows rows;
    QTableWidget* grid = FormFileMerge->sgTab;
    for (const std::string& name : FormFileMerge->List().Rows)
      rows.push_back({ShownCell(grid, grid->model()->index(static_cast<int>(rows.size()), 1), name)});
    return rows;
  };
  t.Cell = [](int row, int col) {
    QTableWidget* grid = FormFileMerge->sgTab;
    return GlobalCell(grid, grid->model()->index(row, col < 0 ? 0 : 1));
  };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(nullptr); });
    OnGui([] { FormFileMerge->bbCancel->click(); });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormFileMerge->sgTab}; };
  t.TabStops = 1;
  t.AltDelKeepsText = true;
  t.Words = {"вт", "тр"};
  return t;
}

TEST_F(RealDisplay, ThePdfMergeListTakesTheKeysPeoplePress) {
  TypeSequences(MergeTable(), {{"первая.pdf"}, {"вторая.pdf"}, {"третья.pdf"}});
}

// The table editor, opened from the editor's menu bar, its table put in whole.
TypedTable TableEditorTable() {
  TypedTable t;
  t.Name = "table editor";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormUTable); }, [] { EditorItem("hmTabMenu"); }, "the table editor");
    OnGui([&] {
      DropCellEditor(FormUTable->sgTab);
      TTableModel& m = FormUTable->Table;
      m.SetFixedCols(0);
      m.SetFixedRows(0);
      m.SetColCount(static_cast<int>(rows.front().size()));
      m.SetRowCount(static_cast<int>(rows.size()));
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) m.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
      FormUTable->ShowTable();
      FormUTable->ClearChanged();
      FormUTable->raise();
      FormUTable->activateWindow();
    });
  };
  t.Read = [] {
    Rows rows;
    const TTableModel& m = FormUTable->Table;
    for (int r = 0; r < m.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < m.ColCount(); ++c)
        rows.back().push_back(ShownCell(FormUTable->sgTab, FormUTable->sgTab->model()->index(r, c), m.Cell(c, r)));
    }
    return rows;
  };
  t.Cell = [](int row, int col) {
    QTableWidget* grid = FormUTable->sgTab;
    return GlobalCell(grid, grid->model()->index(row, col));
  };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(nullptr); });
    OnGui([] {
      FormUTable->ClearChanged();
      CloseFormUTable();
    });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormUTable->sgTab}; };
  // The row count shows the rows Enter and Tab open.
  t.OutsideSkip = {"seRows"};
  t.TabStops = 3;
  t.AltDelKeepsText = true;
  t.RowForEntries = false;
  t.EnterGoesDown = true;
  t.Numbers = false;
  return t;
}

TEST_F(RealDisplay, TheTableEditorTakesTheKeysPeoplePress) { TypeSequences(TableEditorTable(), kContexts); }

// The database window's context table, as the page block's "База данных" opens it with its table.
TypedTable DataBaseTable() {
  TypedTable t;
  t.Name = "database table";
  t.Put = [](const Rows& rows) {
    OpenWindow([] { return static_cast<QWidget*>(FormDataBase); },
               [] {
                 ContextTable table;
                 OpenDataBaseForQuery(table, DataBaseUse::Both);
               },
               "the database window");
    OnGui([&] {
      QTableWidget* grid = FormDataBase->sgCntxt;
      DropCellEditor(grid);
      WriteContextGrid(grid, TableOf(rows, ReadContextGrid(grid)));
      FormDataBase->raise();
      FormDataBase->activateWindow();
    });
  };
  t.Read = [] { return ShownContextRows(FormDataBase->sgCntxt); };
  t.Cell = [](int row, int col) { return ContextCell(FormDataBase->sgCntxt, row, col); };
  t.Close = [] {
    CloseModalsOver([] { return static_cast<QWidget*>(FormDataBase); });
    OnGui([] {
      if (FormDataBase) FormDataBase->bbCancel->click();
    });
    CloseModalsOver([] { return static_cast<QWidget*>(nullptr); });
  };
  t.Widgets = [] { return std::vector<QWidget*>{FormDataBase->sgCntxt}; };
  t.TabStops = 3;
  t.AltDelKeepsText = true;
  return t;
}

TEST_F(RealDisplay, TheDataBaseWindowsContextTableTakesTheKeysPeoplePress) { TypeSequences(DataBaseTable(), kContexts); }

}  // namespace


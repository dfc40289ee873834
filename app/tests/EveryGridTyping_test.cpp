// The keys people press in tables, pressed in every table of every window a user types into: the
// tables are found by walking every window the program makes (the walk of EveryWindow.h, which the
// table of unsaved work shares), each a grid that takes typing, never listed here. Each grid is
// typed three rows as a user types them (a word a cell, Tab between cells), then takes one
// sequence of keys: Alt+Ins on a middle row, Alt+Del on a middle row, Shift+Tab from the first
// cell, Enter on the last row and a paste of a line holding a tab, Ctrl+Z after that paste,
// Ctrl+V and Ctrl+Z on a chosen cell, Esc in an edit; most followed by a word typed. Afterwards
// the grid holds what the keys asked for, every other row as it was, every control of the window
// outside the grid as it was (foundation/testing/ControlsOutside.h), and the keyboard is still the
// grid's. (What is typed after Alt+Del going after the text of the row moved up is told by each
// table's own tests as well, which stay as they are.)
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/EveryWindow.h"
#include "foundation/TypingGrid.h"
#include "foundation/testing/ControlsOutside.h"
#include "foundation/testing/TypeText.h"
#include "foundation/testing/WindowsAtRest.h"

namespace {

using namespace every_window;

// The cells Tab stops at in each data row of a grid, as the grid shows them (an open editor's
// text for its cell).
using Rows = std::vector<std::vector<QString>>;

// The sequences of keys.
enum class Keys { AltIns, AltDel, BackTabFromFirst, EnterThenPaste, UndoPaste, PasteOnChosenCell, EscInEdit };

const char* KeysName(Keys k) {
  switch (k) {
    case Keys::AltIns: return "Alt+Ins on a middle row";
    case Keys::AltDel: return "Alt+Del on a middle row";
    case Keys::BackTabFromFirst: return "Shift+Tab from the first cell";
    case Keys::EnterThenPaste: return "Enter on the last row, then a line holding a tab pasted";
    case Keys::UndoPaste: return "Enter on the last row, a line pasted, then Ctrl+Z";
    case Keys::PasteOnChosenCell: return "Ctrl+V on a chosen cell, then Ctrl+Z";
    case Keys::EscInEdit: return "Esc in an edit";
  }
  return "";
}

// The line pasted: two words parted by a tab, as a user copies them from a text.
const QString kPasted = QStringLiteral(u"колонка1\tколонка2");

// Controls outside a grid that tell what the grid holds (the table editor's row count).
const std::set<std::string> kTellTheTable = {"seRows"};

// A grid that takes typing: its own item editors, or the typing rules of an editor its window lays
// over its cells.
bool TakesTyping(QAbstractItemView* view) {
  // (Not the views Qt's own widgets are made of, a calendar's days.)
  if (view->objectName().startsWith(QLatin1String("qt_"))) return false;
  return view->isEnabled() && (TypingRulesOf(view) || view->editTriggers() != QAbstractItemView::NoEditTriggers);
}

void ShowPageOf(QWidget* grid);

// The grids of a shown window that take typing and that the window shows, each on its page.
std::vector<QAbstractItemView*> TypingGrids(QWidget* window) {
  std::vector<QAbstractItemView*> grids;
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (!qobject_cast<QTableView*>(view) || !TakesTyping(view)) continue;
    ShowPageOf(view);
    if (view->isVisible()) grids.push_back(view);
  }
  return grids;
}

// The page of every tab or stack the grid stands on shown.
void ShowPageOf(QWidget* grid) {
  for (QWidget* w = grid->parentWidget(); w; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(grid)) tabs->setCurrentIndex(i);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      for (int i = 0; i < stack->count(); ++i)
        if (stack->widget(i)->isAncestorOf(grid) && !qobject_cast<QTabWidget*>(stack->parentWidget())) stack->setCurrentIndex(i);
    }
  }
}

bool Stop(TTypingRules* rules, const QModelIndex& at) { return !rules->TabStop || rules->TabStop(at); }

// What a cell shows: the text of an editor open over it.
QString Shown(QAbstractItemView* grid, const QModelIndex& at) {
  if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(at))) return editor->text();
  auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (focus && !grid->isAncestorOf(focus) && grid->currentIndex() == at && focus->isVisible() &&
      grid->viewport()->rect().contains(grid->viewport()->mapFrom(focus->parentWidget(), focus->geometry().center())))
    return focus->text();
  return at.data().toString();
}

// The data rows of a grid (the rows that take typing), its empty rows at the end left out.
Rows Read(QAbstractItemView* grid, TTypingRules* rules) {
  Rows rows;
  QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    if (qobject_cast<QTableView*>(grid)->isRowHidden(r)) continue;
    if (!rules->RowTakesTyping(r)) continue;
    std::vector<QString> row;
    for (int c = 0; c < m->columnCount(); ++c)
      if (!qobject_cast<QTableView*>(grid)->isColumnHidden(c) && Stop(rules, m->index(r, c))) row.push_back(Shown(grid, m->index(r, c)));
    rows.push_back(row);
  }
  const auto empty = [](const std::vector<QString>& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
  };
  while (!rows.empty() && empty(rows.back())) rows.pop_back();
  return rows;
}

std::string Told(const Rows& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += "\n    ";
    for (const QString& cell : row) out += "[" + cell.toStdString() + "]";
  }
  return rows.empty() ? std::string(" (none)") : out;
}

// The rows of the grid in the model (logical) numbers of its data rows, top to bottom.
std::vector<int> DataRows(QAbstractItemView* grid, TTypingRules* rules) {
  std::vector<int> rows;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    if (rules->RowTakesTyping(r)) rows.push_back(r);
  return rows;
}

void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr) << "nothing has the keyboard";
  QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

void Click(QAbstractItemView* grid, const QModelIndex& at) {
  grid->scrollTo(at);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
}

// A grid of a window as a test drives it.
struct Grid {
  QWidget* window = nullptr;
  QAbstractItemView* view = nullptr;
  TTypingRules* rules = nullptr;
  std::vector<QWidget*> own;  // the grid, and an editor its window lays over its cells
};

// The window made and shown, the grid's page shown, and three rows typed into it: a word a cell,
// Tab between them. A column that takes no letters (a number's) takes digits.
void Prepare(const std::function<QWidget*()>& make, size_t index, Grid& g) {
  g.window = make();
  ASSERT_NE(g.window, nullptr);
  g.window->show();
  QApplication::setActiveWindow(g.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.window));
  const std::vector<QAbstractItemView*> grids = TypingGrids(g.window);
  ASSERT_LT(index, grids.size());
  g.view = grids[index];
  g.rules = TypingRulesOf(g.view);
  ASSERT_NE(g.rules, nullptr) << "a grid that takes typing without the typing rules: " << g.view->objectName().toStdString();
  ShowPageOf(g.view);
  g.window->activateWindow();
  QApplication::setActiveWindow(g.window);
  const std::vector<int> rows = DataRows(g.view, g.rules);
  ASSERT_FALSE(rows.empty()) << "no row takes typing";
  Click(g.view, g.rules->FirstStop(rows.front()));
  g.own = {g.view};
  if (QWidget* focus = QApplication::focusWidget(); focus && focus != g.view && !g.view->isAncestorOf(focus))
    g.own.push_back(focus);
  int stops = 0;
  for (int c = 0; c < g.view->model()->columnCount(); ++c)
    stops += !qobject_cast<QTableView*>(g.view)->isColumnHidden(c) && Stop(g.rules, g.view->model()->index(rows.front(), c));
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < stops; ++col) {
      TypeAtFocus(std::string("w") + static_cast<char>('a' + r) + static_cast<char>('a' + col));
      if (Shown(g.view, g.view->currentIndex()).isEmpty()) TypeAtFocus(std::to_string(r + 1) + std::to_string(col + 1));
      if (r < 2 || col + 1 < stops) Press(Qt::Key_Tab);
    }
}

// The keyboard is with the grid or an editor over its cells, in the grid's window.
bool KeyboardWithGrid(const Grid& g) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != g.window) return false;
  if (focus == g.view || g.view->isAncestorOf(focus)) return true;
  return std::find(g.own.begin(), g.own.end(), focus) != g.own.end();
}

// The window made anew, its grid typed three rows, the keys pressed, and what they left read.
void TypeSequence(Keys keys, const std::function<QWidget*()>& make, size_t index) {
  Grid g;
  ASSERT_NO_FATAL_FAILURE(Prepare(make, index, g));
  SCOPED_TRACE(g.view->objectName().toStdString());
  const std::vector<int> rows = DataRows(g.view, g.rules);
  ASSERT_GE(rows.size(), 3u);
  // A click on the cell the keys start from: the first typed cell of a row.
  const auto start = [&](int row) {
    Click(g.view, g.rules->FirstStop(rows[static_cast<size_t>(row)]));
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != g.view && !g.view->isAncestorOf(focus) &&
                                                        std::find(g.own.begin(), g.own.end(), focus) == g.own.end())
      g.own.push_back(focus);
  };
  start(0);
  const Rows base = Read(g.view, g.rules);
  ASSERT_GE(base.size(), 3u) << "the rows typed:" << Told(base);
  const std::string outsideBefore = ControlsOutside(g.window, g.own, kTellTheTable);
  // What is typed after the keys: what the first typed column takes (a number's column digits).
  const bool digits = std::all_of(base[0][0].begin(), base[0][0].end(), [](QChar c) { return c.isDigit(); });
  const QString word = digits ? QStringLiteral("99") : QStringLiteral("wz");
  const std::string typedWord = word.toStdString();
  Rows want = base;
  std::vector<QString> blank(base.front().size());
  switch (keys) {
    case Keys::AltIns: {
      start(1);
      Press(Qt::Key_Insert, Qt::AltModifier);
      TypeAtFocus(typedWord);
      std::vector<QString> added = blank;
      added[0] = word;
      want.insert(want.begin() + 1, added);
      break;
    }
    case Keys::AltDel: {
      start(1);
      Press(Qt::Key_Delete, Qt::AltModifier);
      // The row that moved up is current: what is typed goes after its text.
      TypeAtFocus(typedWord);
      want.erase(want.begin() + 1);
      want[1][0] = base[2][0] + word;
      break;
    }
    case Keys::BackTabFromFirst: {
      start(0);
      TypeAtFocus(digits ? "88" : "wy");
      const QString typed = Shown(g.view, g.view->currentIndex());
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      TypeAtFocus(typedWord);
      want[0][0] = typed + word;
      break;
    }
    case Keys::EnterThenPaste:
    case Keys::UndoPaste: {
      start(2);
      Press(Qt::Key_Return);
      QGuiApplication::clipboard()->setText(kPasted);
      Press(Qt::Key_V, Qt::ControlModifier);
      // The line whole in the first cell of the row Enter opened, nothing of it in the others.
      std::vector<QString> added = blank;
      added[0] = kPasted;
      Rows pasted = base;
      pasted.push_back(added);
      EXPECT_EQ(Told(Read(g.view, g.rules)), Told(pasted)) << "after the paste";
      if (keys == Keys::EnterThenPaste) want = pasted;
      else Press(Qt::Key_Z, Qt::ControlModifier);
      break;
    }
    case Keys::PasteOnChosenCell: {
      // The cell a click chose takes the line as it takes typing: in place of its text, or after
      // it where the click opened the cell with the caret there (the list window's); Ctrl+Z takes
      // the paste back, nothing done before it.
      start(1);
      auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      const bool after = open && !open->hasSelectedText() && open->cursorPosition() == open->text().size() &&
                         open->text() == base[1][0];
      QGuiApplication::clipboard()->setText(kPasted);
      Press(Qt::Key_V, Qt::ControlModifier);
      Rows pasted = base;
      pasted[1][0] = after ? base[1][0] + kPasted : kPasted;
      EXPECT_EQ(Told(Read(g.view, g.rules)), Told(pasted)) << "after the paste";
      Press(Qt::Key_Z, Qt::ControlModifier);
      break;
    }
    case Keys::EscInEdit: {
      start(1);
      TypeAtFocus(typedWord);
      Press(Qt::Key_Escape);
      EXPECT_TRUE(g.window->isVisible()) << "the first Esc closed the window";
      break;
    }
  }
  const Rows now = Read(g.view, g.rules);
  EXPECT_EQ(Told(now), Told(want)) << "the grid holds what is told first; before the keys it held" << Told(base);
  if (!g.window->isVisible()) return;
  const std::string outsideAfter = ControlsOutside(g.window, g.own, kTellTheTable);
  EXPECT_EQ(outsideAfter, outsideBefore) << "the keys changed controls outside the grid:"
                                         << ChangedControls(outsideBefore, outsideAfter);
  EXPECT_TRUE(KeyboardWithGrid(g)) << "the keyboard left the grid for "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                   : std::string("nothing"));
}

class EveryGrid : public TEveryWindowTest, public ::testing::WithParamInterface<Keys> {
 protected:
  void FreeWindows() {
    TEveryWindowTest::TearDown();
    PutWindowsAtRest();
  }
};

TEST_P(EveryGrid, TakesTheKeysEveryGridTakes) {
  const Keys keys = GetParam();
  // The grids of every window, by the window's place in the walk and the grid's in the window.
  std::vector<std::pair<size_t, size_t>> grids;
  const auto& windows = AccessorWindows();
  for (size_t w = 0; w < windows.size(); ++w) {
    QWidget* window = windows[w].second();
    ASSERT_NE(window, nullptr) << windows[w].first;
    window->show();
    for (size_t k = 0; k < TypingGrids(window).size(); ++k) grids.emplace_back(w, k);
    FreeWindows();
  }
  ASSERT_GE(grids.size(), 8u) << "fewer grids than the program has";
  for (const auto& [w, k] : grids) {
    FreeWindows();
    SCOPED_TRACE(std::string(windows[w].first) + ", grid " + std::to_string(k + 1) + ": " + KeysName(keys));
    TypeSequence(keys, windows[w].second, k);
  }
  FreeWindows();
}

std::string SequenceName(const ::testing::TestParamInfo<Keys>& info) {
  static const char* const names[] = {"AltIns",    "AltDel",            "BackTabFromFirst", "EnterThenPaste",
                                      "UndoPaste", "PasteOnChosenCell", "EscInEdit"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Sequences, EveryGrid,
                         ::testing::Values(Keys::AltIns, Keys::AltDel, Keys::BackTabFromFirst, Keys::EnterThenPaste,
                                           Keys::UndoPaste, Keys::PasteOnChosenCell, Keys::EscInEdit),
                         SequenceName);

}  // namespace

// The pages of the page block as the user works them: the context grid and its in-place editor and
// menus, the line range, page 1's code-page boxes, the list page's level controls, the
// file-operation page's states, the template menus and the number page's rows and history.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/InputHelpers.h"
#include "foundation/QtUiPort.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowSlots.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/ListTab.h"
#include "pageblock/QueryStore.h"
#include "pageblock/RunOptions.h"
#include "support/PageBlockTesting.h"

namespace {

using PageBlockPages = PageBlockTest;

// The data rows of the context table as shown: number, search and replacement of each.
std::vector<std::string> TaskRows(QTableWidget* grid) {
  std::vector<std::string> rows;
  for (int r = 1; r < grid->rowCount(); ++r) rows.push_back(Cell(grid, r, 0) + "|" + Cell(grid, r, 1) + "|" + Cell(grid, r, 2));
  return rows;
}

TEST_F(PageBlockPages, TheGridsEditorWritesIntoItsCellAndTheMenusWorkTheRows) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  // A click on a search cell lays the editor over it.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 1));
  ASSERT_TRUE(w->edTask_0->isVisible());
  EXPECT_EQ(GridEditRow, 1);
  EXPECT_EQ(GridEditCol, 1);
  const QRect cell(grid->viewport()->mapTo(w->tsConvCntx, grid->visualRect(grid->model()->index(1, 1)).topLeft()),
                   grid->visualRect(grid->model()->index(1, 1)).size());
  EXPECT_TRUE(cell.contains(w->edTask_0->geometry().center()));
  EXPECT_FALSE(w->shCol_0->isVisible());
  QTest::keyClicks(w->edTask_0, QStringLiteral("abc"));
  EXPECT_EQ(Cell(grid, 1, 1), "abc");
  EXPECT_TRUE(w->shCol_0->isVisible());  // the table no longer matches its query file
  // A special character of the context language without "@" is pointed out, and still typed.
  QTest::keyClicks(w->edTask_0, QStringLiteral("*"));
  EXPECT_EQ(Cell(grid, 1, 1), "abc*");
  EXPECT_EQ(w->sbMesg_0->currentMessage(), ToQt(ContextSpecialCharWarning("abc", '*', 0)));
  // Enter adds a row with the next number, moves down and parks the editor.
  QTest::keyClick(w->edTask_0, Qt::Key_Return);
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(Cell(grid, 1, 0), "1");
  EXPECT_EQ(Cell(grid, 2, 0), "2");
  EXPECT_TRUE(w->edTask_0->isHidden());
  EXPECT_EQ(w->edTask_0->pos(), QPoint(274, 122));
  // The comment column is typed into in place too, as plain text.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 3));
  EXPECT_TRUE(w->edTask_0->isVisible());
  // The replacement cell of row 2: a "#" is special there.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 2));
  ASSERT_TRUE(w->edTask_0->isVisible());
  QTest::keyClicks(w->edTask_0, QStringLiteral("x#"));
  EXPECT_EQ(Cell(grid, 2, 2), "x#");
  EXPECT_EQ(w->sbMesg_0->currentMessage(), ToQt(ContextSpecialCharWarning("x", '#', 1)));

  // "Восстановить текущую строку": a click keeps the row, later edits are undone.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 1));
  EXPECT_TRUE(w->pmTask14->isEnabled());
  w->edTask_0->selectAll();
  QTest::keyClicks(w->edTask_0, QStringLiteral("changed"));
  EXPECT_EQ(Cell(grid, 1, 1), "changed");
  w->pmTask14->trigger();
  EXPECT_EQ(Cell(grid, 1, 1), "abc*");
  EXPECT_EQ(FromQt(w->edTask_0->text()), "abc*");
  EXPECT_FALSE(w->pmTask14->isEnabled());

  // The row menu: insert, delete, copy and paste.
  w->pmTask_8->trigger();  // insert before row 1
  EXPECT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(Cell(grid, 2, 1), "abc*");
  w->pmTask_7->trigger();  // and delete it again: the row moved up is shown current, its text kept
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(Cell(grid, 1, 1), "abc*");
  EXPECT_TRUE(w->edTask_0->isVisible());
  EXPECT_EQ(FromQt(w->edTask_0->text()), Cell(grid, grid->currentRow(), grid->currentColumn()));
  EXPECT_FALSE(w->edTask_0->hasSelectedText());
  grid->setCurrentCell(1, 1);
  w->pmTask_10->trigger();
  EXPECT_NE(QGuiApplication::clipboard()->text().indexOf(QStringLiteral("abc*")), -1);
  grid->setCurrentCell(2, 1);
  w->pmTask_11->trigger();
  EXPECT_EQ(Cell(grid, 2, 1), "abc*");
  w->pmTask_6->trigger();  // a row at the end
  EXPECT_EQ(grid->rowCount(), 4);
  // "Очистить таблицу": one empty row, editor empty, indicator off.
  w->pmTask_1->trigger();
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(Cell(grid, 1, 1), "");
  EXPECT_EQ(FromQt(w->edTask_0->text()), "");
  EXPECT_FALSE(w->shCol_0->isVisible());
  EXPECT_EQ(FromQt(grid->item(0, 2)->text()), "КОНТЕКСТ ЗАМЕНЫ");
}

// The grid's cells behave as in any grid: a cell chosen by a click (a second click on it too)
// is replaced by what is typed, Tab goes from cell to cell inside the grid, and Enter on an empty
// last row adds no further empty row.
TEST_F(PageBlockPages, TypingReplacesAChosenCellTabStaysInTheGridAndEmptyRowsDoNotPileUp) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "кот", "пёс", ""}, {"2", "мышь", "", ""}};
  w->SetTaskTable(t);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 1));
  ASSERT_TRUE(w->edTask_0->isVisible());
  // The second click falls on the editor laid over the cell.
  QTest::mouseClick(w->edTask_0, Qt::LeftButton, {}, w->edTask_0->rect().center());
  TypeText(w->edTask_0, "мышь");
  EXPECT_EQ(Cell(grid, 1, 1), "мышь");
  // Once typing began, a click places the caret as in any line.
  QTest::mouseClick(w->edTask_0, Qt::LeftButton, {}, QPoint(w->edTask_0->width() - 2, w->edTask_0->height() / 2));
  TypeText(w->edTask_0, "ка");
  EXPECT_EQ(Cell(grid, 1, 1), "мышька");

  // Tab: search cell, replacement cell, comment cell, the next row's search cell; Shift+Tab back.
  QTest::keyClick(w->edTask_0, Qt::Key_Tab);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 2);
  EXPECT_EQ(QApplication::focusWidget(), w->edTask_0);
  TypeText(w->edTask_0, "волк");
  EXPECT_EQ(Cell(grid, 1, 2), "волк");
  QTest::keyClick(w->edTask_0, Qt::Key_Tab);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 3);
  QTest::keyClick(w->edTask_0, Qt::Key_Tab);
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->currentColumn(), 1);
  QTest::keyClick(w->edTask_0, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 3);
  EXPECT_EQ(QApplication::focusWidget(), w->edTask_0);

  // Enter on the last row adds one empty row; Enter again there adds none.
  grid->setCurrentCell(2, 1);
  QTest::keyClick(w->edTask_0, Qt::Key_Return);
  EXPECT_EQ(grid->rowCount(), 4);
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 3, 1));
    QTest::keyClick(w->edTask_0, Qt::Key_Return);
  }
  EXPECT_EQ(grid->rowCount(), 4);
}

// Ctrl+V in a cell being edited pastes the clipboard's text into that cell, as in any line; only
// a row copied from a grid with Ctrl+C is written over the row, and the editor then shows what the
// cell holds. The grid, the editor and the query "Сохранить запрос" writes never differ.
TEST_F(PageBlockPages, CtrlVInACellPastesTextIntoItAndACopiedRowOverTheRow) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "кот", "пёс", ""}, {"2", "мышь", "сыр", ""}};
  w->SetTaskTable(t);
  // Plain text of another program: a cell just chosen has its whole text selected, and the
  // paste replaces it, as typing would; a second paste at the caret adds to it.
  QGuiApplication::clipboard()->setText(ToQt("собака"));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
  ASSERT_TRUE(w->edTask_0->isVisible());
  QTest::keyClick(w->edTask_0, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FromQt(w->edTask_0->text()), "собака");
  QTest::keyClick(w->edTask_0, Qt::Key_Home);
  QTest::keyClick(w->edTask_0, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FromQt(w->edTask_0->text()), "собакасобака");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|собакасобака", "2|мышь|сыр"}));
  // A row copied with Ctrl+C in row 2 and pasted with Ctrl+V in row 1's search cell.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 1));
  QTest::keyClick(w->edTask_0, Qt::Key_C, Qt::ControlModifier);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 1));
  QTest::keyClick(w->edTask_0, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|мышь|сыр", "2|мышь|сыр"}));
  EXPECT_TRUE(w->edTask_0->isHidden() || FromQt(w->edTask_0->text()) == Cell(grid, 1, 1));
  // What is saved is what is shown.
  w->cmbQuery_0->setCurrentIndex(1);  // "Системный файл"
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
  ContextTable saved;
  ASSERT_TRUE(LoadContextTable(saved, ProgramFile("_tabcnt.tab"), true).Ok());
  std::vector<std::string> savedRows;
  for (const ContextRow& r : saved.Rows) savedRows.push_back(r.Number + "|" + r.Search + "|" + r.Replace);
  // The query file's empty row for new entries is no row of the table.
  while (!savedRows.empty() && savedRows.back() == "||") savedRows.pop_back();
  EXPECT_EQ(savedRows, TaskRows(grid));
}

// A row typed into and left with Enter has its number, whichever way the row came: the one row of
// a cleared table, a row inserted with Alt+Ins; the rows below count on from it.
TEST_F(PageBlockPages, ARowLeftWithEnterHasItsNumber) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  const auto typeRow = [&](int row, const char* text) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, 1));
    ASSERT_TRUE(w->edTask_0->isVisible());
    TypeText(w->edTask_0, text);
    QTest::keyClick(w->edTask_0, Qt::Key_Return);
  };
  w->pmTask_1->trigger();  // "Очистить таблицу"
  typeRow(1, "кот");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|", "2||"}));
  typeRow(2, "мышь");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|", "2|мышь|", "3||"}));
  // A row inserted before "мышь" and typed into; Enter goes on to the empty row at the end.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 1));
  QTest::keyClick(w->edTask_0, Qt::Key_Insert, Qt::AltModifier);
  typeRow(2, "пёс");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|", "2|пёс|", "3|мышь|", "4||"}));
}

// Alt+Del on the table's last row leaves the empty row it opens numbered, as Enter leaves the
// row it goes to; a row typed into without a number (the empty row a delete elsewhere leaves at
// the end, the one row of a cleared table) takes its number as it is typed, with no Enter, and
// the query saved then holds what the table shows.
TEST_F(PageBlockPages, ARowTypedIntoAfterAltDelIsNumbered) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  const auto typeInto = [&](int row, const char* text) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, 1));
    ASSERT_TRUE(w->edTask_0->isVisible());
    TypeText(w->edTask_0, text);
  };
  const auto altDel = [&](int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, 1));
    QTest::keyClick(w->edTask_0, Qt::Key_Delete, Qt::AltModifier);
  };
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "кот", "пёс", ""}, {"2", "мышь", "сыр", ""}};
  w->SetTaskTable(t);
  altDel(2);
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|пёс", "2||"}));
  EXPECT_EQ(grid->currentRow(), 2);
  typeInto(2, "волк");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|пёс", "2|волк|"}));

  // A delete above the last row leaves the empty row at the end as it was; typed into, it is
  // numbered after the rows above it.
  t.Rows = {{"1", "a", "", ""}, {"2", "b", "", ""}, {"3", "c", "", ""}};
  w->SetTaskTable(t);
  altDel(1);
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|b|", "2|c|", "||"}));
  typeInto(3, "d");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|b|", "2|c|", "3|d|"}));

  // The one row of a cleared table.
  w->pmTask_1->trigger();
  typeInto(1, "кот");
  EXPECT_EQ(TaskRows(grid), (std::vector<std::string>{"1|кот|"}));
  w->cmbQuery_0->setCurrentIndex(1);  // "Системный файл"
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
  ContextTable saved;
  ASSERT_TRUE(LoadContextTable(saved, ProgramFile("_tabcnt.tab"), true).Ok());
  ASSERT_FALSE(saved.Rows.empty());
  EXPECT_EQ(saved.Rows[0].Number + "|" + saved.Rows[0].Search, "1|кот");
}

// A query loaded back from the database window fills the search and replacement columns and
// numbers its rows; the comment column stays empty.
TEST_F(PageBlockPages, AQueryLoadedFromTheDatabaseLeavesTheCommentColumnEmpty) {
  {
    TQueryStore store;
    ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
    ContextTable stored;
    stored.Rows = {{"", "кот", "пёс", ""}, {"", "мышь", "", ""}};
    ASSERT_GT(store.Add("запрос", QueryTextOfTable(stored)), 0);
  }
  TFormComplexEdit* w = Shown();
  w->cmbQuery_0->setCurrentIndex(2);  // "База данных"
  ModalDriver driver;
  std::vector<std::string> comments;
  driver.Then([&comments](QWidget* window) {
    auto* base = qobject_cast<TFormDataBase*>(window);
    ASSERT_NE(base, nullptr);
    QTest::mouseClick(base->bbGetBD, Qt::LeftButton);
    for (int r = 1; r < base->sgCntxt->rowCount(); ++r) comments.push_back(Cell(base->sgCntxt, r, 3));
    QTest::mouseClick(base->bbExportBD, Qt::LeftButton);
  });
  QTest::mouseClick(w->bbLoadcntx_0, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(comments, (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(TaskRows(w->sgTask_0), (std::vector<std::string>{"1|кот|пёс", "2|мышь|", "||"}));
  for (int r = 1; r < w->sgTask_0->rowCount(); ++r) EXPECT_EQ(Cell(w->sgTask_0, r, 3), "") << r;
}

// The context table's columns fill the grid at the first show and after the window grows; the
// search and replacement columns stay equal and the comment column narrower.
TEST_F(PageBlockPages, TheTableColumnsFillTheGrid) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  const auto check = [grid](const char* when) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_EQ(grid->columnWidth(0), 30);
    EXPECT_EQ(grid->columnWidth(1), grid->columnWidth(2));
    EXPECT_LT(grid->columnWidth(3), grid->columnWidth(1));
    EXPECT_GE(grid->columnWidth(3), 110);
  };
  check("first show");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
  w->resize(w->width() + 200, w->height());
  check("wider");
  // The open editor follows its cell.
  const QRect cell = grid->visualRect(grid->model()->index(1, 2));
  EXPECT_EQ(w->edTask_0->width(), cell.width() - 2);
}

// After a restart the table comes back from the settings with its first cell selected and the
// window not yet active: the user's click on that cell opens its editor and activates the window,
// and what is typed then goes into the cell, which is what the run reads.
TEST_F(PageBlockPages, TypingIntoTheSelectedCellAfterARestartReachesTheTable) {
  {
    TFormComplexEdit* first = Shown();
    ContextTable t = first->TaskTable();
    t.Rows = {{"1", "old", "new", ""}};
    first->SetTaskTable(t);
    ASSERT_TRUE(CloseWindow(first));
  }
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  ASSERT_EQ(Cell(grid, 1, 1), "old");
  QWidget elsewhere;
  for (const int col : {1, 2}) {
    SCOPED_TRACE(col);
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_FALSE(w->isActiveWindow());
    // The click reaches the grid first; the desktop activates the window after it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, col));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(w->edTask_0->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), w->edTask_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("er"));
  }
  const ContextTable read = w->TaskTable();
  ASSERT_FALSE(read.Rows.empty());
  EXPECT_EQ(read.Rows[0].Search, "older");
  EXPECT_EQ(read.Rows[0].Replace, "newer");
}

TEST_F(PageBlockPages, TheTableOpensInTheEditorAsAQueryFile) {
  TFormComplexEdit* w = Shown();
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "find", "put", "name"}};
  w->SetTaskTable(t);
  std::string opened;
  OpenTaskFileInEditor = [](const std::string& file) {
    std::string bytes;
    ReadWholeFile(file, bytes);
    return WriteFileAtomic(ProgramFile("opened.txt"), file + "\n" + bytes);
  };
  w->pmTask_12->trigger();
  OpenTaskFileInEditor = nullptr;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("opened.txt"), opened));
  EXPECT_EQ(opened.substr(0, opened.find('\n')), ProgramFile("_tmp.txt"));
  EXPECT_NE(opened.find("find"), std::string::npos);
  EXPECT_NE(opened.find("put"), std::string::npos);
  EXPECT_TRUE(ProtocolShowing);
}

TEST_F(PageBlockPages, TheEnlargedTableGivesItsRowsBackWhenClosed) {
  TFormComplexEdit* w = Shown();
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "small", "", ""}};
  w->SetTaskTable(t);
  ModalDriver driver;
  std::string seen;
  driver.Then([&](QWidget* window) {
    auto* big = qobject_cast<TFormShowTask*>(window);
    ASSERT_NE(big, nullptr);
    ContextTable inBig = big->Table();
    seen = inBig.Rows.at(0).Search;
    inBig.Rows[0].Search = "edited there";
    big->SetTable(inBig);
    big->reject();  // its title bar: the table comes back
  });
  // A double click on the titles opens it, as the grid's hint says.
  emit w->sgTask_0->cellDoubleClicked(0, 1);
  EXPECT_EQ(seen, "small");
  EXPECT_EQ(Cell(w->sgTask_0, 1, 1), "edited there");
  EXPECT_EQ(FormShowTask, nullptr);
  EXPECT_EQ(driver.Left(), 0u);
}

TEST_F(PageBlockPages, TheLineRangeFollowsItsFields) {
  TFormComplexEdit* w = Shown();
  EXPECT_FALSE(w->edDiap1_0->isEnabled());
  QTest::mouseClick(w->cbDiap_0, Qt::LeftButton, {}, QPoint(6, w->cbDiap_0->height() / 2));
  ASSERT_TRUE(w->edDiap1_0->isEnabled());
  w->edDiap1_0->selectAll();
  QTest::keyClicks(w->edDiap1_0, QStringLiteral("5x"));  // letters are refused
  w->edDiap2_0->selectAll();
  QTest::keyClick(w->edDiap2_0, Qt::Key_Backspace);
  QTest::keyClicks(w->edDiap2_0, QStringLiteral("10"));
  EXPECT_EQ(FromQt(w->edDiap1_0->text()), "5");
  EXPECT_EQ(w->LineRangeFirst, 5);
  EXPECT_EQ(w->LineRangeLast, 10);
  // Unchecking gives the whole file back.
  QTest::mouseClick(w->cbDiap_0, Qt::LeftButton, {}, QPoint(6, w->cbDiap_0->height() / 2));
  EXPECT_EQ(FromQt(w->edDiap1_0->text()), "1");
  EXPECT_EQ(FromQt(w->edDiap2_0->text()), "-1");
  EXPECT_EQ(w->LineRangeFirst, 1);
  EXPECT_EQ(w->LineRangeLast, -1);
  EXPECT_FALSE(w->edDiap2_0->isEnabled());
}

TEST_F(PageBlockPages, TheDebugProtocolKindIsMarked) {
  TFormComplexEdit* w = Shown();
  const QColor plain = w->cmbViewProt_0->palette().color(QPalette::Button);
  Choose(w->cmbViewProt_0, 5);
  EXPECT_NE(w->cmbViewProt_0->palette().color(QPalette::Button), plain);
  EXPECT_EQ(FromQt(w->cmbViewProt_0->statusTip()), "Заполнение параметров протокола отладки (DblClick)");
  EXPECT_TRUE(PageSettingsChanged[0]);
  Choose(w->cmbViewProt_0, 1);
  EXPECT_EQ(w->cmbViewProt_0->palette().color(QPalette::Button), plain);
  EXPECT_TRUE(w->cmbViewProt_0->statusTip().isEmpty());
}

TEST_F(PageBlockPages, ACodePageByNumberOpensItsBoxForTyping) {
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(1);
  EXPECT_TRUE(w->bbListCode->isHidden());
  Choose(w->cmbInpcode_1, 9);
  EXPECT_FALSE(w->bbListCode->isHidden());
  ASSERT_TRUE(w->cmbInpcode_1->isEditable());
  EXPECT_EQ(FromQt(w->cmbInpcode_1->statusTip()), "Задайте вместо точек числовой номер Кодовой страницы");
  w->cmbInpcode_1->setEditText(QStringLiteral("CP_20866_(KOI8-R)"));
  EXPECT_EQ(w->cmbInpcode_1->currentIndex(), 9);
  // The output box chose by number too: the registry button stays while either does.
  Choose(w->cmbOutcode_1, 12);
  Choose(w->cmbInpcode_1, 0);
  EXPECT_FALSE(w->cmbInpcode_1->isEditable());
  EXPECT_FALSE(w->bbListCode->isHidden());
  Choose(w->cmbOutcode_1, 3);
  EXPECT_TRUE(w->bbListCode->isHidden());
  EXPECT_FALSE(w->cmbOutcode_1->isEditable());
  EXPECT_TRUE(PageSettingsChanged[1]);
}

TEST_F(PageBlockPages, TheListPagesLevelControlsFollowSourceContentAndSubdirectories) {
  TFormComplexEdit* w = Shown();
  w->pcComplexEdit->setCurrentIndex(3);
  struct Case {
    int source;
    int content;
    bool subdirs;
    const char* mode;
    int value;
    bool levelOn;
    int masksOn;  // -1: the masks belong to the source's own settings
  };
  const Case cases[] = {
      {0, 0, true, "  >=", 0, true, 1},   {0, 0, false, "   =", 0, false, 1},
      {0, 1, true, "  >=", 1, true, 0},   {0, 1, false, "   =", 1, true, 0},
      {2, 0, true, "  >=", 0, false, -1}, {1, 1, true, "  >=", 0, false, 0},
      {1, 0, false, "  >=", 0, false, 1},
  };
  for (const Case& c : cases) {
    w->cmbListSourse_3->setCurrentIndex(c.source);
    w->cmbListext_3->setCurrentIndex(c.content);
    w->cbSubDir_3->setChecked(!c.subdirs);
    // A click on the box (cbSubDir_3Click) presets the level.
    QTest::mouseClick(w->cbSubDir_3, Qt::LeftButton, {}, QPoint(6, w->cbSubDir_3->height() / 2));
    ASSERT_EQ(w->cbSubDir_3->isChecked(), c.subdirs);
    EXPECT_EQ(FromQt(w->edLevelDir_3->text()), c.mode) << c.source << c.content << c.subdirs;
    EXPECT_EQ(w->seLevelDir_3->value(), c.value) << c.source << c.content << c.subdirs;
    EXPECT_EQ(w->seLevelDir_3->isEnabled(), c.levelOn) << c.source << c.content << c.subdirs;
    if (c.masksOn >= 0) {
      EXPECT_EQ(w->cmbInpfile_3->isEnabled(), c.masksOn == 1) << c.source << c.content << c.subdirs;
    }
  }
  // The content box: directories switch the masks off and count levels from 1; the level is
  // shown as the subfolder box shows it, whichever of the two was chosen last.
  w->cmbListSourse_3->setCurrentIndex(0);
  w->cbSubDir_3->setChecked(false);
  PageSettingsChanged[3] = false;
  Choose(w->cmbListext_3, 1);
  EXPECT_FALSE(w->cmbInpfile_3->isEnabled());
  EXPECT_EQ(FromQt(w->edLevelDir_3->text()), "   =");
  EXPECT_EQ(w->seLevelDir_3->value(), 1);
  EXPECT_TRUE(w->seLevelDir_3->isEnabled());
  EXPECT_TRUE(PageSettingsChanged[3]);
  Choose(w->cmbListext_3, 0);
  EXPECT_TRUE(w->cmbInpfile_3->isEnabled());
  EXPECT_EQ(w->seLevelDir_3->value(), 0);
  EXPECT_FALSE(w->seLevelDir_3->isEnabled());
  // Other sources: the level is not asked; the clipboard's masks filter files, not folders.
  w->cmbListSourse_3->setCurrentIndex(4);
  Choose(w->cmbListext_3, 0);
  EXPECT_FALSE(w->seLevelDir_3->isEnabled());
  EXPECT_TRUE(w->cmbInpfile_3->isEnabled());
  Choose(w->cmbListext_3, 1);
  EXPECT_FALSE(w->cmbInpfile_3->isEnabled());
  // The abstract list has no masks, whatever its content.
  w->cmbListSourse_3->setCurrentIndex(5);
  Choose(w->cmbListext_3, 0);
  EXPECT_FALSE(w->cmbInpfile_3->isEnabled());
  // A click on the level mode steps through its three forms.
  w->cmbListSourse_3->setCurrentIndex(0);
  Choose(w->cmbListext_3, 0);
  QTest::mouseClick(w->cbSubDir_3, Qt::LeftButton, {}, QPoint(6, w->cbSubDir_3->height() / 2));
  ASSERT_TRUE(w->edLevelDir_3->isEnabled());
  w->edLevelDir_3->setText(QStringLiteral("   ="));
  const char* cycle[] = {"  >=", "  <=", "   =", "  >="};
  for (const char* next : cycle) {
    QTest::mouseClick(w->edLevelDir_3, Qt::LeftButton);
    EXPECT_EQ(FromQt(w->edLevelDir_3->text()), next);
  }
  EXPECT_TRUE(w->seLevelDir_3->hasFocus());
}

// "Выбрать" of the input field of page 0 (a folder or a file) and of the list page's field (a
// folder or a list file) opens the file dialog on the nearest folder of the field's path that is
// there when two folders of it are gone, as the program's own picker does, not on the folder the
// dialog showed last; a file keeps its name.
TEST_F(PageBlockPages, TheInputPickersOpenAtTheNearestFolderOfTheFieldThatIsThere) {
  const std::string root = ProgramDir() + "поля/";
  for (const char* dir : {"есть/", "прежний/"}) std::filesystem::create_directories(ToFsPath(root + dir));
  std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
  TFormComplexEdit* w = Shown();
  const struct {
    int page;
    int kind;  // page 0: the input kind; page 3: the list's source
    const char* field;
    const char* name;  // the file name the dialog proposes ("": a folder is chosen)
  } cases[] = {
      {0, InputFromDirectory, "есть/нет/нет/", ""},
      {0, InputFromFile, "есть/нет/нет/список.txt", "список.txt"},
      {3, ListSourceDirectory, "есть/нет/нет/", ""},
      {3, ListSourceFile, "есть/нет/нет/список.txt", "список.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + ": " + c.field);
    ModalDriver modal;
    // The dialog shows another folder first, which Qt keeps as the last one shown.
    w->pcComplexEdit->setCurrentIndex(0);
    Choose(w->cmbInpText_0, InputFromDirectory);
    Type(w->edInpdir_0, root + "прежний/");
    modal.Then([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    QTest::mouseClick(w->bbInpdir_0, Qt::LeftButton);
    w->pcComplexEdit->setCurrentIndex(c.page);
    QLineEdit* field = c.page == 0 ? w->edInpdir_0 : w->edInpdir_3;
    if (c.page == 0) Choose(w->cmbInpText_0, c.kind);
    else Choose(w->cmbListSourse_3, c.kind);
    Type(field, root + c.field);
    std::string folder, name;
    modal.Then([&](QWidget* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      folder = FromQt(dialog->directory().absolutePath());
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = FromQt(edit->text());
      dialog->reject();
    });
    QTest::mouseClick(c.page == 0 ? w->bbInpdir_0 : w->bbInpdir_3, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(folder, root + "есть");
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(FromQt(field->text()), root + c.field);
  }
  SetUiPort(std::move(queued));
}

TEST_F(PageBlockPages, TheFileOperationPageShowsItsWorkType) {
  TFormComplexEdit* w = Shown();
  struct Case {
    int type;
    bool listTypeGrey, fileGrey, marks;
  };
  const Case cases[] = {{0, false, true, false}, {1, true, true, true}, {2, true, false, false},
                        {3, true, true, false},  {4, true, true, false}};
  for (const Case& c : cases) {
    w->pcComplexEdit->setCurrentIndex(0);
    w->cmbWorkType_4->setCurrentIndex(c.type);
    w->edInpdir_4->setText(QStringLiteral("/typed"));
    w->pcComplexEdit->setCurrentIndex(4);  // ActivateComplexEditPage
    EXPECT_EQ(w->gbListType_4->property("InactiveCaption").toBool(), c.listTypeGrey) << c.type;
    EXPECT_EQ(w->gbFileOper_4->property("InactiveCaption").toBool(), c.fileGrey) << c.type;
    EXPECT_EQ(w->gbDirOper_4->property("InactiveCaption").toBool(), c.fileGrey) << c.type;
    EXPECT_EQ(!w->lbRef_4->isHidden(), c.marks) << c.type;
    EXPECT_EQ(!w->lbRef1_4->isHidden(), c.marks) << c.type;
    EXPECT_EQ(FromQt(w->edInpdir_4->text()), c.type == 2 ? "Для работы с каталогами не задается" : "/typed");
    if (c.type == 2) {
      EXPECT_EQ(FromQt(w->edOutdir_4->text()), "Для работы с файлами не задается");
    }
  }
  // List content "Каталоги" with one list: no join, split or change of extension.
  w->cmbWorkType_4->setCurrentIndex(0);
  PageSettingsChanged[4] = false;
  Choose(w->cmbListext_4, 1);
  for (QPushButton* b : {w->bb4FileOper_4, w->bb41FileOper_4, w->bb42FileOper_4}) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(w->cmbInpfile_4->isEnabled());
  EXPECT_TRUE(w->bb1FileOper_4->isEnabled());
  EXPECT_TRUE(PageSettingsChanged[4]);
  Choose(w->cmbListext_4, 0);
  for (QPushButton* b : {w->bb4FileOper_4, w->bb41FileOper_4, w->bb42FileOper_4}) EXPECT_TRUE(b->isEnabled());
  // "Операции по дереву" opens the directory manager.
  int managers = 0;
  ShowDirectoryManager = [&managers] { ++managers; };
  w->bbTreeDirFile_4->setEnabled(true);
  QTest::mouseClick(w->bbTreeDirFile_4, Qt::LeftButton);
  ShowDirectoryManager = nullptr;
  EXPECT_EQ(managers, 1);
  // With another work type the buttons keep their state.
  w->cmbWorkType_4->setCurrentIndex(1);
  w->bb4FileOper_4->setEnabled(false);
  Choose(w->cmbListext_4, 0);
  EXPECT_FALSE(w->bb4FileOper_4->isEnabled());
}

TEST_F(PageBlockPages, TemplateMenusAndKeysKeepTheFixedItems) {
  HistorySize = 7;
  TFormComplexEdit* w = Shown();
  struct Case {
    QComboBox* box;
    QAction* add;
    QAction* del;
    int page;
  };
  const Case cases[] = {{w->cmbInpfile_0, w->pmInpfile_01, w->pmInpfile_02, 0},
                        {w->cmbInpfile_2, w->pmInpfile_21, w->pmInpfile_22, 2},
                        {w->cmbInpfile_3, w->pmInpfile_31, w->pmInpfile_32, 3},
                        {w->cmbInpfile_4, w->pmInpfile_41, w->pmInpfile42, 4},
                        {w->cmbOutfile_4, w->pmOutfile_41, w->pmOutfile_42, 4}};
  for (const Case& c : cases) {
    PageSettingsChanged[c.page] = false;
    c.box->setEditText(QStringLiteral("*.pas"));
    c.add->trigger();
    EXPECT_EQ(c.box->itemText(3), QStringLiteral("*.pas")) << c.box->objectName().toStdString();
    EXPECT_TRUE(PageSettingsChanged[c.page]);
    c.del->trigger();
    EXPECT_NE(c.box->itemText(3), QStringLiteral("*.pas"));
    // The fixed items are never removed.
    c.box->setCurrentIndex(0);
    c.del->trigger();
    EXPECT_EQ(c.box->itemText(0), QStringLiteral("*.*"));
    EXPECT_GE(c.box->count(), 3);
  }
  // Enter in a template box stores its text; Alt+Del removes it.
  w->cmbInpfile_1->setFocus();
  w->cmbInpfile_1->setEditText(QStringLiteral("*.log"));
  QTest::keyClick(w->cmbInpfile_1, Qt::Key_Return);
  EXPECT_EQ(w->cmbInpfile_1->itemText(3), QStringLiteral("*.log"));
  QTest::keyClick(w->cmbInpfile_1, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_NE(w->cmbInpfile_1->itemText(3), QStringLiteral("*.log"));
  // The query box keeps its three fixed entries.
  w->cmbQuery_0->setEditText(QStringLiteral("/q/a.tab"));
  w->pmQuery_01->trigger();
  EXPECT_EQ(w->cmbQuery_0->itemText(3), QStringLiteral("/q/a.tab"));
  w->cmbQuery_0->setCurrentIndex(3);
  w->pmQuery_02->trigger();
  EXPECT_EQ(FromQt(w->cmbQuery_0->itemText(2)), "База данных");
  EXPECT_NE(w->cmbQuery_0->itemText(3), QStringLiteral("/q/a.tab"));
}

// A mask typed into a template box stays as it was typed once the box is left, by a click on
// another field, by Tab or by Enter, though the box's list holds the same mask in other letters
// ("*.txt", "*.htm;*.html"). The boxes of the pages are all one kind: the input templates, the
// list page's and the file-operation page's.
TEST_F(PageBlockPages, AMaskTypedIntoATemplateBoxStaysAsTyped) {
  TFormComplexEdit* w = Shown();
  const char* const typed[] = {"*.TXT", "*.Txt", "*.HTM;*.HTML", "Отчет*.Txt", "*.txt"};
  const struct {
    const char* how;
    bool focusLeaves;
    std::function<void(QComboBox* box, QWidget* other)> leave;
  } ways[] = {
      {"a click on another field", true, [](QComboBox*, QWidget* other) { QTest::mouseClick(other, Qt::LeftButton); }},
      {"Tab", true, [](QComboBox* box, QWidget*) { QTest::keyClick(box, Qt::Key_Tab); }},
      {"Enter", false, [](QComboBox* box, QWidget*) { QTest::keyClick(box, Qt::Key_Return); }},
  };
  const struct {
    QComboBox* box;
    QLineEdit* other;
    int page;
  } boxes[] = {{w->cmbInpfile_0, w->edInpdir_0, 0}, {w->cmbInpfile_3, w->edInpdir_3, 3}};
  for (const auto& b : boxes) {
    ActivateComplexEditTab(b.page);
    ASSERT_TRUE(b.box->isVisible() && b.box->isEnabled());
    for (const auto& way : ways)
      for (const char* text : typed) {
        SCOPED_TRACE(b.box->objectName().toStdString() + ", " + way.how + ": " + text);
        QTest::mouseClick(b.box->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(b.box->hasFocus());
        b.box->lineEdit()->selectAll();
        TypeText(b.box->lineEdit(), text);
        ASSERT_EQ(FromQt(b.box->currentText()), text);
        way.leave(b.box, b.other);
        if (way.focusLeaves) {
          EXPECT_FALSE(b.box->hasFocus());
        }
        EXPECT_EQ(FromQt(b.box->currentText()), text);
      }
  }
}

// ---- The number page ----

class NumberPageWindow : public PageBlockTest {
 protected:
  TFormComplexEdit* w = nullptr;
  void SetUp() override {
    PageBlockTest::SetUp();
    w = Shown();
    w->pcComplexEdit->setCurrentIndex(5);
  }
  // Types the input of a row and presses its button; the row's output afterwards.
  std::string Run(int row, const QString& input) {
    QLineEdit* in = w->edInpCnst[static_cast<size_t>(row)];
    in->clear();
    QTest::keyClicks(in, input);
    QTest::mouseClick(w->bbRunTrns[static_cast<size_t>(row)], Qt::LeftButton);
    return FromQt(w->edOutCnst[static_cast<size_t>(row)]->text());
  }
  std::string Status() const { return FromQt(w->sbMesg_5->currentMessage()); }
};

TEST_F(NumberPageWindow, TwelveRowsConvertTheirLists) {
  struct Case {
    int row;
    const char* input;
    int base9, base10;
    const char* output;
  };
  const Case cases[] = {
      {1, "0", 2, 2, "0"},  // a true zero converts
      {1, "10;255", 2, 2, "1010;11111111"},
      {2, "1010", 2, 2, "10"},
      {3, "64", 2, 2, "100"},
      {4, "777", 2, 2, "511"},
      {5, "255;16", 2, 2, "FF;10"},
      {6, "ff", 2, 2, "255"},
      {7, "5", 2, 2, "0101"},
      {8, "101", 2, 2, "5"},
      {9, "35", 36, 2, "Z"},
      {10, "Z", 2, 36, "35"},
      {11, "1994", 2, 2, "MCMXCIV"},
      {12, "MCMXCIV", 2, 2, "1994"},
      {5, "12; 13", 2, 2, "C;D"},
  };
  for (const Case& c : cases) {
    w->seOutNum9->setValue(c.base9);
    w->seInpNum10->setValue(c.base10);
    EXPECT_EQ(Run(c.row, QString::fromLatin1(c.input)), c.output) << c.row << " " << c.input;
    EXPECT_EQ(Status(), "") << c.row << " " << c.input;
  }
  // The bases each row shows.
  EXPECT_EQ(FromQt(w->edInpNum[11]->text()), "10");
  EXPECT_EQ(FromQt(w->edOutNum[11]->text()), "X");
  EXPECT_EQ(w->edOutNum[9], nullptr);
  EXPECT_EQ(w->edInpNum[10], nullptr);
}

TEST_F(NumberPageWindow, ABadInputIsReportedAndTheOutputKept) {
  struct Case {
    int row;
    const char* input;
    const char* status;
  };
  const Case cases[] = {
      {2, "102", "Bin2Dec: ошибка в задании входной константы"},
      {5, "1.5", "Dec2Hex: ошибка в задании входной константы"},
      {11, "4000", "Arab2Rim: входная константа вне числового диапазона [1 - 3999]"},
      {11, "0", "Arab2Rim: входная константа вне числового диапазона [1 - 3999]"},
      {1, "", "Dec2Bin: не задана входная константа"},
      {12, "xiv", "Rim2Arab: ошибка в задании входной константы"},
  };
  for (const Case& c : cases) {
    w->edOutCnst[static_cast<size_t>(c.row)]->setText(QStringLiteral("earlier"));
    EXPECT_EQ(Run(c.row, QString::fromLatin1(c.input)), "earlier") << c.input;
    EXPECT_EQ(Status(), c.status) << c.input;
  }
  // The next good conversion clears the message.
  EXPECT_EQ(Run(5, QStringLiteral("255")), "FF");
  EXPECT_EQ(Status(), "");
}

TEST_F(NumberPageWindow, DoubleClicksCarryThePatternAndStepBack) {
  EXPECT_FALSE(w->bbRet->isEnabled());
  EXPECT_FALSE(w->bbPatClear->isEnabled());
  ASSERT_EQ(Run(5, QStringLiteral("255")), "FF");
  // Output 5 into the pattern, then the pattern into input 7.
  QTest::mouseDClick(w->edOutCnst[5], Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edPattConst->text()), "FF");
  EXPECT_TRUE(w->bbPatClear->isEnabled());
  EXPECT_TRUE(w->bbRet->isEnabled());
  QTest::mouseDClick(w->edInpCnst[7], Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edInpCnst[7]->text()), "FF");
  EXPECT_EQ(Run(7, QStringLiteral("FF")), "11111111");
  // Two steps back undo both copies, the later first.
  QTest::mouseClick(w->bbRet, Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edInpCnst[7]->text()), "");
  EXPECT_EQ(FromQt(w->edPattConst->text()), "FF");
  EXPECT_EQ(FromQt(w->edOutCnst[7]->text()), "");
  EXPECT_TRUE(w->bbRet->isEnabled());
  QTest::mouseClick(w->bbRet, Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edPattConst->text()), "");
  EXPECT_EQ(FromQt(w->edOutCnst[5]->text()), "FF");
  EXPECT_FALSE(w->bbRet->isEnabled());
  EXPECT_FALSE(w->bbPatClear->isEnabled());
  // "Очистить" empties the constants, keeps the pattern, resets the bases; a step back then does nothing.
  w->edPattConst->setText(QStringLiteral("42"));
  QTest::mouseDClick(w->edInpCnst[1], Qt::LeftButton);
  w->seOutNum9->setValue(16);
  QTest::mouseClick(w->bbClear, Qt::LeftButton);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_TRUE(w->edInpCnst[static_cast<size_t>(n)]->text().isEmpty());
    EXPECT_TRUE(w->edOutCnst[static_cast<size_t>(n)]->text().isEmpty());
  }
  EXPECT_EQ(FromQt(w->edPattConst->text()), "42");
  EXPECT_EQ(w->seOutNum9->value(), 2);
  w->bbRetClick();
  EXPECT_TRUE(w->edInpCnst[1]->text().isEmpty());
  // "nil" empties the pattern.
  QTest::mouseClick(w->bbPatClear, Qt::LeftButton);
  EXPECT_TRUE(w->edPattConst->text().isEmpty());
  EXPECT_FALSE(w->bbPatClear->isEnabled());
}

TEST_F(NumberPageWindow, ARowIsFoundAndPressedByName) {
  // The number block function presses a row found by its name.
  auto* button = w->findChild<QPushButton*>(QStringLiteral("bbRunTrns9"));
  auto* input = w->findChild<QLineEdit*>(QStringLiteral("edInpCnst9"));
  auto* spin = w->findChild<QSpinBox*>(QStringLiteral("seOutNum9"));
  ASSERT_TRUE(button && input && spin);
  input->setText(QStringLiteral("255"));
  spin->setValue(16);
  w->bbRunTrnsClick(button);
  EXPECT_EQ(FromQt(w->findChild<QLineEdit*>(QStringLiteral("edOutCnst9"))->text()), "FF");
}

}  // namespace

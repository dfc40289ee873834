// The table editor window driven as a user drives it: cells typed into the grid, sizes and
// options set in their controls, the menu's items triggered, the dialogs answered through the
// modal driver and the questions and file choices through the queued UI port.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QGuiApplication>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RtfReader.h"
#include "TableTestSupport.h"
#include "TableWindowSupport.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ControlsOutside.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TypeText.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormUTable.h"
#include "markup/TableFile.h"
#include "markup/TableWorkbook.h"

namespace {

// Each key goes where the keyboard sends it: to the widget that has the focus when it is typed.
void TypeKeys(const std::string& text) {
  for (char c : text) TypeText(QApplication::focusWidget(), std::string(1, c));
}

// Typing right after a click goes into the cell clicked, however fast: a click on the chosen
// cell (which used to open its editor only after the double-click time) and a click on another
// cell while one is being edited.
// The window first shows its whole column of controls; on a screen lower than that column the
// window can be shrunk to the screen, and the column scrolls instead of being cut off.
TEST_F(TableWindow, TheColumnOfControlsShowsWholeAndScrollsOnALowScreen) {
  TFormUTable* w = Show();
  auto* column = w->findChild<QScrollArea*>(QStringLiteral("sbLeft"));
  ASSERT_NE(column, nullptr);
  QWidget* controls = column->widget();
  EXPECT_GE(column->viewport()->height(), controls->minimumSizeHint().height());
  EXPECT_FALSE(column->verticalScrollBar()->isVisible());
  // A screen of 700 pixels with a window frame: the window takes 650.
  EXPECT_LE(w->minimumSizeHint().height(), 650);
  w->resize(w->width(), 650);
  Flush();
  EXPECT_EQ(w->height(), 650);
  EXPECT_TRUE(column->verticalScrollBar()->isVisible());
  EXPECT_GE(column->viewport()->width(), controls->width());  // no control cut at the side
  column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
  Flush();
  // The last control is reachable: inside the visible part of the column once scrolled down.
  auto* last = w->findChild<QPushButton*>(QStringLiteral("bbScale"));
  ASSERT_NE(last, nullptr);
  const QRect shown(last->mapTo(column->viewport(), QPoint(0, 0)), last->size());
  EXPECT_TRUE(column->viewport()->rect().contains(shown));
}

TEST_F(TableWindow, TypingRightAfterAClickGoesIntoTheCellClicked) {
  TFormUTable* w = Show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const int pause = QApplication::doubleClickInterval() + 100;
  ClickCell(w, 1, 1);
  QTest::qWait(pause);
  ClickCell(w, 1, 1);  // the chosen cell again
  TypeKeys("Население");
  QTest::qWait(pause);
  TypeKeys(" города");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Flush();
  EXPECT_EQ(w->Table.Cell(1, 1), "Население города");
  // A cell being edited, then a click on another and a key at once.
  ClickCell(w, 2, 2);
  TypeKeys("Город");
  ClickCell(w, 3, 2);
  TypeKeys("М");
  QTest::qWait(pause);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Flush();
  EXPECT_EQ(w->Table.Cell(2, 2), "Город");
  EXPECT_EQ(w->Table.Cell(3, 2), "М");
  EXPECT_EQ(w->Table.Cell(1, 1), "Население города");
}

// A table typed row by row as in a spreadsheet: a value, Tab, the next ... Enter, the next row's
// first value. Enter goes down to the column where the row's Tabs began, so no value is typed
// over another; after the last row Enter opens a new one. Nothing outside the table changes.
TEST_F(TableWindow, ATableTypedRowByRowComesOutWhole) {
  TFormUTable* w = Show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->seCols->setValue(5);
  w->seRows->setValue(5);
  Flush();
  std::string keys;
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c)
      keys += "р" + std::to_string(r) + "к" + std::to_string(c) + (c < 5 ? "\t" : r < 5 ? "\n" : "");
  ClickCell(w, 0, 0);
  const std::vector<QWidget*> table{w->sgTab};
  const std::string before = ControlsOutside(w, table);
  TypeTableAtFocus(keys);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // the last value taken, no row opened
  Flush();
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(w->Table.Cell(c, r), "р" + std::to_string(r + 1) + "к" + std::to_string(c + 1)) << "row " << r << ", column " << c;
  EXPECT_EQ(ControlsOutside(w, table), before) << ChangedControls(before, ControlsOutside(w, table));
  EXPECT_TRUE(KeyboardInTable(table));
  // Enter alone goes to the cell below: the next value never replaces the one just typed; after
  // the last row a row is opened for it.
  ClickCell(w, 2, 3);
  TypeTableAtFocus("ааа\nббб\nввв\n");
  EXPECT_EQ(w->Table.Cell(2, 3), "ааа");
  EXPECT_EQ(w->Table.Cell(2, 4), "ббб");
  EXPECT_EQ(w->Table.RowCount(), 7);
  EXPECT_EQ(w->Table.Cell(2, 5), "ввв");
  EXPECT_EQ(w->sgTab->currentRow(), 6);
  // A cell takes pasted lines whole: the table's cells hold line breaks.
  ClickCell(w, 0, 0);
  QGuiApplication::clipboard()->setText(ToQt("первая\r\nвторая"));
  TypeKeys("x");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  Flush();
  EXPECT_EQ(w->Table.Cell(0, 0), "xпервая\r\nвторая");
}

// An item of the window's menu bar chosen with the mouse, as a user chooses it: the menu's title
// clicked, then the item in the menu that opens.
void ChooseMenuItem(QMainWindow* w, const char* menuName, QAction* item) {
  auto* menu = w->findChild<QMenu*>(QString::fromLatin1(menuName));
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(w->menuBar(), Qt::LeftButton, {}, w->menuBar()->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
  Flush();
  // The window system gives the keyboard back to the window once its menu has closed (the
  // offscreen platform leaves the closed menu the active window).
  if (QApplication::activeWindow() != w) QApplication::setActiveWindow(w);
}

// "Удалить отмеченную строку" chosen from the menu, then a word typed: the row moved up into the
// deleted one's place is shown current and the word goes after the text of its cell, never over
// it; every other cell stays as it was and the keyboard stays in the table.
TEST_F(TableWindow, AfterARowIsDeletedTheWordGoesAfterTheTextOfTheRowMovedUp) {
  const struct {
    const char* What;
    int Col, Row;
    std::vector<std::string> Rows;
  } cases[] = {
      {"a middle row deleted", 1, 1, {"a1|b1", "a3|b3ёж"}},
      {"the first row deleted", 0, 0, {"a2ёж|b2", "a3|b3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFormUTable* w = Show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TTableModel& m = w->Table;
    m.SetFixedCols(0);
    m.SetFixedRows(0);
    m.SetColCount(2);
    m.SetRowCount(3);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 2; ++col) m.SetCell(col, r, std::string(1, static_cast<char>('a' + col)) + std::to_string(r + 1));
    w->ShowTable();
    w->ClearChanged();
    ClickCell(w, c.Col, c.Row);
    ChooseMenuItem(w, "hmOpt2", w->hmOpt2_DelRow);
    // The cell shown as chosen is the current one, in the row moved up.
    EXPECT_EQ(w->sgTab->currentRow(), c.Row);
    for (const QModelIndex& chosen : w->sgTab->selectionModel()->selectedIndexes())
      EXPECT_EQ(chosen.row(), c.Row) << "row " << chosen.row() << " shown as chosen";
    TypeAtFocus("ёж");
    EXPECT_TRUE(KeyboardInTable({w->sgTab}));
    // Each row as the table shows it: a cell being edited shows its editor's text.
    std::vector<std::string> rows;
    for (int r = 0; r < w->sgTab->rowCount(); ++r) {
      std::string row;
      for (int col = 0; col < w->sgTab->columnCount(); ++col) {
        auto* editor = qobject_cast<QLineEdit*>(w->sgTab->indexWidget(w->sgTab->model()->index(r, col)));
        row += (col ? "|" : "") + (editor ? FromQt(editor->text()) : Shown(w, col, r));
      }
      rows.push_back(row);
    }
    EXPECT_EQ(rows, c.Rows);
    w->ClearChanged();
    CloseFormUTable();
    Flush();
  }
}

// Ctrl+V on a chosen cell after a row was deleted: the cell takes the line in place of its text,
// a tab and all, as typing over it does; Ctrl+Z takes that paste back, whether the cell is still
// open or the paste was taken with Tab, and never the deletion made before it. Nothing outside
// the table changes ("Заголовок таблицы" among them), and the keyboard stays in the table.
TEST_F(TableWindow, APasteOnAChosenCellGoesThereAndCtrlZTakesItBack) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "the paste taken with Tab" : "the cell still open");
    TFormUTable* w = Show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->seCols->setValue(2);
    w->seRows->setValue(3);
    Flush();
    ClickCell(w, 0, 0);
    TypeTableAtFocus("a1\tb1\na2\tb2\na3\tb3");
    ClickCell(w, 0, 1);
    ChooseMenuItem(w, "hmOpt2", w->hmOpt2_DelRow);
    ClickCell(w, 0, 0);
    const std::vector<QWidget*> table{w->sgTab};
    const std::string before = ControlsOutside(w, table);
    // A cell as the table shows it: an editor open over it shows what it holds.
    const auto cell = [w](int col, int row) {
      auto* editor = qobject_cast<QLineEdit*>(w->sgTab->indexWidget(w->sgTab->model()->index(row, col)));
      return editor ? FromQt(editor->text()) : w->Table.Cell(col, row);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral(u"колонка1\tколонка2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 0), "колонка1\tколонка2");
    EXPECT_EQ(cell(1, 0), "b1");
    if (taken) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Flush();
      EXPECT_EQ(w->Table.Cell(0, 0), "колонка1\tколонка2");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    Flush();
    EXPECT_EQ(cell(0, 0), "a1");
    // The row deleted before stays deleted.
    EXPECT_EQ(w->Table.RowCount(), 2);
    EXPECT_EQ(cell(0, 1) + "|" + cell(1, 1), "a3|b3");
    EXPECT_EQ(ControlsOutside(w, table), before) << ChangedControls(before, ControlsOutside(w, table));
    EXPECT_TRUE(KeyboardInTable(table));
    w->ClearChanged();
    CloseFormUTable();
    Flush();
  }
}

// A table typed row by row, each row ended with Enter, the last one too: the Enter after the last
// value opens a row for the next entries, which is no row of the table saved while nothing is
// typed into it; a row typed into there is, and so is an empty row the user counted in with the
// row count. The table file, its text cells and its RTF page all hold the rows typed.
TEST_F(TableWindow, ARowOpenedByEnterAfterTheLastValueIsNotSavedWhileEmpty) {
  struct Case {
    const char* what;
    const char* after;  // typed after the last row's Enter
    int rowCount;       // then set with the row count, 0: left
    int saved;          // rows in the file
  };
  const Case cases[] = {{"the last row ended with Enter", "", 0, 5},
                        {"a value typed into the row Enter opened", "итог", 0, 6},
                        {"an empty row counted in", "", 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFormUTable* w = Show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->seCols->setValue(3);
    w->seRows->setValue(1);
    Flush();
    std::string keys;
    for (int r = 1; r <= 5; ++r)
      for (int col = 1; col <= 3; ++col) keys += "р" + std::to_string(r) + "к" + std::to_string(col) + (col < 3 ? "\t" : "\n");
    ClickCell(w, 0, 0);
    TypeTableAtFocus(keys + c.after);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // what was typed last taken
    Flush();
    ASSERT_EQ(w->Table.RowCount(), 6);
    if (c.rowCount) w->seRows->setValue(c.rowCount);
    Flush();
    const std::string file = dir.Path("строки.tbl");
    TestUi().files.push_back(file);
    w->hmOpt1_SaveAStbl->trigger();
    TTableModel saved;
    ASSERT_TRUE(ReadFileTable(saved, file));
    EXPECT_EQ(saved.RowCount(), c.saved);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(saved.Cell(2, r), "р" + std::to_string(r + 1) + "к3");
    if (c.saved > 5) {
      EXPECT_EQ(saved.Cell(0, 5), c.after);
    }
    const std::string rtf = dir.Path("строки.rtf");
    TestUi().files.push_back(rtf);
    w->hmOpt1_SaveASrtf->trigger();
    const TRtfRead read = ReadRtf(dir.Read("строки.rtf"));
    EXPECT_EQ(std::count(read.words.begin(), read.words.end(), "row"), c.saved);
    // The window still shows the row opened, to go on typing there.
    EXPECT_EQ(w->Table.RowCount(), std::max(6, c.rowCount));
    std::filesystem::remove(ToFsPath(file));
    std::filesystem::remove(ToFsPath(rtf));
    w->ClearChanged();
    CloseFormUTable();
    Flush();
  }
}

TEST_F(TableWindow, ATableBuiltSavedClosedAndReopenedFromTheRecentListGivesTheSameBytes) {
  TFormUTable* w = Show();
  EXPECT_EQ(FromQt(w->windowTitle()), "Интерактивная файловая Таблица");
  EXPECT_EQ(w->Table.ColCount(), 5);
  EXPECT_EQ(w->Table.FixedRows(), 1);
  EXPECT_FALSE(w->shMark->isVisible());

  w->seCols->setValue(3);
  w->seRows->setValue(4);
  w->seFixCols->setValue(1);
  w->seLeft->setValue(2);
  w->cbFlag[static_cast<size_t>(TableFlag::TitlBold)]->click();
  TypeCell(w, 0, 0, "Фамилия");
  TypeCell(w, 1, 1, "Иванов");
  TypeCell(w, 2, 3, "42,5");
  TypeText(w->mmTitlTab, "Список");
  EXPECT_TRUE(w->TableModified);
  EXPECT_TRUE(w->shMark->isVisible());
  EXPECT_EQ(w->Table.Cell(1, 1), "Иванов");

  const std::string file = dir.Path("список.tbl");
  TestUi().files.push_back(file);
  w->hmOpt1_SaveAStbl->trigger();
  const std::string saved = dir.Read("список.tbl");
  EXPECT_NE(saved.find("ColCount>3\r\nRowCount>4\r\nFixedCols>1\r\nFixedRows>1\r\nOffsLeft>2\r\n"), std::string::npos);
  EXPECT_NE(saved.find("TitlBold>1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("TitleText>Список\r\n"), std::string::npos);
  EXPECT_NE(saved.find("0,0>Фамилия\r\n"), std::string::npos);
  EXPECT_NE(saved.find("1,1>Иванов\r\n"), std::string::npos);
  EXPECT_FALSE(w->TableModified);
  EXPECT_FALSE(w->shMark->isVisible());
  EXPECT_EQ(w->TableFileName, file);
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица сохранена как\n" + file);

  // Closed for good, made anew: the recent list brings the table back.
  CloseFormUTable();
  Flush();
  ASSERT_EQ(FormUTable, nullptr);
  w = Show();
  EXPECT_EQ(w->Table.ColCount(), 5);  // a new table
  ASSERT_TRUE(w->Opf[0]->isVisible());
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + file);
  w->Opf[0]->trigger();
  EXPECT_EQ(Shown(w, 1, 1), "Иванов");
  EXPECT_EQ(w->Table.TitleText(), "Список");
  EXPECT_EQ(FromQt(w->mmTitlTab->toPlainText()), "Список");
  EXPECT_EQ(w->seLeft->value(), 2);
  EXPECT_TRUE(w->cbFlag[static_cast<size_t>(TableFlag::TitlBold)]->isChecked());
  EXPECT_TRUE(w->mmTitlTab->font().bold());
  EXPECT_FALSE(w->TableModified);
  std::filesystem::remove(ToFsPath(file));
  w->hmOpt1_Save->trigger();
  EXPECT_EQ(dir.Read("список.tbl"), saved);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TableWindow, BadFileCommandsAreRefusedWithTheirMessages) {
  TFormUTable* w = Show();
  dir.Write("x.txt", "ColCount>2\r\n");
  TestUi().files.push_back(dir.Path("x.txt"));
  w->hmOpt1_Load->trigger();
  w->hmOpt1_Save->trigger();
  const std::vector<std::string> expected = {"Файл-Таблица должен иметь расширение .tbl",
                                             "Задайте имя файла через опцию \"Сохранить как ...\""};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(w->Table.ColCount(), 5);
  EXPECT_TRUE(w->TableFileName.empty());
}

TEST_F(TableWindow, SavedAsRtfAndHtmTheTableReadsBack) {
  TFormUTable* w = Show();
  TypeCell(w, 0, 0, "Фамилия");
  TypeCell(w, 1, 1, "Иванов [b]А.[/b]");
  ASSERT_TRUE(w->TableModified);

  TestUi().files.push_back(dir.Path("t.rtf"));
  w->hmOpt1_SaveASrtf->trigger();
  EXPECT_EQ(TestUi().records.front().caption, "Выбор файла для записи");
  const TRtfRead r = ReadRtf(dir.Read("t.rtf"));
  EXPECT_EQ(r.error, "");
  EXPECT_NE(r.text.find("Фамилия|||||\n|Иванов А.|||"), std::string::npos) << r.text;
  EXPECT_EQ(r.StyleOf("А."), "b");
  EXPECT_FALSE(w->TableModified);
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица сохранена как\n" + dir.Path("t.rtf"));

  TypeCell(w, 2, 2, "<x&y>");
  TestUi().files.push_back(dir.Path("t.htm"));
  w->hmOpt1_SaveAsHtm->trigger();
  const std::string html = dir.Read("t.htm");
  QTextDocument doc;
  doc.setHtml(ToQt(html));
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (!table) table = qobject_cast<QTextTable*>(f);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 5);
  EXPECT_EQ(table->columns(), 6);  // the margin column and five cells
  EXPECT_TRUE(doc.toPlainText().contains(ToQt("Иванов А.")));
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("<x&y>")));
  // An HTML page is no table file: the table stays changed.
  EXPECT_TRUE(w->TableModified);
  EXPECT_TRUE(Messages().empty());
}

// A name typed in the save dialogs that does not end with the type's extension gets it: the
// table saved as «Таблица1» or «Отчет.2024» opens again, the documents are written where their
// type says; a page typed with the type's other extension keeps it.
TEST_F(TableWindow, ANameTypedWithoutTheTypesExtensionGetsItAndTheTableOpensAgain) {
  TFormUTable* w = Show();
  TypeCell(w, 1, 1, "Иванов");
  struct Case {
    QAction* command;
    const char* typed;
    const char* written;
  } cases[] = {{w->hmOpt1_SaveAStbl, "Отчет.2024", "Отчет.2024.tbl"},
               {w->hmOpt1_SaveAStbl, "Таблица1", "Таблица1.tbl"},
               {w->hmOpt1_SaveASrtf, "Таблица1", "Таблица1.rtf"},
               {w->hmOpt1_SaveAsHtm, "Таблица1", "Таблица1.htm"},
               {w->hmOpt1_SaveAsHtm, "Страница.html", "Страница.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TestUi().files.push_back(dir.Path(c.typed));
    c.command->trigger();
    EXPECT_TRUE(FileExists(dir.Path(c.written)));
  }
  EXPECT_FALSE(FileExists(dir.Path("Таблица1")));
  EXPECT_FALSE(FileExists(dir.Path("Отчет.2024")));
  EXPECT_EQ(w->TableFileName, dir.Path("Таблица1.tbl"));

  for (const char* file : {"Отчет.2024.tbl", "Таблица1.tbl"}) {
    SCOPED_TRACE(file);
    CloseFormUTable();
    Flush();
    w = Show();
    TestUi().files.push_back(dir.Path(file));
    w->hmOpt1_Load->trigger();
    EXPECT_EQ(w->TableFileName, dir.Path(file));
    EXPECT_EQ(Shown(w, 1, 1), "Иванов");
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(TableWindow, AFailedSaveKeepsTheFormerFileAndTheChangedMark) {
  TFormUTable* w = Show();
  const std::string file = dir.Write("keep.tbl", "former bytes\r\n");
  w->TableFileName = file;
  TypeCell(w, 0, 1, "новое");
  ASSERT_TRUE(w->TableModified);

  // The file may not grow: the new table cannot be written.
  rlimit old{}, small{};
  getrlimit(RLIMIT_FSIZE, &old);
  small = old;
  small.rlim_cur = 16;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  w->hmOpt1_Save->trigger();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(dir.Read("keep.tbl"), "former bytes\r\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Файл " + file + "\r\nПревышен допустимый размер файла"});
  EXPECT_TRUE(w->TableModified);
  EXPECT_TRUE(w->shMark->isVisible());
  EXPECT_TRUE(w->sbPanel0->text().isEmpty());
}

TEST_F(TableWindow, RecentFilesDeletedOnDiskLeaveTheMenuAndTheRestAreRenumbered) {
  std::vector<std::string> files;
  for (const char* name : {"a.tbl", "b.tbl", "c.tbl"}) {
    TTableModel t;
    t.SetCell(0, 0, name);
    files.push_back(dir.Path(name));
    ASSERT_TRUE(WriteFileTable(t, files.back()));
  }
  TFormUTable* w = Show();
  for (const std::string& f : files) {
    TestUi().files.push_back(f);
    w->hmOpt1_Load->trigger();
  }
  EXPECT_EQ(Shown(w, 0, 0), "c.tbl");
  w->hide();
  std::filesystem::remove(ToFsPath(files[1]));
  w->show();
  Flush();
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + files[2]);
  EXPECT_EQ(FromQt(w->Opf[1]->text()), "2. " + files[0]);
  EXPECT_TRUE(w->Opf[1]->isVisible());
  EXPECT_FALSE(w->Opf[2]->isVisible());
  EXPECT_TRUE(w->hmOpt1_Clear->isVisible());

  // Reopened from the list: the order stays.
  w->Opf[1]->trigger();
  EXPECT_EQ(Shown(w, 0, 0), "a.tbl");
  EXPECT_EQ(w->TableRecentFiles.Entries()[0], files[2]);

  w->hmOpt1_ClearClick();
  EXPECT_FALSE(w->Opf[0]->isVisible());
  EXPECT_FALSE(w->hmOpt1_Clear->isVisible());
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("UtableFiles", "Opf1", "x"), "");
}

// A table opened or saved under a new name is on the recent list of the File menu at once, while
// the window stays open, in the order of use.
TEST_F(TableWindow, TheRecentListShowsATableAtOnceWhenItIsOpenedOrSaved) {
  TTableModel t;
  NewTable(t);
  t.SetCell(0, 0, "открытая");
  const std::string opened = dir.Path("открытая.tbl");
  ASSERT_TRUE(WriteFileTable(t, opened));
  TFormUTable* w = Show();
  ASSERT_FALSE(w->Opf[0]->isVisible());
  ASSERT_FALSE(w->hmOpt1_Clear->isVisible());
  TestUi().files.push_back(opened);
  w->hmOpt1_Load->trigger();
  ASSERT_EQ(Shown(w, 0, 0), "открытая");
  EXPECT_TRUE(w->Opf[0]->isVisible());
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + opened);
  EXPECT_FALSE(w->Opf[1]->isVisible());
  EXPECT_TRUE(w->hmOpt1_Clear->isVisible());

  TypeCell(w, 1, 1, "новая");
  const std::string saved = dir.Path("сохраненная.tbl");
  TestUi().files.push_back(saved);
  w->hmOpt1_SaveAStbl->trigger();
  ASSERT_EQ(w->TableFileName, saved);
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + saved);
  EXPECT_EQ(FromQt(w->Opf[1]->text()), "2. " + opened);
  EXPECT_TRUE(w->Opf[1]->isVisible());
  EXPECT_FALSE(w->Opf[2]->isVisible());
  // From the list the first table comes back, and the list keeps its order.
  w->Opf[1]->trigger();
  EXPECT_EQ(Shown(w, 0, 0), "открытая");
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + saved);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TableWindow, HidingKeepsUnsavedEditsAndShowingRereadsAnUnchangedTable) {
  TFormUTable* w = Show();
  TTableModel t;
  t.SetCell(0, 0, "from file");
  const std::string file = dir.Path("t.tbl");
  ASSERT_TRUE(WriteFileTable(t, file));
  ASSERT_TRUE(w->OpenTableFile(file));

  TypeCell(w, 0, 0, "unsaved");
  w->close();
  EXPECT_FALSE(w->isVisible());
  w->show();
  Flush();
  EXPECT_EQ(Shown(w, 0, 0), "unsaved");
  EXPECT_TRUE(w->shMark->isVisible());

  // Unchanged: the file is read anew (another program may have written it).
  w->shMark->click();
  t.SetCell(0, 0, "rewritten");
  ASSERT_TRUE(WriteFileTable(t, file));
  w->close();
  w->show();
  Flush();
  EXPECT_EQ(Shown(w, 0, 0), "rewritten");

  // A table without a file whose change mark was taken off becomes a new table.
  w->hmOpt2_NewTab->trigger();
  TypeCell(w, 0, 1, "not kept");
  w->shMark->click();
  w->close();
  w->show();
  Flush();
  EXPECT_EQ(w->Table.Cell(0, 1), "");
}

TEST_F(TableWindow, ClosingForGoodAsksToSaveAChangedTable) {
  TFormUTable* w = Show();
  TypeCell(w, 1, 1, "новая");
  const std::string file = dir.Path("Новая.tbl");  // shown as it is on disk
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(file);
  CloseFormUTable();
  Flush();
  const auto asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?");
  TTableModel back;
  ASSERT_TRUE(ReadFileTable(back, file));
  EXPECT_EQ(back.Cell(1, 1), "новая");

  // With a file: No keeps the file as it was.
  w = Show();
  ASSERT_TRUE(w->OpenTableFile(file));
  TypeCell(w, 1, 1, "другая");
  TestUi().answers.push_back(UiAnswer::No);
  CloseFormUTable();
  Flush();
  const auto asked2 = TestUi().Texts("ask");
  ASSERT_EQ(asked2.size(), 2u);
  EXPECT_EQ(asked2[1], "Интерактивная Таблица была изменена.\r\nСохранить её в табличном файле?\r\n" + file);
  ASSERT_TRUE(ReadFileTable(back, file));
  EXPECT_EQ(back.Cell(1, 1), "новая");
}

// Closed for good while a typed table is not saved: "Отмена" (Esc answers so) on the question of
// a new table, and a save the question leads to whose file dialog is left, keep the table and the
// window, in front; nothing of the table is lost without a "Нет".
TEST_F(TableWindow, ClosingForGoodKeepsTheTableWhenTheSaveIsNotMade) {
  TFormUTable* w = Show();
  TypeCell(w, 1, 1, "гвозди");
  struct Case {
    const char* how;
    std::vector<UiAnswer> answers;
  } cases[] = {{"Отмена", {UiAnswer::Cancel}}, {"Да, the file dialog left", {UiAnswer::Yes}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(CloseFormUTable());
    Flush();
    ASSERT_EQ(FormUTable, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->TableModified);
    EXPECT_EQ(Shown(w, 1, 1), "гвозди");
    const auto asked = TestUi().records;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].text, "Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?");
    EXPECT_EQ(asked[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));
  }
  // "Нет" lets it go.
  TestUi().answers = {UiAnswer::No};
  EXPECT_TRUE(CloseFormUTable());
  Flush();
  EXPECT_EQ(FormUTable, nullptr);
}

// The same for a table opened from its file: "Отмена" (and Esc) keeps the table and the window
// without a file dialog, and the file as it was; "Да" writes the table into its file.
TEST_F(TableWindow, ClosingForGoodATableOfAFileKeepsItOnCancelWithoutADialog) {
  const std::string file = dir.Path("склад.tbl");
  TTableModel stored;
  NewTable(stored);
  stored.SetCell(1, 1, "старое");
  ASSERT_TRUE(WriteFileTable(stored, file));
  TFormUTable* w = Show();
  ASSERT_TRUE(w->OpenTableFile(file));
  TypeCell(w, 1, 1, "гвозди");
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Cancel};
  EXPECT_FALSE(CloseFormUTable());
  Flush();
  ASSERT_EQ(FormUTable, w);
  EXPECT_TRUE(w->isVisible() && w->TableModified);
  EXPECT_EQ(Shown(w, 1, 1), "гвозди");
  ASSERT_EQ(TestUi().records.size(), 1u) << "more than the question: " << TestUi().records.back().what;
  EXPECT_EQ(TestUi().records[0].text, "Интерактивная Таблица была изменена.\r\nСохранить её в табличном файле?\r\n" + file);
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));
  TTableModel back;
  ASSERT_TRUE(ReadFileTable(back, file));
  EXPECT_EQ(back.Cell(1, 1), "старое");

  TestUi().answers = {UiAnswer::Yes};
  EXPECT_TRUE(CloseFormUTable());
  Flush();
  EXPECT_EQ(FormUTable, nullptr);
  ASSERT_TRUE(ReadFileTable(back, file));
  EXPECT_EQ(back.Cell(1, 1), "гвозди");
}

// Every command that puts another table in place of a changed one first asks to save it:
// Cancel keeps the table and the command does nothing else (no file or load dialog of its own),
// No drops it, Yes saves it (through "Сохранить как Tbl ..." when it has no file, else into its
// file) and the command goes on.
TEST_F(TableWindow, EveryCommandThatReplacesAChangedTableAsksToSaveItFirst) {
  TTableModel other;
  NewTable(other);
  other.SetCell(1, 1, "из файла");
  const std::string otherFile = dir.Path("другая.tbl");
  ASSERT_TRUE(WriteFileTable(other, otherFile));
  // The load fills the grid's rows in turn: the second line comes into the second row.
  const std::string text = dir.Write("data.txt", "a;b;c;d;e\r\nf;из текста\r\n");
  const std::string book = dir.Write("города.xlsx", FixtureBytes("cities.xlsx"));
  TFormUTable* w = Show();
  ASSERT_TRUE(w->OpenTableFile(otherFile));  // now on the recent list
  w->UpdateTableMruMenu();
  ASSERT_TRUE(w->Opf[0]->isVisible());

  // The text load's dialog comes first: its choices are the command's, the question its last step.
  const auto textLoad = [&] {
    driver.Then([&](QWidget* d) {
      auto* o = qobject_cast<TFormLoadTblOptions*>(d);
      ASSERT_NE(o, nullptr);
      o->edFile->setText(ToQt(text));
      o->rgTblDataLine->Item(0)->click();
      o->seNumItem->setValue(0);
      o->rgDelim->Item(3)->click();
      o->rgTblZone->Item(0)->click();
      QTest::mouseClick(o->bbLoad, Qt::LeftButton);
    });
    w->hmOpt1_FromFile->trigger();
  };
  const struct {
    const char* name;
    std::function<void()> run;
  } commands[] = {
      {"open", [&] { TestUi().files.push_back(otherFile); w->hmOpt1_Load->trigger(); }},
      {"recent file", [&] { w->Opf[0]->trigger(); }},
      {"new table", [&] { w->hmOpt2_NewTab->trigger(); }},
      {"text load", textLoad},
      {"workbook with the fixed zone", [&] { TestUi().files.push_back(book); w->hmOpt1_FromEXL->trigger(); }},
      {"workbook without it", [&] { TestUi().files.push_back(book); w->hmOpt1_FromEXL0->trigger(); }},
  };
  const std::string created = "Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?";
  // A new table without a file, its cell typed.
  const auto changedTable = [&] {
    w->ClearChanged();
    w->hmOpt2_NewTab->trigger();
    TypeCell(w, 1, 1, "набрано");
    TestUi().Clear();
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    changedTable();
    TestUi().answers.push_back(UiAnswer::Cancel);
    c.run();
    EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{created});
    EXPECT_EQ(w->Table.Cell(1, 1), "набрано");
    EXPECT_TRUE(w->TableModified);
    EXPECT_TRUE(w->shMark->isVisible());
    // Nothing was chosen after the question.
    EXPECT_TRUE(TestUi().Texts("open").empty());
    EXPECT_TRUE(TestUi().Texts("save").empty());
    TestUi().files.clear();

    changedTable();
    TestUi().answers.push_back(UiAnswer::No);
    c.run();
    EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{created});
    EXPECT_NE(w->Table.Cell(1, 1), "набрано");
    EXPECT_TRUE(TestUi().Texts("save").empty());
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  // Yes without a file: saved as a table file of its own, then the other one opened.
  changedTable();
  const std::string saved = dir.Path("набранная.tbl");
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files = {saved, otherFile};
  w->hmOpt1_Load->trigger();
  TTableModel back;
  ASSERT_TRUE(ReadFileTable(back, saved));
  EXPECT_EQ(back.Cell(1, 1), "набрано");
  EXPECT_EQ(w->Table.Cell(1, 1), "из файла");
  EXPECT_EQ(w->TableFileName, otherFile);
  // The status of the save went with the table it spoke of.
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "");

  // Yes with a file: written into it; a save that is cancelled keeps the table.
  TypeCell(w, 1, 1, "исправлено");
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmOpt2_NewTab->trigger();
  EXPECT_EQ(TestUi().Texts("ask"),
            std::vector<std::string>{"Интерактивная Таблица была изменена.\r\nСохранить её в табличном файле?\r\n" +
                                     otherFile});
  ASSERT_TRUE(ReadFileTable(back, otherFile));
  EXPECT_EQ(back.Cell(1, 1), "исправлено");
  EXPECT_EQ(w->Table.Cell(1, 1), "");
  EXPECT_TRUE(w->TableFileName.empty());
  TypeCell(w, 1, 1, "набрано");
  TestUi().answers.push_back(UiAnswer::Yes);  // and the save dialog is left without a name
  w->hmOpt2_NewTab->trigger();
  EXPECT_EQ(w->Table.Cell(1, 1), "набрано");
  EXPECT_TRUE(w->TableModified);
}

TEST_F(TableWindow, SizesOptionsAndMarginsReactAsTheirControlsAreSet) {
  TFormUTable* w = Show();
  w->seRows->setValue(3);
  w->seFixRows->setValue(5);
  EXPECT_EQ(w->Table.FixedRows(), 2);
  EXPECT_EQ(w->seFixRows->value(), 2);

  struct Margins {
    int left, right;
    const char* text;
  };
  for (const Margins& m : {Margins{0, 0, " ==> таблица центрируется <== "},
                           Margins{3, 3, " <== таблица с равными ограничительными полями ==> "},
                           Margins{2, 0, "таблица сдвигается к правому краю ==> "},
                           Margins{1, 4, " <== таблица сдвигается к левому краю"}}) {
    w->seLeft->setValue(m.left);
    w->seRight->setValue(m.right);
    EXPECT_EQ(FromQt(w->sbPanel1->text()), m.text) << m.left << " " << m.right;
  }

  QCheckBox* small = w->cbFlag[static_cast<size_t>(TableFlag::TitlSize)];
  QCheckBox* large = w->cbFlag[static_cast<size_t>(TableFlag::TitlSize1)];
  small->click();
  EXPECT_EQ(w->sgTab->font().pointSize(), 9);
  large->click();
  EXPECT_FALSE(small->isChecked());
  EXPECT_EQ(w->sgTab->font().pointSize(), 11);
  EXPECT_EQ(w->mmTitlTab->font().pointSize(), 11);
  w->cbFlag[static_cast<size_t>(TableFlag::TitlAlnLeft)]->click();
  w->cbFlag[static_cast<size_t>(TableFlag::TitlAlnRight)]->click();
  EXPECT_FALSE(w->cbFlag[static_cast<size_t>(TableFlag::TitlAlnLeft)]->isChecked());

  // The numeric and text items are one exclusive pair.
  EXPECT_TRUE(w->NumericData());
  w->hmOpt1_DataTab1->trigger();
  EXPECT_FALSE(w->hmOpt1_DataTab0->isChecked());
  EXPECT_FALSE(w->NumericData());
  w->hmOpt1_DataTab0->trigger();
  EXPECT_TRUE(w->NumericData());
}

TEST_F(TableWindow, EditingCommandsFromTheMenuAndTheirUndo) {
  TFormUTable* w = Show();
  // Column 0 under the fixed row: 3, 1, 2.
  for (int r = 1; r <= 3; ++r) TypeCell(w, 0, r, std::to_string((r + 1) % 3 + 1));
  EXPECT_EQ(w->Table.Cell(0, 1) + w->Table.Cell(0, 2) + w->Table.Cell(0, 3), "312");

  // A clicked cell's earlier text comes back with Ctrl+Z.
  ClickCell(w, 2, 2);
  TypeCell(w, 2, 2, "x");
  EXPECT_EQ(Shown(w, 2, 2), "x");
  w->hmOpt2_Redo->trigger();
  EXPECT_EQ(Shown(w, 2, 2), "");

  w->SetMarked(0, 1);
  w->hmSortUpCol->trigger();
  EXPECT_EQ(Shown(w, 0, 1) + Shown(w, 0, 2) + Shown(w, 0, 3) + Shown(w, 0, 4), "123");
  w->hmSortDnCol->trigger();
  EXPECT_EQ(Shown(w, 0, 1) + Shown(w, 0, 2) + Shown(w, 0, 3), "321");
  EXPECT_EQ(Shown(w, 0, 4), "");  // an empty key sorts first ascending, last descending
  w->hmOpt2_Redo->trigger();
  w->hmOpt2_Redo->trigger();
  EXPECT_EQ(Shown(w, 0, 1) + Shown(w, 0, 2) + Shown(w, 0, 3), "312");

  // A swap next to the fixed zone is refused; a free one is one undo step.
  w->hmOpt2_InsFixCol->trigger();
  EXPECT_EQ(w->Table.FixedCols(), 1);
  EXPECT_EQ(w->Table.ColCount(), 6);
  w->SetMarked(1, 1);
  w->hmColLeft->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Столбец не подлежит перестановке"});
  w->hmColRight->trigger();
  EXPECT_EQ(Shown(w, 2, 1), "3");
  w->hmOpt2_Redo->trigger();
  EXPECT_EQ(Shown(w, 1, 1), "3");
  EXPECT_EQ(w->sgTab->currentColumn(), 1);

  // Rows in and out at the marked row; growing past 100 is refused with a message.
  w->SetMarked(1, 2);
  w->hmOpt2_InsRow->trigger();
  EXPECT_EQ(w->seRows->value(), 6);
  EXPECT_EQ(Shown(w, 1, 2), "");
  EXPECT_EQ(Shown(w, 1, 3), "1");
  w->hmOpt2_DelRow->trigger();
  EXPECT_EQ(Shown(w, 1, 2), "1");
  w->seRows->setValue(100);
  TestUi().Clear();
  w->hmOpt2_InsRow->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Таблица не может иметь больше 100 строк"});
  EXPECT_EQ(w->Table.RowCount(), 100);

  // The template memo writes a whole cell on a double click of the grid.
  w->mmStrs->setPlainText(QStringLiteral("две\nстроки"));
  w->SetMarked(3, 1);
  w->sgTabDblClick();
  EXPECT_EQ(w->Table.Cell(3, 1), "две\r\nстроки");
  w->SetMarked(1, 2);
  w->bbLoad->click();
  EXPECT_EQ(FromQt(w->mmStrs->toPlainText()), "1");

  // The title's popup pastes at most 9999 characters and copies the whole title back.
  TestUi().clipboard = std::string(10050, 'x');
  w->findChild<QAction*>(QStringLiteral("pmToBufTit"))->trigger();
  EXPECT_EQ(w->Table.TitleText(), std::string(9999, 'x'));
  TestUi().clipboard.clear();
  w->findChild<QAction*>(QStringLiteral("pmFromBufTit"))->trigger();
  EXPECT_EQ(TestUi().clipboard.size(), 9999u);
  // Without the typesetter's zoom editor its button is off.
  EXPECT_FALSE(w->bbScale->isEnabled());

  w->hmOpt2_ClrTab->trigger();
  EXPECT_EQ(w->Table.Cell(3, 1), "");
  EXPECT_FALSE(w->TableModified);
}

TEST_F(TableWindow, CellsAreWrittenAsTextWithTheAnsweredDelimiter) {
  TFormUTable* w = Show();
  w->seCols->setValue(2);
  w->seRows->setValue(2);
  TypeCell(w, 0, 0, "a");
  TypeCell(w, 1, 0, "b");
  TypeCell(w, 0, 1, "c");
  TypeCell(w, 1, 1, "d");
  struct Case {
    const char* answer;
    QAction* item;
    const char* bytes;
  };
  for (const Case& c : {Case{"TAB", w->hmByRows, "a\tb\r\nc\td\r\n"}, Case{";;", w->hmByCols, "a;;c\r\nb;;d\r\n"},
                        Case{"EOLN", w->hmByRows, "a\r\nb\r\nc\r\nd\r\n"}}) {
    TestUi().inputs.push_back(std::string(c.answer));
    TestUi().files.push_back(dir.Path("cells.txt"));
    if (FileExists(dir.Path("cells.txt"))) TestUi().answers.push_back(UiAnswer::Yes);
    c.item->trigger();
    EXPECT_EQ(dir.Read("cells.txt"), c.bytes) << c.answer;
  }
  // An empty answer ends the command.
  TestUi().inputs.push_back(std::string());
  w->hmByRows->trigger();
  EXPECT_TRUE(TestUi().files.empty() && TestUi().inputs.empty());
}

TEST_F(TableWindow, CellSizeDialogSetsTheGoodItemsAndReportsTheBadOne) {
  TFormUTable* w = Show();
  w->seCols->setValue(3);
  driver.Then([&](QWidget* d) {
    auto* s = qobject_cast<TFormTabCellSize*>(d);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->bbOKW->isEnabled());
    EXPECT_EQ(FromQt(s->edCellHeights->text()), "1>24  2>24  3>24  4>24  5>24  ");
    s->edCellWidths->selectAll();
    QTest::keyClicks(s->edCellWidths, QStringLiteral("1>80 2>x 3>90"));
    EXPECT_TRUE(s->bbOKW->isEnabled());
    QTest::mouseClick(s->bbOKW, Qt::LeftButton);
    EXPECT_FALSE(s->bbOKW->isEnabled());
    s->done(mrOk);
  });
  const int middle = w->Table.ColWidth(1);
  w->hmOpt2_RazmCell->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Ошибка в элементе ширины ячейки: 2>x"});
  EXPECT_EQ(w->Table.ColWidth(0), 80);
  EXPECT_EQ(w->Table.ColWidth(1), middle);
  EXPECT_EQ(w->Table.ColWidth(2), 90);
  EXPECT_EQ(w->sgTab->columnWidth(2), 90);
  EXPECT_TRUE(w->TableModified);
}

TEST_F(TableWindow, MarkerStripClicksSetAndClearTheRulerMarkers) {
  TFormUTable* w = Show();
  const int cw = w->CharWidth;
  QTest::mouseClick(w->edTab, Qt::LeftButton, {}, QPoint(10 * cw + 1, 4));
  QTest::mouseClick(w->edTab, Qt::LeftButton, {}, QPoint(25 * cw + 2, 4));
  EXPECT_EQ(w->RulerMarkers.Markers, (std::vector<int>{10, 25}));
  QTest::mouseClick(w->edTab, Qt::LeftButton, {}, QPoint(10 * cw + 3, 4));
  EXPECT_EQ(w->RulerMarkers.Markers, (std::vector<int>{25}));
  w->hmOpt2_RazmCol->trigger();
  EXPECT_EQ(w->Table.ColWidth(0), 25 * cw);
  w->hmOpt2_MarkClear->trigger();
  EXPECT_TRUE(w->RulerMarkers.Markers.empty());
}

TEST_F(TableWindow, TextLoadDialogChecksItsInputAndFillsTheGrid) {
  TFormUTable* w = Show();
  const std::string file = dir.Write("data.txt", "Иванов;Пётр;1975\r\nСидорова;Анна;1980\r\n");
  bool stayedOpen = false;
  driver.Then([&](QWidget* d) {
    auto* o = qobject_cast<TFormLoadTblOptions*>(d);
    ASSERT_NE(o, nullptr);
    o->edFile->clear();
    QTest::mouseClick(o->bbLoad, Qt::LeftButton);
    o->edFile->setText(ToQt(file));
    o->rgDelim->Item(4)->click();
    EXPECT_TRUE(o->edDelim->isVisible());
    o->edDelim->clear();
    QTest::mouseClick(o->bbLoad, Qt::LeftButton);
    stayedOpen = o->isVisible();
    o->rgDelim->Item(3)->click();
    EXPECT_FALSE(o->edDelim->isVisible());
    o->rgTblDataLine->Item(0)->click();
    EXPECT_EQ(FromQt(o->lbNumItem->text()), "Номер строки:");
    o->seNumItem->setValue(1);
    o->rgTblZone->Item(1)->click();
    QTest::mouseClick(o->bbLoad, Qt::LeftButton);
  });
  w->hmOpt1_FromFile->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Нет текстового файла загрузки", "Не задан разделитель"}));
  // Without the fixed zone: from row 1 (the new table has one fixed row).
  EXPECT_EQ(Shown(w, 0, 1), "Иванов");
  EXPECT_EQ(Shown(w, 1, 1), "Пётр");
  EXPECT_EQ(Shown(w, 2, 2), "1980");
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Файл загружен в Таблицу");
  EXPECT_TRUE(w->TableModified);

  // The choices reach the settings when the table editor is freed.
  w->ClearChanged();
  CloseFormUTable();
  Flush();
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("LoadTblOptions", "FileName", ""), file);
  EXPECT_EQ(ini.ReadInteger("LoadTblOptions", "Delim", -1), 3);
  EXPECT_EQ(ini.ReadInteger("LoadTblOptions", "TblZone", -1), 1);
  EXPECT_EQ(ini.ReadString("LoadTblOptions", "NumItem", ""), "1");
  EXPECT_EQ(ini.ReadString("LoadTblOptions", "TxtNumItem", ""), "Номер строки:");

  // And come back with the next dialog.
  w = Show();
  driver.Then([&](QWidget* d) {
    auto* o = qobject_cast<TFormLoadTblOptions*>(d);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(FromQt(o->edFile->text()), file);
    EXPECT_EQ(o->rgDelim->ItemIndex(), 3);
    EXPECT_EQ(o->seNumItem->value(), 1);
    o->bbExit->click();
  });
  w->hmOpt1_FromFile->trigger();
  EXPECT_EQ(w->Table.Cell(0, 1), "");
}

TEST_F(TableWindow, HelpShowsTheTableHelpOfTheProgramFolderWhenItIsThere) {
  TFormUTable* w = Show();
  const std::string help = ProgramFile("_tabhlp.txt");
  std::error_code ec;
  std::filesystem::remove(ToFsPath(help), ec);
  w->hmOpt3->trigger();
  EXPECT_EQ(FormShowFile1, nullptr);

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/_tabhlp.txt", bytes));
  ASSERT_TRUE(WriteFileAtomic(help, bytes));
  bool shown = false;
  driver.Then([&](QWidget* d) {
    auto* viewer = qobject_cast<TFormShowFile1*>(d);
    ASSERT_NE(viewer, nullptr);
    shown = true;
    EXPECT_NE(FromQt(viewer->windowTitle()).find("Редактор файлов: работа с таблицами"), std::string::npos);
    EXPECT_TRUE(viewer->mmInfo->toPlainText().contains(QStringLiteral("Сохранить как Tbl")));
    viewer->close();
  });
  w->hmOpt3->trigger();
  EXPECT_TRUE(shown);
  if (FormShowFile1) FormShowFile1->done(mrAbort);
  std::filesystem::remove(ToFsPath(help), ec);
}

// A workbook's dates and times come into the table as the workbook shows them, in the Russian
// form ("ДД.ММ.ГГГГ", "ЧЧ:ММ:СС"), whatever format shows them: a real writer's own date and
// date-time formats, a format code typed by hand, a built-in one, a time past a day. Numbers of
// other formats stay numbers. The table's export to a workbook writes the dates as those texts.
TEST_F(TableWindow, WorkbookDatesAndTimesComeInAsTheWorkbookShowsThem) {
  const std::string file = dir.Path("даты.xlsx");
  Python(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws['A1'] = datetime.date(2026, 3, 1)
ws['A2'] = datetime.datetime(2026, 3, 2, 14, 30)
ws['A3'] = 46387
ws['A3'].number_format = 'DD.MM.YYYY'
ws['A4'] = datetime.time(9, 5)
ws['A5'] = 12.5
ws['A5'].number_format = '0.00'
ws['A6'] = 45000
ws['A6'].number_format = 'mm-dd-yy'
ws['A7'] = 1.5
ws['A7'].number_format = '[h]:mm:ss'
ws['A8'] = 46082
ws['A8'].number_format = '"Итог" 0'
ws['B1'] = 'Дата'
wb.save(sys.argv[1])
)",
         {ToQt(file)});
  TFormUTable* w = Show();
  TestUi().answers.push_back(UiAnswer::No);
  TestUi().files.push_back(file);
  w->hmOpt1_FromEXL0->trigger();
  const std::vector<std::string> expected = {"01.03.2026", "02.03.2026 14:30:00", "31.12.2026", "09:05:00",
                                             "12.5",       "15.03.2023",          "36:00:00",   "46082"};
  for (int r = 0; r < static_cast<int>(expected.size()); ++r)
    EXPECT_EQ(w->Table.Cell(0, r), expected[static_cast<size_t>(r)]) << r;
  EXPECT_EQ(w->Table.Cell(1, 0), "Дата");

  std::vector<std::string> opened;
  const auto keep = OpenTableWorkbook;
  OpenTableWorkbook = [&](const std::string& book) {
    opened.push_back(book);
    return true;
  };
  w->hmOpt1_ToEXL0->trigger();
  OpenTableWorkbook = keep;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(Python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                   "print(ws['A1'].value, ws['A3'].value, ws['A5'].value)",
                   {ToQt(opened[0])}),
            "01.03.2026 31.12.2026 12.5\n");
}

TEST_F(TableWindow, SpreadsheetCommandsWriteNewWorkbooksAndReadTheFirstSheet) {
  TFormUTable* w = Show();
  std::vector<std::string> opened;
  const auto keep = OpenTableWorkbook;
  OpenTableWorkbook = [&](const std::string& file) {
    opened.push_back(file);
    return opened.size() == 1;  // the second time no application takes it
  };
  const std::string books = ProgramDir() + "Books/";
  std::error_code ec;
  std::filesystem::remove_all(ToFsPath(books), ec);

  TypeCell(w, 0, 1, "42,5");
  w->hmOpt1_ToEXL->trigger();
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица записана в Excel");
  w->hmOpt1_ToEXL0->trigger();
  ASSERT_EQ(opened, (std::vector<std::string>{books + "Таблица1.xlsx", books + "Таблица2.xlsx"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет приложения для просмотра книги; она записана в файл\r\n" +
                                                 books + "Таблица2.xlsx"});
  TWorkbookSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadTableWorkbook(opened[0], sheet, error)) << error;
  EXPECT_EQ(sheet.Rows, 5);
  EXPECT_EQ(At(sheet, 2, 1), "42.5");  // numeric data is the default
  ASSERT_TRUE(ReadTableWorkbook(opened[1], sheet, error)) << error;
  EXPECT_EQ(sheet.Rows, 4);  // without the fixed row

  // Read back without the fixed zone, in place of the typed table.
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  TestUi().files.push_back(opened[0]);
  w->hmOpt1_FromEXL0->trigger();
  EXPECT_EQ(w->Table.FixedRows(), 0);
  EXPECT_EQ(w->Table.RowCount(), 5);
  EXPECT_EQ(Shown(w, 0, 1), "42.5");
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица загружена из \n" + opened[0]);
  EXPECT_TRUE(w->TableModified);

  // Refused: a file that is no workbook; and "Books" that cannot be made.
  TestUi().answers.push_back(UiAnswer::No);
  TestUi().files.push_back(dir.Write("bad.xlsx", "not a zip"));
  w->hmOpt1_FromEXL->trigger();
  std::filesystem::remove_all(ToFsPath(books), ec);
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() + "Books", "a file in the way"));
  w->hmOpt1_ToEXL->trigger();
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Файл не является книгой Excel (.xlsx): " + dir.Path("bad.xlsx"));
  EXPECT_EQ(shown[1], "Не удалось создать каталог\r\n" + books);
  EXPECT_EQ(Shown(w, 0, 1), "42.5");
  std::filesystem::remove(ToFsPath(ProgramDir() + "Books"), ec);
  OpenTableWorkbook = keep;
}

TEST_F(TableWindow, AnOldXlsWorkbookIsReadThroughLibreOffice) {
  const std::string soffice = FindProgramOnPath("soffice");
  if (soffice.empty()) GTEST_SKIP() << "soffice is not on the PATH (scripts/setup installs libreoffice-calc-nogui)";
  // The old workbook is made from the fixture by LibreOffice itself, as a user's old file would be.
  const std::string xlsx = dir.Write("города.xlsx", FixtureBytes("cities.xlsx"));
  QProcess make;
  make.start(ToQt(soffice), {ToQt("-env:UserInstallation=file://" + dir.Path("profile")), QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                             ToQt(dir.Path("")), ToQt(xlsx)});
  ASSERT_TRUE(make.waitForFinished(300000));
  const std::string xls = dir.Path("города.xls");
  ASSERT_TRUE(FileExists(xls)) << make.readAllStandardError().toStdString();

  TFormUTable* w = Show();
  const QString title = w->mmTitlTab->toPlainText();
  TestUi().files.push_back(xls);
  w->hmOpt1_FromEXL0->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(w->Table.RowCount(), 4);
  EXPECT_EQ(w->Table.ColCount(), 3);
  EXPECT_EQ(Shown(w, 0, 0), "Город");
  EXPECT_EQ(Shown(w, 0, 1), "Москва");
  EXPECT_EQ(Shown(w, 1, 1), "13010112");
  EXPECT_EQ(Shown(w, 2, 1), "9,1");
  EXPECT_EQ(Shown(w, 2, 2), "0.28");
  EXPECT_EQ(Shown(w, 2, 3), "");
  // The import keeps the table's title; the sheet name does not replace it.
  EXPECT_EQ(w->mmTitlTab->toPlainText(), title);
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица загружена из \n" + xls);

  // Without LibreOffice the user is told what reads the file, and the table stays as it was.
  {
    const ScopedEnv path("PATH", dir.Path("empty"));
    TestUi().answers.push_back(UiAnswer::No);
    TestUi().files.push_back(xls);
    w->hmOpt1_FromEXL->trigger();
  }
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Книги старого формата .xls читаются через LibreOffice Calc;\r\n"
                           "установите пакет libreoffice-calc-nogui или сохраните книгу как .xlsx\r\n" + xls);
  EXPECT_EQ(Shown(w, 0, 1), "Москва");
}

// The processes that LibreOffice runs for this program's conversions: those whose command line
// names a work folder of this process; only its worker "soffice.bin", or all.
std::vector<std::string> ConversionProcesses(bool workerOnly) {
  std::vector<std::string> found;
  const std::string mark = "korvix-xls-" + std::to_string(::getpid()) + "-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string cmdline, name;
    std::getline(std::ifstream(entry.path() / "cmdline"), cmdline, '\n');
    std::getline(std::ifstream(entry.path() / "comm"), name);
    if (cmdline.find(mark) != std::string::npos && (!workerOnly || name == "soffice.bin"))
      found.push_back(entry.path().filename().string());
  }
  return found;
}

// The user's Esc while LibreOffice converts an old workbook: it is pressed as the worker runs.
class TEscWhileConverting : public QueuedUiPort {
 public:
  bool EscPressed() override {
    if (!pressed && !ConversionProcesses(true).empty()) {
      pressed = true;
      return true;
    }
    return QueuedUiPort::EscPressed();
  }
  bool pressed = false;
};

// Esc during the conversion of an old workbook: LibreOffice ends at once with everything it
// started, none of it writing on into the work folder, which is gone; the table stays as it was,
// and the box says the conversion was stopped by Esc, not that it failed. The work folder a
// killed program left (its process gone) goes with this conversion; one of a program that runs
// stays.
TEST_F(TableWindow, EscDuringTheConversionOfAnOldWorkbookEndsLibreOfficeAtOnce) {
  if (FindProgramOnPath("soffice").empty())
    GTEST_SKIP() << "soffice is not on the PATH (scripts/setup installs libreoffice-calc-nogui)";
  const std::filesystem::path tmp = ToFsPath(dir.Path("tmp"));
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string killed = "korvix-xls-" + std::to_string(gone) + "-Ab12Cd";
  const std::string running = "korvix-xls-" + std::to_string(::getppid()) + "-Ef34Gh";
  std::filesystem::create_directories(tmp / killed / "profile");
  std::filesystem::create_directories(tmp / running);
  const ScopedEnv temp("TMPDIR", tmp.string());
  const std::string xls = dir.Write("книга.xls", "not read before the Esc comes\r\n");
  TFormUTable* w = Show();
  TypeCell(w, 1, 1, "было");
  auto* port = new TEscWhileConverting;
  SetUiPort(std::unique_ptr<UiPort>(port));
  TestUi().answers = {UiAnswer::No};  // the changed table is let go
  TestUi().files.push_back(xls);
  w->hmOpt1_FromEXL0->trigger();
  const std::vector<std::string> left = ConversionProcesses(false);
  EXPECT_TRUE(port->pressed) << "LibreOffice's worker never ran";
  EXPECT_TRUE(left.empty()) << "LibreOffice runs on after the Esc: " << left.size() << " processes";
  EXPECT_EQ(Messages(), std::vector<std::string>{"Преобразование книги .xls в .xlsx прервано по Esc:\r\n" + xls});
  EXPECT_EQ(Shown(w, 1, 1), "было");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{running}) << "the work folders left";
}

TEST_F(TableWindow, TheChartCommandWritesTheTableWithItsChart) {
  TFormUTable* w = Show();
  std::vector<std::string> opened;
  const auto keep = OpenTableWorkbook;
  OpenTableWorkbook = [&](const std::string& file) {
    opened.push_back(file);
    return true;
  };
  const std::string books = ProgramDir() + "Books/";
  std::error_code ec;
  std::filesystem::remove_all(ToFsPath(books), ec);
  EXPECT_TRUE(w->hmOpt1_CrtDgrEXL->isEnabled());

  // Cancelled: nothing written. An empty table: a message and nothing written.
  driver.Then([](QWidget* d) { qobject_cast<TFormGrafExlOptions*>(d)->bbCancel->click(); });
  w->hmOpt1_CrtDgrEXL->trigger();
  driver.Then([](QWidget* d) { qobject_cast<TFormGrafExlOptions*>(d)->bbSet->click(); });
  w->hmOpt1_CrtDgrEXL->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Таблица пуста: диаграмму строить не по чему"});
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(FileExists(books + "Таблица1.xlsx"));

  // Three rows of a month and a number (the text-data item does not matter: numbers are converted).
  w->seRows->setValue(4);
  w->hmOpt1_DataTab1->trigger();
  const char* const cells[][2] = {{"Месяц", "Итог"}, {"Янв", "1,5"}, {"Фев", "3"}, {"Мар", "2"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) TypeCell(w, c, r, cells[r][c]);
  driver.Then([](QWidget* d) {
    auto* g = qobject_cast<TFormGrafExlOptions*>(d);
    // The label limits follow this table: 4 rows, 5 columns, a series per column.
    EXPECT_EQ(g->seCategLabel->maximum(), 3);
    EXPECT_EQ(g->seDataLabel->maximum(), 4);
    g->cmbDgrType->setCurrentIndex(2);  // xlColumn
    g->bbSet->click();
  });
  w->hmOpt1_CrtDgrEXL->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], books + "Таблица1.xlsx");
  EXPECT_EQ(FromQt(w->sbPanel0->text()), "Таблица записана в Excel");
  const std::string got = Python(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('|'.join(ws.title for ws in wb.worksheets), wb.worksheets[0]['B2'].value)
ch = wb.worksheets[1]._charts[0]
print(type(ch).__name__, ch.barDir, ch.series[0].val.numRef.f, ch.series[0].cat.strRef.f)
)", {ToQt(opened[0])});
  EXPECT_EQ(got, Cp1251ToUtf8("Без_заголовка1|Diagram_заголовка1 1.5\n"
                              "BarChart col 'Без_заголовка1'!$B$2:$B$4 'Без_заголовка1'!$A$2:$A$4\n"));
  OpenTableWorkbook = keep;
  std::filesystem::remove_all(ToFsPath(books), ec);
}

TEST_F(TableWindow, TheShortcutKeysSaveAndUndo) {
  TFormUTable* w = Show();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const std::string file = dir.Path("keys.tbl");
  ASSERT_TRUE(WriteFileTable(w->Table, file));
  ASSERT_TRUE(w->OpenTableFile(file));
  ClickCell(w, 1, 1);
  TypeCell(w, 1, 1, "ключ");
  QTest::keyClick(w, Qt::Key_F2);
  TTableModel back;
  ASSERT_TRUE(ReadFileTable(back, file));
  EXPECT_EQ(back.Cell(1, 1), "ключ");
  EXPECT_FALSE(w->TableModified);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Shown(w, 1, 1), "");
}

}  // namespace

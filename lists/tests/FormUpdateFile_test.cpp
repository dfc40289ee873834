#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QSpinBox>
#include <QTest>

#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "ListTestSupport.h"
#include "foundation/FormShowFile1.h"
#include "lists/FormSelectList.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "lists/ListEditing.h"
#include "pageblock/ScriptWriter.h"

namespace {

class ListWindow : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    ListScriptLineWriter = [this](const std::string& line) { recorded.push_back(line); };
  }
  void TearDown() override {
    KeyboardLayoutEnglish = true;
    delete FormSelectList;
    delete FormUpdateFile;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ListTest::TearDown();
  }
  TFormUpdateFile* ShowWindow() {
    TFormUpdateFile* w = GetFormUpdateFile();
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  // The centre of a cell of the grid (data row from 1).
  static QPoint CellCentre(TFormUpdateFile* w, int row, int col) {
    return w->sgFileInfo->visualRect(w->GridModel->index(row - 1, col)).center();
  }
  static void Click(TFormUpdateFile* w, int row, int col, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(w->sgFileInfo->viewport(), Qt::LeftButton, mods, CellCentre(w, row, col));
  }
  // A double click as a hand gives it: a click, then the second press.
  static void DoubleClick(TFormUpdateFile* w, int row, int col) {
    Click(w, row, col);
    QTest::mouseDClick(w->sgFileInfo->viewport(), Qt::LeftButton, {}, CellCentre(w, row, col));
  }
  static std::string Shown(TFormUpdateFile* w, int row, int col) {
    return FromQt(w->GridModel->data(w->GridModel->index(row - 1, col)).toString());
  }
  static std::string Header(TFormUpdateFile* w, int col) {
    return FromQt(w->GridModel->headerData(col, Qt::Horizontal).toString());
  }
  Lines recorded;
};

std::string Fixture(const std::string& name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

// A list file loaded into the left list, rows 3..5 deleted, the deletion undone and redone,
// marked rows saved; the recorded lines replayed give the same list and the same file.
TEST_F(ListWindow, LoadDeleteUndoRedoMarkAndSave) {
  TFormUpdateFile* w = ShowWindow();
  ScriptRecording = true;
  const std::string list = Fixture("list10_win.txt");
  TestUi().files.push_back(list);
  w->hmOpt1_0->trigger();
  ASSERT_EQ(w->GridModel->rowCount(), 11);
  EXPECT_EQ(Shown(w, 3, ListColLeftItem), "src/модуль_3.cpp");
  EXPECT_EQ(Shown(w, 3, ListColNumber), "3");
  EXPECT_EQ(Shown(w, 11, ListColNumber), "");
  EXPECT_EQ(Header(w, ListColLeftItem).rfind("ЛЕВЫЙ ФАЙЛ: ", 0), 0u);
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Левый список загружен из файла " + ShortenPath(list, 50));
  const Lines ten = Items(0);

  // Rows 3..5 selected with the mouse: a click puts the in-place editor on the cell, a
  // Shift+click extends the selection and hides it.
  Click(w, 3, ListColLeftItem);
  EXPECT_TRUE(w->edFileInfo->isVisible());
  EXPECT_EQ(FromQt(w->edFileInfo->text()), ten[2]);
  Click(w, 5, ListColLeftItem, Qt::ShiftModifier);
  EXPECT_FALSE(w->edFileInfo->isVisible());
  EXPECT_EQ(FromQt(w->ActAltDel->text()), "Удалить строки из таблицы");
  EXPECT_FALSE(w->aRetLst1->isEnabled());
  QTest::keyClick(w->sgFileInfo, Qt::Key_Delete, Qt::AltModifier);
  const Lines seven = {ten[0], ten[1], ten[5], ten[6], ten[7], ten[8], ten[9]};
  EXPECT_EQ(Items(0), seven);
  EXPECT_EQ(w->GridModel->rowCount(), 8);
  EXPECT_EQ(Shown(w, 3, ListColLeftItem), ten[5]);
  EXPECT_EQ(LeftListRowCount, 9);

  ASSERT_TRUE(w->aRetLst1->isEnabled());
  EXPECT_FALSE(w->aRetLst2->isEnabled());
  w->aRetLst1->trigger();
  EXPECT_EQ(Items(0), ten);
  EXPECT_EQ(w->GridModel->rowCount(), 11);
  EXPECT_EQ(Shown(w, 4, ListColLeftItem), ten[3]);
  EXPECT_FALSE(w->aRetLst1->isEnabled());
  ASSERT_TRUE(w->aRetLst2->isEnabled());
  w->aRetLst2->trigger();
  EXPECT_EQ(Items(0), seven);
  EXPECT_EQ(w->GridModel->rowCount(), 8);

  // Rows 1 and 4 marked by a double click on their mark cells; marks are no undo steps.
  DoubleClick(w, 1, ListColLeftMark);
  DoubleClick(w, 4, ListColLeftMark);
  EXPECT_EQ(Shown(w, 1, ListColLeftMark), "*");
  EXPECT_EQ(Shown(w, 4, ListColLeftMark), "*");
  EXPECT_EQ(Shown(w, 2, ListColLeftMark), "");
  w->aRetLst1->trigger();  // undoes the deletion, not a mark
  EXPECT_EQ(Items(0), ten);
  w->aRetLst2->trigger();
  EXPECT_EQ(Items(0), seven);

  const std::string out = Dir() + "marked.txt";
  TestUi().files.push_back(out);
  w->hmOpt1_22->trigger();
  const std::string marked = ten[0] + "\r\n" + ten[6] + "\r\n";
  EXPECT_EQ(ReadFile(out), marked);
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()),
            "Левый список (строки с \"*\") записан в файл " + ShortenPath(out, 50));
  EXPECT_EQ(recorded, (Lines{">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + list + ",new", ">ЗАПИСАТЬ СПИСОК: " + out + ",fNew,fLeft,rChk"}));

  // Replayed without the window: the load gives the loaded list, the save of marked rows of an
  // unmarked list writes nothing.
  delete FormUpdateFile;
  FileLists.reset();
  ScriptRecording = false;
  ScriptRunning = true;
  EXPECT_TRUE(RunFileListScriptCommand("ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК", " " + list + ",new"));
  EXPECT_EQ(Items(0), ten);
  EXPECT_TRUE(RunFileListScriptCommand("ЗАПИСАТЬ СПИСОК", " " + out + ",fNew,fLeft,rChk"));
  EXPECT_EQ(ReadFile(out), "");
}

// Menu commands recorded through the window replay to the same grid without it.
TEST_F(ListWindow, MenuCommandsReplayToTheSameGrid) {
  TFormUpdateFile* w = ShowWindow();
  ScriptRecording = true;
  const std::string list = Fixture("list10_win.txt");
  const std::string copy = Dir() + "copy.txt";
  TestUi().files = {list, copy};
  TestUi().inputs = {std::string("3..5")};
  w->hmOpt1_0->trigger();    // load
  w->hmOpt1_10->trigger();   // delete rows 3..5
  w->hmOpt1_9->trigger();    // duplicate onto the right list
  w->hmOpt2_7->setChecked(true);
  w->hmOpt2_21->trigger();   // the right list to a file
  w->hmOpt1_5->trigger();    // clear the left list
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[1], ">УДАЛИТЬ СТРОКИ СПИСКА: 3..5,fLeft");
  EXPECT_EQ(recorded[3], ">ЗАПИСАТЬ СПИСОК: " + copy + ",fAdd,fRight,rAll");
  EXPECT_EQ(recorded[4], ">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК ");
  const Lines grid = Dump();
  EXPECT_EQ(Items(1).size(), 7u);
  EXPECT_EQ(Header(w, ListColLeftItem), "ЛЕВЫЙ СПИСОК");

  const std::string copied = ReadFile(copy);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 7);
  delete FormUpdateFile;
  FileLists.reset();
  std::filesystem::remove(ToFsPath(copy));
  ScriptRecording = false;
  ScriptRunning = true;
  for (const std::string& line : recorded) {
    const size_t colon = line.find(':');
    ASSERT_TRUE(RunFileListScriptCommand(line.substr(1, colon == std::string::npos ? colon : colon - 1),
                                         colon == std::string::npos ? "" : line.substr(colon + 1)))
        << line;
  }
  EXPECT_EQ(Dump(), grid);
  EXPECT_EQ(ReadFile(copy), copied);
}

TEST_F(ListWindow, InPlaceEditingIsWrittenThroughAndUndoneAsOneStep) {
  Fill({"a", "b"});
  TFormUpdateFile* w = ShowWindow();
  Click(w, 2, ListColRightItem);
  ASSERT_TRUE(w->edFileInfo->isVisible());
  EXPECT_EQ(w->GridEditRow, 2);
  EXPECT_EQ(w->GridEditCol, ListColRightItem);
  EXPECT_EQ(FileLists->SelectRightList, 1);
  QTest::keyClicks(w->edFileInfo, QStringLiteral("xyz"));
  EXPECT_EQ(FileLists->Cell(2, ListColRightItem), "xyz");  // every key goes straight to the list
  EXPECT_EQ(Shown(w, 2, ListColRightItem), "xyz");
  EXPECT_EQ(RightListRowCount, 4);
  EXPECT_FALSE(w->aRetLst1->isEnabled());
  Click(w, 1, ListColLeftItem);  // leaving the cell records the change
  ASSERT_TRUE(w->aRetLst1->isEnabled());
  // Typing into the last row gives the grid a new trailing row.
  Click(w, 3, ListColLeftItem);
  QTest::keyClicks(w->edFileInfo, QStringLiteral("c"));
  EXPECT_EQ(w->GridModel->rowCount(), 4);
  EXPECT_TRUE(w->edFileInfo->isVisible());
  EXPECT_EQ(FromQt(w->edFileInfo->text()), "c");

  w->aRetLst1->trigger();  // the pending "c" is recorded first, then undone
  EXPECT_EQ(Items(0), (Lines{"a", "b"}));
  EXPECT_EQ(w->GridEditRow, 3);
  EXPECT_EQ(FromQt(w->edFileInfo->text()), "");
  w->aRetLst1->trigger();
  EXPECT_EQ(Items(1), Lines{});
  EXPECT_EQ(w->GridEditRow, 2);
  EXPECT_EQ(w->GridEditCol, ListColRightItem);
  w->aRetLst2->trigger();
  EXPECT_EQ(Items(1), (Lines{"", "xyz"}));
}

// F12 switches the program's keyboard layout in the list window too: the cell being edited is
// retyped on the other layout and the list takes the new text; while the Russian map is on, keys
// typed into the cell give Cyrillic letters, and the window shows the state in its title and at
// the right of its status bar.
TEST_F(ListWindow, F12SwitchesTheLayoutAndRetypesTheEditedCell) {
  Fill({"a"});
  TFormUpdateFile* w = ShowWindow();
  const QString title = w->windowTitle();
  const auto mark = [w] {
    auto* label = w->sbMesg->findChild<QLabel*>(QStringLiteral("lbLayoutState"));
    return label && label->isVisible() ? FromQt(label->text()) : std::string();
  };
  Click(w, 2, ListColLeftItem);
  ASSERT_TRUE(w->edFileInfo->hasFocus());
  QTest::keyClicks(w->edFileInfo, QStringLiteral("ghbdtn"));
  QTest::keyClick(w->edFileInfo, Qt::Key_F12);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_EQ(FromQt(w->edFileInfo->text()), "привет");
  EXPECT_EQ(FileLists->Cell(2, ListColLeftItem), "привет");
  EXPECT_EQ(w->windowTitle(), title + LayoutStateMark());
  EXPECT_EQ(mark(), "[F12: русская раскладка]");
  QTest::keyClicks(w->edFileInfo, QStringLiteral("f"));
  EXPECT_EQ(FileLists->Cell(2, ListColLeftItem), "привета");

  // From the grid itself the key switches back; the cell left the editor as it was.
  Click(w, 1, ListColLeftItem);
  w->sgFileInfo->setFocus();
  QTest::keyClick(w->sgFileInfo, Qt::Key_F12);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  EXPECT_EQ(w->windowTitle(), title);
  EXPECT_EQ(mark(), "");
  EXPECT_EQ(Items(0), (Lines{"a", "привета"}));
}

TEST_F(ListWindow, KeysOfTheGrid) {
  Fill({"a", "b", "c"}, {"r1", "r2"}, {"*", "", "*"});
  TFormUpdateFile* w = ShowWindow();
  Click(w, 2, ListColLeftMark);
  QTest::keyClick(w->sgFileInfo, Qt::Key_Insert, Qt::AltModifier);
  EXPECT_EQ(Dump(), (Lines{"1|*|a|r1|", "2||||", "3||b|r2|", "4|*|c||", "||||"}));
  QTest::keyClick(w->sgFileInfo, Qt::Key_Insert, Qt::ShiftModifier | Qt::AltModifier);  // the left list
  EXPECT_EQ(Dump(), (Lines{"1||a|r1|", "2||||", "3|||r2|", "4||b||", "5||c||", "||||"}));
  QTest::keyClick(w->sgFileInfo, Qt::Key_Return);
  EXPECT_EQ(w->GridModel->rowCount(), 7);
  w->aRetLst1->trigger();
  w->aRetLst1->trigger();
  w->aRetLst1->trigger();
  EXPECT_EQ(Dump(), (Lines{"1||a|r1|", "2||b|r2|", "3||c||", "||||"}));
  // Copy and paste of a row.
  Click(w, 1, ListColRightMark);
  QTest::keyClick(w->sgFileInfo, Qt::Key_C, Qt::ControlModifier);
  Click(w, 3, ListColRightMark);
  QTest::keyClick(w->sgFileInfo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Dump()[2], "3||a|r1|");
}

// What is typed goes into the list cell of the row the grid shows as current, each key to the
// control that has the keyboard then: the row Enter goes to takes it in the list being edited,
// and a click on a row's number or mark sends it into that row's list, in place of the path there
// (the cell is chosen whole, as in the page block's table); a letter or digit never moves the
// grid to another row.
TEST_F(ListWindow, TypingGoesIntoTheListCellOfTheCurrentRow) {
  Fill({"a", "b", "c"}, {"r1", "r2", "r3"});
  TFormUpdateFile* w = ShowWindow();
  const auto press = [](Qt::Key key) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
  };
  Click(w, 3, ListColRightItem);
  press(Qt::Key_Return);
  EXPECT_EQ(w->sgFileInfo->currentIndex().row() + 1, 4);
  EXPECT_EQ(w->sgFileInfo->currentIndex().column(), ListColRightItem);
  TypeAtFocus("р4.txt");
  Click(w, 2, ListColNumber);
  TypeAtFocus("3й");  // "3" begins the number of row 3
  Click(w, 1, ListColLeftMark);
  TypeAtFocus("б");
  EXPECT_EQ(Dump(), (Lines{"1||б|r1|", "2||b|3й|", "3||c|r3|", "4|||р4.txt|", "||||"}));
}

// The keys people press in the lists, each followed by a path typed at the keyboard: Enter on any
// row makes the empty row at the end current (the rows below the one it was pressed on keep their
// paths), and Ins inserts a row as Alt+Ins does, which takes the path. After Alt+Del (the table's
// rows) or Shift+Alt+Del (the cells of one list) the row moved up into the deleted one's place is
// shown current and the path goes after its text: it never writes over a path the user did not
// choose.
TEST_F(ListWindow, AfterEachKeyThePathGoesIntoTheRowTheKeysChose) {
  const Lines added{"1||a||", "2||b||", "3||c||", "4||/p/x.txt||", "||||"};
  const struct {
    const char* What;
    int Row;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    Lines Rows;
  } cases[] = {
      {"Enter on the first row", 1, Qt::Key_Return, Qt::NoModifier, added},
      {"Enter on a middle row", 2, Qt::Key_Return, Qt::NoModifier, added},
      {"Ins on a middle row", 2, Qt::Key_Insert, Qt::NoModifier, {"1||a||", "2||/p/x.txt||", "3||b||", "4||c||", "||||"}},
      {"Alt+Del on a middle row", 2, Qt::Key_Delete, Qt::AltModifier, {"1||a|r1|", "2||c/p/x.txt|r3|", "||||"}},
      {"Shift+Alt+Del on a middle row", 2, Qt::Key_Delete, Qt::ShiftModifier | Qt::AltModifier,
       {"1||a|r1|", "2||c/p/x.txt|r2|", "3|||r3|", "||||"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Mods & Qt::AltModifier)
      Fill({"a", "b", "c"}, {"r1", "r2", "r3"});
    else
      Fill({"a", "b", "c"});
    TFormUpdateFile* w = ShowWindow();
    Click(w, c.Row, ListColLeftItem);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), c.Key, c.Mods);
    // The cell shown as chosen is the current one: no cell of another row is.
    for (const QModelIndex& chosen : w->sgFileInfo->selectionModel()->selectedIndexes())
      EXPECT_EQ(chosen.row(), w->sgFileInfo->currentIndex().row()) << "row " << chosen.row() + 1 << " shown as chosen";
    TypeAtFocus("/p/x.txt");
    EXPECT_EQ(Dump(), c.Rows);
    delete w;
  }
}

// Pairs of paths typed as people type them: left, Tab, right, Enter, the next pair; Tab past the
// last path goes into the row at the end. Paths pasted as lines are rows of their own, a tab
// parting the left path from the right one; nothing of them is dropped and nothing outside the
// lists changes.
TEST_F(ListWindow, PairsTypedOrPastedAsLinesTakeARowEach) {
  Fill({"a", "b"}, {"r1", "r2"});
  TFormUpdateFile* w = ShowWindow();
  Click(w, 2, ListColRightItem);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  TypeTableAtFocus("c\tr3\nd\tr4");
  EXPECT_EQ(Dump(), (Lines{"1||a|r1|", "2||b|r2|", "3||c|r3|", "4||d|r4|", "||||"}));
  Click(w, 5, ListColLeftItem);
  QGuiApplication::clipboard()->setText(QStringLiteral("e\tr5\nf\tr6\n"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Dump(), (Lines{"1||a|r1|", "2||b|r2|", "3||c|r3|", "4||d|r4|", "5||e|r5|", "6||f|r6|", "||||"}));
}

// Esc while a cell is edited takes the edit back and leaves the window open; the next Esc closes
// it, the lists as they were.
TEST_F(ListWindow, EscWhileACellIsEditedTakesTheEditBackFirst) {
  Fill({"a", "b", "c"});
  TFormUpdateFile* w = ShowWindow();
  Click(w, 2, ListColLeftItem);
  TypeAtFocus("/x");
  EXPECT_EQ(Dump()[1], "2||b/x||");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Dump()[1], "2||b||");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Items(0), (Lines{"a", "b", "c"}));
}

TEST_F(ListWindow, ClosingHidesOnlyAnAbortFreesTheListsAndWritesTheModes) {
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[UpdateFile]\r\nRRead=1\r\n"));
  TFormUpdateFile* w = ShowWindow();
  EXPECT_FALSE(w->hmOpt1_6->isChecked());
  EXPECT_TRUE(w->hmOpt2_6->isChecked());
  Fill({"a"});
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(GetFormUpdateFile(), w);
  EXPECT_EQ(Items(0), Lines{"a"});
  w->hmOpt1_7->setChecked(true);
  w->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormUpdateFile, nullptr);
  EXPECT_EQ(FileLists, nullptr);
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("UpdateFile", "LWrite", "?"), "1");
  EXPECT_EQ(ini.ReadString("UpdateFile", "RRead", "?"), "1");
  // A new window starts with empty lists.
  TFormUpdateFile* again = GetFormUpdateFile();
  EXPECT_TRUE(again->hmOpt1_7->isChecked());
  EXPECT_TRUE(IsFileListEmpty(0));
}

TEST_F(ListWindow, ListsFilledBeforeTheWindowShowInIt) {
  ASSERT_TRUE(LoadFileList(Fixture("list10_win.txt"), 1, false));
  TFormUpdateFile* w = ShowWindow();
  EXPECT_EQ(w->GridModel->rowCount(), 11);
  EXPECT_EQ(Shown(w, 10, ListColRightItem), Items(1)[9]);
  // Clearing the list the editor stands on hides the editor.
  Click(w, 2, ListColRightItem);
  ASSERT_TRUE(w->edFileInfo->isVisible());
  w->hmOpt2_5->trigger();
  EXPECT_FALSE(w->edFileInfo->isVisible());
  EXPECT_EQ(w->GridModel->rowCount(), 1);
  EXPECT_EQ(Header(w, ListColRightItem), "ПРАВЫЙ СПИСОК");
}

TEST_F(ListWindow, TheListColumnsShareTheWidth) {
  TFormUpdateFile* w = ShowWindow();
  w->resize(800, 400);
  QApplication::processEvents();
  const int rest = w->sgFileInfo->width() - 22 - 18 - 20 - 32;
  EXPECT_EQ(w->sgFileInfo->columnWidth(ListColLeftItem), rest / 2);
  EXPECT_EQ(w->sgFileInfo->columnWidth(ListColRightItem), rest - rest / 2);
  EXPECT_EQ(FileLists->ColWidths[ListColLeftItem], rest / 2);
}

// At its first size, in either language, the menu bar shows every menu, "Правка" and "Помощь"
// among them, with no overflow arrow, and the last one ("Помощь") has the room after it that the
// first has before it, so it does not run into the window's edge.
TEST_F(ListWindow, TheMenuBarShowsEveryMenu) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  for (const char* lang : {"RU", "EN"}) {
    SCOPED_TRACE(lang);
    InterfaceLang = lang;
    TFormUpdateFile* w = ShowWindow();
    QApplication::processEvents();
    const QRect bar = w->mnUpdateFile->rect();
    for (QAction* a : w->mnUpdateFile->actions())
      EXPECT_TRUE(bar.contains(w->mnUpdateFile->actionGeometry(a))) << a->text().toStdString();
    const QRect first = w->mnUpdateFile->actionGeometry(w->mnUpdateFile->actions().front());
    const QRect last = w->mnUpdateFile->actionGeometry(w->mnUpdateFile->actions().back());
    EXPECT_GE(bar.right() - last.right(), first.left() - bar.left()) << last.right() << " of " << bar.right();
    EXPECT_EQ(w->mnUpdateFile->width(), w->width());
    delete FormUpdateFile;
  }
  InterfaceLang = "RU";
}

// A long item is shown as paths are shortened: the root, ".../", and the trailing parts that fit,
// the file name last; an item that fits, and the item itself, stay whole.
TEST_F(ListWindow, LongItemsAreShortenedToTheirLastParts) {
  TFormUpdateFile* w = ShowWindow();
  const QFontMetrics metrics = w->sgFileInfo->fontMetrics();
  const QString item = QStringLiteral("/home/user/документы/проекты/2026/отчёт о работе.txt");
  struct Case {
    int chars;         // the room, in widths of "x"
    const char* shown;
  } cases[] = {
      {80, "/home/user/документы/проекты/2026/отчёт о работе.txt"},
      {40, "/.../проекты/2026/отчёт о работе.txt"},
      {30, "/.../2026/отчёт о работе.txt"},
      {24, "/.../отчёт о работе.txt"},
  };
  for (const Case& c : cases) {
    const int room = c.chars * metrics.horizontalAdvance(QLatin1Char('x'));
    const QString shown = ShownListItem(item, metrics, room);
    EXPECT_EQ(shown, ToQt(c.shown)) << c.chars;
    EXPECT_LE(metrics.horizontalAdvance(shown), room) << c.chars;
  }
  // The cells of both lists show their items this way.
  EXPECT_NE(w->sgFileInfo->itemDelegateForColumn(ListColLeftItem), w->sgFileInfo->itemDelegate());
  EXPECT_NE(w->sgFileInfo->itemDelegateForColumn(ListColRightItem), w->sgFileInfo->itemDelegate());
}

// "Расширенная информация" of the list window names each file in a column of twenty characters:
// the file's name stays whole when it fits there (quotes and all), a longer one keeps its start
// and its extension.
TEST_F(ListWindow, TheExtendedReportShowsTheFileNamesWhole) {
  TFormUpdateFile* w = ShowWindow();
  const std::string quoted = WriteFile("Новый \"файл\".dat", "x\r\n");
  const std::string longName = WriteFile("Очень длинное имя файла отчета.txt", "x\r\n");
  const std::string shortName = WriteFile("a.txt", "x\r\n");
  ASSERT_GT(quoted.size(), 20u);
  Fill({quoted, longName, shortName});
  ModalDriver driver;
  Lines lines;
  driver.Then([&](QWidget* dialog) {
    auto* viewer = qobject_cast<TFormShowFile1*>(dialog);
    ASSERT_NE(viewer, nullptr);
    lines = viewer->Lines();
    viewer->reject();
  });
  w->hmOpt1_8->trigger();
  ASSERT_GE(lines.size(), 8u);
  // The column after the row number, 20 characters and 3 blanks.
  const auto column = [&](size_t row) { return Trim(lines[row].substr(7, 23)); };
  EXPECT_EQ(column(5), ".../Новый \"файл\".dat");
  const std::string cut = "Очень длинное и…";  // the ellipsis is one character
  EXPECT_EQ(column(6), cut + ".txt");
  EXPECT_EQ(column(7), ShortenPath(shortName, 20));
  EXPECT_EQ(driver.Unexpected(), 0);
}

class SelectListDialog : public ListWindow {
 protected:
  ModalDriver driver;
};

TEST_F(SelectListDialog, NumbersAreCheckedAgainstTheList) {
  TFormSelectList* d = GetFormSelectList();
  EXPECT_EQ(FromQt(d->edListItem->text()), "-1");
  EXPECT_TRUE(d->rbListType0->isChecked());
  // No lists: an error and Cancel.
  d->show();
  QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Нет списка файлов"});
  EXPECT_EQ(d->result(), mrCancel);

  Fill({"a", "b", "c"}, {"/home/user/right.txt"});
  struct Case {
    const char* text;
    const char* error;  // nullptr: the dialog closes with OK
  };
  const Case cases[] = {
      {"x", "Ошибка в числовом параметре"},
      {"0", "Ошибка в числовом параметре"},
      {"5", "Размер списка меньше заданного номера"},
      {"99999999999", "Размер списка меньше заданного номера"},
      {"4", nullptr},  // the trailing empty row exists
      {"2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestUi().Clear();
    d->show();
    d->setResult(mrNone);
    d->edListItem->setText(QString::fromLatin1(c.text));
    QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
    if (c.error) {
      EXPECT_EQ(TestUi().Texts("message"), Lines{c.error});
      EXPECT_TRUE(d->isVisible());
    } else {
      EXPECT_TRUE(TestUi().Texts("message").empty());
      EXPECT_EQ(d->result(), mrOk);
      EXPECT_FALSE(d->isVisible());
    }
  }
  // "-1" takes the item the run is at, at least 1.
  d->show();
  d->edListItem->setText(QStringLiteral("-1"));
  QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  EXPECT_EQ(FromQt(d->edListItem->text()), "1");
  CreateEditRec();
  EDR->ListIndex = 3;
  d->show();
  d->edListItem->setText(QStringLiteral("-1"));
  QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  EXPECT_EQ(FromQt(d->edListItem->text()), "3");
  EXPECT_EQ(d->ItemNumber(), 3);
  // The status bar names the chosen list's item.
  d->edListItem->setText(QStringLiteral("1"));
  d->rbListType1->setChecked(true);
  EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "Файл: /home/user/right.txt");
  EXPECT_EQ(d->ListSide(), 1);
}

TEST_F(SelectListDialog, TheNumberIsClickedInTheListWindow) {
  Fill({"a", "b", "c", "d"});
  TFormSelectList* d = GetFormSelectList();
  d->show();
  driver.Then([](QWidget* w) {
    auto* lists = qobject_cast<TFormUpdateFile*>(w);
    ASSERT_NE(lists, nullptr);
    QTest::mouseClick(lists->sgFileInfo->viewport(), Qt::LeftButton, {}, CellCentre(lists, 3, ListColLeftItem));
  });
  QTest::mouseClick(d->bbShowList, Qt::LeftButton);
  EXPECT_EQ(FromQt(d->edListItem->text()), "3");
  EXPECT_FALSE(FormUpdateFile->isVisible());
  EXPECT_FALSE(FormUpdateFile->RowPicked);
  EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "Файл: c");
  EXPECT_EQ(driver.Unexpected(), 0);
}

// The menus of sorting, selecting, comparing, exchanging and the report, as a user reaches them:
// the size dialog driven with the mouse, every removal one step of "Отменить", the report shown
// in the text viewer, every command's line recorded.
TEST_F(SelectListDialog, SortSelectCompareExchangeAndReportFromTheMenus) {
  const QDateTime when(QDate(2024, 4, 2), QTime(10, 15));
  const std::string a = MakeFile("a.txt", 2048, when);
  const std::string b = MakeFile("B.txt", 100, when);
  const std::string c = MakeFile("c.txt", 5000, when);
  Fill({c, b, a}, {"/x/a.txt", "/y/c.txt"});
  TFormUpdateFile* w = ShowWindow();
  ListScriptLineWriter = RecordScriptLine;
  ASSERT_TRUE(BeginScriptRecording(Dir() + "script.scr", false));

  w->hmOpt1_51b->trigger();
  EXPECT_EQ(Items(0), (Lines{a, b, c}));
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Левый список отсортирован по алфавиту");
  EXPECT_EQ(Shown(w, 1, ListColLeftItem), a);

  // "Выбрать ..." -> "По размеру файлов": not less than 2 КБ.
  driver.Then([](QWidget* dialog) {
    auto* d = qobject_cast<TFormSelectSizeFile*>(dialog);
    ASSERT_NE(d, nullptr);
    d->seSize->selectAll();
    QTest::keyClicks(d->seSize, QStringLiteral("2"));
    QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  });
  w->hmOpt1_52a->trigger();
  EXPECT_EQ(Items(0), (Lines{a, c}));
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Выборка файлов из левого списка закончена");
  ASSERT_TRUE(w->aRetLst1->isEnabled());
  w->aRetLst1->trigger();
  EXPECT_EQ(Items(0), (Lines{a, b, c}));
  w->aRetLst2->trigger();
  EXPECT_EQ(Items(0), (Lines{a, c}));

  w->hmOpt3_1->trigger();
  EXPECT_EQ(Shown(w, 1, ListColLeftMark), "*");
  EXPECT_EQ(Shown(w, 2, ListColLeftMark), "*");
  EXPECT_EQ(Shown(w, 2, ListColRightMark), "*");
  w->hmOpt4->trigger();
  EXPECT_EQ(Items(0), (Lines{"/x/a.txt", "/y/c.txt"}));
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Списки конвертированы");

  // The report of the right list (the left one before the exchange).
  driver.Then([&](QWidget* dialog) {
    auto* viewer = qobject_cast<TFormShowFile1*>(dialog);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(FromQt(viewer->windowTitle()), "Расширенная информация по правому списку");
    const Lines lines = viewer->Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5].substr(30), "    2048/non      02.04.2024   10:15");
    EXPECT_EQ(FromQt(viewer->sbMesg->currentMessage()), "Для двоичного файла:  стр (число строк) = non");
    viewer->reject();
  });
  w->hmOpt2_8->trigger();
  EXPECT_EQ(FormShowFile1, nullptr);

  ScriptRecording = false;
  EXPECT_EQ(ListFileLines(ReadFile(ScriptFileName)), (Lines{">СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ: 2", "[ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ]",
                             "/1/режим выбора размера (индекс): 0", "/2/размер файла: 2",
                             "/3/размер в байтах (признак): 0", "/4/размер в килобайтах (признак): 1",
                             "/5/номер колонки (идентификация списка): 2", ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ",
                             ">СРАВНИТЬ СПИСКИ ПО ИМЕНАМ ФАЙЛОВ", ">КОНВЕРТИРОВАТЬ СПИСКИ"}));
  EXPECT_EQ(driver.Unexpected(), 0);
}

}  // namespace

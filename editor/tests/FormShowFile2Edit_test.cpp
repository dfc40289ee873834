// The editor window's editing offscreen with real key presses: a Windows-1251 file edited by
// the keys and the Edit menu's shortcuts, saved byte for byte, undone back to the file as it
// was; the jump-marker list; the refusals of the Edit menu; the tab ruler.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "foundation/CodeTables.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(ToFsPath(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class EditorEdit : public EditorWindowTest {
 protected:
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w->pbInfo, key, mods); }
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
};

TEST_F(EditorEdit, KeysEditAWindows1251FileThatSavesByteExactAndUndoes) {
  const std::string original = "Первая строка\r\nвторая\r\nтретья\r\n";
  const std::string path = WriteFile("edit1251.txt", original);
  ASSERT_TRUE(w->ShowFile(path));
  Press(Qt::Key_Delete);                           // "П" goes
  Press(Qt::Key_Down);
  Press(Qt::Key_Y, Qt::ControlModifier);           // "вторая" goes
  Press(Qt::Key_End);
  Press(Qt::Key_Return);                           // an empty line after "третья"
  Press(Qt::Key_Up);
  Press(Qt::Key_Home);
  Press(Qt::Key_Right);
  Press(Qt::Key_Backspace);                        // "т" of "третья" goes
  EXPECT_EQ(Text(), "ервая строка\r\nретья\r\n\r\n");
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_TRUE(w->Action("aRet1")->isEnabled());

  // The clipboard in Windows-1251 and the paste as lines at column 1.
  TestUi().clipboard = "Новая";
  PasteKind = 0;
  Press(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "ервая строка\r\nНовая\r\nретья\r\n\r\n");

  const std::string edited = "ервая строка\r\nНовая\r\nретья\r\n\r\n";
  // One step back gives the text before the paste, one forward the paste again.
  w->Action("aRet1")->trigger();
  EXPECT_EQ(Text(), "ервая строка\r\nретья\r\n\r\n");
  ASSERT_TRUE(w->Action("aRet2")->isEnabled());
  w->Action("aRet2")->trigger();
  EXPECT_EQ(Text(), edited);
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  EXPECT_TRUE(StrucRec.Modified);

  Press(Qt::Key_F2);
  EXPECT_EQ(ReadFile(path), edited);
  EXPECT_FALSE(StrucRec.Modified);
}

// A file whose lines end with a lone CR is shown by its lines, in the text and the wrapped view;
// Enter and a line pasted as a line put in that line end, so the file saved has no other. A file
// whose lines end with CR LF keeps a lone CR inside its line.
TEST_F(EditorEdit, AFileWhoseLinesEndWithALoneCrIsShownAndWrittenByThem) {
  const std::string original = "один кот\rдва кота\rтри\r";
  const std::string path = WriteFile("mac.txt", original);
  ASSERT_TRUE(w->ShowFile(path));
  EXPECT_EQ(StrucRec.LineCount, 3);
  EXPECT_EQ(w->PanelText(1), "  000003 : 000001 : 0");
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(w->PanelText(1), "  000003 : 000003 : 0");
  // The wrapped view's rows are the lines too.
  Press(Qt::Key_Home, Qt::ControlModifier);
  w->Action("aWTX")->trigger();
  EXPECT_EQ(StrucRec.RowCount, 3);
  const std::vector<std::string> rows = {"один кот\r", "два кота\r", "три\r"};
  ASSERT_GE(StrucRec.BriefLines.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(StrucRec.BriefLines[r].LineNum, static_cast<std::int64_t>(r) + 1) << r;
    EXPECT_EQ(StrucRec.BriefLines[r].Text, rows[r]) << r;
  }
  w->Action("aTEX")->trigger();
  // Enter at the end of line 1, and a line pasted as a line at the start of line 3.
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_End);
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(), "один кот\r\rдва кота\rтри\r");
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Home);
  TestUi().clipboard = "новая";
  PasteKind = 0;
  Press(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "один кот\r\rдва кота\rновая\rтри\r");
  EXPECT_EQ(StrucRec.LineCount, 5);
  Press(Qt::Key_F2);
  EXPECT_EQ(ReadFile(path), "один кот\r\rдва кота\rновая\rтри\r");

  const std::string crlf = "a\rb\r\nc\r\n";
  ASSERT_TRUE(w->ShowFile(WriteFile("crlf.txt", crlf)));
  EXPECT_EQ(StrucRec.LineCount, 2);
  Press(Qt::Key_End);
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(), "a\rb\r\n\r\nc\r\n");
}

// Every edit taken back from the "Правка" menu gives the file back unmodified, with "Отменить
// редакцию" off and "Вернуть редакцию" on; each is made again from the menu or the tool bar's
// "Вперед" until the last. A single edit is the history's only entry and is given back as well.
TEST_F(EditorEdit, EditsUndoneToTheFileAsItWasAreRedoneFromTheMenuAndTheToolBar) {
  const std::string original = "Первая строка\r\nвторая\r\n";
  const auto chooseEditItem = [this](const char* name) {
    QMenuBar* bar = w->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w->hmEditMenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return w->hmEditMenu->isVisible(); })) << "the menu did not open";
    QTest::mouseClick(w->hmEditMenu, Qt::LeftButton, {}, w->hmEditMenu->actionGeometry(w->Action(name)).center());
    // A click on an item that is off leaves the menu open.
    if (w->hmEditMenu->isVisible()) QTest::keyClick(w->hmEditMenu, Qt::Key_Escape);
  };
  const auto pressToolButton = [this](const char* name) {
    QWidget* button = w->tlbShowFile->widgetForAction(w->Action(name));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  };
  const std::vector<void (*)(TFormShowFile2*)> edits = {
      [](TFormShowFile2* e) { QTest::keyClick(e->pbInfo, Qt::Key_Return); },
      [](TFormShowFile2* e) { QTest::keyClick(e->pbInfo, Qt::Key_Delete); },
      [](TFormShowFile2* e) { QTest::keyClick(e->pbInfo, Qt::Key_Y, Qt::ControlModifier); },
  };
  int round = 0;
  for (const size_t count : {size_t{1}, edits.size()}) {
    for (const bool toolBar : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (toolBar ? " edits redone by the tool bar" : " edits redone by the menu"));
      // A file of its own each round: the window of a file shown again keeps its history.
      ASSERT_TRUE(w->ShowFile(WriteFile("undo" + std::to_string(++round) + ".txt", original)));
      std::vector<std::string> steps = {Text()};
      for (size_t i = 0; i < count; ++i) {
        edits[i](w);
        steps.push_back(Text());
      }
      ASSERT_NE(steps.back(), original);
      for (size_t i = count; i > 0; --i) {
        chooseEditItem("aRet1");
        EXPECT_EQ(Text(), steps[i - 1]);
        EXPECT_TRUE(w->Action("aRet2")->isEnabled()) << "after undo " << count - i + 1;
      }
      EXPECT_EQ(Text(), original);
      EXPECT_FALSE(StrucRec.Modified);
      EXPECT_FALSE(w->Action("aRet1")->isEnabled());
      for (size_t i = 1; i <= count; ++i) {
        if (toolBar) pressToolButton("aRet2");
        else chooseEditItem("aRet2");
        EXPECT_EQ(Text(), steps[i]) << "redo " << i;
        EXPECT_TRUE(w->Action("aRet1")->isEnabled());
      }
      EXPECT_TRUE(StrucRec.Modified);
      EXPECT_FALSE(w->Action("aRet2")->isEnabled());
    }
  }
}

TEST_F(EditorEdit, SelectAllCutAndPasteThroughTheShortcuts) {
  const std::string original = "альфа\r\nбета\r\n";
  ASSERT_TRUE(w->ShowFile(WriteFile("cut.txt", original)));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelLastLine, 2);
  EXPECT_EQ(w->PanelText(4), " Выделено: " + std::to_string(StrucRec.CharCount) + " байт из 2 строк");
  Press(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(TestUi().clipboard, "альфа\r\nбета");
  EXPECT_EQ(StrucRec.LineCount, 1);
  Press(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text().substr(0, original.size()), original);

  // The Edit menu refuses without a selection and in the HEX view.
  TestUi().Clear();
  w->Action("aCut")->trigger();
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Нет фрагмента вырезки");
  w->Action("aHEX")->trigger();
  TestUi().Clear();
  w->Action("aCopy")->trigger();
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "В данном режиме операция запрещена!");
}

TEST_F(EditorEdit, MarkersListedJumpedToAndCleared) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "строка " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(w->ShowFile(WriteFile("marks.txt", text)));
  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  Press(Qt::Key_Insert, Qt::AltModifier);
  Press(Qt::Key_Insert, Qt::AltModifier);
  ASSERT_EQ(w->lsbMarkPoint->count(), 1);
  EXPECT_EQ(FromQt(w->lsbMarkPoint->item(0)->text()), "  2: 2:трока 2");
  // Far below, then back by a double click on the item.
  Press(Qt::Key_End, Qt::ControlModifier);
  w->lsbMarkPointDblClick(0);
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(StrucRec.CaretX, StrucRec.CharWidth);
  EXPECT_FALSE(w->lsbMarkPoint->isVisible());
  // Ctrl+Y on the marker's line removes the marker with the line.
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w->lsbMarkPoint->count(), 0);
  Press(Qt::Key_Insert, Qt::AltModifier);
  w->pmMrkClearClick();
  EXPECT_EQ(w->lsbMarkPoint->count(), 0);
}

// A jump to a marker far to the right shifts the view by whole characters until the marker's
// column lies in the left half of the text panel, and the horizontal bar follows the shift.
TEST_F(EditorEdit, AJumpToAFarColumnShiftsTheViewToTheMarker) {
  std::string text = "x\r\n";
  for (int i = 0; i < 40; ++i) text += "0123456789";
  ASSERT_TRUE(w->ShowFile(WriteFile("far.txt", text + "\r\n")));
  const std::string line = StrucRec.Pieces.LineText(2, true);
  w->lsbMarkPoint->addItem(ToQt(JumpMarkerItem(2, 250, line)));
  w->lsbMarkPointDblClick(0);
  const int cw = StrucRec.CharWidth, half = (w->Panel2->width() - 16) / 2;
  const int x = 249 * cw + StrucRec.ViewShiftX;  // the marker's column on the panel
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(StrucRec.ViewShiftX % cw, 0);
  EXPECT_LE(x, half);
  EXPECT_GT(x, half - cw) << "shifted further than the left half needs";
  EXPECT_EQ(StrucRec.CaretX, x);
  EXPECT_EQ(w->sbHor->value(), -StrucRec.ViewShiftX / cw + 1);
  // A marker inside the panel needs no shift.
  w->lsbMarkPoint->addItem(ToQt(JumpMarkerItem(2, 5, line)));
  w->lsbMarkPointDblClick(1);
  EXPECT_EQ(StrucRec.ViewShiftX, 0);
  EXPECT_EQ(StrucRec.CaretX, 4 * cw);
}

// Alt+Del leaves the list a row and a pixel high per item.
TEST_F(EditorEdit, AltDelSizesTheListByTheRowHeight) {
  ASSERT_TRUE(w->ShowFile(WriteFile("rows.txt", "первая строка\r\nвторая\r\n")));
  for (int i = 0; i < 3; ++i) {
    Press(Qt::Key_Insert, Qt::AltModifier);
    Press(Qt::Key_Right);
  }
  ASSERT_EQ(w->lsbMarkPoint->count(), 3);
  EXPECT_EQ(w->lsbMarkPoint->height(), 3 * 18);
  Press(Qt::Key_Left);
  Press(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(w->lsbMarkPoint->count(), 2);
  ASSERT_NE(StrucRec.RowHeight + 1, 18) << "the font's row height does not tell the two sizes apart";
  EXPECT_EQ(w->lsbMarkPoint->height(), 2 * (StrucRec.RowHeight + 1));
  // A marker added again sizes it by 18 pixels an item.
  Press(Qt::Key_Insert, Qt::AltModifier);
  EXPECT_EQ(w->lsbMarkPoint->height(), 3 * 18);
}

TEST_F(EditorEdit, TabRulerSetsStopsAndXPutsThemBack) {
  ASSERT_TRUE(w->ShowFile(WriteFile("tabs.txt", "a\r\n")));
  const std::vector<std::string> before = w->TabStops();
  Press(Qt::Key_F8);
  ASSERT_TRUE(w->PanelTab->isVisible());
  EXPECT_EQ(w->PanelText(4), "Для установки или снятия табулятора определите позицию курсора и нажмите кнопку Enter");
  const int start = w->TabRulerColumn;
  for (int i = 0; i < 3; ++i) QTest::keyClick(w->edTab, Qt::Key_Right);
  QTest::keyClick(w->edTab, Qt::Key_Return);
  EXPECT_EQ(w->TabRulerColumn, start + 3);
  EXPECT_NE(w->TabStops(), before);
  // The editing keys rest while the ruler is open.
  const std::string text = StrucRec.Pieces.Read(0, StrucRec.Pieces.Size());
  QTest::keyClick(w->edTab, Qt::Key_Delete);
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), text);
  // Enter again takes the stop away; "X" restores what there was when the ruler opened.
  QTest::keyClick(w->edTab, Qt::Key_Return);
  QTest::keyClick(w->edTab, Qt::Key_Return);
  w->PanelTab->findChild<QPushButton*>(QStringLiteral("bbTab1"))->click();
  EXPECT_FALSE(w->PanelTab->isVisible());
  EXPECT_EQ(w->TabStops(), before);
  EXPECT_EQ(w->PanelText(4), "");
  // "@" clears all, "Ok" keeps what was set.
  Press(Qt::Key_F8);
  QTest::keyClick(w->edTab, Qt::Key_Return);
  w->PanelTab->findChild<QPushButton*>(QStringLiteral("bbTab2"))->click();
  EXPECT_TRUE(w->TabStops().empty());
  QTest::keyClick(w->edTab, Qt::Key_Return);
  w->PanelTab->findChild<QPushButton*>(QStringLiteral("bbTab3"))->click();
  EXPECT_EQ(w->TabStops().size(), 1u);
}

TEST_F(EditorEdit, JustifiedKoi8rParagraphsSaveAsKoi8rAndOneUndoes) {
  const std::string para1 = "Первый абзац текста содержит несколько длинных слов для переноса";
  const std::string para2 = "Второй абзац тоже нужно выровнять по ширине шаблона";
  const std::string win = "0123456789012345678901234\r\n\r\n" + para1 + "\r\n\r\n" + para2 + "\r\n\r\n1. пункт\r\n";
  const std::string path = WriteFile("just.txt", RecodeByTable(win, TabWinKoi));
  ASSERT_TRUE(w->ShowFile(path));
  w->Action("aKOI8r")->trigger();
  // Before any template the keys warn.
  TestUi().Clear();
  Press(Qt::Key_F8, Qt::ControlModifier);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Не заданы параметры переноса строк");
  EXPECT_FALSE(StrucRec.Modified);

  Press(Qt::Key_F7, Qt::ShiftModifier);  // line 1 is the template: 25 wide
  EXPECT_EQ(StrucRec.JustifyWidth, 25);
  auto toLine = [&](int line) {
    Press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < line; ++i) Press(Qt::Key_Down);
  };
  toLine(3);
  Press(Qt::Key_F9, Qt::ControlModifier);
  // The paragraph's lines until the blank one: each but the last exactly the template's width;
  // a word cut at a syllable ends its line with "-".
  auto paragraph = [&](std::int64_t from) {
    std::vector<std::string> out;
    for (std::int64_t n = from; n <= StrucRec.LineCount; ++n) {
      const std::string l = DecodeFromFileCodePage(StrucRec, GetLineTextChain(StrucRec, n, true));
      if (l.empty()) break;
      out.push_back(l);
    }
    return out;
  };
  const std::vector<std::string> p1 = paragraph(3);
  ASSERT_GE(p1.size(), 3u);
  std::string words;
  for (size_t i = 0; i < p1.size(); ++i) {
    if (i + 1 < p1.size()) {
      EXPECT_EQ(p1[i].size(), 25u) << p1[i];
    }
    std::string l = p1[i];
    while (l.find("  ") != std::string::npos) l.erase(l.find("  "), 1);
    if (!l.empty() && l.back() == '-') l.pop_back();
    else if (i + 1 < p1.size()) l += ' ';
    words += l;
  }
  EXPECT_EQ(words, para1);  // no word lost, the hyphens only at line ends
  const std::int64_t second = 3 + static_cast<std::int64_t>(p1.size()) + 1;
  EXPECT_EQ(paragraph(second), std::vector<std::string>{para2});
  const std::string afterFirst = StrucRec.Pieces.Read(0, StrucRec.Pieces.Size());

  toLine(static_cast<int>(second));
  Press(Qt::Key_F9, Qt::ControlModifier);
  EXPECT_GT(paragraph(second).size(), 1u);
  w->Action("aRet1")->trigger();  // the second paragraph as it was
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), afterFirst);

  Press(Qt::Key_F2);
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved, afterFirst);
  EXPECT_NE(saved.find(RecodeByTable(para2, TabWinKoi)), std::string::npos);
}

TEST_F(EditorEdit, TheMarkerButtonFollowsTheListAndShowsIt) {
  ASSERT_TRUE(w->ShowFile(WriteFile("marks.txt", "one\r\ntwo\r\n")));
  QAction* mark = w->Action("tbMark");
  EXPECT_FALSE(mark->isEnabled());
  EXPECT_EQ(w->ActionPicture("tbMark"), 58);
  Press(Qt::Key_Insert, Qt::AltModifier);
  ASSERT_EQ(w->lsbMarkPoint->count(), 1);
  EXPECT_TRUE(mark->isEnabled());
  EXPECT_EQ(w->ActionPicture("tbMark"), 57);
  const bool shown = w->lsbMarkPoint->isVisible();
  mark->trigger();
  EXPECT_NE(w->lsbMarkPoint->isVisible(), shown);
  mark->trigger();
  EXPECT_EQ(w->lsbMarkPoint->isVisible(), shown);
  // Removing the last marker, or clearing the list, gives the second picture back.
  Press(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(w->lsbMarkPoint->count(), 0);
  EXPECT_EQ(w->ActionPicture("tbMark"), 58);
  Press(Qt::Key_Insert, Qt::AltModifier);
  w->pmMrkClearClick();
  EXPECT_FALSE(mark->isEnabled());
}

TEST_F(EditorEdit, ClosingWithTheTabRulerOpenPutsItsStopsBack) {
  ASSERT_TRUE(w->ShowFile(WriteFile("ruler.txt", "a\r\n")));
  const std::vector<std::string> before = w->TabStops();
  Press(Qt::Key_F8);
  QTest::keyClick(w->edTab, Qt::Key_Right);
  QTest::keyClick(w->edTab, Qt::Key_Return);
  ASSERT_NE(w->TabStops(), before);
  w->FormCloseQuery(TFormShowFile2::CloseByCommand);
  EXPECT_FALSE(w->PanelTab->isVisible());
  EXPECT_EQ(w->TabStops(), before);
}

TEST_F(EditorEdit, EveryKeyOfTheShortcutTableHasExactlyOneAction) {
  // Two actions of one key would take it from each other; a command not built yet holds its key
  // in a disabled action.
  const char* keys[] = {"F2",     "Shift+F2", "F3",        "Ctrl+F3",   "F4",      "Ctrl+F4",   "F5",
                        "Ctrl+F5", "F6",      "F7",        "Alt+F7",    "F8",      "Shift+F8",  "Alt+F8",
                        "F9",     "F10",      "F11",       "Ctrl+Ins",  "Shift+Ins", "Shift+Del", "Ctrl+Del",
                        "Alt+Ins", "Alt+Del", "Ctrl+S",    "Ctrl+F",    "Ctrl+R",  "Alt+G",     "Alt+T",
                        "Alt+W",  "Alt+B",    "Ctrl+T",    "Ctrl+W",    "Ctrl+B"};
  for (const char* k : keys) {
    const QKeySequence key{QLatin1String(k)};
    int holders = 0;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->shortcut() == key) ++holders;
    EXPECT_EQ(holders, 1) << k;
  }
  // A key of the table reaches its command: Shift+F8 flips the base-line grid.
  ASSERT_TRUE(w->ShowFile(WriteFile("grid.txt", "a\r\n")));
  const bool grid = w->hmBaseLineGrid->isChecked();
  Press(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_NE(w->hmBaseLineGrid->isChecked(), grid);
}

}  // namespace

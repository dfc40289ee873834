// The mouse over the editor's text, offscreen: a click places the caret (after a short line's
// end, on the last line below the text), a drag selects and the release keeps it while a plain
// click drops it, in TEX, WTX and HEX; the wheel moves a line per notch; the double click opens
// the formula or the zoom editor; the caret blinks only over the inner text; a release after a
// spelling check only ends it; the comparison's pop-up and rows come from its points; and the
// same on the big corpus file at its start, middle and end.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>

#include "editor/FormShowFile2.h"
#include "editor/MouseCaret.h"
#include "editor/SymbolSpans.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

class EditorMouse : public EditorWindowTest {
 protected:
  void Open(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(w->ShowFile(WriteProgramFile(name, bytes)));
  }
  QPoint At(int col, int row) const {
    return {col * StrucRec.CharWidth + StrucRec.CharWidth / 2, row * StrucRec.RowHeight + StrucRec.RowHeight / 2};
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->pbInfo->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w->pbInfo, &e);
  }
  void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonPress, at, b, b); }
  void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonRelease, at, b, Qt::NoButton); }
  void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
  void Click(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Press(at, b);
    Release(at, b);
  }
  // Qt's order: press, release, double click, release.
  void DoubleClick(QPoint at) {
    Click(at);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
  }
  // A drag from one cell to another along a row, a move per cell.
  void Drag(int row, int fromCol, int toCol) {
    Press(At(fromCol, row));
    for (int c = fromCol; c != toCol;) {
      c += toCol > c ? 1 : -1;
      Move(At(c, row), Qt::LeftButton);
    }
    Release(At(toCol, row));
  }
  void Wheel(int notches) {
    const QPoint at = At(3, 3);
    QWheelEvent e{QPointF(at), QPointF(w->pbInfo->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false};
    QCoreApplication::sendEvent(w->pbInfo, &e);
  }
  int Cell() const { return StrucRec.CaretX / StrucRec.CharWidth; }
  int Row() const { return StrucRec.CaretY / StrucRec.RowHeight; }
};

const std::string kShort = "Первая строка\r\nдва\r\nтретья строка текста\r\n";

std::string Lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Строка номер " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(EditorMouse, ClicksPlaceTheCaretOnTheTextInTex) {
  Open("short.txt", kShort);
  // Inside a line the caret goes to the clicked cell.
  Click(At(4, 2));
  EXPECT_EQ(Cell(), 4);
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(w->PanelText(1), "  000003 : 000003 : 4");
  // Right of the short line "два": just after its last character.
  Click(At(30, 1));
  EXPECT_EQ(Cell(), 3);
  EXPECT_EQ(Row(), 1);
  // Below the last line: on the last line.
  Click(At(6, 12));
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(Cell(), 6);
  Click(At(40, 12));
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(Cell(), 20);
  EXPECT_EQ(w->PanelText(4), "");
}

TEST_F(EditorMouse, DragSelectsReleaseKeepsItAndAPlainClickDropsIt) {
  Open("short.txt", kShort);
  // Columns 3 to 8 of the third line: its characters 3 to 7 are selected.
  Drag(2, 2, 7);
  EXPECT_TRUE(MouseSelecting);
  EXPECT_EQ(StrucRec.SelFirstLine, 3);
  EXPECT_EQ(StrucRec.SelLastLine, 3);
  EXPECT_EQ(StrucRec.SelFirstCol, 3);
  EXPECT_EQ(StrucRec.SelLastCol, 7);
  EXPECT_EQ(Cell(), 7);
  EXPECT_EQ(w->PanelText(4), "");  // the release clears the message panel; the selection stays
  const QImage selected = w->ViewImage().copy();
  // A move without the button held selects nothing more.
  Move(At(12, 2));
  EXPECT_EQ(StrucRec.SelLastCol, 7);
  // A plain click drops the selection and redraws the view.
  Click(At(1, 0));
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  EXPECT_EQ(StrucRec.SelKind, 0);
  EXPECT_NE(w->ViewImage(), selected);
  EXPECT_FALSE(MouseSelecting);
  EXPECT_EQ(Cell(), 1);
  EXPECT_EQ(Row(), 0);
  // Down a column from the line start: whole lines, the selection's size on panel 4 while dragging.
  Press(At(0, 0));
  Move(At(0, 1), Qt::LeftButton);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_NE(w->PanelText(4).find("Выделено"), std::string::npos);
  Move(At(0, 2), Qt::LeftButton);
  Release(At(0, 2));
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelLastLine, 2);
}

// A drag whose pointer reports few moves, as a quick hand's does, selects from where the button
// went down to where the pointer is: along a row, over lines, past a short line's end, back to
// the left, and to the release when no move came at all. The caret stands at the selection's
// moving end, and Ctrl+Ins copies what is selected.
TEST_F(EditorMouse, AQuickDragSelectsUpToThePointerHoweverFewMovesArrive) {
  const std::string text = "Блоки текста здесь и там\r\nвторая строка\r\nтри\r\nчетвертая строка текста\r\n";
  struct TSel {
    std::int64_t first;
    TPos firstCol;
    std::int64_t last;
    TPos lastCol;
  };
  const struct {
    const char* name;
    TCell press;
    std::vector<TCell> moves;
    TCell release;
    TSel sel;
    TCell caret;
    std::string copied;
  } drags[] = {
      {"three moves over 18 characters", {0, 0}, {{6, 0}, {12, 0}, {18, 0}}, {18, 0}, {1, 1, 1, 18}, {18, 0},
       "Блоки текста здесь"},
      {"one move three lines down and right", {3, 0}, {{9, 3}}, {9, 3}, {1, 4, 4, 9}, {9, 3},
       "ки текста здесь и там\r\nвторая строка\r\nтри\r\nчетвертая"},
      {"no move, the release further on", {2, 1}, {}, {10, 1}, {2, 3, 2, 10}, {10, 1}, "орая стр"},
      {"past the end of a short line", {0, 2}, {{15, 2}}, {15, 2}, {3, 1, 3, 3}, {3, 2}, "три"},
      {"back to the left", {10, 0}, {{2, 0}}, {2, 0}, {1, 3, 1, 10}, {2, 0}, "оки текс"},
  };
  int n = 0;
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    Open("quick" + std::to_string(n++) + ".txt", text);
    Press(At(d.press.Col, d.press.Row));
    for (TCell m : d.moves) Move(At(m.Col, m.Row), Qt::LeftButton);
    Release(At(d.release.Col, d.release.Row));
    EXPECT_EQ(StrucRec.SelFirstLine, d.sel.first);
    EXPECT_EQ(StrucRec.SelFirstCol, d.sel.firstCol);
    EXPECT_EQ(StrucRec.SelLastLine, d.sel.last);
    EXPECT_EQ(StrucRec.SelLastCol, d.sel.lastCol);
    EXPECT_EQ(Cell(), d.caret.Col);
    EXPECT_EQ(Row(), d.caret.Row);
    TestUi().clipboard.clear();
    QTest::keyClick(w->pbInfo, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(TestUi().clipboard, d.copied);
  }
}

TEST_F(EditorMouse, WtxAndHexViews) {
  Open("long-line.txt", std::string(100, 'x') + "\r\nкороткая\r\n");
  w->aWTXExecute();
  ASSERT_EQ(StrucRec.ViewMode, 1);
  // Line 1 wraps at 70: row 0 holds 70 characters, row 1 the other 30.
  Click(At(50, 1));
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(Cell(), 30);
  Click(At(80, 20));
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(Cell(), 8);
  Drag(0, 1, 4);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelFirstCol, 2);
  EXPECT_EQ(StrucRec.SelLastCol, 4);

  w->aHEXExecute();
  ASSERT_EQ(StrucRec.ViewMode, 2);
  ASSERT_NE(StrucRec.SelFirstLine, 0);  // the selection goes along into HEX
  // A press in HEX makes the value-type menu the text's pop-up; the release drops the selection
  // and places the caret.
  Press(At(12, 1), Qt::RightButton);
  EXPECT_EQ(w->TextPopupMenu(), w->ppmInfo);
  Release(At(12, 1), Qt::RightButton);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  EXPECT_EQ(Cell(), 12);
  EXPECT_EQ(Row(), 1);
  // In the text views a right press opens nothing.
  w->aTEXExecute();
  Press(At(2, 1), Qt::RightButton);
  EXPECT_EQ(w->TextPopupMenu(), nullptr);
  Release(At(2, 1), Qt::RightButton);
}

TEST_F(EditorMouse, WheelMovesALinePerNotch) {
  Open("long.txt", Lines(100));
  const int rows = StrucRec.ViewRows;
  Wheel(-1);
  EXPECT_EQ(StrucRec.TopLine, 2);
  Wheel(-3);
  EXPECT_EQ(StrucRec.TopLine, 5);
  EXPECT_EQ(w->sbVer->value(), 5);
  Wheel(2);
  EXPECT_EQ(StrucRec.TopLine, 3);
  Wheel(10);
  EXPECT_EQ(StrucRec.TopLine, 1);
  // A fine wheel's half notches add up to one line.
  const QPoint at = At(1, 1);
  for (int i = 0; i < 2; ++i) {
    QWheelEvent e{QPointF(at), QPointF(at), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false};
    QCoreApplication::sendEvent(w->pbInfo, &e);
    EXPECT_EQ(StrucRec.TopLine, 1 + i);
  }
  // At the end the wheel goes no further than the last page.
  Wheel(-200);
  const std::int64_t end = StrucRec.TopLine;
  EXPECT_GE(end + rows - 1, 100);
  Wheel(-1);
  EXPECT_EQ(StrucRec.TopLine, end);
}

TEST_F(EditorMouse, DoubleClickOpensTheFormulaOrTheZoomEditor) {
  std::vector<std::string> formulas, zooms;
  ShowFormulaEditor = [&](const std::string& text) { formulas.push_back(text); };
  ShowZoomEditor = [&](const std::string& text) { zooms.push_back(text); };
  Open("formula.txt", "текст [s]x+1[/s] конец\r\nвторая\r\n");
  DoubleClick(At(10, 0));  // "x+1"
  DoubleClick(At(2, 0));   // before the formula
  DoubleClick(At(3, 1));
  ShowFormulaEditor = nullptr;
  ShowZoomEditor = nullptr;
  ASSERT_EQ(formulas.size(), 1u);
  EXPECT_EQ(formulas[0], "x+1");
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_EQ(zooms[0], "текст [s]x+1[/s] конец");
  EXPECT_EQ(zooms[1], "вторая");
  EXPECT_EQ(ScaleEditLine, 2);
  EXPECT_FALSE(TextDoubleClicked);
  EXPECT_EQ(Cell(), 3);
  EXPECT_EQ(Row(), 1);
}

TEST_F(EditorMouse, CaretBlinksOnlyOverTheInnerText) {
  Open("short.txt", kShort);
  Click(At(2, 1));
  EXPECT_TRUE(w->CaretShown());
  Move(At(5, 5));
  EXPECT_TRUE(CaretBlinkOn);
  w->Timer1Timer();
  EXPECT_FALSE(w->CaretShown());
  w->Timer1Timer();
  EXPECT_TRUE(w->CaretShown());
  w->Timer1Timer();
  // Near the scroll bars the caret stops and stays as it was last drawn.
  Move(QPoint(w->pbInfo->width() - 10, 40));
  EXPECT_FALSE(CaretBlinkOn);
  w->Timer1Timer();
  w->Timer1Timer();
  EXPECT_FALSE(w->CaretShown());
  // A command draws it visible again.
  Click(At(3, 1));
  EXPECT_TRUE(w->CaretShown());
}

TEST_F(EditorMouse, PendingStatesSwallowTheRelease) {
  Open("short.txt", kShort);
  Click(At(2, 1));
  // After a spelling check the first release only clears its state.
  SpellCheckEnded = true;
  Click(At(5, 2));
  EXPECT_FALSE(SpellCheckEnded);
  // (The press had placed the caret; the release did not put it on the text.)
  EXPECT_EQ(Row(), 2);
  // After the marker list moved the caret, moves are ignored and the release counts at the caret.
  Click(At(1, 0));
  MarkJumpClickPending = true;
  Move(At(6, 0), Qt::LeftButton);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  Release(At(9, 2));
  EXPECT_FALSE(MarkJumpClickPending);
  EXPECT_EQ(Cell(), 1);
  EXPECT_EQ(Row(), 0);
}

// A double click on an item of the jump-marker list puts the caret on its marker. The release
// that ends the double click is taken at the caret, whether it comes to the list (which had the
// press) or to the text; the user's next drag on the text selects as any drag, also when that
// release never came.
TEST_F(EditorMouse, AJumpFromTheMarkerListLeavesTheNextDragToTheText) {
  Open("lines.txt", Lines(60));
  Click(At(4, 2));
  w->hmInsMrkClick();  // line 3, column 5
  ASSERT_EQ(w->lsbMarkPoint->count(), 1);
  QWidget* list = w->lsbMarkPoint->viewport();
  const auto onList = [&](QEvent::Type type, Qt::MouseButtons held) {
    const QPoint at = w->lsbMarkPoint->visualItemRect(w->lsbMarkPoint->item(0)).center();
    QMouseEvent e(type, QPointF(at), QPointF(list->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &e);
  };
  for (const char* release : {"on the list", "on the text", "none"}) {
    SCOPED_TRACE(release);
    Wheel(-10);
    ASSERT_GT(StrucRec.TopLine, 3);
    w->tbMarkClick();
    ASSERT_TRUE(w->lsbMarkPoint->isVisible());
    onList(QEvent::MouseButtonPress, Qt::LeftButton);
    onList(QEvent::MouseButtonRelease, Qt::NoButton);
    onList(QEvent::MouseButtonPress, Qt::LeftButton);
    onList(QEvent::MouseButtonDblClick, Qt::LeftButton);
    ASSERT_FALSE(w->lsbMarkPoint->isVisible());
    EXPECT_EQ(StrucRec.TopLine, 3);
    EXPECT_EQ(Cell(), 4);
    EXPECT_EQ(Row(), 0);
    EXPECT_TRUE(MarkJumpClickPending);
    // Until the release the pointer over the text selects nothing.
    Move(At(9, 1), Qt::LeftButton);
    EXPECT_EQ(StrucRec.SelFirstLine, 0);
    if (std::string(release) == "on the list") onList(QEvent::MouseButtonRelease, Qt::NoButton);
    if (std::string(release) == "on the text") Release(At(9, 1));
    if (std::string(release) != "none") {
      EXPECT_FALSE(MarkJumpClickPending);
      EXPECT_EQ(Cell(), 4);
      EXPECT_EQ(Row(), 0);
    }
    // The next drag over the text selects (line 5, columns 4 to 8), a click then drops it.
    Drag(2, 3, 8);
    EXPECT_FALSE(MarkJumpClickPending);
    EXPECT_EQ(StrucRec.SelFirstLine, 5);
    EXPECT_EQ(StrucRec.SelLastLine, 5);
    EXPECT_EQ(Cell(), 8);
    Click(At(7, 2));
    EXPECT_EQ(StrucRec.SelFirstLine, 0);
    EXPECT_EQ(Cell(), 7);
    EXPECT_EQ(Row(), 2);
  }
}

TEST_F(EditorMouse, ComparisonRowsAndPopupsComeFromTheirPoints) {
  Open("short.txt", kShort);
  QMenu menu;
  std::vector<std::pair<int, int>> asked;
  CompareViewPopup = [&](TFormShowFile2*, int col, int row) {
    asked.emplace_back(col, row);
    return row % 3 == 1 ? &menu : nullptr;
  };
  CompareViewRowHolds = [](TFormShowFile2*, int, int row) { return row < 3; };
  StrucRec.ViewMode = 3;
  Press(At(12, 1), Qt::RightButton);
  EXPECT_EQ(w->TextPopupMenu(), &menu);
  Release(At(12, 1), Qt::RightButton);
  EXPECT_EQ(Cell(), 12);
  EXPECT_EQ(Row(), 1);
  // A left press asks nothing; the separator row and a row past its file keep the caret.
  Click(At(4, 2));
  Click(At(4, 4));
  EXPECT_EQ(Row(), 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(12, 1));
  CompareViewPopup = nullptr;
  CompareViewRowHolds = nullptr;
  StrucRec.ViewMode = 0;
}

TEST_F(EditorMouse, BigFileAtItsStartMiddleAndEnd) {
  const std::string big = "/work/corpus/big-1g.txt";
  if (!std::filesystem::exists(big)) GTEST_SKIP() << "no " << big;
  ASSERT_TRUE(w->ShowFile(big));
  // At the start: a click, a drag and the wheel.
  Click(At(3, 2));
  EXPECT_EQ(Cell(), 3);
  EXPECT_EQ(Row(), 2);
  Drag(2, 3, 6);
  EXPECT_EQ(StrucRec.SelFirstLine, 3);
  EXPECT_EQ(StrucRec.SelFirstCol, 4);
  EXPECT_EQ(StrucRec.SelLastCol, 6);
  Wheel(-2);
  EXPECT_EQ(StrucRec.TopLine, 3);
  // In the middle: the scroll bar's thumb dropped half way.
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum() / 2);
  QCoreApplication::processEvents();
  Click(At(2, 4));
  EXPECT_EQ(Row(), 4);
  Drag(4, 2, 5);
  EXPECT_NE(StrucRec.SelFirstLine, 0);
  EXPECT_EQ(StrucRec.SelLastCol - StrucRec.SelFirstCol, 2);
  Wheel(-1);
  // At the end: Ctrl+End shows the last lines; a click below them takes the last line.
  int key = VkEnd;
  w->FormKeyDown(w, key, ssCtrl);
  Click(At(1, StrucRec.ViewRows));
  const int last = Row();
  EXPECT_LE(last, StrucRec.ViewRows / 2 + 1);
  Wheel(-1);
  Click(At(1, StrucRec.ViewRows));
  EXPECT_LE(Row(), last);
}

}  // namespace

// The editor window offscreen on a file of one long line: letters typed in its middle, Ctrl+End
// and a switch of the view cost the text structure what they cost in a short line, not a walk
// over the line.
#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "editor/FormShowFile2.h"
#include "foundation/testing/TypeText.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

class EditorLongLine : public EditorWindowTest {
 protected:
  // Opens a file of one line of `size` bytes ("кот и пёс " over and over) in the wrapped view,
  // counted to its end.
  void Open(const std::string& name, size_t size) {
    const std::string unit = "кот и пёс ";
    std::string text;
    while (text.size() < size) text += unit;
    text.resize(size);
    ASSERT_TRUE(w->ShowFile(WriteProgramFile(name, text)));
    AdvanceIndex(StrucRec, 0);
    if (StrucRec.ViewMode != 1) w->Action("aWTX")->trigger();
    ASSERT_EQ(StrucRec.ViewMode, 1);
  }
  void Click(int col, int row) {
    const QPoint at(col * StrucRec.CharWidth + StrucRec.CharWidth / 2, row * StrucRec.RowHeight + StrucRec.RowHeight / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), QPointF(w->pbInfo->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w->pbInfo, &e);
    }
  }
  std::int64_t Work() const { return StrucRec.Pieces.WorkDone(); }

  // The chain's work for each step a user takes on the open file.
  struct Costs {
    std::int64_t typing = 0, end = 0, views = 0;
  };
  // The scroll bar dropped in the middle of the text, a click on the fourth row, ten letters
  // typed there (they stand where the click put the caret, in their order); Ctrl+End; the TEX
  // view and back to WTX, the HEX view and back.
  Costs Steps() {
    Costs c;
    w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum() / 2);
    Click(5, 3);
    if (!StrucRec.InsertMode) QTest::keyClick(w->pbInfo, Qt::Key_Insert);
    const TPos at = StrucRec.BriefLines.at(3).Column + 5;
    const std::int64_t line = StrucRec.BriefLines.at(3).LineNum;
    TLineInfo info;
    EXPECT_TRUE(StrucRec.Pieces.Line(line, info, false));
    std::int64_t before = Work();
    TypeText(w->pbInfo, "середина");
    c.typing = Work() - before;
    EXPECT_EQ(StrucRec.Pieces.Read(info.Start + at, 8), "середина");
    before = Work();
    QTest::keyClick(w->pbInfo, Qt::Key_End, Qt::ControlModifier);
    c.end = Work() - before;
    // The text's last row in view.
    EXPECT_LE(StrucRec.TopRow, StrucRec.RowCount);
    EXPECT_LT(StrucRec.RowCount, StrucRec.TopRow + StrucRec.ViewRows);
    before = Work();
    for (const char* view : {"aTEX", "aWTX", "aHEX", "aWTX"}) w->Action(view)->trigger();
    c.views = Work() - before;
    EXPECT_EQ(StrucRec.ViewMode, 1);
    return c;
  }
};

TEST_F(EditorLongLine, KeysInTheMiddleOfALongLineCostWhatTheyCostInAShortOne) {
  Open("short.txt", 1024);
  if (HasFatalFailure()) return;
  const Costs small = Steps();
  delete FormShowFile2;
  w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  // 4 MiB: a walk over the line at any of the steps would cost millions.
  Open("long.txt", 4 << 20);
  if (HasFatalFailure()) return;
  const Costs large = Steps();
  const std::int64_t slack = 128 << 10;
  EXPECT_LE(large.typing, 2 * small.typing + slack) << "ten letters: " << small.typing << " in the short line";
  EXPECT_LE(large.end, 2 * small.end + slack) << "Ctrl+End: " << small.end << " in the short line";
  EXPECT_LE(large.views, 2 * small.views + slack) << "TEX, HEX and back: " << small.views << " in the short line";
}

}  // namespace

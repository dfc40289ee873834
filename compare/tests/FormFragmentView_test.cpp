// The comparison by fragments in the editor window offscreen, started as the comparison
// dialog's page "По фрагментам" will start it: two windows side by side, moved lines and
// differing words in the difference colour, a cut word with ">" and its notice once, PgDn and
// PgUp by screen pages, a resize that recomputes the window width, Esc in the matcher and Esc in
// the view giving the editor's file back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <filesystem>
#include <functional>

#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "compare/FragmentView.h"
#include "editor/FormShowFile2.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/CompareWindows.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
}

// A pixel of the colour, or close to it (thin diagonal strokes are smoothed), in the strip.
bool HasColour(const QImage& image, QRect strip, QColor colour) {
  for (int y = strip.top(); y <= strip.bottom(); ++y)
    for (int x = strip.left(); x <= strip.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 48)
        return true;
    }
  return false;
}

// The strip of cells of a screen row from a column on.
QRect Cells(int col, int row, int count) {
  return QRect(col * StrucRec.CharWidth, row * StrucRec.RowHeight, count * StrucRec.CharWidth, StrucRec.RowHeight);
}

TEST(FormFragmentView, TwoWindowsKeysResizeAndTheParkedFile) {
  fs::remove(ToFsPath(ProgramFile("Korvix.ini")));
  TestUi().Clear();
  RegisterCompareViews();
  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("own.txt", "own text\r\n")));
  StrucRec.CaretX = 31;
  StrucRec.CaretY = 20;
  const std::string own = StrucRec.FileName;

  // Row 0: "x" moved ("*"); row 1: "a" pairs with F2's "a"; row 2: x alone ("*"), then a line with
  // one differing word and a line with a word longer than any window.
  const std::string longWord(300, 'w');
  const std::string a = "x\r\na\r\nsame words here\r\n" + longWord + " tail\r\n";
  const std::string b = "a\r\nx\r\nsame other here\r\n" + longWord + " tail\r\n";
  ASSERT_TRUE(StartFragmentCompare(w, WriteProgramFile("fa.txt", a), WriteProgramFile("fb.txt", b), {}));
  EXPECT_EQ(StrucRec.ViewMode, 4);
  const int cw = StrucRec.CharWidth;
  const int width = FragRec.ColumnWidth;
  EXPECT_EQ(width, FragColumnWidthOf(w->pbInfo->width() / cw));
  EXPECT_EQ(FragRec.Grid[0].Mark, "*");
  EXPECT_EQ(w->PanelText(4), "Сравнение файлов: fa.txt(" + std::to_string(a.size()) + "бт)  и  fb.txt(" +
                                  std::to_string(b.size()) + "бт)");
  const QImage& image = w->ViewImage();
  // The picture and the horizontal bar span the two windows with their labels, the bar at its start.
  EXPECT_EQ(image.width(), (width + 15) * 2 * cw);
  EXPECT_EQ(w->sbHor->maximum(), (width + 15) * 2);
  EXPECT_EQ(w->sbHor->value(), 1);
  const QColor dif = ColourOfBgr(StrucRec.ClrDif), f2 = ColourOfBgr(StrucRec.ClrF2);
  const QColor spc = ColourOfBgr(StrucRec.ClrSpc);
  const int x2 = width + 11;  // the F2 window
  // The moved "a" of F2 on screen row 0 in ClrDif; the pair on row 1 in ClrF2.
  EXPECT_TRUE(HasColour(image, Cells(x2 + 10, 0, 1), dif));
  EXPECT_TRUE(HasColour(image, Cells(10, 1, 1), f2));
  EXPECT_FALSE(HasColour(image, Cells(10, 1, 1), dif));
  // Row 3: "same" in ClrF2, "words"/"other" in ClrDif on both sides.
  EXPECT_TRUE(HasColour(image, Cells(10, 3, 4), f2));
  EXPECT_TRUE(HasColour(image, Cells(15, 3, 5), dif));
  EXPECT_TRUE(HasColour(image, Cells(x2 + 15, 3, 5), dif));
  // Row 4: the long word cut with ">" after the window's width, the notice once.
  EXPECT_TRUE(HasColour(image, Cells(10 + width, 4, 1), spc));
  const std::vector<std::string> notice = {"Длинная лексема в файле 1; \r\nпросмотр - прогон курсора\r\nв направлении  '>'  или  '<' "};
  EXPECT_EQ(TestUi().Texts("message"), notice);
  ASSERT_EQ(FragRec.LongLines.size(), 2u);
  Key(w, Qt::Key_Right);
  EXPECT_EQ(FragRec.LongLines[0].Offset, 2);
  Key(w, Qt::Key_Left);
  EXPECT_EQ(FragRec.LongLines[0].Offset, 1);
  if (const char* shot = std::getenv("KORVIX_FRAGMENT_SHOT")) w->grab().save(QString::fromLocal8Bit(shot));

  // A resize recomputes the window width and redraws the same page.
  w->resize(700, 594);
  QCoreApplication::processEvents();
  EXPECT_EQ(FragRec.ColumnWidth, FragColumnWidthOf(w->pbInfo->width() / cw));
  EXPECT_LT(FragRec.ColumnWidth, width);
  EXPECT_EQ(FragRec.TopLine2, 1);
  EXPECT_EQ(TestUi().Texts("message"), notice);

  // Esc gives the parked file back.
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_EQ(StrucRec.CaretX, 31);
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_FALSE(FragRec.Active);

  // Long files: PgDn and PgUp by screen pages, the scroll bar on the top line.
  std::string la, lb;
  for (int i = 1; i <= 200; ++i) {
    la += "line " + std::to_string(i) + "\r\n";
    lb += "line " + std::to_string(i) + (i % 7 == 0 ? " x" : "") + "\r\n";
  }
  ASSERT_TRUE(StartFragmentCompare(w, WriteProgramFile("la.txt", la), WriteProgramFile("lb.txt", lb), {}));
  const int rows = FragRec.ViewRows + 1;
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(FragRec.TopLine1, 1 + rows);
  EXPECT_EQ(w->sbVer->value(), ScrollBarValue(1 + rows, 200));
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(FragRec.TopLine1, 1);
  w->sbVerScroll(ScrollCode::LineDown, 0);
  EXPECT_EQ(FragRec.TopLine1, 2);
  Key(w, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(FragRec.PageEnded);
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.FileName, own);

  // Esc in the matcher: the message, and the editor's file stays.
  TestUi().Clear();
  TestUi().escAfter = TestUi().escChecks + 1;
  EXPECT_FALSE(StartFragmentCompare(w, WriteProgramFile("la.txt", la), WriteProgramFile("lb.txt", lb), {}));
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс сравнения файлов прерван"});
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A resize to another width after the page was scrolled into a wrapped line (the window
// maximized) draws the page whole: its top grid row from its beginning, with its line labels,
// never the rest of the line as the old width had wrapped it.
TEST(FormFragmentView, AResizeAfterScrollingIntoAWrappedLineDrawsThePageWhole) {
  TFormShowFile2* w = FreshCompareEditor(QSize(700, 500));
  std::string words;
  for (int i = 1; i <= 30; ++i) words += " word" + std::to_string(i);
  std::string rest;
  for (int i = 2; i <= 60; ++i) rest += "line " + std::to_string(i) + "\r\n";
  const std::string a = WriteProgramFile("wa.txt", "first" + words + "\r\n" + rest);
  const std::string b = WriteProgramFile("wb.txt", "first" + words + "\r\n" + rest);
  ASSERT_TRUE(StartFragmentCompare(w, a, b, {}));
  ASSERT_EQ(FragRec.Screen1[2].Line, 1);  // the first line takes three screen rows or more
  w->sbVerScroll(ScrollCode::LineDown, 0);
  ASSERT_NE(FragRec.Screen1[0].Text.substr(0, 6), "first ");  // a continuation row on top
  for (const QSize size : {QSize(940, 560), QSize(700, 500)}) {
    SCOPED_TRACE(size.width());
    const int width = FragRec.ColumnWidth;
    w->resize(size);
    QCoreApplication::processEvents();
    ASSERT_NE(FragRec.ColumnWidth, width);
    EXPECT_EQ(FragRec.Screen1[0].Text.substr(0, 6), "first ");
    EXPECT_EQ(FragRec.Screen2[0].Text.substr(0, 6), "first ");
    EXPECT_EQ(FragRec.TopLine1, 1);
    EXPECT_EQ(w->sbVer->value(), ScrollBarValue(1, CompareRec.LineCount));
    // Back into the wrapped line for the next size.
    w->sbVerScroll(ScrollCode::LineDown, 0);
  }
  Key(w, Qt::Key_Escape);
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An editor opened without a file: a comparison that ended gives back an empty view (no
// picture), and the next comparison, by fragments or by lines, still draws its page, also after
// a resize.
TEST(FormFragmentView, AComparisonAfterOneEndedInAnEmptyEditorDrawsItsPage) {
  TFormShowFile2* w = FreshCompareEditor(QSize(954, 594));
  const std::string a = WriteProgramFile("ea.txt", "first line\r\nsecond line\r\nthird line\r\n");
  const std::string b = WriteProgramFile("eb.txt", "first line\r\nsecond changed\r\n");
  const auto fragments = [&] { return StartFragmentCompare(w, a, b, {}); };
  const auto lines = [&] { return StartLineCompare(w, a, b, {}); };
  const struct {
    const char* what;
    std::function<bool()> first, second;
    int mode;
  } cases[] = {{"lines, then fragments", lines, fragments, 4}, {"fragments, then lines", fragments, lines, 3},
               {"fragments, then fragments", fragments, fragments, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.first());
    Key(w, Qt::Key_Escape);
    ASSERT_TRUE(StrucRec.FileName.empty());
    ASSERT_TRUE(c.second());
    EXPECT_EQ(StrucRec.ViewMode, c.mode);
    for (const QSize size : {QSize(954, 594), QSize(800, 560)}) {
      w->resize(size);
      QCoreApplication::processEvents();
      const QImage& image = w->ViewImage();
      ASSERT_FALSE(image.isNull());
      // The first line's text in file 1's window (the line comparison's first row is file 1's).
      const QColor ink = ColourOfBgr(c.mode == 4 ? StrucRec.ClrF2 : StrucRec.ClrF1);
      EXPECT_TRUE(HasColour(image, Cells(10, 0, 5), ink)) << size.width();
    }
    Key(w, Qt::Key_Escape);
  }
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The status bar names the character and the line under the caret in the window it stands in:
// that file's line count and the row's line, " " on an empty cell.
TEST(FormFragmentView, TheCaretsPositionInTheStatusBar) {
  TFormShowFile2* w = FreshCompareEditor(QSize(954, 594));
  ASSERT_TRUE(StartFragmentCompare(w, WriteProgramFile("sa.txt", "one two\r\nthree\r\n"),
                                   WriteProgramFile("sb.txt", "one two\r\n"), {}));
  const int cw = StrucRec.CharWidth, rh = StrucRec.RowHeight, x2 = FragRec.ColumnWidth + 21;
  const struct {
    int col, row;
    const char *chr, *place;
  } cells[] = {
      {10, 0, "  WIN: 111($6F)", "  000002 : 000001"},  // "o" of F1's first line
      {14, 0, "  WIN: 116($74)", "  000002 : 000001"},  // "t" after the delimiter
      {10, 1, "  WIN: 116($74)", "  000002 : 000002"},  // "three"
      {x2 + 4, 0, "  WIN: 116($74)", "  000001 : 000001"},
      {30, 0, " ", " "},  // past the words
      {5, 0, " ", " "},   // the line numbers
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.col);
    StrucRec.CaretX = c.col * cw + 1;
    StrucRec.CaretY = c.row * rh + 1;
    w->ShowEditStatus();
    EXPECT_EQ(w->PanelText(0), c.chr);
    EXPECT_EQ(w->PanelText(1), c.place);
  }
  // The keys refresh it.
  StrucRec.CaretX = 10 * cw + 1;
  StrucRec.CaretY = 1;
  Key(w, Qt::Key_Down);
  EXPECT_EQ(w->PanelText(1), "  000002 : 000002");
  Key(w, Qt::Key_Escape);
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

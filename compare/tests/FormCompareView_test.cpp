// The comparison by lines in the editor window offscreen, started as the comparison dialog will
// start it: view mode 3 with its labels, texts and difference marks in the drawn picture, the
// caption and the status, the keys that move both windows, and Esc giving the editor's file back
// with its caret and view through the program's own parking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "compare/LineCompare.h"
#include "editor/FormShowFile2.h"
#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "support/CompareWindows.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {


void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
}

// The colour of ClrDif ("$BBGGRR" 0xFF0000 is blue) anywhere in a cell's strip.
bool HasColour(const QImage& image, QRect strip, QColor colour) {
  for (int y = strip.top(); y <= strip.bottom(); ++y)
    for (int x = strip.left(); x <= strip.right(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

TEST(FormCompareView, ViewModeThreeKeysAndTheParkedFile) {
  fs::remove(ToFsPath(ProgramFile("Korvix.ini")));
  RegisterCompareViews();
  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  QCoreApplication::processEvents();
  // The editor's own file, with a caret, a view and an undo entry of its own.
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("own.txt", "own text\r\nsecond\r\n")));
  StrucRec.CaretX = 31;
  StrucRec.CaretY = 20;
  StrucRec.History.resize(1);
  StrucRec.HistoryIndex = 0;
  const std::string own = StrucRec.FileName;

  const std::string a = "abc\r\n12345", b = "abd\r\n";  // 10 and 5 bytes
  const std::string fa = WriteProgramFile("a.txt", a), fb = WriteProgramFile("b.txt", b);
  ASSERT_TRUE(StartLineCompare(w, fa, fb, {}));
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000001");
  EXPECT_EQ(CompareRec.Rows[1].Label, "F2:000001");
  EXPECT_EQ(FromQt(w->windowTitle()),
            "Файлы: " + ShortenPath(fa, 30) + ";  " + ShortenPath(fb, 30));
  EXPECT_EQ(w->PanelText(4), "Сравнение файлов: a.txt(10бт)  и  b.txt(5бт)");
  // The mark under column 3 of "abc" / "abd", on the border between the two rows.
  const QImage& image = w->ViewImage();
  const int cw = StrucRec.CharWidth, rh = StrucRec.RowHeight;
  const QColor dif = ColourOfBgr(StrucRec.ClrDif);
  EXPECT_TRUE(HasColour(image, QRect(12 * cw + 1, rh - 1, cw - 2, 2), dif));
  EXPECT_FALSE(HasColour(image, QRect(11 * cw + 1, rh - 1, cw - 2, 2), dif));
  // Labels in ClrSin, the texts in the colours of F1 and F2.
  EXPECT_TRUE(HasColour(image, QRect(0, 0, 9 * cw, rh), ColourOfBgr(StrucRec.ClrSin)));
  EXPECT_TRUE(HasColour(image, QRect(10 * cw, 0, 3 * cw, rh), ColourOfBgr(StrucRec.ClrF1)));
  EXPECT_TRUE(HasColour(image, QRect(10 * cw, rh, 3 * cw, rh), ColourOfBgr(StrucRec.ClrF2)));
  if (const char* shot = std::getenv("KORVIX_COMPARE_SHOT")) w->grab().save(QString::fromLocal8Bit(shot));

  // Esc with a modified compared file asks first; Cancel keeps the comparison.
  CompareRec.Cmp1.Modified = true;
  TestUi().answers = {UiAnswer::Cancel};
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_TRUE(CompareRec.Active);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  CompareRec.Cmp1.Modified = false;
  // Esc gives the parked file back with its caret, view and undo history: "Назад" is on,
  // "Вперед" off.
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_EQ(StrucRec.CaretX, 31);
  EXPECT_EQ(StrucRec.CaretY, 20);
  EXPECT_EQ(StrucRec.HistoryIndex, 0);
  EXPECT_EQ(StrucRec.History.size(), 1u);
  EXPECT_TRUE(w->Action("aRet1")->isEnabled());
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_EQ(w->PanelText(4), "");

  // Long files: PgDn, PgUp, Ctrl+End and Ctrl+Home move both windows.
  std::string la, lb;
  for (int i = 1; i <= 200; ++i) {
    la += "line " + std::to_string(i) + "\r\n";
    lb += "line " + std::to_string(i) + (i % 7 == 0 ? "x" : "") + "\r\n";
  }
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("la.txt", la), WriteProgramFile("lb.txt", lb), {}));
  const std::int64_t pairs = CompareRec.Cmp1.PageRows;
  ASSERT_GT(pairs, 1);
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 1 + pairs);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 1 + pairs);
  EXPECT_EQ(w->sbVer->value(), ScrollBarValue(1 + pairs, 200));
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 1);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 1);
  Key(w, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 200);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 200);
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000200");
  Key(w, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000001");
  // Right: inside a row's text and past its end away from the bottom the caret moves; past the
  // end of a row near the bottom both windows move on by a row, the caret staying.
  {
    const int cw = StrucRec.CharWidth, rh = StrucRec.RowHeight;
    const int bottom = (CompareRec.ViewRows - 1) / 3 * 3 + 1;
    ASSERT_LT(bottom, static_cast<int>(CompareRec.Rows.size()));
    ASSERT_EQ(CompareRec.Rows[static_cast<size_t>(bottom)].File, 2);
    const int end0 = static_cast<int>(CompareRec.Rows[0].Text.size());
    StrucRec.CaretY = 1;
    StrucRec.CaretX = (10 + end0 - 1) * cw + 1;
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_Right);
    EXPECT_EQ(StrucRec.CaretX, (10 + end0 + 1) * cw + 1);
    EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 1);
    const int endB = static_cast<int>(CompareRec.Rows[static_cast<size_t>(bottom)].Text.size());
    StrucRec.CaretY = bottom * rh + 1;
    StrucRec.CaretX = (10 + endB) * cw + 1;
    Key(w, Qt::Key_Right);
    EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 2);
    EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 2);
    EXPECT_EQ(StrucRec.CaretX, (10 + endB) * cw + 1);
    Key(w, Qt::Key_Home, Qt::ControlModifier);
  }
  // The scroll bar's line step moves both windows a row.
  w->sbVerScroll(ScrollCode::LineDown, 0);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 2);
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.FileName, own);

  // A file that cannot be compared leaves the editor's file in place.
  EXPECT_FALSE(StartLineCompare(w, fa, ProgramFile("missing.txt"), {}));
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two KOI8-R files compared line by line or by fragments look as the same texts in code page 866
// do: the comparison shows the box drawing and signs the files hold, in either code page; the
// pair read as Windows-1251 is other text.
TEST(FormCompareView, KoiAndDosFilesShowTheirCharacters) {
  const std::string a = reinterpret_cast<const char*>(u8"┌──┐ кот ░▒▓\r\n│Ёж│ └─┘ √\r\n");
  const std::string b = reinterpret_cast<const char*>(u8"┌──┐ кит ░▒▓\r\n│Ёж│ └─┘ ■\r\n");
  const struct {
    const char* view;
    std::function<bool(TFormShowFile2*, const std::string&, const std::string&)> start;
  } views[] = {
      {"lines", [](TFormShowFile2* w, const std::string& f1, const std::string& f2) { return StartLineCompare(w, f1, f2, {}); }},
      {"fragments",
       [](TFormShowFile2* w, const std::string& f1, const std::string& f2) { return StartFragmentCompare(w, f1, f2, {}); }},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    std::map<std::string, QImage> shown;
    for (const auto& [action, codec] : {std::pair{"aKOI8r", "KOI8-R"}, std::pair{"aDOS", "CP866"},
                                        std::pair{"aWIN1251", "KOI8-R"}}) {
      TFormShowFile2* w = FreshCompareEditor(QSize(954, 594));
      w->Action(action)->trigger();
      const std::string f1 = WriteProgramFile("a.txt", Iconv(a, "UTF-8", codec));
      const std::string f2 = WriteProgramFile("b.txt", Iconv(b, "UTF-8", codec));
      ASSERT_TRUE(v.start(w, f1, f2));
      EXPECT_EQ(CompareRec.CodePage, std::string(action).substr(1, 3));  // "KOI", "DOS", "WIN"
      shown[action] = w->ViewImage().copy();
      Key(w, Qt::Key_Escape);
    }
    EXPECT_EQ(shown["aKOI8r"], shown["aDOS"]);
    EXPECT_NE(shown["aKOI8r"], shown["aWIN1251"]);
  }
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The status bar follows the caret through the comparison by lines: the byte under it, its line
// and column (from 0) or, comparing binary files, its offset in the file of the row, and that
// file's name as it is on disk, which the status timer then shows again; past a row's text only
// the counts stay, and a rule row names no file.
TEST(FormCompareView, TheCaretsPositionInTheStatusBar) {
  TFormShowFile2* w = FreshCompareEditor(QSize(954, 594));
  const std::string fa = WriteProgramFile("Pos A.txt", "abc\r\n12345\r\nend\r\n");
  const std::string fb = WriteProgramFile("pos b.TXT", "abd\r\n");
  ASSERT_TRUE(StartLineCompare(w, fa, fb, {}));
  // The start: the caret's texts, the summary in panel 4.
  EXPECT_EQ(w->PanelText(0), "  WIN: 97($61)");
  EXPECT_EQ(w->PanelText(1), "  000003 : 000001 : 0");
  EXPECT_EQ(w->PanelText(4), "Сравнение файлов: Pos A.txt(17бт)  и  pos b.TXT(5бт)");
  const struct {
    int key;
    const char *chr, *place;
    std::string file;
  } moves[] = {
      {Qt::Key_Right, "  WIN: 98($62)", "  000003 : 000001 : 1", "F1: " + fa},
      {Qt::Key_Right, "  WIN: 99($63)", "  000003 : 000001 : 2", "F1: " + fa},
      {Qt::Key_Down, "  WIN: 100($64)", "  000001 : 000001 : 2", "F2: " + fb},
      {Qt::Key_Right, " ", "  000001 : 000001 : ", " "},
      {Qt::Key_Down, " ", " ", " "},  // the rule row: panel 4 as it was
      {Qt::Key_Down, "  WIN: 52($34)", "  000003 : 000002 : 3", "F1: " + fa},
      {Qt::Key_Down, " ", "  000001 : 000000 : ", " "},  // F2 has no second line
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.place);
    Key(w, m.key);
    EXPECT_EQ(w->PanelText(0), m.chr);
    EXPECT_EQ(w->PanelText(1), m.place);
    EXPECT_EQ(w->PanelText(4), m.file);
  }
  // The timer shows the file of the last text the caret stood on.
  EXPECT_EQ(w->CmpStatusText, "F1: " + fa);
  Key(w, Qt::Key_Escape);

  // Binary files: the last offset of the row's file and the byte's offset.
  CompareOptions binary;
  binary.FileType = 1;
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("ba.bin", std::string("AB\x01" "CD", 5)),
                               WriteProgramFile("bb.bin", "ABxC"), binary));
  Key(w, Qt::Key_Right);
  Key(w, Qt::Key_Right);
  EXPECT_EQ(w->PanelText(0), "  WIN: 1($01)");
  EXPECT_EQ(w->PanelText(1), "  000004 : 2($02)");
  Key(w, Qt::Key_Down);
  EXPECT_EQ(w->PanelText(0), "  WIN: 120($78)");
  EXPECT_EQ(w->PanelText(1), "  000003 : 2($02)");
  Key(w, Qt::Key_End);
  EXPECT_EQ(w->PanelText(0), " ");
  EXPECT_EQ(w->PanelText(1), "  000003 : ");
  Key(w, Qt::Key_Escape);
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

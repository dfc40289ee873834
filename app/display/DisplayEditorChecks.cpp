// Checks of the editor on a real X server: its text on the screen, its save dialog, the jump
// from its marker list, typing below a short file's end; its search and replacement through the
// run-step dialog; the comparison by lines and by fragments in its window.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "compare/CompareState.h"
#include "compare/EditorSearch.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "compare/FragmentView.h"
#include "context/ContextTable.h"
#include "editor/FormShowFile2.h"
#include "editor/MouseCaret.h"
#include "editor/StrucRec.h"
#include "editor/ViewRenderer.h"
#include "foundation/FormMenu.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"

namespace {

// The editor's text pane on the screen and the size of its character cell.
struct Pane {
  QRect rect;
  int cw = 1, rh = 1;
  QColor background;
};
Pane EditorPane() {
  return OnGui([] {
    Pane p;
    p.rect = GlobalRect(FormShowFile2->pbInfo);
    p.cw = std::max(StrucRec.CharWidth, 1);
    p.rh = std::max(StrucRec.RowHeight, 1);
    p.background = ColourOfBgr(StrucRec.ClrBgr);
    return p;
  });
}

// "Заменить ..." of the editor over the whole file with a table of one row, started with
// "Начать"; the run goes on (through the step dialog) after the search window has been answered.
void StartReplacement(const std::string& search, const std::string& replace) {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSrch_2"))->trigger(); });
  ASSERT_TRUE(Answer<TFormUpdateFile2>([&](TFormUpdateFile2* d) {
    d->SetTable(1, ContextTable::OneRow(search, replace));
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
    QTimer::singleShot(0, d->bbBegin, &QPushButton::click);
  })) << "no search window";
}

// The run-step dialog of a replacement once it waits for an answer, given a moment on the
// screen; null (a picture kept under the name) when it did not come.
TFormEditControl2* StepDialogWaiting(const char* picture) {
  const auto step = [] { return Modal<TFormEditControl2>(); };
  if (!WaitFor([&] { return step() && step()->isVisible() && !step()->Busy(); })) {
    KeepPicture(picture);
    return nullptr;
  }
  Pause(300);
  return OnGui(step);
}

// The editor normal and at the size it opens with at first (an earlier check may have left it
// otherwise).
void ShowEditorAtFirstSize() {
  const QSize first(954, 594);
  OnGui([first] {
    FormShowFile2->showNormal();
    FormShowFile2->resize(first);
  });
  ASSERT_TRUE(WaitFor([first] { return FormShowFile2->size() == first; }))
      << "the editor stays " << OnGui([] { return FormShowFile2->width(); }) << " wide";
}

// The editor's tool button "Назад".
QWidget* UndoButton() {
  return OnGui([] {
    auto* bar = FormShowFile2->findChild<QToolBar*>(QStringLiteral("tlbShowFile"));
    return bar->widgetForAction(FormShowFile2->findChild<QAction*>(QStringLiteral("aRet1")));
  });
}

void EndComparison() {
  OnGui([] {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(FormShowFile2->pbInfo, &esc);
  });
  ASSERT_TRUE(WaitFor([] { return !CompareRec.Active; }));
}

TEST_F(RealDisplay, TheEditorShowsTheFirstLineOfAFile) {
  const fs::path file = g_home / "first.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Первая строка файла видна в окне редактора", "", "третья"})));
  OpenInEditor(file);
  const Pane pane = EditorPane();
  const QRect first(pane.rect.x(), pane.rect.y(), 40 * pane.cw, pane.rh);
  const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, first, pane.background) > 40; });
  const int row0 = Ink(screen, first, pane.background);
  const int row1 = Ink(screen, QRect(pane.rect.x() + pane.cw, pane.rect.y() + pane.rh, 40 * pane.cw, pane.rh), pane.background);
  EXPECT_GT(row0, 40) << "no text on the first row";
  EXPECT_LT(row1, row0 / 4) << "the empty second line has ink";
}

// A save dialog of one file type on the screen: a name typed at the keyboard without an
// extension gets the type's ("Сохранить как Rtf ..." with "report" writes "report.rtf").
TEST_F(RealDisplay, ANameTypedIntoTheSaveDialogGetsTheExtensionOfItsType) {
  const fs::path file = g_home / "export.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"[h1]Отчет за квартал", "[p]Текст отчета.[/p]"})));
  OpenInEditor(file);
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSaveAsRtf"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); }))
      << "no save dialog";
  Pause(500);
  // The name field has the focus: the proposed name is replaced by one typed without extension.
  ASSERT_TRUE(Xdo("key --clearmodifiers ctrl+a"));
  ASSERT_TRUE(Xdo("type --delay 40 report"));
  Pause(200);
  ASSERT_TRUE(Xdo("key Return"));
  const fs::path rtf = g_home / "report.rtf";
  const bool written = WaitFor([&] { return fs::exists(rtf) && fs::file_size(rtf) > 0 && !Modal<QFileDialog>(); });
  if (!written) KeepPicture("saveas");
  ASSERT_TRUE(written) << "report.rtf was not written";
  EXPECT_FALSE(fs::exists(g_home / "report"));
}

// Both windows of the comparison by fragments show their files' lines, also when a comparison
// by lines was shown and ended before it.
TEST_F(RealDisplay, TheComparisonByFragmentsShowsBothFilesLines) {
  std::vector<std::string> one, two;
  for (int i = 1; i <= 30; ++i) one.push_back("Строка номер " + std::to_string(i) + " текста для сравнения");
  two = one;
  two[3] = "Строка номер 4 изменена";
  two.erase(two.begin() + 20);
  two.erase(two.begin() + 25);
  const fs::path a = g_home / "v1.txt", b = g_home / "v2.txt";
  ASSERT_TRUE(WriteBytes(a, Lines(one)) && WriteBytes(b, Lines(two)));
  // The editor's own file goes; the comparisons start from an editor without a file.
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  Compare("hmComp_1", a, b);
  EndComparison();
  Compare("hmComp_11", a, b);
  ASSERT_TRUE(OnGui([] { return StrucRec.ViewMode == 4; }));
  const int width = OnGui([] { return FragRec.ColumnWidth; });
  // Resized to a size other than the one it has (an earlier check may have left it at 860x560).
  const QSize other = OnGui([] { return FormShowFile2->width() == 860 ? QSize(760, 520) : QSize(860, 560); });
  for (const QSize size : {QSize(), other}) {
    if (size.isValid()) {
      OnGui([&] { FormShowFile2->resize(size); });
      ASSERT_TRUE(WaitFor([&] { return FormShowFile2->size() == size; }));
      ASSERT_TRUE(WaitFor([&] { return FragRec.ColumnWidth != width; })) << "the view was not resized";
    }
    const Pane pane = EditorPane();
    const int w = OnGui([] { return FragRec.ColumnWidth; });
    // The first cells of file 1's and file 2's window on a screen row.
    const auto window = [&](int side, int row) {
      return QRect(pane.rect.x() + (side == 1 ? 10 : w + 21) * pane.cw, pane.rect.y() + row * pane.rh, w * pane.cw, pane.rh);
    };
    const QImage screen = ScreenShowing([&](const QImage& i) {
      return Ink(i, window(1, 0), pane.background) > 40 && Ink(i, window(2, 5), pane.background) > 40;
    });
    for (int row : {0, 5}) {
      const int left = Ink(screen, window(1, row), pane.background);
      const int right = Ink(screen, window(2, row), pane.background);
      EXPECT_GT(left, 40) << "file 1's line is not shown on row " << row << " (" << (size.isValid() ? "resized" : "as opened") << ")";
      EXPECT_GT(right, 40) << "file 2's line is not shown on row " << row << " (" << (size.isValid() ? "resized" : "as opened") << ")";
    }
  }
  EndComparison();
}

// The comparison by fragments scrolled into a wrapped line and then resized (maximized) draws
// its page whole: the top row is the line's first, with its line number, not the rest of the
// line as the old width had wrapped it.
TEST_F(RealDisplay, AResizedComparisonByFragmentsStartsItsTopLineWhole) {
  std::string first = "Первая строка";
  for (int i = 1; i <= 40; ++i) first += " слово" + std::to_string(i);
  std::vector<std::string> one = {first};
  for (int i = 2; i <= 80; ++i) one.push_back("Строка номер " + std::to_string(i));
  std::vector<std::string> two = one;
  two[5] = "Строка номер 6 изменена";
  const fs::path a = g_home / "w1.txt", b = g_home / "w2.txt";
  ASSERT_TRUE(WriteBytes(a, Lines(one)) && WriteBytes(b, Lines(two)));
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  // A normal window of a known size, whatever an earlier check left (maximized, or larger).
  OnGui([] {
    FormShowFile2->showNormal();
    FormShowFile2->resize(860, 560);
  });
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->size() == QSize(860, 560); }));
  Compare("hmComp_11", a, b);
  ASSERT_TRUE(OnGui([] { return StrucRec.ViewMode == 4 && FragRec.Screen1.size() > 2 && FragRec.Screen1[2].Line == 1; }))
      << "the first line does not wrap onto three rows";
  // One row down with the scroll bar's arrow: the top row continues the first line.
  const QRect bar = OnGui([] { return GlobalRect(FormShowFile2->sbVer); });
  ASSERT_TRUE(ClickAt(QPoint(bar.center().x(), bar.bottom() - 4)));
  ASSERT_TRUE(WaitFor([] { return FragRec.SavedWord1 > 0; }, 5000)) << "the page did not move by a row";
  // The label cells of file 1's window on the top row: the line's number, or blank on a
  // continuation row.
  const auto labelInk = [] {
    const Pane pane = EditorPane();
    const QRect label(pane.rect.x() + 3 * pane.cw, pane.rect.y(), 6 * pane.cw, pane.rh);
    return Ink(Screen(), label, pane.background);
  };
  EXPECT_LT(labelInk(), 20) << "the top row is not a continuation row";
  // Maximized, as the title bar's button does it.
  const int width = OnGui([] { return FragRec.ColumnWidth; });
  OnGui([] { FormShowFile2->showMaximized(); });
  ASSERT_TRUE(WaitFor([&] { return FragRec.ColumnWidth != width; })) << "the view was not resized";
  const int ink = labelInk();
  if (ink <= 40) KeepPicture("fragmentresize");
  EXPECT_GT(ink, 40) << "the top row after the resize is not the line's first (no line number)";
  EXPECT_TRUE(OnGui([] { return FragRec.Screen1[0].Text.rfind("Первая строка", 0) == 0; }));
  EndComparison();
  // The editor is given back normal and of its size before the check (the size the window
  // manager gives back on a restore is its own).
  OnGui([] { FormShowFile2->showNormal(); });
  ASSERT_TRUE(WaitFor([] { return !FormShowFile2->isMaximized(); })) << "the editor stays maximized";
  OnGui([] { FormShowFile2->resize(860, 560); });
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->size() == QSize(860, 560); }))
      << "the editor stays " << OnGui([] { return FormShowFile2->width(); }) << " wide";
}

// The jump-marker list: a double click on an item jumps to its marker, and the user's next drag
// over the text selects (the double click's own release, which the list gets, does not hold the
// text's mouse back).
TEST_F(RealDisplay, AJumpFromTheMarkerListLeavesTheNextDragToTheText) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back("Строка " + std::to_string(i) + " с маркером");
  const fs::path file = g_home / "marks.txt";
  ASSERT_TRUE(WriteBytes(file, Lines(lines)));
  OpenInEditor(file);
  // A marker on line 3, column 5; then the view at the end of the file and the list shown.
  OnGui([] {
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QKeyEvent e(QEvent::KeyPress, k, mods);
      QApplication::sendEvent(FormShowFile2->pbInfo, &e);
    };
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Right);
    FormShowFile2->hmInsMrkClick();
    key(Qt::Key_End, Qt::ControlModifier);
    FormShowFile2->tbMarkClick();
  });
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->lsbMarkPoint->isVisible() && StrucRec.TopLine > 3; }))
      << "no marker list";
  const QPoint item = OnGui([] {
    QListWidget* list = FormShowFile2->lsbMarkPoint;
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
  });
  Pause(300);
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(item.x()) + " " + std::to_string(item.y())));
  Pause(200);
  ASSERT_TRUE(Xdo("click --repeat 2 --delay 80 1"));
  const bool jumped = WaitFor([] { return StrucRec.TopLine == 3 && !FormShowFile2->lsbMarkPoint->isVisible(); }, 5000);
  if (!jumped) KeepPicture("markjump");
  ASSERT_TRUE(jumped) << "the double click did not jump";
  Pause(500);
  const Pane pane = EditorPane();
  const auto caret = [] { return OnGui([] { return QPoint(StrucRec.CaretX, StrucRec.CaretY); }); };
  EXPECT_EQ(caret(), QPoint(4 * pane.cw, 0)) << "the caret is not on the marker";
  EXPECT_FALSE(OnGui([] { return MarkJumpClickPending; })) << "the double click's release did not end the jump";
  // A drag along line 5 from column 4 to column 9 selects.
  const auto at = [&](int col, int row) {
    return std::to_string(pane.rect.x() + col * pane.cw + pane.cw / 2) + " " +
           std::to_string(pane.rect.y() + row * pane.rh + pane.rh / 2);
  };
  ASSERT_TRUE(Xdo("mousemove " + at(3, 2)));
  Pause(200);
  ASSERT_TRUE(Xdo("mousedown 1"));
  for (int col = 4; col <= 8; ++col) {
    Pause(80);
    Xdo("mousemove " + at(col, 2));
  }
  Pause(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  const QPoint want(8 * pane.cw, 2 * pane.rh);
  const bool selected = WaitFor([&] { return StrucRec.SelFirstLine == 5 && QPoint(StrucRec.CaretX, StrucRec.CaretY) == want; }, 3000);
  if (!selected) KeepPicture("markdrag");
  EXPECT_TRUE(selected) << "the drag after the jump selected from line " << OnGui([] { return StrucRec.SelFirstLine; })
                        << " and left the caret at " << caret().x() << "," << caret().y();
  OnGui([] { FormShowFile2->pmMrkClearClick(); });
}

// A quick drag along a line: the pointer jumps from the line's start to its 18th character in
// one move, and the selection reaches it, the caret standing at its end.
TEST_F(RealDisplay, AQuickDragSelectsUpToThePointer) {
  const fs::path file = g_home / "quickdrag.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"Блоки текста здесь и там", "вторая строка"})));
  OpenInEditor(file);
  const Pane pane = EditorPane();
  const auto at = [&](int col, int row) {
    return std::to_string(pane.rect.x() + col * pane.cw + pane.cw / 2) + " " +
           std::to_string(pane.rect.y() + row * pane.rh + pane.rh / 2);
  };
  ASSERT_TRUE(Xdo("mousemove " + at(0, 0)));
  Pause(200);
  ASSERT_TRUE(Xdo("mousedown 1"));
  Pause(100);
  ASSERT_TRUE(Xdo("mousemove " + at(18, 0)));
  Pause(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  const bool selected = WaitFor([] { return StrucRec.SelFirstLine == 1 && StrucRec.SelLastCol == 18; }, 3000);
  if (!selected) KeepPicture("quickdrag");
  EXPECT_TRUE(selected) << "the drag selected columns " << OnGui([] { return StrucRec.SelFirstCol; }) << " to "
                        << OnGui([] { return StrucRec.SelLastCol; });
  EXPECT_EQ(OnGui([] { return StrucRec.SelFirstCol; }), 1);
  EXPECT_EQ(OnGui([] { return QPoint(StrucRec.CaretX, StrucRec.CaretY); }), QPoint(18 * pane.cw, 0));
}

// A replacement run to the end of the file through "Заменить ..." and the run-step dialog: while
// the box "... больше не найден!" is on the screen, the editor already shows the replaced line,
// not the line as it was before the run; after the box the status tells the run's end.
TEST_F(RealDisplay, TheReplacedTextIsOnTheScreenWhileTheNotFoundBoxIsUp) {
  const fs::path file = g_home / "replaced.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"мир"})));
  OpenInEditor(file);
  const Pane pane = EditorPane();
  // The first row behind the three letters of the line as it was.
  const QRect after(pane.rect.x() + 6 * pane.cw, pane.rect.y(), 30 * pane.cw, pane.rh);
  ASSERT_LT(Ink(Screen(), after, pane.background), 20) << "the row has ink before the run";
  StartReplacement("мир", "\"Длинная строка замены, видная на экране\"");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer<TFormEditControl2>([](TFormEditControl2* step) {
    QTimer::singleShot(0, step->sbRun2, &QToolButton::click);
  })) << "no step dialog";
  ASSERT_TRUE(WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }))
      << "no message";
  const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, after, pane.background) > 40; });
  const int ink = Ink(screen, after, pane.background);
  if (ink <= 40) KeepPicture("notfound");
  EXPECT_GT(ink, 40) << "the line is drawn as it was before the run while the box is up";
  EXPECT_TRUE(QString::fromStdString(AnswerMessage()).contains(ToQt("больше не найден")));
  // The window manager gives the editor the keyboard again after the box: the status still
  // tells the run's end.
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->isActiveWindow(); }, 5000)) << "the editor did not come back";
  Pause(500);
  EXPECT_EQ(OnGui([] { return FormShowFile2->PanelText(4); }), "Процесс поиска/замены контекстов закончен");
  // Saved, so the editor closes at the end without a question.
  Later([] { FormShowFile2->aSaveExecute(); });
  ASSERT_TRUE(WaitFor([] { return !StrucRec.Modified; })) << "not saved";
}

// A file cut short by another program under the editor, met once the view reaches what is gone:
// the box that says so stands over the text the editor holds, the lost stretch already marked on
// the screen by a line of its own, not the rows the view had read where the file now ends. Small
// blocks of the block cache make the file of 300 lines a large one, whose blocks the editor does
// not all hold.
TEST_F(RealDisplay, TheMarkOfAFileCutShortIsOnTheScreenWhileTheBoxSaysSo) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 300; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d", n);
    lines.push_back("строка " + std::string(number));
  }
  const fs::path file = g_home / "cut.txt";
  ASSERT_TRUE(WriteBytes(file, Lines(lines)));
  OnGui([] { SetBlockCacheSize(256, 8); });
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([] { return StrucRec.Pieces.Indexed(); }));
  OnGui([] { SetBlockCacheSize(256, 8); });
  // Cut within line 150 by another program: the text holds lines 1 to 146 and "стро" of 147.
  ASSERT_EQ(Output("truncate -s 2093 '" + file.string() + "' && echo cut"), "cut\n");
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormShowFile2->pbInfo).topLeft() + QPoint(40, 10); })));
  Pause(300);
  ASSERT_TRUE(Xdo("key --clearmodifiers ctrl+End"));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); })) {
    KeepPicture("cutnobox");
    FAIL() << "no message";
  }
  const Pane pane = EditorPane();
  const int markRow = OnGui([] { return static_cast<int>(148 - StrucRec.TopLine); });
  ASSERT_GE(markRow, 1);
  // Columns 5 to 15 of a row, as far as they are left of the box and its frame: the mark's line
  // has letters there, what is left of line 147 ("стро") has none.
  const int boxLeft = OnGui([] { return Modal<QMessageBox>()->frameGeometry().left(); });
  const int left = pane.rect.x() + 5 * pane.cw, width = std::min(10 * pane.cw, boxLeft - 6 - left);
  ASSERT_GE(width, 4 * pane.cw) << "the box stands over the rows' start";
  const auto rest = [&](int row) { return QRect(left, pane.rect.y() + row * pane.rh, width, pane.rh); };
  // Taken once the drawing settles: both rows as they stand while the box is up.
  const QImage screen = ScreenShowing([&](const QImage& i) {
    return Ink(i, rest(markRow), pane.background) > 40 && Ink(i, rest(markRow - 1), pane.background) <= 10;
  });
  const int mark = Ink(screen, rest(markRow), pane.background), kept = Ink(screen, rest(markRow - 1), pane.background);
  if (mark <= 40 || kept > 10) KeepPicture("cutmark");
  EXPECT_GT(mark, 40) << "the mark is not on the screen while the box is up";
  EXPECT_LE(kept, 10) << "the row of what the text kept of line 147 has more than its four letters";
  EXPECT_TRUE(QString::fromStdString(AnswerMessage()).contains(ToQt("укорочен другой программой")));
  // Let go without a save, and closed while the blocks are still those its sums were taken of.
  OnGui([] {
    StrucRec.Modified = false;
    FormShowFile2->CloseAllFiles();
    SetBlockCacheSize(1 << 16, 128);
  });
}

// The editor's replacement steered in the run-step dialog with the mouse, "Единичная замена" at
// every find: several finds on the first and the last line, a deletion. The dialog puts its
// caret behind the marked text of its output line after every step, and the output line has the
// focus on the screen; the search still goes on right behind what each step deleted, so every
// find is offered once and the text is what sed makes of it.
TEST_F(RealDisplay, OneReplacementAtATimeInTheStepDialogTakesEveryFind) {
  const fs::path file = g_home / "steps.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"коткот", "xккототy", "кот и кот"})));
  OpenInEditor(file);
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmSrch_2"))->trigger(); });
  ASSERT_TRUE(Answer<TFormUpdateFile2>([&](TFormUpdateFile2* d) {
    d->SetTable(1, ContextTable::OneRow("кот", "%"));
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
  })) << "no search window";
  // "Начать" where the window manager has put the window.
  Pause(500);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormUpdateFile2>()->bbBegin); })));
  const auto step = [] { return Modal<TFormEditControl2>(); };
  if (!WaitFor([&] { return step() && step()->isVisible(); })) {
    KeepPicture("nostepdialog");
    FAIL() << "no run-step dialog";
  }
  // What the dialog offers, on the program's thread: the line and both line boxes.
  const auto offer = [&] {
    TFormEditControl2* d = step();
    if (!d || !d->isVisible() || d->Busy()) return std::string();
    return FromQt(d->lbTitle2_4->text() + QLatin1Char('|') + d->reInpstr->toPlainText() + QLatin1Char('|') +
                  d->reOutstr->toPlainText());
  };
  std::vector<std::string> offers;
  for (int n = 0; n < 10 && OnGui([&] { return step() != nullptr; }); ++n) {
    std::string shown;
    ASSERT_TRUE(WaitFor([&] { return !(shown = offer()).empty() || !step(); })) << "the dialog did not settle";
    if (shown.empty()) break;
    offers.push_back(shown);
    Pause(200);
    ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(step()->sbRun1); })));
    if (!WaitFor([&] { return !step() || offer() != shown; })) {
      KeepPicture("stepdialog");
      FAIL() << "the press was not taken at " << shown;
    }
  }
  EXPECT_EQ(AnswerMessage(), ToQt("Контекст \"кот\"\r\nбольше не найден!").toStdString());
  EXPECT_EQ(offers, (std::vector<std::string>{"1|коткот|кот", "1|кот|", "2|xккототy|xкотy", "3|кот и кот| и кот",
                                              "3| и кот| и "}));
  EXPECT_EQ(OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }), Lines({"", "xкотy", " и "}));
  // Saved, the file holds it, and the editor has nothing to ask about when the program ends.
  OnGui([] { FormShowFile2->aSaveExecute(); });
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Lines({"", "xкотy", " и "}));
  EXPECT_FALSE(OnGui([] { return StrucRec.Modified; }));
}

// One line too long for the run-step dialog to show whole, stepped through with the mouse:
// "Пропустить", "Единичная замена", "Пропустить", then "Закончить". At every find both boxes show
// the text around that find with its place in the line, so no two offers look alike; the boxes
// are not blank on the screen, and the line keeps exactly the one replacement taken.
TEST_F(RealDisplay, ALongLineSteppedThroughShowsEachFindInItsPlace) {
  const fs::path file = g_home / "longline.txt";
  std::string line;
  while (line.size() < 6000) line += "xx кот yy ";
  ASSERT_TRUE(WriteBytes(file, line));
  OpenInEditor(file);
  StartReplacement("кот", "\"котище\"");
  if (HasFatalFailure()) return;
  const auto step = [] { return Modal<TFormEditControl2>(); };
  const auto offer = [&] {
    TFormEditControl2* d = step();
    if (!d || !d->isVisible() || d->Busy()) return std::string();
    return FromQt(d->reInpstr->toPlainText() + QLatin1Char('|') + d->reOutstr->toPlainText());
  };
  std::vector<std::string> offers;
  for (const char* press : {"sbIgn1", "sbRun1", "sbIgn1", "bbCancel"}) {
    std::string shown;
    if (!WaitFor([&] { return !(shown = offer()).empty(); })) {
      KeepPicture("longstep");
      FAIL() << "no run-step dialog at offer " << offers.size() + 1;
    }
    offers.push_back(shown);
    if (offers.size() == 1) {
      const QRect boxes = OnGui([&] { return GlobalRect(step()->reInpstr).united(GlobalRect(step()->reOutstr)); });
      const QColor paper = OnGui([&] { return step()->reInpstr->palette().color(QPalette::Base); });
      const QImage screen = ScreenShowing([&](const QImage& i) { return Ink(i, boxes, paper) > 200; });
      if (Ink(screen, boxes, paper) <= 200) {
        KeepPicture("longstepblank");
        ADD_FAILURE() << "the boxes of the run-step dialog are blank on the screen";
      }
    }
    Pause(200);
    ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(step()->findChild<QWidget*>(QLatin1String(press))); })));
    if (std::string(press) != "bbCancel" && !WaitFor([&] { return offer() != shown; })) {
      KeepPicture("longstep");
      FAIL() << "the press was not taken at offer " << offers.size();
    }
  }
  ASSERT_TRUE(WaitFor([&] { return !step(); })) << "the dialog stays after \"Закончить\"";
  // Finds 1 to 4 at characters 4, 14, 27 and 37 of the line as read (the second taken): each box
  // shows 30 characters either side of its find, the output box the proposal at that find.
  EXPECT_EQ(offers, (std::vector<std::string>{
                        "<!>xx кот yy xx кот yy xx кот yy xx кот... (1-36 из 6000 символов)|"
                        "<!>xx котище yy xx кот yy xx кот yy xx кот... (1-39 из 6003 символов)",
                        "<!>xx кот yy xx кот yy xx кот yy xx кот yy xx кот... (1-46 из 6000 символов)|"
                        "<!>xx кот yy xx котище yy xx кот yy xx кот yy xx кот... (1-49 из 6003 символов)",
                        "<!>xx кот yy xx котище yy xx кот yy xx кот yy xx кот yy xx кот... (1-59 из 6003 символов)|"
                        "<!>xx кот yy xx котище yy xx котище yy xx кот yy xx кот yy xx кот... (1-62 из 6006 символов)",
                        "<!>... yy xx котище yy xx кот yy xx кот yy xx кот yy xx кот yy xx кот... (7-69 из 6003 символов)|"
                        "<!>... yy xx котище yy xx кот yy xx котище yy xx кот yy xx кот yy xx кот... (7-72 из 6006 символов)"}));
  std::string expected = line;
  expected.replace(13, 3, "котище");
  EXPECT_EQ(OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }), expected);
  OnGui([] { FormShowFile2->aSaveExecute(); });
  EXPECT_FALSE(OnGui([] { return StrucRec.Modified; }));
}

// "До конца текущего файла" over a long file, stopped by Esc typed on the keyboard while it runs: a
// box on the screen says that the replacement stopped and at which line, and once the editor has
// the keyboard again its status says the same (not the size of a selection), whole at the
// editor's first size; the text is replaced before that line and not after it.
TEST_F(RealDisplay, AReplacementToTheEndStoppedByEscSaysWhereItStopped) {
  constexpr int kLines = 1500000;
  const fs::path file = g_home / "stopped.txt";
  ShowEditorAtFirstSize();
  if (HasFatalFailure()) return;
  {
    std::string text;
    text.reserve(static_cast<size_t>(kLines) * 24);
    for (int n = 1; n <= kLines; ++n) text += Lines({"строка " + std::to_string(n) + " кот"});
    ASSERT_TRUE(WriteBytes(file, text));
  }
  OpenInEditor(file);
  StartReplacement("кот", "\"пёс\"");
  if (HasFatalFailure()) return;
  TFormEditControl2* step = StepDialogWaiting("nostopdialog");
  ASSERT_NE(step, nullptr) << "no run-step dialog";
  ASSERT_TRUE(ClickAt(OnGui([step] { return GlobalRect(step->sbRun2); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() && Modal<TFormEditControl2>()->Busy(); }, 5000))
      << "the replacement did not start";
  Pause(200);
  ASSERT_TRUE(Xdo("key Escape"));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture("stopnobox");
    FAIL() << "no box after Esc";
  }
  const QString box = QString::fromStdString(AnswerMessage());
  EXPECT_TRUE(box.contains(ToQt("Процесс поиска/замены контекстов прерван по Esc"))) << box.toStdString();
  const QString where = ToQt("Замена остановлена на строке ");
  const qsizetype at = box.indexOf(where);
  ASSERT_GE(at, 0) << box.toStdString();
  const QString place = box.mid(at + where.size()).trimmed();
  const int stopped = place.section(QLatin1Char(' '), 0, 0).toInt();
  EXPECT_EQ(place, QString::number(stopped) + ToQt(" из ") + QString::number(kLines));
  ASSERT_GT(stopped, 1);
  ASSERT_LT(stopped, kLines);
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->isActiveWindow(); }, 5000)) << "the editor did not come back";
  Pause(500);
  EXPECT_EQ(OnGui([] { return FormShowFile2->PanelText(4); }),
            "Замена прервана по Esc на строке " + std::to_string(stopped) + " из " + std::to_string(kLines));
  // The panel holds the whole text, at the editor's first size.
  const auto [needed, room] = OnGui([] {
    auto* panel = FormShowFile2->findChild<QLabel*>(QStringLiteral("sbMesgPanel4"));
    return std::pair(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
  });
  // The screen as the user sees it then, to look at: the status panel at the bottom right.
  KeepPicture("stopstatus");
  EXPECT_LE(needed, room) << "the status is cut: " << OnGui([] { return FormShowFile2->PanelText(4); });
  // The line before the stop replaced, the one after it as it was.
  const auto lineText = [](int n) {
    return OnGui([n] {
      TLineInfo info;
      return StrucRec.Pieces.Line(n, info) ? StrucRec.Pieces.Read(info.Start, info.Length) : std::string();
    });
  };
  EXPECT_EQ(lineText(stopped - 1), Lines({"строка " + std::to_string(stopped - 1) + " пёс"}));
  EXPECT_EQ(lineText(stopped + 1), Lines({"строка " + std::to_string(stopped + 1) + " кот"}));
  // Left unsaved, so the editor closes at the end without a question.
  OnGui([] { StrucRec.Modified = false; });
}

// The long file of the check below, written in the program folder it prepares.
constexpr int kClosedLines = 1500000;
fs::path ClosedReplacementFile(const fs::path& home) { return home / "closed.txt"; }

// "До конца текущего файла" over the long file of the checks below, and the editor's window
// closed with the window manager's close while it runs, the run-step dialog standing over the
// editor. The replacement stops as Esc stops it and its box says at which line; then the editor's
// close asks whether to write the changed text, answered "Нет". The pictures where a box is
// missing are named after the start.
void CloseTheEditorDuringAReplacementToTheEnd(const std::string& pictures) {
  OpenInEditor(ClosedReplacementFile(g_home));
  StartReplacement("кот", "\"пёс\"");
  if (::testing::Test::HasFatalFailure()) return;
  TFormEditControl2* step = StepDialogWaiting((pictures + "stepdialog").c_str());
  ASSERT_NE(step, nullptr) << "no run-step dialog";
  ASSERT_TRUE(ClickAt(OnGui([step] { return GlobalRect(step->sbRun2); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormEditControl2>() && Modal<TFormEditControl2>()->Busy(); }, 5000))
      << "the replacement did not start";
  Pause(200);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture((pictures + "nobox").c_str());
    FAIL() << "no box after the close";
  }
  const QString box = QString::fromStdString(AnswerMessage());
  EXPECT_TRUE(box.contains(ToQt("Процесс поиска/замены контекстов прерван"))) << box.toStdString();
  EXPECT_TRUE(box.contains(ToQt("Замена остановлена на строке "))) << box.toStdString();
  // The editor's close asks about the text the replacement changed.
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture((pictures + "noquestion").c_str());
    FAIL() << "the editor's close asked nothing";
  }
  const std::string question = OnGui([] {
    QMessageBox* b = Modal<QMessageBox>();
    const std::string text = b->text().toStdString();
    if (QAbstractButton* no = b->button(QMessageBox::No)) no->click();
    return text;
  });
  EXPECT_NE(question.find(Cp1251ToUtf8("Записать изменения в файл?")), std::string::npos) << question;
}

// The long file in a program folder of its own under the checks' one; its text.
std::string WriteClosedReplacementFile(const fs::path& home) {
  fs::create_directories(home);
  std::string text;
  text.reserve(static_cast<size_t>(kClosedLines) * 24);
  for (int n = 1; n <= kClosedLines; ++n) text += Lines({"строка " + std::to_string(n) + " кот"});
  EXPECT_TRUE(WriteBytes(ClosedReplacementFile(home), text));
  return text;
}

// Run by the check below in a start of its own: the replacement to the end stopped by the
// editor's close (above), and the program ends.
TEST_F(EndsItself, ClosingTheEditorDuringAReplacementToTheEndStopsItAndAsksFirst) {
  CloseTheEditorDuringAReplacementToTheEnd("closed");
  if (HasFatalFailure()) return;
  for (int waited = 0; waited < 30000 && !g_programEnded; waited += 100) Pause(100);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
}

// The check above, in a start of its own over a program folder with a long file: the window
// manager's close of the editor, which the modal run-step dialog blocks, stops the replacement,
// is asked about, and ends the program; the file stays as it was ("Нет" to writing it) and the
// folder is free.
TEST_F(RealDisplay, ClosingTheEditorDuringAReplacementToTheEndStopsItAndEndsTheProgram) {
  const fs::path home = g_home / "closedreplacement";
  const std::string text = WriteClosedReplacementFile(home);
  if (HasFailure()) return;
  const std::optional<int> end = RunEndingCheck(home, "EndsItself.ClosingTheEditorDuringAReplacementToTheEndStopsItAndAsksFirst", 200000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, "EndsItself.ClosingTheEditorDuringAReplacementToTheEndStopsItAndAsksFirst"))
      << EndingCheckConsole(home);
  EXPECT_TRUE(Read(ClosedReplacementFile(home)) == text) << "the file was changed";
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// Run by the check below in a start of its own, at the start menu: the editor opened from the
// menu replaces "До конца текущего файла" over a long file, and the window manager closes the
// editor while it replaces, the run-step dialog standing over it. The replacement stops as Esc
// stops it and says at which line, the editor's close asks whether to write the changed text
// ("Нет"), and the editor goes: the menu is back and the program goes on until it closes.
TEST_F(EndsItselfAtTheStartMenu, ClosingTheEditorDuringAReplacementToTheEndGivesTheMenuBack) {
  EditorFromTheStartMenu();
  if (HasFatalFailure()) return;
  CloseTheEditorDuringAReplacementToTheEnd("menuclosed");
  if (HasFatalFailure()) return;
  TheMenuIsBackAndEndsTheProgram("menuclosednomenu");
}

// The check above, in a start of its own at the start menu over a long file: the window
// manager's close of the editor the menu opened, which the run-step dialog blocks, stops the
// replacement; the file stays as it was ("Нет" to writing it) and the program goes on with its
// menu.
TEST_F(RealDisplay, ClosingTheEditorOfTheStartMenuDuringAReplacementToTheEndStopsIt) {
  const fs::path home = g_home / "menureplacement";
  const std::string text = WriteClosedReplacementFile(home);
  if (HasFailure()) return;
  const std::string check = "EndsItselfAtTheStartMenu.ClosingTheEditorDuringAReplacementToTheEndGivesTheMenuBack";
  const std::optional<int> end = RunEndingCheck(home, check, 200000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  EXPECT_TRUE(Read(ClosedReplacementFile(home)) == text) << "the file was changed";
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// The letter of the check below and the protocol its spelling check is saved into, in the program
// folder it prepares.
fs::path SpelledLetter(const fs::path& home) { return home / "letter.txt"; }
fs::path SpellingProtocol(const fs::path& home) { return home / "protocol.txt"; }
constexpr int kSpelledLines = 20000;

// Run by the check below in a start of its own, at the start menu: the editor opened from the
// menu checks a long letter with errors by F7 (the spelling protocol), and the window manager
// closes the editor while it checks. The check stops as Esc stops it; the protocol it offers is
// saved, the editor goes and the menu is back, the program going on until the menu closes.
TEST_F(EndsItselfAtTheStartMenu, ClosingTheEditorWhileItChecksTheSpellingGivesTheMenuBack) {
  EditorFromTheStartMenu();
  if (HasFatalFailure()) return;
  OpenInEditor(SpelledLetter(g_home));
  if (HasFatalFailure()) return;
  // The caret put into the text, then F7.
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(FormShowFile2->pbInfo).topLeft() + QPoint(40, 10); })));
  Pause(300);
  ASSERT_TRUE(Xdo("key F7"));
  if (!WaitFor([] { return SpellCheckActive; }, 30000)) {
    KeepPicture("spellnotstarted");
    FAIL() << "the check did not start";
  }
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  // The protocol is saved where the check below looks for it; every other box takes its default.
  for (int waited = 0; waited < 60000 && Editor() != nullptr; waited += 100) {
    if (OnGui([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); })) {
      EXPECT_TRUE(AnswerFileDialog(SpellingProtocol(g_home)));
      continue;
    }
    OnGui([] {
      QMessageBox* box = Modal<QMessageBox>();
      if (!box || !box->isVisible()) return;
      QAbstractButton* ok = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
      if (!ok) ok = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
      if (ok) ok->click();
    });
    Pause(100);
  }
  TheMenuIsBackAndEndsTheProgram("spellclosednomenu");
}

// The check above, in a start of its own at the start menu over a long letter: the window
// manager's close of the editor the menu opened stops its spelling protocol before the letter's
// end, and the protocol says at which line.
TEST_F(RealDisplay, ClosingTheEditorOfTheStartMenuWhileItChecksTheSpellingStopsTheCheck) {
  const fs::path home = g_home / "menuspelling";
  fs::create_directories(home);
  std::string text;
  for (int i = 1; i <= kSpelledLines; ++i) text += Lines({"Мы купили кифир и свежее малоко, строка " + std::to_string(i) + "."});
  ASSERT_TRUE(WriteBytes(SpelledLetter(home), text));
  const std::string check = "EndsItselfAtTheStartMenu.ClosingTheEditorWhileItChecksTheSpellingGivesTheMenuBack";
  const std::optional<int> end = RunEndingCheck(home, check, 200000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  const std::string saved = Read(SpellingProtocol(home));
  const std::string stop = "Процесс проверки орфографии прерван по Esc на строке: ";
  const size_t at = saved.find(stop);
  ASSERT_NE(at, std::string::npos) << "the close did not stop the check: " << saved.size() << " bytes saved";
  EXPECT_LT(std::stoi(saved.substr(at + stop.size())), kSpelledLines);
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// The page block opened from the editor that runs alone (the menu "Блок-редактор", let in by its
// flag in "Правка", and its "Переход в \"Страничный блок\""), closed by the window manager: the
// editor, hidden behind it, comes back with its file, and the program goes on.
TEST_F(RealDisplay, ThePageBlockOpenedFromTheEditorGivesTheEditorBackWhenItCloses) {
  const fs::path file = g_home / "behindblock.txt";
  ASSERT_TRUE(WriteBytes(file, Lines({"текст за страничным блоком"})));
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  if (!OnGui([] { return FormShowFile2->hmRegmBE->isChecked(); })) {
    OpenEditorMenu(&TFormShowFile2::hmEditMenu);
    if (HasFatalFailure()) return;
    ClickMenuItem(OnGui([] { return FormShowFile2->hmEditMenu; }), OnGui([] { return FormShowFile2->hmRegmBE; }));
    ASSERT_TRUE(WaitFor([] { return FormShowFile2->hmBlockEditor->menuAction()->isVisible(); }, 5000))
        << "the flag did not let the menu in";
  }
  OpenEditorMenu(&TFormShowFile2::hmBlockEditor);
  if (HasFatalFailure()) return;
  ClickMenuItem(OnGui([] { return FormShowFile2->hmBlockEditor; }),
                OnGui([] { return FormShowFile2->findChild<QAction*>(QStringLiteral("hmPgBlock")); }));
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit && FormComplexEdit->isVisible() && !FormShowFile2->isVisible(); }))
      << "the page block did not open in the editor's place";
  Pause(300);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  const bool back = WaitFor([] {
    if (QMessageBox* box = Modal<QMessageBox>(); box && box->isVisible()) {
      if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
      else box->defaultButton() ? box->defaultButton()->click() : box->buttons().value(0)->click();
    }
    return Editor() != nullptr && !(FormComplexEdit && FormComplexEdit->isVisible());
  });
  if (!back) {
    KeepPicture("blockclosednoeditor");
    // The checks after this one start at the editor.
    OnGui([] {
      if (FormComplexEdit && FormComplexEdit->isVisible()) FormComplexEdit->close();
      FormShowFile2->show();
    });
  }
  EXPECT_TRUE(back) << "no window of the program is left in front of the user";
  EXPECT_EQ(OnGui([] { return ToFsPath(StrucRec.FileName); }), file) << "the editor came back without its file";
  OnGui([] {
    if (FormShowFile2->hmRegmBE->isChecked()) FormShowFile2->hmRegmBE->trigger();
  });
}

// The two long files of the check below, in the program folder it prepares.
fs::path ClosedComparisonFile(const fs::path& home, int n) { return home / ("compared" + std::to_string(n) + ".txt"); }

// Run by the check below in a start of its own: "Сравнить построчно ..." of two long files
// started with "OK" in the comparison dialog, and the editor's window closed by the window
// manager while it compares, the dialog standing over it. The comparison stops as Esc stops it;
// every box that follows is answered as it offers, and the program ends.
TEST_F(EndsItself, ClosingTheEditorDuringAComparisonByLinesStopsIt) {
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmComp_1"))->trigger(); });
  ASSERT_TRUE(Answer<TFormMatchFiles>([](TFormMatchFiles* d) {
    d->edInpfil1->setText(QString::fromStdString(ClosedComparisonFile(g_home, 1).string()));
    d->edInpfil2->setText(QString::fromStdString(ClosedComparisonFile(g_home, 2).string()));
  })) << "no comparison dialog";
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormMatchFiles>()->bbOK); })));
  ASSERT_TRUE(WaitFor([] { return Modal<TFormMatchFiles>() && Modal<TFormMatchFiles>()->ggProg->isVisible(); }, 10000))
      << "the comparison did not start";
  Pause(200);
  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  AnswerBoxesUntilTheProgramEnds(60000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its main window closed";
}

// The check above, in a start of its own over two long files that differ: the window manager's
// close of the editor, which the comparison dialog blocks, stops the comparison and ends the
// program.
TEST_F(RealDisplay, ClosingTheEditorDuringAComparisonByLinesStopsItAndEndsTheProgram) {
  const fs::path home = g_home / "closedcomparison";
  fs::create_directories(home);
  for (int n = 1; n <= 2; ++n) {
    std::string text;
    text.reserve(48u << 20);
    for (int line = 1; text.size() < (48u << 20); ++line)
      text += Lines({"строка " + std::to_string(line % 97 == 0 ? line * n : line) + " сравнения двух больших файлов"});
    ASSERT_TRUE(WriteBytes(ClosedComparisonFile(home, n), text));
  }
  const std::string check = "EndsItself.ClosingTheEditorDuringAComparisonByLinesStopsIt";
  const std::optional<int> end = RunEndingCheck(home, check, 240000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));
}

// A file changed in the editor: "Сравнить пофрагментно ..." left with "Выйти", and a comparison
// by lines left with Esc, "Нет" each time to writing the file first. Afterwards the editor's
// status shows the file again as before (its character's code, the caret's place, "Модиф."),
// and Shift+F2 "Сохранить как ..." with the name the save dialog proposes, the file's own,
// writes the file and takes "Модиф." away.
TEST_F(RealDisplay, AfterAComparisonTheStatusIsBackAndSaveAsWritesTheFileItself) {
  const fs::path a = g_home / "cr_work.txt", b = g_home / "cr_other.txt";
  ASSERT_TRUE(WriteBytes(a, Lines({"первая строка", "вторая"})));
  ASSERT_TRUE(WriteBytes(b, Lines({"первая", "вторая"})));
  OpenInEditor(a);
  ASSERT_TRUE(Xdo("key Delete"));
  ASSERT_TRUE(WaitFor([] { return StrucRec.Modified; }, 5000)) << "the key did not reach the text";
  const auto panels = [] {
    return OnGui([] {
      std::vector<std::string> texts;
      for (int i = 0; i < 4; ++i) texts.push_back(FormShowFile2->PanelText(i));
      return texts;
    });
  };
  const std::vector<std::string> before = panels();
  ASSERT_EQ(before[2], "  Модиф.");
  const auto dialogAfterNo = [&](const char* item, bool compare) {
    Later([item] { FormShowFile2->findChild<QAction*>(QLatin1String(item))->trigger(); });
    ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); }))
        << "no question to write the file first";
    ASSERT_TRUE(Answer<TFormMatchFiles>([&](TFormMatchFiles* d) {
      d->edInpfil1->setText(QString::fromStdString(a.string()));
      d->edInpfil2->setText(QString::fromStdString(b.string()));
      (compare ? d->bbOK : d->bbCancel)->click();
    })) << "no comparison dialog";
  };
  dialogAfterNo("hmComp_11", false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([] { return !Modal<TFormMatchFiles>(); })) << "the dialog stays";
  Pause(300);
  EXPECT_EQ(panels(), before) << "after \"Выйти\"";
  dialogAfterNo("hmComp_1", true);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([] { return CompareRec.Active && !Modal<TFormMatchFiles>(); })) << "the comparison did not start";
  EndComparison();
  if (HasFatalFailure()) return;
  Pause(300);
  EXPECT_EQ(panels(), before) << "after the comparison";
  // The key goes to the window that has the keyboard: the editor's, once the comparison gave it back.
  ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == FormShowFile2; }))
      << "the editor is not active; active: "
      << OnGui([] {
           QWidget* w = QApplication::activeWindow();
           return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : std::string("none");
         });
  ASSERT_TRUE(Xdo("key shift+F2"));
  ASSERT_TRUE(AnswerFileDialog(a)) << "no save dialog";
  if (!WaitFor([] { return !StrucRec.Modified; }, 5000)) {
    KeepPicture("saveasown");
    FAIL() << "not saved";
  }
  std::ifstream in(a, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, Lines({"ервая строка", "вторая"}));
  EXPECT_EQ(OnGui([] { return FormShowFile2->PanelText(2); }), "");
}

// Keys typed into a file, then a comparison: "Сравнить построчно ..." ("Нет" to writing the
// file first) left with Esc on the keyboard, and "Найти все вхождения фрагмента ..." whose
// "Выбрать фрагмент", clicked with the mouse, shows file 1, left with Esc too. Each time the
// editor's tool button "Назад" is on when the editor is back, and clicked with the mouse it
// takes the typed keys back and goes grey.
TEST_F(RealDisplay, TheUndoButtonTakesBackKeysTypedBeforeAComparison) {
  const fs::path a = g_home / "un_work.txt", b = g_home / "un_other.txt";
  const std::string text = Lines({"первая строка", "вторая"});
  ASSERT_TRUE(WriteBytes(a, text));
  ASSERT_TRUE(WriteBytes(b, Lines({"первая", "вторая"})));
  OpenInEditor(a);
  // Whatever this check ends with, the text counts as unmodified, so that the editor's files
  // close without a question in the checks that follow.
  struct LeftUnmodified {
    ~LeftUnmodified() {
      OnGui([] { StrucRec.Modified = false; });
    }
  } leftUnmodified;
  const auto now = [] { return OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }); };
  for (const char* item : {"hmComp_1", "hmComp_12"}) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(Xdo("type --delay 80 xyz"));
    ASSERT_TRUE(WaitFor([&] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()) == "xyz" + text; }, 5000))
        << "the keys did not reach the text: " << now();
    Later([item] { FormShowFile2->findChild<QAction*>(QLatin1String(item))->trigger(); });
    ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); }))
        << "no question to write the file first";
    ASSERT_TRUE(WaitFor([] { return Modal<TFormMatchFiles>() != nullptr && Modal<TFormMatchFiles>()->isVisible(); }))
        << "no comparison dialog";
    Pause(300);
    const bool byLines = std::string(item) == "hmComp_1";
    OnGui([&] {
      TFormMatchFiles* d = Modal<TFormMatchFiles>();
      d->edInpfil1->setText(QString::fromStdString(a.string()));
      d->edInpfil2->setText(QString::fromStdString(b.string()));
    });
    ASSERT_TRUE(ClickAt(OnGui([byLines] {
      TFormMatchFiles* d = Modal<TFormMatchFiles>();
      return GlobalRect(byLines ? static_cast<QWidget*>(d->bbOK) : d->bbGetfrg);
    })));
    if (byLines) {
      ASSERT_TRUE(WaitFor([] { return CompareRec.Active && !Modal<TFormMatchFiles>(); }))
          << "the comparison did not start";
    } else {
      ASSERT_TRUE(WaitFor([] { return StrucRec.OpenRequest == 5 && !Modal<TFormMatchFiles>(); }))
          << "file 1 is not shown to choose the fragment";
    }
    Pause(300);
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(WaitFor([&] { return !CompareRec.Active && StrucRec.OpenRequest == -1 && ToFsPath(StrucRec.FileName) == a; }, 5000))
        << "the editor's file did not come back";
    Pause(300);
    EXPECT_EQ(now(), "xyz" + text);
    QWidget* undo = UndoButton();
    ASSERT_NE(undo, nullptr);
    if (!OnGui([undo] { return undo->isEnabled(); })) {
      KeepPicture("undogrey");
      FAIL() << "\"Назад\" is grey";
    }
    ASSERT_TRUE(ClickAt(OnGui([undo] { return GlobalRect(undo); })));
    const bool undone = WaitFor([&] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()) == text; }, 5000);
    if (!undone) KeepPicture("notundone");
    EXPECT_TRUE(undone) << "the text is now: " << now();
    EXPECT_TRUE(WaitFor([undo] { return !undo->isEnabled() && !StrucRec.Modified; }, 5000));
  }
}

// "Сравнить пофрагментно ..." of two long files, started with a click on "OK" and stopped by Esc
// on the keyboard while it compares: the box says the comparison was stopped, and the dialog
// behind the box no longer says that the comparison runs, nor shows its gauge.
TEST_F(RealDisplay, AComparisonByFragmentsStoppedByEscLeavesNoRunningTextBehindItsBox) {
  constexpr int kLines = 1000000;
  const fs::path a = g_home / "fr_long1.txt", b = g_home / "fr_long2.txt";
  {
    std::string one, two;
    for (int n = 1; n <= kLines; ++n) {
      const std::string line = Lines({"строка " + std::to_string(n) + " текста для сравнения"});
      one += line;
      two += n % 7 == 0 ? Lines({"иная строка " + std::to_string(n)}) : line;
    }
    ASSERT_TRUE(WriteBytes(a, one) && WriteBytes(b, two));
  }
  OnGui([] { FormShowFile2->CloseAllFiles(); });
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmComp_11"))->trigger(); });
  ASSERT_TRUE(Answer<TFormMatchFiles>([&](TFormMatchFiles* d) {
    d->edInpfil1->setText(QString::fromStdString(a.string()));
    d->edInpfil2->setText(QString::fromStdString(b.string()));
  })) << "no comparison dialog";
  Pause(300);
  ASSERT_TRUE(ClickAt(OnGui([] { return GlobalRect(Modal<TFormMatchFiles>()->bbOK); })));
  const std::string running = "Идет процесс фрагментного сравнения файлов ...";
  const auto dialogSays = [] {
    return OnGui([] {
      return FormMatchFiles ? FromQt(FormMatchFiles->sbMesg->currentMessage()) : std::string("(no dialog)");
    });
  };
  if (!WaitFor([&] { return FormMatchFiles && FromQt(FormMatchFiles->sbMesg->currentMessage()) == running; }, 60000)) {
    KeepPicture("fragmentnotrunning");
    FAIL() << "the comparison is not seen running; the dialog says: " << dialogSays();
  }
  ASSERT_TRUE(Xdo("key Escape"));
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, 30000)) {
    KeepPicture("fragmentnobox");
    FAIL() << "no box after Esc";
  }
  Pause(300);
  const std::string behind = dialogSays();
  const bool gauge = OnGui([] { return FormMatchFiles && (FormMatchFiles->ggProg->isVisible() || FormMatchFiles->lbProg->isVisible()); });
  if (behind == running || gauge) KeepPicture("fragmentstopbehind");
  const QString box = QString::fromStdString(AnswerMessage());
  EXPECT_TRUE(box.contains(ToQt("Процесс сравнения файлов прерван"))) << box.toStdString();
  EXPECT_NE(behind, running);
  EXPECT_FALSE(gauge) << "the gauge is shown behind the box";
  ASSERT_TRUE(WaitFor([] { return !Modal<TFormMatchFiles>(); })) << "the dialog stays";
  EXPECT_FALSE(OnGui([] { return CompareRec.Active; }));
}

// "Закончить" pressed with the mouse in the run-step dialog of a replacement ends the run as the
// user's: no box comes to say that the context was not found, and the text stays as it was. The
// find the run stood at does not stay marked once the editor has the keyboard again: no line is
// drawn selected on the screen, and the status tells the run's end, not a selection.
TEST_F(RealDisplay, ARunEndedWithZakonchitIsNotAnsweredByNotFound) {
  const fs::path file = g_home / "ended.txt";
  const std::string text = Lines({"кот и кот", "кот"});
  ASSERT_TRUE(WriteBytes(file, text));
  OpenInEditor(file);
  StartReplacement("кот", "\"пёс\"");
  if (HasFatalFailure()) return;
  const auto step = [] { return Modal<TFormEditControl2>(); };
  ASSERT_NE(StepDialogWaiting("nostepdialog"), nullptr) << "no run-step dialog";
  ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(step()->bbCancel); })));
  ASSERT_TRUE(WaitFor([&] { return !step() || !step()->isVisible(); }, 5000)) << "the dialog stays";
  // Whatever would come, comes within these seconds.
  const bool box = WaitFor([] { return Modal<QMessageBox>() != nullptr; }, 3000);
  if (box) {
    KeepPicture("zakonchit");
    ADD_FAILURE() << "a box came after \"Закончить\": " << AnswerMessage();
  }
  EXPECT_EQ(OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }), text);
  // The editor active again: its activation draws the view and the status anew.
  ASSERT_TRUE(WaitFor([] { return FormShowFile2->isActiveWindow(); }, 5000)) << "the editor did not come back";
  Pause(500);
  EXPECT_EQ(OnGui([] { return StrucRec.SelFirstLine; }), 0);
  // The status tells the run's end, not a selection.
  EXPECT_EQ(OnGui([] { return FormShowFile2->PanelText(4); }), "Процесс поиска/замены контекстов закончен");
  // The first line's text ("кот и кот") on the view's paper, not inverted: its ink covers less
  // than half of its cells.
  const QRect line = OnGui([] {
    const QRect view = GlobalRect(FormShowFile2->pbInfo);
    return QRect(view.topLeft(), QSize(9 * StrucRec.CharWidth, StrucRec.RowHeight));
  });
  const QColor paper = OnGui([] { return ColourOfBgr(StrucRec.ClrBgr); });
  const QImage screen = Screen();
  if (Ink(screen, line, paper) >= line.width() * line.height() / 2) {
    KeepPicture("zakonchitselected");
    ADD_FAILURE() << "the first line is drawn selected";
  }
}

// A short file opened from the File menu with the mouse: the pointer rests where the menu item
// "Открыть" was, over the tool button "Создать ..." beside it, when the file dialog closes; the
// status bar does not call the file new. Ctrl+End puts the caret half a window below the text;
// what is typed there is in the file saved with F2.
TEST_F(RealDisplay, TypingBelowAShortFilesEndGoesIntoTheFileOpenedFromTheMenu) {
  const fs::path file = g_home / "short.txt";
  const std::string text = Lines({"one", "two", "three", "four", "five"});
  ASSERT_TRUE(WriteBytes(file, text));
  OpenFileMenu();
  if (HasFatalFailure()) return;
  Pause(300);
  // The place of "Открыть" that lies over the button "Создать ...".
  const QRect rest = OnGui([] {
    QMenu* menu = FormShowFile2->hmFileMenu;
    const QRect r = menu->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("aOpen")));
    auto* bar = FormShowFile2->findChild<QToolBar*>(QStringLiteral("tlbShowFile"));
    QWidget* create = bar->widgetForAction(FormShowFile2->findChild<QAction*>(QStringLiteral("aNew")));
    return QRect(menu->mapToGlobal(r.topLeft()), r.size()).intersected(GlobalRect(create));
  });
  ASSERT_FALSE(rest.isEmpty()) << "\"Открыть\" does not lie over \"Создать ...\"";
  ASSERT_TRUE(ClickAt(rest));
  // The file dialog stands under the pointer, as it mostly does over the editor: the pointer
  // comes back to the button when it closes.
  ASSERT_TRUE(WaitFor([] { return Modal<QFileDialog>() != nullptr && Modal<QFileDialog>()->isVisible(); }))
      << "no file dialog";
  OnGui([&] { Modal<QFileDialog>()->move(rest.center() - QPoint(100, 100)); });
  Pause(500);
  // The name typed and Enter, as the user answers it.
  Xdo("type --delay 20 '" + file.string() + "'");
  Xdo("key Return");
  ASSERT_TRUE(WaitFor([&] { return ToFsPath(StrucRec.FileName) == file; })) << "the file did not open";
  Pause(800);  // the pointer's entering the button under it reaches the window
  const std::string said = OnGui([] { return FormShowFile2->PanelText(4); });
  if (said == "Новый файл") KeepPicture("newfile");
  EXPECT_NE(said, "Новый файл");

  Xdo("key ctrl+End");
  ASSERT_TRUE(WaitFor([] { return StrucRec.CaretY / std::max(StrucRec.RowHeight, 1) > 5; }, 5000))
      << "the caret is not below the text";
  const int line = OnGui([] { return static_cast<int>(StrucRec.TopLine) + StrucRec.CaretY / std::max(StrucRec.RowHeight, 1); });
  Xdo("type --delay 80 xyz");
  std::string want = text;
  for (int k = 6; k < line; ++k) want += "\r\n";
  want += "xyz\r\n";
  const bool typed = WaitFor([&] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()) == want; }, 5000);
  if (!typed) KeepPicture("typedbelow");
  EXPECT_TRUE(typed) << "the text is now: " << OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); });
  Xdo("key F2");
  ASSERT_TRUE(WaitFor([] { return !StrucRec.Modified; }, 5000)) << "not saved";
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), want);
}

}  // namespace

// Letters typed in the wrapped view (WTX) after a click right of a full row's end go where the
// caret stands, in the order typed, on the screen and in the file saved with F2: right after the
// row's last character where the line goes on in the next row, and at the end of a line that
// fills its row exactly.
TEST_F(RealDisplay, LettersTypedAtAFullWrappedRowsEndKeepTheirOrder) {
  const fs::path file = g_home / "wrapped.txt";
  std::string first, second;
  for (int k = 0; k < 150; ++k) first += static_cast<char>('a' + k % 26);
  for (int k = 0; k < 70; ++k) second += static_cast<char>('0' + k % 10);
  ASSERT_TRUE(WriteBytes(file, Lines({first, second, "end"})));
  OpenInEditor(file);
  if (HasFatalFailure()) return;
  const QRect wtx = OnGui([] {
    auto* bar = FormShowFile2->findChild<QToolBar*>(QStringLiteral("tlbShowFile"));
    return GlobalRect(bar->widgetForAction(FormShowFile2->findChild<QAction*>(QStringLiteral("aWTX"))));
  });
  ASSERT_TRUE(ClickAt(wtx));
  ASSERT_TRUE(WaitFor([] { return StrucRec.ViewMode == 1 && StrucRec.MaxLineSize == 70; })) << "not in WTX";
  Pause(300);
  const Pane pane = EditorPane();
  // Right of the row's end: the first row of the first line (it goes on in the next row), then
  // the one row of the second line (70 characters, as wide as the view).
  const auto typeAtRowEnd = [&](int row, const std::string& letters) {
    ASSERT_TRUE(ClickAt(QPoint(pane.rect.x() + 75 * pane.cw + pane.cw / 2, pane.rect.y() + row * pane.rh + pane.rh / 2)));
    Pause(300);
    ASSERT_TRUE(TypeRussian(letters));
  };
  typeAtRowEnd(0, "АБВГ");
  if (HasFatalFailure()) return;
  typeAtRowEnd(3, "ДЕЖЗ");
  if (HasFatalFailure()) return;
  const std::string want = Lines({first.substr(0, 70) + "АБВГ" + first.substr(70), second + "ДЕЖЗ", "end"});
  const bool typed = WaitFor([&] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()) == want; }, 5000);
  if (!typed) KeepPicture("wrappedrowend");
  EXPECT_TRUE(typed) << "the text is now: " << OnGui([] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); });
  // On the screen: the second row holds the letters typed at the first row's end, in their order.
  const std::string row1 = OnGui([] {
    BuildBriefLines(StrucRec, StrucRec.TopRow, true);
    return StrucRec.BriefLines.size() > 1 ? StrucRec.BriefLines[1].Text : std::string();
  });
  EXPECT_EQ(row1.substr(0, 4), "АБВГ");
  Xdo("key F2");
  ASSERT_TRUE(WaitFor([] { return !StrucRec.Modified; }, 5000)) << "not saved";
  EXPECT_EQ(Read(file), want);
}

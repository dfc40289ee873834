/*
 * Runs the comparison by words in the editor window, or only counts a fragment in one file. A
 * start sets the page sizes in FragRec, has the files matched into CompareRec and FragRec and
 * marks the comparison active. Page movements by key, scroll bar or resize then change FragRec and
 * end in ShowFragmentPage, which redraws through DrawView and brings the bars and the status in
 * line. FragRec, CompareRec and StrucRec are shared globals, and the drawing, resize, scroll and
 * status slots do nothing until Shown() holds.
 */
#include "compare/FormFragmentView.h"

#include "compare/EditorSearch.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "compare/FormCompareView.h"
#include "compare/LineCompare.h"
#include "editor/FormShowFile2.h"
#include "editor/ViewRenderer.h"
#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

// F2 leaves the switch instead of returning in it, so the function has a result on each path, even
// for a value outside the listed inks.
QColor InkColour(const TStrucRec& rec, FragInk ink) {
  switch (ink) {
    case FragInk::Sin: return ColourOfBgr(rec.ClrSin);
    case FragInk::F1: return ColourOfBgr(rec.ClrF1);
    case FragInk::Dif: return ColourOfBgr(rec.ClrDif);
    case FragInk::Spc: return ColourOfBgr(rec.ClrSpc);
    case FragInk::F2: break;
  }
  return ColourOfBgr(rec.ClrF2);
}

// Whole characters that fit the drawing area: 800 pixels at 8 a character give 100. The max
// prevents a division by zero.
int ViewChars(TFormShowFile2* form) {
  return form->pbInfo->width() / std::max(StrucRec.CharWidth, 1);
}

// The page shown, its scroll bar on the top line and the status.
void ShowFragmentPage(TFormShowFile2* form) {
  form->DrawView();
  const std::int64_t lines = std::max<std::int64_t>(CompareRec.LineCount, 1);
  // The bars are set with their signals blocked; otherwise setValue would report a change to a
  // position the page already shows.
  const QSignalBlocker quiet(form->sbVer);
  form->sbVer->setRange(1, std::max(1, ScrollBarValue(lines, lines)));
  // The further of the two windows' top lines places the thumb, scaled like the range's end, so
  // the last line falls on the end of the bar.
  form->sbVer->setValue(ScrollBarValue(std::max<std::int64_t>({FragRec.TopLine1, FragRec.TopLine2, 1}), lines));
  // The horizontal bar spans the page's two windows with their labels.
  const QSignalBlocker quietHor(form->sbHor);
  form->sbHor->setRange(1, (FragRec.ColumnWidth + 15) * 2);
  form->sbHor->setValue(1);
  form->ShowEditStatus();
}

bool Shown() { return (StrucRec.ViewMode == 4 || StrucRec.ViewMode == 5) && FragRec.Active; }

}  // namespace

// With a ColumnWidth of W the first window's words start at column 10, the second window at W + 11
// and its words at W + 21. For W = 40 and 8-pixel characters the separators stand at x = 76 and
// 484, half a character before columns 10 and 61.
void PaintFragmentPage(const TFragState& fr, const TStrucRec& rec, QImage& image, const QFont& font, CyrPage page) {
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  image.fill(ColourOfBgr(rec.ClrBgr));
  QPainter p(&image);
  p.setFont(font);
  auto cells = [&](int col, int row, const std::string& text, const QColor& colour) {
    PaintCompareCells(p, col, row, text, colour, TCellSize{rh, cw}, page);
  };
  for (size_t r = 0; r < fr.Page.size(); ++r)
    for (const TFragCell& c : fr.Page[r]) cells(c.Col, static_cast<int>(r), c.Text, InkColour(rec, c.Ink));
  // A cut word shows from its offset, over its first characters.
  for (const TFragLong& l : fr.LongLines) {
    // Offset counts from 1 and may be at most the text's length plus 1, or substr throws. Offset 3
    // with a width of 40 shows up to 40 characters from index 2. The background is cleared over
    // the full width, so a shorter part leaves no old letters behind it.
    const std::string part = l.Text.substr(static_cast<size_t>(l.Offset - 1), static_cast<size_t>(fr.ColumnWidth));
    p.fillRect(l.Col * cw, l.Row * rh, fr.ColumnWidth * cw, rh, ColourOfBgr(rec.ClrBgr));
    cells(l.Col, l.Row, part, InkColour(rec, l.Ink));
  }
  // ViewRows is the index of the last row, so 24 means rows 0 to 24, 25 in all.
  const int bottom = (fr.ViewRows + 1) * rh;
  p.setPen(QPen(ColourOfBgr(rec.ClrSin), 1));
  for (int x : {10 * cw - cw / 2, (fr.ColumnWidth + 21) * cw - cw / 2}) p.drawLine(x, 1, x, bottom);
  for (int row = 0; row <= fr.ViewRows; ++row)
    for (int col : {0, fr.ColumnWidth + 11}) p.fillRect(col * cw, row * rh, cw, rh, ColourOfBgr(rec.ClrSin));
  if (rec.CaretY != -1) TViewRenderer::DrawCaret(p, rec.CaretX, rec.CaretY, TCellSize{rh, cw});
}

bool StartFragmentCompare(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                          const TFragStart& options) {
  return RunCompareInEditor(
      form, name1, name2,
      [&] {
        FragRec.ViewRows = StrucRec.ViewRows;
        FragRec.ColumnWidth = FragColumnWidthOf(ViewChars(form));
        // FragRec's sizes are set before this call, and Active only after it has succeeded.
        if (!CompareFilesByFragments(CompareRec, FragRec, options)) return false;
        CompareRec.Active = true;
        return true;
      },
      [&] { ShowFragmentPage(form); });
}

std::function<bool(TStrucRec&, const std::string&, bool, std::int64_t&)> CountContextInEditorText =
    CountContextOccurrences;
const TKeptStartState kKeptForTests(CountContextInEditorText);

namespace {

// The informational count: file 2 as the editor's text for the run, the own file parked.
bool CountFragmentInFile(TFormShowFile2* form, const std::string& name2, const TFragSearchStart& options) {
  // Tested before the editor's file is parked, so this refusal has nothing to undo.
  if (!CountContextInEditorText) {
    ShowMsg(TranslateStr("Подсчет фрагментов в файле недоступен"), 1);
    return false;
  }
  // Line ends at the fragment's tail are dropped, so a selected "abc" with its line end is also
  // counted where "abc" stands in the middle of a line.
  QString text = QString::fromStdU16String(options.Fragment);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  const std::string context = EscapeContextCharsOf(text);
  // There is no early return between here and UnparkActiveFile: a failed load or search only
  // leaves counted false, and the editor's file is back before the result is told.
  form->ParkActiveFile();
  TStrucRec& rec = StrucRec;
  rec.MinLineSizeOpt = options.MinLineSize;
  rec.MaxLineSizeOpt = options.MaxLineSize;
  rec.StartOffsetOpt = 0;
  TPos size = 0;
  std::int64_t count = 0;
  bool counted = false;
  if (LoadFileIntoPieces(rec, name2, size, false)) {
    rec.FileName = name2;
    rec.Pieces.IndexAll();
    SyncTotals(rec);
    counted = CountContextInEditorText(rec, context, options.Options.IgnoreCase, count);
  }
  form->UnparkActiveFile();
  if (!counted) {
    // Stopped by Esc, the count holds only the text before the stop: it is not told as the
    // count of the file. (A refusal has said why.)
    if (SearchStopped) {
      Ui().ResetEsc();  // this Esc is used up here
      ShowMsg(TranslateStr("Процесс сравнения файлов прерван"), 1);
    }
    return false;
  }
  Ui().Status("");
  ShowMsg(count > 0 ? TranslateStr("Найдено фрагментов: ") + std::to_string(count) : TranslateStr("Фрагмент не найден"),
          4);
  return true;
}

}  // namespace

bool StartFragmentSearch(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                         const TFragSearchStart& options) {
  // The fragment is the editor's selection, taken before the editor's file is parked.
  const TFragSelection sel{StrucRec.SelFirstLine, StrucRec.SelLastLine, StrucRec.SelFirstCol, StrucRec.SelLastCol};
  if (!options.Visual) return CountFragmentInFile(form, name2, options);
  return RunCompareInEditor(
      form, name1, name2,
      [&] {
        FragRec.ViewRows = StrucRec.ViewRows;
        FragRec.ColumnWidth = FragColumnWidthOf(ViewChars(form));
        if (!CompareFilesBySearchFragment(CompareRec, FragRec, sel, options)) return false;
        CompareRec.Active = true;
        return true;
      },
      [&] { ShowFragmentPage(form); });
}

// The caret is kept in pixels, one past a cell's left edge: with 8-pixel characters Home gives 81,
// and 81 / 8 is column 10 again. A case that breaks redraws the whole page; one that returns false
// leaves the key to the caller.
bool FragmentViewKey(TFormShowFile2* form, int key, bool ctrl) {
  TStrucRec& rec = StrucRec;
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  const int row = rec.CaretY / rh;
  switch (key) {
    case Qt::Key_Escape:
      if (ctrl) return false;
      // Esc counts as used even when the user cancels and the comparison stays.
      EndLineCompare(form);
      return true;
    case Qt::Key_PageDown:
      if (ctrl) return false;
      FragmentPageDown(FragRec);
      break;
    case Qt::Key_PageUp:
      if (ctrl) return false;
      FragmentPageUp(FragRec);
      break;
    case Qt::Key_Home:
      if (ctrl) FragmentHome(FragRec);
      rec.CaretX = 10 * cw + 1;
      break;
    case Qt::Key_End:
      // End without Ctrl goes to the first word column of the second window, not to the end of a
      // line: a width of 40 gives column 61. Ctrl+End leaves the caret's column alone.
      if (ctrl) FragmentEnd(FragRec);
      else rec.CaretX = (FragRec.ColumnWidth + 21) * cw + 1;
      break;
    case Qt::Key_Up:
      if (ctrl) return false;
      // The caret moves inside the page until it is on the edge row; then the page moves by a row
      // under it.
      if (row == 0) FragmentRowUp(FragRec);
      else rec.CaretY -= rh;
      break;
    case Qt::Key_Down:
      if (ctrl) return false;
      if (row >= FragRec.ViewRows) FragmentRowDown(FragRec);
      else rec.CaretY += rh;
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (ctrl) return false;
      const int step = key == Qt::Key_Right ? 1 : -1;
      // A cut word takes the step first, and the caret moves only when no word did.
      // ShowFragmentPage is not used here, as it would put the horizontal bar back to 1.
      if (!ShiftFragmentLongWords(FragRec, step)) rec.CaretX = std::max(1, rec.CaretX + step * cw);
      form->DrawView();
      form->ShowEditStatus();
      return true;
    }
    default:
      return false;
  }
  ShowFragmentPage(form);
  return true;
}

void FragmentViewDraw(TFormShowFile2* form) {
  if (!Shown()) return;
  if (form->Renderer().Image().isNull()) return;
  // The picture holds the two windows with their labels: (W + 15) x 2 characters.
  const int width = (FragRec.ColumnWidth + 15) * 2 * std::max(StrucRec.CharWidth, 1);
  if (form->Renderer().Image().width() != width) form->Renderer().SetSize(width, form->Renderer().Image().height());
  // Taken again after SetSize, so the painting goes to the picture in its new size.
  QImage& image = form->Renderer().Image();
  PaintFragmentPage(FragRec, StrucRec, image, form->Renderer().Font(), CyrPageOfCodeName(CompareRec.CodePage));
}

void FragmentViewResize(TFormShowFile2* form) {
  if (!Shown()) return;
  // The layout gets the new sizes before the page is drawn, because FragmentViewDraw derives the
  // picture's width from ColumnWidth.
  ResizeFragmentPage(FragRec, FragColumnWidthOf(ViewChars(form)), StrucRec.ViewRows);
  ShowFragmentPage(form);
}

void FragmentViewScroll(TFormShowFile2* form, ScrollCode code, int position) {
  if (!Shown()) return;
  switch (code) {
    case ScrollCode::LineUp: FragmentRowUp(FragRec); break;
    case ScrollCode::LineDown: FragmentRowDown(FragRec); break;
    case ScrollCode::PageUp: FragmentPageUp(FragRec); break;
    case ScrollCode::PageDown: FragmentPageDown(FragRec); break;
    case ScrollCode::ThumbReleased:
      // Reverses the scaling of ShowFragmentPage, so both must use the same line count, with 1
      // standing for an empty comparison.
      FragmentGotoLine(FragRec, ScrollBarPosition(position, std::max<std::int64_t>(CompareRec.LineCount, 1)));
      break;
    default: return;
  }
  ShowFragmentPage(form);
}

void FragmentViewStatus(TFormShowFile2* form) {
  if (!Shown()) return;
  // The character and the line under the caret, in the window it stands in.
  const int rh = std::max(StrucRec.RowHeight, 1), cw = std::max(StrucRec.CharWidth, 1);
  // Pixels become a cell: 81 and 33 with cells 8 wide and 16 high are column 10, row 2. Each
  // file's own line count goes in, not the CompareRec.LineCount that the scroll bar uses.
  const TFragPosition pos = FragmentPositionAt(FragRec, CompareRec.Cmp1.LineCount, CompareRec.Cmp2.LineCount,
                                               StrucRec.CodePage, StrucRec.CaretX / cw, StrucRec.CaretY / rh);
  form->SetPanelText(0, pos.Char);
  form->SetPanelText(1, pos.Place);
}

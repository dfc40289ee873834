// The mouse over the editor's text: a press places the caret, a drag selects through the
// interpreter's selection keys, a release puts the caret on the text (a plain click drops the
// selection), a double click opens the formula or zoom editor on the line, the wheel scrolls a
// line per notch and the caret blinks while the pointer is over the text. The rules are the
// engine's (MouseCaret.h); the comparison and the print views answer through their points.
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "editor/FormShowFile2.h"
#include "editor/MouseCaret.h"
#include "editor/SymbolSpans.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"

std::function<QMenu*(TFormShowFile2*, int, int)> CompareViewPopup;
std::function<bool(TFormShowFile2*, int, int)> CompareViewRowHolds;
std::function<int(TFormShowFile2*, int, int)> PreviewViewCursor;
std::function<void(TFormShowFile2*, int, int)> PreviewViewRelease;
const TKeptStartState kKeptForTests(CompareViewPopup, CompareViewRowHolds, PreviewViewCursor, PreviewViewRelease);

namespace {

// The cursors over preview pages: a magnifier with a plus (1, zoom in) or a minus (2, zoom out).
const QCursor& ZoomCursor(int which) {
  static const auto make = [](bool in) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 18, 18));
    p.drawLine(QPointF(18, 18), QPointF(29, 29));
    p.drawLine(QPointF(7, 11), QPointF(15, 11));
    if (in) p.drawLine(QPointF(11, 7), QPointF(11, 15));
    p.end();
    return QCursor(pm, 11, 11);
  };
  static const QCursor zoomIn = make(true), zoomOut = make(false);
  return which == 1 ? zoomIn : zoomOut;
}

int MouseX(const QMouseEvent* e) { return static_cast<int>(e->position().x()); }
int MouseY(const QMouseEvent* e) { return static_cast<int>(e->position().y()); }

}  // namespace

bool TFormShowFile2::TextMouseEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* e = static_cast<QMouseEvent*>(event);
      // The double click stands for the second press: the press handler acts on its flag.
      if (event->type() == QEvent::MouseButtonDblClick) pbInfoDblClick();
      pbInfoMouseDown(e->button(), ShiftStateOfQt(e->modifiers(), e->buttons()), MouseX(e), MouseY(e));
      return true;
    }
    case QEvent::MouseMove: {
      const auto* e = static_cast<QMouseEvent*>(event);
      pbInfoMouseMove(ShiftStateOfQt(e->modifiers(), e->buttons()), MouseX(e), MouseY(e));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* e = static_cast<QMouseEvent*>(event);
      pbInfoMouseUp(e->button(), ShiftStateOfQt(e->modifiers(), e->buttons()), MouseX(e), MouseY(e));
      return true;
    }
    case QEvent::Wheel: {
      // One line per notch of the wheel (finer wheels add up to a notch).
      wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
      for (; wheelRest_ >= 120; wheelRest_ -= 120) FormMouseWheelUp();
      for (; wheelRest_ <= -120; wheelRest_ += 120) FormMouseWheelDown();
      return true;
    }
    case QEvent::Leave:
      CaretBlinkOn = false;
      return false;
    default:
      return false;
  }
}

void TFormShowFile2::FormMouseWheelDown() { sbVerScroll(ScrollCode::LineDown, sbVer->value()); }
void TFormShowFile2::FormMouseWheelUp() { sbVerScroll(ScrollCode::LineUp, sbVer->value()); }

void TFormShowFile2::Timer1Timer() {
  const TStrucRec& rec = StrucRec;
  // The caret blinks only while the pointer is over the text; elsewhere it stays as last drawn.
  if (rec.CaretX == -1 || rec.CaretY == -1 || !CaretBlinkOn) return;
  caretPhase_ = !caretPhase_;
  pbInfo->update();
}

void TFormShowFile2::pbInfoDblClick() { TextDoubleClicked = true; }

void TFormShowFile2::pbInfoMouseDown(int button, TShiftState shift, int x, int y) {
  (void)shift;
  TStrucRec& rec = StrucRec;
  // A press on the text ends a jump from the marker list whose release went elsewhere: this
  // click is the user's own and counts where it points.
  MarkJumpClickPending = false;
  textPopup_ = nullptr;
  leftDownOnText_ = false;
  SetPanelText(4, "");
  // Nothing before a file has set up the character cell and the caret.
  if (rec.CharWidth == 0 || rec.RowHeight == 0 || (rec.CaretX == -1 && rec.CaretY == -1)) return;
  const TCell cell = PointerCell(rec, x, y);
  if (TextDoubleClicked) {
    TextDoubleClicked = false;
    if (rec.ViewMode <= 1) OpenAtDoubleClick(cell.Col, cell.Row);
    return;
  }
  if (rec.ViewMode == 2) {
    textPopup_ = ppmInfo;
  } else if (rec.ViewMode == 3 && button == Qt::RightButton) {
    if (CompareViewPopup) textPopup_ = CompareViewPopup(this, cell.Col, cell.Row);
  } else if (rec.ViewMode <= 1 && button == Qt::LeftButton) {
    SetCaretToCell(rec, cell);
    caretPhase_ = true;
    pbInfo->update();
    ShowEditStatus();
    MouseSelecting = false;
    leftDownOnText_ = true;
  }
}

void TFormShowFile2::OpenAtDoubleClick(int col, int row) {
  TStrucRec& rec = StrucRec;
  SetCaretToCell(rec, {col, row});
  caretPhase_ = true;
  pbInfo->update();
  ShowEditStatus();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const TViewRow& shown = rows_[static_cast<size_t>(row)];
  const int cw = std::max(rec.CharWidth, 1);
  std::int64_t line = shown.Line;
  std::string text;
  TPos column = 0;
  if (rec.ViewMode == 0) {
    // A TEX row is its whole line.
    if (line == NoLine) line = rec.TopLine + row;
    text = shown.Text;
    column = (std::abs(rec.ViewShiftX) + rec.CaretX) / cw;
  } else {
    if (line <= 0) return;
    text = DecodeFromFileCodePage(rec, GetLineTextChain(rec, line, true));
    column = shown.Column + rec.CaretX / cw;
  }
  const int position = static_cast<int>(column) + 1;
  if (IsInsideSymbolSpan(text, position)) OpenFormulaAtPosition(text, position);
  else ShowZoomEditorForText(text, static_cast<int>(line));
}

void TFormShowFile2::pbInfoMouseMove(TShiftState shift, int x, int y) {
  TStrucRec& rec = StrucRec;
  if (rec.CharWidth == 0 || rec.RowHeight == 0 || SpellCheckActive || MarkJumpClickPending) return;
  CaretBlinkOn = InsideBlinkArea(x, y, pbInfo->width(), pbInfo->height());
  if (rec.ViewMode >= 6) {
    SetPreviewCursor(x, y);
    return;
  }
  pbInfo->setCursor(Qt::IBeamCursor);
  if (rec.ViewMode > 1 || rec.CaretX == -1 || rec.CaretY == -1 || shift != ssLeft) return;
  DragSelectionTo(x, y);
}

void TFormShowFile2::DragSelectionTo(int x, int y) {
  TStrucRec& rec = StrucRec;
  const TCell cell = PointerCell(rec, x, y);
  if (!MouseSelecting) {
    // The selection starts where the press put the caret, taken on the text as a release takes
    // it (a press right of a line or below the text).
    const TCell pressed = PointerCell(rec, rec.CaretX, rec.CaretY);
    if (PlaceCaretAtRelease(rec, pressed, rows_, PanelWidth())) ShowAfterKey();
  }
  // Each key brings the caret a cell nearer; one that only moved the view (at the window's edge)
  // ends this move, so a pointer held beyond the edge scrolls a line per move.
  const int most = static_cast<int>(rows_.size()) + PanelWidth() / std::max(rec.CharWidth, 1) + 2;
  for (int step = 0; step < most; ++step) {
    int key = DragSelectionKey(rec, cell, rows_);
    if (key == 0) return;
    const int caretX = rec.CaretX, caretY = rec.CaretY;
    MouseSelecting = true;
    FormKeyDown(pbInfo, key, ssShift);
    if (rec.CaretX == caretX && rec.CaretY == caretY) return;
  }
}

void TFormShowFile2::SetPreviewCursor(int x, int y) {
  int which = 0;
  if (StrucRec.ViewMode == 6) which = PreviewViewCursor ? PreviewViewCursor(this, x, y) : 0;
  else if (InsideBlinkArea(x, y, pbInfo->width(), pbInfo->height())) which = 2;
  if (which == 0) pbInfo->setCursor(Qt::IBeamCursor);
  else pbInfo->setCursor(ZoomCursor(which));
}

void TFormShowFile2::pbInfoMouseUp(int button, TShiftState shift, int x, int y) {
  (void)shift;
  TStrucRec& rec = StrucRec;
  if (MarkJumpClickPending) {
    // The caret was put by the marker list: the release counts where the caret stands.
    MarkJumpClickPending = false;
    x = rec.CaretX;
    y = rec.CaretY;
  }
  if ((rec.CaretX == -1 && rec.CaretY == -1) || rec.TopLine == 0 || rec.CharWidth == 0 || rec.RowHeight == 0) return;
  if (SpellCheckActive || SpellCheckEnded) {
    SpellCheckEnded = false;
    return;
  }
  const bool dragged = std::exchange(leftDownOnText_, false) && button == Qt::LeftButton;
  // The pointer may have gone on after its last reported move: the selection reaches the
  // release.
  if (dragged && rec.ViewMode <= 1) DragSelectionTo(x, y);
  if (rec.ViewMode <= 2) SetPanelText(4, "");
  TCell cell = PointerCell(rec, x, y);
  cell.Col = ReleaseColumn(rec, cell.Col, PanelWidth());
  switch (rec.ViewMode) {
    case 0:
    case 1: {
      if (rec.SelFirstLine != 0 && !MouseSelecting) {
        // A plain click drops the selection.
        rec.SelKind = 0;
        ResetSelection(rec);
        DrawView();
      }
      if (PlaceCaretAtRelease(rec, cell, rows_, PanelWidth())) ShowAfterKey();
      break;
    }
    case 2:
      if (rec.SelFirstLine != 0) {
        ResetSelection(rec);
        DrawView();
      }
      SetCaretToCell(rec, cell);
      break;
    case 3:
      // Every third row separates the pairs; a file row past its file's rows holds nothing.
      if (cell.Row % 3 == 2) break;
      if (CompareViewRowHolds && !CompareViewRowHolds(this, cell.Col, cell.Row)) break;
      SetCaretToCell(rec, cell);
      break;
    case 4:
    case 5:
      SetCaretToCell(rec, cell);
      break;
    default:
      if (PreviewViewRelease) PreviewViewRelease(this, x, y);
      break;
  }
  caretPhase_ = true;
  pbInfo->update();
  ShowEditStatus();
  // Typing starts anew where the caret now stands.
  TypedChars.clear();
  LastTypedChar = ' ';
  setFocus();
}

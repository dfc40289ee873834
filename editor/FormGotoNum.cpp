/*
 * Builds a dialog with four number rows, checks what is typed in a row and moves the view to that
 * place. GotoTarget decides which side is served: 0 works on StrucRec and FormShowFile2, other
 * values go through the CompareGoto callbacks. It is read both when the constructor fills the
 * ranges and again on a click, so it must not change while the dialog exists. The close code
 * carries the outcome: mrIgnore makes RunGotoDialog show the same object again with its typed
 * text, while another code ends the loop and frees it.
 */
#include "editor/FormGotoNum.h"

#include "editor/FormDialogSlot.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormGotoNum* FormGotoNum = nullptr;
int GotoTarget = 0;
TCompareGotoSlots CompareGoto;
const TKeptStartState kKeptForTests(CompareGoto);

namespace {

constexpr const char* kNoFileText = "Нет файла показа";

// The text of a range counted from 1, so 120 gives "1 - 120". A count of 0 gives "1 - 0", which
// FillRanges shows on a disabled row once the count is final.
std::string CountRange(std::int64_t n) { return "1 - " + std::to_string(n); }

}  // namespace

TFormGotoNum::TFormGotoNum(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormGotoNum"));
  setWindowTitle(ToQt(TranslateStr("Переход по номеру строки или байта")));
  auto* top = new QVBoxLayout(this);
  lbFileName = Named(new QLabel(this), "lbFileName");
  top->addWidget(lbFileName);
  gbGoto = Named(new QGroupBox(ToQt(TranslateStr(" Параметры перехода ")), this), "gbGoto");
  auto* grid = new QGridLayout(gbGoto);
  // One table entry per row. The last three fields point at the class's own pointers, so the loop
  // below can create a widget and store it in the right member.
  struct Row {
    const char* edit;
    const char* button;
    const char* caption;
    const char* range;
    QLineEdit** ed;
    QPushButton** bb;
    QLabel** lb;
  };
  // The order is the row number that DisableRow takes: 0 line, 1 byte, 2 context table, 3 wrapped
  // row. Moving an entry here means changing the arrays in DisableRow too.
  const Row rows[4] = {
      {"edLineNum", "bbRunLineNum", "Номер строки        файла:", "lbDpz1", &edLineNum, &bbRunLineNum, &lbDpz1},
      {"edByteNum", "bbRunByteNum", "Номер байта        файла:", "lbDpz2", &edByteNum, &bbRunByteNum, &lbDpz2},
      {"edContabNum", "bbRunContab", "Номер строки     по Таблице      контекстов:", "lbDpz3", &edContabNum,
       &bbRunContab, &lbDpz3},
      {"edBrLineNum", "bbRunbrLineNum", "Номер короткой    строки файла:   ( режим WTX )", "lbDpz4", &edBrLineNum,
       &bbRunbrLineNum, &lbDpz4},
  };
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    lbCapRow[i] = new QLabel(ToQt(TranslateStr(r.caption)), gbGoto);
    lbCapRow[i]->setObjectName(QStringLiteral("lbCapRow%1").arg(i + 1));
    *r.ed = Named(new QLineEdit(gbGoto), r.edit);
    *r.bb = Named(new QPushButton(ToQt(TranslateStr("Перейти")), gbGoto), r.button);
    (*r.bb)->setAutoDefault(false);
    lbCapDpz[i] = new QLabel(ToQt(TranslateStr("Диапазон:")), gbGoto);
    lbCapDpz[i]->setObjectName(QStringLiteral("lbCapDpz%1").arg(i + 1));
    *r.lb = Named(new QLabel(gbGoto), r.range);
    grid->addWidget(lbCapRow[i], i, 0);
    grid->addWidget(*r.ed, i, 1);
    grid->addWidget(*r.bb, i, 2);
    grid->addWidget(lbCapDpz[i], i, 3);
    grid->addWidget(*r.lb, i, 4);
    (*r.ed)->installEventFilter(this);
  }
  top->addWidget(gbGoto);
  bbCancelStruc = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancelStruc");
  bbCancelStruc->setAutoDefault(false);
  top->addWidget(bbCancelStruc, 0, Qt::AlignRight);
  connect(bbRunLineNum, &QPushButton::clicked, this, [this] { bbRunLineNumClick(); });
  connect(bbRunByteNum, &QPushButton::clicked, this, [this] { bbRunByteNumClick(); });
  connect(bbRunContab, &QPushButton::clicked, this, [this] { bbRunContabClick(); });
  connect(bbRunbrLineNum, &QPushButton::clicked, this, [this] { bbRunbrLineNumClick(); });
  connect(bbCancelStruc, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Needs the widgets made above, since it writes the range labels and disables rows. It runs once
  // per dialog object, so a showing repeated after mrIgnore keeps these ranges.
  FillRanges();
  if (ScaleWindows) ScaleForm(this, 110);
  InstallLayoutKeys(this);
}

// Clears the global pointer, so it does not dangle after RunGotoDialog deletes the dialog.
TFormGotoNum::~TFormGotoNum() {
  if (FormGotoNum == this) FormGotoNum = nullptr;
}

// Greys out the button, both captions, the range and the edit of row 0 to 3. Nothing turns a row
// on again, so it stays disabled until the dialog is rebuilt; row is not checked against the array
// bounds.
void TFormGotoNum::DisableRow(int row) {
  QPushButton* buttons[4] = {bbRunLineNum, bbRunByteNum, bbRunContab, bbRunbrLineNum};
  QLabel* ranges[4] = {lbDpz1, lbDpz2, lbDpz3, lbDpz4};
  QLineEdit* edits[4] = {edLineNum, edByteNum, edContabNum, edBrLineNum};
  for (QWidget* w : {static_cast<QWidget*>(buttons[row]), static_cast<QWidget*>(lbCapRow[row]),
                     static_cast<QWidget*>(lbCapDpz[row]), static_cast<QWidget*>(ranges[row]),
                     static_cast<QWidget*>(edits[row])})
    w->setEnabled(false);
}

void TFormGotoNum::FillRanges() {
  const TStrucRec& rec = StrucRec;
  if (GotoTarget != 0) {
    // A compared file: its lines and bytes, and the rows of a context table it holds when
    // both files are compared as text; the rows of the wrapped view do not apply.
    bool binary = false;
    // Starts from default values, which remain when the Ranges callback is unset. The test before
    // the call matters because calling an empty std::function throws.
    ranges_ = TGotoRanges{};
    const bool known = CompareGoto.Ranges && CompareGoto.Ranges(GotoTarget, ranges_, binary);
    lbFileName->setText(QString());
    lbDpz1->setText(ToQt(CountRange(ranges_.Lines)));
    // With one line there is nowhere to go, so the row needs at least two lines.
    if (!known || ranges_.Lines <= 1) DisableRow(0);
    lbDpz2->setText(ToQt(ByteRangeText(ranges_.Size)));
    // The byte row serves a comparison shown in bytes only.
    if (!known || !binary || ranges_.Size <= 1) DisableRow(1);
    if (known && !binary && ranges_.TableRows > 0) lbDpz3->setText(ToQt(CountRange(ranges_.TableRows)));
    else DisableRow(2);
    DisableRow(3);
    return;
  }
  lbFileName->setText(ToQt(ShortenPath(rec.FileName, 35)));
  ranges_ = GotoRanges(rec);
  // Until the pass behind the open file has counted the lines, a go-to waits for it; a row
  // is disabled only when the whole file is known to leave nothing to choose.
  lbDpz1->setText(ToQt(CountRange(ranges_.Lines)));
  if (ranges_.Counted && ranges_.Lines <= 1) DisableRow(0);
  lbDpz2->setText(ToQt(ByteRangeText(ranges_.Size)));
  // The size does not wait for the counting pass, so Counted is not asked here as it is for lines
  // and wrapped rows.
  if (ranges_.Size <= 1) DisableRow(1);
  if (ranges_.TableRows > 0) {
    lbDpz3->setText(ToQt(CountRange(ranges_.TableRows)));
  } else {
    DisableRow(2);
  }
  lbDpz4->setText(ToQt(CountRange(ranges_.Rows)));
  // The limit differs from that of the line row: a single wrapped row still leaves this row
  // enabled.
  if (ranges_.Counted && ranges_.Rows < 1) DisableRow(3);
}

void TFormGotoNum::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
  // The first usable row gets the focus, tried in the order context table, line, byte. This runs
  // at each showing, so a number refused before comes back selected and can be typed over.
  QLineEdit* focus = edContabNum->isEnabled() ? edContabNum : edLineNum->isEnabled() ? edLineNum : edByteNum;
  focus->setFocus();
  focus->selectAll();
}

bool TFormGotoNum::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::FocusIn) {
    // Selecting is put off until the current event is done, because a mouse press that brings the
    // focus would otherwise place the cursor and drop the selection. The wrapped row's edit is
    // left out.
    if (edit != edBrLineNum) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
  } else if (edit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The Enter of the numeric keypad arrives with KeypadModifier, so that bit is masked out
    // before the test for no modifiers.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (edit == edLineNum) bbRunLineNumClick(true);
      if (edit == edByteNum) bbRunByteNumClick(true);
      if (edit == edContabNum) bbRunContabClick(true);
      if (edit == edBrLineNum) bbRunbrLineNumClick(true);
      // Keeps Enter from reaching the edit and the dialog's own key handling after the go-to has
      // run.
      return true;
    }
    // The byte row takes hexadecimal keys and the others take digits, matching the flag each
    // handler gives to ParseTypedNumber. A true result means the filter has dealt with the key.
    if (edit == edByteNum ? FilterHexKey(edit, key, false) : FilterDigitKey(edit, key, false, false)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Turns a failed check into a message and a close with mrIgnore. A caller must return at once on
// true, since the dialog is already closing.
bool TFormGotoNum::Refused(NumberCheck check) {
  if (check == NumberCheck::Ok) return false;
  ShowMsg(TranslateStr(check == NumberCheck::NotNumber ? NumberErrorText : OutOfRangeText), 1);
  done(mrIgnore);
  return true;
}

// The common successful end of the go-tos in the editor's file.
void TFormGotoNum::Arrived(bool stayOpen) {
  if (FormShowFile2) FormShowFile2->ShowGotoResult();
  if (!stayOpen) done(mrOk);
}

// Parses first, then branches on the target. For a compared file the bounds are checked here
// against ranges_: with 120 lines, 1 and 120 pass while 0 and 121 are refused. That branch closes
// the dialog even when started by Enter.
void TFormGotoNum::bbRunLineNumClick(bool byEnter) {
  std::int64_t n = 0;
  if (Refused(ParseTypedNumber(FromQt(edLineNum->text()), false, n))) return;
  if (GotoTarget != 0) {
    if (Refused(n >= 1 && n <= ranges_.Lines ? NumberCheck::Ok : NumberCheck::OutOfRange)) return;
    if (CompareGoto.Line) CompareGoto.Line(GotoTarget, n);
    return done(mrOk);
  }
  bool gaveUp = false;
  if (Refused(GotoLineNumber(StrucRec, n, gaveUp))) return;
  // The number was not refused, but the go-to was given up; the dialog closes with mrIgnore
  // without a message, so the opener's loop shows it again.
  if (gaveUp) return done(mrIgnore);
  Arrived(byEnter);
}

// Bytes count from 0, so a compared file of 256 bytes accepts 0 to 255. The flag for Enter is
// unused because this go-to closes the dialog either way.
void TFormGotoNum::bbRunByteNumClick(bool) {
  std::int64_t n = 0;
  if (Refused(ParseTypedNumber(FromQt(edByteNum->text()), true, n))) return;
  if (GotoTarget != 0) {
    if (Refused(n >= 0 && n < ranges_.Size ? NumberCheck::Ok : NumberCheck::OutOfRange)) return;
    if (CompareGoto.Byte) CompareGoto.Byte(GotoTarget, n);
    return done(mrOk);
  }
  bool gaveUp = false;
  // The go-to is given the panel's width, or 0 when there is no editor window or panel.
  const int width = FormShowFile2 && FormShowFile2->Panel2 ? FormShowFile2->Panel2->width() : 0;
  if (Refused(GotoByteNumber(StrucRec, n, width, gaveUp))) return;
  if (gaveUp) return done(mrIgnore);
  if (FormShowFile2) FormShowFile2->SetPanelText(4, "");
  Arrived(false);
}

// Works in two steps: the table row is turned into the number of its line, then the go-to runs on
// that line. Each step can refuse with its own check.
void TFormGotoNum::bbRunContabClick(bool byEnter) {
  std::int64_t n = 0, line = 0;
  if (Refused(ParseTypedNumber(FromQt(edContabNum->text()), false, n))) return;
  if (GotoTarget != 0) {
    // The row's name line of the compared file, gone to as a line is.
    if (!CompareGoto.ContextRow) return done(mrCancel);
    if (Refused(CompareGoto.ContextRow(GotoTarget, n, line))) return;
    if (CompareGoto.Line) CompareGoto.Line(GotoTarget, line);
    return done(mrOk);
  }
  if (Refused(ContextRowLine(StrucRec, n, line))) return;
  bool gaveUp = false;
  if (Refused(GotoLineNumber(StrucRec, line, gaveUp))) return;
  if (gaveUp) return done(mrIgnore);
  Arrived(byEnter);
}

// Has no branch for compared files, since FillRanges disables this row for them. The number is
// parsed before the view is switched, so text that is no number leaves the view as it was.
void TFormGotoNum::bbRunbrLineNumClick(bool byEnter) {
  std::int64_t n = 0;
  if (Refused(ParseTypedNumber(FromQt(edBrLineNum->text()), false, n))) return;
  if (StrucRec.ViewMode != 1 && FormShowFile2) FormShowFile2->aWTXExecute();
  bool gaveUp = false;
  if (Refused(GotoWrappedRow(StrucRec, n, gaveUp))) return;
  if (gaveUp) return done(mrIgnore);
  Arrived(byEnter);
}

TFormGotoNum* GetFormGotoNum() {
  return GetOrCreateDialog(FormGotoNum);
}

void RunGotoDialog() {
  if (StrucRec.FileName.empty() || StrucRec.CaretY == -1) {
    ShowMsg(TranslateStr(kNoFileText), 1);
    return;
  }
  // Starting from mrIgnore makes the loop run at least once.
  int result = mrIgnore;
  while (result == mrIgnore) result = GetFormGotoNum()->exec();
  delete FormGotoNum;
}

/*
 * Replaces the number under the caret of the HEX view with a typed one. RunHexConstantDialog takes
 * type and value from the record, fixes the byte offset, and shows the dialog until a value is
 * written or the user leaves. The dialog only checks that the text looks like a number and reports
 * by its modal result; range checking and writing happen in the loop outside. The status line
 * carries state as well: a text with a colon is the range of values, one without is an error.
 */
#include "editor/FormEditHexcon.h"

#include "editor/FormDialogSlot.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "editor/BinaryTools.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/KeyInterpreter.h"
#include "editor/StrucRec.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormEditHexcon* FormEditHexcon = nullptr;

TFormEditHexcon::TFormEditHexcon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormEditHexcon"));
  setWindowTitle(ToQt(TranslateStr("Редактор файлов: Hex-константы")));
  auto* grid = new QGridLayout(this);
  lbTitle_1 = NamedLabel(this, "lbTitle_1", "Тип Hex-константы:");
  lbTitle_2 = Named(new QLabel(this), "lbTitle_2");
  edInpcon = Named(new QLineEdit(this), "edInpcon");
  edInpcon->setReadOnly(true);
  edOutcon = Named(new QLineEdit(this), "edOutcon");
  bbRunEdit = Named(new QPushButton(ToQt(TranslateStr("Отредактировать")), this), "bbRunEdit");
  bbRunEdit->setToolTip(ToQt(TranslateStr("Заменить константу в двоичном файле")));
  bbCancelStruc = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancelStruc");
  // With no default button left in the dialog, Enter in the edit presses neither of the two.
  for (QPushButton* b : {bbRunEdit, bbCancelStruc}) b->setAutoDefault(false);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  grid->addWidget(lbTitle_1, 0, 0);
  grid->addWidget(lbTitle_2, 0, 1);
  grid->addWidget(NamedLabel(this, "lbInpcon", " Входная константа:"), 1, 0);
  grid->addWidget(edInpcon, 1, 1);
  grid->addWidget(NamedLabel(this, "lbOutcon", "Выходная константа:"), 2, 0);
  grid->addWidget(edOutcon, 2, 1);
  grid->addWidget(bbRunEdit, 3, 0);
  grid->addWidget(bbCancelStruc, 3, 1, Qt::AlignRight);
  grid->addWidget(sbMesg, 4, 0, 1, 2);
  edOutcon->installEventFilter(this);
  connect(bbRunEdit, &QPushButton::clicked, this, &TFormEditHexcon::bbRunEditClick);
  connect(bbCancelStruc, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, 120);
  InstallLayoutKeys(this);
}

TFormEditHexcon::~TFormEditHexcon() {
  if (FormEditHexcon == this) FormEditHexcon = nullptr;
}

std::string TFormEditHexcon::StatusText() const { return FromQt(sbMesg->currentMessage()); }
void TFormEditHexcon::SetStatusText(const std::string& text) { sbMesg->showMessage(ToQt(text)); }

void TFormEditHexcon::showEvent(QShowEvent* event) {
  // Runs at each showing, so when the dialog returns after an error the refused value is still
  // there, selected and ready to be overtyped.
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
  edOutcon->setFocus();
  edOutcon->selectAll();
}

// Filters the keys of the output edit. The range and the error text are told apart by the colon
// alone, so an error text must not contain one, in translation either.
bool TFormEditHexcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edOutcon || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The first key after an error puts the range back in the status line.
  if (StatusText().find(':') == std::string::npos) SetStatusText(savedStatus_);
  // Backspace clears the field when all of it is selected; otherwise it takes the last character,
  // wherever the cursor stands: "125" with the cursor after the 1 becomes "12".
  if (key->key() == Qt::Key_Backspace) {
    if (edOutcon->hasSelectedText() && edOutcon->selectedText() == edOutcon->text()) {
      edOutcon->clear();
    } else {
      QString text = edOutcon->text();
      text.chop(1);
      edOutcon->setText(text);
    }
    return true;
  }
  const QString typed = key->text();
  // Arrows, Enter and shortcuts such as Ctrl+V have no printable text and go on to the edit.
  // Pasted text thus skips the check below, which is why bbRunEditClick tests the whole value
  // again.
  if (typed.isEmpty() || !typed[0].isPrint()) return false;
  const QChar c = typed[0];
  // The string is a set of single characters, not a range: a comma is accepted, a point gets the
  // beep.
  if (c.isDigit() || QStringLiteral("+,-Ee").contains(c)) return false;
  Ui().Beep();
  return true;
}

void TFormEditHexcon::bbRunEditClick() {
  const std::string value = Trim(FromQt(edOutcon->text()));
  if (!value.empty() && IsFloatChars(value)) return done(mrOk);
  // Saves only a range text. On a second failure in a row the error is still showing, and saving
  // that would lose the range.
  if (StatusText().find(':') != std::string::npos) savedStatus_ = StatusText();
  SetStatusText(TranslateStr("Ошибка в выходной константе"));
  // Closes the dialog without freeing it; the loop in RunHexConstantDialog answers mrIgnore by
  // showing the same object again.
  done(mrIgnore);
}

TFormEditHexcon* GetFormEditHexcon() {
  return GetOrCreateDialog(FormEditHexcon);
}

void RunHexConstantDialog() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode != 2) {
    ShowMsg(TranslateStr("Операция допустима только в") + "\r\n" + TranslateStr("двоичном представлении файла"), 1);
    return;
  }
  if (FormShowFile2) FormShowFile2->SetPanelText(4, rec.HexValueText);
  std::string type, value;
  if (rec.FileName.empty() || rec.CaretY == -1) return ShowMsg(TranslateStr("Не задан исходный файл"), 1);
  if (!SplitHexValueText(rec.HexValueText, type, value))
    return ShowMsg(TranslateStr("Курсор вне позиции байта информации"), 1);
  // Taken once before the dialog opens, so the write and the undo record refer to the same place.
  const TPos offset = HexCaretOffset(rec, CaretRow(rec), CaretCell(rec));
  TFormEditHexcon* f = GetFormEditHexcon();
  f->lbTitle_2->setText(ToQt(type));
  f->SetStatusText(TranslateStr(" Диапазон значений: ") + HexConstantRangeText(type));
  f->edInpcon->setText(ToQt(value));
  f->edOutcon->setText(ToQt(value));
  for (;;) {
    const int result = f->exec();
    if (result == mrIgnore) continue;
    if (result != mrOk) break;
    const std::string newValue = Trim(FromQt(f->edOutcon->text()));
    // Kept before the write, because the record of the edit needs the old value beside the new
    // one.
    const std::string oldStatus = rec.HexValueText;
    // A value the type cannot hold is reported by the writer; the dialog comes back for another.
    if (!WriteHexConstant(rec, type, newValue, offset)) continue;
    // Reached only after a successful write, so a refused value leaves no record and does not mark
    // the file as modified.
    RecordHexConstantEdit(rec, oldStatus + "\r\n" + type + ": " + newValue, offset);
    rec.Modified = true;
    // Must come before DrawView, so that the redraw does not start from pages still marked ready
    // with the old bytes.
    rec.PagesReady = false;
    if (FormShowFile2) {
      FormShowFile2->DrawView();
      FormShowFile2->ShowEditStatus();
      FormShowFile2->RefreshEditorCaption();
    }
    break;
  }
  // Both ways out of the loop end here. The destructor clears the variable, so the next call
  // builds a new dialog with no saved status left over.
  delete FormEditHexcon;
}

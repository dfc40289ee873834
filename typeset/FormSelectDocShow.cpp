/*
 * Asks which pages of the document to show and returns the answer as range text.
 * AskDocumentPageRange creates the single window on first use, hands it the page count and runs it
 * modally; showEvent then copies the count into its field. The radio group decides whether the
 * range controls are usable, and changes of choice or text go through Store into SpecShowChoice.
 * Closing hides the window for the next question, except that mrAbort deletes it.
 */
#include "typeset/FormSelectDocShow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "typeset/SpecParams.h"

TFormSelectDocShow* FormSelectDocShow = nullptr;

TFormSelectDocShow* EnsureFormSelectDocShow() {
  // The window has no parent, so it lives until FreeFormSelectDocShow or done with mrAbort deletes
  // it.
  if (!FormSelectDocShow) FormSelectDocShow = new TFormSelectDocShow;
  return FormSelectDocShow;
}

void FreeFormSelectDocShow() { delete FormSelectDocShow; }

bool AskDocumentPageRange(int pageCount, std::string& range) {
  TFormSelectDocShow* w = EnsureFormSelectDocShow();
  // Must follow the creation, whose constructor resets SpecShowChoice, and precede exec, as
  // showEvent reads the count.
  w->SetPageCount(pageCount);
  const bool ok = w->exec() == mrOk;
  range = ok ? FromQt(w->edSpan->text()) : std::string();
  return ok;
}

// Fills the caller's member pointers through references, so both windows share one set of fields.
// The returned layout has no parent until the caller adds it to its own.
QGridLayout* BuildRangeFields(QWidget* parent, QLabel*& lbSpan, QLineEdit*& edSpan, QLabel*& lbSpanExample,
                              QPushButton*& bbToDiap, QPushButton*& bbClear, QLabel*& lbInfoDocPages,
                              QLineEdit*& edInfoDocPages) {
  lbSpan = NamedLabel(parent, "lbSpan", "Диапазон страниц:");
  edSpan = Named(new QLineEdit(parent), "edSpan");
  // The key filter outlives this call, so it captures a copy of the pointer and not the reference
  // parameter.
  QLineEdit* span = edSpan;
  InstallKeyFilter(span, [span](QKeyEvent* k) { return FilterDigitKey(span, k, true, true); });
  lbSpanExample = NamedLabel(parent, "lbSpanExample", "( например: 3;7-9; 12-15 )");
  // Picture buttons, named by their hints.
  bbToDiap = Named(new QPushButton(parent), "bbToDiap");
  bbToDiap->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowLeft));
  bbToDiap->setToolTip(ToQt(TranslateStr("Вставить в диапазон")));
  bbClear = Named(new QPushButton(parent), "bbClear");
  bbClear->setIcon(parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
  bbClear->setToolTip(ToQt(TranslateStr("Очистить диапазон")));
  for (QPushButton* b : {bbToDiap, bbClear}) b->setAutoDefault(false);
  lbInfoDocPages = NamedLabel(parent, "lbInfoDocPages", "Число страниц в документе:");
  edInfoDocPages = Named(new QLineEdit(parent), "edInfoDocPages");
  edInfoDocPages->setReadOnly(true);
  edInfoDocPages->setMaximumWidth(80);
  auto* range = new QGridLayout;
  range->addWidget(lbSpan, 0, 0);
  range->addWidget(edSpan, 0, 1);
  range->addWidget(bbToDiap, 0, 2);
  range->addWidget(bbClear, 0, 3);
  range->addWidget(lbSpanExample, 1, 1);
  range->addWidget(lbInfoDocPages, 2, 0);
  range->addWidget(edInfoDocPages, 2, 1, Qt::AlignLeft);
  range->setColumnStretch(1, 1);
  return range;
}

void InsertPageCountAtCaret(QLineEdit* span, const QLineEdit* count) {
  const std::string pages = FromQt(count->text());
  // Read before setText, which moves the caret to the end. With "3;", the caret at 2 and a count
  // of 15, the text becomes "3;15" and the caret 4.
  const int caret = span->cursorPosition();
  span->setText(ToQt(InsertAtCaret(FromQt(span->text()), caret, pages)));
  span->setCursorPosition(caret + static_cast<int>(pages.size()));
}

TFormSelectDocShow::TFormSelectDocShow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectDocShow"));
  setWindowTitle(ToQt(TranslateStr("Установка страниц документа для показа")));

  rgSelectSpan = new TRadioGroup("rgSelectSpan", "~ выборка страниц показа ~", {"Все", "В заданном диапазоне"}, 0, this);
  QGridLayout* range = BuildRangeFields(this, this);
  edInfoDocPages->setEnabled(false);
  bbOk = Named(new QPushButton(ToQt(TranslateStr("Ok!")), this), "bbOk");
  bbOk->setToolTip(ToQt(TranslateStr("Показ прототипа страниц")));
  bbOk->setDefault(true);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  // The window keeps its size: wide enough for the range warning.
  sbMesg->setMinimumWidth(
      sbMesg->fontMetrics().horizontalAdvance(ToQt(TranslateStr("При задании диапазона возможна некорректность изображения!"))) + 32);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOk);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(rgSelectSpan);
  lay->addLayout(range);
  lay->addLayout(buttons);
  lay->addWidget(sbMesg);
  lay->setSizeConstraint(QLayout::SetFixedSize);  // a single border

  // idToggled fires for the button going off as well as the one going on; acting on the latter
  // runs the handler once per change.
  connect(rgSelectSpan->Buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) rgSelectSpanClick();
  });
  connect(bbToDiap, &QPushButton::clicked, this, &TFormSelectDocShow::bbToDiapClick);
  connect(bbClear, &QPushButton::clicked, this, &TFormSelectDocShow::bbClearClick);
  connect(bbOk, &QPushButton::clicked, this, &TFormSelectDocShow::bbOkClick);
  // textChanged also reports changes made by code, so inserting or clearing through the buttons
  // reaches SpecShowChoice too.
  connect(edSpan, &QLineEdit::textChanged, this, &TFormSelectDocShow::Store);

  // Creation: all pages, no range.
  SpecShowChoice = TSpecShowChoice();
  // The group got its first choice before the signal was connected, so this call sets up the
  // controls.
  rgSelectSpanClick();
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  // The radio groups and lists in English before the first activation, too.
  if (InterfaceLang == "EN") TranslateForm(this);
}

TFormSelectDocShow::~TFormSelectDocShow() {
  if (FormSelectDocShow == this) FormSelectDocShow = nullptr;
}

void TFormSelectDocShow::SetPageCount(int pages) { SpecShowChoice.PageCount = pages; }

void TFormSelectDocShow::Store() {
  SpecShowChoice.SelectSpan = rgSelectSpan->ItemIndex();
  SpecShowChoice.Span = FromQt(edSpan->text());
}

void TFormSelectDocShow::rgSelectSpanClick() {
  const bool range = rgSelectSpan->ItemIndex() == 1;
  // All pages means an empty range, which AskDocumentPageRange returns as it stands.
  if (!range) edSpan->clear();
  edSpan->setEnabled(range);
  if (range)
    sbMesg->showMessage(ToQt(TranslateStr("При задании диапазона возможна некорректность изображения!")));
  else
    sbMesg->clearMessage();
  bbToDiap->setVisible(range);
  bbClear->setVisible(range);
  // Needed even when the text did not change: textChanged is then silent, and the new choice would
  // not be stored.
  Store();
}

void TFormSelectDocShow::bbToDiapClick() {
  InsertPageCountAtCaret(edSpan, edInfoDocPages);
  bbOk->setFocus();
}

void TFormSelectDocShow::bbClearClick() {
  if (rgSelectSpan->ItemIndex() == 1) edSpan->clear();
}

void TFormSelectDocShow::bbOkClick() {
  if (SpecRangeMissing(rgSelectSpan->ItemIndex(), FromQt(edSpan->text()))) {
    // The window stays for the range to be typed.
    ShowMsg(SpecRangeMissingText(), 4);
    edSpan->setFocus();
    return;
  }
  done(mrOk);
}

void TFormSelectDocShow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; the count and the place are set only when the program shows it.
  if (event->spontaneous()) return;
  edInfoDocPages->setText(QString::number(SpecShowChoice.PageCount));
  PlaceOverActiveWindow(this);
}

void TFormSelectDocShow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormSelectDocShow::done(int result) {
  // Only "Ok!" confirms; the close box and Esc reject, which is Cancel.
  QDialog::done(result == mrOk || result == mrAbort ? result : mrCancel);
  // The global is cleared at once, so the next EnsureFormSelectDocShow makes a new window;
  // deletion is deferred because exec may still be running on this one.
  if (result == mrAbort) {
    if (FormSelectDocShow == this) FormSelectDocShow = nullptr;
    deleteLater();
  }
}

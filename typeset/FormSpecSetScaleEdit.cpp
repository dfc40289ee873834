/*
 * Shows one field's text enlarged in a modal window, where it can be edited and written back. The
 * text travels through the clipboard: OpenOn puts it there and runs the dialog, and the show event
 * makes FormShow load it into the memo. A double click in the memo or on the label runs WriteBack,
 * which hands the text to the caller's writer and closes the window. Any other way of closing goes
 * through reject, which asks first if edited text would be lost. Font size and the restore flag
 * are globals, so they outlive a single opening.
 */
#include "typeset/FormSpecSetScaleEdit.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowPlacement.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/MathClipboard.h"

int ZoomInitialFontSize = 11;
int ScaleEditFontSize = 10;
// Set by the constructor and used up by the next FormShow: the first showing takes the created
// size and initial font, later ones keep what the user left.
bool ScaleEditRestoreSize = false;
TFormSpecSetScaleEdit* FormSpecSetScaleEdit = nullptr;

namespace {
constexpr int kMinFont = 10, kMaxFont = 12;

// The memo shows lines ending with LF; the fields keep CR LF.
QString MemoText(const std::string& text) { return ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Expects bare LF, which is what toPlainText gives: "a\nb" becomes "a\r\nb". Text that already had
// CR LF would end up with a doubled CR.
std::string FieldText(QString text) { return FromQt(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"))); }
// The strip of the buttons and of the write-back label, wide enough for "DblClick" on one line.
constexpr int kButtonStrip = 60;
}  // namespace

TFormSpecSetScaleEdit::TFormSpecSetScaleEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSpecSetScaleEdit"));
  setWindowTitle(QString(25, QLatin1Char(' ')) + QString(102, QLatin1Char('*')));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = Named(new QWidget(this), "ScrollBox1");
  outer->addWidget(ScrollBox1);
  mmInfo = Named(new QPlainTextEdit(ScrollBox1), "mmInfo");
  mmInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  bbPlus = Named(new QPushButton(QStringLiteral("+"), ScrollBox1), "bbPlus");
  bbMinus = Named(new QPushButton(QStringLiteral("-"), ScrollBox1), "bbMinus");
  lbInfo = Named(new QLabel(ToQt(TranslateStr("Запись:   DblClick")), ScrollBox1), "lbInfo");
  lbInfo->setWordWrap(true);
  lbInfo->hide();
  // Without focus the buttons leave the caret in the memo when clicked.
  for (QWidget* w : {static_cast<QWidget*>(bbPlus), static_cast<QWidget*>(bbMinus)}) w->setFocusPolicy(Qt::NoFocus);
  connect(bbPlus, &QPushButton::clicked, this, [this] { bbPlusClick(); });
  connect(bbMinus, &QPushButton::clicked, this, [this] { bbMinusClick(); });
  connect(mmInfo, &QPlainTextEdit::modificationChanged, this, [this](bool changed) {
    if (changed && !loading_) lbInfo->show();
  });
  // A text edit receives its mouse events on the viewport, so a filter on mmInfo itself would miss
  // the double click.
  mmInfo->viewport()->installEventFilter(this);
  lbInfo->installEventFilter(this);

  // Creation: the font starts at 10 for both windows from now on.
  ZoomInitialFontSize = 10;
  ScaleEditFontSize = 10;
  resize(760, 320);
  ScrollBox1->resize(760, 320);
  createdSize_ = rememberedSize_ = ScrollBox1->size();
  // Both were just sized to 760 x 320, so the margins dw_ and dh_ come out as 0.
  dw_ = width() - ScrollBox1->width();
  dh_ = height() - ScrollBox1->height();
  ScaleEditRestoreSize = true;
}

TFormSpecSetScaleEdit::~TFormSpecSetScaleEdit() {
  if (FormSpecSetScaleEdit == this) FormSpecSetScaleEdit = nullptr;
}

// The writer and the clipboard must be set before exec, because showing the window already reads
// the clipboard. exec returns only once the window is closed.
void TFormSpecSetScaleEdit::OpenOn(const std::string& target, const std::string& text,
                                   std::function<void(const std::string&)> writer) {
  ScaleEditTarget = target;
  writer_ = std::move(writer);
  Ui().SetClipboardText(std::string());
  Ui().SetClipboardText(text);
  if (InterfaceLang == "EN") TranslateForm(this);
  letGo_.Forget();
  // Made anew at each opening: an end of the program asks about this text before the work of the
  // window it was opened from, which the text goes into.
  unsavedWork_.reset();
  // The reset above matters: assignment alone would build the new entry while the old one still
  // existed.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsTypedText(); }, [this] { return AskAboutTypedText(); }, [this] { KeepTypedText(); }});
  exec();
}

std::string TFormSpecSetScaleEdit::MemoNow() const { return FieldText(mmInfo->toPlainText()); }

bool TFormSpecSetScaleEdit::HoldsTypedText() const {
  return isVisible() && mmInfo->document()->isModified() && !letGo_.Holds(MemoNow());
}

// Returns true when closing may go on, false when the user cancels. "Да" has by then closed the
// window through WriteBack.
bool TFormSpecSetScaleEdit::AskAboutTypedText() {
  ShowInFront(this);
  switch (Ui().Ask(TranslateStr("Текст окна увеличения не записан в поле.") + "\r\n" + TranslateStr("Записать его в поле?"),
                   "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      WriteBack();
      return true;
    case UiAnswer::No:
      // Let go for this close, or this end of the program only.
      letGo_.Note(MemoNow());
      return true;
    default:
      return false;
  }
}

void TFormSpecSetScaleEdit::KeepTypedText() {
  const std::string what = TranslateStr("Текст окна увеличения");
  KeepWorkText(what, ProgramFile(what + ".txt"), MemoNow() + "\r\n");
}

void TFormSpecSetScaleEdit::reject() {
  if (HoldsTypedText() && !AskAboutTypedText()) return;
  // "Да" has written the text back and closed the window already.
  if (isVisible()) QDialog::reject();
}

void TFormSpecSetScaleEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as restoring a minimised window;
  // reloading then would replace the typed text with the clipboard.
  if (!event->spontaneous()) FormShow();
}

void TFormSpecSetScaleEdit::FormShow() {
  if (ScaleEditRestoreSize) {
    rememberedSize_ = createdSize_;
    resize(createdSize_.width() + dw_, createdSize_.height() + dh_);
    ScaleEditFontSize = ZoomInitialFontSize;
    ScaleEditRestoreSize = false;
  } else {
    rememberedSize_ = ScrollBox1->size();
  }
  lbInfo->hide();
  LayoutControls();
  loading_ = true;
  mmInfo->clear();
  mmInfo->setPlainText(MemoText(Ui().ClipboardText()));
  // The loaded text is the baseline: from here on, the modified flag means the user has typed.
  mmInfo->document()->setModified(false);
  loading_ = false;
  mmInfo->moveCursor(QTextCursor::Start);
  QFont font = mmInfo->font();
  font.setPointSize(ScaleEditFontSize);
  mmInfo->setFont(font);
  mmInfo->setFocus();
}

void TFormSpecSetScaleEdit::LayoutControls() {
  const int w = ScrollBox1->width(), h = ScrollBox1->height();
  // The lowest 36 pixels belong to the label. At a height of 320, half is 142: plus covers 0 to
  // 140, minus 142 to 282, and the label starts at 284.
  const int half = (h - 36) / 2;
  mmInfo->setGeometry(0, 0, std::max(w - kButtonStrip, 1), h);
  bbPlus->setGeometry(w - kButtonStrip, 0, kButtonStrip, std::max(half - 1, 1));
  bbMinus->setGeometry(w - kButtonStrip, half, kButtonStrip, std::max(half - 1, 1));
  lbInfo->setGeometry(w - kButtonStrip + 2, h - 36, kButtonStrip - 2, 36);
  mmInfo->setFocus();
}

void TFormSpecSetScaleEdit::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

void TFormSpecSetScaleEdit::bbPlusClick() {
  ScaleEditFontSize = std::min(ScaleEditFontSize + 1, kMaxFont);
  FormShow();
}

void TFormSpecSetScaleEdit::bbMinusClick() {
  ScaleEditFontSize = std::max(ScaleEditFontSize - 1, kMinFont);
  FormShow();
}

void TFormSpecSetScaleEdit::WriteBack() {
  const bool modified = mmInfo->document()->isModified();
  const std::string text = FieldText(mmInfo->toPlainText());
  Ui().SetClipboardText(std::string());
  Ui().SetClipboardText(text);
  // The editor's line is only touched when it was edited; every other field takes the text.
  const bool write = ScaleEditTarget != ZoomEditorLine || modified;
  // Has to run before done, which drops the writer.
  if (write && writer_) writer_(ZoomWriteBackText(ScaleEditTarget, Ui().ClipboardText()));
  done(mrCancel);
}

bool TFormSpecSetScaleEdit::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == mmInfo->viewport() || watched == lbInfo) && event->type() == QEvent::MouseButtonDblClick) {
    // Returning true swallows the double click, so the memo doesn't also select a word.
    WriteBack();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSpecSetScaleEdit::done(int result) {
  if (FormMathFormulEdit) FormMathFormulEdit->SetStatus(std::string());
  writer_ = nullptr;
  if (result == mrIgnore) return;
  QDialog::done(result);
  if (result == mrAbort) {
    // deleteLater destroys the window only later, in the event loop. Clearing the pointer now
    // makes the next EnsureFormSpecSetScaleEdit build a new window instead of returning the dying
    // one.
    if (FormSpecSetScaleEdit == this) FormSpecSetScaleEdit = nullptr;
    deleteLater();
  }
}

TFormSpecSetScaleEdit* EnsureFormSpecSetScaleEdit() {
  if (!FormSpecSetScaleEdit) FormSpecSetScaleEdit = new TFormSpecSetScaleEdit();
  return FormSpecSetScaleEdit;
}

void ShowScaleEditFor(const std::string& target, const std::string& text, std::function<void(const std::string&)> writer) {
  EnsureFormSpecSetScaleEdit()->OpenOn(target, text, std::move(writer));
}

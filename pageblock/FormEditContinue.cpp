/*
 * Asks how an interrupted run of file edits is to go on and returns the answer as plain values.
 * AskContinuation loads the paused run into the dialog and the changed files into the list window,
 * runs the dialog modally and copies the selections out after OK. Both windows are shared through
 * global pointers and outlive the question, so their state can be read after exec returns;
 * FreeContinuationDialogs ends them.
 */
#include "pageblock/FormEditContinue.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ModalResult.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEditBuild.h"
#include "pageblock/FormListChangeFiles.h"

using complexedit::Button;
using complexedit::Label;
using complexedit::Named;

TFormEditContinue* FormEditContinue = nullptr;

TFormEditContinue::TFormEditContinue(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormEditContinue"));
  setWindowTitle(ToQt(TranslateStr("Продолжение редактирования")));
  // CustomizeWindowHint drops the default title bar buttons, so just the hints named here remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  lbBaseDir_1 = Label(this, "lbBaseDir_1", "Базовый каталог:");
  lbBaseDir_2 = Named(new QLabel(this), "lbBaseDir_2");
  lbPatt_1 = Label(this, "lbPatt_1", "Шаблоны файлов:");
  lbPatt_2 = Named(new QLabel(this), "lbPatt_2");
  for (QLabel* l : {lbBaseDir_2, lbPatt_2}) {
    // Paths and masks are shown literally; with automatic detection, Qt could take text containing
    // tags for rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
  }
  rgEdCont = new TRadioGroup("rgEdCont", " Начало редактирования ",
                             {"С прерванной позиции текущего файла", "С начала текущего файла",
                              "С начала файла, выбранного из списка  ..."},
                             0, this);
  lbFfile = Label(this, "lbFfile", "Текущий файл редактирования:");
  edFname = Named(new QLineEdit(this), "edFname");
  // Read-only, so the name changes only through SetPausedRun and rgEdContClick, and ResumeFile
  // needs no check of typed input.
  edFname->setReadOnly(true);
  rgEdPat = new TRadioGroup("rgEdPat", " Шаблоны поиска и замены ",
                            {"Использовать шаблоны предыдущего сеанса", "Использовать шаблоны текущего сеанса"}, 0,
                            this);
  rgEdProt = new TRadioGroup("rgEdProt", " Режим записи в протокол ",
                             {"Использовать режим дозаписи в протокол", "Использовать предыдущий режим записи"}, 0,
                             this);
  bbOk = Button(this, "bbOk", "Продолжить редактирование");
  bbCancel = Button(this, "bbCancel", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  connect(rgEdCont->Buttons, &QButtonGroup::idClicked, this, &TFormEditContinue::rgEdContClick);
  connect(bbOk, &QPushButton::clicked, this, &TFormEditContinue::bbOkClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* titles = new QGridLayout;
  titles->addWidget(lbBaseDir_1, 0, 0, Qt::AlignTop);
  titles->addWidget(lbBaseDir_2, 0, 1);
  titles->addWidget(lbPatt_1, 1, 0, Qt::AlignTop);
  titles->addWidget(lbPatt_2, 1, 1);
  titles->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOk);
  buttons->addWidget(bbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(titles);
  layout->addWidget(rgEdCont);
  layout->addWidget(lbFfile);
  layout->addWidget(edFname);
  layout->addWidget(rgEdPat);
  layout->addWidget(rgEdProt);
  layout->addLayout(buttons);
  layout->addWidget(sbMesg);
  resize(440, 420);
  // Scaling comes last, when the child widgets, the layout and the base size of 440 by 420 are in
  // place.
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

// The comparison matters after an Abort: deletion is deferred, and a new window may already be
// registered by then, whose pointer must survive.
TFormEditContinue::~TFormEditContinue() {
  if (FormEditContinue == this) FormEditContinue = nullptr;
}

// Creates the window on first use and hands out the same one until an Abort. It has no parent, so
// no other widget frees it.
TFormEditContinue* GetFormEditContinue() {
  if (!FormEditContinue) {
    FormEditContinue = new TFormEditContinue;
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      FormEditContinue->move(screen->availableGeometry().center() - FormEditContinue->rect().center());
  }
  return FormEditContinue;
}

// Resets all three groups as well, because the reused window still holds the selections of the
// previous question.
void TFormEditContinue::SetPausedRun(const std::string& baseDir, const std::string& masks,
                                     const std::string& pausedFile) {
  lbBaseDir_2->setText(ToQt(baseDir));
  lbPatt_2->setText(ToQt(masks));  // as typed, like every mask the windows show
  pausedFile_ = pausedFile;
  edFname->setText(ToQt(pausedFile_));
  rgEdCont->SetItemIndex(ContinueAtPausedPosition);
  rgEdPat->SetItemIndex(0);
  rgEdProt->SetItemIndex(0);
}

std::string TFormEditContinue::ResumeFile() const { return FromQt(edFname->text()); }

void TFormEditContinue::rgEdContClick(int index) {
  // Restoring the paused name first covers both other options and a cancelled list: in each case
  // the field shows the paused file again.
  edFname->setText(ToQt(pausedFile_));
  if (index != ContinueAtChosenFile) return;
  TFormListChangeFiles* list = GetFormListChangeFiles();
  if (list->exec() != mrOk) return;
  const auto [dir, name] = list->CurrentFile();
  // The parts are joined with no separator added, so dir has to end with one: "src/" and "a.txt"
  // give "src/a.txt".
  edFname->setText(ToQt(dir + name));
}

void TFormEditContinue::bbOkClick() { done(mrOk); }

void TFormEditContinue::done(int result) {
  // The base call hides the window and ends exec. OK and Cancel stop there and keep the window for
  // reuse; Abort also clears the global at once, so the next request builds a new window, and
  // leaves deletion to the event loop, since done may be running inside one of the window's own
  // signals.
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormEditContinue == this) FormEditContinue = nullptr;
    deleteLater();
  }
}

void TFormEditContinue::changeEvent(QEvent* event) {
  // ActivationChange arrives on losing focus too; isActiveWindow limits the translation to gaining
  // it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
  QDialog::changeEvent(event);
}

bool AskContinuation(const TContinueRequest& request, TContinueChoice& choice) {
  TFormEditContinue* dialog = GetFormEditContinue();
  dialog->SetPausedRun(request.InputField, request.Masks, request.PausedFile);
  TFormListChangeFiles* list = GetFormListChangeFiles();
  // Filled before exec, because picking the third start option opens this list while the dialog is
  // still running.
  list->SetFiles(request.BaseDir, request.ChangedFiles);
  // On any result but OK, choice is left untouched.
  if (dialog->exec() != mrOk) return false;
  choice.Start = dialog->rgEdCont->ItemIndex();
  choice.Patterns = dialog->rgEdPat->ItemIndex();
  choice.Protocol = dialog->rgEdProt->ItemIndex();
  choice.File = dialog->ResumeFile();
  if (choice.Start == ContinueAtChosenFile && FormListChangeFiles) {
    const auto [dir, name] = FormListChangeFiles->CurrentFile();
    choice.ChosenDir = dir;
    choice.ChosenName = name;
  }
  return true;
}

// Does nothing for a window that was never made. Call it after the choice has been read.
void FreeContinuationDialogs() {
  if (FormListChangeFiles) FormListChangeFiles->done(mrAbort);
  if (FormEditContinue) FormEditContinue->done(mrAbort);
}

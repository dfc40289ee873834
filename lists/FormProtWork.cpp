/*
 * Lets the user pick a work protocol file and which of its files should go into a new list.
 * ChooseProtWorkParams runs the whole exchange: it gets the shared dialog, runs it modally, copies
 * the answers if it was accepted and then frees it. Each showing puts the program's own protocol
 * file into the field, so a different choice lasts only for that showing.
 */
#include "lists/FormProtWork.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "lists/ListControls.h"

TFormProtWork* FormProtWork = nullptr;

TFormProtWork::TFormProtWork(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormProtWork"));
  setWindowTitle(ToQt(TranslateStr("Обработка протокола работы")));
  // Naming the hints explicitly leaves out other title bar buttons, such as minimize and maximize.
  // It is done before the first showing because changing the flags hides a visible window.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  lbProtfile = NamedLabel(this, "lbProtfile", "Файл протокола:");
  edProtfile = Named(new QLineEdit(this), "edProtfile");
  edProtfile->setMinimumWidth(320);
  bbFileprot = Named(new QPushButton(ToQt("Выбрать"), this), "bbFileprot");
  bbPrtshow = Named(new QPushButton(ToQt("Показать протокол работы"), this), "bbPrtshow");
  rgPrtwork = new TRadioGroup("rgPrtwork", " Файлы выбора для списка ",
                              {"Все файлы", "Измененные файлы", "Неизмененные файлы"}, 1, this);
  bbPrtRun = Named(new QPushButton(ToQt("Создать список"), this), "bbPrtRun");
  // Enter in the file field then presses this button; without a default, Qt would choose one of
  // the dialog's push buttons itself.
  bbPrtRun->setDefault(true);
  bbPrtCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbPrtCancel");
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lbProtfile, 0, 0, 1, 2);
  grid->addWidget(edProtfile, 1, 0);
  grid->addWidget(bbFileprot, 1, 1);
  grid->addWidget(bbPrtshow, 2, 0, 1, 2);
  grid->addWidget(rgPrtwork, 3, 0, 1, 2);
  grid->addWidget(bbPrtRun, 4, 0);
  grid->addWidget(bbPrtCancel, 4, 1);
  grid->addWidget(sbMesg, 5, 0, 1, 2);

  // Without this the eventFilter override would receive nothing from the field.
  edProtfile->installEventFilter(this);
  connect(bbFileprot, &QPushButton::clicked, this, [this] { bbFileprotClick(); });
  connect(bbPrtshow, &QPushButton::clicked, this, [this] { bbPrtshowClick(); });
  connect(bbPrtRun, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbPrtCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormProtWork::~TFormProtWork() {
  if (FormProtWork == this) FormProtWork = nullptr;
}

TProtWorkParams TFormProtWork::Params() const {
  TProtWorkParams p;
  // Trimmed the same way as in bbPrtshowClick, so the file shown and the file returned have the
  // same name.
  p.ProtocolFile = Trim(FromQt(edProtfile->text()));
  p.Selection = rgPrtwork->ItemIndex();
  return p;
}

void TFormProtWork::bbFileprotClick() {
  // The current text goes in as the starting value and the choice comes back in the same variable.
  // On false the field stays as it was.
  std::string file = FromQt(edProtfile->text());
  if (!Ui().ChooseOpenFile(TranslateStr("Файл протокола:"), TranslateStr("Файлы (*.*)|*"), file)) return;
  edProtfile->setText(ToQt(file));
}

void TFormProtWork::bbPrtshowClick() {
  ShowTextFile(Trim(FromQt(edProtfile->text())), TranslateStr("Протокол работы"), true);
}

void TFormProtWork::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edProtfile->setText(ToQt(ProgramFile(kWorkProtocolFile)));
  sbMesg->showMessage(ToQt(TranslateStr("Файл протокола по умолчанию")));
}

void TFormProtWork::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormProtWork::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the event here, so the field does not handle it after the tip has.
  if (watched == edProtfile && ShowTruncatedTextTip(edProtfile, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TFormProtWork::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormProtWork == this) FormProtWork = nullptr;
    deleteLater();
  }
}

// Esc and the title bar's close button arrive here. The base version would report 0; this one
// gives the same result as "Выйти".
void TFormProtWork::reject() { done(mrCancel); }

TFormProtWork* GetFormProtWork() {
  if (!FormProtWork) FormProtWork = new TFormProtWork;
  return FormProtWork;
}

// Returns true only when the dialog closes with mrOk; otherwise params keeps the caller's values.
bool ChooseProtWorkParams(TProtWorkParams& params) {
  TFormProtWork* dialog = GetFormProtWork();
  const bool chosen = dialog->exec() == mrOk;
  // Read before done(mrAbort), which gives the dialog up for deletion. As it is freed after each
  // use, the next call starts with a newly built dialog and no remembered selection.
  if (chosen) params = dialog->Params();
  dialog->done(mrAbort);
  return chosen;
}

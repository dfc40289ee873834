/*
 * Shows one modal dialog that collects the values for building a list in one of two ways and hands
 * them to the caller. ChooseAbstractList gets the shared dialog and runs exec, during which
 * showEvent fills the fields from the settings; a build button checks them and ends exec with its
 * kind. Closing goes through done, which saves the fields while the dialog is still visible.
 * ChooseAbstractList then reads the fields of the hidden dialog and only afterwards closes it with
 * mrAbort, which drops the global pointer and schedules the deletion.
 */
#include "lists/FormAbstractList.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "lists/ListControls.h"

TFormAbstractList* FormAbstractList = nullptr;

TFormAbstractList::TFormAbstractList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormAbstractList"));
  setWindowTitle(ToQt(TranslateStr("Создание абстрактного списка")));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  gbAbstract1 = new QGroupBox(ToQt(" Абстрактный список с перечисляемыми именами "), this);
  gbAbstract1->setObjectName(QStringLiteral("gbAbstract1"));
  lbNameDir = NamedLabel(gbAbstract1, "lbNameDir", "Каталог:");
  edNameDir = Named(new QLineEdit(gbAbstract1), "edNameDir");
  edNameDir->setMinimumWidth(260);
  bbOutDir = Named(new QPushButton(ToQt("Выбрать"), gbAbstract1), "bbOutDir");
  lbNameFile = NamedLabel(gbAbstract1, "lbNameFile", "Префикс имени файла:");
  edNameFile = Named(new QLineEdit(gbAbstract1), "edNameFile");
  lbBegInd = NamedLabel(gbAbstract1, "lbBegInd", "Начальный индекс:");
  // This start value and the -1 of the size field last only until the dialog is shown, when
  // showEvent puts the stored settings over them.
  edBegInd = Named(new QLineEdit(ToQt("001"), gbAbstract1), "edBegInd");
  lbAddFile = NamedLabel(gbAbstract1, "lbAddFile", "Расширение:");
  edAddFile = Named(new QLineEdit(gbAbstract1), "edAddFile");
  lbDimList = NamedLabel(gbAbstract1, "lbDimList", "Размер списка:");
  edDimList = Named(new QLineEdit(ToQt("-1"), gbAbstract1), "edDimList");
  bbRunCrt = Named(new QPushButton(ToQt("Создать список"), gbAbstract1), "bbRunCrt");

  gbAbstract2 = new QGroupBox(ToQt(" Абстрактный список по параллельному списку "), this);
  gbAbstract2->setObjectName(QStringLiteral("gbAbstract2"));
  lbNameFile2 = NamedLabel(gbAbstract2, "lbNameFile2", "Шаблон изменения:");
  edNameFile2 = Named(new QLineEdit(gbAbstract2), "edNameFile2");
  rgNameFile2 = new TRadioGroup("rgNameFile2", " Меню редактирования ",
                                {"Вставить до имени файла/каталога", "Вставить после имени файла/каталога",
                                 "Изменить расширение файла", "Удалить символы диапазона в имени файла",
                                 "Выбрать символы диапазона в имени файла"},
                                1, gbAbstract2);
  bbRunCrt2 = Named(new QPushButton(ToQt("Создать список"), gbAbstract2), "bbRunCrt2");
  bbClear = Named(new QPushButton(ToQt("Очистить форму"), this), "bbClear");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");

  auto* g1 = new QGridLayout(gbAbstract1);
  g1->addWidget(lbNameDir, 0, 0);
  g1->addWidget(edNameDir, 0, 1, 1, 2);
  g1->addWidget(bbOutDir, 0, 3);
  g1->addWidget(lbNameFile, 1, 0);
  g1->addWidget(edNameFile, 1, 1);
  g1->addWidget(lbBegInd, 1, 2);
  g1->addWidget(edBegInd, 1, 3);
  g1->addWidget(lbAddFile, 2, 0);
  g1->addWidget(edAddFile, 2, 1);
  g1->addWidget(lbDimList, 2, 2);
  g1->addWidget(edDimList, 2, 3);
  g1->addWidget(bbRunCrt, 3, 3);
  auto* g2 = new QGridLayout(gbAbstract2);
  g2->addWidget(lbNameFile2, 0, 0);
  g2->addWidget(edNameFile2, 0, 1);
  g2->addWidget(rgNameFile2, 1, 0, 1, 2);
  g2->addWidget(bbRunCrt2, 2, 1);
  auto* outer = new QGridLayout(this);
  outer->addWidget(gbAbstract1, 0, 0, 1, 2);
  outer->addWidget(gbAbstract2, 1, 0, 1, 2);
  outer->addWidget(bbClear, 2, 0);
  outer->addWidget(bbCancel, 2, 1);

  // The filters act on key events, so text set by SetParams or by the folder choice does not pass
  // through them. The fields are checked again when a build button is pressed.
  InstallKeyFilter(edNameFile, [this](QKeyEvent* k) { return FilterNameKey(edNameFile, k, false, true); });
  InstallKeyFilter(edNameFile2, [this](QKeyEvent* k) { return FilterNameKey(edNameFile2, k, false, true); });
  InstallKeyFilter(edNameDir, [this](QKeyEvent* k) { return FilterNameKey(edNameDir, k, false, false); });
  InstallKeyFilter(edBegInd, [this](QKeyEvent* k) { return FilterDigitKey(edBegInd, k, false, false); });
  InstallKeyFilter(edDimList, [this](QKeyEvent* k) { return FilterDigitKey(edDimList, k, true, false); });
  InstallKeyFilter(edAddFile, [this](QKeyEvent* k) { return FilterAlnumKey(edAddFile, k, true); });

  connect(bbOutDir, &QPushButton::clicked, this, [this] { bbOutDirClick(); });
  // Both build buttons share one handler; the kind they pass selects the checks and becomes the
  // dialog's result.
  connect(bbRunCrt, &QPushButton::clicked, this, [this] { bbRunCrtClick(AbstractEnumerated); });
  connect(bbRunCrt2, &QPushButton::clicked, this, [this] { bbRunCrtClick(AbstractParallel); });
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormAbstractList::~TFormAbstractList() {
  // The comparison matters because done may already have cleared the pointer and a newer dialog
  // may have taken its place before this one is deleted.
  if (FormAbstractList == this) FormAbstractList = nullptr;
}

TAbstractListParams TFormAbstractList::Params() const {
  TAbstractListParams p;
  p.NameDir = FromQt(edNameDir->text());
  p.NameFile = FromQt(edNameFile->text());
  p.BegInd = FromQt(edBegInd->text());
  p.AddFile = FromQt(edAddFile->text());
  p.DimList = FromQt(edDimList->text());
  p.NameFile2 = FromQt(edNameFile2->text());
  p.NameFile2Ind = rgNameFile2->ItemIndex();
  return p;
}

// Counterpart of Params: a new field has to be added to both, or its value is lost between saving
// and showing.
void TFormAbstractList::SetParams(const TAbstractListParams& p) {
  edNameDir->setText(ToQt(p.NameDir));
  edNameFile->setText(ToQt(p.NameFile));
  edBegInd->setText(ToQt(p.BegInd));
  edAddFile->setText(ToQt(p.AddFile));
  edDimList->setText(ToQt(p.DimList));
  edNameFile2->setText(ToQt(p.NameFile2));
  rgNameFile2->SetItemIndex(p.NameFile2Ind);
}

void TFormAbstractList::bbOutDirClick() {
  // The current text goes in as the starting folder and the chosen one comes back in the same
  // variable; a cancelled choice leaves the field untouched.
  std::string dir = FromQt(edNameDir->text());
  if (!Ui().ChooseDirectory(TranslateStr("Каталог:"), dir)) return;
  edNameDir->setText(ToQt(AddBackslash(dir)));
}

void TFormAbstractList::bbRunCrtClick(int kind) {
  // The check gets the kind and Directories, so Directories must be set before the dialog runs. An
  // empty text means that the fields passed.
  const std::string warning = CheckAbstractListParams(Params(), kind, Directories);
  if (!warning.empty()) {
    ShowMsg(warning, 1);
    done(mrCancel);
    return;
  }
  done(kind);
}

// Empties the start index and the size too, rather than returning them to 001 and -1. The emptied
// fields are what done saves if the dialog is closed next.
void TFormAbstractList::bbClearClick() {
  for (QLineEdit* e : {edNameDir, edNameFile, edBegInd, edAddFile, edDimList, edNameFile2}) e->clear();
  rgNameFile2->SetItemIndex(1);
}

void TFormAbstractList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each show, so field values set before exec would be overwritten here; Directories is
  // not among them and survives.
  SetParams(ReadAbstractListSettings());
}

void TFormAbstractList::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormAbstractList::done(int result) {
  // Must come before QDialog::done, which hides the dialog. The later mrAbort call finds it hidden
  // and so does not write the settings a second time.
  if (isVisible()) WriteAbstractListSettings(Params());
  QDialog::done(result);
  if (result == mrAbort) {
    // Cleared at once, while deleteLater waits for the event loop, so the next GetFormAbstractList
    // builds a new dialog instead of returning the dying one.
    if (FormAbstractList == this) FormAbstractList = nullptr;
    deleteLater();
  }
}

// QDialog's own reject would close with its Rejected code; this sends mrCancel through done like
// the exit button.
void TFormAbstractList::reject() { done(mrCancel); }

TFormAbstractList* GetFormAbstractList() {
  if (!FormAbstractList) FormAbstractList = new TFormAbstractList;
  return FormAbstractList;
}

int ChooseAbstractList(bool directories, TAbstractListParams& params) {
  TFormAbstractList* dialog = GetFormAbstractList();
  dialog->Directories = directories;
  const int result = dialog->exec();
  // Other results, including the mrCancel that follows a failed check, leave params unchanged and
  // return 0.
  const bool built = result == AbstractEnumerated || result == AbstractParallel;
  if (built) params = dialog->Params();
  // The fields have to be copied before this call, since the dialog may not be used once it is
  // scheduled for deletion.
  dialog->done(mrAbort);
  return built ? result : 0;
}

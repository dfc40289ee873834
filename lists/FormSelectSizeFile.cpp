/*
 * Asks the user for a size criterion made of a comparison, a number and a unit.
 * ChooseSizeCriterion runs the shared dialog modally, copies the controls into the caller's
 * criterion unless it was cancelled, and ends the dialog with mrAbort, so the next use builds a
 * new one.
 */
#include "lists/FormSelectSizeFile.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "lists/ListControls.h"

TFormSelectSizeFile* FormSelectSizeFile = nullptr;

TFormSelectSizeFile::TFormSelectSizeFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectSizeFile"));
  setWindowTitle(ToQt(TranslateStr("Выбор файлов по размеру")));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  gbSize = new QGroupBox(ToQt(" Размер файла "), this);
  gbSize->setObjectName(QStringLiteral("gbSize"));
  cmbSize = new QComboBox(gbSize);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  // The order gives the Item of the criterion: 0 at least, 1 at most, 2 equal.
  for (const char* item : {"не менее", "не более", "равен"}) cmbSize->addItem(ToQt(item));
  seSize = new QSpinBox(gbSize);
  seSize->setObjectName(QStringLiteral("seSize"));
  // A spin box goes up to 99 by itself, so the range has to be widened before larger sizes can be
  // typed or set.
  seSize->setRange(0, INT_MAX);
  rbSize1 = new QRadioButton(ToQt("БТ"), gbSize);
  rbSize1->setObjectName(QStringLiteral("rbSize1"));
  rbSize2 = new QRadioButton(ToQt("КБ"), gbSize);
  rbSize2->setObjectName(QStringLiteral("rbSize2"));
  rbSize2->setChecked(true);
  bbRunSelect = Named(new QPushButton(ToQt("Выбрать"), this), "bbRunSelect");
  bbRunSelect->setDefault(true);
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");

  auto* inner = new QGridLayout(gbSize);
  inner->addWidget(cmbSize, 0, 0);
  inner->addWidget(seSize, 0, 1);
  inner->addWidget(rbSize1, 0, 2);
  inner->addWidget(rbSize2, 0, 3);
  auto* outer = new QGridLayout(this);
  outer->addWidget(gbSize, 0, 0, 1, 2);
  outer->addWidget(bbRunSelect, 1, 0);
  outer->addWidget(bbCancel, 1, 1);

  InstallKeyFilter(seSize, [this](QKeyEvent* k) { return FilterSpinDigitKey(seSize, k); });
  connect(bbRunSelect, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormSelectSizeFile::~TFormSelectSizeFile() {
  if (FormSelectSizeFile == this) FormSelectSizeFile = nullptr;
}

// The number is passed on unscaled: 5 with "КБ" gives Value 5 and Kilobytes true, and turning that
// into bytes is left to the user of the criterion.
TSizeCriterion TFormSelectSizeFile::Criterion() const {
  TSizeCriterion c;
  c.Item = cmbSize->currentIndex();
  c.Value = seSize->value();
  c.Kilobytes = !rbSize1->isChecked();
  return c;
}

void TFormSelectSizeFile::SetCriterion(const TSizeCriterion& c) {
  cmbSize->setCurrentIndex(c.Item);
  // The criterion's value may be wider than the spin box's int: 3000000000 becomes 2147483647, and
  // a negative value becomes 0.
  seSize->setValue(static_cast<int>(std::clamp<std::int64_t>(c.Value, 0, INT_MAX)));
  (c.Kilobytes ? rbSize2 : rbSize1)->setChecked(true);
}

void TFormSelectSizeFile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Puts the comparison back to "не менее" at each show, over one set by SetCriterion earlier;
  // number and unit keep what they had, so their defaults come from the dialog being new.
  cmbSize->setCurrentIndex(0);
}

void TFormSelectSizeFile::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormSelectSizeFile::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    // The shared pointer goes first, because the object itself is deleted later, when the event
    // loop gets to it.
    if (FormSelectSizeFile == this) FormSelectSizeFile = nullptr;
    deleteLater();
  }
}

void TFormSelectSizeFile::reject() { done(mrCancel); }

TFormSelectSizeFile* GetFormSelectSizeFile() {
  if (!FormSelectSizeFile) FormSelectSizeFile = new TFormSelectSizeFile;
  return FormSelectSizeFile;
}

bool ChooseSizeCriterion(TSizeCriterion& criterion) {
  TFormSelectSizeFile* dialog = GetFormSelectSizeFile();
  const bool chosen = dialog->exec() != mrCancel;
  // Copied while the dialog still exists; a cancel leaves the caller's criterion untouched.
  if (chosen) criterion = dialog->Criterion();
  dialog->done(mrAbort);
  return chosen;
}

/*
 * Collects the settings for splitting the files of a list and reports through the dialog's result
 * which of three kinds of split was asked for. Showing the dialog loads the stored settings into
 * the controls, and closing it with anything but mrAbort stores them again. Params and SetParams
 * are the two directions of one mapping between controls and TPartListParams, and loading, saving
 * and clearing all go through them. The controls keep their contents while the dialog is hidden,
 * so Params can still be called after it closes.
 */
#include "lists/FormPartListFiles.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "context/FormContextSymbols.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

// The shared dialog, or null while there is none. GetFormPartListFiles sets it; done(mrAbort) and
// the destructor clear it.
TFormPartListFiles* FormPartListFiles = nullptr;

namespace {

}  // namespace

TFormPartListFiles::TFormPartListFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormPartListFiles"));
  setWindowTitle(ToQt(TranslateStr("Разделение файлов списка на части")));
  lbNamefile = NamedLabel(this, "lbNamefile", "Шаблон имени входного файла:");
  edNamefile = Named(new QLineEdit(this), "edNamefile");
  rgNamefile = Named(new QGroupBox(ToQt(" Режим подстановки шаблона имени "), this), "rgNamefile");
  rbNamefile0 = Named(new QRadioButton(ToQt("Шаблон заменяет имя исходного файла"), rgNamefile), "rbNamefile0");
  rbNamefile1 = Named(new QRadioButton(ToQt("Шаблон добавляется к концу имени исходного файла"), rgNamefile), "rbNamefile1");
  // The two buttons exclude each other because they share the parent rgNamefile. Checking one here
  // means there is a choice from the start.
  rbNamefile0->setChecked(true);
  auto* rg = new QVBoxLayout(rgNamefile);
  rg->addWidget(rbNamefile0);
  rg->addWidget(rbNamefile1);
  lbIndex = NamedLabel(this, "lbIndex", "автогенерируемый цифровой индекс");
  lbAddfile = NamedLabel(this, "lbAddfile", "Расширение:");
  edAddfile = Named(new QLineEdit(this), "edAddfile");

  gbByte = Named(new QGroupBox(ToQt(" Разделение по размеру порции в байтах "), this), "gbByte");
  edByte = Named(new QLineEdit(gbByte), "edByte");
  bbRunByte = Named(new QPushButton(ToQt("Разделить"), gbByte), "bbRunByte");
  auto* gb = new QHBoxLayout(gbByte);
  gb->addWidget(edByte, 1);
  gb->addWidget(bbRunByte);

  gbLine = Named(new QGroupBox(ToQt(" Разделение по размеру порции в строках "), this), "gbLine");
  edLine = Named(new QLineEdit(gbLine), "edLine");
  cbLign1 = Named(new QCheckBox(ToQt("Игнорировать пустые строки"), gbLine), "cbLign1");
  bbRunLine = Named(new QPushButton(ToQt("Разделить"), gbLine), "bbRunLine");
  auto* gl = new QGridLayout(gbLine);
  gl->addWidget(edLine, 0, 0);
  gl->addWidget(bbRunLine, 0, 1);
  gl->addWidget(cbLign1, 1, 0, 1, 2);

  gbPatt = Named(new QGroupBox(ToQt(" Разделение по шаблон-строке в исходном файле "), this), "gbPatt");
  edPatt = Named(new QLineEdit(gbPatt), "edPatt");
  cbPatt = Named(new QCheckBox(ToQt("Вставить в файл шаблон-строку"), gbPatt), "cbPatt");
  cbLign2 = Named(new QCheckBox(ToQt("Игнорировать пустые строки"), gbPatt), "cbLign2");
  cbCase = Named(new QCheckBox(ToQt("Без учета регистра"), gbPatt), "cbCase");
  cbSpace = Named(new QCheckBox(ToQt("Без пробелов окружения"), gbPatt), "cbSpace");
  bbRunPatt = Named(new QPushButton(ToQt("Разделить"), gbPatt), "bbRunPatt");
  auto* gp = new QGridLayout(gbPatt);
  gp->addWidget(edPatt, 0, 0);
  gp->addWidget(bbRunPatt, 0, 1);
  gp->addWidget(cbPatt, 1, 0);
  gp->addWidget(cbLign2, 1, 1);
  gp->addWidget(cbCase, 2, 0);
  gp->addWidget(cbSpace, 2, 1);

  bbClear = Named(new QPushButton(ToQt("Очистить форму"), this), "bbClear");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(lbNamefile, 0, 0);
  grid->addWidget(edNamefile, 0, 1);
  grid->addWidget(lbIndex, 0, 2);
  grid->addWidget(lbAddfile, 0, 3);
  grid->addWidget(edAddfile, 0, 4);
  grid->addWidget(rgNamefile, 1, 0, 1, 5);
  grid->addWidget(gbByte, 2, 0, 1, 5);
  grid->addWidget(gbLine, 3, 0, 1, 5);
  grid->addWidget(gbPatt, 4, 0, 1, 5);
  grid->addWidget(bbClear, 5, 0, 1, 2);
  grid->addWidget(bbCancel, 5, 3, 1, 2);

  // These filters see key events only; text that SetParams puts in with setText does not pass
  // through them.
  InstallKeyFilter(edNamefile, [this](QKeyEvent* k) { return FilterNameKey(edNamefile, k, false, false); });
  InstallKeyFilter(edAddfile, [this](QKeyEvent* k) { return FilterAlnumKey(edAddfile, k, false); });
  InstallKeyFilter(edByte, [this](QKeyEvent* k) { return FilterHexKey(edByte, k, true); });
  InstallKeyFilter(edLine, [this](QKeyEvent* k) { return FilterDigitKey(edLine, k, false, true); });

  // The run buttons close the dialog without examining its fields, so an empty size or pattern
  // reaches the caller as empty text. The result code alone tells which group of fields applies.
  connect(bbRunByte, &QPushButton::clicked, this, [this] { done(SplitByBytes); });
  connect(bbRunLine, &QPushButton::clicked, this, [this] { done(SplitByLines); });
  connect(bbRunPatt, &QPushButton::clicked, this, [this] { done(SplitByPattern); });
  // Unlike its neighbours this button leaves the dialog open.
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  Drag = new TWindowDragTimer(this);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormPartListFiles::~TFormPartListFiles() {
  // Deletion is deferred after done(mrAbort), and a new shared dialog may have been created by
  // then. The comparison keeps the old one from clearing the pointer to the new one.
  if (FormPartListFiles == this) FormPartListFiles = nullptr;
}

// Gathers the fields of all three kinds of split, whichever button was pressed. A field added to
// TPartListParams has to be handled both here and in SetParams, or it will be lost between two
// showings.
TPartListParams TFormPartListFiles::Params() const {
  TPartListParams p;
  p.NameFile = FromQt(edNamefile->text());
  p.NameMode = rbNamefile1->isChecked() ? 1 : 0;
  p.AddFile = FromQt(edAddfile->text());
  // The sizes stay text here, with no conversion to numbers, so what was typed returns unchanged
  // at the next showing.
  p.Bytes = FromQt(edByte->text());
  p.Lines = FromQt(edLine->text());
  // The two "Игнорировать пустые строки" boxes are separate options: cbLign1 belongs to the split
  // by lines, cbLign2 to the split by pattern.
  p.IgnoreEmpty1 = cbLign1->isChecked();
  p.Pattern = FromQt(edPatt->text());
  p.InsertPattern = cbPatt->isChecked();
  p.IgnoreEmpty2 = cbLign2->isChecked();
  p.IgnoreCase = cbCase->isChecked();
  p.IgnoreSpace = cbSpace->isChecked();
  return p;
}

void TFormPartListFiles::SetParams(const TPartListParams& p) {
  // Any NameMode other than 1 selects the first button: a stored 5 checks rbNamefile0, and Params
  // then returns 0.
  edNamefile->setText(ToQt(p.NameFile));
  (p.NameMode == 1 ? rbNamefile1 : rbNamefile0)->setChecked(true);
  edAddfile->setText(ToQt(p.AddFile));
  edByte->setText(ToQt(p.Bytes));
  edLine->setText(ToQt(p.Lines));
  cbLign1->setChecked(p.IgnoreEmpty1);
  edPatt->setText(ToQt(p.Pattern));
  cbPatt->setChecked(p.InsertPattern);
  cbLign2->setChecked(p.IgnoreEmpty2);
  cbCase->setChecked(p.IgnoreCase);
  cbSpace->setChecked(p.IgnoreSpace);
}

// Changes only the controls. The stored settings follow at the next close, so clearing and then
// leaving with "Выйти" stores the emptied form.
void TFormPartListFiles::bbClearClick() { SetParams(TPartListParams{}); }

void TFormPartListFiles::showEvent(QShowEvent* event) {
  // Runs at each showing and replaces whatever SetParams put into the hidden dialog beforehand.
  // Loading before the base call has the controls filled by the time the base class handles the
  // event.
  SetParams(ReadPartListSettings());
  QDialog::showEvent(event);
}

void TFormPartListFiles::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Activation comes again each time the user returns to the window, so TranslateForm also meets a
  // form it has already handled.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormPartListFiles::done(int result) {
  // Cancelling stores the fields too, and so does Esc, which QDialog passes to done as 0. Writing
  // before the base call means that slots connected to finished() already find the new settings
  // stored.
  if (result != mrAbort) WritePartListSettings(Params());
  QDialog::done(result);
  if (result == mrAbort) {
    // The pointer is cleared at once, since the object lives on until the event loop deletes it;
    // otherwise GetFormPartListFiles could hand out a dialog about to disappear.
    if (FormPartListFiles == this) FormPartListFiles = nullptr;
    deleteLater();
  }
}

// The dialog is created without a parent, so no other widget deletes it; done(mrAbort) is the way
// to free it.
TFormPartListFiles* GetFormPartListFiles() {
  if (!FormPartListFiles) FormPartListFiles = new TFormPartListFiles;
  return FormPartListFiles;
}

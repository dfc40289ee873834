/*
 * Shows a table's column widths and row heights as two editable texts and writes either back by
 * its own button. The owner sets Table and OnApplied before the dialog is shown; showEvent then
 * fills both fields, and Apply hands one text to the table, reports the refused items and calls
 * OnApplied. A button is enabled only by typing in its field.
 */
#include "markup/FormTabCellSize.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "markup/TableCommands.h"
#include "markup/TableModel.h"

TFormTabCellSize* FormTabCellSize = nullptr;

TFormTabCellSize::TFormTabCellSize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormTabCellSize"));
  setWindowTitle(ToQt(TranslateStr("Таблица: размеры ячеек по ширине и высоте в пикселях")));
  edCellWidths = Named(new QLineEdit(this), "edCellWidths");
  edCellWidths->setToolTip(ToQt(TranslateStr("Размер ширины колонок")));
  edCellHeights = Named(new QLineEdit(this), "edCellHeights");
  edCellHeights->setToolTip(ToQt(TranslateStr("Размер высоты строк")));
  bbOKW = Named(new QPushButton(ToQt(" OK "), this), "bbOKW");
  bbOKH = Named(new QPushButton(ToQt("OK"), this), "bbOKH");
  for (QPushButton* b : {bbOKW, bbOKH}) {
    b->setToolTip(ToQt(TranslateStr("Записать изменения")));
    // Otherwise Enter in a field would press one of the buttons through the dialog's
    // default-button rule.
    b->setAutoDefault(false);
  }
  auto* lay = new QGridLayout(this);
  lay->addWidget(NamedLabel(this, "lbCellWidths", "ColWigths >"), 0, 0);
  lay->addWidget(edCellWidths, 0, 1);
  lay->addWidget(bbOKW, 0, 2);
  lay->addWidget(NamedLabel(this, "lbCellHeights", "RowHeights >"), 1, 0);
  lay->addWidget(edCellHeights, 1, 1);
  lay->addWidget(bbOKH, 1, 2);
  lay->setColumnStretch(1, 1);
  lay->setSizeConstraint(QLayout::SetNoConstraint);
  resize(600, sizeHint().height());
  // With the height fixed and the stretch on column 1, widening the window lengthens the two
  // fields.
  setFixedHeight(sizeHint().height());

  // textEdited comes from the user's typing and not from setText, so filling the fields in
  // showEvent does not enable the buttons.
  connect(edCellWidths, &QLineEdit::textEdited, this, [this] { bbOKW->setEnabled(true); });
  connect(edCellHeights, &QLineEdit::textEdited, this, [this] { bbOKH->setEnabled(true); });
  connect(bbOKW, &QPushButton::clicked, this, [this] { bbOKWClick(); });
  connect(bbOKH, &QPushButton::clicked, this, [this] { bbOKHClick(); });
  InstallLayoutKeys(this);
}

TFormTabCellSize::~TFormTabCellSize() {
  if (FormTabCellSize == this) FormTabCellSize = nullptr;
}

void TFormTabCellSize::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Table) {
    edCellWidths->setText(ToQt(TableCellSizesText(*Table, true)));
    edCellHeights->setText(ToQt(TableCellSizesText(*Table, false)));
  }
  bbOKW->setEnabled(false);
  bbOKH->setEnabled(false);
}

void TFormTabCellSize::Apply(bool widths) {
  if (!Table) return;
  QLineEdit* edit = widths ? edCellWidths : edCellHeights;
  // Returns the items that could not be taken; each gets its own message below.
  const std::vector<std::string> bad = ApplyTableCellSizes(*Table, FromQt(edit->text()), widths);
  for (const std::string& item : bad)
    Ui().Message(MsgKind::Error,
                 TranslateStr(widths ? "Ошибка в элементе ширины ячейки: " : "Ошибка в элементе высоты ячейки: ") + item,
                 std::string());
  // Called even when items were refused.
  if (OnApplied) OnApplied();
  (widths ? bbOKW : bbOKH)->setEnabled(false);
}

void TFormTabCellSize::bbOKWClick() { Apply(true); }
void TFormTabCellSize::bbOKHClick() { Apply(false); }

void TFormTabCellSize::done(int result) {
  // Leaves the dialog open with its texts untouched.
  if (result == mrIgnore) return;
  QDialog::done(result);
  if (result != mrAbort) return;
  // Cleared before the delayed deletion, so the next GetFormTabCellSize call builds a new dialog.
  if (FormTabCellSize == this) FormTabCellSize = nullptr;
  deleteLater();
}

void TFormTabCellSize::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

TFormTabCellSize* GetFormTabCellSize() {
  if (!FormTabCellSize) FormTabCellSize = new TFormTabCellSize;
  return FormTabCellSize;
}

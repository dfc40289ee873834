/*
 * Lets the user choose paper and orientation for a printer and writes both back only on OK.
 * ShowPrinterPageSetup is the entry: native printers go to Qt's dialog, other output formats to
 * TFormPageSetup. The constructor reads the printer's layout into the controls, and bbOkClick
 * turns them back into settings. The combo box and sizes_ share one order, so a list index is also
 * an index into sizes_.
 */
#include "typeset/FormPageSetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

namespace {

// The papers offered, the usual ones first.
const QPageSize::PageSizeId Papers[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::A3,       QPageSize::A5,
                                        QPageSize::B5,     QPageSize::Legal,  QPageSize::Executive};

// "A4 (210 x 297 мм)": the paper's name and its size.
QString PaperText(const QPageSize& size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  // Whole millimetres are shown: Letter, 215.9 x 279.4, becomes 216 x 279.
  return size.name() + QStringLiteral(" (%1 x %2 ").arg(std::lround(mm.width())).arg(std::lround(mm.height())) +
         ToQt(TranslateStr("мм")) + QLatin1Char(')');
}

}  // namespace

// The dialog keeps a reference to the printer, which must outlive it.
TFormPageSetup::TFormPageSetup(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer) {
  setObjectName(QStringLiteral("TFormPageSetup"));
  setWindowTitle(ToQt(TranslateStr("Параметры страницы")));

  lbPaper = NamedLabel(this, "lbPaper", "Размер бумаги:");
  cmbPaper = Named(new QComboBox(this), "cmbPaper");
  lbPaper->setBuddy(cmbPaper);
  // The printer's own paper stays on offer when it is none of the usual ones.
  const QPageLayout layout = printer.pageLayout();
  const QPageSize::PageSizeId current = layout.pageSize().id();
  sizes_.assign(std::begin(Papers), std::end(Papers));
  // A standard size not yet in the list goes in front of the usual ones. A custom size gets no
  // entry, so the first one, A4, is preselected below.
  if (current != QPageSize::Custom && std::find(sizes_.begin(), sizes_.end(), current) == sizes_.end())
    sizes_.insert(sizes_.begin(), current);
  for (QPageSize::PageSizeId id : sizes_) cmbPaper->addItem(PaperText(QPageSize(id)));
  const auto at = std::find(sizes_.begin(), sizes_.end(), current);
  cmbPaper->setCurrentIndex(at == sizes_.end() ? 0 : static_cast<int>(at - sizes_.begin()));

  rgOrientation = new TRadioGroup("rgOrientation", "Ориентация", {"Книжная", "Альбомная"},
                                  layout.orientation() == QPageLayout::Landscape ? 1 : 0, this);

  bbOk = Named(new QPushButton(ToQt(TranslateStr("OK")), this), "bbOk");
  bbOk->setDefault(true);
  bbCancel = Named(new QPushButton(ToQt(TranslateStr("Отменить")), this), "bbCancel");
  // Keeps Enter on the default OK button even while Cancel has the focus.
  bbCancel->setAutoDefault(false);

  auto* paper = new QGridLayout;
  paper->addWidget(lbPaper, 0, 0);
  paper->addWidget(cmbPaper, 0, 1);
  paper->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOk);
  buttons->addWidget(bbCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(paper);
  lay->addWidget(rgOrientation);
  lay->addLayout(buttons);
  // The layout holds the window at its size hint, so the user cannot resize it.
  lay->setSizeConstraint(QLayout::SetFixedSize);

  connect(bbOk, &QPushButton::clicked, this, &TFormPageSetup::bbOkClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  // The orientation group's title and buttons.
  if (InterfaceLang == "EN") TranslateForm(this);
}

void TFormPageSetup::bbOkClick() {
  const int paper = cmbPaper->currentIndex();
  // An index outside the list, such as -1 for no selection, leaves the printer's paper as it is;
  // the orientation is still set.
  if (paper >= 0 && paper < static_cast<int>(sizes_.size()))
    printer_.setPageSize(QPageSize(sizes_[static_cast<size_t>(paper)]));
  printer_.setPageOrientation(rgOrientation->ItemIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  done(mrOk);
}

bool ShowPrinterPageSetup(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
  }
  TFormPageSetup dialog(printer);
  // The two dialogs report success differently: Qt's returns Accepted, this one mrOk.
  return dialog.exec() == mrOk;
}

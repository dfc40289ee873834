/*
 * Runs the dialog in which a block-function group is picked from a combo while its purpose is
 * shown below. The combo index doubles as the group number and is written to the shared
 * BlockFuncGroup on each show and each change, so browsing alone already moves the shared value,
 * before OK is pressed. Callers read the result after exec() and then finish the dialog with
 * mrAbort, which frees it.
 */
#include "context/FormDescrBlockFunc.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "context/BlockFunctions.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormDescrBlockFunc* FormDescrBlockFunc = nullptr;

TFormDescrBlockFunc::TFormDescrBlockFunc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDescrBlockFunc"));
  setWindowTitle(ToQt("Выбор блок-функции"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  gbBlockFunc = new QGroupBox(this);
  gbBlockFunc->setObjectName(QStringLiteral("gbBlockFunc"));
  lbBlockFunc = new QLabel(gbBlockFunc);
  lbBlockFunc->setObjectName(QStringLiteral("lbBlockFunc"));
  lbBlockFunc->setWordWrap(true);
  lbBlockFunc->setMinimumHeight(48);
  lbBlockFunc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cmbBlockFunc = new QComboBox(gbBlockFunc);
  cmbBlockFunc->setObjectName(QStringLiteral("cmbBlockFunc"));
  // The combo is filled before its signal is connected. The first addItem selects index 0, and a
  // connected DescrShow would then overwrite BlockFuncGroup before the next line reads it.
  for (const BlockGroupInfo& g : AllBlockGroups()) cmbBlockFunc->addItem(QString::fromLatin1(g.name));
  // A group outside 0 to BlockGroupCount - 1, such as -1, starts the combo at the first entry.
  cmbBlockFunc->setCurrentIndex(BlockFuncGroup >= 0 && BlockFuncGroup < BlockGroupCount ? BlockFuncGroup : 0);
  connect(cmbBlockFunc, &QComboBox::currentIndexChanged, this, [this] { DescrShow(); });
  auto* box = new QVBoxLayout(gbBlockFunc);
  box->addWidget(cmbBlockFunc);
  box->addWidget(lbBlockFunc, 1);

  bbOk = new QPushButton(ToQt("Ok"), this);
  bbOk->setObjectName(QStringLiteral("bbOk"));
  bbCancel = new QPushButton(ToQt("Выйти"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  bbCancel->setAutoDefault(false);
  connect(bbOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOk);
  buttons->addWidget(bbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbBlockFunc, 1);
  layout->addLayout(buttons);
  setFixedSize(360, 190);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormDescrBlockFunc::~TFormDescrBlockFunc() {
  if (FormDescrBlockFunc == this) FormDescrBlockFunc = nullptr;
}

void TFormDescrBlockFunc::DescrShow() {
  BlockFuncGroup = cmbBlockFunc->currentIndex();
  // An empty combo gives -1, which is still stored, but the label keeps its old text. The cast
  // below needs the combo's order to match the BlockGroup values.
  if (BlockFuncGroup < 0 || BlockFuncGroup >= BlockGroupCount) return;
  lbBlockFunc->setText(
      ToQt(TranslateStrBy(GetBlockGroupInfo(static_cast<BlockGroup>(BlockFuncGroup)).purpose, BlockFuncGlossary)));
}

void TFormDescrBlockFunc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The constructor leaves the label empty, so it is filled here. A reused window also writes its
  // own combo index back to BlockFuncGroup; only a newly made one starts from the shared value.
  DescrShow();
}

void TFormDescrBlockFunc::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormDescrBlockFunc::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormDescrBlockFunc == this) FormDescrBlockFunc = nullptr;
  deleteLater();
}

TFormDescrBlockFunc* GetFormDescrBlockFunc() {
  if (!FormDescrBlockFunc) FormDescrBlockFunc = new TFormDescrBlockFunc;
  return FormDescrBlockFunc;
}

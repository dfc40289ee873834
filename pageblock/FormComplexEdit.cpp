#include "pageblock/FormComplexEdit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/FormMenu.h"
#include "foundation/FormOptions.h"
#include "foundation/GeneralOptions.h"
#include "foundation/HelpViewer.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "foundation/WindowSlots.h"

TFormComplexEdit* FormComplexEdit = nullptr;

TFormComplexEdit* GetFormComplexEdit() {
  if (!FormComplexEdit) FormComplexEdit = new TFormComplexEdit;
  return FormComplexEdit;
}

void ActivateComplexEditTab(int index) {
  if (FormComplexEdit) FormComplexEdit->pcComplexEdit->setCurrentIndex(index);
}

TFormComplexEdit::TFormComplexEdit(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFormComplexEdit"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt(ApplicationTitle));
  setWindowIcon(KorvixIcon());
  resize(760, 540);

  pcComplexEdit = new QTabWidget(this);
  pcComplexEdit->setObjectName(QStringLiteral("pcComplexEdit"));
  struct Page {
    QWidget** sheet;
    const char* name;
    const char* caption;
  };
  const Page pages[] = {
      {&tsConvCntx, "tsConvCntx", "Замена контекстов"},  {&tsConvSymb, "tsConvSymb", "Замена кодов"},
      {&tsConvCase, "tsConvCase", "Замена регистра"},    {&tsListFile, "tsListFile", "Создание списков"},
      {&tsOperFile, "tsOperFile", "Файловые операции"},  {&tsNumbSyst, "tsNumbSyst", "Перевод"},
  };
  for (const Page& p : pages) {
    *p.sheet = new QWidget(pcComplexEdit);
    (*p.sheet)->setObjectName(QString::fromLatin1(p.name));
    pcComplexEdit->addTab(*p.sheet, ToQt(p.caption));
  }

  bbOptions = new QPushButton(ToQt("Настройки"), this);
  bbOptions->setObjectName(QStringLiteral("bbOptions"));
  connect(bbOptions, &QPushButton::clicked, this, &TFormComplexEdit::bbOptionsClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOptions);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(pcComplexEdit, 1);
  lay->addLayout(buttons);

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { ShowHelp(); });

  ReadGeneralOptions();
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

TFormComplexEdit::~TFormComplexEdit() {
  if (FormComplexEdit == this) FormComplexEdit = nullptr;
}

void TFormComplexEdit::ShowTabsOf(const std::vector<std::string>& hiddenTabs) {
  int first = -1;
  for (int i = 0; i < pcComplexEdit->count(); ++i) {
    const std::string name = pcComplexEdit->widget(i)->objectName().toStdString();
    bool hide = false;
    for (const std::string& h : hiddenTabs) hide = hide || h == name;
    pcComplexEdit->setTabVisible(i, !hide);
    if (!hide && first < 0) first = i;
  }
  if (first >= 0) pcComplexEdit->setCurrentIndex(first);
}

void TFormComplexEdit::bbOptionsClick() {
  if (Ui().IsBusy()) return;
  TFormOptions* options = GetFormOptions();
  // The protocol settings belong to the page block's runs unless the file editor is open.
  const bool ownProtocol = !(FileEditorOpen && FileEditorOpen());
  options->gbOptProt->setEnabled(ownProtocol);
  options->lbProt->setEnabled(ownProtocol);
  options->seProt->setEnabled(ownProtocol);
  int result;
  do {
    result = options->exec();
  } while (result == mrIgnore);
  options->CloseWithResult(mrAbort);
}

void TFormComplexEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormComplexEdit::closeEvent(QCloseEvent* event) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("Options", "LangIntrfPrev", InterfaceLang);
  }
  event->accept();
  ReturnToStartMenu();
}

#include "editor/FormShowFile2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>

#include "foundation/FormMenu.h"
#include "foundation/HelpViewer.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowScale.h"

TFormShowFile2* FormShowFile2 = nullptr;

TFormShowFile2* EnsureFormShowFile2() {
  if (!FormShowFile2) FormShowFile2 = new TFormShowFile2;
  return FormShowFile2;
}

TFormShowFile2::TFormShowFile2(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TFormShowFile2"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt("Редактор файлов Korvix"));
  setWindowIcon(KorvixIcon());
  resize(800, 600);
  setCentralWidget(new QWidget(this));
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(sbMesg);
    panel->setObjectName(QStringLiteral("sbMesgPanel%1").arg(i));
    sbMesg->addWidget(panel, i == 4 ? 1 : 0);
  }
  setStatusBar(sbMesg);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { ShowHelp(); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormShowFile2::~TFormShowFile2() {
  if (FormShowFile2 == this) FormShowFile2 = nullptr;
}

void TFormShowFile2::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormShowFile2::closeEvent(QCloseEvent* event) {
  event->accept();
  // The page block the editor stood in for comes back; opened from the start menu, the editor
  // gives the menu back as the page block does.
  ReturnFromWindow(this);
}

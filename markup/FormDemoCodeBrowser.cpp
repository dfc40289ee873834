/*
 * Shows one reference page of code page numbers in a text view above a status bar. Each time the
 * window appears, FormShow loads the page afresh through LoadReferencePage, which the symbol table
 * window also uses. The window is a single shared instance: GetFormDemoCodeBrowser creates it when
 * the global pointer is null, and done(mrAbort) clears that pointer and schedules the deletion.
 */
#include "markup/FormDemoCodeBrowser.h"

#include <QEvent>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "markup/FormDemoSSHBrowser.h"

TFormDemoCodeBrowser* FormDemoCodeBrowser = nullptr;

TFormDemoCodeBrowser::TFormDemoCodeBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDemoCodeBrowser"));
  setWindowTitle(ToQt(TranslateStr("Реестр идентификаторов кодовых страниц")));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  WebBrowser1 = Named(new QTextBrowser(this), "WebBrowser1");
  WebBrowser1->setStatusTip(ToQt(TranslateStr("Запись кода в накопитель - Click по гиперссылке")));
  // Links of the page lead only within it; nothing is fetched from outside.
  WebBrowser1->setOpenLinks(false);
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // A link scrolls only when it has a fragment and either no path or a relative address; other
    // clicks do nothing.
    if (url.hasFragment() && (url.path().isEmpty() || url.isRelative())) WebBrowser1->scrollToAnchor(url.fragment());
  });
  column->addWidget(WebBrowser1, 1);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  column->addWidget(sbMesg);
  resize(640, 520);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

TFormDemoCodeBrowser::~TFormDemoCodeBrowser() {
  // Cleared only when it points at this object, so destroying a second instance leaves the shared
  // one reachable.
  if (FormDemoCodeBrowser == this) FormDemoCodeBrowser = nullptr;
}

void TFormDemoCodeBrowser::FormShow() {
  if (LoadReferencePage(WebBrowser1, ProgramFile("SSHTML/ListCodePage.htm"), {"h2", "th"}, nullptr))
    sbMesg->showMessage(ToQt(TranslateStr("Пример задания кодовой страницы ") + "UTF-8: CP_65001_"));
  else
    sbMesg->clearMessage();
}

void TFormDemoCodeBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFormDemoCodeBrowser::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormDemoCodeBrowser::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  // The pointer goes before the deferred deletion, so a request made in between creates a new
  // window instead of returning the dying one.
  if (FormDemoCodeBrowser == this) FormDemoCodeBrowser = nullptr;
  deleteLater();
}

TFormDemoCodeBrowser* GetFormDemoCodeBrowser() {
  if (!FormDemoCodeBrowser) FormDemoCodeBrowser = new TFormDemoCodeBrowser;
  return FormDemoCodeBrowser;
}

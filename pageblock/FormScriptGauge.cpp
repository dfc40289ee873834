/*
 * Shows the progress of a script replay in a small fixed window with two bars, the upper for the
 * script line and the lower for the operation under way. The replay drives it through the hooks of
 * ScriptProgressWindow, which work only after RegisterScriptProgressWindow has filled them. While
 * visible, the window also wraps the port's progressSink and puts the former one back when hidden.
 * FormScriptGauge holds the current window, or null when there is none.
 */
#include "pageblock/FormScriptGauge.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "pageblock/ScriptRun.h"

TFormScriptGauge* FormScriptGauge = nullptr;

namespace {

QProgressBar* Gauge(QWidget* parent, const char* name) {
  auto* g = new QProgressBar(parent);
  g->setObjectName(QLatin1StringView(name));
  g->setTextVisible(false);
  g->setFixedSize(242, 14);
  g->setMinimum(1);
  g->setMaximum(1);
  // Light yellow ground, teal bar.
  g->setStyleSheet(QStringLiteral("QProgressBar { background: #FFFFE1; border: 1px solid gray; }"
                                  "QProgressBar::chunk { background: #008080; }"));
  return g;
}

}  // namespace

TFormScriptGauge::TFormScriptGauge(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormScriptGauge"));
  setWindowTitle(ToQt(TranslateStr(" Korvix: выполнение сценария ...")));
  // CustomizeWindowHint drops the default title bar buttons; the close button is not among those
  // asked for here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint);
  ggScript = Gauge(this, "ggScript");
  ggPgEdit = Gauge(this, "ggPgEdit");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 10, 0, 10);
  layout->setSpacing(0);
  layout->addWidget(ggScript);
  layout->addWidget(ggPgEdit);
  // The height is the two 14-pixel bars plus the 10-pixel margins: 10 + 14 + 14 + 10 = 48.
  setFixedSize(242, 48);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

TFormScriptGauge::~TFormScriptGauge() {
  // The closing hook may have cleared the pointer already, and a newer window may be in it by the
  // time this one is deleted.
  if (FormScriptGauge == this) FormScriptGauge = nullptr;
  if (sinkSet_)
    if (QtUiPort* port = WindowBuildPort()) port->progressSink = savedProgress_;
}

TFormScriptGauge* GetFormScriptGauge() {
  if (!FormScriptGauge) {
    FormScriptGauge = new TFormScriptGauge;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      FormScriptGauge->move(screen->availableGeometry().center() - FormScriptGauge->rect().center());
    FormScriptGauge->show();
  }
  return FormScriptGauge;
}

void TFormScriptGauge::SetScriptLine(int line, int count) {
  ggScript->setRange(1, std::max(1, count));
  ggScript->setValue(std::clamp(line, 1, std::max(1, count)));
}

void TFormScriptGauge::SetOperation(int position, int max) {
  // A range of 0..0 would turn the bar into a busy indicator, so without a maximum the earlier
  // range stays and the position is clamped to it.
  if (max > 0) ggPgEdit->setRange(0, max);
  ggPgEdit->setValue(std::clamp(position, ggPgEdit->minimum(), ggPgEdit->maximum()));
}

void TFormScriptGauge::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every progress of the page block reaches the lower bar while a command-line script runs.
  if (QtUiPort* port = WindowBuildPort(); port && !sinkSet_) {
    // Saved once per showing: saving again would store the lambda below as its own predecessor,
    // and it would call itself endlessly.
    savedProgress_ = port->progressSink;
    port->progressSink = [this](int position, int max, const std::string& text) {
      if (savedProgress_) savedProgress_(position, max, text);
      if (ScriptParams && max > 0) SetOperation(position, max);
    };
    sinkSet_ = true;
  }
}

void TFormScriptGauge::hideEvent(QHideEvent* event) {
  if (sinkSet_) {
    if (QtUiPort* port = WindowBuildPort()) port->progressSink = savedProgress_;
    sinkSet_ = false;
  }
  QDialog::hideEvent(event);
}

void TFormScriptGauge::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      if (InterfaceLang == "EN") TranslateForm(this);
    } else if (isVisible()) {
      // It stays the active window during the replay (as far as the window manager allows).
      QTimer::singleShot(0, this, [this] {
        // Checked again because the window may have been hidden or activated before the event loop
        // gets here.
        if (isVisible() && !isActiveWindow()) activateWindow();
      });
    }
  }
  QDialog::changeEvent(event);
}

void TFormScriptGauge::reject() {
  // Esc only requests a stop; the window stays until the replay hides it through the Show hook.
  if (ScriptRunning) ScriptStopRequest = true;
}

void RegisterScriptProgressWindow() {
  ScriptProgressWindow.Show = [](bool visible) {
    if (visible) {
      GetFormScriptGauge()->raise();
    } else if (FormScriptGauge) {
      // Closed once the replay is over; the program ends after it.
      TFormScriptGauge* gauge = FormScriptGauge;
      // Hiding comes first, so that hideEvent takes the lambda holding this window out of the
      // port.
      gauge->hide();
      FormScriptGauge = nullptr;
      gauge->deleteLater();
    }
  };
  ScriptProgressWindow.Script = [](int position, int max) {
    // Progress reported while there is no window is dropped, not used to create one.
    if (FormScriptGauge) FormScriptGauge->SetScriptLine(position, max);
  };
  ScriptProgressWindow.Operation = [](int position, int max) {
    if (FormScriptGauge) FormScriptGauge->SetOperation(position, max);
  };
}

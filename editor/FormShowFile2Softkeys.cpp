// The function-key panel of the editor window: a column of key buttons and the modifier group at
// the right edge of the text, for users of the mouse. A click carries out what the key with the
// chosen modifier does (the table of Softkeys.h): keys go to the key interpreter as synthetic
// keys, commands to the menu items and actions of the same name. "Флаг: Показ функциональной
// панели" (Alt+F8) shows and hides it; a double click on the panel hides it.
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editor/FormShowFile2.h"
#include "foundation/HelpViewer.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

// Hands the panel's own mouse events to the window's handlers.
class TPanelEvents : public QObject {
 public:
  TPanelEvents(TFormShowFile2* form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool isPanel = watched == form_->PanelSoftkey;
    switch (event->type()) {
      case QEvent::MouseButtonDblClick:
        if (isPanel) form_->PanelSoftkeyDblClick();
        break;
      case QEvent::MouseButtonPress:
        if (isPanel) form_->PanelSoftkeyClick();
        break;
      case QEvent::Enter:
      case QEvent::MouseMove:
        if (!isPanel) form_->bbFNMouseMove(watched);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TFormShowFile2* form_;
};

}  // namespace

void TFormShowFile2::CreateSoftkeyPanel() {
  auto* events = new TPanelEvents(this, this);
  panelEvents_ = events;
  PanelSoftkey = new QWidget;
  PanelSoftkey->setObjectName(QStringLiteral("PanelSoftkey"));
  PanelSoftkey->setAutoFillBackground(true);
  QPalette tip = PanelSoftkey->palette();
  tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
  PanelSoftkey->setPalette(tip);
  PanelSoftkey->installEventFilter(events);
  auto* column = new QVBoxLayout(PanelSoftkey);
  column->setContentsMargins(3, 3, 3, 3);
  column->setSpacing(1);

  gbSoftkey = new QGroupBox(PanelSoftkey);
  gbSoftkey->setObjectName(QStringLiteral("gbSoftkey"));
  auto* grid = new QGridLayout(gbSoftkey);
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setSpacing(1);
  const auto radio = [&](const char* name, const char* caption, int at) {
    auto* r = new QRadioButton(QString::fromLatin1(caption), gbSoftkey);
    r->setObjectName(QLatin1String(name));
    r->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(r, at / 2, at % 2);
    return r;
  };
  rbNone = radio("rbNone", "None", 0);
  rbAlt = radio("rbAlt", "Alt", 1);
  rbCtrl = radio("rbCtrl", "Ctrl", 2);
  rbShift = radio("rbShift", "Shift", 3);
  rbNone->setChecked(true);
  column->addWidget(gbSoftkey);

  for (const TSoftkeyButton& b : SoftkeyButtons()) {
    auto* button = new QPushButton(QString::fromLatin1(b.Caption), PanelSoftkey);
    button->setObjectName(QLatin1String(b.Name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(20);
    button->setMouseTracking(true);
    button->installEventFilter(events);
    connect(button, &QPushButton::clicked, this, [this, button] { bbFNClick(button); });
    column->addWidget(button);
  }
  column->addStretch(1);
  PageScroller2->setWidget(PanelSoftkey);
  PageScroller2->setWidgetResizable(true);
  PageScroller2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PageScroller2->setFrameShape(QFrame::NoFrame);
  // Wide enough for the modifier group beside the scroller's own bar.
  PageScroller2->setFixedWidth(std::max(PageScroller2->width(), PanelSoftkey->sizeHint().width() +
                                                                    PageScroller2->verticalScrollBar()->sizeHint().width()));

  // The menu flag, in the view menu beside the other flags.
  QMenu* view = findChild<QMenu*>(QStringLiteral("hmView"));
  hmPanelSoftkey = new QAction(ToQt("Флаг: Показ функциональной панели"), view ? static_cast<QObject*>(view) : this);
  hmPanelSoftkey->setObjectName(QStringLiteral("hmPanelSoftkey"));
  hmPanelSoftkey->setCheckable(true);
  hmPanelSoftkey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F8));
  hmPanelSoftkey->setStatusTip(ToQt("Альтернатива \"горячим\" клавишам Главного меню"));
  if (view) view->addAction(hmPanelSoftkey);
  else addAction(hmPanelSoftkey);
  connect(hmPanelSoftkey, &QAction::triggered, this, [this] {
    // The item inverts its own check before the handler runs; the handler inverts it again.
    hmPanelSoftkey->setChecked(!hmPanelSoftkey->isChecked());
    hmPanelSoftkeyClick();
  });
  PanelOut = [this](QObject* sender, const TSoftkeyEntry& entry) { RunSoftkeyEntry(sender, entry); };
}

QWidget* TFormShowFile2::SoftkeyButton(const std::string& name) const {
  return PanelSoftkey ? PanelSoftkey->findChild<QPushButton*>(QString::fromStdString(name)) : nullptr;
}

TSoftModifier TFormShowFile2::SoftkeyModifier() const {
  if (rbShift->isChecked()) return TSoftModifier::Shift;
  if (rbCtrl->isChecked()) return TSoftModifier::Ctrl;
  if (rbAlt->isChecked()) return TSoftModifier::Alt;
  return TSoftModifier::None;
}

void TFormShowFile2::bbFNClick(QObject* sender) {
  if (!sender) return;
  const TSoftkeyEntry entry = SoftkeyEntry(sender->objectName().toStdString(), SoftkeyModifier());
  if (entry.Kind == TSoftkeyKind::Nothing) return;
  if (PanelOut) PanelOut(sender, entry);
}

void TFormShowFile2::RunSoftkeyEntry(QObject* sender, const TSoftkeyEntry& entry) {
  switch (entry.Kind) {
    case TSoftkeyKind::Key: {
      int key = entry.Key;
      FormKeyDown(sender, key, entry.Shift);
      break;
    }
    case TSoftkeyKind::KeyUp: {
      // Tab is typed on its release: it goes the keyboard's way, to the text's key-release handler.
      const bool shift = (entry.Shift & ssShift) != 0;
      QKeyEvent release(QEvent::KeyRelease, shift ? Qt::Key_Backtab : Qt::Key_Tab,
                        shift ? Qt::ShiftModifier : Qt::NoModifier, shift ? QString() : QStringLiteral("\t"));
      QApplication::sendEvent(pbInfo, &release);
      break;
    }
    case TSoftkeyKind::Command:
      // A disabled item does nothing, as from the menu.
      if (QAction* item = findChild<QAction*>(QString::fromStdString(entry.Command))) item->trigger();
      break;
    case TSoftkeyKind::Help:
      ShowHelp(ApplicationHelpFile);
      break;
    default:
      break;
  }
}

void TFormShowFile2::bbFNMouseMove(QObject* sender) {
  auto* button = qobject_cast<QWidget*>(sender);
  if (!button) return;
  button->setToolTip(QString());
  const std::string hint = SoftkeyHint(button->objectName().toStdString(), SoftkeyModifier());
  if (hint.empty()) return;
  // The hint is "short|long": the short part is the tool tip, the long one the status tip.
  const size_t bar = hint.find('|');
  button->setToolTip(ToQt(hint.substr(0, bar)));
  button->setStatusTip(ToQt(bar == std::string::npos ? std::string() : hint.substr(bar + 1)));
}

void TFormShowFile2::hmPanelSoftkeyClick() {
  hmPanelSoftkey->setChecked(!hmPanelSoftkey->isChecked());
  PageScroller2->setVisible(hmPanelSoftkey->isChecked());
  if (PageScroller2->isVisible()) {
    PageScroller2->raise();
    FormResize();
  }
}

void TFormShowFile2::PanelSoftkeyDblClick() {
  hmPanelSoftkey->setChecked(false);
  PageScroller2->hide();
}

void TFormShowFile2::PanelSoftkeyClick() { PageScroller2->raise(); }

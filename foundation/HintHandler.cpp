/*
 * Routes status tips through one event filter on the application, which offers those from windows
 * other than the owner's to the current handler. Qt runs application filters before an object's
 * own, and a result of true ends the event there, so the filters set by ShowStatusTipsIn() see
 * what the handler declined.
 */
#include "foundation/HintHandler.h"

#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

class HintFilter : public QObject {
 public:
  QPointer<QObject> Owner;
  TApplicationHintHandler Handler;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The tip climbs from the control to its window; the first step decides.
    if (event->type() != QEvent::StatusTip || !watched->isWidgetType() || !Owner || !Handler) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window == Owner) return false;  // the owner shows its own hints itself
    return Handler(window, FromQt(static_cast<QStatusTipEvent*>(event)->tip()));
  }
};

class OwnStatusTips : public QObject {
 public:
  // The window owns the filter and frees it; the bar is held by a QPointer because it can be
  // destroyed first.
  OwnStatusTips(QWidget* window, QStatusBar* bar) : QObject(window), bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::StatusTip || !bar_) return false;
    const std::string tip = FromQt(static_cast<QStatusTipEvent*>(event)->tip());
    if (tip.empty())
      bar_->clearMessage();
    else
      bar_->showMessage(ToQt(TranslateStr(tip)));
    return true;
  }

 private:
  QPointer<QStatusBar> bar_;
};

HintFilter* Filter() {
  // The application deletes the filter as its child, which clears this pointer, so a later
  // application gets a new one. Before any application exists the result is null and the callers
  // do nothing.
  static QPointer<HintFilter> filter;
  if (!filter && qApp) {
    filter = new HintFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
  }
  return filter;
}

}  // namespace

void SetApplicationHintHandler(QObject* owner, TApplicationHintHandler handler) {
  HintFilter* f = Filter();
  if (!f) return;
  f->Owner = owner;
  f->Handler = std::move(handler);
}

void ClearApplicationHintHandler(const QObject* owner) {
  HintFilter* f = Filter();
  // A window letting go late must not drop the handler of another that has taken over since.
  if (!f || f->Owner != owner) return;
  f->Owner = nullptr;
  f->Handler = nullptr;
}

const QObject* ApplicationHintOwner() {
  HintFilter* f = Filter();
  return f ? f->Owner.data() : nullptr;
}

void ShowStatusTipsIn(QWidget* window, QStatusBar* bar) {
  window->installEventFilter(new OwnStatusTips(window, bar));
}

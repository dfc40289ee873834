#pragma once
// Drives modal windows in tests: each window that opens modally (QDialog::exec) runs the next
// queued action once it is shown; an action closes the window (a key, a button, done()).
// A modal window that opens with no action left is cancelled after a while and counted.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class ModalDriver : public QObject {
 public:
  using Action = std::function<void(QWidget*)>;

  ModalDriver() {
    qApp->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
    waited_.start();
  }
  ~ModalDriver() override { qApp->removeEventFilter(this); }

  // Queues the action for the next modal window shown.
  ModalDriver& Then(Action action) {
    actions_.push_back(std::move(action));
    return *this;
  }
  // Actions not used yet, and modal windows that opened without one.
  size_t Left() const { return actions_.size(); }
  int Unexpected() const { return unexpected_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow() && w->isModal()) {
        shown_.push_back(w);
        waited_.restart();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Poll() {
    while (!shown_.empty() && (!shown_.front() || !shown_.front()->isVisible())) shown_.pop_front();
    if (shown_.empty()) return;
    if (actions_.empty()) {
      if (waited_.elapsed() < 3000) return;
      ++unexpected_;
      QPointer<QWidget> w = shown_.front();
      shown_.pop_front();
      if (auto* d = qobject_cast<QDialog*>(w.data())) d->reject(); else if (w) w->close();
      return;
    }
    QPointer<QWidget> w = shown_.front();
    shown_.pop_front();
    Action action = std::move(actions_.front());
    actions_.pop_front();
    // Run outside this timer's slot, so an action may open a nested modal window.
    QTimer::singleShot(0, qApp, [w, action] {
      if (w) action(w.data());
    });
  }

  QTimer timer_;
  QElapsedTimer waited_;
  std::deque<QPointer<QWidget>> shown_;
  std::deque<Action> actions_;
  int unexpected_ = 0;
};

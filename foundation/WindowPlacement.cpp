#include "foundation/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QPoint PlaceInside(const QRect& frame, const QRect& area) {
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  return QPoint(x, y);
}

namespace {

// Set when a window is hidden: its next show is a showing again.
const char* const kShownBefore = "korvixShownBefore";

bool Placeable(const QWidget* w) {
  if (!w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
      return true;
    default:
      return false;  // menus, tooltips, splash screens and the like place themselves
  }
}

class ShownAgainWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Placeable(w)) return false;
    // The show event comes before the window is mapped, so the position goes with the mapping.
    if (event->type() == QEvent::Show && w->property(kShownBefore).toBool()) PlaceWindowOnScreen(w);
    if (event->type() == QEvent::Hide && !w->isMinimized()) w->setProperty(kShownBefore, true);
    return false;
  }
};

}  // namespace

void PlaceWindowOnScreen(QWidget* window) {
  const QRect frame = window->frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Placed explicitly (also where it stood before), the window keeps this place rather than one a
  // window manager chooses when the window is mapped again.
  const QPoint at = PlaceInside(frame, screen->availableGeometry());
  window->move(at);
  if (QWindow* handle = window->windowHandle()) handle->setFramePosition(at);
}

void KeepShownWindowsOnScreen(QApplication& app) { app.installEventFilter(new ShownAgainWatcher(&app)); }

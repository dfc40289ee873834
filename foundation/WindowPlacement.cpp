#include "foundation/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QPoint PlaceInside(const QRect& frame, const QRect& area) {
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  return QPoint(x, y);
}

QRect FitInside(const QRect& frame, const QRect& area, const QSize& smallest) {
  const QSize size(std::max(std::min(frame.width(), area.width()), smallest.width()),
                   std::max(std::min(frame.height(), area.height()), smallest.height()));
  const QRect shrunk(frame.topLeft(), size);
  return QRect(PlaceInside(shrunk, area), size);
}

namespace {

// Set when a window has been shown: its next show is a showing again, where it stood.
const char* const kShownBefore = "korvixShownBefore";
// The place given to a window as it was shown (its inside), kept until the first move or resize
// that the window manager makes of it.
const char* const kPlacing = "korvixPlacing";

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

// The window manager's decorations around a window as Qt last knew them: none, or nonsense, for
// a window whose frame Qt has not measured or has forgotten (a move the window system reports
// while the window is unmapped measures its frame anew, and finds none there).
QMargins KnownDecorations(const QWidget* w) {
  const QRect frame = w->frameGeometry(), inner = w->geometry();
  const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                   frame.bottom() - inner.bottom());
  return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0 ? m : QMargins();
}

// The window manager's decorations around a window: measured on the window once it has been
// shown, else on the active window of the program (or another one on the screen), whose
// decorations it will get alike. None for a window without decorations.
QMargins FrameMargins(const QWidget* window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  const QMargins own = KnownDecorations(window);
  if (!own.isNull()) return own;
  if (const QWidget* active = QApplication::activeWindow(); active && active != window) {
    const QMargins m = KnownDecorations(active);
    if (!m.isNull()) return m;
  }
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && Placeable(w) && !KnownDecorations(w).isNull()) return KnownDecorations(w);
  return {};
}

// Where a window stands on the screen with the window manager's frame, the decorations taken as
// FrameMargins finds them: the frame geometry Qt holds of a window whose frame it has forgotten
// or measured amiss is its inside, or nonsense (a frame of 1 x 1 pixels at the inside's corner,
// over whose middle a window opened from it went to the screen's corner).
QRect FrameOnScreen(const QWidget* w) { return w->geometry().marginsAdded(FrameMargins(w)); }

// A window being framed by the window manager may be held by Qt at a place the window system
// reported in the middle of the framing: a report of the window's own move, read after the window
// manager took the window into its frame but before it moved the frame to its place, says the
// window stands where it was made (the screen's corner). The window is not told (that is where
// Qt last knew it), but the next change of its size (its layout finishing after the show, as the
// page block's does) is sent with that place, and the window manager puts it there: the first
// window of a start stood with its title above the screen. So while a window is being placed, the
// place the program gave it is given to the window system again before such a change goes out
// (a layout's request) and after one went out (a size set by the program).
void KeepGivenPlace(QWidget* w) {
  if (!w->isVisible() || !w->property(kPlacing).isValid()) return;
  if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  QWindow* handle = w->windowHandle();
  if (handle && handle->position() != w->geometry().topLeft()) handle->setGeometry(w->geometry());
}

class ShownWindowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize &&
        type != QEvent::LayoutRequest)
      return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Placeable(w)) return false;
    if (type == QEvent::LayoutRequest || (type == QEvent::Resize && !event->spontaneous())) {
      KeepGivenPlace(w);
      return false;
    }
    if (type == QEvent::Show) {
      // The show event comes before the window is mapped, so the place goes with the mapping.
      PlaceWindowOnScreen(w);
      w->setProperty(kPlacing, w->geometry());
    } else if (type == QEvent::Hide) {
      if (!w->isMinimized()) w->setProperty(kShownBefore, true);
    } else if (event->spontaneous() && w->property(kPlacing).isValid()) {
      // The window manager's first word on the window's place, its frame known by now. A window
      // whose size changed while it was being mapped (its layout finishing, a translation) may
      // have been put elsewhere, its title above the screen: it goes back to the place it was
      // given, the frame now counted.
      const QRect given = w->property(kPlacing).toRect();
      w->setProperty(kPlacing, QVariant());
      const QScreen* screen = w->screen();
      if (screen && !screen->availableGeometry().contains(FrameOnScreen(w))) {
        w->setGeometry(QRect(given.topLeft(), w->size()));
        PlaceWindowOnScreen(w);
      }
    }
    return false;
  }
};

}  // namespace

void PlaceWindowOnScreen(QWidget* window) {
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QMargins margins = FrameMargins(window);
  const bool shownBefore = window->property(kShownBefore).toBool();
  // A window's position is that of its frame; its size that of what lies inside the frame. A
  // window shown again stands where its inside stood, the frame around it: the frame Qt knew of
  // it may be gone while it was hidden, its frame geometry then being its inside, which taken for
  // the frame put the window the decorations lower at every showing (the page block given back
  // by the editor came 20 pixels lower each time).
  const QPoint frameAt = shownBefore ? window->geometry().topLeft() - QPoint(margins.left(), margins.top())
                                     : window->frameGeometry().topLeft();
  QRect frame(frameAt, window->size().grownBy(margins));
  // A window shown for the first time without a place of its own goes over the middle of its
  // parent's window (a dialog), else of the window the user is working in, else of the screen.
  // (A dialog's own centring comes after this and keeps a place given here.)
  if (!shownBefore && !window->testAttribute(Qt::WA_Moved)) {
    const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (over && over != window && over->isVisible()) frame.moveCenter(FrameOnScreen(over).center());
    else if (const QScreen* s = window->screen()) frame.moveCenter(s->availableGeometry().center());
  }
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Never smaller than its controls need (its layout would grow it back, below the screen's edge).
  const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(margins);
  const QRect placed = FitInside(frame, screen->availableGeometry(), smallest);
  // Placed explicitly (also where it stood before), the window keeps this place rather than one a
  // window manager chooses when the window is mapped. The place is given as that of the window's
  // inside: a window manager puts the frame around it (a position given for the frame of a window
  // whose frame is not known yet was taken for its inside, and the title went above the screen).
  window->setGeometry(placed.marginsRemoved(margins));
}

void PlaceAsShownBefore(QWidget* window, const QRect& inside) {
  window->setProperty(kShownBefore, true);
  window->setGeometry(inside);
}

void KeepShownWindowsOnScreen(QApplication& app) { app.installEventFilter(new ShownWindowWatcher(&app)); }

namespace {

// Puts back the modality of a window lifted over a modal one when the program hides or closes it
// (minimising it is no hiding: it stays over the modal window).
class ModalLiftEnd : public QObject {
 public:
  explicit ModalLiftEnd(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent()) {
      auto* window = static_cast<QWidget*>(watched);
      window->removeEventFilter(this);
      window->setWindowModality(Qt::NonModal);
      deleteLater();
    }
    return false;
  }
};

// A window below another in the parent chain (a dialog of the editor over the editor).
bool Owns(const QWidget* window, const QWidget* other) {
  for (const QWidget* w = other; w; w = w->parentWidget())
    if (w == window) return true;
  return false;
}

}  // namespace

void ShowInFront(QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && !Owns(window, modal) && window->windowModality() == Qt::NonModal) {
    // A window's modality takes effect when it is shown.
    if (window->isVisible()) window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    new ModalLiftEnd(window);
  }
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

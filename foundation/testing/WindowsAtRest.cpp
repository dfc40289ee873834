#include "foundation/testing/WindowsAtRest.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// Takes the releases that put the application's idea of the input devices back at rest.
class TInputSink : public QWidget {
 protected:
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
};

void ReleaseInput() {
  const Qt::MouseButtons held = QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons;
  if (held == Qt::NoButton && QGuiApplication::keyboardModifiers() == Qt::NoModifier) return;
  TInputSink sink;
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                       Qt::ForwardButton})
    if (held & button) QTest::mouseRelease(&sink, button);
  if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
    QTest::keyRelease(&sink, Qt::Key_Shift, Qt::NoModifier);
}

}  // namespace

void PutWindowsAtRest() {
  // Only windows without a parent: the others go with the window that owns them.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) windows.append(w);
  for (const QPointer<QWidget>& w : windows) delete w.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ReleaseInput();
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

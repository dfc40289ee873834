// Every window test starts with no window of the tests before it, the mouse buttons and keys let
// go, an empty clipboard and the normal cursor: the first test of the suite leaves a window of its
// own and a get-or-create window open, a mouse button held on a widget that a double click hid
// (its release never arrives), a modifier key held, a text on the clipboard and a busy cursor; the
// second finds none of it. Run whole, they run in this order; alone or shuffled the second still
// finds them at rest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "foundation/FormShowFile1.h"

namespace {

QPointer<QWidget> g_leftWindow;

// Hides itself on a double click, as the editor's function-key panel does.
class THidesOnDoubleClick : public QWidget {
 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { hide(); }
};

TEST(WindowsAtRest, ATestLeavesWindowsAndInputBehind) {
  g_leftWindow = new QWidget;
  g_leftWindow->show();
  GetShowFile1Form()->show();
  auto* panel = new THidesOnDoubleClick;
  panel->show();
  QTest::mouseDClick(panel, Qt::LeftButton);
  QTest::keyPress(panel, Qt::Key_Alt, Qt::AltModifier);
  QGuiApplication::clipboard()->setText(QStringLiteral("left"));
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_NE(FormShowFile1, nullptr);
}

TEST(WindowsAtRest, TheNextTestFindsThemAtRest) {
  EXPECT_TRUE(g_leftWindow.isNull());
  EXPECT_EQ(FormShowFile1, nullptr);
  EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

// Windows stand wholly on the screen whenever they are shown: the placement rules, windows shown
// for the first time, and a window that stood in for another closing while the hidden one was
// placed partly below the screen's edge (as a window manager placing it beside the windows still
// open does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include "foundation/FormMenu.h"
#include "foundation/WindowPlacement.h"

namespace {

TEST(WindowPlacement, AFrameIsMovedJustEnoughToLieInsideTheArea) {
  const QRect area(0, 0, 1280, 1000);
  const struct {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{100, 200, 700, 500}, {100, 200}},     // inside: stays
      {{2, 474, 731, 590}, {2, 410}},         // below the bottom edge: up just enough
      {{900, 100, 731, 590}, {549, 100}},     // beyond the right edge: left
      {{-40, -20, 300, 200}, {0, 0}},         // above and left of it
      {{500, 900, 1400, 1200}, {0, 0}},       // larger than the area: its top-left corner
      {{1200, 300, 200, 1200}, {1080, 0}},    // taller than the area only
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceInside(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
  // An area that does not start at the origin (a panel at the top).
  EXPECT_EQ(PlaceInside(QRect(10, 5, 100, 100), QRect(0, 30, 800, 570)), QPoint(10, 30));
}

TEST(WindowPlacement, AFrameLargerThanTheAreaIsShrunkToIt) {
  const QRect area(0, 0, 1600, 1000);
  const struct {
    QRect frame;
    QSize smallest;
    QRect expected;
  } cases[] = {
      {{2, 254, 900, 761}, {200, 100}, {2, 239, 900, 761}},       // fits: moved up, not shrunk
      {{0, 375, 840, 1200}, {200, 100}, {0, 0, 840, 1000}},       // taller: as tall as the area
      {{900, 100, 2000, 1400}, {200, 100}, {0, 0, 1600, 1000}},   // larger both ways
      {{100, 100, 700, 1200}, {200, 1100}, {100, 0, 700, 1100}},  // never below its smallest size
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitInside(c.frame, area, c.smallest), c.expected) << c.frame.y() << "+" << c.frame.height();
}

// A window shown for the first time stands wholly on the screen: one larger than the screen is
// shrunk to it, one put partly below the screen's edge comes up, and one without a place of its
// own goes over the middle of the active window.
TEST(WindowPlacement, AWindowShownForTheFirstTimeStandsOnTheScreen) {
  KeepShownWindowsOnScreen(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto tall = std::make_unique<QMainWindow>();
  tall->resize(screen.width() / 2, screen.height() + 161);
  tall->show();
  QApplication::processEvents();
  EXPECT_EQ(tall->frameGeometry().height(), screen.height());
  EXPECT_TRUE(screen.contains(tall->frameGeometry())) << tall->frameGeometry().y() << "+" << tall->height();
  tall->close();

  auto low = std::make_unique<QMainWindow>();
  low->resize(screen.width() / 2, screen.height() * 3 / 4);
  low->move(screen.left() + 10, screen.bottom() - screen.height() / 4);
  low->show();
  QApplication::processEvents();
  EXPECT_TRUE(screen.contains(low->frameGeometry())) << low->frameGeometry().y();
  EXPECT_LE(std::abs(low->x() - (screen.left() + 10)), 4);  // not moved sideways (but for its frame)
  EXPECT_EQ(low->size(), QSize(screen.width() / 2, screen.height() * 3 / 4));
  low->activateWindow();
  QApplication::setActiveWindow(low.get());

  auto unplaced = std::make_unique<QMainWindow>();
  unplaced->resize(200, 100);
  unplaced->show();
  QApplication::processEvents();
  EXPECT_EQ(unplaced->frameGeometry().center(), low->frameGeometry().center());
}

TEST(WindowPlacement, TheWindowGivenBackAfterItsStandInClosesStandsOnTheScreen) {
  KeepShownWindowsOnScreen(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto block = std::make_unique<QMainWindow>();
  block->setObjectName(QStringLiteral("TFormComplexEdit"));
  block->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
  block->move(screen.topLeft() + QPoint(20, 20));
  block->show();
  QApplication::processEvents();
  auto editor = std::make_unique<QMainWindow>();
  editor->resize(300, 200);
  editor->show();
  StandInFor(block.get(), editor.get());
  EXPECT_FALSE(block->isVisible());
  // Placed anew while hidden: the lower part below the screen's edge, the left edge beyond.
  block->move(screen.left() - 50, screen.bottom() - block->height() / 3);
  editor->hide();
  ReturnFromWindow(editor.get());
  QApplication::processEvents();
  ASSERT_TRUE(block->isVisible());
  EXPECT_TRUE(screen.contains(block->frameGeometry())) << block->frameGeometry().x() << "," << block->frameGeometry().y();
  // A window shown again where it stood on the screen stays there.
  const QPoint stood = block->pos();
  block->hide();
  block->show();
  QApplication::processEvents();
  EXPECT_EQ(block->pos(), stood);
}

}  // namespace

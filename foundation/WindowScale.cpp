/*
 * Scales a window's font, the controls no layout places and then the window itself from their
 * present sizes, so a second call would scale them again.
 */
#include "foundation/WindowScale.h"

#include <QLayout>
#include <QWidget>

namespace {
// Rounds to the nearest unit: 15 at 125 percent gives 1925 / 100 = 19.
int By(int v, int percent) { return (v * percent + 50) / 100; }
}  // namespace

void ScaleForm(QWidget* window, int percent) {
  if (!window || percent == 100) return;
  QFont f = window->font();
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() * percent / 100.0);
  else if (f.pixelSize() > 0)
    f.setPixelSize(By(f.pixelSize(), percent));
  window->setFont(f);
  // Controls placed by position grow with the window; those in a layout follow the layout.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;
    QWidget* parent = w->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0) continue;
    const QRect g = w->geometry();
    w->setGeometry(By(g.x(), percent), By(g.y(), percent), By(g.width(), percent), By(g.height(), percent));
  }
  const QSize min = window->minimumSize(), max = window->maximumSize();
  // Equal minimum and maximum mean a fixed size, which would hold back a plain resize, so both
  // limits are scaled.
  if (min == max && !min.isEmpty())
    window->setFixedSize(By(min.width(), percent), By(min.height(), percent));
  else
    window->resize(By(window->width(), percent), By(window->height(), percent));
}

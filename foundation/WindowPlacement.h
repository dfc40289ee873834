#pragma once
// Windows shown again stand wholly on the screen. A window that was hidden (the page block while
// the editor stands in for it, the start menu while its configuration runs, a dialog kept for
// the next time) comes back where it last stood, moved just enough to lie inside the free area
// of its screen; a window manager otherwise places it anew beside the windows still open, which
// can leave it partly below the screen's edge.
#include <QPoint>
#include <QRect>

class QApplication;
class QWidget;

// The top-left corner that puts a frame wholly into an area, moving it as little as it can; a
// frame larger than the area keeps its top-left corner in the area.
QPoint PlaceInside(const QRect& frame, const QRect& area);

// Before a window that was shown before is shown again: its position, brought onto its screen's
// free area and given to the window manager as the window's own.
void PlaceWindowOnScreen(QWidget* window);

// Watches every top-level window of the program: each one shown again is placed as above. Part
// of the program's start-up.
void KeepShownWindowsOnScreen(QApplication& app);

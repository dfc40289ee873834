#pragma once
// Every window of the program stands wholly on the screen, the first time it is shown and every
// time after. A window manager places a window without a position of its own where it likes,
// which can leave its lower part below the screen's edge (a tall window under the start menu);
// a window that was hidden (the page block while the editor stands in for it, a dialog kept for
// the next time) is placed anew beside the windows still open. So each window, as it is shown,
// gets its place from the program: where it stood (or where it was put), else over the middle
// of the program's active window, moved just enough to lie inside the free area of its screen
// and shrunk to that area when it is larger.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QApplication;
class QWidget;

// The top-left corner that puts a frame wholly into an area, moving it as little as it can; a
// frame larger than the area keeps its top-left corner in the area.
QPoint PlaceInside(const QRect& frame, const QRect& area);

// The frame shrunk to the area where it is larger (never below the smallest frame the window
// allows) and moved just enough to lie inside it.
QRect FitInside(const QRect& frame, const QRect& area, const QSize& smallest);

// Before a window is shown: its frame (the window manager's decorations measured on it, or on
// another window of the program when it has none yet) brought onto its screen's free area, and
// that place given to the window manager as the window's own. A window shown for the first time
// without a place of its own is put over the middle of the active window (or of the screen).
void PlaceWindowOnScreen(QWidget* window);

// A window made anew in the stead of one that was freed (a dialog the program frees and makes
// again): its inside goes where the other's inside stood, at that size, as a window shown again
// goes where it stood; the place does not hang on the window manager's decorations as the
// program takes them to be (for a window not yet framed they are taken from another window).
void PlaceAsShownBefore(QWidget* window, const QRect& inside);

// Watches every top-level window of the program: each one is placed as above whenever it is
// shown, and brought back to that place when the window manager's first move or resize of it
// (which may come after a change of its size while it was being mapped) leaves its frame
// partly off the screen; until then a change of its size keeps it at the place it was given.
// Part of the program's start-up.
void KeepShownWindowsOnScreen(QApplication& app);

// Shows a window the user asked for in front of the program's windows, with the keyboard:
// restored when minimised, raised and activated. A window opened while a modal window is up (the
// directory manager's file view, the viewer's hand-over to the editor, help from a dialog) is
// opened from that window: it comes up modal over it for as long as it is shown, so neither the
// window manager nor the modal window keeps it behind or out of reach, and the modal window takes
// the input again once this one is closed or hidden.
void ShowInFront(QWidget* window);

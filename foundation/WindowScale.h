#pragma once
// Enlarging a window and all its controls by a percentage (ScaleLarge or ScaleSmall) when
// [Options] Scale is on; windows call it once, when they are created.
class QWidget;

void ScaleForm(QWidget* window, int percent);

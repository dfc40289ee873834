#pragma once
// The splash window shown for three seconds at start: the picture, the rotating title and the
// loading line. Borderless, 240 x 240, centred, never scaled.
#include <QWidget>

class QLabel;
class QTimer;

class TFormULogoEd : public QWidget {
  Q_OBJECT
 public:
  explicit TFormULogoEd(QWidget* parent = nullptr);

  QLabel* lbTitle = nullptr;
  QLabel* lbLoad = nullptr;
  QLabel* imLogo = nullptr;
  QTimer* Timer1 = nullptr;

 public slots:
  // Rotates the title left by one character: the text without its first character, then that character.
  void Timer1Timer();
};

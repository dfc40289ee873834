/*
 * Builds a small borderless window out of labels and animates its title. The constructor lays out
 * the children at fixed pixel positions, starts the timer and centres the window; after that
 * Timer1Timer changes the title on each timeout, which needs a running event loop. The window is
 * the parent of its labels and timer, so Qt deletes them with it.
 */
#include "foundation/FormULogoEd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "foundation/TextBoundary.h"

TFormULogoEd::TFormULogoEd(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TFormULogoEd"));
  setFixedSize(240, 240);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 240, 248));
  setPalette(pal);

  lbTitle = new QLabel(ToQt("Korvix  Korvix  "), this);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  QFont tf = lbTitle->font();
  tf.setBold(true);
  tf.setItalic(true);
  tf.setPointSize(14);
  lbTitle->setFont(tf);
  lbTitle->setStyleSheet(QStringLiteral("color: #1846a0;"));
  lbTitle->setAlignment(Qt::AlignCenter);
  lbTitle->setGeometry(0, 6, 240, 30);

  imLogo = new QLabel(this);
  imLogo->setObjectName(QStringLiteral("imLogo"));
  imLogo->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.png")));
  imLogo->setGeometry(40, 40, 160, 160);

  // Columns of stars left and right of the picture.
  for (int side = 0; side < 2; ++side) {
    for (int row = 0; row < 6; ++row) {
      auto* star = new QLabel(QStringLiteral("*"), this);
      star->setObjectName(QStringLiteral("lbStar%1%2").arg(side).arg(row));
      star->setStyleSheet(QStringLiteral("color: #1846a0;"));
      star->setAlignment(Qt::AlignCenter);
      // The columns span x 8 to 32 and 208 to 232, clear of the picture at 40 to 200.
      star->setGeometry(side == 0 ? 8 : 208, 48 + row * 26, 24, 20);
    }
  }

  lbLoad = new QLabel(ToQt("Идет загрузка ..."), this);
  lbLoad->setObjectName(QStringLiteral("lbLoad"));
  QFont lf = lbLoad->font();
  lf.setBold(true);
  lbLoad->setFont(lf);
  lbLoad->setStyleSheet(QStringLiteral("color: #707070;"));
  lbLoad->setAlignment(Qt::AlignCenter);
  lbLoad->setGeometry(0, 208, 240, 24);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The title is two equal halves of eight characters, so at 200 ms a step it looks as at the
  // start after 1.6 seconds.
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, &TFormULogoEd::Timer1Timer);
  Timer1->start();

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect g = screen->availableGeometry();
    // 120 is half the window's side, which turns the centre into the top left corner.
    move(g.center() - QPoint(120, 120));
  }
}

void TFormULogoEd::Timer1Timer() {
  QString t = lbTitle->text();
  if (t.isEmpty()) return;
  lbTitle->setText(t.mid(1) + t.left(1));
}

/*
 * Draws one line of formula text into an off-screen picture and shows it in a modal dialog with
 * two buttons that step the font size. ShowZoomedFormulaLine stores the row in ZoomLineY and runs
 * the window; its show event calls FormShow, which sizes the window, places the buttons and has
 * DrawLine fetch, build and paint the line. The row and the font size are globals read at drawing
 * time, so the row must be set before the window is shown.
 */
#include "typeset/FormSpecSetScaleRect.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/MathClipboard.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecValues.h"

int ZoomLineY = 0;
int ScaleRectFontSize = 11;
TFormSpecSetScaleRect* FormSpecSetScaleRect = nullptr;

namespace {

constexpr int kMinFont = 9, kMaxFont = 14;

// In the default rounding mode halves go to the even number: 4.5 gives 4, 5.5 gives 6.
int RoundEven(long double v) { return static_cast<int>(std::nearbyint(v)); }

// The chain of a line, one element per styled run; mark gets the raise mark of the last run.
TFormulaPtr LineChain(const std::string& line, std::string& mark) {
  TStringList runs, codes;
  SplitStyledRuns(line, runs, codes);
  auto chain = std::make_unique<TFormulaChain>();
  // SplitStyledRuns gives at least one run, an empty one for an empty line, so mark is cleared
  // even then. It is cleared again for each run, so a mark on an earlier formula is forgotten when
  // another run follows.
  for (int i = 0; i < runs.Count(); ++i) {
    mark.clear();
    std::string run = runs[i].empty() ? std::string(" ") : runs[i];
    run = ExpandSpacingTags(run, " ");
    TFormulaPtr element;
    if (codes[i] == "9") {
      mark = TakeZoomRaiseMark(run);
      TFormulaError error;
      element = BuildFormula(run, error);
    } else {
      element = RunElement(run, codes[i]);
    }
    // A run the formula layer cannot read is shown as it is written.
    if (!element) element = RunElement(run, "0");
    chain->Append(std::move(element));
  }
  // Emptied once the whole line is built, so nothing left in this shared queue passes to the next
  // line.
  FormulaBoldQueue.clear();
  return chain;
}

}  // namespace

TFormSpecSetScaleRect::TFormSpecSetScaleRect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSpecSetScaleRect"));
  setWindowTitle(QString(25, QLatin1Char(' ')) + QString(133, QLatin1Char('*')));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setBackgroundRole(QPalette::ToolTipBase);
  outer->addWidget(ScrollBox1);
  Image = Named(new QLabel(), "Image");
  Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox1->setWidget(Image);
  ScrollBox1->setFocusPolicy(Qt::StrongFocus);
  // Both buttons are children of the scroll area itself, not of the picture, so they stay put
  // while the picture scrolls. No layout holds them; PlaceButtons must set their geometry.
  bbPlus = Named(new QPushButton(QStringLiteral("+"), ScrollBox1), "bbPlus");
  bbMinus = Named(new QPushButton(QStringLiteral("-"), ScrollBox1), "bbMinus");
  connect(bbPlus, &QPushButton::clicked, this, [this] { bbPlusClick(); });
  connect(bbMinus, &QPushButton::clicked, this, [this] { bbMinusClick(); });
  Picture = QImage(1, 1, QImage::Format_RGB32);
  ScaleRectFontSize = ZoomInitialFontSize;
  const int viewerWidth = FormShowFileC && FormShowFileC->Image ? FormShowFileC->Image->width() : 600;
  // With the fallback width of 600 this gives 780 by 104. On a screen 800 wide the width is then
  // cut to 704, and the 48 that FormShow adds makes a window of 752.
  defaultSize_ = QSize(RoundEven(1.3L * viewerWidth), RoundEven(1.3L * 80));
  // A window wider than the screen would hide its "+" and "-" beyond the screen's edge.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    defaultSize_.setWidth(std::max(100, std::min(defaultSize_.width(), screen->availableGeometry().width() - 96)));
  rememberedSize_ = defaultSize_;
}

TFormSpecSetScaleRect::~TFormSpecSetScaleRect() {
  if (FormSpecSetScaleRect == this) FormSpecSetScaleRect = nullptr;
}

void TFormSpecSetScaleRect::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimizing, and must
  // not lay the window out again.
  if (event->spontaneous()) return;
  FormShow();
  // Kept on the screen, so that its buttons at the right edge can be reached.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    // The outer max wins when the window is larger than the screen, so its left and top edges stay
    // visible.
    move(std::max(room.left(), std::min(x(), room.right() - frameGeometry().width())),
         std::max(room.top(), std::min(y(), room.bottom() - frameGeometry().height())));
  }
}

void TFormSpecSetScaleRect::FormShow() {
  // While the flag is set, resizeEvent does not take this resize for one made by the user.
  showing_ = true;
  // The 48 and 24 added here are the ones resizeEvent takes off, so a remembered 780 by 104
  // becomes 828 by 128 and is remembered as the same size. Change both places together.
  resize(rememberedSize_.width() + 48, rememberedSize_.height() + 24);
  showing_ = false;
  PlaceButtons(false);
  DrawLine();
}

// Stacks the buttons at the right edge, each about half the height: at a height of 101 "+" gets
// 50, and "-" starts at 50 with 51 rows on a user's resize, 50 otherwise. They are raised above
// the picture, and the focus goes to the scroll box so that keys scroll.
void TFormSpecSetScaleRect::PlaceButtons(bool resizing) {
  const int w = ScrollBox1->width(), h = ScrollBox1->height();
  bbPlus->setGeometry(w - 24, 0, 24, std::max(h / 2, 1));
  bbMinus->setGeometry(w - 24, h / 2, 24, std::max(h - h / 2 - (resizing ? 0 : 1), 1));
  bbPlus->raise();
  bbMinus->raise();
  ScrollBox1->setFocus();
}

std::string TFormSpecSetScaleRect::LineText() const {
  std::string line;
  if (ZoomedFormulaLine(ZoomLineY, line)) return line;
  return TranslateStr("Строка не содержит математические формулы и символы в спецтегах [ s ] и [ /s ]");
}

void TFormSpecSetScaleRect::DrawLine() {
  const std::string face = SpecFontName.empty() ? std::string("Times New Roman") : SpecFontName;
  const std::string text = LineText();
  // The height of one blank, which the raise marks move the line by a quarter of.
  QImage probe(1, 1, QImage::Format_RGB32);
  auto blank = std::make_unique<TFormulaChain>();
  blank->Append(std::make_unique<TFormulaText>(std::string(" "), TFormulaText::Style{}));
  const int g = TFormulaLine(std::move(blank), face, ScaleRectFontSize, &probe).Height();
  const int width = std::max(this->width() - 24, 1);
  int c = std::max(this->height() - 24, 1);
  // TFormulaLine needs a picture to measure with, so a picture of the window's height is tried
  // first. If the line needs more, a taller one is made: at 104 high, a line of 120 asks for 136.
  // The chain was moved into the line, so each round builds it again.
  for (;;) {
    Picture = QImage(width, c, QImage::Format_RGB32);
    Picture.fill(palette().color(QPalette::ToolTipBase));
    TFormulaPtr chain = LineChain(text, Mark);
    const bool lowered = Mark == "_up_" || Mark == "_dn_";
    const TFormulaLine line(std::move(chain), face, ScaleRectFontSize - (lowered ? 1 : 0), &Picture);
    if (c < line.Height() + 16) {
      c = line.Height() + 16;
      continue;
    }
    const int q = RoundEven(g / 4.0L);
    // With a blank 18 high the quarter is 4.5, rounded to 4, so the line is drawn from 12 for
    // "_up_" and from 20 for "_dn_".
    DrawnY = Mark == "_up_" ? 16 - q : Mark == "_dn_" ? 16 + q : 16;
    QPainter painter(&Picture);
    line.Draw(painter, 8, DrawnY);
    break;
  }
  Image->setPixmap(QPixmap::fromImage(Picture));
  // The scroll area does not resize its widget by itself, so the label must take the picture's
  // size for scrolling to cover all of it.
  Image->resize(Picture.size());
  ScrollBox1->setFocus();
}

void TFormSpecSetScaleRect::bbPlusClick() {
  ScaleRectFontSize = std::min(ScaleRectFontSize + 1, kMaxFont);
  FormShow();
}

void TFormSpecSetScaleRect::bbMinusClick() {
  ScaleRectFontSize = std::max(ScaleRectFontSize - 1, kMinFont);
  FormShow();
}

void TFormSpecSetScaleRect::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (showing_ || !isVisible()) return;
  rememberedSize_ = QSize(width() - 48, height() - 24);
  PlaceButtons(true);
}

void TFormSpecSetScaleRect::done(int result) {
  // Returning before QDialog::done leaves the modal loop running.
  if (result == mrIgnore) return;
  QDialog::done(result);
  if (result == mrAbort) {
    // Cleared at once because deleteLater frees the window only later; a call in between must make
    // a new window, not get this one.
    if (FormSpecSetScaleRect == this) FormSpecSetScaleRect = nullptr;
    deleteLater();
    return;
  }
  rememberedSize_ = defaultSize_;
  ScaleRectFontSize = ZoomInitialFontSize;
}

TFormSpecSetScaleRect* EnsureFormSpecSetScaleRect() {
  if (!FormSpecSetScaleRect) FormSpecSetScaleRect = new TFormSpecSetScaleRect();
  return FormSpecSetScaleRect;
}

void ShowZoomedFormulaLine(int y) {
  ZoomLineY = y;
  TFormSpecSetScaleRect* window = EnsureFormSpecSetScaleRect();
  if (InterfaceLang == "EN") TranslateForm(window);
  window->exec();
}

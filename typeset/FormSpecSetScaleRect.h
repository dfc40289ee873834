#pragma once
// The zoomed formula line: the laid-out line of the page viewer under a double click drawn again
// at an adjustable size, or a text saying that the line holds no formula.
#include <QDialog>
#include <QImage>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;

// The image row of the press in the viewer.
extern int ZoomLineY;
// The drawing size, 9 to 14.
extern int ScaleRectFontSize;

class TFormSpecSetScaleRect : public QDialog {
  Q_OBJECT

 public:
  // mrAbort frees the window, mrIgnore keeps it open, anything else hides it.
  void done(int result) override;
  explicit TFormSpecSetScaleRect(QWidget* parent = nullptr);
  ~TFormSpecSetScaleRect() override;
  // Sizes the window and draws the line under ZoomLineY.
  void FormShow();
  void bbPlusClick();
  void bbMinusClick();
  // The text drawn: the formula line, or the explaining text.
  std::string LineText() const;
  // The raise mark of the last run drawn ("_up_", "_dn_" or empty) and the chain's place.
  std::string Mark;
  int DrawnY = 0;

  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image = nullptr;
  QPushButton* bbPlus = nullptr;
  QPushButton* bbMinus = nullptr;
  QImage Picture;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButtons(bool resizing);
  void DrawLine();
  QSize defaultSize_, rememberedSize_;
  bool showing_ = false;
};

extern TFormSpecSetScaleRect* FormSpecSetScaleRect;
TFormSpecSetScaleRect* EnsureFormSpecSetScaleRect();
// The viewer's double click: the window made on first use, shown modally on the line at y.
void ShowZoomedFormulaLine(int y);

#pragma once
// The zoom editor: one text field of another window edited in a large memo at a bigger font,
// and written back on a double click. The caller names the field (ScaleEditTarget), puts its
// text on the clipboard and shows the window modally; the window reads the clipboard, and a
// write-back puts the edited text on the clipboard and into the field. The text is taken whole,
// however long: a cut text would lose the rest of the field on the write-back.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The initial font size of both zoom windows: 11 at program start, 10 once the zoom editor was
// made.
extern int ZoomInitialFontSize;
// The zoom editor's memo font, 10 to 12.
extern int ScaleEditFontSize;
// The next showing returns the window to its size at creation and its font to the initial size.
extern bool ScaleEditRestoreSize;

class TFormSpecSetScaleEdit : public QDialog {
  Q_OBJECT

 public:
  // mrAbort frees the window, mrIgnore keeps it open, anything else hides it.
  void done(int result) override;
  explicit TFormSpecSetScaleEdit(QWidget* parent = nullptr);
  ~TFormSpecSetScaleEdit() override;

  // Opens the window modally on a field: ScaleEditTarget := target, the text on the clipboard,
  // writer called with the text to write back (see ZoomWriteBackText) on a write-back.
  void OpenOn(const std::string& target, const std::string& text, std::function<void(const std::string&)> writer);

  // Step by step, as the window's controls call them.
  void FormShow();
  void LayoutControls();
  void bbPlusClick();
  void bbMinusClick();
  // The double click on the memo or on lbInfo.
  void WriteBack();

  QWidget* ScrollBox1 = nullptr;
  QPlainTextEdit* mmInfo = nullptr;
  QPushButton* bbPlus = nullptr;
  QPushButton* bbMinus = nullptr;
  QLabel* lbInfo = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string&)> writer_;
  QSize createdSize_, rememberedSize_;
  int dw_ = 0, dh_ = 0;  // the form's size less the scroll box's
  bool loading_ = false;
};

extern TFormSpecSetScaleEdit* FormSpecSetScaleEdit;
TFormSpecSetScaleEdit* EnsureFormSpecSetScaleEdit();
// Opens the zoom editor on a field (made on first use); see TFormSpecSetScaleEdit::OpenOn.
void ShowScaleEditFor(const std::string& target, const std::string& text, std::function<void(const std::string&)> writer);

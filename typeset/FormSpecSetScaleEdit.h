#pragma once
// The zoom editor: one text field of another window edited in a large memo at a bigger font,
// and written back on a double click. The caller names the field (ScaleEditTarget), puts its
// text on the clipboard and shows the window modally; the window reads the clipboard, and a
// write-back puts the edited text on the clipboard and into the field. The text is taken whole,
// however long: a cut text would lose the rest of the field on the write-back. Text typed and not
// written back is work of its own: its close (Esc, its close box, the program's end that closes
// it) asks whether to write it into the field, and a signal keeps it in a recovery file.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "foundation/UnsavedWork.h"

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
  // Esc and the close: the typed text asked about first ("Отмена" keeps the window with it).
  void reject() override;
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
  // Text typed in the memo and not written back into its field, while the window is up.
  bool HoldsTypedText() const;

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
  // The question about the typed text: "Да" writes it back, "Нет" lets it go; false on "Отмена".
  bool AskAboutTypedText();
  void KeepTypedText();
  std::string MemoNow() const;

  std::function<void(const std::string&)> writer_;
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  TLetGoInThisEnd letGo_;
  QSize createdSize_, rememberedSize_;
  int dw_ = 0, dh_ = 0;  // the form's size less the scroll box's
  bool loading_ = false;
};

extern TFormSpecSetScaleEdit* FormSpecSetScaleEdit;
TFormSpecSetScaleEdit* EnsureFormSpecSetScaleEdit();
// Opens the zoom editor on a field (made on first use); see TFormSpecSetScaleEdit::OpenOn.
void ShowScaleEditFor(const std::string& target, const std::string& text, std::function<void(const std::string&)> writer);

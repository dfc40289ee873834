#pragma once
// The window "Установка страниц документа для показа": after the layout pass has cut the
// document into pages, the run asks through it which pages the viewer shows, all of them or a
// range of page numbers and runs separated by ";". The window is only hidden between runs, so
// the last choice is offered again; the choice is mirrored in SpecShowChoice
// (typeset/SpecParams.h) for the parameters window and the PDF writer.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

class TFormSelectDocShow : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectDocShow(QWidget* parent = nullptr);
  ~TFormSelectDocShow() override;

  TRadioGroup* rgSelectSpan = nullptr;
  QLabel* lbSpan = nullptr;
  QLineEdit* edSpan = nullptr;
  QLabel* lbSpanExample = nullptr;
  QPushButton* bbToDiap = nullptr;
  QPushButton* bbClear = nullptr;
  QLabel* lbInfoDocPages = nullptr;
  QLineEdit* edInfoDocPages = nullptr;
  QPushButton* bbOk = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The page count shown when the window is shown next (SpecShowChoice.PageCount).
  void SetPageCount(int pages);

  // mrAbort frees the window; every other result hides it.
  void done(int result) override;

 public slots:
  void rgSelectSpanClick();
  void bbToDiapClick();
  void bbClearClick();
  void bbOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Store();
};

// The window if it exists.
extern TFormSelectDocShow* FormSelectDocShow;
TFormSelectDocShow* EnsureFormSelectDocShow();
// Frees the window when it exists (the viewer does so when it is freed itself).
void FreeFormSelectDocShow();

// The question of the typesetting run: shows the window modally with the document's page count.
// True for "Ok!", with the range text in range (empty: all pages, which only "Все" gives: "Ok!"
// asks for the range of "В заданном диапазоне" while it is empty); false when the window was
// closed any other way (the run ends).
bool AskDocumentPageRange(int pageCount, std::string& range);

// The range fields of the page-range dialog and the parameters window: the typed keys pass the
// digit filter (digits, "-" and ";"; anything else is dropped with a beep), and the page count
// shown in count is inserted at the caret of span.
void InsertPageCountAtCaret(QLineEdit* span, const QLineEdit* count);

// The range fields of both windows, made into the window's members of their names and laid out:
// the range (lbSpan, edSpan) with its example (lbSpanExample), its insert and clear buttons
// (bbToDiap, bbClear), and the read-only page count (lbInfoDocPages, edInfoDocPages). The range
// field has its digit filter.
class QGridLayout;
template <class W>
QGridLayout* BuildRangeFields(W* window, QWidget* parent) {
  return BuildRangeFields(parent, window->lbSpan, window->edSpan, window->lbSpanExample, window->bbToDiap,
                          window->bbClear, window->lbInfoDocPages, window->edInfoDocPages);
}
QGridLayout* BuildRangeFields(QWidget* parent, QLabel*& lbSpan, QLineEdit*& edSpan, QLabel*& lbSpanExample,
                              QPushButton*& bbToDiap, QPushButton*& bbClear, QLabel*& lbInfoDocPages,
                              QLineEdit*& edInfoDocPages);

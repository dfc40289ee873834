#pragma once
// The go-to dialog of the file editor ("Переход по номеру строки или байта"): the view of the
// active file goes to a line, a byte, a row of the context table held in the file, or a wrapped
// row. Each "Перейти" closes it with OK; a bad number is reported and closes it with Ignore, so
// that its opener shows it again with the typed values.
#include <QDialog>
#include <functional>

#include "editor/BinaryTools.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormGotoNum : public QDialog {
  Q_OBJECT
 public:
  explicit TFormGotoNum(QWidget* parent = nullptr);
  ~TFormGotoNum() override;

  QGroupBox* gbGoto = nullptr;
  QLineEdit* edLineNum = nullptr;
  QLineEdit* edByteNum = nullptr;
  QLineEdit* edContabNum = nullptr;
  QLineEdit* edBrLineNum = nullptr;
  QPushButton* bbRunLineNum = nullptr;
  QPushButton* bbRunByteNum = nullptr;
  QPushButton* bbRunContab = nullptr;
  QPushButton* bbRunbrLineNum = nullptr;
  QLabel* lbDpz1 = nullptr;
  QLabel* lbDpz2 = nullptr;
  QLabel* lbDpz3 = nullptr;
  QLabel* lbDpz4 = nullptr;
  QLabel* lbCapDpz[4] = {};
  QLabel* lbCapRow[4] = {};
  QLabel* lbFileName = nullptr;
  QPushButton* bbCancelStruc = nullptr;

  // The four go-to operations; byEnter: started by Enter in the row's edit, which leaves the
  // dialog open after a go-to other than the byte go-to.
  void bbRunLineNumClick(bool byEnter = false);
  void bbRunByteNumClick(bool byEnter = false);
  void bbRunContabClick(bool byEnter = false);
  void bbRunbrLineNumClick(bool byEnter = false);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRanges();
  void DisableRow(int row);
  // Reports a bad number and closes with Ignore; false for Ok.
  bool Refused(NumberCheck check);
  // The view shows the new place; closes with OK unless stayOpen.
  void Arrived(bool stayOpen);
  TGotoRanges ranges_;
};

// Which file the go-to acts on: 0 the editor's active file, 1 the compared file F1, 2 F2. The
// comparison windows' "Перейти к ..." set 1 or 2 and put it back to 0 afterwards.
extern int GotoTarget;
// The compared files' side of the go-to, filled by the comparison: the ranges of a compared
// file (line count, size; Counted set; binary true when the comparison is shown in bytes) and
// the two go-tos on it. Unset, targets 1 and 2 leave every row disabled.
struct TCompareGotoSlots {
  std::function<bool(int target, TGotoRanges& ranges, bool& binary)> Ranges;
  std::function<void(int target, std::int64_t line)> Line;
  std::function<void(int target, TPos byte)> Byte;
  // The name line of a row of the context table held in the compared file.
  std::function<NumberCheck(int target, std::int64_t row, std::int64_t& line)> ContextRow;
};
extern TCompareGotoSlots CompareGoto;

extern TFormGotoNum* FormGotoNum;
TFormGotoNum* GetFormGotoNum();
// "Перейти к ...": shows the go-to dialog over the editor's active file again while it closes
// with Ignore; after OK or Cancel the dialog is freed, so the ranges are taken afresh each time.
// Without a file it says so and shows nothing.
void RunGotoDialog();

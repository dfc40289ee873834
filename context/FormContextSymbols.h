#pragma once
// The common frame of the three pick-a-symbol windows of the context language (search contexts,
// replacement contexts, group expressions): a one-column grid of descriptions and, beside each of
// its rows, a read-only edit line showing the symbol. A double click on a symbol puts it on the
// clipboard and closes the window with OK; the insertion helpers of the context tables then
// insert it at the caret of the edit line that asked (InsertSearchContext ...).
#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

class QLineEdit;
class QStatusBar;
class QTableWidget;
class QTimer;

// One row of a window: the symbol and its description (translated when the window is made).
struct TContextSymbolRow {
  const char* Symbol;
  const char* Description;
};

// Moves a window with the mouse while its left button is held: a press on the window itself
// (not on one of its controls) records the cursor's offset and starts a 50 ms timer, whose tick
// keeps that offset under the cursor; the timer stops when the button is up.
class TWindowDragTimer : public QObject {
 public:
  explicit TWindowDragTimer(QWidget* window);
  void Start(const QPoint& globalPos);
  void Stop();
  QTimer* Timer1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Tick();
  QWidget* window_;
  QPoint offset_;
};

class TFormContextSymbols : public QDialog {
  Q_OBJECT
 public:
  // gridName: "sgCntS", "sgCntR" or "sgExpG"; editPrefix names the symbol edits (prefix + row).
  TFormContextSymbols(const char* caption, const char* gridName, const char* editPrefix,
                      const std::vector<TContextSymbolRow>& rows, QWidget* parent = nullptr);

  QTableWidget* Grid = nullptr;
  std::vector<QLineEdit*> SymbolEdits;
  QStatusBar* StatusBar1 = nullptr;

  // The symbol of row r as a double click copies it: the edit's text without surrounding blanks.
  std::string Symbol(int row) const;
  // Enlarges every column width and row height of the grid by a fifth.
  void EnlargeGrid();

  // Abort frees the window (its accessor makes a new one); other results hide it.
  void done(int result) override;
  // Clears the window's form variable.
  virtual void Forget() = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The layout of one row changed (grid enlarged): the edits follow the grid's rows.
  void AlignEdits();
};

// Shows the window of a kind (0 search contexts, 1 replacement contexts, 2 group expressions)
// modally; true when a symbol was put on the clipboard.
bool ShowContextSymbolWindow(int kind);
// Lets the context tables of every window open these windows (ShowSpecialSymbolWindow).
void RegisterContextReferenceWindows();

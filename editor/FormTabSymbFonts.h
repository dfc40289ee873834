#pragma once
// The editor's font symbol table "Таблицы символов шрифтов": the 256 characters of a font
// (codes 0 to 255 read as Windows-1251, the control codes as placeholders) in a grid of 32 x 8,
// a large sample of the chosen one, and a collector whose characters go to the clipboard.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

class TFormTabSymbFonts : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTabSymbFonts(QWidget* parent = nullptr);
  ~TFormTabSymbFonts() override;

  QTableWidget* sgTabSymb = nullptr;
  QComboBox* FontCB = nullptr;
  QLabel* lbChar = nullptr;
  QLineEdit* CopyEdit = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbCopy = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The character a cell shows: the Windows-1251 character of its code, a placeholder for a
  // control code.
  static QString CellText(int code);
  void FontCBChange();
  void sgTabSymbSelectCell(int row, int column);
  void sgTabSymbDblClick();
  void bbClearClick();
  void bbCopyClick();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
};

extern TFormTabSymbFonts* FormTabSymbFonts;
TFormTabSymbFonts* GetFormTabSymbFonts();

#pragma once
// The dialog "Изменение расширения файлов списка" of the page "Файловые операции": one new
// extension for all files, prefixes for text and binary files, a table of size ranges and a
// table of extension patterns. Its run buttons close it with the kind of the change (11 .. 14),
// "Выйти" with 2. It reads [ChangeListExtn] of "Korvix.ini" when shown and writes it when it
// closes.
//
// The tables keep their headers as the grid's column titles; their data rows are edited with
// Enter (an empty row at the end, made current at its first cell), Alt+Del (the current row; the
// only row is emptied), Alt+Ins or Ins (an empty row at the current row) and Backspace (the cell
// emptied). Typed keys are filtered by column: sizes take digits, extensions Latin letters,
// patterns also "*" and "?" (the output pattern "~" too).
#include <QDialog>

#include "lists/ListSplitExtn.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TWindowDragTimer;

class TFormChangeListExtn : public QDialog {
  Q_OBJECT
 public:
  explicit TFormChangeListExtn(QWidget* parent = nullptr);
  ~TFormChangeListExtn() override;

  QGroupBox* gbExtAll = nullptr;
  QLineEdit* edExtAll = nullptr;
  QPushButton* bbRunExtAll = nullptr;
  QGroupBox* gbExtType = nullptr;
  QLineEdit* edExtTxt = nullptr;
  QLineEdit* edExtBin = nullptr;
  QPushButton* bbRunExtType = nullptr;
  QGroupBox* gbExtSize = nullptr;
  QTableWidget* sgExtSize = nullptr;
  QPushButton* bbRunExtSize = nullptr;
  QGroupBox* gbExtPatt = nullptr;
  QTableWidget* sgExtPatt = nullptr;
  QPushButton* bbRunExtPatt = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbCancel = nullptr;
  TWindowDragTimer* Drag = nullptr;

  TChangeExtnParams Params() const;
  void SetParams(const TChangeExtnParams& params);
  void bbClearClick();
  // The keys of a table; true when the key was used or dropped.
  bool GridKey(QTableWidget* grid, QKeyEvent* key);
  // The characters a column of a table takes.
  static bool AcceptsChar(const QTableWidget* grid, int column, char c);

  // Every close but mrAbort writes the settings; mrAbort also frees the dialog.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormChangeListExtn* FormChangeListExtn;
TFormChangeListExtn* GetFormChangeListExtn();

#pragma once
// The dialog "Параметры загрузки Таблицы": the text file, the direction of its data, the row or
// column number, the delimiter and the load area with which the table editor fills the table
// from a text file (LoadTableFromText). Its choices live as long as the dialog and reach
// "Korvix.ini" [LoadTblOptions] when the table editor frees it (done(mrAbort)).
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TRadioGroup;

class TFormLoadTblOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TFormLoadTblOptions(QWidget* parent = nullptr);
  ~TFormLoadTblOptions() override;

  QLineEdit* edFile = nullptr;
  QPushButton* bbF = nullptr;
  TRadioGroup* rgTblDataLine = nullptr;  // "по строкам ", "по столбцам "
  QSpinBox* seNumItem = nullptr;
  QLabel* lbNumItem = nullptr;
  TRadioGroup* rgDelim = nullptr;  // end of line, tab, blank, ";", typed
  QLineEdit* edDelim = nullptr;
  TRadioGroup* rgTblZone = nullptr;  // with the fixed zone, without it
  QPushButton* bbLoad = nullptr;
  QPushButton* bbExit = nullptr;

  // The result of a confirmed dialog.
  std::string LoadFileName;
  bool LoadIncludeFixed = true;
  int LoadItemNumber = 0;
  std::string LoadDelimiter;
  int LoadMode = 10;

  // The table's row and column counts, which limit the number as the direction says.
  void NoteTableSize(int rows, int cols);
  void SetNumberLimit(int limit);
  void rgTblDataLineClick();
  void rgDelimClick();
  void bbFClick();
  void bbLoadClick();

  // mrAbort writes the settings and frees the dialog; other results hide it.
  void done(int result) override;
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  int rows_ = 100;
  int cols_ = 100;
};

extern TFormLoadTblOptions* FormLoadTblOptions;
TFormLoadTblOptions* GetFormLoadTblOptions();

#pragma once
// "Параметры Автозамены": the switches of the auto-replacement and of the first capital, and the
// table of "AutoCorr.dot" as a grid. "Добавить" and "Удалить" change the grid and close with
// Retry, so that the opener shows the dialog again; every closing writes the table back to the
// file and puts it in force once it was changed. "Установить" stores and applies the switches.
#include <QDialog>
#include <vector>

#include "editor/AutoReplace.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFormAutoEditOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAutoEditOptions(QWidget* parent = nullptr);
  ~TFormAutoEditOptions() override;

  QCheckBox* cbAutoRepl = nullptr;
  QCheckBox* cbFirstSmbTxt = nullptr;
  QGroupBox* gbAutoReplParaml = nullptr;
  QLineEdit* edReplFrom = nullptr;
  QLineEdit* edReplTo = nullptr;
  QTableWidget* sgAutoRepl = nullptr;
  QPushButton* bbAdd = nullptr;
  QPushButton* bbDel = nullptr;
  QPushButton* bbInstalAutoRepl = nullptr;
  QPushButton* bbCancelAutoRepl = nullptr;
  QLabel* sbMesg = nullptr;

  void sgAutoReplClick(int row);
  void bbAddClick();
  void bbDelClick();
  void ChboxClick();
  void bbInstalAutoReplClick();
  // Runs at every closing: a changed table goes into AutoCorrList and "AutoCorr.dot".
  void FormCloseQuery();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowRows();
  std::vector<TAutoCorrRow> rows_;
};

extern TFormAutoEditOptions* FormAutoEditOptions;
TFormAutoEditOptions* GetFormAutoEditOptions();
// "Параметры автозамены ...": the dialog again while it closes with Retry; then it is freed.
void RunAutoEditOptionsDialog();

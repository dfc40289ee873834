#pragma once
// The window "Запуск внешнего процесса": starts a named application, a program (optionally
// waiting for its end; Esc stops the waiting) or the program associated with a document;
// two items open the e-mail window. The page block's "Внешний процесс" opens it, the archiver
// window starts its archiver through it without showing it, and scripts replay its block.
#include <QDialog>
#include <string>

#include "lists/ProcessLauncher.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormCallWinExec : public QDialog {
  Q_OBJECT
 public:
  explicit TFormCallWinExec(QWidget* parent = nullptr);
  ~TFormCallWinExec() override;

  QGroupBox* gbNameProcess = nullptr;
  QComboBox* cmbNameProcess = nullptr;
  QLineEdit* edNameProcess = nullptr;
  QGroupBox* gbComandParams = nullptr;
  QLineEdit* edComParams = nullptr;
  QLabel* lbCatalog = nullptr;
  QLineEdit* edCatalog = nullptr;
  QGroupBox* gbSelect = nullptr;
  QPushButton* bbComParams = nullptr;
  QPushButton* bbComParamsDir = nullptr;
  QCheckBox* cbFilePath = nullptr;
  QGroupBox* gbRegOpen = nullptr;
  QComboBox* cmbRegOpen = nullptr;
  QLabel* lbRegOpen = nullptr;
  QGroupBox* gbTimeProc = nullptr;
  QLineEdit* edTimeProc = nullptr;
  QLabel* lbTimeProc = nullptr;
  QLabel* lbTimeNote = nullptr;
  QPushButton* bbRunProcess = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbClear = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The fields as a start reads them, and the fields set from a request (no item defaults).
  TLaunchRequest Request() const;
  void SetRequest(const TLaunchRequest& request);
  // The modal result of the last start (also when the window was not shown).
  int LastResult() const { return lastResult_; }
  const TLaunchOutcome& LastOutcome() const { return lastOutcome_; }

  // mrAbort frees the window; other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти"; ignored while a start waits for its process.
  void reject() override;

 public slots:
  void bbRunProcessClick();
  void cmbNameProcessChange(int index);
  void cmbNameProcessDblClick();
  void cmbRegOpenChange(int index);
  // " Файл " (dir false) and " Каталог " (dir true).
  void bbComParamsClick(bool dir);
  void bbClearClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadSettings();
  void WriteSettings();
  void SetModeAndTimeEnabled(bool on);
  void SetParamGroupsEnabled(bool on);
  int lastResult_ = 0;
  TLaunchOutcome lastOutcome_;
  bool running_ = false;
  // The parameters of the request set last, and those a script records for them.
  std::string requestParams_, recordedParams_;
  bool settingsRead_ = false;
};

// The window if it exists.
extern TFormCallWinExec* FormCallWinExec;
TFormCallWinExec* GetFormCallWinExec();

// The page's "Внешний процесс" (bbWinExec_4): under a script starts the process of the window
// at once, otherwise shows the window modally, again as long as a start failed; then frees it.
// Returns the last modal result. The page clears its status bar before calling it.
int RunCallWinExecFromPage();

// A script's block "[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]": one parameter line applied to the window
// (created when needed); false for a number the block does not have.
bool ApplyCallWinExecParam(int number, const std::string& value);
// A script's ">ВНЕШНИЙ ПРОЦЕСС" with the block's values: the window gets them and its process
// is started as the page's button starts it under a script. Returns the modal result.
int RunCallWinExecScript(const TLaunchRequest& params);

#pragma once
// The input query "Информационный запрос": one line of input from the user (a free edit line,
// a favourite web address or a bookmark name) with a pattern history kept in [QueryInfo].
#include <QDialog>
#include <string>
#include <vector>

#include "foundation/UiPort.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;

// Typed characters are restricted to name characters.
extern bool QueryNameFilterOn;
// The user confirmed with Enter or "Ok!".
extern bool QueryConfirmed;
// 20 pixels when the window is scaled, else 0.
extern int QueryExtraHeight;

class TFormQueryInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TFormQueryInfo(QWidget* parent = nullptr);
  ~TFormQueryInfo() override;

  QLabel* lbQuery = nullptr;
  QLineEdit* edQuery = nullptr;
  QComboBox* cmbQuery = nullptr;
  QLabel* lbPatt = nullptr;
  QComboBox* cmbPatt = nullptr;
  QMenu* ppmPatt = nullptr;
  QAction* pmPatt_1 = nullptr;
  QAction* pmPatt_2 = nullptr;
  QPushButton* bbOk = nullptr;
  QStatusBar* sbMesg = nullptr;

  // Esc and the close box give "<break>" (else they confirm the current text).
  bool CancelAllowed = true;
  // The edit line is the shown control (kind 0), else the list.
  bool EditShown() const { return editShown_; }
  void ShowEditLine(const std::string& text);
  void ShowList(const std::vector<std::string>& items, int selected);
  // The text of the shown control.
  std::string AnswerText() const;

  // mrAbort stores the pattern history and frees the window; other results hide it.
  void done(int result) override;
  void reject() override;

 public slots:
  void bbOkClick();
  void pmPatt_1Click();
  void pmPatt_2Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void FormActivate();
  void FitStatusBar();
  void Confirm();
  bool editShown_ = true;
  bool patternsLoaded_ = false;
};

// The query window if it exists.
extern TFormQueryInfo* FormQueryInfo;
// Creates the window on first use and switches the keyboard layout (English when set).
TFormQueryInfo* GetFormQueryInfo(bool englishLayout);

// Asks for one line of text; the answer, untrimmed, or "<break>" when cancelled.
//   kind 0 edit line with initialText; 1 the favourite web addresses; 2 the bookmark names of
//   the editor's text; 3 the same with initialText proposed as a new bookmark name.
//   hint: shown in the status bar after "Ввод  -  ENTER; ".
//   anyChars false: only name characters may be typed.
//   requireText: an empty answer brings the window back.
// The question goes through the UI port (UiPort::QueryLine): the window build shows the query
// window, an unattended run or a test takes the port's queued or default answer.
std::string QueryInput(const std::string& prompt, const std::string& initialText, const std::string& hint,
                       bool showPatterns, int kind, bool anyChars, bool englishLayout, bool requireText,
                       bool cancelAllowed);

// The query window itself, as the window build of the UI port shows it: value holds the initial
// text (kinds 0 and 3) and receives the answer; false when cancelled.
bool AskQueryWindow(const TInputQuery& query, std::string& value);

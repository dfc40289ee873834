#pragma once
// "Управление редактированием": the run-step dialog through which the user steers an interactive
// editing run. Whenever the run driver returns because a context was found, the dialog shows
// where the run stands and what it proposes; each of its eight step buttons (codes 11 to 14 and
// 21 to 24) sets a step mode and calls the driver again. "Закончить" ends the run, "Приостановить"
// writes the pause files and stops it, so that "Продолжить" can resume it later.
//
// While it exists the dialog is the run's view: the line interpreter and the line conversions
// fill it (EditStepView, ConvertStepView), and it registers the driver's slots that clear it
// before each file, close it when the run ends and write the pause files.
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <functional>
#include <string>

#include "context/LineInterpreter.h"
#include "pageblock/LineConvert.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;

// A status panel that keeps to the room its status bar gives it: a longer text is shown with its
// middle left out ("…"), so the file, the line count and the end of a shown line stay in view,
// and no text widens the window. The label's text stays the whole text.
class TStatusPanelLabel : public QLabel {
 public:
  explicit TStatusPanelLabel(QWidget* parent = nullptr);
  // The text as the panel shows it in its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The dialog's status bar. A control's long hint shown over panel 0 (a status message) keeps to
// panel 0's room: it stops a gap short of the key hint on the right and a longer one ends in "…".
class TStepStatusBar : public QStatusBar {
 public:
  explicit TStepStatusBar(QWidget* parent = nullptr);
  // The room of a status message: from the left edge to a gap short of the permanent panels.
  QRect MessageRect() const;
  // The status message as the bar shows it in its present width; empty without one.
  QString ShownMessage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TFormEditControl2 : public QDialog, public TEditStepView, public TConvertStepView {
  Q_OBJECT
 public:
  explicit TFormEditControl2(QWidget* parent = nullptr);
  ~TFormEditControl2() override;

  // Titles: captions lbTitleN_1 (and _3, _5) and their values lbTitleN_2 (_4, _6).
  QLabel *lbTitle0_1 = nullptr, *lbTitle0_2 = nullptr, *lbTitle0_3 = nullptr, *lbTitle0_4 = nullptr;
  QLabel *lbTitle1_1 = nullptr, *lbTitle1_2 = nullptr;
  QLabel *lbTitle2_1 = nullptr, *lbTitle2_2 = nullptr, *lbTitle2_3 = nullptr, *lbTitle2_4 = nullptr;
  QLabel *lbTitle2_5 = nullptr, *lbTitle2_6 = nullptr;
  QLabel *lbTitle3_1 = nullptr, *lbTitle3_2 = nullptr, *lbTitle4_1 = nullptr, *lbTitle4_2 = nullptr;
  QLabel* lbInpstr = nullptr;
  QTextEdit* reInpstr = nullptr;
  QLabel* lbOutstr = nullptr;
  QTextEdit* reOutstr = nullptr;
  QGroupBox* gbRun = nullptr;
  QToolButton *sbRun1 = nullptr, *sbRun2 = nullptr, *sbRun3 = nullptr, *sbRun4 = nullptr;
  QGroupBox* gbSkip = nullptr;
  QToolButton *sbIgn1 = nullptr, *sbIgn2 = nullptr, *sbIgn3 = nullptr, *sbIgn4 = nullptr;
  // The eight step buttons; each button's id is its step code.
  QButtonGroup* StepButtons = nullptr;
  QPushButton* bbAbort = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbProtoc = nullptr;
  QToolButton* sbProtocStepOtl = nullptr;
  TStepStatusBar* sbMesg = nullptr;
  TStatusPanelLabel* sbMesgPanel0 = nullptr;  // hint: its whole text
  QLabel* sbMesgPanel1 = nullptr;
  QTableWidget* sgCont = nullptr;  // one-row scratch table of the block functions
  QTimer* Timer1 = nullptr;
  int Timer1Tag = 0;

  // The texts of the two status panels.
  std::string Panel(int i) const;
  void SetPanel(int i, const std::string& text);
  // The window (its step buttons, line boxes and titles) shows the hourglass: a step runs.
  bool Busy() const { return busy_; }
  // The kind of run, its code names, the pattern captions and the debug button as the run's
  // host set them (StepDialogTitles).
  void ShowRunTitles();

  // Abort frees the window; any other result hides it.
  void done(int result) override;
  // Closing the window (the window manager's close, Alt+F4) while a run goes on ends the run as
  // "Закончить" does, also in the middle of a step; without a run it does nothing. Closed for the
  // program's end, or another window's close, that waits for it, it leaves the run to stop as that
  // close stops it.
  void reject() override;

  // ---- What the run fills ----
  void ShowFound(const TEditStepFill& fill) override;
  void ShowQuiet() override;
  void TrimStatusAtBrace() override;
  void Clear() override;
  void Show(const TConvertStepFill& fill) override;

 public slots:
  void sbRun1Click();
  void sbRun2Click();
  void sbRun3Click();
  void sbRun4Click();
  void sbIgn1Click();
  void sbIgn2Click();
  void sbIgn3Click();
  void sbIgn4Click();
  void bbCancelClick();
  void bbAbortClick();
  void bbProtocClick();
  void sbProtocStepOtlClick();
  void Timer1Timer();
  void reOutstrSelectionChange();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void StepButton(int code);
  void AfterStep(int code);
  // "Закончить" between steps: the run ends (its question asked), the window closes.
  void FinishRun();
  void SetBusy(bool on);
  void ClearTitles();
  // The caret at the end of the output box's selection, the selection emptied, the focus there.
  // Only where the window shows it: the search goes on where the step left it.
  void PlaceCaret();
  void SetLineBox(QTextEdit* box, const QString& text, int selStart, int selLength, const char* colour);
  // The output box holds a line the user typed over the proposal.
  bool OutputTyped() const;
  // What the user did in the output box, handed to the run as a run button is pressed: the
  // typed line, and the caret the user put there.
  void HandOverOutputLine();
  bool busy_ = false;
  bool filling_ = false;  // the window fills its line boxes
  bool placing_ = false;  // the window places the caret
  QString shownOutput_;   // the output box's text as the window filled it
  bool outputWhole_ = false;  // the output box shows the whole proposed line, not a preview
  bool convertFill_ = false;  // a code or case conversion filled the window
  bool filled_ = false;       // a find or a converted line fills the window (ClearTitles empties it)
  bool caretMoved_ = false;   // the user moved the caret in the output box since it was filled
  bool pausePending_ = false;  // "Приостановить" during a step: close when the step returns
  bool finishPending_ = false; // "Закончить" during a step: the run ends when the step returns
  bool shownOnce_ = false;     // the window was shown: its place is the user's
  bool sinkSet_ = false;
  std::function<void(const std::string&)> savedStatus_;
};

extern TFormEditControl2* FormEditControl2;
TFormEditControl2* GetFormEditControl2();

// Shows the dialog modally while the run in EDR waits for a decision about a found context (its
// buttons then drive the rest of the run); returns the modal result (mrOk when the run ended,
// mrCancel for "Закончить", mrAbort for "Приостановить"), or mrNone when nothing waits.
int ExecEditStepDialog();

// The dialog of a run started from a page (or a single self-test): its titles from the run's
// preparation, then shown modally while the run waits.
void ShowStepDialogForPageRun();
// Fills the page runs' and the self-test's step-dialog slots (at start-up).
void RegisterStepDialog();

// "Закончить|Esc" blinks in panel 1 for two seconds out of seven while the dialog is shown.
constexpr int StepDialogBlinkPeriod = 7;

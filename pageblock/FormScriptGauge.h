#pragma once
// " Korvix: выполнение сценария ...": the only sign of progress while a script given on the
// command line replays unattended — the upper bar the script's lines, the lower one the input of
// the operation in hand. It is shown as soon as it is created, not modally, and keeps itself the
// active window while it is visible. Esc, or its close box, asks the running script to stop.
#include <QDialog>
#include <functional>
#include <string>

class QProgressBar;

class TFormScriptGauge : public QDialog {
  Q_OBJECT
 public:
  explicit TFormScriptGauge(QWidget* parent = nullptr);
  ~TFormScriptGauge() override;

  QProgressBar* ggScript = nullptr;  // script lines: 1 .. the number of lines
  QProgressBar* ggPgEdit = nullptr;  // files (or lines) of the operation in hand

  // The script runner: line `line` of `count` lines is executed.
  void SetScriptLine(int line, int count);
  // The operation's gauge: position of max, from 0 (max 0 leaves the range as it is).
  void SetOperation(int position, int max);

  // The close box (and Esc): the running script stops before its next line; the window stays
  // until the replay ends and closes it.
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::function<void(int, int, const std::string&)> savedProgress_;
  bool sinkSet_ = false;
};

extern TFormScriptGauge* FormScriptGauge;
// Creates the window on first use (and shows it) and returns it.
TFormScriptGauge* GetFormScriptGauge();

// Fills the replay's progress slots (ScriptProgressWindow) with this window: shown when a
// command-line replay starts and freed when it ends, its bars set as the page block's own.
void RegisterScriptProgressWindow();

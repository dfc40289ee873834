#pragma once
// The progress window of the shell file operation: the operation, its source and target
// folders, the file it is on, files and bytes done of the totals (counted first, "Подсчет
// файлов ..." meanwhile), a bar and "Отмена", which stops the operation after the current file
// as Esc does. TFileProgressWindow is the sink the operation talks to; it makes the window only
// when the operation has lasted the delay, so quick operations never flash one.
#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/FileOpProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;

// How long an operation works before its window comes up.
constexpr int FileProgressDelayMs = 500;

// What the window shows.
struct TFileProgressState {
  int operation = 0;  // ShellCopy, ShellMove, ShellDelete
  bool toTrash = false;
  std::string sourceFolder, targetFolder, file;
  bool counting = true;
  std::int64_t files = 0, totalFiles = 0, bytes = 0, totalBytes = 0;
};

class TFormFileProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TFormFileProgress(QWidget* parent = nullptr);

  QLabel* lbOperation = nullptr;
  QLabel* lbSource = nullptr;
  QLabel* lbTarget = nullptr;
  QLabel* lbFile = nullptr;
  QLabel* lbFiles = nullptr;
  QLabel* lbBytes = nullptr;
  QProgressBar* pbProgress = nullptr;
  QPushButton* bbCancel = nullptr;

  void ShowState(const TFileProgressState& state);
  // Esc stops the operation as "Отмена" does, the window staying until the operation ends; the
  // close box stops it too and hides the window.
  void reject() override;

 public slots:
  void bbCancelClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class TFileProgressWindow : public FileProgressSink {
 public:
  explicit TFileProgressWindow(int delayMs = FileProgressDelayMs);
  ~TFileProgressWindow() override;
  void Begin(int operation, bool toTrash, const std::string& sourceFolder, const std::string& targetFolder) override;
  void Counting(std::int64_t filesFound) override;
  void Totals(std::int64_t files, std::int64_t bytes) override;
  void File(const std::string& name) override;
  void Done(std::int64_t files, std::int64_t bytes) override;
  void End() override;
  // The window, once the delay has passed (nullptr before and after).
  TFormFileProgress* Form() const { return form_.get(); }
  const TFileProgressState& State() const { return state_; }

 private:
  // Brings the window up when the delay has passed and, at most every few hundredths of a
  // second (or when forced), shows the state and lets the window's events through.
  void Tick(bool force);
  int delayMs_;
  QElapsedTimer started_, shown_;
  TFileProgressState state_;
  std::unique_ptr<TFormFileProgress> form_;
};

// The sink the window build registers as FileProgressWindow: the progress window when the UI
// port is the window build's, else nothing.
std::unique_ptr<FileProgressSink> MakeFileProgressWindow();

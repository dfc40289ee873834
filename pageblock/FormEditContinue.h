#pragma once
// "Продолжение редактирования": how a paused editing run resumes — where (the paused position,
// the start of the paused file, or a file chosen from the list of changed files), with which
// patterns and with which protocol mode. The page block's "Продолжить" fills it from the pause
// files, shows it and prepares the new run from the choices; it frees the window (Abort) when it
// ends, whichever way.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "pageblock/PageContinue.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

class TFormEditContinue : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEditContinue(QWidget* parent = nullptr);
  ~TFormEditContinue() override;

  QLabel *lbBaseDir_1 = nullptr, *lbBaseDir_2 = nullptr;
  QLabel *lbPatt_1 = nullptr, *lbPatt_2 = nullptr;
  TRadioGroup* rgEdCont = nullptr;
  QLabel* lbFfile = nullptr;
  QLineEdit* edFname = nullptr;
  TRadioGroup* rgEdPat = nullptr;
  TRadioGroup* rgEdProt = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The paused run: base directory (shown as on disk), masks (shown lower-cased) and the paused
  // file, relative directory and name (the name edFname goes back to), as on disk too. The
  // choices start at their first items.
  void SetPausedRun(const std::string& baseDir, const std::string& masks, const std::string& pausedFile);
  // The file the run resumes with, as edFname shows it.
  std::string ResumeFile() const;

  // Abort frees the window; any other result hides it.
  void done(int result) override;

 public slots:
  void rgEdContClick(int index);
  void bbOkClick();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::string pausedFile_;
};

extern TFormEditContinue* FormEditContinue;
TFormEditContinue* GetFormEditContinue();

// Fills both windows from the request (the dialog's base directory is the page's input field, the
// list's the run's base directory, both as on disk) and shows the continuation dialog; true with
// the choices on "Продолжить редактирование", false on "Выйти". The row chosen from the list
// comes back as it stands in the list.
bool AskContinuation(const TContinueRequest& request, TContinueChoice& choice);
// Closes both windows with Abort (they free themselves); the end of every continue command.
void FreeContinuationDialogs();

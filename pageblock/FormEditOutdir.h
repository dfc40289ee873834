#pragma once
// "Параметры выходного и рабочего каталогов": where a run of the pages 0 to 2 puts its results.
// Working mode writes everything into a working directory; source mode writes back into the
// source directory, optionally with copies in a working directory or with a changed file name.
// The window edits the plain record OutdirOptions (pageblock/OutdirOptions.h), which the run
// reads; each page keeps its values in [EditOutdir_0] .. [EditOutdir_2].
#include <QDialog>
#include <string>

#include "pageblock/OutdirOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QButtonGroup;

// What the window reads of the page that opened it.
struct TOutdirPage {
  int Page = 0;              // 0..2
  std::string Input;         // edInpdir_N
  int InputKind = 0;         // cmbInpText_N
  int Regime = 1;            // cmbRegim_N
  bool Summary = false;      // cbSharfile_0 (the context page)
};

class TFormEditOutdir : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEditOutdir(QWidget* parent = nullptr);
  ~TFormEditOutdir() override;

  QLabel* lbRegWork = nullptr;
  QComboBox* cmbRegWork = nullptr;
  QGroupBox* gbOutdir = nullptr;
  QLineEdit* edOutdir = nullptr;
  QCheckBox* cbSaveCopy = nullptr;
  QCheckBox* cbRenameFile = nullptr;
  QGroupBox* gbRabdir = nullptr;
  QLineEdit* edRabdir = nullptr;
  QPushButton* bbRabdir = nullptr;
  QCheckBox* cbStructDir = nullptr;
  QGroupBox* rgContDir = nullptr;
  QButtonGroup* rgContDirButtons = nullptr;
  QCheckBox* cbFileRen = nullptr;
  QGroupBox* gbContRen = nullptr;
  QLineEdit* edPostNameRen = nullptr;
  QLineEdit* edExtrRen = nullptr;
  QPushButton* bbRun = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // Set with the page: the page's input reads "Clipboard", and its mode is "По списку файлов".
  bool OutdirClipboardInput = false;
  bool OutdirListInput = false;

  // The page the window works for (and the two marks above); FormShow reads its section.
  void SetPage(const TOutdirPage& page);
  const TOutdirPage& Page() const { return page_; }
  // The controls as the record, and back.
  TOutdirOptions Values() const;
  void SetValues(const TOutdirOptions& values);
  // Source mode is in force (else working mode).
  bool SourceMode() const;
  std::string StatusText() const;

  // mrAbort frees the window; any other result hides it.
  void done(int result) override;

 public slots:
  void FormShow();
  void cmbRegWorkClick();
  void cbSaveCopyClick();
  void cbRenameFileClick();
  void cbFileRenClick();
  void cbStructDirClick();
  void bbRabdirClick();
  void bbRunClick();
  void bbCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool event(QEvent* event) override;

 private:
  void LayOut(bool fresh);
  void SetStatus(const std::string& text);
  std::string SourceFolder() const;
  TOutdirPage page_;
};

extern TFormEditOutdir* FormEditOutdir;
TFormEditOutdir* GetFormEditOutdir();

// "Параметры" of page 0..2: shows the window for the page modally, again while it answers
// Retry. On OK outdir and rabdir receive what the page's fields are to show. Returns the modal
// result.
int OpenEditOutdir(const TOutdirPage& page, std::string& outdir, std::string& rabdir);

// A replayed script's output-directory block: the window (made when missing, not shown) is set
// for the page and given the values of OutdirOptions, its handler (cmbRegWorkClick,
// cbSaveCopyClick or cbRenameFileClick) runs as after the user's choice, and OutdirOptions takes
// back what the window then holds. An unknown handler only passes the values through the window.
void RunOutdirScriptHandler(const TOutdirPage& page, const std::string& handler);

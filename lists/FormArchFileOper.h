#pragma once
// The window "Работа в архиваторе WinRar": builds the command of the rar-compatible
// command-line archiver named in the settings for the files selected in a pane of the
// directory manager, or for a pane's directory, and runs it through the external-process
// launcher without showing the launcher; afterwards the pane is read again.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "lists/ArchiveCommand.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// What the directory manager hands to the archiver window when it opens it.
struct TArchiverOpening {
  int Side = 0;           // ArchRightSide: 0 the left pane, 1 the right pane
  int DirectoryMode = 0;  // ArchDirectoryMode: 0 the selected files, 1 the pane's whole directory
  std::string PaneDir;    // the pane's current directory: the archiver starts there
  std::vector<std::string> Selection;  // the pane's selected file names, in selection order
  // What the manager puts into the fields before the window shows (empty texts and -1 leave
  // a field as it is): the archive folder and name, the type, the directory caption (lblDir,
  // directory mode), and italics for the two archive fields while they hold a hint.
  std::string ArchDir;
  std::string ArchName;
  int ArchType = -1;
  std::string DirCaption;
  bool HintFields = false;
  // Reads the pane again after the archiver ran: the mask "*.*", the tree at baseDir, the file
  // list, and on the pane's status panel "Процесс завершен", or the archiver's failure status
  // (exitStatus above 0; -1 when its end was not waited for).
  std::function<void(const std::string& baseDir, int exitStatus)> RefreshPane;
};

class TFormArchFileOper : public QDialog {
  Q_OBJECT
 public:
  explicit TFormArchFileOper(QWidget* parent = nullptr);
  ~TFormArchFileOper() override;

  QGroupBox* gbArch = nullptr;
  QLabel* lbType = nullptr;
  QComboBox* cmbType = nullptr;
  QLabel* lbKey = nullptr;
  QComboBox* cmbKey = nullptr;
  QLabel* lbArhDir = nullptr;
  QLineEdit* edArhDir = nullptr;
  QLabel* lbArhName = nullptr;
  QLineEdit* edArhName = nullptr;
  QPushButton* bbArhName = nullptr;
  QLabel* lbUnpacDir = nullptr;
  QLineEdit* edUnpacDir = nullptr;
  QPushButton* bbUnpacDir = nullptr;
  QLabel* lbLstFile = nullptr;
  QLineEdit* edLstFile = nullptr;
  QPushButton* bbLstFile = nullptr;
  QCheckBox* cbDir = nullptr;
  QLabel* lbDir = nullptr;
  QLabel* lblDir = nullptr;
  QGroupBox* gbWinRar = nullptr;
  QLabel* lbWinRarPath = nullptr;
  QLineEdit* edWinRarPath = nullptr;
  QPushButton* bbWinRarPath = nullptr;
  QLabel* lbWinRarTime = nullptr;
  QLineEdit* edWinRarTime = nullptr;
  QLabel* lbWinRarMs = nullptr;
  QPushButton* bbRunWinRar = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The opening pane and its selection.
  void SetOpening(const TArchiverOpening& opening);
  // The fields and the pane as the command reads them.
  TArchInput Input() const;

  // mrAbort frees the window; other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти"; ignored while the archiver is waited for (Esc then stops
  // the waiting).
  void reject() override;

 public slots:
  void cmbKeyChange(int index);
  // "Выполнить": the checks, the question, the archiver through the launcher, the pane read
  // again; the window then closes (with OK) whatever happened.
  void bbRunWinRarClick();
  void bbArhNameClick();
  void bbUnpacDirClick();
  void bbLstFileClick();
  void bbWinRarPathClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunArchiver();
  // The status bar says that the archiver is missing while "Доступ" is empty, and no more once
  // it is filled.
  void ShowArchiverState();
  char CommandLetter() const;
  TArchiverOpening opening_;
  bool settingsRead_ = false;
  bool running_ = false;
};

// The window if it exists.
extern TFormArchFileOper* FormArchFileOper;
TFormArchFileOper* GetFormArchFileOper();

// The directory manager's "archive" items: opens the window for a pane (its side, mode,
// selection and the field presets), shows it modally and frees it afterwards. Returns the
// modal result (OK after "Выполнить", Cancel after "Выйти").
int OpenArchFileOper(const TArchiverOpening& opening);

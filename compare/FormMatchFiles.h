#pragma once
// The comparison dialog "Редактор файлов: сравнение файлов": the two files, the page of the
// comparison wanted ("По строкам", "По фрагментам", "По фрагменту поиска") with its options, and
// "Выполнить", which checks the input, fills the engine's option record and starts the
// comparison in the editor window. Its only outcome is its modal result: OK (the comparison is
// shown), Cancel (the comparison failed or was stopped), Ignore (a message was shown: the opener
// shows it again). Closed with Abort it writes [MatchFiles] and frees itself.
#include <QDialog>
#include <functional>
#include <string>

#include "compare/CompareState.h"
#include "compare/FragmentCompare.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TFormShowFile2;

// The last file-1 name picked or cleared, for "Восстановить".
extern std::string LastCompareFile1Text;

class TFormMatchFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMatchFiles(QWidget* parent = nullptr);
  ~TFormMatchFiles() override;

  QLineEdit* edInpfil1 = nullptr;
  QLineEdit* edInpfil2 = nullptr;
  QPushButton* bbInpfil1 = nullptr;
  QPushButton* bbInpfil2 = nullptr;
  QMenu* ppmInpFile1 = nullptr;
  QAction* pmClear = nullptr;
  QAction* pmRestor = nullptr;
  QTabWidget* pcMatch = nullptr;
  QWidget* tsCmpst = nullptr;
  QWidget* tsCmpfr = nullptr;
  QWidget* tsSrchfr = nullptr;
  QCheckBox* cbProt0 = nullptr;
  QGroupBox* rgFtype = nullptr;
  QButtonGroup* rgFtypeItems = nullptr;
  QCheckBox* cbEmp0 = nullptr;
  QLineEdit* edDps1 = nullptr;
  QCheckBox* cbNDlm1 = nullptr;
  QCheckBox* cbBDlm1 = nullptr;
  QCheckBox* cbEDlm1 = nullptr;
  QCheckBox* cbIEmp1 = nullptr;
  QCheckBox* cbDLvl1 = nullptr;
  QCheckBox* cbProt2 = nullptr;
  QCheckBox* cbNDlm2 = nullptr;
  QCheckBox* cbBDlm2 = nullptr;
  QCheckBox* cbEDlm2 = nullptr;
  QCheckBox* cbIEmp2 = nullptr;
  QCheckBox* cbSReg2 = nullptr;
  QGroupBox* rgShowRes = nullptr;
  QButtonGroup* rgShowResItems = nullptr;
  QPushButton* bbGetfrg = nullptr;
  QLabel* lbFrSch = nullptr;
  QPlainTextEdit* mmFrSch = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;
  QProgressBar* ggProg = nullptr;
  QLabel* lbProg = nullptr;

  // The radio groups' chosen items.
  int FileType() const;
  int ShowRes() const;
  void SetFileType(int item);
  void SetShowRes(int item);

  // Handlers, named as the system names them.
  void bbOKClick();
  void bbGetfrgClick();
  void bbInpfil1Click();
  void bbInpfil2Click();
  void pmClearClick();
  void pmRestorClick();
  void rgShowResClick();
  void edInpfil1Change();
  void pcMatchChange();
  void FormShow();
  // Enter in the fragment memo starts; Backspace there always takes the last character.
  bool mmFrSchKeyDown(int key, Qt::KeyboardModifiers mods);

  // The option records of the pages.
  CompareOptions LineOptions() const;
  TFragStart FragmentOptions() const;
  TFragSearchStart SearchOptions() const;

  // Abort writes [MatchFiles] and frees the window; other results hide it.
  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  void ReadSettings();
  void WriteSettings();
  // A warning of the check and the result Ignore.
  void Refuse(const char* text);
  // The fragment page's check and the typed fragment into its work file kTypedFragmentFile; false
  // when refused.
  bool PrepareSearchFragment(std::string& name1);
  void ShowStatus(const std::string& text);
  void SetMemoEditable(bool on);
  bool running_ = false;
};

extern TFormMatchFiles* FormMatchFiles;
TFormMatchFiles* GetFormMatchFiles();

#pragma once
// The settings window "Настройка параметров Korvix": the general options of [Options] on its
// first page and the start-up defaults of the directory manager ([DirFileOper]) on the second.
// Modal results: OK (saved), Cancel, Ignore (a number was wrong: the opener shows it again);
// closing with Abort frees it.
#include <QDialog>

#include "foundation/GeneralOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;

class TFormOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TFormOptions(QWidget* parent = nullptr);
  ~TFormOptions() override;

  QTabWidget* pcOptions = nullptr;
  QWidget* tsCommonParams = nullptr;
  QWidget* tsTreeOptions = nullptr;
  QStatusBar* sbMesg = nullptr;

  QGroupBox* gbOptProt = nullptr;
  QRadioButton* rbOptProt0 = nullptr;
  QRadioButton* rbOptProt1 = nullptr;
  QGroupBox* gbOptInstal = nullptr;
  QCheckBox* cbInstalSession = nullptr;
  QCheckBox* cbInstalConfig = nullptr;
  QGroupBox* gbControl = nullptr;
  QCheckBox* cbFileSave = nullptr;
  QCheckBox* cbProtSave = nullptr;
  QGroupBox* gbShow = nullptr;
  QCheckBox* cbInpStr = nullptr;
  QLabel* lbInpStr = nullptr;
  QLabel* lbCombobox = nullptr;
  QSpinBox* seCombobox = nullptr;
  QLabel* lbProt = nullptr;
  QSpinBox* seProt = nullptr;
  QLabel* lbLang = nullptr;
  QComboBox* cmbLang = nullptr;
  QLabel* lbBL = nullptr;
  QSpinBox* seBLX = nullptr;
  QSpinBox* seBLY = nullptr;
  QCheckBox* cbScale = nullptr;
  QPushButton* bbInstal_0 = nullptr;
  QPushButton* bbCancel_0 = nullptr;

  QGroupBox* gbLDir = nullptr;
  QGroupBox* gbRDir = nullptr;
  QLineEdit* edLDir = nullptr;
  QLineEdit* edRDir = nullptr;
  QPushButton* bbLDir = nullptr;
  QPushButton* bbRDir = nullptr;
  QComboBox* cmbLMask = nullptr;
  QComboBox* cmbRMask = nullptr;
  QComboBox* cmbLReg = nullptr;
  QComboBox* cmbRReg = nullptr;
  QPushButton* bbInstalPage1 = nullptr;
  QPushButton* bbCancel_1 = nullptr;

  // Ends the modal run with a result; Abort also frees the window and clears FormOptions.
  void CloseWithResult(int result);

 public slots:
  void bbInstal_0Click();
  void bbInstalPage1Click();
  void bbLDirClick();
  void bbRDirClick();

 protected:
  void reject() override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void FillPane(char side, QLineEdit* dir, QComboBox* mask, QComboBox* reg, const TDirPaneOptions& p);
  TDirPaneOptions PaneOf(QLineEdit* dir, QComboBox* mask, QComboBox* reg, int lastEntry);
  void ChooseDir(QLineEdit* edit);
};

extern TFormOptions* FormOptions;
TFormOptions* GetFormOptions();

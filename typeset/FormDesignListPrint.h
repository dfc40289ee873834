#pragma once
// The window "Параметры оформления и печати страниц" of the editor's text printing: the page
// identification or the place of the page number, the pages to print and the rows and characters
// of a page set by hand. The decoration and the selection live in [DesignListPrint] of
// "Korvix.ini"; the window is created on first use, starts from the defaults in each run, and
// closing it only hides it.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TRadioGroup;

// The editor's print and preview commands the setting buttons run (empty: nothing more).
extern std::function<void()> DesignPrintCommand;
extern std::function<void(QObject* sender)> DesignPreviewCommand;

class TFormDesignListPrint : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDesignListPrint(QWidget* parent = nullptr);
  ~TFormDesignListPrint() override;

  QGroupBox* gbNumer = nullptr;
  QLabel* lbNumPage = nullptr;
  QComboBox* cmbNumPage = nullptr;
  QCheckBox* cbNumFirstList = nullptr;
  QCheckBox* cbIdentif = nullptr;
  QLabel* lbExmpl = nullptr;
  QLabel* imDiagr = nullptr;
  QGroupBox* gbPrint = nullptr;
  TRadioGroup* rgSelectSpan = nullptr;
  QLabel* lbSpan = nullptr;
  QLineEdit* edSpan = nullptr;
  QLabel* lbPatSpan = nullptr;
  QGroupBox* gbCorrect = nullptr;
  QSpinBox* seNumLine = nullptr;
  QSpinBox* seNumChar = nullptr;
  QPushButton* bbSetupCorrect = nullptr;
  QPushButton* bbSetupPrint = nullptr;
  QPushButton* bbSetupShow = nullptr;
  QPushButton* bbSetup = nullptr;
  QPushButton* bbCancel = nullptr;

  void FormShow();
  void UpdateSpanControls();
  void DrawPageSample();
  void bbSetupClick(QPushButton* button);
  // The controls into [DesignListPrint].
  void WriteSettings() const;
  // The defaults into [DesignListPrint].
  static void WriteDefaults();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool event(QEvent* event) override;
};

TFormDesignListPrint* GetFormDesignListPrint();

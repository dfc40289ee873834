#pragma once
// The dialog "Выбор файлов по дате": the date criterion (FileCriteria.h) of the list window's
// filter and of the directory manager's selection. Every use starts from its defaults: item 5
// "в диапазоне ( от ... до ... )" and both dates today.
#include <QDialog>

#include "lists/FileCriteria.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class TRadioGroup;

class TFormSelectDataFile : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectDataFile(QWidget* parent = nullptr);
  ~TFormSelectDataFile() override;

  QGroupBox* gbData = nullptr;
  TRadioGroup* rgData = nullptr;
  QLabel* lbPicker1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QLabel* lbPicker2 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QLabel* lbFormatDate = nullptr;
  QPushButton* bbRunSelect = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The criterion the controls show, and the controls set from one.
  TDateCriterion Criterion() const;
  void SetCriterion(const TDateCriterion& criterion);
  // The pickers and their labels enabled as the chosen item needs them.
  void rgDataClick();

  // mrAbort frees the dialog; other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти".
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The dialog if it exists.
extern TFormSelectDataFile* FormSelectDataFile;
TFormSelectDataFile* GetFormSelectDataFile();
// Shows the dialog modally from its defaults; any result but "Выйти" (Cancel) fills the
// criterion and gives true. The dialog is closed for good afterwards.
bool ChooseDateCriterion(TDateCriterion& criterion);

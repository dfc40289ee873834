#pragma once
// The dialog "Выбор файлов по размеру": the size criterion (FileCriteria.h) of the list window's
// filter and of the directory manager's selection. Every use starts from "не менее", the size
// 0 and "КБ".
#include <QDialog>

#include "lists/FileCriteria.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFormSelectSizeFile : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectSizeFile(QWidget* parent = nullptr);
  ~TFormSelectSizeFile() override;

  QGroupBox* gbSize = nullptr;
  QComboBox* cmbSize = nullptr;
  QSpinBox* seSize = nullptr;
  QRadioButton* rbSize1 = nullptr;  // "БТ"
  QRadioButton* rbSize2 = nullptr;  // "КБ"
  QPushButton* bbRunSelect = nullptr;
  QPushButton* bbCancel = nullptr;

  TSizeCriterion Criterion() const;
  void SetCriterion(const TSizeCriterion& criterion);

  // mrAbort frees the dialog; other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти".
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The dialog if it exists.
extern TFormSelectSizeFile* FormSelectSizeFile;
TFormSelectSizeFile* GetFormSelectSizeFile();
// Shows the dialog modally from its defaults; any result but "Выйти" (Cancel) fills the
// criterion and gives true. The dialog is closed for good afterwards.
bool ChooseSizeCriterion(TSizeCriterion& criterion);

#pragma once
// The dialog "Разделение файлов списка на части" of the page "Файловые операции": the name
// pattern and extension of the parts and the three ways to split (by byte sizes, by line counts,
// at a pattern line). Its run buttons close it with the kind of the split (11, 12, 13), "Выйти"
// with 2. It reads [PartListFiles] of "Korvix.ini" when shown and writes it when it closes.
#include <QDialog>

#include "lists/ListSplitExtn.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TWindowDragTimer;

class TFormPartListFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPartListFiles(QWidget* parent = nullptr);
  ~TFormPartListFiles() override;

  QLabel* lbNamefile = nullptr;
  QLineEdit* edNamefile = nullptr;
  QGroupBox* rgNamefile = nullptr;
  QRadioButton* rbNamefile0 = nullptr;  // "Шаблон заменяет имя исходного файла"
  QRadioButton* rbNamefile1 = nullptr;  // "Шаблон добавляется к концу имени исходного файла"
  QLabel* lbIndex = nullptr;            // "автогенерируемый цифровой индекс"
  QLabel* lbAddfile = nullptr;
  QLineEdit* edAddfile = nullptr;
  QGroupBox* gbByte = nullptr;
  QLineEdit* edByte = nullptr;
  QPushButton* bbRunByte = nullptr;
  QGroupBox* gbLine = nullptr;
  QLineEdit* edLine = nullptr;
  QCheckBox* cbLign1 = nullptr;
  QPushButton* bbRunLine = nullptr;
  QGroupBox* gbPatt = nullptr;
  QLineEdit* edPatt = nullptr;
  QCheckBox* cbPatt = nullptr;
  QCheckBox* cbLign2 = nullptr;
  QCheckBox* cbCase = nullptr;
  QCheckBox* cbSpace = nullptr;
  QPushButton* bbRunPatt = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbCancel = nullptr;
  TWindowDragTimer* Drag = nullptr;

  TPartListParams Params() const;
  void SetParams(const TPartListParams& params);
  // "Очистить форму": empty texts, the options as a new dialog has them.
  void bbClearClick();

  // Every close but mrAbort writes the settings; mrAbort also frees the dialog.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

extern TFormPartListFiles* FormPartListFiles;
TFormPartListFiles* GetFormPartListFiles();

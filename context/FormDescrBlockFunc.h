#pragma once
// "Выбор блок-функции": the chooser of a block-function group, showing the chosen group's purpose.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TFormDescrBlockFunc : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDescrBlockFunc(QWidget* parent = nullptr);
  ~TFormDescrBlockFunc() override;

  QGroupBox* gbBlockFunc = nullptr;
  QLabel* lbBlockFunc = nullptr;
  QComboBox* cmbBlockFunc = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;

  // The window's show and the combo's change: BlockFuncGroup := the combo's index, and the label
  // shows the group's purpose through the block-function glossary.
  void DescrShow();
  // Abort frees the window; other results hide it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

extern TFormDescrBlockFunc* FormDescrBlockFunc;
TFormDescrBlockFunc* GetFormDescrBlockFunc();

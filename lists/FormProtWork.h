#pragma once
// The dialog "Обработка протокола работы" of the list tab's build by a work protocol: which
// protocol file (the program folder's "_protoc.txt" each time it is shown) and which of its files
// make the list.
#include <QDialog>

#include "lists/ListBuild.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

class TFormProtWork : public QDialog {
  Q_OBJECT
 public:
  explicit TFormProtWork(QWidget* parent = nullptr);
  ~TFormProtWork() override;

  QLabel* lbProtfile = nullptr;
  QLineEdit* edProtfile = nullptr;
  QPushButton* bbFileprot = nullptr;  // "Выбрать"
  QPushButton* bbPrtshow = nullptr;   // "Показать протокол работы"
  TRadioGroup* rgPrtwork = nullptr;
  QPushButton* bbPrtRun = nullptr;     // "Создать список"
  QPushButton* bbPrtCancel = nullptr;  // "Выйти"
  QStatusBar* sbMesg = nullptr;

  TProtWorkParams Params() const;

  void bbFileprotClick();
  void bbPrtshowClick();

  // mrAbort frees the dialog; other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти".
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The dialog if it exists.
extern TFormProtWork* FormProtWork;
TFormProtWork* GetFormProtWork();
// Shows the dialog modally; "Создать список" fills the values and gives true. The dialog is
// closed for good afterwards.
bool ChooseProtWorkParams(TProtWorkParams& params);

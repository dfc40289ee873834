#pragma once
// The dialog "Создание абстрактного списка" of the list tab: an enumerated list (prefix, start
// index, extension, size) or a list derived from the other list by a change template. Its
// fields are kept in [AbstractList] of "Korvix.ini": read when it is shown, written whenever it
// closes. Its two buttons check their fields and close it with the kind of list.
#include <QDialog>

#include "lists/ListBuild.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;

class TFormAbstractList : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAbstractList(QWidget* parent = nullptr);
  ~TFormAbstractList() override;

  QGroupBox* gbAbstract1 = nullptr;  // " Абстрактный список с перечисляемыми именами "
  QLabel* lbNameDir = nullptr;
  QLineEdit* edNameDir = nullptr;
  QPushButton* bbOutDir = nullptr;  // "Выбрать"
  QLabel* lbNameFile = nullptr;
  QLineEdit* edNameFile = nullptr;
  QLabel* lbBegInd = nullptr;
  QLineEdit* edBegInd = nullptr;
  QLabel* lbAddFile = nullptr;
  QLineEdit* edAddFile = nullptr;
  QLabel* lbDimList = nullptr;
  QLineEdit* edDimList = nullptr;
  QPushButton* bbRunCrt = nullptr;   // "Создать список": kind 11
  QGroupBox* gbAbstract2 = nullptr;  // " Абстрактный список по параллельному списку "
  QLabel* lbNameFile2 = nullptr;
  QLineEdit* edNameFile2 = nullptr;
  TRadioGroup* rgNameFile2 = nullptr;
  QPushButton* bbRunCrt2 = nullptr;  // "Создать список": kind 12
  QPushButton* bbClear = nullptr;    // "Очистить форму"
  QPushButton* bbCancel = nullptr;   // "Выйти"

  // The content of the list being built: "Каталоги" refuses the choices 2 to 4 of rgNameFile2.
  bool Directories = false;

  TAbstractListParams Params() const;
  void SetParams(const TAbstractListParams& params);

  void bbOutDirClick();
  // Checks the fields of the button's group: a warning closes the dialog with Cancel, else it
  // closes with the kind.
  void bbRunCrtClick(int kind);
  void bbClearClick();

  // Writes the settings; mrAbort frees the dialog, other results hide it.
  void done(int result) override;
  // Esc and the close box: "Выйти".
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The dialog if it exists.
extern TFormAbstractList* FormAbstractList;
TFormAbstractList* GetFormAbstractList();
// Shows the dialog modally for a list of files or of directories; the kind chosen
// (AbstractEnumerated, AbstractParallel) with the values, or 0 when no list is to be built.
// The dialog is closed for good afterwards.
int ChooseAbstractList(bool directories, TAbstractListParams& params);

#pragma once
// The list-item dialog "Выбор файла по номеру элемента списка": the archive window picks one item
// of the left or right file list by its number, typed or clicked in the list window.
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

class TFormSelectList : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectList(QWidget* parent = nullptr);
  ~TFormSelectList() override;

  QLineEdit* edListItem = nullptr;  // the item number; "-1": the current item of the run
  QRadioButton* rbListType0 = nullptr;  // "Левый список"
  QRadioButton* rbListType1 = nullptr;  // "Правый список"
  QPushButton* bbShowList = nullptr;    // "Задать номер по списку"
  QPushButton* bbRunSelect = nullptr;   // "Выбрать"
  QPushButton* bbCancel = nullptr;      // "Выйти"
  QStatusBar* sbMesg = nullptr;

  // The chosen list (0 left, 1 right) and the number in edListItem (0 when it is none).
  int ListSide() const;
  int ItemNumber() const;

  void edListItemChange();
  void bbShowListClick();
  void bbRunSelectClick();

  // mrAbort frees the dialog; other results hide it.
  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
};

// The dialog if it exists.
extern TFormSelectList* FormSelectList;
TFormSelectList* GetFormSelectList();

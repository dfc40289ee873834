#pragma once
// Controls of the list windows' dialogs: named labels, edits and buttons with their Russian
// texts, and the radio group ("rg" + name): a group box holding one radio button per item and
// telling the index of the checked one, as the translation of windows expects it.
#include <QButtonGroup>
#include <QGroupBox>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent);
QLineEdit* NamedEdit(const char* name, const char* text, QWidget* parent);
QPushButton* NamedButton(const char* name, const char* text, QWidget* parent);

class TRadioGroup : public QGroupBox {
 public:
  // items: the Russian texts of the buttons; index: the item checked at first (-1 none).
  TRadioGroup(const char* name, const char* title, const std::vector<const char*>& items, int index,
              QWidget* parent = nullptr);
  int ItemIndex() const { return Buttons->checkedId(); }
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const;
  // Emits idToggled / idClicked with the item's index.
  QButtonGroup* Buttons = nullptr;
};

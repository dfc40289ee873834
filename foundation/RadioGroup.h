#pragma once
// The radio group of the dialogs ("rg" + name): a group box holding one radio
// button per item and telling the index of the checked one, as the translation of windows
// expects it.
#include <QButtonGroup>
#include <QGroupBox>
#include <vector>

class QRadioButton;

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

/*
 * Small builders for dialog widgets: each converts the caption with ToQt and sets the object name
 * by which the widget can be found later. TRadioGroup adds a column of radio buttons whose ids in
 * the button group are their positions, so selecting and looking up work by item index.
 */
#include "lists/ListControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/TextBoundary.h"

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(ToQt(text), parent);
  label->setObjectName(QLatin1StringView(name));
  return label;
}

QLineEdit* NamedEdit(const char* name, const char* text, QWidget* parent) {
  auto* edit = new QLineEdit(ToQt(text), parent);
  edit->setObjectName(QLatin1StringView(name));
  return edit;
}

QPushButton* NamedButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(ToQt(text), parent);
  button->setObjectName(QLatin1StringView(name));
  return button;
}

TRadioGroup::TRadioGroup(const char* name, const char* title, const std::vector<const char*>& items, int index,
                         QWidget* parent)
    : QGroupBox(ToQt(title), parent) {
  setObjectName(QLatin1StringView(name));
  Buttons = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* button = new QRadioButton(ToQt(items[static_cast<size_t>(i)]), this);
    // The explicit id ties the button to its item: the third item has id 2, and Item(2) returns
    // it.
    Buttons->addButton(button, i);
    layout->addWidget(button);
  }
  // An index without a button, such as -1, checks nothing and leaves the group without a choice.
  SetItemIndex(index);
}

void TRadioGroup::SetItemIndex(int index) {
  if (QRadioButton* button = Item(index)) button->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const { return qobject_cast<QRadioButton*>(Buttons->button(index)); }

/*
 * Builds a column of radio buttons whose group ids are their positions in items, so the checked id
 * is the item index.
 */
#include "foundation/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/TextBoundary.h"

TRadioGroup::TRadioGroup(const char* name, const char* title, const std::vector<const char*>& items, int index,
                         QWidget* parent)
    : QGroupBox(ToQt(title), parent) {
  setObjectName(QLatin1StringView(name));
  Buttons = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* button = new QRadioButton(ToQt(items[static_cast<size_t>(i)]), this);
    // The explicit id matters: left to itself, QButtonGroup gives negative ids from -2 down.
    Buttons->addButton(button, i);
    layout->addWidget(button);
  }
  SetItemIndex(index);
}

void TRadioGroup::SetItemIndex(int index) {
  // An index without a button, such as -1, changes nothing.
  if (QRadioButton* button = Item(index)) button->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const { return qobject_cast<QRadioButton*>(Buttons->button(index)); }

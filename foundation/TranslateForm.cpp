/*
 * Puts English texts into a window's controls in place. TranslateForm handles the title, then
 * passes each object below the window to TranslateComponent, which picks a helper by the start of
 * the object's name; the helper reads the present text, looks it up through Caption or Item and
 * writes it back. The controls themselves hold the only state, so the Russian text is gone once
 * replaced, and a text the glossary lacks is written back as it was.
 */
#include "foundation/TranslateForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include "foundation/ControlKeys.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

// The English text of a caption, or the caption itself when the glossary lacks it.
QString Caption(const QString& text) {
  std::string english = LookupGlossary(InterfaceGlossary, FromQt(text));
  return english.empty() ? text : ToQt(english);
}

// A list item: its English text passed once more through TranslateStr.
QString Item(const QString& text) {
  std::string english = LookupGlossary(InterfaceGlossary, FromQt(text));
  // The second pass matters when the English text is itself a Russian part: with "A=B" and "B=C"
  // in the glossary and InterfaceLang "EN", a list item "A" becomes "C", where Caption would give
  // "B".
  return english.empty() ? text : ToQt(TranslateStr(english));
}

// The class decides which text is set; an object of another class is left alone, whatever its
// name.
void TranslateCaption(QObject* obj) {
  if (auto* menu = qobject_cast<QMenu*>(obj)) {
    menu->setTitle(Caption(menu->title()));
  } else if (auto* action = qobject_cast<QAction*>(obj)) {
    action->setText(Caption(action->text()));
  } else if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
    button->setText(Caption(button->text()));
  } else if (auto* label = qobject_cast<QLabel*>(obj)) {
    label->setText(Caption(label->text()));
  } else if (auto* group = qobject_cast<QGroupBox*>(obj)) {
    group->setTitle(Caption(group->title()));
  }
}

void TranslateTabSheet(QObject* obj) {
  auto* page = qobject_cast<QWidget*>(obj);
  // QTabWidget keeps its pages in an inner stacked widget, so the page's direct parent is not the
  // tab widget and the search climbs. It ends at the nearest one, even if the page is not among
  // its tabs.
  for (QObject* p = obj ? obj->parent() : nullptr; page && p; p = p->parent()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      int index = tabs->indexOf(page);
      if (index >= 0) tabs->setTabText(index, Caption(tabs->tabText(index)));
      return;
    }
  }
}

void TranslateComboItems(QComboBox* box) {
  // Selection and typed text are taken before the items change, since resetting the index can
  // overwrite the edit line. The blocker keeps the box's handlers from taking the translation for
  // a choice by the user.
  const int selected = box->currentIndex();
  const QString typed = box->isEditable() ? box->currentText() : QString();
  const QSignalBlocker block(box);
  for (int i = 0; i < box->count(); ++i) box->setItemText(i, Item(box->itemText(i)));
  box->setCurrentIndex(selected);
  // With an item selected the line shows its translated text; with none (-1) the typed text is put
  // back.
  if (box->isEditable()) box->setEditText(selected >= 0 ? box->itemText(selected) : typed);
}

void TranslateRadioGroup(QObject* obj) {
  if (auto* group = qobject_cast<QGroupBox*>(obj)) {
    group->setTitle(Caption(group->title()));
    for (QRadioButton* radio : group->findChildren<QRadioButton*>()) radio->setText(Item(radio->text()));
    return;
  }
  // A radio group of our own: the same through its properties.
  QVariant title = obj->property("title");
  // The validity test matters: setProperty on an object without such a property would add a
  // dynamic one.
  if (title.isValid()) obj->setProperty("title", Caption(title.toString()));
  QVariant items = obj->property("items");
  if (items.isValid()) {
    // The index is read before the list is replaced and set again afterwards, because a new list
    // may reset the selection.
    QVariant selected = obj->property("itemIndex");
    QStringList list = items.toStringList();
    for (QString& item : list) item = Item(item);
    obj->setProperty("items", list);
    if (selected.isValid()) obj->setProperty("itemIndex", selected);
  }
}

void TranslateFilter(QObject* obj) {
  QVariant filter = obj->property("filter");
  // The filter is looked up as one string, so the glossary needs a line for the whole of it, masks
  // and "|" included.
  if (filter.isValid()) obj->setProperty("filter", Caption(filter.toString()));
}

void TranslateComponent(QObject* obj) {
  const QString name = obj->objectName();
  // The comparison minds letter case. No prefix below begins another ("cmbMode" does not start
  // with "cb"), so a new one must keep to that or be tested before the shorter one.
  auto starts = [&name](const char* prefix) { return name.startsWith(QLatin1StringView(prefix)); };
  if (starts("bb")) {
    TranslateCaption(obj);
  } else if (starts("sb")) {
    if (!name.contains(QLatin1StringView("sbMesg")) && !name.contains(QLatin1StringView("sbVer")) &&
        !name.contains(QLatin1StringView("sbHor")))
      TranslateCaption(obj);
  } else if (starts("lb") || starts("gb") || starts("cb") || starts("rb")) {
    TranslateCaption(obj);
  } else if (starts("ts")) {
    TranslateTabSheet(obj);
  } else if (starts("cmb")) {
    if (auto* box = qobject_cast<QComboBox*>(obj)) TranslateComboItems(box);
  } else if (starts("rg")) {
    TranslateRadioGroup(obj);
  } else if (starts("hm") || starts("pm")) {
    TranslateCaption(obj);
  } else if (starts("fcb")) {
    TranslateFilter(obj);
  }
}

}  // namespace

// The search covers all depths, so the controls of dialogs owned by the window are translated too,
// but not the titles of those dialogs.
void TranslateForm(QWidget* window) {
  if (!window) return;
  // The keyboard layout's mark at a title's end is not part of the caption: the caption is
  // looked up without it and the mark stays.
  QString title = window->windowTitle();
  const bool marked = title.endsWith(LayoutStateMark());
  if (marked) title.chop(LayoutStateMark().size());
  window->setWindowTitle(Caption(title) + (marked ? LayoutStateMark() : QString()));
  // Every object the window owns, in a stable order (depth first, in creation order).
  for (QObject* obj : window->findChildren<QObject*>()) TranslateComponent(obj);
}

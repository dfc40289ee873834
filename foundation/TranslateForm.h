#pragma once
// Translation of a whole window to English by the name prefixes of its controls. Windows call it
// on activation when InterfaceLang is "EN"; it does not test the language itself.
class QWidget;

// Translates the window's caption and, in the order of its children, every control whose
// objectName begins with one of the prefixes (the first that fits decides):
//   "bb", "sb" (not names holding "sbMesg", "sbVer" or "sbHor"), "lb", "gb", "cb", "rb":
//        the text of a button or label, the title of a group box;
//   "ts": the tab text of the page in its QTabWidget;
//   "cmb": the items of a combo box (the selected index is kept; text typed by the user stays);
//   "rg": a radio group: a QGroupBox's title and its radio buttons, or a widget with the
//         properties "title" (QString), "items" (QStringList) and "itemIndex" (int);
//   "hm", "pm": the text of a menu action (the title of a QMenu);
//   "fcb": the property "filter" (QString, descriptions and masks joined by "|").
// Texts are looked up directly in InterfaceGlossary; a text it lacks stays. Tool tips are not
// touched: windows translate their hints where they show them. A null window does nothing.
void TranslateForm(QWidget* window);

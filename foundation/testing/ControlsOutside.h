#pragma once
// What a window shows outside one of its tables, to see that keys typed into the table changed
// nothing else: every check box and radio button, field, drop-down box, number box, memo, the
// current cell of every other list and the page of every tab widget, one a line. The window
// tests and the checks on a real X server read it before and after the keys.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The description of window without table (its widgets, an editor laid over its cells among
// them) and the controls named in skip with what they hold (those that tell what the table
// holds, as its row count).
inline std::string ControlsOutside(QWidget* window, const std::vector<QWidget*>& table,
                                   const std::set<std::string>& skip = {}) {
  const auto inTable = [&table](const QWidget* w) {
    return std::any_of(table.begin(), table.end(), [w](const QWidget* t) { return t == w || t->isAncestorOf(w); });
  };
  const auto skipped = [&skip](const QWidget* w) {
    for (; w; w = w->parentWidget())
      if (skip.count(w->objectName().toStdString())) return true;
    return false;
  };
  std::ostringstream out;
  int n = 0;
  // (Numbered among the widgets outside the table: an editor the table opens shifts no number.)
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (inTable(w)) continue;
    ++n;
    if (skipped(w)) continue;
    const std::string name = w->objectName().isEmpty() ? "#" + std::to_string(n) : w->objectName().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
      out << name << " checked " << b->isChecked() << "\n";
    else if (auto* e = qobject_cast<QLineEdit*>(w))
      out << name << " [" << e->text().toStdString() << "]\n";
    else if (auto* c = qobject_cast<QComboBox*>(w))
      out << name << " " << c->currentIndex() << " of " << c->count() << " [" << c->currentText().toStdString() << "]\n";
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
      out << name << " [" << p->toPlainText().toStdString() << "]\n";
    else if (auto* t = qobject_cast<QTextEdit*>(w))
      out << name << " [" << t->toPlainText().toStdString() << "]\n";
    else if (auto* v = qobject_cast<QAbstractItemView*>(w))
      out << name << " at " << v->currentIndex().row() << "," << v->currentIndex().column() << "\n";
    else if (auto* tabs = qobject_cast<QTabWidget*>(w))
      out << name << " page " << tabs->currentIndex() << "\n";
  }
  return out.str();
}

// The lines of two descriptions that differ, each as "before  ->  after".
inline std::string ChangedControls(const std::string& before, const std::string& after) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) v.push_back(line);
    return v;
  };
  const std::vector<std::string> a = lines(before), b = lines(after);
  std::string out;
  for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::string x = k < a.size() ? a[k] : "", y = k < b.size() ? b[k] : "";
    if (x != y) out += "\n  " + x + "  ->  " + y;
  }
  return out;
}

// The keyboard is with the table: the widget that has it is one of the table's widgets or inside
// one, in the table's window.
inline bool KeyboardInTable(const std::vector<QWidget*>& table) {
  QWidget* focus = QApplication::focusWidget();
  return focus && !table.empty() && QApplication::activeWindow() == table.front()->window() &&
         std::any_of(table.begin(), table.end(), [focus](QWidget* w) { return w == focus || w->isAncestorOf(focus); });
}

// The table of every window's typed work (foundation/UnsavedWorkTable.h) held to the program: the walk
// that makes every window of the program meets no window missing from the table, the table names
// no window the program does not make, and a window with a field a user types into (a line, a
// memo, a table cell, an editable drop-down or number box) is not listed as one without fields.
// That every work of the table meets every end of the program is held by ProgramEnd_test.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QMenu>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSet>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EveryWindow.h"
#include "app/Registration.h"
#include "foundation/UnsavedWorkTable.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/Startup.h"
#include "foundation/testing/TestSupport.h"

namespace {

using namespace every_window;

class UnsavedWorkTable : public TEveryWindowTest {};

TEST_F(UnsavedWorkTable, EveryWindowIsInTheTableAndAWindowWithFieldsIsNotListedWithout) {
  // Every window of the program as it makes them: the window classes shown and their fields.
  std::map<std::string, std::vector<std::string>> windows;
  const auto meet = [&windows](const std::function<QWidget*()>& open) {
    const QWidgetList existing = QApplication::topLevelWidgets();
    const QSet<QWidget*> before(existing.begin(), existing.end());
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    // The window itself and any other it made in its turn (the start menu's splash ...).
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (before.contains(w) || !w->isWindow() || qobject_cast<QMenu*>(w)) continue;
      const std::string name = w->metaObject()->className();
      if (name.rfind("Q", 0) == 0) continue;  // Qt's own (a message box, a completer's list)
      std::vector<std::string>& fields = windows[name];
      for (const std::string& f : TypedFields(w)) fields.push_back(f);
    }
  };
  for (const auto& [name, open] : AccessorWindows()) {
    SCOPED_TRACE(name);
    meet(open);
  }
  QPrinter printer;
  for (const auto& open : WindowsMadeWithoutAccessor(printer)) meet(open);
  ASSERT_GT(windows.size(), 60u);

  std::map<std::string, std::vector<TWorkKept>> table;
  for (const TWindowWork& w : WindowsWork()) {
    EXPECT_NE(std::string(w.Work), "") << w.WindowClass << " says nothing of its work";
    table[w.WindowClass].push_back(w.Kept);
  }
  for (const auto& [name, fields] : windows) {
    const auto listed = table.find(name);
    std::string shown;
    for (const std::string& f : fields) shown += "\n  " + f;
    if (listed == table.end()) {
      ADD_FAILURE() << name << " is not in the table of unsaved work; its fields:" << shown;
      continue;
    }
    const bool onlyWithout = std::all_of(listed->second.begin(), listed->second.end(),
                                         [](TWorkKept k) { return k == TWorkKept::NoFields; });
    EXPECT_FALSE(onlyWithout && !fields.empty()) << name << " is listed without fields but has:" << shown;
  }
  // No window of the table that the program does not make.
  for (const auto& [name, kinds] : table) EXPECT_TRUE(windows.count(name)) << name << " is made by no window of the walk";
  // The walk reaches every window class of the sources that is a window of its own.
  for (const std::string& c : WindowClassesOfTheSources())
    if (table.count(c)) {
      EXPECT_TRUE(windows.count(c)) << c;
    }
}

}  // namespace

#pragma once
// Under test, a window of the program shown with a field a user types into must be in the table
// of unsaved work (UnsavedWorkTable.h), and one the table lists only as having no fields must
// have none: whichever test or display check shows such a window first fails. The check looks at
// each window as it is shown (an event filter on the application object), so a window that no
// list of classes names, a dialog built on the spot included, is met where it happens.
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The fields of a window a user types into, each as its class and object name: line edits (not
// those inside a drop-down or a number box, which count as that box), memos, item views whose
// cells can be edited (an empty table's too), editable drop-downs and number boxes; read-only ones
// and those of another window inside it left out.
std::vector<std::string> TypedFields(QWidget* window);
// Why the window as shown now breaks the rule (empty when it does not): the name it is known by in
// the table, and the fields it has. Menus, tool tips and pop-ups are parts of their window; the
// UI port's Qt dialogs take what is typed at once; a window of a Qt class without a parent is a
// test's own.
std::string ShownWindowFault(QWidget* window);
// How the run at hand fails: a test program's test fails with the reason.
void SetShownWindowFailure(std::function<void(const std::string& why)> fail);
// Installs the check on the application object, once, when a failure is set or the process runs
// under test (KORVIX_TEST_MODE, which CTest sets for every test: a program a test started then
// ends at once, the reason on the console).
void WatchShownWindows();

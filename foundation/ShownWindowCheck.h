#pragma once
// Under test, a window of the program shown with a field a user types into must be in the table
// of unsaved work (UnsavedWorkTable.h), and one the table lists only as having no fields must
// have none: whichever test or display check shows such a window first fails. The check looks at
// each window as it is shown (an event filter on the application object), so a window that no
// list of classes names, a dialog built on the spot included, is met where it happens; a field
// made after the window was shown (a tab filled when it is first opened) is met as it is typed
// into, and every window on the screen is looked at again at each end of the program.
//
// The table's word that a window's fields pass (a value taken at once) is not taken on trust: at
// every end of the program under test (a close that asks, a signal, the X server's end) each
// window on the screen that registers no work of its own (UnsavedWork.h) and that the table does
// not say keeps its fields otherwise is asked whether a field of it holds text typed into it and
// not yet taken; one that does fails the run, whatever its name.
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The fields of a window a user types into, each as its class and object name: line edits (not
// those inside a drop-down or a number box, which count as that box), memos, item views whose
// cells can be edited (an empty table's too, whichever it lacks, rows or columns), editable
// drop-downs and number boxes, and a widget of the program's own class that takes the keyboard;
// read-only ones and those of another window inside it left out.
std::vector<std::string> TypedFields(QWidget* window);
// Why the window as shown now breaks the rule (empty when it does not): the name it is known by in
// the table, and the fields it has. Menus, tool tips and pop-ups are parts of their window; the
// UI port's Qt dialogs take what is typed at once. A window is known by its own class, also when
// that class does not declare itself to Qt's meta-object system; one of a Qt class built on the
// spot by its object name, with or without a parent, unless a test said it is its own
// (TestsOwnWindow).
std::string ShownWindowFault(QWidget* window);
// Why the window holds typed work nobody will be asked about at the end of the program: the fields
// typed into since it was shown whose text is not what it was before the typing (a widget of the
// program's own class: typed into at all). Empty when none.
std::string TypedTextNotTaken(QWidget* window);
// A window a test builds for itself without a parent (a host for a field under test): the check
// passes it by.
void TestsOwnWindow(QWidget* window);
// How the run at hand fails: a test program's test fails with the reason.
void SetShownWindowFailure(std::function<void(const std::string& why)> fail);
// Installs the check on the application object, once, when a failure is set or the process runs
// under test (KORVIX_TEST_MODE, which CTest sets for every test: a program a test started then
// ends at once, the reason on the console).
void WatchShownWindows();
// At an end of the program, while the check is installed: every window on the screen looked at
// again, and each whose fields the table lets pass asked whether it holds typed text not taken
// (TypedTextNotTaken); a fault fails the run.
void LookAtWindowsAtProgramEnd();

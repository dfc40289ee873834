// Test entry of the window test programs: a QApplication on the offscreen platform, a fresh
// program folder, the queued UI port, and the shared state put back before each test; after each
// test every window is freed and the mouse buttons and keys a test left pressed are let go. A
// window shown with fields that the table of unsaved work does not name fails the test that
// shows it (ShownWindowCheck.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/ControlKeys.h"
#include "foundation/ProcessStart.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/WindowsAtRest.h"

int main(int argc, char** argv) {
  return RunTestProgram(
      argc, argv,
      [&] {
        QApplication app(argc, argv);
        StartKorvixProcess();
        // The rules the program's start puts on every window's controls.
        KeepTypedTextOfDropDowns();
        SetShownWindowFailure([](const std::string& why) { ADD_FAILURE() << why; });
        WatchShownWindows();
        SetUiPort(std::make_unique<QueuedUiPort>());
        return RUN_ALL_TESTS();
      },
      [] { PutWindowsAtRest(); });
}

#pragma once
// Helpers shared by the test programs.
#include <functional>
#include <string>

#include "foundation/UiPort.h"

// The queued UI port every test program runs with (cleared before each test).
QueuedUiPort& TestUi();

// The common start of a test program: the offscreen platform, a fresh program folder
// (KORVIX_HOME, unless KORVIX_HOME_KEEP is set), the test framework and the listener that puts
// the shared state back before each test; then withApplication makes the application object
// and runs the tests.
int RunTestProgram(int argc, char** argv, const std::function<int()>& withApplication);

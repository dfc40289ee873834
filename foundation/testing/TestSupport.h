#pragma once
// Helpers shared by the test programs.
#include <functional>
#include <string>

#include "foundation/UiPort.h"

// The queued UI port every test program runs with (a fresh one for each test).
QueuedUiPort& TestUi();

// The common start of a test program: the offscreen platform, a fresh program folder
// (KORVIX_HOME, unless KORVIX_HOME_KEEP is set), the test framework and the listener that starts
// each test from the program's start state: a program folder of its own, the environment and
// working directory of the start, the shared state and the libraries' kept cells
// (foundation/StartState.h) put back, a fresh queued UI port. afterEachTest lets go of what the
// program's kind of application keeps besides (windows, the state of the input devices); it runs
// after each test and, for what a test left anyway, before the next. withApplication makes the
// application object and runs the tests.
int RunTestProgram(int argc, char** argv, const std::function<int()>& withApplication,
                   const std::function<void()>& afterEachTest = {});

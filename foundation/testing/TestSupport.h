#pragma once
// Helpers shared by the test programs.
#include <string>

#include "foundation/UiPort.h"

// The queued UI port every test program runs with (cleared before each test).
QueuedUiPort& TestUi();

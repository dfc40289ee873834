#pragma once
// Between two window tests: every window a test made or left open is freed (its get-or-create
// accessor makes a new one for the next test), the mouse buttons and keyboard modifiers a test
// left pressed are let go (a click that hid its widget never delivers its release, and the
// application would report the button held to every later key), the clipboard is emptied and a
// busy cursor taken away.
void PutWindowsAtRest();

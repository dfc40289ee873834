#pragma once
// Every window of the program and the typed work it can hold, with how that work meets the
// program's end (foundation/UnsavedWork.h). A window that holds work the user typed (a text, a
// table, a letter) registers it while it lives: the program's end by a close (its own, "Завершить
// работу", the page block's or the window manager's) asks its question first, "Отмена" keeping
// the program with the work on the screen, and a signal or the X server's end keeps the work in
// a recovery file named on the console, which the next start offers. The other windows say why
// nothing of theirs needs that: their fields are settings kept where the window keeps them, a
// value taken at once, or they have none.
//
// The tests hold the table to the program: every window shown under test is looked at as it is
// shown (ShownWindowCheck.h) and fails the run when it has a field a user types into and the
// table does not name it, or names it only as one without fields; every window the program makes
// is walked and found in the table, and every work of the table is typed into and the program
// ended each way. A window of a Qt class built on the spot is named in the table by its object
// name.
#include <vector>

enum class TWorkKept {
  Asked,       // typed work: asked about at each end, kept in a recovery file at a signal
  InSettings,  // what is typed is kept where the window keeps it ("Korvix.ini", its own file)
  Passing,     // a value or a choice used at once (a number to go to, a word to look up, options)
  NoFields,    // nothing is typed into it
};

struct TWindowWork {
  const char* WindowClass;  // the window's class name (or the object name of one built on the spot)
  const char* Work;         // the work it holds (a short name the tests use), or why none
  TWorkKept Kept;
};

const std::vector<TWindowWork>& WindowsWork();

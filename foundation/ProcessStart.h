#pragma once
// What the program sets for the whole process before its first window. The program, every test
// program (engine and windows), the benchmarks and the screen-picture tool call it alike, right
// after they make their application object, so that a test draws, reads and writes under the
// settings the program runs with, and a fault that depends on them shows in the tests too.
//
// What it sets:
// - numbers: the application object takes the C library's locale from the environment, so a
//   Russian locale would make the engines' number texts (strtod, printf) read and write a
//   decimal comma; the program's numbers are read and written with a point, as in its tests.
// - Qt's own texts (its dialogs and standard buttons): Qt's Russian catalogue under the Russian
//   interface, the one a process starts with (QtLanguage.h).
// What it leaves as the environment gives it, and why:
// - Qt's glyph cache (QT_MAX_CACHED_GLYPH_SIZE): Qt's font engine keeps pictures of letters up to
//   64 pixels whatever that variable says, so a larger value only makes the paint engine look
//   for letters that are not there and draw nothing. The program sets none, and the page
//   pictures of the typesetting fill their large letters from outlines whatever is set.
void StartKorvixProcess();

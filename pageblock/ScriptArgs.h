#pragma once
// The arguments a replayed script hands to the operations it presses: the interpreter sets them
// from the script's lines, the operations read them while ScriptRunning is set instead of asking.
#include <string>

// The step codes written after ">НАЧАТЬ" (": 11: 11: 22"), used up one by one by the run.
extern std::string ScriptStepCodes;
// The step code taken last from ScriptStepCodes.
extern int ScriptOperKind;
// A text argument: the short name of an output or summary file, the target of a saved protocol.
extern std::string ScriptArgText;
// A file argument: the user code table of the code page ("Задать таблицу перекодировки" sets it
// while a script is recorded).
extern std::string ScriptArgFiles;

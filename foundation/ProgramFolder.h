#pragma once
// The program folder holds every file of the program's own: settings, glossaries, protocols,
// work and pause files, the lock. It is $KORVIX_HOME when set, else the executable's folder.
#include <string>

// The program folder as a Windows-1251 path ending with "/".
std::string ProgramDir();
// A file of the program folder: ProgramDir() + name.
std::string ProgramFile(const std::string& name);
// Forget the cached folder (tests change KORVIX_HOME between cases).
void ResetProgramDirForTests();

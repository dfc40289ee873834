#pragma once
// The program folder holds every file of the program's own: settings, glossaries, protocols,
// work and pause files, the lock. It is $KORVIX_HOME when set; else the executable's folder when
// the program can write there; else $XDG_DATA_HOME/korvix (default ~/.local/share/korvix),
// made on first start. A folder other than the executable's is filled at every start with the
// data files that lie beside the executable, never overwriting a file the user already has there.
#include <string>

// The program folder as a Windows-1251 path ending with "/".
std::string ProgramDir();
// A file of the program folder: ProgramDir() + name.
std::string ProgramFile(const std::string& name);
// Forget the cached folder (tests change KORVIX_HOME between cases).
void ResetProgramDirForTests();

// The rule itself, on its inputs (Windows-1251 paths; empty: not set): the folder it chooses,
// ending with "/", and whether it is the per-user data folder that must be made and filled.
struct TProgramFolderChoice {
  std::string Dir;
  bool PerUser = false;
};
TProgramFolderChoice ChooseProgramFolder(const std::string& korvixHome, const std::string& exeDir, bool exeDirWritable,
                                         const std::string& xdgDataHome, const std::string& home);
// Makes the folder `to` (with its parents) and copies into it the data files of `from`: those
// that the build's list "KorvixData.lst" in `from` names; without that list, its folders and
// the files that are not programs, at every depth. A file that `to` already has is kept as it
// is. False when `to` cannot be made.
bool FillProgramFolder(const std::string& from, const std::string& to);
// Why the program folder cannot hold the program's files (it is missing, not a folder, not
// writable): the system's text for the error; empty when nothing is wrong with it.
std::string ProgramFolderProblem(const std::string& dir);

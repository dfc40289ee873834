#pragma once
// The files of the libraries the program uses, through the door (foundation/FileDoor.h).
#include <string>

// SQLite makes, opens for writing and removes a store's file and its journal by the C library's
// calls of its own; once this is called (before a store is opened; again costs nothing), it makes
// them through the door's own calls, each marked for itself, so the file guard sees the program's
// database files go through the door as every other file does.
void DatabaseFilesThroughTheDoor();

// The folder of the program's own for the temporary files a library makes and removes at once
// (the workbook library's parts before they are packed): "korvix-library-<process>" in the
// system's temporary folder, made on the first call, gone with the process (one a killed process
// left goes with the next process's). Empty where it cannot be made. The file guard lets the
// library's calls there be: nothing but those temporaries stands in it.
std::string LibraryTempFolder();

#pragma once
// Files the comparison tests compare, written into the test's program folder.
#include <string>

#include "editor/StrucRec.h"

// Writes the bytes to the program folder's file of that name and returns its full name.
std::string WriteProgramFile(const std::string& name, const std::string& bytes);

// The bytes of a file (empty when it cannot be read).
std::string Bytes(const std::string& file);
// A comparison test starts afresh: no settings, no protocol, the protocol's time fixed, empty
// comparison and editor records, and a page of three pairs (screen rows 0-1, 3-4, 6-7).
void ResetCompareTest();

// Loads the bytes into the record as the editor loads a file (written as the program folder's
// file of that name, in that code page), the view at the text's start, the caret on its first
// character and no search run yet. Returns the file's full name; empty when it did not load.
std::string OpenForSearch(TStrucRec& rec, const std::string& name, const std::string& bytes,
                          const std::string& codePage = "WIN");

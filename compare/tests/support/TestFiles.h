#pragma once
// Files the comparison tests compare, written into the test's program folder.
#include <string>

// Writes the bytes to the program folder's file of that name and returns its full name.
std::string WriteProgramFile(const std::string& name, const std::string& bytes);

#pragma once
// The lines of a text fed through the line interpreter as the run driver feeds them, for the
// tests of whole tables: per line, pass after pass until the line is finished; lines of an open
// edit block go into the block as well.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Compiles a table of (search, replacement) rows into the run's compiled lists; false after the
// compiler's messages.
bool CompileTableRows(std::initializer_list<std::pair<const char*, const char*>> rows);

// The driver's row restart: a pending jump (cleared with clearJump), else the first row of the
// open group.
void RestartTableRow(bool clearJump);

// Feeds the input and gives the output lines. apply makes one pass over the run record's line
// (true: a context was found); afterLine sees the state after each line; finds, when given,
// receives the number of finds per line (index = line number).
std::vector<std::string> DriveTableLines(const std::function<bool(std::string&)>& apply,
                                         const std::vector<std::string>& input,
                                         const std::function<void(int)>& afterLine = {},
                                         std::vector<int>* finds = nullptr);

#pragma once
// A file-system name that Windows-1251 cannot hold, written so that a message can name it.
#include <string>
#include <vector>

// A file-system name (UTF-8 bytes) as a message names it in Windows-1251: each character the
// code page lacks is written as its Unicode number ("<U+65E5>"), each byte that is no UTF-8 as
// its value ("<xFF>"), so that a name the program cannot take is still named exactly. For
// messages only: such a text never stands for a file name.
std::string NameForMessage(const std::string& utf8);
// The same name as a message box shows it (UTF-8): each character as itself, each byte that is
// no UTF-8 as its value ("<xFF>").
std::string NameForShowing(const std::string& utf8);

// A heading and the names under it, a line each: a long list is cut after its first 20 names
// (the message stays on the screen whole) and ends with "..." and totalLabel with the count.
std::string NameListText(const std::string& heading, const std::vector<std::string>& names,
                         const std::string& totalLabel);

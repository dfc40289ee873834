#pragma once
// Text helpers the file utilities, the split and join and the shell file operation share:
// translation of their messages, Russian lower case, the control-character test, blank
// trimming and ";"-lists.
#include <string>
#include <vector>

namespace fileops {
// An interface text in the current interface language.
std::string Tr(const std::string& text);
// Lower case of Windows-1251 text, Russian letters included.
std::string LowerRu(const std::string& text);
// Latin letters lower-cased, everything else kept (file names in I/O error messages).
std::string LowerLatin(const std::string& text);
// True when the bytes hold a control character or a byte from 127 to 191 other than Ё and ё.
bool HasControlBytes(const char* data, size_t size);
// Blanks and control characters up to 32 removed at both ends.
std::string TrimBlanks(const std::string& text);
// The items of a ";"-list, as written (an empty text gives one empty item).
std::vector<std::string> SplitAtSemicolons(const std::string& list);
}  // namespace fileops

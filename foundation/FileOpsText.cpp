/*
 * Stateless helpers that work byte by byte on one-byte Windows-1251 text; the arguments stay as
 * they are, and Tr hands its text back unchanged.
 */
#include "foundation/FileOpsText.h"

#include "foundation/CodeTables.h"

namespace fileops {

std::string Tr(const std::string& text) { return text; }

std::string LowerRu(const std::string& text) { return LowerCaseRu(text); }

std::string LowerLatin(const std::string& text) {
  std::string r = text;
  for (char& ch : r)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return r;
}

bool HasControlBytes(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    // A tab (9) counts as a control byte too; only CR and LF are let through.
    if (c < 32 && c != '\r' && c != '\n') return true;
    if (c >= 127 && c <= 191 && c != 168 && c != 184) return true;
  }
  return false;
}

std::string TrimBlanks(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::vector<std::string> SplitAtSemicolons(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t p = list.find(';', start);
    if (p == std::string::npos) {
      items.push_back(list.substr(start));
      return items;
    }
    items.push_back(list.substr(start, p - start));
    // After a closing ";" start equals the size, where find gives npos and substr an empty text:
    // "a;" splits into "a" and "".
    start = p + 1;
  }
}

}  // namespace fileops

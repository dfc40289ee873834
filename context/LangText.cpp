/*
 * Returns changed copies of text, and reads integers strictly from the whole string.
 */
#include "context/LangText.h"

#include <charconv>

#include "foundation/TextHelpers.h"

std::string LowerAscii(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool ParseIntText(const std::string& s, int& value) {
  size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) i = 1;
  if (!IsDigits(s.substr(i))) return false;
  // from_chars takes a leading minus but no plus, so "+5" is read from the "5".
  const char* b = s.data() + (s[0] == '+' ? 1 : 0);
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string QuoteAlways(const std::string& s) { return "\"" + s + "\""; }

std::string Unquote(const std::string& s) {
  // The length check keeps a lone quote from counting as both ends.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

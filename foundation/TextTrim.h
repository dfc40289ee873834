#pragma once
// Trimming as the program does it everywhere: blanks and control characters (codes 0..32) at
// the ends are dropped; Cyrillic letters (codes above 127) are never touched.
#include <string>
#include <string_view>

inline bool IsTrimChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view TrimLeftView(std::string_view s) {
  while (!s.empty() && IsTrimChar(s.front())) s.remove_prefix(1);
  return s;
}
inline std::string_view TrimRightView(std::string_view s) {
  while (!s.empty() && IsTrimChar(s.back())) s.remove_suffix(1);
  return s;
}
inline std::string_view TrimView(std::string_view s) { return TrimRightView(TrimLeftView(s)); }

inline std::string TrimLeftText(const std::string& s) { return std::string(TrimLeftView(s)); }
inline std::string TrimRightText(const std::string& s) { return std::string(TrimRightView(s)); }
inline std::string TrimText(const std::string& s) { return std::string(TrimView(s)); }

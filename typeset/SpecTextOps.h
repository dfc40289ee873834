/*
 * Tests a string for given parts and cuts them out in place, leaving it unchanged when the part is
 * absent.
 */
#pragma once
// Small plain-substring tests and edits of marked-up text, as the tags of the special set are
// recognised: exactly, case mattering.
#include <initializer_list>
#include <string>

inline bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
inline bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size is checked first, since the unsigned subtraction would wrap for a suffix longer than
  // s and compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
inline bool Holds(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
inline bool HoldsAny(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* part : parts)
    if (Holds(s, part)) return true;
  return false;
}
inline void EraseFirst(std::string& s, const std::string& part) {
  const size_t at = s.find(part);
  if (at != std::string::npos) s.erase(at, part.size());
}
inline void EraseLast(std::string& s, const std::string& part) {
  const size_t at = s.rfind(part);
  if (at != std::string::npos) s.erase(at, part.size());
}
// The search resumes at the cut, so a match joined across it stays: "ab" from "aabb" leaves "ab".
// The part must not be empty, or the loop never ends.
inline void EraseAll(std::string& s, const std::string& part) {
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}

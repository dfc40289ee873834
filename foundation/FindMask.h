#pragma once
// The find masks of directory walks (the page block's file templates, the directory manager):
// the system's find rules, kept apart from MatchesMaskList, which file lists use.
//   "*" and "?" are wildcards ("*" any run of characters, dots included; "?" one character);
//   "*", "*.*" and "?*.?*" match every name, with or without a dot;
//   a mask ending in ".*" also matches the name without an extension ("a.*" matches "a");
//   a mask ending in a single "." matches only names without a dot ("*." matches "a");
//   letters compare without regard to case, Latin and Cyrillic alike.
#include <string>

bool MatchesFindMask(const std::string& name, const std::string& mask);

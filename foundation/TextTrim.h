#pragma once
// The former names of the trims of TextHelpers.h.
#include <string>

#include "foundation/TextHelpers.h"

inline std::string TrimLeftText(const std::string& s) { return TrimLeft(s); }
inline std::string TrimRightText(const std::string& s) { return TrimRight(s); }
inline std::string TrimText(const std::string& s) { return Trim(s); }

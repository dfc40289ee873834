#pragma once
// Small text helpers of the row conditions, group expressions and block-function frame.
#include <string>

#include "foundation/TextTrim.h"

// Without the characters up to blank (control characters and blanks) at both ends.
inline std::string TrimBlanks(const std::string& s) { return TrimText(s); }
inline std::string TrimRightBlanks(const std::string& s) { return TrimRightText(s); }
// Latin letters lower-cased, every other byte kept (keywords and flags of the language).
std::string LowerAscii(const std::string& s);
// The value of an optional sign and decimal digits that fits an int; false otherwise.
bool ParseIntText(const std::string& s, int& value);
// The text in double quotes.
std::string QuoteAlways(const std::string& s);
// The text without one pair of enclosing double quotes.
std::string Unquote(const std::string& s);

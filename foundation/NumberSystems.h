#pragma once
// Integers and their written forms: binary, octal and hexadecimal digits, any base from 2 to 36,
// Roman numerals, number words in Russian and English, and letter labels (Latin and Cyrillic).
// Integers are 32-bit and not negative (0 to 2147483647); output digits are upper-case, input
// letters are taken in either case.
//
// The digit readers keep the system's habit of answering 0 for a text that is not a number of
// their base; ParseDigits tells a true 0 from an error, and the number page and the number block
// function use it.
#include <cstdint>
#include <string>
#include <vector>

// The digit alphabets.
extern const char* const OctDigits;   // "01234567"
extern const char* const HexDigits;   // "0123456789ABCDEF"
extern const char* const BaseDigits;  // "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"

// The value of text in base 2..36: true when text is not empty, every character is a digit of
// the base and the value fits into 0..2147483647.
[[nodiscard]] bool ParseDigits(int base, const std::string& text, std::int32_t& value);

std::string IntToBinStr(std::int32_t n);
std::int32_t BinStrToInt(const std::string& text);
std::string IntToOctStr(std::int32_t n);
std::int32_t OctStrToInt(const std::string& text);
std::string IntToHexStr(std::int32_t n);
std::int32_t HexStrToInt(const std::string& text);
// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);
// Four binary digits as one hexadecimal digit; anything else sets error and gives '0'.
char NibbleToHexChar(const std::string& nibble, bool& error);
// "0" stays "0"; otherwise the digits are left-padded with "0" to whole groups of four and each
// group becomes one hexadecimal digit. A character that is not "0" or "1" gives "0".
std::string BinStrToHexStr(const std::string& bin);
// Four binary digits per hexadecimal digit, leading zeros kept ("1" gives "0001"); a character
// that is not a hexadecimal digit gives "0".
std::string HexStrToBinStr(const std::string& hex);
// a to the power n (n >= 0; 1 for n = 0).
std::int64_t IntPower(std::int64_t a, int n);
// n in base 2..36; "0" for n = 0 and for a base outside 2..36.
std::string IntToBaseStr(int base, std::int32_t n);
// The index of a character in BaseDigits (letters in either case); -1 for any other character.
int BaseDigitValue(char c);
// 0 when the base lies outside 2..36 or the text is not a number of the base.
std::int32_t BaseStrToInt(int base, const std::string& text);

// The Roman numeral of n; empty for n >= 4000 and for n <= 0.
std::string IntToRoman(std::int32_t n);
// The value of a Roman numeral (upper-case letters, trimmed; empty gives 0). It is read from the
// right, one decimal position at a time; characters no position takes are ignored.
std::int32_t RomanToInt(const std::string& text);
// Only the letters I V X L C D M (upper-case), at least one.
bool IsRomanText(const std::string& text);

// The number given in decimal digits, in words: lang "Ru" or "En" (letter case ignored). The
// English words are the interface glossary's translations of the Russian ones. An empty text
// leaves words unchanged and is no error. A text that is not all digits, or a value above
// 2147483647, is refused: false, words unchanged and message holding the translated reason.
[[nodiscard]] bool NumberToWords(const std::string& digits, const std::string& lang, std::string& words,
                                 std::string& message);
// The words of one group of three digits: value a (0..999), group index i (0 units, 1 thousands,
// 2 millions ...); every word begins with a blank. Russian unless english.
std::string TripletToWords(int a, int i, bool english);

// Bijective numbering with 26 letters: 1 "a" ... 26 "z", 27 "aa", 702 "zz", 703 "aaa"; empty for
// n < 1. The Cyrillic alphabet leaves out й ш щ ъ ы ь.
std::string IntToLatinLabel(std::int32_t n);
std::string IntToCyrillicLabel(std::int32_t n);

// The items of a ";"-separated list, each trimmed of blanks. False (and no items) when an item
// holds a character other than 0-9, A-Z, a-z.
[[nodiscard]] bool SplitSemicolonList(const std::string& text, std::vector<std::string>& items);

#pragma once
// Small pure functions on Windows-1251 texts: character-class tests, counts, the line-break
// escapes of texts stored in one line, the escapes of the context language, quoting, character
// filters, number ranges, dates and the column layout of the editor's hexadecimal view.
#include <QDate>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StringList.h"

// The first place at or after from where needle stands in text, std::string_view::npos when
// none: what std::string_view::find answers. The places where the needle's first, middle and
// last bytes all stand are found sixteen at a time, so a needle whose first byte is common (a
// blank) does not stop the search at every occurrence of that byte.
size_t FindBytes(std::string_view text, std::string_view needle, size_t from);

// ---- A few bytes compared and copied in place, without a call into the C library for each:
// what a run answered find by find does many times at every find ----
// Whether a and b hold the same bytes.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
// n bytes from s to d, the two stretches apart; a long stretch goes to the C library.
inline void CopyFewBytes(char* d, const char* s, size_t n) {
  if (n > 256) {
    std::memcpy(d, s, n);
  } else if (n >= 16) {
    for (size_t i = 0; i + 16 <= n; i += 16) std::memcpy(d + i, s + i, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);  // the last bytes, over the block before them
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// ---- Trimming, as the program does it everywhere: blanks and control characters (codes
// 0..32) at the ends are dropped; Cyrillic letters (codes above 127) are never touched ----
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
inline std::string Trim(std::string_view s) { return std::string(TrimView(s)); }
inline std::string TrimLeft(std::string_view s) { return std::string(TrimLeftView(s)); }
inline std::string TrimRight(std::string_view s) { return std::string(TrimRightView(s)); }

// ---- Letter case of the language's keywords and flags: Latin letters only, every other byte
// kept (for Cyrillic, LowerCaseRu and UpperCaseRu) ----
std::string LowerAscii(const std::string& text);
std::string UpperAscii(const std::string& text);

// ---- Character classes (false for an empty text) ----
// Every character is 0-9.
bool IsDigits(const std::string& text);
// IsDigits, or "$" followed by one or more of 0-9 A-F a-f.
bool IsIntOrHex(const std::string& text);
// Every character is a digit, D E d e, or one of + , - .
bool IsFloatChars(const std::string& text);
// Every character is a digit, A-Z, a-z, "_" or a byte of 192 or more (Ё and ё are not).
bool IsIdentChars(const std::string& text);

// ---- Counts ----
// Hexadecimal digits of n without leading zeros (1 for 0; a negative n counts as its 32-bit
// two's complement, 8 digits).
int HexDigitCount(long long n);
// Decimal digits of n; 1 for n <= 9.
int DecimalDigitCount(long long n);
// 1-based position of the first non-blank; the length when all are blanks; 0 for "".
int FirstNonBlankPos(const std::string& text);
// The last n characters; empty when the text is not longer than n.
std::string RightChars(const std::string& text, int n);

// ---- Line ends and line-break escapes ----
// The text is longer than one character and ends with CR LF; with remove, that CR LF is cut.
bool EndsWithCRLF(std::string& text, bool remove);
// The text without one trailing CR LF.
std::string DropTrailingCRLF(const std::string& text);
// CR and LF written as "#13" and "#10" (mode 0) or "\0d" and "\0a" (mode 1); any other mode
// deletes them.
std::string EncodeLineBreaks(const std::string& text, int mode);
// "#13" back to CR and "#10" to LF.
std::string DecodeLineBreaks(const std::string& text);

// ---- Escapes of the context language ----
// The text read as items introduced by "$" ("$41" is the byte 41 hexadecimal, "$$" is "$");
// count receives the number of result characters, a decoded byte with the rest of its item
// counting as one.
std::string DecodeHexEscapes(const std::string& text, int& count);
// Each "\" followed by two hexadecimal digits (either case) replaced by the character of that
// code; any other "\" stays.
std::string DecodeBackslashHex(const std::string& text);
// A literal search context: "$hh" becomes "\hh"; any other "$" and { } [ ] - ~ @ + * ? | % \ get
// "@" in front.
std::string EscapeContextCharsHex(const std::string& text);
// The text up to its first CR with "@" before each of # $ % * + - ? @ [ \ ] { | } ~.
std::string EscapeContextChars(const std::string& text);
// Every "&" doubled (captions, where one "&" marks the accelerator).
std::string DoubleAmpersands(const std::string& text);

// ---- Quotes ----
// The text without one pair of enclosing double quotes. With keepLineEnds, CR LF pairs at its
// end are set aside first and put back after it ("\"a\"\r\n" gives "a\r\n"); without, a text
// that ends with CR LF ends with no quote and stays as it is.
std::string Unquote(std::string text, bool keepLineEnds = false);
// The text in double quotes, whatever it holds.
std::string QuoteAlways(const std::string& text);
// Encloses the text in double quotes, or moves a misplaced one next to a "$" at an end.
void QuoteText(std::string& text);

// ---- Numbers ----
// The value of an optional sign and decimal digits that fits an int; false otherwise.
bool ParseIntText(const std::string& text, int& value);

// ---- Character filters ----
std::string RemoveChars(const std::string& text, const std::string& set);
std::string KeepIdentChars(const std::string& text);

// ---- Number lists and dates ----
// ",1,2,3,5,7,8" with limit 4 -> "1-3,[5,7-8]": runs as first-last, the numbers above the
// limit in one pair of brackets; limit -1 brackets them all (0 is a limit like any other, so
// ",0,1" with limit 0 gives "0,[1]").
std::string FormatNumberRanges(const std::string& list, int limit);
// The same over the numbers themselves, in ascending order.
std::string FormatNumberRanges(const std::vector<long long>& numbers, long long limit);
// The numbers and ranges "a-b" of a ";"-list (a ";" inside double quotes does not separate),
// each number of a range as its own item; items that are neither are skipped, and so is a
// range running backwards or over a million numbers. The list is cleared first.
void ParseNumberList(const std::string& text, TStringList& list);
// The page-range form of ParseNumberList for a document of pageCount pages: the same items in the
// same order, but only the numbers 1..pageCount are added; the numbers beyond the count are only
// counted, never built, so "1-2000000000" costs no more than "1-pageCount". The result is how
// many numbers of the text lay beyond the count (0 when all fit); a page 0 is skipped like any
// other item that is no page. The list is cleared first.
long long ParsePageList(const std::string& text, long long pageCount, TStringList& list);
// Items converted to the value's type and compared with it: mode 0 some item equals value,
// 1 every item is less, 2 every item is greater. An empty list gives true. An item that does
// not convert neither equals, nor is less or greater than, the value.
bool VariantInList(const TStringList& list, long long value, int mode);
bool VariantInList(const TStringList& list, double value, int mode);
bool VariantInList(const TStringList& list, const std::string& value, int mode);
// The day's number within its year, 1 January being 1.
int DayOfYear(const QDate& date);
// "день", "месяц", "год" in the order of the short date format, joined by its separator.
std::string DateOrderHint();

// ---- Columns of the hexadecimal view ----
// A row shows 16 bytes; byte i has its digits at columns 7 + 3i + 2(i div 4) and the next, its
// character at column 63 + i, counted from origin (the view's left origin).
// The byte index 0-15 at the column (digit or character column), else def.
int HexColumnByteIndex(int column, int def, int origin = 0);
// 1 first digit, 2 second digit, 0 character column, else def.
int HexColumnNibble(int column, int def, int origin = 0);
// The first-digit column of the byte whose character column this is, else origin + def.
int HexCharToDigitColumn(int column, int def, int origin = 0);
// The character column of the byte whose digit column this is, else origin + def.
int HexDigitToCharColumn(int column, int def, int origin = 0);

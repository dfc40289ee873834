/*
 * Tests, converts, escapes and lists short texts byte by byte, and searches text for a run of
 * bytes. The character predicates at the top decide what counts as a digit, a hexadecimal digit or
 * an identifier byte, and the parsers check their input with them before converting, so malformed
 * numbers are refused or skipped rather than raising an exception. Number lists are read in one
 * direction (text to single numbers in a TStringList) and written in the other (numbers to runs
 * such as "1-3"). The hexadecimal-view functions share one column table, so digit and character
 * columns always agree. The only state used from outside is the regional separators and the
 * translations.
 */
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/Regional.h"
#include "foundation/Translate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The caller must have checked c with IsHexDigit. Setting bit 0x20 turns "A"-"F" into "a"-"f", so
// "C" and "c" both give 12.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}
// The cast matters: where char is signed, a Cyrillic byte is negative and would never compare as
// 192 or more.
bool IsIdentChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 192;
}

template <typename Pred>
bool AllOf(const std::string& text, Pred pred) {
  // Without this test the loop would accept an empty text, and the parsers below would take "" for
  // a number.
  if (text.empty()) return false;
  for (char c : text)
    if (!pred(c)) return false;
  return true;
}

// Two characters that, after a "$", make a hexadecimal number.
bool IsHexPair(const std::string& s, size_t p) {
  // Bounds come first, so p may lie at or past the end; the answer is then false.
  return p + 1 < s.size() && IsHexDigit(s[p]) && IsHexDigit(s[p + 1]);
}

}  // namespace

bool IsDigits(const std::string& text) { return AllOf(text, IsDigit); }

bool IsIntOrHex(const std::string& text) {
  if (IsDigits(text)) return true;
  // The size test refuses a lone "$". "$1F" passes; "1F" does not, since without "$" only decimal
  // digits are accepted.
  return text.size() > 1 && text[0] == '$' && AllOf(text.substr(1), IsHexDigit);
}

bool IsFloatChars(const std::string& text) {
  return AllOf(text, [](char c) {
    return IsDigit(c) || c == 'D' || c == 'E' || c == 'd' || c == 'e' || c == '+' || c == ',' || c == '-' || c == '.';
  });
}

bool IsIdentChars(const std::string& text) { return AllOf(text, IsIdentChar); }

int HexDigitCount(long long n) {
  // A right shift keeps a negative number negative, so the loop below could not count its digits;
  // the 32-bit width is returned instead.
  if (n < 0) return 8;
  int digits = 1;
  // One digit is dropped per step: 255 becomes 15 after one shift, giving 2 digits.
  while (n > 15) {
    n >>= 4;
    ++digits;
  }
  return digits;
}

int DecimalDigitCount(long long n) {
  int digits = 1;
  while (n > 9) {
    n /= 10;
    ++digits;
  }
  return digits;
}

int FirstNonBlankPos(const std::string& text) {
  size_t p = text.find_first_not_of(' ');
  // Only the blank itself is skipped; a tab counts as non-blank. "  ab" gives 3, and "   " gives
  // its length, 3, so a result equal to the length can also mean that the last character is the
  // non-blank one.
  return p == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(p) + 1;
}

std::string RightChars(const std::string& text, int n) {
  // A text of exactly n characters gives an empty result too: "abc" with 3 gives "", with 2 gives
  // "bc".
  if (n < 0 || static_cast<long long>(text.size()) <= n) return std::string();
  return text.substr(text.size() - static_cast<size_t>(n));
}

bool EndsWithCRLF(std::string& text, bool remove) {
  // The text is changed only when the whole pair is there and remove is set; a lone CR or LF at
  // the end does not count.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
  if (remove) text.resize(text.size() - 2);
  return true;
}

std::string DropTrailingCRLF(const std::string& text) {
  std::string s = text;
  EndsWithCRLF(s, true);
  return s;
}

std::string EncodeLineBreaks(const std::string& text, int mode) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') {
      out.push_back(c);
    } else if (mode == 0) {
      out += c == '\r' ? "#13" : "#10";
    } else if (mode == 1) {
      // This form is read back by DecodeBackslashHex, the "#13" form by DecodeLineBreaks.
      out += c == '\r' ? "\\0d" : "\\0a";
    }
  }
  return out;
}

std::string DecodeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both characters after "#" must exist and match, so "#1" at the end or "#12" is copied as it
    // stands. Digits that follow are not part of the escape: "#130" gives CR and "0".
    if (text[i] == '#' && i + 2 < text.size() && text[i + 1] == '1' && (text[i + 2] == '3' || text[i + 2] == '0')) {
      out.push_back(text[i + 2] == '3' ? '\r' : '\n');
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string DecodeHexEscapes(const std::string& text, int& count) {
  size_t p = text.find('$');
  if (p == std::string::npos) {
    count = static_cast<int>(text.size());
    return text;
  }
  std::string out;
  count = 0;
  while (p != std::string::npos) {
    size_t next = text.find('$', p + 1);
    std::string item = text.substr(p + 1, next == std::string::npos ? std::string::npos : next - p - 1);
    if (item.empty()) {
      out.push_back('$');
      ++count;
    } else if (IsHexPair(item, 0)) {
      out.push_back(static_cast<char>(HexValue(item[0]) * 16 + HexValue(item[1])));
      out.append(item, 2, std::string::npos);
      ++count;
    } else {
      out.push_back('$');
      out += item;
      count += static_cast<int>(item.size()) + 1;
    }
    p = next;
  }
  return out;
}

std::string DecodeBackslashHex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Prefixing "$" lets IsIntOrHex check the two characters as hexadecimal digits. This must come
    // before std::stoi, which throws on text it cannot convert and would also accept a sign or a
    // leading blank. "\41" gives "A"; "\4" at the end stays.
    if (text[i] == '\\' && i + 2 < text.size() && IsIntOrHex("$" + text.substr(i + 1, 2))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string EscapeContextCharsHex(const std::string& text) {
  static const std::string kSpecial = "{}[]-~@+*?|%\\";
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The pair is tested before the single "$", since "$41" must become "\41" while "$x" becomes
    // "@$x". The backslash added here bypasses the escaping below; one already in the text gets
    // its "@".
    if (c == '$' && IsHexPair(text, i + 1)) {
      out.push_back('\\');
      out.append(text, i + 1, 2);
      i += 2;
      continue;
    }
    if (c == '$' || kSpecial.find(c) != std::string::npos) out.push_back('@');
    out.push_back(c);
  }
  return out;
}

std::string EscapeContextChars(const std::string& text) {
  static const std::string kSpecial = "#$%*+-?@[\\]{|}~";
  std::string out;
  for (char c : text) {
    // Everything from the first CR on is dropped. Unlike EscapeContextCharsHex, "$" is escaped
    // here even before two hexadecimal digits: "$41" gives "@$41".
    if (c == '\r') break;
    if (kSpecial.find(c) != std::string::npos) out.push_back('@');
    out.push_back(c);
  }
  return out;
}

std::string DoubleAmpersands(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '&') out.push_back('&');
  }
  return out;
}

std::string Unquote(std::string text, bool keepLineEnds) {
  // The line ends are set aside by leaving them where they are: only the quotes in front of them
  // are taken out.
  size_t end = text.size();
  if (keepLineEnds)
    while (end > 1 && text[end - 2] == '\r' && text[end - 1] == '\n') end -= 2;
  // Two characters at least are needed, so a lone quote is not taken for both the opening and the
  // closing one.
  if (end > 1 && text[0] == '"' && text[end - 1] == '"') {
    // The closing quote goes first; erasing the opening one first would shift the closing one to
    // end - 2.
    text.erase(end - 1, 1);
    text.erase(0, 1);
  }
  return text;
}

std::string QuoteAlways(const std::string& text) { return "\"" + text + "\""; }

bool ParseIntText(const std::string& text, int& value) {
  size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
  // Checking the rest for digits refuses "", a lone sign and a doubled sign. It also guarantees
  // that text is not empty when text[0] is read next.
  if (!IsDigits(text.substr(i))) return false;
  // std::from_chars accepts "-" but not "+", so only a plus is stepped over.
  const char* b = text.data() + (text[0] == '+' ? 1 : 0);
  auto [p, ec] = std::from_chars(b, text.data() + text.size(), value);
  // A number beyond int, such as "2147483648", comes back with an error code and gives false,
  // leaving value as it was.
  return ec == std::errc() && p == text.data() + text.size();
}

std::string LowerAscii(const std::string& text) {
  std::string r = text;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string UpperAscii(const std::string& text) {
  std::string r = text;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

void QuoteText(std::string& text) {
  const bool begins = !text.empty() && text.front() == '"';
  const bool ends = !text.empty() && text.back() == '"';
  // With no quote at either end the text is simply enclosed, and so is any text shorter than two
  // characters.
  if (text.size() < 2 || (!begins && !ends)) {
    text = '"' + text + '"';
  } else if (begins && text.back() == '$') {
    text.erase(text.rfind('"'), 1);
    text.push_back('"');
  } else if (text.front() == '$' && ends) {
    // The opening quote is moved out over the "$": $"abc" first becomes $abc" and then "$abc".
    text.erase(text.find('"'), 1);
    text.insert(text.begin(), '"');
  }
}

std::string RemoveChars(const std::string& text, const std::string& set) {
  std::string out;
  for (char c : text)
    if (set.find(c) == std::string::npos) out.push_back(c);
  return out;
}

std::string KeepIdentChars(const std::string& text) {
  std::string out;
  for (char c : text)
    if (IsIdentChar(c)) out.push_back(c);
  return out;
}

namespace {

// "a,b-c,..." of an ascending list: runs of consecutive numbers as first-last.
std::string JoinRuns(const std::vector<long long>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out.push_back(',');
    out += std::to_string(numbers[i]);
    if (j > i) out += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

// Only blanks around the number are allowed. Nothing is returned for an empty or blank item, for
// characters left over after the digits, or for a value beyond long long.
std::optional<long long> ToInteger(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const char* first = s.data() + b;
  const char* last = s.data() + e + 1;
  if (*first == '+') ++first;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return v;
}

std::optional<double> ToReal(const std::string& s) {
  std::string t;
  // std::from_chars reads only a point, whatever the locale, so the regional separator is replaced
  // by one. A point already in the text stays valid as well.
  for (char c : s) t.push_back(c == Regional::DecimalSeparator ? '.' : c);
  size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  t = t.substr(b, e - b + 1);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

template <typename T, typename Convert>
bool CompareItems(const TStringList& list, const T& value, int mode, Convert convert) {
  if (list.Empty()) return true;
  for (int i = 0; i < list.Count(); ++i) {
    auto item = convert(list[i]);
    const bool has = item.has_value();
    if (mode == 0 && has && *item == value) return true;
    if (mode == 1 && !(has && *item < value)) return false;
    if (mode == 2 && !(has && *item > value)) return false;
  }
  // Reaching the end means that no item was equal in mode 0, and that every item passed in modes 1
  // and 2. Any other mode gives false for a list with items.
  return mode == 1 || mode == 2;
}

}  // namespace

std::string FormatNumberRanges(const std::string& list, int limit) {
  std::vector<long long> numbers;
  // The list is expected to begin with a comma, which is stepped over; a first character that is
  // not a comma would be lost.
  size_t p = 1;
  while (p <= list.size()) {
    size_t comma = list.find(',', p);
    if (comma == std::string::npos) comma = list.size();
    // Items that are empty or not whole numbers are left out without a trace in the result.
    if (auto n = ToInteger(list.substr(p, comma - p))) numbers.push_back(*n);
    p = comma + 1;
  }
  return FormatNumberRanges(numbers, limit);
}

std::string FormatNumberRanges(const std::vector<long long>& numbers, long long limit) {
  std::vector<long long> low, high;
  // The split keeps the order within both groups. The limit itself belongs to the low group, and a
  // run crossing it is cut in two: 3,4,5,6 with limit 4 gives "3-4,[5-6]".
  for (long long n : numbers) (limit < 0 || n > limit ? high : low).push_back(n);
  std::string out = JoinRuns(low);
  if (!high.empty()) {
    if (!out.empty()) out.push_back(',');
    out += "[" + JoinRuns(high) + "]";
  }
  return out;
}

bool VariantInList(const TStringList& list, long long value, int mode) {
  return CompareItems(list, value, mode, ToInteger);
}

bool VariantInList(const TStringList& list, double value, int mode) {
  return CompareItems(list, value, mode, ToReal);
}

bool VariantInList(const TStringList& list, const std::string& value, int mode) {
  // A string always converts, so every item takes part; the order is by byte value, not
  // alphabetical by language.
  return CompareItems(list, value, mode, [](const std::string& s) { return std::optional<std::string>(s); });
}

int DayOfYear(const QDate& date) { return date.dayOfYear(); }

std::string DateOrderHint() {
  const std::string sep(1, Regional::DateSeparator);
  return TranslateStr("день") + sep + TranslateStr("месяц") + sep + TranslateStr("год");
}

namespace {

// Where a column of the hexadecimal view falls: the byte and the part of it.
struct THexPlace {
  int byte = -1;    // 0-15, or -1 outside every byte
  int nibble = -1;  // 1 first digit, 2 second digit, 0 character
};

// Three columns per byte and two more after each group of four: byte 5 starts at 7 + 15 + 2 = 24,
// and the last byte, 15, at 58.
int HexDigitColumn(int byte) { return 7 + 3 * byte + 2 * (byte / 4); }

// Takes a column already counted from the view's origin. The gaps between bytes and groups, and
// columns outside the row, give byte -1, which the callers turn into def.
THexPlace HexPlace(int column) {
  if (column >= 63 && column <= 78) return {column - 63, 0};
  for (int i = 0; i < 16; ++i) {
    int d = HexDigitColumn(i);
    if (column == d) return {i, 1};
    if (column == d + 1) return {i, 2};
  }
  return {};
}

}  // namespace

int HexColumnByteIndex(int column, int def, int origin) {
  THexPlace p = HexPlace(column - origin);
  return p.byte >= 0 ? p.byte : def;
}

int HexColumnNibble(int column, int def, int origin) {
  THexPlace p = HexPlace(column - origin);
  return p.byte >= 0 ? p.nibble : def;
}

int HexCharToDigitColumn(int column, int def, int origin) {
  THexPlace p = HexPlace(column - origin);
  // The origin is added to def as well, so def is a column relative to the origin, unlike in the
  // two functions above. With origin 0, column 68 is the character of byte 5 and gives 24.
  return origin + (p.byte >= 0 && p.nibble == 0 ? HexDigitColumn(p.byte) : def);
}

int HexDigitToCharColumn(int column, int def, int origin) {
  THexPlace p = HexPlace(column - origin);
  return origin + (p.byte >= 0 && p.nibble > 0 ? 63 + p.byte : def);
}

void ParseNumberList(const std::string& text, TStringList& list) {
  list.Clear();
  const int count = std::max(CountFields(text, ";", false, true), 1);
  for (int i = 1; i <= count; ++i) {
    const std::string item = Trim(GetField(text, ";", i, false, false, true));
    if (IsDigits(item)) {
      // A single number is kept as typed, leading zeros included, while numbers of a range are
      // written anew: "007" stays "007", but "007-008" gives "7" and "8".
      list.Add(item);
      continue;
    }
    const size_t dash = item.find('-');
    if (dash == std::string::npos) continue;
    const std::string a = Trim(item.substr(0, dash)), b = Trim(item.substr(dash + 1));
    // Nine digits fit a 32-bit long, so std::stol cannot overflow and throw. An item such as "-5"
    // has an empty left side and is skipped here.
    if (!IsDigits(a) || !IsDigits(b) || a.size() > 9 || b.size() > 9) continue;
    const long from = std::stol(a), to = std::stol(b);
    if (to < from || to - from > 1000000) continue;
    for (long v = from; v <= to; ++v) list.Add(std::to_string(v));
  }
}

namespace {

// The value of a text of digits, held at LLONG_MAX / 4 when it is longer (so sums stay in range).
long long SaturatedDigits(const std::string& digits) {
  constexpr long long cap = std::numeric_limits<long long>::max() / 4;
  long long v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    if (v >= cap) return cap;
  }
  return v;
}

}  // namespace

// Single numbers and ranges both go through add, which builds the items within the document and
// works out the rest by subtraction. Overlapping items are not merged: a page named twice is
// listed twice, and one beyond the end is counted twice.
long long ParsePageList(const std::string& text, long long pageCount, TStringList& list) {
  list.Clear();
  long long beyond = 0;
  const auto add = [&](long long from, long long to) {
    // Page 0 is cut off here: "0-3" becomes 1-3, while a single "0" becomes the empty range 1-0
    // and is dropped by the next test.
    from = std::max(from, 1LL);
    if (to < from) return;
    const long long last = std::min(to, pageCount);
    for (long long v = from; v <= last; ++v) list.Add(std::to_string(v));
    // With 10 pages, "8-12" lists 8, 9 and 10; the first number beyond is 11, so 12 - 11 + 1 = 2
    // are counted. For "15" it is 15 itself, which adds 1. A negative pageCount counts as 0.
    const long long firstBeyond = std::max(from, std::max(pageCount, 0LL) + 1);
    if (to >= firstBeyond) beyond += to - firstBeyond + 1;
  };
  const std::vector<std::string> items = SplitQuoteAware(text, ";");
  for (const std::string& field : items) {
    const std::string item = Trim(field);
    if (IsDigits(item)) {
      const long long v = SaturatedDigits(item);
      add(v, v);
      continue;
    }
    const size_t dash = item.find('-');
    if (dash == std::string::npos) continue;
    const std::string a = Trim(item.substr(0, dash)), b = Trim(item.substr(dash + 1));
    if (!IsDigits(a) || !IsDigits(b)) continue;
    const long long from = SaturatedDigits(a), to = SaturatedDigits(b);
    if (to >= from) add(from, to);
  }
  return beyond;
}

size_t FindBytes(std::string_view text, std::string_view needle, size_t from) {
  const size_t n = needle.size(), size = text.size();
  // The test subtracts from only after from <= size is known, so it cannot wrap around, even for
  // npos. An empty needle is found at from itself, the end of the text included.
  if (from > size || n > size - from) return n == 0 && from <= size ? from : std::string_view::npos;
  if (n == 0) return from;
  const char* t = text.data();
  if (n == 1) {
    const void* hit = std::memchr(t + from, needle[0], size - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - t) : std::string_view::npos;
  }
  const char first = needle[0], last = needle[n - 1];
  size_t i = from;
#if defined(__SSE2__)
  // The bytes between the first and the last at a start where those two and the middle one stand
  // (a needle of up to three bytes is whole with them).
  auto rest = [&](size_t at) { return n <= 3 || SameBytes({t + at + 1, n - 2}, needle.substr(1, n - 2)); };
  // A candidate start i has the first byte at i, the middle one at i + n / 2 and the last at
  // i + n - 1 (a short needle of blanks and a letter is then found outright); sixteen starts a step.
  const size_t mid = n / 2;
  const __m128i vf = _mm_set1_epi8(first), vm = _mm_set1_epi8(needle[mid]), vl = _mm_set1_epi8(last);
  // The furthest load starts at i + n - 1 and reads 16 bytes, so the condition keeps all three
  // loads within the text.
  for (; i + n - 1 + 16 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + mid));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + n - 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, vf), _mm_cmpeq_epi8(m, vm)), _mm_cmpeq_epi8(b, vl))));
    // Clearing the lowest set bit walks the candidates from left to right, so the first one
    // confirmed is the earliest occurrence.
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (rest(at)) return at;
    }
  }
  // The starts left over (fewer than sixteen) in one last step that ends at the text's end; the
  // starts it shares with the step before are masked off.
  if (i + n <= size && size >= n - 1 + 16) {
    // With size 40, n 3 and from 0, the loop stops at i = 32 and j is 22, the last start from
    // which sixteen candidates still fit. The size test above keeps this subtraction from wrapping
    // around.
    const size_t j = size - (n - 1) - 16;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j + mid));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j + n - 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, vf), _mm_cmpeq_epi8(m, vm)), _mm_cmpeq_epi8(b, vl))));
    // Drops the starts j to i - 1, which were already tried or lie before from; in the example
    // these are 22 to 31. Here i - j is between 1 and 15, so the shift stays in range.
    mask &= ~((1u << (i - j)) - 1);
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = j + static_cast<size_t>(__builtin_ctz(mask));
      if (rest(at)) return at;
    }
    return std::string_view::npos;
  }
#endif
  // Covers texts too short for a sixteen-byte step, and builds without SSE2. Needles of length 0
  // and 1 have returned above, so n - 2 cannot wrap around.
  for (; i + n <= size; ++i)
    if (t[i] == first && t[i + n - 1] == last && std::memcmp(t + i + 1, needle.data() + 1, n - 2) == 0) return i;
  return std::string_view::npos;
}

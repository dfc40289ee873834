/*
 * Converts non-negative 32-bit integers to and from digits, Roman numerals, words and letter
 * labels. Every digit reader ends in ParseDigits, which takes character values from
 * BaseDigitValue; FromBase wraps it and turns failure into 0, while the integer-to-digits writers
 * share ToBase. Number words are built from groups of three digits, highest first, each worded by
 * TripletToWords. Nothing here keeps state between calls: the tables are constant, and results go
 * back by return value or reference.
 */
#include "foundation/NumberSystems.h"

#include <algorithm>
#include <limits>

#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

const char* const OctDigits = "01234567";
const char* const HexDigits = "0123456789ABCDEF";
const char* const BaseDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {

constexpr std::int32_t kMaxValue = std::numeric_limits<std::int32_t>::max();

// The base is not checked here: callers pass 2, 8 or 16, or test for 2..36 first, since 0 would
// divide by zero, 1 would never finish and more than 36 would index past BaseDigits.
std::string ToBase(int base, std::int32_t n) {
  if (n <= 0) return "0";
  std::string digits;
  // Digits come out lowest first, so each goes in at the front: 300 in base 16 gives C, then 2,
  // then 1, hence "12C".
  for (std::uint32_t v = static_cast<std::uint32_t>(n); v > 0; v /= static_cast<std::uint32_t>(base))
    digits.insert(digits.begin(), BaseDigits[v % static_cast<std::uint32_t>(base)]);
  return digits;
}

std::int32_t FromBase(int base, const std::string& text) {
  std::int32_t value = 0;
  return ParseDigits(base, text, value) ? value : 0;
}

}  // namespace

bool ParseDigits(int base, const std::string& text, std::int32_t& value) {
  if (base < 2 || base > 36 || text.empty()) return false;
  // The sum is 64-bit and is checked after every digit, so v is at most kMaxValue before each step
  // and v * 36 + 35 cannot overflow, however long the text.
  std::int64_t v = 0;
  for (char c : text) {
    const int d = BaseDigitValue(c);
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    if (v > kMaxValue) return false;
  }
  // Written only on success; a refused text leaves the caller's value as it was.
  value = static_cast<std::int32_t>(v);
  return true;
}

std::string IntToBinStr(std::int32_t n) { return ToBase(2, n); }
std::int32_t BinStrToInt(const std::string& text) { return FromBase(2, text); }
std::string IntToOctStr(std::int32_t n) { return ToBase(8, n); }
std::int32_t OctStrToInt(const std::string& text) { return FromBase(8, text); }
std::string IntToHexStr(std::int32_t n) { return ToBase(16, n); }
std::int32_t HexStrToInt(const std::string& text) { return FromBase(16, text); }

int HexDigitValue(char c) {
  const int d = BaseDigitValue(c);
  // BaseDigitValue also accepts G to Z (16 to 35), which are no hexadecimal digits; its own -1
  // passes through.
  return d < 16 ? d : -1;
}

char NibbleToHexChar(const std::string& nibble, bool& error) {
  int v = 0;
  bool ok = nibble.size() == 4;
  for (char c : nibble) {
    ok = ok && (c == '0' || c == '1');
    v = v * 2 + (c == '1');
  }
  if (!ok) {
    // error is set but never cleared, so BinStrToHexStr can use one flag for all its groups.
    error = true;
    return '0';
  }
  return HexDigits[v];
}

std::string BinStrToHexStr(const std::string& bin) {
  if (bin == "0") return "0";
  // Tops the length up to a multiple of four: "10110" has 5 digits, gets 3 zeros and becomes
  // "0001" "0110", that is "16".
  std::string padded(bin.size() % 4 ? 4 - bin.size() % 4 : 0, '0');
  padded += bin;
  std::string hex;
  bool error = false;
  for (size_t i = 0; i < padded.size(); i += 4) hex += NibbleToHexChar(padded.substr(i, 4), error);
  return error || hex.empty() ? "0" : hex;
}

std::string HexStrToBinStr(const std::string& hex) {
  std::string bin;
  for (char c : hex) {
    const int d = HexDigitValue(c);
    if (d < 0) return "0";
    for (int bit = 3; bit >= 0; --bit) bin += (d >> bit) & 1 ? '1' : '0';
  }
  return bin.empty() ? "0" : bin;
}

std::int64_t IntPower(std::int64_t a, int n) {
  std::int64_t r = 1;
  for (int i = 0; i < n; ++i) r *= a;
  return r;
}

std::string IntToBaseStr(int base, std::int32_t n) {
  if (base < 2 || base > 36) return "0";
  return ToBase(base, n);
}

int BaseDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

std::int32_t BaseStrToInt(int base, const std::string& text) { return FromBase(base, text); }

// ---- Roman numerals ----

namespace {

// The letters one, five and ten of each decimal position, units first.
struct RomanPosition {
  char one, five, ten;
};
// RomanToInt relies on this order, as its weight grows tenfold per entry. Thousands have no five
// or ten; their 0 letters take nothing.
constexpr RomanPosition kRomanPositions[] = {{'I', 'V', 'X'}, {'X', 'L', 'C'}, {'C', 'D', 'M'}, {'M', 0, 0}};

// A digit d written with the position's letters: 0 nothing, 1-3 ones, 4 one five, 5-8 five and
// ones, 9 one ten.
std::string RomanDigit(int d, const RomanPosition& p) {
  switch (d) {
    case 0: return {};
    case 4: return {p.one, p.five};
    case 9: return {p.one, p.ten};
    default: return (d >= 5 ? std::string(1, p.five) : std::string()) + std::string(static_cast<size_t>(d % 5), p.one);
  }
}

}  // namespace

std::string IntToRoman(std::int32_t n) {
  if (n <= 0 || n >= 4000) return {};
  // 1994 gives "M", then 9 "CM", 9 "XC" and 4 "IV". The thousands are at most 3, so plain
  // repetition is enough.
  return std::string(static_cast<size_t>(n / 1000), 'M') + RomanDigit(n / 100 % 10, kRomanPositions[2]) +
         RomanDigit(n / 10 % 10, kRomanPositions[1]) + RomanDigit(n % 10, kRomanPositions[0]);
}

std::int32_t RomanToInt(const std::string& text) {
  const std::string s = Trim(text);
  // pos counts the characters not yet taken, from the left; letters are taken from the right.
  size_t pos = s.size();
  // Takes the run of one letter at the right end of what is left. A character that no call accepts
  // stays there and blocks everything to its left: "XAI" gives 1.
  auto take = [&](char letter) {
    int count = 0;
    while (letter && pos > 0 && s[pos - 1] == letter) {
      --pos;
      ++count;
    }
    return count;
  };
  std::int64_t total = 0;
  std::int64_t weight = 1;
  for (const RomanPosition& p : kRomanPositions) {
    // From the right come the ones after the five or ten, then the five, the ten, and last the
    // ones in front, which are subtracted. "XIV" gives b = 1 and d = 1, so 4, and the tens
    // position then adds 10. In "XX" the units position already takes both letters as c = 2,
    // giving 20.
    const int a = take(p.one);
    const int b = take(p.five);
    const int c = take(p.ten);
    const int d = take(p.one);
    total += weight * (a + 5 * b + 10 * c - d);
    weight *= 10;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, kMaxValue));
}

// Only the letters are tested, not their order: "IIX" passes.
bool IsRomanText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (std::string_view("IVXLCDM").find(c) == std::string_view::npos) return false;
  return true;
}

// ---- Number words ----

namespace {

// Each word carries its own leading blank and index 0 is empty, so parts are simply appended and a
// zero digit adds nothing.
const char* const kHundreds[] = {"",          " сто",       " двести",   " триста",    " четыреста",
                                 " пятьсот",  " шестьсот",  " семьсот",  " восемьсот", " девятьсот"};
const char* const kTens[] = {"",          "",          " двадцать",   " тридцать",   " сорок",
                             " пятьдесят", " шестьдесят", " семьдесят", " восемьдесят", " девяносто"};
const char* const kTeens[] = {" десять",       " одиннадцать", " двенадцать",   " тринадцать",
                              " четырнадцать", " пятнадцать",  " шестнадцать",  " семнадцать",
                              " восемнадцать", " девятнадцать"};
const char* const kUnits[] = {"", " один", " два", " три", " четыре", " пять", " шесть", " семь", " восемь", " девять"};
const char* const kGroups[] = {"", " тысяч", " миллион", " миллиард", " триллион", " квадриллион", " квинтиллион"};

// The key is the table entry with its leading blank, so editing a Russian word in the tables also
// changes what is looked up.
std::string English(const char* russian) { return LookupGlossary(InterfaceGlossary, russian); }

std::string RussianTriplet(int a, int i) {
  std::string s = kHundreds[a / 100];
  // An empty group is silent, without even its group name; round hundreds stop here only in the
  // units group, as 200 thousand still needs the name.
  if (a == 0 || (i == 0 && a % 100 == 0)) return s;
  const int rest = a % 100;
  if (rest >= 10 && rest <= 19) return s + kTeens[rest - 10] + kGroups[i] + (i > 1 ? "ов" : "");
  const int unit = a % 10;
  s += kTens[rest / 10];
  // "тысяча" is feminine, so 1 and 2 differ from kUnits in this group alone.
  if (i == 1 && unit == 1)
    s += " одна";
  else if (i == 1 && unit == 2)
    s += " две";
  else
    s += kUnits[unit];
  s += kGroups[i];
  // The ending follows the last digit: 21 gives "тысяча", 3 "тысячи", 5 the bare "тысяч"; from
  // millions on, 1 keeps the bare name, 2 to 4 add "а" and the rest "ов".
  if (i == 1) {
    if (unit == 1) s += "а";
    if (unit >= 2 && unit <= 4) s += "и";
  } else if (i >= 2) {
    if (unit >= 2 && unit <= 4) s += "а";
    if (unit == 0 || unit >= 5) s += "ов";
  }
  return s;
}

// English has no feminine units and no plural endings; " and" comes before the tens word (or the
// unit word when there is none) except in the higher groups below 100.
std::string EnglishTriplet(int a, int i) {
  std::string s = English(kHundreds[a / 100]);
  if (a == 0 || (i == 0 && a % 100 == 0)) return s;
  const int rest = a % 100;
  const int unit = a % 10;
  if (rest >= 10 && rest <= 19) {
    s += English(kTeens[rest - 10]);
  } else if (rest >= 20) {
    if (!(i >= 1 && a < 100)) s += " and";
    s += English(kTens[rest / 10]);
    if (unit > 0) {
      std::string u = English(kUnits[unit]);
      // The unit's leading blank is dropped so that the hyphen joins it to the tens word;
      // substr(1) would throw on an empty string.
      s += "-" + (u.empty() ? u : u.substr(1));
    }
  } else if (unit > 0) {
    // rest is 1 to 9 here, so a < 21 amounts to a < 10: 5 thousand gets no " and", 105 thousand
    // does.
    if (!(i >= 1 && a < 21)) s += " and";
    s += English(kUnits[unit]);
  }
  s += English(kGroups[i]);
  // Removes an opening " and" but keeps the blank after it, which the next word needs.
  if (s.compare(0, 5, " and ") == 0) s.erase(0, 4);
  return s;
}

}  // namespace

std::string TripletToWords(int a, int i, bool english) {
  // These limits keep every table index in range: a / 100 is at most 9, and kGroups has seven
  // entries.
  if (a < 0 || a > 999 || i < 0 || i > 6) return {};
  return english ? EnglishTriplet(a, i) : RussianTriplet(a, i);
}

bool NumberToWords(const std::string& digits, const std::string& lang, std::string& words, std::string& message) {
  if (digits.empty()) return true;
  const bool english = lang.size() == 2 && (lang[0] == 'E' || lang[0] == 'e') && (lang[1] == 'N' || lang[1] == 'n');
  std::int32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      message = TranslateStr("Число задано неверно");
      return false;
    }
  }
  // For a text of zeros only, the search returns npos, which min turns into the size, so "0" is
  // parsed; "007" becomes "7".
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  // The text is known to hold digits only, so a failure can only mean that the value is too large.
  if (!ParseDigits(10, first < digits.size() ? digits.substr(first) : std::string("0"), value)) {
    message = TranslateStr("Число слишком большое");
    return false;
  }
  // Zero needs its own word, because all its groups would come out empty.
  if (value == 0) {
    words = english ? English("ноль") : "ноль";
    return true;
  }
  std::string text;
  for (int i = 6; i >= 0; --i) {
    // 1234567 gives 1 for i = 2, 234 for i = 1 and 567 for i = 0. The largest divisor, 1000 to the
    // power 6, still fits 64 bits.
    const std::int64_t group = value / IntPower(1000, i) % 1000;
    text += TripletToWords(static_cast<int>(group), i, english);
  }
  words = text.empty() ? text : text.substr(1);
  return true;
}

// ---- Letter labels ----

namespace {

std::string Label(std::int32_t n, const char* const* letters) {
  std::string label;
  // Subtracting 1 first makes the digits run from 1 to 26 with no zero: 28 gives "b" (27 % 26 =
  // 1), then v = 1 gives "a", so "ab".
  for (std::int64_t v = n; v > 0; v = (v - 1) / 26) label.insert(0, letters[(v - 1) % 26]);
  return label;
}

const char* const kLatin[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                              "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
// Must hold exactly 26 letters, the number Label divides by.
const char* const kCyrillic[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н",
                                 "о", "п", "р", "с", "т", "у", "ф", "х", "ц", "ч", "э", "ю", "я"};

}  // namespace

std::string IntToLatinLabel(std::int32_t n) { return Label(n, kLatin); }
std::string IntToCyrillicLabel(std::int32_t n) { return Label(n, kCyrillic); }

// Empty items are kept: an empty text gives one, and "1;;2" gives three items.
bool SplitSemicolonList(const std::string& text, std::vector<std::string>& items) {
  items.clear();
  size_t start = 0;
  while (true) {
    const size_t end = text.find(';', start);
    std::string item = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Runs after trimming, so a blank inside an item is refused. Letters up to Z pass whatever the
    // base, which is left to the caller to check.
    for (char c : item) {
      if (BaseDigitValue(c) < 0) {
        items.clear();
        return false;
      }
    }
    items.push_back(item);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

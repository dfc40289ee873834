#include "foundation/Hyphenation.h"

#include <array>
#include <cstring>

namespace {

constexpr std::string_view Consonants =
    "BCDFGHKLMNPQRSTVWXYZbcdfghklmnpqrstvwxyzБВГДЖЗКЛМНПРСТФХЦЧШЩбвгджзклмнпрстфхцчшщ";
constexpr std::string_view Vowels = "AEIJOUaeijouАЕИЙОУЭЮЯаеийоуэюя";
constexpr std::string_view Signs = "ЪЫЬъыь";

std::array<std::uint8_t, 256> MakeClassTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(SyllableOther);
  // The consonants are set last so that they win, as the order of the tests says (no letter is
  // in two lists).
  for (char c : Signs) table[static_cast<unsigned char>(c)] = SyllableSign;
  for (char c : Vowels) table[static_cast<unsigned char>(c)] = SyllableVowel;
  for (char c : Consonants) table[static_cast<unsigned char>(c)] = SyllableConsonant;
  return table;
}

const std::array<std::uint8_t, 256>& ClassTable() {
  static const std::array<std::uint8_t, 256> table = MakeClassTable();
  return table;
}

std::uint8_t ClassAt(std::span<const std::uint8_t> classes, size_t j) {
  return j < classes.size() ? classes[j] : SyllableOther;
}

}  // namespace

std::uint8_t CharSyllableClass(char c) { return ClassTable()[static_cast<unsigned char>(c)]; }
bool IsConsonantChar(char c) { return CharSyllableClass(c) == SyllableConsonant; }
bool IsVowelChar(char c) { return CharSyllableClass(c) == SyllableVowel; }
bool IsSignChar(char c) { return CharSyllableClass(c) == SyllableSign; }

bool HasVowelAhead(std::span<const std::uint8_t> classes, int start, int length) {
  if (start < 0 || start > length - 1) return false;
  for (int j = start; j < length; ++j) {
    std::uint8_t c = ClassAt(classes, static_cast<size_t>(j));
    if (c == SyllableOther) return false;
    if (c == SyllableVowel && (j != start || ClassAt(classes, static_cast<size_t>(j) + 1) != SyllableOther))
      return true;
  }
  return false;
}

// One pass over the text with a letter counter (letters of the current word so far) and a skip
// counter: the letter right behind a mark never gets one, so every syllable has two letters at
// least. The skip is spent only at letters; a word's end resets the letter counter alone.
std::vector<size_t> HyphenPlaces(std::string_view text) {
  size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  const int n = static_cast<int>(text.size());
  std::vector<size_t> places;
  if (n < 3) return places;
  // One entry more than the text, of the class "other", so the look behind the last letter
  // needs no test of its own.
  std::vector<std::uint8_t> c(static_cast<size_t>(n) + 1, SyllableOther);
  for (int i = 0; i < n; ++i) c[i] = CharSyllableClass(text[i]);
  auto at = [&](int j) { return c[static_cast<size_t>(j)]; };
  // later[j]: a vowel stands behind letter j in its word. HasVowelAhead(i) is then read off at
  // once, where asking it letter by letter would walk the rest of the word each time (a long
  // run of consonants took time growing with the square of its length).
  std::vector<bool> later(static_cast<size_t>(n) + 1, false);
  for (int j = n - 1; j >= 0; --j)
    later[static_cast<size_t>(j)] =
        at(j + 1) != SyllableOther && (at(j + 1) == SyllableVowel || later[static_cast<size_t>(j) + 1]);
  auto vowelAhead = [&](int start) {
    if (start > n - 1 || at(start) == SyllableOther) return false;
    return (at(start) == SyllableVowel && at(start + 1) != SyllableOther) || later[static_cast<size_t>(start)];
  };
  int letters = 0, skip = 0;
  for (int i = 0; i < n - 2; ++i) {
    if (at(i) == SyllableOther) {
      letters = 0;
      continue;
    }
    ++letters;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (letters <= 1 || !vowelAhead(i + 1)) continue;
    const std::uint8_t before = at(i - 1), here = at(i), next = at(i + 1), after = at(i + 2);
    bool mark = (before == SyllableVowel && here == SyllableConsonant && next == SyllableConsonant &&
                 after != SyllableSign) ||
                (before == SyllableConsonant && here == SyllableVowel && next == SyllableConsonant &&
                 after == SyllableVowel) ||
                (before == SyllableConsonant && here == SyllableVowel && next == SyllableVowel &&
                 after == SyllableConsonant) ||
                here == SyllableSign;
    if (mark) {
      places.push_back(static_cast<size_t>(i) + 1);
      skip = 1;
    }
  }
  return places;
}

std::string HyphenateText(const std::string& text) {
  std::vector<size_t> places = HyphenPlaces(text);
  std::string result;
  result.reserve(text.size() + places.size());
  size_t from = 0;
  for (size_t p : places) {
    result.append(text, from, p - from);
    result += HyphenMark;
    from = p;
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::unique_ptr<char[]> HyphenateBuffer(const char* text, int bufferSize) {
  if (text == nullptr || *text == '\0' || bufferSize <= 0) return nullptr;
  std::string marked = HyphenateText(std::string(text));
  auto result = std::make_unique<char[]>(marked.size() + 1);
  std::memcpy(result.get(), marked.c_str(), marked.size() + 1);
  return result;
}

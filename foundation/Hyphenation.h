#pragma once
// Russian hyphenation of Windows-1251 texts: the places behind which a word may be broken, by
// simple syllable rules over four letter classes. The typesetter's line breaking and the editor's
// justification with hyphenation split words there; this unit neither breaks lines nor draws
// hyphens.
//
// A word is a maximal run of letters (classes 2, 3 and 4); every other character, digits,
// punctuation, blanks, Ё and ё included, ends it. So "кто-нибудь" is the two words "кто" and
// "нибудь".
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The mark written behind a letter after which a break is allowed (the unit separator).
constexpr char HyphenMark = 31;

// Letter classes of the syllable rules.
constexpr std::uint8_t SyllableOther = 1;      // not a letter of the rules: ends a word
constexpr std::uint8_t SyllableVowel = 2;      // А Е И Й О У Э Ю Я, Latin A E I J O U, either case
constexpr std::uint8_t SyllableConsonant = 3;  // the other Cyrillic letters but the signs, Latin B-Z less J
constexpr std::uint8_t SyllableSign = 4;       // Ъ Ы Ь, either case

bool IsConsonantChar(char c);
bool IsVowelChar(char c);
bool IsSignChar(char c);
// Tested in the order consonant, vowel, sign; any other character is SyllableOther.
std::uint8_t CharSyllableClass(char c);

// Some vowel stands in the word that goes on at start, among the first length classes (which
// must be followed by one more entry, SyllableOther at the text's end). A vowel standing right
// at start and ending the word there does not count; false when start is past the text.
bool HasVowelAhead(std::span<const std::uint8_t> classes, int start, int length);

// The places where a break is allowed, ascending: a place p means the break falls between
// characters p - 1 and p. Only the part of the text before its first character 0 is read.
std::vector<size_t> HyphenPlaces(std::string_view text);

// The text with HyphenMark behind every letter after which a break is allowed. Only the part
// before the first character 0 is marked; whatever follows it is kept as it stands.
std::string HyphenateText(const std::string& text);

// The same over a zero-terminated text: a new zero-terminated text, or nullptr for an empty text
// or a buffer size of 0 or less. The size is the caller's estimate of the result's room
// (HyphenateText's twice the length always suffices); the result is given all the room it needs
// whatever the estimate, so a short one never cuts it.
std::unique_ptr<char[]> HyphenateBuffer(const char* text, int bufferSize);

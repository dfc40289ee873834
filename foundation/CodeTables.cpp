/*
 * Recodes single-byte text between Windows-1251, code page 866 and KOI8-R, changes letter case,
 * and guesses which code page a text is in. The fixed conversions are 256-entry tables indexed by
 * byte value, and RecodeByTable runs a text through one of them. A table read from disk differs in
 * that a byte may become several, so it has its own parser, loader and recoding function.
 * Detection asks for a score of the whole text first and turns to a count of classified lines when
 * that score is undecided. The case tables and the letter tests near the end take their input as
 * Windows-1251.
 */
#include "foundation/CodeTables.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StringList.h"
#include "foundation/Translate.h"

namespace {

// One listed change of a table. Both members are unsigned so that codes 128-255 can serve as an
// index and as a result.
struct TPair {
  unsigned char from;
  unsigned char to;
};

// A table that maps every byte to itself except the listed ones.
template <size_t N>
constexpr TCodeTable MakeTable(const TPair (&pairs)[N]) {
  TCodeTable t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
  // The pairs come after the identity fill so that they override it; if a byte is listed twice,
  // the later pair wins.
  for (const TPair& p : pairs) t[p.from] = p.to;
  return t;
}

// The same table with some entries put back to identity.
constexpr TCodeTable Without(TCodeTable t, std::initializer_list<unsigned char> bytes) {
  // t is a copy, so the table passed in keeps its own entries.
  for (unsigned char b : bytes) t[b] = b;
  return t;
}

// The way back of a table that changes some bytes and keeps the others: every changed byte b
// becomes t[b] and t[b] becomes b again; the bytes no change reaches stay themselves. No two
// changed bytes may share a result (the compile stops if they do).
constexpr TCodeTable Inverse(const TCodeTable& t) {
  TCodeTable inv{};
  // Indexed by result, not by source byte, because two sources with one result would leave no
  // single way back.
  bool taken[256] = {};
  for (int i = 0; i < 256; ++i) inv[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
  for (int b = 0; b < 256; ++b) {
    const unsigned char to = t[static_cast<size_t>(b)];
    // An unchanged byte claims no result, so a changed byte may land on it. In kWinDos 0xC0
    // becomes 0x80 while 0x80 also stays 0x80; the inverse then gives 0xC0 for 0x80. Only changed
    // bytes are therefore sure to survive the trip there and back.
    if (to == b) continue;
    if (taken[to]) throw "two bytes of the table share a result";
    taken[to] = true;
    // Only the entry of the result is written. The source byte keeps its identity entry unless
    // another change lands on it, so in the inverse of kWinDos both 0x80 and 0xC0 give 0xC0.
    inv[to] = static_cast<unsigned char>(b);
  }
  return inv;
}

// Pairs "from, to" of two equally long texts (Windows-1251 letters written as themselves).
template <size_t N>
constexpr TCodeTable MakeTableFromTexts(const char (&from)[N], const char (&to)[N]) {
  TCodeTable t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
  // N counts the closing null of the literal, hence i + 1 < N. Both texts share one N, so texts of
  // different length do not compile; letter i of one belongs to letter i of the other, and the
  // order inside both must be kept in step.
  for (size_t i = 0; i + 1 < N; ++i) t[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
  return t;
}

// Windows-1251 -> code page 866 and KOI8-R for the Russian letters А-я, Ё and ё (and № for
// code page 866), every other byte unchanged (the ways back are their inverses); and the Windows-1251 case of every letter of the
// code page. Generated with Python 3's codecs ("cp1251", "cp866", "koi8_r" and str.upper /
// str.lower, keeping a result only when it is one Windows-1251 character).
// clang-format off
constexpr TCodeTable kWinDos = {{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xF0, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xF1, 0xFC, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
}};
// clang-format on

// clang-format off
constexpr TCodeTable kWinKoi = {{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xB3, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xA3, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1,
}};
// clang-format on

// clang-format off
constexpr TCodeTable kAnsiUpper = {{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x81, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x80, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x8A, 0x9B, 0x8C, 0x8D, 0x8E, 0x8F,
    0xA0, 0xA1, 0xA1, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB2, 0xA5, 0xB5, 0xB6, 0xB7, 0xA8, 0xB9, 0xAA, 0xBB, 0xA3, 0xBD, 0xBD, 0xAF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
}};
// clang-format on

// clang-format off
constexpr TCodeTable kAnsiLower = {{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x90, 0x83, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x9A, 0x8B, 0x9C, 0x9D, 0x9E, 0x9F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA2, 0xA2, 0xBC, 0xA4, 0xB4, 0xA6, 0xA7, 0xB8, 0xA9, 0xBA, 0xAB, 0xAC, 0xAD, 0xAE, 0xBF,
    0xB0, 0xB1, 0xB3, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBE, 0xBE, 0xBF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
}};
// clang-format on

constexpr unsigned char kYo = 0xA8;  // Ё
constexpr unsigned char kyo = 0xB8;  // ё

// Covers a-z, а-я and ё only, whereas kAnsiUpper also changes the other cased letters of the code
// page, such as 0xB3 to 0xB2. The two are not interchangeable.
constexpr TCodeTable MakeUpper() {
  // ё needs its own pair: it lies outside the run 0xE0-0xFF and is 16 above its capital (0xB8 to
  // 0xA8), not 32 like the letters in the loops below.
  TCodeTable t = MakeTable({{kyo, kYo}});
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFF; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 32);
  return t;
}

// The mirror of MakeUpper: 0xC0-0xDF and A-Z move up by 32, and Ё is again set by its own pair.
constexpr TCodeTable MakeLower() {
  TCodeTable t = MakeTable({{kYo, kyo}});
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDF; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 32);
  return t;
}

// Cyrillic letters and the Latin ones that look alike. No Latin letter occurs twice in the second
// text, which Inverse needs in order to build TabLatCyr.
constexpr TCodeTable kCyrLat = MakeTableFromTexts("АВЕКМНОРСТУХаекморсух", "ABEKMHOPCTYXaekmopcyx");

}  // namespace

// The pair {0, 0} changes nothing; it is there because MakeTable takes an array, which cannot have
// zero elements.
const TCodeTable TabIdentity = MakeTable({{0, 0}});
const TCodeTable TabWinDos = kWinDos;
const TCodeTable TabWinKoi = kWinKoi;
const TCodeTable TabUpper = MakeUpper();
const TCodeTable TabLower = MakeLower();
const TCodeTable TabCyrLat = kCyrLat;
const TCodeTable TabDosWin = Inverse(kWinDos);
const TCodeTable TabKoiWin = Inverse(kWinKoi);
const TCodeTable TabLatCyr = Inverse(kCyrLat);
// C, H, J, Q, W and X, in both cases, are not listed and pass through unchanged.
const TCodeTable TabTranslit = MakeTableFromTexts("ABDEFGIKLMNOPRSTUVYZabdefgiklmnoprstuvyz",
                                                  "АБДЕФГИКЛМНОПРСТУВЙЗабдефгиклмнопрстувйз");
// Only the small м stays Cyrillic; the capital М (0xCC) still becomes a Latin M.
const TCodeTable TabCyrLatNoM = Without(kCyrLat, {0xEC /* м */});
// Without has to run before Inverse. Applied to the finished inverse, 0xEC would already stand for
// itself and the Latin m would still turn into м.
const TCodeTable TabLatCyrNoM = Inverse(Without(kCyrLat, {0xEC /* м */}));
// clang-format off
const TCodeTable TabKeysLatCyr = MakeTable({
    {34, 221},  {35, 185},  {36, 59},   {38, 63},   {44, 225},  {46, 254},  {47, 46},   {59, 230},
    {60, 193},  {62, 222},  {63, 130},  {64, 34},   {65, 212},  {66, 200},  {67, 209},  {68, 194},
    {69, 211},  {70, 192},  {71, 207},  {72, 208},  {73, 216},  {74, 206},  {75, 203},  {76, 196},
    {77, 220},  {78, 210},  {79, 217},  {80, 199},  {81, 201},  {82, 202},  {83, 219},  {84, 197},
    {85, 195},  {86, 204},  {87, 214},  {88, 215},  {89, 205},  {90, 223},  {91, 245},  {93, 250},
    {94, 198},  {96, 184},  {97, 244},  {98, 232},  {99, 241},  {100, 226}, {101, 243}, {102, 224},
    {103, 239}, {104, 240}, {105, 248}, {106, 238}, {107, 235}, {108, 228}, {109, 252}, {110, 242},
    {111, 249}, {112, 231}, {113, 233}, {114, 234}, {115, 251}, {116, 229}, {117, 227}, {118, 236},
    {119, 246}, {120, 247}, {121, 237}, {122, 255}, {123, 213}, {124, 47},  {125, 218}, {126, 168},
});
// clang-format on
// clang-format off
const TCodeTable TabKeysCyrLat = MakeTable({
    {34, 64},   {46, 124},  {58, 94},   {59, 36},   {63, 38},   {130, 63},  {184, 96},  {185, 35},
    {192, 70},  {193, 60},  {194, 68},  {195, 85},  {196, 76},  {197, 84},  {198, 58},  {199, 80},
    {200, 66},  {201, 81},  {202, 82},  {203, 75},  {204, 86},  {205, 89},  {206, 74},  {207, 71},
    {208, 72},  {209, 67},  {210, 78},  {211, 69},  {212, 65},  {213, 123}, {214, 87},  {215, 88},
    {216, 73},  {217, 79},  {218, 125}, {219, 83},  {220, 77},  {221, 34},  {222, 62},  {223, 90},
    {224, 102}, {225, 44},  {226, 100}, {227, 117}, {228, 108}, {229, 116}, {230, 59},  {231, 112},
    {232, 98},  {233, 113}, {234, 114}, {235, 107}, {236, 118}, {237, 121}, {238, 106}, {239, 103},
    {240, 104}, {241, 99},  {242, 110}, {243, 101}, {244, 97},  {245, 91},  {246, 119}, {247, 120},
    {248, 105}, {249, 111}, {250, 93},  {251, 115}, {252, 109}, {253, 39},  {254, 46},  {255, 122},
});
// clang-format on
const TCodeTable TabUpperComma = [] {
  TCodeTable t = MakeUpper();
  // Besides raising the letters, this table turns a full stop into a comma: "a.b" becomes "A,B".
  t['.'] = ',';
  return t;
}();
const TCodeTable TabLower2 = MakeLower();

// Gives one byte for each byte, so length and positions stay the same and null bytes inside the
// text are recoded like the others.
std::string RecodeByTable(const std::string& text, const TCodeTable& table) {
  std::string out(text.size(), '\0');
  // The cast to unsigned char matters: where char is signed, byte 0xC0 is -64 and would index far
  // outside the table.
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
  return out;
}

// The result has length 1 even when the table gives 0, since the string is built from a count and
// a character.
std::string RecodeCharByTable(unsigned char code, const TCodeTable& table) {
  return std::string(1, static_cast<char>(table[code]));
}

// ---- Table files ----

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's characters, so those must outlive the result. Only spaces and
// tabs go; a carriage return stays and makes ParseCode refuse the field.
std::string_view TrimBlankAndTab(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal code 0-255 that is the whole of s.
bool ParseCode(std::string_view s, int& code) {
  // An empty field is not a zero. It has to be refused here because the digit loop below passes an
  // empty view.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // The loop above has already refused signs and stray characters, so the end pointer needs no
  // check. A number too large for int comes back as an error in ec, and 256 is parsed but fails
  // the range test, so code may have been written even when the result is false.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), code);
  return ec == std::errc() && code <= 255;
}

// Reads "code > code code ...", all decimal. "192 > 65 66" gives code 192 and the replacement
// "AB". After a false result code and replacement may be partly filled and must not be used.
bool ParseTableLine(const std::string& line, int& code, std::string& replacement) {
  // The first '>' divides the line; a second one lands in the right-hand part and fails there as a
  // non-digit.
  size_t gt = line.find('>');
  if (gt == std::string::npos) return false;
  if (!ParseCode(TrimBlankAndTab(std::string_view(line).substr(0, gt)), code)) return false;
  std::string_view rest = TrimBlankAndTab(std::string_view(line).substr(gt + 1));
  replacement.clear();
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    int r = 0;
    if (!ParseCode(rest.substr(0, end), r)) return false;
    replacement.push_back(static_cast<char>(r));
    // Trimming again after each code lets several blanks separate two codes and ends the loop when
    // only blanks remain.
    rest = TrimBlankAndTab(rest.substr(end));
  }
  // A code with nothing after the '>' is an error, so a line cannot ask for a byte to be deleted.
  return !replacement.empty();
}

}  // namespace

// Reads the first 256 lines and ignores later ones. The lines may name their codes in any order.
// badLine counts from 1 and is 0 on success.
TableFileStatus ParseCodeTableLines(const std::vector<std::string>& lines, TCodeTableFile& table, int& badLine) {
  table = TCodeTableFile();
  badLine = 0;
  if (lines.size() < 256) {
    // Points to the first line that is not there: a file of 200 lines reports 201.
    badLine = static_cast<int>(lines.size()) + 1;
    return TableFileStatus::Malformed;
  }
  std::string replacement;
  for (int k = 0; k < 256; ++k) {
    int code = 0;
    if (!ParseTableLine(lines[static_cast<size_t>(k)], code, replacement)) {
      badLine = k + 1;
      // Drops the entries gathered so far, so that a caller never gets half a table.
      table = TCodeTableFile();
      return TableFileStatus::Malformed;
    }
    // Two lines for one code both apply, in line order.
    unsigned char c = TabIdentity[static_cast<size_t>(code)];
    // Appending is what joins repeated codes: "65 > 66" and "65 > 67" turn 65 into "BC". With
    // exactly 256 lines, a repeated code means that some other code has no line and is never
    // marked in Present.
    table.Replacement[c] += replacement;
    table.Present[c] = true;
  }
  return TableFileStatus::Ok;
}

// Tells the user about a failure itself, so callers need no message of their own. If the file
// cannot be read, table keeps its former content; if a line is wrong, ParseCodeTableLines has
// reset it.
TableFileStatus LoadCodeTableFile(const std::string& fileName, TCodeTableFile& table) {
  std::string bytes;
  if (!ReadWholeFile(ProgramFile(fileName), bytes)) {
    ShowMsg(TranslateStr("Нет таблицы перекодировки") + "\r\n" + fileName, 2);
    return TableFileStatus::Missing;
  }
  int badLine = 0;
  if (ParseCodeTableLines(SplitLines(bytes), table, badLine) != TableFileStatus::Ok) {
    ShowMsg(TranslateStr("Ошибка в таблице перекодировки") + "\r\n" + fileName + ": " + std::to_string(badLine), 2);
    return TableFileStatus::Malformed;
  }
  return TableFileStatus::Ok;
}

std::string RecodeByTableFile(const std::string& text, const TCodeTableFile& table) {
  std::string out;
  out.reserve(text.size());
  // A byte may give several bytes or, if its code had no line in the file, none, so the result can
  // be longer or shorter than the text; the reserve above is only a first estimate.
  for (char ch : text) out += table.Replacement[static_cast<unsigned char>(ch)];
  return out;
}

// Reads and parses the file on every call; for many texts, load the table once and use the other
// overload. On failure the text comes back unrecoded, and only ok, which may be null, tells the
// caller so.
std::string RecodeByTableFile(const std::string& text, const std::string& fileName, bool* ok) {
  TCodeTableFile table;
  bool loaded = LoadCodeTableFile(fileName, table) == TableFileStatus::Ok;
  if (ok) *ok = loaded;
  return loaded ? RecodeByTableFile(text, table) : text;
}

// ---- Code-page detection ----

int ClassifyCodePageLine(const std::string& line) {
  // Counts of bytes by range. dosLo and dosHi together cover the Russian letters of code page 866,
  // and nonDos takes the remaining bytes from 128 up, so a single nonDos byte rules that code page
  // out.
  int west = 0, dosLo = 0, dosHi = 0, nonDos = 0;
  // Counts of single bytes: index by byte value.
  std::array<int, 256> n{};
  for (char ch : line) {
    unsigned char b = static_cast<unsigned char>(ch);
    ++n[b];
    if (b >= 192) ++west;
    if (b >= 128 && b <= 175) ++dosLo;
    if (b >= 224 && b <= 241) ++dosHi;
    if ((b >= 176 && b <= 223) || b >= 242) ++nonDos;
  }
  // The results, as DetectCodePageByLines reads them, are 0 Windows-1251, 1 no letters to judge
  // by, 2 undecided, 3 code page 866 and 4 KOI8-R. The ranges overlap: а-с of Windows-1251 are
  // 224-241, so a line with no other high bytes also gives 3.
  if ((dosLo > 0 || dosHi > 0) && nonDos == 0) return 3;
  if (west == 0) return 1;
  // а о и and А О И as Windows-1251 has them, and the bytes of the same letters in KOI8-R.
  const int wa = n[224], wo = n[238], wi = n[232], WA = n[192], WO = n[206], WI = n[200];
  const int ka = n[193], ko = n[207], ki = n[201], KA = n[225], KO = n[239], KI = n[233];
  int verdict = 2;
  // KOI8-R needs two of the three vowels, in the same case, to be strictly more frequent than
  // their Windows-1251 counterparts. "авто" in KOI8-R has one 193 and one 207 against no 224 and
  // no 238, so it gives 4. A line with just one of the vowels stays at 2.
  if ((ka > wa && ko > wo) || (KA > WA && KO > WO) || (ka > wa && ki > wi) || (KA > WA && KI > WI) ||
      (ko > wo && ki > wi) || (KO > WO && KI > WI))
    verdict = 4;
  // The same test the other way round. When small and capital letters point to different code
  // pages, both tests hold and the line goes back to undecided.
  if ((ka < wa && ko < wo) || (KA < WA && KO < WO) || (ka < wa && ki < wi) || (KA < WA && KI < WI) ||
      (ko < wo && ki < wi) || (KO < WO && KI < WI))
    verdict = verdict == 4 ? 2 : 0;
  return verdict;
}

int DetectCodePageByLines(const std::string& bytes, bool& close) {
  int nWin = 0, nUndecided = 0, nDos = 0, nKoi = 0;
  bool cyrillicSeen = false;
  for (const std::string& line : SplitLines(bytes)) {
    if (line.empty()) continue;
    switch (ClassifyCodePageLine(line)) {
      case 0: ++nWin; cyrillicSeen = true; break;
      // Lines without letters count for Windows-1251 but do not set cyrillicSeen, which lets the
      // code page 866 decision below tell them from lines with real evidence.
      case 1: ++nWin; break;
      case 2: ++nUndecided; cyrillicSeen = true; break;
      case 3: ++nDos; break;
      default: ++nKoi; break;
    }
  }
  std::array<int, 4> counts = {nWin, nUndecided, nDos, nKoi};
  std::sort(counts.begin(), counts.end());
  // After sorting, the two largest counts are at the end. A lead of one line or less is close, so
  // a text with a single non-empty line always is.
  close = counts[3] - counts[2] <= 1;
  // From the first KOI8-R line on, the code page 866 count plays no part. KOI8-R also wins a tie
  // with Windows-1251.
  if (nKoi > 0) {
    if (nKoi < nWin) return CodePageWin;
    if (nKoi < nUndecided && nUndecided > nWin) return CodePageUndecided;
    return CodePageKoi;
  }
  if (nDos == 0) return CodePageWin;
  // With no Cyrillic line against it, one code page 866 line outweighs however many plain lines: 1
  // against 100 still gives CodePageDos.
  if (!cyrillicSeen) return CodePageDos;
  // Otherwise code page 866 must lead both other counts outright; a tie goes to Windows-1251.
  return nDos > nUndecided && nDos > nWin ? CodePageDos : CodePageWin;
}

int DetectCodePageOfText(const std::string& bytes) {
  const bool eightBit = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
  // Bytes below 128 mean the same in all three code pages, so plain or empty text needs no
  // recoding and is reported as Windows-1251.
  if (!eightBit) return CodePageWin;
  // The line counts weigh a line of three letters as much as a page; the score of the whole text
  // tells the code pages apart where the letters of a few lines mislead the counts.
  const TCodePageScores score = ScoreCodePages(bytes);
  if (score.Verdict != CodePageUndecided) return score.Verdict;
  bool close = false;
  const int byLines = DetectCodePageByLines(bytes, close);
  // A narrow result by lines is not passed on. Callers must be ready for CodePageUndecided, which
  // the line count can also return by itself.
  return close ? CodePageUndecided : byLines;
}

int DetectFileCodePage(std::istream& textFile) {
  // Reads raw bytes from the current position and leaves the stream at its end, so a caller that
  // wants the text afterwards has to move back first.
  std::string bytes((std::istreambuf_iterator<char>(textFile)), std::istreambuf_iterator<char>());
  return DetectCodePageOfText(bytes);
}

// ---- Letter case ----

char LowerCharRu(char c) { return static_cast<char>(kAnsiLower[static_cast<unsigned char>(c)]); }
char UpperCharRu(char c) { return static_cast<char>(kAnsiUpper[static_cast<unsigned char>(c)]); }

// Ё, Ч and Я, which the case change singles out, are ordinary entries of the fixed tables.
std::string LowerCaseRu(const std::string& text) { return RecodeByTable(text, kAnsiLower); }
// The reference is to a table that lives as long as the program, so callers may keep it.
const TCodeTable& LowerCaseTable() { return kAnsiLower; }
std::string UpperCaseRu(const std::string& text) { return RecodeByTable(text, kAnsiUpper); }

// "LU" and "UL" are the two known modes; any other returns the text as it is. They do not undo
// each other: "a.b" becomes "A,B" with "LU", and "UL" then gives "a,b".
std::string ConvertCaseByTable(const std::string& text, const std::string& mode) {
  if (mode == "LU") return RecodeByTable(text, TabUpperComma);
  if (mode == "UL") return RecodeByTable(text, TabLower2);
  return text;
}

// Looks for bytes from 192 up, which are А-я in Windows-1251. Ё (168) and ё (184) lie below and do
// not count, and text in another code page must be recoded first.
bool HasCyrillicLetter(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 191) return true;
  return false;
}

bool HasLatinLetter(const std::string& text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// Positions count from 1 so that 0 can mean there is no capital: "мир А" gives 5. Capitals here
// are A-Z, А-Я and Ё; other capitals of the code page, such as 0xB2, are passed over.
int FirstCapitalPos(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if ((b >= 192 && b <= 223) || b == kYo || (b >= 'A' && b <= 'Z')) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The three Cyrillic code pages character for character: what each byte stands for, the
// conversions between them by those characters, and the letter case carried over from
// Windows-1251.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"

namespace {

// The characters of the bytes 0x80-0xFF (below them all three are ASCII). Generated with Python
// 3's codecs ("cp1251", "cp866", "koi8_r"), which agree with glibc's iconv on every byte; 0xFFFF
// where the code page defines no character.
// clang-format off
constexpr char16_t kWinChars[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFF, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// The small letters stand in two runs, A0-AF and E0-EF, with the box drawing between them, so no
// single offset from Windows-1251 fits: capital А goes from C0 to 80 and small а from E0 to A0
// (both down 40 hex), but small р goes from F0 to E0.
constexpr char16_t kDosChars[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// The letters are not in alphabetical order, and the small ones (C0-DF) come before the capitals
// (E0-FF): а is C1 and А is E1. Conversions therefore have to match characters one by one, and
// byte order in this page says nothing of alphabetical order.
constexpr char16_t kKoiChars[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};
// clang-format on

constexpr char16_t kUndefined = 0xFFFF;

// Builds one direction of a conversion by looking up each upper byte's character in the other
// page. The table starts as the identity, which is already right for ASCII and for a page
// converted to itself. Example: Windows-1251 C0 is U+0410, found at 80 in 866 and at E1 in KOI8-R.
TPageConversion MakeConversion(CyrPage from, CyrPage to) {
  TPageConversion c;
  for (int b = 0; b < 256; ++b) c.Bytes[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
  // Leaving here keeps the undefined byte 98 of Windows-1251 as it is when the page does not
  // change; the search below would mark it lost.
  if (from == to) return c;
  for (int b = 128; b < 256; ++b) {
    const char16_t ch = CyrPageChar(from, static_cast<unsigned char>(b));
    int found = -1;
    // An undefined character is never searched for, so 0xFFFF cannot pair two bytes that merely
    // both lack a character.
    for (int t = 128; t < 256 && found < 0 && ch != kUndefined; ++t)
      if (CyrPageChar(to, static_cast<unsigned char>(t)) == ch) found = t;
    // Lost is kept beside the '?' because the byte alone cannot tell a replaced character from a
    // question mark of the text.
    c.Bytes[static_cast<size_t>(b)] = static_cast<unsigned char>(found < 0 ? '?' : found);
    c.Lost[static_cast<size_t>(b)] = found < 0;
  }
  return c;
}

}  // namespace

const char* CyrPageName(CyrPage page) {
  return page == CyrPage::Dos ? "DOS" : page == CyrPage::Koi ? "KOI8-R" : "Win1251";
}

// Gives 0xFFFF for byte 98 of Windows-1251, the one undefined entry of the three tables; callers
// have to expect it.
char16_t CyrPageChar(CyrPage page, unsigned char b) {
  if (b < 128) return b;
  const char16_t* chars = page == CyrPage::Win ? kWinChars : page == CyrPage::Dos ? kDosChars : kKoiChars;
  return chars[b - 128];
}

// The reverse of CyrPageChar: the byte, or -1 where the page lacks the character. Each page has an
// entry for all 65536 values of a char16_t, so no argument is out of range. The values of CyrPage
// serve as indexes and must stay 0 to 2.
int CyrPageByte(CyrPage page, char16_t u) {
  // The byte of every character of each code page, made when first asked.
  static const auto bytes = [] {
    std::array<std::vector<std::int16_t>, 3> all;
    for (int p = 0; p < 3; ++p) {
      std::vector<std::int16_t>& of = all[static_cast<size_t>(p)];
      of.assign(0x10000, -1);
      for (int b = 0; b < 256; ++b) {
        const char16_t ch = CyrPageChar(static_cast<CyrPage>(p), static_cast<unsigned char>(b));
        if (ch != kUndefined) of[ch] = static_cast<std::int16_t>(b);
      }
    }
    // The control character U+0098 gets byte 98 although CyrPageChar gives 0xFFFF for that byte,
    // so the two functions are not exact inverses here.
    all[static_cast<size_t>(CyrPage::Win)][0x0098] = 0x98;
    return all;
  }();
  return bytes[static_cast<size_t>(page)][u];
}

// All nine tables are made together on the first call and live until the program ends, so the
// reference may be kept.
const TPageConversion& PageConversion(CyrPage from, CyrPage to) {
  static const auto conversions = [] {
    std::array<std::array<TPageConversion, 3>, 3> all;
    for (int f = 0; f < 3; ++f)
      for (int t = 0; t < 3; ++t)
        all[static_cast<size_t>(f)][static_cast<size_t>(t)] =
            MakeConversion(static_cast<CyrPage>(f), static_cast<CyrPage>(t));
    return all;
  }();
  return conversions[static_cast<size_t>(from)][static_cast<size_t>(to)];
}

// Every byte becomes exactly one byte, so length and positions stay the same. The count is added
// to *lost, which the caller must set beforehand and may carry over several texts; with equal
// pages it is not touched.
std::string ConvertCyrText(const std::string& text, CyrPage from, CyrPage to, int* lost) {
  if (from == to) return text;
  const TPageConversion& c = PageConversion(from, to);
  std::string out(text.size(), '\0');
  int missing = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(c.Bytes[b]);
    missing += c.Lost[b];
  }
  if (lost) *lost += missing;
  return out;
}

// Carries each byte to Windows-1251, changes its case there and brings it back. With a table that
// makes capitals, 866's A0 (а) becomes E0, then C0, then 80 (А). A byte stays itself when
// Windows-1251 lacks its character, or when this page lacks the changed one.
TCodeTable CaseTableOf(CyrPage page, const TCodeTable& winCase) {
  const TPageConversion& toWin = PageConversion(page, CyrPage::Win);
  const TPageConversion& back = PageConversion(CyrPage::Win, page);
  TCodeTable t{};
  for (int b = 0; b < 256; ++b) {
    const size_t i = static_cast<size_t>(b);
    t[i] = static_cast<unsigned char>(b);
    if (toWin.Lost[i]) continue;
    const unsigned char changed = winCase[toWin.Bytes[i]];
    if (changed != toWin.Bytes[i] && !back.Lost[changed]) t[i] = back.Bytes[changed];
  }
  return t;
}

// Here c is a byte of text held in Windows-1251 form, not a byte of the page asked about.
bool HasPagePlace(CyrPage page, unsigned char c) {
  return page == CyrPage::Win || (page == CyrPage::Koi ? HasKoiPlace(c) : HasDosPlace(c));
}

// The stored byte is first turned into the page's own byte and then into its character, so the
// result is what the page shows for it.
char16_t StoredTextChar(CyrPage page, unsigned char c) {
  if (page == CyrPage::Win) return CyrPageChar(page, c);
  return CyrPageChar(page, (page == CyrPage::Koi ? TabWinKoiStored : TabWinDosStored)[c]);
}

// Goes the way of StoredTextChar backwards, from the character to the page's byte to the stored
// byte. The test for -1 must come before the lookup: cast to unsigned char it would read entry
// 255.
int StoredTextByte(CyrPage page, char16_t u) {
  const int b = CyrPageByte(page, u);
  if (b < 0 || page == CyrPage::Win) return b;
  return (page == CyrPage::Koi ? TabKoiWinStored : TabDosWinStored)[static_cast<unsigned char>(b)];
}

// Keeps an entry of winTable only when both the byte and what it turns into have a place in the
// page; any other byte maps to itself. A change thus never leads from a byte the page holds to one
// it does not.
TCodeTable StoredTextTable(CyrPage page, const TCodeTable& winTable) {
  TCodeTable t = winTable;
  for (int b = 0; b < 256; ++b) {
    const size_t i = static_cast<size_t>(b);
    if (!HasPagePlace(page, static_cast<unsigned char>(b)) || !HasPagePlace(page, winTable[i]))
      t[i] = static_cast<unsigned char>(b);
  }
  return t;
}

// Replaces byte for byte, so the length stays the same, and a '?' put in cannot be told from one
// the text already had.
std::string StandInsAsUnknown(const std::string& text, CyrPage page) {
  if (page == CyrPage::Win) return text;
  std::string out = text;
  for (char& c : out)
    if (!HasPagePlace(page, static_cast<unsigned char>(c))) c = '?';
  return out;
}

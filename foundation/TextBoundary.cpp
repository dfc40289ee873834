/*
 * Converts text between the program's single-byte strings and Qt's UTF-16, UTF-8 and file-system
 * paths. One table and its reverse search serve Windows-1251, while the other code pages and the
 * stored form pass their own per-character lookups to two shared loops. Encoding does not stop at
 * a character the target lacks: it writes a substitute, and the caller learns of the loss from a
 * false result or a list of lost characters. File names that may not be valid UTF-8 are walked
 * byte by byte, so that messages can show every part of them.
 */
#include "foundation/TextBoundary.h"

#include "foundation/NameForMessage.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string_view>

#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"

namespace {

// Unicode of the bytes 0x80..0xFF of Windows-1251. The unassigned 0x98 keeps its own value so
// that every byte survives a round trip through a widget.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Byte of a Unicode character, or -1 when Windows-1251 has none.
int ByteOf(char32_t u) {
  // ASCII and the main Cyrillic letters are computed without a search: U+0430 gives 0x430 - 0x410
  // + 0xC0 = 0xE0.
  if (u < 0x80) return static_cast<int>(u);
  if (u >= 0x0410 && u <= 0x044F) return static_cast<int>(u - 0x0410 + 0xC0);
  // The remaining characters are searched for in the table, where the index plus 0x80 is the byte:
  // U+20AC stands at index 8 and gives 0x88.
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] == u) return 0x80 + i;
  return -1;
}

bool EncodeUcs(const QString& text, std::string& out) {
  out.clear();
  out.reserve(static_cast<size_t>(text.size()));
  bool ok = true;
  for (QChar c : text) {
    int b = ByteOf(c.unicode());
    if (b < 0) {
      ok = false;
      b = '?';
    }
    out.push_back(static_cast<char>(b));
  }
  return ok;
}

}  // namespace

QString ToQt(const std::string& cp1251) {
  QString s;
  s.resize(static_cast<qsizetype>(cp1251.size()));
  QChar* d = s.data();
  // The bytes must be read as unsigned: a negative char would pass the ASCII test and never reach
  // the table. One byte gives one QChar, so positions agree in both strings.
  for (unsigned char c : cp1251)
    *d++ = QChar(c < 0x80 ? static_cast<char16_t>(c) : kHighHalf[c - 0x80]);
  return s;
}

// A null pointer gives an empty text.
QString ToQt(const char* cp1251) { return ToQt(std::string(cp1251 ? cp1251 : "")); }

std::string FromQt(const QString& text) {
  std::string out;
  EncodeUcs(text, out);
  return out;
}

bool FitsCp1251(const QString& text) {
  std::string tmp;
  return EncodeUcs(text, tmp);
}

namespace {

// Each byte of bytes as the character charOf gives it.
template <typename FindChar>
QString CharsOfBytes(const std::string& bytes, FindChar charOf) {
  QString s;
  s.resize(static_cast<qsizetype>(bytes.size()));
  QChar* d = s.data();
  for (unsigned char c : bytes) *d++ = QChar(charOf(c));
  return s;
}

// Each character of text as the byte byteOf gives it; '?' (added to lost) where it gives none.
template <typename FindByte>
std::string BytesOfChars(const QString& text, TLostChars* lost, FindByte byteOf) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    int b = byteOf(c.unicode());
    if (b < 0) {
      b = '?';
      // The list is optional. It receives single UTF-16 units, so a character above U+FFFF is
      // added as its two surrogate halves.
      if (lost) lost->Add(c.unicode());
    }
    out.push_back(static_cast<char>(b));
  }
  return out;
}

}  // namespace

QString CyrPageToQt(const std::string& bytes, CyrPage page) {
  if (page == CyrPage::Win) return ToQt(bytes);
  return CharsOfBytes(bytes, [page](unsigned char c) { return CyrPageChar(page, c); });
}

std::string CyrPageFromQt(const QString& text, CyrPage page, TLostChars* lost) {
  // The short way cannot report losses, so a caller that passes a list goes through the general
  // loop for Windows-1251 too.
  if (page == CyrPage::Win && !lost) return FromQt(text);
  return BytesOfChars(text, lost, [page](char16_t u) { return CyrPageByte(page, u); });
}

QString StoredTextToQt(const std::string& stored, CyrPage page) {
  if (page == CyrPage::Win) return ToQt(stored);
  return CharsOfBytes(stored, [page](unsigned char c) { return StoredTextChar(page, c); });
}

std::string StoredTextFromQt(const QString& text, CyrPage page, TLostChars* lost) {
  // Windows-1251 has no short way here, unlike in the reading direction: StoredTextByte decides
  // for every page.
  return BytesOfChars(text, lost, [page](char16_t u) { return StoredTextByte(page, u); });
}

std::string EscapeContextCharsOf(const QString& text) {
  std::string out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Only the text before the first CR is used; an LF alone does not end it.
    if (u == '\r') break;
    const int b = ByteOf(u);
    if (b >= 0) {
      out += EscapeContextChars(std::string(1, static_cast<char>(b)));
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(u));
      out += code;
    }
  }
  return out;
}

std::string Cp1251ToUtf8(const std::string& cp1251) {
  QByteArray b = ToQt(cp1251).toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251) {
  // Invalid UTF-8 decodes to U+FFFD, which Windows-1251 lacks, so such input also returns false.
  // The input is fully decoded before cp1251 is cleared, so both arguments may be the same string.
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return EncodeUcs(s, cp1251);
}

std::filesystem::path ToFsPath(const std::string& cp1251Path) {
  return std::filesystem::path(Cp1251ToUtf8(cp1251Path));
}

bool FromFsPath(const std::filesystem::path& path, std::string& cp1251Path) {
  // After false the text holds '?' in place of the lost characters and no longer names the same
  // file.
  return Utf8ToCp1251(path.string(), cp1251Path);
}

namespace {

// The form of a value in a name: "<U+65E5>", "<xFF>".
std::string Numbered(const char* form, unsigned value) {
  // The longest form, "<U+10FFFF>", takes 11 bytes with its ending zero.
  char buf[16];
  std::snprintf(buf, sizeof buf, form, value);
  return buf;
}

// Walks a file-system name: each UTF-8 character (its bytes and its value) to character, each
// byte that is no UTF-8 to badByte.
void WalkUtf8Name(const std::string& utf8, const std::function<void(std::string_view bytes, char32_t u)>& character,
                  const std::function<void(unsigned char byte)>& badByte) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length. 0x80 to 0xC1 are continuation bytes or could only start
    // overlong forms, and 0xF5 upward would pass U+10FFFF, so these get 0.
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                                                 : 0;
    // The mask keeps the lead byte's value bits, and each continuation byte adds six more: E6 97
    // A5 gives 0x6, then 0x197, then 0x65E5.
    char32_t u = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // A sequence cut off by the end of the name is invalid, and the test also keeps the loop below
    // from reading past the end.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      valid = (c & 0xC0) == 0x80;
      u = (u << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character are no UTF-8 either.
    valid = valid && !(length == 3 && u < 0x800) && !(length == 4 && (u < 0x10000 || u > 0x10FFFF)) &&
            !(u >= 0xD800 && u <= 0xDFFF);
    if (!valid) {
      // Only the lead byte is given up, and the walk resumes at the next byte, so a good character
      // after a broken start is kept: E6 41 gives the bad byte E6 and then "A".
      badByte(lead);
      ++i;
      continue;
    }
    character(std::string_view(utf8).substr(i, static_cast<size_t>(length)), u);
    i += static_cast<size_t>(length);
  }
}

}  // namespace

// The result is Windows-1251. Unlike FromQt it loses nothing to '?': a character without a byte
// appears as its number, so different unusual names stay distinguishable in a message.
std::string NameForMessage(const std::string& utf8) {
  std::string out;
  WalkUtf8Name(
      utf8,
      [&out](std::string_view, char32_t u) {
        const int b = ByteOf(u);
        if (b >= 0) out.push_back(static_cast<char>(b));
        else out += Numbered("<U+%04X>", static_cast<unsigned>(u));
      },
      [&out](unsigned char byte) { out += Numbered("<x%02X>", byte); });
  return out;
}

// The result stays UTF-8: valid characters are copied as they are, and only the bad bytes are
// replaced by their numbers.
std::string NameForShowing(const std::string& utf8) {
  std::string out;
  WalkUtf8Name(
      utf8, [&out](std::string_view bytes, char32_t) { out += bytes; },
      [&out](unsigned char byte) { out += Numbered("<x%02X>", byte); });
  return out;
}

std::string NameListText(const std::string& heading, const std::vector<std::string>& names,
                         const std::string& totalLabel) {
  constexpr size_t kShown = 20;
  std::string text = heading;
  for (size_t i = 0; i < names.size() && i < kShown; ++i) text += "\r\n" + names[i];
  // The total appears only when names were left out: 25 names give the first 20, a line "..." and
  // the label with 25, while exactly 20 are listed without it.
  if (names.size() > kShown) text += "\r\n...\r\n" + totalLabel + " " + std::to_string(names.size());
  return text;
}

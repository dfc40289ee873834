// The one-pass reader of a text's code page against the plain passes, over texts made to reach its
// seams: bytes of every kind side by side (Windows-1251, KOI8-R and 866 letters, UTF-8 of two to
// four bytes whole and broken, lone bytes, the byte-order mark, the borders, rules and bars of
// box drawing in 866 and KOI8-R, characters among bytes below 128, blanks and line ends) in lines
// of every length, across the
// 64-byte steps of its masks, fed whole or in pieces of every size; and a file read in blocks with
// lines across their ends. The dictionary's words and the generated texts of CodePageWords_test
// go through the same comparison.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/tests/CodePageEvidence.h"

namespace {

std::string Hex(const char* hex) {
  std::string out;
  for (const char* h = hex; h[0] && h[1]; h += 2) out += static_cast<char>(std::stoi(std::string(h, 2), nullptr, 16));
  return out;
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// Pieces of text of every kind the passes tell apart.
std::vector<std::string> Pieces() {
  return {
      "word", "Latin text, 2024.", " ", "  ", "\t", "\r\n", "\n", "\r",
      // Windows-1251: «Мой кот», "ВСЁ", "Её", a no-break space, a dash.
      Hex("ABCCEEE920EAEEF2BB"), Hex("C2D1A8"), Hex("C5B8"), Hex("A0"), Hex("97"),
      // KOI8-R and 866 words: "кот", "сапсан" (well-formed UTF-8 in 866), "раз".
      Hex("CBCFD4"), Hex("E1A0AFE1A0AD"), Hex("E0A0A7"),
      // UTF-8: "Привет", "ёж", "€", "我", "😀", the byte-order mark.
      Hex("D09FD180D0B8D0B2D0B5D182"), Hex("D191D0B6"), Hex("E282AC"), Hex("E68891"), Hex("F09F9880"), Hex("EFBBBF"),
      // Broken UTF-8: a lead alone, cut sequences, bounds broken (E0 80, ED A0, F0 80, F4 90), bytes
      // no sequence has.
      Hex("D0"), Hex("E282"), Hex("F09F98"), Hex("E08080"), Hex("EDA080"), Hex("F0808080"), Hex("F4908080"),
      Hex("C0AF"), Hex("FF"), Hex("80"), Hex("BF"),
      // Box drawing of 866: borders, a bar, blocks; of KOI8-R: the same and its rule of "═".
      Hex("C9CDCDBB"), Hex("C8CDCDBC"), Hex("DAC4BF"), Hex("C0C4D9"), Hex("B3"), Hex("DBDFDB"), Hex("DBDCDB"),
      Hex("C4C4C4C4C4"), Hex("C3C4C4B4"), Hex("B0B1B2DB"), Hex("DCDC"), Hex("A5A0A0A8"), Hex("ABA0A0AE"),
      Hex("828083"), Hex("848085"), Hex("81"), Hex("8D8B8D"), Hex("8D8C8D"), Hex("A0A0A0A0A0"), Hex("8080808080"),
      Hex("86808087"), Hex("9091928D"), Hex("8C8C"),
      // Characters of more than one byte among bytes below 128: "Jörg", "©" before a no-break space of
      // Windows-1251, "—", a bar of 866 drawn in turn "█░█░█░", KOI8-R's "её" and "сё", 866's "так".
      Hex("4AC3B67267"), Hex("C2A9A0"), Hex("E28094"), Hex("DBB0DBB0DBB0"), Hex("C5A3"), Hex("D3A3"), Hex("E2A0AA"),
  };
}

TEST(CodePageReader, TellsEveryTextAsThePlainPassesDo) {
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 rnd(20261218);
  auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rnd); };
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int length = i % 10 == 0 ? between(0, 8) : between(1, i % 3 == 0 ? 2000 : 300);
    // Texts of one line of pieces, pieces of few kinds, or any bytes.
    const int kinds = between(1, static_cast<int>(pieces.size()));
    const int offset = between(0, static_cast<int>(pieces.size()) - 1);
    while (static_cast<int>(text.size()) < length) {
      if (between(0, 19) == 0) text += static_cast<char>(between(0, 255));
      else text += pieces[static_cast<size_t>((offset + between(0, kinds - 1)) % static_cast<int>(pieces.size()))];
    }
    if (between(0, 3) == 0) text.insert(0, Hex("EFBBBF"));
    DetectHeldToPlain(text, true);
    if (HasFailure()) break;
  }
}

// Lines of a frame or a chart longer than a step of 64 bytes, a line of each code page's border
// after the other (the frames are gathered until both are found), and a UTF-8 text that the end
// cuts inside its last character.
TEST(CodePageReader, TellsLongLinesFramesOfBothCodePagesAndACutEndAsThePlainPassesDo) {
  const std::string word866 = Hex("E1A0AFE1A0AD");  // "сапсан"
  const std::string cases[] = {
      Hex("C9") + std::string(200, '\xCD') + Hex("BB") + "\r\n" + word866 + "\r\n" + Hex("C8") + std::string(200, '\xCD') +
          Hex("BC"),
      Hex("C9CDCDBB") + "\r\n" + Hex("A5A0A0A8") + "\r\n" + Hex("A0A0A0A0A0") + "\r\n" + word866,
      std::string(130, '\xDB') + " " + std::string(70, '\xB0') + "\n" + std::string(63, 'x') + std::string(66, '\x8D'),
      std::string(63, 'a') + Hex("D09FD180D0B8D0B2D0B5D1"),
      std::string(62, 'a') + Hex("F09F98"),
      std::string(64, ' ') + Hex("D09F") + std::string(64, '\t') + "\r\n",
  };
  for (const std::string& text : cases) DetectHeldToPlain(text, true);
}

// A file read in blocks is told by all its lines, whole: a 866 text whose only frame, of KOI8-R, is
// a border across a block's end (its letters and its frame tell two code pages: undecided), and a
// line of UTF-8 longer than two blocks whose sequences outweigh the stretches of the Windows-1251
// words before it only all together (damaged UTF-8: undecided).
TEST(CodePageReader, AFileReadInBlocksIsToldByItsWholeLines) {
  const size_t block = 4096;
  std::string dos;
  std::mt19937 rnd(20261219);
  const std::string line = RecodeByTable("Съешь же ещё этих мягких французских булок, да выпей чаю. ", TabWinDos);
  auto lines = [&](size_t upTo) {
    while (dos.size() < upTo) dos += line.substr(0, std::uniform_int_distribution<size_t>(10, line.size())(rnd)) + "\r\n";
  };
  lines(block - 150);
  dos += Hex("82") + std::string(300, '\x80') + Hex("83") + "\r\n";
  lines(block * 3);
  const std::string kots = Repeated("кот ", 1000);
  const std::string utf8 = kots + "\r\n" + Repeated(Hex("C3A9"), 5000) + "\r\n" + kots.substr(0, 40);
  for (const std::string& text : {dos, utf8}) {
    std::istringstream in(text);
    EXPECT_EQ(DetectFileCodePage(in, block), CodePageUndecided);
    EXPECT_EQ(DetectCodePageOfTextPlain(text), CodePageUndecided);
  }
}

// A long text, whose letter pairs are counted without keeping apart the cells they touch, given
// whole and gone through some lines at a time (a frame's border longer than such a block whole),
// is told as the plain passes tell it.
TEST(CodePageReader, ALongTextIsToldAsThePlainPassesTellIt) {
  const std::string line = RecodeByTable("Съешь же ещё этих мягких французских булок, да выпей чаю.", TabWinKoi);
  const std::string lines = Repeated(line + "\r\n", 5000);
  // The border of a frame of KOI8-R, longer than such a block.
  const std::string text = lines + Hex("82") + std::string(300000, '\x80') + Hex("83") + "\r\n" + lines;
  TCodePageReader reader;
  reader.Add(text);
  EXPECT_EQ(reader.Verdict(), CodePageKoi);
  ExpectSameEvidence(reader, text);
}

}  // namespace

#pragma once
// What the code-page detection's plain passes (foundation/CodePageScore.cpp, each test a pass of
// its own over the whole text) and its one-pass reader (foundation/CodePageReader.cpp) share: the
// three readings of a byte and the letter-pair model the score weighs them by, the borders of a
// frame found line by line, the signs beside the letters of a Russian text, and the verdict the
// evidence makes. Nothing outside the detection includes it.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/CodeTables.h"

namespace codepage {

// A byte of a reading: a letter (0..31, with its case), a sign between words, a byte that text in
// this code page does not hold, or one that parts words at no cost (the box drawing of a framed
// text's code page, in every reading).
enum ByteKind : std::uint8_t { Letter, Sign, Foreign, Blank };
struct ByteClass {
  ByteKind kind = Sign;
  std::uint8_t letter = 0;
  bool upper = false;
};
using Reading = std::array<ByteClass, 256>;
using Readings3 = std::array<Reading, 3>;
// The readings of Windows-1251, 866 and KOI8-R; with framedIn 866 or KOI8-R, that code page's box
// drawing is a blank in all three.
const Readings3& Readings(int framedIn);

inline constexpr int kBetween = 32;  // the symbol between words, after the 32 letters
inline constexpr int kSymbols = 33;
using PairTable = std::array<std::array<double, kSymbols>, kSymbols>;
// Natural logarithms of the letter-pair probabilities (row: the symbol before).
const PairTable& PairLogP();

// A byte no text in this code page holds costs as much as a rare letter pair. A sign above 127
// costs as much as an unusual letter: the letters of one code page often fall on the signs of
// another (866's а, о and л are Windows-1251's no-break space, ® and «), and a reading must not
// gain by seeing fewer letters.
inline constexpr double kForeignCost = -12.0;
inline constexpr double kSignCost = -6.0;
// A capital after a small letter inside a word.
inline constexpr double kCaseCost = -4.0;

// The scores of the three readings with the letters each read: the verdict their leads make.
TCodePageScores ScoresVerdict(double win, double dos, double koi, const int letters[3]);

// The blocks and shades of a chart's bars: bit 1 of 866, bit 2 of KOI8-R.
const std::array<std::uint8_t, 256>& BarBlocks();

// The signs beside the letters of a Russian text (UsualSign) and the Russian letters, as
// characters.
bool UsualSign(char32_t u);
inline bool RussianLetter(char32_t u) { return u == 0x401 || u == 0x451 || (u >= 0x410 && u <= 0x44F); }

// A blank between the words of a line (its line end is no part of it).
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The frames of a text found line by line, in the text's order (FindFramedPages): each line
// without its line end and the blanks around it, and then, where it asks for them, its words.
class TFrameLines {
 public:
  // A line, not empty; false when it is a border in both code pages, and its words need not be
  // seen. A line whose first byte is no corner, tee or horizontal line in either code page, or
  // whose second byte is no box drawing in either, changes nothing and asks for its words.
  bool WholeLine(std::string_view line);
  // A word of a line that asks for its words. A word whose first byte is no corner or tee opening
  // to the right, or whose second is no box drawing, in either code page, changes nothing.
  void Word(std::string_view word);
  // Both code pages found: no line can tell more.
  bool Done() const { return Found.Dos && Found.Koi; }
  TFramedPages Found;

 private:
  bool top_[2] = {false, false};  // a top border of a frame one column wide seen, 866 and KOI8-R
};
// What a byte may be in a border, in 866 or KOI8-R: the first byte of a line that WholeLine weighs
// (a corner or tee opening to the right, or a horizontal line), the second byte of such a line or
// word (box drawing), the first byte of a word that Word weighs (a corner or tee opening to the
// right).
inline constexpr std::uint8_t kBorderLineFirst = 1, kBorderSecond = 2, kBorderWordFirst = 4;
const std::array<std::uint8_t, 256>& BorderBytes();
inline bool MayBeBorder(std::string_view line) {
  const auto& bytes = BorderBytes();
  return line.size() >= 3 && (bytes[static_cast<unsigned char>(line[0])] & kBorderLineFirst) &&
         (bytes[static_cast<unsigned char>(line[1])] & kBorderSecond);
}

// The verdict of the evidence (DetectCodePageOfText's rule): whether a byte is above 127, what
// UTF-8 tells, the frames, and the scores of the three readings with the box drawing of a frame's
// code page as blanks. Each is asked for only when the rule needs it.
// untold (when given) says what the text looks like where the verdict is CodePageUndecided.
int CodePageOfEvidence(bool eightBit, const std::function<TUtf8Evidence()>& utf8,
                       const std::function<TFramedPages()>& framed, const std::function<TCodePageScores(int)>& scores,
                       TUntold* untold = nullptr);

// One try at a UTF-8 sequence at p (of n bytes, n > 0): Length, the sequence's length when it is
// well formed (2 to 4; its character U), else 0; Tried, the bytes up to where it broke off (1 for a
// byte that begins none); Lead, the first byte begins a sequence. Well formed: the shortest form of
// a character of U+0000 to U+10FFFF, no surrogate.
struct TUtf8Try {
  size_t Length = 0, Tried = 1;
  char32_t U = 0;
  bool Lead = false;
};
TUtf8Try TryUtf8Sequence(const unsigned char* p, size_t n);

// The byte-order mark a text may begin with: the text's mark, no part of its text.
inline bool StartsWithBom(std::string_view bytes) { return bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

// A well-formed sequence of two bytes that are both blocks or shades of 866 ("█░"): a chart's bar.
inline bool BarSequence(unsigned char lead, unsigned char second) {
  const auto& blocks = BarBlocks();
  return (blocks[lead] & 1) && (blocks[second] & 1);
}

// A run of well-formed sequences (characters of more than one byte one after another) that stands
// among bytes below 128, judged character by character: whether it is a character of a text no
// Russian word of the three code pages writes (TUtf8Evidence::AmongAscii). On either side of it
// stands a byte below 128, a chart's bar, or a lone no-break space of Windows-1251 (A0, the
// commonest stray byte of a UTF-8 text) with one of those beyond it, or before it the text's
// start; never a broken byte of a word, nor the text's end (a text cut short ends inside a word). Its characters must be ones a text holds (no control, format character or
// noncharacter); and its bytes must read as no Russian word in any of the three code pages (letters
// alone, no capital after a small letter, and of two letters only "её" or "сё": KOI8-R's "её" is
// the Latin "ţ", 866's "так" a character of Braille; pictographs excepted, which 866 reads as capitals
// beginning "ЁЯ"), nor as box drawing alone in 866 (866's "─┐", "╔╗")
// unless its characters are Russian letters or signs beside them ("»" is 866's "┬╗", "г" its
// "╨│"); or it is one Latin letter written against a Latin letter ("Jörg": no Cyrillic word is
// glued to Latin letters).
class TUtf8Run {
 public:
  // The run starts after the byte before (-1 for none).
  explicit TUtf8Run(int before) : before_(before) {}
  void Add(const unsigned char* bytes, size_t len, char32_t u);
  // The run ends before the byte after: whether it stands alone.
  bool AloneBefore(int after) const;

 private:
  int before_;
  int chars_ = 0;
  char32_t first_ = 0;
  bool textChars_ = true;
  bool usual_ = true;        // Russian letters and the signs beside them
  bool pictographs_ = true;  // pictographs and emoji alone
  bool word_[3] = {true, true, true};
  bool ee_[3] = {true, true, true};  // its first letter is "е" or "с" (before "ё")
  size_t bytes_ = 0;
  bool lower_[3] = {false, false, false};
  bool box_[2] = {true, true};
};

}  // namespace codepage

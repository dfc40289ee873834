// The whole-text score of the three Cyrillic readings of a text: how well each reading's letters
// follow the letter pairs of Russian (the table of RussianLetterPairs.inc), with a charge for
// bytes above 127 that are no letter in that reading and for a capital letter inside a word after
// a small one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/CodeTables.h"

namespace {

constexpr int kLetters = 32;
constexpr int kBetween = 32;  // the symbol between words
constexpr int kSymbols = 33;

// Letter pairs counted over Russian prose (row: the symbol before, column: the symbol after).
constexpr std::uint32_t kPairCounts[kSymbols][kSymbols] = {
#include "foundation/RussianLetterPairs.inc"
};

// A byte of a reading: a letter (0..31, with its case), a sign between words, or a byte that
// text in this code page does not hold.
enum ByteKind : std::uint8_t { Letter, Sign, Foreign };
struct ByteClass {
  ByteKind kind = Sign;
  std::uint8_t letter = 0;
  bool upper = false;
};
using Reading = std::array<ByteClass, 256>;

// Natural logarithms of the pair probabilities, smoothed so that an unseen pair costs much but
// not everything.
struct PairModel {
  std::array<std::array<double, kSymbols>, kSymbols> logP{};
  PairModel() {
    for (int a = 0; a < kSymbols; ++a) {
      double total = 0;
      for (int b = 0; b < kSymbols; ++b) total += kPairCounts[a][b];
      for (int b = 0; b < kSymbols; ++b) logP[a][b] = std::log((kPairCounts[a][b] + 0.5) / (total + 0.5 * kSymbols));
    }
  }
};

const PairModel& Model() {
  static const PairModel model;
  return model;
}

// Signs of Windows-1251 above 127 that Russian text holds: … ‘ ’ “ ” • – — „ ‚ ™ nbsp § © « ® ° ± № ».
bool WinSign(unsigned b) {
  switch (b) {
    case 0x82: case 0x84: case 0x85: case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96:
    case 0x97: case 0x99: case 0xA0: case 0xA7: case 0xA9: case 0xAB: case 0xAE: case 0xB0: case 0xB1:
    case 0xB9: case 0xBB:
      return true;
    default:
      return false;
  }
}

// The letters of the three readings, found through the tables into Windows-1251.
Reading MakeReading(const TCodeTable& toWin, bool (*isLetter)(unsigned), bool (*isSign)(unsigned)) {
  Reading r{};
  for (unsigned b = 128; b < 256; ++b) {
    ByteClass& c = r[b];
    if (isLetter(b)) {
      const unsigned w = toWin[b];
      c.kind = Letter;
      if (w == 0xA8 || w == 0xB8) {  // Ё ё as Е е
        c.letter = 5;
        c.upper = w == 0xA8;
      } else {
        c.letter = static_cast<std::uint8_t>((w - 0xC0) % kLetters);
        c.upper = w < 0xE0;
      }
    } else {
      c.kind = isSign(b) ? Sign : Foreign;
    }
  }
  return r;
}

const std::array<Reading, 3>& Readings() {
  static const std::array<Reading, 3> readings = {
      MakeReading(TabIdentity, [](unsigned b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }, WinSign),
      MakeReading(TabDosWin, [](unsigned b) { return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1); },
                  // № nbsp ° ∙ ·
                  [](unsigned b) { return b == 0xFC || b == 0xFF || b == 0xF8 || b == 0xF9 || b == 0xFA; }),
      MakeReading(TabKoiWin, [](unsigned b) { return b >= 0xC0 || b == 0xA3 || b == 0xB3; },
                  // nbsp ° · ©
                  [](unsigned b) { return b == 0x9A || b == 0x9C || b == 0x9E || b == 0xBF; }),
  };
  return readings;
}

// A byte no text in this code page holds costs as much as a rare letter pair. A sign above 127
// costs as much as an unusual letter: the letters of one code page often fall on the signs of
// another (866's а, о and л are Windows-1251's no-break space, ® and «), and a reading must not
// gain by seeing fewer letters.
constexpr double kForeignCost = -12.0;
constexpr double kSignCost = -6.0;
// A capital after a small letter inside a word.
constexpr double kCaseCost = -4.0;

double Score(const std::string& bytes, const Reading& reading, int& letters) {
  const PairModel& m = Model();
  double score = 0;
  int prev = kBetween;
  bool prevLower = false;
  letters = 0;
  for (char ch : bytes) {
    const unsigned b = static_cast<unsigned char>(ch);
    int sym = kBetween;
    if (b >= 128) {
      const ByteClass& c = reading[b];
      if (c.kind == Letter) {
        sym = c.letter;
        ++letters;
        if (c.upper && prevLower) score += kCaseCost;
        prevLower = !c.upper;
      } else {
        score += c.kind == Foreign ? kForeignCost : kSignCost;
      }
    }
    if (sym == kBetween) {
      prevLower = false;
      if (prev == kBetween) continue;
    }
    score += m.logP[prev][sym];
    prev = sym;
  }
  return score;
}

}  // namespace

double CodePageScoreMargin(int letters) { return std::max(kCodePageScoreMargin, 36.0 - 1.25 * letters); }

TCodePageScores ScoreCodePages(const std::string& bytes) {
  TCodePageScores s;
  const auto& r = Readings();
  int letters[3];
  s.Win = Score(bytes, r[0], letters[0]);
  s.Dos = Score(bytes, r[1], letters[1]);
  s.Koi = Score(bytes, r[2], letters[2]);
  // The best reading is told when it is well ahead of both others, the more so the fewer letters
  // it reads.
  const double best = std::max({s.Win, s.Dos, s.Koi});
  const int at = s.Win == best ? 0 : s.Dos == best ? 1 : 2;
  const double second = at == 0 ? std::max(s.Dos, s.Koi) : at == 1 ? std::max(s.Win, s.Koi) : std::max(s.Win, s.Dos);
  s.Letters = letters[at];
  if (best - second >= CodePageScoreMargin(s.Letters))
    s.Verdict = at == 0 ? CodePageWin : at == 1 ? CodePageDos : CodePageKoi;
  return s;
}

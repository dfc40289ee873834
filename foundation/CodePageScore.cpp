// The whole-text score of the three Cyrillic readings of a text: how well each reading's letters
// follow the letter pairs of Russian (the table of RussianLetterPairs.inc), with a charge for
// bytes above 127 that are no letter in that reading and for a capital letter inside a word after
// a small one. Beside it, what the score does not weigh: the borders of box drawing a text of code
// page 866 or KOI8-R is framed by, and a UTF-8 text. Each is a pass of its own over the whole
// text: the plain form that the one-pass reader (CodePageReader.cpp) is held to.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/CodePageParts.h"
#include "foundation/CodeTables.h"

using namespace codepage;

namespace {

constexpr int kLetters = 32;

// Letter pairs counted over Russian prose (row: the symbol before, column: the symbol after).
constexpr std::uint32_t kPairCounts[kSymbols][kSymbols] = {
#include "foundation/RussianLetterPairs.inc"
};

// Natural logarithms of the pair probabilities, smoothed so that an unseen pair costs much but
// not everything.
PairTable MakePairLogP() {
  PairTable logP{};
  for (int a = 0; a < kSymbols; ++a) {
    double total = 0;
    for (int b = 0; b < kSymbols; ++b) total += kPairCounts[a][b];
    for (int b = 0; b < kSymbols; ++b) logP[a][b] = std::log((kPairCounts[a][b] + 0.5) / (total + 0.5 * kSymbols));
  }
  return logP;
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

// Box drawing and blocks (U+2500 to U+259F).
bool IsBoxDrawing(char16_t u) { return u >= 0x2500 && u <= 0x259F; }
bool IsBoxByte(CyrPage page, unsigned b) { return b >= 128 && IsBoxDrawing(CyrPageChar(page, static_cast<unsigned char>(b))); }

Readings3 MakeReadings(int framedIn) {
  Readings3 readings = {
      MakeReading(TabIdentity, [](unsigned b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }, WinSign),
      MakeReading(TabDosWin, [](unsigned b) { return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1); },
                  // № nbsp ° ∙ ·
                  [](unsigned b) { return b == 0xFC || b == 0xFF || b == 0xF8 || b == 0xF9 || b == 0xFA; }),
      MakeReading(TabKoiWin, [](unsigned b) { return b >= 0xC0 || b == 0xA3 || b == 0xB3; },
                  // nbsp ° · ©
                  [](unsigned b) { return b == 0x9A || b == 0x9C || b == 0x9E || b == 0xBF; }),
  };
  if (framedIn == CodePageDos || framedIn == CodePageKoi) {
    const CyrPage page = framedIn == CodePageDos ? CyrPage::Dos : CyrPage::Koi;
    for (Reading& r : readings)
      for (unsigned b = 128; b < 256; ++b)
        if (IsBoxByte(page, b)) r[b] = ByteClass{Blank, 0, false};
  }
  return readings;
}

}  // namespace

const Readings3& codepage::Readings(int framedIn) {
  static const Readings3 plain = MakeReadings(CodePageWin), dos = MakeReadings(CodePageDos),
                         koi = MakeReadings(CodePageKoi);
  return framedIn == CodePageDos ? dos : framedIn == CodePageKoi ? koi : plain;
}

const PairTable& codepage::PairLogP() {
  static const PairTable logP = MakePairLogP();
  return logP;
}

const std::array<std::uint8_t, 256>& codepage::BarBlocks() {
  static const auto blocks = [] {
    std::array<std::uint8_t, 256> b{};
    for (unsigned c = 128; c < 256; ++c)
      for (const auto& [page, bit] : {std::pair{CyrPage::Dos, 1}, std::pair{CyrPage::Koi, 2}}) {
        const char16_t u = CyrPageChar(page, static_cast<unsigned char>(c));
        if (u >= 0x2580 && u <= 0x259F) b[c] = static_cast<std::uint8_t>(b[c] | bit);
      }
    return b;
  }();
  return blocks;
}

namespace {

double Score(const std::string& bytes, const Reading& reading, int& letters) {
  const PairTable& logP = PairLogP();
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
      } else if (c.kind != Blank) {
        score += c.kind == Foreign ? kForeignCost : kSignCost;
      }
    }
    if (sym == kBetween) {
      prevLower = false;
      if (prev == kBetween) continue;
    }
    score += logP[prev][sym];
    prev = sym;
  }
  return score;
}

// The bars of a chart: two or more blocks and shades of 866, or of KOI8-R, in a row ("████░░░░",
// "▓▒"). They are drawing in their code page, never letters or signs of a reading: KOI8-R's "████"
// would be the 866 capitals "НННН", 866's "▓▓" the Windows-1251 "ІІ", and in its own reading each
// would cost as a byte no text holds. A text is scored with its bars as blanks, in all three
// readings alike.
std::string WithoutBars(const std::string& bytes) {
  const auto& blocks = BarBlocks();
  std::string out;
  const size_t none = std::string::npos;
  size_t from[2] = {none, none};  // where the run of each code page's blocks began
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const std::uint8_t kind = i < bytes.size() ? blocks[static_cast<unsigned char>(bytes[i])] : 0;
    if (kind == 0 && from[0] == none && from[1] == none) continue;
    for (int k = 0; k < 2; ++k) {
      if (kind & (1 << k)) {
        if (from[k] == none) from[k] = i;
      } else if (from[k] != none) {
        if (i - from[k] >= 2) {
          if (out.empty()) out = bytes;
          std::fill(out.begin() + static_cast<std::ptrdiff_t>(from[k]), out.begin() + static_cast<std::ptrdiff_t>(i), ' ');
        }
        from[k] = none;
      }
    }
  }
  return out.empty() ? bytes : out;
}

}  // namespace

double CodePageScoreMargin(int letters) { return std::max(kCodePageScoreMargin, 36.0 - 1.25 * letters); }

TCodePageScores ScoreCodePages(const std::string& bytes, int framedIn) {
  const auto& r = Readings(framedIn);
  const std::string text = WithoutBars(StartsWithBom(bytes) ? bytes.substr(3) : bytes);
  int letters[3];
  const double win = Score(text, r[0], letters[0]), dos = Score(text, r[1], letters[1]),
               koi = Score(text, r[2], letters[2]);
  return ScoresVerdict(win, dos, koi, letters);
}

TCodePageScores codepage::ScoresVerdict(double win, double dos, double koi, const int letters[3]) {
  TCodePageScores s;
  s.Win = win;
  s.Dos = dos;
  s.Koi = koi;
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

// ---- What the score does not weigh ----

namespace {

// What a byte of box drawing is in a frame's border: a horizontal line (─ ═); a corner or tee
// that opens to the right only (a border's left end) or to the left only (its right end); the
// corners of a top and a bottom border.
enum BoxRole : std::uint8_t {
  Box = 1,
  Horizontal = 2,
  OpensRight = 4,
  OpensLeft = 8,
  TopLeft = 16,
  TopRight = 32,
  BottomLeft = 64,
  BottomRight = 128,
};
using BoxRoles = std::array<std::uint8_t, 256>;

std::uint8_t RoleOf(char16_t u) {
  if (!IsBoxDrawing(u)) return 0;
  switch (u) {
    case 0x2500: case 0x2550: case 0x2580: case 0x2584:  // ─ ═ ▀ ▄
      return Box | Horizontal;
    case 0x2588:  // █, a frame of blocks' every corner
      return Box | OpensRight | OpensLeft | TopLeft | TopRight | BottomLeft | BottomRight;
    case 0x250C: case 0x2552: case 0x2553: case 0x2554:  // ┌ ╒ ╓ ╔
      return Box | OpensRight | TopLeft;
    case 0x2514: case 0x2558: case 0x2559: case 0x255A:  // └ ╘ ╙ ╚
      return Box | OpensRight | BottomLeft;
    case 0x251C: case 0x255E: case 0x255F: case 0x2560:  // ├ ╞ ╟ ╠
      return Box | OpensRight;
    case 0x2510: case 0x2555: case 0x2556: case 0x2557:  // ┐ ╕ ╖ ╗
      return Box | OpensLeft | TopRight;
    case 0x2518: case 0x255B: case 0x255C: case 0x255D:  // ┘ ╛ ╜ ╝
      return Box | OpensLeft | BottomRight;
    case 0x2524: case 0x2561: case 0x2562: case 0x2563:  // ┤ ╡ ╢ ╣
      return Box | OpensLeft;
    default:
      return Box;
  }
}

const BoxRoles& RolesOf(CyrPage page) {
  static const auto make = [](CyrPage p) {
    BoxRoles roles{};
    for (unsigned b = 128; b < 256; ++b) roles[b] = RoleOf(CyrPageChar(p, static_cast<unsigned char>(b)));
    return roles;
  };
  static const BoxRoles dos = make(CyrPage::Dos), koi = make(CyrPage::Koi);
  return page == CyrPage::Dos ? dos : koi;
}

// How a line is drawn in a code page: no border; a border that tells a frame by itself; the top or
// the bottom border of a frame one column wide, which tell one only together (of blocks, "█▀█" and
// "█▄█", either); a rule of KOI8-R's "═", which may be Windows-1251's no-break spaces.
enum BorderKind { NoBorder, FrameBorder, TopBorder, BottomBorder, TopOrBottomBorder, NoBreakSpaceRule };

struct LineRoles {
  const BoxRoles& roles;
  std::uint8_t operator()(char c) const { return roles[static_cast<unsigned char>(c)]; }
};

// A corner or tee opening to the right and two of one horizontal line at the start of text, two
// of one and a corner or tee opening to the left at its end: a border, whatever is between (a
// title, the tees of cells).
bool EndsAsBorder(std::string_view text, LineRoles role) {
  const size_t n = text.size();
  return n >= 4 && (role(text[0]) & OpensRight) && (role(text[1]) & Horizontal) && text[2] == text[1] &&
         (role(text[n - 2]) & Horizontal) && text[n - 3] == text[n - 2] && (role(text[n - 1]) & OpensLeft);
}

// The horizontal lines of text if it is box drawing alone from a corner or tee opening to the
// right to one opening to the left; else -1.
int BoxDrawingBorder(std::string_view text, LineRoles role) {
  const size_t n = text.size();
  if (n < 3 || !(role(text[0]) & OpensRight) || !(role(text[n - 1]) & OpensLeft)) return -1;
  int horizontals = 0;
  for (char c : text) {
    const std::uint8_t r = role(c);
    if (!(r & Box)) return -1;
    horizontals += (r & Horizontal) != 0;
  }
  return horizontals;
}

// The border of a frame one column wide that text draws alone ("┌─┐", "└─┘"; of blocks "█▀█" is
// either): a corner, one horizontal line and a corner.
BorderKind OneColumnBorder(std::string_view text, LineRoles role) {
  const size_t n = text.size();
  if (BoxDrawingBorder(text, role) != 1) return NoBorder;
  const bool top = (role(text[0]) & TopLeft) && (role(text[n - 1]) & TopRight);
  const bool bottom = (role(text[0]) & BottomLeft) && (role(text[n - 1]) & BottomRight);
  return top && bottom ? TopOrBottomBorder : top ? TopBorder : bottom ? BottomBorder : NoBorder;
}

// Frames one column wide side by side ("┌─┐ ┌─┐", the boxes of a form's choices): two or more
// words, each a top border, or each a bottom border, of such a frame, and nothing else.
bool OneColumnBordersSideBySide(std::string_view line, LineRoles role) {
  int words = 0;
  bool tops = true, bottoms = true;
  for (size_t from = 0; from < line.size();) {
    size_t to = from;
    while (to < line.size() && !IsBlank(line[to])) ++to;
    const BorderKind kind = OneColumnBorder(line.substr(from, to - from), role);
    if (kind == NoBorder) return false;
    tops = tops && kind != BottomBorder;
    bottoms = bottoms && kind != TopBorder;
    ++words;
    while (to < line.size() && IsBlank(line[to])) ++to;
    from = to;
  }
  return words >= 2 && (tops || bottoms);
}

// The border a whole line (without the blanks around it) draws in a code page: a text that begins
// and ends as a border (EndsAsBorder), box drawing alone from a corner or tee to another with two
// horizontal lines between (one in a top or bottom border; several such borders side by side
// tell a frame by themselves), or a rule of five or more of one horizontal line (of KOI8-R's "═"
// a NoBreakSpaceRule: its byte is the no-break space of Windows-1251).
BorderKind WholeLineBorder(std::string_view line, CyrPage page, LineRoles role) {
  const size_t n = line.size();
  if (n < 3 || !(role(line[0]) & (OpensRight | Horizontal))) return NoBorder;
  if (n >= 5 && (role(line[0]) & Horizontal) && line.find_first_not_of(line[0]) == std::string_view::npos)
    return page == CyrPage::Koi && CyrPageChar(page, static_cast<unsigned char>(line[0])) == 0x2550 ? NoBreakSpaceRule
                                                                                                    : FrameBorder;
  if (EndsAsBorder(line, role)) return FrameBorder;
  const int horizontals = BoxDrawingBorder(line, role);
  if (horizontals >= 2) return FrameBorder;
  if (horizontals == 1) return OneColumnBorder(line, role);
  return OneColumnBordersSideBySide(line, role) ? FrameBorder : NoBorder;
}

// A frame beside words on its line: a word that begins and ends as a border, or one of box drawing
// alone with three horizontal lines.
bool WordIsBorder(std::string_view word, LineRoles role) {
  return (role(word[0]) & OpensRight) && (EndsAsBorder(word, role) || BoxDrawingBorder(word, role) >= 3);
}

const CyrPage kFramePages[2] = {CyrPage::Dos, CyrPage::Koi};

LineRoles FrameRoles(int k) {
  static const LineRoles roles[2] = {LineRoles{RolesOf(kFramePages[0])}, LineRoles{RolesOf(kFramePages[1])}};
  return roles[k];
}

}  // namespace

// The signs beside the letters of a Russian text: those of Latin-1 (nbsp « » ° § ©, × ÷), general
// punctuation (dashes, quotes, …), €, ₽, letter-like signs (№ ™), arrows, mathematical signs, box
// drawing, blocks and shapes, and the byte-order mark.
bool codepage::UsualSign(char32_t u) {
  return (u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7 || (u >= 0x2000 && u <= 0x206F) || u == 0x20AC ||
         u == 0x20BD || (u >= 0x2100 && u <= 0x22FF) || (u >= 0x2500 && u <= 0x25FF) || u == 0xFEFF;
}

const std::array<std::uint8_t, 256>& codepage::BorderBytes() {
  static const auto bytes = [] {
    std::array<std::uint8_t, 256> b{};
    for (unsigned c = 0; c < 256; ++c)
      for (int k = 0; k < 2; ++k) {
        const std::uint8_t role = FrameRoles(k)(static_cast<char>(c));
        if (role & (OpensRight | Horizontal)) b[c] |= kBorderLineFirst;
        if (role & Box) b[c] |= kBorderSecond;
        if (role & OpensRight) b[c] |= kBorderWordFirst;
      }
    return b;
  }();
  return bytes;
}

bool codepage::TFrameLines::WholeLine(std::string_view line) {
  bool* const frames[2] = {&Found.Dos, &Found.Koi};
  bool wordsToSee = false;
  for (int k = 0; k < 2; ++k) {
    switch (WholeLineBorder(line, kFramePages[k], FrameRoles(k))) {
      case FrameBorder: *frames[k] = true; break;
      case TopBorder: top_[k] = true; break;
      case BottomBorder: *frames[k] = *frames[k] || top_[k]; break;
      case TopOrBottomBorder: *frames[k] = *frames[k] || top_[k]; top_[k] = true; break;
      case NoBreakSpaceRule: Found.KoiRule = true; break;
      case NoBorder: wordsToSee = true; break;
    }
  }
  return wordsToSee;
}

void codepage::TFrameLines::Word(std::string_view word) {
  Found.Dos = Found.Dos || WordIsBorder(word, FrameRoles(0));
  Found.Koi = Found.Koi || WordIsBorder(word, FrameRoles(1));
}

// The bytes of a border make no Russian text in another of the three code pages: in Windows-1251
// a border of 866 is capitals and signs that begin as "ИНН" or "ЪДД" and end as "НН»" or "Дї"; the
// letters of a 866 text make a KOI8-R border only as a word of "а" to "п" with several "а"
// ("ладан" alone on its line is one).
TFramedPages FindFramedPages(const std::string& bytes) {
  TFrameLines frames;
  const char* const data = bytes.data();
  size_t start = StartsWithBom(bytes) ? 3 : 0;
  while (start < bytes.size() && !frames.Done()) {
    const void* lf = std::memchr(data + start, '\n', bytes.size() - start);
    const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : bytes.size();
    std::string_view line(data + start, end - start);
    start = end + 1;
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (line.empty() || !frames.WholeLine(line)) continue;
    for (size_t from = 0; from < line.size();) {
      size_t to = from;
      while (to < line.size() && !IsBlank(line[to])) ++to;
      frames.Word(line.substr(from, to - from));
      while (to < line.size() && IsBlank(line[to])) ++to;
      from = to;
    }
  }
  return frames.Found;
}

namespace {

// A character a text holds: no control of the C1 range, no format character (the zero-width
// spaces and joiners, the direction marks and embeddings, the invisible operators), no byte-order
// mark inside the text, no special or noncharacter, nothing of the planes no script is given
// (their sequences begin F1 to F4: 866's "ё" and "Є" before three letters).
bool TextCharacter(char32_t u) {
  if (u < 0xA0 || u >= 0x40000) return false;  // no character stands beyond the fourth plane
  if ((u >= 0x200B && u <= 0x200F) || (u >= 0x2028 && u <= 0x202E) || (u >= 0x2060 && u <= 0x206F)) return false;
  if (u == 0xFEFF || (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE || (u >= 0xFFF0 && u <= 0xFFFF))
    return false;
  return true;
}

bool LatinLetter(char32_t u) { return u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7; }
// The pictographs and emoji (U+1F000 to U+1FAFF): in 866 each reads as "ЁЯ" and two letters or
// box drawing, and no Russian word begins with "ёя".
bool Pictograph(char32_t u) { return u >= 0x1F000 && u <= 0x1FAFF; }
bool LatinByte(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

}  // namespace

void codepage::TUtf8Run::Add(const unsigned char* bytes, size_t len, char32_t u) {
  if (chars_++ == 0) first_ = u;
  textChars_ = textChars_ && TextCharacter(u);
  usual_ = usual_ && (UsualSign(u) || RussianLetter(u));
  pictographs_ = pictographs_ && Pictograph(u);
  const Readings3& readings = Readings(CodePageWin);
  for (size_t k = 0; k < len; ++k) {
    const unsigned char b = bytes[k];
    for (int r = 0; r < 3; ++r) {
      const ByteClass& c = readings[static_cast<size_t>(r)][b];
      if (c.kind != Letter || (c.upper && lower_[r])) word_[r] = false;
      // е (5) or с (17) before ё: "её", "сё".
      if (bytes_ == 0 && c.letter != 5 && c.letter != 17) ee_[r] = false;
      lower_[r] = !c.upper;
    }
    ++bytes_;
    box_[0] = box_[0] && IsBoxByte(CyrPage::Dos, b);
    box_[1] = box_[1] && IsBoxByte(CyrPage::Koi, b);
  }
}

bool codepage::TUtf8Run::AloneBefore(int after) const {
  if (chars_ == 0 || !textChars_) return false;
  if (chars_ == 1 && LatinLetter(first_) && (LatinByte(before_) || LatinByte(after))) return true;
  // A word of two letters that a sequence spells ends in "ё", "её" or "сё": in Windows-1251 and
  // KOI8-R the only letters among the continuation bytes are "ё" and "Ё", and in 866 a lead byte of
  // two is box drawing. Longer words are 866's words of three letters ("так") and four ("Ёжик").
  bool word = false;
  for (int r = 0; r < 3; ++r) word = word || (word_[r] && (bytes_ >= 3 || ee_[r]));
  word = word && !pictographs_;
  return !word && (usual_ || (!box_[0] && !box_[1]));
}

TUtf8Try codepage::TryUtf8Sequence(const unsigned char* p, size_t n) {
  // The length of the sequence, its first bits, and the bounds of its second byte.
  TUtf8Try t;
  const unsigned b = p[0];
  size_t len = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    t.U = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    t.U = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    t.U = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  }
  t.Lead = len > 0;
  size_t k = 1;
  for (; len && k < len && k < n; ++k) {
    const unsigned c = p[k];
    if (c < (k == 1 ? lo : 0x80u) || c > (k == 1 ? hi : 0xBFu)) break;
    t.U = t.U << 6 | (c & 0x3F);
  }
  t.Tried = k;
  if (len && k == len) t.Length = len;
  return t;
}

TUtf8Evidence Utf8Evidence(std::string_view bytes) {
  // Well-formed sequences of two to four bytes; stretches of bytes above 127 that form none (a
  // byte changed may leave a lead byte without its continuation bytes and these without a lead:
  // one stretch); whether the last stretch is a sequence the text's end cut short; the Russian
  // letters of two bytes in a row. The text goes by as pieces: a byte below 128, a sequence, a
  // chart's bar, the bytes of one try at a sequence that broke off.
  enum Kind { Ascii, Sequence, Bar, Broken };
  struct TPiece {
    Kind kind;
    size_t at, len;
    char32_t u;
  };
  std::vector<TPiece> pieces;
  TUtf8Evidence e;
  size_t stretchEnd = std::string_view::npos;
  const size_t n = bytes.size();
  e.Bom = StartsWithBom(bytes);
  const size_t from = e.Bom ? 3 : 0;
  for (size_t i = from; i < n;) {
    const unsigned b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      pieces.push_back({Ascii, i, 1, b});
      ++i;
      continue;
    }
    const TUtf8Try t = TryUtf8Sequence(reinterpret_cast<const unsigned char*>(bytes.data() + i), n - i);
    const size_t len = t.Length, k = t.Tried;
    const char32_t u = t.U;
    if (len) {
      if (len == 2 && BarSequence(static_cast<unsigned char>(b), static_cast<unsigned char>(bytes[i + 1]))) {
        pieces.push_back({Bar, i, len, u});  // a chart's bar: as bytes below 128 would be
        i += len;
        continue;
      }
      ++e.Sequences;
      const bool russian = RussianLetter(u);
      e.RussianSeen = e.RussianSeen || russian;
      e.Usual = e.Usual && (russian || UsualSign(u));
      pieces.push_back({Sequence, i, len, u});
      i += len;
      continue;
    }
    // A byte that begins no sequence, or a sequence broken off: the bytes up to where it broke.
    if (stretchEnd != i) ++e.Stretches;
    e.CutAtEnd = t.Lead && i + k == n;
    pieces.push_back({Broken, i, k, 0});
    i += k;
    stretchEnd = i;
  }
  // The Russian words: kUtf8RussianWord Russian letters of two bytes in a row.
  int inRow = 0;
  for (const TPiece& piece : pieces) {
    const bool letter = piece.kind == Sequence && piece.len == 2 && RussianLetter(piece.u);
    inRow = letter ? inRow + 1 : 0;
    if (inRow == kUtf8RussianWord) ++e.RussianWords;
  }
  // The runs of sequences, each between pieces that leave it standing alone: a byte below 128, a
  // bar, the text's start, or a lone no-break space (one broken byte A0) with one of those beyond
  // it. The text's end is none: a text cut short ends inside a word as often as not.
  auto open = [&](size_t k) { return k < pieces.size() && (pieces[k].kind == Ascii || pieces[k].kind == Bar); };
  auto loneNbsp = [&](size_t k) {
    return k < pieces.size() && pieces[k].kind == Broken && pieces[k].len == 1 &&
           static_cast<unsigned char>(bytes[pieces[k].at]) == 0xA0 &&
           (k == 0 || pieces[k - 1].kind != Broken) && (k + 1 >= pieces.size() || pieces[k + 1].kind != Broken);
  };
  auto byteAt = [&](size_t k) { return static_cast<int>(static_cast<unsigned char>(bytes[pieces[k].at])); };
  for (size_t k = 0; k < pieces.size() && !e.AmongAscii;) {
    if (pieces[k].kind != Sequence) {
      ++k;
      continue;
    }
    size_t end = k;
    TUtf8Run run(k == 0 ? -1 : static_cast<int>(static_cast<unsigned char>(bytes[pieces[k].at - 1])));
    for (; end < pieces.size() && pieces[end].kind == Sequence; ++end)
      run.Add(reinterpret_cast<const unsigned char*>(bytes.data() + pieces[end].at), pieces[end].len, pieces[end].u);
    const bool leftOpen = k == 0 || open(k - 1) || (k >= 1 && loneNbsp(k - 1) && (k == 1 || open(k - 2)));
    const bool rightOpen = open(end) || (loneNbsp(end) && open(end + 1));
    if (leftOpen && rightOpen) e.AmongAscii = run.AloneBefore(byteAt(end));
    k = end;
  }
  return e;
}

int Utf8Verdict(const TUtf8Evidence& e) {
  if (e.Stretches == 0) {
    if (e.Sequences == 0) return e.Bom ? CodePageUtf8 : CodePageWin;
    return e.Bom || e.RussianSeen || e.Usual || e.Sequences >= kUtf8Sequences ? CodePageUtf8 : CodePageUndecided;
  }
  // The byte-order mark beside broken bytes tells nothing: a single-byte text may begin with one.
  if (e.Sequences == 0) return CodePageWin;
  // Damaged UTF-8, or UTF-8 beside another code page: cut short at its end, one or two stretches
  // among more good sequences (a word or two of 866 may chain so as well, and is left undecided
  // with it), many good sequences for each stretch, a Russian word in UTF-8, or a character that
  // stands alone among the bytes below 128 (however many broken bytes beside: the few "©", "é" and
  // "—" of an English text).
  const bool fewStretches = e.Stretches <= 2 && (e.Sequences > e.Stretches || (e.Stretches == 1 && e.CutAtEnd));
  const bool manySequences = e.Sequences >= kUtf8SequencesPerStretch * e.Stretches;
  return fewStretches || manySequences || e.RussianWords > 0 || e.AmongAscii ? CodePageUndecided : CodePageWin;
}

int Utf8Verdict(const std::string& bytes) { return Utf8Verdict(Utf8Evidence(bytes)); }

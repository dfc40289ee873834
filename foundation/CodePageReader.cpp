// The code page of a text read once (TCodePageReader): the text's whole lines go a block at a time
// through one pass that gathers what the plain passes of CodePageScore.cpp gather each on its own.
// Every 64 bytes become bit masks (above 127, UTF-8 lead and continuation bytes, word bytes, the
// blocks of a chart's bars ...), sixteen bytes a step where the processor has vector registers;
// UTF-8's well-formed sequences and broken stretches are counted on the masks, the letter pairs of
// the three readings are counted once as pairs of bytes (the score of each reading is a sum over
// them), and only the lines and words whose first bytes may be box drawing are looked at for
// frames. No test crosses a line end: a line end is no part of a UTF-8 sequence, of a chart's bar
// or of a word, so the lines of a block are gathered alone and a line cut by a block's end is held
// until its end comes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/CodePageParts.h"
#include "foundation/CodeTables.h"

using namespace codepage;

namespace {

// A byte's class in the pairs counted: the bytes below 128 (between words in all three readings)
// by their last four bits, so that a run of them does not count one cell over and over, and
// 16..143 for the bytes 128..255.
constexpr unsigned kAsciiClasses = 16;
constexpr unsigned kClasses = kAsciiClasses + 128;
constexpr unsigned ClassOf(unsigned char b) { return b < 128 ? b & 15u : b - (128u - kAsciiClasses); }
// Each byte's class, and the first cell of its row (the pairs it begins), looked up.
struct TClassTables {
  std::array<std::uint8_t, 256> Class{};
  std::array<std::uint16_t, 256> Row{};
  constexpr TClassTables() {
    for (unsigned b = 0; b < 256; ++b) {
      Class[b] = static_cast<std::uint8_t>(ClassOf(static_cast<unsigned char>(b)));
      Row[b] = static_cast<std::uint16_t>(Class[b] * kClasses);
    }
  }
};
constexpr TClassTables kClassTables;
// A text counted with the cells it touches kept apart up to so many bytes (keeping them costs a
// third of the count's time, clearing the whole table as much as counting so many bytes); a longer
// one has every cell looked at.
constexpr size_t kTouchedTextBytes = size_t{1} << 16;
// The bytes of whole lines gone through at a time.
constexpr size_t kLinesBlock = size_t{1} << 18;

// The bits of up to 64 bytes of text, bit j for byte j (none beyond the bytes given).
struct TBits {
  std::uint64_t High = 0;   // above 127
  std::uint64_t Cont = 0;   // a continuation byte of UTF-8 (80-BF)
  std::uint64_t Lead2 = 0;  // the first byte of a sequence of two (C2-DF),
  std::uint64_t Lead3 = 0;  // of three (E0-EF),
  std::uint64_t Lead4 = 0;  // of four (F0-F4)
  std::uint64_t Lf = 0;     // a line end
  std::uint64_t Box = 0;    // 80-DF: where the box drawing of 866 (B0-DF) or KOI8-R (80-BE) stands
  std::uint64_t DosBlock = 0, KoiBlock = 0;  // the blocks and shades of 866, of KOI8-R (BarBlocks)
  std::uint64_t Nbsp = 0;   // A0, the no-break space of Windows-1251
};

TBits BitsOf(const unsigned char* p, size_t count) {
  TBits bits;
  const auto& blocks = BarBlocks();
  for (size_t j = 0; j < count; ++j) {
    const unsigned c = p[j];
    const std::uint64_t bit = std::uint64_t{1} << j;
    if (c >= 0x80) bits.High |= bit;
    if ((c & 0xC0) == 0x80) bits.Cont |= bit;
    if (c >= 0xC2 && c <= 0xDF) bits.Lead2 |= bit;
    if ((c & 0xF0) == 0xE0) bits.Lead3 |= bit;
    if (c >= 0xF0 && c <= 0xF4) bits.Lead4 |= bit;
    if (c == '\n') bits.Lf |= bit;
    if (c >= 0x80 && c <= 0xDF) bits.Box |= bit;
    if (blocks[c] & 1) bits.DosBlock |= bit;
    if (blocks[c] & 2) bits.KoiBlock |= bit;
    if (c == 0xA0) bits.Nbsp |= bit;
  }
  return bits;
}

#if defined(__SSE2__)
// The same bits of 64 bytes, sixteen a step. The blocks are those BarBlocks finds: 866's
// ░▒▓ B0-B2 and █▄▌▐▀ DB-DF, KOI8-R's ▀▄█▌▐░▒▓ 8B-92.
TBits BitsOf64(const unsigned char* p) {
  TBits bits;
  auto set = [](unsigned c) { return _mm_set1_epi8(static_cast<char>(c)); };
  for (int q = 0; q < 4; ++q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    auto mask = [q](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * q); };
    // lo <= v <= hi, unsigned.
    auto in = [&](unsigned lo, unsigned hi) {
      const __m128i t = _mm_sub_epi8(v, set(lo));
      return _mm_cmpeq_epi8(_mm_min_epu8(t, set(hi - lo)), t);
    };
    auto eq = [&](unsigned c) { return _mm_cmpeq_epi8(v, set(c)); };
    bits.High |= mask(v);
    bits.Cont |= mask(_mm_cmpeq_epi8(_mm_and_si128(v, set(0xC0)), set(0x80)));
    bits.Lead2 |= mask(in(0xC2, 0xDF));
    bits.Lead3 |= mask(_mm_cmpeq_epi8(_mm_and_si128(v, set(0xF0)), set(0xE0)));
    bits.Lead4 |= mask(in(0xF0, 0xF4));
    bits.Lf |= mask(eq('\n'));
    bits.Box |= mask(in(0x80, 0xDF));
    bits.DosBlock |= mask(_mm_or_si128(in(0xB0, 0xB2), in(0xDB, 0xDF)));
    bits.KoiBlock |= mask(in(0x8B, 0x92));
    bits.Nbsp |= mask(eq(0xA0));
  }
  return bits;
}
#else
TBits BitsOf64(const unsigned char* p) { return BitsOf(p, 64); }
#endif

// The bits of now moved k places down, the lowest k of after coming in at the top: bit j tells
// of byte j + k.
std::uint64_t Ahead(std::uint64_t now, std::uint64_t after, int k) { return now >> k | after << (64 - k); }
// Bit j tells of byte j - k, the top k of before coming in at the bottom.
std::uint64_t Behind(std::uint64_t now, std::uint64_t before, int k) { return now << k | before >> (64 - k); }

// Of the sequences of two bytes that begin at the bits of two (of the bytes at p, each followed by
// its second byte), those that are a Russian letter: D0 90-BF, D0 81 (Ё), D1 80-8F, D1 91 (ё).
std::uint64_t RussianBits(const unsigned char* p, std::uint64_t two, bool whole) {
#if defined(__SSE2__)
  if (whole) {  // the 64 bytes and the one after them are there
    std::uint64_t bits = 0;
    auto set = [](unsigned c) { return _mm_set1_epi8(static_cast<char>(c)); };
    for (int q = 0; q < 4; ++q) {
      const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q + 1));
      auto in = [&](unsigned lo, unsigned hi) {
        const __m128i t = _mm_sub_epi8(v1, set(lo));
        return _mm_cmpeq_epi8(_mm_min_epu8(t, set(hi - lo)), t);
      };
      const __m128i small = _mm_and_si128(_mm_cmpeq_epi8(v0, set(0xD0)), _mm_or_si128(in(0x90, 0xBF), _mm_cmpeq_epi8(v1, set(0x81))));
      const __m128i large = _mm_and_si128(_mm_cmpeq_epi8(v0, set(0xD1)), _mm_or_si128(in(0x80, 0x8F), _mm_cmpeq_epi8(v1, set(0x91))));
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(small, large)))) << (16 * q);
    }
    return bits & two;
  }
#endif
  (void)whole;
  std::uint64_t bits = 0;
  for (std::uint64_t rest = two; rest != 0; rest &= rest - 1) {
    const int j = std::countr_zero(rest);
    const unsigned b = p[j], c = p[j + 1];
    if ((b == 0xD0 && ((c >= 0x90 && c <= 0xBF) || c == 0x81)) || (b == 0xD1 && (c <= 0x8F || c == 0x91)))
      bits |= std::uint64_t{1} << j;
  }
  return bits;
}

// The letter pairs of a text: how often each class follows each (the text's first byte follows a
// class below 128), and, for a short text, the cells counted at least once. The tables are kept
// per thread for the next reader, cleared.
struct TPairCounts {
  std::array<std::uint64_t, kClasses * kClasses> Count{};
  std::vector<std::uint16_t> Touched;
  bool All = false;  // the text grew long: every cell is looked at, no longer those touched alone
  void Clear() {
    if (All) Count.fill(0);
    else
      for (std::uint16_t cell : Touched) Count[cell] = 0;
    Touched.clear();
    All = false;
  }
};

// A cell counted for the first time; seldom, and kept out of the loop that counts.
[[gnu::noinline]] void Touch(TPairCounts& pairs, unsigned cell) { pairs.Touched.push_back(static_cast<std::uint16_t>(cell)); }

template <bool kTouched>
inline void CountPair(TPairCounts& pairs, unsigned cell) {
  if (++pairs.Count[cell] == 1 && kTouched) [[unlikely]]
    Touch(pairs, cell);
}

// The pairs of n bytes (up to 64) after the byte before, a bar's bytes as blanks.
template <bool kTouched>
void CountPairs(TPairCounts& pairs, const unsigned char* q, size_t n, std::uint64_t bars, unsigned char& before) {
  const TClassTables& t = kClassTables;
  unsigned row = t.Row[before];
  if (bars == 0) {
    for (size_t j = 0; j < n; ++j) {
      CountPair<kTouched>(pairs, row + t.Class[q[j]]);
      row = t.Row[q[j]];
    }
    before = q[n - 1];
  } else {
    for (size_t j = 0; j < n; ++j) {
      const unsigned char b = (bars >> j & 1) ? ' ' : q[j];
      CountPair<kTouched>(pairs, row + t.Class[b]);
      row = t.Row[b];
      before = b;
    }
  }
}

// The bits set (without the processor's own count, which not every x86-64 has).
inline int Ones(std::uint64_t x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x -= x >> 1 & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

thread_local std::vector<std::unique_ptr<TPairCounts>> SparePairCounts;

std::unique_ptr<TPairCounts> TakePairCounts() {
  if (SparePairCounts.empty()) {
    auto counts = std::make_unique<TPairCounts>();
    counts->Touched.reserve(kClasses * kClasses);
    return counts;
  }
  std::unique_ptr<TPairCounts> counts = std::move(SparePairCounts.back());
  SparePairCounts.pop_back();
  return counts;
}

// Whether the text's last bytes, from a lead byte on, are a sequence its end cut short: the lead
// and fewer continuation bytes than it asks, each within its bounds.
bool CutAtEnd(const unsigned char* p, size_t m) {
  for (size_t back = 1; back <= 3 && back <= m; ++back) {
    const unsigned b = p[m - back];
    const size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (len == 0) {
      if ((b & 0xC0) == 0x80) continue;
      return false;
    }
    if (back >= len) return false;
    for (size_t k = 1; k < back; ++k) {
      const unsigned c = p[m - back + k];
      unsigned lo = 0x80, hi = 0xBF;
      if (k == 1) {
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
      }
      if (c < lo || c > hi) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

struct TCodePageReader::TState {
  std::string Held;  // the bytes of a line whose end has not come
  std::string Head;  // the text's first bytes while fewer than a byte-order mark's
  bool HeadSeen = false;  // the text's first three bytes were looked at for the mark
  bool Started = false, Finished = false, EightBit = false;
  size_t Bytes = 0;  // the bytes gone through
  TUtf8Evidence Utf8;
  TFrameLines Frames;
  std::unique_ptr<TPairCounts> Pairs = TakePairCounts();
  std::vector<size_t> Candidates;  // the words of a block that may be a frame's border
  std::vector<size_t> LineStarts;  // the lines of a block that may be one, or that begin with blanks

  ~TState() {
    Pairs->Clear();
    SparePairCounts.push_back(std::move(Pairs));
  }
  void Lines(const unsigned char* p, size_t m, bool atEnd);
  void Usual(const unsigned char* p, std::uint64_t others, std::uint64_t two, std::uint64_t three);
  void RunsAmongAscii(const unsigned char* p, size_t at, size_t m, std::uint64_t starts);
  void Add(const unsigned char* p, size_t n);
  void FramesOf(const unsigned char* p, size_t m);
  void Finish();
};

// Whether the characters of the sequences other than Russian letters that begin at the bits of
// others (of the 64 bytes at p) are all signs beside the letters of a Russian text; once one is
// not, none is looked at again.
void TCodePageReader::TState::Usual(const unsigned char* p, std::uint64_t others, std::uint64_t two,
                                    std::uint64_t three) {
  for (std::uint64_t bits = others; bits != 0 && Utf8.Usual; bits &= bits - 1) {
    const int j = std::countr_zero(bits);
    const unsigned char* s = p + j;
    const std::uint64_t bit = std::uint64_t{1} << j;
    char32_t u;
    if (two & bit) u = static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
    else if (three & bit) u = static_cast<char32_t>((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
    else u = static_cast<char32_t>((s[0] & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F));
    Utf8.Usual = UsualSign(u);
  }
}

// Whether the byte at p[x] (of m) leaves a run that ends before it standing alone: a byte below
// 128 or a chart's bar. The end of whole lines comes after a line end; where the text ends, a word
// may be cut short: no run stands alone before it.
bool OpenAt(const unsigned char* p, size_t x, size_t m) {
  return x < m && (p[x] < 0x80 || (TryUtf8Sequence(p + x, m - x).Length == 2 && BarSequence(p[x], p[x + 1])));
}

// The runs of sequences that begin at the bits of starts (of the 64 bytes at p + at, of the m bytes
// of whole lines at p), each after a byte below 128, a bar, the block's start or a lone no-break
// space after one of them: each is followed sequence by sequence to its end, and stands alone when
// what ends it is such a byte too (TUtf8Run), as Utf8Evidence follows it.
[[gnu::noinline]] void TCodePageReader::TState::RunsAmongAscii(const unsigned char* p, size_t at, size_t m,
                                                                 std::uint64_t starts) {
  for (std::uint64_t bits = starts; bits != 0 && !Utf8.AmongAscii; bits &= bits - 1) {
    const size_t from = at + static_cast<size_t>(std::countr_zero(bits));
    // The run's end first: most runs of a single-byte text end against a broken byte.
    size_t x = from;
    for (;;) {
      const size_t len = x < m && p[x] >= 0x80 ? TryUtf8Sequence(p + x, m - x).Length : 0;
      if (len == 0 || (len == 2 && BarSequence(p[x], p[x + 1]))) break;
      x += len;
    }
    if (!OpenAt(p, x, m) && !(x < m && p[x] == 0xA0 && OpenAt(p, x + 1, m))) continue;
    const bool textStart = from == 0 && Bytes == m;  // the first byte of the text (after its mark)
    TUtf8Run run(textStart ? -1 : from == 0 ? '\n' : p[from - 1]);
    for (size_t y = from; y < x;) {
      const TUtf8Try t = TryUtf8Sequence(p + y, x - y);
      run.Add(p + y, t.Length, t.U);
      y += t.Length;
    }
    Utf8.AmongAscii = run.AloneBefore(p[x]);
  }
}

// Whole lines (p[m - 1] a line end), or the text's last bytes (atEnd).
void TCodePageReader::TState::Lines(const unsigned char* p, size_t m, bool atEnd) {
  if (m == 0) return;
  Started = true;
  Candidates.clear();
  LineStarts.clear();
  TPairCounts& pairs = *Pairs;
  Bytes += m;
  if (Bytes > kTouchedTextBytes) pairs.All = true;
  auto bitsAt = [&](size_t at) { return at + 64 <= m ? BitsOf64(p + at) : BitsOf(p + at, m - at); };
  const auto& borderBytes = BorderBytes();
  TBits now = bitsAt(0);
  // The bits of the 64 bytes before.
  std::uint64_t good0 = 0, long0 = 0, four0 = 0, broken0 = 0, russian0 = 0, dos0 = 0, koi0 = 0, high = 0, bar0 = 0,
                text0 = 0, nbsp0 = 0;
  std::uint64_t lf0 = std::uint64_t{1} << 63;  // a line end before the block
  unsigned char before = '\n';  // the byte before, a bar's as a blank: a line end at the start
  for (size_t at = 0; at < m; at += 64) {
    const TBits next = at + 64 < m ? bitsAt(at + 64) : TBits{};
    // Well-formed sequences: a lead byte and as many continuation bytes as it asks; those of
    // three and four bytes keep to the bounds of their second byte (no longer form of a shorter
    // character, no surrogate, nothing above U+10FFFF), checked one by one.
    const std::uint64_t c1 = Ahead(now.Cont, next.Cont, 1), c2 = Ahead(now.Cont, next.Cont, 2),
                        c3 = Ahead(now.Cont, next.Cont, 3);
    // A sequence of two blocks or shades of 866 is a chart's bar, no UTF-8.
    const std::uint64_t barTwo = now.Lead2 & c1 & now.DosBlock & Ahead(now.DosBlock, next.DosBlock, 1);
    const std::uint64_t two = now.Lead2 & c1 & ~barTwo;
    std::uint64_t three = now.Lead3 & c1 & c2, four = now.Lead4 & c1 & c2 & c3;
    for (std::uint64_t bits = three | four; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      const unsigned b = p[at + static_cast<size_t>(j)], c = p[at + static_cast<size_t>(j) + 1];
      if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) || (b == 0xF4 && c > 0x8F)) {
        three &= ~(std::uint64_t{1} << j);
        four &= ~(std::uint64_t{1} << j);
      }
    }
    const std::uint64_t good = two | three | four, longer = three | four;
    Utf8.Sequences += Ones(good);
    // The Russian letters (of two bytes), their words of kUtf8RussianWord letters in a row (the
    // third letter of each run), and whether the other characters are signs beside them.
    const std::uint64_t russian = two != 0 ? RussianBits(p + at, two, at + 65 <= m) : 0;
    Utf8.RussianSeen = Utf8.RussianSeen || russian != 0;
    static_assert(kUtf8RussianWord == 3);
    Utf8.RussianWords += Ones(russian & Behind(russian, russian0, 2) & Behind(russian, russian0, 4) &
                              ~Behind(russian, russian0, 6));
    if (Utf8.Usual && (good & ~russian) != 0) Usual(p + at, good & ~russian, two, three);
    // The bytes above 127 that no sequence takes, and the stretches they make.
    const std::uint64_t barBytes = barTwo | Behind(barTwo, bar0, 1);
    const std::uint64_t covered =
        good | Behind(good, good0, 1) | Behind(longer, long0, 2) | Behind(four, four0, 3) | barBytes;
    const std::uint64_t broken = now.High & ~covered;
    Utf8.Stretches += Ones(broken & ~Behind(broken, broken0, 1));
    // The runs of sequences that begin after a byte below 128 (or a bar), or after a lone no-break
    // space that follows one, until one stands alone.
    const std::uint64_t text = now.High & ~barBytes;
    std::uint64_t loneNbsp = 0;
    if (!Utf8.AmongAscii && (good | now.Nbsp) != 0) {
      const std::uint64_t afterOther = ~Behind(text, text0, 1);
      loneNbsp = now.Nbsp & broken & afterOther;
      // The byte after a run's first sequence may go on with it, or end it standing alone (a byte
      // below 128, a bar, a no-break space): one that is a broken byte ends it against a word, as
      // it ends most runs of a single-byte text. Past these 64 bytes nothing is known yet.
      const std::uint64_t goesOn = ~text | good | now.Nbsp, beyond = ~std::uint64_t{0};
      const std::uint64_t ends = (two & Ahead(goesOn, beyond, 2)) | (three & Ahead(goesOn, beyond, 3)) |
                                 (four & Ahead(goesOn, beyond, 4));
      const std::uint64_t starts = ends & (afterOther | Behind(loneNbsp, nbsp0, 1));
      if (starts != 0) RunsAmongAscii(p, at, m, starts);
    }
    high |= now.High;
    // The bars of a chart: two or more blocks of one code page side by side.
    const std::uint64_t bars =
        (now.DosBlock & (Behind(now.DosBlock, dos0, 1) | Ahead(now.DosBlock, next.DosBlock, 1))) |
        (now.KoiBlock & (Behind(now.KoiBlock, koi0, 1) | Ahead(now.KoiBlock, next.KoiBlock, 1)));
    // The words whose first two bytes may be the box drawing of a frame's border (both bytes
    // 80-DF, the byte before a blank or a line end), and the lines that may begin with one or
    // begin with a blank.
    const std::uint64_t boxes = now.Box & Ahead(now.Box, next.Box, 1), lineStarts = Behind(now.Lf, lf0, 1);
    for (std::uint64_t bits = boxes; bits != 0; bits &= bits - 1) {
      const size_t word = at + static_cast<size_t>(std::countr_zero(bits));
      if ((word == 0 || p[word - 1] == '\n' || IsBlank(static_cast<char>(p[word - 1]))) &&
          (borderBytes[p[word]] & kBorderWordFirst) && (borderBytes[p[word + 1]] & kBorderSecond))
        Candidates.push_back(word);
    }
    const size_t n = std::min<size_t>(64, m - at);
    std::uint64_t blankStarts = 0;
    for (std::uint64_t bits = lineStarts; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      if (static_cast<size_t>(j) < n && IsBlank(static_cast<char>(p[at + static_cast<size_t>(j)])))
        blankStarts |= std::uint64_t{1} << j;
    }
    for (std::uint64_t bits = lineStarts & (boxes | blankStarts); bits != 0; bits &= bits - 1)
      LineStarts.push_back(at + static_cast<size_t>(std::countr_zero(bits)));
    // The letter pairs, a bar's bytes as blanks; of 64 bytes below 128 only the first pair counts.
    const unsigned char* q = p + at;
    if (now.High == 0) {
      if (before >= 128) CountPair<true>(pairs, kClassTables.Row[before] + kClassTables.Class[q[0]]);
      before = q[n - 1];
    } else if (pairs.All) {
      CountPairs<false>(pairs, q, n, bars, before);
    } else {
      CountPairs<true>(pairs, q, n, bars, before);
    }
    good0 = good;
    bar0 = barTwo;
    text0 = text;
    nbsp0 = loneNbsp;
    long0 = longer;
    four0 = four;
    broken0 = broken;
    russian0 = russian;
    lf0 = now.Lf;
    dos0 = now.DosBlock;
    koi0 = now.KoiBlock;
    now = next;
  }
  EightBit = EightBit || high != 0;
  if (atEnd) Utf8.CutAtEnd = CutAtEnd(p, m);
  FramesOf(p, m);
}

// The lines of whole lines (or the text's last bytes) to the frames, as FindFramedPages takes
// them, in the text's order: a line whose first two bytes can begin no border changes nothing and
// asks for its words, a word no candidate changes nothing.
void TCodePageReader::TState::FramesOf(const unsigned char* p, size_t m) {
  const char* const text = reinterpret_cast<const char*>(p);
  size_t word = 0;
  size_t quietFrom = 0, quietTo = 0;  // a line that is a border in both code pages: its words unseen
  auto wordsBefore = [&](size_t upTo) {
    for (; word < Candidates.size() && Candidates[word] < upTo; ++word) {
      const size_t from = Candidates[word];
      if (from >= quietFrom && from < quietTo) continue;
      size_t to = from;
      while (to < m && p[to] != '\n' && !IsBlank(text[to])) ++to;
      Frames.Word(std::string_view(text + from, to - from));
    }
  };
  for (const size_t start : LineStarts) {
    wordsBefore(start);
    if (Frames.Done()) return;
    const void* lf = std::memchr(p + start, '\n', m - start);
    const size_t end = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) : m;
    size_t from = start, to = end;
    while (from < to && IsBlank(text[from])) ++from;
    while (to > from && IsBlank(text[to - 1])) --to;
    if (from == to) continue;
    const std::string_view line(text + from, to - from);
    if (MayBeBorder(line) && !Frames.WholeLine(line)) {
      quietFrom = start;
      quietTo = end;
    }
  }
  if (!Frames.Done()) wordsBefore(m);
}

void TCodePageReader::TState::Finish() {
  if (Finished) return;
  if (!HeadSeen) {
    // A text of fewer bytes than a mark's.
    HeadSeen = true;
    const std::string head = std::move(Head);
    Add(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  }
  Finished = true;
  Lines(reinterpret_cast<const unsigned char*>(Held.data()), Held.size(), true);
  Held.clear();
  Held.shrink_to_fit();
}

TCodePageReader::TCodePageReader() : s_(std::make_unique<TState>()) {}
TCodePageReader::~TCodePageReader() = default;

void TCodePageReader::Add(std::string_view bytes) {
  TState& s = *s_;
  if (s.Finished || bytes.empty()) return;
  if (!s.HeadSeen) {
    // The byte-order mark at the text's start is the text's mark: no pass reads it. The first
    // bytes are held only while there are fewer than its three.
    if (s.Head.size() + bytes.size() < 3) {
      s.Head.append(bytes);
      return;
    }
    s.HeadSeen = true;
    if (!s.Head.empty()) {
      // The mark's bytes the pieces before gave, and the rest of it from this one.
      const size_t taken = 3 - s.Head.size();
      s.Head.append(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
      s.Utf8.Bom = StartsWithBom(s.Head);
      if (!s.Utf8.Bom) s.Add(reinterpret_cast<const unsigned char*>(s.Head.data()), s.Head.size());
      s.Head.clear();
    } else {
      s.Utf8.Bom = StartsWithBom(bytes);
      if (s.Utf8.Bom) bytes.remove_prefix(3);
    }
  }
  s.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void TCodePageReader::TState::Add(const unsigned char* p, size_t n) {
  TState& s = *this;
  if (n == 0) return;
  if (!s.Held.empty()) {
    // The line held goes on to its end in these bytes, or on beyond them.
    const void* lf = std::memchr(p, '\n', n);
    if (lf == nullptr) {
      s.Held.append(reinterpret_cast<const char*>(p), n);
      return;
    }
    const size_t k = static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) + 1;
    s.Held.append(reinterpret_cast<const char*>(p), k);
    s.Lines(reinterpret_cast<const unsigned char*>(s.Held.data()), s.Held.size(), false);
    s.Held.clear();
    p += k;
    n -= k;
  }
  size_t whole = n;
  while (whole > 0 && p[whole - 1] != '\n') --whole;
  // The whole lines a block of about kLinesBlock bytes at a time (a longer line whole).
  while (whole > kLinesBlock) {
    const void* lf = memrchr(p, '\n', kLinesBlock);
    if (lf == nullptr) lf = std::memchr(p + kLinesBlock, '\n', whole - kLinesBlock);
    const size_t k = static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) + 1;
    s.Lines(p, k, false);
    p += k;
    n -= k;
    whole -= k;
  }
  s.Lines(p, whole, false);
  s.Held.append(reinterpret_cast<const char*>(p + whole), n - whole);
}

int TCodePageReader::Verdict(TUntold* untold) {
  s_->Finish();
  return CodePageOfEvidence(
      EightBit(), [this] { return s_->Utf8; }, [this] { return s_->Frames.Found; },
      [this](int framedIn) { return Scores(framedIn); }, untold);
}

bool TCodePageReader::EightBit() const { return s_->EightBit || s_->Utf8.Bom; }
const TUtf8Evidence& TCodePageReader::Utf8() const { return s_->Utf8; }
const TFramedPages& TCodePageReader::Framed() const { return s_->Frames.Found; }

// Each reading's score is its sum over the pairs counted, as Score walks them byte by byte: the
// pair of symbols (none for two between words), a capital after a small letter, and the cost of
// the second byte when it is a sign or a byte the code page does not hold.
TCodePageScores TCodePageReader::Scores(int framedIn) const {
  const Readings3& readings = Readings(framedIn);
  const PairTable& logP = PairLogP();
  double score[3] = {0, 0, 0};
  long long letters[3] = {0, 0, 0};
  const TPairCounts& pairs = *s_->Pairs;
  auto add = [&](unsigned cell) {
    const unsigned a = cell / kClasses, b = cell % kClasses;
    const std::uint64_t count = pairs.Count[cell];
    if (count == 0 || (a < kAsciiClasses && b < kAsciiClasses)) return;
    const double n = static_cast<double>(count);
    for (int k = 0; k < 3; ++k) {
      const ByteClass none{Blank, 0, false};
      const ByteClass& ca = a >= kAsciiClasses ? readings[k][a + 128 - kAsciiClasses] : none;
      const ByteClass& cb = b >= kAsciiClasses ? readings[k][b + 128 - kAsciiClasses] : none;
      const int symA = ca.kind == Letter ? ca.letter : kBetween, symB = cb.kind == Letter ? cb.letter : kBetween;
      double value = symA == kBetween && symB == kBetween ? 0.0 : logP[symA][symB];
      if (cb.kind == Letter) {
        letters[k] += static_cast<long long>(count);
        if (cb.upper && ca.kind == Letter && !ca.upper) value += kCaseCost;
      } else if (cb.kind != Blank) {
        value += cb.kind == Foreign ? kForeignCost : kSignCost;
      }
      score[k] += n * value;
    }
  };
  if (pairs.All)
    for (unsigned cell = 0; cell < kClasses * kClasses; ++cell) add(cell);
  else
    for (std::uint16_t cell : pairs.Touched) add(cell);
  const int read[3] = {static_cast<int>(letters[0]), static_cast<int>(letters[1]), static_cast<int>(letters[2])};
  return ScoresVerdict(score[0], score[1], score[2], read);
}

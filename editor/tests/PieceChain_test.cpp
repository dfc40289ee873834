// The piece chain over files: the loader's rule, walking the lazily cut chain both ways from
// random places against a plain sequential load, the display lines and their totals, and
// replacing ranges against a plain byte string.
#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/PieceChain.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace {

struct RefPiece {
  std::string text;
  bool cont;
};

// The plain sequential load: the loader's rule applied block by block from the start, lone CRs
// ending lines or not.
std::vector<RefPiece> SequentialCut(const std::string& bytes, int minLine, int maxLine, bool crEnds) {
  std::vector<RefPiece> out;
  size_t at = 0;
  while (at < bytes.size()) {
    int n = static_cast<int>(std::min<size_t>(maxLine + 2, bytes.size() - at));
    TCut c = CutPiece(bytes.data() + at, n, minLine, maxLine, false, crEnds);
    out.push_back({bytes.substr(at, static_cast<size_t>(c.Length)), c.Continues});
    at += static_cast<size_t>(c.Length);
  }
  if (out.empty()) out.push_back({"", false});
  out.back().cont = false;
  return out;
}

// The load of a file: lone CRs end lines when the text's start holds CRs and no LF.
std::vector<RefPiece> SequentialLoad(const std::string& bytes, int minLine, int maxLine) {
  return SequentialCut(bytes, minLine, maxLine, TextEndsLinesWithCr(bytes));
}

struct RefLine {
  TPos start, length;
  std::int64_t firstRow;
  std::string end;
  std::vector<std::pair<TPos, TPos>> ranges;
};

std::vector<RefLine> LinesOf(const std::vector<RefPiece>& pieces, int width) {
  std::vector<RefLine> lines;
  TPos at = 0;
  std::int64_t row = 1;
  RefLine cur{0, 0, 1, {}, {}};
  std::string whole;
  for (const auto& q : pieces) whole += q.text;
  for (const auto& p : pieces) {
    TPos len = static_cast<TPos>(p.text.size());
    cur.ranges.push_back(len ? std::make_pair(cur.length + 1, cur.length + len) : std::make_pair<TPos, TPos>(0, 0));
    cur.length += len;
    at += len;
    if (!p.cont) {
      std::string text = whole.substr(static_cast<size_t>(cur.start), static_cast<size_t>(cur.length));
      if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        cur.end = "\r\n";
      else if (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        cur.end = std::string(1, text.back());
      cur.firstRow = row;
      row += RowsOfLine(cur.length, cur.end, width);
      lines.push_back(cur);
      cur = RefLine{at, 0, 0, {}, {}};
    }
  }
  return lines;
}

std::string Generated(std::mt19937& rng, int kind, size_t size) {
  std::string s;
  std::uniform_int_distribution<int> any(0, 255), len(0, 40), pick(0, 9);
  while (s.size() < size) {
    switch (kind) {
      case 0:  // CR LF lines of varied length, some longer than a piece
        s += std::string(static_cast<size_t>(len(rng) * (pick(rng) == 0 ? 5 : 1)), static_cast<char>('a' + pick(rng)));
        s += "\r\n";
        break;
      case 1:  // LF lines
        s += std::string(static_cast<size_t>(len(rng)), static_cast<char>('\xE0' + pick(rng)));
        s += "\n";
        break;
      case 2:  // CRs, LFs, NULs and CR LFs scattered in bytes
        for (int i = len(rng); i > 0; --i) {
          int r = pick(rng);
          s += r == 0 ? '\r' : r == 1 ? '\n' : r == 2 ? '\0' : static_cast<char>(any(rng));
        }
        if (pick(rng) < 5) s += "\r\n";
        break;
      case 3:  // long runs without line ends
        s += std::string(static_cast<size_t>(len(rng) * 20), 'x');
        if (pick(rng) < 3) s += "\r\n";
        break;
      default:  // lines that end with a lone CR, some longer than a piece, some empty
        s += std::string(static_cast<size_t>(len(rng) * (pick(rng) == 0 ? 5 : 1)), static_cast<char>('\xE0' + pick(rng)));
        s += "\r";
        break;
    }
  }
  s.resize(size);
  return s;
}

std::string TempFile(const std::string& name, const std::string& bytes) {
  std::string path = ProgramDir() + name;
  EXPECT_TRUE(WriteFileAtomic(path, bytes));
  return path;
}

// The index after edits equals the index a fresh pass makes over the same pieces.
void ExpectFreshIndex(const TPieceChain& chain, const std::string& where) {
  std::vector<RefPiece> pieces;
  for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) pieces.push_back({chain.Text(p), chain.Continues(p)});
  auto lines = LinesOf(pieces, chain.MaxLineSize());
  ASSERT_EQ(chain.LineCount(), static_cast<std::int64_t>(lines.size())) << where;
  ASSERT_EQ(chain.RowCount(), lines.back().firstRow + RowsOfLine(lines.back().length, lines.back().end, chain.MaxLineSize()) - 1)
      << where;
  for (size_t n = 0; n < lines.size(); n += 7) {
    TLineInfo info;
    ASSERT_TRUE(chain.Line(static_cast<std::int64_t>(n) + 1, info)) << where;
    ASSERT_EQ(info.Start, lines[n].start) << where;
    ASSERT_EQ(info.FirstRow, lines[n].firstRow) << where;
  }
}

// A chain over the file at path, indexed, with a checkpoint every checkpointBytes bytes.
void OpenIndexed(TPieceChain& chain, const std::string& path, int minLine, int maxLine, TPos checkpointBytes = 200) {
  chain.SetCheckpointBytes(checkpointBytes);
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, minLine, maxLine, 0, err), ChainOpen::Ok);
  chain.IndexAll();
}

// A file of 40 lines of 32 bytes ("line 07 of the file, as opened").
std::string FortyLines() {
  std::string big;
  for (int i = 0; i < 40; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "line %02d of the file, as opened\r\n", i);
    big += line;
  }
  return big;
}

class PieceChainTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBlockCacheSize(64, 8); }
  void TearDown() override { SetBlockCacheSize(1 << 16, 128); }
};

TEST(CutPieceRule, CasesOfTheLoader) {
  struct Case {
    std::string text;
    int min, max;
    std::vector<std::pair<int, bool>> pieces;  // lengths and Continues
  } cases[] = {
      {std::string(150, 'a'), 0, 70, {{70, true}, {70, true}, {10, false}}},
      {std::string(70, 'a') + "\r\n", 0, 70, {{72, false}}},
      {std::string(71, 'a') + "\r\n", 0, 70, {{70, true}, {3, false}}},
      {"ab\ncd\n", 0, 70, {{3, false}, {3, false}}},
      {"ab\rcd\r\nef", 0, 70, {{7, false}, {2, false}}},
      {"ab\r\ncd\r\n", 3, 70, {{8, false}}},  // the first line end lies inside the Min bytes
      {"", 0, 70, {{0, false}}},
      {std::string(70, 'a') + "\n", 0, 70, {{71, false}}},
  };
  for (const auto& c : cases) {
    auto got = SequentialLoad(c.text, c.min, c.max);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(static_cast<int>(got[i].text.size()), c.pieces[i].first) << c.text << " piece " << i;
      EXPECT_EQ(got[i].cont, c.pieces[i].second) << c.text << " piece " << i;
    }
  }
  // Lines that end with a lone CR: each CR ends its piece (at most Max + 1 bytes in), a CR LF or
  // an LF before it too; Min bytes are not searched.
  const struct {
    std::string text;
    int min, max;
    std::vector<std::pair<int, bool>> pieces;
  } crCases[] = {
      {"один кот\rдва кота\rтри\r", 0, 70, {{9, false}, {9, false}, {4, false}}},
      {"ab\r\rcd", 0, 70, {{3, false}, {1, false}, {2, false}}},
      {std::string(70, 'a') + "\r", 0, 70, {{71, false}}},
      {std::string(71, 'a') + "\r", 0, 70, {{70, true}, {2, false}}},
      {"ab\ncd\re", 0, 70, {{3, false}, {3, false}, {1, false}}},
      {"ab\r\ncd\r", 0, 70, {{4, false}, {3, false}}},
      {"\rab\rcd\r", 2, 70, {{4, false}, {3, false}}},
  };
  for (const auto& c : crCases) {
    std::vector<std::pair<int, bool>> got;
    for (size_t at = 0; at < c.text.size();) {
      const int n = static_cast<int>(std::min<size_t>(c.max + 2, c.text.size() - at));
      const TCut cut = CutPiece(c.text.data() + at, n, c.min, c.max, false, true);
      got.emplace_back(cut.Length, cut.Continues);
      at += static_cast<size_t>(cut.Length);
    }
    EXPECT_EQ(got, c.pieces) << c.text;
  }
  // Which texts end their lines with a lone CR: CRs and no LF in their first MiB.
  EXPECT_TRUE(TextEndsLinesWithCr("a\rb\r"));
  EXPECT_TRUE(TextEndsLinesWithCr("abc\r"));
  EXPECT_FALSE(TextEndsLinesWithCr("a\rb\r\n"));
  EXPECT_FALSE(TextEndsLinesWithCr("a\nb\r"));
  EXPECT_FALSE(TextEndsLinesWithCr("abc"));
  EXPECT_FALSE(TextEndsLinesWithCr(""));
  EXPECT_TRUE(TextEndsLinesWithCr(std::string(kLineEndSample - 1, 'x') + "\r\n"));
  EXPECT_FALSE(TextEndsLinesWithCr(std::string(kLineEndSample - 2, 'x') + "\r\n"));
  // Blank CR LF lines are skipped on request; a blank line ending in a lone LF is not.
  TCut blank = CutPiece("   \r\nx", 6, 0, 70, true);
  EXPECT_TRUE(blank.Skip);
  EXPECT_FALSE(CutPiece("   \nx", 5, 0, 70, true).Skip);
}

TEST(CutPieceRule, RowsOfALine) {
  EXPECT_EQ(RowsOfLine(72, "\r\n", 70), 1);  // 70 characters and CR LF
  EXPECT_EQ(RowsOfLine(71, "\n", 70), 2);    // 70 characters and a lone LF
  EXPECT_EQ(RowsOfLine(71, "\r\n", 70), 1);  // 69 characters: the row would start on the LF
  EXPECT_EQ(RowsOfLine(141, "", 70), 3);
  EXPECT_EQ(RowsOfLine(0, "", 70), 1);
}

// Every kind of file, several cutting sizes: the lazily cut chain walked forwards, backwards
// and from random places gives the pieces of the sequential load, and its lines those the
// pieces make.
TEST_F(PieceChainTest, WalksLikeASequentialLoad) {
  std::mt19937 rng(7);
  for (int kind = 0; kind < 5; ++kind) {
    for (auto [minLine, maxLine] : {std::pair{0, 70}, std::pair{0, 9}, std::pair{4, 16}}) {
      const std::string bytes = Generated(rng, kind, 6000);
      ASSERT_EQ(TextEndsLinesWithCr(bytes), kind == 4);
      const auto ref = SequentialLoad(bytes, minLine, maxLine);
      std::string path = TempFile("walk.bin", bytes);
      TPieceChain chain;
      chain.SetCheckpointBytes(300);
      int err = 0;
      ASSERT_EQ(chain.OpenFile(path, minLine, maxLine, 0, err), ChainOpen::Ok);
      SCOPED_TRACE("kind " + std::to_string(kind) + " min " + std::to_string(minLine) + " max " + std::to_string(maxLine));

      std::vector<TPiece> handles;
      for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) handles.push_back(p);
      ASSERT_EQ(handles.size(), ref.size());
      TPos at = 0;
      for (size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(chain.Text(handles[i]), ref[i].text) << i;
        ASSERT_EQ(chain.Continues(handles[i]), ref[i].cont) << i;
        ASSERT_EQ(chain.PieceStart(handles[i]), at);
        at += static_cast<TPos>(ref[i].text.size());
      }
      // Backwards from the end; then from random places, a few steps each way.
      size_t i = ref.size();
      for (TPiece p = chain.Last(); p != NoPiece; p = chain.Prev(p)) ASSERT_EQ(p, handles[--i]);
      EXPECT_EQ(i, 0u);
      std::uniform_int_distribution<TPos> place(0, static_cast<TPos>(bytes.size()) - 1);
      for (int probe = 0; probe < 40; ++probe) {
        TPos where = place(rng), start = 0;
        TPiece p = chain.PieceAt(where, &start);
        size_t k = 0;
        while (k + 1 < handles.size() && chain.PieceStart(handles[k + 1]) <= where) ++k;
        ASSERT_EQ(p, handles[k]) << where;
        for (size_t back = k; back > 0 && back + 5 > k; --back) ASSERT_EQ(p = chain.Prev(p), handles[back - 1]);
      }

      // Lines: before the pass nothing is numbered; after it, every line and the totals.
      EXPECT_EQ(chain.LineCount(), 0);
      chain.IndexAll();
      const auto lines = LinesOf(ref, maxLine);
      ASSERT_EQ(chain.LineCount(), static_cast<std::int64_t>(lines.size()));
      EXPECT_EQ(chain.RowCount(), lines.back().firstRow + RowsOfLine(lines.back().length, lines.back().end, maxLine) - 1);
      std::vector<std::int64_t> order(lines.size());
      for (size_t n = 0; n < order.size(); ++n) order[n] = static_cast<std::int64_t>(n) + 1;
      std::shuffle(order.begin(), order.end(), rng);
      for (std::int64_t n : order) {
        TLineInfo info;
        ASSERT_TRUE(chain.Line(n, info));
        const RefLine& r = lines[static_cast<size_t>(n - 1)];
        ASSERT_EQ(info.Start, r.start) << n;
        ASSERT_EQ(info.Length, r.length) << n;
        ASSERT_EQ(info.FirstRow, r.firstRow) << n;
        ASSERT_EQ(info.LineEnd, r.end) << n;
        ASSERT_EQ(info.PieceRanges, r.ranges) << n;
        TLineInfo byOffset;
        ASSERT_TRUE(chain.LineAt(r.start + r.length / 2, byOffset));
        ASSERT_EQ(byOffset.Line, n);
        TLineInfo byRow;
        ASSERT_TRUE(chain.LineOfRow(r.firstRow, byRow));
        ASSERT_EQ(byRow.Line, n);
      }
      // Read with their bytes, in order and out of it, the lines are the same.
      for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < order.size(); ++k) {
          const std::int64_t n = pass == 0 ? static_cast<std::int64_t>(k) + 1 : order[k];
          const RefLine& r = lines[static_cast<size_t>(n - 1)];
          TLineInfo info;
          std::string text;
          ASSERT_TRUE(chain.LineWithText(n, info, text, pass == 1)) << n;
          ASSERT_EQ(info.Start, r.start) << n;
          ASSERT_EQ(info.Length, r.length) << n;
          ASSERT_EQ(info.FirstRow, r.firstRow) << n;
          ASSERT_EQ(info.LineEnd, r.end) << n;
          ASSERT_EQ(text, bytes.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.length - (pass == 1 ? r.end.size() : 0))))
              << n;
        }
    }
  }
}

// Blank CR LF lines left out as the file is walked, against the plain path that cuts the whole
// text in memory: the same pieces, lines and walk back, from an offset too; the file is held as
// stretches of itself, and a stop leaves the chain as it was.
TEST_F(PieceChainTest, BlankLinesLeftOutWhileStreamingTheFile) {
  std::mt19937 rng(11);
  std::string bytes;
  std::vector<std::string> pick = {"   \r\n", "\r\n", "text\r\n", "  \n", "word  word\r\n"};
  pick.push_back(std::string(30, ' ') + "\r\n");  // a blank line longer than the piece size
  pick.push_back(std::string(12, 'x') + "      \r\n");  // a long line whose last piece is blanks
  pick.push_back(std::string(14, ' ') + "x\r\n");  // blank pieces, then a character
  std::uniform_int_distribution<size_t> any(0, pick.size() - 1);
  for (int i = 0; i < 400; ++i) bytes += pick[any(rng)];
  bytes += "   ";
  const std::string path = TempFile("blanks.txt", bytes);
  for (TPos offset : {TPos(0), TPos(7)}) {
    // The lines of the loader's sequential cut, without those of blanks only ending in CR LF.
    std::string expected, line;
    const std::string held = bytes.substr(static_cast<size_t>(offset));
    for (const RefPiece& p : SequentialLoad(held, 0, 12)) {
      line += p.text;
      if (p.cont) continue;
      const bool blank = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 &&
                         line.find_first_not_of(' ') == line.size() - 2;
      if (!blank) expected += line;
      line.clear();
    }
    expected += line;
    TPieceChain plain;
    plain.SetText(held, 0, 12, true);
    ASSERT_EQ(plain.Read(0, plain.Size()), expected);
    TPieceChain streamed;
    int err = 0;
    ASSERT_EQ(streamed.OpenFile(path, 0, 12, offset, err), ChainOpen::Ok);
    ASSERT_TRUE(streamed.DropBlankLines());
    ASSERT_EQ(streamed.Read(0, streamed.Size()), plain.Read(0, plain.Size()));
    std::vector<TPiece> handles;
    TPiece q = plain.First();
    for (TPiece p = streamed.First(); p != NoPiece; p = streamed.Next(p), q = plain.Next(q)) {
      ASSERT_NE(q, NoPiece);
      ASSERT_EQ(streamed.Text(p), plain.Text(q));
      ASSERT_EQ(streamed.Continues(p), plain.Continues(q));
      EXPECT_FALSE(streamed.IsEdited(p));  // read from the file, not held
      handles.push_back(p);
    }
    EXPECT_EQ(q, NoPiece);
    size_t i = handles.size();
    for (TPiece p = streamed.Last(); p != NoPiece; p = streamed.Prev(p)) ASSERT_EQ(p, handles[--i]);
    streamed.IndexAll();
    plain.IndexAll();
    EXPECT_EQ(streamed.LineCount(), plain.LineCount());
    EXPECT_EQ(streamed.RowCount(), plain.RowCount());
    ExpectFreshIndex(streamed, "streamed");
    std::string why;
    EXPECT_TRUE(streamed.SelfCheck(&why)) << why;
  }
  // Asked to stop, the walk leaves the chain untouched.
  SetBlockCacheSize(1 << 16, 8);
  std::string big;
  while (big.size() < (TPos(20) << 20)) big += "line of text\r\n   \r\n";
  const std::string bigPath = TempFile("blanks-big.txt", big);
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(bigPath, 0, 70, 0, err), ChainOpen::Ok);
  int asked = 0;
  EXPECT_FALSE(chain.DropBlankLines([&](TPos done, TPos total) {
    ++asked;
    EXPECT_LE(done, total);
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(chain.Size(), static_cast<TPos>(big.size()));
  EXPECT_LE(BlockCacheBytes(), 8 << 16);
  ASSERT_TRUE(chain.DropBlankLines());
  EXPECT_EQ(chain.Size(), static_cast<TPos>(big.size() / 19 * 14));
  std::filesystem::remove(bigPath);
}

// The text based on the file it was saved to: records holding the former file's text keep it in
// memory up to a bound, past which (or when the file does not hold the text) nothing changes.
TEST_F(PieceChainTest, BasedOnTheSavedFile) {
  std::mt19937 rng(3);
  const std::string bytes = Generated(rng, 0, 4000);
  const std::string path = TempFile("rebase.txt", bytes);
  TPieceChain chain;
  chain.SetCheckpointBytes(200);
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, 0, 9, 0, err), ChainOpen::Ok);
  chain.IndexAll();
  TChainEdit cut, typed;
  chain.Replace(1000, 1500, "", &cut);
  chain.Replace(20, 3, "ABCDE", &typed);
  const std::string now = chain.Read(0, chain.Size());
  std::vector<std::pair<std::string, bool>> pieces;
  for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) pieces.push_back({chain.Text(p), chain.Continues(p)});
  const auto lines = chain.LineCount();

  EXPECT_FALSE(chain.RebaseOnSavedFile(0, {&cut, &typed}, 1 << 20));  // the file does not hold the text yet
  ASSERT_TRUE(WriteFileAtomic(path, now));
  EXPECT_FALSE(chain.RebaseOnSavedFile(0, {&cut, &typed}, 100));  // the cut text is more than 100 bytes
  ASSERT_TRUE(chain.RebaseOnSavedFile(0, {&cut, &typed}, 1 << 20));
  EXPECT_FALSE(chain.FileChanged());
  EXPECT_EQ(chain.Read(0, chain.Size()), now);
  size_t i = 0;
  for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p), ++i) {
    ASSERT_LT(i, pieces.size());
    ASSERT_EQ(chain.Text(p), pieces[i].first) << i;
    ASSERT_EQ(chain.Continues(p), pieces[i].second) << i;
  }
  EXPECT_EQ(i, pieces.size());
  EXPECT_EQ(chain.LineCount(), lines);
  std::string why;
  ASSERT_TRUE(chain.SelfCheck(&why)) << why;
  ExpectFreshIndex(chain, "rebased");
  // The former file's text comes back from the records.
  chain.Apply(typed);
  chain.Apply(cut);
  EXPECT_EQ(chain.Read(0, chain.Size()), bytes);
  ASSERT_TRUE(chain.SelfCheck(&why)) << why;
  ExpectFreshIndex(chain, "undone");
}

TEST_F(PieceChainTest, StartOffsetAndEmptyFiles) {
  std::string path = TempFile("off.txt", "0123456789abc\r\nxyz\r\n");
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 10, err), ChainOpen::Ok);
  EXPECT_EQ(chain.Read(0, 100), "abc\r\nxyz\r\n");
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 20, err), ChainOpen::Ok);  // the file's size: one empty piece
  EXPECT_EQ(chain.Size(), 0);
  EXPECT_EQ(chain.Text(chain.First()), "");
  EXPECT_EQ(chain.Next(chain.First()), NoPiece);
  EXPECT_EQ(chain.OpenFile(path, 0, 70, 21, err), ChainOpen::OffsetBeyondSize);
  EXPECT_EQ(chain.Size(), 0);  // the failed open left the chain as it was
  chain.IndexAll();
  EXPECT_EQ(chain.LineCount(), 1);
}

// Random replacements checked against a plain string after each step; undo back to the start
// and redo to the end give every state's bytes again, and the index stays that of a fresh load
// of the same pieces.
TEST_F(PieceChainTest, ReplaceAndUndoAgainstAString) {
  std::mt19937 rng(11);
  for (int kind : {0, 1, 2, 4}) {
    std::string model = Generated(rng, kind, 3000);
    std::string path = TempFile("edit.bin", model);
    TPieceChain chain;
    chain.SetCheckpointBytes(200);
    int err = 0;
    ASSERT_EQ(chain.OpenFile(path, 0, 12, 0, err), ChainOpen::Ok);
    chain.IndexAll();
    std::vector<std::string> states{model};
    std::vector<TChainEdit> edits;
    const char* texts[] = {"", "x", "\r\n", "new line\r\nand more", "\n", "\xC0\xC1\xC2", "long text without any end at all",
                           "\r", "two\rlines\r"};
    for (int step = 0; step < 120; ++step) {
      std::uniform_int_distribution<TPos> place(0, static_cast<TPos>(model.size()));
      TPos at = place(rng);
      if (step % 17 == 0) at = chain.Size() - std::min<TPos>(chain.Size(), 9);  // edits at the very end
      TPos len = std::min<TPos>(std::uniform_int_distribution<TPos>(0, step % 10 == 0 ? 900 : 6)(rng),
                                static_cast<TPos>(model.size()) - at);
      // Lines that end with a lone CR get lone CRs too.
      std::string text = texts[std::uniform_int_distribution<int>(0, kind == 4 ? 8 : 6)(rng)];
      TChainEdit edit;
      TChangedLines changed = chain.Replace(at, len, text, &edit);
      model.replace(static_cast<size_t>(at), static_cast<size_t>(len), text);
      ASSERT_EQ(chain.Read(0, chain.Size()), model) << "step " << step;
      ASSERT_NE(changed.FirstLine, NoLine);
      std::string why;
      ASSERT_TRUE(chain.SelfCheck(&why)) << why;
      states.push_back(model);
      edits.push_back(std::move(edit));

      ExpectFreshIndex(chain, "step " + std::to_string(step));
    }
    for (size_t k = edits.size(); k > 0; --k) {
      chain.Apply(edits[k - 1]);
      std::string why;
      ASSERT_TRUE(chain.SelfCheck(&why)) << why << " undo " << k << " at " << edits[k - 1].At();
      ASSERT_EQ(chain.Read(0, chain.Size()), states[k - 1]) << "undo " << k;
      ExpectFreshIndex(chain, "undo " + std::to_string(k));
    }
    for (size_t k = 0; k < edits.size(); ++k) {
      chain.Apply(edits[k]);
      ASSERT_EQ(chain.Read(0, chain.Size()), states[k + 1]) << "redo " << k;
      ExpectFreshIndex(chain, "redo " + std::to_string(k));
    }
  }
}

// Saved in place and based on the saved file every few edits, in the middle of random edits
// against a plain string: the pieces are those of before (also where a cut looks past a stretch
// of the file, as lone CRs make it), and undo and redo reach back across every save.
TEST_F(PieceChainTest, BasedOnEachSavedFileAmidEdits) {
  std::mt19937 rng(23);
  for (int kind = 0; kind < 5; ++kind) {
    for (auto [minLine, maxLine] : {std::pair{0, 12}, std::pair{4, 16}}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " max " + std::to_string(maxLine));
      std::string model = Generated(rng, kind, 3000);
      const std::string path = TempFile("saved.bin", model);
      TPieceChain chain;
      OpenIndexed(chain, path, minLine, maxLine);
      std::vector<std::string> states{model};
      std::vector<TChainEdit> edits;
      edits.reserve(100);
      const char* texts[] = {"", "x", "\r\n", "\r", "ab\rcd\r\n", "\n", "long text without any end at all"};
      for (int step = 0; step < 100; ++step) {
        const TPos at = std::uniform_int_distribution<TPos>(0, static_cast<TPos>(model.size()))(rng);
        const TPos len = std::min<TPos>(std::uniform_int_distribution<TPos>(0, step % 10 == 0 ? 400 : 5)(rng),
                                        static_cast<TPos>(model.size()) - at);
        const std::string text = texts[std::uniform_int_distribution<int>(0, 6)(rng)];
        edits.emplace_back();
        chain.Replace(at, len, text, &edits.back());
        model.replace(static_cast<size_t>(at), static_cast<size_t>(len), text);
        states.push_back(model);
        if (step % 20 == 19) {
          std::vector<std::pair<std::string, bool>> before;
          for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) before.push_back({chain.Text(p), chain.Continues(p)});
          ASSERT_TRUE(WriteFileAtomic(path, model));
          std::vector<TChainEdit*> records;
          for (auto& e : edits) records.push_back(&e);
          ASSERT_TRUE(chain.RebaseOnSavedFile(0, records, 1 << 20)) << step;
          size_t i = 0;
          for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p), ++i) {
            ASSERT_LT(i, before.size());
            ASSERT_EQ(chain.Text(p), before[i].first) << "step " << step << " piece " << i;
            ASSERT_EQ(chain.Continues(p), before[i].second) << "step " << step << " piece " << i;
          }
          ASSERT_EQ(i, before.size());
          std::string why;
          ASSERT_TRUE(chain.SelfCheck(&why)) << why;
          ExpectFreshIndex(chain, "saved at step " + std::to_string(step));
        }
      }
      for (size_t k = edits.size(); k > 0; --k) {
        chain.Apply(edits[k - 1]);
        std::string why;
        ASSERT_TRUE(chain.SelfCheck(&why)) << why << " undo " << k;
        ASSERT_EQ(chain.Read(0, chain.Size()), states[k - 1]) << "undo " << k;
      }
      ExpectFreshIndex(chain, "undone");
      for (size_t k = 0; k < edits.size(); ++k) chain.Apply(edits[k]);
      ASSERT_EQ(chain.Read(0, chain.Size()), model);
      ExpectFreshIndex(chain, "redone");
    }
  }
}

// The pieces of the chain from the first on, text and continuation.
std::vector<RefPiece> PiecesOf(const TPieceChain& chain) {
  std::vector<RefPiece> out;
  for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) out.push_back({chain.Text(p), chain.Continues(p)});
  return out;
}

// The text from a piece start to the end given back as a whole file (a rewrite done elsewhere):
// its pieces are those of the same text cut from its start, the walk back crosses into it, the
// file's name may go at once, and edits inside it, a save in place, a second file taken the same
// way, undo and redo all keep the text and the index of a fresh load.
TEST_F(PieceChainTest, TheRestTakenFromAFile) {
  std::mt19937 rng(31);
  for (int kind = 0; kind < 5; ++kind) {
    for (auto [minLine, maxLine] : {std::pair{0, 9}, std::pair{4, 16}}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " max " + std::to_string(maxLine));
      std::string model = Generated(rng, kind, 3000);
      const std::string path = TempFile("taken.bin", model);
      TPieceChain chain;
      OpenIndexed(chain, path, minLine, maxLine);
      int err = 0;
      std::vector<std::string> states{model};
      std::vector<TChainEdit> edits;
      edits.reserve(8);
      auto check = [&](const std::string& where) {
        ASSERT_EQ(chain.Read(0, chain.Size()), model) << where;
        std::string why;
        ASSERT_TRUE(chain.SelfCheck(&why)) << why << " " << where;
        ExpectFreshIndex(chain, where);
        std::vector<TPiece> handles;
        for (TPiece p = chain.First(); p != NoPiece; p = chain.Next(p)) handles.push_back(p);
        size_t i = handles.size();
        for (TPiece p = chain.Last(); p != NoPiece; p = chain.Prev(p)) ASSERT_EQ(p, handles[--i]) << where;
        ASSERT_EQ(i, 0u) << where;
      };
      // An edit in memory first, so that the taken text follows a held piece.
      edits.emplace_back();
      chain.Replace(40, 3, "typed\r\n", &edits.back());
      model.replace(40, 3, "typed\r\n");
      states.push_back(model);

      // The rest from a piece start in the middle, then (below) the whole text.
      for (int round = 0; round < 2; ++round) {
        const TPos at = round == 0 ? chain.PieceStart(chain.PieceAt(static_cast<TPos>(model.size()) / 3)) : 0;
        const std::string rest = Generated(rng, (kind + 1 + round) % 4, 2000);
        const std::string restPath = TempFile("rest.bin", rest);
        const auto before = PiecesOf(chain);
        TChangedLines changed;
        edits.emplace_back();
        ASSERT_TRUE(chain.ReplaceRestWithFile(at, restPath, changed, &edits.back(), err)) << round;
        ASSERT_NE(changed.FirstLine, NoLine);
        std::filesystem::remove(restPath);
        model = model.substr(0, static_cast<size_t>(at)) + rest;
        states.push_back(model);
        check("taken " + std::to_string(round));
        // The pieces before it stay; from it on they are the file's own.
        const auto after = PiecesOf(chain);
        // The taken text is cut as the chain cuts its lines.
        auto restPieces = SequentialCut(rest, minLine, maxLine, chain.CrLineEnds());
        size_t kept = 0;
        for (TPos x = 0; x < at; x += static_cast<TPos>(before[kept++].text.size())) {
        }
        ASSERT_EQ(after.size(), kept + restPieces.size());
        for (size_t i = 0; i < after.size(); ++i) {
          const RefPiece& want = i < kept ? before[i] : restPieces[i - kept];
          ASSERT_EQ(after[i].text, want.text) << i;
          ASSERT_EQ(after[i].cont, i + 1 == after.size() ? false : want.cont) << i;
        }
        EXPECT_FALSE(chain.IsEdited(chain.Last()));

        // An edit inside the taken text.
        edits.emplace_back();
        const TPos in = at + 700;
        chain.Replace(in, 30, "x\r\ny", &edits.back());
        model.replace(static_cast<size_t>(in), 30, "x\r\ny");
        states.push_back(model);
        check("edited " + std::to_string(round));

        // Saved in place: the text then reads the saved file, the taken one's stretches too.
        ASSERT_TRUE(WriteFileAtomic(path, model));
        std::vector<TChainEdit*> records;
        for (auto& e : edits) records.push_back(&e);
        const auto saved = PiecesOf(chain);
        ASSERT_TRUE(chain.RebaseOnSavedFile(0, records, 1 << 20));
        const auto rebased = PiecesOf(chain);
        ASSERT_EQ(rebased.size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
          ASSERT_EQ(rebased[i].text, saved[i].text) << i;
          ASSERT_EQ(rebased[i].cont, saved[i].cont) << i;
        }
        check("saved " + std::to_string(round));
      }
      EXPECT_FALSE(chain.ReadFailed());
      EXPECT_FALSE(chain.FileChanged());

      for (size_t k = edits.size(); k > 0; --k) {
        chain.Apply(edits[k - 1]);
        model = states[k - 1];
        check("undo " + std::to_string(k));
      }
      for (size_t k = 0; k < edits.size(); ++k) {
        chain.Apply(edits[k]);
        model = states[k + 1];
        check("redo " + std::to_string(k));
      }
    }
  }
}

TEST_F(PieceChainTest, TheRestIsTakenFromAFileOnlyAtAPieceStart) {
  const std::string path = TempFile("whole.txt", "first line\r\nsecond line\r\n");
  const std::string restPath = TempFile("rest.txt", "other\r\n");
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
  chain.IndexAll();
  TChangedLines changed;
  TChainEdit edit;
  EXPECT_FALSE(chain.ReplaceRestWithFile(3, restPath, changed, &edit, err));
  EXPECT_FALSE(chain.ReplaceRestWithFile(12, ProgramDir() + "missing.txt", changed, &edit, err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(chain.Read(0, 100), "first line\r\nsecond line\r\n");
  ASSERT_TRUE(chain.ReplaceRestWithFile(12, restPath, changed, &edit, err));
  EXPECT_EQ(chain.Read(0, 100), "first line\r\nother\r\n");
  EXPECT_EQ(chain.LineCount(), 2);
  // An empty file takes the rest away.
  const std::string emptyPath = TempFile("empty.txt", "");
  TChainEdit cut;
  ASSERT_TRUE(chain.ReplaceRestWithFile(0, emptyPath, changed, &cut, err));
  EXPECT_EQ(chain.Size(), 0);
  chain.Apply(cut);
  EXPECT_EQ(chain.Read(0, 100), "first line\r\nother\r\n");
}

TEST_F(PieceChainTest, DeletingEverythingLeavesOneEmptyPiece) {
  std::string path = TempFile("all.txt", "one\r\ntwo\r\nthree\r\n");
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
  chain.IndexAll();
  TChainEdit edit;
  chain.Replace(0, chain.Size(), "", &edit);
  EXPECT_EQ(chain.Size(), 0);
  EXPECT_EQ(chain.Next(chain.First()), NoPiece);
  EXPECT_EQ(chain.LineCount(), 1);
  chain.Apply(edit);
  EXPECT_EQ(chain.Read(0, 100), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(chain.LineCount(), 3);
}

// The binary judgement taken from the bytes the readers of the chain took gives the line
// counter's own judgement of the file on generated files of every kind (control characters, lone
// CRs and LFs, CR LF, missing final line ends, lines longer than a block), whatever was read
// before the pass; a file whose bytes the readers did not all take is left to the counter.
TEST_F(PieceChainTest, TheBinaryJudgementOfThePassIsTheLineCounters) {
  std::mt19937 rng(102);
  const std::vector<std::string> atoms = {"a", "b", " ", "\r\n", "\n", "\r", "\x01", "\x85", "\xA8", "\xFF", "\t",
                                          std::string(150, 'x')};
  int irregularSeen = 0, regularSeen = 0;
  for (int round = 0; round < 400; ++round) {
    // Each file draws from a few of the atoms, so that whole classes (no CR at all, no control
    // character at all) come up often.
    std::vector<std::string> pick;
    for (const auto& a : atoms)
      if (rng() % 3 == 0) pick.push_back(a);
    if (pick.empty()) pick.push_back("a");
    std::string bytes;
    const size_t length = rng() % 2000;
    while (bytes.size() < length) bytes += pick[rng() % pick.size()];
    if (rng() % 2) bytes += rng() % 2 ? "\r\n" : "\n";
    const std::string path = TempFile("judged.bin", bytes);
    bool expected = false, noLineEnd = false;
    CountFileLines(path, expected, noLineEnd);

    TPieceChain chain;
    int err = 0;
    ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
    // Reads out of order before the pass: the screen at the end, a place in the middle.
    for (int r = static_cast<int>(rng() % 3); r > 0 && !bytes.empty(); --r)
      chain.Read(static_cast<TPos>(rng() % bytes.size()), 100);
    if (round % 2) {
      while (!chain.IndexStep(static_cast<TPos>(1 + rng() % 300))) {
      }
    } else {
      chain.IndexAll();
    }
    bool irregular = !expected;
    ASSERT_TRUE(chain.FileIrregular(irregular)) << round;
    EXPECT_EQ(irregular, expected) << round << ": " << bytes;
    (expected ? irregularSeen : regularSeen) += 1;
  }
  EXPECT_GT(irregularSeen, 50);
  EXPECT_GT(regularSeen, 50);

  // Files whose bytes the readers did not all take, or took from a file no longer under its name.
  std::string text;
  for (int n = 0; n < 100; ++n) text += "line " + std::to_string(n) + "\r\n";
  const std::string path = TempFile("judged.txt", text);
  TPieceChain chain;
  int err = 0;
  bool irregular = false;
  // Opened from an offset: the bytes before it are not read.
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 10, err), ChainOpen::Ok);
  chain.IndexAll();
  EXPECT_FALSE(chain.FileIrregular(irregular));
  // Rewritten by another program while open.
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
  ASSERT_TRUE(WriteFileAtomic(path, text + "more\r\n"));
  chain.IndexAll();
  EXPECT_FALSE(chain.FileIrregular(irregular));
}

TEST_F(PieceChainTest, AFileRewrittenByAnotherProgramIsNoticed) {
  std::string path = TempFile("changed.txt", "first version\r\n");
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
  EXPECT_FALSE(chain.FileChanged());
  ASSERT_TRUE(WriteFileAtomic(path, "second version, longer\r\n"));
  EXPECT_TRUE(chain.FileChanged());
}


// Another program writes into the open file in place (or appends to it) while the text is open
// and edited: the text as the user has it is its own bytes, never the other program's. A small
// file is kept whole; of a larger one, what the cache held when the change was seen and every
// block whose sum at its first read finds it unchanged are kept, and only a block that changed
// after it left the cache, or that was never read, is given as lost, in its place. The cache
// holds 8 blocks of 64 bytes here; the file of 40 lines of 32 bytes is 20 blocks.
TEST_F(PieceChainTest, AFileChangedInPlaceKeepsTheTextsOwnBytesAndTellsWhatIsLost) {
  const std::string big = FortyLines();
  ASSERT_EQ(big.size(), 40u * 32u);
  struct Case {
    const char* what;
    std::string file;
    bool indexed;         // the pass has read the whole file before the change
    TPos writeAt;         // where the other program writes
    std::string written;  // what it writes there (at the end: appended)
    // The stretch given as lost (offset and length in the file), or none; around: one stretch of
    // whole blocks, over what was written and the blocks next to it the text never read.
    std::pair<TPos, TPos> lost;
    bool lostAround;
  } cases[] = {
      {"a small file written over at its start", "first line\r\nsecond line\r\n", true, 0, "OTHER PROGRAM", {}, false},
      {"a large file written over where the cache still holds it", big, true, 0, "OTHER PROGRAM WROTE THIS", {}, false},
      {"a large file written over where the cache no longer holds it", big, true, 650, "OTHER", {640, 64}, false},
      {"a large file appended to", big, true, static_cast<TPos>(big.size()), "more\r\n", {}, false},
      {"a large file written over before its pass", big, false, 700, "OTHER", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBlockCacheSize(64, 8);
    const std::string path = TempFile("inplace.txt", c.file);
    TPieceChain chain;
    int err = 0;
    ASSERT_EQ(chain.OpenFile(path, 0, 70, 0, err), ChainOpen::Ok);
    if (c.indexed) chain.IndexAll();
    // The user reads the start and types a word at the start of the second line.
    (void)chain.Read(0, 100);
    const TPos at = c.file == big ? 32 : 12;
    chain.Replace(at, 0, "NEW ");
    std::string model = c.file;
    model.insert(static_cast<size_t>(at), "NEW ");
    {
      std::fstream other(ToFsPath(path), std::ios::in | std::ios::out | std::ios::binary);
      other.seekp(c.writeAt);
      other << c.written;
    }
    ASSERT_TRUE(chain.OpenFileChanged());
    std::string kept;
    std::vector<std::pair<TPos, TPos>> lost;
    chain.ForEachKeptBlock(
        0, chain.Size(),
        [&](const char* data, size_t n) {
          kept.append(data, n);
          return true;
        },
        [&](size_t n) {
          const TPos start = static_cast<TPos>(kept.size());
          if (!lost.empty() && lost.back().first + lost.back().second == start)
            lost.back().second += static_cast<TPos>(n);
          else
            lost.emplace_back(start, static_cast<TPos>(n));
          kept.append(n, '\0');
          return true;
        });
    // Where the text lost bytes, in the text (after the 4 bytes put in).
    std::pair<TPos, TPos> want = c.lost;
    if (c.lostAround) {
      ASSERT_EQ(lost.size(), 1u);
      const TPos from = lost[0].first - 4, to = from + lost[0].second;
      EXPECT_TRUE(from % 64 == 0 && from > at && from <= c.writeAt && to >= c.writeAt + 64 &&
                  (to % 64 == 0 || to == static_cast<TPos>(c.file.size())))
          << from << ".." << to;
      want = {from, to - from};
    }
    if (want.second > 0) {
      want.first += 4;
      EXPECT_EQ(lost, (std::vector<std::pair<TPos, TPos>>{want}));
      model.replace(static_cast<size_t>(want.first), static_cast<size_t>(want.second),
                    std::string(static_cast<size_t>(want.second), '\0'));
    } else {
      EXPECT_TRUE(lost.empty());
    }
    EXPECT_EQ(kept, model);
    EXPECT_EQ(kept.find("OTHER"), std::string::npos);
  }
}

// What became of the open file, read again against the sums of its blocks: a touch and an append
// leave the text's stretch whole and are taken as the file now (the text reads it as before); a
// file cut short or written over where the text had not kept it loses those blocks, and each lost
// stretch comes with the rest of its line before it and the text to the index's next line start
// after it, so that the stretch put back as the bytes kept and a mark leaves an index that agrees
// with the text. The file of 40 lines of 32 bytes is 20 blocks of 64 bytes; the cache, emptied
// before each change, then holds only what the text reads again.
TEST_F(PieceChainTest, WhatBecameOfTheFileIsToldAndTheLossStandsBetweenLineStarts) {
  const std::string big = FortyLines();
  struct Case {
    const char* what;
    const char* command;  // the other program's work ($F the file)
    TFileChange::Kind kind;
    TPos sizeNow;
    TPos lostFrom, lostTo;  // in the file; none when equal
  } cases[] = {
      {"touched", "touch -d '+1 hour' \"$F\"", TFileChange::Touched, 1280, 0, 0},
      {"appended to", "printf 'more\\r\\n' >> \"$F\"", TFileChange::Appended, 1286, 0, 0},
      {"written over in its middle", "printf OTHER | dd of=\"$F\" bs=1 seek=650 conv=notrunc 2>/dev/null",
       TFileChange::Rewritten, 1280, 640, 704},
      {"cut short", "truncate -s 700 \"$F\"", TFileChange::Shrunk, 700, 640, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = TempFile("seen.txt", big);
    TPieceChain chain;
    OpenIndexed(chain, path, 0, 70);
    chain.Replace(32, 0, "NEW ");
    std::string model = big;
    model.insert(32, "NEW ");
    SetBlockCacheSize(64, 8);
    const std::string run = "F='" + path + "'; " + c.command;
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    TFileChange change;
    ASSERT_TRUE(chain.SeeFileChange(change));
    EXPECT_EQ(change.What, c.kind);
    EXPECT_EQ(change.SizeBefore, 1280);
    EXPECT_EQ(change.SizeNow, c.sizeNow);
    EXPECT_EQ(change.LostBytes, c.lostTo - c.lostFrom);
    // Taken as the file now, or still changed.
    EXPECT_EQ(chain.OpenFileChanged(), c.lostTo > c.lostFrom);
    const auto stretches = chain.LostStretches();
    if (c.lostTo == c.lostFrom) {
      EXPECT_TRUE(stretches.empty());
      EXPECT_EQ(chain.Read(0, chain.Size()), model);
      continue;
    }
    ASSERT_EQ(stretches.size(), 1u);
    const auto [from, to] = stretches[0];
    // From a line start at or before the loss to a line start after it, or the end.
    TLineInfo line;
    ASSERT_TRUE(chain.LineAt(from, line));
    EXPECT_EQ(line.Start, from);
    EXPECT_LE(from, c.lostFrom + 4);
    EXPECT_TRUE(to == chain.Size() || (chain.LineAt(to, line) && line.Start == to)) << to;
    EXPECT_GE(to, c.lostTo + 4);
    // The stretch as the text has it: the bytes kept, the lost ones in their place.
    std::string kept;
    chain.ForEachKeptBlock(
        from, to,
        [&](const char* data, size_t n) {
          kept.append(data, n);
          return true;
        },
        [&](size_t n) {
          EXPECT_EQ(n % 64 == 0 || kept.size() + n == static_cast<size_t>(to - from), true);
          kept += std::string(n, '#');
          return true;
        });
    std::string want = model.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    want.replace(static_cast<size_t>(c.lostFrom + 4 - from), static_cast<size_t>(c.lostTo - c.lostFrom),
                 std::string(static_cast<size_t>(c.lostTo - c.lostFrom), '#'));
    EXPECT_EQ(kept, want);
    // Put back with the loss as a line of its own: the index agrees with the text.
    const size_t hole = kept.find('#');
    std::string marked = kept.substr(0, hole) + "\r\n[lost]\r\n" + kept.substr(kept.find_last_of('#') + 1);
    chain.Replace(from, to - from, marked);
    model.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), marked);
    EXPECT_EQ(chain.Read(0, chain.Size()), model);
    std::string why;
    ASSERT_TRUE(chain.SelfCheck(&why)) << why;
    ExpectFreshIndex(chain, c.what);
    EXPECT_TRUE(chain.LostStretches().empty());
  }
}

// The same over texts of every kind (CR LF, LF, scattered CRs and NULs, long runs, lone CRs),
// edited here and there, the pass done or not, their file written over in one or two places or
// cut short by another program: every lost stretch lies between line starts, the bytes kept in
// it are the text's, and marked, the text and its index agree with a fresh count.
TEST_F(PieceChainTest, LostStretchesOfAnyTextMarkedLeaveAnIndexThatAgrees) {
  std::mt19937 rng(190);
  int withLoss = 0, pieceWalks = 0;
  for (int round = 0; round < 60; ++round) {
    const int kind = round % 5;
    SCOPED_TRACE("round " + std::to_string(round) + " kind " + std::to_string(kind));
    std::string model = Generated(rng, kind, 1500 + rng() % 2500);
    const std::string path = TempFile("any.txt", model);
    TPieceChain chain;
    chain.SetCheckpointBytes(100 + rng() % 300);
    int err = 0;
    ASSERT_EQ(chain.OpenFile(path, 0, 5 + static_cast<int>(rng() % 60), 0, err), ChainOpen::Ok);
    if (round % 3 != 0) chain.IndexAll();
    else chain.IndexStep(static_cast<TPos>(rng() % 2000));
    for (int e = static_cast<int>(rng() % 4); e > 0; --e) {
      const TPos at = static_cast<TPos>(rng() % (model.size() + 1));
      const TPos len = std::min<TPos>(static_cast<TPos>(rng() % 30), static_cast<TPos>(model.size()) - at);
      const std::string put = e % 2 ? "typed\r\n" : "t";
      chain.Replace(at, len, put);
      model.replace(static_cast<size_t>(at), static_cast<size_t>(len), put);
    }
    SetBlockCacheSize(64, 8);
    const TPos size = static_cast<TPos>(std::filesystem::file_size(ToFsPath(path)));
    std::string run = "F='" + path + "'; ";
    if (round % 4 == 3) {
      run += "truncate -s " + std::to_string(rng() % size) + " \"$F\"";
    } else {
      for (int w = 1 + round % 2; w > 0; --w)
        run += "printf '\\377\\377\\377' | dd of=\"$F\" bs=1 seek=" + std::to_string(rng() % size) +
               " conv=notrunc 2>/dev/null; ";
      run += "touch -d '+1 hour' \"$F\"";
    }
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    TFileChange change;
    ASSERT_TRUE(chain.SeeFileChange(change));
    const auto stretches = chain.LostStretches();
    TPos before = 0, lost = 0;
    for (const auto& [from, to] : stretches) {
      ASSERT_TRUE(from >= before && to > from && to <= chain.Size()) << from << ".." << to;
      TLineInfo line;
      ASSERT_TRUE(chain.LineAt(from, line));
      EXPECT_EQ(line.Start, from);
      if (to < chain.Size()) {
        ASSERT_TRUE(chain.LineAt(to, line));
        EXPECT_EQ(line.Start, to);
      }
      before = to;
    }
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
      const auto [from, to] = *it;
      std::string marked;
      TPos at = from;
      chain.ForEachKeptBlock(
          from, to,
          [&](const char* data, size_t n) {
            EXPECT_EQ(model.compare(static_cast<size_t>(at), n, data, n), 0) << "kept at " << at;
            marked.append(data, n);
            at += static_cast<TPos>(n);
            return true;
          },
          [&](size_t n) {
            lost += static_cast<TPos>(n);
            marked += "\r\n[lost]\r\n";
            at += static_cast<TPos>(n);
            return true;
          });
      chain.Replace(from, to - from, marked);
      model.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), marked);
    }
    EXPECT_EQ(lost, change.LostBytes);
    withLoss += lost > 0;
    pieceWalks += std::any_of(stretches.begin(), stretches.end(), [&](const auto& st) { return st.second < chain.Size(); });
    EXPECT_EQ(chain.Read(0, chain.Size()), model);
    chain.IndexAll();
    std::string why;
    ASSERT_TRUE(chain.SelfCheck(&why)) << why;
    ExpectFreshIndex(chain, "marked");
    EXPECT_TRUE(chain.LostStretches().empty());
  }
  // Most rounds lost something, and many a stretch ended at a line start before the text's end.
  EXPECT_GT(withLoss, 30);
  EXPECT_GT(pieceWalks, 10);
}

// A save in place bases the text on the saved file, whose blocks have no sums until it is read
// once more for them (KeepSumsStep): after that a touch of the file costs the text nothing.
TEST_F(PieceChainTest, TheSavedFileIsReadForItsSumsSoATouchLosesNothing) {
  std::string big;
  for (int i = 0; i < 60; ++i) big += "saved line " + std::to_string(100 + i) + " of the text\r\n";
  for (const bool summed : {false, true}) {
    SCOPED_TRACE(summed ? "read for its sums" : "not read yet");
    const std::string path = TempFile("resaved.txt", big);
    TPieceChain chain;
    OpenIndexed(chain, path, 0, 70);
    TChainEdit typed;
    chain.Replace(0, 0, "typed ", &typed);
    const std::string now = chain.Read(0, chain.Size());
    ASSERT_TRUE(WriteFileAtomic(path, now));
    ASSERT_TRUE(chain.RebaseOnSavedFile(0, {&typed}, 1 << 20));
    if (summed) {
      int steps = 0;
      while (!chain.KeepSumsStep(256)) ++steps;
      EXPECT_GT(steps, 2);
    }
    SetBlockCacheSize(64, 8);
    const std::string run = "touch -d '+1 hour' '" + path + "'";
    ASSERT_EQ(std::system(run.c_str()), 0);
    TFileChange change;
    ASSERT_TRUE(chain.SeeFileChange(change));
    EXPECT_EQ(change.What, summed ? TFileChange::Touched : TFileChange::Rewritten);
    EXPECT_EQ(change.LostBytes > 0, !summed);
    if (summed) {
      EXPECT_EQ(chain.Read(0, chain.Size()), now);
    }
  }
}

// Runs of small edits as the editor's replacements make them: a line read, then changed within
// itself (now and then its line end taken away, or line ends put in), line after line backward
// from the end, forward from the start, or at random lines; small pieces, cache blocks and
// checkpoint spacing. After each edit the text agrees with a plain string, and every few edits
// every line and the whole structure (SelfCheck: the span tree and its look-ups, the checkpoints
// and the line starts known beside them) agree with a fresh count; then all is undone and redone
// against the strings it went through. The same run over four copies of the text costs the
// chain at most six times the work (it had cost the square: every edit made the span list
// again).
TEST_F(PieceChainTest, RunsOfSmallEditsAgreeWithAPlainStringAndCostInProportion) {
  std::mt19937 rng(31);
  const char* const texts[] = {"", "x", "yz", "\r\n", "ab\r\ncd", "\xC0\xC1\xC2", "a longer text than a piece"};
  enum Order { Backward, Forward, Random };
  for (Order order : {Backward, Forward, Random}) {
    const std::string part = Generated(rng, order == Random ? 2 : 0, 6000);
    std::int64_t work[2] = {0, 0};
    for (int copies : {1, 4}) {
      SCOPED_TRACE("order " + std::to_string(order) + ", copies " + std::to_string(copies));
      std::string model;
      for (int c = 0; c < copies; ++c) model += part;
      std::mt19937 pick(5);
      TPieceChain chain;
      ASSERT_NO_FATAL_FAILURE(OpenIndexed(chain, TempFile("run.bin", model), 0, 12, 256));
      std::vector<std::string> states{model};
      std::vector<TChainEdit> edits;
      std::int64_t& spent = work[copies == 4];
      auto measured = [&](auto&& f) {
        const std::int64_t before = chain.WorkDone();
        f();
        spent += chain.WorkDone() - before;
      };
      std::int64_t n = order == Backward ? chain.LineCount() : 1;
      const std::int64_t randomSteps = chain.LineCount();
      for (int step = 0;; ++step) {
        if (order == Random) {
          if (step >= randomSteps) break;
          n = std::uniform_int_distribution<std::int64_t>(1, chain.LineCount())(pick);
        }
        if (n < 1 || n > chain.LineCount()) break;
        TLineInfo info;
        std::string line;
        bool read = false;
        measured([&] { read = chain.LineWithText(n, info, line, false); });
        ASSERT_TRUE(read) << n;
        ASSERT_EQ(line, model.substr(static_cast<size_t>(info.Start), static_cast<size_t>(info.Length))) << n;
        const TPos textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
        const TPos at = info.Start + std::uniform_int_distribution<TPos>(0, textLen)(pick);
        TPos len = std::min<TPos>(std::uniform_int_distribution<TPos>(0, 3)(pick), info.Start + textLen - at);
        if (pick() % 23 == 0) len = info.Start + info.Length - at;  // its line end too: the next line joins it
        const std::string text = texts[pick() % 7];
        const std::int64_t linesBefore = chain.LineCount();
        TChainEdit edit;
        measured([&] { chain.Replace(at, len, text, &edit); });
        model.replace(static_cast<size_t>(at), static_cast<size_t>(len), text);
        // Around the edit at every step, the whole text with the other checks.
        const TPos from = std::max<TPos>(0, at - 40);
        ASSERT_EQ(chain.Read(from, static_cast<TPos>(text.size()) + 80), model.substr(static_cast<size_t>(from), text.size() + 80))
            << "step " << step;
        ASSERT_EQ(chain.Size(), static_cast<TPos>(model.size()));
        states.push_back(model);
        edits.push_back(std::move(edit));
        if (step % (5 * copies * copies) == 0) {
          ASSERT_EQ(chain.Read(0, chain.Size()), model) << "step " << step;
          std::string why;
          ASSERT_TRUE(chain.SelfCheck(&why)) << why << " step " << step;
          ExpectFreshIndex(chain, "step " + std::to_string(step));
        }
        if (order == Backward) --n;
        if (order == Forward) n += 1 + std::max<std::int64_t>(0, chain.LineCount() - linesBefore);
      }
      for (size_t k = edits.size(); k > 0; --k) {
        measured([&] { chain.Apply(edits[k - 1]); });
        if (k % (7 * copies * copies) == 0) {
          std::string why;
          ASSERT_TRUE(chain.SelfCheck(&why)) << why << " undo " << k;
          ASSERT_EQ(chain.Read(0, chain.Size()), states[k - 1]) << "undo " << k;
          ExpectFreshIndex(chain, "undo " + std::to_string(k));
        }
      }
      ASSERT_EQ(chain.Read(0, chain.Size()), states.front());
      for (size_t k = 0; k < edits.size(); ++k) {
        measured([&] { chain.Apply(edits[k]); });
        if (k % (7 * copies * copies) == 0) {
          std::string why;
          ASSERT_TRUE(chain.SelfCheck(&why)) << why << " redo " << k;
          ASSERT_EQ(chain.Read(0, chain.Size()), states[k + 1]) << "redo " << k;
          ExpectFreshIndex(chain, "redo " + std::to_string(k));
        }
      }
      ASSERT_EQ(chain.Read(0, chain.Size()), states.back());
      std::string why;
      ASSERT_TRUE(chain.SelfCheck(&why)) << why;
      ExpectFreshIndex(chain, "at the end");
    }
    EXPECT_LE(work[1], 6 * work[0]) << "order " << order << ": work " << work[0] << " for one copy, " << work[1]
                                    << " for four";
  }
}

// Each line of the chain as a fresh count of its pieces gives it: every line's start, length,
// line end and first row by number, and the line at its last offset and at the end of the text.
void ExpectEveryLine(const TPieceChain& chain, const std::string& where) {
  ASSERT_TRUE(chain.Indexed()) << where;
  const auto lines = LinesOf(PiecesOf(chain), chain.MaxLineSize());
  ASSERT_EQ(chain.LineCount(), static_cast<std::int64_t>(lines.size())) << where;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::int64_t n = static_cast<std::int64_t>(k) + 1;
    TLineInfo info;
    ASSERT_TRUE(chain.Line(n, info)) << where << " line " << n;
    EXPECT_EQ(info.Start, lines[k].start) << where << " line " << n;
    EXPECT_EQ(info.Length, lines[k].length) << where << " line " << n;
    EXPECT_EQ(info.LineEnd, lines[k].end) << where << " line " << n;
    EXPECT_EQ(info.FirstRow, lines[k].firstRow) << where << " line " << n;
    TLineInfo at;
    ASSERT_TRUE(chain.LineAt(lines[k].start + std::max<TPos>(lines[k].length - 1, 0), at)) << where;
    EXPECT_EQ(at.Line, n) << where;
    // Asked again without the piece ranges (the line found last, not walked again): the same line.
    TLineInfo again[3];
    ASSERT_TRUE(chain.Line(n, again[0], false)) << where << " line " << n;
    ASSERT_TRUE(chain.LineAt(lines[k].start + std::max<TPos>(lines[k].length - 1, 0), again[1], false)) << where;
    ASSERT_TRUE(chain.LineOfRow(lines[k].firstRow, again[2], false)) << where;
    for (const TLineInfo& a : again) {
      EXPECT_EQ(a.Line, n) << where;
      EXPECT_EQ(a.Start, lines[k].start) << where << " line " << n;
      EXPECT_EQ(a.Length, lines[k].length) << where << " line " << n;
      EXPECT_EQ(a.LineEnd, lines[k].end) << where << " line " << n;
      EXPECT_EQ(a.FirstRow, lines[k].firstRow) << where << " line " << n;
      EXPECT_EQ(a.FirstPiece, info.FirstPiece) << where << " line " << n;
      EXPECT_TRUE(a.PieceRanges.empty()) << where << " line " << n;
    }
  }
  TLineInfo end;
  ASSERT_TRUE(chain.LineAt(chain.Size(), end)) << where;
  EXPECT_EQ(end.Line, static_cast<std::int64_t>(lines.size())) << where << ": the line at the end of the text";
  std::string why;
  EXPECT_TRUE(chain.SelfCheck(&why)) << where << ": " << why;
}

// A line read in the empty text knows where the line after it would start; text put into the
// empty text, or the text of an undone "delete everything", must not find its second line there.
TEST_F(PieceChainTest, ALineReadInTheEmptyTextDoesNotPlaceTheNextLine) {
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "a new, empty file" : "the empty text");
    TPieceChain chain;
    if (fromFile) {
      int err = 0;
      ASSERT_EQ(chain.OpenFile(TempFile("new.txt", ""), 0, 70, 0, err), ChainOpen::Ok);
    } else {
      chain.SetText("", 0, 70);
    }
    chain.IndexAll();
    TLineInfo info;
    std::string text;
    ASSERT_TRUE(chain.LineWithText(1, info, text, true));  // the view reads line 1
    chain.Replace(0, 0, "alpha\r\nbeta\r\ngamma\r\n");      // paste
    ASSERT_TRUE(chain.LineWithText(2, info, text, true));
    EXPECT_EQ(text, "beta");
    EXPECT_EQ(info.Start, 7);
    ASSERT_TRUE(chain.LineWithText(3, info, text, true));
    EXPECT_EQ(text, "gamma");
    ExpectEveryLine(chain, "pasted");
  }
  // Everything deleted, line 1 of the empty text read, the deletion undone: an edit placed by
  // line 2 changes line 2.
  TPieceChain chain;
  int err = 0;
  ASSERT_EQ(chain.OpenFile(TempFile("three.txt", "first\r\nline\r\nthird\r\n"), 0, 70, 0, err), ChainOpen::Ok);
  chain.IndexAll();
  TLineInfo info;
  std::string text;
  ASSERT_TRUE(chain.LineWithText(2, info, text, true));
  TChainEdit all;
  chain.Replace(0, chain.Size(), "", &all);
  ASSERT_TRUE(chain.LineWithText(1, info, text, true));
  chain.Apply(all);
  ASSERT_TRUE(chain.LineWithText(2, info, text, true));
  EXPECT_EQ(text, "line");
  chain.Replace(info.Start, 0, "SECOND");
  EXPECT_EQ(chain.Read(0, chain.Size()), "first\r\nSECONDline\r\nthird\r\n");
  ExpectEveryLine(chain, "undone and edited");
}

// With the editor's own sizes (70, a checkpoint every 64 KiB): the text deleted from the first
// line start past a checkpoint's spacing to the end takes that checkpoint with it, and the undo
// puts back the lines, not one more.
TEST_F(PieceChainTest, DeletingFromALineStartToTheEndLeavesNoCheckpointOfAGoneLine) {
  std::string bytes;
  for (int n = 0; n < 2000; ++n) bytes += std::string(60, static_cast<char>('a' + n % 26)) + "\r\n";
  TPieceChain chain;
  ASSERT_NO_FATAL_FAILURE(OpenIndexed(chain, TempFile("lines60.txt", bytes), 0, 70, TPos(1) << 16));
  TLineInfo info;
  std::string text;
  // A letter typed at the end of line 1058, then line 1059 (the first line start past 64 KiB)
  // to the end deleted.
  ASSERT_TRUE(chain.LineWithText(1058, info, text, true));
  chain.Replace(info.Start + 60, 0, "x");
  ASSERT_TRUE(chain.LineWithText(1059, info, text, true));
  ASSERT_EQ(info.Start, 1058 * 62 + 1);
  TChainEdit cut;
  chain.Replace(info.Start, chain.Size() - info.Start, "", &cut);
  EXPECT_EQ(chain.LineCount(), 1058);
  ExpectEveryLine(chain, "deleted to the end");
  const TChangedLines undone = chain.Apply(cut);
  EXPECT_EQ(chain.LineCount(), 2000);
  EXPECT_EQ(undone.FirstLine, 1059);
  EXPECT_EQ(undone.NewLastLine, 2000);
  ExpectEveryLine(chain, "undone");
  // An edit placed by the number of a line near the end lands in that line.
  ASSERT_TRUE(chain.LineWithText(1999, info, text, true));
  chain.Replace(info.Start, 0, "Y");
  ASSERT_TRUE(chain.LineWithText(1999, info, text, true));
  EXPECT_EQ(text, "Y" + std::string(60, static_cast<char>('a' + 1998 % 26)));
  ExpectEveryLine(chain, "edited near the end");
}

// The pass behind the text stands on a line start when the text is cut from there to the end:
// the pass is then done, the line before being the last, and the checkpoint it had left there
// goes with the line.
TEST_F(PieceChainTest, CuttingTheTextWhereThePassStandsEndsThePass) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  TPieceChain chain;
  chain.SetCheckpointBytes(1);  // a checkpoint at every line start the pass comes to
  int err = 0;
  ASSERT_EQ(chain.OpenFile(TempFile("cut-at-pass.txt", bytes), 0, 70, 0, err), ChainOpen::Ok);
  while (chain.IndexedTo() < 100) chain.IndexStep(1);
  const TPos at = chain.IndexedTo();
  const std::int64_t counted = chain.LineCount();
  ASSERT_FALSE(chain.Indexed());
  TChainEdit cut;
  chain.Replace(at, chain.Size() - at, "", &cut);
  EXPECT_TRUE(chain.Indexed());
  EXPECT_EQ(chain.IndexedTo(), chain.Size());
  EXPECT_EQ(chain.LineCount(), counted);
  std::string why;
  EXPECT_TRUE(chain.SelfCheck(&why)) << why;
  ExpectEveryLine(chain, "cut where the pass stood");
  chain.Apply(cut);
  chain.IndexAll();
  EXPECT_EQ(chain.LineCount(), 40);
  ExpectEveryLine(chain, "undone");
}

}  // namespace

// Edits inside one long line, as typing makes them (a line read, then a character put in, taken
// out or written over, now and then a few), in a line between two others and in the last line of
// a text without a final line end, undone and redone: the text agrees with a plain string and the
// index with a fresh count, and an edit costs the chain about the piece it touches and the walk
// to it from a piece start the pass kept (one every 8 KiB here), never the line (1 MiB).
TEST_F(PieceChainTest, EditsInsideOneLongLineCostNoWalkOverIt) {
  SetBlockCacheSize(1 << 12, 64);
  std::mt19937 pick(11);
  std::string longLine;
  while (longLine.size() < (1 << 20)) longLine += "\xEA\xEE\xF2 and a dog \xE8 ";
  for (const std::string& text : {"first\r\n" + longLine + "\r\nlast\r\n", longLine}) {
    SCOPED_TRACE(text.size() == longLine.size() ? "the last line" : "a line between two");
    std::string model = text;
    TPieceChain chain;
    ASSERT_NO_FATAL_FAILURE(OpenIndexed(chain, TempFile("long.txt", model), 0, 70, TPos(8) << 10));
    const std::int64_t n = chain.LineCount() == 1 ? 1 : 2;
    std::vector<std::string> states{model};
    std::vector<TChainEdit> edits;
    std::int64_t most = 0;
    for (int step = 0; step < 200; ++step) {
      TLineInfo info;
      ASSERT_TRUE(chain.Line(n, info, false));
      const TPos textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
      const TPos at = info.Start + std::uniform_int_distribution<TPos>(0, textLen - 1)(pick);
      const TPos len = std::min<TPos>(pick() % 3, info.Start + textLen - at);
      const std::string put = std::string(pick() % 3, static_cast<char>('a' + step % 26));
      const std::int64_t before = chain.WorkDone();
      TChainEdit edit;
      chain.Replace(at, len, put, &edit);
      most = std::max(most, chain.WorkDone() - before);
      model.replace(static_cast<size_t>(at), static_cast<size_t>(len), put);
      states.push_back(model);
      edits.push_back(std::move(edit));
      if (step % 50 == 0) {
        ASSERT_EQ(chain.Read(0, chain.Size()), model) << "step " << step;
        std::string why;
        ASSERT_TRUE(chain.SelfCheck(&why)) << why << " step " << step;
        ExpectFreshIndex(chain, "step " + std::to_string(step));
      }
    }
    EXPECT_LT(most, 16 << 10) << "the most an edit cost";
    ASSERT_EQ(chain.Read(0, chain.Size()), model);
    ExpectEveryLine(chain, "edited");
    for (size_t k = edits.size(); k > 0; --k) {
      chain.Apply(edits[k - 1]);
      if (k % 50 == 0) {
        ASSERT_EQ(chain.Read(0, chain.Size()), states[k - 1]) << "undo " << k;
        std::string why;
        ASSERT_TRUE(chain.SelfCheck(&why)) << why << " undo " << k;
      }
    }
    ASSERT_EQ(chain.Read(0, chain.Size()), text);
    ExpectEveryLine(chain, "undone");
    for (size_t k = 0; k < edits.size(); ++k) chain.Apply(edits[k]);
    ASSERT_EQ(chain.Read(0, chain.Size()), model);
    ExpectEveryLine(chain, "redone");
  }
}

// The piece chain's line checkpoints, kept in blocks that an edit moves by their base, against a
// plain list: replacements of the checkpoints between two offsets (a few within a block, many
// across blocks, all after an offset) with the later ones moved, and the look-ups by offset,
// line and row after each; the blocks and the work of edits that put many checkpoints into one
// block or cross a block's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "editor/ChainCheckpoints.h"

namespace {

bool Same(const Checkpoint& a, const Checkpoint& b) { return a.at == b.at && a.line == b.line && a.row == b.row; }

// The last checkpoint of the list whose field is at most v (the first one when none is).
Checkpoint LastOf(const std::vector<Checkpoint>& list, std::int64_t Checkpoint::*field, std::int64_t v) {
  Checkpoint found = list.front();
  for (const Checkpoint& c : list)
    if (c.*field <= v) found = c;
  return found;
}

TEST(ChainCheckpoints, ReplacementsAndLookUpsAgreeWithAPlainList) {
  std::mt19937 rng(17);
  auto next = [&](const Checkpoint& c) {
    return Checkpoint{c.at + 1 + static_cast<TPos>(rng() % 40), c.line + 1 + static_cast<std::int64_t>(rng() % 4),
                      c.row + 1 + static_cast<std::int64_t>(rng() % 6)};
  };
  std::vector<Checkpoint> model{{0, 1, 1}};
  TChainCheckpoints cks;
  cks.Reset(model.front());
  for (int i = 0; i < 700; ++i) {
    model.push_back(next(model.back()));
    cks.PushBack(model.back());
  }
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The checkpoints after model[i] and before model[j] go (j == size: all after it), new
    // ones take their place, and those from model[j] on move behind the new ones.
    const size_t i = rng() % model.size();
    const size_t span = step % 10 == 0 ? 200 : step % 10 == 1 ? model.size() : 4;
    const size_t j = std::min(model.size(), i + 1 + rng() % span);
    const TPos from = model[i].at + (i + 1 < model.size() ? static_cast<TPos>(rng() % (model[i + 1].at - model[i].at)) : 0);
    const bool toEnd = j == model.size() && rng() % 2 == 0;
    TPos upTo = -1;
    if (!toEnd && j < model.size()) upTo = model[j].at - static_cast<TPos>(rng() % (model[j].at - model[j - 1].at));
    std::vector<Checkpoint> in;
    Checkpoint last = model[i];
    for (size_t k = rng() % (step % 7 == 0 ? 150 : 4); k > 0; --k) in.push_back(last = next(last));
    Checkpoint d{0, 0, 0};
    if (upTo >= 0) {
      const Checkpoint moved = next(last);
      d = {moved.at - model[j].at, moved.line - model[j].line, moved.row - model[j].row};
    }
    const size_t kept = upTo < 0 ? model.size() : j;
    std::vector<Checkpoint> after(model.begin() + static_cast<std::ptrdiff_t>(kept), model.end());
    if (upTo < 0) {
      d = {0, 0, 0};
      after.clear();
    }
    model.resize(i + 1);
    model.insert(model.end(), in.begin(), in.end());
    for (Checkpoint c : after) model.push_back({c.at + d.at, c.line + d.line, c.row + d.row});
    cks.Replace(from, upTo, in, d);

    ASSERT_EQ(cks.Size(), model.size());
    const std::vector<Checkpoint> all = cks.Between(-1, -1);
    ASSERT_EQ(all.size(), model.size());
    for (size_t k = 0; k < model.size(); ++k) ASSERT_TRUE(Same(all[k], model[k])) << k;
    ASSERT_TRUE(Same(cks.Back(), model.back()));
    for (int probe = 0; probe < 20; ++probe) {
      const std::int64_t v = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(model.back().at + 50));
      ASSERT_TRUE(Same(cks.AtOrBefore(v), LastOf(model, &Checkpoint::at, v))) << v;
      ASSERT_TRUE(Same(cks.OfLine(v), LastOf(model, &Checkpoint::line, v))) << v;
      ASSERT_TRUE(Same(cks.OfRow(v), LastOf(model, &Checkpoint::row, v))) << v;
      const TPos to = static_cast<TPos>(rng() % static_cast<std::uint64_t>(model.back().at + 50));
      std::vector<Checkpoint> between;
      for (const Checkpoint& c : model)
        if (c.at > v && c.at < to) between.push_back(c);
      const std::vector<Checkpoint> got = cks.Between(v, to);
      ASSERT_EQ(got.size(), between.size()) << v << ".." << to;
      for (size_t k = 0; k < got.size(); ++k) ASSERT_TRUE(Same(got[k], between[k]));
    }
    if (model.size() < 50)
      for (int k = 0; k < 300; ++k) {
        model.push_back(next(model.back()));
        cks.PushBack(model.back());
      }
  }
}

// Edits as a large paste into one line and edits across a block's end make: after each, the
// checkpoints agree with a plain list, no block holds more than kMaxBlock, and the edit costs its
// own checkpoints, a block or two and a step per later block, far below a step per checkpoint
// after it (a paste had left one block of thousands that every later edit in it walked, and an
// edit across a block's end made every block to the end again).
TEST(ChainCheckpoints, EditsKeepTheBlocksSmallAndCostNoStepPerLaterCheckpoint) {
  std::vector<Checkpoint> model{{0, 1, 1}};
  TChainCheckpoints cks;
  cks.Reset(model.front());
  for (std::int64_t i = 1; i <= 3000; ++i) {
    model.push_back({10 * i, i + 1, i + 1});
    cks.PushBack(model.back());
  }
  struct Case {
    const char* what;
    size_t i, j;   // the checkpoints after model[i] and before model[j] go
    size_t added;  // new ones in their place
  };
  const Case cases[] = {
      {"many lines pasted into one line", 100, 101, 5000},
      {"a line within the pasted ones", 2000, 2001, 1},
      {"a line taken away within the pasted ones", 3000, 3002, 0},
      {"lines across a block's end", 60, 70, 3},
      {"many lines across several blocks' ends", 6000, 6300, 2000},
      {"one line across a block's end, late", 9000, 9100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Checkpoint> in;
    Checkpoint last = model[c.i];
    for (size_t k = 0; k < c.added; ++k) in.push_back(last = {last.at + 3, last.line + 1, last.row + 2});
    const Checkpoint d{last.at + 3 - model[c.j].at, last.line + 1 - model[c.j].line, last.row + 2 - model[c.j].row};
    const std::int64_t before = cks.Steps();
    cks.Replace(model[c.i].at + 1, model[c.j].at, in, d);
    const std::int64_t spent = cks.Steps() - before;

    std::vector<Checkpoint> after(model.begin() + static_cast<std::ptrdiff_t>(c.j), model.end());
    model.resize(c.i + 1);
    model.insert(model.end(), in.begin(), in.end());
    for (const Checkpoint& a : after) model.push_back({a.at + d.at, a.line + d.line, a.row + d.row});
    const std::vector<Checkpoint> all = cks.Between(-1, -1);
    ASSERT_EQ(all.size(), model.size());
    for (size_t k = 0; k < model.size(); ++k) ASSERT_TRUE(Same(all[k], model[k])) << k;
    EXPECT_LE(cks.LargestBlock(), TChainCheckpoints::kMaxBlock);
    EXPECT_LE(spent, static_cast<std::int64_t>(c.added + model.size() / 8))
        << "checkpoints after the edit: " << after.size();
  }
}

}  // namespace

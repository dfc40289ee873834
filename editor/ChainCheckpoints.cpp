#include "editor/ChainCheckpoints.h"

#include <algorithm>
#include <iterator>

namespace {

Checkpoint Plus(const Checkpoint& a, const Checkpoint& b) { return {a.at + b.at, a.line + b.line, a.row + b.row}; }
Checkpoint Minus(const Checkpoint& a, const Checkpoint& b) { return {a.at - b.at, a.line - b.line, a.row - b.row}; }

}  // namespace

void TChainCheckpoints::Reset(const Checkpoint& first) {
  blocks_.assign(1, Block{{first}, {0, 0, 0}});
  size_ = 1;
}

size_t TChainCheckpoints::LargestBlock() const {
  size_t most = 0;
  for (const Block& b : blocks_) most = std::max(most, b.items.size());
  return most;
}

Checkpoint TChainCheckpoints::Get(size_t b, size_t k) const { return Plus(blocks_[b].items[k], blocks_[b].base); }

void TChainCheckpoints::PushBack(const Checkpoint& c) {
  if (blocks_.back().items.size() >= kBlock) blocks_.push_back(Block{{}, {0, 0, 0}});
  Block& last = blocks_.back();
  last.items.push_back(Minus(c, last.base));
  ++size_;
}

Checkpoint TChainCheckpoints::Last(std::int64_t Checkpoint::*field, std::int64_t v) const {
  // The last block whose first checkpoint is not beyond v, then the last checkpoint in it.
  auto block = std::upper_bound(blocks_.begin() + 1, blocks_.end(), v, [&](std::int64_t x, const Block& b) {
    ++steps_;
    return x < b.items.front().*field + b.base.*field;
  });
  const Block& b = *(block - 1);
  auto it = std::upper_bound(b.items.begin() + 1, b.items.end(), v - b.base.*field, [&](std::int64_t x, const Checkpoint& c) {
    ++steps_;
    return x < c.*field;
  });
  return Plus(*(it - 1), b.base);
}

void TChainCheckpoints::Locate(TPos at, size_t& b, size_t& k) const {
  auto block = std::upper_bound(blocks_.begin() + 1, blocks_.end(), at, [&](TPos x, const Block& bl) {
    ++steps_;
    return x < bl.items.front().at + bl.base.at;
  });
  b = static_cast<size_t>(block - blocks_.begin()) - 1;
  const Block& bl = blocks_[b];
  k = static_cast<size_t>(std::upper_bound(bl.items.begin(), bl.items.end(), at - bl.base.at,
                                           [&](TPos x, const Checkpoint& c) {
                                             ++steps_;
                                             return x < c.at;
                                           }) -
                          bl.items.begin());
}

void TChainCheckpoints::MoveBlocksFrom(size_t b, const Checkpoint& d) {
  for (; b < blocks_.size(); ++b) {
    ++steps_;
    blocks_[b].base = Plus(blocks_[b].base, d);
  }
}

std::vector<Checkpoint> TChainCheckpoints::Between(TPos from, TPos to) const {
  std::vector<Checkpoint> out;
  size_t b = 0, k = 0;
  Locate(from, b, k);
  for (; b < blocks_.size(); ++b, k = 0)
    for (; k < blocks_[b].items.size(); ++k) {
      ++steps_;
      const Checkpoint c = Get(b, k);
      if (to >= 0 && c.at >= to) return out;
      out.push_back(c);
    }
  return out;
}

void TChainCheckpoints::Replace(TPos from, TPos upTo, const std::vector<Checkpoint>& in, const Checkpoint& d) {
  // The first checkpoint of b0 lies at or before from (the first of all at offset 0), so k0 >= 1:
  // no block is left empty.
  size_t b0 = 0, k0 = 0, b1 = 0, k1 = 0;
  Locate(from, b0, k0);
  if (upTo >= 0) {
    Locate(upTo - 1, b1, k1);
  } else {
    b1 = blocks_.size();
  }
  if (b1 == b0 && blocks_[b0].items.size() - (k1 - k0) + in.size() <= kMaxBlock) {
    // Within one block that stays within its size: its entries replaced and moved, the later
    // blocks moved by their base.
    Block& bl = blocks_[b0];
    std::vector<Checkpoint> stored;
    stored.reserve(in.size());
    for (const Checkpoint& c : in) stored.push_back(Minus(c, bl.base));
    const auto first = bl.items.begin() + static_cast<std::ptrdiff_t>(k0);
    bl.items.erase(first, bl.items.begin() + static_cast<std::ptrdiff_t>(k1));
    bl.items.insert(bl.items.begin() + static_cast<std::ptrdiff_t>(k0), stored.begin(), stored.end());
    size_ = size_ - (k1 - k0) + in.size();
    for (size_t k = k0 + in.size(); k < bl.items.size(); ++k) {
      ++steps_;
      bl.items[k] = Plus(bl.items[k], d);
    }
    MoveBlocksFrom(b0 + 1, d);
    return;
  }
  // Across blocks, or more than a block holds: those from b0 to b1 made again (b0's before k0,
  // the new ones, b1's from k1 moved) in blocks of kBlock (the last one up to kMaxBlock), the
  // later blocks moved by their base.
  std::vector<Checkpoint> all;
  for (size_t k = 0; k < k0; ++k) all.push_back(Get(b0, k));
  all.insert(all.end(), in.begin(), in.end());
  size_t end = b1;
  if (b1 < blocks_.size()) {
    for (size_t k = k1; k < blocks_[b1].items.size(); ++k) all.push_back(Plus(Get(b1, k), d));
    end = b1 + 1;
  }
  steps_ += static_cast<std::int64_t>(all.size());
  size_t dropped = 0;
  for (size_t b = b0; b < end; ++b) dropped += blocks_[b].items.size();
  size_ = size_ - dropped + all.size();
  MoveBlocksFrom(end, d);
  std::vector<Block> made;
  for (size_t at = 0; at < all.size(); at += made.back().items.size()) {
    const size_t n = all.size() - at <= kMaxBlock ? all.size() - at : kBlock;
    made.push_back(Block{std::vector<Checkpoint>(all.begin() + static_cast<std::ptrdiff_t>(at),
                                                 all.begin() + static_cast<std::ptrdiff_t>(at + n)),
                         {0, 0, 0}});
  }
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b0), blocks_.begin() + static_cast<std::ptrdiff_t>(end));
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b0), std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
}

#pragma once
// The line checkpoints of the piece chain (used by editor/PieceChain.cpp only): a line start
// every so often with its number and first row, found by offset, line or row, and moved by an
// edit without touching most of them.
//
//   blocks:  [ c c c ... | base ][ c c c c ... | base ][ c c ... | base ]
//            a checkpoint is its entry plus the base of its block
//
// An edit puts new checkpoints in place of those of its own lines and moves every later one by
// the same difference of offset, line number and row: the later ones of its block one by one,
// the blocks after it by their base. An edit so costs about kBlock + checkpoints / kBlock steps,
// not a step per checkpoint after it (an edit spanning several blocks, or putting more into one
// than it may hold, makes just those blocks again, a step per checkpoint in them).
#include <cstdint>
#include <vector>

#include "editor/PieceChain.h"

struct Checkpoint {
  TPos at;             // a line start
  std::int64_t line;   // its number (0: none)
  std::int64_t row;    // its first row
};

class TChainCheckpoints {
 public:
  // Blocks are made of kBlock checkpoints and hold at most kMaxBlock.
  static constexpr size_t kBlock = 64;
  static constexpr size_t kMaxBlock = 2 * kBlock;

  // Only the first checkpoint.
  void Reset(const Checkpoint& first);
  size_t Size() const { return size_; }
  Checkpoint Front() const { return Get(0, 0); }
  Checkpoint Back() const { return Get(blocks_.size() - 1, blocks_.back().items.size() - 1); }
  // A checkpoint after all others.
  void PushBack(const Checkpoint& c);
  // The last checkpoint at or before offset at, at or before line `line`, or starting at or
  // before row `row` (the first one when none is).
  Checkpoint AtOrBefore(TPos at) const { return Last(&Checkpoint::at, at); }
  Checkpoint OfLine(std::int64_t line) const { return Last(&Checkpoint::line, line); }
  Checkpoint OfRow(std::int64_t row) const { return Last(&Checkpoint::row, row); }
  // The checkpoints after offset from and before offset to (to < 0: to the end), in order.
  std::vector<Checkpoint> Between(TPos from, TPos to) const;
  // Puts `in` in place of the checkpoints after offset from and before offset upTo (upTo < 0:
  // all after from), and moves those from upTo on by d. `in` is in order, after from and before
  // where the first moved one lands (they are the checkpoints of an edit's lines, the moved
  // ones those after it).
  void Replace(TPos from, TPos upTo, const std::vector<Checkpoint>& in, const Checkpoint& d);
  // Steps taken through the entries and blocks since the checkpoints were made.
  std::int64_t Steps() const { return steps_; }
  // The number of checkpoints in the fullest block.
  size_t LargestBlock() const;

 private:
  struct Block {
    std::vector<Checkpoint> items;
    Checkpoint base{0, 0, 0};
  };
  std::vector<Block> blocks_;
  size_t size_ = 0;
  mutable std::int64_t steps_ = 0;

  Checkpoint Get(size_t b, size_t k) const;
  Checkpoint Last(std::int64_t Checkpoint::*field, std::int64_t v) const;
  // The block of the last checkpoint at or before offset at (0 when none is), and the index in
  // it of the first checkpoint after at.
  void Locate(TPos at, size_t& b, size_t& k) const;
  // Moves the blocks from b on by d.
  void MoveBlocksFrom(size_t b, const Checkpoint& d);
};

#pragma once
// The span list of the piece chain (used by editor/PieceChain.cpp only): the chain's stretches of
// files and its edited pieces in text order, held so that an edit changes the list where it
// stands instead of making it again.
//
//                        [ mem "typed" | 5 ]             a node: one span, and the bytes of
//                       /                   \            its whole subtree
//      [ file 0..4096 | 4096 ]         [ file 4131..9000 | 4869 ]
//
//   offset of a span:  the bytes of the subtrees to its left, summed on the way up
//   span at an offset: down from the root by the subtree sizes
//
// The tree is a treap: in text order from left to right, and each node's priority (a random
// number drawn when the node is made) above its children's, so that its depth stays of the order
// of log(spans) whatever the order of the edits. Replacing the spans of a range splits the tree
// at the range's two ends and joins the new spans in between: log(spans) steps plus one per span
// taken out or put in. Beside the tree the spans are found by what piece handles name: per file
// number, its file spans by file offset (the spans of one file stand in the chain in the order of
// their file offsets), and the memory spans by their text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/PieceChain.h"

// An edited piece's text, and whether its line goes on in the next piece.
struct MemText {
  std::string text;
  bool cont = false;
};

// A stretch of the chain: part of a file (mem empty) or one edited piece. The chain's files
// are numbered: 0 the open file, 1 and on the files whose whole text an edit put in
// (TPieceChain::ReplaceRestWithFile).
struct Span {
  TPos fileOff = 0;
  TPos len = 0;
  std::shared_ptr<const MemText> mem;
  int slot = 0;
  bool IsFile() const { return !mem; }
  // n bytes of this file span from off bytes into it.
  Span Sub(TPos off, TPos n) const { return {fileOff + off, n, nullptr, slot}; }
};

struct SpanNode {
  Span s;
  TPos sum = 0;  // bytes of the subtree
  std::uint32_t prio = 0;
  SpanNode* left = nullptr;
  SpanNode* right = nullptr;
  SpanNode* up = nullptr;
};

class TSpanList {
 public:
  TSpanList() = default;
  ~TSpanList();
  TSpanList(const TSpanList&) = delete;
  TSpanList& operator=(const TSpanList&) = delete;

  // Holds the spans (none: one empty memory span, the empty text).
  void Assign(std::vector<Span> spans);
  // All spans in order.
  std::vector<Span> All() const;

  TPos Size() const { return root_ ? root_->sum : 0; }
  // Only the one empty span of the empty text.
  bool Empty() const { return first_ == last_ && first_ && first_->s.len == 0; }
  SpanNode* First() const { return first_; }
  SpanNode* Last() const { return last_; }
  SpanNode* Next(const SpanNode* n) const;
  SpanNode* Prev(const SpanNode* n) const;
  // The span holding offset at (the last one for at >= Size(), the first for at < 0), and its
  // offset.
  SpanNode* At(TPos at, TPos& start) const;
  // The offset at which the span starts.
  TPos StartOf(const SpanNode* n) const;
  // The span of file number slot holding its offset fo; null when none does.
  SpanNode* OfFile(int slot, TPos fo) const;
  // The memory span of text m; null when it is not in the list.
  SpanNode* OfMem(const MemText* m) const;
  // How many file spans the list holds.
  size_t FileSpanCount() const;

  // Puts `in` in place of the spans covering [s, e), which start and end on span boundaries or
  // inside file spans (those are cut there); the spans taken out go to `out` in order. On the
  // empty text `out` receives its empty span; taking everything out leaves a new empty span.
  void Replace(TPos s, TPos e, std::vector<Span> in, std::vector<Span>& out);

  // Steps taken through the tree since it was made (nodes visited, made and freed): the
  // measure of how the cost of the edits grows.
  std::int64_t Steps() const { return steps_; }
  // Checks the tree (order, sizes, links, priorities) and the two look-ups against it.
  bool Check(std::string& why) const;

 private:
  SpanNode* root_ = nullptr;
  SpanNode* first_ = nullptr;
  SpanNode* last_ = nullptr;
  std::vector<std::map<TPos, SpanNode*>> files_;
  std::unordered_map<const MemText*, SpanNode*> mems_;
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
  mutable std::int64_t steps_ = 0;

  SpanNode* Make(Span s);
  void Free(SpanNode* n);
  void FreeTree(SpanNode* n);
  void Take(SpanNode* n, std::vector<Span>& out);
  SpanNode* Build(std::vector<Span>& spans);
  SpanNode* Merge(SpanNode* a, SpanNode* b);
  void Split(SpanNode* t, TPos k, SpanNode*& a, SpanNode*& b);
  void Pull(SpanNode* n) const;
  void CutAt(TPos at);
  void Ends();
};

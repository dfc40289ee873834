/*
 * Keeps an ordered sequence of text spans in a tree with random node priorities, beside two
 * look-ups that lead from a file offset or a text object to its node. Replace is the editing path:
 * it cuts file spans at the ends of the range, splits the tree there, takes the middle out and
 * merges new nodes in. Make and Free keep the look-ups in step with the nodes, while Pull restores
 * sizes and parent links after children change. Assign and Replace finish with Ends, because
 * first_ and last_ are cached.
 */
#include "editor/PieceSpans.h"

#include <algorithm>

TSpanList::~TSpanList() { FreeTree(root_); }

// Makes a node and enters it in the look-up for its kind. A later node with the same key takes the
// entry over, which is why Free compares the node before it erases.
SpanNode* TSpanList::Make(Span s) {
  ++steps_;
  // xorshift64*: the priorities need only be spread, not secret.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  auto* n = new SpanNode;
  // The high half is used because the low bits of this generator are its weaker ones. The state
  // must never be zero, or it would stay zero.
  n->prio = static_cast<std::uint32_t>((seed_ * 0x2545F4914F6CDD1Dull) >> 32);
  n->s = std::move(s);
  n->sum = n->s.len;
  if (n->s.IsFile()) {
    if (static_cast<size_t>(n->s.slot) >= files_.size()) files_.resize(static_cast<size_t>(n->s.slot) + 1);
    files_[static_cast<size_t>(n->s.slot)][n->s.fileOff] = n;
  } else {
    mems_[n->s.mem.get()] = n;
  }
  return n;
}

void TSpanList::Free(SpanNode* n) {
  ++steps_;
  if (n->s.IsFile()) {
    auto& m = files_[static_cast<size_t>(n->s.slot)];
    auto f = m.find(n->s.fileOff);
    if (f != m.end() && f->second == n) m.erase(f);
  } else {
    auto f = mems_.find(n->s.mem.get());
    if (f != mems_.end() && f->second == n) mems_.erase(f);
  }
  delete n;
}

// Leaves files_ and mems_ untouched, so it suits only the end of the whole tree; Assign clears
// both straight after it.
void TSpanList::FreeTree(SpanNode* n) {
  if (!n) return;
  FreeTree(n->left);
  FreeTree(n->right);
  delete n;
}

// The spans of subtree n in order into out, the nodes freed.
void TSpanList::Take(SpanNode* n, std::vector<Span>& out) {
  if (!n) return;
  Take(n->left, out);
  // Read now, because Free deletes n.
  SpanNode* right = n->right;
  out.push_back(n->s);
  Free(n);
  Take(right, out);
}

// The children's sums must already be right, so callers work from the bottom up. It sets the
// children's up links but not that of n itself.
void TSpanList::Pull(SpanNode* n) const {
  n->sum = n->s.len;
  if (n->left) {
    n->sum += n->left->sum;
    n->left->up = n;
  }
  if (n->right) {
    n->sum += n->right->sum;
    n->right->up = n;
  }
}

// A tree of the spans in order, made in one pass (each new node goes down the right edge to
// where its priority fits).
SpanNode* TSpanList::Build(std::vector<Span>& spans) {
  // The right edge of the tree so far, priorities falling from front to back. With priorities 5,
  // 9, 3 the second node pops the first and takes it as its left child, and the third becomes the
  // right child of the second.
  std::vector<SpanNode*> edge;
  for (Span& s : spans) {
    SpanNode* n = Make(std::move(s));
    SpanNode* below = nullptr;
    while (!edge.empty() && edge.back()->prio < n->prio) {
      below = edge.back();
      edge.pop_back();
      // A popped node gets no more children, so its sum is final. The deepest is popped first,
      // which gives each Pull finished children.
      Pull(below);
    }
    n->left = below;
    if (!edge.empty()) edge.back()->right = n;
    edge.push_back(n);
  }
  for (size_t i = edge.size(); i > 0; --i) Pull(edge[i - 1]);
  if (edge.empty()) return nullptr;
  edge.front()->up = nullptr;
  return edge.front();
}

// All spans of a must come before those of b. The root with the higher priority stays on top and
// the other tree is merged into its inner side, which keeps both text order and priority order.
SpanNode* TSpanList::Merge(SpanNode* a, SpanNode* b) {
  if (!a) return b;
  if (!b) return a;
  ++steps_;
  if (a->prio > b->prio) {
    a->right = Merge(a->right, b);
    Pull(a);
    return a;
  }
  b->left = Merge(a, b->left);
  Pull(b);
  return b;
}

// Splits t into the spans of its first k bytes (a) and the rest (b); k lies on a span boundary.
void TSpanList::Split(SpanNode* t, TPos k, SpanNode*& a, SpanNode*& b) {
  if (!t) {
    a = b = nullptr;
    return;
  }
  ++steps_;
  const TPos left = t->left ? t->left->sum : 0;
  // t starts at or after k, so it goes to b with its right subtree, and only the left subtree is
  // still to be divided.
  if (k <= left) {
    SpanNode* rest = nullptr;
    Split(t->left, k, a, rest);
    t->left = rest;
    Pull(t);
    b = t;
  } else {
    SpanNode* first = nullptr;
    // Here k is counted from the start of the right subtree. With 10 bytes on the left, 5 in t and
    // k = 15 it becomes 0, and the whole right subtree goes to b.
    Split(t->right, std::max<TPos>(0, k - left - t->s.len), first, b);
    t->right = first;
    Pull(t);
    a = t;
  }
  // Each half is a root now, and climbs along up must stop there. Inside the recursion, Pull one
  // level higher sets the link again.
  if (a) a->up = nullptr;
  if (b) b->up = nullptr;
}

void TSpanList::Ends() {
  first_ = last_ = root_;
  if (!root_) return;
  root_->up = nullptr;
  while (first_->left) first_ = first_->left;
  while (last_->right) last_ = last_->right;
}

void TSpanList::Assign(std::vector<Span> spans) {
  FreeTree(root_);
  root_ = nullptr;
  files_.clear();
  mems_.clear();
  // At reads last_ without a null test, so one span has to exist. Its non-null mem is what makes
  // it a memory span.
  if (spans.empty()) spans.push_back({0, 0, std::make_shared<MemText>()});
  root_ = Build(spans);
  Ends();
}

std::vector<Span> TSpanList::All() const {
  std::vector<Span> out;
  for (SpanNode* n = first_; n; n = Next(n)) out.push_back(n->s);
  return out;
}

// The successor is the leftmost node of the right subtree, or else the first ancestor reached from
// a left child. From the last span the climb ends at the root and gives null.
SpanNode* TSpanList::Next(const SpanNode* n) const {
  ++steps_;
  if (n->right) {
    n = n->right;
    while (n->left) n = n->left;
    return const_cast<SpanNode*>(n);
  }
  while (n->up && n == n->up->right) n = n->up;
  return n->up;
}

SpanNode* TSpanList::Prev(const SpanNode* n) const {
  ++steps_;
  if (n->left) {
    n = n->left;
    while (n->right) n = n->right;
    return const_cast<SpanNode*>(n);
  }
  while (n->up && n == n->up->left) n = n->up;
  return n->up;
}

SpanNode* TSpanList::At(TPos at, TPos& start) const {
  if (at >= Size()) {
    start = Size() - last_->s.len;
    return last_;
  }
  // base is the offset where the subtree of t begins. For spans of 4096, 5 and 4869 bytes with the
  // middle one as root, at = 5000 lies past 4101, so base becomes 4101 and the right child is
  // found with that start.
  SpanNode* t = root_;
  TPos base = 0;
  while (t) {
    ++steps_;
    const TPos left = t->left ? t->left->sum : 0;
    if (at < base + left) {
      t = t->left;
    } else if (at < base + left + t->s.len) {
      start = base + left;
      return t;
    } else {
      base += left + t->s.len;
      t = t->right;
    }
  }
  start = 0;
  return first_;
}

TPos TSpanList::StartOf(const SpanNode* n) const {
  TPos s = n->left ? n->left->sum : 0;
  for (; n->up; n = n->up) {
    ++steps_;
    // Coming up from a right child, the parent and its left subtree lie before n; coming up from a
    // left child, nothing new does.
    if (n == n->up->right) s += (n->up->left ? n->up->left->sum : 0) + n->up->s.len;
  }
  return s;
}

SpanNode* TSpanList::OfFile(int slot, TPos fo) const {
  if (slot < 0 || static_cast<size_t>(slot) >= files_.size()) return nullptr;
  const auto& m = files_[static_cast<size_t>(slot)];
  ++steps_;
  // Only the last span starting at or before fo can hold it. With spans at 0 (4096 bytes) and
  // 4131, fo = 4100 steps back to the first, which ends too early, so the answer is null.
  auto it = m.upper_bound(fo);
  if (it == m.begin()) return nullptr;
  --it;
  return fo < it->first + it->second->s.len ? it->second : nullptr;
}

SpanNode* TSpanList::OfMem(const MemText* m) const {
  ++steps_;
  // The key is the address of the text object, not its wording.
  auto f = mems_.find(m);
  return f == mems_.end() ? nullptr : f->second;
}

size_t TSpanList::FileSpanCount() const {
  size_t n = 0;
  for (const auto& m : files_) n += m.size();
  return n;
}

// A span boundary at offset at: a file span holding it inside is cut in two there.
void TSpanList::CutAt(TPos at) {
  // Past this test At never falls back on last_, which may be out of date after the first of the
  // two cuts in Replace.
  if (at <= 0 || at >= Size()) return;
  TPos start = 0;
  SpanNode* n = At(at, start);
  if (start == at || !n->s.IsFile()) return;
  Span rest = n->s.Sub(at - start, n->s.len - (at - start));
  // n keeps its file offset and so its look-up entry. Cutting a 4096-byte span 100 bytes in leaves
  // 100 in n and 3996 in rest. The sums up to the root must shrink before Split reads them.
  n->s.len = at - start;
  for (SpanNode* x = n; x; x = x->up) {
    ++steps_;
    x->sum -= rest.len;
  }
  SpanNode* a = nullptr;
  SpanNode* b = nullptr;
  Split(root_, at, a, b);
  root_ = Merge(Merge(a, Make(std::move(rest))), b);
  root_->up = nullptr;
}

void TSpanList::Replace(TPos s, TPos e, std::vector<Span> in, std::vector<Span>& out) {
  out.clear();
  // A split by offset cannot take out a span of no bytes, and an empty span may stand only alone,
  // so this case rebuilds the tree.
  if (Empty()) {
    Take(root_, out);
    root_ = nullptr;
    if (in.empty()) in.push_back({0, 0, std::make_shared<MemText>()});
    root_ = Build(in);
    Ends();
    return;
  }
  s = std::clamp<TPos>(s, 0, Size());
  // A reversed range becomes an insertion at s.
  e = std::clamp<TPos>(e, s, Size());
  CutAt(s);
  CutAt(e);
  SpanNode *before = nullptr, *rest = nullptr, *taken = nullptr, *after = nullptr;
  Split(root_, s, before, rest);
  // rest begins at s, so this split counts from there.
  Split(rest, e - s, taken, after);
  // Done before Build, so that a returning text or file offset is entered after its old entry has
  // gone.
  Take(taken, out);
  root_ = Merge(Merge(before, Build(in)), after);
  if (!root_) {
    std::vector<Span> none{{0, 0, std::make_shared<MemText>()}};
    root_ = Build(none);
  }
  Ends();
}

// why must come in empty, as it is also the failure flag tested after each node. The walk uses
// Next, StartOf, OfFile and OfMem, so it checks them too and adds to steps_.
bool TSpanList::Check(std::string& why) const {
  if (!root_ || root_->up) {
    why = "span tree root";
    return false;
  }
  size_t files = 0, mems = 0;
  TPos at = 0;
  std::vector<TPos> lastOfSlot;
  // In order, with an explicit stack: every node's size, links and priority, and both look-ups.
  std::vector<const SpanNode*> stack;
  const SpanNode* prev = nullptr;
  for (const SpanNode* n = root_; n || !stack.empty();) {
    while (n) {
      stack.push_back(n);
      n = n->left;
    }
    n = stack.back();
    stack.pop_back();
    const TPos sum = n->s.len + (n->left ? n->left->sum : 0) + (n->right ? n->right->sum : 0);
    if (n->sum != sum) why = "span tree size at " + std::to_string(at);
    for (const SpanNode* c : {n->left, n->right})
      if (c && (c->up != n || c->prio > n->prio)) why = "span tree link at " + std::to_string(at);
    if (n->s.len < 0 || (n->s.len == 0 && !Empty())) why = "empty span at " + std::to_string(at);
    if (!n->s.IsFile() && static_cast<TPos>(n->s.mem->text.size()) != n->s.len) why = "span length";
    if (StartOf(n) != at) why = "span offset at " + std::to_string(at);
    if ((prev ? Next(prev) : first_) != n) why = "span order at " + std::to_string(at);
    if (n->s.IsFile()) {
      ++files;
      const size_t slot = static_cast<size_t>(n->s.slot);
      // Starting from -1 lets a first span at file offset 0 pass the strict comparison.
      if (lastOfSlot.size() <= slot) lastOfSlot.resize(slot + 1, -1);
      if (n->s.fileOff <= lastOfSlot[slot]) why = "file spans out of file order at " + std::to_string(at);
      lastOfSlot[slot] = n->s.fileOff;
      if (n->s.len > 0 && (OfFile(n->s.slot, n->s.fileOff) != n || OfFile(n->s.slot, n->s.fileOff + n->s.len - 1) != n))
        why = "file span look-up at " + std::to_string(at);
    } else {
      ++mems;
      if (OfMem(n->s.mem.get()) != n) why = "memory span look-up at " + std::to_string(at);
    }
    if (!why.empty()) return false;
    at += n->s.len;
    prev = n;
    n = n->right;
  }
  if (prev != last_ || at != Size()) {
    why = "span tree ends";
    return false;
  }
  // Each span in the tree was found through its look-up above, so equal counts rule out leftover
  // entries.
  if (files != FileSpanCount() || mems != mems_.size()) {
    why = "span look-ups hold spans no longer in the chain";
    return false;
  }
  return true;
}

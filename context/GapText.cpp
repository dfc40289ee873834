/*
 * Keeps a line editable in one buffer cut by a gap, so that a replacement costs the way to the gap
 * plus the new text, not the line's length. Replace brings the gap to the edit, lets it swallow
 * the old characters and writes the new ones at its far edge. A line position at or past gl_ is
 * found in the buffer by adding gr_ - gl_.
 */
#include "context/GapText.h"

#include <cstdlib>

#include "context/DirectStep.h"
#include "foundation/TextHelpers.h"

void TGapText::Assign(const TLineText& text) {
  buf_.clear();
  text.AppendTo(buf_, 0);
  AddLineWork(static_cast<std::int64_t>(buf_.size()));
  gl_ = gr_ = static_cast<int>(buf_.size());
  hidden_ = 0;
}

void TGapText::MoveGap(int to) {
  AddLineWork(std::abs(to - gl_));
  const int gap = gr_ - gl_;
  auto move = [&](int dst, int src, int n) {
    if (gap == 0) return;
    char* const b = buf_.data();
    if (n <= gap) CopyFewBytes(b + dst, b + src, static_cast<size_t>(n));
    else std::memmove(b + dst, b + src, static_cast<size_t>(n));
  };
  if (to < gl_) {
    const int n = gl_ - to;
    move(gr_ - n, to, n);
    gl_ -= n;
    gr_ -= n;
  } else if (to > gl_) {
    const int n = to - gl_;
    move(gl_, gr_, n);
    gl_ += n;
    gr_ += n;
  }
}

bool TGapText::Holds(char c, int from, int to) const {
  AddLineWork(to - from);
  auto in = [&](int a, int b) {
    if (b - a > 32) return std::memchr(buf_.data() + a, c, static_cast<size_t>(b - a)) != nullptr;
    for (int i = a; i < b; ++i)
      if (buf_[static_cast<size_t>(i)] == c) return true;
    return false;
  };
  // With gl_ = 5 and gr_ = 9 the range [3, 7) is searched as buffer 3..4 and 9..10.
  return in(from, std::min(to, gl_)) || in(std::max(from, gl_) - gl_ + gr_, to - gl_ + gr_);
}

void TGapText::Replace(int from, int length, const char* text, int n) {
  MoveGap(from);
  gr_ += length;
  if (gr_ - gl_ < n) Widen(n);
  AddLineWork(n);
  // Placed at the gap's far edge, the new text is the first thing Back() gives.
  gr_ -= n;
  CopyFewBytes(buf_.data() + gr_, text, static_cast<size_t>(n));
}

void TGapText::Append(int from, int to, std::string& out) const {
  AddLineWork(to - from);
  if (from < gl_) out.append(buf_.data() + from, static_cast<size_t>(std::min(to, gl_) - from));
  if (to > gl_) {
    const int a = std::max(from, gl_) - gl_ + gr_, b = to - gl_ + gr_;
    out.append(buf_.data() + a, static_cast<size_t>(b - a));
  }
}

void TGapText::Unload(std::string& line) {
  hidden_ = 0;
  // hidden_ is cleared first so that Size() counts the hidden end; otherwise the resize would cut
  // it off.
  MoveGap(Size());
  buf_.resize(static_cast<size_t>(gl_));
  line.swap(buf_);
  buf_.clear();
  gl_ = gr_ = 0;
}

void TGapText::Widen(int n) {
  const int back = End() - gr_;
  AddLineWork(Size());
  const size_t grown = std::max(buf_.size() + buf_.size() / 2, buf_.size() + static_cast<size_t>(n) + kSlack);
  buf_.resize(grown);
  std::memmove(&buf_[grown - static_cast<size_t>(back)], &buf_[static_cast<size_t>(gr_)], static_cast<size_t>(back));
  gr_ = static_cast<int>(grown) - back;
}

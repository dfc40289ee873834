#pragma once
// A line as the stages of the context language read it (the group texts, the position markers,
// the row conditions, the replacement builder): through two stretches, the line's part in front
// of the gap where a run's search goes on and the part behind it, position by position as in a
// string, without the line being copied into one piece.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A line read through two stretches: its first `front` characters at `a`, the rest at `b`. A
// string is one stretch. Positions are those of the whole line (0-based, as in a string). The
// view holds no characters of its own: it stays valid while the line it was taken from is not
// changed (nor its gap moved).
class TLineText {
 public:
  TLineText() = default;
  // A string is a line of one stretch (kept as a view of it).
  TLineText(const std::string& s) : a_(s.data()), front_(s.size()), size_(s.size()) {}  // NOLINT
  TLineText(const char* s) : a_(s), front_(std::strlen(s)), size_(front_) {}  // NOLINT
  TLineText(const char* a, size_t front, const char* b, size_t size) : a_(a), b_(b), front_(front), size_(size) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](size_t i) const { return i < front_ ? a_[i] : b_[i - front_]; }
  // [pos, pos + n) as std::string::substr gives it (n clipped at the line's end).
  std::string substr(size_t pos, size_t n = std::string::npos) const {
    std::string s;
    AppendTo(s, pos, n);
    return s;
  }
  // ... appended to out.
  void AppendTo(std::string& out, size_t pos, size_t n = std::string::npos) const {
    if (pos >= size_) return;
    const size_t end = n == std::string::npos || n >= size_ - pos ? size_ : pos + n;
    if (pos < front_) out.append(a_ + pos, std::min(end, front_) - pos);
    if (end > front_) {
      const size_t from = std::max(pos, front_);
      out.append(b_ + (from - front_), end - from);
    }
  }
  // The whole line in one string.
  std::string str() const { return substr(0); }
  // Whether the line holds exactly the characters of s.
  bool Equals(const std::string& s) const {
    return s.size() == size_ && std::memcmp(a_, s.data(), front_) == 0 &&
           std::memcmp(b_, s.data() + front_, size_ - front_) == 0;
  }
  // Whether the line's stretch from `from` on begins with the characters of s.
  bool SameAt(size_t from, const std::string& s) const {
    if (from > size_ || s.size() > size_ - from) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if ((*this)[from + i] != s[i]) return false;
    return true;
  }
  // The first occurrence of s from pos on (std::string::npos: none).
  size_t find(const std::string& s, size_t pos = 0) const {
    if (s.empty()) return pos <= size_ ? pos : std::string::npos;
    if (pos >= size_ || s.size() > size_ - pos) return std::string::npos;
    // In front of the gap, then across it (a few places), then behind it.
    if (pos < front_) {
      const size_t at = std::string_view(a_, front_).find(s, pos);
      if (at != std::string_view::npos) return at;
      const size_t from = std::max(pos, front_ >= s.size() ? front_ - s.size() + 1 : size_t{0});
      for (size_t i = from; i < front_ && i + s.size() <= size_; ++i)
        if (SameAt(i, s)) return i;
    }
    const size_t from = std::max(pos, front_);
    const size_t at = std::string_view(b_, size_ - front_).find(s, from - front_);
    return at == std::string_view::npos ? std::string::npos : at + front_;
  }
  // The stretch in front of the gap and its length (a string's whole text).
  const char* Front() const { return a_; }
  size_t FrontSize() const { return front_; }
  // The line from position `from` on in one piece, where it lies in one stretch (null otherwise).
  const char* Contiguous(size_t from) const {
    if (from >= front_) return b_ + (from - front_);
    return front_ == size_ ? a_ + from : nullptr;
  }

 private:
  const char* a_ = "";
  const char* b_ = "";
  size_t front_ = 0;
  size_t size_ = 0;
};

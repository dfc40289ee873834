/*
 * Keeps style codes as sorted runs of offsets and changes them in steps: Extract cuts a range out,
 * Shift moves what lies behind it when the length changes, and Put lays runs back in and joins
 * neighbours. Runs may be left split between these steps, so a change has to end with Put. The
 * edit record holds the runs before and after, relative to its offset, which lets Apply work in
 * either direction.
 */
#include "editor/CharStyles.h"

#include <algorithm>

namespace {

// Runs of the codes string (bytes 0..6), relative to its start.
std::vector<TStyleRun> RunsOfCodes(const std::string& codes) {
  std::vector<TStyleRun> out;
  for (size_t i = 0; i < codes.size();) {
    const char c = codes[i];
    size_t j = i + 1;
    while (j < codes.size() && codes[j] == c) ++j;
    // Bytes 0, 2, 2, 0, 1 give the runs {1, 2, 2} and {4, 1, 1}; plain and out-of-range bytes just
    // leave a gap.
    if (c >= 1 && c <= 6) out.push_back({static_cast<TPos>(i), static_cast<TPos>(j - i), c});
    i = j;
  }
  return out;
}

// The runs cut to [0, limit).
std::vector<TStyleRun> Clip(const std::vector<TStyleRun>& rel, TPos limit) {
  std::vector<TStyleRun> out;
  for (const TStyleRun& r : rel) {
    if (r.At >= limit) break;
    out.push_back({r.At, std::min(r.Length, limit - r.At), r.Code});
  }
  return out;
}

}  // namespace

int TCharStyles::CodeAt(TPos at) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), at, [](TPos v, const TStyleRun& r) { return v < r.At; });
  if (it == runs_.begin()) return 0;
  --it;
  return at < it->At + it->Length ? it->Code : 0;
}

std::string TCharStyles::Codes(TPos at, TPos len) const {
  if (len <= 0 || runs_.empty()) return {};
  auto it = std::upper_bound(runs_.begin(), runs_.end(), at, [](TPos v, const TStyleRun& r) { return v < r.At; });
  // Only the run before can reach over at. With a run {3, 4, 2}, asking for 4 characters from 5
  // gives the codes 2, 2, 0, 0.
  if (it != runs_.begin() && (it - 1)->At + (it - 1)->Length > at) --it;
  std::string out;
  for (; it != runs_.end() && it->At < at + len; ++it) {
    if (out.empty()) out.assign(static_cast<size_t>(len), '\0');
    const TPos from = std::max(it->At, at), to = std::min(it->At + it->Length, at + len);
    std::fill(out.begin() + (from - at), out.begin() + (to - at), it->Code);
  }
  return out;
}

std::vector<TStyleRun> TCharStyles::Extract(TPos from, TPos to) {
  std::vector<TStyleRun> out, kept;
  kept.reserve(runs_.size() + 1);
  for (const TStyleRun& r : runs_) {
    const TPos end = r.At + r.Length;
    if (end <= from || r.At >= to || to <= from) {
      kept.push_back(r);
      continue;
    }
    // Taking [4, 6) out of {2, 6, 1} keeps {2, 2, 1} and {6, 2, 1} and hands out {0, 2, 1}.
    if (r.At < from) kept.push_back({r.At, from - r.At, r.Code});
    const TPos a = std::max(r.At, from), b = std::min(end, to);
    out.push_back({a - from, b - a, r.Code});
    if (end > to) kept.push_back({to, end - to, r.Code});
  }
  runs_ = std::move(kept);
  return out;
}

void TCharStyles::Shift(TPos from, TPos delta) {
  if (delta == 0) return;
  // A run across the point is cut there first, so that only its part after the point moves.
  for (size_t i = 0; i < runs_.size(); ++i) {
    TStyleRun& r = runs_[i];
    if (r.At < from && r.At + r.Length > from) {
      const TStyleRun tail{from, r.At + r.Length - from, r.Code};
      r.Length = from - r.At;
      // The insertion can invalidate r, so r is shortened before it and the loop ends at once; as
      // runs do not overlap, no other one crosses the point.
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      break;
    }
  }
  for (TStyleRun& r : runs_)
    if (r.At >= from) r.At += delta;
}

void TCharStyles::Put(TPos at, const std::vector<TStyleRun>& rel) {
  for (const TStyleRun& r : rel) runs_.push_back({at + r.At, r.Length, r.Code});
  if (!rel.empty())
    std::sort(runs_.begin(), runs_.end(), [](const TStyleRun& a, const TStyleRun& b) { return a.At < b.At; });
  // Runs that a removal brought together become one.
  Normalise();
}

void TCharStyles::Normalise() {
  std::vector<TStyleRun> out;
  out.reserve(runs_.size());
  for (const TStyleRun& r : runs_) {
    if (r.Length <= 0) continue;
    if (!out.empty() && out.back().Code == r.Code && out.back().At + out.back().Length == r.At)
      out.back().Length += r.Length;
    else
      out.push_back(r);
  }
  runs_ = std::move(out);
}

bool TCharStyles::TextReplaced(TPos at, TPos len, TPos n, TStyleEdit* edit) {
  if (runs_.empty()) return false;
  std::vector<TStyleRun> old = Extract(at, at + len);
  // The replaced range holds no runs by now, so a negative delta cannot make later runs overlap
  // it. Replacing 3 characters at 10 by 5 moves a run from 13 to 15 and leaves 13 and 14 plain.
  Shift(at + len, n - len);
  std::vector<TStyleRun> now = Clip(old, std::min(len, n));
  Put(at, now);
  if (edit) *edit = TStyleEdit{at, len, n, std::move(old), std::move(now)};
  return true;
}

bool TCharStyles::SetCodes(TPos at, const std::string& codes, TStyleEdit* edit) {
  const TPos n = static_cast<TPos>(codes.size());
  std::vector<TStyleRun> now = RunsOfCodes(codes);
  if (n == 0 || (runs_.empty() && now.empty())) return false;
  std::vector<TStyleRun> old = Extract(at, at + n);
  // Both lists hold joined runs relative to at, so equal lists mean equal codes; the runs taken
  // out still have to go back in.
  if (old == now) {
    Put(at, old);
    return false;
  }
  Put(at, now);
  if (edit) *edit = TStyleEdit{at, n, n, std::move(old), std::move(now)};
  return true;
}

void TCharStyles::Apply(TStyleEdit& e) {
  Extract(e.At, e.At + e.NewLength);
  Shift(e.At + e.NewLength, e.OldLength - e.NewLength);
  Put(e.At, e.OldRuns);
  // The swap turns the record round for the next call. Its offsets fit only the state right after
  // the edit, so several edits have to be taken back last one first.
  std::swap(e.OldLength, e.NewLength);
  std::swap(e.OldRuns, e.NewRuns);
}

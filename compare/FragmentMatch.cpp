#include "compare/FragmentMatch.h"

#include <algorithm>
#include <memory>

#include "editor/StrucRec.h"
#include "foundation/Fields.h"

namespace {

bool IsBlank(char c) { return c == ' '; }

// The keys of both files, compared by hash first and by text when the hashes agree.
class TKeys {
 public:
  TKeys(const TFragSide& f1, const TFragSide& f2, const TFragOptions& opt) : f1_(f1), f2_(f2), opt_(opt) {}
  std::uint64_t Hash1(std::int64_t n) const { return f1_.Hash[static_cast<size_t>(n - 1)]; }
  std::uint64_t Hash2(std::int64_t n) const { return f2_.Hash[static_cast<size_t>(n - 1)]; }
  bool Empty1(std::int64_t n) const { return Hash1(n) == 0; }
  bool Empty2(std::int64_t n) const { return Hash2(n) == 0; }
  // Line n1 of F1 and line n2 of F2 have equal keys.
  bool Equal(std::int64_t n1, std::int64_t n2) const {
    const std::uint64_t h = Hash1(n1);
    return h == Hash2(n2) && (h == 0 || f1_.Key(n1) == f2_.Key(n2));
  }
  // Equal keys that count as a match: not empty, or empty while empty lines are not ignored.
  bool Match(std::int64_t n1, std::int64_t n2) const { return Equal(n1, n2) && (!Empty1(n1) || !opt_.IgnoreEmpty); }

 private:
  const TFragSide& f1_;
  const TFragSide& f2_;
  const TFragOptions& opt_;
};

bool HasStar(const std::string& mark) { return mark.find('*') != std::string::npos; }

// Stage 2's rule for a lone F1 line and the lone F2 line of its number.
bool MayJoin(const TKeys& keys, const TFragOptions& opt, std::int64_t line) {
  return !(opt.IgnoreEmpty && keys.Empty1(line) != keys.Empty2(line));
}

// Stage 3's marks for row j (its F1 line, losing F2 line v) and the new row (-, v): "*" for
// both when the lines match, else the new row keeps the mark it inherits; both are cleared when
// row j's line lies outside [v, v + window].
void MarkMovedPair(const TKeys& keys, const TFragOptions& opt, TFragRow& j, TFragRow& added, std::int64_t v,
                   const std::string& inherited) {
  if (keys.Match(j.Line1, v)) {
    j.Mark = "*";
    added.Mark = "*";
  } else {
    added.Mark = inherited;
  }
  const std::int64_t d = j.Line1 - v;
  if (d < 0 || d > opt.Window) {
    j.Mark.clear();
    added.Mark.clear();
  }
}

// Stage 4's marks for row h, whose F1 line matches the F2 line of the earlier row j.
void MarkEarlierMatch(const TKeys& keys, TFragRow& h, TFragRow& j) {
  if (h.Line2 != 0) {
    if (!keys.Equal(h.Line1, h.Line2)) h.Mark += "*1";
    if (j.Line1 == 0 && !keys.Empty2(j.Line2)) j.Mark = "*";
    if (j.Line1 != 0 && !keys.Equal(j.Line1, j.Line2)) j.Mark += "*2";
    return;
  }
  if (keys.Empty1(h.Line1)) return;
  if (j.Line1 != 0 && keys.Equal(j.Line1, j.Line2)) return;
  h.Mark = "*";
  j.Mark = "*";
}

// Stage 1 for one F1 line n: the F2 line it pairs with, or 0. first: the first free F2 line.
template <class FindEqual>
std::int64_t StageOneMatch(const TKeys& keys, const TFragOptions& opt, std::int64_t n, std::int64_t first,
                           std::int64_t n2, FindEqual&& findEqual) {
  const std::int64_t last = std::min(n + opt.Window - 1, n2);
  if (first > last) return 0;
  // An empty line, while empty lines count, is paired only with the next free line.
  if (keys.Empty1(n) && !opt.IgnoreEmpty) return keys.Equal(n, first) ? first : 0;
  return findEqual(first, last);
}

void AddStageOneRows(TFragGrid& grid, std::int64_t n, std::int64_t k, std::int64_t& m) {
  if (k == 0) {
    grid.push_back({n, 0, ""});
    return;
  }
  for (std::int64_t s = m + 1; s < k; ++s) grid.push_back({0, s, ""});
  grid.push_back({n, k, ""});
  m = k;
}

// F2's lines sorted by key hash, then by number.
using TKeyIndex = std::vector<std::pair<std::uint64_t, std::int64_t>>;
TKeyIndex IndexOfKeys(const TFragSide& f) {
  TKeyIndex index;
  index.reserve(static_cast<size_t>(f.Count()));
  for (std::int64_t n = 1; n <= f.Count(); ++n) index.emplace_back(f.Hash[static_cast<size_t>(n - 1)], n);
  std::sort(index.begin(), index.end());
  return index;
}

// Calls found(line) for the F2 lines with the hash, from line `from` on, in order, until it
// returns true; returns that line or 0.
template <class Found>
std::int64_t FirstWithHash(const TKeyIndex& index, std::uint64_t hash, std::int64_t from, Found&& found) {
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, from));
  for (; it != index.end() && it->first == hash; ++it) {
    const int r = found(it->second);
    if (r > 0) return it->second;
    if (r < 0) return 0;
  }
  return 0;
}

}  // namespace

std::string FragmentKey(const std::string& text, const TFragOptions& opt) {
  std::string key = opt.OneBlank ? CollapseBlanks(text, true) : text;
  if (opt.IgnoreLeading) {
    size_t b = 0;
    while (b < key.size() && IsBlank(key[b])) ++b;
    key.erase(0, b);
  }
  if (opt.IgnoreTrailing) {
    size_t e = key.size();
    while (e > 0 && IsBlank(key[e - 1])) --e;
    key.resize(e);
  }
  return key;
}

std::string GetFragmentLineText(const TPieceChain& pieces, std::int64_t line, const TFragOptions& opt,
                                const std::string& codePage) {
  if (line <= 0) return std::string();
  return FragmentKey(RecodeToCodePage(codePage, pieces.LineText(line, true), 0), opt);
}

std::uint64_t FragmentKeyHash(const std::string& key) {
  if (key.empty()) return 0;
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return h == 0 ? 1 : h;
}

TFragSide FragSideOfTexts(std::vector<std::string> lines, const TFragOptions& opt) {
  auto keys = std::make_shared<std::vector<std::string>>();
  keys->reserve(lines.size());
  TFragSide side;
  for (const std::string& l : lines) {
    keys->push_back(FragmentKey(l, opt));
    side.Hash.push_back(FragmentKeyHash(keys->back()));
  }
  side.Key = [keys](std::int64_t n) { return (*keys)[static_cast<size_t>(n - 1)]; };
  return side;
}

TFragSide FragSideOfChain(const TPieceChain& pieces, const TFragOptions& opt, const std::string& codePage) {
  // Per line only its start and its length without the line end, read again when needed.
  struct TSpan {
    TPos Start;
    TPos Length;
  };
  auto spans = std::make_shared<std::vector<TSpan>>();
  TFragSide side;
  // An empty file has no lines to pair (the editor shows it as one empty line).
  const std::int64_t count = pieces.Size() == 0 ? 0 : pieces.LineCount();
  spans->reserve(static_cast<size_t>(count));
  side.Hash.reserve(static_cast<size_t>(count));
  TLineInfo info;
  for (std::int64_t n = 1; n <= count && pieces.Line(n, info); ++n) {
    const TPos len = info.Length - static_cast<TPos>(info.LineEnd.size());
    spans->push_back({info.Start, len});
    side.Hash.push_back(FragmentKeyHash(FragmentKey(RecodeToCodePage(codePage, pieces.Read(info.Start, len), 0), opt)));
  }
  side.Key = [spans, &pieces, opt, codePage](std::int64_t n) {
    const TSpan& s = (*spans)[static_cast<size_t>(n - 1)];
    return FragmentKey(RecodeToCodePage(codePage, pieces.Read(s.Start, s.Length), 0), opt);
  };
  return side;
}

std::int64_t FragmentWindowOf(const std::string& field, std::int64_t lineCount2) {
  size_t b = 0, e = field.size();
  while (b < e && IsBlank(field[b])) ++b;
  while (e > b && IsBlank(field[e - 1])) --e;
  if (b == e) return std::max<std::int64_t>(lineCount2, 1);
  std::int64_t w = 0;
  for (size_t i = b; i < e; ++i) {
    if (field[i] < '0' || field[i] > '9') return std::max<std::int64_t>(lineCount2, 1);
    w = std::min<std::int64_t>(w * 10 + (field[i] - '0'), std::int64_t(1) << 40);
  }
  return std::max<std::int64_t>(w, 1);
}

// ---- The indexed stages ----

bool MatchFileFragments(const TFragSide& f1, const TFragSide& f2, const TFragOptions& opt, TFragGrid& grid,
                        const TFragProgress& progress) {
  const TKeys keys(f1, f2, opt);
  const std::int64_t n1 = f1.Count(), n2 = f2.Count();
  auto stop = [&](int stage, std::int64_t done, std::int64_t total) {
    return progress && !progress(stage, done, total);
  };
  grid.clear();
  grid.reserve(static_cast<size_t>(n1 + n2));
  const TKeyIndex index2 = IndexOfKeys(f2);

  // Stage 1: forward matching within the window.
  std::int64_t m = 0;
  for (std::int64_t n = 1; n <= n1; ++n) {
    if (stop(1, n - 1, n1)) return false;
    const std::int64_t k = StageOneMatch(keys, opt, n, m + 1, n2, [&](std::int64_t first, std::int64_t last) {
      return FirstWithHash(index2, keys.Hash1(n), first,
                           [&](std::int64_t line) { return line > last ? -1 : keys.Equal(n, line) ? 1 : 0; });
    });
    AddStageOneRows(grid, n, k, m);
  }
  for (std::int64_t k = m + 1; k <= n2; ++k) grid.push_back({0, k, ""});

  // Stage 2: a lone F1 line takes the lone F2 line of its number.
  {
    std::vector<std::int64_t> lone2(static_cast<size_t>(n2 + 1), -1);
    for (size_t r = 0; r < grid.size(); ++r)
      if (grid[r].Line1 == 0 && grid[r].Line2 != 0) lone2[static_cast<size_t>(grid[r].Line2)] = static_cast<std::int64_t>(r);
    std::vector<char> gone(grid.size(), 0);
    const std::int64_t total = static_cast<std::int64_t>(grid.size());
    for (size_t o = 0; o < grid.size(); ++o) {
      if (stop(2, static_cast<std::int64_t>(o), total)) return false;
      TFragRow& r = grid[o];
      if (r.Line1 == 0 || r.Line2 != 0 || HasStar(r.Mark) || r.Line1 > n2) continue;
      const std::int64_t j = lone2[static_cast<size_t>(r.Line1)];
      if (j < 0 || !MayJoin(keys, opt, r.Line1)) continue;
      r.Line2 = r.Line1;
      gone[static_cast<size_t>(j)] = 1;
      lone2[static_cast<size_t>(r.Line1)] = -1;
    }
    size_t w = 0;
    for (size_t r = 0; r < grid.size(); ++r)
      if (!gone[r]) grid[w++] = std::move(grid[r]);
    grid.resize(w);
  }

  // Stage 3: the F2 lines back in their order. Rows before the current one are final, so they
  // go to the output; a row moved to the current place is written out at once and the current
  // row stays current. The row of the next expected F2 line v always lies ahead: every line
  // before v is already out, and v stays in place once the last line is out.
  {
    TFragGrid in = std::move(grid);
    grid.clear();
    grid.reserve(in.size() + 1);
    std::vector<std::int64_t> where(static_cast<size_t>(n2 + 1), -1);
    for (size_t r = 0; r < in.size(); ++r)
      if (in[r].Line2 != 0) where[static_cast<size_t>(in[r].Line2)] = static_cast<std::int64_t>(r);
    std::vector<char> gone(in.size(), 0);
    std::int64_t v = 1;
    auto advance = [&] { v = std::min(v + 1, n2); };
    const std::int64_t total = static_cast<std::int64_t>(in.size());
    size_t p = 0;
    for (;;) {
      while (p < in.size() && gone[p]) ++p;
      if (p >= in.size()) break;
      if (stop(3, static_cast<std::int64_t>(p), total)) return false;
      TFragRow& cur = in[p];
      if (!grid.empty() && cur.Line2 == 0) {
        grid.push_back(std::move(cur));
        ++p;
        continue;
      }
      if (cur.Line2 == v) {
        advance();
        grid.push_back(std::move(cur));
        ++p;
        continue;
      }
      const std::int64_t j = v >= 1 && v <= n2 ? where[static_cast<size_t>(v)] : -1;
      if (j < 0 || static_cast<size_t>(j) <= p) {
        grid.push_back(std::move(cur));
        ++p;
        continue;
      }
      TFragRow& rj = in[static_cast<size_t>(j)];
      TFragRow added{0, v, ""};
      where[static_cast<size_t>(v)] = -1;
      if (rj.Line1 != 0) {
        rj.Line2 = 0;
        MarkMovedPair(keys, opt, rj, added, v, cur.Mark);
      } else {
        gone[static_cast<size_t>(j)] = 1;
        added.Mark = cur.Mark;
      }
      grid.push_back(std::move(added));
      advance();
    }
  }

  // Stage 4: lines equal to a line placed earlier. The rows now hold the F2 lines in order, so
  // the first earlier row of a key is the smallest F2 line of that key within reach.
  {
    std::vector<std::int64_t> rowOf2(static_cast<size_t>(n2 + 1), -1);
    std::int64_t last = 0;
    bool ordered = true;
    for (size_t r = 0; r < grid.size(); ++r) {
      const std::int64_t l = grid[r].Line2;
      if (l == 0) continue;
      ordered = ordered && l > last;
      last = l;
      rowOf2[static_cast<size_t>(l)] = static_cast<std::int64_t>(r);
    }
    const std::int64_t total = static_cast<std::int64_t>(grid.size());
    for (std::int64_t h = 0; h < total; ++h) {
      if (stop(4, h, total)) return false;
      TFragRow& row = grid[static_cast<size_t>(h)];
      if (row.Line1 == 0) continue;
      std::int64_t j = -1;
      if (ordered) {
        const bool emptyKey = keys.Empty1(row.Line1);
        if (emptyKey && opt.IgnoreEmpty) continue;
        const std::int64_t from = std::max<std::int64_t>(1, row.Line1 - opt.Window);
        const std::int64_t line = FirstWithHash(index2, keys.Hash1(row.Line1), from, [&](std::int64_t l) {
          if (rowOf2[static_cast<size_t>(l)] >= h) return -1;
          return keys.Equal(row.Line1, l) ? 1 : 0;
        });
        if (line != 0) j = rowOf2[static_cast<size_t>(line)];
      } else {
        for (std::int64_t q = 0; q < h && j < 0; ++q) {
          const TFragRow& c = grid[static_cast<size_t>(q)];
          if (c.Line2 != 0 && row.Line1 - c.Line2 <= opt.Window && keys.Match(row.Line1, c.Line2)) j = q;
        }
      }
      if (j >= 0) MarkEarlierMatch(keys, row, grid[static_cast<size_t>(j)]);
    }
  }
  return true;
}

// ---- The plain stages ----

void MatchFileFragmentsPlain(const TFragSide& f1, const TFragSide& f2, const TFragOptions& opt, TFragGrid& g) {
  const TKeys keys(f1, f2, opt);
  const std::int64_t n1 = f1.Count(), n2 = f2.Count();
  g.clear();
  std::int64_t m = 0;
  for (std::int64_t n = 1; n <= n1; ++n) {
    const std::int64_t k = StageOneMatch(keys, opt, n, m + 1, n2, [&](std::int64_t first, std::int64_t last) {
      for (std::int64_t s = first; s <= last; ++s)
        if (keys.Equal(n, s)) return s;
      return std::int64_t(0);
    });
    AddStageOneRows(g, n, k, m);
  }
  for (std::int64_t k = m + 1; k <= n2; ++k) g.push_back({0, k, ""});

  for (size_t start = 0, changed = 1; changed;) {
    changed = 0;
    for (size_t o = start; o < g.size() && !changed; ++o) {
      const TFragRow& r = g[o];
      if (r.Line1 == 0 || r.Line2 != 0 || HasStar(r.Mark)) continue;
      size_t j = 0;
      while (j < g.size() && !(g[j].Line1 == 0 && g[j].Line2 == r.Line1)) ++j;
      if (j == g.size() || !MayJoin(keys, opt, r.Line1)) continue;
      g[o].Line2 = g[j].Line2;
      g.erase(g.begin() + static_cast<std::ptrdiff_t>(j));
      start = o > 0 ? o - 1 : 0;
      changed = 1;
    }
  }

  std::int64_t v = 1;
  for (size_t e = 0; e < g.size(); ++e) {
    if (e > 0 && g[e].Line2 == 0) continue;
    if (g[e].Line2 == v) {
      v = std::min(v + 1, n2);
      continue;
    }
    size_t j = 0;
    while (j < g.size() && g[j].Line2 != v) ++j;
    if (j == g.size()) continue;
    const std::string inherited = g[e].Mark;
    const auto at = [&](size_t i) { return g.begin() + static_cast<std::ptrdiff_t>(i); };
    if (g[j].Line1 != 0) {
      g[j].Line2 = 0;
      g.insert(at(e), TFragRow{0, v, ""});
      const size_t jj = j >= e ? j + 1 : j;
      MarkMovedPair(keys, opt, g[jj], g[e], v, inherited);
    } else if (j < e) {
      g.insert(at(e), TFragRow{0, v, inherited});
      g.erase(at(j));
    } else {
      g.erase(at(j));
      g.insert(at(e), TFragRow{0, v, inherited});
    }
    v = std::min(v + 1, n2);
  }

  for (size_t h = 0; h < g.size(); ++h) {
    if (g[h].Line1 == 0) continue;
    for (size_t j = 0; j < h; ++j) {
      if (g[j].Line2 != 0 && g[h].Line1 - g[j].Line2 <= opt.Window && keys.Match(g[h].Line1, g[j].Line2)) {
        MarkEarlierMatch(keys, g[h], g[j]);
        break;
      }
    }
  }
}

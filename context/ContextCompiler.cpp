// The compiler of one search context and its replacement context into element lists.
#include <algorithm>
#include <cstring>

#include "context/CompiledContext.h"
#include "context/ContextErrors.h"
#include "context/ContextState.h"
#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"

std::uint64_t NewContextSerial() {
  static std::uint64_t next = 0;
  return ++next;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads "\" + two hexadecimal digits at s[i]; false when the digits are missing or bad.
bool ReadHex(const std::string& s, size_t i, char& ch) {
  if (i + 2 >= s.size()) return false;
  const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
  if (hi < 0 || lo < 0) return false;
  ch = static_cast<char>(hi * 16 + lo);
  return true;
}

// "\u" at s[i]: a character given by its number.
bool AtCharNumber(const std::string& s, size_t i) { return i + 1 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'U'); }

// Reads "\u" + four hexadecimal digits at s[i]; false when the digits are missing or bad.
bool ReadCharNumber(const std::string& s, size_t i, char16_t& u) {
  if (i + 5 >= s.size()) return false;
  int value = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int d = HexValue(s[k]);
    if (d < 0) return false;
    value = value * 16 + d;
  }
  u = static_cast<char16_t>(value);
  return true;
}

class SearchCompiler {
 public:
  SearchCompiler(const std::string& text, TSearchPat1& pat, ContextError& err, CyrPage page = CyrPage::Win,
                 bool refuse = false)
      : s_(text), pat_(pat), err_(err), page_(page), refuse_(refuse) {}

  bool Run() {
    if (s_.empty()) return Fail(ContextErrorCode::Silent, "");
    const size_t n = s_.size();
    size_t i = 0;
    while (i < n) {
      const char c = s_[i];
      // Where the set's member now read begins (a range names its lower bound from there).
      if (inSet_ && c != '-') memberStart_ = escaped_ ? i - 1 : i;
      if (escaped_) {
        escaped_ = false;
        Ordinary(c);
        ++i;
        continue;
      }
      if (c == '@') {
        if (i + 2 < n && s_[i + 1] == '@' && (s_[i + 2] == 'e' || s_[i + 2] == 'E')) {
          Flush();
          Add(SearchElemKind::Operand);
          i += 3;
          continue;
        }
        escaped_ = true;
        ++i;
        continue;
      }
      if ((c == '%' || c == '$') && i + 1 < n && s_[i + 1] == c) {
        if (c == '%' && i == 0) {
          Add(SearchElemKind::BlockStart);
          EditBlockOpened = true;
          i += 2;
          continue;
        }
        if (c == '$' && i == 0 && EditBlockOpened) {
          Add(SearchElemKind::BlockEnd);
          i += 2;
          continue;
        }
        return Fail(ContextErrorCode::SearchMisuse, std::string(2, c));
      }
      if (c == '\\' && AtCharNumber(s_, i)) {
        char16_t u = 0;
        if (!ReadCharNumber(s_, i, u)) return Fail(ContextErrorCode::SearchBadHex, "\\");
        NumberedChar(u);
        i += 6;
        continue;
      }
      if (c == '\\') {
        char ch = 0;
        if (!ReadHex(s_, i, ch)) return Fail(ContextErrorCode::SearchBadHex, "\\");
        if (s_[i + 1] == '0') {
          const char d = s_[i + 2];
          if (d == 'd' || d == 'D') ContextHasCR = true;
          if (d == 'a' || d == 'A') ContextHasLF = true;
        }
        if (inSet_) {
          // A member of a set on its own, which may begin a range as a typed character does.
          if (!buf_.empty()) {
            Flush();
            Add(SearchElemKind::Alt);
          }
          buf_ = std::string(1, ch);
        } else {
          buf_ += ch;
        }
        i += 3;
        continue;
      }
      if (c == '{') {
        if (inSet_) return Fail(ContextErrorCode::SearchMisuse, "{");
        if (++groups_ > 9) return Fail(ContextErrorCode::SearchTooManyGroups, "{");
        Flush();
        Add(SearchElemKind::GroupOpen);
        size_t close = std::string::npos;
        for (size_t j = i + 1; j < n; ++j)
          if (s_[j] == '}' && s_[j - 1] != '@') {
            close = j;
            break;
          }
        if (close == std::string::npos) return Fail(ContextErrorCode::SearchMisuse, "{");
        SearchElem g;
        g.Kind = SearchElemKind::Group;
        g.GroupNo = groups_;
        g.Sub = std::make_unique<TSearchPat1>();
        const std::string inner = s_.substr(i + 1, close - i - 1);
        if (inner.empty()) return Fail(ContextErrorCode::Silent, "{}");
        SearchCompiler sub(inner, *g.Sub, err_, page_);
        if (!sub.Run()) return false;
        pat_.Elems.push_back(std::move(g));
        i = close;  // the "}" is added as a special character below
        continue;
      }
      if (c == '[') {
        if (inSet_) return Fail(ContextErrorCode::SearchMisuse, "[");
        inSet_ = true;
      } else if (c == ']') {
        if (!inSet_) return Fail(ContextErrorCode::SearchMisuse, "]");
        inSet_ = false;
      }
      if (c == '|' && !inSet_) {
        altPrefix_ = buf_.empty() ? std::string() : buf_.substr(0, buf_.size() - 1);
        altPending_ = true;
      }
      if (c == '*' && buf_.size() > 1) {
        const char last = buf_.back();
        buf_.pop_back();
        Flush();
        buf_ = std::string(1, last);
      }
      if (std::strchr("*?+%$~|[]}", c) != nullptr) {
        if (!Special(c, i)) return false;
        ++i;
        continue;
      }
      if (c == '-') {
        if (pat_.Elems.empty() || i + 1 >= n) return Fail(ContextErrorCode::SearchMisuse, "-");
        const SearchElemKind last = pat_.Elems.back().Kind;
        if (last != SearchElemKind::SetOpen && last != SearchElemKind::Negate && last != SearchElemKind::Alt)
          Add(SearchElemKind::Alt);
        // The upper bound: a character, or a code as the lower bound may be given.
        char upper = s_[i + 1];
        size_t end = i + 2;  // behind the range
        if (upper == '\\' && AtCharNumber(s_, i + 1)) {
          char16_t u = 0;
          if (!ReadCharNumber(s_, i + 1, u)) return Fail(ContextErrorCode::SearchBadHex, "\\");
          const int b = StoredTextByte(page_, u);
          if (b < 0 || !HasPagePlace(page_, static_cast<unsigned char>(b))) return Fail(ContextErrorCode::SearchMisuse, "-");
          upper = static_cast<char>(b);
          end = i + 7;
        } else if (upper == '\\') {
          if (!ReadHex(s_, i + 1, upper)) return Fail(ContextErrorCode::SearchBadHex, "\\");
          end = i + 4;
        }
        // A range of a set that takes no character (no lower bound, or one above the upper) would
        // find nothing, and say nothing of it.
        if (inSet_ && (buf_.size() != 1 || static_cast<unsigned char>(buf_[0]) > static_cast<unsigned char>(upper))) {
          const size_t from = buf_.size() == 1 ? memberStart_ : i;
          return Fail(ContextErrorCode::SearchEmptyRange, s_.substr(from, end - from));
        }
        Add(SearchElemKind::Range, buf_ + upper);
        buf_.clear();
        i = end;
        if (i >= n || s_[i] != ']') Add(SearchElemKind::Alt);
        continue;
      }
      Ordinary(c);
      ++i;
    }
    // A set left open is refused like a group left open: it must not match its first letter.
    if (inSet_) return Fail(ContextErrorCode::SearchMisuse, "[");
    Flush();
    Add(SearchElemKind::End);
    pat_.GroupCount = groups_;
    FitToPage();
    MarkWholeSpan();
    MakeSets();
    MakeUnits();
    MakeFirst();
    MakeLeadRun();
    MarkEmptyMatches();
    return true;
  }

  int Groups() const { return groups_; }

 private:
  bool Fail(ContextErrorCode code, const std::string& fragment) {
    err_.Code = code;
    err_.Fragment = fragment;
    err_.Source = s_;
    return false;
  }

  void Add(SearchElemKind k, const std::string& text = {}) {
    SearchElem e;
    e.Kind = k;
    e.Text = text;
    pat_.Elems.push_back(std::move(e));
  }

  void Flush() {
    if (!buf_.empty()) Add(SearchElemKind::Literal, buf_);
    buf_.clear();
  }

  void Ordinary(char c) {
    if (inSet_) {
      if (!buf_.empty()) {
        Flush();
        Add(SearchElemKind::Alt);
      }
    } else if (altPending_) {
      buf_ = altPrefix_;
      altPending_ = false;
    }
    buf_ += c;
  }

  // A character given by its number, in the text as read from page_: a character the code page
  // has as itself is an ordinary one; the byte that stands in for one Windows-1251 lacks is a set
  // of that one member, which no fitting to the code page takes out and no case folds; a character
  // the code page lacks is no member of a set, and outside one an empty set, which finds nothing.
  void NumberedChar(char16_t u) {
    const int b = StoredTextByte(page_, u);
    if (b >= 0 && HasPagePlace(page_, static_cast<unsigned char>(b))) {
      if (inSet_ && !buf_.empty()) {
        Flush();
        Add(SearchElemKind::Alt);
        Add(SearchElemKind::Literal, std::string(1, static_cast<char>(b)));
      } else {
        Ordinary(static_cast<char>(b));
      }
      return;
    }
    if (altPending_) {
      buf_ = altPrefix_;
      altPending_ = false;
    }
    Flush();
    if (inSet_) {
      if (b < 0) return;
      const SearchElemKind last = pat_.Elems.back().Kind;
      if (last == SearchElemKind::Literal || last == SearchElemKind::Range) Add(SearchElemKind::Alt);
    } else {
      Add(SearchElemKind::SetOpen);
    }
    if (b >= 0) {
      Add(SearchElemKind::Literal, std::string(1, static_cast<char>(b)));
      pat_.Elems.back().Own = true;
    }
    if (!inSet_) Add(SearchElemKind::SetClose);
  }

  bool Special(char c, size_t i) {
    const bool none = pat_.Elems.empty();
    if (none && (c == '}' || c == '$' || c == '|' || c == ']')) return Fail(ContextErrorCode::SearchMisuse, std::string(1, c));
    if (none && (c == '+' || c == '*') && buf_.empty()) return Fail(ContextErrorCode::SearchMisuse, std::string(1, c));
    if (c == '$') {
      const bool last = i + 1 == s_.size();
      if (!last && s_[i + 1] != '|' && s_[i + 1] != '}') return Fail(ContextErrorCode::SearchMisuse, "$");
    }
    if (c == '%') {
      if (i != 0 && s_[i - 1] != '|' && s_[i - 1] != '{' && s_[i - 1] != '%') return Fail(ContextErrorCode::SearchMisuse, "%");
    }
    Flush();
    static const struct {
      char c;
      SearchElemKind k;
    } kinds[] = {{'*', SearchElemKind::Star},     {'?', SearchElemKind::AnyChar},  {'+', SearchElemKind::Plus},
                 {'%', SearchElemKind::LineStart}, {'$', SearchElemKind::LineEnd},  {'~', SearchElemKind::Negate},
                 {'|', SearchElemKind::Alt},       {'[', SearchElemKind::SetOpen},  {']', SearchElemKind::SetClose},
                 {'}', SearchElemKind::GroupClose}};
    for (const auto& k : kinds)
      if (k.c == c) Add(k.k);
    if (c != '|') altPending_ = false;
    return true;
  }

  // The bitmaps of every set, so the matcher tests a character with one look-up.
  void MakeSets() {
    auto& el = pat_.Elems;
    const unsigned char* low = LowerCaseTable().data();
    for (size_t k = 0; k < el.size(); ++k) {
      if (el[k].Kind != SearchElemKind::SetOpen) continue;
      auto set = std::make_unique<TCharSet>();
      bool lowMember[256] = {};
      bool own[256] = {};
      auto addChar = [&](unsigned char c) {
        set->Exact[c >> 6] |= std::uint64_t{1} << (c & 63);
        lowMember[low[c]] = true;
      };
      size_t j = k + 1;
      if (j < el.size() && el[j].Kind == SearchElemKind::Negate) {
        set->Negated = true;
        ++j;
      }
      std::vector<std::pair<unsigned char, unsigned char>> lowRanges;
      for (; j < el.size() && el[j].Kind != SearchElemKind::SetClose && el[j].Kind != SearchElemKind::End; ++j) {
        if (el[j].Kind == SearchElemKind::Literal && el[j].Own) {
          for (char c : el[j].Text) own[static_cast<unsigned char>(c)] = true;
        } else if (el[j].Kind == SearchElemKind::Literal) {
          for (char c : el[j].Text) addChar(static_cast<unsigned char>(c));
        } else if (el[j].Kind == SearchElemKind::Range && el[j].Text.size() >= 2) {
          const auto a = static_cast<unsigned char>(el[j].Text[el[j].Text.size() - 2]);
          const auto b = static_cast<unsigned char>(el[j].Text.back());
          for (int c = a; c <= b; ++c) set->Exact[c >> 6] |= std::uint64_t{1} << (c & 63);
          lowRanges.emplace_back(low[a], low[b]);
        }
      }
      for (int c = 0; c < 256; ++c) {
        const unsigned char l = low[c];
        bool in = lowMember[l];
        for (const auto& [a, b] : lowRanges) in = in || (l >= a && l <= b);
        if (in) set->Folded[c >> 6] |= std::uint64_t{1} << (c & 63);
      }
      // A character the text's code page lacks is no member: its byte there stands for another,
      // which is a member only when given by its number.
      for (int c = 0; c < 256; ++c) {
        const std::uint64_t bit = std::uint64_t{1} << (c & 63);
        if (own[c]) {
          set->Exact[c >> 6] |= bit;
          set->Folded[c >> 6] |= bit;
        } else if (page_ != CyrPage::Win && !HasPagePlace(page_, static_cast<unsigned char>(c))) {
          set->Exact[c >> 6] &= ~bit;
          set->Folded[c >> 6] &= ~bit;
        }
      }
      el[k].Set = std::move(set);
      el[k].SetEnd = static_cast<int>(j < el.size() && el[j].Kind == SearchElemKind::SetClose ? j + 1 : j);
    }
  }

  // The elements for a text read from a KOI8-R or 866 file (CompileSearchForPage): a literal that
  // holds a character the code page lacks becomes an empty set, which matches nothing ("*" after
  // it still takes nothing); a refused context begins with one, after the mark of an edit block.
  void FitToPage() {
    if (page_ == CyrPage::Win && !refuse_) return;
    auto& el = pat_.Elems;
    auto lacks = [this](const std::string& text) {
      for (char c : text)
        if (!HasPagePlace(page_, static_cast<unsigned char>(c))) return true;
      return false;
    };
    auto emptySet = [](std::vector<SearchElem>& to) {
      to.emplace_back().Kind = SearchElemKind::SetOpen;
      to.emplace_back().Kind = SearchElemKind::SetClose;
    };
    std::vector<SearchElem> fitted;
    fitted.reserve(el.size() + 2);
    const size_t refuseAt =
        !el.empty() && (el[0].Kind == SearchElemKind::BlockStart || el[0].Kind == SearchElemKind::BlockEnd) ? 1 : 0;
    bool inSet = false;
    for (size_t k = 0; k < el.size(); ++k) {
      if (refuse_ && k == refuseAt) emptySet(fitted);
      SearchElem& x = el[k];
      if (x.Kind == SearchElemKind::SetOpen) inSet = true;
      else if (x.Kind == SearchElemKind::SetClose) inSet = false;
      if (!inSet && x.Kind == SearchElemKind::Literal && lacks(x.Text)) emptySet(fitted);
      else fitted.push_back(std::move(x));
    }
    el = std::move(fitted);
  }

  // Where each unit ends and whether it repeats, for the matcher (see SearchElem::Next).
  void MakeUnits() {
    auto& el = pat_.Elems;
    for (size_t k = 0; k < el.size(); ++k) {
      size_t next = k + 1;
      if (el[k].Kind == SearchElemKind::SetOpen) next = static_cast<size_t>(el[k].SetEnd);
      else if (el[k].Kind == SearchElemKind::GroupOpen) next = std::min(el.size(), k + 3);
      el[k].Repeat = SearchElemKind::End;
      if (next < el.size() && (el[next].Kind == SearchElemKind::Star || el[next].Kind == SearchElemKind::Plus)) {
        el[k].Repeat = el[next].Kind;
        ++next;
      }
      el[k].Next = static_cast<int>(next);
    }
  }

  // What the first element demands of the first character: "%" (not followed by an alternative)
  // matches only at position 1; a literal or a set that must consume gives the set of possible
  // first characters. The mark of an edit block's start or end in front ("%%", "$$") consumes
  // nothing, so the element after it is the first.
  void MakeFirst() {
    const auto& el = pat_.Elems;
    const size_t b = !el.empty() && (el[0].Kind == SearchElemKind::BlockStart || el[0].Kind == SearchElemKind::BlockEnd);
    if (el.size() < b + 2) return;
    const SearchElemKind next = el[b + 1].Kind;
    if (el[b].Kind == SearchElemKind::LineStart && next != SearchElemKind::Alt) {
      pat_.StartOnly = true;
      return;
    }
    if (el[b].Kind == SearchElemKind::GroupOpen && el[b + 1].Kind == SearchElemKind::Group && el[b + 1].Sub) {
      // A leading group must match where the context begins: its own demands hold.
      const TSearchPat1& sub = *el[b + 1].Sub;
      pat_.StartOnly = sub.StartOnly;
      if (sub.First) pat_.First = std::make_unique<TCharSet>(*sub.First);
      return;
    }
    const unsigned char* low = LowerCaseTable().data();
    auto set = std::make_unique<TCharSet>();
    auto add = [&](unsigned char c, bool exact, bool folded) {
      if (exact) set->Exact[c >> 6] |= std::uint64_t{1} << (c & 63);
      if (folded) set->Folded[c >> 6] |= std::uint64_t{1} << (c & 63);
    };
    if (el[b].Kind == SearchElemKind::Literal) {
      const std::string& t = el[b].Text;
      if (t.empty() || t[0] == '"' || next == SearchElemKind::Alt || (next == SearchElemKind::Star && t.size() == 1))
        return;
      const auto first = static_cast<unsigned char>(t[0]);
      for (int c = 0; c < 256; ++c) add(static_cast<unsigned char>(c), c == first, low[c] == low[first]);
    } else if (el[b].Kind == SearchElemKind::SetOpen && el[b].Set) {
      const size_t after = static_cast<size_t>(el[b].SetEnd);
      if (after < el.size() && (el[after].Kind == SearchElemKind::Star || el[after].Kind == SearchElemKind::Alt)) return;
      const TCharSet& s = *el[b].Set;
      for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        add(u, s.Has(u, false) != s.Negated, s.Has(u, true) != s.Negated);
      }
    } else {
      return;
    }
    pat_.First = std::move(set);
  }

  // A context that begins with "[set]+" (or with a group that does), no alternative written
  // right after that beginning and the group not repeated: see TSearchPat1::LeadRun.
  void MakeLeadRun() {
    const auto& el = pat_.Elems;
    if (el.size() < 2) return;
    if (el[0].Kind == SearchElemKind::SetOpen && el[0].Set) {
      const size_t plus = static_cast<size_t>(el[0].SetEnd);
      if (plus + 1 < el.size() && el[plus].Kind == SearchElemKind::Plus && el[plus + 1].Kind != SearchElemKind::Alt)
        pat_.LeadRun = el[0].Set.get();
    } else if (el[0].Kind == SearchElemKind::GroupOpen && el[1].Kind == SearchElemKind::Group && el[1].Sub &&
               el[1].Sub->LeadRun && el.size() > 3 && el[2].Kind == SearchElemKind::GroupClose) {
      const SearchElemKind after = el[3].Kind;
      if (after != SearchElemKind::Alt && after != SearchElemKind::Star && after != SearchElemKind::Plus)
        pat_.LeadRun = el[1].Sub->LeadRun;
    }
  }

  // Whether the unit at k takes at least one character whenever it matches: a literal with a
  // character that is not made optional, a set or an operand that is not repeated by "*", a group
  // whose own context always takes one (a repeated group needs its first repetition). "?" at the
  // end of the text takes nothing.
  bool UnitTakes(size_t k) const {
    const auto& el = pat_.Elems;
    const SearchElem& x = el[k];
    switch (x.Kind) {
      case SearchElemKind::Literal: {
        int length = static_cast<int>(x.Text.size());
        if (length > 1 && x.Text[0] == '"') length -= 2;
        if (x.Repeat == SearchElemKind::End) return length > 0;
        return length > 1 || (length == 1 && x.Repeat == SearchElemKind::Plus);
      }
      case SearchElemKind::SetOpen:
        return x.Repeat != SearchElemKind::Star;
      case SearchElemKind::Operand:
        return true;
      case SearchElemKind::GroupOpen:
        return k + 1 < el.size() && el[k + 1].Kind == SearchElemKind::Group && el[k + 1].Sub &&
               !el[k + 1].Sub->MayMatchEmpty;
      default:
        return false;
    }
  }

  // See TSearchPat1::MayMatchEmpty: the context always takes a character when one of its units
  // does, together with every alternative written beside it.
  void MarkEmptyMatches() {
    const auto& el = pat_.Elems;
    size_t k = 0;
    while (k < el.size() && el[k].Kind != SearchElemKind::End) {
      bool takes = true;
      size_t unit = k;
      for (;;) {
        takes = takes && UnitTakes(unit);
        const size_t next = std::max(static_cast<size_t>(el[unit].Next), unit + 1);
        if (next + 1 < el.size() && el[next].Kind == SearchElemKind::Alt) {
          unit = next + 1;
          continue;
        }
        k = next;
        break;
      }
      if (takes) {
        pat_.MayMatchEmpty = false;
        return;
      }
    }
    pat_.MayMatchEmpty = true;
  }

  void MarkWholeSpan() {
    const auto& el = pat_.Elems;
    // Ends with a group (a repeated one too).
    size_t tail = el.size() >= 2 ? el.size() - 2 : 0;
    if (tail > 0 && (el[tail].Kind == SearchElemKind::Star || el[tail].Kind == SearchElemKind::Plus)) --tail;
    bool no = el.size() >= 2 && el[tail].Kind == SearchElemKind::GroupClose;
    for (size_t k = 0; k + 1 < el.size(); ++k) {
      if (el[k].Kind != SearchElemKind::GroupClose) continue;
      if (el[k + 1].Kind == SearchElemKind::GroupOpen) no = true;
      if (el[k + 1].Kind == SearchElemKind::Negate && k + 2 < el.size() && el[k + 2].Kind == SearchElemKind::GroupOpen)
        no = true;
    }
    pat_.NoWholeSpan = no;
  }

  const std::string& s_;
  TSearchPat1& pat_;
  ContextError& err_;
  std::string buf_;
  std::string altPrefix_;
  bool altPending_ = false;
  bool escaped_ = false;
  bool inSet_ = false;
  size_t memberStart_ = 0;  // where the member of a set read last begins in the text
  int groups_ = 0;
  CyrPage page_;
  bool refuse_;
};

bool CompileReplace(const std::string& s, const std::string& searchText, TReplacePat1& rep, ContextError& err) {
  auto add = [&rep](ReplaceElemKind k, const std::string& text = {}, int ordinal = 0) {
    rep.Elems.push_back({k, text, ordinal});
  };
  if (s.empty()) {
    add(ReplaceElemKind::Empty);
    add(ReplaceElemKind::End);
    return true;
  }
  std::string buf;
  auto flush = [&] {
    if (!buf.empty()) add(ReplaceElemKind::Literal, buf);
    buf.clear();
  };
  auto fail = [&](ContextErrorCode code, const std::string& fragment, int pos) {
    err.Code = code;
    err.Fragment = fragment;
    err.Position = pos;
    err.Source = s;
    return false;
  };
  const bool blockForm = searchText == "%$";
  int hashes = 0;
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (c == '@') {
      if (i + 1 < n) buf += s[i + 1];
      i += 2;
      continue;
    }
    if (c == '\\') {
      char ch = 0;
      if (!ReadHex(s, i, ch)) return fail(ContextErrorCode::ReplaceBadHex, "\\", static_cast<int>(i) + 1);
      buf += ch;
      i += 3;
      continue;
    }
    if (c == '$' || c == '%') {
      flush();
      add(c == '$' ? ReplaceElemKind::NewLine : ReplaceElemKind::Delete);
      ++i;
      continue;
    }
    if (c == '#') {
      flush();
      add(ReplaceElemKind::Hash);
      ++hashes;
      if (i + 1 < n && s[i + 1] == '[') {
        const std::string rest = s.substr(i + 2);
        const int close = FindWordOutsideQuotes("]", rest);
        if (close == 0) {
          // No closing bracket: an empty expression, and the rest of the text stays literal.
          add(ReplaceElemKind::GroupSpec, "", blockForm ? 10 : hashes);
          i += 2;
          continue;
        }
        const std::string expr = Trim(rest.substr(0, static_cast<size_t>(close - 1)));
        if (expr.empty()) return fail(ContextErrorCode::ReplaceMisuse, "]", static_cast<int>(i) + 2 + close);
        add(ReplaceElemKind::GroupSpec, expr, blockForm ? 10 : hashes);
        i += 2 + static_cast<size_t>(close);
        continue;
      }
      const char d = i + 1 < n ? s[i + 1] : '\0';
      if (!((d >= '1' && d <= '9') || d == '*'))
        return fail(ContextErrorCode::ReplaceBadGroup, std::string(1, d), static_cast<int>(i) + 2);
      add(ReplaceElemKind::GroupSpec, std::string(1, d), hashes);
      i += 2;
      continue;
    }
    buf += c;
    ++i;
  }
  flush();
  add(ReplaceElemKind::End);
  return true;
}

}  // namespace

ContextStatus CompileContext(const std::string& searchText, const std::string& replaceText, TSearchPat1& search,
                             bool isGroup, TReplacePat1* replace) {
  ContextError err;
  search.Elems.clear();
  SearchCompiler sc(searchText, search, err);
  if (!sc.Run()) return err;
  CurrentGroupCount = sc.Groups();
  if (!isGroup && replace) {
    replace->Elems.clear();
    if (!CompileReplace(replaceText, searchText, *replace, err)) return err;
  }
  return {};
}

ContextStatus CompileSearchForPage(const std::string& searchText, TSearchPat1& search, CyrPage page, bool refuse) {
  ContextError err;
  search.Elems.clear();
  search.StartOnly = false;
  search.First.reset();
  search.LeadRun = nullptr;
  SearchCompiler sc(searchText, search, err, page, refuse);
  if (!sc.Run()) return err;
  CurrentGroupCount = sc.Groups();
  return {};
}

std::vector<std::string> DumpSearch(const TSearchPat1& pat) {
  std::vector<std::string> out;
  for (const SearchElem& e : pat.Elems) {
    switch (e.Kind) {
      case SearchElemKind::Literal: out.push_back("@" + e.Text); break;
      case SearchElemKind::AnyChar: out.push_back("?"); break;
      case SearchElemKind::Star: out.push_back("*"); break;
      case SearchElemKind::Plus: out.push_back("+"); break;
      case SearchElemKind::LineEnd: out.push_back("$"); break;
      case SearchElemKind::LineStart: out.push_back("%"); break;
      case SearchElemKind::Negate: out.push_back("~"); break;
      case SearchElemKind::Alt: out.push_back("|"); break;
      case SearchElemKind::SetOpen: out.push_back("["); break;
      case SearchElemKind::SetClose: out.push_back("]"); break;
      case SearchElemKind::GroupOpen: out.push_back("{"); break;
      case SearchElemKind::Group: {
        std::string g = "&" + std::to_string(e.GroupNo) + "(";
        if (e.Sub) {
          const auto sub = DumpSearch(*e.Sub);
          for (size_t k = 0; k < sub.size(); ++k) g += (k ? " " : "") + sub[k];
        }
        out.push_back(g + ")");
        break;
      }
      case SearchElemKind::GroupClose: out.push_back("}"); break;
      case SearchElemKind::Range: out.push_back("-" + e.Text); break;
      case SearchElemKind::BlockStart: out.push_back("%%"); break;
      case SearchElemKind::BlockEnd: out.push_back("$$"); break;
      case SearchElemKind::Operand: out.push_back("@@e"); break;
      case SearchElemKind::End: out.push_back("/"); break;
    }
  }
  return out;
}

std::vector<std::string> DumpReplace(const TReplacePat1& pat) {
  std::vector<std::string> out;
  for (const ReplaceElem& e : pat.Elems) {
    switch (e.Kind) {
      case ReplaceElemKind::Empty: out.push_back(""); break;
      case ReplaceElemKind::Literal: out.push_back("@" + e.Text); break;
      case ReplaceElemKind::NewLine: out.push_back("$"); break;
      case ReplaceElemKind::Delete: out.push_back("%"); break;
      case ReplaceElemKind::Hash: out.push_back("#"); break;
      case ReplaceElemKind::GroupSpec: out.push_back(std::to_string(e.Ordinal) + ">" + e.Text); break;
      case ReplaceElemKind::End: out.push_back("/"); break;
    }
  }
  return out;
}

namespace {
std::string JoinBlank(const std::vector<std::string>& v) {
  std::string r;
  for (size_t k = 0; k < v.size(); ++k) r += (k ? " " : "") + v[k];
  return r;
}
}  // namespace

std::string DumpSearchLine(const TSearchPat1& pat) { return JoinBlank(DumpSearch(pat)); }
std::string DumpReplaceLine(const TReplacePat1& pat) { return JoinBlank(DumpReplace(pat)); }

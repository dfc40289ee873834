// The context matcher and its service forms.
#include "context/ContextMatcher.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/LineSpan.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/TextHelpers.h"

namespace {

using Elems = std::vector<SearchElem>;

constexpr int kMaxGroupEntries = MaxMatchGroupEntries;

using Span = TMatchSpan;

// Bytes from 192 up are the Russian letters from А to я in Windows-1251.
bool IsOperandChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192) return true;
  switch (c) {
    case ' ': case '(': case ')': case '*': case '+': case '-': case ':': case '_': case ',': case '.':
      return true;
    default:
      return false;
  }
}

// Takes a 1-based position and leaves pos on the operand's last character, also 1-based, which is
// the same number as the 0-based position after it. In "f(a,b),c" from 1 the result is 6. The
// character at pos is taken without any test; only those after it can end the operand.
bool ReadOperandAt(const char* t, int n, int& pos) {
  if (pos < 1 || pos > n) return false;
  int depth = 0;
  auto take = [&depth](char c) {
    if (c == '(') ++depth;
    else if (c == ')') --depth;
  };
  int lastTaken = pos - 1;
  take(t[lastTaken]);
  for (int j = pos; j < n; ++j) {
    const auto c = static_cast<unsigned char>(t[j]);
    // Inside parentheses opened by the operand itself, commas and closing brackets belong to it;
    // at depth 0 they end it.
    if ((c == ',' || c == ')') && depth == 0) break;
    if (!IsOperandChar(c)) break;
    take(static_cast<char>(c));
    lastTaken = j;
  }
  pos = lastTaken + 1;
  return true;
}

// Holds the state of one match attempt at one start: the group entries and the end of the leading
// run pile up during Run, so each start needs a fresh object. Positions inside are 0-based and
// become 1-based only when spans are stored.
class Matcher {
 public:
  Matcher(const char* text, int n, bool fold) : t_(text), n_(n), fold_(fold), low_(LowerCaseTable().data()) {}

  // Walks the elements [e, stop) from pos (0-based). Returns the position after the match, or -1.
  // first and last receive the 0-based indices of the first and last character consumed.
  int Run(const Elems& el, size_t e, size_t stop, int pos, int& first, int& last) {
    stop = std::min(stop, el.size());
    while (e < stop) {
      const SearchElem& x = el[e];
      int next = -1;
      switch (x.Kind) {
        case SearchElemKind::End:
          return pos;
        // For the units A Alt B Alt C, after A has matched e stands on the first Alt, jumps behind
        // B to the second Alt, then behind C, where the walk goes on.
        case SearchElemKind::Alt:
          // The element before succeeded: its alternatives are skipped.
          while (e < el.size() && el[e].Kind == SearchElemKind::Alt && e + 1 < el.size())
            e = static_cast<size_t>(el[e + 1].Next);
          continue;
        // These marks take no text when reached by themselves. A repeat acts through the Repeat
        // field of its unit, and GroupAt looks back for the negation and for a group that closes
        // just before.
        case SearchElemKind::Star:
        case SearchElemKind::Plus:
        case SearchElemKind::SetClose:
        case SearchElemKind::GroupClose:
        case SearchElemKind::Negate:
        case SearchElemKind::Group:
        case SearchElemKind::Range:
        case SearchElemKind::BlockStart:
        case SearchElemKind::BlockEnd:
          ++e;
          continue;
        case SearchElemKind::LineStart:
          next = pos == 0 && lineStart_ ? pos : -1;
          break;
        case SearchElemKind::LineEnd:
          next = pos == n_ ? pos : -1;
          break;
        case SearchElemKind::Literal:
          next = Literal(x, x.Repeat, pos, first, last);
          break;
        case SearchElemKind::AnyChar:
          // The element and its repeat mark fill two places, so the next unit starts at e + 2.
          // With nothing after it, the rest of the text is taken at once.
          if (x.Repeat != SearchElemKind::End) {
            const size_t ne = e + 2;
            if (ne >= el.size() || el[ne].Kind == SearchElemKind::End) {
              Consume(pos, n_ - 1, first, last);
              return n_;
            }
            // Lazy: the following unit is tried here and one position further while text remains.
            const size_t ne2 = static_cast<size_t>(el[ne].Next);
            for (int p = pos; p <= n_; ++p) {
              // A failed try may already have stored entries of nested groups; going back to the
              // mark drops them before the next position is tried.
              const int mark = groupCount_;
              int f = -1, l = -1;
              const int r = Run(el, ne, ne2, p, f, l);
              if (r >= 0) {
                Consume(pos, p - 1, first, last);
                Consume(f, l, first, last);
                pos = r;
                e = ne2;
                // -2 tells the code after the loop that pos and e are already set, since break
                // leaves only the for loop.
                next = -2;
                break;
              }
              groupCount_ = mark;
            }
            if (next == -2) continue;
            next = -1;
            break;
          }
          if (pos >= n_) {
            next = pos;  // at the end of the text "?" takes nothing
          } else {
            Consume(pos, pos, first, last);
            next = pos + 1;
          }
          break;
        case SearchElemKind::SetOpen:
          next = Set(x, x.Repeat, pos, first, last);
          break;
        case SearchElemKind::GroupOpen:
          next = GroupAt(el, e, pos, first, last);
          break;
        case SearchElemKind::Operand: {
          // The reader wants a 1-based position and returns one that serves here as the 0-based
          // position after the operand, so next takes it unchanged.
          int p = pos + 1;
          if (ReadOperandAt(t_, n_, p)) {
            Consume(pos, p - 1, first, last);
            next = p;
          }
          break;
        }
      }
      // Next points behind the whole unit, its repeat mark included, so success and the test for
      // an alternative both continue from there.
      const size_t ue = static_cast<size_t>(x.Next);
      if (next >= 0) {
        pos = next;
        e = ue;
        continue;
      }
      // A failed element: an alternative written right after it is tried at the same position.
      if (ue < el.size() && el[ue].Kind == SearchElemKind::Alt) {
        e = ue + 1;
        continue;
      }
      return -1;
    }
    return pos;
  }

  int groupCount_ = 0;
  Span groups_[kMaxGroupEntries];
  // The text begins where the line begins ("%" can hold at its first character).
  bool lineStart_ = true;
  // The set of the context's leading run, and where that run ended (-1 before it was taken).
  const TCharSet* leadRun_ = nullptr;
  int leadEnd_ = -1;

 private:
  bool Eq(char a, char b) const {
    return fold_ ? low_[static_cast<unsigned char>(a)] == low_[static_cast<unsigned char>(b)] : a == b;
  }

  // An empty stretch changes nothing, so first still being -1 after a run means that no character
  // was taken.
  static void Consume(int a, int b, int& first, int& last) {
    if (a < 0 || b < a) return;
    if (first < 0) first = a;
    last = b;
  }

  // A repeat applies to the last character alone: "ab" with a star takes "a" as well as "abbb",
  // while a plus needs at least one "b". The run is greedy and never gives characters back to
  // later elements.
  int Literal(const SearchElem& x, SearchElemKind repeat, int pos, int& first, int& last) {
    const char* lp = x.Text.data();
    int ll = static_cast<int>(x.Text.size());
    // A text of just two quotes leaves ll at 0, which is why the code below asks for ll > 0 before
    // it reads the last character.
    if (ll > 1 && lp[0] == '"') {  // a literal written in double quotes is compared without them
      ++lp;
      ll -= 2;
    }
    const bool rep = repeat != SearchElemKind::End;
    const int fixed = rep && ll > 0 ? ll - 1 : ll;
    if (pos + fixed > n_) return -1;
    for (int i = 0; i < fixed; ++i)
      if (!Eq(t_[pos + i], lp[i])) return -1;
    int p = pos + fixed;
    if (rep && ll > 0) {
      const char c = lp[ll - 1];
      const int from = p;
      while (p < n_ && Eq(t_[p], c)) ++p;
      if (repeat == SearchElemKind::Plus && p == from) return -1;
    }
    Consume(pos, p - 1, first, last);
    return p;
  }

  int Set(const SearchElem& x, SearchElemKind repeat, int pos, int& first, int& last) {
    const TCharSet& s = *x.Set;
    const std::uint64_t* bits = fold_ ? s.Folded : s.Exact;
    const bool negated = s.Negated;
    auto in = [&](int p) {
      const auto c = static_cast<unsigned char>(t_[p]);
      // The set is a bitmap of 64-bit words: the upper bits of the byte choose the word and the
      // lower six the bit, so "A" (65) is bit 1 of word 1. Negation flips the answer after the
      // lookup.
      return static_cast<bool>((bits[c >> 6] >> (c & 63)) & 1u) != negated;
    };
    int p = pos;
    if (repeat == SearchElemKind::End) {
      if (p >= n_ || !in(p)) return -1;
      ++p;
    } else {
      while (p < n_ && in(p)) ++p;
      // The run is recognised by the address of its set, and only its first end is kept.
      // MatchSpansAt uses it to skip starts that must fail too.
      if (&s == leadRun_ && leadEnd_ < 0) leadEnd_ = p;
      if (repeat == SearchElemKind::Plus && p == pos) return -1;
    }
    Consume(pos, p - 1, first, last);
    return p;
  }

  // Turns 0-based ends into a 1-based inclusive span: 2 and 4 become 3 and 5. A group that took
  // nothing is stored with From 0 and the place where it stood in To. Once the array is full,
  // further entries are dropped while the match itself goes on.
  void AddGroup(int f, int l, int at) {
    if (groupCount_ >= kMaxGroupEntries) return;
    groups_[groupCount_++] = f < 0 ? Span{0, at} : Span{f + 1, l + 1};
  }

  int GroupAt(const Elems& el, size_t e, int pos, int& first, int& last) {
    if (e + 1 >= el.size() || el[e + 1].Kind != SearchElemKind::Group || !el[e + 1].Sub) return -1;
    const Elems& sub = el[e + 1].Sub->Elems;
    const bool direct = e >= 1 && el[e - 1].Kind == SearchElemKind::Negate;
    // Adjacent groups may have a gap between them: with groups "a" and "b" on "axxb" the second is
    // tried at indices 1, 2 and 3. The skipped "xx" lies in no group entry but inside the whole
    // span.
    const bool adjacent = (e >= 1 && el[e - 1].Kind == SearchElemKind::GroupClose) ||
                          (direct && e >= 2 && el[e - 2].Kind == SearchElemKind::GroupClose);
    int p = pos;
    int r = -1;
    while (true) {
      int f = -1, l = -1;
      r = Run(sub, 0, sub.size(), p, f, l);
      if (r >= 0) {
        AddGroup(f, l, p);
        Consume(f, l, first, last);
        break;
      }
      // A group written right after another one may begin further on (not after "~").
      if (!adjacent || direct || p >= n_) return -1;
      ++p;
    }
    if (el[e].Repeat != SearchElemKind::End) {
      // A repeated group: one more entry per repetition, up to the end of the text.
      while (r < n_) {
        int f = -1, l = -1;
        const int mark = groupCount_;
        const int r2 = Run(sub, 0, sub.size(), r, f, l);
        // A repetition that takes nothing would match at the same place for ever, so it ends the
        // loop like a failure, and its entries are dropped.
        if (r2 < 0 || r2 == r) {
          groupCount_ = mark;
          break;
        }
        AddGroup(f, l, r);
        Consume(f, l, first, last);
        r = r2;
      }
    }
    return r;
  }

  const char* t_;
  int n_;
  bool fold_;
  const unsigned char* low_;
};

// The "from|to" form is read back by TContextPattern::Find, so the two must change together.
void AddSpan(TStringList& results, int from, int to) {
  std::string s = std::to_string(from);
  s += '|';
  s += std::to_string(to);
  results.Add(s);
}

// A trailing ">" entry is a group mark still without its span: only that mark is removed and
// earlier results stay, so ">1", "2|4", ">2" becomes ">1", "2|4". Any other list is emptied.
bool Fail(TStringList& results) {
  if (results.Count() > 0 && !results[results.Count() - 1].empty() && results[results.Count() - 1][0] == '>')
    results.Delete(results.Count() - 1);
  else
    results.Clear();
  return false;
}

// The match length goes to the run record only when this span is the sole entry, so not after
// group entries or earlier results.
void Report(TStringList& results, int from, int to) {
  AddSpan(results, from, to);
  if (results.Count() == 1 && EDR) EDR->MatchShift = to - from + 1;
}

}  // namespace

// Returns a 0-based index or -1. With fold only the text is lowered during the comparison, so lit
// must come in lower case already, as SingleLiteralText delivers it.
int FindLiteralText(const char* text, size_t size, const std::string& lit, size_t from, bool fold) {
  const std::string_view t(text, size);
  if (!fold) {
    const size_t f = FindBytes(t, lit, from);
    return f == std::string_view::npos ? -1 : static_cast<int>(f);
  }
  const unsigned char* low = LowerCaseTable().data();
  if (lit.empty() || lit.size() > t.size()) return -1;
  for (size_t i = from; i + lit.size() <= t.size(); ++i) {
    size_t k = 0;
    while (k < lit.size() && low[static_cast<unsigned char>(t[i + k])] == static_cast<unsigned char>(lit[k])) ++k;
    if (k == lit.size()) return static_cast<int>(i);
  }
  return -1;
}

void SingleLiteralText(const TSearchPat1& context, bool fold, std::string& lit) {
  lit = context.Elems[0].Text;
  if (fold) {
    const unsigned char* low = LowerCaseTable().data();
    for (char& c : lit) c = static_cast<char>(low[static_cast<unsigned char>(c)]);
  }
  // As Unquote keeps them: the trailing CR LF pairs stay behind the unquoted text.
  size_t end = lit.size();
  while (end >= 2 && lit[end - 2] == '\r' && lit[end - 1] == '\n') end -= 2;
  if (end > 1 && lit[0] == '"' && lit[end - 1] == '"') {
    // The closing quote goes first, while its index still holds; erasing the opening one would
    // shift it.
    lit.erase(end - 1, 1);
    lit.erase(0, 1);
  }
}

// Tries the one 1-based start given. An empty text never matches, but start may be n + 1, so that
// a context taking no character can match behind the last one. On failure resume is the next start
// worth trying.
bool MatchSpansAt(const TSearchPat1& context, const char* text, int n, int start, bool fold, TMatchSpans& out,
                  int& resume, bool lineStart) {
  resume = start + 1;
  out.Groups = 0;
  out.HasWhole = false;
  out.TookNothing = false;
  if (n == 0 || start > n + 1) return false;
  if (context.StartOnly && (start != 1 || !lineStart)) return false;
  // A cheap refusal by the first character before a Matcher is set up. The test of start against n
  // must come first, as it keeps the read inside the text.
  if (context.First && (start > n || !context.First->Has(static_cast<unsigned char>(text[start - 1]), fold)))
    return false;
  Matcher m(text, n, fold);
  m.lineStart_ = lineStart;
  m.leadRun_ = context.LeadRun;
  int first = -1, last = -1;
  const int end = m.Run(context.Elems, 0, context.Elems.size(), start - 1, first, last);
  // With a leading run of digits on "123a" the run ends at index 3 and resume becomes 5: starts 2
  // to 4 would only bring the remaining elements to the same place, where they have already
  // failed.
  if (end < 0) {
    // Every start up to the end of the leading run fails the same way.
    if (m.leadEnd_ >= 0) resume = m.leadEnd_ + 2;
    return false;
  }
  out.Groups = m.groupCount_;
  out.TookNothing = first < 0;
  for (int g = 0; g < m.groupCount_; ++g) out.Group[g] = m.groups_[g];
  if (!context.NoWholeSpan) {
    out.HasWhole = true;
    // A match that took nothing gets an end one before its start, so its length comes out as 0.
    out.Whole = first < 0 ? Span{start, start - 1} : Span{first + 1, last + 1};
  }
  return true;
}

bool ReadOperandText(const std::string& text, int& pos) {
  return ReadOperandAt(text.data(), static_cast<int>(text.size()), pos);
}

bool MatchContext(const TSearchPat1& context, const std::string& text, int start, bool singleLiteral,
                  TStringList& results, int size, bool* tookNothing) {
  return MatchContext(context, TStepLine{text.data(), 0, static_cast<int>(text.size())}, start, singleLiteral, results,
                      size, tookNothing);
}

bool MatchContext(const TSearchPat1& context, const TStepLine& line, int start, bool singleLiteral,
                  TStringList& results, int size, bool* tookNothing) {
  if (tookNothing) *tookNothing = false;
  const Elems& el = context.Elems;
  const bool fold = EDR && EDR->IgnoreCase;
  const bool structure = EDR && EDR->EditorDriven && ShownEditorText != nullptr;
  int n = size < 0 ? line.size : std::min(size, line.size);
  if (structure) n = std::min(n, std::max(EDR->LineLength, 0));
  if (start < 1) start = 1;
  // Lines joined behind the editor's line: a find begins on the line itself.
  const int spanEnd = EDR && EDR->EditorDriven ? SpanFirstLineLength() : 0;
  if (spanEnd > 0 && start > spanEnd) return Fail(results);
  // The line is read from its base on: the text there, and positions counted from there.
  const int base = line.base;
  const int tail = std::max(n - base, 0);

  if (singleLiteral && el.size() == 2 && el[0].Kind == SearchElemKind::Literal && el[1].Kind == SearchElemKind::End) {
    if (EDR) EDR->LiteralScan = true;
    std::string lit;
    SingleLiteralText(context, fold, lit);
    if (lit.empty()) return Fail(results);
    int c = 0;
    if (structure) {
      c = FindInStrucRecords(lit);
    } else if (start - 1 <= n) {
      const int f = FindLiteralText(line.text, static_cast<size_t>(tail), lit, static_cast<size_t>(start - 1 - base), fold);
      c = f < 0 ? 0 : f + 1 + base;
    }
    // A hit beginning on a line joined behind the first one does not count, though a hit may run
    // over into it.
    if (c <= 0 || (spanEnd > 0 && c > spanEnd)) return Fail(results);
    Report(results, c, c + static_cast<int>(lit.size()) - 1);
    return true;
  }

  // Kept between calls to spare setting up the group array each time. Its content holds only until
  // the next call on the thread, so everything needed is copied into results below.
  static thread_local TMatchSpans spans;
  int resume = 0;
  if (!MatchSpansAt(context, line.text, tail, start - base, fold, spans, resume, base == 0)) return Fail(results);
  if (tookNothing) *tookNothing = spans.TookNothing;
  for (int g = 0; g < spans.Groups; ++g) {
    // Each group gives two entries, its mark and its span, and the whole match comes last: ">1",
    // "2|3", "1|5". A From of 0 stays 0, so an empty group remains recognisable in a line with a
    // base.
    results.Add(">" + std::to_string(g + 1));
    const TMatchSpan& s = spans.Group[g];
    AddSpan(results, s.From > 0 ? s.From + base : 0, s.To + base);
  }
  if (spans.HasWhole) Report(results, spans.Whole.From + base, spans.Whole.To + base);
  return true;
}

bool TContextPattern::Compile(const std::string& pattern) {
  search_.clear();
  replace_.clear();
  bool failed = false;
  {
    // The inner block ends the scope right after the compile, so the run's own compile findings
    // are back before anything else happens. Errors go on to the caller's scope through Raise.
    TServiceCompileScope scope;
    ContextTable table = ContextTable::OneRow(pattern);
    table.SearchOnly = true;
    failed = !Raise(CompileContextTable(table, search_, replace_));
  }
  if (failed) search_.clear();
  const std::string lowPattern = LowerCaseRu(pattern);
  // A pattern that names a CR or LF by its code can match only where the text has a line break, so
  // Find adds one to a text that lacks it.
  lineEnds_ = lowPattern.find("\\0d") != std::string::npos || lowPattern.find("\\0a") != std::string::npos;
  return !search_.empty();
}

// No scan takes place here: a pattern is tried at one start, except that a single literal is
// searched for onwards when fromStart is set. On a failed match pos and length become -1; without
// a compiled pattern they are left as they were.
bool TContextPattern::Find(const std::string& text, int& pos, bool fromStart, int& length) const {
  if (search_.empty()) return false;
  const bool addBreak = lineEnds_ && !(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
  const std::string withBreak = addBreak ? text + "\r\n" : std::string();
  const std::string& subject = addBreak ? withBreak : text;

  TStringList results;
  if (!MatchContext(*search_[0], subject, fromStart ? 1 : pos, fromStart, results) || results.Empty()) {
    pos = length = -1;
    return false;
  }
  // The last entry is the whole match, or the last group's span when the context reports no whole
  // one.
  const std::string& lastEntry = results[results.Count() - 1];
  const size_t bar = lastEntry.find('|');
  const int from = std::stoi(lastEntry.substr(0, bar));
  const int to = std::stoi(lastEntry.substr(bar + 1));
  pos = from;
  length = to - from + 1;
  return true;
}

// Compiles the pattern anew at every call; for many texts, a TContextPattern kept by the caller
// compiles once.
bool FindContextInString(const std::string& text, const std::string& pattern, int& pos, bool fromStart, int& length) {
  TContextPattern compiled;
  return compiled.Compile(pattern) && compiled.Find(text, pos, fromStart, length);
}

// Line numbers are 1-based, -1 for an end not found. For the lines "x{", "a", "}" with "{" and "}"
// the result is 1 and 3. The lists are tried in order, so the earlier context wins even if another
// stands further left. startContext and endContext keep the last context tried, which is the
// matching one on success.
void FindBlockLineRange(const TStringList& lines, const TStringList& startContexts, const TStringList& endContexts,
                        bool caseSensitive, std::string& endContext, std::string& startContext, int& last,
                        int& first) {
  first = last = -1;
  for (int i = 0; i < lines.Count() && last < 0; ++i) {
    std::string rest = caseSensitive ? lines[i] : LowerCaseRu(lines[i]);
    if (first < 0) {
      for (int k = 0; k < startContexts.Count() && first < 0; ++k) {
        startContext = caseSensitive ? startContexts[k] : LowerCaseRu(startContexts[k]);
        if (startContext.empty() || startContext == "@") {
          first = 1;
          break;
        }
        int p = 0, len = 0;
        if (FindContextInString(rest, startContext, p, true, len)) {
          first = i + 1;
          // The end is looked for only behind the start, so both may stand on one line: "a{b}"
          // leaves "b}".
          rest = rest.substr(static_cast<size_t>(p - 1 + len));
        }
      }
      if (first < 0) continue;
    }
    for (int k = 0; k < endContexts.Count(); ++k) {
      endContext = caseSensitive ? endContexts[k] : LowerCaseRu(endContexts[k]);
      // An empty end context makes a block of one line, while "@" stretches it to the last line.
      if (endContext.empty()) {
        last = first;
        break;
      }
      if (endContext == "@") {
        last = lines.Count();
        break;
      }
      int p = 0, len = 0;
      if (FindContextInString(rest, endContext, p, true, len)) {
        last = i + 1;
        break;
      }
    }
  }
}

void SplitBlockBoundaryLines(TStringList& lines, int first, int last, bool caseSensitive, std::string& before,
                             std::string& after, std::string& lastPart, std::string& firstPart,
                             const std::string& endContext, const std::string& startContext) {
  const int count = lines.Count();
  // Negative numbers count from the end: -1 is the last line. Numbers still out of range leave the
  // lines untouched and both parts empty.
  if (first < 0) first += count + 1;
  if (last < 0) last += count + 1;
  firstPart.clear();
  lastPart.clear();
  if (first < 1 || first > count || last < 1 || last > count) return;
  // An empty context and one that is not found act alike: the first line is kept whole, the last
  // part is empty. The search may run on a lower-case copy, but the cut is made in the line
  // itself, so the kept text retains its case.
  auto cut = [&](const std::string& line, const std::string& context, bool keepBefore) -> std::string {
    if (context.empty()) return keepBefore ? line : std::string();
    const std::string subject = caseSensitive ? line : LowerCaseRu(line);
    const std::string pattern = caseSensitive ? context : LowerCaseRu(context);
    int p = 0, len = 0;
    if (!FindContextInString(subject, pattern, p, true, len)) return keepBefore ? line : std::string();
    return keepBefore ? line.substr(0, static_cast<size_t>(p - 1)) : line.substr(static_cast<size_t>(p - 1 + len));
  };
  // Both parts are cut from copies before any line is written, because first and last may be the
  // same line: "a{b}c" gives "a" and "c", and the line itself ends up as "c".
  const std::string firstLine = lines[first - 1];
  const std::string lastLine = lines[last - 1];
  firstPart = cut(firstLine, startContext, true);
  lastPart = cut(lastLine, endContext, false);
  lines[first - 1] = firstPart;
  lines[last - 1] = lastPart;
  // before and after are touched only for a block within one line; otherwise they keep what the
  // caller passed.
  if (first == last) {
    GetTextOutsideRange(&lines, first, first, after, before, false);
  }
}

/*
 * Finds words in texts by the contexts beside them and by what encloses them. The inner searches
 * work on 0-based places with npos for none; the public word searches turn these into 1-based
 * positions with 0 for none. FindWordFrom tests the contexts, and OutsideQuotesFrom passes those
 * of its finds that lie in quotes. Block calls and conditional operators are located with that
 * second search, and SkipCondOperators then drives a public finder over the text, jumping over an
 * operator whenever a find lands in it.
 */
#include "foundation/WordSearch.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr size_t npos = std::string::npos;

bool BlanksOnly(std::string_view s) { return !s.empty() && s.find_first_not_of(' ') == npos; }
bool AlwaysMatches(std::string_view ctx) { return ctx.empty() || (ctx.size() == 1 && ctx[0] == '\0'); }

// The left context against the text between the start of the search and the occurrence.
bool LeftMatches(std::string_view before, std::string_view ctx) {
  if (AlwaysMatches(ctx)) return true;
  if (BlanksOnly(ctx)) {
    // The start of the text counts as a blank.
    std::string_view b = TrimLeftView(before);
    return b.empty() || b.ends_with(ctx);
  }
  // A context whose first blank is its last character asks for that blank, so the text keeps its
  // trailing blanks: "x " matches behind "x " but not behind "x".
  if (ctx.find(' ') == ctx.size() - 1) return TrimLeftView(before).ends_with(ctx);
  return TrimView(before).ends_with(ctx);
}

// The right context against the text behind the occurrence.
bool RightMatches(std::string_view after, std::string_view ctx) {
  if (AlwaysMatches(ctx)) return true;
  if (BlanksOnly(ctx)) {
    // The end of the text counts as a blank.
    std::string_view a = TrimRightView(after);
    return a.empty() || a.starts_with(ctx);
  }
  // The mirror case: a leading blank in the context must really stand behind the word, so only the
  // far end of the text is trimmed.
  if (ctx.front() == ' ') return TrimRightView(after).starts_with(ctx);
  return TrimView(after).starts_with(ctx);
}

// The words, texts and contexts below are already lowered where the search ignores case.
// Returns the 0-based place of the first occurrence at or behind from, npos when none.
size_t FindWordFrom(std::string_view word, std::string_view text, size_t from, std::string_view left,
                    std::string_view right, bool repeat) {
  // An empty word is found at every place, and with repeat the loop below would then never move
  // on.
  if (word.empty()) return npos;
  while (from <= text.size()) {
    size_t at = text.find(word, from);
    if (at == npos) return npos;
    if (LeftMatches(text.substr(from, at - from), left) && RightMatches(text.substr(at + word.size()), right))
      return at;
    if (!repeat) return npos;
    from = at + word.size();
  }
  return npos;
}

// The quotes are counted from the start of text even when from lies further on, so a caller can
// resume a search without losing the quote state. The count only moves forward, up to each find.
// In a ";" ; the find at 3 has one quote before it and is passed; the one at 6 has two and is
// returned.
size_t OutsideQuotesFrom(std::string_view word, std::string_view text, size_t from, std::string_view left,
                         std::string_view right) {
  TQuoteScan quotes;
  size_t scanned = 0;
  while (true) {
    size_t at = FindWordFrom(word, text, from, left, right, true);
    if (at == npos) return npos;
    for (; scanned < at; ++scanned) quotes.Step(text[scanned]);
    if (quotes.Outside()) return at;
    from = at + 1;
  }
}

int ToPos(size_t at) { return at == npos ? 0 : static_cast<int>(at) + 1; }

// Spans (0-based "b" of "block" .. its ")") of the block-function calls of a lowered text.
std::vector<std::pair<size_t, size_t>> LoweredBlockCallSpans(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t from = 0;
  while (from < text.size()) {
    // The rest can be searched with a fresh quote count because it begins behind a ")" that itself
    // counted as outside quotes.
    std::string_view rest = std::string_view(text).substr(from);
    size_t b = OutsideQuotesFrom("block", rest, 0, {}, {});
    if (b == npos) break;
    std::string_view call = rest.substr(b);
    size_t close = call.find(')');
    if (close == npos || OutsideQuotesFrom(")", call, 0, {}, {}) != close) break;
    // In "block(1) block(2)" the first pass gives (0, 7); the second starts at 8, finds b = 1 and
    // close = 7, and gives (9, 16).
    spans.emplace_back(from + b, from + b + close);
    from += b + close + 1;
  }
  return spans;
}

// Searches the tail behind offset and turns each find back into a position of the whole text. In
// "cond(a)/;a" the operator spans 1 to 9: "a" is found at 6, inside it, so offset becomes 9 and
// the next find, 1 in the tail, gives 10. As the tail is cut off there, contexts and quote state
// start anew behind the operator.
int SkipCondOperators(const std::string& word, const std::string& text, const std::string& left,
                      const std::string& right, const TOperCond& cond,
                      int (*find)(const std::string&, const std::string&, const std::string&, const std::string&)) {
  int offset = 0;
  while (true) {
    int p = find(word, text.substr(static_cast<size_t>(offset)), left, right);
    if (p == 0) return 0;
    int at = offset + p;
    int inside = -1;
    // Starts ascend, so the first span that holds the find is the outermost one, and a whole nest
    // is jumped at once. Both bounds are exclusive: a word standing on the "c" or on the closing
    // ";" counts as outside.
    for (size_t i = 0; i < cond.Starts.size() && inside < 0; ++i)
      if (cond.Starts[i] < at && at < cond.Ends[i]) inside = static_cast<int>(i);
    if (inside < 0) return at;
    offset = cond.Ends[static_cast<size_t>(inside)];
  }
}

}  // namespace

int FindWord(const std::string& word, const std::string& text, const std::string& leftContext,
             const std::string& rightContext, bool ignoreCase, bool repeat) {
  // The place found in the lowered copy is returned as a place in text, so LowerCaseRu has to keep
  // every character where it was.
  if (ignoreCase)
    return ToPos(FindWordFrom(LowerCaseRu(word), LowerCaseRu(text), 0, LowerCaseRu(leftContext),
                              LowerCaseRu(rightContext), repeat));
  return ToPos(FindWordFrom(word, text, 0, leftContext, rightContext, repeat));
}

int FindWordOutsideQuotes(const std::string& word, const std::string& text, const std::string& leftContext,
                          const std::string& rightContext) {
  return ToPos(OutsideQuotesFrom(LowerCaseRu(word), LowerCaseRu(text), 0, LowerCaseRu(leftContext),
                                 LowerCaseRu(rightContext)));
}

int FindWordOutsideBlockCalls(const std::string& word, const std::string& text, const std::string& leftContext,
                              const std::string& rightContext) {
  const std::string w = LowerCaseRu(word), t = LowerCaseRu(text);
  const std::string l = LowerCaseRu(leftContext), r = LowerCaseRu(rightContext);
  size_t at = FindWordFrom(w, t, 0, l, r, true);
  if (at == npos) return 0;
  const auto spans = LoweredBlockCallSpans(t);
  while (at != npos) {
    // The bounds are exclusive, so "block" itself and the ")" that ends its call can still be
    // found. Quotes matter here only for locating the calls; the word itself is searched without
    // them.
    bool inside = std::any_of(spans.begin(), spans.end(),
                              [at](const auto& s) { return s.first < at && at < s.second; });
    if (!inside) return ToPos(at);
    at = FindWordFrom(w, t, at + 1, l, r, true);
  }
  return 0;
}

std::vector<std::pair<size_t, size_t>> BlockCallSpans(const std::string& text) {
  return LoweredBlockCallSpans(LowerCaseRu(text));
}

bool ParseCondOperators(const std::string& text, TOperCond& cond) {
  // An empty text leaves cond as it was; every later path clears it first.
  if (text.empty()) return false;
  cond.Starts.clear();
  cond.Ends.clear();
  const std::string t = LowerCaseRu(text);
  std::string_view all(t);
  // Starts: the nearer of "cond(" and "condl(", the search going on behind its first letter.
  for (size_t from = 0; from < t.size();) {
    std::string_view rest = all.substr(from);
    size_t a = OutsideQuotesFrom("cond(", rest, 0, {}, {});
    size_t b = OutsideQuotesFrom("condl(", rest, 0, {}, {});
    // npos is the largest size_t, so the minimum is the one found when the other is missing.
    size_t p = std::min(a, b);
    if (p == npos) break;
    cond.Starts.push_back(static_cast<std::int32_t>(from + p + 1));
    from += p + 1;
  }
  if (cond.Starts.empty()) return false;
  std::vector<std::int32_t> ends;
  for (size_t from = 0; from < t.size();) {
    size_t p = OutsideQuotesFrom("/;", all.substr(from), 0, {}, {});
    if (p == npos) break;
    // p is the place of "/", so the ";" is one further, and one more makes it 1-based: in
    // "cond(a)/;" p is 7 and the end is 9.
    ends.push_back(static_cast<std::int32_t>(from + p + 2));
    from += p + 2;
  }
  // Equal numbers are needed but not enough: an end standing before its start is caught by the
  // pairing below.
  bool paired = ends.size() == cond.Starts.size();
  if (paired) {
    // Pair like brackets: the innermost start-end neighbours first.
    struct Mark {
      std::int32_t pos;
      int start;  // index of the start, -1 for an end
    };
    std::vector<Mark> marks;
    for (size_t i = 0; i < cond.Starts.size(); ++i) marks.push_back({cond.Starts[i], static_cast<int>(i)});
    for (std::int32_t e : ends) marks.push_back({e, -1});
    std::sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) { return x.pos < y.pos; });
    cond.Ends.assign(cond.Starts.size(), 0);
    // Each pass removes one start with an end directly behind it, which brings the enclosing marks
    // together. "cond(cond(a)/;)/;" has the marks 1, 6, 14, 17: first 6 pairs with 14, then 1 with
    // 17, so Ends is {17, 14}. A pass that finds no pair while marks remain leaves paired false.
    while (paired && !marks.empty()) {
      paired = false;
      for (size_t i = 0; i + 1 < marks.size(); ++i) {
        if (marks[i].start >= 0 && marks[i + 1].start < 0) {
          cond.Ends[static_cast<size_t>(marks[i].start)] = marks[i + 1].pos;
          marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(i), marks.begin() + static_cast<std::ptrdiff_t>(i) + 2);
          paired = true;
          break;
        }
      }
    }
  }
  if (!paired) {
    cond.Starts.clear();
    cond.Ends.clear();
    ShowMsg(TranslateStr("Ошибка в операции условия:") + "\r\n" + text, 2);
    return false;
  }
  return true;
}

int FindWordSkipCond(const std::string& word, const std::string& text, const std::string& leftContext,
                     const std::string& rightContext) {
  TOperCond cond;
  if (!ParseCondOperators(text, cond)) return FindWordOutsideQuotes(word, text, leftContext, rightContext);
  // Here the caller asks for the end of the operator that opens the text. The general search would
  // fail on a nested one: in "cond(cond(a)/;)/;" it finds the inner end at 14, jumps behind 17 and
  // has nothing left.
  if (LowerCaseRu(text.substr(0, 4)) == "cond" && word == ";" && leftContext == "/") return cond.Ends[0];
  return SkipCondOperators(word, text, leftContext, rightContext, cond, FindWordOutsideQuotes);
}

int FindWordSkipCondBlock(const std::string& word, const std::string& text, const std::string& leftContext,
                          const std::string& rightContext) {
  TOperCond cond;
  if (!ParseCondOperators(text, cond)) return FindWordOutsideBlockCalls(word, text, leftContext, rightContext);
  // The finder works out the block calls anew for each tail it is given.
  return SkipCondOperators(word, text, leftContext, rightContext, cond, FindWordOutsideBlockCalls);
}

// Collects the openings from position from on, then lets each close cancel the nearest opening
// before it; the close that reaches the first opening is the match. In "((a)b)" from 1 the
// openings are 0 and 1: the close at 3 cancels 1, the close at 5 reaches 0, and 6 is returned.
int FindMatchingClose(const std::string& text, const std::string& openWord, const std::string& closeWord, int from) {
  if (from < 1) from = 1;
  if (static_cast<size_t>(from) > text.size() || openWord.empty() || closeWord.empty()) return 0;
  // Cutting the text here starts the quote count at from, so the opening word is taken to stand
  // outside quotes.
  const std::string t = LowerCaseRu(text.substr(static_cast<size_t>(from - 1)));
  const std::string open = LowerCaseRu(openWord), close = LowerCaseRu(closeWord);
  if (t.compare(0, open.size(), open) != 0) return 0;
  std::vector<size_t> opens;
  for (size_t at = OutsideQuotesFrom(open, t, 0, {}, {}); at != npos;
       at = OutsideQuotesFrom(open, t, at + open.size(), {}, {}))
    opens.push_back(at);
  for (size_t at = OutsideQuotesFrom(close, t, 0, {}, {}); at != npos;
       at = OutsideQuotesFrom(close, t, at + close.size(), {}, {})) {
    // The innermost opening still open before this close.
    auto it = std::lower_bound(opens.begin(), opens.end(), at);
    // The first opening is always at 0, so only a close found at that same place, as when both
    // words are equal, has none before it.
    if (it == opens.begin()) continue;
    --it;
    if (it == opens.begin()) return from + static_cast<int>(at);
    opens.erase(it);
  }
  return 0;
}

// Signs such as "-", "+", "*" and "_" are not in the list, so in "total-sum,x" the first delimiter
// is the comma, at position 10.
bool IsWordDelimiter(char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case ' ': case '!': case '"': case '&': case '\'': case '(':
    case ')': case ',': case '.': case '/': case ':': case ';': case '<': case '=': case '>':
    case '?': case '[': case '\\': case ']': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

bool FindWordDelimiter(const std::string& text, int& pos) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsWordDelimiter(text[i])) {
      pos = static_cast<int>(i) + 1;
      return true;
    }
  pos = 0;
  return false;
}

int LastPos(const std::string& text, const std::string& sub, bool caseSensitive) {
  std::string s = sub;
  // Each end loses one #0 at most; a sub that was nothing else is empty afterwards and gives 0
  // below.
  if (!s.empty() && s.front() == '\0') s.erase(0, 1);
  if (!s.empty() && s.back() == '\0') s.pop_back();
  if (s.empty() || Trim(text).empty() || text.size() < s.size()) return 0;
  size_t at = caseSensitive ? text.rfind(s) : LowerCaseRu(text).rfind(LowerCaseRu(s));
  return ToPos(at);
}

// Counts from the first character of the last occurrence to the end of the text: "bc" in "abcabc"
// is last at place 4, giving 6 - 4 = 2. Unlike LastPos it searches for sub as given, with any #0
// at its ends.
int LastPosFromEnd(const std::string& text, const std::string& sub, bool caseSensitive) {
  if (sub.empty() || Trim(text).empty()) return 0;
  size_t at = caseSensitive ? text.rfind(sub) : LowerCaseRu(text).rfind(LowerCaseRu(sub));
  return at == npos ? 0 : static_cast<int>(text.size() - at);
}

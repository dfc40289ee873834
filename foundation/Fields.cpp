/*
 * Cuts delimited text into fields and counts, extracts, joins, deletes and looks up those fields.
 * FindDelims locates the delimiters, and the counts and cuts rest on its positions, directly or
 * through CountFields and GetField. For a single-blank delimiter, GetField and SplitFields work on
 * a prepared copy in which quoted blanks may be swapped for a placeholder byte and runs collapsed;
 * the blanks are put back after cutting. CountFields and GetField call each other, but GetField
 * asks only for a plain count, so the recursion ends there. No state is kept between calls.
 */
#include "foundation/Fields.h"

#include <algorithm>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"

namespace {

// Starts (0-based) of the delimiter occurrences, left to right without overlap; with
// quoteAware an occurrence inside double quotes is passed over.
std::vector<size_t> FindDelims(const std::string& s, const std::string& delim, bool quoteAware) {
  std::vector<size_t> at;
  if (delim.empty()) return at;
  TQuoteScan quotes;
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, delim.size(), delim) == 0 && (!quoteAware || quotes.Outside())) {
      at.push_back(i);
      // The delimiter's own characters go through the scan too, so a quote inside the delimiter
      // still changes the state for what follows.
      for (char c : delim) quotes.Step(c);
      i += delim.size();
    } else {
      quotes.Step(s[i]);
      ++i;
    }
  }
  return at;
}

// Field k (1-based) of s, given the delimiter occurrences of s; empty beyond the end.
std::string PlainField(const std::string& s, const std::vector<size_t>& at, size_t delimLen, int k) {
  if (k < 1 || static_cast<size_t>(k) > at.size() + 1) return {};
  // For "a;b;c" the delimiters are at 1 and 3, so field 2 runs from 1 + 1 = 2 up to 3 and gives
  // "b".
  size_t start = k == 1 ? 0 : at[k - 2] + delimLen;
  size_t end = static_cast<size_t>(k) <= at.size() ? at[k - 1] : s.size();
  return s.substr(start, end - start);
}

// The smallest byte 1..255 that does not occur in the text, 0 when every one does.
char LowestAbsentByte(const std::string& text) {
  bool seen[256] = {};
  for (char c : text) seen[static_cast<unsigned char>(c)] = true;
  for (int b = 1; b < 256; ++b)
    if (!seen[b]) return static_cast<char>(b);
  return 0;
}

// Blank protection and blank collapsing, both only for the single-blank delimiter. Protection
// turns the blanks between double quotes into the placeholder, which RestoreBlanks undoes.
std::string PrepareBlankText(const std::string& text, const std::string& delim, bool collapseBlanks,
                             bool protectQuoted, char& placeholder) {
  placeholder = 0;
  if (delim != " ") return text;
  std::string s = text;
  if (protectQuoted) {
    // The byte must be absent from the text, or RestoreBlanks would also turn genuine occurrences
    // of it into blanks. When no byte is free the placeholder stays 0 and quoted blanks go on
    // separating fields.
    placeholder = LowestAbsentByte(s);
    if (placeholder != 0) {
      bool inside = false;
      for (char& c : s) {
        if (c == '"')
          inside = !inside;
        else if (inside && c == ' ')
          c = placeholder;
      }
    }
  }
  // Collapsing comes after protection: placeholders are not blanks, so runs between quotes keep
  // their length.
  if (collapseBlanks) s = CollapseBlanks(s, false);
  return s;
}

std::string RestoreBlanks(std::string s, char placeholder) {
  if (placeholder != 0) std::replace(s.begin(), s.end(), placeholder, ' ');
  return s;
}

std::string CaseKey(const std::string& s, bool caseSensitive) { return caseSensitive ? s : LowerCaseRu(s); }

}  // namespace

std::string CollapseBlanks(const std::string& text, bool keepOuter) {
  // Compared as unsigned, bytes from 128 up count as text and are not trimmed as if they were
  // negative.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  if (b == e) return keepOuter ? text : std::string();
  std::string mid;
  mid.reserve(e - b);
  // Reading text[i - 1] is safe at i = 0: the first character kept is above a blank, so the left
  // test already decides.
  for (size_t i = b; i < e; ++i)
    if (text[i] != ' ' || text[i - 1] != ' ') mid += text[i];
  return keepOuter ? text.substr(0, b) + mid + text.substr(e) : mid;
}

int CountFields(const std::string& text, const std::string& delim, bool wordMode, bool quoteAware) {
  if (text.empty()) return 0;
  if (text == delim) return 2;
  if (!wordMode) return 1 + static_cast<int>(FindDelims(text, delim, quoteAware).size());
  // Word mode: take the first field off the front until nothing is left.
  std::string s = Trim(text);
  int count = 0;
  while (!s.empty()) {
    bool protect = quoteAware && s.find('"') != std::string::npos;
    std::string first = GetField(s, delim, 1, true, protect, quoteAware, false);
    // The word goes together with the one character after it, so each pass shortens s even when
    // the word is empty, and the loop ends.
    s.erase(0, std::min(s.size(), first.size() + 1));
    s = Trim(s);
    ++count;
  }
  return count;
}

std::string GetField(const std::string& text, const std::string& delim, int n, bool collapseBlanks,
                     bool protectQuoted, bool quoteAware, bool toEnd) {
  if (text.empty()) return {};
  const int count = CountFields(text, delim, false, quoteAware);
  char placeholder = 0;
  const std::string s = PrepareBlankText(text, delim, collapseBlanks, protectQuoted, placeholder);
  // The last field is the last one of the text as prepared: collapsed runs of blanks and
  // protected quoted blanks no longer separate fields.
  if (n == -1) n = s == text ? count : CountFields(s, delim, false, quoteAware);
  if (n > count) return {};
  if (n <= 0) return toEnd ? delim + RestoreBlanks(s, placeholder) : std::string();
  // With the delimiter put in front, field n starts right after occurrence n, the first field
  // included. For "a;b" the text becomes ";a;b" with occurrences at 0 and 2, so field 2 starts at
  // 3.
  const std::string p = delim + s;
  const std::vector<size_t> at = FindDelims(p, delim, quoteAware);
  // The earlier check used the count of the raw text, which collapsing can lower: "a  b" counts 3
  // fields but leaves 2 once collapsed, so field 3 ends here as empty. An empty delimiter has no
  // occurrences and ends here too.
  if (at.size() < static_cast<size_t>(n)) return {};
  size_t start = at[n - 1] + delim.size();
  size_t end = (toEnd || at.size() == static_cast<size_t>(n)) ? p.size() : at[n];
  return RestoreBlanks(p.substr(start, end - start), placeholder);
}

std::string DeleteField(const std::string& text, const std::string& delim, int n, bool quoteAware) {
  if (text.empty()) return {};
  const int count = CountFields(text, delim, false, quoteAware);
  if (n == -1) n = count;
  // Tested before the count, so field 0 of a one-field text leaves it unchanged instead of
  // emptying it.
  if (n <= 0) return text;
  if (n > count || count == 1) return {};
  const std::vector<size_t> at = FindDelims(text, delim, quoteAware);
  std::string r = text;
  if (n < count) {
    size_t start = n == 1 ? 0 : at[n - 2] + delim.size();
    // Removes the field and the delimiter after it: for n = 2 in "a;b;c", two characters from
    // position 2, leaving "a;c". The last field has none after it, so the other branch cuts from
    // the delimiter before it.
    r.erase(start, at[n - 1] + delim.size() - start);
  } else {
    r.erase(at[n - 2]);
  }
  return r;
}

void SplitFields(const std::string& text, const std::string& delim, TStringList& list, int n,
                 bool collapseBlanks, bool protectQuoted, bool quoteAware) {
  if (text.empty()) return;
  char placeholder = 0;
  const std::string s = PrepareBlankText(text, delim, collapseBlanks, protectQuoted, placeholder);
  if (n == -1) n = CountFields(s, delim, delim == " ", quoteAware);
  // Positions refer to the prepared text, so fields must be cut from s, and blanks restored only
  // after the cut.
  const std::vector<size_t> at = FindDelims(s, delim, false);
  for (int k = 1; k <= n; ++k) list.Add(RestoreBlanks(PlainField(s, at, delim.size(), k), placeholder));
}

std::vector<std::string> SplitQuoteAware(const std::string& text, const std::string& delim) {
  const int count = CountFields(text, delim, false, true);
  std::vector<std::string> out;
  // Each GetField call scans the text again, so the cost grows with the length times the number of
  // fields.
  for (int i = 1; i <= std::max(count, 1); ++i) out.push_back(GetField(text, delim, i, false, false, true));
  return out;
}

std::string GetFieldRange(const std::string& text, const std::string& delim, int from, int to,
                          bool collapseBlanks, bool protectQuoted, bool quoteAware) {
  const int count = CountFields(text, delim, false, quoteAware);
  if (from > 0 && (to == -1 || (to != from && to == count)))
    return GetField(text, delim, from, collapseBlanks, protectQuoted, quoteAware, true);
  // Wider than int, so adding the count or the outside limit cannot overflow. With 5 fields, -2
  // becomes 4; a bound of 0 stays 0 and names an empty field before the first, so 0 to 2 of
  // "a;b;c" gives ";a;b".
  long long a = from, b = to;
  if (a < 0) a += count + 1;
  if (b < 0) b += count + 1;
  if (b < a) return {};
  // Fields before the first and past the last are empty; only so many of them are written.
  a = std::max(a, 1LL - MaxFieldsOutsideText);
  b = std::min(b, static_cast<long long>(count) + MaxFieldsOutsideText);
  // The limits can empty a range that lies wholly beyond them, such as one starting 200000 fields
  // past the last.
  if (b < a) return {};
  std::string r;
  for (long long k = a; k <= b; ++k) {
    if (k > a) r += delim;
    // Numbers outside the text must not reach GetField, which would read -1 as the last field.
    if (k >= 1 && k <= count)
      r += GetField(text, delim, static_cast<int>(k), collapseBlanks, protectQuoted, quoteAware, false);
  }
  return r;
}

int CountFieldsTrimmed(const std::string& text, const std::string& delim, int limit) {
  std::string t = limit < 0 ? text : text.substr(0, std::min(text.size(), static_cast<size_t>(limit)));
  // An empty delimiter would match at the end forever without shortening t.
  if (!delim.empty())
    while (t.size() >= delim.size() && t.compare(t.size() - delim.size(), delim.size(), delim) == 0)
      t.resize(t.size() - delim.size());
  int count = CountFields(t, delim, false, false);
  return count == 0 ? 1 : count;
}

int FieldIndexOf(const std::string& text, const std::string& word, const std::string& delim, bool caseSensitive) {
  const bool words = delim == " ";
  const int count = CountFields(text, delim, words, words);
  const std::string key = CaseKey(word, caseSensitive);
  for (int k = 1; k <= count; ++k) {
    // Words are taken as they were counted: runs of blanks collapsed, quoted phrases whole.
    std::string f = words ? GetField(text, delim, k, true, true, true, false) : GetField(text, delim, k);
    if (CaseKey(f, caseSensitive) == key) return k;
  }
  return 0;
}

bool HasField(const std::string& text, const std::string& delim, const std::string& word, bool caseSensitive) {
  if (text.empty()) return false;
  const std::string key = CaseKey(word, caseSensitive);
  // Unlike FieldIndexOf, a blank delimiter gets no word treatment: "a  b" has an empty middle
  // field here, so an empty word is found.
  const std::vector<size_t> at = FindDelims(text, delim, false);
  for (size_t k = 1; k <= at.size() + 1; ++k)
    if (CaseKey(PlainField(text, at, delim.size(), static_cast<int>(k)), caseSensitive) == key) return true;
  return false;
}

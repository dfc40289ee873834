/*
 * Breaks bracket-tag markup into parts at three levels: whole lines, the parameter list of a tag,
 * and the inline tags of a text. Parameters go through TagParamText, which finds the closing
 * bracket, and then SplitTagParams, which makes key and value pairs; ReadListTag turns these into
 * list records. WalkInlineTags moves left to right and drives the caller's sink, with a style
 * stack in between so that overlapping style tags still arrive properly nested. No state outlives
 * a call: results go into the caller's strings, lists and sink.
 */
#include "markup/MarkupScan.h"

#include <algorithm>

#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// Changes A to Z only and ignores the locale, so bytes of other alphabets pass unaltered.
char LowerLatin(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An entity reference at pos: "&" + letters and digits + ";" or "&#" + digits + ";" or
// "&#x" + hexadecimal digits + ";". Its length, or 0.
size_t EntityLength(const std::string& text, size_t pos) {
  // The caller has already seen the "&" at pos; it is not checked again here.
  size_t p = pos + 1;
  auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  size_t start = p;
  if (p < text.size() && text[p] == '#') {
    ++p;
    bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
    if (hex) ++p;
    // The digits are counted from here, so "&#;" and "&#x;" have none and are refused below.
    start = p;
    while (p < text.size() && (hex ? isHex(text[p]) : isDigit(text[p]))) ++p;
  } else {
    if (p >= text.size() || !isAlpha(text[p])) return 0;
    while (p < text.size() && (isAlpha(text[p]) || isDigit(text[p]))) ++p;
  }
  // At most 32 characters may stand between the prefix and the ";". For "&amp;" at 0, start is 1
  // and p stops at 4, so the length is 5.
  if (p == start || p >= text.size() || text[p] != ';' || p - start > 32) return 0;
  return p + 1 - pos;
}

// The position after the ")" that closes the "(" before from (nested pairs counted), or npos.
size_t MatchingParen(const std::string& text, size_t from) {
  // The opening bracket lies before from, so one level is already open. In "a(b)c)" read from 0
  // the depth goes 2, 1, 0 and the result is 6. Quotes have no meaning here, unlike in
  // TagParamText.
  int depth = 1;
  for (size_t p = from; p < text.size(); ++p) {
    if (text[p] == '(') ++depth;
    if (text[p] == ')' && --depth == 0) return p + 1;
  }
  return std::string::npos;
}

// The open styles of a text, innermost last; they reach the sink balanced.
class TStyleStack {
 public:
  explicit TStyleStack(TInlineSink& sink) : sink_(sink) {}
  void Open(char s) {
    open_.push_back(s);
    sink_.Open(s);
  }
  // Closes s and every style opened after it, then opens those again; nothing when s is not open.
  void Close(char s) {
    // The search runs from the innermost style outwards, so when s is open twice the inner one is
    // closed.
    const auto it = std::find(open_.rbegin(), open_.rend(), s);
    if (it == open_.rend()) return;
    // Turns the reverse iterator into an index. With i, b, u open, Close('b') gets at = 1: u and b
    // are closed, the stack shrinks to i, and u is opened again.
    const size_t at = static_cast<size_t>(open_.rend() - it) - 1;
    // Copied before the resize below drops these entries.
    const std::vector<char> above(open_.begin() + static_cast<long>(at) + 1, open_.end());
    for (size_t k = open_.size(); k > at; --k) sink_.Close(open_[k - 1]);
    open_.resize(at);
    for (char a : above) Open(a);
  }
  void CloseAll() {
    while (!open_.empty()) {
      sink_.Close(open_.back());
      open_.pop_back();
    }
  }

 private:
  TInlineSink& sink_;
  std::vector<char> open_;
};

}  // namespace

// A tab makes the line non-blank, since only the space character counts.
bool IsBlankMarkupLine(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// Only the line is folded to lower case, so tag must be passed in lower case.
bool StartsWithTag(const std::string& line, const char* tag) {
  size_t k = 0;
  for (; tag[k]; ++k)
    if (k >= line.size() || LowerLatin(line[k]) != tag[k]) return false;
  return true;
}

// An "empty" line here has length 0; a line of blanks is returned even with skipEmpty.
std::string NextLineText(const std::vector<std::string>& lines, size_t i, bool skipEmpty) {
  for (size_t k = i + 1; k < lines.size(); ++k)
    if (!skipEmpty || !lines[k].empty()) return lines[k];
  return std::string();
}

// i may equal the number of lines, which gives the last line; anything beyond gives an empty text.
std::string PrevLineText(const std::vector<std::string>& lines, size_t i) {
  return i == 0 || i > lines.size() ? std::string() : lines[i - 1];
}

bool BeginsWithShortTag(const std::string& line) { return line.size() >= 3 && line[0] == '[' && line[2] == ']'; }

bool IsListTagLine(const std::string& line) {
  return StartsWithTag(line, "[l]") || StartsWithTag(line, "[/l]") || StartsWithTag(line, "[lh]") ||
         StartsWithTag(line, "[li]");
}

std::string LineTag(const std::string& line, bool inList, std::string& rest) {
  rest = line;
  if (inList) {
    if (!IsListTagLine(line)) return std::string();
    // The "]" is certain to be found, because each tag accepted by IsListTagLine contains one.
    // "[LI] text" gives the tag "[li]" and the rest " text".
    const size_t close = line.find(']');
    rest = line.substr(close + 1);
    std::string tag = line.substr(0, close + 1);
    for (char& c : tag) c = LowerLatin(c);
    return tag;
  }
  for (const char* t : {"[h]", "[p]", "[t]", "[f]", "[g]", "[l]"}) {
    if (StartsWithTag(line, t)) {
      // Each tag in the list above is three characters long; a longer one would need its own
      // length here, as "[/f]" has below.
      rest = line.substr(3);
      return t;
    }
  }
  if (StartsWithTag(line, "[/f]")) {
    rest = line.substr(4);
    return "[/f]";
  }
  return std::string();
}

std::vector<std::string> PreformatEndsApart(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  bool pre = false;
  for (const std::string& line : lines) {
    if (StartsWithTag(line, "[/f]")) {
      pre = false;
      out.push_back(line);
      continue;
    }
    // Set before the end test, so that "[f]code[/f]" on one line becomes "[f]code" and "[/f]".
    if (StartsWithTag(line, "[f]")) pre = true;
    const std::string text = TrimRight(line);
    // Trailing blanks are trimmed for this test and from a line that is split; other lines are
    // passed on untouched.
    if (pre && text.size() > 4 && StartsWithTag(text.substr(text.size() - 4), "[/f]")) {
      out.push_back(text.substr(0, text.size() - 4));
      out.push_back("[/f]");
      pre = false;
      continue;
    }
    out.push_back(line);
  }
  return out;
}

std::vector<TTagParam> SplitTagParams(const std::string& text) {
  std::vector<std::string> items;
  std::string cur;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (!cur.empty()) items.push_back(cur);
      cur.clear();
      continue;
    }
    // Quote characters stay in the item for now and are taken off the value below. An unclosed
    // quote therefore draws the remaining text into one item.
    cur += c;
  }
  if (!cur.empty()) items.push_back(cur);
  std::vector<TTagParam> params;
  for (const std::string& item : items) {
    TTagParam p;
    const size_t eq = item.find('=');
    // Without "=" the whole item becomes the key and the value stays empty. Only the first "="
    // divides, so url=a?x=1 keeps a?x=1 as its value.
    p.Key = LowerAscii(item.substr(0, eq));
    if (eq != std::string::npos) p.Value = item.substr(eq + 1);
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (p.Value.size() >= 2 && p.Value.front() == '"' && p.Value.back() == '"')
      p.Value = p.Value.substr(1, p.Value.size() - 2);
    p.Value = DropTrailingCRLF(p.Value);
    p.Blank = p.Value.empty() || p.Value == " ";
    params.push_back(p);
  }
  return params;
}

bool TagParamText(const std::string& text, std::string& params, std::string& trailing) {
  params.clear();
  trailing.clear();
  const size_t open = text.find('(');
  if (open == std::string::npos) {
    // A missing "(" is no error: there are no parameters and all of text is trailing.
    trailing = text;
    return true;
  }
  bool quoted = false;
  for (size_t p = open + 1; p < text.size(); ++p) {
    if (text[p] == '"') quoted = !quoted;
    if (!quoted && text[p] == ')') {
      params = Trim(text.substr(open + 1, p - open - 1));
      trailing = text.substr(p + 1);
      return true;
    }
  }
  return false;
}

std::string MissingBracketMessage(const std::string& tag, const std::string& line) {
  return TranslateStr("Нет закрывающей скобки в списке параметров тега ") + tag + "(...):" + "\r\n" + line;
}

std::string ParamErrorMessage(const std::string& value) {
  return TranslateStr("Ошибка в задании параметра: ") + value;
}

void ReportExportError(const std::string& text) { ShowMsg(text, 2); }

std::string ResolveMarkupFile(const std::string& name, const std::string& baseDir) {
  // A leading "/" marks a full path, which is kept, as is a name without a folder to join it to.
  if (name.empty() || name[0] == '/' || baseDir.empty()) return name;
  return baseDir + (baseDir.back() == '/' ? "" : "/") + name;
}

bool ReadListTag(const std::string& text, const std::string& line, std::vector<TMarkupList>& lists,
                 std::string& error) {
  // Remembers the depth on entry, so that settings of this tag cannot alter an outer list already
  // on the stack.
  const size_t before = lists.size();
  std::string params, trailing;
  bool ok = TagParamText(text, params, trailing);
  if (!ok) error = MissingBracketMessage("[l]", line);
  // After a missing bracket the loop gets no items, yet the code below still opens a default list.
  for (const TTagParam& p : ok ? SplitTagParams(params) : std::vector<TTagParam>()) {
    if (p.Key == "type") {
      TMarkupList l;
      if (!p.Blank && (!IsDigits(p.Value) || p.Value.size() > 1)) {
        error = ParamErrorMessage(p.Value);
        ok = false;
        break;
      }
      if (!p.Blank) l.Type = p.Value[0] - '0';
      // Each "type" pushes a list of its own, and later items apply to the latest one.
      lists.push_back(l);
      continue;
    }
    if (lists.size() == before) continue;  // no list opened by this tag yet
    TMarkupList& l = lists.back();
    const std::string value = p.Blank ? std::string() : p.Value;
    // A blank delimiter falls back to ".". A marker length takes one or two digits: "12" gives 12,
    // while "100" gives 3.
    if (p.Key == "lidelim") l.Delim = p.Blank ? "." : p.Value;
    else if (p.Key == "liposit") l.Posit = value;
    else if (p.Key == "lilength") l.MarkerLength = IsDigits(value) && value.size() < 3 ? std::stoi(value) : 3;
    else if (p.Key == "lhstyle") l.HeadStyle = value;
    else if (p.Key == "lhsize") l.HeadSize = value;
    else if (p.Key == "liurl") {
      l.Url = value;
      l.UrlGiven = true;
    }
  }
  // Whatever the result, the caller finds at least one more list than before and can pair it with
  // a closing tag.
  if (lists.size() == before) lists.emplace_back();
  return ok;
}

bool WalkInlineTags(const std::string& text, TInlineSink& sink, bool links, std::string* badTag) {
  TStyleStack styles(sink);
  // These tags match in lower case only, as the comparison below does not fold letters.
  static const struct {
    const char* Tag;
    char Style;
    bool Opens;
  } kStyleTags[] = {{"[i]", 'i', true},   {"[/i]", 'i', false}, {"[b]", 'b', true},
                    {"[/b]", 'b', false}, {"[u]", 'u', true},   {"[/u]", 'u', false}};
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (c == '&' && sink.KeepsEntities()) {
      // An "&" that starts no valid reference falls through and is sent as an ordinary character.
      if (const size_t n = EntityLength(text, p)) {
        sink.Entity(text.substr(p, n));
        p += n;
        continue;
      }
    }
    if (c != '[') {
      sink.Char(c);
      ++p;
      continue;
    }
    // A space field: "[", one or more blanks, "]".
    size_t q = p + 1;
    while (q < text.size() && text[q] == ' ') ++q;
    // "[]" has no blank inside and stays ordinary text, while "[   ]" gives three spaces.
    if (q > p + 1 && q < text.size() && text[q] == ']') {
      sink.Nbsp(static_cast<int>(q - p - 1));
      p = q + 1;
      continue;
    }
    bool matched = false;
    for (const auto& t : kStyleTags) {
      const size_t len = std::char_traits<char>::length(t.Tag);
      if (text.compare(p, len, t.Tag) != 0) continue;
      p += len;
      matched = true;
      // An opening tag with nothing after it styles nothing.
      if (t.Opens && p < text.size()) styles.Open(t.Style);
      if (!t.Opens) styles.Close(t.Style);
      break;
    }
    if (matched) continue;
    if (text.compare(p, 4, "[br]") == 0) {
      sink.Break();
      p += 4;
      continue;
    }
    if (links && (text.compare(p, 5, "[hp](") == 0 || text.compare(p, 5, "[hm](") == 0 ||
                  text.compare(p, 5, "[mr](") == 0)) {
      const std::string kind = text.substr(p + 1, 2);
      // The search starts just behind the "(", which is the fifth character of the tag.
      const size_t end = MatchingParen(text, p + 5);
      if (end == std::string::npos) {
        styles.CloseAll();
        if (badTag) *badTag = "[" + kind + "]";
        return false;
      }
      // end lies behind the ")", hence the minus one. "[hp](a b c)" gives the name "a" and the
      // text "b c".
      const std::string param = text.substr(p + 5, end - 1 - (p + 5));
      const size_t blank = param.find(' ');
      const std::string name = param.substr(0, blank);
      const std::string rest = blank == std::string::npos ? std::string() : param.substr(blank + 1);
      // A link with empty brackets is consumed without reaching the sink.
      if (!param.empty()) sink.Link(kind, name, rest, p > 0 && text[p - 1] == '#');
      p = end;
      continue;
    }
    // A "[" that begins no known tag is plain text; only this one character is consumed, and the
    // walk resumes right after it.
    sink.Char(c);
    ++p;
  }
  styles.CloseAll();
  return true;
}

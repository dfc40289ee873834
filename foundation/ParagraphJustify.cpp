#include "foundation/ParagraphJustify.h"

#include <algorithm>
#include <string_view>

#include "foundation/Fields.h"
#include "foundation/Hyphenation.h"
#include "foundation/TextHelpers.h"

int JustifyMarkerKind = MarkerNone;
int LineMarkerKind = MarkerNone;

namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }

// The end of the word that starts at from: the first blank outside double quotes.
size_t QuotedWordEnd(std::string_view s, size_t from) {
  bool quoted = false;
  size_t i = from;
  for (; i < s.size(); ++i) {
    if (s[i] == '"')
      quoted = !quoted;
    else if (s[i] == ' ' && !quoted)
      break;
  }
  return i;
}

bool IsMarkerLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         static_cast<unsigned char>(c) >= 192;
}

// At least one blank after what the prefix holds, and as many more as reach the column: a marker
// or term too long for its place pushes the text to the right instead of losing characters or
// running into it.
void PadToColumn(std::string& prefix, int column) {
  prefix += ' ';
  if (static_cast<int>(prefix.size()) < column) prefix.append(static_cast<size_t>(column) - prefix.size(), ' ');
}

// What a call works on: the prefix (indent, or list marker and blanks up to the hanging column),
// the words (single blanks between them, none at the ends) and the columns left for them.
struct LineStart {
  std::string prefix;
  std::string words;
  size_t room = 1;
  int hang = -1;  // the hanging column that the carry of a list line starts at; -1 for paragraphs
};

// Moves the list marker at the start of words into the prefix (which holds listIndent blanks).
void TakeMarker(LineStart& ls, int kind, int length, int listIndent, int dashOffset, int hangColumn) {
  std::string& words = ls.words;
  size_t textFrom;
  if (kind == MarkerTermDash && words[0] != '-') {
    // "Term - text": the term stays, its dash at listIndent + dashOffset when that is set.
    ls.prefix += TrimRightView(std::string_view(words).substr(0, static_cast<size_t>(length) - 1));
    if (dashOffset > 0)
      PadToColumn(ls.prefix, listIndent + dashOffset);
    else
      ls.prefix += ' ';
    ls.prefix += '-';
    textFrom = static_cast<size_t>(length);
  } else if (kind == MarkerDash || kind == MarkerTermDash) {
    ls.prefix += '-';
    textFrom = words.find('-') + 1;
  } else {
    textFrom = std::min(words.find(' '), words.size());
    ls.prefix.append(words, 0, textFrom);
  }
  PadToColumn(ls.prefix, hangColumn);
  words = TrimLeft(std::string_view(words).substr(textFrom));
}

// Builds the prefix and the words for the line kind; false when a list line of another marker
// kind must come back unchanged.
bool StartLine(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset, int textOffset,
               int lineKind, const std::string& carry, LineStart& ls) {
  ls.words = CollapseBlanks(carry.empty() ? text : carry + " " + text, false);
  listIndent = std::max(listIndent, 0);
  const int hangColumn = listIndent + std::max(textOffset, 0);
  if (lineKind == JustifyLineFirst) {
    ls.prefix = Blanks(firstIndent);
  } else if (lineKind == JustifyLineListFirst) {
    int kind = MarkerNone;
    const int length = ParseListMarker(ls.words, 1, kind);
    if (length > 0) LineMarkerKind = kind;
    if (LineMarkerKind != JustifyMarkerKind) return false;
    if (length > 0) {
      ls.prefix = Blanks(listIndent);
      TakeMarker(ls, kind, length, listIndent, dashOffset, hangColumn);
    } else {
      ls.prefix = Blanks(hangColumn);  // no marker of its own: it goes on the item before
    }
    ls.hang = hangColumn;
  } else if (lineKind == JustifyLineListNext) {
    if (LineMarkerKind != JustifyMarkerKind) return false;
    ls.prefix = Blanks(hangColumn);
    ls.hang = hangColumn;
  }
  ls.room = static_cast<size_t>(std::max(width - static_cast<int>(ls.prefix.size()), 1));
  return true;
}

// The words left for the next line; those of a list line start at the hanging column.
std::string CarryOf(const LineStart& ls, std::string_view rest) {
  if (rest.empty()) return {};
  return ls.hang >= 0 ? Blanks(ls.hang) + std::string(rest) : std::string(rest);
}

// Words that fit the room: the full line, the spread one, or the carry.
void ShortLine(const LineStart& ls, bool spread, std::string& carry, std::string& line) {
  carry.clear();
  if (ls.words.empty()) {
    // A list marker without text keeps its place; an indent alone is nothing.
    std::string marker = TrimRight(ls.prefix);
    (spread ? line : carry) = marker;
  } else if (ls.words.size() == ls.room) {
    line = ls.prefix + ls.words;
  } else if (spread) {
    line = ls.prefix + SpreadWords(ls.words, static_cast<int>(ls.room));
  } else {
    carry = ls.prefix + ls.words;
  }
}

// The first word alone, longer than the room: a line of its own, so that it is never carried
// again and the paragraph ends.
void LoneWordLine(const LineStart& ls, std::string& carry, std::string& line) {
  const size_t end = ls.words.find(' ');
  line = ls.prefix + ls.words.substr(0, end);
  carry = CarryOf(ls, end == std::string::npos ? std::string_view() : std::string_view(ls.words).substr(end + 1));
}

// The words end right at the room: the line takes them as they stand. Otherwise false, and last
// receives the blank in front of the word that crosses the room (npos when it is the first).
bool CutAtRoom(const LineStart& ls, std::string& carry, std::string& line, size_t& last) {
  const std::string& words = ls.words;
  if (words[ls.room] == ' ') {
    line = ls.prefix + words.substr(0, ls.room);
    carry = CarryOf(ls, std::string_view(words).substr(ls.room + 1));
    return true;
  }
  last = words.rfind(' ', ls.room);
  return false;
}

// The words before the blank at last spread over the line, the rest carried.
void SpreadBefore(const LineStart& ls, size_t last, std::string& carry, std::string& line) {
  line = ls.prefix + SpreadWords(ls.words.substr(0, last), static_cast<int>(ls.room));
  carry = CarryOf(ls, std::string_view(ls.words).substr(last + 1));
}

}  // namespace

int ParseListMarker(const std::string& text, int from, int& kind) {
  kind = MarkerNone;
  if (from < 1 || static_cast<size_t>(from) > text.size()) return 0;
  std::string_view s = std::string_view(text).substr(static_cast<size_t>(from) - 1);
  std::string_view first = s.substr(0, QuotedWordEnd(s, 0));
  if (first.empty()) return 0;
  size_t secondFrom = first.size();
  while (secondFrom < s.size() && s[secondFrom] == ' ') ++secondFrom;
  const bool dashFollows = s.substr(secondFrom, QuotedWordEnd(s, secondFrom) - secondFrom) == "-";

  if (first.size() >= 3 && first.front() == '[' && first.back() == ']' &&
      IsDigits(std::string(first.substr(1, first.size() - 2)))) {
    kind = MarkerBracketed;
    return static_cast<int>(first.size());
  }
  if (!dashFollows)
    while (!first.empty() && first.back() != '.' && first.back() != ')' && first.back() != '-')
      first.remove_suffix(1);
  if (first.empty()) return 0;
  if (first == "-") {
    kind = MarkerDash;
    return 1;
  }
  const char last = first.back();
  if ((last != '.' && last != ')') || first.size() >= 6) {
    if (!dashFollows) return 0;
    kind = MarkerTermDash;
    return static_cast<int>(secondFrom) + 1;
  }
  // "." or ")" alone is punctuation, not a marker.
  if (first.size() < 2) return 0;
  for (size_t i = 0; i + 1 < first.size(); ++i)
    if (!IsMarkerLetterOrDigit(first[i])) return 0;
  const unsigned char c = static_cast<unsigned char>(first[0]);
  int step;
  if (c >= '0' && c <= '9')
    step = 0;
  else if (c >= 'A' && c <= 'Z')
    step = 1;
  else if (c >= 'a' && c <= 'z')
    step = 2;
  else
    step = c < 224 ? 3 : 4;
  kind = (last == '.' ? MarkerDigitDot : MarkerDigitParen) + step;
  return static_cast<int>(first.size());
}

std::string SpreadWords(const std::string& words, int width) {
  const int length = static_cast<int>(words.size());
  const int gaps = static_cast<int>(std::count(words.begin(), words.end(), ' '));
  if (gaps == 0 || length >= width) return words;
  const int extra = width - length, each = extra / gaps, more = extra % gaps;
  std::string result;
  result.reserve(static_cast<size_t>(width));
  int gap = 0;
  for (char c : words) {
    if (c != ' ') {
      result += c;
      continue;
    }
    result.append(static_cast<size_t>(1 + each + (gap >= gaps - more ? 1 : 0)), ' ');
    ++gap;
  }
  return result;
}

namespace {

// Both cutters: hyphenate breaks the word that crosses the width at a hyphenation place.
void CutLine(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset, int textOffset,
             int lineKind, std::string& carry, bool spreadShort, bool hyphenate, std::string& line) {
  line.clear();
  LineStart ls;
  if (!StartLine(text, width, firstIndent, listIndent, dashOffset, textOffset, lineKind, carry, ls)) {
    line = text;
    return;
  }
  if (ls.words.size() <= ls.room) {
    ShortLine(ls, spreadShort, carry, line);
    return;
  }
  size_t last;
  if (CutAtRoom(ls, carry, line, last)) return;
  // The word that crosses the room gives the line as many of its syllables as leave a column
  // for the "-".
  const std::string& words = ls.words;
  const size_t wordFrom = last == std::string::npos ? 0 : last + 1;
  size_t take = 0;
  if (hyphenate) {
    const size_t wordEnd = std::min(words.find(' ', wordFrom), words.size());
    for (size_t place : HyphenPlaces(std::string_view(words).substr(wordFrom, wordEnd - wordFrom))) {
      if (wordFrom + place >= ls.room) break;
      take = place;
    }
  }
  if (take > 0) {
    line = ls.prefix + SpreadWords(words.substr(0, wordFrom + take) + "-", static_cast<int>(ls.room));
    carry = CarryOf(ls, std::string_view(words).substr(wordFrom + take));
  } else if (last != std::string::npos) {
    SpreadBefore(ls, last, carry, line);
  } else {
    LoneWordLine(ls, carry, line);
  }
}

}  // namespace

void JustifyParagraphLine(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset,
                          int textOffset, int lineKind, std::string& carry, bool spreadShort, std::string& line) {
  CutLine(text, width, firstIndent, listIndent, dashOffset, textOffset, lineKind, carry, spreadShort, false, line);
}

void JustifyParagraphLineHyph(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset,
                              int textOffset, int lineKind, std::string& carry, std::string& line) {
  // Short texts wait, unless the new line alone is as long as the width (a line already laid
  // out, its blanks spread): it is spread again rather than joined to the next.
  const bool spreadShort = text.size() >= static_cast<size_t>(std::max(width, 0));
  CutLine(text, width, firstIndent, listIndent, dashOffset, textOffset, lineKind, carry, spreadShort, true, line);
}

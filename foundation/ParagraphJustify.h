#pragma once
// Justification of paragraph and list lines for the editor (Ctrl+F8, and Ctrl+F9 with
// hyphenation). The editor feeds the lines of a paragraph one at a time with the carry of the
// call before; each call gives at most one line of the full width, its words spread by blanks,
// and keeps what did not fit in the carry. Texts are Windows-1251.
//
// Columns of a list item (all counted from 0):
//
//   <listIndent blanks><marker> <blanks up to the hanging column>text of the first line ...
//   <blanks up to the hanging column>text of the further lines ...
//
// The hanging column is listIndent + textOffset. A "Term - text" item (marker kind 2) with a
// dashOffset puts its dash at column listIndent + dashOffset, so the dashes of a glossary align.
#include <string>

// Kinds of list markers (ParseListMarker).
constexpr int MarkerNone = 0;
constexpr int MarkerDash = 1;         // "-" alone
constexpr int MarkerTermDash = 2;     // a term followed by the word "-"
constexpr int MarkerDigitDot = 3;     // "1."; then 4 "A.", 5 "a.", 6 "Б.", 7 "б."
constexpr int MarkerDigitParen = 8;   // "1)"; then 9 "A)", 10 "a)", 11 "Б)", 12 "б)"
constexpr int MarkerBracketed = 13;   // "[12]"

// The marker kind of the list being formatted (the editor sets it from its template line) and
// the kind of the marker found at the start of the current list item (the cutters set it). List
// lines are formatted only while the two are equal.
extern int JustifyMarkerKind;
extern int LineMarkerKind;

// Line kinds handed to the cutters.
constexpr int JustifyLineOrdinary = 0;
constexpr int JustifyLineFirst = 1;      // the first line of a paragraph: firstIndent blanks before it
constexpr int JustifyLineListNext = 2;   // a further line of a list item: at the hanging column
constexpr int JustifyLineListFirst = 3;  // the first line of a list item: it begins with its marker

// The list marker at the start of text[from..] (from counts from 1): its length (for kind 2 the
// place of its dash, which is the length of "Term -"), 0 when there is none; kind receives the
// marker's kind (MarkerNone with 0). The first word must start right at from; blanks inside
// double quotes do not end a word.
int ParseListMarker(const std::string& text, int from, int& kind);

// Produces at most one line from carry + " " + text (blanks collapsed): line is empty when the
// words do not fill one yet, and carry then holds them; otherwise line is the justified line and
// carry the words left over (for list lines already set at the hanging column). When the words
// are too few: with spreadShort they are spread to the width all the same, without they wait.
// A word longer than the room of a line stands on a line of its own, uncut and unspread.
// A list line (kinds 2 and 3) of a marker kind other than JustifyMarkerKind comes back as line,
// unchanged, and carry is left alone.
void JustifyParagraphLine(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset,
                          int textOffset, int lineKind, std::string& carry, bool spreadShort, std::string& line);

// The same, breaking the word that crosses the width at a hyphenation place ("-" ends the line
// there); a word without such a place moves to the next line whole. Short texts wait, unless the
// new text alone is as long as the width: then the line is spread.
void JustifyParagraphLineHyph(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset,
                              int textOffset, int lineKind, std::string& carry, std::string& line);

// The words of a text (single blanks between them) spread to width: with n words every gap gets
// (width - length) div (n - 1) more blanks and the last (width - length) mod (n - 1) gaps one
// more. One word, or a text not shorter than the width, stays as it is.
std::string SpreadWords(const std::string& words, int width);

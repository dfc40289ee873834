#pragma once
// Line breaking of marked-up text: the words of a paragraph, heading or list item as tokens
// (each with the style tags taken out of it, its style and its measured width), and the lines
// built from them to a width. Every laid-out line is special-set text complete in itself: the
// styles that cross a line end are closed on it and opened again on the next, formulas are never
// split, so each line can be measured and drawn alone.
//
// Widths are pixels of the canvas given. A positive width fills lines of at most that width and
// justifies the full ones by widening their gaps; a negative width stretches the whole text, one
// line, to the width's absolute value.
#include <QPaintDevice>
#include <string>
#include <vector>

#include "foundation/StringList.h"
#include "typeset/SpecMeasure.h"

// One word of a paragraph.
struct SpecToken {
  std::string Text;       // the word's markup without the tags below
  int Width = 0;          // pixels
  std::string OpenTags;   // "", "[i]", "[b]", "[u]", a combined pair, or "[s]" for a formula word
  std::string CloseTags;  // "", "[/i]", ..., a combined pair, or "[/s]"
  std::string StyleCode = "0";  // the style in force for the word, "0" ... "6"
  std::string Gap;        // the blanks written after the word (empty: glued to the next word)
  bool IndentToken = false;  // the paragraph indent of AbzSize blanks
  bool FillsLine = false;    // a piece of a cut word as wide as a line holds: its line ends with it
};

// Cuts the paragraph's lines into tokens; rewrites lines in place where a formula or a forced
// break must start a word of its own; registers the links it meets. widthSign < 0 is the
// justify mode (one line); headingLevel 1 ... 3 for a run-in heading title.
std::vector<SpecToken> SpecWordTokens(const QPaintDevice* canvas, const std::string& fontName, int size,
                                      int headingLevel, bool firstLineIndent, int widthSign, int blankWidth,
                                      TStringList& lines);

// A link word (one link tag) that does not fit the room left on its line cut at a blank of its
// text, as text breaks between its words: token keeps the words up to the last blank after
// which it is at most room pixels wide, rest gets the others as
// a link of its own, registered to the same target (each piece of the link is an area of its
// own). False, and nothing changed, when the word is not such a link or not even its first word
// fits.
bool SplitSpecLinkToken(const QPaintDevice* canvas, const std::string& fontName, int size, int room, SpecToken& token,
                        SpecToken& rest);
// A word that no line of width pixels can hold, cut at the edge of the room left on its line:
// token keeps the longest head (one character at least) that is at most room pixels wide, rest
// the other characters. A link word is cut only in the first word of its text, when that word
// alone is wider than a line; the rest is a link of its own, registered to the same target, and
// rest holds it alone. A plain word is cut only when it holds no tag, and where hyphenation is on
// (NoHyphenation unset) at the last syllable whose head fits with its hyphen; a word with
// syllables none of which fits behind other words (room less than width) is not cut there. Its
// rest is cut on at once: rest holds the pieces that each fill a whole line (FillsLine, cut as the
// head is, at the line's full width) and last what is left, which a line holds (or which cannot
// be cut, its width then only as far as it was measured, past the line's). Cutting a word takes
// time in proportion to its length: each cut measures no more of the word than its line reaches.
// False, and nothing changed, for a formula, the indent, a word that a line can hold, or when not
// even one character fits.
bool CutSpecWideWord(const QPaintDevice* canvas, const std::string& fontName, int size, int width, int room,
                     SpecToken& token, std::vector<SpecToken>& rest);

// Appends the laid-out lines of the text lines to lines (an empty or blank text gives one line
// " "). headingLevel is added to the size of a run-in heading title; firstLineIndent asks for an
// indent of AbzSize blanks before the first word.
void BreakSpecLines(const QPaintDevice* canvas, const std::string& fontName, int size, int headingLevel,
                    bool firstLineIndent, int width, TStringList& lines, TStringList& textLines);

// The alignment marks of a line of text: "[ml]" centres it, "[fl]" spreads it over the width (a
// line of one word: the word at the right edge), and "[sp](0)" + a pattern + "[fl]" is a leader,
// as many copies of the pattern as fill the room between the words in front of it and those
// after it. Each acts on the whole line it stands in, wherever it stands there, in every kind of
// line: paragraphs, plain lines, list items, the lines of a drawing frame, table cells.
bool SpecHoldsAlignMark(const std::string& text);
// The line with the marks of each of its pieces (between forced breaks "[br]") at the end of that
// piece's text, before its closing "[/p]", one of each kind, where the line breaker takes them
// for its whole line; the words a mark stood between keep one blank between them. centreToo
// false leaves "[ml]" where it stands (a heading, whose title takes it). A leader's "[sp](0)"
// glued to a word in front of it gets a blank before it, which the tag glues again.
//
//   [ml]Ещё одна строка                 ->  Ещё одна строка[ml]
//   [pp]Введение [sp](0). [fl] 3[/p]    ->  [pp]Введение [sp](0). 3[fl][/p]
std::string SpecAlignMarksAtLineEnd(const std::string& line, bool centreToo);
// The pattern of a leader: the characters after its "[sp](0)" up to a blank or a mark; empty for
// a line without one.
std::string SpecLeaderPattern(const std::string& text);
// A line holding alignment marks set on one line width pixels of the canvas wide: centred,
// spread or its leader filled, the marks gone; a line too long for the width keeps every word,
// from the width's left edge on (a caller that must keep it inside breaks it first:
// SpecWrappedLines). The one rule of the marks for every line set alone at a width
// (a paragraph's leader line, a frame's line, a list item's text, a table cell's line).
std::string SpecAlignedLine(const QPaintDevice* canvas, const std::string& fontName, int size, const std::string& text,
                            int width, bool firstLineIndent = false);
// A line of text set within width pixels: a line wider than that broken into lines that each
// fit, its words filled in as a paragraph's are but every gap kept as it is (every word kept; a
// word wider than the width cut, a style crossing a line end closed and opened again), each line
// ending with the alignment marks the text holds (moved to its end), so that each is set alone by
// them (a leader's pattern and its page number stay on the last). A line that fits comes back
// alone, as it stands. The links of the text are registered as the line breaker registers them.
std::vector<std::string> SpecWrappedLines(const QPaintDevice* canvas, const std::string& fontName, int size,
                                          const std::string& text, int width);

#pragma once
// The inline markup of the special set: styles, formulas, blank counts, sizes, shifts, colours
// and line breaks inside the text of a line. Every measuring and drawing step cuts a line into
// runs of one style and one colour here; the line breaker, the list and heading code and the
// editor's windows rewrite marked-up text with the same operations. Texts are Windows-1251;
// positions are 1-based. Nothing here reports to the user: a tag without its partner or its
// ")" is handled by the rules below or left in the text as it stands.
//
// A styled run is a piece of text with one style code, as decimal text:
//   "0" plain, "1" italic, "2" bold, "3" underline, "4" italic+underline, "5" italic+bold,
//   "6" bold+underline, "9" formula (the text of a "[s]" ... "[/s]" span).
// Runs come as two parallel lists, the texts and their codes; colours as a third list of names.
#include <string>

#include "foundation/StringList.h"

// A "[sp](N)" whose count is longer than this many digits stays in the text as it is: no page
// line is that wide, and a count of billions must not fill the memory.
constexpr int MaxSpacingDigits = 4;

// Clears both lists and fills them with the runs of the line ("[sp](N)" expanded to blanks,
// "[" + blanks + "]" to its blanks, the style, formula and paragraph tags taken out). True when
// the line held styled or formula text or a bracketed blank sequence; otherwise the line is one
// run of code "0".
bool SplitStyledRuns(const std::string& line, TStringList& runs, TStringList& codes);

// Splits the runs further at "[cl](" name ")" tags, removes the tags and fills colours (cleared
// first) with one colour name per run ("none": no colour of its own). The line starts in the
// colour SpecColourName. True when any "[cl](" occurred.
bool SplitColourRuns(TStringList& runs, TStringList& codes, TStringList& colours);

// Without keepStyles, every "[i]", "[b]", "[u]", "[/i]", "[/b]", "[/u]" removed; always every
// "[cl](" ... ")" tag.
std::string StripStyleTags(const std::string& text, bool keepStyles);

// Every "[sp](N)" replaced by N copies of the filler.
std::string ExpandSpacingTags(const std::string& text, const std::string& filler);
// The text cut after its first columns characters counted with every "[sp](N)" as N blanks: head
// those characters, the tags in them expanded, tail the rest as written (the blanks of a tag the
// cut falls in, then the text after it).
void CutAtExpandedColumns(const std::string& text, size_t columns, std::string& head, std::string& tail);
// Only a "[sp](N)" at position 1 replaced.
std::string ExpandLeadingSpacingTag(const std::string& text, const std::string& filler);
// The inverse of ExpandSpacingTags: a run of two or more fillers (one too with single) becomes
// "[sp](count)"; a run of fillers at the very end is dropped.
std::string CollapseToSpacingTags(const std::string& text, const std::string& filler, bool single);
// A leading tag "[" ... "]" (with its "(" ... ")" parameter) is kept and the blanks after it
// become one "[sp](N)".
std::string LeadingBlanksToSpTag(const std::string& text);

// The most a document's size correction and shift parts are taken at: a bigger one is held
// there, so that no font of a billion points reaches the text layer and no margin overflows.
constexpr int SpecSizeDeltaLimit = 100;  // points, either way
constexpr int SpecShiftLimit = 10000;    // blanks, each part
// The blanks of the text width a shift always leaves (the layout pass holds it there).
constexpr int SpecShiftKeeps = 10;

// The parameter of the first "[sz](" ... ")" when it is an integer with optional sign, else "";
// a number beyond SpecSizeDeltaLimit either way gives the limit, and held (when given) is set.
std::string GetSizeTagValue(const std::string& text, bool* held = nullptr);
// "[sh](J1|J2)": first = J1, total = J1 + J2, a part that is not all digits counting 0; both 0
// without the tag or its ")". A part beyond SpecShiftLimit counts the limit: true then.
bool ReadShiftTag(const std::string& text, int& first, int& total);

// Every "[br]" becomes CR LF.
std::string BrTagsToLineBreaks(const std::string& text);
// The lines concatenated, each followed by "[br]"; no list gives an empty text.
std::string JoinLinesWithBr(const TStringList* lines);

// The line rebuilt run by run so that its plain runs carry the base style ("i", "b", "u", "iu",
// "ib", "bu"; another name gives plain runs no tags).
std::string ApplyBaseStyle(const std::string& line, const std::string& baseStyle);

// Rewrites every formula span so that the text glued to it becomes part of the formula:
// "x=[s]a+b[/s]cm" becomes "[s]String(x=)&a+b&String(cm)[/s]". An "[s]" without a "[/s]" after
// it, and everything behind it, stays as it is.
void JoinTextIntoFormulas(std::string& line);

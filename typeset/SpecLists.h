#pragma once
// Lists of a special-set document in pass 1: "[l](" attributes ")" opens a level (they nest),
// "[li]" items, "[lh]" headers, "[ld](" N "%)" the second column and "[/l]" the end. Each level's
// attributes are kept as a Tlistpar record; an item gets its marker (dash, number, Roman numeral,
// Latin or Cyrillic letter, bullet or nothing, with prefix, padding and delimiter) and is broken
// at the item width, hanging ("out") or inside the text column ("ins"). The laid-out lines:
//
//   [l](shift:width) font        the outermost level opens (printer pixels; font "msf" or empty)
//   [l](width) font              a nested level opens
//   [li](K)indent marker text    an item's first line; K = the columns of its label
//   indent columns text          the item's further lines
//   [lh](n) text                 a header at the size step n
//   [ld](N%)                     the items go on in a second column from the list's top
//   [/l] ...                     a level ends (alone, "vertsep", "contobj" or text)
//
// A contents item "[pn](" page ")" ends its last line with " [%]" + page: a leader to the page
// number that the drawing pass fills with dots.
#include <string>

// Sets the list handler of pass 1.
void InstallSpecListLayout();

// Lays out the list line at SourceIndex (leading blanks removed); false stops the run (bad
// attributes, a bad link of a page text, "[li]" outside any list with its own message).
bool LayOutSpecListLine(const std::string& trimmed);

// The end of pass 1: a list never closed ends its page range on the last page ("N-M"), and an
// "msf" list gives the document font back.
void FinishSpecListLayout();

// The label of an item line as it is drawn: the first `columns` characters of the line (the item
// line without its "[li](" K ")" tag) with its spacing tags expanded, a bullet mark standing as
// one blank.
std::string SpecItemLabel(std::string line, int columns);
// The formula of the bullet of kind 6 ("[x]"), 7 ("[y]") or 8 ("[z]").
const char* SpecBulletSymbol(int kind);

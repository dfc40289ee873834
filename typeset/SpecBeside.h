#pragma once
// Text beside objects: the lines that follow a picture at the left or right margin, a table, or
// the end of a list flow in the free column beside it; what does not fit there goes on below at
// the full width.
//
// Pass 1 breaks the collected lines at the column's width (DrawSpecParagraph on the measuring
// page) and writes them as a beside block:
//
//   [g](src="a.png" align="left")            the object
//   [pf](2900)Первая строка рядом с           first line: "[pf](" W ")", W the column width in
//   рисунком, вторая строка                  printer pixels; the others unchanged
//   последняя[br][br]                        the last one filled with "[br]" down to the object's
//   [pp]Остаток абзаца на всю ширину ...     bottom; the rest a paragraph at the full width
//
// The drawing passes collect the block, justify its full lines to the column again and draw it
// in the column: right of a left picture, left of a right one, beside a table at the side it
// leaves free, or at the left margin beside a list.
#include <string>

// ---- Pass 1 ----
// The handler of the dispatch: the line (leading blanks removed) after a picture at the left or
// right margin that text follows, or the plain line right after the end of a list with a shift.
// A line that starts no beside block goes on to its ordinary handling. False for a malformed tag
// or a formula the layer cannot read.
bool LayOutSpecTextBeside(const std::string& trimmed);
// The end of a list written "[/l]" + "contobj" (just written, SourceIndex at it): the text that
// follows flows on beside the last object, from the list's bottom down as far as the list
// reached, or to the object's bottom when that lies lower.
bool LayOutSpecTextAfterListEnd();
// The text beside a table: called by the table's layout when a text line follows the table (the
// table line written, SourceIndex at it, the group state set: GroupTop, BesideHeight and the
// ObjectWidth that includes the table), with the table's height and advance in printer pixels
// (its title included), the back count (1 + the size lines written just before the table) and
// whether another table follows in the row. Lays out an optional size line, breaks the page
// before the table when it does not fit, advances CurY by the table, clears TableBefore, writes
// the beside block and moves SourceIndex past it.
bool LayOutSpecTextBesideTable(int tableHeight, int advance, int backCount, bool tableFollows);

// ---- Drawing passes ----
// The table just drawn, for the text beside it (target pixels unless said otherwise).
struct SpecBesideTable {
  int offsLeft = 0;  // the table's left and right offsets, in blanks (0 and 0: centred)
  int offsRight = 0;
  int centredLeft = 0;   // the left offset of a centred table
  int width = 0;         // the table's width
  int right = 0;         // the x of its right edge
  int besideOffset = 0;  // how far the text stands above CurY - LineAdvance
};
// Called by the table's drawing right after it has drawn a table line (LineIndex past it, CurY
// below the table, LineAdvance the table's advance) and set TableBeside, and TextBeside when a
// beside block follows: the block (after an optional size line) drawn in the column the table
// leaves free, from the table's top. True also when no block follows.
bool DrawSpecTextBesideTable(const SpecBesideTable& table);
// A list end "[/l]" + "contobj" at LineIndex: the beside block after it drawn from the current y
// in the column beside the last picture (at the left margin when none stands at a side).
bool DrawSpecTextAfterContobj();

// The side of the column beside a table: 2 (the text at the left margin, the table at the right)
// when the table's right value is smaller than its left value, else 1. Values in target pixels:
// textWidth the text width, blank the width of a blank.
int SpecTableFlowSide(const SpecBesideTable& table, int textWidth, int blank);

// Sets the handlers of both passes.
void InstallSpecBeside();

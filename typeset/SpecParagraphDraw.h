#pragma once
// A paragraph broken to a column and drawn from a start point down until the room is used up,
// for text that flows beside pictures, tables and lists: the lines that fit are placed, the rest
// are handed back (with their hyphenations undone) for the next page or column.
#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "foundation/StringList.h"

class QPaintDevice;
class QPainter;

struct SpecParagraphPlace {
  const QPaintDevice* canvas = nullptr;  // measured on
  QPainter* painter = nullptr;           // drawn with; none: only measured
  std::string fontName;
  int size = 0;                          // SpecSizeDelta is added
  int x = 0;
  int availableHeight = 0;
  int objectWidth = 0;                   // the column is textWidth - objectWidth wide
  int textWidth = 0;
  // The lines were broken to the column. A picture's title is not: a title line wider than its
  // picture keeps its word gaps on the printer as it does on the viewer (only double blanks go),
  // where a line broken to the column narrows its gaps until it fits.
  bool brokenToColumn = true;
  // Told the box and the letters of every line LayoutSpecParagraph draws (the drawing target's
  // Text, so that a PDF of the page carries them); unset: nobody asks.
  std::function<void(const QRect& box, const QString& text)> text;
};

// Breaks lines to the column and draws them from y down while each line's bottom stays within
// availableHeight + SpecPageSlack of the start; placed and overflow (both cleared) get the lines
// that were drawn and the rest, y the y below the last drawn line. A bookmark "[m](" name ")" is
// recorded with the y where its line stands (or would have stood) and taken out of the line. A
// "[/p]" closing the paragraph stays on its last line. A run of no known kind is drawn as
// "Недопустимый формат строки:" with the run's text.
void DrawSpecParagraph(const SpecParagraphPlace& place, int& y, TStringList& overflow, TStringList& placed,
                       const TStringList& lines);

// Words cut by a hyphen at the end of a line joined again at the start of the next one (a word
// that is only "-" stays).
void UndoSpecHyphenations(TStringList& lines);

// Laid-out lines (already broken) drawn at place.x from y down, each made as wide as the column
// |width| by a formula blank before its last word when it falls at most SpecJustifySlack average
// characters short (a line ending in a link is left as it is), a line too wide gives the excess
// back from its blanks (not a line with links), and a line marked "[ml]" or "[fl]" is set again
// at the column as the marks ask (SpecAlignedLine); links are measured into the link
// lists (5 % wider on the printer, where they are drawn blue), a run-in heading's title is drawn
// at its larger size, and with firstLineIndex >= 0 the lines holding formulas are recorded with
// their laid-out index. size is the full size: SpecSizeDelta counts as 0 meanwhile. False for a
// formula the formula layer cannot read (the lines before it are drawn).
bool LayoutSpecParagraph(const SpecParagraphPlace& place, int width, int firstLineIndex, int& y, const TStringList& lines,
                         bool printer = false);

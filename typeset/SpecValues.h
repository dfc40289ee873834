#pragma once
// The page and font values of a typesetting run that the measuring reads, and the one rounding
// of the subsystem: the pixel figures of the layout come out exactly when every step rounds and
// truncates the same way.
#include <QColor>
#include <cmath>
#include <string>

#include "foundation/StringList.h"

// Round: to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline long long SpecRound(long double x) {
  const long double floor = std::floor(x);
  const long double diff = x - floor;
  long long n = static_cast<long long>(floor);
  if (diff > 0.5L || (diff == 0.5L && (n % 2 != 0))) ++n;
  return n;
}
// Trunc: the fraction dropped (towards zero).
inline long long SpecTrunc(long double x) { return static_cast<long long>(std::trunc(x)); }

// Viewer pixels are printer pixels divided by these; printer font sizes are viewer sizes times
// SpecPrintFontScale.
extern long double SpecScaleX;
extern long double SpecScaleY;
extern long double SpecPrintFontScale;

// The document font: its name (empty: "Times New Roman"), its size on the printer page and the
// size correction of the last "[sz](" line, added to every size the measuring is given.
extern std::string SpecFontName;
extern int SpecPrinterFontSize;
extern int SpecSizeDelta;
// The printer page in printer pixels, as GetPrinterPageCapacity last found it.
extern int SpecPageWidth;
extern int SpecPageHeight;

// The face a text element takes when nothing else is given.
std::string SpecDefaultFace();

// The paragraph indent in blanks: the parameters window's value, a field of SpecSetParams.
extern int& AbzSize;
// Hyphenation switched off (the editor's setting).
extern bool NoHyphenation;
// The source line being laid out; it holds "[h]" while a run-in heading's title is being cut
// into words.
extern std::string SpecCurrentSourceLine;
// The links of a run: their targets and, filled when the page is drawn, the areas and infos of
// the clickable rectangles, one entry in each list per link.
extern TStringList SpecLinkTargets;
extern TStringList SpecLinkRectLeft;
extern TStringList SpecLinkRectRight;
extern TStringList SpecLinkRectTop;
extern TStringList SpecLinkRectBottom;
extern TStringList SpecLinkInfo;
// A new link with its target: an entry in each of the six lists; its index, the number its
// laid-out tag carries. A target the source gave as a page number comes in with its page mark
// (MarkSpecPageLinks), which is dropped here.
int AddSpecLink(const std::string& target);
// Every link tag of a source line whose target is all digits (a page number the author wrote)
// gets a mark in front of its target, so that it is never taken for the number a laid-out link
// carries.
void MarkSpecPageLinks(std::string& line);

// Set by the font and size choice of the parameters window (typeset/SpecParams.h): the document
// font and the body size of its size class (base values), the sizes in force for the viewer and
// the printer, and the number of characters by which a line may fall short of the full width and
// still be justified.
extern std::string SpecBaseFontName;
extern int SpecBaseScreenFontSize;
extern int SpecBasePrinterFontSize;
extern int SpecScreenFontSize;
extern int SpecJustifySlack;
// ---- Values of the page drawing pass ----
// The parameters record (typeset/SpecParams.h) holds the numbering and decoration choices; the
// pass reads them through these names, and the body sizes and slack above.
// Page numbering: the number shown on page 1 ("Стартовый номер:") and whether page 1 is numbered
// too ("Номер на первой странице"); a "pglink" page number follows them.
extern int& SpecStartNumber;
extern bool& SpecNumberFirstPage;
// The choice of "~ шрифт оформления ~": 0 "+1 от исходного" ... 3 "-2 от исходного".
extern int& SpecDecorSizeItem;
// The page colour of the pass in progress: the tool-tip base of the palette on the viewer, white
// on the printer.
extern QColor SpecPageColour;
// The viewer's pixels per inch.
constexpr int SpecViewerPpi = 96;

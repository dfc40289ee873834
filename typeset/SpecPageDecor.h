#pragma once
// The page number and the running titles of a typeset page, drawn at the start of every page
// through the drawing target in force (the viewer image or a printer page image), from the
// parameters record (typeset/SpecParams.h): the number's place, the start number and the rule of
// the first page; each title's text ("[br]" separates its lines), alignment, style and
// first-page rule, with a rule line between the title and the text.
//
// Links in a title are numbered afresh every time a page is drawn, on the screen and on the
// printer alike, so a printed page's title links always have their areas.
#include <string>

// The number shown on a document page (1-based): the start number counts as page 1.
int SpecShownPageNumber(int page);
// The document page carries its number: numbering is on, and the page's number is not 1 unless
// the first page is numbered too.
bool SpecPageNumbered(int page);

// A title text with every link "[r](" target "," ... ")" rewritten as "[r](" N ",\"" text "\")",
// N the index of a new entry of SpecLinkTargets (the target) with empty entries in the five
// parallel lists. A link tag that does not close is left as it stands.
std::string NumberSpecTitleLinks(const std::string& title);

// The page number and titles of the page SpecCurrentPage in the text area of SpecRun().
void DrawSpecPageDecor();

// Fills the drawing pass's page decoration and running-title slots.
void InstallSpecPageDecor();

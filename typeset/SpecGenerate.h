#pragma once
// The special-set typesetting run: the saved editor text read as a document, laid out by pass 1,
// the pages to show asked, and the run's lists (SpecRunState) left for the drawing passes.
#include <functional>
#include <string>

#include "foundation/StringList.h"

// Steps up to the end of pass 1: the lists emptied, the file read (header line, comments,
// skipped blocks, formula pre-scan), the measuring page set up and every line laid out. False
// when the run ends here: a missing file ("Нет файла показа"), a generation error (reported with
// its source line) or Esc (reported, then the error report). The lists stay consistent in every
// case: the page starts end at the number of laid-out lines.
bool RunSpecPass1(const std::string& path);

// The page list of a range text for a document of pageCount pages, whole lists kept together:
// false when the text holds no page, a page 0 or a page above the count. A blank text gives every
// page. listRanges are the page ranges of the outermost lists ("N-M"; "N" alone for a list that
// was never closed runs to the last page).
bool SpecPagesOfRange(const std::string& range, int pageCount, const TStringList& listRanges, TStringList& pages);

// What SpecPagesOfRange added to a range to keep lists whole, as the viewer's status line says
// it: per list whose pages the range named only in part, "показаны страницы N-M: " and "список
// начинается на странице N" (pages before those named), "список заканчивается на странице M"
// (pages after them) or "список занимает страницы N-M", joined by "; "; empty when nothing was
// added (or the range is blank or refused).
std::string SpecWidenedRangeText(const std::string& range, int pageCount, const TStringList& listRanges);

// The page-range step: asks (SpecAskPageRange) until a range is accepted, "Неправильно задан
// диапазон страниц" after each refused one. False for Cancel.
bool SelectSpecPages();

// The end of the run after the page drawing pass: the image tail below the last page, the page
// count, a link record for every link drawn (none for links on pages not drawn), the gauges
// hidden and, unless Esc or an error stopped the pass, the page-count text shown.
void FinishSpecRun(bool stopped);
// The viewer after a complete run: its status text; the viewer shows itself when it is not
// visible. Unset: a headless run.
extern std::function<void(const std::string& status)> SpecShowPages;

// The whole run of a saved special-set file.
void GenerateSpecSet(const std::string& path);

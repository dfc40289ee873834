#pragma once
// The printer and PDF output of a typeset document: the chosen pages drawn a second time from the
// laid-out lines, at printer resolution, each onto a page image of the printer's page size with
// the drawing code of the screen (the printer target of SpecPass2.h), then either drawn onto the
// printer's sheets or, for the PDF writer, kept as JPEG pictures.
//
// Units: printer pixels. The page image's points are screen points while its pixels are printer
// pixels, so every font size drawn on it is multiplied by SpecPrintFontScale:
//
//   SpecPrintFontScale = 6.24 x PrinterPpiY / 600 x 96 / SpecViewerPpi   (6.24 on a 600-dpi page)
//
// Texts are broken and measured for breaking on a measuring page of the printer's own
// resolution at the nominal sizes; widths that decide the justification are measured as drawn.
// Down the page the printed page is the viewer's at the size choice's scale (SpecScaleY, which
// the pass keeps, while SpecScaleX becomes the printer's): a line stands where the viewer drew
// it (SpecViewerLineTops), a line's height is the viewer's height of it times SpecScaleY
// (SetDeviceLayoutHeights, whichever page it is measured on), and pictures, table rows, gaps
// and rules take the viewer's pixels times SpecScaleY; formulas are set at the size that height
// gives them, pictures keep their proportions. So a page holds what the viewer's holds, where
// it holds it, inside the text area as the viewer's does.
// At most one page image is alive at a time: a finished page goes onto the printer sheet, or is
// encoded to JPEG at once, before the next one is drawn.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

class TTextPrinter;

enum class SpecOutputMode {
  Pdf = 0,      // the page images kept for the PDF writer; no printer is used
  Printer = 1,  // the page images drawn onto the printer's sheets, one job
};

// A text drawn on a page image: the box it fills (printer pixels) and its letters.
struct SpecPageText {
  QRect Box;
  QString Text;
};

// One finished page of the PDF mode.
struct SpecPageImage {
  int Page = 0;       // the document page it shows
  QByteArray Jpeg;    // the page image, encoded as soon as it was drawn
  int Width = 0;      // its size in printer pixels
  int Height = 0;
  // The texts drawn on it, which the PDF writer puts beneath the picture for readers to find.
  std::vector<SpecPageText> Texts;
};
// The pages of the last PDF-mode pass, in the order they were output.
extern std::vector<SpecPageImage> SpecPageImages;

// The printer of the printer mode: the system's printers of the windows layer (registered at
// start-up), a PDF-file printer in tests. Unset: printing is not available.
extern std::function<TTextPrinter*()> SpecOutputPrinter;

// The pages a selection names in a document of pageCount pages, in the range's order: select 0
// every page, 1 the range, 2 the even and 3 the odd pages of the range (of every page when the
// range is blank). Pages above the count are left out, and a range like "1-2000000000" costs no
// more than the pages that exist. False when no page remains, and for a blank range of select 1
// (SpecRangeMissing): the range is asked for, not taken as every page.
bool SpecOutputPages(int select, const std::string& range, int pageCount, std::vector<int>& pages);

// Takes a finished page of the PDF mode as soon as it is drawn; false stops the pass (the taker
// says why).
using SpecPageTaker = std::function<bool(SpecPageImage& page)>;

// The output pass over pages (document page numbers, in that order). Each page is the page the
// viewer shows under its number, whichever pages come before it in the list: a page that does
// not follow the one output before it starts as the document starts, with the size correction,
// shift and frame in force at its first line, and one that starts inside a list after the
// list's earlier pages are drawn unseen. Each pass starts with the document font; Esc between
// two pages stops it with the stop message (in printer mode the pages drawn so far are
// printed). The values the viewer reads (the page count in SpecCurrentPage, the page size, the
// scale factors, the geometry) are put back at its end; so are the link lists in printer mode,
// while in PDF mode they keep the printer values of the pages output (rectangles in page-image
// pixels, SpecLinkInfo as text%width%height%page) for the PDF writer, which saves the viewer's
// lists before (SpecLinkBackup). In PDF mode each page goes to take when it is given, else into
// SpecPageImages. True when every page was output; false after the message that says why, but
// for a stop by Esc of a pass with a taker: the taker's owner tells that (TellSpecStop) once it
// has cleared up after it (StoppedByEsc says it was one).
bool OutputSpecPages(SpecOutputMode mode, const std::vector<int>& pages, const SpecPageTaker& take = {});

// The output pass over the pages that the parameters choose (SpecSetParams: rgSelectSpan and
// edSpan). SpecRangeMissingText for a range selection without a range, "Неправильно задан
// диапазон страниц" when they name no page of the document.
bool OutputSpecSetPages(SpecOutputMode mode);

// The status text of a print: "Идет процесс выдачи документа на печать ...", then after each
// page "Число страниц: N; Печать страницы: k из K; остановить - Esc" (K the pages chosen), at
// the end "Число страниц: N.  Напечатано страниц: K" or "Процесс печати прерван по Esc". Shown
// where the user looks (the viewer's status bar while the viewer is shown, else the editor's
// panel 4; set with the special-set commands). Unset: the UI port's status line.
extern std::function<void(const std::string& text)> SpecPrintStatus;

// The viewer's print button after "Хотите распечатать все страницы?" was answered Yes: the
// parameters' selection set to every page, then the printer mode.
bool PrintAllSpecSetPages();
// The viewer's print button: asks "Хотите распечатать все страницы?"; Yes prints every page,
// No sets the parameters to a range (empty) and opens their page tab (SpecPrintChooseRange) for
// the user to give it and press "Печать".
void PrintSpecSetAsked();
// The parameters window on its page tab. Unset: nothing opens.
extern std::function<void()> SpecPrintChooseRange;

// The page image is kept from call to call of the output pass and given back here.
void ReleaseSpecPageImage();

// The viewer's link lists, saved before an output pass overwrites them with printer values (and
// numbers the links of the running titles afresh on every page, adding entries): all six lists
// come back together, so they always have one entry a link.
struct SpecLinkBackup {
  TStringList Targets, Left, Right, Top, Bottom, Info;
  void Save();
  void Restore() const;
};

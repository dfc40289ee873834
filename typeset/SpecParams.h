#pragma once
// The settings of the special set: the document font and size class, page numbering, the
// paragraph indent, the running titles and the page selection for printing and PDF, as one
// record. The parameters window mirrors it; the typesetting run, the drawing passes and the
// output pass read it, so a run needs no window. It is read from section [SetParms] of
// "Korvix.ini" when the parameters window is created and written back when it is freed.
//
// Beside it, the choice of the page-range dialog (all pages or a range), which the run, the
// parameters window's print button and the PDF writer read.
#include <string>

#include "foundation/InputHelpers.h"

class TIniFile;

// The font items (rgFont) and size items (rgSize) of the font and size choice.
constexpr int SpecFontArial = 0;
constexpr int SpecFontCourier = 1;
constexpr int SpecFontTimes = 2;
constexpr int SpecFontCount = 3;
constexpr int SpecSizeLarge = 0;
constexpr int SpecSizeMedium = 1;
constexpr int SpecSizeSmall = 2;
constexpr int SpecSizeCount = 3;

struct TSpecSetParams {
  int NameFont = SpecFontTimes;  // rgFont
  int SizeFont = SpecSizeMedium;  // rgSize
  // The page number: place (rgNumPage, 0..7), also on the page numbered 1 (cbNumOnePage), none
  // at all (cbNumAllPage), the number of document page 1 (seStartNum, 1..10000).
  int NumPage = 0;
  bool OneNumPage = false;
  bool AllNumPage = false;
  int StartNum = 1;
  // Blanks before the first line of a paragraph (seAbzSize, 0..10).
  int AbzSize = 0;
  // The size of page numbers and titles (rgSizeFont): 0 "+1 от исходного" ... 3 "-2 от
  // исходного"; not stored, every start begins with "-1 от исходного".
  int DecorSize = 2;
  // The running titles: on (cbTopColont), the title box with its history (cmbTopColont; "[br]"
  // separates lines), alignment 0..3 (cmbTopAlign), style 0..3 (cmbTopStyle), also on document
  // page 1 (cbTopOnePage); the same for the bottom title.
  bool TopColont = false;
  THistoryBox TopTitle;
  int TopAlign = 0;
  int TopStyle = 0;
  bool TopOnePage = false;
  bool DownColont = false;
  THistoryBox DownTitle;
  int DownAlign = 0;
  int DownStyle = 0;
  bool DownOnePage = false;
  // The pages to print or write to PDF: 0 all, 1 the range, 2 the even, 3 the odd ones of the
  // range (rgSelectSpan); the range text (edSpan); PDF in place of the printer (cbCrtPdf).
  int SelectSpan = 0;
  std::string Span;
  bool CreatePdf = false;
};

// The settings in force.
extern TSpecSetParams SpecSetParams;

// The section of "Korvix.ini".
extern const char* const SpecSetParamsSection;

// Reads [SetParms]. A damaged section never gives a value the window cannot show: a font or size
// item outside its items takes the default (Times New Roman, "Средний"); any other choice takes
// its last item when too large and its default when negative; numbers are clamped into their
// ranges (a start number of 0 becomes 1); a number that is not one reads as its default. Each
// title box gets the history entries 0 .. HistoryLastEntry(), then its selected entry (none
// when out of range) and its text. The base font values of the section are read into
// SpecBaseFontName and the base sizes; the font choice replaces them (ApplySpecFontChoice).
TSpecSetParams LoadSpecSetParams(const TIniFile& ini);
// Writes every key of [SetParms] in the section's order: the base font values from the shared
// values, the rest from the record, history entries 0 .. HistoryLastEntry() (missing ones empty).
void SaveSpecSetParams(TIniFile& ini, const TSpecSetParams& params);

// The font choice (rgFontClick): SpecBaseFontName and SpecFontName by the font item (none of
// the items: unchanged), then the size choice.
void ApplySpecFontChoice();
// The size choice (rgSizeClick): SpecJustifySlack 3 (4 for Times New Roman "Увеличенный"), the
// scale factors and the body size of the size class in the four font sizes; with a font or
// size item outside the table the factors and sizes keep their values.
void ApplySpecSizeChoice();
// The run's header "Font:" part: the font and size items into the record, then the font choice.
void SetSpecFontChoice(int font, int size);
// Reads [SetParms] of the program folder's "Korvix.ini" into the record and applies the font
// choice, as the parameters window does when it is created; for runs without the window.
void ReadSpecSetParams();

// The page-range dialog's choice: 0 all pages, 1 a range; the range text. It stays from one run
// to the next while the program runs. PageCount is the document's page count the dialog last
// showed, which the run takes back as its page count at its end and the parameters window shows.
struct TSpecShowChoice {
  int SelectSpan = 0;
  std::string Span;
  int PageCount = 1;
};
extern TSpecShowChoice SpecShowChoice;

// A selection of "В заданном диапазоне" (item 1 of either window) whose range names no page: the
// user is asked for the range (SpecRangeMissingText), never given every page instead.
bool SpecRangeMissing(int select, const std::string& range);
std::string SpecRangeMissingText();

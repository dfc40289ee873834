/*
 * Defines the values a typesetting run shares and keeps its link lists. Several names are
 * references into SpecSetParams, so a change through either is seen by both. MarkSpecPageLinks has
 * to go over a source line before its targets reach AddSpecLink, which strips the mark and returns
 * the link's index.
 */
#include "typeset/SpecValues.h"

#include "typeset/SpecParams.h"

long double SpecScaleX = 6.24L;
long double SpecScaleY = 6.24L;
long double SpecPrintFontScale = 6.24L;

std::string SpecFontName;
int SpecPrinterFontSize = 12;
int SpecSizeDelta = 0;
int SpecPageWidth = 0;
int SpecPageHeight = 0;

std::string SpecDefaultFace() { return SpecFontName.empty() ? std::string("Times New Roman") : SpecFontName; }

int& AbzSize = SpecSetParams.AbzSize;
// NoHyphenation is the editor's setting (editor/SpecSetTags.h).
std::string SpecCurrentSourceLine;
TStringList SpecLinkTargets;
TStringList SpecLinkRectLeft;
TStringList SpecLinkRectRight;
TStringList SpecLinkRectTop;
TStringList SpecLinkRectBottom;
TStringList SpecLinkInfo;

namespace {
// Cannot be typed in a document's text.
constexpr char PageLinkMark = '\x01';
}  // namespace

int AddSpecLink(const std::string& target) {
  SpecLinkTargets.Add(!target.empty() && target[0] == PageLinkMark ? target.substr(1) : target);
  // Blank entries keep the other five lists in step with the targets, so the returned index fits
  // them too.
  for (TStringList* list : {&SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom, &SpecLinkInfo})
    list->Add("");
  return SpecLinkTargets.Count() - 1;
}

void MarkSpecPageLinks(std::string& line) {
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", tag + 4)) {
    size_t end = tag + 4;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    // For "[r](12,", tag is 0 and end is 6, so the mark goes in at 4. A tag marked already stays
    // as it is, since the digit scan stops at the mark.
    if (end > tag + 4 && end < line.size() && line[end] == ',') line.insert(tag + 4, 1, PageLinkMark);
  }
}

std::string SpecBaseFontName = "Times New Roman";
int SpecBaseScreenFontSize = 10;
int SpecBasePrinterFontSize = 10;
int SpecScreenFontSize = 10;
int SpecJustifySlack = 3;
int& SpecStartNumber = SpecSetParams.StartNum;
bool& SpecNumberFirstPage = SpecSetParams.OneNumPage;
int& SpecDecorSizeItem = SpecSetParams.DecorSize;
QColor SpecPageColour;

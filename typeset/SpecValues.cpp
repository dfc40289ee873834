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

std::string SpecBaseFontName = "Times New Roman";
int SpecBaseScreenFontSize = 10;
int SpecBasePrinterFontSize = 10;
int SpecScreenFontSize = 10;
int SpecJustifySlack = 3;
int& SpecStartNumber = SpecSetParams.StartNum;
bool& SpecNumberFirstPage = SpecSetParams.OneNumPage;
int& SpecDecorSizeItem = SpecSetParams.DecorSize;
QColor SpecPageColour;

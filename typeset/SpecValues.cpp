#include "typeset/SpecValues.h"

long double SpecScaleX = 6.24L;
long double SpecScaleY = 6.24L;
long double SpecPrintFontScale = 6.24L;

std::string SpecFontName;
int SpecPrinterFontSize = 12;
int SpecSizeDelta = 0;
int SpecPageWidth = 0;
int SpecPageHeight = 0;

std::string SpecDefaultFace() { return SpecFontName.empty() ? std::string("Times New Roman") : SpecFontName; }

int AbzSize = 0;
bool NoHyphenation = false;
std::string SpecCurrentSourceLine;
TStringList SpecLinkTargets;
TStringList SpecLinkRectLeft;
TStringList SpecLinkRectRight;
TStringList SpecLinkRectTop;
TStringList SpecLinkRectBottom;
TStringList SpecLinkInfo;

int SpecScreenFontSize = 12;
int SpecJustifySlack = 3;
int SpecStartNumber = 1;
bool SpecNumberFirstPage = false;
int SpecDecorSizeItem = 2;
QColor SpecPageColour;

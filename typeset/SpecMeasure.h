#pragma once
// Measuring of marked-up text: the width, height and middle-line offset of a line drawn as a
// formula chain (one element per styled run) on a paint device, how many average characters of
// the document font fit in a width, and how many lines and characters a printer page holds.
//
// The printer is measured on a virtual A4 page of 4960 x 7016 pixels at 600 dpi, an image that
// is never printed, so every figure is the same on every machine with the same fonts and no
// print job is ever opened. Sizes are points; SpecSizeDelta is added to every size given here.
#include <QPaintDevice>
#include <memory>
#include <string>

#include "typeset/MathLayout.h"

// The measuring page of the printer.
constexpr int SpecPrinterDpi = 600;
constexpr int SpecPrinterPageWidth = 4960;
constexpr int SpecPrinterPageHeight = 7016;
const QPaintDevice* SpecPrinterCanvas();

// A formula run without its leading raise or lower mark ("_up2_x" is measured as "x").
std::string WithoutRaiseMark(const std::string& run);

// The element of one styled run by its code ("0" ... "6", "9"); nullptr for another code. A
// formula run loses a leading "_up" or "_dn" mark (up to the next "_") before it is parsed; a
// formula the builder refuses is measured as its plain text.
TFormulaPtr RunElement(const std::string& run, const std::string& code);

// The room a laid-out line keeps above its box when a part of it stands taller than its letters
// (a radical's bar, an index, a numerator): 0.15 em, at least one pixel, so that such a
// part never touches the descenders of the line above; 0 for a line of letters alone. Every pass
// that stacks lines adds it to the line's height and draws the line that much lower.
int SpecLineLead(const TFormulaLine& line);

// The width of one plain blank at size + SpecSizeDelta.
int SpecBlankWidth(const QPaintDevice* canvas, const std::string& fontName, int size);

// A line that may open with a quoted blank label (counted as blanks): its height and width on
// the canvas at size + SpecSizeDelta + extraSize.
void MeasureSpecLine(const QPaintDevice* canvas, const std::string& fontName, int size, int& height, int& width,
                     const std::string& text, int extraSize);
// A line that may open with a quoted label: the label measured by MeasureSpecLine, plus the rest
// at size + SpecSizeDelta.
void MeasureQuotedSpecLine(const QPaintDevice* canvas, const std::string& fontName, int size, int& height,
                           int& width, const std::string& text, int extraSize);
// A marked-up text at size + SpecSizeDelta + extraSize: kind 0 the width, 1 the height, 2 the
// distance from the top to the middle line, any other kind 0. An empty text gives 0.
int CanvasSpecTextWidth(const QPaintDevice* canvas, const std::string& fontName, int size, int extraSize, int kind,
                        const std::string& text);
int PrinterSpecTextWidth(const std::string& fontName, int size, const std::string& text, int extraSize, int kind);
// How many average characters (of the 224 characters of codes 32 to 255) of the font at
// size + SpecSizeDelta fit in a width.
int CanvasCharsInWidth(const QPaintDevice* canvas, const std::string& fontName, int size, int width);
int PrinterCharsInWidth(const std::string& fontName, int size, int width);
// Lines and average characters per line of a printer page inside the margins of 1.7 cm (left
// and right) and 2.1 cm (top and bottom), in SpecFontName at SpecPrinterFontSize; sets
// SpecPageWidth and SpecPageHeight.
void GetPrinterPageCapacity(int& lines, int& chars);
// Those margins in pixels of a device of dpiX x dpiY dots per inch.
void SpecPageMargins(int dpiX, int dpiY, int& horizontal, int& vertical);
// The font is installed under that family name (letter case aside) as a scalable font; a family
// that only stands in for it does not count.
bool IsTrueTypeFontInstalled(const QPaintDevice* canvas, const std::string& fontName);

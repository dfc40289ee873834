#pragma once
// Whole typesetting runs of small documents for the tests that read the rendered pages: the
// setup of such a run, the run itself, and the ink of a rectangle of the viewer image.
#include <string>
#include <vector>

// The ink (darker than the text area frame's grey) of a rectangle: its bounding box.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  int Width() const { return right - left + 1; }
};
InkBox SpecInk(int top, int bottom, int left, int right);

// A fresh run in the test font at 12 points, slack 3, the 600-dpi scale, no kind handlers and
// no start number; EndSpecRenderTest puts the slots and switches back (the handlers of both
// passes too).
void StartSpecRenderTest();
void EndSpecRenderTest();
// The same for the printer and PDF output: headings and page decoration drawn, the parameters
// and the page-range choice at their defaults, and a fresh folder of that name in the program
// folder, whose path (ending in "/") it gives. EndSpecOutputTest puts the slots back.
std::string StartSpecOutputTest(const std::string& folder);
void EndSpecOutputTest();

// The pages of the parameters' selection printed on a PDF file of A4 pages at dpi, as the
// printer pass prints them (each page one picture).
bool PrintSpecPdf(const std::string& pdf, int dpi);

// The document (CR LF lines) typeset with every page shown; with KORVIX_SPEC_PNG set the page
// areas are saved there as PNG files named after the test.
void RenderSpecDocument(const std::string& text);
// The same for a document given line by line.
void RenderSpecLines(const std::vector<std::string>& lines);

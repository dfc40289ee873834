#pragma once
// Pass 1 of the typesetting run: the document's lines (SpecSourceLines) laid out on the 600-dpi
// measuring page into laid-out lines (SpecOutputLines) and cut into pages (SpecPageStarts).
//
// Each source line is classified by its beginning (leading blanks ignored), in this order:
//   "[po](" overprint, "[sh]" shift, "[pg]" page break, "[sz]" size     page-level tags
//   "[m](" on a line that also holds "[t](" or "[g]("                  bookmark before an object
//   "[h]", "[h1]", "[h2]", "[h3]"                                        headings
//   "[l]", "[/l]", "[lh]" (also after "[m](...)"), "[ld](", "[li]"        lists
//   "[g]" in column 1                                                   pictures
//   any line after a picture at a side that text follows                text beside it
//   "[o]", "[/o]", "[t]" in column 1                                    drawings, tables
//   a line holding "[p]" or "[pp]"                                      paragraphs
//   a plain line right after the end of a list                          text beside the list
//   anything else                                                       a plain line, unbroken
// Every handler writes its laid-out lines, places them (a new page when a line would pass the
// bottom limit, the text height plus the page slack below the top margin) and moves SourceIndex
// past the lines it used. A malformed tag sets GenerationError, which ends the pass.
#include <QPaintDevice>
#include <functional>
#include <string>

#include "foundation/StringList.h"

// The layout of the kinds that have files of their own (lists, pictures, drawings, tables, text
// beside an object): each takes the line at SourceIndex (leading blanks removed), lays out its
// block and moves SourceIndex past it; false for a malformed tag. A kind whose handler is not
// set cannot be laid out: the run stops at that line with the generation error.
struct SpecBlockHandlers {
  std::function<bool(const std::string& trimmed)> List;
  std::function<bool(const std::string& trimmed)> Picture;
  std::function<bool(const std::string& trimmed)> Drawing;
  std::function<bool(const std::string& trimmed)> Table;
  std::function<bool(const std::string& trimmed)> TextBeside;
};
extern SpecBlockHandlers SpecPass1Handlers;

// ---- The pass ----
// The page geometry of the measuring page, the body blank and line height, the page slack; the
// first page starts (CurY = TopMargin, PageNo = 1).
void PrepareSpecPass1();
// Lays out every source line; false when a generation error or Esc ended it. The final page
// start is appended in every case.
bool RunSpecPass1Lines();
// Lays out the line at SourceIndex (already in SpecCurrentSourceLine); false on a generation
// error.
bool LayOutSpecLine(const std::string& line);

// ---- Placing (printer pixels) ----
// Measures " " at the current size: BlankWidth and LineHeight.
void MeasureSpecBlank();
// A size line "[sz](N)" of the source takes effect: SpecSizeDelta and the blank measured again
// (nothing for a parameter that is not a whole number). A number beyond the limit is held there
// and the user told so.
void TakeSpecSizeLine(const std::string& line);
// The height of a laid-out line drawn as one chain at the body size + SpecSizeDelta + extraSize:
// its styled and coloured runs, formulas parsed (false when one cannot be).
bool SpecChainHeight(const std::string& line, int extraSize, int& height);
// Lines of text runs take their height from a table by styles and size (on by default); off,
// every line is measured as a chain (to compare).
void SetSpecLineHeightCacheEnabled(bool enabled);
// Places a line of the given height that has laid-out index index: a new page starts at index
// when the line would pass the bottom limit.
void PlaceSpecLine(int index, int height);
// Starts a new page whose first laid-out line is index.
void StartSpecPage(int index);
// Measures and places the lines just written from BlockStartIndex on; false on a formula error.
bool PlaceEmitList(const TStringList& laidOut, int extraSize);
// Advances SourceIndex by one, never past the end of the source.
void NextSpecSourceLine();

// ---- Links and bookmarks ----
// Validates and numbers every link tag of the line: each "[r](" target "," quoted text ")"
// becomes "[r](" N ",\"" text "\")" with N its index in SpecLinkTargets; false for a malformed
// tag (the line is then unchanged).
bool NumberSpecLinks(std::string& line);
// The same for a source line kept as written where the line breaker laid it out (a line set by
// its alignment marks where it is drawn): each link takes the number its laid-out lines gave it,
// in their order, so that it is registered once; one they give none is registered now.
bool NumberSpecLinksAs(std::string& line, const TStringList& laidOut);
// A line (leading blanks removed) that begins with "[m](" name ")": the bookmark is recorded at
// CurY and PageNo and the line becomes the rest after the tag; false when its ")" is missing.
bool TakeLeadingBookmark(std::string& trimmed);
// Records the bookmark name (or a list item's name#k) at CurY and PageNo. A bookmark names the
// text after it: when a new page starts before anything is placed below it (the heading after a
// bookmark line goes to the next page), it moves to the top of that page.
void RecordSpecBookmark(const std::string& name);
// Every link tag "[r](" N ",\"" text "\")" replaced by its text, for measuring.
std::string LinksAsDisplayText(const std::string& line);
// The pieces of a plain line cut after every "[br]" that is not the last thing on it.
void CutAtForcedBreaks(const std::string& line, TStringList& pieces);

// ---- Paragraphs and headings ----
// Gathers one paragraph from SpecSourceLines at start (or, with start -1, from block, whose first
// line opens with its mark), breaks it to the width and appends its laid-out lines with their
// marks to SpecOutputLines; result receives them without marks; start becomes the paragraph's
// last source line.
void CollectSpecBlock(const QPaintDevice* canvas, const std::string& fontName, int fontSize, int extraSize, int& start,
                      int width, TStringList& result, TStringList& block);
bool LayOutSpecParagraph(const std::string& trimmed);
bool LayOutSpecHeading(const std::string& trimmed);
// A heading block whose tag (tagLength characters, "[h2]" or a list header's "[lh](n)") sets the
// size step level: the line and the lines that join it written, cut at "[br]" and placed.
bool LayOutSpecHeadingBlock(const std::string& trimmed, int level, size_t tagLength);
bool LayOutSpecPlainLine(const std::string& line);
// The text holds "[fl]" or "[ml]" and nothing else but blanks: the marks have no text to align.
bool SpecAlignMarksAlone(const std::string& text);
// The last laid-out line of a paragraph (or list item) of several lines whose source line holds
// "[ml]" or "[fl]", to be set where it is drawn as the marks set a line alone, measured as it is
// drawn: the blanks the line breaker centred it or spread it with taken out (one blank a gap
// left), a leader's filled pattern its tag again, and the marks put back at its end. Any other
// line comes back as it is.
//
//   [sp](14)конец абзаца[/p]   (source "... конец абзаца[ml]")     ->  конец абзаца[ml][/p]
//   Глава.......... 3          (source "... Глава [sp](0). [fl] 3")  ->  Глава [sp](0). 3[fl]
std::string SpecLastLineToSet(const std::string& line, const std::string& source);

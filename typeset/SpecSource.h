#pragma once
// The source of a special-set document: the saved editor text with an optional header line
// (";"-separated parts: "Font:" font code "#" size code, "Logot:"), "//" comment lines and
// skipped blocks from a "{" line to a "}" line. What remains are the document's lines, in which
// the text glued to formula spans is joined into the formulas.
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The header codes of the font and size items: "Arl", "Cur", "Rom" and "L", "M", "S"; -1 for
// another code.
int SpecFontCodeItem(const std::string& code);
int SpecSizeCodeItem(const std::string& code);
// " " + font code + " # " + size code of the items, as the editor's status panel shows them.
std::string SpecFontPanelText(int fontItem, int sizeItem);

struct SpecHeader {
  bool isHeader = false;  // line 1 is a header line, not a document line
  int fontItem = -1;      // the font item of a known "Font:" font code, else -1
  int sizeItem = -1;      // the size item when the size code was known too, else -1
};

// Reads line 1 as a header: its fields in order; an unknown font code (or a known font code with
// an unknown size code) stops the reading, so a later "Logot:" does not count, and an unknown
// font code changes no choice.
SpecHeader ReadSpecHeader(const std::string& firstLine);
// The document lines of the file's lines after the header, without comment lines and skipped
// blocks; every line holding "[s]" has its glued text joined into its formulas, and the
// alignment marks "[fl]" and "[ml]" anywhere in a line stand at the end of its text (before a
// closing "[/p]"), the line they align (SpecAlignMarksAtLineEnd; a heading keeps its "[ml]").
void FilterSpecSource(const std::vector<std::string>& fileLines, bool header, TStringList& source);

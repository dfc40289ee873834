#pragma once
// The lists the input query offers: the bookmark names of the text open in the file editor and
// the pattern history of section [QueryInfo] of "Korvix.ini".
#include <functional>
#include <string>
#include <vector>

#include "foundation/InputHelpers.h"

// Writes the text open in the file editor to the given file; false when there is no editor
// text or the file cannot be written. Set by the file editor; unset, there are no bookmarks.
extern std::function<bool(const std::string& path)> SaveEditorTextHook;

// The bookmark names of the lines: after every "[mr](" the text up to the first blank that
// follows it (none: no name), counted when every character is a letter, digit or "_", each
// name once, in order of appearance.
std::vector<std::string> BookmarkNamesOfLines(const std::vector<std::string>& lines);
// The bookmark names of the editor's text, read through the work file kBookmarkScanFile of the
// program folder, which is removed afterwards; empty when the text cannot be written there.
std::vector<std::string> EditorBookmarkNames();
// Places a proposed name in the list: the index of an existing entry equal to it, or the name
// inserted at the top (index 0); an empty name selects entry 0. existed tells which.
int PlaceProposedBookmark(std::vector<std::string>& names, const std::string& proposed, bool& existed);

// The pattern history of [QueryInfo]: keys "Patt00".."PattNN" (NN = HistoryLastEntry(), an
// absent key an empty entry), "PattInd" (default 0) and "PattTxt".
THistoryBox LoadQueryPatterns();
// Writes the history back; no selection or an empty selected entry selects entry 0 and shows
// its text first. False when "Korvix.ini" cannot be written.
bool SaveQueryPatterns(THistoryBox box);

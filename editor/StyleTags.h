#pragma once
// The format resource: the editor's bracket markup. Inline style tags ("[i]", "[b]", "[u]" and
// their closings) become the characters' style codes when a format resource is shown with its
// styles, and the codes become tags again when the text is saved as a format resource. The
// other tags ("[p]", "[h]", "[g](...)", "[hp](...)", ...) are ordinary text to the editor; the
// commands here write them for the user. Texts are Windows-1251.
#include <cstdint>
#include <string>

#include "editor/StrucRec.h"

// ---- Tags and codes of one line ----

// Reads the style tags of one line. The reader keeps the set of open styles {i, b, u}: an
// opening tag adds its style, a closing tag removes it (a closing tag of a style not open is
// dropped), and each character gets the code of the set (all three at once has no code: the
// style opened first is closed). text receives the line without its style tags, codes one
// digit '0'..'6' per character of it. True when a character is styled; otherwise text and
// codes are not meaningful and the line stays as it is, tags included.
bool ReadLineStyleTags(const std::string& line, std::string& text, std::string& codes);

// The line with its characters' codes (digits, one per character; empty or short: plain) written
// as style tags. Every style still open at the line's end is closed there, so each line of the
// written file starts with no open style. A line without codes is its text, and an empty one
// "[p]" (so that a blank line of a styled text stays an empty paragraph).
std::string StyledLineToTags(const std::string& text, const std::string& codes);

// ---- The active file ----

// Turns the style tags of every line into style codes: a line that is only "[p]" becomes
// empty, a line with styled characters loses its style tags and gets its codes, any other line
// stays as it is. Part of showing the file: it leaves no undo entry and the file counts as
// unmodified (its styles are marked by HasStyles). Returns the number of lines changed.
std::int64_t ConvertTagsToStyles(TStrucRec& rec);

// The whole text with its styles as tags, each line ended by CR LF.
std::string FormatResourceText(TStrucRec& rec);

// Writes FormatResourceText to the file through a temporary file and a rename. True when it was
// written; false when it was not (reported with the reason, the former file left as it was).
[[nodiscard]] bool WriteFormatResource(TStrucRec& rec, const std::string& fileName);

// The text of the line after the line (empty past the end); with skipEmpty empty lines are
// passed over. The text of the line before it (empty before the first).
std::string GetNextLineText(const TStrucRec& rec, std::int64_t line, bool skipEmpty);
std::string GetPrevLineText(const TStrucRec& rec, std::int64_t line);

// ---- Styling fragments ----

// A fragment of the text: lines and columns from 1, both ends inclusive. All 0: none.
struct TStyledRange {
  std::int64_t FirstLine = 0, LastLine = 0;
  TPos FirstCol = 0, LastCol = 0;
  bool Empty() const { return FirstLine == 0; }
};
// The fragment styled last, kept for the removal of its style.
extern TStyledRange LastStyledRange;
void SaveStyledRange(const TStyledRange& range);
TStyledRange RestoreStyledRange();
void ClearStyledRange();

// The fragment the styling takes without a selection: the last word of the text before the
// caret column, with the blanks between it and the caret. False when there is no word.
bool WordBeforeCaret(const std::string& lineText, TPos caretColumn, TPos& firstCol, TPos& lastCol);

// The selection as a fragment: a first column of 0 becomes 1, a last column of 0 or -1 (or one
// past the text) the last character of the last line. False without a selection.
bool SelectionFragment(const TStrucRec& rec, TStyledRange& range);

// Styles the fragment with a style command: 0 plain, 1..6 the codes, 7 letter spacing (a blank
// after every character of the fragment but its last on each line; each blank takes the code
// of the character before it). One undo entry; remembered as LastStyledRange; HasStyles set.
// newLastCol receives the fragment's last column on its last line afterwards. False when
// nothing could be styled (an empty fragment or one outside the text).
bool StyleFragment(TStrucRec& rec, const TStyledRange& range, int command, TPos* newLastCol = nullptr);

// ---- Tags the user inserts ----

// The text of a fixed tag of the tag menu by its item number (1, 2, 5..18); empty for others.
std::string FixedTagText(int item);
// "[t](" + file + ")" and the picture tag with src and the other keys blank.
std::string TableTagText(const std::string& file);
std::string ImageTagText(const std::string& file);
// True for a text that is a link address by itself ("http://", "www", "../", "x:/").
bool IsLinkAddress(const std::string& text);
// The external link for a selected text and, when it is no address, the address asked for.
std::string ExternalLinkTagText(const std::string& address, const std::string& text);
// A bookmark ("[mr](") or a link to one ("[hm](").
std::string BookmarkTagText(bool link, const std::string& name, const std::string& text);
// The bookmark name proposed for a selected text: its first line, identifier characters only,
// at most 30 of them.
std::string ProposedBookmarkName(const std::string& selected);

// Inserts a tag's text at the column of the line as one ordinary edit with undo (a column past
// the text pads the line); the text is plain. False outside the text.
bool InsertTagText(TStrucRec& rec, std::int64_t line, TPos column, const std::string& text);

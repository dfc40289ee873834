#pragma once
// The edits of the active file and their undo history. Every change of the text goes through
// ChangeText, one Replace of the chain: the chain reports the changed lines, keeps its index,
// and gives the record from which undo and redo are made exactly. Lines and columns count
// from 1; a column past a line's text lies on its line end.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/StrucRec.h"

// ---- The primitive ----

// Replaces len bytes from at by text; marks the file modified, brings the totals up to date
// and keeps the change for the history.
TChangedLines ChangeText(TStrucRec& rec, TPos at, TPos len, const std::string& text);
// The same for the whole text of a file put in place of the text from at (a line start) to the
// end: the chain reads it from the file, as it reads the open file, instead of holding it in
// memory, so the file may be removed afterwards but not changed. False when the chain cannot
// take it so (the caller then reads the file itself); nothing has changed then.
bool ChangeTextToFile(TStrucRec& rec, TPos at, const std::string& fileName);
// The line end the editor writes itself: a lone CR in a text whose lines end with one
// (TPieceChain::CrLineEnds), LF in a file whose lines end with a lone LF, else CR LF.
std::string EditorLineEnd(const TStrucRec& rec);

// ---- Edit operations ----

// Inserts text as a new line before line (0: the whole content; beyond the last: appended).
// With continued the new line joins the following one (InsertSplitLine is set); otherwise it
// ends with the file's line end.
void InsertTextAt(TStrucRec& rec, std::int64_t line, bool continued, const std::string& text);
// Removes from (firstLine, firstCol) to (lastLine, lastCol) and joins what remains of the two
// lines; firstCol 0 = from the line start, lastCol 0 or -1 = the whole last line with its end.
void DeleteTextRange(TStrucRec& rec, std::int64_t firstLine, TPos firstCol, std::int64_t lastLine, TPos lastCol);
// Breaks the line before the column into two lines.
void SplitLineAtColumn(TStrucRec& rec, std::int64_t line, TPos column);
// Inserts text at a column of the line (column 0 counts as 1; one past the text appends).
void InsertLineChars(TStrucRec& rec, std::int64_t line, const std::string& text, TPos column);
// Removes count characters from the column of the line (never its line end).
void DeleteLineChars(TStrucRec& rec, std::int64_t line, TPos count, TPos column);
// Types text at the column: inserted with InsertMode, else written over the characters there
// (replaced receives what was written over). A line past the end means the first line; a
// column past the line's text pads it with blanks first.
void TypeTextAtColumn(TStrucRec& rec, std::int64_t line, TPos column, const std::string& text, std::string& replaced);
// Deletes the columns first to last of the line (padding a short line first) and returns
// them; on the line end, outside a column block, the next line is joined instead. A last column
// of -1 runs to the line's end (a line shorter than the first column keeps all).
void DeleteColumnRange(TStrucRec& rec, std::int64_t line, TPos firstCol, TPos lastCol, std::string& deleted);
// Replaces the byte at an offset (the HEX view); false outside the text.
bool ReplaceCharAtOffset(TStrucRec& rec, TPos offset, unsigned char byte, unsigned char& old);
// Writes a value of the type named at the start of typeText (" UInt1" ... " Float8", else
// " Int4") from the offset on, least significant byte first. A value that does not convert,
// lies outside the type's range, or would run past the last byte is refused with
// "Тип HEX-константы для замены недопустим" and the range, and nothing changes.
bool WriteHexConstant(TStrucRec& rec, const std::string& typeText, const std::string& valueText, TPos offset,
                      std::string* oldValue = nullptr);
// Copies the range as lines joined with CR LF (a column block: the columns of each line,
// padded with blanks; with a last column of -1, each line from the first column to its own
// end); with toClipboard puts it there. A range holding #0 asks whether to
// stop; more than 16 MiB is refused. False when nothing was copied.
bool CopyRangeText(TStrucRec& rec, std::int64_t firstLine, TPos firstCol, std::int64_t lastLine, TPos lastCol,
                   bool columnBlock, bool toClipboard, std::string& text);
// Characters and lines of the selection.
void MeasureSelection(const TStrucRec& rec, std::int64_t& chars, std::int64_t& lines);
// Pastes at most PasteLimit characters of the clipboard by SelKind (0 whole lines, 1 stream,
// 2 column block), as the bytes of the file's code page (nothing when it lacks one of them:
// ClipboardTextForFile); returns the number of lines added.
int PasteClipboardText(TStrucRec& rec, std::int64_t line, TPos& column);

// ---- Character styles ----
//
// A line's style list: one code per character of its text ('0' plain, '1' italic, '2' bold,
// '3' underline, '4' italic and bold, '5' italic and underline, '6' bold and underline). The
// styles are kept by offset and follow every edit (see CharStyles.h): new text is plain.

// The line's list; empty when no character of it is styled.
std::string LineStyleList(const TStrucRec& rec, std::int64_t line);
// Gives the characters from the column of the line the codes (cut at the line's text); sets
// HasStyles when a code is not plain. The change is kept for the history like an edit of the
// text (RecordStyleChange). False when nothing changed.
bool SetLineStyles(TStrucRec& rec, std::int64_t line, TPos column, const std::string& codes);
// Makes count characters from the column plain, when the line has styles: the text typed or
// pasted there takes no style of its neighbours.
void InsertPlainStyleCodes(TStrucRec& rec, std::int64_t line, TPos column, TPos count);

// ---- Jump markers ----

// One jump marker: its place and its list item ("  L:CC:text…", the line right-aligned to at
// least 3, the column to at least 2, then the line's text from the column, at most 27 characters
// in all but the two numbers, "…" appended when cut).
struct TJumpMarker {
  std::int64_t Line = 0;
  TPos Column = 0;
  std::string Item;
};
std::string JumpMarkerItem(std::int64_t line, TPos column, const std::string& lineText);
// Adjusts the markers after an edit at line a, column b that adds d lines (removes -d) and e
// characters; markers on removed lines go, markers after the edit follow their text. Runs before
// a join of line a + 1 to line a (d -1, e > 0), otherwise after the edit.
void UpdateJumpMarkers(const TStrucRec& rec, std::vector<TJumpMarker>& markers, std::int64_t a, TPos b, std::int64_t d, TPos e);
// Adjusts the markers after the stream from (firstLine, firstCol) up to the column endCol of
// lastLine (columns from 1, endCol the first column after the stream, past the line's end when the
// stream takes the rest of the line; endCol = firstCol on one line: an empty place) was replaced
// by a text, which changed the line count by lineDelta and after which the rest of lastLine
// starts at column tailCol. Markers inside the replaced stream go; those on the rest of lastLine
// follow their text; the lines after lastLine move by lineDelta. Runs after the edit: the items
// are written again from the new text.
void MoveJumpMarkersOverStream(const TStrucRec& rec, std::vector<TJumpMarker>& markers, std::int64_t firstLine,
                               TPos firstCol, std::int64_t lastLine, TPos endCol, std::int64_t lineDelta, TPos tailCol);

// ---- Paragraph justification ----

// The paragraph justification's services (the list-marker parser and the two line cutters of
// the foundation's paragraph justification, with its signatures), set where that justification
// is linked in; MarkerKind is the marker kind of the template line. Texts are Windows-1251.
// A cutter takes carry + text and gives at most one line of the width, keeping the rest in carry.
struct TJustifyServices {
  std::function<int(const std::string& text, int from, int& kind)> ParseListMarker;
  std::function<void(const std::string& text, int width, int firstIndent, int listIndent, int dashOffset, int textOffset,
                     int lineKind, std::string& carry, std::string& line)>
      CutLine, CutLineHyph;
  int MarkerKind = 0;
};
extern TJustifyServices JustifyServices;

// Re-lays the paragraph that starts at startLine by the record's template (list mode with
// JustifyMarkerLength, indent mode with JustifyIndent, else plain) up to the first blank line
// after it, or with a selection up to SelLastLine. lines receives how many lines the paragraph
// has now, oldText the lines it replaced (each with CR LF), for RecordLinesEdit. False when the
// justification is not linked in or there is no template.
bool JustifyParagraph(TStrucRec& rec, std::int64_t startLine, std::int64_t& lines, std::string& oldText);

// ---- History ----
//
// An edit is recorded after it is made: the recorder opens (or merges into) an entry and gives
// it the chain's changes made since the last recorder ran, which undo takes back exactly.

// Opens a new entry with the view's state; drops undone entries and keeps at most seven.
void PushHistoryEntry(TStrucRec& rec);
// One typed or deleted character (0 = a line break); typing on merges into the entry before.
// typed: a character typed at the caret, ch the one it replaced (0 when it was inserted); it
// merges into an entry of characters typed just before it on the line, in either mode.
void RecordCharEdit(TStrucRec& rec, unsigned char ch, std::int64_t line, TPos column, bool deleted, bool typed = false);
void RecordByteOverwrite(TStrucRec& rec, unsigned char old, int row, int byteIndex, int digit);
void RecordTextEdit(TStrucRec& rec, const std::string& text, std::int64_t line, TPos column, bool deleted, TPos lastColumn);
// Whole lines replaced (justification, sorting): the old text and the lines it became.
void RecordLinesEdit(TStrucRec& rec, const std::string& oldText, std::int64_t firstLine, std::int64_t count, bool wholeLines);
// The selected text (the selection's lines and columns into Pos1..Pos4), added or removed.
void RecordSelectionEdit(TStrucRec& rec, const std::string& text, bool deleted);
// Styles given to (or lines replaced with their styles over) count lines from firstLine, whose
// text was oldText: as RecordLinesEdit, and the entry's Styles keeps each old line's list.
void RecordStyleChange(TStrucRec& rec, const std::string& oldText, bool wholeLines, std::int64_t count,
                       std::int64_t firstLine);
// A HEX constant written at an offset: text holds two lines, the type's name, ":" and the old
// value, then the same with the new value.
void RecordHexConstantEdit(TStrucRec& rec, const std::string& text, TPos offset);
// The next one-character entry stands alone.
extern bool HistoryNoMerge;
// "Назад" and "Вперед": false when there is nothing to undo or redo.
bool UndoEdit(TStrucRec& rec);
bool RedoEdit(TStrucRec& rec);
// The file's text on disk, written there by another part of the program (a comparison's save),
// put in place of the whole text as one more entry of the history: the text then counts as
// saved, and an undo gives back the text as it was before. False when the text is only a part of
// the file (opened from an offset) or the file cannot be read; nothing has changed then.
bool TakeFileOnDiskAsEdit(TStrucRec& rec);
// The stretches of the text that the chain lost of a file changed under it
// (TPieceChain::LostStretches) each become a line "[Korvix: здесь утрачено байт текста: N (why)]"
// between the text kept before and after it, as one more entry of the history, so that what is
// shown and saved is the text the editor holds and every line number names one of its lines.
// Returns the bytes lost (0: nothing changed).
TPos MarkLostText(TStrucRec& rec, const std::string& why);

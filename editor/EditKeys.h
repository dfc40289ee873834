#pragma once
// The editing commands of the key interpreter as functions of the record: insert mode, line
// split, deletion, the clipboard with its paste kinds, jump markers, the justification template
// and justification, and select-all. The window (FormShowFile2Edit.cpp) picks the command,
// calls it here and draws; the text on the clipboard is always Windows-1251, whatever the
// file's code page.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/KeyInterpreter.h"

// The kind the next paste gives the clipboard's text: 0 whole lines, 1 a stream typed in at the
// caret, 2 a column block. A copy stores the kind of its selection; a tool that puts a text on
// the clipboard and then pastes sets it first (1 for an ordinary text).
extern int PasteKind;

// The most markers the list keeps.
constexpr size_t MaxJumpMarkers = 20;

// The caret's line and column of the text (from 1) in TEX or WTX; false when no line stands
// under the caret (below the last line, a row of no line, another view).
bool CaretTextPlace(TStrucRec& rec, std::int64_t& line, TPos& column);
// The same, with the column of the line at which the caret's screen row begins: 1 in TEX, the
// start of the caret's wrapped row in WTX.
bool CaretTextPlace(TStrucRec& rec, std::int64_t& line, TPos& column, TPos& rowFirstColumn);
// The caret's line and column, also when it stands below the text (Ctrl+End puts it there): a
// row below the last line stands for the line as far below it (in WTX, as far below the last
// row of the text shown). False only when the caret stands on no row.
bool CaretPlaceOrBelow(TStrucRec& rec, std::int64_t& line, TPos& column);
// Appends count empty lines to a text that is not empty: writing below the text (a typed
// character, Enter, a paste) first makes the lines down to the caret's. They open no undo entry
// of their own: the entry of the edit that follows takes them, so one undo takes back what one
// keystroke did.
void AppendEmptyLines(TStrucRec& rec, std::int64_t count);

// What an editing command did, for the window: whether the text or the view changed and must be
// drawn again; a message to show (Windows-1251, already translated) when the command refused.
struct TEditResult {
  bool Applied = false;
  std::string Warning;
};

// Runs an editing command (Insert ... AltDel, ShiftF7, CtrlF8F9) in the view of ViewMode; key is
// the key's code (Ctrl+F9 hyphenates). markers are the jump markers of the file: they follow
// every edit. The caret and the view follow the command as the editor's keys define.
TEditResult RunEditKey(TStrucRec& rec, KeyCommand c, int key, std::vector<TJumpMarker>& markers, const TKeyView& view);

// True for the commands RunEditKey runs.
bool IsEditCommand(KeyCommand c);

// Marks the whole text; the status text of the selection's size (empty in HEX).
std::string SelectAllText(TStrucRec& rec);

// A marker's line and column as its list item writes them (the first two ":"-separated fields);
// false for an item that does not hold them.
bool ParseJumpMarkerItem(const std::string& item, std::int64_t& line, TPos& column);

#pragma once
// Typing into the editor as functions of the record: a character written at the caret of the
// TEX or WTX view, a character or a hexadecimal digit written over a byte of the HEX view, Tab
// and Shift+Tab over the tab stops, and the case and keyboard-register change of a text. The
// window (FormShowFile2Typing.cpp) turns key presses and releases into these calls; the
// auto-replacement that runs before a character is written is AutoReplace.h's.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/KeyInterpreter.h"
#include "foundation/CodeTables.h"

// True for the characters typing accepts while raw typing is off (Windows-1251): 32 to 126, "Ё"
// 168, "ё" 184, "№" 185 and the letters 192 to 255.
bool IsAcceptedTypedChar(unsigned char c);

// The line and the column (from 1) where a character typed now goes in the TEX or WTX view: the
// caret's place, below the text too (CaretPlaceOrBelow), or line 1 of a file that holds no text
// at all. False in the other views.
bool TypingPlace(TStrucRec& rec, std::int64_t& line, TPos& column);

// Writes one byte (already in the file's code page) at the caret of the TEX or WTX view,
// inserted or written over by InsertMode, keeps it for undo (merged with the characters typed
// just before it when they were written over) and moves the caret one column on: in TEX the view
// shifts left instead when the caret would pass the panel's right limit; in WTX the caret goes
// right behind the character in the row that holds that place (the next row's start after the wrap
// width, scrolling on the last row; typed right of a full row, the character starts the next row
// and the caret stands behind it). The markers follow
// an inserted character. Below the text the empty lines down to the caret's line are appended
// first, in the character's undo entry. False in the other views.
bool TypeByteAtCaret(TStrucRec& rec, unsigned char byte, int panelWidth, std::vector<TJumpMarker>& markers);

enum class HexTyping {
  Nothing,  // the caret stands on no byte of the file
  Written,
  Refused,  // no character for the column (a beep)
};
// A character typed in the HEX view over the byte under the caret: in the character column an
// accepted character recoded into the file's code page (with raw, any byte unchanged); in a
// digit column a hexadecimal digit replaces that half of the byte. The overwrite is kept for
// undo; the caret stays.
HexTyping TypeCharInHex(TStrucRec& rec, unsigned char typed, bool raw);

// ---- Tab stops ----

// The column Tab (back false) or Shift+Tab goes to from column a (from 1) over the stops
// (ascending decimal texts; items that are no numbers are passed over). lineStep receives -1, 0
// or 1 when the target lies on the previous, the same or the next line. False when the key
// goes nowhere (Shift+Tab without stops).
bool TabStopTarget(const std::vector<std::string>& stops, TPos a, bool back, TPos firstShown, TPos& target,
                   int& lineStep);

// Tab or Shift+Tab in the TEX view: the caret goes to the target stop (scrolling a line with the
// interpreter's Down or Up key when it crosses the window's edge) and the view shifts so that
// the target lies inside the panel. When the target stands on the line end or beyond the text,
// the line is filled with blanks up to the column before it (empty lines appended first below
// the end of the file). The fill is made through the ordinary edits, so the line table stays
// right, but it opens no undo entry and leaves Modified as it was; later redo entries are
// dropped, as after any edit. False when the caret did not move.
bool TabToStop(TStrucRec& rec, const std::vector<std::string>& stops, bool back, TKeyView& view);

// Tab in the HEX view: the caret jumps between a byte's digits and its character.
void HexTabColumn(TStrucRec& rec);

// The selected text of the TEX or WTX view gathered without the clipboard, in Windows-1251 and
// without one trailing CR LF; false without a selection.
bool SelectionText(TStrucRec& rec, std::string& text);

// ---- Case and keyboard register ----

enum class CaseCommand { None, Register, Upper, Lower };
// The command of a menu item or a function-key button by its name: "hmKbReg"/"bbF9" register,
// "hmUpCase"/"bbF11" upper case, "hmDnCase"/"bbF10" lower case.
CaseCommand CaseCommandOf(const std::string& senderName);
// A Windows-1251 text changed by the command; the register command reads it as typed on the
// other layout: Latin keys become Russian letters when the layout now active is Russian
// (toEnglish false), Russian letters Latin keys otherwise. The text of a file in page (a KOI8-R
// or 866 file read through the stored tables) changes only in the characters the code page has,
// into characters it has: a stand-in for one of its own (box drawing ...) stays as it is.
std::string ConvertByCaseCommand(const std::string& text, CaseCommand command, bool toEnglish,
                                 CyrPage page = CyrPage::Win);
// Without a selection the commands work on the newest undo entry in force: the text it typed
// (Windows-1251), read from the file; false when there is none that can be taken (no entry, a
// deletion, an entry of another view). The register command takes only a single typed character.
bool LastTypedText(TStrucRec& rec, CaseCommand command, std::string& text);
// Empties the undo history for good (nothing left to redo either).
void ClearHistory(TStrucRec& rec);

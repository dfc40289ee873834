#pragma once
// Editing a compared file while the comparison by lines is shown: the place of the caret in the
// file of its window, the characters there in the edit dialog's notation, the edit itself on the
// window's piece chain (the file on disk is not touched), its protocol, going to a line or a
// byte of a compared file, and saving a compared file.
//
// The notation: in a binary comparison every character is "$" and two hexadecimal digits
// ("$%.2x"); in a text comparison characters stand as they are, shown in Windows-1251, and
// "$0d" / "$0a" typed into a text stand for a carriage return and a line feed.
#include <cstdint>
#include <string>

#include "compare/CompareState.h"

// Where an edit applies: a screen row of the page and a column of that row (from 0).
struct TCompareEditPlace {
  int File = 1;              // 1 F1, 2 F2
  bool Binary = false;       // a binary comparison: Byte is the position
  int ScreenRow = 0;         // the window's row on the page
  int RowColumn = 0;         // the column within that row (from 0)
  std::int64_t Line = 0;     // the display line (binary: the row number)
  TPos Column = 0;           // the column in the line (from 0)
  TPos Byte = 0;             // the offset of the character in the file (from 0)
};

// The edit page's fields, as the dialog holds them and a return point replays them.
struct TCompareEdit {
  int File = 1;
  bool Binary = false;
  std::int64_t LineNum = 0;  // edLineNum
  TPos Position = 0;         // text: the character number in the line (from 1); binary: the byte (from 0)
  int Count = 0;             // edNumSymb: characters to replace
  std::string InText;        // edInpSymb
  std::string OutText;       // edOutSymb
};

// The place of window `file` at a screen row and a column of the page: a row of the other
// window stands for the row of its pair. False when no line of that window is there.
bool LocateCompareEdit(const TCompareState& st, int file, int screenRow, int rowColumn, TCompareEditPlace& place);
// The characters from the place on (count of them, none past the row's end) in the notation;
// partner: those of the other window's row of the pair instead.
std::string CompareEditSymbols(const TCompareState& st, const TCompareEditPlace& place, int count, bool partner);
// The characters a text in the notation stands for: each "$" with two hexadecimal digits is the
// character of that code; everything else, the text before the first "$" included, as typed.
std::string DecodeDollarText(const std::string& text);
// True when a text in the notation holds a line end ("$0d" or "$0a", either case).
bool HoldsLineEnd(const std::string& text);

// Makes the edit in the window's chain: Count characters from the position are replaced by the
// decoded output (in a text comparison never past the line's end unless a line end is typed).
// The window is marked modified, its shown name ends in ".edt" (its disk name is remembered at
// the first edit), its totals follow and the page is drawn again: at the edit's line when line
// ends changed, else from the top rows it had. True when the edit was made; false when the
// position lies outside the file (reported, nothing changed).
[[nodiscard]] bool ApplyCompareEdit(TCompareState& st, const TCompareEdit& edit);
// Appends the protocol of an edit to "_protoc.txt": its head, the legend and every difference
// of the two files as they are now; the windows stay where they are. True when it was written;
// false when the protocol could not be written (reported).
[[nodiscard]] bool AppendCompareEditProtocol(TCompareState& st, const TCompareEdit& edit);

// The go-tos of the comparison by lines. A line: both windows show it as their first line (a
// window with fewer lines stays). A byte of window `file` (from 0): that window shows the line
// holding it and the other the same line number; the column of the byte in its line is returned
// (binary: both windows on the row holding the byte, the column within the row).
void GotoCompareLine(TCompareState& st, std::int64_t line);
TPos GotoCompareByte(TCompareState& st, int file, TPos byte);
// Both windows from a line of a text comparison, a window with fewer lines from its last one (a
// found context shown); the page is drawn.
void ShowCompareLine(TCompareState& st, std::int64_t line);

// Writes window `file` to target as it is held (no recoding), through a temporary file and a
// rename. True when saved; false when nothing was written (reported by the writer).
[[nodiscard]] bool SaveCompareFile(TCompareState& st, int file, const std::string& target);

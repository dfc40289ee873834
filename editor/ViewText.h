#pragma once
// What the editor's views show, as texts: the rows of the TEX, WTX and HEX views, the highlight
// masks, the status-bar texts, the caption, the scroll reactions on the view position and the
// window's size-tracking rule. Nothing here draws: the renderer of the windows library turns
// these texts into a picture for the screen or the printer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/StrucRec.h"

// ---- The cell grid ----

struct TCellSize {
  int RowHeight = 19;
  int CharWidth = 10;
};
// The grid of the font menu's item: 0 19 x 10, 1 16 x 8, 2 14 x 7 (others count as 0).
TCellSize CellSizeOfFontItem(int item);

// A line longer than this never reaches the TEX view: the editor shows the file in WTX.
constexpr TPos TexLineLimit = 1024;

// ---- Highlight masks ----
//
// A mask is a text of '0' and '1' as long as prefix + the text, '1' marking a character drawn
// in the delimiter colour; the first prefix places are never marked. A wrapped row is marked by
// its own text, so a tag cut by the row's end is not marked on either row.

// Format-resource tags, the parameter tags' parentheses, and blank fields "[ ]".
bool MarkMarkupTags(const std::string& text, std::string& mask, int prefix = 0);
// Condition numbers ":12:" (a colon, digits, a colon) that lie outside double quotes; texts
// shorter than 2 are not marked.
bool MarkConditionNumbers(const std::string& text, std::string& mask, int prefix = 0);

// ---- TEX and WTX rows ----

// One screen row of a text view: its text as shown, the mask
// (empty when nothing is marked) and the mark drawn after it in the special colour.
struct TViewRow {
  std::int64_t Line = 0;   // display line
  TPos Column = 0;         // column of the line (from 0) at which the row starts
  std::string Text;        // as shown, in Windows-1251, without its line end (a binary file's
                           // lone LF stays in it)
  std::string Mask;
  std::string Styles;      // the character style of each character of Text (codes 0..6 as
                           // bytes, see CharStyles.h); empty when none is styled
  std::string EndMark;     // "&", "|", "!" or empty
  int EndMarkColumn = 0;   // its screen column
  int SelFrom = 0;         // first selected column of the row, from 1; 0 = none
  int SelTo = 0;           // last selected column; -1 to the view's right edge
};

// How the highlight masks are chosen: condition numbers in the block editor, else markup tags
// when tag highlighting is on.
struct TMaskMode {
  bool BlockEditor = false;
  bool MarkupTags = false;
};

// The TEX view's rows from the line that starts at offset start: at most count lines, walked by
// their offsets, so that a screen beyond the part the index pass has counted is shown at once
// (its rows' Line is then NoLine). False, with longLine set to the line's start offset + 1, when
// one of them is longer than TexLineLimit (the rows up to it are kept).
bool CollectTexRows(const TStrucRec& rec, TPos start, int count, TMaskMode masks, std::vector<TViewRow>& rows,
                    std::int64_t& longLine);
// The start of the line holding offset at (0 outside the text).
TPos LineStartAt(const TStrucRec& rec, TPos at);
// The WTX view's rows from a wrapped row on: the row table BriefLines is built anew (at most
// ViewRows + 1 rows, wrapped at MaxLineSize) and each of its rows becomes a row as shown.
void CollectWrappedRows(TStrucRec& rec, std::int64_t firstRow, TMaskMode masks, std::vector<TViewRow>& rows);
// The selected columns of a line in the text views (from 1; to -1 for "to the right edge");
// false when the line holds no selected character. textLength is the line's text length.
bool SelectedColumns(const TStrucRec& rec, std::int64_t line, TPos textLength, TPos& from, TPos& to);

// ---- HEX rows ----

// Digits of the offset column beyond 6 for a screen starting at top with viewRows rows.
int HexOffsetExtraDigits(TPos top, int viewRows);
// Up to (ViewRows + 1) x 16 bytes of the held text from HexTopOffset.
void CollectHexRowBytes(const TStrucRec& rec, std::vector<unsigned char>& out);
// The offset column: lower-case hexadecimal, 6 + extra digits with leading zeros.
std::string HexOffsetText(TPos offset, int extra);
// The rest of a row: " xx" per byte, two more blanks after bytes 4, 8 and 12, padded to 57
// characters, then the bytes themselves as shown (recoded from the file's code page).
std::string HexRowText(const TStrucRec& rec, const unsigned char* bytes, int n);
// The byte range [from, to) of the held text that the selection covers in the HEX view.
bool HexSelectedBytes(const TStrucRec& rec, TPos& from, TPos& to);

// ---- Texts of the caption and the status bar ----

// "65($41)": a number in decimal and, after "$", in upper-case hexadecimal of at least digits.
std::string DecHexText(std::int64_t value, int digits);
// Panel 0 for a byte under the caret: "  WIN: 65($41)".
std::string CharCodeText(const std::string& codePage, int code);
// "Файл: " + the name shortened to 50 characters, its letters as they are, and " [нач.байт:_N($X)]"
// when the file is held from an offset.
std::string EditorCaption(const std::string& fileName, TPos startOffset);
// Panel 4 after a selection: " Выделено: n байт" or " Выделено: n байт из m строк", each
// fixed phrase in the interface language.
std::string SelectionSizeText(std::int64_t chars, std::int64_t lines);
// The HEX value of the bytes from the caret on, little-endian, in the type (1 UInt1 ... 7
// Float8); empty when fewer bytes remain than the type needs.
std::string HexValueTypeText(int type, const unsigned char* bytes, int n);

// The five panel texts, and which of them the position texts set.
struct TStatusTexts {
  std::array<std::string, 5> Panel;
  std::array<bool, 5> Set{};
};
// The status of the caret (CaretX, CaretY) in the view of ViewMode: modes 0 to 2 give panel 2
// ("  Модиф." or empty) and 3 ("  Вставка" / "  Замена"), then the position texts of the mode.
// The HEX value of panel 4 also goes into rec.HexValueText. Nothing while CaretY is -1.
TStatusTexts EditStatusTexts(TStrucRec& rec);

// ---- Scrolling ----

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbReleased, Other };

// The vertical scroll of the text views (0 TEX, 1 WTX, 2 HEX) on the record's position; page is
// the bar's large change (rows, or bytes in HEX), thumb the released position. True when the
// view moved (it is then drawn again).
bool ScrollViewVertical(TStrucRec& rec, ScrollCode code, std::int64_t page, std::int64_t thumb);
// The horizontal scroll of TEX and WTX: ViewShiftX by the code (atMin, atMax: the bar is at its
// end); barPos receives the bar's new position when the code sets it (else unchanged). True when
// the text rectangle is to be filled anew (page and thumb codes).
bool ScrollViewHorizontal(TStrucRec& rec, ScrollCode code, int page, int thumb, bool atMin, bool atMax, int& barPos);

// A scroll bar holds int positions: a range beyond them is mapped proportionally.
int ScrollBarValue(std::int64_t position, std::int64_t maximum);
std::int64_t ScrollBarPosition(int value, std::int64_t maximum);

// ---- The window's size tracking ----
//
// The sizes the window remembers. The rule says whether a resize reports a remembered size
// again, which is how a window without a minimise button once noticed its own minimising; the
// window here follows its window-state events instead and only keeps the fields up to date.
struct TSizeTrack {
  int SizeState = -1;  // -1 created, 0 handed back, 1 normal, 2 minimised the application
  int NormalWidth = 0, NormalHeight = 0;
  int MaxWidth = 0, MaxHeight = 0;
  int LastWidth = 0, LastHeight = 0;
};
// Applies a resize to w x h; true when the rule takes it for a minimise (SizeState is then 2).
bool TrackWindowSize(TSizeTrack& t, int w, int h);

// ---- The toolbar clock ----

// Where a hand of radius r ends, from the centre (cx, cy), at dayFraction of the day: hand 0
// hours (two turns a day), 1 minutes, 2 seconds; angles cut to whole sixtieths of a turn.
std::pair<int, int> ClockHandEnd(double dayFraction, int hand, int cx, int cy, int r);

// ---- Carrying the caret between views ----

// The line and column (from 1) under the caret of the current view; false without one.
bool CaretLineColumn(const TStrucRec& rec, std::int64_t& line, TPos& column);
// Carries the caret from the view `from` to the view `to` (0 TEX, 1 WTX, 2 HEX) and switches
// ViewMode to it: the caret's line, wrapped row or byte (its row of 16) becomes the first shown,
// the caret goes to the top row on the same character (in HEX on the byte's high digit). In a
// text view a caret that would stand within 16 pixels of the panel's right edge (panelWidth, 0
// for unknown) shifts the view left by whole characters until it lies in the left half.
void MapCaretToViewMode(TStrucRec& rec, int from, int to, int panelWidth);
// TopLine and the wrapped view's first row (TopRow, with its line and column) put on the line and
// row that hold the HEX view's first byte.
void SyncTextViewsToHexTop(TStrucRec& rec);
// The line a screen row of the wrapped view (WTX) stands for: its own line, or, for a row below
// the text, the line as far below the last line as the row is below the text's last row shown.
std::int64_t WrappedRowLine(const TStrucRec& rec, int row);

// True when the caret stands on no text: no cell size or no caret yet; TEX below the last line
// (one line further with a selection); WTX on a row of no line; HEX on no byte column or past the
// last byte; in the line comparison on the rule row of a pair.
bool IsCaretOffText(const TStrucRec& rec);

#pragma once
// The editor's go-to and byte-range tools as engine operations on the active file's record:
// reading a number typed into the go-to and byte-range dialogs, the ranges the go-to dialog
// shows, positioning the view on a line, a byte, a row of a context table held in the file or a
// wrapped row, the wait for the index pass on a file whose lines are not counted yet, and the
// export of a byte range into a file of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/StrucRec.h"

// How a typed number reads.
enum class NumberCheck {
  Ok,          // a number in its range
  NotNumber,   // "Ошибка в числовом параметре"
  OutOfRange,  // "Это число вне данного диапазона"
};
constexpr const char* NumberErrorText = "Ошибка в числовом параметре";
constexpr const char* OutOfRangeText = "Это число вне данного диапазона";

// Reads a trimmed number: digits, or with allowHex also "$" and hexadecimal digits; a number
// too large for 64 bits reads as OutOfRange.
NumberCheck ParseTypedNumber(const std::string& text, bool allowHex, std::int64_t& value);

// The ranges the go-to dialog shows for the active file. Until the index pass has gone through
// the file, Lines and Rows count the part it has seen (Counted false).
struct TGotoRanges {
  std::int64_t Lines = 0;
  TPos Size = 0;
  std::int64_t Rows = 0;
  // Rows of the context table held in the file: the lines after the header (up to and including
  // the first line that is ">" once trimmed) by four; 0 when there is no such line.
  std::int64_t TableRows = 0;
  std::int64_t HeaderLines = 0;
  bool Counted = false;
};
TGotoRanges GotoRanges(const TStrucRec& rec);
// The context table's header lines and rows of a text held in a chain (TableRows 0 when it has
// no ">" line).
void ContextTableRange(const TPieceChain& chain, TGotoRanges& r);
// " 0($00) - 1023($3FF)": both ends of the byte range, decimal and "$" hexadecimal.
std::string ByteRangeText(TPos size);

// Runs the index pass until ready() holds or the pass is complete, showing progress; Esc gives
// up the wait (false). True at once when ready() holds already.
bool WaitForIndex(TStrucRec& rec, const std::function<bool()>& ready);

// The go-to operations on the active file. Each first waits for the index pass where it needs
// lines that are not counted yet (false when Esc gave up, nothing changed) and then checks the
// number against its range (OutOfRange, nothing changed). panelWidth is the text area's width
// in pixels (the view is shifted left when the caret would stand beyond it).
NumberCheck GotoLineNumber(TStrucRec& rec, std::int64_t line, bool& waitedOut);
NumberCheck GotoByteNumber(TStrucRec& rec, TPos byte, int panelWidth, bool& waitedOut);
NumberCheck GotoWrappedRow(TStrucRec& rec, std::int64_t row, bool& waitedOut);
// The name line of the row-th row of the context table (rows whose search context is empty or
// begins with "!" are not counted); OutOfRange when there is no such row.
NumberCheck ContextRowLine(const TStrucRec& rec, std::int64_t row, std::int64_t& line);
NumberCheck ContextRowLine(const TPieceChain& chain, std::int64_t row, std::int64_t& line);

// Writes the bytes from first to last of the active file's text as it stands (its edits
// included), and with eof one byte 26 after them, to target through a temporary file in its
// folder and a rename. OutOfRange when first > last or last lies beyond the text (nothing
// written); ioError is set when the file could not be written (the target then unchanged).
NumberCheck ExportByteRange(const TStrucRec& rec, TPos first, TPos last, bool eof, const std::string& target,
                            bool& ioError);

// ---- The HEX constant ----

// The range of values of the type named at the start of typeText (" UInt1" ... " Float8"; any
// other name counts as Int4), as the HEX-constant dialog shows it: " ( 0 .. 255 )".
std::string HexConstantRangeText(const std::string& typeText);
// Splits the HEX status text (" UInt2: 513") into its type part and its value part; false when
// the caret stands on no byte (the text is blank).
bool SplitHexValueText(const std::string& status, std::string& type, std::string& value);

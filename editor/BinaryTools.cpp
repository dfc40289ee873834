/*
 * Moves the view of the active file to a typed number, exports a run of its bytes and words the
 * ranges shown for numbers. A go-to operation waits, where needed, until the index pass has
 * reached its target, checks the number against the range and only then writes the record's top
 * and caret fields. Mode 2 places the view by byte; for a byte target, mode 1 goes by wrapped row
 * and the other modes by line. The context table lookups work on the lines counted so far, without
 * a wait.
 */
#include "editor/BinaryTools.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "editor/KeyInterpreter.h"
#include "editor/ViewText.h"
#include "foundation/FileIO.h"
#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

NumberCheck ParseTypedNumber(const std::string& typed, bool allowHex, std::int64_t& value) {
  const std::string text = Trim(typed);
  if (!(allowHex ? IsIntOrHex(text) : IsDigits(text))) return NumberCheck::NotNumber;
  const bool hex = text[0] == '$';
  const int base = hex ? 16 : 10;
  std::uint64_t n = 0;
  for (size_t i = hex ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    // Tested before the multiplication, so that n * base + digit stays within the signed 64-bit
    // maximum. For 9223372036854775808 the last step compares n = 922337203685477580 with (max -
    // 8) / 10 = 922337203685477579 and gives OutOfRange, value left as it was.
    if (n > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / base)
      return NumberCheck::OutOfRange;
    n = n * base + digit;
  }
  value = static_cast<std::int64_t>(n);
  return NumberCheck::Ok;
}

namespace {

// The first line of the counted part that is ">" once trimmed (the end of a query file's
// header); 0 when there is none. Only the places of ">" are looked at.
std::int64_t HeaderEndLine(const TPieceChain& chain) {
  const TPos end = chain.Indexed() ? chain.Size() : chain.IndexedTo();
  TPos at = 0;
  while (at < end) {
    TPos found = NoPos, base = at;
    chain.ForEachBlock(at, end, [&](const char* d, size_t n) {
      if (const void* p = std::memchr(d, '>', n)) {
        found = base + (static_cast<const char*>(p) - d);
        return false;
      }
      base += static_cast<TPos>(n);
      return true;
    });
    if (found == NoPos) return 0;
    TLineInfo info;
    if (!chain.LineAt(found, info) || info.Line == NoLine) return 0;
    if (Trim(chain.LineText(info.Line, true)) == ">") return info.Line;
    // Goes on behind this line, so several ">" in one line cost one check; the minimum of 1 keeps
    // the search moving when the length is 0.
    at = info.Start + std::max<TPos>(info.Length, 1);
  }
  return 0;
}

std::string DecHex(TPos n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld($%.2llX)", static_cast<long long>(n), static_cast<unsigned long long>(n));
  return buf;
}

// The HEX view from the 16-byte row holding the byte on, the caret on the byte's digits.
void ShowByteInHex(TStrucRec& rec, TPos byte) {
  rec.HexTopOffset = byte - byte % 16;
  rec.HexOffsetExtra = HexOffsetExtraDigits(rec.HexTopOffset, rec.ViewRows);
  const int u = static_cast<int>(byte % 16);
  // Each byte takes three cells and each full group of four adds two more: byte 100 lies in the
  // row from 96, so u is 4 and the column is HexOffsetExtra + 7 + 12 + 2. HexOffsetExtra therefore
  // has to be set first.
  rec.CaretX = (rec.HexOffsetExtra + 7 + 3 * u + 2 * (u / 4)) * rec.CharWidth;
  rec.CaretY = 0;
  rec.ViewShiftX = 0;
}

}  // namespace

TGotoRanges GotoRanges(const TStrucRec& rec) {
  TGotoRanges r;
  r.Counted = rec.Pieces.Indexed();
  r.Lines = rec.Pieces.LineCount();
  r.Rows = rec.Pieces.RowCount();
  r.Size = rec.Pieces.Size();
  ContextTableRange(rec.Pieces, r);
  return r;
}

void ContextTableRange(const TPieceChain& chain, TGotoRanges& r) {
  r.HeaderLines = HeaderEndLine(chain);
  // Only whole groups of four count: 13 lines with a header of 3 give 10 / 4 = 2 rows.
  r.TableRows = r.HeaderLines > 0 ? std::max<std::int64_t>(0, (chain.LineCount() - r.HeaderLines) / 4) : 0;
}

std::string ByteRangeText(TPos size) { return " " + DecHex(0) + " - " + DecHex(std::max<TPos>(0, size - 1)); }

// The result is also true when the pass completes without ready() holding, so callers check their
// number against the final counts afterwards.
bool WaitForIndex(TStrucRec& rec, const std::function<bool()>& ready) {
  if (ready() || rec.Pieces.Indexed()) return true;
  bool gaveUp = false;
  // An empty text counts as one byte here, which keeps the percentage from dividing by zero.
  const TPos size = std::max<TPos>(rec.Pieces.Size(), 1);
  // A slice at a time, so that progress moves and Esc is seen every few milliseconds.
  do {
    Ui().Progress(static_cast<int>(rec.Pieces.IndexedTo() * 100 / size), 100, TranslateStr("Подсчёт строк файла ..."));
    if (Ui().EscPressed()) {
      gaveUp = true;
      break;
    }
  } while (!AdvanceIndex(rec, 4 << 20) && !ready());
  Ui().Progress(0, 0, "");
  return !gaveUp;
}

NumberCheck GotoLineNumber(TStrucRec& rec, std::int64_t line, bool& waitedOut) {
  waitedOut = !WaitForIndex(rec, [&] { return rec.LineCount >= line; });
  // Ok does not mean here that the view moved: the caller has to look at waitedOut before the
  // result.
  if (waitedOut) return NumberCheck::Ok;
  TLineInfo info;
  if (line < 1 || line > rec.LineCount || !rec.Pieces.Line(line, info, false)) return NumberCheck::OutOfRange;
  if (rec.ViewMode == 2) {
    ShowByteInHex(rec, info.Start);
    return NumberCheck::Ok;
  }
  rec.TopLine = line;
  rec.TopLinePiece = info.FirstPiece;
  rec.TopRow = info.FirstRow;
  rec.ViewShiftX = 0;
  rec.CaretX = 0;
  rec.CaretY = 0;
  return NumberCheck::Ok;
}

NumberCheck GotoByteNumber(TStrucRec& rec, TPos byte, int panelWidth, bool& waitedOut) {
  waitedOut = false;
  // The size needs no index pass, so a bad offset is refused before any wait, and HEX mode below
  // does not wait at all.
  if (byte < 0 || byte >= rec.Pieces.Size()) return NumberCheck::OutOfRange;
  if (rec.ViewMode == 2) {
    ShowByteInHex(rec, byte);
    return NumberCheck::Ok;
  }
  waitedOut = !WaitForIndex(rec, [&] { return rec.Pieces.IndexedTo() > byte; });
  if (waitedOut) return NumberCheck::Ok;
  TLineInfo info;
  if (!rec.Pieces.LineAt(byte, info, false) || info.Line == NoLine) return NumberCheck::OutOfRange;
  const TPos column = byte - info.Start;
  const int cw = std::max(rec.CharWidth, 1);
  rec.CaretY = 0;
  if (rec.ViewMode == 1) {
    TPos rowColumn = 1;
    std::int64_t row = info.FirstRow;
    // Takes a one-based column, hence column + 1, and works out row and rowColumn; with 8-pixel
    // characters a rowColumn of 5 puts the caret at 32.
    LineColumnToRow(rec, info.Line, rowColumn, row, column + 1);
    rec.TopRow = row;
    rec.ViewShiftX = 0;
    rec.CaretX = static_cast<int>((rowColumn - 1) * cw);
    return NumberCheck::Ok;
  }
  rec.TopLine = info.Line;
  rec.TopLinePiece = info.FirstPiece;
  ShiftViewToCell(rec, column, panelWidth);
  // Has to follow ShiftViewToCell, since the caret position includes the shift chosen there.
  rec.CaretX = static_cast<int>(column * cw) + rec.ViewShiftX;
  return NumberCheck::Ok;
}

NumberCheck GotoWrappedRow(TStrucRec& rec, std::int64_t row, bool& waitedOut) {
  waitedOut = !WaitForIndex(rec, [&] { return rec.RowCount >= row; });
  if (waitedOut) return NumberCheck::Ok;
  if (row < 1 || row > rec.RowCount) return NumberCheck::OutOfRange;
  rec.TopRow = row;
  rec.ViewShiftX = 0;
  rec.CaretX = 0;
  rec.CaretY = 0;
  return NumberCheck::Ok;
}

NumberCheck ContextRowLine(const TStrucRec& rec, std::int64_t row, std::int64_t& line) {
  return ContextRowLine(rec.Pieces, row, line);
}

NumberCheck ContextRowLine(const TPieceChain& chain, std::int64_t row, std::int64_t& line) {
  const std::int64_t header = HeaderEndLine(chain);
  if (header == 0 || row < 1) return NumberCheck::OutOfRange;
  const std::int64_t lines = chain.LineCount();
  std::int64_t counted = 0;
  for (std::int64_t name = header + 1; name + 1 <= lines; name += 4) {
    const std::string search = chain.LineText(name + 1, true);
    if (search.empty() || search[0] == '!') continue;
    if (++counted == row) {
      line = name;
      return NumberCheck::Ok;
    }
  }
  return NumberCheck::OutOfRange;
}

NumberCheck ExportByteRange(const TStrucRec& rec, TPos first, TPos last, bool eof, const std::string& target,
                            bool& ioError) {
  ioError = false;
  if (first < 0 || first > last || last >= rec.Pieces.Size()) return NumberCheck::OutOfRange;
  // The fragment takes the file's place only once it is whole (through a link, the link kept; a
  // file the user may not write is refused).
  ReplacementFile out(ToFsPath(target));
  bool ok = out.IsOpen();
  // The end offset is exclusive, hence last + 1. A failed write returns false to end the walk, and
  // ok carries the failure to the steps below.
  if (ok) rec.Pieces.ForEachBlock(first, last + 1, [&](const char* d, size_t n) { return ok = out.Write(d, n); });
  const char sub = 26;
  if (ok && eof) ok = out.Write(&sub, 1);
  // A failed read could leave the fragment short without any write failing, so it is asked for
  // before the commit.
  if (ok && rec.Pieces.ReadFailed()) ok = false;
  if (!ok || !out.Commit()) ioError = true;
  return NumberCheck::Ok;
}

std::string HexConstantRangeText(const std::string& typeText) {
  // The literals are split after \x96 because the hex escape would otherwise take in the digits
  // behind it.
  static const struct {
    const char* name;
    const char* range;
  } kRanges[] = {
      {"UInt1", " ( 0 .. 255 )"},
      {"Int2", " ( \x96""32768 .. 32767 )"},
      {"UInt2", " ( 0 .. 65535 )"},
      {"Int4", " ( \x96""2147483648 .. 2147483647 )"},
      {"UInt4", " ( 0 .. 4294967295 )"},
      {"Float4", " ( 1,5E-45 .. 3,4E+38 )"},
      {"Float8", " ( 5,0E-324 .. 1,7E+308 )"},
  };
  const std::string name = Trim(typeText.substr(0, typeText.find_first_of(":(")));
  for (const auto& r : kRanges)
    if (name == r.name) return r.range;
  return kRanges[3].range;
}

bool SplitHexValueText(const std::string& status, std::string& type, std::string& value) {
  const size_t colon = status.find(':');
  if (Trim(status).empty() || colon == std::string::npos) return false;
  type = status.substr(0, colon);
  value = Trim(status.substr(colon + 1));
  return true;
}

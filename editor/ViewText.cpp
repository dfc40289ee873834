/*
 * Turns an editor record into what its views show: rows with masks, styles and selected columns,
 * the HEX layout, status texts and scroll positions. Modes 0, 1 and 2 are the TEX, WTX and HEX
 * views, and each has its own top position (TopLine, TopRow, HexTopOffset). Scrolling moves the
 * one in force and then brings dependent fields such as TopLinePiece into line with it. CaretPlace
 * turns the caret's pixels into a line and column or a byte offset, which MapCaretToViewMode uses
 * to carry the caret into another view. Window size tracking and the clock's hands are worked out
 * here as well.
 */
#include "editor/ViewText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

TCellSize CellSizeOfFontItem(int item) {
  switch (item) {
    case 1:
      return {16, 8};
    case 2:
      return {14, 7};
    // Any other item number, 0 included, gets this size, which is also the grid a new renderer
    // starts with.
    default:
      return {19, 10};
  }
}

// ---- Highlight masks ----

namespace {

bool StartsAt(const std::string& text, size_t i, const char* tag) {
  const size_t n = std::strlen(tag);
  return i + n <= text.size() && text.compare(i, n, tag) == 0;
}

const char* const kTags3[] = {"[p]", "[h]", "[f]", "[i]", "[b]", "[u]", "[s]", "[%]"};
const char* const kTags4[] = {"[/f]", "[/i]", "[/b]", "[/u]", "[br]", "[lh]", "[li]", "[/l]", "[/p]", "[/s]",
                              "[pp]", "[pf]", "[h1]", "[h2]", "[h3]", "[/h]", "[pg]", "[fl]", "[ml]", "[/o]"};
// These tags carry a parameter in parentheses. The tag with its "(" and the matching ")" are
// marked, while the parameter between them keeps the ordinary colour.
const char* const kParamTags[] = {"[hp](", "[hm](", "[mr](", "[sp](", "[sz](", "[lh](", "[sh](", "[cl](", "[ld](",
                                  "[pn](", "[dg](", "[po](", "[t](",  "[g](",  "[l](",  "[o](",  "[r](",  "[m]("};

// The ")" that closes the "(" just before from, nested parentheses counted; npos when none.
size_t ClosingParen(const std::string& text, size_t from) {
  // Starts at 1 for the parenthesis already passed. In "a(b)c)" the first ")" brings the depth
  // from 2 back to 1, and the last one brings it to 0 and is returned.
  int depth = 1;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Writes without a bounds check: the mask must already hold prefix + from + n places.
void MarkRange(std::string& mask, int prefix, size_t from, size_t n) {
  for (size_t k = 0; k < n; ++k) mask[prefix + from + k] = '1';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool MarkMarkupTags(const std::string& text, std::string& mask, int prefix) {
  // mask[prefix + i] belongs to text[i]. The mask is filled with zeros even when nothing is found
  // and false is returned.
  mask.assign(prefix + text.size(), '0');
  bool any = false;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      ++i;
      continue;
    }
    bool done = false;
    for (const char* tag : kTags3)
      if (StartsAt(text, i, tag)) {
        MarkRange(mask, prefix, i, 3);
        i += 3;
        done = any = true;
        break;
      }
    if (done) continue;
    // "[lh]" is in both lists. Followed by "(" it is left to the parameter tags below, so that its
    // closing parenthesis is marked as well.
    for (const char* tag : kTags4)
      if (StartsAt(text, i, tag) && !(std::strcmp(tag, "[lh]") == 0 && StartsAt(text, i + 4, "("))) {
        MarkRange(mask, prefix, i, 4);
        i += 4;
        done = any = true;
        break;
      }
    if (done) continue;
    for (const char* tag : kParamTags)
      if (StartsAt(text, i, tag)) {
        const size_t n = std::strlen(tag);
        const size_t close = ClosingParen(text, i + n);
        // A tag whose parenthesis is not closed in this text stays unmarked.
        if (close != std::string::npos) {
          MarkRange(mask, prefix, i, n);
          MarkRange(mask, prefix, close, 1);
          any = true;
        }
        break;
      }
    // Goes on one character further, not behind the ")", so that tags inside a parameter are found
    // too: "[cl](x[b]y)" marks "[cl](", "[b]" and ")".
    ++i;
  }
  // Blank fields: "[", one or more blanks, "]".
  if (text.find("[ ") != std::string::npos) {
    // A second pass marks the blank fields whole, brackets included: "[  ]" gets four marks, "[]"
    // none because it holds no blank.
    for (size_t j = 0; j < text.size(); ++j) {
      if (text[j] != '[') continue;
      size_t k = j + 1;
      while (k < text.size() && text[k] == ' ') ++k;
      if (k > j + 1 && k < text.size() && text[k] == ']') {
        MarkRange(mask, prefix, j, k - j + 1);
        any = true;
        j = k;
      }
    }
  }
  return any;
}

bool MarkConditionNumbers(const std::string& text, std::string& mask, int prefix) {
  mask.assign(prefix + text.size(), '0');
  if (text.size() < 2) return false;
  bool any = false, quoted = false;
  // A number between two colons is marked with its colons unless it stands within double quotes:
  // in :12: "b :3:" the mark covers :12: alone. A quote that is not closed hides the rest of the
  // row.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || text[i] != ':') continue;
    size_t k = i + 1;
    while (k < text.size() && IsDigit(text[k])) ++k;
    if (k < text.size() && text[k] == ':') {
      MarkRange(mask, prefix, i, k - i + 1);
      any = true;
      // The closing colon is used up and cannot open another number: ":1:2:" marks ":1:" and
      // leaves "2:" plain.
      i = k;
    }
  }
  return any;
}

// ---- TEX and WTX rows ----

namespace {

void MaskRow(TViewRow& row, TMaskMode masks) {
  bool marked = false;
  // The block editor's marking goes before the markup tags when both are asked for.
  if (masks.BlockEditor) marked = MarkConditionNumbers(row.Text, row.Mask);
  else if (masks.MarkupTags) marked = MarkMarkupTags(row.Text, row.Mask);
  // An empty mask tells the renderer that no character of the row is marked.
  if (!marked) row.Mask.clear();
}

}  // namespace

bool SelectedColumns(const TStrucRec& rec, std::int64_t line, TPos textLength, TPos& from, TPos& to) {
  // Line numbers start at 1, so SelFirstLine 0 stands for no selection.
  if (rec.SelFirstLine == 0 || line < rec.SelFirstLine || line > rec.SelLastLine) return false;
  switch (rec.SelKind) {
    // A column block has the same columns on each of its lines, also beyond a line's text; -1 is
    // passed on as "to the right edge".
    case 2:
      from = rec.SelFirstCol;
      to = rec.SelLastCol;
      return to == -1 || to >= from;
    case 1:
      from = line == rec.SelFirstLine ? rec.SelFirstCol : 1;
      to = line == rec.SelLastLine && rec.SelLastCol != -1 ? std::min(rec.SelLastCol, textLength) : textLength;
      break;
    default:
      from = 1;
      to = textLength;
      break;
  }
  // An empty line comes out as 1 to 0 and so counts as not selected, except in a column block.
  return to >= from;
}

// Walks by byte offsets, each line's Start + Length leading to the next, so rows can be collected
// even where line numbers are not known yet. On a line longer than TexLineLimit it returns false,
// with the rows gathered so far still in rows.
bool CollectTexRows(const TStrucRec& rec, TPos start, int count, TMaskMode masks, std::vector<TViewRow>& rows,
                    std::int64_t& longLine) {
  rows.clear();
  longLine = 0;
  TLineInfo info;
  for (TPos at = start; static_cast<int>(rows.size()) < count && at < rec.Pieces.Size() && rec.Pieces.LineAt(at, info, false);
       at = info.Start + info.Length) {
    const TPos textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
    if (textLen > TexLineLimit) {
      // The offset plus 1, so that a too long line at offset 0 differs from the 0 that stands for
      // none.
      longLine = info.Start + 1;
      return false;
    }
    TViewRow row;
    row.Line = info.Line;
    row.Text = DecodeFromFileCodePage(rec, rec.Pieces.Read(info.Start, textLen));
    row.Styles = rec.CharStyles.Codes(info.Start, textLen);
    MaskRow(row, masks);
    TPos from = 0, to = 0;
    // The selection is kept by line numbers, so a line whose number is unknown shows none.
    if (info.Line != NoLine && SelectedColumns(rec, info.Line, textLen, from, to)) {
      row.SelFrom = static_cast<int>(from);
      row.SelTo = static_cast<int>(to);
    }
    rows.push_back(std::move(row));
    // A line of length 0 would not move the offset on, and the same line would fill all remaining
    // rows.
    if (info.Length == 0) break;
  }
  return true;
}

TPos LineStartAt(const TStrucRec& rec, TPos at) {
  TLineInfo info;
  return rec.Pieces.LineAt(at, info, false) ? info.Start : 0;
}

void CollectWrappedRows(TStrucRec& rec, std::int64_t firstRow, TMaskMode masks, std::vector<TViewRow>& rows) {
  rows.clear();
  // Refills rec.BriefLines from firstRow on; the loop below turns its entries into rows in the
  // same order, so a row's index is its screen row.
  BuildBriefLines(rec, firstRow, false);
  for (const Tbrif& b : rec.BriefLines) {
    TViewRow row;
    row.Line = b.LineNum;
    row.Column = b.Column;
    std::string raw = b.Text;
    const auto endsWith = [&raw](const char* tail) {
      const size_t n = std::strlen(tail);
      return raw.size() >= n && raw.compare(raw.size() - n, n, tail) == 0;
    };
    // The order of the tests matters: a row with SubRow set shows "&" and is not searched for a
    // line end, and CR LF comes before the lone LF, which would otherwise match it and leave the
    // CR in the text.
    if (b.SubRow != 0) {
      row.EndMark = "&";
    } else if (endsWith("\r\n")) {
      raw.resize(raw.size() - 2);
      row.EndMark = "|";
    } else if (endsWith("\n")) {
      // A binary file's lone LF is a byte like any other: it stays in the row.
      if (!rec.IsBinary) {
        raw.pop_back();
        row.EndMark = "!";
      }
    } else if (endsWith("\r")) {
      raw.pop_back();
    }
    row.Text = DecodeFromFileCodePage(rec, raw);
    // Columns count from 0 here: with a wrap width of 80 the "&" stands in cell 80, right behind
    // the text cells 0 to 79. Other marks follow the last character.
    row.EndMarkColumn = b.SubRow != 0 ? rec.MaxLineSize : static_cast<int>(row.Text.size());
    TLineInfo info;
    // Styles are kept by file offset, and b.Column is the row's distance from the start of its
    // line.
    if (!rec.CharStyles.Empty() && rec.Pieces.Line(b.LineNum, info, false))
      row.Styles = rec.CharStyles.Codes(info.Start + b.Column, static_cast<TPos>(row.Text.size()));
    MaskRow(row, masks);
    // A selection that runs to the row's end covers its line end's cell too.
    row.SelFrom = b.SelFrom;
    row.SelTo = b.SelTo == -1 ? b.RowLength : b.SelTo;
    rows.push_back(std::move(row));
  }
}

// ---- HEX rows ----

int HexOffsetExtraDigits(TPos top, int viewRows) {
  char buf[32];
  // Measured at the end of the view, so that all its rows share one width: top 0xFFFFF0 with 30
  // rows reaches 0x10001D0, seven digits, and gives 1.
  const int digits = std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(top + 16LL * viewRows));
  return digits > 6 ? digits - 6 : 0;
}

void CollectHexRowBytes(const TStrucRec& rec, std::vector<unsigned char>& out) {
  // One row beyond ViewRows is read as well; the renderer derives its row count from the number of
  // bytes it gets.
  const std::string bytes = rec.Pieces.Read(rec.HexTopOffset, (static_cast<TPos>(rec.ViewRows) + 1) * 16);
  out.assign(bytes.begin(), bytes.end());
}

std::string HexOffsetText(TPos offset, int extra) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%0*llx", 6 + extra, static_cast<unsigned long long>(offset));
  return buf;
}

std::string HexRowText(const TStrucRec& rec, const unsigned char* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
    // Two more blanks part the groups of four bytes; the last group needs none.
    if (i == 3 || i == 7 || i == 11) text += "  ";
  }
  // Sixteen bytes take 16 * 3 + 3 * 2 = 54 cells. Padding to 57 starts the character column in the
  // same cell for a short last row too, and the renderer and the caret mapping count on these
  // positions.
  text.resize(57, ' ');
  return text + DecodeFromFileCodePage(rec, std::string(reinterpret_cast<const char*>(bytes), n));
}

bool HexSelectedBytes(const TStrucRec& rec, TPos& from, TPos& to) {
  // Column blocks are not shown in the HEX view.
  if (rec.SelFirstLine == 0 || rec.SelKind == 2) return false;
  TLineInfo first, last;
  if (!rec.Pieces.Line(rec.SelFirstLine, first, false) || !rec.Pieces.Line(rec.SelLastLine, last, false)) return false;
  const TPos lastTextEnd = last.Start + last.Length - static_cast<TPos>(last.LineEnd.size());
  // The range is half open. Whole lines take their line ends along; a running selection stops
  // before the last line's end. In a line starting at offset 100, columns 3 to 5 give from 102 and
  // to 105, that is bytes 102 to 104.
  if (rec.SelKind == 0) {
    from = first.Start;
    to = last.Start + last.Length;
  } else {
    from = first.Start + rec.SelFirstCol - 1;
    to = rec.SelLastCol == -1 ? lastTextEnd : std::min(last.Start + rec.SelLastCol, lastTextEnd);
  }
  return to > from;
}

// ---- Texts ----

std::string DecHexText(std::int64_t value, int digits) {
  char buf[64];
  // digits is a minimum width: 10 with two digits gives "10($0A)", and 4096 gives "4096($1000)".
  std::snprintf(buf, sizeof buf, "%lld($%0*llX)", static_cast<long long>(value), digits,
                static_cast<unsigned long long>(value));
  return buf;
}

std::string EditorCaption(const std::string& fileName, TPos startOffset) {
  // The name as it is: on Linux a name in another letter case names another file.
  std::string caption = TranslateStr("Файл: ") + ShortenPath(fileName, 50);
  if (startOffset != 0) caption += TranslateStr(" [нач.байт:_") + DecHexText(startOffset, 2) + "]";
  return caption;
}

std::string SelectionSizeText(std::int64_t chars, std::int64_t lines) {
  // Each fixed phrase is translated on its own, so the English interface reads
  // " Selected: 12 bytes of 3 lines".
  std::string text = TranslateStr(" Выделено: ") + std::to_string(chars) + TranslateStr(" байт");
  if (lines > 1) text += TranslateStr(" из ") + std::to_string(lines) + TranslateStr(" строк");
  return text;
}

namespace {

// A floating value as the "%e" of the status texts writes it: 15 significant digits and a
// signed exponent of at least three digits ("1.00000000000000E+000").
std::string FloatText(double v) {
  // These values have no exponent for the code below to split off, so they are answered first.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14E", v);
  std::string s = buf;
  const size_t e = s.find('E');
  // Skips the "E" and its sign. printf writes at least two exponent digits, so 150 comes as
  // "1.50000000000000E+02" and leaves with "E+002".
  std::string exp = s.substr(e + 2);
  while (exp.size() < 3) exp.insert(exp.begin(), '0');
  return s.substr(0, e + 2) + exp;
}

// Builds the value by shifts, so neither the machine's byte order nor the alignment of bytes
// matters: 34 12 in hexadecimal read as 16 bits is 0x1234, 4660. The caller must provide sizeof(T)
// bytes.
template <class T>
T LittleEndian(const unsigned char* bytes) {
  std::uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  T out;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&out, &v, 8);
  } else {
    // Narrowed to an unsigned type of T's size first, because copying the leading bytes of the
    // 64-bit value would take the wrong ones on a big-endian machine.
    auto narrow = static_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                                 std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>(v);
    std::memcpy(&out, &narrow, sizeof(T));
  }
  return out;
}

}  // namespace

std::string HexValueTypeText(int type, const unsigned char* bytes, int n) {
  static const int kSize[] = {0, 1, 2, 2, 4, 4, 4, 8};
  // Near the end of the file fewer bytes than the type needs may be left; the empty answer makes
  // the caller show a blank panel. kSize is indexed by type, with entry 0 as a filler.
  if (type < 1 || type > 7 || n < kSize[type]) return "";
  switch (type) {
    case 1:
      return " UInt1 (8bit): " + std::to_string(bytes[0]);
    case 2:
      return " Int2 (16bit): " + std::to_string(LittleEndian<std::int16_t>(bytes));
    case 3:
      return " UInt2 (16bit): " + std::to_string(LittleEndian<std::uint16_t>(bytes));
    case 4:
      return " Int4 (32bit): " + std::to_string(LittleEndian<std::int32_t>(bytes));
    case 5:
      return " UInt4 (32bit): " + std::to_string(LittleEndian<std::uint32_t>(bytes));
    case 6:
      return " Float4 (32bit): " + FloatText(LittleEndian<float>(bytes));
    default:
      return " Float8 (64bit): " + FloatText(LittleEndian<double>(bytes));
  }
}

std::string CharCodeText(const std::string& codePage, int code) { return "  " + codePage + ": " + DecHexText(code, 2); }

namespace {

// The line count, the line and the column, the column shown from 0 as the window's cells count.
std::string LinePositionText(const TStrucRec& rec, std::int64_t line, TPos column) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "  %.6lld : %.6lld : %lld", static_cast<long long>(rec.LineCount),
                static_cast<long long>(line), static_cast<long long>(column - 1));
  return buf;
}

// Panels 0 and 1 for a caret on a line and column (from 1) of the text. Below the text the
// position still says where typing goes (the text is extended down to that line); only the
// character code is blank.
void SetLinePosition(const TStrucRec& rec, std::int64_t line, TPos column, TStatusTexts& st) {
  st.Set[0] = st.Set[1] = true;
  const bool onText = line >= 1 && line <= rec.LineCount;
  // A negative code, below the text or where ByteAtColumn finds no character, turns panel 0 into a
  // blank.
  const int code = onText ? ByteAtColumn(rec, line, false, column) : -1;
  st.Panel[0] = code < 0 ? " " : CharCodeText(rec.CodePage, code);
  st.Panel[1] = line >= 1 && column >= 1 ? LinePositionText(rec, line, column) : "";
}

}  // namespace

std::int64_t WrappedRowLine(const TStrucRec& rec, int row) {
  const auto& rows = rec.BriefLines;
  if (row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<size_t>(row)].LineNum > 0)
    return rows[static_cast<size_t>(row)].LineNum;
  std::int64_t lastRow = -1;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].LineNum > 0) lastRow = static_cast<std::int64_t>(r);
  return rec.LineCount + row - lastRow;
}

TStatusTexts EditStatusTexts(TStrucRec& rec) {
  TStatusTexts st;
  // Without a caret no panel is flagged in Set.
  if (rec.CaretY == -1) return st;
  st.Set[2] = st.Set[3] = true;
  if (rec.ViewMode <= 2) {
    st.Panel[2] = rec.Modified ? TranslateStr("  Модиф.") : "";
    st.Panel[3] = TranslateStr(rec.InsertMode ? "  Вставка" : "  Замена");
  }
  const int rh = std::max(rec.RowHeight, 1), cw = std::max(rec.CharWidth, 1);
  const int screenRow = rec.CaretY / rh;
  switch (rec.ViewMode) {
    case 0:
      SetLinePosition(rec, rec.TopLine + screenRow, (rec.CaretX - rec.ViewShiftX) / cw + 1, st);
      break;
    case 1: {
      const bool onRow = screenRow < static_cast<int>(rec.BriefLines.size()) && rec.BriefLines[screenRow].LineNum > 0;
      const Tbrif* b = onRow ? &rec.BriefLines[screenRow] : nullptr;
      // A row's Column is the number of characters before it in its line: with 80 and the caret in
      // cell 5 the column is 86. Below the text the row counts as starting at column 1.
      SetLinePosition(rec, WrappedRowLine(rec, screenRow), (b ? b->Column : 0) + (rec.CaretX - rec.ViewShiftX) / cw + 1,
                      st);
      break;
    }
    case 2: {
      st.Set[0] = st.Set[1] = st.Set[4] = true;
      const TPos at = HexCaretOffset(rec, screenRow, rec.CaretX / cw);
      // Asks for both a column that belongs to a byte and an offset inside the file; in the gaps
      // and behind the last byte the three position panels and HexValueText become blank.
      if (HexColumnByteIndex(rec.CaretX / cw, -1, rec.HexOffsetExtra) < 0 || at < 0 || at >= rec.CharCount) {
        st.Panel[0] = st.Panel[1] = st.Panel[4] = " ";
        rec.HexValueText = " ";
        break;
      }
      // Eight bytes serve the longest value type; the test above makes sure of at least the first
      // byte.
      const std::string bytes = rec.Pieces.Read(at, 8);
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
      st.Panel[0] = CharCodeText(rec.CodePage, b[0]);
      char buf[64];
      std::snprintf(buf, sizeof buf, "  %lld($%llX)", static_cast<long long>(at), static_cast<unsigned long long>(at));
      st.Panel[1] = buf;
      const std::string value = HexValueTypeText(rec.HexValueType, b, static_cast<int>(bytes.size()));
      st.Panel[4] = value.empty() ? " " : value;
      rec.HexValueText = st.Panel[4];
      break;
    }
    default:
      // The comparison views write their own position texts; the print views none.
      break;
  }
  return st;
}

// ---- Scrolling ----

namespace {

void SyncTopLineToRow(TStrucRec& rec) {
  TLineInfo info;
  // When the row cannot be found the three fields keep their old values. Row 12 of a line whose
  // first row is 10, with a width of 80, starts at column 2 * 80 + 1 = 161.
  if (rec.Pieces.LineOfRow(rec.TopRow, info, false)) {
    rec.TopLine = info.Line;
    rec.TopLinePiece = info.FirstPiece;
    rec.TopRowColumn = (rec.TopRow - info.FirstRow) * rec.MaxLineSize + 1;
  }
}

void SyncTopLineToHex(TStrucRec& rec) {
  TPos offset = rec.HexTopOffset, column = 0;
  std::int64_t line = 0;
  // While the line number is not known, TopLine stays as it was.
  if (FindDisplayLine(rec, offset, 0, column, line) && line != NoLine) rec.TopLine = line;
}

}  // namespace

bool ScrollViewVertical(TStrucRec& rec, ScrollCode code, std::int64_t page, std::int64_t thumb) {
  switch (rec.ViewMode) {
    case 0: {
      // An empty file counts as one line, which keeps the clamp's lower bound from passing its
      // upper one.
      const std::int64_t last = std::max<std::int64_t>(rec.LineCount, 1);
      switch (code) {
        case ScrollCode::LineUp:
          if (rec.TopLine < 2) return false;
          --rec.TopLine;
          break;
        case ScrollCode::LineDown:
          if (rec.TopLine >= rec.LineCount) return false;
          ++rec.TopLine;
          break;
        case ScrollCode::PageUp:
          rec.TopLine = std::max<std::int64_t>(1, rec.TopLine - page);
          break;
        case ScrollCode::PageDown:
          rec.TopLine = std::min(last, rec.TopLine + page);
          break;
        case ScrollCode::ThumbReleased:
          rec.TopLine = std::clamp<std::int64_t>(thumb, 1, last);
          break;
        default:
          return false;
      }
      // TopLinePiece belongs to TopLine and has to be found again after each change of it.
      rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
      return true;
    }
    case 1: {
      switch (code) {
        case ScrollCode::LineUp:
          if (rec.TopRow < 2) return false;
          --rec.TopRow;
          break;
        case ScrollCode::LineDown:
          if (rec.TopRow >= rec.RowCount) return false;
          ++rec.TopRow;
          break;
        case ScrollCode::PageUp:
          // A page that would reach row 0 or less goes to the start of the file, where the reset
          // replaces the sync at the end.
          if (rec.TopRow - page <= 0) {
            ResetViewToFileStart(rec);
            return true;
          }
          rec.TopRow -= page;
          break;
        case ScrollCode::PageDown:
          rec.TopRow = rec.TopRow + page > rec.RowCount ? std::max<std::int64_t>(rec.RowCount, 1) : rec.TopRow + page;
          break;
        case ScrollCode::ThumbReleased:
          if (thumb == rec.TopRow) return false;
          rec.TopRow = std::clamp<std::int64_t>(thumb, 1, std::max<std::int64_t>(rec.RowCount, 1));
          break;
        default:
          return false;
      }
      SyncTopLineToRow(rec);
      return true;
    }
    case 2: {
      const TPos count = rec.CharCount;
      switch (code) {
        case ScrollCode::LineUp:
          if (rec.HexTopOffset < 1) return false;
          rec.HexTopOffset -= 16;
          break;
        case ScrollCode::LineDown:
          // The next row must hold at least one byte: with 32 bytes and the top at 16, offset 32
          // is past the last byte 31 and the step is refused.
          if (rec.HexTopOffset + 16 > count - 1) return false;
          rec.HexTopOffset += 16;
          break;
        case ScrollCode::PageUp:
          rec.HexTopOffset -= page;
          if (rec.HexTopOffset < 0) {
            rec.HexTopOffset = 0;
            rec.TopLine = 1;
          }
          break;
        case ScrollCode::PageDown:
          // Past the end the last row comes to the top: 40 bytes give 40 - 8 = 32, and 48 bytes
          // give 48 - 16 = 32.
          if (rec.HexTopOffset + page > count - 1)
            rec.HexTopOffset = std::max<TPos>(0, count % 16 ? count - count % 16 : count - 16);
          else
            rec.HexTopOffset += page;
          break;
        case ScrollCode::ThumbReleased:
          // The top stays on a multiple of 16, as the row and caret arithmetic expects; with 40
          // bytes a thumb at 39 gives 32.
          rec.HexTopOffset = std::clamp<TPos>(thumb / 16 * 16, 0, std::max<TPos>(0, (count - 1) / 16 * 16));
          break;
        default:
          return false;
      }
      SyncTopLineToHex(rec);
      return true;
    }
    default:
      return false;
  }
}

// ViewShiftX is the text's pixel offset, 0 or negative once scrolled right. Pages and the thumb
// answer true; the one-cell steps answer false although they can shift the view too. barPos is
// written when a page to the left would pass the first column.
bool ScrollViewHorizontal(TStrucRec& rec, ScrollCode code, int page, int thumb, bool atMin, bool atMax, int& barPos) {
  const int cw = rec.CharWidth;
  switch (code) {
    case ScrollCode::LineUp:
      rec.ViewShiftX = atMin ? 0 : std::min(0, rec.ViewShiftX + cw);
      return false;
    case ScrollCode::LineDown:
      if (!atMax) rec.ViewShiftX -= cw;
      return false;
    case ScrollCode::PageUp:
      rec.ViewShiftX += page * cw;
      if (rec.ViewShiftX > 0) {
        rec.ViewShiftX = 0;
        barPos = 0;
      }
      return true;
    case ScrollCode::PageDown:
      rec.ViewShiftX -= page * cw;
      return true;
    case ScrollCode::ThumbReleased:
      // The bar starts at 1, which shows the first column.
      rec.ViewShiftX = -(std::max(thumb, 1) - 1) * cw;
      return true;
    default:
      return false;
  }
}

int ScrollBarValue(std::int64_t position, std::int64_t maximum) {
  // A range that fits an int is used as it is. A larger one is scaled so that maximum lands on
  // INT_MAX - 1: with a maximum of 4294967292, position 1000 becomes 500.
  if (maximum < INT_MAX) return static_cast<int>(position);
  return static_cast<int>(static_cast<long double>(position) * (INT_MAX - 1) / maximum);
}

std::int64_t ScrollBarPosition(int value, std::int64_t maximum) {
  // The reverse of ScrollBarValue, to be given the same maximum. Both cut fractions off, so in a
  // scaled range a position need not come back exactly.
  if (maximum < INT_MAX) return value;
  return static_cast<std::int64_t>(static_cast<long double>(value) * maximum / (INT_MAX - 1));
}

// ---- Size tracking ----

bool TrackWindowSize(TSizeTrack& t, int w, int h) {
  // The largest sizes are updated first, so that a window reaching a new largest size equals them
  // in the tests below.
  t.MaxWidth = std::max(t.MaxWidth, w);
  t.MaxHeight = std::max(t.MaxHeight, h);
  // Taken as true until one of the cases below explains the new size in another way.
  bool minimise = true;
  if (t.SizeState == 0) {
    t.SizeState = 1;
    minimise = false;
  } else if (w != t.LastWidth && w != t.NormalWidth && w != t.MaxWidth && h != t.LastHeight && h != t.NormalHeight &&
             h != t.MaxHeight) {
    // A size that differs in both directions from the last, the normal and the largest one becomes
    // the new normal size.
    t.NormalWidth = w;
    t.NormalHeight = h;
    minimise = false;
  } else if (w == t.MaxWidth && h == t.MaxHeight && t.LastWidth != w && t.LastWidth != t.MaxWidth &&
             t.LastHeight != h && t.LastHeight != t.MaxHeight) {
    minimise = false;  // the window grew to the largest size
  } else if (t.SizeState == 2 && w == t.NormalWidth && w == t.LastWidth && h == t.NormalHeight && h == t.LastHeight) {
    minimise = false;
  }
  // A last width or height of 0 rules out true, as on the call that follows a negative state.
  if (t.SizeState > 0 && minimise && t.LastWidth != 0 && t.LastHeight != 0) {
    t.SizeState = 2;
    t.LastWidth = w;
    t.LastHeight = h;
    return true;
  }
  const bool created = t.SizeState < 0;
  t.SizeState = 1;
  // After a negative state the last size is stored as 0, so the next call cannot report true and
  // just records its size.
  t.LastWidth = created ? 0 : w;
  t.LastHeight = created ? 0 : h;
  return false;
}

// ---- The clock ----

std::pair<int, int> ClockHandEnd(double dayFraction, int hand, int cx, int cy, int r) {
  // Multiples of pi per day for hands 0, 1 and 2: 4 pi is two turns, 48 pi is 24 and 2880 pi is
  // 1440, which are the hour, minute and second hands.
  static const double kTurns[] = {4, 48, 2880};
  // Starts at twelve o'clock and falls, which runs clockwise: at a quarter of the day the hour
  // hand has pi / 2 - pi = -pi / 2 and points down to six.
  const double a = M_PI / 2 - kTurns[std::clamp(hand, 0, 2)] * M_PI * dayFraction;
  // Whole sixtieths, truncated toward zero; a hand exactly on a mark stays on it whatever the
  // rounding of pi.
  const double sixtieths = a * 30 / M_PI;
  const double cut = std::trunc(sixtieths + (sixtieths >= 0 ? 1e-9 : -1e-9)) * M_PI / 30;
  // The sine is subtracted because y grows downwards on the screen.
  return {cx + static_cast<int>(std::lround(r * std::cos(cut))), cy - static_cast<int>(std::lround(r * std::sin(cut)))};
}

// ---- Carrying the caret ----

namespace {

// The caret's place in a view of the given mode: its line and column (TEX, WTX, and HEX through
// the byte's line) and, for HEX, the byte offset (NoPos elsewhere).
bool CaretPlace(const TStrucRec& rec, int mode, std::int64_t& line, TPos& column, TPos& offset) {
  offset = NoPos;
  if (rec.CaretY < 0 || rec.RowHeight <= 0 || rec.CharWidth <= 0) return false;
  const int screenRow = rec.CaretY / rec.RowHeight;
  const TPos screenCol = (rec.CaretX - rec.ViewShiftX) / rec.CharWidth + 1;
  switch (mode) {
    case 0:
      line = rec.TopLine + screenRow;
      column = screenCol;
      // The first line of an empty file still counts as a place for the caret.
      return line <= std::max<std::int64_t>(rec.LineCount, 1);
    case 1:
      return RowToLineColumn(rec, rec.TopRow + screenRow, column, line, screenCol);
    case 2: {
      TPos at = HexCaretOffset(rec, screenRow, rec.CaretX / rec.CharWidth);
      // In the offset column or a gap the caret stands on no byte, so the first byte of its row is
      // taken.
      if (HexColumnByteIndex(rec.CaretX / rec.CharWidth, -1, rec.HexOffsetExtra) < 0) at = rec.HexTopOffset + 16 * screenRow;
      offset = at = std::clamp<TPos>(at, 0, std::max<TPos>(rec.CharCount - 1, 0));
      return FindDisplayLine(rec, at, 0, column, line) && line != NoLine;
    }
    default:
      return false;
  }
}

}  // namespace

bool CaretLineColumn(const TStrucRec& rec, std::int64_t& line, TPos& column) {
  TPos offset = NoPos;
  return CaretPlace(rec, rec.ViewMode, line, column, offset);
}

void SyncTextViewsToHexTop(TStrucRec& rec) {
  // A top offset behind the end falls back to the last byte, and to 0 in an empty file.
  TPos at = std::clamp<TPos>(rec.HexTopOffset, 0, std::max<TPos>(rec.CharCount - 1, 0)), column = 1;
  std::int64_t line = 0;
  if (!FindDisplayLine(rec, at, 0, column, line) || line == NoLine) return;
  rec.TopLine = line;
  TPos rowColumn = 1;
  std::int64_t row = 1;
  if (LineColumnToRow(rec, line, rowColumn, row, std::max<TPos>(column, 1))) {
    rec.TopRow = row;
    SyncTopLineToRow(rec);
  }
  // Done last because SyncTopLineToRow writes the same field from its own search by row.
  rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
}

// Reads the caret's place with the old view's fields, then sets the new view's top so that this
// place falls into screen row 0, and finally the shift and the caret. The place has to be read
// first, as the later steps overwrite the fields it comes from.
void MapCaretToViewMode(TStrucRec& rec, int from, int to, int panelWidth) {
  std::int64_t line = rec.TopLine;
  TPos column = 1, offset = NoPos;
  // A caret without a place in the old view is taken to the first column of the top line.
  if (!CaretPlace(rec, from, line, column, offset)) line = rec.TopLine, column = 1, offset = NoPos;
  line = std::clamp<std::int64_t>(line, 1, std::max<std::int64_t>(rec.LineCount, 1));
  column = std::max<TPos>(column, 1);
  const int cw = std::max(rec.CharWidth, 1);
  std::int64_t pixel = 0;
  if (to == 0) {
    rec.TopLine = line;
    rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
    pixel = (column - 1) * cw;
  } else if (to == 1) {
    TPos rowColumn = 1;
    std::int64_t row = 1;
    if (!LineColumnToRow(rec, line, rowColumn, row, column)) row = 1, rowColumn = 1;
    rec.TopRow = row;
    SyncTopLineToRow(rec);
    pixel = (rowColumn - 1) * cw;
  } else {
    // Coming from the HEX view the exact byte is already known; from a text view it is found
    // through the line and column.
    if (offset == NoPos) offset = DisplayColumnOffset(rec, line, column);
    offset = std::clamp<TPos>(offset, 0, std::max<TPos>(rec.CharCount - 1, 0));
    rec.HexTopOffset = offset / 16 * 16;
    // Needed before the pixel position below, which depends on the width of the offset column.
    rec.HexOffsetExtra = HexOffsetExtraDigits(rec.HexTopOffset, rec.ViewRows);
    SyncTextViewsToHexTop(rec);
    const int b = static_cast<int>(offset % 16);
    // The byte's first digit cell: offset 37 gives top 32 and b 5, so without extra digits cell 6
    // + 15 + 2 + 1 = 24, the same cell PaintSelection uses.
    pixel = static_cast<std::int64_t>(6 + rec.HexOffsetExtra + 3 * b + 2 * (b / 4) + 1) * cw;
  }
  rec.ViewMode = to;
  rec.CaretY = 0;
  // The HEX view is never shifted; a text view shifts left until the caret lies in the left
  // half of the panel when it would stand too far right.
  rec.ViewShiftX = 0;
  if (to != 2 && panelWidth > 0 && pixel >= panelWidth - 16) {
    // Shifts by whole cells: in a panel of 800 pixels with 10-pixel cells, pixel 1000 needs a
    // shift of -610 and the caret ends at 390.
    std::int64_t shift = -cw;
    while (pixel + shift >= panelWidth / 2) shift -= cw;
    rec.ViewShiftX = static_cast<int>(shift);
  }
  rec.CaretX = static_cast<int>(pixel + rec.ViewShiftX);
}

bool IsCaretOffText(const TStrucRec& rec) {
  if (rec.CharWidth <= 0 || rec.RowHeight <= 0 || rec.CaretY < 0) return true;
  const int screenRow = rec.CaretY / rec.RowHeight;
  switch (rec.ViewMode) {
    case 0:
      // While something is selected, the line right below the last one still counts as text.
      return rec.TopLine + screenRow > rec.LineCount + (rec.SelFirstLine != 0 ? 1 : 0);
    case 1: {
      TPos column = 0;
      std::int64_t line = 0;
      return !RowToLineColumn(rec, rec.TopRow + screenRow, column, line, 1);
    }
    case 2: {
      const int col = rec.CaretX / rec.CharWidth;
      // Off the text means a column that belongs to no byte, or a place behind the last byte in a
      // partly filled row.
      return HexColumnByteIndex(col, -1, rec.HexOffsetExtra) < 0 || HexCaretOffset(rec, screenRow, col) >= rec.CharCount;
    }
    case 3:
      // Rows come in threes per pair of lines: F1, F2 and the rule between pairs.
      return screenRow % 3 == 2;
    default:
      // The fragment views and the print views hold no text of the file under the caret.
      return true;
  }
}

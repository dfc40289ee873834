/*
 * Turns editing requests given as line and column into byte-range replacements in the record's
 * piece chain, and keeps the undo history of them. Text edits end in ChangeText or
 * ChangeTextToFile, which queue the chain edit and the style edit as pending, mark the record
 * modified and refresh its totals. A Record... call made after the change moves the pending edits
 * into a history entry, and UndoEdit and RedoEdit replay the entry's edits backwards or forwards.
 * So the order is to change first, then record; edits still pending at an undo join the current
 * entry. Justification, paste and hex constants are built from the same primitives, while the jump
 * marker functions only adjust the list given to them.
 */
#include "editor/EditOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/Messages.h"
#include "foundation/ParagraphJustify.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

// The foundation's paragraph justification, unless a test puts its own cutters in.
// A short rest waits for the next line of the paragraph rather than being spread.
TJustifyServices JustifyServices{
    ParseListMarker,
    [](const std::string& text, int width, int firstIndent, int listIndent, int dashOffset, int textOffset, int lineKind,
       std::string& carry, std::string& line) {
      JustifyParagraphLine(text, width, firstIndent, listIndent, dashOffset, textOffset, lineKind, carry, false, line);
    },
    JustifyParagraphLineHyph, 0};
// A one-shot switch: when set, the next RecordCharEdit opens an entry of its own instead of
// joining the previous one, and clears the switch again.
bool HistoryNoMerge = false;

namespace {

const char* const kCrLf = "\r\n";
// 16 * 1048576 = 16777216 bytes; CopyRangeText compares the byte span of the lines with it before
// reading.
constexpr TPos kClipboardMax = TPos(16) << 20;

// A line's place and parts, or false when it does not exist.
struct LineSpan {
  TPos start = 0;
  TPos textLen = 0;  // without its line end
  std::string end;
};
// The chain's length counts the line end, so it is taken off here: a line "abc" with CR LF has
// length 5 and textLen 3. On false l keeps what it held, which for a fresh LineSpan is zeros and
// an empty end.
bool GetLine(const TStrucRec& rec, std::int64_t line, LineSpan& l) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false)) return false;
  l.start = info.Start;
  l.end = info.LineEnd;
  l.textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
  return true;
}

// Pads the line with blanks up to the column (its line end stays); returns the line after it.
LineSpan PadTo(TStrucRec& rec, std::int64_t line, TPos column) {
  // Column textLen + 1 is the place right behind the text and needs no blanks. With textLen 3 and
  // column 6 two blanks fill columns 4 and 5. The line is read again afterwards because its
  // textLen has grown, and callers compute with the returned span.
  LineSpan l;
  GetLine(rec, line, l);
  if (column > l.textLen + 1) {
    ChangeText(rec, l.start + l.textLen, 0, std::string(static_cast<size_t>(column - 1 - l.textLen), ' '));
    GetLine(rec, line, l);
  }
  return l;
}

// Style codes (bytes 0..6) as the digits of a style list.
std::string StyleDigits(std::string codes) {
  for (char& c : codes) c = static_cast<char>('0' + c);
  return codes;
}

// The text split into lines at CR LF, lone LF or lone CR (no empty line after a final end).
std::vector<std::string> SplitText(const std::string& text) {
  // "a", CR LF, "b" gives two items and "a" with a final LF gives one. An empty text still gives
  // one empty item, so callers may use front() and back() without a check.
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // The LF of a CR LF pair is skipped, otherwise it would count as a second line break and add
      // an empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += text[i];
    }
  }
  if (!cur.empty() || lines.empty()) lines.push_back(cur);
  return lines;
}

}  // namespace

namespace {

// What every change of the text does after the chain's edit: the edit is kept for the history,
// the styles follow, the file is modified and the totals are brought up to date.
void TextChanged(TStrucRec& rec, TChainEdit&& edit, TPos at, TPos len, TPos newLen) {
  // Both pending lists keep the order in which the changes were made; undo depends on it. A style
  // edit is queued only when the styles report a change. The totals are refreshed last, since
  // callers such as InsertTextAt and JustifyParagraph read LineCount straight after a change.
  rec.PendingEdits.push_back(std::move(edit));
  TStyleEdit styles;
  if (rec.CharStyles.TextReplaced(at, len, newLen, &styles)) rec.PendingStyleEdits.push_back(std::move(styles));
  rec.Modified = true;
  rec.PagesReady = false;
  SyncTotals(rec);
}

}  // namespace

TChangedLines ChangeText(TStrucRec& rec, TPos at, TPos len, const std::string& text) {
  // The place is clamped first because the length's limit depends on it: in a text of 10 bytes, at
  // 8 with len 5 becomes a replacement of the last 2 bytes.
  at = std::clamp<TPos>(at, 0, rec.Pieces.Size());
  len = std::clamp<TPos>(len, 0, rec.Pieces.Size() - at);
  TChainEdit edit;
  TChangedLines changed = rec.Pieces.Replace(at, len, text, &edit);
  TextChanged(rec, std::move(edit), at, len, static_cast<TPos>(text.size()));
  return changed;
}

bool ChangeTextToFile(TStrucRec& rec, TPos at, const std::string& fileName) {
  at = std::clamp<TPos>(at, 0, rec.Pieces.Size());
  // The old length has to be taken before the chain is changed; the new length passed to
  // TextChanged is the size after it, less the same start. When the file can't be put in, nothing
  // is queued and the record is not marked modified.
  const TPos len = rec.Pieces.Size() - at;
  TChainEdit edit;
  TChangedLines changed;
  int err = 0;
  if (!rec.Pieces.ReplaceRestWithFile(at, fileName, changed, &edit, err)) return false;
  TextChanged(rec, std::move(edit), at, len, rec.Pieces.Size() - at);
  return true;
}

// The first line decides for the whole text. A text whose first line has no end, or that has no
// line at all, gets CR LF.
std::string EditorLineEnd(const TStrucRec& rec) {
  if (rec.Pieces.CrLineEnds()) return "\r";
  TLineInfo info;
  if (rec.Pieces.Line(1, info, false) && info.LineEnd == "\n") return "\n";
  return kCrLf;
}

void InsertTextAt(TStrucRec& rec, std::int64_t line, bool continued, const std::string& text) {
  std::string body = text;
  const std::string end = EditorLineEnd(rec);
  if (!continued && (body.size() < end.size() || body.compare(body.size() - end.size(), end.size(), end) != 0)) body += end;
  // A text that consists of one empty line is replaced too, so that inserting into it doesn't
  // leave that empty line behind the new text.
  if (line == 0 || (rec.LineCount == 1 && rec.Pieces.Size() <= 2 && (rec.Pieces.Read(0, 2) == kCrLf || rec.Pieces.Read(0, 2) == "\n" ||
                                                                     rec.Pieces.Read(0, 2) == end || rec.Pieces.Size() == 0))) {
    // The whole content is replaced.
    ChangeText(rec, 0, rec.Pieces.Size(), body);
    rec.TopLine = 1;
  } else {
    LineSpan l;
    if (GetLine(rec, line, l)) {
      ChangeText(rec, l.start, 0, body);
    } else {
      // Appended: a last line without a line end gets one first.
      LineSpan last;
      GetLine(rec, rec.LineCount, last);
      std::string tail = last.end.empty() && rec.Pieces.Size() > 0 ? end : "";
      ChangeText(rec, rec.Pieces.Size(), 0, tail + body);
    }
  }
  if (continued) rec.InsertSplitLine = true;
}

// Columns count from 1 and both ends are included: columns 2 to 4 of "abcdef" remove "bcd". A
// first column of 0 or less means the line's start, a last column of 0 or less the whole last
// line. Missing lines or a reversed range change nothing.
void DeleteTextRange(TStrucRec& rec, std::int64_t firstLine, TPos firstCol, std::int64_t lastLine, TPos lastCol) {
  LineSpan a, b;
  if (!GetLine(rec, firstLine, a) || !GetLine(rec, lastLine, b) || lastLine < firstLine) return;
  const TPos from = a.start + std::clamp<TPos>(firstCol <= 0 ? 0 : firstCol - 1, 0, a.textLen);
  // The tail after the last column stays and keeps the last line's line end; a whole last line
  // goes with its line end.
  const TPos to = lastCol <= 0 ? b.start + b.textLen + static_cast<TPos>(b.end.size()) : b.start + std::min(lastCol, b.textLen);
  if (to <= from) return;
  // Removing everything would leave no line to stand on, so the last line's end is kept as the
  // text. The origins of the views and the selection are reset because they may point at places
  // that are gone.
  if (from == 0 && to == rec.Pieces.Size()) {
    // The whole text: one empty line with the last line's line end.
    ChangeText(rec, 0, to, b.end);
    rec.TopLine = rec.TopRow = 1;
    rec.HexTopOffset = 0;
    rec.SelFirstLine = rec.SelLastLine = 0;
    return;
  }
  ChangeText(rec, from, to - from, "");
}

// The column becomes the first one of the new line: splitting "abcdef" at 4 gives "abc" and "def".
// A column beyond the text is reached with blanks, which then stay at the end of the first part.
void SplitLineAtColumn(TStrucRec& rec, std::int64_t line, TPos column) {
  LineSpan l;
  if (!GetLine(rec, line, l)) return;
  if (column > l.textLen + 1) l = PadTo(rec, line, column);
  ChangeText(rec, l.start + std::max<TPos>(0, column - 1), 0, EditorLineEnd(rec));
}

void InsertLineChars(TStrucRec& rec, std::int64_t line, const std::string& text, TPos column) {
  LineSpan l;
  if (column == 0) column = 1;
  // Unlike TypeTextAtColumn this one does not pad: a column further than one past the text is
  // refused, while 0 counts as 1.
  if (!GetLine(rec, line, l) || column > l.textLen + 1 || column < 1) return;
  ChangeText(rec, l.start + column - 1, 0, text);
}

void DeleteLineChars(TStrucRec& rec, std::int64_t line, TPos count, TPos column) {
  LineSpan l;
  if (!GetLine(rec, line, l) || column < 1 || column > l.textLen || count <= 0) return;
  // The count stops at the last character, so the line end survives: with 5 characters, column 4
  // and count 9, two characters go.
  ChangeText(rec, l.start + column - 1, std::min(count, l.textLen - column + 1), "");
}

void TypeTextAtColumn(TStrucRec& rec, std::int64_t line, TPos column, const std::string& text, std::string& replaced) {
  replaced.clear();
  LineSpan l;
  if (line < 1 || !GetLine(rec, line, l)) line = 1;
  if (column < 1) column = 1;
  l = PadTo(rec, line, column);
  const TPos at = l.start + column - 1;
  if (rec.InsertMode) {
    ChangeText(rec, at, 0, text);
    return;
  }
  // Overwriting never eats the line end: what lies beyond the text is appended.
  const TPos over = std::clamp<TPos>(l.textLen - (column - 1), 0, static_cast<TPos>(text.size()));
  replaced = rec.Pieces.Read(at, over);
  ChangeText(rec, at, over, text);
}

// Deletes the columns firstCol to lastCol of one line, both included, and returns the removed
// bytes in deleted, which stays empty when nothing went. A negative lastCol means up to the line's
// end.
void DeleteColumnRange(TStrucRec& rec, std::int64_t line, TPos firstCol, TPos lastCol, std::string& deleted) {
  deleted.clear();
  LineSpan l;
  if (!GetLine(rec, line, l) || firstCol < 1) return;
  if (lastCol < 0) {
    // To the line's end: a line that ends before the first column keeps everything.
    if (firstCol > l.textLen) return;
    lastCol = l.textLen;
  }
  if (lastCol < firstCol) return;
  // Padding comes before the join below, so that the next line's text lands exactly at firstCol
  // even when this line was shorter.
  l = PadTo(rec, line, firstCol);
  if (firstCol > l.textLen) {
    // On the line end: outside a column block the next line is joined.
    if (rec.SelKind != 2 && !l.end.empty() && line < rec.LineCount) {
      deleted = l.end;
      ChangeText(rec, l.start + l.textLen, static_cast<TPos>(l.end.size()), "");
    }
    return;
  }
  const TPos count = std::min(lastCol, l.textLen) - firstCol + 1;
  deleted = rec.Pieces.Read(l.start + firstCol - 1, count);
  ChangeText(rec, l.start + firstCol - 1, count, "");
}

// Works on the raw byte, so the text's size stays the same and a line end byte can be hit as well.
// Outside the text it returns false and leaves old as it was.
bool ReplaceCharAtOffset(TStrucRec& rec, TPos offset, unsigned char byte, unsigned char& old) {
  if (offset < 0 || offset >= rec.Pieces.Size()) return false;
  old = static_cast<unsigned char>(rec.Pieces.Read(offset, 1)[0]);
  ChangeText(rec, offset, 1, std::string(1, static_cast<char>(byte)));
  return true;
}

namespace {

struct HexType {
  const char* name;
  int size;
  bool isFloat;
  long double min, max;
};

// The names begin with a blank because they are compared from the first character of the type
// text. For the float types the lower limit is the negated max(), as numeric_limits min() is their
// smallest positive normal value.
const HexType kHexTypes[] = {
    {" UInt1", 1, false, 0, 255},
    {" Int2", 2, false, -32768, 32767},
    {" UInt2", 2, false, 0, 65535},
    {" Int4", 4, false, -2147483648.0L, 2147483647},
    {" UInt4", 4, false, 0, 4294967295.0L},
    {" Float4", 4, true, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
    {" Float8", 8, true, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
};

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character after the name must not be a letter or digit, so a longer name that merely begins
// like a known one doesn't match. A text that matches no name is taken as Int4, the entry with
// index 3.
const HexType& HexTypeOf(const std::string& typeText) {
  for (const auto& t : kHexTypes)
    if (typeText.compare(0, std::strlen(t.name), t.name) == 0 &&
        (typeText.size() == std::strlen(t.name) || !IsAsciiAlnum(typeText[std::strlen(t.name)])))
      return t;
  return kHexTypes[3];
}

// The value's bytes, least significant first; false when the text is no number of the type.
bool HexValueBytes(const HexType& t, const std::string& valueText, std::string& bytes) {
  std::string v = Trim(valueText);
  if (v.empty()) return false;
  if (t.isFloat) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // The range is checked before the value is narrowed to float, because converting a double
    // outside float's range is undefined. Text left over after the number, infinities and NaN are
    // refused too.
    if (*end != 0 || !std::isfinite(d) || std::fabs(d) > static_cast<double>(t.max)) return false;
    if (t.size == 4) {
      float f = static_cast<float>(d);
      bytes.assign(reinterpret_cast<const char*>(&f), 4);
    } else {
      bytes.assign(reinterpret_cast<const char*>(&d), 8);
    }
    return true;
  }
  long long n = 0;
  char* end = nullptr;
  // strtoll and strtoull set errno on overflow but don't clear it on success, so a leftover ERANGE
  // would refuse a good number.
  errno = 0;
  // A leading $ marks hexadecimal: $FF is 255. The range check follows by value, so $FFFF fits
  // UInt2 but is refused for Int2, whose limit is 32767.
  if (v[0] == '$') {
    if (v.size() == 1) return false;
    n = static_cast<long long>(std::strtoull(v.c_str() + 1, &end, 16));
  } else {
    n = std::strtoll(v.c_str(), &end, 10);
  }
  if (*end != 0 || errno == ERANGE || n < t.min || n > t.max) return false;
  const unsigned long long u = static_cast<unsigned long long>(n);
  bytes.clear();
  // Shifting makes the order independent of the machine: -2 as Int2 gives the bytes FE FF.
  for (int i = 0; i < t.size; ++i) bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
  return true;
}

std::string HexRangeText(const HexType& t) {
  if (t.isFloat) return t.size == 4 ? "+-3.4e38" : "+-1.7e308";
  return std::to_string(static_cast<long long>(t.min)) + ".." + std::to_string(static_cast<long long>(t.max));
}

}  // namespace

bool WriteHexConstant(TStrucRec& rec, const std::string& typeText, const std::string& valueText, TPos offset,
                      std::string* oldValue) {
  const HexType& t = HexTypeOf(typeText);
  std::string bytes;
  // The constant has to lie wholly inside the text, since it overwrites and must not make the file
  // longer: four bytes at offset 7 of a 10-byte text would end at 11 and are refused. The message
  // is the same for a bad value and a bad offset.
  if (!HexValueBytes(t, valueText, bytes) || offset < 0 || offset + t.size > rec.Pieces.Size()) {
    ShowMsg(TranslateStr("Тип HEX-константы для замены недопустим") + kCrLf + Trim(t.name) + ": " + HexRangeText(t), 2);
    return false;
  }
  if (oldValue) *oldValue = rec.Pieces.Read(offset, t.size);
  ChangeText(rec, offset, t.size, bytes);
  return true;
}

// Collects the range as lines joined with CR LF, whatever the file's own line ends are, and
// without one after the last line. It returns false with an empty text when the range is missing,
// too large or given up by the user.
bool CopyRangeText(TStrucRec& rec, std::int64_t firstLine, TPos firstCol, std::int64_t lastLine, TPos lastCol,
                   bool columnBlock, bool toClipboard, std::string& text) {
  text.clear();
  // Emptied before the checks, so a copy that is refused leaves an empty clipboard and a later
  // paste can't bring in an older text.
  if (toClipboard) Ui().SetClipboardText("");
  LineSpan a, b;
  if (!GetLine(rec, firstLine, a) || !GetLine(rec, lastLine, b) || lastLine < firstLine) return false;
  // The size first: a huge copy is refused before anything is read.
  const TPos from = a.start + (columnBlock || firstCol <= 0 ? 0 : std::min(firstCol - 1, a.textLen));
  const TPos to = b.start + b.textLen;
  if (to - from > kClipboardMax) {
    ShowMsg(TranslateStr("Фрагмент слишком велик для буфера обмена (больше 16 Мбайт)"), 1);
    return false;
  }
  for (std::int64_t n = firstLine; n <= lastLine; ++n) {
    LineSpan l;
    GetLine(rec, n, l);
    std::string line = rec.Pieces.Read(l.start, l.textLen);
    if (columnBlock && lastCol < 0) {
      // A block to the line ends: each line from the first column to its own end.
      const TPos c0 = std::max<TPos>(1, firstCol);
      line = c0 <= static_cast<TPos>(line.size()) ? line.substr(static_cast<size_t>(c0 - 1)) : std::string();
    } else if (columnBlock) {
      const TPos c0 = std::max<TPos>(1, firstCol), c1 = std::max(c0, lastCol);
      // Short lines are filled with blanks so that the rows of the block are equally wide: columns
      // 2 to 4 of "ab" give "b" and two blanks.
      if (static_cast<TPos>(line.size()) < c1) line.resize(static_cast<size_t>(c1), ' ');
      line = line.substr(static_cast<size_t>(c0 - 1), static_cast<size_t>(c1 - c0 + 1));
    } else {
      // The end is cut before the start, because removing the start would shift the columns when
      // both lie in one line: "abcdef" with 2 to 4 becomes "abcd", then "bcd".
      if (n == lastLine && lastCol > 0) line.resize(static_cast<size_t>(std::min<TPos>(lastCol, l.textLen)));
      if (n == firstLine && firstCol > 1) line.erase(0, static_cast<size_t>(std::min<TPos>(firstCol - 1, static_cast<TPos>(line.size()))));
    }
    if (n > firstLine) text += kCrLf;
    text += line;
  }
  if (text.find('\0') != std::string::npos) {
    UiAnswer a = Ui().Ask(TranslateStr("Редактирование некорректно, т.к. фрагмент") + kCrLf +
                              TranslateStr("нетекстового файла содержит символ #0 .") + kCrLf +
                              TranslateStr("Попробуйте редактировать в Страничном Блоке!") + kCrLf +
                              TranslateStr("Прервать редактирование?"),
                          "", BtnYes | BtnNo, UiAnswer::No);
    if (a == UiAnswer::Yes) {
      text.clear();
      ResetSelection(rec);
      return false;
    }
  }
  if (toClipboard) PutFileTextOnClipboard(rec, text);
  return true;
}

// Counts the characters that exist in the selection, without line ends; columns of a block beyond
// a line's text add nothing. A first line of 0 means no selection and gives zeros.
void MeasureSelection(const TStrucRec& rec, std::int64_t& chars, std::int64_t& lines) {
  chars = lines = 0;
  if (rec.SelFirstLine == 0) return;
  lines = rec.SelLastLine - rec.SelFirstLine + 1;
  for (std::int64_t n = rec.SelFirstLine; n <= rec.SelLastLine; ++n) {
    LineSpan l;
    if (!GetLine(rec, n, l)) break;
    if (rec.SelKind == 2) {
      // A block whose last column is -1 goes to the end of each line.
      const TPos last = rec.SelLastCol == -1 ? l.textLen : std::min(rec.SelLastCol, l.textLen);
      chars += std::max<TPos>(0, last - std::max<TPos>(1, rec.SelFirstCol) + 1);
      continue;
    }
    TPos from = n == rec.SelFirstLine ? std::max<TPos>(1, rec.SelFirstCol) : 1;
    TPos to = n == rec.SelLastLine && rec.SelLastCol > 0 ? std::min(rec.SelLastCol, l.textLen) : l.textLen;
    chars += std::max<TPos>(0, to - from + 1);
  }
}

// Pastes by SelKind: 2 as a column block, 1 as a stream at the caret, otherwise as whole lines
// before the given line. It returns the number of lines counted as added, and 0 for a stream of
// one line; column is changed only by a stream of several lines.
int PasteClipboardText(TStrucRec& rec, std::int64_t line, TPos& column) {
  // The clipboard's characters go in as the file's own bytes.
  std::string clip;
  if (!ClipboardTextForFile(rec, clip) || clip.empty()) return 0;
  Ui().Status(TranslateStr("Идет процесс вставки из сиcтемного буфера ..."));
  const std::vector<std::string> lines = SplitText(clip);
  int added = 0;
  if (rec.LineCount <= 1 && rec.Pieces.Size() <= 2 && rec.SelKind == 0) line = 0;
  if (rec.SelKind == 2) {
    for (const auto& text : lines) {
      // Below the last line there is nothing to type into, so the row is appended with blanks in
      // front: at column 5 it gets four.
      if (line > rec.LineCount) InsertTextAt(rec, rec.LineCount + 1, false, std::string(static_cast<size_t>(column - 1), ' ') + text);
      else {
        bool keep = rec.InsertMode;
        // TypeTextAtColumn obeys the insert mode, but a paste must push the text aside and not
        // overwrite it, so the mode is switched on for the call and put back after.
        rec.InsertMode = true;
        std::string replaced;
        TypeTextAtColumn(rec, line, column, text, replaced);
        rec.InsertMode = keep;
      }
      ++line;
    }
    added = static_cast<int>(lines.size());
  } else if (rec.SelKind == 1) {
    bool keep = rec.InsertMode;
    rec.InsertMode = true;
    std::string replaced;
    if (lines.size() == 1) {
      TypeTextAtColumn(rec, line, column, lines[0], replaced);
    } else {
      // The line is split first, the first piece goes to the end of the upper part and the last
      // one in front of the lower part. Pasting a, b, c at column 2 of "xy" gives "xa", "b", "cy";
      // column becomes 1, the length of the last piece, and 2 lines are added.
      SplitLineAtColumn(rec, line, column);
      TypeTextAtColumn(rec, line, column, lines.front(), replaced);
      TypeTextAtColumn(rec, line + 1, 1, lines.back(), replaced);
      // The middle lines run from last to first, each inserted before line + 1, so they end up in
      // their original order. With two pieces there is no middle and the loop doesn't run.
      for (size_t i = lines.size() - 2; i >= 1; --i) InsertTextAt(rec, line + 1, false, lines[i]);
      column = static_cast<TPos>(lines.back().size());
      added = static_cast<int>(lines.size()) - 1;
    }
    rec.InsertMode = keep;
  } else {
    for (const auto& text : lines) {
      InsertTextAt(rec, line, false, text);
      line = line == 0 ? 2 : line + 1;
    }
    added = static_cast<int>(lines.size());
  }
  Ui().Status("");
  return added;
}

// ---- Character styles ----

std::string LineStyleList(const TStrucRec& rec, std::int64_t line) {
  LineSpan l;
  if (rec.CharStyles.Empty() || !GetLine(rec, line, l)) return {};
  return StyleDigits(rec.CharStyles.Codes(l.start, l.textLen));
}

bool SetLineStyles(TStrucRec& rec, std::int64_t line, TPos column, const std::string& codes) {
  LineSpan l;
  if (column < 1 || !GetLine(rec, line, l) || column > l.textLen) return false;
  // Codes beyond the line's text are cut off, so they can't reach the line end or the next line.
  // With 10 characters and column 8, three codes are used.
  std::string raw = codes.substr(0, static_cast<size_t>(l.textLen - column + 1));
  bool styled = false;
  for (char& c : raw) {
    // Digits 1 to 6 become style codes; any other character counts as plain, code 0.
    c = c >= '1' && c <= '6' ? static_cast<char>(c - '0') : 0;
    styled = styled || c != 0;
  }
  TStyleEdit edit;
  if (!rec.CharStyles.SetCodes(l.start + column - 1, raw, &edit)) return false;
  rec.PendingStyleEdits.push_back(std::move(edit));
  if (styled) rec.HasStyles = true;
  rec.Modified = true;
  rec.PagesReady = false;
  return true;
}

void InsertPlainStyleCodes(TStrucRec& rec, std::int64_t line, TPos column, TPos count) {
  // An empty list means the text has no styles or the line no characters; there is nothing to keep
  // plain then, and no style edit is made.
  if (count <= 0 || LineStyleList(rec, line).empty()) return;
  SetLineStyles(rec, line, std::max<TPos>(column, 1), std::string(static_cast<size_t>(count), '0'));
}

// ---- Paragraph justification ----

bool JustifyParagraph(TStrucRec& rec, std::int64_t startLine, std::int64_t& lines, std::string& oldText) {
  lines = 0;
  oldText.clear();
  const TJustifyServices& js = JustifyServices;
  const auto& cut = rec.JustifyHyphenate ? js.CutLineHyph : js.CutLine;
  const int width = rec.JustifyWidth;
  if (!cut || !js.ParseListMarker || width <= 0 || startLine < 1 || startLine > rec.LineCount) return false;
  JustifyMarkerKind = js.MarkerKind;  // the cutters keep list lines of other kinds as they are
  const bool listMode = rec.JustifyMarkerLength > 0;
  const bool indentMode = !listMode && rec.JustifyIndent > 0;
  // Kept in a constant, together with the last line in E, because DeleteTextRange clears the
  // selection when it removes the whole text.
  const bool selection = rec.SelFirstLine != 0;
  // L is the line being worked on and E the last one to work on. Every line inserted or removed
  // shifts the ones below it, so E has to be moved along, or the loop would end too early or run
  // past the range.
  std::int64_t L = startLine, E = selection ? rec.SelLastLine : rec.LineCount;
  std::string P;  // the pending text, Windows-1251
  // The kind of the line to be cut: -1 while no paragraph has begun, 1 the first line of an
  // indented paragraph, 0 its further lines, 3 the first line of a list item, 2 its further lines.
  int S = -1;
  // open turns false after a blank line in a selection or after a line that ends an indented
  // paragraph. In indent mode the lines that follow are then passed over unchanged until one
  // begins a new paragraph.
  bool stop = false, open = true;
  auto markerOf = [&](const std::string& text, int& kind) {
    const std::string t = TrimLeft(text);
    kind = 0;
    return t.empty() ? 0 : js.ParseListMarker(t, 1, kind);
  };
  auto beginsItem = [&](const std::string& text) {
    int kind = 0;
    const int len = markerOf(text, kind);
    return len > 0 && kind == js.MarkerKind && (!listMode || len < rec.JustifyMarkerLength);
  };
  auto cutLine = [&](const std::string& text, int kind, std::string& carry) {
    std::string line;
    cut(text, width, rec.JustifyIndent, rec.JustifyMarkerIndent, rec.JustifyHangShift, rec.JustifyMarkerLength, kind, carry, line);
    return line;
  };
  // Puts in a line that replaces no source line, so the source line at L moves down by one and
  // both L and E follow it.
  auto insert = [&](const std::string& text) {
    InsertTextAt(rec, L, false, EncodeToFileCodePage(rec, text));
    ++L;
    ++E;
  };
  auto deleteLine = [&](std::int64_t n) { DeleteTextRange(rec, n, 0, n, -1); };
  do {
    // A pending text that already fills a line is cut before another source line is read. P is
    // Windows-1251 with one byte per character, so its size can be compared with the width. The
    // continue goes to the loop's condition, which still holds because L, E and LineCount all grew
    // by one.
    if (static_cast<int>(P.size()) >= width) {
      std::string rest;
      const std::string line = cutLine(P, S, rest);
      P = rest;
      insert(line);
      continue;
    }
    const std::string raw = rec.Pieces.LineText(L, true);
    std::string T = DecodeFromFileCodePage(rec, raw);
    if (Trim(T).empty()) {
      if (S == -1) {
        oldText += kCrLf;
        ++L;
      } else if (!selection) {
        stop = true;
        if (P.empty()) {
          oldText += kCrLf;
          ++L;
        }
      } else {
        oldText += kCrLf;
        if (!P.empty()) {
          insert(P);
          P.clear();
        }
        ++L;
        open = false;
      }
      continue;
    }
    const int firstNonBlank = FirstNonBlankPos(T);
    const bool item = beginsItem(T);
    if (listMode) {
      if (item) {
        S = 3;
        open = true;
      }
    } else if (indentMode) {
      int kind = 0;
      if (firstNonBlank > 2 && markerOf(T, kind) == 0) {
        S = 1;
        open = true;
      } else if (!open || (firstNonBlank >= 2 && item)) {
        // T is read again after P stands as a line of its own, or passed over unchanged.
        if (!P.empty()) {
          insert(P);
          P.clear();
        } else {
          ++L;
        }
        open = false;
        continue;
      }
    } else {
      S = 0;
    }
    // Only list and indent mode get here with -1: the lines before the first item or indented line
    // are left as they are.
    if (S == -1) {
      ++L;
      continue;
    }
    if (((S == 1 && firstNonBlank > 2) || S == 3) && !P.empty()) {
      // The kind is still 3 when the item's first line was too short to fill a line and waits in
      // P. A following line that begins no item then continues it and is joined with one blank,
      // while a new item makes P a line of its own.
      if (listMode && S == 3 && !item) {
        T = P + " " + Trim(T);
        P.clear();
      } else {
        insert(P);
        P.clear();
      }
    }
    // carry goes both ways: the cutter gets the pending text in it and leaves there what didn't
    // fit.
    std::string carry = P;
    const std::string line = cutLine(T, S, carry);
    P = carry;
    oldText += raw + kCrLf;
    // Deleting before inserting keeps the number of lines level. If this was the whole text, one
    // empty line or nothing remains, and InsertTextAt replaces that instead of adding to it.
    deleteLine(L);
    if (!line.empty()) {
      InsertTextAt(rec, L, false, EncodeToFileCodePage(rec, line));
      if (S == 1) S = 0;
      if (S == 3) S = 2;
      ++L;
    } else {
      // The whole source line went into P, so the text is one line shorter; L already points at
      // the next source line.
      --E;
    }
  } while (!stop && L <= E && L <= rec.LineCount);
  // The rest of the paragraph: a last line that fits stays as it is.
  while (!P.empty()) {
    if (static_cast<int>(P.size()) <= width) {
      insert(P);
      break;
    }
    std::string rest;
    const std::string line = cutLine(P, S, rest);
    P = rest;
    insert(line);
  }
  lines = L - startLine;
  return true;
}

// ---- Jump markers ----

std::string JumpMarkerItem(std::int64_t line, TPos column, const std::string& lineText) {
  auto padded = [](std::int64_t v, size_t width) {
    std::string t = std::to_string(v);
    return t.size() < width ? std::string(width - t.size(), ' ') + t : t;
  };
  const std::string l = padded(line, 3), c = padded(column, 2);
  const size_t room = static_cast<size_t>(std::max<int>(0, 27 - static_cast<int>(l.size() + c.size())));
  std::string text = column >= 1 && static_cast<size_t>(column) <= lineText.size() ? lineText.substr(static_cast<size_t>(column - 1)) : "";
  if (text.size() > room) text = text.substr(0, room) + "\x85";
  return l + ":" + c + ":" + text;
}

// Shifts the markers for an edit at line a, column b, that changes the line count by d and the
// columns behind b by e. Markers above line a stay, those whose lines were removed are dropped,
// and the texts of moved ones are built anew.
void UpdateJumpMarkers(const TStrucRec& rec, std::vector<TJumpMarker>& markers, std::int64_t a, TPos b, std::int64_t d, TPos e) {
  if (markers.empty()) return;
  auto lineText = [&](std::int64_t n) { return DecodeFromFileCodePage(rec, rec.Pieces.LineText(n, true)); };
  const std::string textA = lineText(a);
  std::vector<bool> drop(markers.size(), false);
  for (size_t i = 0; i < markers.size(); ++i) {
    TJumpMarker& m = markers[i];
    if (m.Line == a) {
      if (d < 0 && b == 1) drop[i] = true;
      if (m.Column >= b) {
        if (b == 0 || e != 0 || m.Column < static_cast<TPos>(textA.size())) {
          m.Column += e;
        } else {
          m.Line = a + 1;
          m.Column -= static_cast<TPos>(textA.size());
        }
      }
    } else if (m.Line == a + 1 && e > 0 && d == -1) {
      // Line a + 1 is about to be joined to line a: the marker keeps the text after it.
      const std::string rest = lineText(a + 1);
      // The joined line can't be read yet, so blanks stand in for line a: with 10 characters
      // there, a marker at column 3 goes to column 13, and 12 blanks put the text from column 3 at
      // that place. The continue below keeps the common step from overwriting this text with that
      // of the unjoined line.
      m.Item = JumpMarkerItem(a, m.Column + static_cast<TPos>(textA.size()),
                              std::string(static_cast<size_t>(m.Column + static_cast<TPos>(textA.size()) - 1), ' ') +
                                  (static_cast<size_t>(m.Column) <= rest.size() ? rest.substr(static_cast<size_t>(m.Column - 1)) : ""));
      m.Column += static_cast<TPos>(textA.size());
      m.Line = a;
      continue;
    } else if (m.Line < a) {
      continue;
    } else if (d > 0 || m.Line - a > -d) {
      m.Line += d;
    } else {
      drop[i] = true;
    }
    if (!drop[i]) m.Item = JumpMarkerItem(m.Line, m.Column, lineText(m.Line));
  }
  std::vector<TJumpMarker> kept;
  for (size_t i = 0; i < markers.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(markers[i]));
  markers = std::move(kept);
}

// Follows the replacement of the stretch from firstLine, firstCol up to but not including
// lastLine, endCol. Call it after the text was changed: the marker texts are read at the new line
// numbers.
void MoveJumpMarkersOverStream(const TStrucRec& rec, std::vector<TJumpMarker>& markers, std::int64_t firstLine,
                               TPos firstCol, std::int64_t lastLine, TPos endCol, std::int64_t lineDelta, TPos tailCol) {
  std::vector<TJumpMarker> kept;
  for (TJumpMarker& m : markers) {
    const bool fromStart = m.Line > firstLine || (m.Line == firstLine && m.Column >= firstCol);
    const bool beforeEnd = m.Line < lastLine || (m.Line == lastLine && m.Column < endCol);
    if (fromStart && beforeEnd) continue;  // its text was replaced
    if (m.Line == lastLine && m.Column >= endCol) {
      // What stood at endCol now stands at tailCol: with endCol 8 and tailCol 3 a marker at column
      // 10 moves to 5.
      m.Column = m.Column - endCol + tailCol;
      m.Line += lineDelta;
    } else if (m.Line > lastLine) {
      m.Line += lineDelta;
    }
    m.Item = JumpMarkerItem(m.Line, m.Column, DecodeFromFileCodePage(rec, rec.Pieces.LineText(m.Line, true)));
    kept.push_back(std::move(m));
  }
  markers = std::move(kept);
}

// ---- History ----

namespace {

// The view an entry keeps, from the record into an entry or back.
template <class To, class From>
void CopyView(To& to, const From& from) {
  to.ViewMode = from.ViewMode;
  to.TopLine = from.TopLine;
  to.TopRow = from.TopRow;
  to.HexTopOffset = from.HexTopOffset;
  to.ViewShiftX = from.ViewShiftX;
  to.CaretX = from.CaretX;
  to.CaretY = from.CaretY;
  to.SelKind = from.SelKind;
}

// The changes made since the last recorder ran join the entry.
void TakePending(TStrucRec& rec, Trestore& e) {
  // Appended behind what the entry already holds, in the order made, and the lists are emptied so
  // that no edit ends up in two entries.
  for (auto& x : rec.PendingEdits) e.Edits.push_back(std::move(x));
  for (auto& x : rec.PendingStyleEdits) e.StyleEdits.push_back(std::move(x));
  rec.PendingEdits.clear();
  rec.PendingStyleEdits.clear();
}

}  // namespace

// Opens a new entry at the end of the history with the present view and the pending edits. Entries
// that were undone are cut off first, since they no longer fit the changed text. The history holds
// at most 7 entries.
void PushHistoryEntry(TStrucRec& rec) {
  auto& h = rec.History;
  h.erase(h.begin() + (rec.HistoryIndex + 1), h.end());
  // CleanIndex is the history index at which the text equals the saved file. HistoryIndex doesn't
  // go below -1, so -2 can't be reached and the text stays modified whatever is undone.
  if (rec.CleanIndex > rec.HistoryIndex) rec.CleanIndex = -2;  // the saved state was undone and is cut off
  if (h.size() > 6) {
    // The older half goes: with h the last index, the entries 0 to h div 2.
    const int drop = static_cast<int>(h.size() - 1) / 2 + 1;
    h.erase(h.begin(), h.begin() + drop);
    // The saved state moves down with the entries: with drop 4, index 5 becomes 1, and 3 becomes
    // -1, the state before the first kept entry. An earlier one can't be reached any more.
    rec.CleanIndex = rec.CleanIndex >= drop - 1 ? rec.CleanIndex - drop : -2;
  }
  Trestore e;
  CopyView(e, rec);
  e.InsertMode = rec.InsertMode;
  TakePending(rec, e);
  h.push_back(std::move(e));
  rec.HistoryIndex = static_cast<int>(h.size()) - 1;
}

namespace {

// A new entry holding a text, one item per line.
Trestore& PushTextEntry(TStrucRec& rec, const std::string& text) {
  // The reference returned points into the history and holds until the next entry is pushed or
  // removed.
  PushHistoryEntry(rec);
  Trestore& e = rec.History.back();
  e.Text = SplitText(text);
  e.TextLength = static_cast<int>(text.size());
  return e;
}

}  // namespace

// Records one typed or deleted character, joining it to the last entry when it continues the same
// run, so that one undo takes back the run. ch is the old character, with 0 standing for none or a
// line break.
void RecordCharEdit(TStrucRec& rec, unsigned char ch, std::int64_t line, TPos column, bool deleted, bool typed) {
  if (HistoryNoMerge) {
    HistoryNoMerge = false;
  } else if (rec.HistoryIndex >= 0 && rec.HistoryIndex == static_cast<int>(rec.History.size()) - 1) {
    Trestore& p = rec.History[static_cast<size_t>(rec.HistoryIndex)];
    const bool textEntry = !p.Text.empty();
    // An entry with text whose columns are both 0 comes from RecordLinesEdit and covers lines, so
    // characters don't join it.
    const bool sameKind = p.Deleted == deleted && p.Pos1 == line && (!textEntry || p.Pos3 != 0 || p.Pos4 != 0);
    // Deleting goes on at the same column, as the text moves up to the caret; typing goes on one
    // column behind the last. After typing at column 5, a character at 6 joins, one at 8 doesn't.
    const bool follows = deleted ? (column == p.Pos3 && ch != 0) : column == (textEntry ? p.Pos4 : p.Pos3) + 1;
    // Typing goes on in one entry in insert mode too, where nothing was replaced (ch 0 then
    // stands for no character, not for a line break).
    const bool typingGoesOn = typed && p.Typed && !deleted;
    if (sameKind && follows && (typingGoesOn || (ch != 0 && (textEntry || p.OldChar != 0)))) {
      // An entry starts with its single character in OldChar and becomes a text entry at the
      // second one: the first character moves into Text and both columns start from its place.
      if (!textEntry) {
        p.Text = {std::string(1, static_cast<char>(p.OldChar))};
        p.OldChar = 0;
        p.TextLength = 1;
        p.Pos2 = p.Pos1;
        p.Pos4 = p.Pos3;
        p.SelKind = 1;
      }
      p.Text[0] += static_cast<char>(ch);
      p.TextLength += 1;
      if (!deleted) p.Pos4 += 1;
      TakePending(rec, p);
      return;
    }
  }
  PushHistoryEntry(rec);
  Trestore& e = rec.History.back();
  e.OldChar = ch;
  e.Deleted = deleted;
  e.Typed = typed && !deleted;
  e.Pos1 = line;
  e.Pos3 = column;
  e.TextLength = 0;
}

void RecordByteOverwrite(TStrucRec& rec, unsigned char old, int row, int byteIndex, int digit) {
  // The position fields carry other meanings here: byte index, digit and row instead of lines and
  // columns.
  PushHistoryEntry(rec);
  Trestore& e = rec.History.back();
  e.OldChar = old;
  e.Pos1 = byteIndex;
  e.Pos2 = digit;
  e.Pos3 = row;
}

void RecordTextEdit(TStrucRec& rec, const std::string& text, std::int64_t line, TPos column, bool deleted, TPos lastColumn) {
  Trestore& e = PushTextEntry(rec, text);
  e.Deleted = deleted;
  e.Pos1 = line;
  e.Pos2 = std::max<std::int64_t>(line, line + static_cast<std::int64_t>(e.Text.size()) - 1);
  e.Pos3 = column;
  e.Pos4 = lastColumn;
}

void RecordLinesEdit(TStrucRec& rec, const std::string& oldText, std::int64_t firstLine, std::int64_t count, bool wholeLines) {
  Trestore& e = PushTextEntry(rec, oldText);
  e.Pos1 = firstLine;
  e.Pos2 = firstLine + count - 1;
  // Columns of 0 mark the entry as covering lines and keep RecordCharEdit from adding characters
  // to it.
  e.Pos3 = e.Pos4 = 0;
  e.WholeLines = wholeLines;
  if (!wholeLines) e.Deleted = false;
}

void RecordSelectionEdit(TStrucRec& rec, const std::string& text, bool deleted) {
  Trestore& e = PushTextEntry(rec, text);
  e.Deleted = deleted;
  // Taken from the record's selection, so the call has to come before the selection is reset.
  e.Pos1 = rec.SelFirstLine;
  e.Pos2 = rec.SelLastLine;
  e.Pos3 = rec.SelFirstCol;
  e.Pos4 = rec.SelLastCol;
}

void RecordStyleChange(TStrucRec& rec, const std::string& oldText, bool wholeLines, std::int64_t count,
                       std::int64_t firstLine) {
  // The style lists as they were: the styles with this entry's changes taken back, read over
  // the old lines (the lines' own places when the text did not change, else the old text's).
  TCharStyles before = rec.CharStyles;
  // Undone from the newest to the oldest, on copies: Apply may change the edit it is given, and
  // the pending ones are still needed for the history entry.
  for (size_t k = rec.PendingStyleEdits.size(); k > 0; --k) {
    TStyleEdit copy = rec.PendingStyleEdits[k - 1];
    before.Apply(copy);
  }
  std::vector<std::string> lists;
  LineSpan first;
  if (GetLine(rec, firstLine, first)) {
    auto listOf = [&](TPos start, TPos len) { return StyleDigits(before.Codes(start, len)); };
    if (rec.PendingEdits.empty()) {
      for (std::int64_t n = firstLine; n < firstLine + count; ++n) {
        LineSpan l;
        if (!GetLine(rec, n, l)) break;
        lists.push_back(listOf(l.start, l.textLen));
      }
    } else {
      // The styles taken back match the old text's places, so the line starts are counted through
      // oldText from the first line's start. "ab", CR LF, "c" gives the stretches 0 with length 2
      // and 4 with length 1.
      TPos at = first.start;
      for (size_t i = 0; i < oldText.size();) {
        size_t end = oldText.find_first_of("\r\n", i);
        if (end == std::string::npos) end = oldText.size();
        size_t next = end;
        if (next < oldText.size()) next += oldText.compare(next, 2, kCrLf) == 0 ? 2 : 1;
        lists.push_back(listOf(at + static_cast<TPos>(i), static_cast<TPos>(end - i)));
        i = next;
      }
    }
  }
  // Must follow the work above, because pushing the entry empties the pending lists it reads.
  RecordLinesEdit(rec, oldText, firstLine, count, wholeLines);
  rec.History.back().Styles = std::move(lists);
}

void RecordHexConstantEdit(TStrucRec& rec, const std::string& text, TPos offset) {
  Trestore& e = PushTextEntry(rec, text);
  e.Pos3 = offset;
}

namespace {

// A view the text no longer reaches (it grew shorter under it) shows the text's end as Ctrl+End
// places it, so the caret stays on the screen where the text now ends; the HEX origin goes back
// to the start.
void KeepViewInText(TStrucRec& rec) {
  // With 40 rows and 100 lines, a top line of 150 becomes 100 - 20 = 80, which puts the text's end
  // near the middle of the screen.
  const int half = std::max(rec.ViewRows, 1) / 2;
  if (rec.TopLine > std::max<std::int64_t>(1, rec.LineCount))
    rec.TopLine = std::max<std::int64_t>(1, rec.LineCount - half);
  if (rec.TopRow > std::max<std::int64_t>(1, rec.RowCount)) rec.TopRow = std::max<std::int64_t>(1, rec.RowCount - half);
  if (rec.HexTopOffset >= std::max<TPos>(1, rec.CharCount)) rec.HexTopOffset = 0;
}

void RestoreView(TStrucRec& rec, const Trestore& e) {
  CopyView(rec, e);
  KeepViewInText(rec);
}

}  // namespace

bool UndoEdit(TStrucRec& rec) {
  if (rec.ViewMode == 6 || rec.ViewMode == 7) return false;
  // Changes made since the last entry belong to it.
  if (rec.HistoryIndex >= 0) TakePending(rec, rec.History[static_cast<size_t>(rec.HistoryIndex)]);
  rec.PendingEdits.clear();
  rec.PendingStyleEdits.clear();
  if (rec.HistoryIndex < 0) return false;
  Trestore& e = rec.History[static_cast<size_t>(rec.HistoryIndex)];
  // Each edit refers to the text as it stood when it was made, so they are taken back from the
  // last to the first. RedoEdit passes the same edits to Apply in forward order.
  for (size_t k = e.Edits.size(); k > 0; --k) rec.Pieces.Apply(e.Edits[k - 1]);
  for (size_t k = e.StyleEdits.size(); k > 0; --k) rec.CharStyles.Apply(e.StyleEdits[k - 1]);
  // The totals come before the view, since KeepViewInText compares the view with the new
  // LineCount, RowCount and CharCount.
  SyncTotals(rec);
  RestoreView(rec, e);
  rec.SelFirstLine = rec.SelLastLine = 0;
  --rec.HistoryIndex;
  // Going back to the saved state makes the text unmodified again: with CleanIndex 2, undoing
  // entry 3 leaves index 2.
  rec.Modified = rec.HistoryIndex != rec.CleanIndex;
  rec.PagesReady = false;
  return true;
}

bool RedoEdit(TStrucRec& rec) {
  if (rec.ViewMode == 6 || rec.ViewMode == 7) return false;
  if (rec.HistoryIndex + 1 >= static_cast<int>(rec.History.size())) return false;
  // HistoryIndex is the last entry in effect, so it is moved on first and then names the entry to
  // apply.
  ++rec.HistoryIndex;
  Trestore& e = rec.History[static_cast<size_t>(rec.HistoryIndex)];
  for (auto& edit : e.Edits) rec.Pieces.Apply(edit);
  for (auto& edit : e.StyleEdits) rec.CharStyles.Apply(edit);
  SyncTotals(rec);
  RestoreView(rec, e);
  rec.Modified = rec.HistoryIndex != rec.CleanIndex;
  rec.PagesReady = false;
  return true;
}

// Replaces each lost stretch by the bytes of it that are still kept, with a line telling the size
// of the loss at each gap. All stretches go into one history entry, so one undo takes the marking
// back. Returns the number of lost bytes, 0 when there are none.
TPos MarkLostText(TStrucRec& rec, const std::string& why) {
  const std::vector<std::pair<TPos, TPos>> stretches = rec.Pieces.LostStretches();
  if (stretches.empty()) return 0;
  // Changes made since the last entry belong to it, not to the marking.
  if (rec.HistoryIndex >= 0) TakePending(rec, rec.History[static_cast<size_t>(rec.HistoryIndex)]);
  rec.PendingEdits.clear();
  rec.PendingStyleEdits.clear();
  const std::string end = EditorLineEnd(rec);
  TPos total = 0;
  // From the last one, so that the earlier ones stay where they are.
  for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
    std::string text;
    TPos lost = 0;
    // Called before each kept block and once at the end, so lost blocks that follow one another
    // add up to a single line. A line end is put in first if the kept text before it doesn't end
    // with one.
    const auto mark = [&] {
      if (lost == 0) return;
      if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += end;
      text += LostTextLine(lost, why) + end;
      total += lost;
      lost = 0;
    };
    rec.Pieces.ForEachKeptBlock(
        it->first, it->second,
        [&](const char* data, size_t n) {
          mark();
          text.append(data, n);
          return true;
        },
        [&](size_t n) {
          lost += static_cast<TPos>(n);
          return true;
        });
    mark();
    ChangeText(rec, it->first, it->second - it->first, text);
  }
  rec.Pieces.LossMet();
  PushHistoryEntry(rec);
  rec.Modified = true;
  rec.SelFirstLine = rec.SelLastLine = 0;
  KeepViewInText(rec);
  return total;
}

// Replaces the text with the file's content on disk as an edit that can be undone. It returns
// false without a new entry when the record has no file name, starts at an offset other than 0, or
// the file can't be put in.
bool TakeFileOnDiskAsEdit(TStrucRec& rec) {
  if (rec.StartOffset != 0 || rec.FileName.empty()) return false;
  // Changes made since the last entry belong to it, not to the text from the disk.
  if (rec.HistoryIndex >= 0) TakePending(rec, rec.History[static_cast<size_t>(rec.HistoryIndex)]);
  rec.PendingEdits.clear();
  rec.PendingStyleEdits.clear();
  if (!ChangeTextToFile(rec, 0, rec.FileName)) return false;
  PushHistoryEntry(rec);
  // Set after the push, which changes HistoryIndex and may renumber CleanIndex. From here an undo
  // back to the earlier text makes the record modified, and a redo makes it unmodified again.
  rec.CleanIndex = rec.HistoryIndex;
  rec.Modified = false;
  // The file on disk is the text now, not another program's change of it.
  rec.Pieces.AcceptFileOnDisk();
  rec.SelFirstLine = rec.SelLastLine = 0;
  KeepViewInText(rec);
  return true;
}

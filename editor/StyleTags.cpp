/*
 * Moves character styles between two forms: bracket tags in a line's text, and a string with one
 * digit from 0 to 6 per character. Loading strips the tags line by line, puts the plain text back
 * into the record and sets the styles from the digits; writing runs the other way and leaves the
 * record's text alone. The rest styles or spaces out a fragment and builds and inserts tags the
 * user picks. Columns count from 1. Edits go through the line operations first and a recorder
 * afterwards, which takes the pending changes into one undo entry.
 */
#include "editor/StyleTags.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "editor/EditOps.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

const std::string kCrLf = "\r\n";

// The styles in the order they open; they close in the reverse order.
constexpr std::array<char, 3> kFlags{'i', 'b', 'u'};

// The set of a code as bits (i 1, b 2, u 4) and back.
constexpr std::array<int, 7> kCodeBits{0, 1, 2, 4, 3, 5, 6};
// Codes 4, 5 and 6 are the pairs: bits 3 (i and b) give code 4. All three together, bits 7, have
// no code and fall back to 0, so callers must keep at most two styles open.
int CodeOfBits(int bits) {
  for (int c = 0; c < 7; ++c)
    if (kCodeBits[static_cast<size_t>(c)] == bits) return c;
  return 0;
}
int BitOfFlag(char f) { return f == 'i' ? 1 : f == 'b' ? 2 : 4; }

// Anything but 1 to 6 reads as plain, so a damaged list cannot index past kCodeBits.
int CodeOfDigit(char d) { return d >= '1' && d <= '6' ? d - '0' : 0; }

// The style tag at pos: its flag and whether it closes; false when none stands there.
bool StyleTagAt(const std::string& line, size_t pos, char& flag, bool& closing, size_t& length) {
  // The caller guarantees pos lies inside the line; the later characters are bounds-checked here.
  // An opening tag gives length 3, a closing one 4.
  if (line[pos] != '[') return false;
  closing = pos + 1 < line.size() && line[pos + 1] == '/';
  const size_t f = pos + (closing ? 2 : 1);
  if (f + 1 >= line.size() || line[f + 1] != ']') return false;
  if (std::find(kFlags.begin(), kFlags.end(), line[f]) == kFlags.end()) return false;
  flag = line[f];
  length = f + 2 - pos;
  return true;
}

std::string LineText(const TStrucRec& rec, std::int64_t line) { return GetLineTextChain(rec, line, true); }

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// ---- Tags and codes of one line ----

bool ReadLineStyleTags(const std::string& line, std::string& text, std::string& codes) {
  // A tag is consumed even when it has no effect, such as a second opening or a closing without
  // its opening. The codes end up as long as the text: "[b]a[/b]c" gives "ac" and "20". The result
  // is true only if some character got a style, so "[i][/i]" returns false although text is
  // already emptied of its tags.
  text.clear();
  codes.clear();
  std::string open;  // the open styles, oldest first
  bool styled = false;
  for (size_t pos = 0; pos < line.size();) {
    char flag = 0;
    bool closing = false;
    size_t length = 0;
    if (StyleTagAt(line, pos, flag, closing, length)) {
      const size_t at = open.find(flag);
      if (closing && at != std::string::npos) open.erase(at, 1);
      if (!closing && at == std::string::npos) {
        open += flag;
        // No code exists for three styles, so the oldest gives way to the newest; its closing tag,
        // met later, finds nothing to erase.
        if (open.size() == kFlags.size()) open.erase(0, 1);
      }
      pos += length;
      continue;
    }
    int bits = 0;
    for (char f : open) bits |= BitOfFlag(f);
    text += line[pos++];
    codes += static_cast<char>('0' + CodeOfBits(bits));
    styled = styled || bits != 0;
  }
  return styled;
}

std::string StyledLineToTags(const std::string& text, const std::string& codes) {
  // An empty line is written as a lone paragraph tag, which ConvertTagsToStyles turns back into an
  // empty line.
  if (codes.find_first_of("123456") == std::string::npos) return text.empty() ? "[p]" : text;
  std::string out;
  int open = 0;  // bits of the open styles
  auto moveTo = [&](int want) {
    // Closing comes before opening so that at most two styles are open at once. Going from code 4
    // to code 5 writes the closing b, then the opening u; the other way round the reader would see
    // three open and drop the i.
    for (size_t k = kFlags.size(); k > 0; --k) {
      const char f = kFlags[k - 1];
      if ((open & BitOfFlag(f)) && !(want & BitOfFlag(f))) out += std::string("[/") + f + "]";
    }
    for (char f : kFlags)
      if (!(open & BitOfFlag(f)) && (want & BitOfFlag(f))) out += std::string("[") + f + "]";
    open = want;
  };
  for (size_t k = 0; k < text.size(); ++k) {
    moveTo(kCodeBits[static_cast<size_t>(k < codes.size() ? CodeOfDigit(codes[k]) : 0)]);
    out += text[k];
  }
  moveTo(0);
  return out;
}

// ---- The active file ----

std::int64_t ConvertTagsToStyles(TStrucRec& rec) {
  // The line count is final only once the index pass is complete, and the loop below runs up to
  // it.
  AdvanceIndex(rec, 0);
  std::int64_t changed = 0;
  for (std::int64_t n = 1; n <= rec.LineCount; ++n) {
    const std::string line = LineText(rec, n);
    if (line == "[p]") {
      DeleteLineChars(rec, n, 3, 1);
      ++changed;
      continue;
    }
    std::string text, codes;
    // Lines without an effective style tag stay untouched, keeping whatever brackets they hold.
    if (IsBlank(line) || !ReadLineStyleTags(line, text, codes)) continue;
    // The styles go in last because their columns refer to the stripped text.
    DeleteLineChars(rec, n, static_cast<TPos>(line.size()), 1);
    InsertLineChars(rec, n, text, 1);
    SetLineStyles(rec, n, 1, codes);
    ++changed;
  }
  // The conversion belongs to showing the file: nothing of it is undone.
  rec.PendingEdits.clear();
  // Changes left pending would be taken by the next recorder into an unrelated undo entry.
  rec.PendingStyleEdits.clear();
  rec.History.clear();
  // Equal indexes make the converted text count as the loaded state, so undoing later edits back
  // to here can clear Modified.
  rec.HistoryIndex = rec.CleanIndex = -1;
  rec.Modified = false;
  SyncTotals(rec);
  return changed;
}

std::string FormatResourceText(TStrucRec& rec) {
  AdvanceIndex(rec, 0);
  std::string out;
  // Each line, the last included, gets CR LF whatever line end it has in the text.
  for (std::int64_t n = 1; n <= rec.LineCount; ++n)
    out += StyledLineToTags(LineText(rec, n), LineStyleList(rec, n)) + kCrLf;
  return out;
}

bool WriteFormatResource(TStrucRec& rec, const std::string& fileName) {
  if (WriteFileAtomic(fileName, FormatResourceText(rec))) return true;
  // errno is read straight after the failed write, before another call can change it.
  ReportFileNotWritten(fileName, errno);
  return false;
}

// An empty result can mean an empty line or no further line. With skipEmpty a line of blanks still
// counts as text. Only lines the index pass has already counted are searched.
std::string GetNextLineText(const TStrucRec& rec, std::int64_t line, bool skipEmpty) {
  for (std::int64_t n = line + 1; n <= rec.LineCount; ++n) {
    std::string text = LineText(rec, n);
    if (!skipEmpty || !text.empty()) return text;
  }
  return {};
}

std::string GetPrevLineText(const TStrucRec& rec, std::int64_t line) {
  return line > 1 && line - 1 <= rec.LineCount ? LineText(rec, line - 1) : std::string();
}

// ---- Styling fragments ----

TStyledRange LastStyledRange;

// There is one remembered range for the whole program, held outside the record; StyleFragment
// replaces it after each successful change.
void SaveStyledRange(const TStyledRange& range) { LastStyledRange = range; }
TStyledRange RestoreStyledRange() { return LastStyledRange; }
void ClearStyledRange() { LastStyledRange = TStyledRange{}; }

// The range runs from the word's start up to the caret, including blanks in between: in "ab cd  "
// with the caret at column 7 it is columns 4 to 6. It returns false, leaving the columns unset,
// when only blanks or nothing precede the caret.
bool WordBeforeCaret(const std::string& lineText, TPos caretColumn, TPos& firstCol, TPos& lastCol) {
  if (caretColumn <= 1) return false;
  const size_t before = std::min(lineText.size(), static_cast<size_t>(caretColumn - 1));
  const size_t wordEnd = lineText.find_last_not_of(' ', before == 0 ? std::string::npos : before - 1);
  if (before == 0 || wordEnd == std::string::npos) return false;
  const size_t blank = lineText.find_last_of(' ', wordEnd);
  firstCol = static_cast<TPos>(blank == std::string::npos ? 1 : blank + 2);
  lastCol = static_cast<TPos>(before);
  return true;
}

bool SelectionFragment(const TStrucRec& rec, TStyledRange& range) {
  if (rec.SelFirstLine <= 0 || rec.SelLastLine < rec.SelFirstLine) return false;
  range.FirstLine = rec.SelFirstLine;
  range.LastLine = rec.SelLastLine;
  range.FirstCol = std::max<TPos>(rec.SelFirstCol, 1);
  const TPos lastLen = static_cast<TPos>(LineText(rec, range.LastLine).size());
  // A last column of 0 or less, or one past the text, means the line's end; on an empty last line
  // this gives 0.
  range.LastCol = rec.SelLastCol <= 0 || rec.SelLastCol > lastLen ? lastLen : rec.SelLastCol;
  return true;
}

// Commands 0 to 6 set that style code; 7 spaces the fragment out with a blank between neighbouring
// characters.
bool StyleFragment(TStrucRec& rec, const TStyledRange& range, int command, TPos* newLastCol) {
  AdvanceIndex(rec, 0);
  if (range.Empty() || command < 0 || command > 7 || range.FirstLine > range.LastLine ||
      range.LastLine > rec.LineCount || range.FirstCol < 1 ||
      (range.FirstLine == range.LastLine && range.LastCol < range.FirstCol))
    return false;
  // The old text must be collected before the loop changes it, as the undo entry needs it.
  std::string oldText;
  for (std::int64_t n = range.FirstLine; n <= range.LastLine; ++n) oldText += rec.Pieces.LineText(n, false);
  TPos lastCol = range.LastCol;
  for (std::int64_t n = range.FirstLine; n <= range.LastLine; ++n) {
    const std::string text = LineText(rec, n);
    const TPos len = static_cast<TPos>(text.size());
    const TPos from = n == range.FirstLine ? range.FirstCol : 1;
    const TPos to = std::min(n == range.LastLine ? range.LastCol : len, len);
    // Empty lines, and a first line shorter than the starting column, have nothing to style.
    if (from > to) continue;
    if (command < 7) {
      SetLineStyles(rec, n, from, std::string(static_cast<size_t>(to - from + 1), static_cast<char>('0' + command)));
      continue;
    }
    std::string codes = LineStyleList(rec, n);
    // The style list may be empty or short, so it is padded with plain codes to match the text.
    codes.resize(text.size(), '0');
    std::string newText = text.substr(0, static_cast<size_t>(from - 1));
    std::string newCodes = codes.substr(0, static_cast<size_t>(from - 1));
    for (TPos c = from; c <= to; ++c) {
      const size_t k = static_cast<size_t>(c - 1);
      newText += text[k];
      newCodes += codes[k];
      if (c < to) {
        newText += ' ';
        // The added blank takes the style of the character before it, so an underline runs on
        // unbroken.
        newCodes += codes[k];
      }
    }
    newText += text.substr(static_cast<size_t>(to));
    newCodes += codes.substr(static_cast<size_t>(to));
    DeleteLineChars(rec, n, len, 1);
    InsertLineChars(rec, n, newText, 1);
    SetLineStyles(rec, n, 1, newCodes);
    // One blank is added per gap: columns 1 to 3 of "abc" become "a b c", ending at 3 + 2 = 5.
    if (n == range.LastLine) lastCol = to + (to - from);
  }
  // Nothing pending means no line was changed, so no empty undo entry is made.
  if (rec.PendingEdits.empty() && rec.PendingStyleEdits.empty()) return false;
  RecordStyleChange(rec, oldText, command == 7, range.LastLine - range.FirstLine + 1, range.FirstLine);
  if (command == 7) rec.SelKind = 0;
  rec.HasStyles = true;
  TStyledRange saved = range;
  saved.LastCol = lastCol;
  SaveStyledRange(saved);
  if (newLastCol) *newLastCol = lastCol;
  return true;
}

// ---- Tags the user inserts ----

std::string FixedTagText(int item) {
  switch (item) {
    case 1: return "[p]";
    case 2: return "[h]";
    case 5: return "[f]";
    case 6: return "[/f]";
    case 7: return "[i]";
    case 8: return "[/i]";
    case 9: return "[b]";
    case 10: return "[/b]";
    case 11: return "[u]";
    case 12: return "[/u]";
    case 13: return "[ ]";
    case 14: return "[br]";
    case 15:
      return "[l](type=\"1\" lidelim=\" \" lilength=\" \" liurl=\"\" liposit=\" \" lhstyle=\" \" lhsize=\" \")";
    case 16: return "[lh]";
    case 17: return "[li]";
    case 18: return "[/l]";
    // Unlisted numbers, 3 and 4 among them, give an empty text, which InsertTagText refuses.
    default: return {};
  }
}

std::string TableTagText(const std::string& file) { return "[t](" + file + ")"; }

std::string ImageTagText(const std::string& file) {
  std::string tag = "[g](src=\"" + file + "\"";
  for (const char* key : {"width", "height", "hspace", "vspace", "align", "border"})
    tag += std::string(" ") + key + "=\" \"";
  return tag + " offtitsz=\"-1\" title=\" \")";
}

bool IsLinkAddress(const std::string& text) {
  const std::string low = LowerAscii(text);
  // The length test guards compare, which throws when its start lies beyond the text; it lets a
  // drive path such as "c:/dir" pass.
  return low.rfind("http://", 0) == 0 || low.rfind("www", 0) == 0 || low.rfind("../", 0) == 0 ||
         (text.size() >= 3 && text.compare(1, 2, ":/") == 0);
}

std::string ExternalLinkTagText(const std::string& address, const std::string& text) {
  std::string joined = text;
  for (size_t at; (at = joined.find(kCrLf)) != std::string::npos;) joined.replace(at, 2, " ");
  return "[hp](" + Trim(address + " " + joined) + ")";
}

std::string BookmarkTagText(bool link, const std::string& name, const std::string& text) {
  if (link) return "[hm](" + name + " " + text + ")";
  std::string param = name + " " + text;
  // Without a text the joining blank is cut off again; if all is blank, npos + 1 is 0 and
  // everything is erased.
  param.erase(param.find_last_not_of(' ') + 1);
  return "[mr](" + param + ")";
}

std::string ProposedBookmarkName(const std::string& selected) {
  // Only the first selected line counts, and the limit of 30 applies after the filtering.
  return KeepIdentChars(selected.substr(0, selected.find(kCrLf))).substr(0, 30);
}

bool InsertTagText(TStrucRec& rec, std::int64_t line, TPos column, const std::string& text) {
  AdvanceIndex(rec, 0);
  if (text.empty() || line < 1 || line > std::max<std::int64_t>(rec.LineCount, 1) || column < 1) return false;
  const bool keep = rec.InsertMode;
  // Insert mode is forced so the tag does not overwrite the characters at the caret; the user's
  // mode returns right after.
  rec.InsertMode = true;
  std::string replaced;
  TypeTextAtColumn(rec, line, column, text, replaced);
  rec.InsertMode = keep;
  InsertPlainStyleCodes(rec, line, column, static_cast<TPos>(text.size()));
  // Recording comes after both the text and its style codes are in, so one undo removes them
  // together. A 4-character tag at column 5 ends at column 8.
  RecordTextEdit(rec, text, line, column, false, column + static_cast<TPos>(text.size()) - 1);
  rec.PagesReady = false;
  return true;
}

/*
 * Turns an editable character template into a table file, and keeps the table that a run recodes
 * its lines with. The template builder and the compiler meet at the same line layout, so a change
 * to one needs the matching change in the other. Compiled lines go to disk, are read back and
 * parsed, and the result is held in the shared RunUserTable. That global must be taken before
 * lines are recoded; while nothing is held, recoding falls back to the table file. The window's
 * choices are kept in the settings file.
 */
#include "pageblock/UserCodeTable.h"

#include <cerrno>
#include <cstdio>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

// The order follows the TabUser constants, since the index into this array is the code page
// number.
const char* const TabUserCodePageNames[TabUserCodePageCount] = {"Win1251", "DOS", "KOI8-R", "Lat1"};
TRunUserTable RunUserTable;
// Defined after RunUserTable because objects of one source file are initialised in order, so the
// table exists when it is passed here.
const TKeptStartState kKeptForTests(RunUserTable);

namespace {

const char* const kSection = "TabUser";

// The table that gives a column's character for a code: the code page's characters as
// Windows-1251 shows them.
const TCodeTable* ColumnTable(int codePage) {
  switch (codePage) {
    case TabUserWin1251: return &TabIdentity;
    case TabUserDos: return &TabDosWin;
    case TabUserKoi8: return &TabKoiWin;
    case TabUserLat1: return &TabLatCyr;
    default: return nullptr;
  }
}

// Decides which codes get a visible character; for the rest the column keeps its "-". For
// TabUserLat1 only the listed ASCII letters show, so digits and punctuation do not.
bool Shows(int codePage, int i) {
  const bool printable = i >= 32 && i <= 126;
  switch (codePage) {
    case TabUserWin1251: return printable || (i >= 192 && i <= 255) || i == 168 || i == 184;
    case TabUserDos: return printable || (i >= 128 && i <= 175) || (i >= 224 && i <= 241);
    case TabUserKoi8: return printable || (i >= 192 && i <= 255);
    case TabUserLat1:
      for (int c : {65, 66, 67, 69, 72, 75, 77, 79, 80, 84, 88, 89, 97, 99, 101, 107, 111, 112, 120})
        if (i == c) return true;
      return false;
    default: return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Three decimal digits at pos giving a code up to 255.
bool ThreeDigitCode(const std::string& s, size_t pos, int& code) {
  // The length test comes first, so the digit tests never read past the end. With "300" the
  // function returns false, but code has already been set to 300.
  if (pos + 3 > s.size() || !IsDigit(s[pos]) || !IsDigit(s[pos + 1]) || !IsDigit(s[pos + 2])) return false;
  code = (s[pos] - '0') * 100 + (s[pos + 1] - '0') * 10 + (s[pos + 2] - '0');
  return code <= 255;
}

std::string Code3(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", code);
  return buf;
}

// The codes of a replacement; false when it has none or an item does not read.
bool ReplacementCodes(const std::string& text, const TCodeTable& output, std::vector<int>& codes) {
  codes.clear();
  if (text.empty()) return false;
  int code = 0;
  // A leading digit selects the single-code form: three digits are read and the rest of the text
  // is not looked at, so "065 066" gives only 65.
  if (IsDigit(text[0])) {
    if (!ThreeDigitCode(text, 0, code)) return false;
    codes.push_back(code);
    return true;
  }
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      if (!ThreeDigitCode(text, i + 1, code)) return false;
      i += 4;
    } else if (c == '-') {
      code = 45;
      ++i;
    } else {
      // Searches the output table backwards, from character to code. The lowest matching code
      // wins, and a character with no code refuses the whole replacement.
      code = -1;
      for (int x = 0; x < 256 && code < 0; ++x)
        if (output[static_cast<size_t>(x)] == static_cast<unsigned char>(c)) code = x;
      if (code < 0) return false;
      ++i;
    }
    codes.push_back(code);
    while (i < text.size() && text[i] == ' ') ++i;
  }
  return true;
}

// A line shaped as a character line: its three-digit code before the first blank, and a "{".
bool CharacterLineShape(const std::string& line) {
  // With no blank in the line, find gives npos and head becomes the whole line, which then fails
  // the length test or has no "{".
  const std::string head = line.substr(0, line.find(' '));
  int code = 0;
  return head.size() == 3 && ThreeDigitCode(head, 0, code) && line.find('{') != std::string::npos;
}

// The table-file line of a character line, or false.
bool CompileLine(const std::string& line, const TCodeTable& output, std::string& out) {
  if (!CharacterLineShape(line)) return false;
  const std::string head = line.substr(0, line.find(' '));
  const size_t brace = line.find('{');
  // The eight characters skipped are the "{A}->{A}" group counted from its first brace, so the
  // edited part starts right after the closing brace. A shorter line yields an empty replacement,
  // which is refused.
  const std::string replacement = brace + 8 < line.size() ? Trim(line.substr(brace + 8)) : std::string();
  std::vector<int> codes;
  if (!ReplacementCodes(replacement, output, codes)) return false;
  // For "065  {A}->{A}  \065 -" this gives "065>065 045 ", with a blank after each code, the last
  // included.
  out = head + ">";
  for (int c : codes) out += Code3(c) + " ";
  return true;
}

}  // namespace

bool TabUserColumnChar(int codePage, int code, char& shown) {
  const TCodeTable* table = ColumnTable(codePage);
  // On false, shown is left untouched; MakeCodeTableTemplate relies on this to keep its preset
  // "-".
  if (!table || code < 0 || code > 255 || !Shows(codePage, code)) return false;
  shown = static_cast<char>((*table)[static_cast<size_t>(code)]);
  return true;
}

std::vector<std::string> MakeCodeTableTemplate(int inputPage, int outputPage) {
  std::vector<std::string> lines;
  lines.reserve(257);
  for (int i = 0; i < 256; ++i) {
    char in = '-', out = '-';
    TabUserColumnChar(inputPage, i, in);
    TabUserColumnChar(outputPage, i, out);
    // The trailing code equals the leading one, so an unedited template maps every code to itself,
    // including those shown as "-".
    lines.push_back(Code3(i) + "  {" + in + "}->{" + out + "}  " + Code3(i));
  }
  lines.push_back(std::to_string(inputPage) + ">" + std::to_string(outputPage));
  return lines;
}

TCodeTableCompile CompileCodeTableTemplate(const std::vector<std::string>& memo) {
  TCodeTableCompile r;
  // BadLine stays 0 here, which makes CodeTableErrorText leave out the line number. Lines beyond
  // the 257th are ignored.
  if (memo.size() < 257) return r;
  // A character line broken in two (Enter typed inside it) pushes the code-page line down: the
  // line told is the first one out of shape, the broken line's rest, not the code-page line.
  for (size_t k = 0; k < 256; ++k)
    if (!CharacterLineShape(memo[k])) {
      r.BadLine = static_cast<int>(k) + 1;
      return r;
    }
  const std::string& pages = memo[256];
  // The output index is read at a fixed position: "0>1" gives '1'. An index of -1 on either side
  // ("-1>0" or "0>-1") puts another character there and is refused.
  if (pages.size() < 3 || pages[2] < '0' || pages[2] > '3') {
    r.BadLine = 257;
    return r;
  }
  // ColumnTable cannot return null here, because the check above limits the index to 0 to 3.
  const TCodeTable& output = *ColumnTable(pages[2] - '0');
  // Compiled into a local vector, so a refused line leaves r.Lines empty rather than partly
  // filled.
  std::vector<std::string> lines(256);
  for (size_t k = 0; k < 256; ++k)
    if (!CompileLine(memo[k], output, lines[k])) {
      r.BadLine = static_cast<int>(k) + 1;
      return r;
    }
  r.Ok = true;
  r.Lines = std::move(lines);
  return r;
}

std::string CodeTableErrorText(const TCodeTableCompile& result) {
  std::string text = TranslateStr("Неверно задана таблица перекодировки");
  if (result.BadLine > 0) text += " (" + TranslateStr("строка ") + std::to_string(result.BadLine) + ")";
  return text;
}

bool WriteUserCodeTable(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  const std::string file = ProgramFile(kUserCodeTableFile);
  if (WriteFileAtomic(file, bytes)) return true;
  ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 2);
  return false;
}

// An unreadable file and one that does not parse end the same way, with no table held, so a table
// from an earlier run cannot linger.
void TakeRunUserTable() {
  std::string bytes;
  if (!ReadWholeFile(ProgramFile(kUserCodeTableFile), bytes) || !TakeRunUserTable(bytes)) DropRunUserTable();
}

bool TakeRunUserTable(const std::string& bytes) {
  // Parsed into a local first; the global is replaced only as a whole, with its bytes and parsed
  // form matching.
  TRunUserTable held;
  int badLine = 0;
  if (ParseCodeTableLines(SplitLines(bytes), held.Table, badLine) != TableFileStatus::Ok) {
    DropRunUserTable();
    return false;
  }
  held.Held = true;
  held.Bytes = bytes;
  RunUserTable = std::move(held);
  return true;
}

void DropRunUserTable() { RunUserTable = TRunUserTable{}; }

std::string RecodeByRunUserTable(const std::string& line) {
  if (RunUserTable.Held) return RecodeByTableFile(line, RunUserTable.Table);
  return RecodeByTableFile(line, kUserCodeTableFile);
}

namespace {

std::string TabtransKey(int n) {
  // The precision pads to two digits, so 1 gives "Tabtrans01".
  char key[24];
  std::snprintf(key, sizeof key, "Tabtrans%.2d", n);
  return key;
}

}  // namespace

TTabUserSettings ReadTabUserSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TTabUserSettings s;
  s.InputIndex = ini.ReadInteger(kSection, "UInpcodeInd", 0);
  s.OutputIndex = ini.ReadInteger(kSection, "UOutcodeInd", 0);
  s.FileIndex = ini.ReadInteger(kSection, "TabtransInd", 0);
  // Empty entries are added too, so History[n - 1] always belongs to key n, as the writer expects.
  for (int n = 1; n <= HistoryLastEntry(); ++n) s.History.push_back(ini.ReadString(kSection, TabtransKey(n), ""));
  return s;
}

bool WriteTabUserSettings(const TTabUserSettings& s) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger(kSection, "UInpcodeInd", s.InputIndex);
  ini.WriteInteger(kSection, "UOutcodeInd", s.OutputIndex);
  ini.WriteInteger(kSection, "TabtransInd", s.FileIndex);
  // Keys past the end of History are written empty; otherwise entries dropped from a shortened
  // list would come back at the next read.
  for (int n = 1; n <= HistoryLastEntry(); ++n)
    ini.WriteString(kSection, TabtransKey(n),
                    static_cast<size_t>(n) <= s.History.size() ? s.History[static_cast<size_t>(n) - 1] : std::string());
  if (ini.UpdateFile()) return true;
  ReportFileNotWritten(ini.FileName(), errno);
  return false;
}

/*
 * Replaces names by their texts while the user types, and converts the tables behind this between
 * stored lines, dialog rows and decoded patterns. AutoReplaceTyped compares the end of TypedChars
 * with the names in AutoCorrList, edits the text through the editor's callbacks and returns the
 * last character for the caller to write. Replacement characters typed this way may come back into
 * it, which g_replacing guards. The dialog functions work on a copy of the rows and set
 * AutoCorrModified when that copy changes.
 */
#include "editor/AutoReplace.h"

#include <algorithm>

#include "foundation/CodeTables.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"

bool AutoCorrModified = false;

namespace {

const std::string kNumLock = "NUMLOCK_";

// How deep the typing of replacements is nested: while one is typed, no other starts.
int g_replacing = 0;

bool IsCapital(char c) { return FirstCapitalPos(std::string(1, c)) == 1; }

}  // namespace

// ---- Entries ----

void SplitAutoCorrEntry(const std::string& line, std::string& name, std::string& replacement) {
  // Only the first "=" separates, so "a=b=c" is the name "a" with the replacement "b=c".
  const size_t eq = line.find('=');
  name = line.substr(0, eq);
  replacement = eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

bool HasNumLockPrefix(const std::string& text) { return text.compare(0, kNumLock.size(), kNumLock) == 0; }

bool ParseNumLockCode(const std::string& text, int& code) {
  if (!HasNumLockPrefix(text)) return false;
  const std::string digits = text.substr(kNumLock.size());
  // Nine digits are at most 999999999, which fits an int, so stoi cannot overflow.
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  code = std::stoi(digits);
  return true;
}

bool IsServiceCode(int code) {
  // Only the low byte becomes a character, so it alone decides: 266 has the low byte 10 and is a
  // service code, 288 has 32 and is not.
  const int low = code & 0xFF;
  return low < 32 || low == 127;
}

// The first entry with the name decides. If its value is unusable the result is false, even when a
// later entry has the same name.
bool TypedReplacement(const TStringList& table, const std::string& name, std::string& replacement) {
  const std::string key = LowerCaseRu(name);
  for (int i = 0; i < table.Count(); ++i) {
    std::string n, value;
    SplitAutoCorrEntry(table[i], n, value);
    if (LowerCaseRu(n) != key) continue;
    if (HasNumLockPrefix(value)) {
      int code = 0;
      if (!ParseNumLockCode(value, code)) return false;
      value = IsServiceCode(code) ? std::string(" ") : std::string(1, static_cast<char>(code & 0xFF));
    }
    replacement = value;
    return !replacement.empty();
  }
  return false;
}

// ---- Typing ----

char AutoReplaceTyped(char ch, const TAutoReplaceEditor& editor) {
  // The blank is added after the clearing, so it can only be the first character of a name that
  // matches.
  if (editor.CaretColumn == 0 || ch == ' ') TypedChars.clear();
  TypedChars.push_back(ch);
  char result = ch;
  bool replaced = false;
  if (AutoReplaceOn && !AutoCorrList.Empty() && g_replacing == 0) {
    for (int i = 0; i < AutoCorrList.Count() && !replaced; ++i) {
      std::string name, unused, replacement;
      SplitAutoCorrEntry(AutoCorrList[i], name, unused);
      // The last character is compared first, which rules out most entries cheaply. The length
      // check must come before the comparison below, which steps back from the end of TypedChars
      // by the length of the name.
      if (name.empty() || name.back() != ch || TypedChars.size() < name.size()) continue;
      if (!std::equal(name.begin(), name.end(), TypedChars.end() - static_cast<std::ptrdiff_t>(name.size()))) continue;
      if (!TypedReplacement(AutoCorrList, name, replacement)) continue;
      // The typed character itself is not in the text yet.
      for (size_t k = 1; k < name.size(); ++k) editor.Backspace();
      ++g_replacing;
      // The last character is left out because the caller writes the returned one. back() below is
      // valid since TypedReplacement gives true only for a non-empty replacement.
      for (size_t k = 0; k + 1 < replacement.size(); ++k) editor.Type(replacement[k]);
      --g_replacing;
      result = replacement.back();
      TypedChars.push_back(result);
      replaced = true;
    }
  }
  // A replacement ending in a different character skips the capital rule and leaves LastTypedChar
  // alone; one ending in ch goes on like an ordinary character.
  if (replaced && result != ch) return result;
  // Only the full stop opens a sentence; a character that is no letter stays as it is.
  if (FirstCapitalOn && LastTypedChar == '.' && !IsCapital(ch)) result = UpperCharRu(ch);
  // Blanks are not remembered, so after ". " the next letter still follows the full stop and
  // becomes a capital.
  if (ch != ' ') LastTypedChar = ch;
  return result;
}

void ResetTypedChars() {
  TypedChars.clear();
  LastTypedChar = ' ';
}

// ---- The dialog's rows ----

std::vector<TAutoCorrRow> AutoCorrRowsOf(const TStringList& table) {
  std::vector<TAutoCorrRow> rows;
  for (int i = 0; i < table.Count(); ++i) {
    TAutoCorrRow row;
    SplitAutoCorrEntry(table[i], row.Name, row.Value);
    int code = 0;
    // Service codes become their raw character here, while typing puts a blank for them. A prefix
    // without a valid number stays in the row as text.
    if (ParseNumLockCode(row.Value, code)) row.Value = std::string(1, static_cast<char>(code & 0xFF));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The code is converted before the comparison, so "NUMLOCK_65" counts as equal to a row holding
// "A". The same name with another value is accepted as a new row.
AutoCorrAdd AddAutoCorrRow(std::vector<TAutoCorrRow>& rows, const std::string& from, const std::string& to) {
  std::string value = to;
  if (HasNumLockPrefix(value)) {
    int code = 0;
    if (!ParseNumLockCode(value, code)) return AutoCorrAdd::BadCode;
    if (IsServiceCode(code)) return AutoCorrAdd::ServiceChar;
    value = std::string(1, static_cast<char>(code & 0xFF));
  }
  for (const TAutoCorrRow& r : rows)
    if (r.Name == from && r.Value == value) return AutoCorrAdd::AlreadyThere;
  rows.push_back({from, value});
  AutoCorrModified = true;
  return AutoCorrAdd::Added;
}

AutoCorrDelete DeleteAutoCorrRow(std::vector<TAutoCorrRow>& rows, int current, const std::string& from,
                                 const std::string& to) {
  // A negative current row passes this check. The row to delete is found by its contents, not by
  // current.
  if (current >= 0 && current < AutoCorrFixedRows) return AutoCorrDelete::FixedRow;
  if (from.empty() || to.empty()) return AutoCorrDelete::NotFound;
  for (size_t i = AutoCorrFixedRows; i < rows.size(); ++i) {
    if (rows[i].Name != from || rows[i].Value != to) continue;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    AutoCorrModified = true;
    return AutoCorrDelete::Deleted;
  }
  return AutoCorrDelete::NotFound;
}

// The reverse of AutoCorrRowsOf: "A" in one of the first nine rows is stored as "NUMLOCK_65", in a
// later row as "A". The code is taken from an unsigned char, because a negative number for
// characters above 127 would not be read back by ParseNumLockCode.
TStringList AutoCorrTableOf(const std::vector<TAutoCorrRow>& rows) {
  TStringList table;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TAutoCorrRow& r = rows[i];
    if (i >= static_cast<size_t>(AutoCorrFixedRows)) table.Add(r.Name + "=" + r.Value);
    else if (r.Value.empty()) table.Add(r.Name + "=");  // no code for an empty cell
    else table.Add(r.Name + "=" + kNumLock + std::to_string(static_cast<unsigned char>(r.Value[0])));
  }
  return table;
}

// ---- Autotext ----

namespace {

// The 0-based place of the "=" that ends the element's name, npos when there is none.
size_t NameEnd(const std::string& line) {
  // The search gives a 1-based position, and none is 0 or less. A line that begins with "=" gives
  // 1, thus place 0 and an empty name.
  const int at = FindWordOutsideQuotes("=", line);
  return at > 0 ? static_cast<size_t>(at - 1) : std::string::npos;
}

}  // namespace

std::string AutoTextElementName(const std::string& line) { return line.substr(0, NameEnd(line)); }

std::string AutoTextElementPattern(const std::string& line) {
  const size_t end = NameEnd(line);
  return end == std::string::npos ? std::string() : DecodeLineBreaks(line.substr(end + 1));
}

// The first matching entry wins, and pattern keeps its old value when there is none.
bool FindAutoTextPattern(const TStringList& list, const std::string& name, std::string& pattern) {
  const std::string key = LowerCaseRu(name);
  for (int i = 0; i < list.Count(); ++i) {
    std::string n, value;
    SplitAutoCorrEntry(list[i], n, value);
    if (LowerCaseRu(n) != key) continue;
    pattern = DecodeLineBreaks(value);
    return true;
  }
  return false;
}

std::string AutoTextLine(const std::string& name, const std::string& pattern) {
  // The trailing line end has to go before the encoding, which would turn it into "#13#10" text at
  // the end of the stored pattern.
  return name + "=" + EncodeLineBreaks(DropTrailingCRLF(pattern), 0);
}

bool SaveProgramList(const TStringList& list, const std::string& fileName) {
  return list.SaveToFile(ProgramFile(fileName));
}

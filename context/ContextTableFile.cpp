// Saving and loading a context table as a query file.
#include "context/ContextTableFile.h"

#include "context/ContextErrors.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Regional.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"

namespace {

// Both ends are compared strictly. A span begins on the "b" of "block" and ends on a ")", so a
// colon can never stand on either end.
bool InsideBlockCall(const std::vector<std::pair<size_t, size_t>>& spans, size_t pos) {
  for (const auto& [from, to] : spans)
    if (pos > from && pos < to) return true;
  return false;
}

// The length of ":" + digits + ":" at i (at least one digit), 0 when the text holds none there.
size_t NumberedMarkAt(const std::string& text, size_t i) {
  if (text[i] != ':') return 0;
  size_t j = i + 1;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
  // In "12:30:45" with i = 2, j stops on the colon at 5 and the length is 4. For "::" j never
  // moves past i + 1, so the result is 0 and the pair is left to the caller.
  return j > i + 1 && j < text.size() && text[j] == ':' ? j + 1 - i : 0;
}

// Rows that are empty or begin with "!", "<var>" or "<lst>" get no number, and the loader's count
// does not advance over them.
bool IsNumberedRow(const std::string& search) {
  return !search.empty() && search[0] != '!' && search.rfind("<var>", 0) != 0 && search.rfind("<lst>", 0) != 0;
}

}  // namespace

// The marks are numbered from 2, so ":0:" is free to stand for a colon of the text itself: a
// colon that begins ":" + digits + ":" (as in "12:30:45") is written ":0:", which the reader
// turns back into one colon. A cell without such text is written as it was always written.
std::string NumberConditionMarks(const std::string& text) {
  const auto spans = BlockCallSpans(text);
  std::string out;
  int mark = 2;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "::") == 0 && !InsideBlockCall(spans, i)) {
      out += ":" + std::to_string(mark++) + ":";
      i += 2;
    } else if (NumberedMarkAt(text, i) && !InsideBlockCall(spans, i)) {
      out += ":0:";
      // Only the colon is consumed, because the colon that closes this mark may open the next one:
      // "1:2:3:4" becomes "1:0:2:0:3:4".
      ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string StripConditionNumbers(const std::string& text) {
  const auto spans = BlockCallSpans(text);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ':' && !InsideBlockCall(spans, i)) {
      size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // The digits may be missing here, so a bare "::" passes through unchanged. ":2:" gives "::"
      // and ":0:" gives ":", which turns "12:0:30:45" back into "12:30:45"; the last colon there
      // has no closing one and is copied as it is.
      if (j < text.size() && text[j] == ':') {
        out += text.compare(i, j + 1 - i, ":0:") == 0 ? ":" : "::";
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

ContextStatus SaveContextTable(const ContextTable& grid, const std::string& fileName, bool conditionMarks) {
  int last = 0;
  for (int r = 1; r < grid.RowCount(); ++r)
    if (!grid.GridRow(r).Search.empty() || !grid.GridRow(r).Replace.empty()) last = r;
  if (last == 0) return ContextError{ContextErrorCode::Message, TranslateStr("Некорректно задана таблица контекстов")};
  // One name that is neither empty nor a default in either language makes all rows keep their
  // names, empty ones included. Otherwise every row is named afresh by its position, so defaults
  // stay in sequence after rows were moved or deleted.
  bool ownNames = false;
  for (int r = 1; r <= last; ++r) {
    const std::string& name = grid.GridRow(r).Name;
    if (!name.empty() && name.rfind("Контекст ", 0) != 0 && name.rfind("Context ", 0) != 0) ownNames = true;
  }
  const std::string br = "\r\n";
  std::string time = Regional::LongTimeNow();
  if (time.size() > 5) time.erase(5, 3);  // characters 6 to 8: "hh:mm:ss" -> "hh:mm"
  std::string out = TranslateStr("Контексты поиска и замены") + br + "*** " + Regional::ShortDateNow() + " ( " + time +
                    " ) ***" + br + std::string(31, '*') + br + ">" + br;
  for (int r = 1; r <= last; ++r) {
    const ContextRow& row = grid.GridRow(r);
    const std::string name = ownNames ? row.Name : TranslateStr("Контекст ") + std::to_string(r);
    const std::string search = conditionMarks ? NumberConditionMarks(row.Search) : row.Search;
    const std::string replace = conditionMarks ? NumberConditionMarks(row.Replace) : row.Replace;
    // A record is exactly four lines, and the loader steps by that count. Empty rows before the
    // last filled one are written too, so row positions survive.
    out += "~~" + name + br + search + br + replace + br + " " + br;
  }
  if (!WriteFileAtomic(fileName, out))
    return ContextError{ContextErrorCode::Message, TranslateStr("Ошибка ввода/вывода") + br + fileName};
  return {};
}

ContextStatus LoadContextTable(ContextTable& grid, const std::string& fileName, bool conditionMarks) {
  std::string bytes;
  if (!FileExists(fileName))
    return ContextError{ContextErrorCode::Message,
                        TranslateStr("Файл не существует") + "\r\n" + ShortenPath(fileName, 40)};
  if (!ReadWholeFile(fileName, bytes))
    return ContextError{ContextErrorCode::Message, TranslateStr("Ошибка ввода/вывода") + "\r\n" + fileName};
  const std::vector<std::string> lines = SplitLines(bytes);
  // Without a ">" line i runs past the end, no record is read, and the load ends with the message
  // for a file without contexts.
  size_t i = 0;
  while (i < lines.size() && lines[i] != ">") ++i;
  ++i;
  std::vector<ContextRow> rows;
  int numbered = 0;
  while (i < lines.size()) {
    if (lines[i].rfind("~~", 0) != 0) {
      i += 2;  // not a record: dropped with the line after it
      continue;
    }
    ContextRow row;
    row.Name = lines[i].substr(2);
    // In a file cut short inside a record, the missing cells are read as empty.
    row.Search = i + 1 < lines.size() ? lines[i + 1] : std::string();
    const std::string replace = i + 2 < lines.size() ? lines[i + 2] : std::string();
    if (conditionMarks) row.Search = StripConditionNumbers(row.Search);
    // Tested after the marks are stripped, so the number depends on the cell as the table will
    // hold it.
    if (IsNumberedRow(row.Search)) row.Number = std::to_string(++numbered);
    if (!grid.SearchOnly) row.Replace = conditionMarks ? StripConditionNumbers(replace) : replace;
    rows.push_back(std::move(row));
    i += 4;
  }
  if (rows.empty())
    return ContextError{ContextErrorCode::Message, TranslateStr("Файл не содержит контексты поиска/замены")};
  rows.emplace_back();
  // The rows are collected apart and moved in only here, which is what leaves the table unchanged
  // on each failure above.
  grid.Rows = std::move(rows);
  return {};
}

bool FileHoldsContextTable(const std::string& fileName, const ContextTable& grid, bool conditionMarks) {
  int last = 0;
  for (int r = 1; r < grid.RowCount(); ++r)
    if (!grid.GridRow(r).Search.empty() || !grid.GridRow(r).Replace.empty()) last = r;
  ContextTable read;
  read.SearchOnly = grid.SearchOnly;
  // The count is the title row, the filled rows and the empty row the loader appends: 3 saved rows
  // give 5. A table with nothing to save always gives false, since a successful load has at least
  // one record. Names and numbers are not compared.
  if (!LoadContextTable(read, fileName, conditionMarks).Ok() || read.RowCount() != last + 2) return false;
  for (int r = 1; r <= last; ++r)
    if (read.GridRow(r).Search != grid.GridRow(r).Search ||
        (!grid.SearchOnly && read.GridRow(r).Replace != grid.GridRow(r).Replace))
      return false;
  return true;
}

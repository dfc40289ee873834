/*
 * Turns a table into text of "key>value" lines and back, and words the messages about what went
 * wrong or did not fit. Reading goes over the lines twice: the first pass applies them to the
 * table in file order through ApplyLine, the second compares the cell lines with the final counts
 * and notes those outside. ReadFileTable and WriteFileTable add the disk access and the error
 * messages. The two text builders at the end work from the TTableReadResult that a read has
 * filled.
 */
#include "markup/TableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "markup/TableModel.h"

namespace {

const char* const kCrLf = "\r\n";

// The eight numbers of the file, in its order.
struct TSizeKey {
  // One entry serves both directions: FormatTableFile writes through Get and ApplyLine reads
  // through Set, so a number added to the list is both saved and loaded.
  const char* Key;
  int (TTableModel::*Get)() const;
  void (TTableModel::*Set)(int);
};
// The counts come first because lines take effect as they are read: ColWidths and RowHeights set
// as many sizes as the table has columns and rows at that moment.
const TSizeKey kSizeKeys[] = {
    {"ColCount", &TTableModel::ColCount, &TTableModel::SetColCount},
    {"RowCount", &TTableModel::RowCount, &TTableModel::SetRowCount},
    {"FixedCols", &TTableModel::FixedCols, &TTableModel::SetFixedCols},
    {"FixedRows", &TTableModel::FixedRows, &TTableModel::SetFixedRows},
    {"OffsLeft", &TTableModel::OffsLeft, &TTableModel::SetOffsLeft},
    {"OffsRight", &TTableModel::OffsRight, &TTableModel::SetOffsRight},
    {"OffsTop", &TTableModel::OffsTop, &TTableModel::SetOffsTop},
    {"OffsDown", &TTableModel::OffsDown, &TTableModel::SetOffsDown},
};

// Field k (from 0) of a ";"-list; empty beyond the last.
std::string ListField(const std::string& list, int k) {
  // For "64;80;" and k 1, the loop stops behind the first ";" at 3 and the field runs up to the
  // next one at 5, giving "80". Without a closing ";" the field takes the rest of the list.
  size_t pos = 0;
  for (int i = 0; i < k; ++i) {
    pos = list.find(';', pos);
    if (pos == std::string::npos) return {};
    ++pos;
  }
  return list.substr(pos, list.find(';', pos) - pos);
}

// Reads one key line into the table; false (with the text at fault) when a number is bad.
bool ApplyLine(TTableModel& table, const std::string& key, const std::string& value, std::string& bad) {
  auto number = [&bad](const std::string& text, int& n) {
    if (ParseIntText(text, n)) return true;
    bad = text;
    return false;
  };
  int n = 0;
  for (const TSizeKey& s : kSizeKeys) {
    if (key != s.Key) continue;
    if (!number(value, n)) return false;
    (table.*s.Set)(n);
    return true;
  }
  for (int k = 0; k < TableFlagCount; ++k) {
    if (key != TableFlagKeys[k]) continue;
    if (!number(value, n)) return false;
    const TableFlag flag = static_cast<TableFlag>(k);
    // A file with both title sizes on takes the enlarged one, whichever line comes first.
    if (n == 1 && flag == TableFlag::TitlSize && table.Flag(TableFlag::TitlSize1)) return true;
    // Another number is no error: "2" leaves the flag as it was.
    if (n == 0 || n == 1) table.SetFlag(flag, n == 1);
    return true;
  }
  if (key == "TitleText") {
    table.SetTitleText(DecodeLineBreaks(value));
    return true;
  }
  if (key == "ColWidths" || key == "RowHeights") {
    const bool cols = key == "ColWidths";
    const int count = cols ? table.ColCount() : table.RowCount();
    for (int k = 0; k < count; ++k) {
      // Sizes before the bad one have been set by then; the load as a whole still fails.
      if (!number(ListField(value, k), n)) return false;
      cols ? table.SetColWidth(k, n) : table.SetRowHeight(k, n);
    }
    return true;
  }
  const size_t comma = key.find(',');
  // An unknown key without a comma is passed over, so a foreign line does not stop the load. With
  // a comma it is taken for a cell's place, and both parts must be integers.
  if (comma == std::string::npos) return true;
  int col = 0, row = 0;
  if (!number(key.substr(0, comma), col) || !number(key.substr(comma + 1), row)) return false;
  table.SetCell(col, row, DecodeLineBreaks(value));  // a place outside the table is skipped
  return true;
}

// The column and row of a cell line ("col,row>text").
bool CellPlace(const std::string& line, int& col, int& row) {
  const size_t gt = line.find('>');
  const size_t comma = line.find(',');
  // With no comma in the line, comma is npos and cannot be below gt, so that case fails here too.
  // For "3,12>a,b" the place is column 3, row 12; the comma in the text lies behind ">" and plays
  // no part.
  return gt != std::string::npos && comma < gt && ParseIntText(line.substr(0, comma), col) &&
         ParseIntText(line.substr(comma + 1, gt - comma - 1), row);
}

}  // namespace

std::string FormatTableFile(const TTableModel& table) {
  std::string out;
  for (const TSizeKey& s : kSizeKeys) out += std::string(s.Key) + ">" + std::to_string((table.*s.Get)()) + kCrLf;
  for (int k = 0; k < TableFlagCount; ++k)
    out += std::string(TableFlagKeys[k]) + ">" + (table.Flag(static_cast<TableFlag>(k)) ? "1" : "0") + kCrLf;
  if (!table.TitleText().empty()) out += "TitleText>" + EncodeLineBreaks(table.TitleText(), 0) + kCrLf;
  out += "ColWidths>";
  for (int c = 0; c < table.ColCount(); ++c) out += std::to_string(table.ColWidth(c)) + ";";
  out += kCrLf;
  out += "RowHeights>";
  for (int r = 0; r < table.RowCount(); ++r) out += std::to_string(table.RowHeight(r)) + ";";
  out += kCrLf;
  // The cells go out column by column, empty ones too, numbered from 0. Breaks inside a text are
  // encoded because the reader first cuts the file into lines, and a raw break would end the cell
  // early.
  for (int c = 0; c < table.ColCount(); ++c)
    for (int r = 0; r < table.RowCount(); ++r)
      out += std::to_string(c) + "," + std::to_string(r) + ">" + EncodeLineBreaks(table.Cell(c, r), 0) + kCrLf;
  return out;
}

TTableReadResult ParseTableFile(TTableModel& table, const std::string& bytes) {
  TTableReadResult result;
  ResetTableForm(table);
  // The former table's cells go too: kept, they would show again when this table grows and be
  // saved with it; and its undo entries name cells of the former table.
  table.ClearCells();
  table.ClearUndo();
  const std::vector<std::string> lines = SplitLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The first ">" ends the key, so a cell's text may hold more of them.
    const size_t gt = line.find('>');
    if (gt == std::string::npos) continue;
    // Stops at the first bad number. The lines before it are already in the table and the former
    // content is gone, so after a failure the table is partly filled; the second pass does not
    // run.
    if (!ApplyLine(table, line.substr(0, gt), line.substr(gt + 1), result.Value)) {
      result.Ok = false;
      result.Line = static_cast<int>(i) + 1;
      result.LineText = line;
      return result;
    }
  }
  // The columns are known only now: a "ColCount>" line may come after the cells.
  std::map<int, TTableFileLine> beyond;  // by row: its first line past the columns
  for (size_t i = 0; i < lines.size(); ++i) {
    const TTableFileLine here{static_cast<int>(i) + 1, lines[i]};
    // The counts are kept as the file writes them, to be compared with MaxCount below. Their
    // values were parsed in the first pass, so the result needs no check here.
    for (const auto& [key, count] : {std::pair<const char*, int*>{"ColCount>", &result.FileColCount},
                                     std::pair<const char*, int*>{"RowCount>", &result.FileRowCount}})
      if (lines[i].compare(0, std::strlen(key), key) == 0) ParseIntText(lines[i].substr(std::strlen(key)), *count);
    int col = 0, row = 0;
    if (!CellPlace(lines[i], col, row) || col < 0 || row < 0) continue;
    if (col >= table.ColCount() && col < TTableModel::MaxCount && row < table.RowCount()) {
      // emplace keeps the entry already there, so a row is represented by its first such line
      // while the counter takes every cell. With 3 columns, cells "3,0", "4,0" and "3,2" give a
      // count of 3 and two lines, in row order.
      beyond.emplace(row, here);
      ++result.CellsBeyondColumns;
    }
    if (col >= TTableModel::MaxCount && result.FirstColPastLimit.Line == 0) result.FirstColPastLimit = here;
    if (row >= TTableModel::MaxCount && result.FirstRowPastLimit.Line == 0) result.FirstRowPastLimit = here;
  }
  for (auto& [row, line] : beyond) result.BeyondColumns.push_back(std::move(line));
  // A cell line past the limit counts only inside the columns and rows the file gives.
  if (result.FileColCount <= TTableModel::MaxCount) result.FirstColPastLimit = TTableFileLine();
  if (result.FileRowCount <= TTableModel::MaxCount) result.FirstRowPastLimit = TTableFileLine();
  return result;
}

void ReportTableFileBusy(const std::string& file) {
  ShowMsg(TranslateStr("Файл ") + file + kCrLf + TranslateStr("занят другим Приложением"), 2);
}

bool WriteFileTable(const TTableModel& table, const std::string& file) {
  if (WriteFileAtomic(file, FormatTableFile(table))) return true;
  // errno still belongs to the failed write, so no other call should be put between the two.
  ReportFileNotWritten(file, errno);
  return false;
}

bool ReadFileTable(TTableModel& table, const std::string& file, TTableReadResult* read) {
  std::error_code ec;
  // With an error code the lookup does not throw, and a failed lookup counts as no file. Neither
  // this return nor the next one touches the table or read.
  if (!std::filesystem::exists(ToFsPath(file), ec)) {
    ShowMsg(TranslateStr("Нет tbl-файла загрузки") + kCrLf + file, 1);
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    ReportTableFileBusy(file);
    return false;
  }
  TTableReadResult local;
  // read may be null; the result then goes to the local one, as the message below needs it either
  // way.
  TTableReadResult& result = read ? *read : local;
  result = ParseTableFile(table, bytes);
  if (result.Ok) return true;
  ShowMsg(TranslateStr("Файл ") + file + kCrLf + TranslateStr("строка ") + std::to_string(result.Line) + ": " +
              result.LineText + kCrLf + "'" + result.Value + "' " + TranslateStr("не является целым числом"),
          2);
  return false;
}

std::string TableBeyondColumnsText(const std::string& file, const TTableModel& table, const TTableReadResult& read) {
  constexpr size_t kShown = 5;
  const std::vector<TTableFileLine>& lines = read.BeyondColumns;
  // Built even when no line lies beyond the columns, so the caller has to check for that first.
  std::string text = TranslateStr("Файл ") + file + kCrLf +
                     TranslateStr("В строках таблицы больше ячеек, чем её столбцов") + " (ColCount>" +
                     std::to_string(table.ColCount()) + "):";
  const size_t shown = std::min(lines.size(), kShown);
  for (size_t i = 0; i < shown; ++i)
    text += kCrLf + TranslateStr("строка ") + std::to_string(lines[i].Line) + ": " + lines[i].Text;
  // The rows named show one cell each; the others left out are counted.
  const int more = std::max<int>(read.CellsBeyondColumns, static_cast<int>(lines.size())) - static_cast<int>(shown);
  if (more > 0) text += kCrLf + TranslateStr("Ещё ячеек за последним столбцом:") + " " + std::to_string(more);
  return text + kCrLf + TranslateStr("Ячейки за последним столбцом в таблицу не входят");
}

std::string TablePastLimitText(const std::string& file, const TTableReadResult& read) {
  struct Side {
    const char* key;
    int count;
    const TTableFileLine& first;
    const char* more;
    const char* left;
  };
  const Side sides[] = {
      {"ColCount>", read.FileColCount, read.FirstColPastLimit, "Столбцов в файле таблицы больше, чем в неё входит",
       "Столбцов, не вошедших в таблицу:"},
      {"RowCount>", read.FileRowCount, read.FirstRowPastLimit, "Строк в файле таблицы больше, чем в неё входит",
       "Строк, не вошедших в таблицу:"},
  };
  std::string text;
  for (const Side& side : sides) {
    // A side within the limit adds nothing, so the result is empty when both counts fit.
    if (side.count <= TTableModel::MaxCount) continue;
    text += kCrLf + TranslateStr(side.more) + " (" + side.key + std::to_string(side.count) + "; " +
            TranslateStr("не более") + " " + std::to_string(TTableModel::MaxCount) + "):";
    // The file may give a large count and yet have no cell line past the limit; then the example
    // line is left out.
    if (side.first.Line > 0)
      text += kCrLf + TranslateStr("строка ") + std::to_string(side.first.Line) + ": " + side.first.Text;
    // Worked out from the file's count, not from the cells found: "RowCount>130" against a limit
    // of 100 reports 30.
    text += kCrLf + TranslateStr(side.left) + " " + std::to_string(side.count - TTableModel::MaxCount);
  }
  // The parts begin with a line break, so the file's name is put in front once for both.
  return text.empty() ? text : TranslateStr("Файл ") + file + text;
}

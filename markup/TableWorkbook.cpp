#include "markup/TableWorkbook.h"

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>
#include <system_error>

#include "foundation/FileDoorLibraries.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "markup/TableModel.h"
#include "markup/ZipParts.h"

namespace {

// A text of the table as the workbook holds it: UTF-8 with LF line ends.
std::string ToBook(const std::string& cp1251) {
  std::string s;
  for (size_t i = 0; i < cp1251.size(); ++i)
    if (!(cp1251[i] == '\r' && i + 1 < cp1251.size() && cp1251[i + 1] == '\n')) s += cp1251[i];
  return Cp1251ToUtf8(s);
}
// And back: Windows-1251 with CR LF line ends ("?" for a character the code page lacks).
std::string FromBook(const std::string& utf8) {
  std::string s;
  for (char c : FromQt(QString::fromUtf8(utf8))) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

// The number a cell's text reads as, the whole text and nothing else.
bool ReadsAsNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// The shortest text that reads back as the same number.
std::string NumberText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace

bool CellNumber(const std::string& text, double& value) {
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return ReadsAsNumber(dotted, value);
}

std::string TableSheetName(const std::string& title, int n) {
  std::string t = CollapseBlanks(title, false);
  if (!t.empty()) {
    t = EncodeLineBreaks(t, 0);
    for (char& c : t)
      if (std::string_view("*/:?[\\]").find(c) != std::string_view::npos) c = ' ';
    t = CollapseBlanks(t, false);
  }
  if (t.empty()) t = TranslateStr("Без_заголовка");
  const bool blank = t.substr(0, 29).find(' ') != std::string::npos;
  const std::string suffix = (blank ? "_" : "") + std::to_string(n);
  t = t.substr(0, std::min<size_t>(29, 31 - std::min<size_t>(31, suffix.size())));
  return t + suffix;
}

std::string NextTableWorkbook(const std::string& folder, int& n) {
  for (n = 1;; ++n) {
    const std::string file = folder + TranslateStr("Таблица") + std::to_string(n) + ".xlsx";
    std::error_code ec;
    if (!std::filesystem::exists(ToFsPath(file), ec)) return file;
  }
}

std::string WorkbookWriteError(const std::string& file, int err) {
  const std::string text = TranslateStr("Ошибка записи : Таблица -> Excel");
  return err == 0 ? text : text + "\r\n" + file + "\r\n" + SaveErrorText(err);
}

bool WriteTableWorkbook(const TTableModel& t, const std::string& file, bool includeFixed, bool numeric, int n,
                        const WorkbookAddition& addition) {
  const int fr = includeFixed ? 0 : t.FixedRows();
  const int fc = includeFixed ? 0 : t.FixedCols();
  const int rows = t.RowCount() - fr, cols = t.ColCount() - fc;
  // The book goes into a work file of the file, which takes its place only once it is whole
  // (through a link, the link kept; a file the user may not write is refused). The library
  // writes it by a name: an unnamed file's, whose bytes then go into the work file.
  ReplacementFile out(ToFsPath(file));
  const std::string name = out.LibraryName();
  if (name.empty()) {
    errno = out.Error();
    return false;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  // The library's own temporaries (each part before it is packed) in the program's folder for them.
  std::string temporaries = LibraryTempFolder();
  if (!temporaries.empty()) options.tmpdir = temporaries.data();
  lxw_workbook* book = workbook_new_opt(name.c_str(), &options);
  if (!book) return false;
  const std::string sheetName = ToBook(TableSheetName(t.TitleText(), n));
  lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
  if (!sheet) {
    workbook_close(book);
    return false;
  }

  const bool fixedShown = includeFixed && (t.FixedRows() > 0 || t.FixedCols() > 0);
  worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(std::max(cols, 1) - 1), fixedShown ? 31 : 14, nullptr);
  const bool innerH = t.Flag(TableFlag::HorzLine) && rows > 1;
  const bool innerV = t.Flag(TableFlag::VertLine) && cols > 1;
  std::map<int, lxw_format*> formats;
  const auto format = [&](bool fixed, bool top, bool bottom, bool left, bool right) {
    const int key = fixed | top << 1 | bottom << 2 | left << 3 | right << 4;
    lxw_format*& f = formats[key];
    if (!f) {
      f = workbook_add_format(book);
      format_set_bold(f);
      format_set_align(f, fixed ? LXW_ALIGN_LEFT : LXW_ALIGN_RIGHT);
      if (fixed) format_set_font_color(f, LXW_COLOR_BLUE);
      if (top) format_set_top(f, LXW_BORDER_THIN);
      if (bottom) format_set_bottom(f, LXW_BORDER_THIN);
      if (left) format_set_left(f, LXW_BORDER_THIN);
      if (right) format_set_right(f, LXW_BORDER_THIN);
    }
    return f;
  };

  lxw_error err = LXW_NO_ERROR;
  for (int i = 0; i < rows && err == LXW_NO_ERROR; ++i)
    for (int j = 0; j < cols && err == LXW_NO_ERROR; ++j) {
      const int c = fc + j, r = fr + i;
      const bool fixed = c < t.FixedCols() || r < t.FixedRows();
      lxw_format* f = format(fixed, i == 0 || innerH, i == rows - 1 || innerH, j == 0 || innerV, j == cols - 1 || innerV);
      const std::string& text = t.Cell(c, r);
      const auto row = static_cast<lxw_row_t>(i);
      const auto col = static_cast<lxw_col_t>(j);
      double value = 0;
      if (text.empty())
        err = worksheet_write_blank(sheet, row, col, f);
      else if (numeric && !fixed && CellNumber(text, value))
        err = worksheet_write_number(sheet, row, col, value, f);
      else
        err = worksheet_write_string(sheet, row, col, ToBook(text).c_str(), f);
    }
  const bool added = err != LXW_NO_ERROR || !addition || addition(book, sheet, sheetName);
  // The library writes the file when the book is closed; the system's code of a write that
  // failed there is what it leaves in errno.
  errno = 0;
  const lxw_error closed = workbook_close(book);
  int reason = closed == LXW_NO_ERROR ? 0 : errno != 0 ? errno : EIO;
  if (err != LXW_NO_ERROR || !added || closed != LXW_NO_ERROR) {
    errno = err != LXW_NO_ERROR || !added ? 0 : reason;
    return false;
  }
  if (out.TakeLibraryFile() && out.Commit()) return true;
  errno = out.Error();
  return false;
}

namespace {

// One part of a zip archive; false when it is missing or unreadable.
bool ReadPart(unzFile zip, const char* name, std::string& bytes) {
  return unzLocateFile(zip, name, 0) == UNZ_OK && ReadCurrentPart(zip, bytes);
}

// All the text of a string item: its own <t> or the <t> of each run.
std::string ItemText(const pugi::xml_node& si) {
  if (const auto t = si.child("t")) return t.text().get();
  std::string s;
  for (const auto r : si.children("r")) s += r.child("t").text().get();
  return s;
}

// What a cell format shows its number as: the number itself, or a date, a time of day or both.
struct TDateShape {
  bool Date = false;
  bool Time = false;
  bool Seconds = false;  // the time shows its seconds
  bool Elapsed = false;  // hours counted past a day ("[h]:mm:ss")
};

// The shape of a built-in number format (the ids every workbook shares without writing them).
TDateShape BuiltInDateShape(unsigned id) {
  TDateShape s;
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58)) {
    s.Date = true;
  } else if (id >= 18 && id <= 21) {
    s.Time = true;
    s.Seconds = id == 19 || id == 21;
  } else if (id == 22) {
    s.Date = s.Time = true;
  } else if (id >= 32 && id <= 33) {
    s.Time = true;
    s.Seconds = id == 33;
  } else if (id >= 45 && id <= 47) {
    s.Time = s.Seconds = true;
    s.Elapsed = id == 46;
  }
  return s;
}

// The shape of a format code: its first section read for the letters of dates (y, d, m without
// h or s beside) and of times (h, s, m beside them); quoted text, escaped characters and
// bracketed colours and conditions are no letters of it, "[h]" "[m]" "[s]" are elapsed time.
TDateShape CodeDateShape(const std::string& code) {
  TDateShape s;
  bool month = false, general = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(code[i] | 0x20);
    if (code[i] == ';') break;
    if (code[i] == '"') {
      const size_t end = code.find('"', i + 1);
      if (end == std::string::npos) break;
      i = end;
    } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
      ++i;
    } else if (code[i] == '[') {
      const size_t end = code.find(']', i + 1);
      if (end == std::string::npos) break;
      const std::string inside = LowerAscii(code.substr(i + 1, end - i - 1));
      if (!inside.empty() && inside.find_first_not_of("hms") == std::string::npos) {
        s.Time = s.Elapsed = true;
        s.Seconds = s.Seconds || inside[0] == 's';
      }
      i = end;
    } else if (c == 'y' || c == 'd') {
      s.Date = true;
    } else if (c == 'h') {
      s.Time = true;
    } else if (c == 's') {
      s.Time = s.Seconds = true;
    } else if (c == 'm') {
      month = true;
    } else if (c == 'g' && LowerAscii(code.substr(i, 7)) == "general") {
      general = true;
      i += 6;
    }
  }
  // "m" is the month of a date and the minutes of a time; alone it is the month.
  if (month && !s.Time) s.Date = true;
  if (general && !s.Date && !s.Time) return {};
  return s;
}

// A day's number as the calendar's day, month and year (days from 1 January 1970).
void CivilDate(long long days, int& d, int& m, long long& y) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

std::string TwoDigits(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A cell's number as its date format shows it, in the Russian form: "ДД.ММ.ГГГГ", "ЧЧ:ММ" or
// "ЧЧ:ММ:СС", a date and a time apart by a blank. The number counts days from the workbook's
// epoch: 30 December 1899 (where day 60 is the 29 February 1900 the first spreadsheets counted,
// and the days before it one later), or 1 January 1904. Empty for a number no date stands for.
std::string DateText(double value, const TDateShape& shape, bool from1904) {
  if (!std::isfinite(value) || value < 0 || value >= 2958466) return {};
  long long days = static_cast<long long>(std::floor(value));
  long long seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  std::string date;
  if (shape.Date) {
    int d = 0, m = 0;
    long long y = 0;
    if (!from1904 && days == 60) {
      d = 29, m = 2, y = 1900;
    } else if (!from1904 && days == 0) {
      d = 0, m = 1, y = 1900;
    } else {
      CivilDate(days + (from1904 ? -24107 : days < 60 ? -25568 : -25569), d, m, y);
    }
    date = TwoDigits(d) + "." + TwoDigits(m) + "." + std::to_string(y);
  }
  if (!shape.Time) return date;
  const long long hours = seconds / 3600 + (shape.Elapsed && !shape.Date ? days * 24 : 0);
  std::string time = TwoDigits(hours) + ":" + TwoDigits(seconds / 60 % 60);
  if (shape.Seconds) time += ":" + TwoDigits(seconds % 60);
  return date.empty() ? time : date + " " + time;
}

// "BC12" -> row 12, column 55. A reference past the last row or column a sheet can have is
// refused as soon as its letters or digits pass it, so a long run never overflows the numbers.
bool CellPlace(const char* ref, int& row, int& col) {
  constexpr int kLastRow = 1048576, kLastCol = 16384;
  row = col = 0;
  const char* p = ref;
  for (; *p >= 'A' && *p <= 'Z'; ++p)
    if ((col = col * 26 + (*p - 'A' + 1)) > kLastCol) return false;
  for (; *p >= '0' && *p <= '9'; ++p)
    if ((row = row * 10 + (*p - '0')) > kLastRow) return false;
  return *p == 0 && row > 0 && col > 0;
}

}  // namespace

bool ReadTableWorkbook(const std::string& file, TWorkbookSheet& sheet, std::string& error) {
  sheet = TWorkbookSheet();
  ZipReader zip = OpenZip(file);
  const std::string damaged = TranslateStr("Файл не является книгой Excel (.xlsx): ") + file;
  if (!zip) {
    error = damaged;
    return false;
  }
  std::string bytes;
  pugi::xml_document workbook, rels, strings, ws;
  if (!ReadPart(zip.get(), "xl/workbook.xml", bytes) || !workbook.load_buffer(bytes.data(), bytes.size())) {
    error = damaged;
    return false;
  }
  const auto first = workbook.child("workbook").child("sheets").child("sheet");
  const std::string rid = first.attribute("r:id").value();
  sheet.Name = FromBook(first.attribute("name").value());
  std::string target = "worksheets/sheet1.xml";
  if (ReadPart(zip.get(), "xl/_rels/workbook.xml.rels", bytes) && rels.load_buffer(bytes.data(), bytes.size()))
    for (const auto r : rels.child("Relationships").children("Relationship"))
      if (rid == r.attribute("Id").value()) target = r.attribute("Target").value();
  if (target.rfind("/xl/", 0) == 0) target = target.substr(4);
  if (target.rfind('/', 0) == 0) target = target.substr(1);

  std::vector<std::string> shared;
  if (ReadPart(zip.get(), "xl/sharedStrings.xml", bytes) && strings.load_buffer(bytes.data(), bytes.size()))
    for (const auto si : strings.child("sst").children("si")) shared.push_back(ItemText(si));

  // The sides of each cell format's border: bit 0 left, 1 right, 2 top, 3 bottom; and the date or
  // time each cell format shows its number as.
  std::vector<int> formatSides;
  std::vector<TDateShape> formatDates;
  const auto pr = workbook.child("workbook").child("workbookPr");
  const bool from1904 = pr.attribute("date1904").as_bool();
  pugi::xml_document styles;
  if (ReadPart(zip.get(), "xl/styles.xml", bytes) && styles.load_buffer(bytes.data(), bytes.size())) {
    std::map<unsigned, TDateShape> codes;
    for (const auto f : styles.child("styleSheet").child("numFmts").children("numFmt"))
      codes[f.attribute("numFmtId").as_uint()] = CodeDateShape(f.attribute("formatCode").value());
    std::vector<int> borderSides;
    for (const auto b : styles.child("styleSheet").child("borders").children("border")) {
      int sides = 0, bit = 0;
      for (const char* side : {"left", "right", "top", "bottom"}) {
        const std::string style = b.child(side).attribute("style").value();
        if (!style.empty() && style != "none") sides |= 1 << bit;
        ++bit;
      }
      borderSides.push_back(sides);
    }
    for (const auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
      const size_t id = xf.attribute("borderId").as_uint();
      formatSides.push_back(id < borderSides.size() ? borderSides[id] : 0);
      const unsigned format = xf.attribute("numFmtId").as_uint();
      const auto code = codes.find(format);
      formatDates.push_back(code != codes.end() ? code->second : BuiltInDateShape(format));
    }
  }
  std::map<std::pair<int, int>, int> sidesAt;

  if (!ReadPart(zip.get(), ("xl/" + target).c_str(), bytes) || !ws.load_buffer(bytes.data(), bytes.size())) {
    error = damaged;
    return false;
  }
  for (const auto row : ws.child("worksheet").child("sheetData").children("row"))
    for (const auto c : row.children("c")) {
      int r = 0, col = 0;
      if (!CellPlace(c.attribute("r").value(), r, col)) continue;
      const std::string type = c.attribute("t").value();
      const size_t xf = c.attribute("s").as_uint();
      const char* v = c.child("v").text().get();
      std::string text;
      if (type == "s") {
        const size_t k = static_cast<size_t>(c.child("v").text().as_ullong(~0ull));
        if (k < shared.size()) text = shared[k];
      } else if (type == "inlineStr") {
        text = ItemText(c.child("is"));
      } else if (type == "str" || type == "e") {
        text = v;
      } else if (type == "b") {
        text = std::string(v) == "1" ? "1" : "0";
      } else {
        double value = 0;
        if (ReadsAsNumber(v, value)) {
          // A number the cell's format shows as a date or a time comes in as it is shown.
          if (xf < formatDates.size() && (formatDates[xf].Date || formatDates[xf].Time))
            text = DateText(value, formatDates[xf], from1904);
          if (text.empty()) text = NumberText(value);
        } else {
          text = v;
        }
      }
      if (xf < formatSides.size() && formatSides[xf]) sidesAt[{r, col}] = formatSides[xf];
      // A cell with a format but no value is used too, as the sheet's last cell counts it.
      sheet.Rows = std::max(sheet.Rows, r);
      sheet.Cols = std::max(sheet.Cols, col);
      if (!text.empty()) sheet.Cells[{r, col}] = FromBook(text);
    }
  // The sheet's own record of its used range, where it has one.
  const std::string dim = ws.child("worksheet").child("dimension").attribute("ref").value();
  int r = 0, col = 0;
  if (CellPlace(dim.substr(dim.find(':') == std::string::npos ? 0 : dim.find(':') + 1).c_str(), r, col)) {
    sheet.Rows = std::max(sheet.Rows, r);
    sheet.Cols = std::max(sheet.Cols, col);
  }
  for (const auto& [place, sides] : sidesAt) {
    const auto [r, c] = place;
    if (((sides & 8) && r < sheet.Rows) || ((sides & 4) && r > 1)) sheet.HorzLines = true;
    if (((sides & 2) && c < sheet.Cols) || ((sides & 1) && c > 1)) sheet.VertLines = true;
  }
  return true;
}

bool PutWorkbookSheet(TTableModel& table, const TWorkbookSheet& sheet, bool keepFixed) {
  const int kr = keepFixed ? table.FixedRows() : 0;
  const int kc = keepFixed ? table.FixedCols() : 0;
  const bool whole = sheet.Rows + kr <= TTableModel::MaxCount && sheet.Cols + kc <= TTableModel::MaxCount;
  table.SetRowCount(std::max(1, sheet.Rows + kr));
  table.SetColCount(std::max(1, sheet.Cols + kc));
  table.SetFixedRows(kr);
  table.SetFixedCols(kc);
  for (int i = 1; i <= sheet.Rows && kr + i - 1 < TTableModel::MaxCount; ++i)
    for (int j = 1; j <= sheet.Cols && kc + j - 1 < TTableModel::MaxCount; ++j) {
      const auto it = sheet.Cells.find({i, j});
      table.SetCell(kc + j - 1, kr + i - 1, it == sheet.Cells.end() ? std::string() : it->second);
    }
  // The title stays the table's own: the sheet name is the title with the export's number added,
  // and taken back it would grow by that number on every round trip.
  table.SetFlag(TableFlag::HorzLine, sheet.HorzLines);
  table.SetFlag(TableFlag::VertLine, sheet.VertLines);
  return whole;
}

/*
 * Reorders, compares, swaps, thins out and reports on the two columns of one shared grid, reached
 * through EnsureFileLists; side 0 is the left column and 1 the right. The plain operations read
 * and write grid cells directly, ask the disk for sizes and times through ListFileFacts, and end
 * by setting a status text. The command forms put their script line out first and then call the
 * plain form. The last functions turn filter criteria into control values by name and back, so
 * that a recorded script block can rebuild a criterion line by line.
 */
#include "lists/ListOrder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/Regional.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListCommands.h"
#include "lists/ListEditing.h"
#include "pageblock/ListTab.h"

std::function<std::string()> ListItemsBaseDir;
const TKeptStartState kKeptForTests(ListItemsBaseDir);

namespace {

const char* const kCrLf = "\r\n";

// The trailing space belongs to the text handed to TranslateStr, and the messages rely on it to
// separate these words from what follows.
const char* SideWord(int side) { return side == 0 ? "Левый список " : "Правый список "; }
// The column number as the script lines write it; the filters' script readers turn "2" back into
// side 0.
std::string Column(int side) { return side == 0 ? "2" : "3"; }

// The format must hold exactly one conversion, and it must take a long long (%lld), so dates and
// times are put together from several calls. Output beyond 47 characters is cut.
std::string Printf(const char* format, long long value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The rank of a lower-case byte in the sort order: the code, with "ё" just after "е".
int Rank(unsigned char c) {
  // Doubling every code leaves the odd ranks free for one letter to slip in between. "е" (229)
  // gets 458, "ё" (184) gets 2 * 229 + 1 = 459, and the next code, 230, gets 460.
  constexpr unsigned char yo = 184;
  constexpr unsigned char ye = 229;
  return c == yo ? ye * 2 + 1 : c * 2;
}

// The file name of an item: the text after its last "/".
std::string NameOf(const std::string& item) {
  // An item ending in "/" gives an empty name, which the comparison by names passes over.
  const size_t slash = item.rfind('/');
  return slash == std::string::npos ? item : item.substr(slash + 1);
}

// A minute of local time as one comparable number.
std::int64_t MinuteKey(const QDateTime& t) {
  // Each multiplier is larger than the greatest value of the field added after it (month 12, day
  // 31, hour 23, minute 59), so keys order as the times do. The day part of 31.01.2024 is (2024 *
  // 13 + 1) * 32 + 31 = 842047, and that of 01.02.2024 is 842049. Seconds are dropped.
  const QDate d = t.date();
  const QTime h = t.time();
  return ((((static_cast<std::int64_t>(d.year()) * 13 + d.month()) * 32 + d.day()) * 24 + h.hour()) * 60) +
         h.minute();
}

struct TSortEntry {
  std::string Item;
  // Stays 0 in a sort by name, where the comparison does not look at it.
  std::int64_t Number = 0;  // size or minute
};

// Filters a list by a test of its files; see FilterListByDate.
bool FilterRows(int side, const std::function<bool(std::int64_t size, const QDateTime& modified)>& keep) {
  // Walks the rows from the top and removes, through the ordinary list key command, each file that
  // keep rejects. The side and grid column are set first because ApplyListKey is given only the
  // key and has to find its target in the model.
  TFileListModel& m = EnsureFileLists();
  m.SetStatus({});
  m.SelectRightList = side;
  const int col = TFileListModel::ItemCol(side);
  m.Grid.Col = col;
  bool completed = true;
  // The header has no increment: r advances only past a row that stays. LastRow is asked again on
  // every pass because removals change the list under the loop.
  for (int r = 1; r <= m.LastRow();) {
    // The item goes to the disk as written, without ListBaseDir, so a relative path is resolved
    // against the process's current directory.
    const std::string item = m.Cell(r, col);
    std::int64_t size = 0;
    QDateTime modified;
    if (item.empty()) {
      ++r;
    } else if (!ListFileFacts(item, size, modified)) {
      const std::string question = TranslateStr("Файл ") + item + TranslateStr(" отсутствует.") + kCrLf +
                                   TranslateStr("Продолжить выборку файлов по списку?");
      // Answering No ends the walk at this row; rows already removed stay removed. Answering Yes
      // leaves the missing file in the list and goes on.
      if (Ui().Ask(question, {}, BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::No) {
        completed = false;
        break;
      }
      ++r;
    } else if (keep(size, modified)) {
      ++r;
    } else {
      // The same row is visited again: the next item has moved up into it.
      m.Grid.Row = r;
      m.Anchor = -1;
      ApplyListKey(TListKey::ShiftAltDel);
    }
  }
  m.Grid.Col = col;
  m.SetStatus(TranslateStr(side == 0 ? "Выборка файлов из левого списка закончена"
                                     : "Выборка файлов из правого списка закончена"));
  return completed;
}

// Accepts at most 18 digits after an optional minus, so the value stays below 10^18 and std::stoll
// cannot overflow. On failure value is left untouched, which lets callers keep a default.
bool ReadInt64(const std::string& text, std::int64_t& value) {
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = minus ? text.substr(1) : text;
  if (!IsDigits(digits) || digits.size() > 18) return false;
  value = std::stoll(digits) * (minus ? -1 : 1);
  return true;
}

// The range check comes before the cast, so narrowing to int loses nothing. A rejected text leaves
// value as it was.
bool ReadItem(const std::string& text, int& value) {
  std::int64_t v = 0;
  if (!ReadInt64(text, v) || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// Parses into a local date first, so a text that is not a real date in the form dd.MM.yyyy leaves
// the caller's date alone.
bool ReadDate(const std::string& text, QDate& date) {
  const QDate d = QDate::fromString(ToQt(text), QStringLiteral("dd.MM.yyyy"));
  if (!d.isValid()) return false;
  date = d;
  return true;
}

}  // namespace

bool IsFullListItem(const std::string& item) { return !item.empty() && item[0] == '/'; }

std::string ListBaseDir(int side) {
  // Row 1 alone decides for the whole list; an empty first item counts as relative. When the lists
  // do not exist yet the answer is none, and they are not created for the question.
  if (!FileLists || IsFullListItem(FileLists->Cell(1, TFileListModel::ItemCol(side)))) return {};
  return ListItemsBaseDir ? ListItemsBaseDir() : std::string();
}

std::string ListItemFile(const std::string& item, const std::string& baseDir) {
  if (item.empty() || IsFullListItem(item) || baseDir.empty()) return item;
  return AddBackslash(baseDir) + item;
}

// stat follows symbolic links, so a link reports its target's facts and a dangling link counts as
// missing. On false neither output is changed.
bool ListFileFacts(const std::string& path, std::int64_t& size, QDateTime& modified) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(ToFsPath(path).c_str(), &st) != 0) return false;
  size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
  modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toLocalTime();
  return true;
}

// Compares byte by byte through Rank; when one text is the beginning of the other, the shorter
// comes first. Names differing only in letter case give 0, so the sort must not rely on this order
// to tell them apart.
int CompareListText(const std::string& a, const std::string& b) {
  const std::string la = LowerCaseRu(a);
  const std::string lb = LowerCaseRu(b);
  const size_t n = std::min(la.size(), lb.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = Rank(static_cast<unsigned char>(la[i])) - Rank(static_cast<unsigned char>(lb[i]));
    if (d != 0) return d;
  }
  return la.size() < lb.size() ? -1 : la.size() > lb.size() ? 1 : 0;
}

// Works on a copy of the items and writes the grid only after every needed file fact has been
// read, which is why an early return leaves the list whole.
bool SortFileList(int side, TListSortKey key) {
  TFileListModel& m = EnsureFileLists();
  const int col = TFileListModel::ItemCol(side);
  const int last = m.LastItemRow(side);
  if (last == 0) return true;
  std::vector<TSortEntry> entries(static_cast<size_t>(last));
  for (int r = 1; r <= last; ++r) entries[static_cast<size_t>(r - 1)].Item = m.Cell(r, col);

  if (key != TListSortKey::Name) {
    const std::string base = ListBaseDir(side);
    // Only the first item is tested here. A relative item further down a list that starts with a
    // full path gets an empty base and is looked up as written.
    if (!IsFullListItem(entries[0].Item) && base.empty()) {
      ShowMsg(TranslateStr(SideWord(side)) + TranslateStr("нуждается в базировании"), 1);
      return false;
    }
    for (TSortEntry& e : entries) {
      const std::string file = ListItemFile(e.Item, base);
      std::int64_t size = 0;
      QDateTime modified;
      if (e.Item.empty() || !ListFileFacts(file, size, modified)) {
        ShowMsg(TranslateStr(SideWord(side)) + TranslateStr("содержит несуществующий файл:") + kCrLf +
                    ShortenPath(file, 45),
                2);
        return false;
      }
      e.Number = key == TListSortKey::Size ? size : MinuteKey(modified);
    }
  }
  // Equal sizes or minutes fall through to the name: files of 10, 5 and 10 bytes named b, c and a
  // come out as c, a, b. The stable sort keeps the existing order where names also compare equal.
  std::stable_sort(entries.begin(), entries.end(), [key](const TSortEntry& a, const TSortEntry& b) {
    if (key != TListSortKey::Name && a.Number != b.Number) return a.Number < b.Number;
    return CompareListText(a.Item, b.Item) < 0;
  });
  // Only the item column is written back, so marks stay with their row numbers and do not travel
  // with the items.
  for (int r = 1; r <= last; ++r)
    m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(col)] = entries[static_cast<size_t>(r - 1)].Item;
  m.Refresh();
  // Indexed by the value of TListSortKey, so the order here must follow the enum; the command
  // words in SortListCommand depend on it too.
  static const char* const done[] = {"отсортирован по алфавиту", "отсортирован по размеру файлов",
                                     "отсортирован по дате создания файлов"};
  m.SetStatus(TranslateStr(SideWord(side)) + TranslateStr(done[static_cast<int>(key)]));
  return true;
}

void CompareListsByLines() {
  TFileListModel& m = EnsureFileLists();
  m.SetStatus({});
  for (int r = 1; r < m.RowCount(); ++r) {
    auto& row = m.Grid.Cells[static_cast<size_t>(r)];
    // The match is exact, letter case included, and two empty cells do not count as equal.
    const bool same = !row[ListColLeftItem].empty() && row[ListColLeftItem] == row[ListColRightItem];
    row[ListColLeftMark] = row[ListColRightMark] = same ? "*" : "";
  }
  m.Refresh();
  m.SetStatus(TranslateStr("Списки сравнены построчно: * - совпадающие строки"));
}

void CompareListsByNames() {
  TFileListModel& m = EnsureFileLists();
  // Each name maps to all the rows holding it, so duplicates are marked as well: "a.txt" in left
  // rows 2 and 5 and right row 3 marks all three. Letter case counts here, unlike in the sort.
  std::map<std::string, std::vector<int>> leftRows;
  std::map<std::string, std::vector<int>> rightRows;
  for (int r = 1; r < m.RowCount(); ++r) {
    auto& row = m.Grid.Cells[static_cast<size_t>(r)];
    // Old marks are cleared in the collecting pass, before any new one is set, so none survives
    // from an earlier comparison.
    row[ListColLeftMark].clear();
    row[ListColRightMark].clear();
    const std::string left = NameOf(row[ListColLeftItem]);
    const std::string right = NameOf(row[ListColRightItem]);
    if (!left.empty()) leftRows[left].push_back(r);
    if (!right.empty()) rightRows[right].push_back(r);
  }
  for (const auto& [name, rows] : leftRows) {
    const auto other = rightRows.find(name);
    if (other == rightRows.end()) continue;
    for (int r : rows) m.Grid.Cells[static_cast<size_t>(r)][ListColLeftMark] = "*";
    for (int r : other->second) m.Grid.Cells[static_cast<size_t>(r)][ListColRightMark] = "*";
  }
  m.Refresh();
  m.SetStatus(TranslateStr("Списки сравнены по коротким файловым именам: * - совпадающие имена"));
}

void ExchangeFileLists() {
  TFileListModel& m = EnsureFileLists();
  // Starts below the header row 0. Running the exchange twice restores both items and marks.
  for (int r = 1; r < m.RowCount(); ++r) {
    auto& row = m.Grid.Cells[static_cast<size_t>(r)];
    std::swap(row[ListColLeftItem], row[ListColRightItem]);
    std::swap(row[ListColLeftMark], row[ListColRightMark]);
  }
  m.Refresh();
  m.SetStatus(TranslateStr("Списки конвертированы"));
}

bool FilterListByDate(int side, const TDateCriterion& criterion, const QDate& today) {
  // The reference captures are sound because FilterRows calls the test only while it runs. One
  // value of today serves the whole walk, even if midnight passes while a question is open.
  return FilterRows(side, [&](std::int64_t, const QDateTime& modified) {
    return MatchesDateCriterion(modified, criterion, today);
  });
}

bool FilterListBySize(int side, const TSizeCriterion& criterion) {
  return FilterRows(side, [&](std::int64_t size, const QDateTime&) { return MatchesSizeCriterion(size, criterion); });
}

namespace {

// The report's path column of width characters: the item as ShortenPath leaves it while the
// file's name stands whole behind it; else the name alone after ".../"; a name longer than the
// column keeps its beginning and its extension around "…".
std::string ReportPathColumn(const std::string& item, size_t width) {
  std::string shown = ShortenPath(item, static_cast<int>(width));
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole item is taken as the
  // name.
  const std::string name = item.substr(item.rfind('/') + 1);
  if (shown.size() >= name.size() && shown.compare(shown.size() - name.size(), name.size(), name) == 0) return shown;
  shown = ".../" + name;
  if (shown.size() <= width) return shown;
  const size_t dot = name.rfind('.');
  // An extension counts only if the dot is not the first character and it has at most 8 characters
  // with the dot; otherwise the last 4 characters are kept. With width 20 and a 30-character name
  // ending in ".txt", the tail is 4 and the start 20 - 1 - 4 = 15, the 1 being set aside for "…".
  const size_t tail = std::min(dot != std::string::npos && dot > 0 && name.size() - dot <= 8 ? name.size() - dot : 4,
                               width / 2);
  return name.substr(0, width - 1 - tail) + "…" + name.substr(name.size() - tail);
}

}  // namespace

TListReport ExtendedListReport(int side, bool testForm) {
  if (testForm) side = 0;
  TFileListModel& m = EnsureFileLists();
  // The same flag keeps the column headings in Russian and leaves out the source line.
  const bool keep = KeepRussianTexts;
  TListReport report;
  report.Caption = TranslateStr(side == 0 ? "Расширенная информация по левому списку"
                                          : "Расширенная информация по правому списку");
  if (!keep) {
    report.Lines.push_back(TranslateStr("ИСТОЧНИК СПИСКА:") + " " + m.ListFileName(side));
    report.Lines.emplace_back();
  }
  report.Lines.push_back("  NN   " + TranslateStr("Путь доступа", keep) + std::string(13, ' ') +
                         TranslateStr("Размер(бт/стр)", keep) + std::string(4, ' ') + TranslateStr("Дата", keep) +
                         std::string(6, ' ') + TranslateStr("Время", keep));
  report.Lines.push_back(std::string(69, '_'));
  report.Lines.emplace_back();
  const int last = m.LastItemRow(side);
  if (last == 0) {
    report.Empty = true;
    ShowMsg(TranslateStr("Список пустой"), 4);
    return report;
  }
  const std::string base = testForm ? std::string() : ListBaseDir(side);
  for (int r = 1; r <= last; ++r) {
    const std::string item = m.Cell(r, TFileListModel::ItemCol(side));
    std::string shown = ReportPathColumn(item, 20);
    // Pads the 20-wide path column to 23 so that the sizes line up under their heading.
    shown.resize(23, ' ');
    std::string line = Printf("%4lld.  ", r) + shown;
    const std::string file = ListItemFile(item, base);
    std::int64_t size = 0;
    QDateTime modified;
    // Unlike the sort, a missing file does not stop the report: its row says so and the next one
    // follows.
    if (item.empty() || !ListFileFacts(file, size, modified)) {
      report.Lines.push_back(line + TranslateStr("файл не существует"));
      continue;
    }
    line += Printf("%8lld/", size);
    // A file that cannot be read still gets its row; the line count becomes "non", just as for
    // irregular content or a negative count.
    try {
      bool irregular = false;
      bool noLineEnd = false;
      const std::int64_t lines = CountFileLines(file, irregular, noLineEnd);
      line += irregular || lines < 0 ? std::string("non  ") : std::to_string(lines) + "  ";
    } catch (const FileIoError&) {
      line += "non  ";
    }
    if (!testForm) {
      const QDate d = modified.date();
      const QTime t = modified.time();
      line += Printf("    %02lld.", d.day()) + Printf("%02lld.", d.month()) + Printf("%4lld   ", d.year()) +
              Printf("%02lld:", t.hour()) + Printf("%02lld", t.minute());
    }
    report.Lines.push_back(line);
  }
  return report;
}

std::string ListReportStatus() { return TranslateStr("Для двоичного файла:  стр (число строк)") + " = non"; }

// ---- Commands ----

bool SortListCommand(int side, TListSortKey key) {
  static const char* const words[] = {">СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ: ", ">СОРТИРОВАТЬ СПИСКИ ПО РАЗМЕРУ ФАЙЛОВ: ",
                                      ">СОРТИРОВАТЬ СПИСКИ ПО ДАТЕ СОЗДАНИЯ: "};
  // The line is offered before the sort runs, so it goes out even when the sort then refuses the
  // list.
  OfferListScriptLine(words[static_cast<int>(key)] + Column(side));
  return SortFileList(side, key);
}

void CompareListsCommand(bool byNames) {
  OfferListScriptLine(byNames ? ">СРАВНИТЬ СПИСКИ ПО ИМЕНАМ ФАЙЛОВ" : ">СРАВНИТЬ СПИСКИ ПОСТРОЧНО");
  if (byNames)
    CompareListsByNames();
  else
    CompareListsByLines();
}

void ExchangeListsCommand() {
  OfferListScriptLine(">КОНВЕРТИРОВАТЬ СПИСКИ");
  ExchangeFileLists();
}

namespace {

const char* const kDateBlock = "ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ";
const char* const kSizeBlock = "ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ";

// A filter of the list window: its dialog's block, its column line and its command, without a
// section header of its own.
void RecordFilter(const char* block, const TScriptControls& values, int columnLine, int side, const char* command) {
  TScriptRecord record;
  record.Block = block;
  // The record holds only a pointer to the values. The callers pass a temporary, which lives until
  // the RecordFilter call ends, so it covers RecordScriptOperation but nothing later.
  record.BlockValues = &values;
  record.Lines = {ScriptRunParamLine(3, block, columnLine, Column(side)), command};
  RecordScriptOperation(record);
}

}  // namespace

bool FilterListByDateCommand(int side, const TDateCriterion& criterion) {
  // The 4 is the number of the column line and must agree with the number
  // ApplyDateFilterScriptParam treats as the side; the size filter uses 5 in the same way.
  RecordFilter(kDateBlock, DateCriterionScriptControls(criterion), 4, side, ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО ДАТЕ");
  return FilterListByDate(side, criterion, QDate::currentDate());
}

bool FilterListBySizeCommand(int side, const TSizeCriterion& criterion) {
  RecordFilter(kSizeBlock, SizeCriterionScriptControls(criterion), 5, side, ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ");
  return FilterListBySize(side, criterion);
}

TScriptControls DateCriterionScriptControls(const TDateCriterion& c) {
  TScriptControls values;
  values.Values = {{"rgData", std::to_string(c.Item)},
                   {"DateTimePicker1", Regional::ShortDate(c.From)},
                   {"DateTimePicker2", Regional::ShortDate(c.To)}};
  return values;
}

TDateCriterion DateCriterionFromScriptControls(const TScriptControls& values) {
  TDateCriterion c;
  // The results of the readers are ignored on purpose of the defaults: an unreadable text leaves
  // the field as TDateCriterion initialises it, while a missing rgData reads as 5.
  ReadItem(values.Value("rgData", "5"), c.Item);
  ReadDate(values.Value("DateTimePicker1"), c.From);
  ReadDate(values.Value("DateTimePicker2"), c.To);
  return c;
}

TScriptControls SizeCriterionScriptControls(const TSizeCriterion& c) {
  TScriptControls values;
  values.Values = {{"cmbSize", std::to_string(c.Item)},
                   {"seSize", std::to_string(c.Value)},
                   {"rbSize1", c.Kilobytes ? "0" : "1"},
                   {"rbSize2", c.Kilobytes ? "1" : "0"}};
  return values;
}

TSizeCriterion SizeCriterionFromScriptControls(const TScriptControls& values) {
  TSizeCriterion c;
  ReadItem(values.Value("cmbSize", "0"), c.Item);
  ReadInt64(values.Value("seSize", "0"), c.Value);
  // Only rbSize1 decides the unit, and anything other than "1" there means kilobytes; rbSize2 is
  // written but not read back.
  c.Kilobytes = values.Value("rbSize1") != "1";
  return c;
}

bool ApplyDateFilterScriptParam(TDateCriterion& c, int& side, int number, const std::string& value) {
  // The column line names a list rather than a dialog control, so it is handled before the control
  // table and leaves the criterion alone.
  if (number == 4) {
    side = value == "2" ? 0 : 1;
    return true;
  }
  TScriptControls values = DateCriterionScriptControls(c);
  QDate date;
  // Checked beforehand because DateCriterionFromScriptControls passes over an unreadable date in
  // silence, and the bad line would otherwise be reported as applied. The criterion is assigned
  // only after every check, so a false return leaves it unchanged.
  if ((number == 2 || number == 3) && !ReadDate(value, date)) return false;
  if (!ApplyScriptParamTo(*ScriptAuxParamTable(kDateBlock), values, number, value)) return false;
  c = DateCriterionFromScriptControls(values);
  return true;
}

bool ApplySizeFilterScriptParam(TSizeCriterion& c, int& side, int number, const std::string& value) {
  if (number == 5) {
    side = value == "2" ? 0 : 1;
    return true;
  }
  TScriptControls values = SizeCriterionScriptControls(c);
  std::int64_t size = 0;
  // Refuses an unreadable size here for the same reason as the dates: the conversion back would
  // quietly keep the default.
  if (number == 2 && !ReadInt64(value, size)) return false;
  if (!ApplyScriptParamTo(*ScriptAuxParamTable(kSizeBlock), values, number, value)) return false;
  // The two unit buttons: checking one unchecks the other.
  if (number == 3) values.Values["rbSize2"] = std::string(value == "1" ? "0" : "1");
  if (number == 4) values.Values["rbSize1"] = std::string(value == "1" ? "0" : "1");
  c = SizeCriterionFromScriptControls(values);
  return true;
}

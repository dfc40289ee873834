/*
 * Fills the left or right file list from chosen names, a list file or the clipboard, a work
 * protocol, or a naming rule, and records the button commands as script lines. Each build here
 * writes through a TListBuildFrame, which clears or extends the list, counts the items, watches
 * for Esc and ends with the status text. The Create functions pair a build with its script record,
 * and the functions at the end turn the dialogs' settings into named script controls and back.
 * Settings of the abstract lists are also kept in the ini file, under key names that its reader
 * and writer share.
 */
#include "lists/ListBuild.h"

#include <cerrno>
#include <algorithm>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListBuildFrame.h"
#include "lists/ListCommands.h"

namespace {

const char* const kCrLf = "\r\n";
const char* const kIniSection = "AbstractList";

std::string Sided(int side, const char* left, const char* right) { return TranslateStr(side == 0 ? left : right); }

// A text shorter than the head does not match, because compare cuts its range at the end of the
// text; an empty head matches everything.
bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The text after the first ":" of a line, trimmed.
std::string AfterColon(const std::string& line) {
  // The cut is at the first colon, so colons inside the value survive; a line without one gives an
  // empty string.
  const size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
}

void ReportMissingFile(const std::string& name) {
  ShowMsg(TranslateStr("Файл не существует") + kCrLf + ShortenPath(name, 40), 2);
}

// A decimal number with an optional minus; false for anything else.
bool ReadNumber(const std::string& text, long long& value) {
  // More than 18 digits are refused so that stoll cannot overflow a long long. On false, value
  // keeps what the caller put there, which ReadIndex relies on.
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = minus ? text.substr(1) : text;
  if (!IsDigits(digits) || digits.size() > 18) return false;
  value = std::stoll(digits) * (minus ? -1 : 1);
  return true;
}

// ---- Abstract lists ----

// The directory part of abstract names: with the base-path option, the dialog's directory below
// the input directory (empty when it is not inside it); without it, none.
std::string AbstractDirPart(const TListTabSettings& tab, const TAbstractListParams& p) {
  // With the input directory "/data" and the dialog's directory "/data/new" the result is "new/".
  // Both sides get their closing separator before the comparison, so "/database" does not count as
  // lying inside "/data".
  if (!tab.BasePath) return {};
  const std::string base = AddBackslash(Trim(tab.InputDir));
  const std::string dir = AddBackslash(Trim(p.NameDir));
  return !base.empty() && StartsWith(dir, base) ? dir.substr(base.size()) : std::string();
}

// Name number k of an enumerated list: the start value + k with leading zeros to the start
// index's width; a number of ten or more digits is left out.
std::string EnumeratedNumber(const std::string& begInd, long long k) {
  // For "007" and k = 5 the significant part is "7", the sum 12, and padding to width 3 gives
  // "012". The width is a minimum: "99" with k = 1 becomes "100".
  const size_t width = begInd.size();
  // A start index made of zeros has no significant digit; find_first_not_of then returns npos, min
  // turns that into the whole length, and the start value becomes 0.
  const size_t lead = std::min(begInd.find_first_not_of('0'), begInd.size());
  const std::string significant = begInd.substr(lead);
  if (significant.size() >= 10 || width >= 10) return {};
  std::string digits = std::to_string((significant.empty() ? 0 : std::stoll(significant)) + k);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits.size() >= 10 ? std::string() : digits;
}

// A range of character positions "a..b" or "a" (a = b); -k counts from the end.
bool ParseRange(const std::string& text, long long& first, long long& last) {
  // Without ".." both ends are read from the same text, so "3" means the single position 3. False
  // means that at least one end is not a number, and then the two outputs must not be used.
  const size_t dots = text.find("..");
  const std::string a = Trim(dots == std::string::npos ? text : text.substr(0, dots));
  const std::string b = Trim(dots == std::string::npos ? text : text.substr(dots + 2));
  return ReadNumber(a, first) && ReadNumber(b, last);
}

// Choice 0 puts the template in front and 1 behind; 3 cuts the character range out and the
// remaining choice keeps nothing but the range. The result of ParseRange is not looked at here,
// because BuildAbstractList has already refused a malformed range. Choice 2, the extension, is
// handled by DerivedName and does not get here.
std::string ChangeBaseName(const std::string& base, const std::string& templ, int choice) {
  if (choice == 0) return templ + base;
  if (choice == 1) return base + templ;
  long long first = 0;
  long long last = 0;
  ParseRange(templ, first, last);
  const long long len = static_cast<long long>(base.size());
  // Positions are 1-based and negative ones count from the end: for "report" and "-3..-1" the
  // length 6 gives 4..6, so choice 3 returns "rep" and choice 4 returns "ort".
  if (first < 0) first = len + first + 1;
  if (last < 0) last = len + last + 1;
  first = std::max(first, 1LL);
  last = std::min(last, len);
  // After clamping, a range wholly outside the name is empty: cutting it out changes nothing,
  // keeping it leaves an empty base name.
  if (first > last) return choice == 3 ? base : std::string();
  const size_t from = static_cast<size_t>(first - 1);
  const size_t count = static_cast<size_t>(last - first + 1);
  if (choice == 3) return base.substr(0, from) + base.substr(from + count);
  return base.substr(from, count);
}

// The item of the other list changed by the template.
std::string DerivedName(const std::string& item, const std::string& dirPart, const TAbstractListParams& p,
                        bool directories) {
  const std::string& templ = p.NameFile2;
  if (directories) {
    // The closing separator is taken off first, so that rfind meets the one before the last folder
    // name. With the template "x", "a/b/" becomes "a/xb/" for choice 0 and "a/bx/" otherwise.
    std::string dir = DelBackslash(item);
    if (p.NameFile2Ind == 0) {
      const size_t slash = dir.rfind('/');
      dir.insert(slash == std::string::npos ? 0 : slash + 1, templ);
    } else {
      dir += templ;
    }
    return AddBackslash(dir);
  }
  // The item is split into folder, base name and extension, so the template touches neither the
  // folders nor, except for choice 2, the extension. "docs/a.txt" with choice 2 and "bak" becomes
  // "docs/a.bak"; an empty template drops the extension together with its dot.
  const size_t slash = item.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : item.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
  // The dot is searched in the name part alone, so a dot in a folder name is not taken for the
  // start of an extension.
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string changed = base;
  if (p.NameFile2Ind == 2)
    ext = templ.empty() ? std::string() : "." + templ;
  else
    changed = ChangeBaseName(base, templ, p.NameFile2Ind);
  return dirPart + folder + changed + ext;
}

// Takes -1 to 1000. Outside that range or on bad text the value stays as it was, so the callers
// keep the default of their parameter structure.
bool ReadIndex(const std::string& text, int& value) {
  long long v = 0;
  if (!ReadNumber(text, v) || v < -1 || v > 1000) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// ---- The frame ----

TListBuildFrame::TListBuildFrame(const TListTabSettings& tab, bool checkEsc)
    : side_(tab.Side), checkEsc_(checkEsc), append_(tab.Append), directories_(tab.Directories) {
  // The edit record must exist before its stop flag is reset; without the reset, a stop requested
  // earlier could end this build at its first Esc check.
  EnsureEditRec();
  EDR->StopRequested = false;
  Ui().Status(TranslateStr("Идет процесс создания списка ..."));
  Ui().BusyCursor(true);
  TFileListModel& m = EnsureFileLists();
  if (!tab.Append) ClearFileList(side_);
  // The row is taken after the optional clearing, so a fresh build starts at the top and an
  // appending one right below the last item.
  row_ = m.LastItemRow(side_) + 1;
}

// Covers the builds that return early, for example on a missing file: the busy state still ends
// and the list is refreshed. The empty status also keeps the "nothing found" texts from appearing
// after an error message.
TListBuildFrame::~TListBuildFrame() {
  if (!finished_) Finish({});
}

TFileListModel& TListBuildFrame::Lists() const { return EnsureFileLists(); }

// Writes to a given row without moving the running row, as a parallel list needs; Add and Skip
// build on it. Blank items are stored but not counted, so the count is of real names, not of rows.
void TListBuildFrame::SetCell(int row, const std::string& item) {
  if (!Trim(item).empty()) ++added_;
  TFileListModel& m = Lists();
  m.EnsureRows(row + 2);
  m.Grid.Cells[static_cast<size_t>(row)][static_cast<size_t>(TFileListModel::ItemCol(side_))] = item;
}

// The item is stored before Esc is checked, so it is in the list even when the result is false.
// False tells the caller to leave its loop.
bool TListBuildFrame::Add(const std::string& item) {
  SetCell(row_++, item);
  return !Interrupted();
}

// Leaves an empty row and moves on, which keeps list rows in step with the source lines.
bool TListBuildFrame::Skip() {
  SetCell(row_++, {});
  return !Interrupted();
}

// A stop is remembered: once seen, later calls return true without asking again. A frame made
// without checkEsc does not ask at all.
bool TListBuildFrame::Interrupted() {
  if (!checkEsc_ || stopped_) return stopped_;
  if (EditStopRequested()) stopped_ = true;
  return stopped_;
}

void TListBuildFrame::Progress(long long done, long long total) {
  // Updates come at multiples of 4096 and at the end, to keep long loops fast. With a total of
  // 10000 the display gets 409, 819 and 1000. The first test also keeps a zero total out of the
  // division below.
  if (total <= 0 || (done % 4096 != 0 && done != total)) return;
  // The display counts in thousandths, whatever the size.
  Ui().Progress(static_cast<int>(done * 1000 / total), 1000, {});
  progressShown_ = true;
}

// Takes effect once; a second call, such as the destructor's after a normal end, returns at once.
// A stop outranks the caller's status, and so does an empty result when a status was given.
void TListBuildFrame::Finish(const std::string& status) {
  if (finished_) return;
  finished_ = true;
  if (progressShown_) Ui().Progress(0, 0, {});
  Lists().Refresh();
  if (stopped_) Ui().ResetEsc();  // this Esc is used up here
  const std::string stoppedText =
      stopped_ ? Sided(side_, "Создание левого списка прервано по Esc", "Создание правого списка прервано по Esc")
               : std::string();
  if (stopped_)
    Ui().Status(stoppedText);
  else if (added_ == 0 && !status.empty())
    // A build that found nothing never reads as if it made a list.
    Ui().Status(append_ ? Sided(side_, "В левый список не добавлено ни одного имени",
                                "В правый список не добавлено ни одного имени")
                        : Sided(side_, "Левый список пуст: не найдено ни одного имени",
                                "Правый список пуст: не найдено ни одного имени"));
  else
    Ui().Status(status);
  // While a script runs the busy cursor is left on. The message about the stop comes last, when
  // the grid, status line and cursor are already settled.
  if (!ScriptRunning) Ui().BusyCursor(false);
  if (stopped_) ShowMsg(stoppedText + kCrLf + IncompleteText(false), 4);
}

// The count leaves out blank rows, so it can be smaller than the number of rows written.
std::string TListBuildFrame::IncompleteText(bool forProtocol) const {
  const char* const text = directories_ ? "Список неполный, внесено каталогов: " : "Список неполный, внесено файлов: ";
  return (forProtocol ? ProtocolText(text) : TranslateStr(text)) + std::to_string(added_);
}

bool ListMasksMatch(const std::string& name, const std::string& masks) {
  // No masks at all (a fresh page) take every name, as the file operations do.
  if (Trim(masks).empty()) return true;
  // Masks are parted by semicolons and trimmed, so "*.cpp; *.h" is tried as "*.cpp" and then
  // "*.h"; the first match decides.
  size_t start = 0;
  for (;;) {
    const size_t semi = masks.find(';', start);
    const std::string mask = Trim(masks.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    // "*.*" is answered here and takes names without a dot too.
    if (mask == "*.*" || MatchesMaskList(name, mask)) return true;
    if (semi == std::string::npos) return false;
    start = semi + 1;
  }
}

// ---- Abstract-list settings and checks ----

std::string CheckAbstractListParams(const TAbstractListParams& p, int kind, bool directories) {
  // An empty result means the settings are usable. A parallel list takes its length from the other
  // list, so size and start index are not checked for it; for directories the extension and range
  // choices are refused, since DerivedName only adds text before or after a directory name.
  if (kind == AbstractParallel)
    return directories && p.NameFile2Ind >= 2 && p.NameFile2Ind <= 4
               ? TranslateStr("Данная опция меню недопустима для каталогов")
               : std::string();
  const std::string begInd = Trim(p.BegInd);
  if (!begInd.empty() && !IsDigits(begInd)) return TranslateStr("Неверно задан начальный позиционный индекс");
  const std::string size = Trim(p.DimList);
  if (size.empty()) return TranslateStr("Не задан размер списка");
  long long n = 0;
  // -1 is a valid size and stands for filling up to the length of the other list;
  // BuildAbstractList works out the number. An empty start index is valid as well.
  if (!ReadNumber(size, n) || n < -1) return TranslateStr("Неверно задан размер списка");
  if (n > kAbstractListMax)
    return TranslateStr("Размер списка больше допустимого: ") + std::to_string(kAbstractListMax);
  return {};
}

// A missing key gives an empty text, and a missing template choice gives 1, which adds the
// template after the base name. Keys must stay the same as in WriteAbstractListSettings, or saved
// settings are not found again.
TAbstractListParams ReadAbstractListSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TAbstractListParams p;
  p.NameDir = ini.ReadString(kIniSection, "NameDir", "");
  p.NameFile = ini.ReadString(kIniSection, "NameFile", "");
  p.BegInd = ini.ReadString(kIniSection, "BegInd", "");
  p.AddFile = ini.ReadString(kIniSection, "AddFile", "");
  p.DimList = ini.ReadString(kIniSection, "DimList", "");
  p.NameFile2 = ini.ReadString(kIniSection, "NameFile2", "");
  p.NameFile2Ind = ini.ReadInteger(kIniSection, "NameFile2Ind", 1);
  return p;
}

void WriteAbstractListSettings(const TAbstractListParams& p) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kIniSection, "NameDir", p.NameDir);
  ini.WriteString(kIniSection, "NameFile", p.NameFile);
  ini.WriteString(kIniSection, "BegInd", p.BegInd);
  ini.WriteString(kIniSection, "AddFile", p.AddFile);
  ini.WriteString(kIniSection, "DimList", p.DimList);
  ini.WriteString(kIniSection, "NameFile2", p.NameFile2);
  ini.WriteInteger(kIniSection, "NameFile2Ind", p.NameFile2Ind);
  if (!ini.UpdateFile()) ReportBusyFile(ini.FileName(), errno);
}

// ---- The builds ----

bool BuildListFromNames(const TListTabSettings& tab, const std::vector<std::string>& names) {
  TListBuildFrame frame(tab, true);
  const std::string base = AddBackslash(Trim(tab.InputDir));
  // The names are entered from last to first, so the list shows them in the reverse of the order
  // they were handed over.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::string& name = *it;
    // A name outside the input directory keeps its full path even with the base-path option;
    // inside "/data/", the name "/data/a/x.txt" is stored as "a/x.txt".
    const bool inside = tab.BasePath && !base.empty() && StartsWith(name, base);
    if (!frame.Add(inside ? name.substr(base.size()) : name)) break;
  }
  frame.Finish(Sided(tab.Side, "Создан левый список в диалоге", "Создан правый список в диалоге"));
  return !frame.Stopped();
}

// On false the names may still hold the starting directory, so callers must not use them then.
bool ChooseListNames(const TListTabSettings& tab, std::vector<std::string>& names) {
  names.clear();
  if (tab.Directories) {
    std::string dir = Trim(tab.InputDir);
    if (!Ui().ChooseDirectory(TranslateStr("Просмотр и выбор каталогов и файлов"), dir)) return false;
    names.push_back(AddBackslash(dir));
    return true;
  }
  const std::string filter = TranslateStr("Файлы (") + tab.Masks + ")|" + tab.Masks + "|" +
                             TranslateStr("Все файлы (*.*)|*.*");
  // The vector works both ways: it goes into the dialog with the input directory as its one
  // element and is then read as the choice.
  names.push_back(Trim(tab.InputDir));
  return Ui().ChooseOpenFiles(TranslateStr("Выбор списка файлов"), filter, names) && !names.empty();
}

bool BuildListFromFile(const TListTabSettings& tab) {
  TListBuildFrame frame(tab, true);
  // For this build the input directory field holds the name of the list file, or the name that
  // stands for the clipboard. Clipboard contents are first saved to a work file, so both cases are
  // read the same way below.
  std::string file = Trim(tab.InputDir);
  if (IsClipboardName(file)) {
    file = ProgramFile(kClipboardListFile);
    try {
      ClipboardToFile(file);
    } catch (const FileIoError&) {
      ReportBusyFile(file);
      return false;
    }
  }
  std::string bytes;
  if (!FileExists(file) || !ReadWholeFile(file, bytes)) {
    ReportMissingFile(file);
    return false;
  }
  for (const std::string& line : ListFileLines(bytes)) {
    // Masks apply to file names, not to directories. A line that does not match becomes an empty
    // row instead of vanishing, so row numbers still follow the lines of the file.
    const bool take = tab.Directories || ListMasksMatch(line, tab.Masks);
    if (!(take ? frame.Add(line) : frame.Skip())) break;
  }
  frame.Finish(Sided(tab.Side, "Создан левый список по списку файлов", "Создан правый список по списку файлов"));
  return !frame.Stopped();
}

// Reads the protocol in three passes over one running index: the line with its kind, the heading
// up to a line holding just ">", then the entries. Only the brief informational kind is accepted.
// The markers are looked up in translated form, so they must agree with the texts the protocol was
// written with.
bool BuildListFromProtocol(const TListTabSettings& tab, const TProtWorkParams& params) {
  TListBuildFrame frame(tab, true);
  const std::string& file = params.ProtocolFile;
  std::string bytes;
  if (!FileExists(file) || !ReadWholeFile(file, bytes)) {
    ReportMissingFile(file);
    return false;
  }
  const bool keep = KeepRussianTexts;
  const std::string kindKey = TranslateStr("~~Протокол: ", keep);
  const std::string baseKey = TranslateStr("~~Базовый каталог: ", keep);
  const std::string dirKey = TranslateStr("~~Каталог: ", keep);
  const std::string changedKey = TranslateStr("~~Файл изменен: ", keep);
  const std::string unchangedKey = TranslateStr("~~Файл не изменен: ", keep);
  const std::vector<std::string> lines = ListFileLines(bytes);

  size_t i = 0;
  while (i < lines.size() && lines[i].find(kindKey) == std::string::npos) ++i;
  if (i == lines.size()) {
    ShowMsg(TranslateStr("Не определен вид протокола"), 1);
    return false;
  }
  if (AfterColon(lines[i]) != TranslateStr("Кратко-информационный")) {
    ShowMsg(TranslateStr("Для создания списка допустим только") + kCrLf +
                TranslateStr("протокол вида: \"Кратко-информационный\""),
            1);
    return false;
  }
  std::string base;
  // If the heading has no closing ">", the index reaches the end, the entry loop does not run and
  // the list gets no names.
  for (++i; i < lines.size() && lines[i] != ">"; ++i)
    if (lines[i].find(baseKey) != std::string::npos) base = AfterColon(lines[i]);
  std::string current;
  // A directory line holds for the file lines after it, up to the next directory line. With base
  // "/data/", directory "sub/" and file "a.txt" the item is "/data/sub/a.txt", or "sub/a.txt" with
  // the base-path option.
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find(dirKey) != std::string::npos) {
      current = AfterColon(line);
      continue;
    }
    const bool changed = StartsWith(line, changedKey);
    const bool unchanged = StartsWith(line, unchangedKey);
    if (!changed && !unchanged) continue;
    // Selection 1 keeps changed files, 2 unchanged ones, and other values both.
    if ((params.Selection == 1 && !changed) || (params.Selection == 2 && !unchanged)) continue;
    const std::string item = (tab.BasePath ? current : base + current) + AfterColon(line);
    // Unlike in BuildListFromFile, an entry that fails the masks leaves no empty row.
    if (ListMasksMatch(item, tab.Masks) && !frame.Add(item)) break;
  }
  frame.Finish(Sided(tab.Side, "Создан левый список по протоколу", "Создан правый список по протоколу"));
  return !frame.Stopped();
}

bool BuildAbstractList(const TListTabSettings& tab, const TAbstractListParams& p, int kind) {
  // Checked before the frame exists, because the frame's constructor may clear the list; refused
  // settings leave it as it was.
  const std::string warning = CheckAbstractListParams(p, kind, tab.Directories);
  if (!warning.empty()) {
    ShowMsg(warning, 1);
    return false;
  }
  TListBuildFrame frame(tab, true);
  // ChangeBaseName relies on this check of the range. The parsed numbers are dropped, as negative
  // positions can be resolved only against the length of each name.
  if (kind == AbstractParallel && !tab.Directories && (p.NameFile2Ind == 3 || p.NameFile2Ind == 4)) {
    long long first = 0;
    long long last = 0;
    if (!ParseRange(p.NameFile2, first, last)) {
      ShowMsg(TranslateStr("Ошибка в задании диапазона"), 2);
      return false;
    }
  }
  TFileListModel& m = frame.Lists();
  const int side = tab.Side;
  const std::string dirPart = AbstractDirPart(tab, p);
  if (kind == AbstractEnumerated) {
    long long n = 0;
    ReadNumber(Trim(p.DimList), n);
    // Read after the frame has cleared or kept the list, as the own length counts. Appending to 4
    // rows beside a list of 10 gives 6 names; a zero or negative difference adds none.
    if (n == -1) n = static_cast<long long>(m.LastItemRow(1 - side)) - m.LastItemRow(side);
    const std::string begInd = Trim(p.BegInd);
    std::string ext = Trim(p.AddFile);
    if (!ext.empty() && ext[0] != '.') ext.insert(0, ".");
    for (long long k = 0; k < n; ++k) {
      std::string name = dirPart + p.NameFile;
      // Number and extension go together: "img", "08" and "png" give img08.png, img09.png,
      // img10.png. Without a start index neither is added, and the rows all get the same name.
      if (!begInd.empty()) name += EnumeratedNumber(begInd, k) + ext;
      if (tab.Directories) name = AddBackslash(name);
      frame.Progress(k + 1, n);
      if (!frame.Add(name)) break;
    }
    frame.Finish(Sided(side, "Создан левый абстрактный список", "Создан правый абстрактный список"));
    return !frame.Stopped();
  }
  const int otherCol = TFileListModel::ItemCol(1 - side);
  const int last = m.LastItemRow(1 - side);
  // Each derived name goes into the row of its source, so the two lists stay paired; SetCell is
  // used because Add would write at the running row. A blank source row leaves the cell opposite
  // untouched, and with append, existing items beside a source are replaced.
  for (int r = 1; r <= last; ++r) {
    const std::string& item = m.Cell(r, otherCol);
    frame.Progress(r, last);
    if (Trim(item).empty()) continue;
    frame.SetCell(r, DerivedName(item, tab.Directories ? std::string() : dirPart, p, tab.Directories));
    if (frame.Interrupted()) break;
  }
  frame.Finish(Sided(side, "Создан левый абстрактный список", "Создан правый абстрактный список"));
  return !frame.Stopped();
}

// ---- The buttons ----

namespace {

// Records a build of the list tab: its section, the tab's lines, a dialog's block and its own
// lines (the command last).
void RecordListBuild(const TListTabSettings& tab, const std::string& block, const TScriptControls* blockValues,
                     const std::vector<std::string>& lines) {
  // The record keeps pointers to this local page and to the caller's block values, so it has to be
  // used up before the function returns.
  TScriptPageParams page;
  page.Page = 3;
  page.Controls = ListTabScriptControls(tab);
  TScriptRecord record;
  record.Operation = ScriptOpLists;
  record.Page = &page;
  record.Block = block;
  record.BlockValues = blockValues;
  record.Lines = lines;
  RecordScriptOperation(record);
}

// These names select the parameter table as well as label the block in the record.
// ScriptAuxParamTable must know them, since its result is dereferenced at once.
const char* const kProtocolBlock = "ОБРАБОТКА ПРОТОКОЛА РАБОТЫ";
const char* const kAbstractBlock = "СОЗДАНИЕ АБСТРАКТНОГО СПИСКА";

}  // namespace

void CreateListByDirectory(const TListTabSettings& tab) {
  RecordListBuild(tab, {}, nullptr, {">ПО ВХОДНОМУ КАТАЛОГУ"});
  BuildListFromDirectory(tab);
}

// Recorded after the build, unlike the other commands, because the chosen names are part of the
// command line. A cancelled dialog or a build stopped by Esc is therefore not recorded.
void CreateListByDialog(const TListTabSettings& tab) {
  std::vector<std::string> names;
  if (!ChooseListNames(tab, names)) return;
  if (!BuildListFromNames(tab, names)) return;
  std::string joined;
  // The separator is the literal text "#13#10", not a line break, so the command stays on one
  // line; it also follows the last name.
  for (const std::string& name : names) joined += name + "#13#10";
  RecordListBuild(tab, {}, nullptr, {">ПО ВЫБОРУ В ДИАЛОГЕ: " + joined});
}

void CreateListByFile(const TListTabSettings& tab) {
  RecordListBuild(tab, {}, nullptr, {">ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ"});
  BuildListFromFile(tab);
}

void CreateListByProtocol(const TListTabSettings& tab, const TProtWorkParams& params) {
  const TScriptControls values = ProtWorkScriptControls(params);
  RecordListBuild(tab, kProtocolBlock, &values, {">ПО ПРОТОКОЛУ"});
  BuildListFromProtocol(tab, params);
}

// The kind is not part of the parameter structure, so it travels as parameter 8 of the block, the
// number ApplyAbstractListScriptParam treats specially. That line must come before the command
// line, which ends the record.
void CreateAbstractList(const TListTabSettings& tab, const TAbstractListParams& params, int kind) {
  const TScriptControls values = AbstractListScriptControls(params);
  RecordListBuild(tab, kAbstractBlock, &values,
                  {ScriptRunParamLine(3, kAbstractBlock, 8, std::to_string(kind)), ">АБСТРАКТНЫЙ СПИСОК"});
  BuildAbstractList(tab, params, kind);
}

// ---- Script blocks ----

TScriptControls ProtWorkScriptControls(const TProtWorkParams& p) {
  // The control names must match those read in ProtWorkFromScriptControls and those in the block's
  // parameter table; a name changed in one place would lose its value.
  TScriptControls c;
  c.Values = {{"edProtfile", p.ProtocolFile}, {"rgPrtwork", std::to_string(p.Selection)}};
  return c;
}

TProtWorkParams ProtWorkFromScriptControls(const TScriptControls& c) {
  TProtWorkParams p;
  p.ProtocolFile = c.Value("edProtfile");
  // A missing choice counts as "1", changed files; an unreadable one leaves the structure's own
  // default.
  ReadIndex(c.Value("rgPrtwork", "1"), p.Selection);
  return p;
}

TScriptControls AbstractListScriptControls(const TAbstractListParams& p) {
  TScriptControls c;
  c.Values = {{"edNameDir", p.NameDir},   {"edNameFile", p.NameFile}, {"edBegInd", p.BegInd},
              {"edAddFile", p.AddFile},   {"edDimList", p.DimList},   {"edNameFile2", p.NameFile2},
              {"rgNameFile2", std::to_string(p.NameFile2Ind)}};
  return c;
}

TAbstractListParams AbstractListFromScriptControls(const TScriptControls& c) {
  TAbstractListParams p;
  p.NameDir = c.Value("edNameDir");
  p.NameFile = c.Value("edNameFile");
  p.BegInd = c.Value("edBegInd");
  p.AddFile = c.Value("edAddFile");
  p.DimList = c.Value("edDimList");
  p.NameFile2 = c.Value("edNameFile2");
  ReadIndex(c.Value("rgNameFile2", "1"), p.NameFile2Ind);
  return p;
}

// Goes through the controls so that numbering and checks come from the block's table. The change
// is made on a copy, so p stays as it was when the parameter is refused.
bool ApplyProtWorkScriptParam(TProtWorkParams& p, int number, const std::string& value) {
  TScriptControls c = ProtWorkScriptControls(p);
  if (!ApplyScriptParamTo(*ScriptAuxParamTable(kProtocolBlock), c, number, value)) return false;
  p = ProtWorkFromScriptControls(c);
  return true;
}

bool ApplyAbstractListScriptParam(TAbstractListParams& p, int& kind, int number, const std::string& value) {
  // Parameter 8 is the kind of list, kept outside the structure and its controls. It is handled
  // before the table is asked, and a value other than the two known kinds is refused with kind
  // unchanged.
  if (number == 8) {
    long long k = 0;
    if (!ReadNumber(value, k) || (k != AbstractEnumerated && k != AbstractParallel)) return false;
    kind = static_cast<int>(k);
    return true;
  }
  TScriptControls c = AbstractListScriptControls(p);
  if (!ApplyScriptParamTo(*ScriptAuxParamTable(kAbstractBlock), c, number, value)) return false;
  p = AbstractListFromScriptControls(c);
  return true;
}

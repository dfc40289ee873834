#pragma once
// Sorting, comparing, filtering and reporting the file lists (FileLists.h), and exchanging them.
// Each operation has a plain form that works on the lists and a command form that the list
// window's menus call: the command offers its script line (ListCommands.h) and runs the plain
// form. Sizes are 64-bit; file facts (size, last-write time in local time) are read from the
// disk by the operations that need them.
//
// The extent of a list here: rows 1 .. its last non-empty item; empty items between are part of
// it. An item is a full path (it begins with "/") or a path relative to a base directory.
//
// Recorded script lines:
//   ">СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ: " | "... ПО РАЗМЕРУ ФАЙЛОВ: " | "... ПО ДАТЕ СОЗДАНИЯ: "
//                                     + the list's column, 2 left or 3 right
//   ">СРАВНИТЬ СПИСКИ ПОСТРОЧНО", ">СРАВНИТЬ СПИСКИ ПО ИМЕНАМ ФАЙЛОВ", ">КОНВЕРТИРОВАТЬ СПИСКИ"
//   "[ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ]", its lines /1/ .. /4/, ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО ДАТЕ"
//   "[ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ]", its lines /1/ .. /5/, ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ"
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lists/FileCriteria.h"
#include "pageblock/ScriptWriter.h"

enum class TListSortKey { Name = 0, Size = 1, Date = 2 };

// The base directory of relative items: the input directory of the page block's list tab when
// that tab is current and its "Путь доступа от базы" is ticked, that of the file-operation tab
// when it is current and its "Базировать путь доступа" is ticked, otherwise none (empty). The
// page block registers it; unset, there is none.
extern std::function<std::string()> ListItemsBaseDir;

// An item is a full path.
bool IsFullListItem(const std::string& item);
// The base directory for a list's relative items: none when its first item is a full path.
std::string ListBaseDir(int side);
// The file an item names: a full item as it stands, a relative one after the base directory.
std::string ListItemFile(const std::string& item, const std::string& baseDir);
// The size and last-write time of the entry a path names (a folder has the size 0); false when
// nothing of that name exists or the path is empty.
bool ListFileFacts(const std::string& path, std::int64_t& size, QDateTime& modified);

// The order of sort keys: letter case ignored (LowerCaseRu), then by the Windows-1251 code with
// "ё" between "е" and "ж". Negative, 0 or positive.
int CompareListText(const std::string& a, const std::string& b);

// Sorts a list's extent ascending by the item, by (size, item) or by (last-write minute, item);
// items of equal keys keep their order, so every item stays. Marks and the header stay. For the
// size and date sorts a relative first item without a base directory gives the warning
// "... нуждается в базировании" and a missing file (an empty item too) the error "...
// содержит несуществующий файл:"; the list then stays as it was. True when sorted.
bool SortFileList(int side, TListSortKey key);

// Marks ("*" in both mark columns) every row whose two items are equal and not empty; all other
// marks are cleared.
void CompareListsByLines();
// Marks the left row i and the right row j of every pair whose file names (the text after the
// last "/") are equal and not empty; all other marks are cleared.
void CompareListsByNames();
// The two lists change places row by row, items and marks; headers and source names stay.
void ExchangeFileLists();

// Filters a list: every row's existing file (the item as written) that fails the criterion is
// taken out as by Shift+Alt+Del on its row (items below move up, all marks cleared, one undo step
// per removal). A missing file asks whether to go on ("Продолжить выборку файлов по списку?");
// No ends the filter there and gives false.
bool FilterListByDate(int side, const TDateCriterion& criterion, const QDate& today);
bool FilterListBySize(int side, const TSizeCriterion& criterion);

// The extended report of a list, as the text viewer shows it. An empty list gives Empty and the
// information box "Список пустой" (and only the caption and the heading lines). In test form
// (the self-test and the script editor) the left list is reported without its source line, base
// directory and dates.
struct TListReport {
  std::string Caption;
  std::vector<std::string> Lines;
  bool Empty = false;
};
TListReport ExtendedListReport(int side, bool testForm);
// The viewer's status line under the report.
std::string ListReportStatus();

// ---- Commands of the list window ----
bool SortListCommand(int side, TListSortKey key);
void CompareListsCommand(bool byNames);
void ExchangeListsCommand();
// Run after the criterion dialog was confirmed (the lines are offered first).
bool FilterListByDateCommand(int side, const TDateCriterion& criterion);
bool FilterListBySizeCommand(int side, const TSizeCriterion& criterion);

// The criteria by the names of the dialogs' controls, as the filters' script blocks are written
// ("[ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ]", "[ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ]"), and back.
TScriptControls DateCriterionScriptControls(const TDateCriterion& criterion);
TDateCriterion DateCriterionFromScriptControls(const TScriptControls& controls);
TScriptControls SizeCriterionScriptControls(const TSizeCriterion& criterion);
TSizeCriterion SizeCriterionFromScriptControls(const TScriptControls& controls);
// One line of a recorded filter block applied to the criterion and the list (its column line:
// side 0 for the value "2", 1 for anything else). False when the number is not one of the
// block's or its value does not read.
bool ApplyDateFilterScriptParam(TDateCriterion& criterion, int& side, int number, const std::string& value);
bool ApplySizeFilterScriptParam(TSizeCriterion& criterion, int& side, int number, const std::string& value);

#pragma once
// The selection commands of the directory manager's file menus, on the panes of a TDirManager:
// select all, invert, select and deselect by mask, by modification date and by size, the files
// that differ from the other pane, the comparison of the two directories and the control list.
// Sizes and time stamps are the ones the pane's list was read with. Every command of a side
// makes it the archiver's side and, unless said otherwise, ends with the side's totals in its
// panel.
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDirManager;

// The date criterion of "Выбор файлов по дате": item 0 the last week, 1 this month, 2 this year,
// 3 not before From, 4 not after To, 5 from From to To (the dates with the time of day their
// pickers hold).
struct TDateCriterion {
  int Item = 5;
  QDateTime From;
  QDateTime To;
};

// The size criterion of "Выбор файлов по размеру": item 0 at least, 1 at most, 2 equal to Value
// bytes, or kilobytes of 1024 bytes.
struct TSizeCriterion {
  int Item = 0;
  std::int64_t Value = 0;
  bool Kilobytes = true;
};

// The criterion dialogs: fill the criterion and return true for "Выбрать", false for "Выйти".
// Registered by the dialogs' windows; while one is unset its commands are not offered.
extern std::function<bool(TDateCriterion&)> AskDateCriterion;
extern std::function<bool(TSizeCriterion&)> AskSizeCriterion;

// A packed time stamp (PackedFileTime) against the criterion; today is the current date.
bool MatchesDateCriterion(std::int64_t stamp, const TDateCriterion& c, const QDate& today);
bool MatchesSizeCriterion(std::int64_t size, const TSizeCriterion& c);

// The mask the commands use for the user's trimmed answer: "" and "*.*" become "?*.?*"; a first
// ".*" that ends the answer becomes ".?*".
std::string SelectionMask(const std::string& answer);

void SelectAllFiles(TDirManager& m, int side);
void InvertSelection(TDirManager& m, int side);
// answer: the user's trimmed answer, shown in the mask edit; split at ";" into masks.
void SelectByMask(TDirManager& m, int side, const std::string& answer);
// answer: one mask, ";" included.
void DeselectByMask(TDirManager& m, int side, const std::string& answer);
void SelectByDate(TDirManager& m, int side, const TDateCriterion& c, const QDate& today);
void DeselectByDate(TDirManager& m, int side, const TDateCriterion& c, const QDate& today);
void SelectBySize(TDirManager& m, int side, const TSizeCriterion& c);
void DeselectBySize(TDirManager& m, int side, const TSizeCriterion& c);
// "Выделить все несовпадающие файлы" (maskAnswer null) and "... по маске": the side's files that
// no file of the other pane matches by lower-cased name, size and time stamp.
void SelectDifferingFiles(TDirManager& m, int side, const std::string* maskAnswer);
// "Сравнить каталоги": on both sides the files that have no file of the same name, time stamp
// and size on the other side.
void CompareDirectories(TDirManager& m);
// The lines of the control list; shownSelected is the number of items the list shows selected.
std::vector<std::string> ControlListLines(const TDirManager& m, int side, int shownSelected);

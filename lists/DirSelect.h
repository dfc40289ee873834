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

#include "lists/FileCriteria.h"

class TDirManager;

// The criteria of "Выбор файлов по дате" and "Выбор файлов по размеру", their rules and the
// dialogs that fill them (AskDateCriterion, AskSizeCriterion) are those of lists/FileCriteria.h.
// A packed time stamp (PackedFileTime) against the date criterion; an unknown stamp (0) matches
// nothing. today is the current date.
bool MatchesDateCriterion(std::int64_t stamp, const TDateCriterion& c, const QDate& today);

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
// no file of the other pane matches by name (compared exactly), size and time stamp.
void SelectDifferingFiles(TDirManager& m, int side, const std::string* maskAnswer);
// "Сравнить каталоги": on both sides the files that have no file of the same name, time stamp
// and size on the other side.
void CompareDirectories(TDirManager& m);
// The lines of the control list; shownSelected is the number of items the list shows selected.
std::vector<std::string> ControlListLines(const TDirManager& m, int side, int shownSelected);

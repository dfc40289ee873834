#pragma once
// The file criteria of the dialogs "Выбор файлов по дате" (TFormSelectDataFile) and "Выбор
// файлов по размеру" (TFormSelectSizeFile). The list window filters its lists by them and the
// directory manager selects files by them; the dialogs only fill these values, so scripts and
// tests use the criteria without a window.
//
// Date rules, on a file's last-write time T (local time) and today's date:
//   0 "за последнюю неделю"            T >= today - 7 days, 00:00 (today and the seven days before)
//   1 "в текущем месяце"               T >= the 1st of this month, 00:00
//   2 "в текущем году"                 T >= 1 January of this year, 00:00
//   3 "не ранее ( от ... )"            T >= From, 00:00
//   4 "не позднее ( до ... )"          T <  To + 1 day, 00:00
//   5 "в диапазоне ( от ... до ... )"  From, 00:00 <= T < To + 1 day, 00:00
// The bounds are whole days, so the file system's two-second grain of time stamps changes
// nothing.
//
// Size rules, on the file's size in bytes and the limit (Value, times 1024 with Kilobytes):
//   0 "не менее" size >= limit;  1 "не более" size <= limit;  any other ("равен") size == limit.
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <string>

struct TDateCriterion {
  int Item = 5;  // rgData
  QDate From;    // DateTimePicker1 "от"
  QDate To;      // DateTimePicker2 "до"
};

struct TSizeCriterion {
  int Item = 0;            // cmbSize
  std::int64_t Value = 0;  // seSize
  bool Kilobytes = true;   // rbSize2 "КБ" (false: rbSize1 "БТ")
};

bool MatchesDateCriterion(const QDateTime& stamp, const TDateCriterion& criterion, const QDate& today);
// The limit in bytes (saturated far beyond any file size).
std::int64_t SizeCriterionLimit(const TSizeCriterion& criterion);
bool MatchesSizeCriterion(std::int64_t size, const TSizeCriterion& criterion);

// The dialogs: show the dialog with its defaults, fill the criterion and return true for
// "Выбрать", false for "Выйти". The windows of the file lists register them at start-up
// (ChooseDateCriterion, ChooseSizeCriterion); unset, they answer false.
extern std::function<bool(TDateCriterion&)> AskDateCriterion;
extern std::function<bool(TSizeCriterion&)> AskSizeCriterion;

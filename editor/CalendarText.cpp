/*
 * Turns a year, month and day into the calendar's texts: the limits are checked first, QDate then
 * decides whether the day exists, and the combined forms are built from the single ones.
 */
#include "editor/CalendarText.h"

#include <QDate>

#include <cstdio>

#include "foundation/Translate.h"

namespace {

const char* const kMonths[12] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                 "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
// By the day of the week, Monday first as the date functions count it.
const char* const kWeekdays[7] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string Digits(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

}  // namespace

bool FormatCalendarDate(int year, int month, int day, const std::string& delimiter, TCalendarTexts& out) {
  // A month outside 1 to 12 has to leave here, as it indexes the tables below; out is then
  // untouched.
  if (month < 1 || month > 12 || year < 1 || year > 4000) return false;
  out.MaxDay = month == 2 && year % 4 != 0 ? 28 : kMonthDays[month - 1];
  const QDate date(year, month, day);
  if (!date.isValid()) return false;
  out.DayText = Digits(day, 2);
  out.MonthName = TranslateStr(kMonths[month - 1]);
  out.YearText = Digits(year, 4) + " " + TranslateStr("г.");
  // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the - 1.
  out.Weekday = TranslateStr(kWeekdays[date.dayOfWeek() - 1]);
  out.Words = out.DayText + " " + out.MonthName + " " + out.YearText;
  out.Digits = out.DayText + delimiter + Digits(month, 2) + delimiter + Digits(year, 4);
  return true;
}

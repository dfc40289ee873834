#pragma once
// The texts of the editor's calendar for a chosen date: the day in two digits, the month in
// words (genitive) or in digits, the year with "г.", and the day of the week, in Russian
// (through the glossary in the English interface).
#include <string>

struct TCalendarTexts {
  std::string DayText;    // "07"
  std::string MonthName;  // "марта"
  std::string YearText;   // "2024 г."
  std::string Weekday;    // "четверг"
  std::string Words;      // "07 марта 2024 г."
  std::string Digits;     // "07.03.2024" with the delimiter given
  int MaxDay = 31;        // the highest day the month allows (February: 29 in a year divisible by 4)
};

// The texts of a date (year 1..4000); false when there is no such date (31 April, 29 February
// of 1900), and then only MaxDay is set.
bool FormatCalendarDate(int year, int month, int day, const std::string& delimiter, TCalendarTexts& out);

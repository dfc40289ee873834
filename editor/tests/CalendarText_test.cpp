// The calendar's texts of a date: words and digits, the day of the week, the month's day limit
// and the dates that do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CalendarText.h"

TEST(CalendarText, TheTextsOfADate) {
  struct Case {
    int year, month, day;
    const char* delimiter;
    const char* words;
    const char* digits;
    const char* weekday;
    int maxDay;
  };
  const std::vector<Case> cases = {
      {2024, 3, 7, ".", "07 марта 2024 г.", "07.03.2024", "четверг", 31},
      {2024, 2, 29, "/", "29 февраля 2024 г.", "29/02/2024", "четверг", 29},
      {2023, 2, 1, ".", "01 февраля 2023 г.", "01.02.2023", "среда", 28},
      {2026, 12, 13, "-", "13 декабря 2026 г.", "13-12-2026", "воскресенье", 31},
      {5, 1, 1, ".", "01 января 0005 г.", "01.01.0005", "суббота", 31},
  };
  for (const Case& c : cases) {
    TCalendarTexts t;
    ASSERT_TRUE(FormatCalendarDate(c.year, c.month, c.day, c.delimiter, t)) << c.words;
    EXPECT_EQ(t.Words, c.words);
    EXPECT_EQ(t.Digits, c.digits);
    EXPECT_EQ(t.Weekday, c.weekday) << c.words;
    EXPECT_EQ(t.MaxDay, c.maxDay) << c.words;
  }
}

TEST(CalendarText, DatesThatDoNotExist) {
  struct Case {
    int year, month, day;
    int maxDay;  // -1: the month itself is wrong
  };
  // 31 April; 29 February of a year divisible by 4 that is no leap year; month 13; year 0.
  const std::vector<Case> cases = {{2024, 4, 31, 30}, {1900, 2, 29, 29}, {2023, 2, 29, 28}, {2024, 13, 1, -1}, {0, 1, 1, -1}};
  for (const Case& c : cases) {
    TCalendarTexts t;
    t.MaxDay = -1;
    EXPECT_FALSE(FormatCalendarDate(c.year, c.month, c.day, ".", t)) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(t.MaxDay, c.maxDay);
    EXPECT_TRUE(t.Words.empty());
  }
}

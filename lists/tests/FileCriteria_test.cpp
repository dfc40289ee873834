/*
 * Runs tables of cases through the date and size rules that decide whether a file is kept. A row
 * holds a criterion, a file's stamp or size and the expected answer, and the values sit on or
 * close to a limit so that an off-by-one shows. Today's date is passed in, so the answers do not
 * depend on the clock. The size test also checks the limit that SizeCriterionLimit gives when
 * kilobytes overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "lists/FileCriteria.h"

namespace {

QDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

struct DateCase {
  const char* what;
  int item;
  QDate from;
  QDate to;
  QDateTime stamp;
  bool kept;
};

// Today is Friday, 15 March 2024 (a leap year: February has 29 days).
TEST(FileCriteria, DateRulesOnTheBoundariesOfEachItem) {
  const QDate today(2024, 3, 15);
  // Fills a bound that the item does not use. With item 3 it is a to-date years before the stamp,
  // so a rule that read it would drop the file of 10 March.
  const QDate any(2000, 1, 1);
  const DateCase cases[] = {
      {"week: seven days before today, midnight", 0, any, any, At(2024, 3, 8), true},
      {"week: the second before", 0, any, any, At(2024, 3, 7, 23, 59, 59), false},
      {"month: from the 1st", 1, any, any, At(2024, 3, 1), true},
      {"month: the last day of February is outside", 1, any, any, At(2024, 2, 29, 12), false},
      {"year: from 1 January", 2, any, any, At(2024, 1, 1), true},
      {"year: 31 December of last year is outside", 2, any, any, At(2023, 12, 31, 23, 59, 59), false},
      {"not before: the from-date itself", 3, QDate(2024, 3, 10), any, At(2024, 3, 10, 0, 0, 0), true},
      {"not before: the day before", 3, QDate(2024, 3, 10), any, At(2024, 3, 9, 23, 59), false},
      {"not after: the last second of the to-date", 4, any, QDate(2024, 3, 15), At(2024, 3, 15, 23, 59, 59), true},
      {"not after: the next midnight", 4, any, QDate(2024, 3, 15), At(2024, 3, 16), false},
      {"range of today: a file of this morning", 5, today, today, At(2024, 3, 15, 9, 30), true},
      {"range of today: yesterday evening", 5, today, today, At(2024, 3, 14, 23, 0), false},
      {"range: the day after the to-date", 5, QDate(2024, 3, 1), QDate(2024, 3, 10), At(2024, 3, 11, 0, 0, 1), false},
      {"range: the from-date's first second", 5, QDate(2024, 3, 1), QDate(2024, 3, 10), At(2024, 3, 1), true},
  };
  for (const DateCase& c : cases) {
    TDateCriterion criterion{c.item, c.from, c.to};
    EXPECT_EQ(MatchesDateCriterion(c.stamp, criterion, today), c.kept) << c.what;
  }
}

TEST(FileCriteria, SizeRulesInBytesAndKilobytesWith64BitSizes) {
  constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
  struct SizeCase {
    int item;
    std::int64_t value;
    bool kilobytes;
    std::int64_t size;
    bool kept;
  };
  // 4 * 1024 * 1024 kilobytes are 4294967296 bytes, one more than an unsigned 32-bit number holds.
  // A size of 4 GiB + 1 cut to 32 bits would be 1 and pass the "не более" rule.
  const SizeCase cases[] = {
      {0, 1, true, 1024, true},                     // "не менее" 1 КБ: 1024 bytes and more
      {0, 1, true, 1023, false},
      {1, 4 * 1024 * 1024, true, 4 * kGiB, true},   // "не более" 4 GiB in kilobytes
      {1, 4 * 1024 * 1024, true, 4 * kGiB + 1, false},
      {2, 5 * kGiB, false, 5 * kGiB, true},         // "равен" beyond 32 bits
      {2, 5 * kGiB, false, 5 * kGiB - 1, false},
      {0, 0, false, 0, true},
      {1, 0, true, 1, false},
  };
  for (const SizeCase& c : cases) {
    TSizeCriterion criterion{c.item, c.value, c.kilobytes};
    EXPECT_EQ(MatchesSizeCriterion(c.size, criterion), c.kept)
        << "item " << c.item << " value " << c.value << " size " << c.size;
  }
  // A limit too large for bytes stays the largest size, not a negative one.
  EXPECT_EQ(SizeCriterionLimit({0, std::numeric_limits<std::int64_t>::max() / 512, true}),
            std::numeric_limits<std::int64_t>::max());
  // max / 512 is 2^54 - 1 kilobytes, or 2^64 - 1024 bytes. Wrapped to 64 bits that is -1024, and
  // then a file of 100 GiB would count as not less than the limit.
  EXPECT_FALSE(MatchesSizeCriterion(100 * kGiB, {0, std::numeric_limits<std::int64_t>::max() / 512, true}));
}

}  // namespace

/*
 * Decides whether a file's time or size meets a criterion by turning the criterion into bounds and
 * comparing against them, and holds the two replaceable dialog functions that fill such criteria.
 */
#include "lists/FileCriteria.h"
#include "foundation/StartState.h"

#include <limits>

std::function<bool(TDateCriterion&)> AskDateCriterion;
std::function<bool(TSizeCriterion&)> AskSizeCriterion;
const TKeptStartState kKeptForTests(AskDateCriterion, AskSizeCriterion);

namespace {

QDateTime StartOf(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

}  // namespace

bool MatchesDateCriterion(const QDateTime& stamp, const TDateCriterion& c, const QDate& today) {
  switch (c.Item) {
    case 0:
      return stamp >= StartOf(today.addDays(-7));
    case 1:
      return stamp >= StartOf(QDate(today.year(), today.month(), 1));
    case 2:
      return stamp >= StartOf(QDate(today.year(), 1, 1));
    case 3:
      return stamp >= StartOf(c.From);
    case 4:
      // The bound is the next midnight, exclusive, so with To on 5 March a file written at 23:59
      // that day still matches.
      return stamp < StartOf(c.To.addDays(1));
    default:
      // Any other Item is treated as the range; when From is later than To, nothing matches.
      return stamp >= StartOf(c.From) && stamp < StartOf(c.To.addDays(1));
  }
}

std::int64_t SizeCriterionLimit(const TSizeCriterion& c) {
  if (!c.Kilobytes) return c.Value;
  // Values are checked before multiplying, since signed overflow is undefined; beyond the range
  // the limit sticks at the largest or smallest 64-bit number.
  constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max() / 1024;
  if (c.Value > top) return std::numeric_limits<std::int64_t>::max();
  if (c.Value < -top) return std::numeric_limits<std::int64_t>::min();
  return c.Value * 1024;
}

bool MatchesSizeCriterion(std::int64_t size, const TSizeCriterion& c) {
  const std::int64_t limit = SizeCriterionLimit(c);
  switch (c.Item) {
    case 0:
      return size >= limit;
    case 1:
      return size <= limit;
    default:
      return size == limit;
  }
}

/*
 * Formats dates and times with zero-padded fields and the fixed separators, whatever the machine's
 * locale.
 */
#include "foundation/Regional.h"

#include <cstdio>

namespace Regional {

std::string ShortDate(const QDate& d) {
  // Ten characters and the closing zero fit; an invalid date, whose parts are 0, gives
  // "00.00.0000".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%04d", d.day(), DateSeparator, d.month(), DateSeparator,
                d.year());
  return buf;
}

std::string LongTime(const QTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", t.hour(), TimeSeparator, t.minute(), TimeSeparator,
                t.second());
  return buf;
}

std::string ShortTime(const QTime& t) {
  // 9:05 gives "09:05"; an invalid time, whose parts are -1, gives "-1:-1".
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%c%02d", t.hour(), TimeSeparator, t.minute());
  return buf;
}

std::string ShortDateNow() { return ShortDate(QDate::currentDate()); }
std::string LongTimeNow() { return LongTime(QTime::currentTime()); }

}  // namespace Regional

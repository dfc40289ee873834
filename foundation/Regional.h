#pragma once
// The regional settings the program writes dates, times and numbers with. They are fixed Russian
// ones, not the machine's, so protocols and files read the same on every machine.
#include <QDateTime>
#include <string>

namespace Regional {
constexpr char DateSeparator = '.';
constexpr char TimeSeparator = ':';
constexpr char DecimalSeparator = ',';
// "dd.mm.yyyy"
std::string ShortDate(const QDate& d);
// "hh:mm:ss"
std::string LongTime(const QTime& t);
// "hh:mm"
std::string ShortTime(const QTime& t);
std::string ShortDateNow();
std::string LongTimeNow();
}  // namespace Regional

#pragma once
// A small folder tree for the directory manager's tests: files with given sizes and times.
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "foundation/tests/TempTree.h"

// A local time as the file system stores it.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline void SetFileTime(const TempTree& tree, const std::string& rel, std::time_t t) {
  struct utimbuf times {t, t};
  ASSERT_EQ(::utime(tree(rel).c_str(), &times), 0) << rel;
}

// A file of size bytes written with the modification time t.
inline void WriteSized(const TempTree& tree, const std::string& rel, size_t size, std::time_t t) {
  tree.Write(rel, std::string(size, 'x'));
  SetFileTime(tree, rel, t);
}

#pragma once
// A small folder tree for the directory manager's tests: files with given sizes and times.
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "foundation/FileOpProgress.h"
#include "foundation/RunStop.h"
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

// The progress window's "Отмена" as the shell operation's sink gives it: the stop raised while
// the stopAt-th file is on.
class StopAtFile : public FileProgressSink {
 public:
  explicit StopAtFile(int stopAt) : stopAt_(stopAt) {}
  void Begin(int, bool, const std::string&, const std::string&) override {}
  void Counting(std::int64_t) override {}
  void Totals(std::int64_t, std::int64_t) override {}
  void File(const std::string&) override {
    if (++files_ == stopAt_) RequestRunStop();
  }
  void Done(std::int64_t, std::int64_t) override {}
  void End() override {}

 private:
  int stopAt_, files_ = 0;
};

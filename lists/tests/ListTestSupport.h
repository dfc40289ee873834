#pragma once
// What the list tests share: fresh lists before every test, lists filled from a table, and the
// grid shown as one text per row ("number|left mark|left item|right item|right mark").
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FileLists.h"
#include "lists/ListCommands.h"
#include "lists/ListOrder.h"
#include "foundation/EditRec.h"

using Lines = std::vector<std::string>;

class ListTest : public ::testing::Test {
 public:
  void SetUp() override {
    FileLists.reset();
    FreeEditRec();
    std::error_code ec;
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
    std::filesystem::remove(ToFsPath(ProgramFile("_tmpf.txt")), ec);
    ResultListMax = 25000;
    ListScriptLineWriter = nullptr;
    ListItemsBaseDir = nullptr;
  }
  void TearDown() override {
    FileLists.reset();
    FreeEditRec();
    ListScriptLineWriter = nullptr;
    ListItemsBaseDir = nullptr;
  }

  // A file of the test's own folder, written as raw bytes; its full name.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = Dir() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes)) << path;
    return path;
  }
  std::string ReadFile(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  std::string Dir() { return dir_.path().toStdString() + "/"; }

  // A file of the given size (sparse: nothing is written) and last-write time; its full name.
  std::string MakeFile(const std::string& name, std::int64_t size, const QDateTime& modified) {
    const std::string path = Dir() + name;
    std::error_code ec;
    std::filesystem::create_directories(ToFsPath(path).parent_path(), ec);
    { std::ofstream(ToFsPath(path), std::ios::binary); }
    std::filesystem::resize_file(ToFsPath(path), static_cast<std::uintmax_t>(size), ec);
    EXPECT_FALSE(ec) << path;
    SetModified(path, modified);
    return path;
  }
  static void SetModified(const std::string& path, const QDateTime& modified) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(modified.toSecsSinceEpoch());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    EXPECT_EQ(::utimensat(AT_FDCWD, ToFsPath(path).c_str(), times, 0), 0) << path;
  }

  // Lists of the given items and marks (a row of each vector per grid row; shorter vectors are
  // padded with empty cells).
  static TFileListModel& Fill(const Lines& left, const Lines& right = {}, const Lines& leftMarks = {},
                              const Lines& rightMarks = {}) {
    TFileListModel& m = EnsureFileLists();
    size_t rows = std::max({left.size(), right.size(), leftMarks.size(), rightMarks.size()});
    m.Grid.Cells.resize(1);
    m.EnsureRows(static_cast<int>(rows) + 2);
    auto at = [](const Lines& v, size_t i) { return i < v.size() ? v[i] : std::string(); };
    for (size_t i = 0; i < rows; ++i) {
      auto& row = m.Grid.Cells[i + 1];
      row[ListColLeftMark] = at(leftMarks, i);
      row[ListColLeftItem] = at(left, i);
      row[ListColRightItem] = at(right, i);
      row[ListColRightMark] = at(rightMarks, i);
    }
    m.TrimTrailingRows();
    m.Refresh();
    return m;
  }

  // The data rows of the grid, one text each.
  static Lines Dump() {
    Lines out;
    if (!FileLists) return out;
    for (int r = 1; r < FileLists->RowCount(); ++r) {
      std::string row;
      for (int c = 0; c < ListColCount; ++c) row += (c ? "|" : "") + FileLists->Cell(r, c);
      out.push_back(row);
    }
    return out;
  }

  static Lines Items(int side) { return FileLists ? FileLists->Items(side) : Lines{}; }

 private:
  QTemporaryDir dir_;
};

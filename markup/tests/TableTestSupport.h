#pragma once
// Shared by the table tests: a temporary folder for files written and read as raw bytes, the
// fixtures of tests/data, and a text dump of a table model.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TestsHand.h"
#include "markup/TableModel.h"

class TableFolder {
 public:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  // A fixture of the test's own, also where the program's window calls the test back.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const TByTheTestsHand hand;
    std::ofstream out(ToFsPath(Path(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << name;
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(Path(name), bytes)) << name;
    return bytes;
  }

 private:
  QTemporaryDir dir_;
};

inline std::string Fixture(const std::string& name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

inline std::string FixtureBytes(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(Fixture(name), bytes)) << name;
  return bytes;
}

// The cells of the visible grid, a row a line, cells separated by "|".
inline std::string GridDump(const TTableModel& t) {
  std::string out;
  for (int r = 0; r < t.RowCount(); ++r) {
    for (int c = 0; c < t.ColCount(); ++c) out += (c ? "|" : "") + t.Cell(c, r);
    out += "\n";
  }
  return out;
}

// The table as its file keeps it: sizes, margins, options, title, widths, heights and cells.
inline std::string ModelDump(const TTableModel& t) {
  std::string out = std::to_string(t.ColCount()) + "x" + std::to_string(t.RowCount()) + " fixed " +
                    std::to_string(t.FixedCols()) + "," + std::to_string(t.FixedRows()) + " margins " +
                    std::to_string(t.OffsLeft()) + "," + std::to_string(t.OffsRight()) + "," +
                    std::to_string(t.OffsTop()) + "," + std::to_string(t.OffsDown()) + "\nflags ";
  for (int k = 0; k < TableFlagCount; ++k) out += t.Flag(static_cast<TableFlag>(k)) ? "1" : "0";
  out += "\ntitle " + t.TitleText() + "\nwidths";
  for (int c = 0; c < t.ColCount(); ++c) out += " " + std::to_string(t.ColWidth(c));
  out += "\nheights";
  for (int r = 0; r < t.RowCount(); ++r) out += " " + std::to_string(t.RowHeight(r));
  return out + "\n" + GridDump(t);
}

// ModelDump and what lies beyond the counts: the widths, heights and cells of all 100 places,
// which show again when the table grows.
inline std::string WholeTableDump(const TTableModel& t) {
  std::string out = ModelDump(t) + "all widths";
  for (int k = 0; k < TTableModel::MaxCount; ++k) out += " " + std::to_string(t.ColWidth(k));
  out += "\nall heights";
  for (int k = 0; k < TTableModel::MaxCount; ++k) out += " " + std::to_string(t.RowHeight(k));
  for (int c = 0; c < TTableModel::MaxCount; ++c)
    for (int r = 0; r < TTableModel::MaxCount; ++r)
      if (!t.Cell(c, r).empty()) out += "\n" + std::to_string(c) + "," + std::to_string(r) + ">" + t.Cell(c, r);
  return out;
}

// Empty when the two dumps are equal, else the first line where they part, numbered from 1
// (a dump of the whole table is too long to read in a failure).
inline std::string DumpDifference(const std::string& got, const std::string& want) {
  if (got == want) return std::string();
  size_t line = 1, start = 0;
  for (size_t i = 0; i < got.size() && i < want.size() && got[i] == want[i]; ++i)
    if (got[i] == '\n') {
      ++line;
      start = i + 1;
    }
  const auto rest = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return "line " + std::to_string(line) + ": got \"" + rest(got) + "\", want \"" + rest(want) + "\"";
}

// Fills the grid from a dump as GridDump writes it (the counts follow the dump).
inline void FillGrid(TTableModel& t, const std::vector<std::vector<std::string>>& rows) {
  t.SetRowCount(static_cast<int>(rows.size()));
  t.SetColCount(static_cast<int>(rows.front().size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) t.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
}

// Runs /usr/bin/python3 on a script (Windows-1251, as the test's literals are) with arguments;
// its standard output (UTF-8). A missing Python or openpyxl fails the test.
inline std::string Python(const std::string& script, const QStringList& args = {}) {
  QProcess p;
  QStringList all{QStringLiteral("-c"), ToQt(script)};
  all += args;
  p.start(QStringLiteral("/usr/bin/python3"), all);
  EXPECT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

// The table of writers as the test programs hold it (foundation/testing/WritersTable.h): a call of
// the program's to an entry of the door that replaces or removes a file needs a row, and a row
// that says its function asks needs the door's question about that very file answered "Да" before
// a file standing there goes. Here the split of a file into parts is driven with the table changed
// for the split's part writer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempTree.h"
#include "foundation/FileSplitJoin.h"
#include "foundation/IniFile.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/WritersTable.h"

namespace {

class WritersTableTest : public FileOpsTest {};

// The table with the split's part writer's row taken out, or given another.
std::vector<TCallerRow> RowsWithPartWriter(const char* row) {
  std::vector<TCallerRow> rows;
  for (const TCallerRow& r : CallerRows())
    if (!RowNames(r, "foundation/FileSplitJoin.cpp: CommitOrRaise")) rows.push_back(r);
  if (row) rows.push_back({"foundation/FileSplitJoin.cpp", "CommitOrRaise", row});
  return rows;
}

TEST_F(WritersTableTest, ACallOfTheProgramsWithNoRowFailsTheTestThatMadeIt) {
  tree.Write("in.bin", "0123456789");
  tree.Mkdir("out");
  const TRowsInUse rows(RowsWithPartWriter(nullptr));
  // (The statement the failure is looked for in takes no local names.)
  static std::string input, out;
  input = tree("in.bin");
  out = tree("out/");
  EXPECT_NONFATAL_FAILURE(SplitFileBySizes(input, out, "p", "bin", "5"), "foundation/FileSplitJoin.cpp: CommitOrRaise");
}

TEST_F(WritersTableTest, AFileThatStoodGoesOnlyAfterTheDoorsQuestionWhereTheRowSaysItAsks) {
  tree.Write("in.bin", "0123456789");
  // A part over a file that stands, after the user's "Да": the split's row as it is holds.
  tree.Write("out/p1.bin", "the user's file");
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(SplitFileBySizes(tree("in.bin"), tree("out/"), "p", "bin", "5"), 2);
  EXPECT_EQ(tree.Read("out/p1.bin"), "01234");
  // New parts need no question.
  tree.Mkdir("new");
  EXPECT_EQ(SplitFileBySizes(tree("in.bin"), tree("new/"), "p", "bin", "5"), 2);
  // A row that says its function asks, where the door put no question about the file: the
  // settings file written over as the program's own (TIniFile::UpdateFile) stands for a writer
  // that forgot to ask.
  const TRowsInUse rows([] {
    std::vector<TCallerRow> r;
    for (const TCallerRow& row : CallerRows())
      if (!RowNames(row, "foundation/IniFile.cpp: TIniFile::UpdateFile")) r.push_back(row);
    r.push_back({"foundation/IniFile.cpp", "TIniFile::UpdateFile", "asks: a row that says so"});
    return r;
  }());
  static std::string ini;
  ini = tree("settings.ini");
  TIniFile(ini).WriteString("Main", "Key", "1");  // a new file: nothing stood there
  EXPECT_NONFATAL_FAILURE(TIniFile(ini).WriteString("Main", "Key", "2"), "no question of the door's about it");
}

}  // namespace

// The archive file and the cell file: exact bytes written, the same cells read back, and the
// cell operations that grow the archive instead of failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ArchiveFile.h"
#include "foundation/SharedState.h"
#include "foundation/tests/TempTree.h"

namespace {

using Cells = std::vector<std::string>;

TEST(ArchiveFile, CellsWrittenAndReadBackByteForByte) {
  struct Case {
    Cells cells;
    std::string bytes;
  };
  const Case cases[] = {
      {{"a\r\nb"}, "a#13#10b\r\n"},                          // a CR LF pair is encoded
      {{"x\ny", "p\rq"}, "x\ny\r\np\rq\r\n"},                // a lone LF or CR is written as it is
      {{"", "", "три"}, "\r\n\r\nтри\r\n"},                  // empty cells are empty lines
      {{"a\r\n\r\n", "\r\nb\rc\n"}, "a#13#10#13#10\r\n#13#10b#13c#10\r\n"},  // every CR and LF of such a cell
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveFileText(c.cells), c.bytes);
    EXPECT_EQ(ArchiveFileCells(c.bytes), c.cells) << c.bytes;
  }
  // A file written elsewhere: a Linux text file ends its lines at LF, a last line without its
  // end is a cell.
  EXPECT_EQ(ArchiveFileCells("один\nдва\n"), (Cells{"один", "два"}));
  EXPECT_EQ(ArchiveFileCells("a\r\nb"), (Cells{"a", "b"}));
}

TEST(ArchiveFile, ACellFileJoinsItsLines) {
  EXPECT_EQ(ArchiveCellFileText("a\r\nb"), "a#13#10b\r\n");
  EXPECT_EQ(ArchiveCellFileText("plain"), "plain\r\n");
  EXPECT_EQ(ArchiveCellOfFile("ab\r\ncd\r\n"), "abcd");
  EXPECT_EQ(ArchiveCellOfFile("a#13\r\n#10b\r\n"), "a\r\nb");  // decoded after the join
  EXPECT_EQ(ArchiveCellOfFile(""), "");
}

TEST(ArchiveFile, FilesReplacedWholeAndReadBack) {
  TempTree tree;
  const std::string file = tree("a.arh");
  tree.Write("a.arh", "old\r\n");
  const Cells cells = {"1", "два\r\nстроки", ""};
  ASSERT_TRUE(SaveArchiveFile(file, cells));
  EXPECT_EQ(tree.Read("a.arh"), "1\r\nдва#13#10строки\r\n\r\n");
  Cells back;
  ASSERT_TRUE(LoadArchiveFile(file, back));
  EXPECT_EQ(back, cells);
  std::string cell;
  ASSERT_TRUE(SaveArchiveCellFile(tree("c.txt"), "x\r\ny"));
  ASSERT_TRUE(LoadArchiveCellFile(tree("c.txt"), cell));
  EXPECT_EQ(cell, "x\r\ny");
  EXPECT_FALSE(LoadArchiveFile(tree("none.arh"), back));
  EXPECT_FALSE(SaveArchiveFile(tree("no/such/dir/a.arh"), cells));
}

TEST(ArchiveFile, CellOperationsGrowTheArchive) {
  struct Case {
    const char* what;
    void (*op)();
    Cells after;
  };
  const Case cases[] = {
      {"clear 2", [] { ClearArchiveCell(2); }, {"a", "", "c"}},
      {"clear 5", [] { ClearArchiveCell(5); }, {"a", "b", "c", "", ""}},
      {"insert 1", [] { InsertArchiveCell(1); }, {"", "a", "b", "c"}},
      {"insert 4", [] { InsertArchiveCell(4); }, {"a", "b", "c", ""}},
      {"insert 6", [] { InsertArchiveCell(6); }, {"a", "b", "c", "", "", ""}},
      {"delete 2", [] { DeleteArchiveCell(2); }, {"a", "c"}},
      {"delete 5", [] { DeleteArchiveCell(5); }, {"a", "b", "c", ""}},
      {"set 4", [] { SetArchiveCell(4, "d"); }, {"a", "b", "c", "d"}},
      {"set 0", [] { SetArchiveCell(0, "d"); }, {"a", "b", "c"}},
      {"delete -1", [] { DeleteArchiveCell(-1); }, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SetArchiveCellTexts({"a", "b", "c"});
    c.op();
    EXPECT_EQ(ArchiveCellTexts(), c.after) << c.what;
  }
  ArchiveCells.Clear();
}

}  // namespace

// The archive window's work without the window: the grid keys, and the archive commands of a
// script replayed through the interpreter, which act on the archive of cells (files, list rows,
// the clipboard, and cells beyond the archive, which grow it).
#include "pageblock/ArchiveWork.h"

#include <gtest/gtest.h>

#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "foundation/ArchiveFile.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"

namespace {

using Cells = std::vector<std::string>;

TEST(ArchiveGrid, KeysOnTheCellNumber) {
  struct Case {
    const char* what;
    int number;
    int key;  // 0 Enter, 1 Alt+Ins, 2 Alt+Del
    Cells before, after;
    int numberAfter;
  };
  const Case cases[] = {
      {"Enter adds a row", 2, 0, {"a", "b"}, {"a", "b", ""}, 2},
      {"Enter beyond the grid adds rows up to the number", 5, 0, {"a", "b"}, {"a", "b", "", "", ""}, 5},
      {"Alt+Ins before the row", 1, 1, {"a", "b"}, {"", "a", "b"}, 1},
      {"Alt+Ins beyond the grid does nothing", 4, 1, {"a", "b"}, {"a", "b"}, 4},
      {"Alt+Del moves the rows up", 1, 2, {"a", "b", "c"}, {"b", "c"}, 1},
      {"Alt+Del of the last row keeps the number inside", 3, 2, {"a", "b", "c"}, {"a", "b"}, 2},
      {"Alt+Del of the only row empties it", 1, 2, {"a"}, {""}, 0},
      {"Alt+Del beyond the grid does nothing", 7, 2, {"a"}, {"a"}, 7},
  };
  for (const Case& c : cases) {
    TArchiveGrid g;
    g.Fill(c.before);
    int number = c.number;
    if (c.key == 0) g.Enter(number);
    if (c.key == 1) g.Insert(number);
    // Delete hands back the number to show next, so its result replaces the old one: deleting row
    // 3 of 3 gives 2, deleting the only row gives 0, and a number beyond the grid comes back
    // unchanged.
    if (c.key == 2) number = g.Delete(number);
    std::vector<std::string> rows;
    // Grid rows count from 1, unlike ArchiveCells, whose first cell has index 0.
    for (int r = 1; r <= g.RowCount(); ++r) rows.push_back(g.Row(r));
    EXPECT_EQ(rows, c.after) << c.what;
    EXPECT_EQ(number, c.numberAfter) << c.what;
  }
  // One empty row is an empty archive.
  TArchiveGrid g;
  // A grid that was never filled already reports no cells, while filling it with an empty list
  // still leaves one row to type into.
  EXPECT_TRUE(g.Cells().empty());
  g.Fill({});
  EXPECT_EQ(g.RowCount(), 1);
}

class ArchiveReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    // Handlers are process-wide, so those left by another test are dropped before the archive ones
    // are registered below.
    ScriptHandlers().clear();
    ClearScriptArgs();
    ScriptStopRequest = ScriptProtocolOn = false;
    RegisterArchiveScriptHandlers();
    ScriptFileName = tree("script.txt");
    WriteScriptProtocol("script.txt", true);
    SideLists = {};
    CurrentListRow = 0;
    TestUi().Clear();
    TestUi().clipboard.clear();
  }
  void TearDown() override {
    // The cells and side lists are globals that outlive the fixture, so they are emptied here to
    // keep them out of the next test.
    ArchiveCells.Clear();
    SideLists = {};
  }
  // Wraps the commands in the archive section's header and the end-of-script line, runs them in
  // order through the interpreter and returns how the script ended. Archive contents carry over
  // from one call to the next within a test.
  TScriptEnd Replay(const std::vector<std::string>& commands) {
    std::vector<std::string> lines = {"#[РАБОТА С АРХИВОМ] {1}"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    lines.push_back("#[КОНЕЦ СЦЕНАРИЯ]");
    return RunScriptLines("sbScript", lines, host);
  }
  TempTree tree;
  TScriptHost host;
};

TEST_F(ArchiveReplayTest, FilesAndCellsSavedAndLoaded) {
  SetArchiveCellTexts({"один", "два\r\nстроки", ""});
  const std::string file = tree("a.arh"), cell = tree("c.txt");
  EXPECT_EQ(Replay({">СОХРАНИТЬ АРХИВ: " + file + ",0", ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: " + cell + ",0,2",
                    ">ОЧИСТИТЬ АРХИВ", ">ЗАГРУЗИТЬ ЯЧЕЙКУ АРХИВА: " + cell + ",0,4"}),
            TScriptEnd::Ended);
  // Each cell takes one line of the file, so a line break inside a cell is written as #13#10, and
  // the empty third cell is still kept as a bare line end.
  EXPECT_EQ(tree.Read("a.arh"), "один\r\nдва#13#10строки\r\n\r\n");
  EXPECT_EQ(tree.Read("c.txt"), "два#13#10строки\r\n");
  // Cell 4 of an empty archive: the archive grows to it.
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"", "", "", "два\r\nстроки"}));
  // Loading replaces the whole archive: the four cells left by the first script become the three
  // of the file, trailing empty cell included.
  EXPECT_EQ(Replay({">ЗАГРУЗИТЬ АРХИВ: " + file + ",0"}), TScriptEnd::Ended);
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"один", "два\r\nстроки", ""}));
}

TEST_F(ArchiveReplayTest, CellCommandsBeyondTheArchiveGrowIt) {
  SetArchiveCellTexts({"a", "b"});
  // Step by step from a, b: editing cell 4 gives a, b, empty, text; inserting at 1 puts an empty
  // cell in front; deleting cell 3 removes b; adding appends a fifth cell; clearing cell 7 grows
  // the archive to seven.
  EXPECT_EQ(Replay({">ОТРЕДАКТИРОВАТЬ ЯЧЕЙКУ АРХИВА: 4,x, y#13#10z", ">ВСТАВИТЬ ЯЧЕЙКУ В АРХИВ: 1",
                    ">УДАЛИТЬ ЯЧЕЙКУ ИЗ АРХИВА: 3", ">ДОБАВИТЬ ЯЧЕЙКУ В АРХИВ", ">ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА: 7"}),
            TScriptEnd::Ended);
  // The text after the cell's comma is the cell's text, commas and all.
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"", "a", "", "x, y\r\nz", "", "", ""}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(ArchiveReplayTest, ListRowsAndTheClipboard) {
  const std::string left = tree("left.arh"), right = tree("right.txt");
  SideLists.Exists = true;
  SideLists.Left = {tree("x"), left};
  SideLists.Right = {right};
  // Row -1 in a command stands for this current row, so LeftList,-1 picks the second left file,
  // while RightList,1 names its row outright.
  CurrentListRow = 2;
  SetArchiveCellTexts({"p", "q\r\nr"});
  EXPECT_EQ(Replay({">СОХРАНИТЬ АРХИВ: LeftList,-1", ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: RightList,1,2",
                    ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: Clipboard,0,2"}),
            TScriptEnd::Ended);
  EXPECT_EQ(tree.Read("left.arh"), "p\r\nq#13#10r\r\n");
  EXPECT_EQ(tree.Read("right.txt"), "q#13#10r\r\n");
  // Cell 2 on the clipboard: exactly its encoded text.
  EXPECT_EQ(TestUi().clipboard, "q#13#10r");
  TestUi().clipboard = "из\r\nбуфера";
  EXPECT_EQ(Replay({">ЗАГРУЗИТЬ ЯЧЕЙКУ АРХИВА: clipboard,0,1"}), TScriptEnd::Ended);
  // A raw line break in the loaded text is dropped and its lines are joined; only the encoded
  // #13#10 becomes a break within a cell. The lower-case list name is accepted too.
  EXPECT_EQ(ArchiveCells[0], "избуфера");
  // A row that names no file writes nothing and stops the script with its message.
  CurrentListRow = 0;
  EXPECT_EQ(Replay({">СОХРАНИТЬ АРХИВ: LeftList,-1", ">СОХРАНИТЬ АРХИВ: RightList,5"}), TScriptEnd::Stopped);
  // The check is fatal because front() on an empty list would be undefined behaviour.
  ASSERT_FALSE(TestUi().Texts("message").empty());
  EXPECT_EQ(TestUi().Texts("message").front(), "Не задан файл архива\r\nLeftList,-1");
}

}  // namespace

/*
 * Applies editing keys, cell edits and mark toggles to the two-list grid and checks what undo and
 * redo make of them. FileLists holds the grid and the selection, while EDR holds the history, so
 * loops over cases reset both before they fill the lists. A key or a recorded cell edit adds a
 * step, UndoListEdit and RedoListEdit walk over the steps, and Dump() gives the grid as text for
 * comparison. ResultListMax limits how much history is kept.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "lists/ListEditing.h"

namespace {

using ListEditing = ListTest;

// The lists every key case starts from: five left items, three right items, marks in both.
void FillStart() {
  ListTest::Fill({"L1", "L2", "L3", "L4", "L5"}, {"R1", "R2", "R3"}, {"*", "", "*", "", "*"}, {"", "*", "*"});
}
// One string per grid row: number, left mark, left item, right item, right mark. Row 2 has no left
// mark but a right one, hence "2||L2|R2|*". The closing "||||" is the empty row that ends the
// grid.
const Lines kStart = {"1|*|L1|R1|", "2||L2|R2|*", "3|*|L3|R3|*", "4||L4||", "5|*|L5||", "||||"};
// The same without marks: cell keys clear every mark, and their undo brings none back.
const Lines kStartUnmarked = {"1||L1|R1|", "2||L2|R2|", "3||L3|R3|", "4||L4||", "5||L5||", "||||"};

int Counter(int side) { return side == 0 ? LeftListRowCount : RightListRowCount; }

TEST_F(ListEditing, EveryKeyUndoesAndRedoes) {
  // row and anchor are the two ends of the selection in either order, and an anchor of -1 means a
  // single row. afterUndo is separate from the start because undoing a cell key does not bring the
  // marks back.
  struct Case {
    const char* what;
    TListKey key;
    int row;
    int anchor;
    int side;
    Lines after;
    Lines afterUndo;
  };
  // The Alt keys move whole rows, so side does not matter to them: row 4 with anchor 2 removes
  // rows 2 to 4 from both lists and L5 becomes row 2. The Shift+Alt keys shift only the column
  // named by side: two cells inserted at row 2 on the left push L2 to row 4, while R2 stays in row
  // 2.
  const Case cases[] = {
      {"Enter adds a row at the end", TListKey::Enter, 2, -1, 0,
       {"1|*|L1|R1|", "2||L2|R2|*", "3|*|L3|R3|*", "4||L4||", "5|*|L5||", "6||||", "||||"}, kStart},
      {"Alt+Ins on two selected rows", TListKey::AltIns, 2, 3, 0,
       {"1|*|L1|R1|", "2||||", "3||||", "4||L2|R2|*", "5|*|L3|R3|*", "6||L4||", "7|*|L5||", "||||"}, kStart},
      {"Alt+Del on three rows selected upwards, empty marks between", TListKey::AltDel, 4, 2, 0,
       {"1|*|L1|R1|", "2|*|L5||", "||||"}, kStart},
      {"Alt+Del on the last item", TListKey::AltDel, 5, -1, 0,
       {"1|*|L1|R1|", "2||L2|R2|*", "3|*|L3|R3|*", "4||L4||", "||||"}, kStart},
      {"Alt+Del on the first row", TListKey::AltDel, 1, -1, 1,
       {"1||L2|R2|*", "2|*|L3|R3|*", "3||L4||", "4|*|L5||", "||||"}, kStart},
      {"Shift+Alt+Ins on the left list, two rows", TListKey::ShiftAltIns, 2, 3, 0,
       {"1||L1|R1|", "2|||R2|", "3|||R3|", "4||L2||", "5||L3||", "6||L4||", "7||L5||", "||||"}, kStartUnmarked},
      {"Shift+Alt+Del on the left list, two rows", TListKey::ShiftAltDel, 3, 2, 0,
       {"1||L1|R1|", "2||L4|R2|", "3||L5|R3|", "||||"}, kStartUnmarked},
      {"Shift+Alt+Del on the right list", TListKey::ShiftAltDel, 1, -1, 1,
       {"1||L1|R2|", "2||L2|R3|", "3||L3||", "4||L4||", "5||L5||", "||||"}, kStartUnmarked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileLists.reset();
    // The history is not part of FileLists. Left alone, the step of the previous case would keep
    // CanUndoListEdit true after the undo below.
    FreeEditRec();
    FillStart();
    ASSERT_EQ(Dump(), kStart);
    FileLists->Grid.Row = c.row;
    FileLists->Anchor = c.anchor;
    FileLists->SelectRightList = c.side;
    ASSERT_TRUE(ApplyListKey(c.key));
    EXPECT_EQ(Dump(), c.after);
    // Kept so that the counters after the redo can be compared with those after the key itself.
    const int left = LeftListRowCount;
    const int right = RightListRowCount;
    EXPECT_EQ(left, FileLists->LastItemRow(0) + 2);
    EXPECT_EQ(right, FileLists->LastItemRow(1) + 2);
    EXPECT_TRUE(CanUndoListEdit());
    EXPECT_FALSE(CanRedoListEdit());

    ASSERT_TRUE(UndoListEdit());
    EXPECT_EQ(Dump(), c.afterUndo);
    // Each counter is the row of the last item plus 2: five left items give 7, three right items
    // give 5.
    EXPECT_EQ(Counter(0), 7);
    EXPECT_EQ(Counter(1), 5);
    EXPECT_FALSE(CanUndoListEdit());
    EXPECT_TRUE(CanRedoListEdit());

    ASSERT_TRUE(RedoListEdit());
    EXPECT_EQ(Dump(), c.after);
    EXPECT_EQ(Counter(0), left);
    EXPECT_EQ(Counter(1), right);
    EXPECT_TRUE(CanUndoListEdit());
    EXPECT_FALSE(CanRedoListEdit());
  }
}

TEST_F(ListEditing, KeysThatChangeNothingRecordNothing) {
  FillStart();
  FileLists->Grid.Row = FileLists->LastRow();  // the trailing empty row
  EXPECT_FALSE(ApplyListKey(TListKey::AltDel));
  EXPECT_EQ(Dump(), kStart);
  EXPECT_FALSE(CanUndoListEdit());
  // A double click on a mark toggles it without a step.
  ToggleListMark(1, ListColRightMark);
  EXPECT_EQ(FileLists->Cell(1, ListColRightMark), "*");
  ToggleListMark(1, ListColRightMark);
  EXPECT_EQ(FileLists->Cell(1, ListColRightMark), "");
  ToggleListMark(1, ListColLeftItem);  // not a mark cell
  EXPECT_EQ(FileLists->Cell(1, ListColLeftItem), "L1");
  EXPECT_FALSE(CanUndoListEdit());
}

TEST_F(ListEditing, ACellEditIsOneStep) {
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    FileLists.reset();
    FreeEditRec();
    FillStart();
    const int col = TFileListModel::ItemCol(side);
    // Read before the first SetCell, since the cell no longer holds the old text when the step is
    // recorded.
    const std::string old = FileLists->Cell(2, col);
    // The in-place editor writes every change through; the step is recorded when it leaves.
    FileLists->SetCell(2, col, "t");
    FileLists->SetCell(2, col, "typed");
    RecordListCellEdit(2, col, old);
    // Row and side are moved away on purpose, so the checks below show that undo brings the
    // selection back to the edited cell.
    FileLists->Grid.Row = 5;
    FileLists->SelectRightList = 1 - side;
    ASSERT_TRUE(UndoListEdit());
    EXPECT_EQ(FileLists->Cell(2, col), old);
    EXPECT_EQ(FileLists->Grid.Row, 2);
    EXPECT_EQ(FileLists->Grid.Col, col);
    EXPECT_EQ(FileLists->SelectRightList, side);
    ASSERT_TRUE(RedoListEdit());
    EXPECT_EQ(FileLists->Cell(2, col), "typed");
    // Leaving a cell unchanged records nothing.
    RecordListCellEdit(3, col, FileLists->Cell(3, col));
    // Had the unchanged cell been recorded, this undo would take back that step and the real edit
    // would still be undoable.
    ASSERT_TRUE(UndoListEdit());
    EXPECT_FALSE(CanUndoListEdit());
  }
}

TEST_F(ListEditing, UndoRedoWalkAndANewStepDropsTheRedoSteps) {
  FillStart();
  FileLists->Grid.Row = 1;
  ASSERT_TRUE(ApplyListKey(TListKey::AltDel));  // L1 gone
  FileLists->Grid.Row = 1;
  ASSERT_TRUE(ApplyListKey(TListKey::AltDel));  // L2 gone
  ASSERT_TRUE(UndoListEdit());
  ASSERT_TRUE(UndoListEdit());
  EXPECT_EQ(Dump(), kStart);
  EXPECT_FALSE(UndoListEdit());
  ASSERT_TRUE(RedoListEdit());
  EXPECT_EQ(Items(0), (Lines{"L2", "L3", "L4", "L5"}));
  // A new change after an undo: the undone step can no longer be redone.
  FileLists->Grid.Row = 4;
  ASSERT_TRUE(ApplyListKey(TListKey::AltDel));
  EXPECT_FALSE(CanRedoListEdit());
  EXPECT_EQ(Items(0), (Lines{"L2", "L3", "L4"}));
  ASSERT_TRUE(UndoListEdit());
  ASSERT_TRUE(UndoListEdit());
  EXPECT_EQ(Dump(), kStart);
}

// Steps of the given sizes (texts + 28) recorded one after the other under a budget: how many
// stay, and the oldest of them.
TEST_F(ListEditing, TheBudgetDropsTheOlderHalf) {
  struct Case {
    const char* what;
    int budget;
    std::vector<int> sizes;
    size_t kept;
  };
  // In the first case 1100 exceeds 1000, the five oldest steps go and 600 remains. In the third,
  // 400 plus 200 makes 600; dropping two steps leaves 400, which is not below the budget, so one
  // more goes and a 100 and the 200 stay.
  const Case cases[] = {
      {"ten steps fill the budget, the eleventh halves them", 1000, std::vector<int>(11, 100), 6},
      {"a full budget is not exceeded", 1000, std::vector<int>(10, 100), 10},
      {"halving goes on while the total is not below the budget", 400, {100, 100, 100, 100, 200}, 2},
      {"steps of 108 under 100 keep one", 100, {108, 108, 108}, 1},
      {"a step larger than the whole budget is still kept", 50, {100, 2000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeEditRec();
    ResultListMax = c.budget;
    // The last argument numbers the steps from 1, which lets the check on Row tell which step is
    // the newest.
    for (size_t i = 0; i < c.sizes.size(); ++i)
      PushUpdateHistory(std::string(static_cast<size_t>(c.sizes[i] - 28), 'x'), "", 1, false, false,
                        static_cast<int>(i) + 1);
    ASSERT_NE(EDR, nullptr);
    EXPECT_EQ(EDR->UndoHistory.size(), c.kept);
    // UndoPos is the index of the step that the next undo takes back, so with nothing undone it
    // points at the last one kept.
    EXPECT_EQ(EDR->UndoPos, static_cast<int>(c.kept) - 1);
    // The newest step is the last one recorded.
    EXPECT_EQ(EDR->UndoHistory.back()->Row, static_cast<int>(c.sizes.size()));
  }
}

TEST_F(ListEditing, UndoAfterTheBudgetStopsAtTheOldestKeptStep) {
  ResultListMax = 1000;
  // Values of 36 characters: every edit is a step of 36 + 36 + 28 = 100.
  auto value = [](int k) {
    std::string s = "v" + std::to_string(k) + ".";
    // Padding with dots gives each value the same length, whether k has one digit or two.
    s.resize(36, '.');
    return s;
  };
  Fill({value(0)});
  for (int k = 1; k <= 11; ++k) {
    const std::string old = FileLists->Cell(1, ListColLeftItem);
    FileLists->SetCell(1, ListColLeftItem, value(k));
    RecordListCellEdit(1, ListColLeftItem, old);
  }
  // The eleventh edit dropped the first five.
  int undone = 0;
  while (UndoListEdit()) ++undone;
  EXPECT_EQ(undone, 6);
  EXPECT_EQ(FileLists->Cell(1, ListColLeftItem), value(5));
}

TEST_F(ListEditing, TheHistoryGoesWithTheRunRecord) {
  FillStart();
  FileLists->Grid.Row = 2;
  ASSERT_TRUE(ApplyListKey(TListKey::AltDel));
  const Lines after = Dump();
  // A new run record begins with an empty history, while the grid keeps the deletion already made.
  CreateEditRec();  // an editing run starts
  EXPECT_FALSE(CanUndoListEdit());
  EXPECT_FALSE(UndoListEdit());
  EXPECT_EQ(Dump(), after);
  FreeEditRec();  // and ends
  EXPECT_FALSE(UndoListEdit());
  // The next change starts a history again, creating a run record.
  FileLists->Grid.Row = 1;
  ASSERT_TRUE(ApplyListKey(TListKey::AltIns));
  ASSERT_NE(EDR, nullptr);
  ASSERT_TRUE(UndoListEdit());
  // The undo takes back the inserted row only. The earlier deletion stays, because its step went
  // with the old record.
  EXPECT_EQ(Dump(), after);
}

TEST_F(ListEditing, NoStepWhileAScriptRuns) {
  FillStart();
  // The key still changes the lists while a script runs; only the recording of a step is left out.
  ScriptRunning = true;
  FileLists->Grid.Row = 1;
  ASSERT_TRUE(ApplyListKey(TListKey::AltDel));
  EXPECT_EQ(Items(0).front(), "L2");
  EXPECT_FALSE(CanUndoListEdit());
}

TEST_F(ListEditing, RowCopyAndPasteKeys) {
  FillStart();
  FileLists->Grid.Row = 2;
  ASSERT_TRUE(ApplyListKey(TListKey::CtrlC));
  // One line per cell, empty cells included, so a paste can tell the columns apart by position.
  EXPECT_EQ(TestUi().clipboard, "\r\n\r\nL2\r\nR2\r\n*\r\n");
  FileLists->Grid.Row = 4;
  ASSERT_TRUE(ApplyListKey(TListKey::CtrlV));
  // The paste overwrites row 4, replacing L4, and the row keeps its own number. Index 3 is row 4,
  // as Dump() counts from 0.
  EXPECT_EQ(Dump()[3], "4||L2|R2|*");
  // The right list now reaches row 4, and 4 plus 2 gives 6.
  EXPECT_EQ(RightListRowCount, 6);
  TestUi().clipboard.clear();
  EXPECT_FALSE(ApplyListKey(TListKey::CtrlV));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Буфер вставки пуст"});
}

}  // namespace

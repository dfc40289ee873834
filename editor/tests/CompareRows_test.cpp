// The row steppers of the comparison windows: text rows within and across lines (a line's rows
// as RowsOfLine counts them), the last row, and the fixed rows of a binary window.
#include <gtest/gtest.h>

#include "editor/CompareRows.h"

namespace {

TEST(CompareRows, TextRowsWithinAndAcrossLines) {
  TPieceChain chain;
  // Width 4: line 1 takes rows 1-3, line 2 (exactly 4 characters and CR LF) one row, line 3
  // (4 characters and a lone LF) two rows, the LF alone on the second.
  chain.SetText("abcdefghij\r\nwxyz\r\n1234\nq", 0, 4);
  chain.IndexAll();
  ASSERT_EQ(chain.RowCount(), 7);
  TCompareRowPos pos;
  ResetCompareRowPos(chain, pos);
  struct Step {
    std::int64_t line, row;
    TPos column, offset;
  } expected[] = {{1, 2, 5, 4}, {1, 3, 9, 8}, {2, 4, 1, 12}, {3, 5, 1, 18}, {3, 6, 5, 22}, {4, 7, 1, 23}};
  for (const Step& s : expected) {
    ASSERT_TRUE(StepDisplayPosition(chain, 4, pos));
    EXPECT_EQ(pos.Line, s.line);
    EXPECT_EQ(pos.Row, s.row);
    EXPECT_EQ(pos.Column, s.column);
    EXPECT_EQ(pos.Offset(), s.offset);
  }
  EXPECT_FALSE(StepDisplayPosition(chain, 4, pos));
  EXPECT_EQ(pos.Row, 7);
  // Back again row by row to the start.
  for (int i = 6; i >= 1; --i) {
    ASSERT_TRUE(StepDisplayPositionBack(chain, 4, pos));
    EXPECT_EQ(pos.Row, i);
  }
  EXPECT_EQ(pos.Column, 1);
  EXPECT_FALSE(StepDisplayPositionBack(chain, 4, pos));
  // The last row of the last line, and a line's first row.
  MapWrappedColumn(chain, 4, pos);
  EXPECT_EQ(pos.Line, 4);
  EXPECT_EQ(pos.Row, 7);
  ASSERT_TRUE(SetPositionToLine(chain, 4, pos, 3));
  EXPECT_EQ(pos.Row, 5);
  EXPECT_FALSE(SetPositionToLine(chain, 4, pos, 5));
}

TEST(CompareRows, BinaryRows) {
  EXPECT_EQ(BinaryRowCount(10, 4), 3);
  EXPECT_EQ(BinaryRowCount(8, 4), 2);
  TCompareRowPos pos;
  EXPECT_EQ(AdvanceWrappedPosition(10, 4, pos, 5), 2);  // stops on the last row
  EXPECT_EQ(pos.Row, 3);
  EXPECT_EQ(pos.Offset(), 8);
  RetreatWrappedPosition(4, pos, 5);  // back 5 bytes: byte 3, row 1
  EXPECT_EQ(pos.Row, 1);
  EXPECT_EQ(pos.Offset(), 0);
  EXPECT_FALSE(RetreatCompareRow(4, pos));
  AdvanceWrappedPosition(10, 4, pos, 1);
  ASSERT_TRUE(RetreatCompareRow(4, pos));
  EXPECT_EQ(pos.Row, 1);
}

}  // namespace

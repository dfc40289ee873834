// The mouse's rules without a window: the cell under a pointer, the selection key of one drag
// step, whole drags run through the key interpreter's selection keys (along a row, down a
// column, diagonally, and back), where a release puts the caret in TEX and WTX (inside a line,
// right of a short line, below the text, at the end of a line wider than the panel, in a view
// shifted sideways), the last partly visible column and the area where the caret blinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/KeyInterpreter.h"
#include "editor/MouseCaret.h"
#include "editor/ViewText.h"
#include "support/HeldText.h"

namespace {

constexpr int kPanelWidth = 400;  // the text fits up to 384 pixels: 38 cells of 10

// A record holding text in a view of `rows` rows on a 19 x 10 grid, from its start.
void HoldInView(TStrucRec& rec, const std::string& text, int mode, int rows = 10, int maxLine = 70) {
  HoldText(rec, text, rows, maxLine);
  rec.ViewMode = mode;
}

// The rows the view shows now, as the window collects them.
std::vector<TViewRow> Shown(TStrucRec& rec) {
  std::vector<TViewRow> rows;
  if (rec.ViewMode == 0) {
    TLineInfo top;
    std::int64_t longLine = 0;
    const TPos start = rec.Pieces.Line(rec.TopLine, top) ? top.Start : 0;
    EXPECT_TRUE(CollectTexRows(rec, start, rec.ViewRows + 1, {}, rows, longLine));
  } else {
    CollectWrappedRows(rec, rec.TopRow, {}, rows);
  }
  return rows;
}

// The pixel in the middle of a cell.
int X(int col) { return col * 10 + 5; }
int Y(int row) { return row * 19 + 9; }

// What the window does: a press on a cell, then one move per pointer position with the left
// button held, each sending the selection keys the rule names until the caret is there (or a
// key only moved the view).
void Drag(TStrucRec& rec, TCell from, const std::vector<TCell>& path) {
  SetCaretToCell(rec, from);
  TKeyView view{kPanelWidth};
  for (TCell at : path) {
    for (int step = 0; step < 100; ++step) {
      const int key = DragSelectionKey(rec, PointerCell(rec, X(at.Col), Y(at.Row)), Shown(rec));
      if (key == 0) break;
      const int x = rec.CaretX, y = rec.CaretY;
      RunSelectionKey(rec, KeyCommandOf(key, ssShift), view);
      if (rec.CaretX == x && rec.CaretY == y) break;
    }
  }
}

std::vector<TCell> Along(TCell from, TCell to) {
  std::vector<TCell> path;
  for (TCell at = from; at.Col != to.Col || at.Row != to.Row;) {
    at.Col += (to.Col > at.Col) - (to.Col < at.Col);
    at.Row += (to.Row > at.Row) - (to.Row < at.Row);
    path.push_back(at);
  }
  return path;
}

const std::string kTen = "0123456789\r\nab\r\nabcdefghij\r\nline four\r\nend\r\n";

}  // namespace

TEST(MousePointer, CellOfAPointerPosition) {
  TStrucRec rec;
  HoldInView(rec, kTen, 0);
  const struct {
    int x, y, col, row;
  } cases[] = {{0, 0, 0, 0}, {9, 18, 0, 0}, {10, 19, 1, 1}, {123, 60, 12, 3}, {-4, -1, 0, 0}};
  for (const auto& c : cases) {
    const TCell cell = PointerCell(rec, c.x, c.y);
    EXPECT_EQ(cell.Col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(cell.Row, c.row) << c.x << "," << c.y;
  }
  // Before a file has set up the grid there is no cell to speak of.
  rec.CharWidth = rec.RowHeight = 0;
  EXPECT_EQ(PointerCell(rec, 123, 60).Col, 0);
  EXPECT_EQ(PointerCell(rec, 123, 60).Row, 0);
}

TEST(MousePointer, SelectionKeyOfOneDragStep) {
  TStrucRec rec;
  HoldInView(rec, kTen, 0);
  SetCaretToCell(rec, {3, 2});
  const struct {
    const char* name;
    int x, y, key;
  } cases[] = {
      {"right on the caret's row", X(7), Y(2), VkRight},
      {"left on the caret's row", X(1), Y(2), VkLeft},
      {"on the caret's cell", X(3), Y(2), 0},
      {"half a row below counts as the caret's row", X(6), 2 * 19 + 9, VkRight},
      {"below in the caret's column", X(3), Y(3), VkDown},
      {"above in the caret's column", X(3), Y(0), VkUp},
      // Off the caret's row and column the caret goes to the pointer's row first.
      {"below and right", X(5), Y(4), VkDown},
      {"above and left", X(0), Y(1), VkUp},
      {"below the text counts as its last row", X(3), Y(9), VkDown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DragSelectionKey(rec, PointerCell(rec, c.x, c.y), Shown(rec)), c.key) << c.name;
  // Right of a row's text the caret goes no further than just after its last character.
  SetCaretToCell(rec, {2, 1});  // behind "ab"
  EXPECT_EQ(DragSelectionKey(rec, {20, 1}, Shown(rec)), 0) << "right of a short row, at its end";
  SetCaretToCell(rec, {1, 1});
  EXPECT_EQ(DragSelectionKey(rec, {20, 1}, Shown(rec)), VkRight) << "right of a short row, before its end";
  SetCaretToCell(rec, {3, 4});  // behind "end", the last line
  EXPECT_EQ(DragSelectionKey(rec, {30, 9}, Shown(rec)), 0) << "below and right of the text, at its end";
  rec.CaretX = rec.CaretY = -1;
  EXPECT_EQ(DragSelectionKey(rec, {7, 2}, Shown(rec)), 0) << "no caret";
}

TEST(MouseDrag, DragsSelectThroughTheSelectionKeys) {
  struct Want {
    std::int64_t first, last;
    TPos firstCol, lastCol;
    int kind;
  };
  const struct {
    const char* name;
    TCell from, to;
    Want sel;
    int caretCol, caretRow;
  } cases[] = {
      // Columns 3 to 8 of the first line: the characters of columns 3 to 7 are selected.
      {"along a row to the right", {2, 0}, {7, 0}, {1, 1, 3, 7, 2}, 7, 0},
      {"along a row and back", {2, 0}, {2, 0}, {0, 0, 0, 0, 0}, 2, 0},
      {"down a column from the line start: whole lines", {0, 1}, {0, 3}, {2, 3, 0, 0, 0}, 0, 3},
      // Diagonally: a stream from the press to the pointer, which stands right of "end" and so
      // counts just after its last character.
      {"diagonally", {2, 0}, {6, 4}, {1, 5, 3, 3, 1}, 3, 4},
  };
  for (const auto& c : cases) {
    TStrucRec rec;
    HoldInView(rec, kTen, 0);
    std::vector<TCell> path = Along(c.from, c.to);
    if (std::string(c.name) == "along a row and back") {
      path = Along(c.from, {7, 0});
      for (TCell at : Along({7, 0}, c.from)) path.push_back(at);
    }
    Drag(rec, c.from, path);
    EXPECT_EQ(rec.SelFirstLine, c.sel.first) << c.name;
    EXPECT_EQ(rec.SelLastLine, c.sel.last) << c.name;
    if (c.sel.first != 0) {
      EXPECT_EQ(rec.SelFirstCol, c.sel.firstCol) << c.name;
      EXPECT_EQ(rec.SelLastCol, c.sel.lastCol) << c.name;
      EXPECT_EQ(rec.SelKind, c.sel.kind) << c.name;
    }
    EXPECT_EQ(rec.CaretX, c.caretCol * 10) << c.name;
    EXPECT_EQ(rec.CaretY, c.caretRow * 19) << c.name;
  }
}

TEST(MouseRelease, CaretOnTheTextInTexAndWtx) {
  const std::string wide = std::string(45, 'w') + "\r\nshort\r\n";
  const struct {
    const char* name;
    std::string text;
    int mode;
    int shiftX;
    TCell at;
    int wantX, wantRow, wantShiftX;
    bool redraw;
  } cases[] = {
      {"inside a line", kTen, 0, 0, {4, 2}, 40, 2, 0, false},
      {"right of a short line: just after its last character", kTen, 0, 0, {20, 1}, 20, 1, 0, false},
      {"on the cell just after the last character", kTen, 0, 0, {2, 1}, 20, 1, 0, false},
      {"below the last line: on the last line", kTen, 0, 0, {1, 9}, 10, 4, 0, false},
      {"below the last line, right of it", kTen, 0, 0, {30, 9}, 30, 4, 0, false},
      // Shifted by 10 cells, the 45-character line ends at cell 35; its end lies beyond 384
      // pixels, so the view shifts until the end lies in the left half (450 - 260 = 190 pixels).
      {"right of a line wider than the panel", wide, 0, -100, {37, 0}, 190, 0, -260, true},
      {"a shifted view, right of a line that fits", wide, 0, -200, {30, 1}, 50, 1, 0, true},
      {"a shifted view, inside a long line", wide, 0, -200, {5, 0}, 50, 0, -200, false},
      // WTX at 8 characters a row: "0123456789" takes rows 1 and 2, "ab" row 3, "end" row 8.
      {"wtx: inside a row", kTen, 1, 0, {3, 0}, 30, 0, 0, false},
      {"wtx: right of a continued row's end", kTen, 1, 0, {12, 0}, 80, 0, 0, false},
      {"wtx: right of a short row", kTen, 1, 0, {12, 2}, 20, 2, 0, false},
      {"wtx: below the last row", kTen, 1, 0, {0, 9}, 0, 7, 0, false},
      {"wtx: a shifted view stays", kTen, 1, -10, {12, 2}, 10, 2, -10, false},
  };
  for (const auto& c : cases) {
    TStrucRec rec;
    HoldInView(rec, c.text, c.mode, 10, c.mode == 1 ? 8 : 70);
    rec.ViewShiftX = c.shiftX;
    const std::vector<TViewRow> rows = Shown(rec);
    EXPECT_EQ(PlaceCaretAtRelease(rec, c.at, rows, kPanelWidth), c.redraw) << c.name;
    EXPECT_EQ(rec.CaretX, c.wantX) << c.name;
    EXPECT_EQ(rec.CaretY, c.wantRow * 19) << c.name;
    EXPECT_EQ(rec.ViewShiftX, c.wantShiftX) << c.name;
  }
}

TEST(MouseRelease, AnEmptyViewTakesTheFirstCell) {
  TStrucRec rec;
  HoldInView(rec, "", 0);
  SetCaretToCell(rec, {5, 5});
  EXPECT_FALSE(PlaceCaretAtRelease(rec, {4, 3}, Shown(rec), kPanelWidth));
  EXPECT_EQ(rec.CaretX, 0);
  EXPECT_EQ(rec.CaretY, 0);
}

TEST(MouseRelease, LastPartlyVisibleColumnAndTheBlinkArea) {
  TStrucRec rec;
  HoldInView(rec, kTen, 0);
  // 400 - c x 10 - 16 < 9: cell 38 is cut by the scroll bar, cell 37 is whole.
  EXPECT_EQ(ReleaseColumn(rec, 37, kPanelWidth), 37);
  EXPECT_EQ(ReleaseColumn(rec, 38, kPanelWidth), 37);
  EXPECT_EQ(ReleaseColumn(rec, 0, 10), 0);
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{7, 7, true}, {6, 100, false}, {100, 6, false}, {278, 178, true}, {279, 100, false}, {100, 179, false}};
  for (const auto& c : cases) EXPECT_EQ(InsideBlinkArea(c.x, c.y, 300, 200), c.inside) << c.x << "," << c.y;
}

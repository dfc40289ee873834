// The key interpreter's rules without a window: which command a key with its modifier set names
// (the fixed order, the exact modifier sets, the Qt adapter), the movement keys in TEX, WTX and
// HEX at the edges of the text and the window, the selection keys and their shapes, and Ctrl+End
// on a file whose lines are not counted yet.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/KeyInterpreter.h"
#include "editor/ViewText.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace {

constexpr int kPanelWidth = 400;  // the window's right limit is 384 pixels, 38 cells of 10

std::string Lines(int n, const std::string& stem) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += stem + std::to_string(i) + "\r\n";
  return text;
}

enum Fixture { Numbered30, Five, OneLine, Empty, LongLine, Wrapped, Binary100, Binary96, Letters20 };

std::string FixtureText(Fixture f) {
  switch (f) {
    case Numbered30:
      return Lines(30, "line ");
    case Five:
      return Lines(5, "l");
    case OneLine:
      return "abc";
    case Empty:
      return "";
    case LongLine:
      return std::string(150, 'x') + "\r\nab\r\n";
    case Wrapped:
      // With rows of 8: line 1 takes rows 1 and 2, "xy" row 3, n1 .. n8 rows 4 to 11.
      return "abcdefghijklmnop\r\nxy\r\n" + Lines(8, "n");
    case Binary100:
    case Binary96: {
      std::string bytes;
      for (int i = 0; i < (f == Binary96 ? 96 : 100); ++i) bytes += static_cast<char>(i * 7);
      return bytes;
    }
    case Letters20:
      return Lines(20, "abcdefgh") ;  // "abcdefgh1" .. "abcdefgh20"
  }
  return "";
}

// A record holding the fixture in a view of `rows` rows on a 19 x 10 grid; top is TopLine (TEX),
// TopRow (WTX) or HexTopOffset (HEX); the caret stands on window cell (cell, row).
void Hold(TStrucRec& rec, Fixture f, int mode, int rows, std::int64_t top = 1, int cell = 0, int row = 0,
          int shiftX = 0) {
  rec = TStrucRec{};
  const int maxLine = f == Wrapped ? 8 : 70;
  rec.Pieces.SetText(FixtureText(f), 0, maxLine);
  rec.MaxLineSize = maxLine;
  rec.Pieces.IndexAll();
  SyncTotals(rec);
  rec.RowHeight = 19;
  rec.CharWidth = 10;
  rec.ViewRows = rows;
  rec.ViewShiftX = shiftX;
  ResetViewToFileStart(rec);
  rec.ViewMode = mode;
  if (mode == 0) {
    rec.TopLine = top;
    rec.TopLinePiece = LineBoundaryPiece(rec, top, false);
  } else {
    ScrollViewVertical(rec, ScrollCode::ThumbReleased, 0, mode == 2 ? top : top);
  }
  rec.HexOffsetExtra = HexOffsetExtraDigits(rec.HexTopOffset, rows);
  rec.CaretX = cell * rec.CharWidth;
  rec.CaretY = row * rec.RowHeight;
}

// What the window does with a key: the movement or selection rule of its command.
bool Press(TStrucRec& rec, TKeyView& view, int key, TShiftState shift = 0) {
  const KeyCommand c = KeyCommandOf(key, shift);
  if (IsMovementCommand(c)) return RunMovementKey(rec, c, view);
  if (IsSelectionCommand(c)) return RunSelectionKey(rec, c, view);
  return false;
}

struct Key {
  int Code;
  TShiftState Shift = 0;
};

std::int64_t Top(const TStrucRec& rec) {
  return rec.ViewMode == 0 ? rec.TopLine : rec.ViewMode == 1 ? rec.TopRow : rec.HexTopOffset;
}

TEST(KeyDispatch, ExactModifierSetsInTheFixedOrder) {
  const struct {
    int key;
    TShiftState shift;
    KeyCommand want;
  } cases[] = {
      {VkDown, 0, KeyCommand::Down},
      {VkDown, ssShift, KeyCommand::ShiftDown},
      {VkDown, ssLeft, KeyCommand::None},  // a mouse button held
      {VkRight, ssShift | ssCtrl, KeyCommand::None},
      {VkHome, ssCtrl | ssAlt, KeyCommand::None},
      {VkRight, ssAlt, KeyCommand::NextFile},
      {VkLeft, ssAlt, KeyCommand::PrevFile},
      {VkRight, ssCtrl, KeyCommand::CtrlRight},
      {VkLeft, ssCtrl, KeyCommand::CtrlLeft},
      {VkHome, ssCtrl, KeyCommand::CtrlHome},
      {VkHome, ssAlt, KeyCommand::AltHome},
      {VkEnd, ssAlt, KeyCommand::AltEnd},
      {VkEnd, ssShift, KeyCommand::None},
      {VkY, ssCtrl, KeyCommand::CtrlY},
      {'y', ssCtrl, KeyCommand::CtrlY},
      {VkY, 0, KeyCommand::None},
      {VkF8, ssCtrl, KeyCommand::CtrlF8F9},
      {VkF9, ssCtrl, KeyCommand::CtrlF8F9},
      {VkF7, ssShift, KeyCommand::ShiftF7},
      {VkF7, 0, KeyCommand::None},
      {VkEscape, 0, KeyCommand::Escape},
      {VkEscape, ssShift, KeyCommand::None},
      {VkF1, 0, KeyCommand::Help},
      {VkF1, ssCtrl, KeyCommand::None},
      {VkInsert, ssAlt, KeyCommand::AltIns},
      {VkDelete, ssShift, KeyCommand::ShiftDel},
      {VkPrior, ssCtrl, KeyCommand::None},
      {'A', 0, KeyCommand::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(KeyCommandOf(c.key, c.shift)), static_cast<int>(c.want)) << c.key << " " << c.shift;
  // Qt's keys and masks: the keypad flag is no modifier, held buttons are.
  EXPECT_EQ(VirtualKeyOfQt(Qt::Key_PageDown), VkNext);
  EXPECT_EQ(VirtualKeyOfQt(Qt::Key_Enter), VkReturn);
  EXPECT_EQ(VirtualKeyOfQt(Qt::Key_F1), VkF1);
  EXPECT_EQ(VirtualKeyOfQt(Qt::Key_A), 0);
  EXPECT_EQ(ShiftStateOfQt(Qt::ShiftModifier | Qt::KeypadModifier, 0), TShiftState{ssShift});
  EXPECT_EQ(ShiftStateOfQt(Qt::ControlModifier, Qt::LeftButton), TShiftState{ssCtrl | ssLeft});
  EXPECT_EQ(KeyCommandOf(VkLeft, ShiftStateOfQt(Qt::MetaModifier, 0)), KeyCommand::None);
}

struct MoveCase {
  const char* name;
  Fixture fixture;
  int mode, rows;
  std::int64_t top;
  int cell, row, shiftX;
  std::vector<Key> keys;
  std::int64_t wantTop;
  int wantCell, wantRow, wantShiftX;
};

TEST(KeyMovement, KeysAtTheEdgesOfTextAndWindow) {
  const int E = 0;  // the offset column's extra digits of a 100-byte file
  const MoveCase cases[] = {
      // TEX
      {"up on row 0 of line 1", Numbered30, 0, 10, 1, 3, 0, 0, {{VkUp}}, 1, 3, 0, 0},
      {"down to the last row", Numbered30, 0, 10, 1, 2, 0, 0, std::vector<Key>(9, {VkDown}), 1, 2, 9, 0},
      {"down on the last row scrolls", Numbered30, 0, 10, 1, 2, 9, 0, {{VkDown}}, 2, 2, 9, 0},
      {"down on the last row at the end", Numbered30, 0, 10, 30, 0, 9, 0, {{VkDown}}, 30, 0, 9, 0},
      {"down goes below the last line", Five, 0, 10, 1, 0, 4, 0, {{VkDown}}, 1, 0, 5, 0},
      {"ctrl+end", Numbered30, 0, 10, 1, 4, 2, 0, {{VkEnd, ssCtrl}}, 25, 0, 5, 0},
      {"ctrl+end in a short file", Five, 0, 30, 1, 4, 2, 0, {{VkEnd, ssCtrl}}, 1, 0, 15, 0},
      {"alt+end keeps the column", Numbered30, 0, 10, 1, 4, 2, 0, {{VkEnd, ssAlt}}, 25, 4, 5, 0},
      {"ctrl+home", Numbered30, 0, 10, 12, 4, 3, -20, {{VkHome, ssCtrl}}, 1, 0, 0, 0},
      {"alt+home keeps the column", Numbered30, 0, 10, 12, 4, 3, 0, {{VkHome, ssAlt}}, 1, 4, 0, 0},
      {"pgdn to the last page", Numbered30, 0, 10, 1, 1, 3, 0, {{VkNext}, {VkNext}}, 21, 1, 9, 0},
      {"pgdn on the last page", Numbered30, 0, 10, 21, 1, 3, 0, {{VkNext}}, 21, 1, 3, 0},
      {"pgup", Numbered30, 0, 10, 25, 1, 3, 0, {{VkPrior}}, 15, 1, 3, 0},
      {"pgup stops at line 1", Numbered30, 0, 10, 4, 1, 3, 0, {{VkPrior}, {VkPrior}}, 1, 1, 3, 0},
      {"right inside the line", OneLine, 0, 10, 1, 1, 0, 0, {{VkRight}, {VkRight}}, 1, 3, 0, 0},
      {"right at the end of the last line", OneLine, 0, 10, 1, 3, 0, 0, {{VkRight}}, 1, 3, 0, 0},
      {"right at a line end goes on", Numbered30, 0, 10, 1, 6, 0, 0, {{VkRight}}, 1, 0, 1, 0},
      {"right at a line end on the last row", Numbered30, 0, 10, 1, 7, 9, 0, {{VkRight}}, 2, 0, 9, 0},
      {"right at the window's edge shifts", LongLine, 0, 10, 1, 37, 0, 0, {{VkRight}}, 1, 37, 0, -10},
      {"right on row ViewRows", Numbered30, 0, 10, 1, 2, 10, 0, {{VkRight}}, 1, 2, 10, 0},
      {"left at column 1", Numbered30, 0, 10, 1, 0, 1, 0, {{VkLeft}}, 1, 0, 1, 0},
      {"left at column 0 of a shifted view", LongLine, 0, 10, 1, 0, 0, -20, {{VkLeft}}, 1, 0, 0, -10},
      {"end of a long line", LongLine, 0, 10, 1, 0, 0, 0, {{VkEnd}}, 1, 19, 0, -1310},
      {"home after it", LongLine, 0, 10, 1, 19, 0, -1310, {{VkHome}}, 1, 0, 0, 0},
      {"end of a short line", Numbered30, 0, 10, 1, 0, 1, -30, {{VkEnd}}, 1, 6, 1, 0},
      {"end below the last line", Five, 0, 10, 1, 2, 7, 0, {{VkEnd}}, 1, 2, 7, 0},
      {"empty file: home", Empty, 0, 10, 1, 3, 0, 0, {{VkHome}}, 1, 3, 0, 0},
      {"empty file: ctrl+end", Empty, 0, 10, 1, 3, 0, 0, {{VkEnd, ssCtrl}}, 1, 0, 5, 0},
      {"wrong modifiers do nothing", Numbered30, 0, 10, 5, 3, 3, 0,
       {{VkDown, ssShift | ssCtrl}, {VkHome, ssCtrl | ssAlt}, {VkNext, ssLeft}, {VkEnd, ssShift}}, 5, 3, 3, 0},
      // WTX: rows of 8; line 1 is rows 1 and 2.
      {"wtx end of a wrapped row", Wrapped, 1, 4, 1, 2, 0, 0, {{VkEnd}}, 1, 8, 0, 0},
      {"wtx right past a row's end", Wrapped, 1, 4, 1, 8, 0, 0, {{VkRight}}, 1, 0, 1, 0},
      {"wtx left from a continued row", Wrapped, 1, 4, 1, 0, 1, 0, {{VkLeft}}, 1, 7, 0, 0},
      {"wtx left from a continued row on row 0", Wrapped, 1, 4, 2, 0, 0, 0, {{VkLeft}}, 1, 7, 0, 0},
      {"wtx left at a line's first row", Wrapped, 1, 4, 1, 0, 2, 0, {{VkLeft}}, 1, 0, 2, 0},
      {"wtx down on row ViewRows scrolls", Wrapped, 1, 4, 1, 1, 4, 0, {{VkDown}}, 2, 1, 4, 0},
      {"wtx down on row ViewRows - 1 moves", Wrapped, 1, 4, 1, 1, 3, 0, {{VkDown}}, 1, 1, 4, 0},
      {"wtx up on row 0 of row 1", Wrapped, 1, 4, 1, 1, 0, 0, {{VkUp}}, 1, 1, 0, 0},
      {"wtx ctrl+end", Wrapped, 1, 4, 1, 3, 1, 0, {{VkEnd, ssCtrl}}, 9, 0, 2, 0},
      {"wtx pgdn to the last page", Wrapped, 1, 4, 1, 1, 1, 0, {{VkNext}, {VkNext}}, 9, 1, 2, 0},
      {"wtx pgdn on the last page", Wrapped, 1, 4, 9, 1, 1, 0, {{VkNext}}, 9, 1, 1, 0},
      {"wtx pgup past the start", Wrapped, 1, 4, 3, 1, 1, 0, {{VkPrior}}, 1, 1, 1, 0},
      // HEX: 100 bytes, 16 a row.
      {"hex ctrl+end", Binary100, 2, 10, 0, E + 20, 3, 0, {{VkEnd, ssCtrl}}, 32, E + 7, 4, 0},
      // A size of whole rows: the caret's row shows the last 16 bytes, not the empty row after them.
      {"hex ctrl+end of whole rows", Binary96, 2, 4, 0, E + 20, 3, 0, {{VkEnd, ssCtrl}}, 64, E + 7, 1, 0},
      {"hex ctrl+end of a short file", Binary100, 2, 30, 0, E + 20, 3, 0, {{VkEnd, ssCtrl}}, 0, E + 7, 14, 0},
      {"hex ctrl+home", Binary100, 2, 4, 48, E + 20, 3, 0, {{VkHome, ssCtrl}}, 0, E + 7, 0, 0},
      {"hex home and end", Binary100, 2, 10, 0, E + 20, 2, 0, {{VkHome}}, 0, E + 7, 2, 0},
      {"hex end", Binary100, 2, 10, 0, E + 20, 2, 0, {{VkEnd}}, 0, E + 63, 2, 0},
      {"hex right from the last character", Binary100, 2, 10, 0, E + 78, 0, 0, {{VkRight}}, 0, E + 63, 1, 0},
      {"hex right from the last digit", Binary100, 2, 10, 0, E + 59, 0, 0, {{VkRight}}, 0, E + 7, 1, 0},
      {"hex left from the first digit", Binary100, 2, 10, 0, E + 7, 1, 0, {{VkLeft}}, 0, E + 59, 0, 0},
      {"hex left from the first character", Binary100, 2, 10, 0, E + 63, 1, 0, {{VkLeft}}, 0, E + 78, 0, 0},
      {"hex left from the offset column", Binary100, 2, 10, 0, 0, 1, 0, {{VkLeft}}, 0, E + 5, 0, 0},
      {"hex left off row 0 at offset 0", Binary100, 2, 10, 0, E + 7, 0, 0, {{VkLeft}}, 0, E + 7, 0, 0},
      {"hex left off row 0 scrolls back", Binary100, 2, 4, 16, E + 7, 0, 0, {{VkLeft}}, 0, E + 59, 0, 0},
      {"hex right off the last row scrolls", Binary100, 2, 4, 0, E + 78, 3, 0, {{VkRight}}, 16, E + 63, 3, 0},
      {"hex down on the last row", Binary100, 2, 4, 0, E + 9, 3, 0, {{VkDown}}, 16, E + 9, 3, 0},
      {"hex down at the end", Binary100, 2, 4, 96, E + 9, 3, 0, {{VkDown}}, 96, E + 9, 3, 0},
      {"hex up on row 0", Binary100, 2, 4, 32, E + 9, 0, 0, {{VkUp}}, 16, E + 9, 0, 0},
      {"hex pgdn past the end", Binary100, 2, 10, 0, E + 9, 0, 0, {{VkNext}}, 0, E + 9, 0, 0},
      {"hex pgdn", Binary100, 2, 4, 0, E + 9, 0, 0, {{VkNext}}, 64, E + 9, 0, 0},
      {"hex pgup past the start", Binary100, 2, 4, 32, E + 9, 0, 0, {{VkPrior}}, 0, E + 9, 0, 0},
      {"hex alt+home and alt+end", Binary100, 2, 4, 32, E + 9, 2, 0, {{VkHome, ssAlt}, {VkEnd, ssAlt}}, 32, E + 9, 2, 0},
  };
  for (const MoveCase& c : cases) {
    TStrucRec rec;
    Hold(rec, c.fixture, c.mode, c.rows, c.top, c.cell, c.row, c.shiftX);
    ASSERT_EQ(HexOffsetExtraDigits(0, c.rows), E);
    TKeyView view{kPanelWidth};
    for (const Key& k : c.keys) Press(rec, view, k.Code, k.Shift);
    EXPECT_EQ(Top(rec), c.wantTop) << c.name;
    EXPECT_EQ(rec.CaretX, c.wantCell * rec.CharWidth) << c.name;
    EXPECT_EQ(rec.CaretY, c.wantRow * rec.RowHeight) << c.name;
    EXPECT_EQ(rec.ViewShiftX, c.wantShiftX) << c.name;
    // TopLine follows the first row of WTX and the first byte of HEX.
    if (c.mode == 1) {
      TLineInfo info;
      ASSERT_TRUE(rec.Pieces.LineOfRow(rec.TopRow, info)) << c.name;
      EXPECT_EQ(rec.TopLine, info.Line) << c.name;
    }
  }
}

TEST(KeyMovement, MovementClearsTheSelection) {
  TStrucRec rec;
  Hold(rec, Numbered30, 0, 10, 1, 2, 2);
  rec.SelFirstLine = 2, rec.SelLastLine = 4, rec.SelKind = 1, rec.SelFirstCol = 2, rec.SelLastCol = 3;
  TKeyView view{kPanelWidth};
  Press(rec, view, VkUp);
  EXPECT_EQ(rec.SelFirstLine, 0);
  EXPECT_EQ(rec.SelKind, 1);  // the kind stays after the selection is gone
}

// ---- Selection ----

struct Sel {
  std::int64_t first, last;
  TPos firstCol, lastCol;
  int kind;
};

void ExpectSelection(const TStrucRec& rec, const Sel& want, const std::string& name) {
  EXPECT_EQ(rec.SelFirstLine, want.first) << name;
  EXPECT_EQ(rec.SelLastLine, want.last) << name;
  if (want.first == 0) return;
  EXPECT_EQ(rec.SelFirstCol, want.firstCol) << name;
  EXPECT_EQ(rec.SelLastCol, want.lastCol) << name;
  EXPECT_EQ(rec.SelKind, want.kind) << name;
}

TEST(KeySelection, ShapesMadeByTheKeysInTex) {
  const struct {
    const char* name;
    int cell, row;  // caret on a view of 10 rows from line 1 of twenty lines "abcdefghN"
    std::vector<Key> keys;
    Sel want;
    int wantCell, wantRow;
  } cases[] = {
      {"shift+down twice from column 1: whole lines", 0, 4, {{VkDown, ssShift}, {VkDown, ssShift}}, {5, 6, 0, 0, 0}, 0, 6},
      {"then shift+up", 0, 4, {{VkDown, ssShift}, {VkDown, ssShift}, {VkUp, ssShift}}, {5, 5, 0, 0, 0}, 0, 5},
      {"and shift+up again removes it", 0, 4,
       {{VkDown, ssShift}, {VkDown, ssShift}, {VkUp, ssShift}, {VkUp, ssShift}}, {0, 0, 0, 0, 0}, 0, 4},
      {"shift+down from column 4: a stream", 3, 4, {{VkDown, ssShift}}, {5, 6, 4, 3, 1}, 3, 5},
      {"shift+up from column 4: the same stream", 3, 5, {{VkUp, ssShift}}, {5, 6, 4, 3, 1}, 3, 4},
      {"a stream taken back", 3, 4, {{VkDown, ssShift}, {VkUp, ssShift}}, {0, 0, 0, 0, 0}, 3, 4},
      {"shift+right three times: a one-line block", 1, 4, std::vector<Key>(3, {VkRight, ssShift}), {5, 5, 2, 4, 2}, 4, 4},
      {"then shift+down: a block over two lines", 1, 4,
       {{VkRight, ssShift}, {VkRight, ssShift}, {VkRight, ssShift}, {VkDown, ssShift}}, {5, 6, 2, 4, 2}, 4, 5},
      {"shift+left twice from column 6", 5, 4, {{VkLeft, ssShift}, {VkLeft, ssShift}}, {5, 5, 4, 5, 2}, 3, 4},
      {"left twice and right twice: gone", 5, 4,
       {{VkLeft, ssShift}, {VkLeft, ssShift}, {VkRight, ssShift}, {VkRight, ssShift}}, {0, 0, 0, 0, 0}, 5, 4},
      {"right three times and left three times: gone", 1, 4,
       {{VkRight, ssShift}, {VkRight, ssShift}, {VkRight, ssShift}, {VkLeft, ssShift}, {VkLeft, ssShift},
        {VkLeft, ssShift}},
       {0, 0, 0, 0, 0}, 1, 4},
      {"shift+left at column 1 of line 1", 0, 0, {{VkLeft, ssShift}}, {0, 0, 0, 0, 0}, 0, 0},
      {"shift+left at column 1 goes to the line before", 0, 5, {{VkLeft, ssShift}}, {5, 5, 9, 9, 2}, 8, 4},
      {"shift+right at a line end goes on", 9, 4, {{VkRight, ssShift}}, {6, 6, 1, 1, 2}, 1, 5},
      {"shift+right over a line end extends a stream", 7, 4,
       {{VkRight, ssShift}, {VkRight, ssShift}, {VkRight, ssShift}}, {5, 6, 8, 1, 1}, 1, 5},
      {"ctrl+right three times from column 3", 2, 4, std::vector<Key>(3, {VkRight, ssCtrl}), {5, 7, 3, -1, 2}, 2, 7},
      {"ctrl+right at column 1: whole lines", 0, 4, std::vector<Key>(2, {VkRight, ssCtrl}), {5, 6, 0, 0, 0}, 0, 6},
      {"ctrl+left from column 4", 3, 4, {{VkLeft, ssCtrl}}, {5, 5, 1, 4, 2}, 3, 5},
      {"ctrl+left twice: the next line", 3, 4, {{VkLeft, ssCtrl}, {VkLeft, ssCtrl}}, {6, 6, 1, 4, 2}, 3, 6},
      {"shift+down on the last row scrolls", 0, 9, {{VkDown, ssShift}}, {10, 10, 0, 0, 0}, 0, 9},
      {"a shift with ctrl does nothing", 3, 4, {{VkDown, ssShift | ssCtrl}, {VkRight, ssShift | ssAlt}}, {0, 0, 0, 0, 0}, 3, 4},
  };
  for (const auto& c : cases) {
    TStrucRec rec;
    Hold(rec, Letters20, 0, 10, 1, c.cell, c.row);
    TKeyView view{kPanelWidth};
    for (const Key& k : c.keys) Press(rec, view, k.Code, k.Shift);
    ExpectSelection(rec, c.want, c.name);
    EXPECT_EQ(rec.CaretX, c.wantCell * rec.CharWidth) << c.name;
    EXPECT_EQ(rec.CaretY, c.wantRow * rec.RowHeight) << c.name;
  }
}

TEST(KeySelection, EdgesOfTheText) {
  TStrucRec rec;
  TKeyView view{kPanelWidth};
  // A stream cannot start on the last line, nor whole lines below it.
  Hold(rec, Five, 0, 10, 1, 2, 4);
  EXPECT_FALSE(Press(rec, view, VkDown, ssShift));
  Hold(rec, Five, 0, 10, 1, 0, 6);
  EXPECT_FALSE(Press(rec, view, VkDown, ssShift));
  EXPECT_EQ(rec.SelFirstLine, 0);
  // Shift+Up on row 0 of line 1 changes nothing; nor do the keys in HEX or in an empty file.
  Hold(rec, Five, 0, 10, 1, 2, 0);
  EXPECT_FALSE(Press(rec, view, VkUp, ssShift));
  Hold(rec, Binary100, 2, 10, 0, 9, 0);
  EXPECT_FALSE(Press(rec, view, VkRight, ssShift));
  Hold(rec, Empty, 0, 10, 1, 0, 0);
  EXPECT_FALSE(Press(rec, view, VkRight, ssShift));
  EXPECT_FALSE(Press(rec, view, VkRight, ssCtrl));
  EXPECT_EQ(rec.SelFirstLine, 0);
  // Shift+Left at column 1 goes onto the last character of a long line before, the view shifted
  // so that it stands in the window's left half; Shift+Right at the window's right edge shifts the
  // view instead of moving the caret.
  const struct {
    const char* name;
    int cell, row, key;
    Sel want;
    int shiftX, caretX, caretY;
  } edges[] = {
      {"shift+left onto a long line", 0, 1, VkLeft, {1, 1, 150, 150, 2}, -1300, 190, 0},
      {"shift+right at the edge", 37, 0, VkRight, {1, 1, 38, 38, 2}, -10, 370, 0},
  };
  for (const auto& e : edges) {
    Hold(rec, LongLine, 0, 10, 1, e.cell, e.row);
    EXPECT_TRUE(Press(rec, view, e.key, ssShift)) << e.name;
    ExpectSelection(rec, e.want, e.name);
    EXPECT_EQ(rec.ViewShiftX, e.shiftX) << e.name;
    EXPECT_EQ(rec.CaretX, e.caretX) << e.name;
    EXPECT_EQ(rec.CaretY, e.caretY) << e.name;
  }
  // The selected line at the window's last row scrolls, the view's top at the last line stops.
  Hold(rec, Five, 0, 10, 5, 0, 0);
  rec.SelBlockStarted = true;
  rec.SelFirstLine = rec.SelLastLine = 5, rec.SelFirstCol = rec.SelLastCol = 1;
  EXPECT_FALSE(Press(rec, view, VkDown, ssShift));
  EXPECT_EQ(rec.SelLastLine, 5);
}

TEST(KeySelection, WrappedRowsCarryTheirColumnsAndRows) {
  TStrucRec rec;
  TKeyView view{kPanelWidth};
  // Shift+Right three times on the continued row of line 1: columns 9 to 11 of the line.
  Hold(rec, Wrapped, 1, 4, 1, 0, 1);
  for (int i = 0; i < 3; ++i) Press(rec, view, VkRight, ssShift);
  ExpectSelection(rec, {1, 1, 9, 11, 2}, "wtx shift+right");
  EXPECT_EQ(rec.SelFirstRow, 2);
  EXPECT_EQ(rec.SelLastRow, 2);
  BuildBriefLines(rec, rec.TopRow, true);
  EXPECT_EQ(rec.BriefLines[1].SelFrom, 1);
  EXPECT_EQ(rec.BriefLines[1].SelTo, 3);
  EXPECT_EQ(rec.BriefLines[0].SelFrom, 0);
  // Shift+Down from column 4 of row 1: a stream to the column before it on row 2, the same line.
  Hold(rec, Wrapped, 1, 4, 1, 3, 0);
  Press(rec, view, VkDown, ssShift);
  ExpectSelection(rec, {1, 1, 4, 11, 1}, "wtx stream");
  EXPECT_EQ(rec.SelFirstRow, 1);
  EXPECT_EQ(rec.SelLastRow, 2);
  EXPECT_EQ(rec.CaretY, rec.RowHeight);
  // Shift+Down at column 0 of the line's first row: the whole line, both of its rows.
  Hold(rec, Wrapped, 1, 4, 1, 0, 0);
  Press(rec, view, VkDown, ssShift);
  ExpectSelection(rec, {1, 1, 0, 0, 0}, "wtx whole line");
  EXPECT_EQ(rec.SelLastRow, 2);
  // A row marked only in part takes no whole-line marking.
  Hold(rec, Wrapped, 1, 4, 1, 0, 2);
  rec.SelFirstLine = rec.SelLastLine = 2, rec.SelFirstCol = rec.SelLastCol = 1, rec.SelKind = 2;
  EXPECT_FALSE(Press(rec, view, VkDown, ssShift));
  ExpectSelection(rec, {2, 2, 1, 1, 2}, "wtx row marked in part");
  // Shift+Right at a row's end goes on to the next row; at the end of line 1 onto "xy".
  Hold(rec, Wrapped, 1, 4, 1, 8, 1);
  Press(rec, view, VkRight, ssShift);
  ExpectSelection(rec, {2, 2, 1, 1, 2}, "wtx over the line end");
  EXPECT_EQ(rec.CaretY, 2 * rec.RowHeight);
  // Ctrl+Left in WTX: from the row's start to the caret, the caret going up.
  Hold(rec, Wrapped, 1, 4, 1, 3, 2);
  Press(rec, view, VkLeft, ssCtrl);
  ExpectSelection(rec, {2, 2, 1, 4, 2}, "wtx ctrl+left");
  EXPECT_EQ(rec.CaretY, rec.RowHeight);
}

// ---- A file whose lines are not counted yet ----

TEST(KeyMovement, CtrlEndOnAFileStillBeingCounted) {
  const std::string path = ProgramFile("keys-big.txt");
  const int lines = 400000;
  {
    std::ofstream out(ToFsPath(path), std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "row " << i << " of the file to test the keys\r\n";
  }
  TStrucRec rec;
  rec.MaxLineSizeOpt = 70;
  TPos size = 0;
  ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
  rec.RowHeight = 19, rec.CharWidth = 10, rec.ViewRows = 30, rec.ViewShiftX = 0;
  rec.CaretX = rec.CaretY = 0;
  ResetViewToFileStart(rec);
  ASSERT_FALSE(rec.Pieces.Indexed());
  TKeyView view{kPanelWidth};
  // The line where the view stands, by its text while it is not counted, else by its number.
  const auto topText = [&] {
    TLineInfo info;
    const TPos at = view.TopStart != NoPos ? view.TopStart : (rec.Pieces.Line(rec.TopLine, info) ? info.Start : 0);
    return rec.Pieces.Read(at, 11);
  };
  ASSERT_TRUE(Press(rec, view, VkEnd, ssCtrl));
  EXPECT_EQ(rec.CaretY, 15 * rec.RowHeight);
  EXPECT_NE(view.TopStart, NoPos);  // the view stands on the line's offset
  EXPECT_EQ(topText(), "row 399985 ");
  // PgUp and PgDn at the end move by the lines' offsets; PgDn on the last page does nothing.
  ASSERT_TRUE(Press(rec, view, VkPrior));
  EXPECT_EQ(topText(), "row 399955 ");
  ASSERT_TRUE(Press(rec, view, VkNext));
  EXPECT_EQ(topText(), "row 399985 ");
  EXPECT_EQ(rec.CaretY, 15 * rec.RowHeight);
  Press(rec, view, VkNext);
  EXPECT_EQ(topText(), "row 399985 ");
  // Down on the last row scrolls a line; the pass then gives the view its number.
  rec.CaretY = 29 * rec.RowHeight;
  Press(rec, view, VkDown);
  EXPECT_EQ(topText(), "row 399986 ");
  ResolveTopStart(rec, view.TopStart);
  EXPECT_EQ(rec.TopLine, lines - 14);
  // In the middle, counted: PgDn twice from the top, then Ctrl+Home.
  Press(rec, view, VkHome, ssCtrl);
  Press(rec, view, VkNext);
  Press(rec, view, VkNext);
  EXPECT_EQ(rec.TopLine, 61);
  EXPECT_EQ(topText(), "row 61 of t");
  Press(rec, view, VkHome, ssCtrl);
  EXPECT_EQ(rec.TopLine, 1);
  EXPECT_EQ(rec.CaretY, 0);
  std::filesystem::remove(ToFsPath(path));
}

}  // namespace

// The editing keys without a window: every key over TEX, WTX and HEX with the text it leaves,
// undone back to the original and redone; the clipboard between files of the three code pages
// with Cyrillic text; jump markers following the edits; the justification template and its
// keys; select all; the tab ruler's stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditKeys.h"
#include "editor/KeyInterpreter.h"
#include "editor/TabRuler.h"
#include "editor/ViewText.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"
#include "support/HeldText.h"

namespace {

constexpr int kPanelWidth = 400;

TEditResult Press(TStrucRec& rec, int key, TShiftState shift, std::vector<TJumpMarker>& marks) {
  return RunEditKey(rec, KeyCommandOf(key, shift), key, marks, TKeyView{kPanelWidth, NoPos});
}

struct Sel {
  std::int64_t first = 0, last = 0;
  TPos firstCol = 0, lastCol = 0;
  int kind = 0;
};

const std::string kAbc = "abc\r\ndef\r\nghi\r\n";

TEST(EditKeys, EachKeyEditsUndoesAndRedoesInEveryView) {
  struct Case {
    const char* name;
    int key;
    TShiftState shift;
    int cell, row;
    Sel sel;
    int pasteKind;
    std::string clipboard;
    std::string want;  // empty: the text stays as it was
    std::string wantClipboard;
  };
  const std::vector<Case> cases = {
      {"enter splits", VkReturn, 0, 1, 0, {}, 0, "", "a\r\nbc\r\ndef\r\nghi\r\n", ""},
      {"enter past the end adds an empty line", VkReturn, 0, 6, 0, {}, 0, "", "abc\r\n\r\ndef\r\nghi\r\n", ""},
      {"enter below the text extends it down to the caret's line and breaks it", VkReturn, 0, 2, 4, {}, 0, "",
       kAbc + "\r\n\r\n\r\n", ""},
      {"del below the text has nothing to delete", VkDelete, 0, 2, 4, {}, 0, "", "", ""},
      {"del deletes under the caret", VkDelete, 0, 1, 0, {}, 0, "", "ac\r\ndef\r\nghi\r\n", ""},
      {"del on the line end joins", VkDelete, 0, 3, 0, {}, 0, "", "abcdef\r\nghi\r\n", ""},
      {"del past the end pads then joins", VkDelete, 0, 5, 0, {}, 0, "", "abc  def\r\nghi\r\n", ""},
      {"backspace at column 1 joins nothing", VkBack, 0, 0, 1, {}, 0, "", "", ""},
      {"backspace deletes before the caret", VkBack, 0, 2, 1, {}, 0, "", "abc\r\ndf\r\nghi\r\n", ""},
      {"backspace with a selection cuts", VkBack, 0, 0, 0, {2, 2, 0, 0, 0}, 0, "", "abc\r\nghi\r\n", "def"},
      {"ctrl+y deletes the line", VkY, ssCtrl, 1, 1, {}, 0, "", "abc\r\nghi\r\n", ""},
      {"shift+del cuts lines", VkDelete, ssShift, 0, 0, {2, 2, 0, 0, 0}, 0, "", "abc\r\nghi\r\n", "def"},
      {"del with a selection cuts too", VkDelete, 0, 0, 0, {2, 3, 0, 0, 0}, 0, "", "abc\r\n", "def\r\nghi"},
      {"shift+del cuts a block", VkDelete, ssShift, 0, 0, {1, 2, 2, 3, 2}, 0, "", "a\r\nd\r\nghi\r\n", "bc\r\nef"},
      {"shift+del cuts a stream", VkDelete, ssShift, 0, 0, {1, 2, 2, 1, 1}, 0, "", "aef\r\nghi\r\n", "bc\r\nd"},
      {"shift+ins lines at column 1", VkInsert, ssShift, 0, 1, {}, 0, "X1\r\nX2", "abc\r\nX1\r\nX2\r\ndef\r\nghi\r\n", "X1\r\nX2"},
      {"shift+ins lines inside a line as a stream", VkInsert, ssShift, 1, 0, {}, 0, "X1\r\nX2",
       "aX1\r\nX2bc\r\ndef\r\nghi\r\n", "X1\r\nX2"},
      {"shift+ins a stream", VkInsert, ssShift, 3, 2, {}, 1, "Q", "abc\r\ndef\r\nghiQ\r\n", "Q"},
      {"shift+ins a block", VkInsert, ssShift, 1, 0, {}, 2, "XY\r\nZW", "aXYbc\r\ndZWef\r\nghi\r\n", "XY\r\nZW"},
      {"shift+ins past the end appends lines first", VkInsert, ssShift, 0, 4, {}, 0, "X1\r\nX2",
       "abc\r\ndef\r\nghi\r\n\r\nX1\r\nX2\r\n", "X1\r\nX2"},
      {"shift+ins with an empty clipboard", VkInsert, ssShift, 0, 0, {}, 0, "", "", ""},
  };
  for (int mode : {0, 1, 2}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + " in view " + std::to_string(mode);
      TStrucRec rec;
      Hold(rec, kAbc, mode, c.cell, c.row);
      rec.SelFirstLine = c.sel.first;
      rec.SelLastLine = c.sel.last;
      rec.SelFirstCol = c.sel.firstCol;
      rec.SelLastCol = c.sel.lastCol;
      rec.SelKind = c.sel.kind;
      PasteKind = c.pasteKind;
      TestUi().clipboard = c.clipboard;
      std::vector<TJumpMarker> marks;
      const TEditResult r = Press(rec, c.key, c.shift, marks);
      // The HEX view has no editing keys.
      const std::string want = mode == 2 || c.want.empty() ? kAbc : c.want;
      EXPECT_EQ(Text(rec), want) << name;
      EXPECT_EQ(r.Applied, want != kAbc) << name;
      EXPECT_EQ(rec.Modified, want != kAbc) << name;
      if (mode != 2) {
        EXPECT_EQ(TestUi().clipboard, c.wantClipboard) << name;
      }
      if (mode != 2) {
        EXPECT_EQ(rec.SelFirstLine, 0) << name << ": the edit leaves no selection";
      }
      while (UndoEdit(rec)) {
      }
      EXPECT_EQ(Text(rec), kAbc) << name << " undone";
      EXPECT_FALSE(rec.Modified) << name << " undone";
      while (RedoEdit(rec)) {
      }
      EXPECT_EQ(Text(rec), want) << name << " redone";
    }
  }
}

TEST(EditKeys, WrappedRowsAndTheCaretAfterAnEdit) {
  TStrucRec rec;
  std::vector<TJumpMarker> marks;
  // Ctrl+Y on the second row of a wrapped line takes that row only.
  Hold(rec, "abcdefghijklmnop\r\nxy\r\n", 1, 2, 1, 8);
  ASSERT_TRUE(Press(rec, VkY, ssCtrl, marks).Applied);
  EXPECT_EQ(Text(rec), "abcdefgh\r\nxy\r\n");
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(rec), "abcdefghijklmnop\r\nxy\r\n");

  // Enter on the last row scrolls one line and puts the caret at column 1 of the new line.
  Hold(rec, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 0, 1, 4);
  ASSERT_TRUE(Press(rec, VkReturn, 0, marks).Applied);
  EXPECT_EQ(rec.TopLine, 2);
  EXPECT_EQ(rec.CaretY, 4 * 19);
  EXPECT_EQ(rec.CaretX, 0);

  // Backspace moves the caret left; Ins toggles the mode.
  Hold(rec, kAbc, 0, 2, 0);
  ASSERT_TRUE(Press(rec, VkBack, 0, marks).Applied);
  EXPECT_EQ(rec.CaretX, 10);
  const bool mode = rec.InsertMode;
  Press(rec, VkInsert, 0, marks);
  EXPECT_NE(rec.InsertMode, mode);

  // A stream paste leaves the caret just after the pasted text.
  Hold(rec, kAbc, 0, 1, 0);
  PasteKind = 1;
  TestUi().clipboard = "XYZ";
  ASSERT_TRUE(Press(rec, VkInsert, ssShift, marks).Applied);
  EXPECT_EQ(rec.CaretX, 4 * 10);
}

TEST(EditKeys, ClipboardCarriesCyrillicBetweenCodePages) {
  // One word in each code page; the clipboard always holds it in Windows-1251.
  const std::string word1251 = "Привет, мир";
  const std::vector<std::string> pages = {"WIN", "KOI", "DOS"};
  for (int from = 0; from < 3; ++from) {
    for (int to = 0; to < 3; ++to) {
      for (int kind : {0, 1, 2}) {
        const std::string name = pages[from] + " to " + pages[to] + " kind " + std::to_string(kind);
        TStrucRec src;
        Hold(src, RecodeToCodePage("WIN", word1251 + "\r\nx\r\n", from), 0, 0, 0, 70, pages[from]);
        src.SelFirstLine = src.SelLastLine = 1;
        src.SelFirstCol = kind == 0 ? 0 : 1;
        src.SelLastCol = kind == 0 ? 0 : static_cast<TPos>(word1251.size());
        src.SelKind = kind;
        std::vector<TJumpMarker> marks;
        Press(src, VkInsert, ssCtrl, marks);
        EXPECT_EQ(TestUi().clipboard, word1251) << name;
        EXPECT_EQ(PasteKind, kind) << name;

        TStrucRec dst;
        const std::string target = RecodeToCodePage("WIN", "ab\r\n", to);
        Hold(dst, target, 0, 0, 0, 70, pages[to]);
        ASSERT_TRUE(Press(dst, VkInsert, ssShift, marks).Applied) << name;
        const std::string want = kind == 0 ? word1251 + "\r\nab\r\n" : word1251 + "ab\r\n";
        EXPECT_EQ(Text(dst), RecodeToCodePage("WIN", want, to)) << name;
      }
    }
  }
}

TEST(EditKeys, ColumnBlockCopiedPadsShortLinesAndPastesAsABlock) {
  TStrucRec src;
  Hold(src, "abcdef\r\nxy\r\n", 0, 0, 0);
  src.SelFirstLine = 1, src.SelLastLine = 2, src.SelFirstCol = 2, src.SelLastCol = 4, src.SelKind = 2;
  std::vector<TJumpMarker> marks;
  Press(src, VkInsert, ssCtrl, marks);
  EXPECT_EQ(TestUi().clipboard, "bcd\r\ny  ");
  TStrucRec dst;
  Hold(dst, "12\r\n34\r\n", 0, 1, 0);
  ASSERT_TRUE(Press(dst, VkInsert, ssShift, marks).Applied);
  EXPECT_EQ(Text(dst), "1bcd2\r\n3y  4\r\n");
  EXPECT_EQ(dst.CaretX, 4 * 10);  // right of the block's first row
}

// A column block made by Ctrl+Right runs to the end of each line (last column -1): copied,
// each line from the block's column to its own end; cut or deleted, the same, and nothing of a
// line shorter than the block's column; undo puts every line back.
TEST(EditKeys, AColumnBlockToTheLineEndsTakesEachLineToItsEnd) {
  const std::string text = "abcdef\r\nab\r\nabcdefgh\r\n";
  struct Case {
    const char* name;
    int key;
    TShiftState shift;
    std::string clipboard;  // what the key leaves there ("" untouched)
    std::string after;
  } cases[] = {
      {"Ctrl+Ins", VkInsert, ssCtrl, "cdef\r\n\r\ncdefgh", text},
      {"Del", VkDelete, 0, "cdef\r\n\r\ncdefgh", "ab\r\nab\r\nab\r\n"},
      {"Shift+Del", VkDelete, ssShift, "cdef\r\n\r\ncdefgh", "ab\r\nab\r\nab\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrucRec rec;
    Hold(rec, text, 0, 2, 0);  // the caret on column 3 of line 1
    std::vector<TJumpMarker> marks;
    TKeyView view{kPanelWidth, NoPos};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunSelectionKey(rec, KeyCommand::CtrlRight, view));
    ASSERT_EQ(rec.SelKind, 2);
    ASSERT_EQ(rec.SelFirstLine, 1);
    ASSERT_EQ(rec.SelLastLine, 3);
    ASSERT_EQ(rec.SelFirstCol, 3);
    ASSERT_EQ(rec.SelLastCol, -1);
    TestUi().clipboard = "untouched";
    Press(rec, c.key, c.shift, marks);
    EXPECT_EQ(TestUi().clipboard, c.clipboard);
    EXPECT_EQ(Text(rec), c.after);
    if (c.after != text) {
      ASSERT_TRUE(UndoEdit(rec));
      EXPECT_EQ(Text(rec), text);
    }
  }
}

TEST(EditKeys, JumpMarkersAreSetOnceAtMostTwentyAndFollowEdits) {
  TStrucRec rec;
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "line" + std::to_string(i) + "\r\n";
  Hold(rec, text, 0, 2, 0);
  std::vector<TJumpMarker> marks;
  ASSERT_TRUE(Press(rec, VkInsert, ssAlt, marks).Applied);
  EXPECT_FALSE(Press(rec, VkInsert, ssAlt, marks).Applied);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Item, "  1: 3:ne1");
  // Twenty-one places: the oldest goes; one set twice does not push another out.
  for (int cell = 3; cell < 23; ++cell) {
    rec.CaretX = cell * 10;
    Press(rec, VkInsert, ssAlt, marks);
  }
  ASSERT_EQ(marks.size(), MaxJumpMarkers);
  EXPECT_EQ(marks.front().Column, 4);
  rec.CaretX = 22 * 10;
  EXPECT_FALSE(Press(rec, VkInsert, ssAlt, marks).Applied);
  EXPECT_EQ(marks.front().Column, 4);
  // Alt+Del takes the one at the caret.
  ASSERT_TRUE(Press(rec, VkDelete, ssAlt, marks).Applied);
  EXPECT_EQ(marks.size(), MaxJumpMarkers - 1);
  EXPECT_FALSE(Press(rec, VkDelete, ssAlt, marks).Applied);

  // Edits move them: a line split above moves a marker down, deleting its line removes it.
  marks.clear();
  Hold(rec, text, 0, 0, 2);
  Press(rec, VkInsert, ssAlt, marks);  // line 3, column 1
  rec.CaretY = 0;
  rec.CaretX = 20;
  Press(rec, VkReturn, 0, marks);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Line, 4);
  EXPECT_EQ(marks[0].Item, "  4: 1:line3");
  rec.CaretY = 3 * 19;
  Press(rec, VkY, ssCtrl, marks);
  EXPECT_TRUE(marks.empty());

  std::int64_t line = 0;
  TPos column = 0;
  ASSERT_TRUE(ParseJumpMarkerItem(" 12: 7:abc", line, column));
  EXPECT_EQ(line, 12);
  EXPECT_EQ(column, 7);
  EXPECT_FALSE(ParseJumpMarkerItem("abc", line, column));
}

// A stream cut or pasted over several lines: a marker on text that stays follows that text (the
// rest of the stream's last line, the lines after it); a marker inside the cut stream goes.
TEST(EditKeys, JumpMarkersFollowAMultiLineStreamCutAndPaste) {
  const std::vector<std::string> lines = {"0123456789", "abcdefghij", "klmnopqrst", "ABCDEFGHIJ", "KLMNOPQRST"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  struct Place {
    std::int64_t line;
    TPos column;
  };
  struct Case {
    const char* name;
    bool cut;  // else a paste at line 2, column 4
    std::vector<Place> before, after;  // after: the markers that stay, in list order
  };
  const std::vector<Case> cases = {
      // Cut from line 2, column 4 up to line 4, column 3: "abcDEFGHIJ" / "KLMNOPQRST".
      {"cut", true,
       {{1, 5}, {2, 2}, {2, 4}, {2, 8}, {3, 5}, {4, 3}, {4, 4}, {4, 9}, {5, 2}},
       {{1, 5}, {2, 2}, {2, 4}, {2, 9}, {3, 2}}},
      // "XY" / "ZW" / "UV" pasted as a stream at line 2, column 4: "abcXY" / "ZW" / "UVdefghij".
      {"paste", false,
       {{1, 1}, {2, 2}, {2, 4}, {2, 10}, {3, 1}, {5, 3}},
       {{1, 1}, {2, 2}, {4, 3}, {4, 9}, {5, 1}, {7, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrucRec rec;
    Hold(rec, text, 0, 3, 1);
    std::vector<TJumpMarker> marks;
    for (const Place& p : c.before)
      marks.push_back({p.line, p.column, JumpMarkerItem(p.line, p.column, lines[static_cast<size_t>(p.line - 1)])});
    if (c.cut) {
      rec.SelFirstLine = 2, rec.SelLastLine = 4, rec.SelFirstCol = 4, rec.SelLastCol = 3, rec.SelKind = 1;
      ASSERT_TRUE(Press(rec, VkDelete, ssShift, marks).Applied);
      ASSERT_EQ(Text(rec), "0123456789\r\nabcDEFGHIJ\r\nKLMNOPQRST\r\n");
    } else {
      PasteKind = 0;  // lines pasted inside a line go in as a stream
      TestUi().clipboard = "XY\r\nZW\r\nUV";
      ASSERT_TRUE(Press(rec, VkInsert, ssShift, marks).Applied);
      ASSERT_EQ(GetLineTextChain(rec, 4, true), "UVdefghij");
    }
    ASSERT_EQ(marks.size(), c.after.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(marks[i].Item);
      EXPECT_EQ(marks[i].Line, c.after[i].line);
      EXPECT_EQ(marks[i].Column, c.after[i].column);
      const std::string line = GetLineTextChain(rec, marks[i].Line, true);
      EXPECT_EQ(marks[i].Item, JumpMarkerItem(marks[i].Line, marks[i].Column, line));
    }
  }
}

TEST(EditKeys, TemplateAndJustification) {
  TStrucRec rec;
  std::vector<TJumpMarker> marks;
  const std::string original = "  one two three four five six\r\n\r\n";
  Hold(rec, original + "0123456789012\r\n", 0, 0, 0);
  // Without a template the keys warn and change nothing.
  TEditResult r = Press(rec, VkF8, ssCtrl, marks);
  EXPECT_FALSE(r.Applied);
  EXPECT_EQ(r.Warning, "Не заданы параметры переноса строк");
  // The template is the width of line 3 with its indent.
  rec.CaretY = 2 * 19;
  Press(rec, VkF7, ssShift, marks);
  EXPECT_EQ(rec.JustifyWidth, 13);
  EXPECT_EQ(rec.JustifyIndent, 0);
  EXPECT_EQ(rec.JustifyMarkerLength, 0);
  rec.CaretY = 0;
  r = Press(rec, VkF8, ssCtrl, marks);
  ASSERT_TRUE(r.Applied);
  for (std::int64_t n = 1; n <= rec.LineCount; ++n) {
    const std::string l = GetLineTextChain(rec, n, true);
    if (l.empty()) break;
    EXPECT_LE(l.size(), 13u) << l;
  }
  EXPECT_NE(Text(rec), original + "0123456789012\r\n");
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(rec), original + "0123456789012\r\n");

  // A list line as the template: indent of its marker and the blanks after it.
  Hold(rec, "   1.  item text\r\n", 0, 0, 0);
  Press(rec, VkF7, ssShift, marks);
  EXPECT_EQ(rec.JustifyWidth, 16);
  EXPECT_EQ(rec.JustifyMarkerIndent, 3);
  EXPECT_EQ(rec.JustifyMarkerLength, 4);
}

TEST(EditKeys, SelectAllMarksEveryLine) {
  TStrucRec rec;
  Hold(rec, kAbc, 0, 0, 0);
  EXPECT_EQ(SelectAllText(rec), " Выделено: " + std::to_string(rec.CharCount) + " байт из 3 строк");
  EXPECT_EQ(rec.SelFirstLine, 1);
  EXPECT_EQ(rec.SelLastLine, 3);
  EXPECT_EQ(rec.SelLastCol, 5);
  Hold(rec, "abc", 2, 0, 0);
  EXPECT_EQ(SelectAllText(rec), "");
}

}  // namespace

namespace {

TEST(TabRuler, StopsToggleInOrderAndArrowsStayInside) {
  std::vector<std::string> stops = {"8", "16"};
  ToggleTabStop(stops, 12);
  EXPECT_EQ(stops, (std::vector<std::string>{"8", "12", "16"}));
  ToggleTabStop(stops, 8);  // Enter on a stop removes it
  EXPECT_EQ(stops, (std::vector<std::string>{"12", "16"}));
  ToggleTabStop(stops, 40);
  ToggleTabStop(stops, 2);
  EXPECT_EQ(stops, (std::vector<std::string>{"2", "12", "16", "40"}));
  EXPECT_TRUE(IsTabStop(stops, 16));
  EXPECT_FALSE(IsTabStop(stops, 15));
  EXPECT_EQ(TabRulerArrow(0, false, 80), 0);
  EXPECT_EQ(TabRulerArrow(80, true, 80), 80);
  EXPECT_EQ(TabRulerArrow(5, true, 80), 6);
}

}  // namespace

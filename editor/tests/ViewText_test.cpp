// What the views show as texts: the highlight masks, the TEX, WTX and HEX rows in each code
// page, the status and caption texts, the scroll reactions on the view position, carrying the
// caret between views, the size-tracking rule and the clock's hands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/ViewText.h"
#include "foundation/CodeTables.h"
#include "foundation/SharedState.h"
#include "support/HeldText.h"

namespace {

// A record holding text from memory, fully indexed, with a 19 x 10 grid and 20 rows.
void Hold(TStrucRec& rec, const std::string& text, int maxLine = 70) { HoldText(rec, text, 20, maxLine); }

std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(ViewMasks, MarkupTagsAndConditionNumbers) {
  struct Case {
    const char* text;
    bool tags;  // markup tags, else condition numbers
    const char* mask;
  };
  const Case cases[] = {
      {"[b]x[/b]", true, "11101111"},
      {"[cl](red)ab)", true, "111110001000"},
      {"[cl](f(x))z", true, "11111000010"},  // nested parentheses are counted
      {"[cl](open", true, ""},                // no closing parenthesis: nothing
      {"[word] [lh]", true, "00000001111"},
      {"[lh](2)", true, "1111101"},
      {"a[  ]b[]", true, "01111000"},
      {"[x]", true, ""},
      {"if :12: and \":3:\" or ::", true, ""},
      {"if :12: and \":3:\" or ::", false, "00011110000000000000011"},
      {":", false, ""},
  };
  for (const Case& c : cases) {
    std::string mask;
    const bool any = c.tags ? MarkMarkupTags(c.text, mask) : MarkConditionNumbers(c.text, mask);
    EXPECT_EQ(any, *c.mask != 0) << c.text;
    if (*c.mask) EXPECT_EQ(mask, c.mask) << c.text;
    else EXPECT_EQ(mask.find('1'), std::string::npos) << c.text;
  }
  // A prefix stays unmarked in front of the text.
  std::string mask;
  EXPECT_TRUE(MarkMarkupTags("[i]", mask, 2));
  EXPECT_EQ(mask, "00111");
}

TEST(ViewRows, TexRowsCutLineEndsDecodeAndStopAtLongLines) {
  TStrucRec rec;
  const std::string win = "Привет, мир\r\nвторая\nтретья";
  Hold(rec, RecodeByTable(win, TabWinKoi));
  rec.CodePage = "KOI";
  std::vector<TViewRow> rows;
  std::int64_t longLine = -1;
  ASSERT_TRUE(CollectTexRows(rec, 0, 10, {}, rows, longLine));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Text, "Привет, мир");
  EXPECT_EQ(rows[1].Text, "вторая");
  EXPECT_EQ(rows[2].Text, "третья");
  EXPECT_EQ(longLine, 0);

  // 1024 characters stay in TEX; 1025 do not.
  Hold(rec, "a\r\n" + std::string(1024, 'x') + "\r\n" + std::string(1025, 'y') + "\r\n");
  EXPECT_FALSE(CollectTexRows(rec, 0, 10, {}, rows, longLine));
  EXPECT_EQ(longLine, 3 + 1026 + 1);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Text.size(), 1024u);

  // Tag highlighting gives a mask only where something is marked.
  Hold(rec, "[b]x\r\nplain\r\n");
  ASSERT_TRUE(CollectTexRows(rec, 0, 10, {false, true}, rows, longLine));
  EXPECT_EQ(rows[0].Mask, "1110");
  EXPECT_TRUE(rows[1].Mask.empty());
  // From the start of line 2, found by an offset inside it.
  ASSERT_TRUE(CollectTexRows(rec, LineStartAt(rec, 8), 10, {}, rows, longLine));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Text, "plain");
  EXPECT_EQ(rows[0].Line, 2);
}

TEST(ViewRows, WrappedRowsCarryMarksAndTheRowTable) {
  TStrucRec rec;
  Hold(rec, std::string(150, 'a') + "\r\n" + "lf line\n" + "last");
  std::vector<TViewRow> rows;
  CollectWrappedRows(rec, 1, {}, rows);
  const Tarbrif& brief = rec.BriefLines;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Text.size(), 70u);
  EXPECT_EQ(rows[0].EndMark, "&");
  EXPECT_EQ(rows[0].EndMarkColumn, 70);
  EXPECT_EQ(rows[1].EndMark, "&");
  EXPECT_EQ(rows[2].Text, std::string(10, 'a'));
  EXPECT_EQ(rows[2].EndMark, "|");
  EXPECT_EQ(rows[2].EndMarkColumn, 10);
  EXPECT_EQ(rows[3].Text, "lf line");
  EXPECT_EQ(rows[3].EndMark, "!");
  EXPECT_EQ(rows[4].Text, "last");
  EXPECT_EQ(rows[4].EndMark, "");
  EXPECT_EQ(brief[1].LineNum, 1);
  EXPECT_EQ(brief[1].SubRow, 2);
  EXPECT_EQ(brief[1].Column, 70);
  EXPECT_EQ(brief[2].SubRow, 0);
  EXPECT_EQ(brief[3].RowNumber, 4);
  EXPECT_EQ(brief[3].LineNum, 2);

  // In a binary file a lone LF is a byte of the row and gets no mark.
  Hold(rec, std::string("a\x01\nb"));
  rec.IsBinary = true;
  CollectWrappedRows(rec, 1, {}, rows);
  EXPECT_EQ(rows[0].Text, std::string("a\x01\n"));
  EXPECT_EQ(rows[0].EndMark, "");

  // Starting inside the text: the rows from row 2 on.
  Hold(rec, std::string(150, 'a') + "\r\nz\r\n");
  CollectWrappedRows(rec, 3, {}, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Text, "z");
}

TEST(ViewRows, SelectionColumnsByKind) {
  TStrucRec rec;
  Hold(rec, "abcdef\r\nghijkl\r\nmnopqr\r\n");
  rec.SelFirstLine = 1;
  rec.SelLastLine = 3;
  rec.SelFirstCol = 3;
  rec.SelLastCol = 2;
  struct Case {
    int kind;
    std::int64_t line;
    bool selected;
    TPos from, to;
  };
  const Case cases[] = {
      {1, 1, true, 3, 6}, {1, 2, true, 1, 6}, {1, 3, true, 1, 2},
      {2, 2, false, 0, 0},  // a block whose last column is before its first
      {0, 2, true, 1, 6},
  };
  for (const Case& c : cases) {
    rec.SelKind = c.kind;
    TPos from = 0, to = 0;
    EXPECT_EQ(SelectedColumns(rec, c.line, 6, from, to), c.selected) << c.kind << " " << c.line;
    if (c.selected) {
      EXPECT_EQ(from, c.from);
      EXPECT_EQ(to, c.to);
    }
  }
  rec.SelKind = 2;
  rec.SelFirstCol = 2;
  rec.SelLastCol = -1;
  TPos from = 0, to = 0;
  ASSERT_TRUE(SelectedColumns(rec, 2, 6, from, to));
  EXPECT_EQ(to, -1);
  // The wrapped rows get the selected columns of their own stretch.
  rec.SelKind = 1;
  rec.SelFirstLine = rec.SelLastLine = 1;
  rec.SelFirstCol = 2;
  rec.SelLastCol = 5;
  std::vector<TViewRow> rows;
  Hold(rec, "abcdef\r\n", 3);
  rec.SelFirstLine = rec.SelLastLine = 1;
  rec.SelKind = 1;
  rec.SelFirstCol = 2;
  rec.SelLastCol = 5;
  CollectWrappedRows(rec, 1, {}, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].SelFrom, 2);
  EXPECT_EQ(rows[0].SelTo, 3);
  EXPECT_EQ(rows[1].SelFrom, 1);
  EXPECT_EQ(rows[1].SelTo, 2);
}

TEST(ViewHex, RowTextsOffsetsAndSelection) {
  TStrucRec rec;
  Hold(rec, "Ab\x00\x01\xC0");
  rec.Pieces.SetText(std::string("Ab\0\x01\xE0", 5), 0, 70);
  rec.Pieces.IndexAll();
  SyncTotals(rec);
  std::vector<unsigned char> bytes;
  CollectHexRowBytes(rec, bytes);
  ASSERT_EQ(bytes.size(), 5u);
  const std::string row = HexRowText(rec, bytes.data(), 5);
  EXPECT_EQ(row.substr(0, 57), " 41 62 00 01   e0" + std::string(40, ' '));
  EXPECT_EQ(row.substr(57), std::string("Ab\0\x01\xE0", 5));
  // The character column of byte i is 57 + i after the digits' start: the same as the column
  // mapping of the HEX caret.
  EXPECT_EQ(row.substr(57 + 4, 1), "\xE0");
  // KOI8-R bytes are shown as the Windows-1251 letters they stand for.
  rec.CodePage = "KOI";
  const unsigned char koi[] = {0xF0, 0xD2};  // "Пр" in KOI8-R
  EXPECT_EQ(HexRowText(rec, koi, 2).substr(57), "Пр");

  EXPECT_EQ(HexOffsetExtraDigits(0, 20), 0);
  EXPECT_EQ(HexOffsetExtraDigits(0xFFFFF0 - 16 * 20, 20), 0);
  EXPECT_EQ(HexOffsetExtraDigits(0xFFFFF0 - 16 * 20, 21), 1);
  EXPECT_EQ(HexOffsetText(0x1a0, 0), "0001a0");
  EXPECT_EQ(HexOffsetText(0x1000000, 1), "1000000");

  Hold(rec, "abc\r\ndef\r\n");
  rec.SelFirstLine = 1;
  rec.SelLastLine = 2;
  rec.SelFirstCol = 2;
  rec.SelLastCol = 2;
  rec.SelKind = 1;
  TPos from = 0, to = 0;
  ASSERT_TRUE(HexSelectedBytes(rec, from, to));
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 7);
  rec.SelKind = 0;
  ASSERT_TRUE(HexSelectedBytes(rec, from, to));
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 10);
}

TEST(ViewStatus, CaptionSelectionAndValueTexts) {
  EXPECT_EQ(DecHexText(65, 2), "65($41)");
  EXPECT_EQ(DecHexText(10, 2), "10($0A)");
  // The name as it is (former fault: upper-cased, which on Linux names another file).
  EXPECT_EQ(EditorCaption("/tmp/Big/текст.TXT", 0), "Файл: /tmp/Big/текст.TXT");
  EXPECT_EQ(EditorCaption("/a.txt", 300), "Файл: /a.txt [нач.байт:_300($12C)]");
  EXPECT_LE(EditorCaption("/" + std::string(80, 'x') + "/name.txt", 0).size(), std::string("Файл: ").size() + 50);
  EXPECT_EQ(SelectionSizeText(5, 1), " Выделено: 5 байт");
  EXPECT_EQ(SelectionSizeText(12, 3), " Выделено: 12 байт из 3 строк");
  {
    // Under the English interface every phrase of the size comes from the program's glossary.
    TStringList russian = InterfaceGlossary;
    ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
    InterfaceLang = "EN";
    EXPECT_EQ(SelectionSizeText(5, 1), " Selected: 5 bytes");
    EXPECT_EQ(SelectionSizeText(12, 3), " Selected: 12 bytes of 3 lines");
    InterfaceLang = "RU";
    InterfaceGlossary = russian;
  }

  const unsigned char b[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xF0, 0x3F};
  const unsigned char one[] = {0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(HexValueTypeText(1, b, 8), " UInt1 (8bit): 254");
  EXPECT_EQ(HexValueTypeText(2, b, 8), " Int2 (16bit): -2");
  EXPECT_EQ(HexValueTypeText(3, b, 8), " UInt2 (16bit): 65534");
  EXPECT_EQ(HexValueTypeText(4, b, 8), " Int4 (32bit): -2");
  EXPECT_EQ(HexValueTypeText(5, b, 8), " UInt4 (32bit): 4294967294");
  EXPECT_EQ(HexValueTypeText(6, one, 4), " Float4 (32bit): 1.00000000000000E+000");
  EXPECT_EQ(HexValueTypeText(4, b, 3), "");  // fewer bytes than the type needs
}

TEST(ViewStatus, PositionTextsOfEachView) {
  TStrucRec rec;
  Hold(rec, "Abc\r\nde\r\n");
  rec.InsertMode = true;
  rec.CaretX = 20;  // column 3
  rec.CaretY = 19;  // line 2
  TStatusTexts st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[0], "  WIN: 13($0D)");  // the line end of line 2
  rec.CaretX = 40;
  EXPECT_EQ(EditStatusTexts(rec).Panel[0], " ");  // beyond it
  rec.CaretX = 10;
  st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[0], "  WIN: 101($65)");
  EXPECT_EQ(st.Panel[1], "  000002 : 000002 : 1");  // the column from 0
  EXPECT_EQ(st.Panel[2], "");
  EXPECT_EQ(st.Panel[3], "  Вставка");
  EXPECT_FALSE(st.Set[4]);
  rec.CaretY = 19 * 5;  // below the last line: where typing goes, no character code
  st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[0], " ");
  EXPECT_EQ(st.Panel[1], "  000002 : 000006 : 1");

  // The column counts the window's cells from 0 (former fault: from 1).
  {
    TStrucRec twelve;
    std::string text;
    for (int k = 1; k <= 12; ++k) text += "line " + std::to_string(k) + "\r\n";
    Hold(twelve, text);
    twelve.CaretY = 2 * 19;
    twelve.CaretX = 4 * 10;
    EXPECT_EQ(EditStatusTexts(twelve).Panel[1], "  000012 : 000003 : 4");
  }

  // HEX: byte 1 of row 0 has its first digit at column 7 + 3.
  rec.ViewMode = 2;
  rec.Modified = true;
  rec.InsertMode = false;
  rec.CaretY = 0;
  rec.CaretX = 10 * 10;
  rec.HexValueType = 3;
  st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[0], "  WIN: 98($62)");
  EXPECT_EQ(st.Panel[1], "  1($1)");
  EXPECT_EQ(st.Panel[2], "  Модиф.");
  EXPECT_EQ(st.Panel[3], "  Замена");
  EXPECT_EQ(st.Panel[4], " UInt2 (16bit): 25442");
  EXPECT_EQ(rec.HexValueText, st.Panel[4]);
  rec.CaretX = 10 * 5;  // the offset column: no byte
  st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[0], " ");
  EXPECT_EQ(st.Panel[4], " ");

  // WTX: through the row table.
  rec.ViewMode = 1;
  rec.BriefLines.assign(3, Tbrif{});
  rec.BriefLines[1].LineNum = 1;
  rec.BriefLines[1].Column = 2;
  rec.CaretY = 19;
  rec.CaretX = 0;
  st = EditStatusTexts(rec);
  EXPECT_EQ(st.Panel[1], "  000002 : 000001 : 2");
  EXPECT_EQ(st.Panel[0], "  WIN: 99($63)");

  rec.CaretY = -1;
  st = EditStatusTexts(rec);
  for (bool set : st.Set) EXPECT_FALSE(set);
}

TEST(ViewScroll, VerticalCodesInEachTextView) {
  TStrucRec rec;
  Hold(rec, NumberedLines(100));
  // TEX.
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::LineUp, 20, 0));
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::LineDown, 20, 0));
  EXPECT_EQ(rec.TopLine, 2);
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageUp, 20, 0));
  EXPECT_EQ(rec.TopLine, 1);
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::ThumbReleased, 20, 95));
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageDown, 20, 0));
  EXPECT_EQ(rec.TopLine, 100);
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::LineDown, 20, 0));
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::Other, 20, 0));

  // WTX: page up from row LC + 1 or less returns to the first row; the thumb on the top row
  // does nothing.
  Hold(rec, std::string(700, 'w') + "\r\n" + NumberedLines(5));
  rec.ViewMode = 1;
  ASSERT_EQ(rec.RowCount, 15);
  rec.TopRow = 6;
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageUp, 5, 0));
  EXPECT_EQ(rec.TopRow, 1);
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::ThumbReleased, 5, 1));
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::ThumbReleased, 5, 12));
  EXPECT_EQ(rec.TopLine, 3);
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageDown, 5, 0));
  EXPECT_EQ(rec.TopRow, 15);
  EXPECT_EQ(rec.TopLine, 6);

  // HEX on 40 bytes: rows at 0, 16 and 32.
  Hold(rec, std::string(40, 'h'));
  rec.ViewMode = 2;
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::LineUp, 32, 0));
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::LineDown, 32, 0));
  EXPECT_EQ(rec.HexTopOffset, 16);
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageDown, 32, 0));
  EXPECT_EQ(rec.HexTopOffset, 32);  // the last, partial row
  EXPECT_FALSE(ScrollViewVertical(rec, ScrollCode::LineDown, 32, 0));
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageUp, 64, 0));
  EXPECT_EQ(rec.HexTopOffset, 0);
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::ThumbReleased, 32, 17));
  EXPECT_EQ(rec.HexTopOffset, 16);
  // A file of whole rows ends on its last full row.
  Hold(rec, std::string(48, 'h'));
  rec.ViewMode = 2;
  EXPECT_TRUE(ScrollViewVertical(rec, ScrollCode::PageDown, 320, 0));
  EXPECT_EQ(rec.HexTopOffset, 32);
  // An empty file stays at offset 0.
  Hold(rec, "");
  rec.ViewMode = 2;
  ScrollViewVertical(rec, ScrollCode::PageDown, 320, 0);
  EXPECT_EQ(rec.HexTopOffset, 0);
}

TEST(ViewScroll, HorizontalCodesAndBarMapping) {
  TStrucRec rec;
  Hold(rec, "x");
  int bar = 5;
  EXPECT_FALSE(ScrollViewHorizontal(rec, ScrollCode::LineDown, 40, 0, false, false, bar));
  EXPECT_EQ(rec.ViewShiftX, -10);
  EXPECT_FALSE(ScrollViewHorizontal(rec, ScrollCode::LineDown, 40, 0, false, true, bar));
  EXPECT_EQ(rec.ViewShiftX, -10);
  EXPECT_FALSE(ScrollViewHorizontal(rec, ScrollCode::LineUp, 40, 0, true, false, bar));
  EXPECT_EQ(rec.ViewShiftX, 0);
  EXPECT_TRUE(ScrollViewHorizontal(rec, ScrollCode::PageDown, 40, 0, false, false, bar));
  EXPECT_EQ(rec.ViewShiftX, -400);
  EXPECT_TRUE(ScrollViewHorizontal(rec, ScrollCode::PageUp, 60, 0, false, false, bar));
  EXPECT_EQ(rec.ViewShiftX, 0);
  EXPECT_EQ(bar, 0);
  EXPECT_TRUE(ScrollViewHorizontal(rec, ScrollCode::ThumbReleased, 40, 1, false, false, bar));
  EXPECT_EQ(rec.ViewShiftX, 0);  // the bar's first position shows the first column
  EXPECT_TRUE(ScrollViewHorizontal(rec, ScrollCode::ThumbReleased, 40, 8, false, false, bar));
  EXPECT_EQ(rec.ViewShiftX, -70);

  EXPECT_EQ(ScrollBarValue(1000, 5000), 1000);
  const std::int64_t huge = 8LL << 30;
  const int v = ScrollBarValue(huge / 2, huge);
  EXPECT_NEAR(ScrollBarPosition(v, huge), huge / 2, huge / 1000000);
  EXPECT_EQ(ScrollBarValue(huge, huge), INT_MAX - 1);
}

TEST(ViewCaret, CarriedBetweenViewsStaysOnItsCharacterAtTheTop) {
  TStrucRec rec;
  Hold(rec, NumberedLines(60) + std::string(100, 'q') + "\r\n");
  TLineInfo info13;
  ASSERT_TRUE(rec.Pieces.Line(13, info13));
  rec.TopLine = 10;
  rec.CaretY = 3 * 19;  // line 13
  rec.CaretX = 4 * 10;  // column 5
  MapCaretToViewMode(rec, 0, 2, 800);
  EXPECT_EQ(rec.ViewMode, 2);
  // The byte's row of 16 is the first shown; the caret on its high digit in the top row.
  const TPos at = info13.Start + 4;
  EXPECT_EQ(rec.HexTopOffset, at / 16 * 16);
  const int b = static_cast<int>(at % 16);
  EXPECT_EQ(rec.CaretX, (7 + 3 * b + 2 * (b / 4)) * 10);
  EXPECT_EQ(rec.CaretY, 0);
  EXPECT_EQ(HexCaretOffset(rec, 0, rec.CaretX / 10), at);
  // The text views' origin follows the HEX view's first byte.
  TPos column = 0;
  std::int64_t line = 0;
  TPos top = rec.HexTopOffset;
  ASSERT_TRUE(FindDisplayLine(rec, top, 0, column, line));
  EXPECT_EQ(rec.TopLine, line);
  ASSERT_TRUE(CaretLineColumn(rec, line, column));
  EXPECT_EQ(line, 13);
  EXPECT_EQ(column, 5);
  for (int to : {1, 0, 1, 2, 0}) {
    MapCaretToViewMode(rec, rec.ViewMode, to, 800);
    EXPECT_EQ(rec.ViewMode, to);
    EXPECT_EQ(rec.CaretY, 0);
    ASSERT_TRUE(CaretLineColumn(rec, line, column)) << to;
    EXPECT_EQ(line, 13) << to;
    EXPECT_EQ(column, 5) << to;
    if (to == 0) {
      EXPECT_EQ(rec.TopLine, 13);
    }
  }
  // Column 85 of the long line lies on its second wrapped row, column 15.
  rec.TopLine = 61;
  rec.CaretY = 0;
  rec.CaretX = 84 * 10;
  MapCaretToViewMode(rec, 0, 1, 2000);
  EXPECT_EQ(rec.CaretX, 14 * 10);
  EXPECT_EQ(rec.TopRow, 62);  // 60 one-row lines before it
  ASSERT_TRUE(CaretLineColumn(rec, line, column));
  EXPECT_EQ(line, 61);
  EXPECT_EQ(column, 85);
  // Back in TEX on a narrow panel: column 85 is far right, so the view shifts left by whole
  // characters until the caret lies in the panel's left half.
  MapCaretToViewMode(rec, 1, 0, 300);
  EXPECT_EQ(rec.ViewShiftX % 10, 0);
  EXPECT_LT(rec.ViewShiftX, 0);
  EXPECT_LT(rec.CaretX, 150);
  EXPECT_GE(rec.CaretX, 150 - 10);
  ASSERT_TRUE(CaretLineColumn(rec, line, column));
  EXPECT_EQ(line, 61);
  EXPECT_EQ(column, 85);
  // On a wide one the view is not shifted.
  MapCaretToViewMode(rec, 0, 0, 2000);
  EXPECT_EQ(rec.ViewShiftX, 0);
  EXPECT_EQ(rec.CaretX, 840);
}

TEST(ViewCaret, OffTheText) {
  TStrucRec rec;
  Hold(rec, "one\r\ntwo\r\nthree\r\n");
  struct Case {
    int mode;
    int row, cell;
    bool selection;
    bool off;
  } cases[] = {
      {0, 2, 0, false, false},  // line 3
      {0, 3, 0, false, true},   // below the last line
      {0, 3, 0, true, false},   // ... one line further with a selection
      {0, 4, 0, true, true},
      {1, 2, 0, false, false},  // the third wrapped row
      {1, 3, 0, false, true},   // a row of no line
      {2, 0, 7, false, false},  // the first byte's high digit
      {2, 0, 6, false, true},   // the offset column
      {2, 1, 7, false, false},  // the 17th byte, the last one
      {2, 1, 10, false, true},  // past the last byte
      {3, 1, 0, false, false},
      {3, 2, 0, false, true},   // the rule under a pair of lines
  };
  for (const Case& c : cases) {
    rec.ViewMode = c.mode;
    rec.CaretY = c.row * rec.RowHeight;
    rec.CaretX = c.cell * rec.CharWidth;
    rec.SelFirstLine = rec.SelLastLine = c.selection ? 1 : 0;
    EXPECT_EQ(IsCaretOffText(rec), c.off) << c.mode << " " << c.row << " " << c.cell;
  }
  rec.ViewMode = 0;
  rec.CaretY = 0;
  rec.CharWidth = 0;
  EXPECT_TRUE(IsCaretOffText(rec));  // no cell size yet
}

TEST(ViewFrame, SizeTrackingRule) {
  TSizeTrack t;
  t.MaxWidth = 1288;
  t.MaxHeight = 1002;
  EXPECT_FALSE(TrackWindowSize(t, 954, 594));  // the first resize after creation
  EXPECT_EQ(t.SizeState, 1);
  EXPECT_EQ(t.LastWidth, 0);
  EXPECT_FALSE(TrackWindowSize(t, 954, 594));  // a new size: the normal one
  EXPECT_EQ(t.NormalWidth, 954);
  EXPECT_EQ(t.LastWidth, 954);
  // The remembered size reported again is taken for a minimise.
  EXPECT_TRUE(TrackWindowSize(t, 954, 594));
  EXPECT_EQ(t.SizeState, 2);
  // Back at the normal size after the minimise: not again.
  EXPECT_FALSE(TrackWindowSize(t, 954, 594));
  // Growing to the largest size seen does not count.
  EXPECT_FALSE(TrackWindowSize(t, 1288, 1002));
  // A maximise or restore command hands the window back first.
  t.SizeState = 0;
  EXPECT_FALSE(TrackWindowSize(t, 1288, 1002));
  EXPECT_EQ(t.SizeState, 1);
  EXPECT_EQ(CellSizeOfFontItem(1).RowHeight, 16);
  EXPECT_EQ(CellSizeOfFontItem(2).CharWidth, 7);
}

TEST(ViewFrame, ClockHandsCutToSixtiethsOfATurn) {
  struct Case {
    double t;
    int hand;
    int x, y;
  };
  const Case cases[] = {
      {0.0, 0, 10, 2},                // midnight: up
      {0.125, 0, 18, 10},             // three o'clock: right
      {0.5, 0, 10, 2},                // noon: up again
      {15.0 / 1440, 1, 18, 10},       // a quarter past: minutes right
      {(15.5 / 1440), 1, 18, 10},     // half a minute later still cut to the same place
      {46.5 / 86400, 2, 2, 9},        // 46.5 seconds, cut to 46: just above left
  };
  for (const Case& c : cases) {
    const auto [x, y] = ClockHandEnd(c.t, c.hand, 10, 10, 8);
    EXPECT_EQ(x, c.x) << c.t << " hand " << c.hand;
    EXPECT_EQ(y, c.y) << c.t << " hand " << c.hand;
  }
}

}  // namespace

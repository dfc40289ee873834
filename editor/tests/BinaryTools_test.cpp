// The go-to and byte-range engine: typed numbers, the ranges shown, the context table held in a
// query file, positioning in the three views, the wait for the index pass on a file whose lines
// are not counted yet (and Esc giving it up), and the export of a byte range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/BinaryTools.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

void Hold(TStrucRec& rec, const std::string& text, int maxLine = 70) {
  rec.Pieces.SetText(text, 0, maxLine);
  rec.CharWidth = 8;
  rec.RowHeight = 16;
  rec.ViewRows = 30;
  rec.MaxLineSize = maxLine;
  SyncTotals(rec);
  AdvanceIndex(rec, 0);
}

}  // namespace

TEST(TypedNumbers, DigitsHexAndRefusals) {
  struct Case {
    const char* text;
    bool hex;
    NumberCheck check;
    std::int64_t value;
  } cases[] = {
      {"12", false, NumberCheck::Ok, 12},
      {"  7 ", false, NumberCheck::Ok, 7},
      {"$1f", true, NumberCheck::Ok, 31},
      {"$FF", true, NumberCheck::Ok, 255},
      {"9223372036854775807", false, NumberCheck::Ok, INT64_MAX},
      {"$1f", false, NumberCheck::NotNumber, 0},
      {"", false, NumberCheck::NotNumber, 0},
      {"   ", true, NumberCheck::NotNumber, 0},
      {"-1", false, NumberCheck::NotNumber, 0},
      {"1.5", false, NumberCheck::NotNumber, 0},
      {"$", true, NumberCheck::NotNumber, 0},
      {"$1g", true, NumberCheck::NotNumber, 0},
      {"12a", true, NumberCheck::NotNumber, 0},
      {"9223372036854775808", false, NumberCheck::OutOfRange, 0},
      {"$10000000000000000", true, NumberCheck::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    std::int64_t v = -5;
    EXPECT_EQ(ParseTypedNumber(c.text, c.hex, v), c.check) << c.text;
    if (c.check == NumberCheck::Ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(GotoRangesTest, ByteRangeTextBothEnds) {
  EXPECT_EQ(ByteRangeText(0), " 0($00) - 0($00)");
  EXPECT_EQ(ByteRangeText(1), " 0($00) - 0($00)");
  EXPECT_EQ(ByteRangeText(1024), " 0($00) - 1023($3FF)");
}

// A query file: two header lines, ">", then rows of four lines; the second row's search context
// begins with "!" and does not count, so row 2 of the go-to is the file's third row.
TEST(GotoRangesTest, ContextTableRowsSkipCommentedSearch) {
  TStrucRec rec;
  Hold(rec,
       "Таблица a>b\r\nверсия\r\n  >  \r\n"
       "первая\r\nкот\r\nкошка\r\n\r\n"
       "вторая\r\n!пёс\r\nсобака\r\n\r\n"
       "третья\r\nдом\r\nдома\r\n\r\n"
       "четвёртая\r\n\r\nпусто\r\n\r\n");
  const TGotoRanges r = GotoRanges(rec);
  EXPECT_EQ(r.HeaderLines, 3);
  EXPECT_EQ(r.TableRows, 4);
  std::int64_t line = 0;
  EXPECT_EQ(ContextRowLine(rec, 1, line), NumberCheck::Ok);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(ContextRowLine(rec, 2, line), NumberCheck::Ok);
  EXPECT_EQ(line, 12);
  // Rows 3 and 4 of the table are left out (a "!" and an empty search context).
  EXPECT_EQ(ContextRowLine(rec, 3, line), NumberCheck::OutOfRange);
  EXPECT_EQ(ContextRowLine(rec, 0, line), NumberCheck::OutOfRange);

  TStrucRec plain;
  Hold(plain, "a > b\r\n>>\r\nc\r\n");
  EXPECT_EQ(GotoRanges(plain).TableRows, 0);
  EXPECT_EQ(ContextRowLine(plain, 1, line), NumberCheck::OutOfRange);
}

TEST(GotoPositions, LineAndByteInTheThreeViews) {
  TStrucRec rec;
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "строка " + std::to_string(i) + "\r\n";
  Hold(rec, text);
  bool gaveUp = true;
  ASSERT_EQ(GotoLineNumber(rec, 25, gaveUp), NumberCheck::Ok);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(rec.TopLine, 25);
  EXPECT_EQ(rec.Pieces.Text(rec.TopLinePiece), "строка 25\r\n");
  EXPECT_EQ(rec.CaretX, 0);
  EXPECT_EQ(rec.CaretY, 0);
  EXPECT_EQ(GotoLineNumber(rec, 0, gaveUp), NumberCheck::OutOfRange);
  EXPECT_EQ(GotoLineNumber(rec, 41, gaveUp), NumberCheck::OutOfRange);
  EXPECT_EQ(rec.TopLine, 25);

  // Byte 10 lies in line 2 ("строка 2\r\n" starts at 10), byte 17 in its eighth column.
  ASSERT_EQ(GotoByteNumber(rec, 17, 800, gaveUp), NumberCheck::Ok);
  EXPECT_EQ(rec.TopLine, 2);
  EXPECT_EQ(rec.CaretX, 7 * 8);
  EXPECT_EQ(rec.ViewShiftX, 0);
  EXPECT_EQ(GotoByteNumber(rec, rec.Pieces.Size(), 800, gaveUp), NumberCheck::OutOfRange);
  EXPECT_EQ(GotoByteNumber(rec, -1, 800, gaveUp), NumberCheck::OutOfRange);

  // HEX: the view starts at the 16-byte row, the caret on the byte's digits.
  rec.ViewMode = 2;
  ASSERT_EQ(GotoByteNumber(rec, 37, 800, gaveUp), NumberCheck::Ok);
  EXPECT_EQ(rec.HexTopOffset, 32);
  EXPECT_EQ(rec.CaretX, (7 + 3 * 5 + 2 * 1) * 8);
  ASSERT_EQ(GotoLineNumber(rec, 3, gaveUp), NumberCheck::Ok);  // line 3 starts at byte 20
  EXPECT_EQ(rec.HexTopOffset, 16);
  EXPECT_EQ(rec.CaretX, (7 + 3 * 4 + 2 * 1) * 8);

  // WTX: the wrapped row becomes the first shown row.
  rec.ViewMode = 1;
  EXPECT_EQ(GotoWrappedRow(rec, 40, gaveUp), NumberCheck::Ok);
  EXPECT_EQ(rec.TopRow, 40);
  EXPECT_EQ(GotoWrappedRow(rec, 41, gaveUp), NumberCheck::OutOfRange);
  EXPECT_EQ(rec.TopRow, 40);
}

// A byte at the end of a long line shifts the view left until the caret lies in the left half.
TEST(GotoPositions, ByteAtTheEndOfALongLineShiftsTheView) {
  TStrucRec rec;
  Hold(rec, std::string(500, 'x') + "\r\nend\r\n", 1024);
  bool gaveUp = false;
  ASSERT_EQ(GotoByteNumber(rec, 499, 400, gaveUp), NumberCheck::Ok);
  EXPECT_EQ(rec.TopLine, 1);
  EXPECT_LT(rec.ViewShiftX, 0);
  EXPECT_GE(rec.CaretX, 0);
  EXPECT_LE(rec.CaretX, (400 - 16) / 2);
  EXPECT_EQ(rec.CaretX, 499 * 8 + rec.ViewShiftX);
}

// A generated file far larger than the first counted megabyte: the go-to waits for the index
// pass with progress; Esc gives the wait up with nothing changed; once counted it lands at once.
TEST(GotoPositions, BigFileWaitsForTheIndexPass) {
  const std::string path = ProgramFile("big.txt");
  {
    std::ofstream out(ToFsPath(path), std::ios::binary);
    for (int i = 1; i <= 300000; ++i) out << "line " << i << "\r\n";
  }
  TStrucRec rec;
  rec.CharWidth = 8;
  rec.ViewRows = 30;
  TPos size = 0;
  ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
  ASSERT_FALSE(rec.Pieces.Indexed());
  const std::int64_t counted = rec.LineCount;
  ASSERT_LT(counted, 290000);

  TestUi().escAfter = 0;
  bool gaveUp = false;
  EXPECT_EQ(GotoLineNumber(rec, 290000, gaveUp), NumberCheck::Ok);
  EXPECT_TRUE(gaveUp);
  EXPECT_EQ(rec.TopLine, 1);
  EXPECT_FALSE(rec.Pieces.Indexed());

  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  TestUi().Clear();
  ASSERT_EQ(GotoLineNumber(rec, 290000, gaveUp), NumberCheck::Ok);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(rec.TopLine, 290000);
  EXPECT_EQ(rec.Pieces.LineText(rec.TopLine, true), "line 290000");
  EXPECT_FALSE(TestUi().Texts("progress").empty());

  // Counted to the end now: a byte near the end lands without waiting.
  AdvanceIndex(rec, 0);
  TestUi().Clear();
  ASSERT_EQ(GotoByteNumber(rec, size - 3, 800, gaveUp), NumberCheck::Ok);
  EXPECT_EQ(rec.TopLine, 300000);
  EXPECT_EQ(rec.CaretX, 10 * 8);
  EXPECT_TRUE(TestUi().Texts("progress").empty());
  EXPECT_EQ(GotoLineNumber(rec, 300001, gaveUp), NumberCheck::OutOfRange);
}

TEST(ByteRangeExport, RangesEofAndRefusals) {
  TStrucRec rec;
  Hold(rec, "0123456789");
  rec.Pieces.Replace(3, 2, "ab");  // the text as it stands is exported, edits included
  SyncTotals(rec);
  const std::string target = ProgramFile("frag.bin");
  bool ioError = true;
  ASSERT_EQ(ExportByteRange(rec, 0, 0, true, target, ioError), NumberCheck::Ok);
  EXPECT_FALSE(ioError);
  EXPECT_EQ(DiskBytes(target), std::string("0\x1a"));
  ASSERT_EQ(ExportByteRange(rec, 2, 5, false, target, ioError), NumberCheck::Ok);
  EXPECT_EQ(DiskBytes(target), "2ab5");
  ASSERT_EQ(ExportByteRange(rec, 9, 9, false, target, ioError), NumberCheck::Ok);
  EXPECT_EQ(DiskBytes(target), "9");

  struct Bad {
    TPos first, last;
  } bad[] = {{5, 2}, {0, 10}, {-1, 3}, {10, 10}};
  for (const Bad& b : bad) {
    EXPECT_EQ(ExportByteRange(rec, b.first, b.last, true, target, ioError), NumberCheck::OutOfRange)
        << b.first << "-" << b.last;
    EXPECT_EQ(DiskBytes(target), "9");
  }
  // A folder that does not exist: a failure, no file made.
  EXPECT_EQ(ExportByteRange(rec, 0, 1, false, ProgramFile("none/x.bin"), ioError), NumberCheck::Ok);
  EXPECT_TRUE(ioError);
  EXPECT_FALSE(fs::exists(ToFsPath(ProgramFile("none/x.bin"))));
}

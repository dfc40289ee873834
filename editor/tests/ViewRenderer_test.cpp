// Character styles in the drawn views: the TEX and WTX rows carry the style of each character
// from the engine, and the renderer draws a styled character in the font of its style, in its
// cell of the grid.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/EditOps.h"
#include "editor/ViewRenderer.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"

namespace {

class ViewRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStrucRec(rec);
    rec.MaxLineSizeOpt = 6;
    const std::string path = ProgramDir() + "styled.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "Wow Wow\r\nWow Wow\r\nWow Wow\r\n"));
    ResetEditState(rec);
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
    AdvanceIndex(rec, 0);
    rec.ViewRows = 5;
  }
  // The ink (pixels other than the background) of screen row r, columns from..to.
  int Ink(const QImage& img, int r, int from, int to, int top = 0) const {
    const TCellSize cell = renderer.Grid();
    const QColor bg = ColourOfBgr(rec.ClrBgr);
    int n = 0;
    for (int y = r * cell.RowHeight + top; y < (r + 1) * cell.RowHeight; ++y)
      for (int x = from * cell.CharWidth; x < (to + 1) * cell.CharWidth; ++x) n += img.pixelColor(x, y) != bg;
    return n;
  }
  TStrucRec rec;
  TViewRenderer renderer;
};

TEST_F(ViewRendererTest, StyledCharactersAreDrawnInTheirStyle) {
  // Line 1 plain, line 2 bold "Wow" and an underlined blank, line 3 italic from column 5.
  ASSERT_TRUE(SetLineStyles(rec, 2, 1, "2223"));
  ASSERT_TRUE(SetLineStyles(rec, 3, 5, "111"));
  std::vector<TViewRow> rows;
  std::int64_t longLine = 0;
  ASSERT_TRUE(CollectTexRows(rec, 0, 3, {}, rows, longLine));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Styles, "");
  EXPECT_EQ(rows[1].Styles, std::string("\2\2\2\3\0\0\0", 7));
  EXPECT_EQ(rows[2].Styles, std::string("\0\0\0\0\1\1\1", 7));

  renderer.SetSize(400, 100);
  renderer.Clear(rec);
  renderer.DrawTextRows(rec, rows);
  const QImage& img = renderer.Image();
  // Bold "Wow" takes more ink than plain "Wow"; the plain second word of line 2 is as line 1's.
  EXPECT_GT(Ink(img, 1, 0, 2), Ink(img, 0, 0, 2));
  EXPECT_EQ(Ink(img, 1, 4, 6), Ink(img, 0, 4, 6));
  // The underlined blank shows its line; a plain blank is empty.
  EXPECT_GT(Ink(img, 1, 3, 3), 0);
  EXPECT_EQ(Ink(img, 0, 3, 3), 0);
  // Italic glyphs differ from upright ones, and stay in their row.
  QImage plainWord = img.copy(4 * renderer.Grid().CharWidth, 0, 3 * renderer.Grid().CharWidth, renderer.Grid().RowHeight);
  QImage italicWord = img.copy(4 * renderer.Grid().CharWidth, 2 * renderer.Grid().RowHeight, 3 * renderer.Grid().CharWidth,
                               renderer.Grid().RowHeight);
  EXPECT_NE(plainWord, italicWord);
  EXPECT_EQ(Ink(img, 3, 0, 10), 0);

  // The wrapped view: a row that starts inside its line takes the styles from its column on.
  rec.TopRow = 1;
  CollectWrappedRows(rec, 1, {}, rows);
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[2].Styles, std::string("\2\2\2\3\0\0", 6));
  EXPECT_EQ(rows[5].Styles, std::string("\1", 1));
}

}  // namespace

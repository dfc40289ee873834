// The print previews drawn into a pane picture: the one-page rectangle and its page, the
// miniature grid and its turning, clicks into the page view and back, the page view's keys, and
// the zoom and page-number texts.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>
#include <filesystem>

#include "editor/EditOps.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "typeset/TextPreview.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

class TextPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "preview/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    InitStrucRec(rec);
    rec.PrintFontName = "DejaVu Sans Mono";
    rec.PrintFontSize = 11;
    TextPrint = TTextPrintState{};
    PreviewState = TPreviewState{};
    pane.Image = &image;
    pane.LineHeight = 16;
    pane.PanelWidth = 900;
    pane.PanelHeight = 616;
  }
  // A text of the given lines, laid out for a Letter page of 300 pixels per inch with rows of 40
  // lines: pages = lines / 40 rounded up.
  void Load(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Строка " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileAtomic(dir + "t.txt", text));
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, dir + "t.txt", size, false));
    rec.FileName = dir + "t.txt";
    AdvanceIndex(rec, 0);
    QPdfWriter writer(ToQt(dir + "layout.pdf"));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    ASSERT_TRUE(InitPrinterPages(rec, writer));
    SetPageGrid(40, 60);
    UpdatePageCount(rec);
  }
  // Pixels of the pane inside a rectangle that are darker than mid-grey.
  int DarkPixels(const QRect& r) const {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
      for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
  }
  std::string dir;
  TStrucRec rec;
  QImage image;
  TPreviewPane pane;
};

TEST_F(TextPreviewTest, OnePageWithItsFrameTextAndTurning) {
  Load(100);  // 3 pages
  ASSERT_EQ(rec.PageCount, 3);
  rec.ViewMode = 6;
  ShowPreviewOnePage(rec, pane);
  const TPreviewState& s = PreviewState;
  EXPECT_EQ(image.size(), QSize(1800, 600));
  EXPECT_EQ(s.PreviewPageHeight, 600 - 36);
  EXPECT_EQ(s.PreviewTop, 10);
  // An upright page stands in the middle; its width follows the page's proportions.
  EXPECT_NEAR(s.PreviewPageWidth, s.PreviewPageHeight * 8.5 / 11, 1);
  EXPECT_EQ(s.PreviewLeft, (900 - s.PreviewPageWidth - 16 + 1) / 2);
  // The page shows text; the information column too; the turning follows the page.
  const QRect inside = s.PreviewPageRect.adjusted(4, 4, -6, -6);
  EXPECT_GT(DarkPixels(inside), 50);
  EXPECT_FALSE(s.PrevbEnabled);
  EXPECT_TRUE(s.PrevfEnabled);
  PreviewState.PrintCurrentPage = 3;
  ShowPreviewOnePage(rec, pane);
  EXPECT_TRUE(s.PrevbEnabled);
  EXPECT_FALSE(s.PrevfEnabled);
}

TEST_F(TextPreviewTest, MiniatureGridTurnsByItsPlaces) {
  Load(30 * 40);  // 30 pages
  ASSERT_EQ(rec.PageCount, 30);
  rec.ViewMode = 6;
  TPreviewState& s = PreviewState;
  s.MultiPage = true;
  s.PreviewZoom = PreviewZoomOfText("70%");
  ASSERT_EQ(s.PreviewZoom, 30);
  ShowPreviewMultiPage(rec, pane);
  EXPECT_EQ(s.MiniatureWidth, static_cast<int>(s.PreviewPageWidth / 100.0 * 30));
  EXPECT_EQ(s.MiniatureHeight, static_cast<int>(s.PreviewPageHeight / 100.0 * 30));
  const int places = s.PreviewSlotCount;
  ASSERT_GT(places, 1);
  ASSERT_LT(places, 30);
  EXPECT_EQ(s.PreviewShownCount, places);
  // Every place lies inside the pane, the next column six pixels after the last.
  for (const QPoint& at : s.PreviewPagePositions) {
    EXPECT_LE(at.x() + s.MiniatureWidth, 900);
    EXPECT_LE(at.y() + s.MiniatureHeight, image.height());
  }
  EXPECT_EQ(s.PreviewPagePositions[1].x() - s.PreviewPagePositions[0].x(), s.MiniatureWidth + 6);
  EXPECT_FALSE(s.PrevbEnabled);
  EXPECT_TRUE(s.PrevfEnabled);
  // Turning forward until the last grid: it holds what is left, and only "back" stays.
  int first = 1;
  while (s.PrevfEnabled) {
    first += places;
    s.PreviewFirstPage = first;
    ShowPreviewMultiPage(rec, pane);
    EXPECT_TRUE(s.PrevbEnabled);
  }
  EXPECT_EQ(s.PreviewShownCount, 30 - first + 1);
  EXPECT_GT(first + places - 1, 29);
  // A short text fills fewer places; nothing to turn.
  Load(5 * 40);
  s.PreviewFirstPage = 1;
  s.PreviewSlotCount = -1;
  ShowPreviewMultiPage(rec, pane);
  EXPECT_EQ(s.PreviewShownCount, std::min(5, s.PreviewSlotCount));
  if (s.PreviewSlotCount >= 5) {
    EXPECT_FALSE(s.PrevbEnabled);
    EXPECT_FALSE(s.PrevfEnabled);
  }
}

TEST_F(TextPreviewTest, ClicksOpenThePageViewAtTheQuarterAndComeBack) {
  Load(200);
  TPreviewState& s = PreviewState;
  rec.ViewMode = 6;
  ShowPreviewOnePage(rec, pane);
  const QRect page = s.PreviewPageRect;
  // Outside the page nothing happens.
  EXPECT_FALSE(PreviewClickAt(rec, pane, 2, 2));
  EXPECT_EQ(rec.ViewMode, 6);
  // The lowest quarter: the page view from row 3 × (rows div 4) + 1.
  ASSERT_TRUE(PreviewClickAt(rec, pane, page.center().x(), page.bottom() - 2));
  EXPECT_EQ(rec.ViewMode, 7);
  const int q = TextPrint.FullPageLines / 4;
  EXPECT_EQ(s.PageViewFirstLine, 3 * q + 1);
  EXPECT_EQ(s.Vertical.Maximum, TextPrint.FullPageLines);
  EXPECT_EQ(s.Vertical.Position, s.PageViewFirstLine);
  // The page view's keys stay within the page.
  EXPECT_TRUE(MovePageView(PageViewKey::Home));
  EXPECT_EQ(s.PageViewFirstLine, 1);
  EXPECT_FALSE(MovePageView(PageViewKey::Up));
  EXPECT_TRUE(MovePageView(PageViewKey::PageDown));
  EXPECT_EQ(s.PageViewFirstLine, 1 + s.Vertical.LargeChange);
  MovePageView(PageViewKey::End);
  EXPECT_EQ(s.PageViewFirstLine, TextPrint.FullPageLines);
  EXPECT_FALSE(MovePageView(PageViewKey::Down));
  // The page view shows the page's text; a click takes it back to the preview.
  s.PageViewFirstLine = 1;
  ShowPageView(rec, pane);
  EXPECT_GT(DarkPixels(QRect(0, 0, 900, 580)), 100);
  ASSERT_TRUE(PreviewClickAt(rec, pane, 100, 100));
  EXPECT_EQ(rec.ViewMode, 6);
  // The top quarter starts at row 1.
  s.PageViewFirstLine = 99;
  ASSERT_TRUE(PreviewClickAt(rec, pane, page.center().x(), page.top() + 1));
  EXPECT_EQ(s.PageViewFirstLine, 1);
}

TEST_F(TextPreviewTest, AMiniatureOpensItsPageAndTheGridComesBackAsItWas) {
  Load(12 * 40);
  TPreviewState& s = PreviewState;
  rec.ViewMode = 6;
  s.MultiPage = true;
  s.PreviewZoom = 30;
  ShowPreviewMultiPage(rec, pane);
  ASSERT_GE(s.PreviewShownCount, 3);
  const QImage grid = image.copy();
  const QPoint third = s.PreviewPagePositions[2];
  // The miniature's edge counts as the miniature.
  ASSERT_TRUE(PreviewClickAt(rec, pane, third.x() + s.MiniatureWidth, third.y()));
  EXPECT_EQ(rec.ViewMode, 7);
  EXPECT_EQ(s.PrintCurrentPage, 3);
  EXPECT_EQ(s.PageViewFirstLine, 1);
  ASSERT_TRUE(PreviewClickAt(rec, pane, 10, 10));
  EXPECT_EQ(rec.ViewMode, 6);
  EXPECT_EQ(image, grid);
  // Between the miniatures a click does nothing.
  EXPECT_FALSE(PreviewClickAt(rec, pane, third.x() - 3, third.y() + 5));
}

TEST_F(TextPreviewTest, TinyPanesAndFullZoomDoNotBreak) {
  Load(100);
  TPreviewState& s = PreviewState;
  rec.ViewMode = 6;
  pane.PanelWidth = 30;
  pane.PanelHeight = 40;
  s.MultiPage = true;
  s.PreviewZoom = PreviewZoomOfText("100%");  // clamped to 90 % compression
  EXPECT_EQ(s.PreviewZoom, 10);
  ShowPreviewMultiPage(rec, pane);
  EXPECT_GE(s.MiniatureHeight, 1);
  s.MultiPage = false;
  ShowPreviewOnePage(rec, pane);
  ASSERT_TRUE(PreviewClickAt(rec, pane, s.PreviewPageRect.left(), s.PreviewPageRect.top()));
  EXPECT_EQ(s.PageViewFirstLine, 1);
}

TEST(PreviewTexts, ZoomAndPageNumbers) {
  const struct {
    const char* text;
    int zoom;
  } zooms[] = {{"70%", 30}, {"70", 30}, {"0%", 99}, {"95%", 10}, {"%", 30}, {"", 30}, {"abc%", 30}, {"50x%", 50}};
  for (const auto& z : zooms) EXPECT_EQ(PreviewZoomOfText(z.text), z.zoom) << z.text;
  int page = 7;
  for (const char* bad : {"", "0", "31", "1a", " 3", "-2", "99999999999"}) {
    EXPECT_FALSE(ParsePreviewPage(bad, 30, page)) << bad;
    EXPECT_EQ(page, 7);
  }
  ASSERT_TRUE(ParsePreviewPage("30", 30, page));
  EXPECT_EQ(page, 30);
}

}  // namespace

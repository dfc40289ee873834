// The link objects of the page viewer: what a click on each kind of target does, which links a
// point hits, the objects a run leaves on the viewer image, and how a link paints itself.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <memory>
#include <utility>

#include "support/SpecTestFont.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

class SpecLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    SpecScreenValues& s = SpecScreen();
    s = SpecScreenValues{};
    s.PageCount = 5;
    s.ScreenPageHeight = 1000;
    s.ScaleY = 6.0L;
    // Pages 1, 3, 4 and 5 were drawn, one under the other: their anchors name their image places.
    for (const char* mark : {"intro%1200%3", "Page#1%0%1", "Page#3%0%2", "Page#4%0%3", "Page#5%0%4", "bad%x%2",
                             "twice%600%1", "twice%0%5", "half%1203%1", "halfup%1209%1", "hidden%100%2"})
      s.Bookmarks.Add(mark);
    SpecScrollViewer = [this](int top) { scrolled.push_back(top); };
    SpecOpenLinkTarget = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  void TearDown() override {
    SpecScrollViewer = nullptr;
    SpecOpenLinkTarget = nullptr;
    ClearSpecScreenLinks();
  }
  // A link at index: target, area and display data in the screen lists.
  static void AddLink(const std::string& target, int left, int top, int right, int bottom, const std::string& info) {
    SpecScreenValues& s = SpecScreen();
    s.Targets.Add(target);
    s.Left.Add(std::to_string(left));
    s.Top.Add(std::to_string(top));
    s.Right.Add(std::to_string(right));
    s.Bottom.Add(std::to_string(bottom));
    s.Info.Add(info);
  }
  std::vector<int> scrolled;
  std::vector<std::string> opened;
};

TEST_F(SpecLinks, EachKindOfTargetScrollsOpensOrDoesNothing) {
  struct Case {
    const char* target;
    SpecLinkAction::What kind;
    int top;
  } cases[] = {
      // Bookmarks: y in printer pixels over the scale, plus the page areas above the page's own.
      {"bmark:intro", SpecLinkAction::Scroll, 200 + 1000},
      {"bmark:Page#4", SpecLinkAction::Scroll, 2000},
      {"bmark:hidden", SpecLinkAction::None, 0},  // page 2 is not shown
      {"bmark:twice", SpecLinkAction::Scroll, 100},  // the first entry of a name counts
      {"bmark:half", SpecLinkAction::Scroll, 200},   // 200.5 goes to the even neighbour
      {"bmark:halfup", SpecLinkAction::Scroll, 202},  // 201.5 likewise
      {"bmark:bad", SpecLinkAction::None, 0},        // a damaged entry does nothing
      {"bmark:missing", SpecLinkAction::None, 0},
      // "bmark:" anywhere makes a bookmark target, whose name then matches nothing.
      {"https://example.org/bmark:intro", SpecLinkAction::None, 0},
      // Page numbers of the document.
      {"3", SpecLinkAction::Scroll, 1000},
      {"2", SpecLinkAction::None, 0},
      {"1", SpecLinkAction::Scroll, 0},
      {"0", SpecLinkAction::None, 0},
      {"6", SpecLinkAction::None, 0},
      {"99999999999999", SpecLinkAction::None, 0},
      // Addresses for the desktop, and everything else that must not reach it.
      {"https://example.org", SpecLinkAction::Open, 0},
      {"http://example.org/a?b=c", SpecLinkAction::Open, 0},
      {"mailto:a@b.ru", SpecLinkAction::Open, 0},
      {"file:///etc/passwd", SpecLinkAction::None, 0},
      {"/usr/bin/xterm", SpecLinkAction::None, 0},
      {"notes.txt", SpecLinkAction::None, 0},
      {" https://example.org", SpecLinkAction::None, 0},
      {"", SpecLinkAction::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const SpecLinkAction action = SpecLinkClickAction(c.target);
    EXPECT_EQ(action.Kind, c.kind);
    if (c.kind == SpecLinkAction::Scroll) {
      EXPECT_EQ(action.ScrollTop, c.top);
    }
    if (c.kind == SpecLinkAction::Open) {
      EXPECT_EQ(action.Url, c.target);
    }
  }
}

// The page field's places are the page areas themselves, as the page anchors give them, and
// they outlive the links and bookmarks the viewer gives up when it closes.
TEST_F(SpecLinks, ThePageFieldFindsEachShownPageInItsArea) {
  SpecScreenValues& s = SpecScreen();
  for (const char* anchor : {"Page#1%0%1", "Page#3%0%2", "Page#4%0%3", "Page#5%0%4"}) s.PageAnchors.Add(anchor);
  ClearSpecScreenLinks();
  const std::pair<int, int> tops[] = {{1, 0}, {3, 1000}, {4, 2000}, {5, 3000}, {2, -1}, {0, -1}, {6, -1}};
  for (const auto& [page, top] : tops) EXPECT_EQ(SpecPageScrollTop(page), top) << page;
  const std::pair<int, int> pages[] = {{-5, 1}, {0, 1}, {999, 1}, {1000, 3}, {2500, 4}, {3999, 5}, {9000, 5}};
  for (const auto& [top, page] : pages) EXPECT_EQ(SpecPageAtScrollTop(top), page) << top;
  EXPECT_EQ(SpecShownPageNear(1, 1), 3);
  EXPECT_EQ(SpecShownPageNear(2, 1), 3);
  EXPECT_EQ(SpecShownPageNear(3, -1), 1);
  EXPECT_EQ(SpecShownPageNear(5, 1), 0);
  EXPECT_EQ(SpecShownPageNear(1, -1), 0);
}

TEST_F(SpecLinks, AClickCallsTheViewerOrTheOpenerOnce) {
  AddLink("bmark:intro", 0, 0, 10, 10, "a%10%10%\"Sans\"%10%0");
  AddLink("mailto:a@b.ru", 0, 20, 10, 30, "b%10%10%\"Sans\"%10%0");
  AddLink("12", 0, 40, 10, 50, "c%10%10%\"Sans\"%10%0");
  QObject owner;
  TLink bookmark(&owner, 0), mail(&owner, 1), page(&owner, 2);
  bookmark.Click();
  mail.Click();
  page.Click();  // beyond the five pages: nothing
  EXPECT_EQ(scrolled, std::vector<int>{1200});
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:a@b.ru"});
}

TEST_F(SpecLinks, ARunLeavesAnObjectForEveryDrawnLinkAndTheNextRunReplacesThem) {
  const std::string text = "\"\xD1\xE0\xE9\xF2\"\r\n";  // "Сайт" in double quotes with a line end
  AddLink("https://example.org", 10, 10, 50, 22, text.substr(0, 6) + "%40%12%\"DejaVu%Sans\"%10%0");
  AddLink("bmark:intro", 10, 30, 50, 42, "");  // its page was not drawn
  AddLink("bmark:intro", 10, 50, 50, 62, text + "%41%13%\"Sans\"%10%2");
  SpecViewerPages().Reset(100, 100, Qt::white);
  SpecViewerPages().AppendSlot();
  QObject image;
  CreateSpecLinkObjects(&image);
  ASSERT_NE(FindSpecLink(&image, 0), nullptr);
  EXPECT_EQ(FindSpecLink(&image, 1), nullptr);
  ASSERT_NE(FindSpecLink(&image, 2), nullptr);
  const TLink* first = FindSpecLink(&image, 0);
  EXPECT_EQ(first->URL, "https://example.org");
  EXPECT_EQ(first->Text, "\xD1\xE0\xE9\xF2");
  EXPECT_EQ(first->LinkWidth, 40);
  EXPECT_EQ(first->LinkHeight, 12);
  EXPECT_EQ(FindSpecLink(&image, 2)->Text, "\xD1\xE0\xE9\xF2");
  // Pressed and released, a link stays blue.
  EXPECT_EQ(first->LinkColor, QColor(0, 0, 255));
  EXPECT_EQ(first->ALinkColor, first->LinkColor);
  EXPECT_EQ(first->VLinkColor, first->LinkColor);

  SpecScreen().Info[2].clear();
  CreateSpecLinkObjects(&image);
  EXPECT_EQ(image.children().size(), 1);
  EXPECT_NE(FindSpecLink(&image, 0), nullptr);
  EXPECT_EQ(FindSpecLink(&image, 2), nullptr);
  DestroySpecLinkObjects(&image);
  EXPECT_TRUE(image.children().isEmpty());
}

TEST_F(SpecLinks, APointHitsEveryLinkUnderItUpToTheFirstLinkNotDrawn) {
  EXPECT_TRUE(SpecLinksAt(5, 5).empty());
  EXPECT_EQ(SpecLinkIndex, -1);
  AddLink("a", 10, 10, 20, 20, "a%1%1%\"S\"%10%0");
  AddLink("b", 15, 15, 30, 30, "b%1%1%\"S\"%10%0");  // overlaps the first
  AddLink("c", 0, 100, 10, 110, "c%1%1%\"S\"%10%0");
  AddLink("d", 0, 200, 10, 210, "");                  // not drawn: the scan ends here
  AddLink("e", 0, 300, 10, 310, "e%1%1%\"S\"%10%0");
  struct Case {
    int x, y;
    std::vector<int> hits;
  } cases[] = {
      {10, 10, {0}},      {20, 20, {0, 1}}, {15, 15, {0, 1}}, {30, 30, {1}},  // edges belong to the area
      {31, 30, {}},       {9, 10, {}},      {5, 105, {2}},    {5, 205, {}},
      {5, 305, {}},  // a link after the first one not drawn is inert
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(SpecLinksAt(c.x, c.y), c.hits);
    EXPECT_EQ(SpecLinkIndex, 2);
  }
}

TEST_F(SpecLinks, ALinkPaintsItsAreaAndTextOntoTheViewerImage) {
  UseSpecTestFont();
  SpecViewerPages().Reset(200, 100, Qt::white);
  SpecViewerPages().AppendSlot();
  SpecViewerPages().AppendSlot();
  // The area reaches over the edge of the first page into the second.
  AddLink("https://example.org", 20, 90, 119, 109, "Link text%100%20%\"" + SpecTestFace + "\"%10%0");
  QObject image;
  TLink link(&image, 0);
  link.Paint();
  const QRgb back = QGuiApplication::palette().color(QPalette::ToolTipBase).rgb();
  int blue = 0, background = 0;
  for (int y = 90; y <= 109; ++y)
    for (int x = 20; x <= 119; ++x) {
      const QColor c = QColor::fromRgb(SpecViewerPages().Pixel(x, y));
      if (c.rgb() == back) ++background;
      else if (c.blue() > 150 && c.red() < 120 && c.green() < 120) ++blue;
    }
  EXPECT_GT(blue, 20);
  EXPECT_GT(background, 1000);
  for (const auto& [x, y] : {std::pair{19, 95}, {120, 95}, {50, 89}, {50, 110}})
    EXPECT_EQ(SpecViewerPages().Pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
}

TEST_F(SpecLinks, AStyleBeyondTheFourKeepsTheStyleOfThePreviousLink) {
  UseSpecTestFont();
  const auto render = [](const std::vector<int>& styles) {
    SpecViewerPages().Reset(200, 40, Qt::white);
    SpecViewerPages().AppendSlot();
    ClearSpecScreenLinks();
    QObject image;
    for (size_t i = 0; i < styles.size(); ++i) {
      SpecScreenValues& s = SpecScreen();
      s.Targets.Add("1");
      s.Left.Add("0");
      s.Top.Add("0");
      s.Right.Add("199");
      s.Bottom.Add("39");
      s.Info.Add("Styled text%200%40%\"" + SpecTestFace + "\"%12%" + std::to_string(styles[i]));
      TLink(&image, static_cast<int>(i)).Paint();
    }
    return SpecViewerPages().PageImage(0);
  };
  const QImage plain = render({0});
  const QImage bold = render({2});
  ASSERT_NE(plain, bold);
  EXPECT_EQ(render({2, 5}), bold);
  EXPECT_EQ(render({0, 5}), plain);
  EXPECT_EQ(render({2, 0}), plain);
}

// A printer or PDF pass reuses the run's lists in printer units; the viewer goes on with the
// values of the run, and the lists get them back afterwards.
TEST_F(SpecLinks, AnOutputPassLeavesTheViewerItsOwnValues) {
  ResetSpecRun();
  SpecRunState& r = SpecRun();
  r.SpecCurrentPage = 5;
  r.SpecScreenPageHeight = 1000;
  r.SpecBookmarks.Add("intro%1200%3");
  r.SpecBookmarks.Add("Page#3%0%3");
  const long double scaleY = SpecScaleY;
  SpecScaleY = 6.0L;
  const auto fill = [](const char* left, const char* info) {
    for (TStringList* list : {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop,
                              &SpecLinkRectBottom, &SpecLinkInfo})
      list->Clear();
    SpecLinkTargets.Add("bmark:intro");
    SpecLinkRectLeft.Add(left);
    SpecLinkRectRight.Add("40");
    SpecLinkRectTop.Add("10");
    SpecLinkRectBottom.Add("20");
    SpecLinkInfo.Add(info);
  };
  fill("10", "a%30%10%\"Sans\"%10%0");
  CaptureSpecScreenValues();
  // What the output pass leaves: printer rectangles, four-field infos, the printer's scale.
  fill("400", "a%300%100%1");
  r.SpecBookmarks.Clear();
  r.SpecBookmarks.Add("intro%99999%1");
  SpecScaleY = 1.0L;
  EXPECT_EQ(SpecLinksAt(20, 15), std::vector<int>{0});
  EXPECT_EQ(SpecLinkClickAction("bmark:intro").ScrollTop, 200 + 2 * 1000);
  EXPECT_EQ(SpecScreen().PageCount, 5);
  RestoreSpecScreenLinkLists();
  EXPECT_EQ(SpecLinkRectLeft[0], "10");
  EXPECT_EQ(SpecLinkInfo[0], "a%30%10%\"Sans\"%10%0");
  EXPECT_EQ(r.SpecBookmarks[0], "intro%1200%3");
  SpecScaleY = scaleY;
  ResetSpecRun();
}

}  // namespace

// The page viewer over a real typesetting run of a three-page document: the page field and its
// arrows, the keys and the wheel, the link objects under the mouse (bookmark, page number, web
// address, the right button, a double click arming the zoomed line), the toolbar's outputs and
// help, and closing, after which a new run makes new link objects.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTabWidget>
#include <QWheelEvent>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/SpecSetTags.h"
#include "foundation/FileIO.h"
#include "foundation/FontStandIns.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecRender.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

// Three pages: links on the first to a bookmark, a web address and a mail address; the bookmark
// on the third.
const char* const kDocument =
    "[p]Первая страница: [r](bmark:end,\"к концу\"), [r](https://example.org/a,\"сайт\") и "
    "[r](mailto:a@b.ru,\"почта\").\r\n"
    "[pg]\r\n"
    "[p]Вторая страница.\r\n"
    "[pg]\r\n"
    "[p]Третья страница.\r\n"
    "[m](end)\r\n"
    "[p]Конец документа.\r\n";

class PageViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    InstallSpecSetCommands();
    SpecOpenLinkTarget = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    SpecZoomFormulaLine = [this](int y) { zoomed.push_back(y); };
    viewer = EnsureFormShowFileC();
    viewer->resize(viewer->width(), 600);
    Run();
  }
  void TearDown() override {
    SpecZoomFormulaLine = nullptr;
    PrintSpecSetPages = nullptr;
    WriteSpecSetPdf = nullptr;
    FreeFormShowFileC();
    FreeFormSpecSetParams();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormShowFileC, nullptr);
    EndSpecRenderTest();
  }
  void Run() {
    RenderSpecDocument(kDocument);
    QApplication::processEvents();
  }
  // The middle of link i's area on the image.
  static QPoint LinkCentre(int i) {
    const SpecScreenValues& s = SpecScreen();
    return QPoint((std::stoi(s.Left[i]) + std::stoi(s.Right[i])) / 2, (std::stoi(s.Top[i]) + std::stoi(s.Bottom[i])) / 2);
  }
  void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    QTest::keyClick(viewer->ScrollBox1, static_cast<Qt::Key>(key), shift);
  }
  std::string Field() const { return FromQt(viewer->edNPage->text()); }
  TFormShowFileC* viewer = nullptr;
  std::vector<std::string> opened;
  std::vector<int> zoomed;
};

TEST_F(PageViewer, TheRunShowsItsPagesWithAnObjectOverEveryLink) {
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(FromQt(viewer->windowTitle()), "Просмотр прототипа спецнабора, генерация и печать Pdf-файла");
  EXPECT_EQ(FromQt(viewer->sbMesg->currentMessage()), "Число страниц: 3");
  EXPECT_EQ(SpecScreen().PageCount, 3);
  // Three pages and the empty area below the last.
  EXPECT_EQ(viewer->Image->height(), 4 * SpecScreen().ScreenPageHeight);
  ASSERT_EQ(SpecScreen().Targets.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(FindSpecLink(viewer->Image, i), nullptr) << i;
  EXPECT_EQ(Field(), "1");
  EXPECT_EQ(viewer->PrevPicture(), 6);
  EXPECT_EQ(viewer->NextPicture(), 5);
}

TEST_F(PageViewer, TheArrowsTurnToThePageAndTheFieldFollowsTheView) {
  const int step = SpecScreen().ScreenPageHeight;  // each page stands in an area of its own
  viewer->tbNextClick();
  EXPECT_EQ(Field(), "2");
  EXPECT_EQ(viewer->ScrollTop(), step);
  EXPECT_EQ(viewer->PrevPicture(), 4);
  EXPECT_EQ(viewer->NextPicture(), 5);
  viewer->tbNextClick();
  EXPECT_EQ(Field(), "3");
  EXPECT_EQ(viewer->ScrollTop(), 2 * step);
  EXPECT_EQ(viewer->NextPicture(), 7);
  viewer->tbNextClick();  // already the last page
  EXPECT_EQ(Field(), "3");
  EXPECT_EQ(viewer->ScrollTop(), 2 * step);
  viewer->tbPrevClick();
  viewer->tbPrevClick();
  EXPECT_EQ(Field(), "1");
  EXPECT_EQ(viewer->ScrollTop(), 0);
  EXPECT_EQ(viewer->PrevPicture(), 6);
  EXPECT_EQ(viewer->NextPicture(), 5);
  // A typed number is shown by a double click on the field.
  viewer->edNPage->setText(QStringLiteral("3"));
  QTest::mouseDClick(viewer->edNPage, Qt::LeftButton);
  EXPECT_EQ(viewer->ScrollTop(), 2 * step);
  // Scrolling by other means sets the field to the page at the top of the view.
  viewer->SetScrollTop(step + step / 2);
  EXPECT_EQ(Field(), "2");
  EXPECT_EQ(viewer->PrevPicture(), 4);
  EXPECT_EQ(viewer->NextPicture(), 5);
  viewer->tbNextClick();
  EXPECT_EQ(viewer->ScrollTop(), 2 * step);
  // Pages outside the document, an empty field and typed letters change nothing.
  for (const char* field : {"0", "4", ""}) {
    viewer->edNPage->setText(QString::fromLatin1(field));
    viewer->edNPageDblClick();
    viewer->tbPrevClick();
    viewer->tbNextClick();
    EXPECT_EQ(viewer->ScrollTop(), 2 * step) << field;
  }
  viewer->edNPage->setText(QStringLiteral("2"));
  viewer->edNPage->setFocus();
  viewer->edNPage->end(false);
  TestUi().Clear();
  QTest::keyClicks(viewer->edNPage, QStringLiteral("x1-"));
  QTest::keyClick(viewer->edNPage, Qt::Key_Backspace);
  EXPECT_EQ(Field(), "21");
  EXPECT_EQ(TestUi().Texts("beep").size(), 3u);
}

// The page field goes where a link to the page goes: to the top of the page's own area, however
// far down the document and with only some pages shown; scrolled by other means, it names the
// page at the top of the view. (It went to (n - 1) x (area - 3): 3 pixels short a page, so page
// 40 showed the end of page 39, and the field named the next page 117 pixels too early.)
TEST_F(PageViewer, ThePageFieldGoesToThePageItselfAsPageLinksDo) {
  std::string text;
  for (int page = 1; page <= 40; ++page) text += (page > 1 ? "[pg]\r\n" : "") + std::string("Страница ") + std::to_string(page) + ".\r\n";
  const std::string path = std::string(std::getenv("KORVIX_HOME")) + "/" + kSpecSetWorkFile;
  ASSERT_TRUE(WriteFileAtomic(path, text));
  std::string range;
  SpecAskPageRange = [&range](int, std::string& answer) {
    answer = range;
    return true;
  };
  GenerateSpecSet(path);
  QApplication::processEvents();
  ASSERT_EQ(SpecScreen().PageCount, 40);
  const SpecRunState& r = SpecRun();
  const int line = SpecScreen().LineHeight;
  auto showsPageTop = [&](int page) {
    const SpecLinkAction link = SpecLinkClickAction(std::to_string(page));
    EXPECT_EQ(link.Kind, SpecLinkAction::Scroll) << page;
    EXPECT_EQ(viewer->ScrollTop(), link.ScrollTop) << page;
    EXPECT_EQ(Field(), std::to_string(page));
    // The page's first line stands its top margin below the top of the view.
    const int first = viewer->ScrollTop() + r.TopMargin;
    EXPECT_FALSE(SpecInk(first, first + line, r.TextLeft, r.TextRight).Empty()) << page;
    EXPECT_TRUE(SpecInk(viewer->ScrollTop() + 4, first - 2, r.TextLeft, r.TextRight).Empty()) << page;
  };
  for (const int page : {2, 17, 40}) {
    viewer->edNPage->setText(QString::number(page));
    QTest::mouseDClick(viewer->edNPage, Qt::LeftButton);
    showsPageTop(page);
  }
  const int top40 = viewer->ScrollTop();
  viewer->SetScrollTop(top40 - 10);
  EXPECT_EQ(Field(), "39");
  viewer->SetScrollTop(top40 + 10);
  EXPECT_EQ(Field(), "40");
  viewer->tbPrevClick();
  showsPageTop(39);

  // Pages 5 and 40 alone: each where it stands on the image, the arrows going from one to the
  // other, a page not shown going nowhere.
  range = "5;40";
  GenerateSpecSet(path);
  QApplication::processEvents();
  viewer->edNPage->setText(QStringLiteral("40"));
  viewer->edNPageDblClick();
  EXPECT_EQ(viewer->ScrollTop(), SpecScreen().ScreenPageHeight);
  showsPageTop(40);
  EXPECT_EQ(viewer->NextPicture(), 7);
  viewer->tbPrevClick();
  EXPECT_EQ(viewer->ScrollTop(), 0);
  showsPageTop(5);
  EXPECT_EQ(viewer->PrevPicture(), 6);
  EXPECT_EQ(viewer->NextPicture(), 5);
  viewer->edNPage->setText(QStringLiteral("17"));
  viewer->edNPageDblClick();
  EXPECT_EQ(viewer->ScrollTop(), 0);
  viewer->edNPage->setText(QStringLiteral("5"));
  viewer->tbNextClick();
  showsPageTop(40);
  // Ctrl+End, from the first page shown, goes to the last page's top.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(viewer->ScrollTop(), SpecScreen().ScreenPageHeight);
  showsPageTop(40);
  SpecAskPageRange = nullptr;
}

// The wheel and Up/Down move by lines of the body text, PgUp/PgDn by the view's height.
TEST_F(PageViewer, KeysAndTheWheelMoveThePages) {
  // Ctrl+End goes to the last page's top where the image shows it, as the page field does.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(viewer->ScrollTop(), SpecPageScrollTop(3));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(viewer->ScrollTop(), 0);
  const int line = SpecScreen().LineHeight;
  EXPECT_GT(line, 8);
  EXPECT_EQ(viewer->LineStep(), line);
  QWidget* area = viewer->ScrollBox1->viewport();
  const auto wheel = [&](int delta) {
    QWheelEvent turn(QPointF(10, 10), area->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &turn);
  };
  wheel(-240);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line);
  // A finer wheel: three eighths of a notch do nothing yet, the rest of the notch a line.
  wheel(-45);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line);
  wheel(-75);
  EXPECT_EQ(viewer->ScrollTop(), 3 * line);
  wheel(120);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line);
  Key(Qt::Key_Down);
  EXPECT_EQ(viewer->ScrollTop(), 3 * line);
  Key(Qt::Key_Up);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line);
  const int screen = area->height();
  EXPECT_GT(screen, 10 * line);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line + screen);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line);
  // The keys work with the focus in the page field too.
  viewer->edNPage->setFocus();
  QTest::keyClick(viewer->edNPage, Qt::Key_PageDown);
  EXPECT_EQ(viewer->ScrollTop(), 2 * line + screen);
  SpecSetAbort = false;
  Key(Qt::Key_Escape);
  EXPECT_TRUE(SpecSetAbort);
  EXPECT_TRUE(viewer->isVisible());
  SpecSetAbort = false;
}

TEST_F(PageViewer, LinksScrollToTheirBookmarkOrPageOrOpenTheirAddress) {
  const int pageArea = SpecScreen().ScreenPageHeight;
  // The hand over a link, the arrow beside it.
  QTest::mouseMove(viewer->Image, LinkCentre(1));
  EXPECT_EQ(viewer->Image->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(viewer->Image, QPoint(2, 2));
  EXPECT_EQ(viewer->Image->cursor().shape(), Qt::ArrowCursor);
  // The bookmark stands on the third page.
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, LinkCentre(0));
  EXPECT_GE(viewer->ScrollTop(), 2 * (pageArea - 3));
  EXPECT_LT(viewer->ScrollTop(), 3 * pageArea);
  EXPECT_TRUE(opened.empty());
  const int atBookmark = viewer->ScrollTop();
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, LinkCentre(1));
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, LinkCentre(2));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "mailto:a@b.ru"}));
  EXPECT_EQ(viewer->ScrollTop(), atBookmark);
  // The right button and a point beside the links do nothing.
  viewer->SetScrollTop(0);
  QTest::mouseClick(viewer->Image, Qt::RightButton, {}, LinkCentre(0));
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(viewer->ScrollTop(), 0);
  EXPECT_EQ(opened.size(), 2u);
  // A double click on a link opens the zoomed line at its row instead of following the link.
  viewer->SetScrollTop(0);
  const QPoint at = LinkCentre(1);
  // As the system delivers a double click: press, release, the double click for the second
  // press, release.
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, at);
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), viewer->Image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewer->Image, &second);
  QTest::mouseRelease(viewer->Image, Qt::LeftButton, {}, at);
  EXPECT_EQ(zoomed, std::vector<int>{at.y()});
  EXPECT_EQ(opened.size(), 3u);  // by the first click of the pair only
  EXPECT_FALSE(viewer->ZoomLineArmed);
}

TEST_F(PageViewer, AfterClosingTheLinksAreGoneUntilTheNextRun) {
  viewer->close();
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_EQ(FormShowFileC, viewer);  // only hidden
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FindSpecLink(viewer->Image, i), nullptr);
  EXPECT_TRUE(SpecScreen().Targets.Empty());
  EXPECT_TRUE(SpecLinkTargets.Empty());
  EXPECT_TRUE(SpecRun().SpecBookmarks.Empty());
  viewer->ImageMouseDown(Qt::LeftButton, LinkCentre(1).x(), LinkCentre(1).y());
  EXPECT_FALSE(viewer->SpecLinkPressed);

  Run();
  EXPECT_TRUE(viewer->isVisible());
  for (int i = 0; i < 3; ++i) EXPECT_NE(FindSpecLink(viewer->Image, i), nullptr) << i;
  EXPECT_EQ(viewer->findChildren<TLink*>().size(), 3);
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, LinkCentre(1));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PageViewer, TheToolbarReachesTheOutputsAndTheHelp) {
  TestUi().Clear();
  const std::string help = ProgramFile("_spechelp.txt");
  std::error_code ec;
  std::filesystem::remove(ToFsPath(help), ec);
  viewer->tbHelp->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла справки: " + help});

  TestUi().Clear();
  viewer->tbSave->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Запись PDF-файла спецнабора недоступна"});
  int printed = 0;
  PrintSpecSetPages = [&printed] { ++printed; };
  TestUi().answers.push_back(UiAnswer::Yes);
  viewer->tbPrint->trigger();
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите распечатать все страницы?"});
  EXPECT_EQ(printed, 1);
  ASSERT_NE(FormSpecSetParams, nullptr);
  EXPECT_EQ(FormSpecSetParams->pcParams->currentWidget(), FormSpecSetParams->tsNumPagePrn);
  EXPECT_EQ(FormSpecSetParams->rgSelectSpan->ItemIndex(), 0);
}

TEST_F(PageViewer, PrintingARangeOpensTheParametersAndAnOutputPassLeavesTheLinksWorking) {
  // "No" to all pages: the parameters window on its print tab, for a range, with the viewer's
  // buttons.
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->pcParams->currentWidget(), params->tsNumPagePrn);
    EXPECT_EQ(params->rgSelectSpan->ItemIndex(), 1);
    EXPECT_TRUE(params->edSpan->text().isEmpty());
    EXPECT_TRUE(params->bbPrintPages->isVisible());
    EXPECT_FALSE(params->bbSetPrnPar->isVisible());
    params->reject();
  });
  TestUi().answers.push_back(UiAnswer::No);
  viewer->tbPrint->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);

  // A PDF pass that leaves its printer values in the run's lists.
  WriteSpecSetPdf = [] {
    for (TStringList* list : {&SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom})
      for (int i = 0; i < list->Count(); ++i) (*list)[i] = "0";
    for (int i = 0; i < SpecLinkInfo.Count(); ++i) SpecLinkInfo[i] = "x%1%1%1";
    SpecRun().SpecBookmarks.Clear();
  };
  const TStringList left = SpecLinkRectLeft;
  viewer->tbSave->trigger();
  EXPECT_EQ(SpecLinkRectLeft[0], left[0]);
  EXPECT_FALSE(SpecRun().SpecBookmarks.Empty());
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, LinkCentre(1));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
  EXPECT_EQ(FindSpecLink(viewer->Image, 1)->Text, "сайт");
}

TEST_F(PageViewer, NoCambriaHintWhereTheStartMadeItsFreeStandInTakeItsPlace) {
  InstallFontStandIns();
  ASSERT_TRUE(IsTrueTypeFontInstalled(SpecViewerImage::Canvas(), "Cambria"))
      << "Caladea is missing (scripts/setup installs fonts-crosextra-caladea)";
  const std::string path = ProgramFile(kSpecSetWorkFile);
  ASSERT_TRUE(WriteFileAtomic(path, "[p]Текст.\r\n"));
  SpecCambriaHintCounter = 10;
  TestUi().Clear();
  SpecSetGenerate(path);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
}

TEST_F(PageViewer, TheCambriaHintComesAtTheFirstRunAndEveryTenthAfterIt) {
  const bool installed = IsTrueTypeFontInstalled(SpecViewerImage::Canvas(), "Cambria");
  const std::string path = ProgramFile(kSpecSetWorkFile);
  ASSERT_TRUE(WriteFileAtomic(path, "[p]Текст.\r\n"));
  SpecCambriaHintCounter = 10;
  TestUi().Clear();
  std::vector<int> hinted;
  for (int run = 1; run <= 21; ++run) {
    const size_t before = TestUi().Texts("message").size();
    SpecSetGenerate(path);
    if (TestUi().Texts("message").size() > before) hinted.push_back(run);
  }
  EXPECT_EQ(hinted, installed ? std::vector<int>{} : (std::vector<int>{1, 11, 21}));
  if (!installed) {
    EXPECT_EQ(TestUi().Texts("message")[0],
              "Возможно некорректное отображение символов,\r\nрекомендуется установить шрифт \"Cambria\"");
  }
}

}  // namespace

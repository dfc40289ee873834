// The code-page registry: the shipped page with its example in the status bar, its headings in
// the English interface (a text missing from the glossary stays Russian), a missing page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTextBrowser>
#include <filesystem>

#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "markup/FormDemoCodeBrowser.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a program folder whose SSHTML holds just the shipped page. The window lives in
// the global FormDemoCodeBrowser, so TearDown checks that the pointer is null again and no window
// carries over into the next test.
class CodeRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::remove_all(ToFsPath(ProgramFile("SSHTML")), ec);
    fs::create_directories(ToFsPath(ProgramFile("SSHTML")), ec);
    fs::copy_file(fs::path(KORVIX_DATA_DIR) / "SSHTML" / "ListCodePage.htm", ToFsPath(ProgramFile("SSHTML/ListCodePage.htm")),
                  ec);
    // Each filesystem call overwrites ec, so this sees the copy's result alone. That is enough:
    // copy_file fails if the folder was not created or if an old page is still there.
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override {
    if (FormDemoCodeBrowser) FormDemoCodeBrowser->done(mrAbort);
    // No event loop runs here, and a deferred deletion waits in the queue until it is delivered by
    // name; without this the pointer would still be set at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormDemoCodeBrowser, nullptr);
  }
  static std::string Shown(TFormDemoCodeBrowser* w) { return FromQt(w->WebBrowser1->toPlainText()); }
};

TEST_F(CodeRegistry, ShowsTheRegistryWithItsExample) {
  TFormDemoCodeBrowser* w = GetFormDemoCodeBrowser();
  w->show();
  EXPECT_EQ(FromQt(w->windowTitle()), "Реестр идентификаторов кодовых страниц");
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Пример задания кодовой страницы UTF-8: CP_65001_");
  const std::string text = Shown(w);
  for (const char* part : {"Реестр идентификаторов кодовых страниц", "Идентификатор", "65001", "1251", "20866"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // Closed for good it frees itself; the next opening builds it anew.
  w->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormDemoCodeBrowser, nullptr);
}

TEST_F(CodeRegistry, TheEnglishInterfaceTranslatesHeadingsOnly) {
  InterfaceLang = "EN";
  // The space before "=" belongs to the key and the one at the end to the translation: the status
  // text is this phrase followed directly by "UTF-8: CP_65001_".
  InterfaceGlossary.Add("Пример задания кодовой страницы =Example of a code page setting ");
  // "Имя" is missing: it stays Russian; the descriptions (td) are not translated at all.
  for (const char* line : {"Реестр идентификаторов кодовых страниц=Register of code page identifiers",
                           "Идентификатор=Identifier", "Описание=Description", "Кириллица (Windows)=Cyrillic (Windows)"})
    CodeTableGlossary.Add(line);
  TFormDemoCodeBrowser* w = GetFormDemoCodeBrowser();
  w->show();
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Example of a code page setting UTF-8: CP_65001_");
  const std::string text = Shown(w);
  // "Кириллица (Windows)" has a glossary entry yet is expected in Russian, which proves that
  // description cells are skipped rather than merely lacking a translation.
  for (const char* part : {"Register of code page identifiers", "Identifier", "Description", "Имя", "Кириллица (Windows)"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_EQ(text.find("Идентификатор"), std::string::npos);
}

TEST_F(CodeRegistry, AMissingPageIsReportedAndTheViewStaysEmpty) {
  std::error_code ec;
  // Removed before the window is shown, since SetUp has just copied the page in.
  fs::remove(ToFsPath(ProgramFile("SSHTML/ListCodePage.htm")), ec);
  TFormDemoCodeBrowser* w = GetFormDemoCodeBrowser();
  w->show();
  // Comparing the whole list also proves that the missing page is reported exactly once.
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Нет файла просмотра: \r\n" + ProgramFile("SSHTML/ListCodePage.htm")});
  EXPECT_TRUE(w->WebBrowser1->toPlainText().trimmed().isEmpty());
  // The example belongs to a loaded page, so the status bar stays blank too.
  EXPECT_TRUE(w->sbMesg->currentMessage().isEmpty());
}

}  // namespace

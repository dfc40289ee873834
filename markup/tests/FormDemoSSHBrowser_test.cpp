// The special-symbol window driven as a user drives it: symbols clicked in the page (one by a
// real mouse click on its code), the control line's caret and Del, the copy, the tables and their
// setting, a missing page, the English interface; and the shipped pages against what the window
// relies on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/testing/TestSupport.h"
#include "markup/FormDemoSSHBrowser.h"

namespace fs = std::filesystem;

namespace {

QString U(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

void Flush() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SymbolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
    fs::remove_all(ToFsPath(ProgramFile("SSHTML")), ec);
    fs::copy(fs::path(KORVIX_DATA_DIR) / "SSHTML", ToFsPath(ProgramFile("SSHTML")), ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override {
    if (FormDemoSSHBrowser) FormDemoSSHBrowser->done(mrAbort);
    Flush();
    EXPECT_EQ(FormDemoSSHBrowser, nullptr);
  }
  // The window shown on a table.
  TFormDemoSSHBrowser* Open(int table) {
    TFormDemoSSHBrowser* w = GetFormDemoSSHBrowser();
    w->show();
    w->cmbTab->setCurrentIndex(table);
    w->cmbTabChange();
    return w;
  }
  // The index of the anchor whose code is given; -1 when the page has none.
  static int LinkOf(const TFormDemoSSHBrowser* w, const QString& code) {
    for (size_t i = 0; i < w->SymbolLinks.size(); ++i)
      if (w->SymbolLinks[i].Code == code) return static_cast<int>(i);
    return -1;
  }
  static void Click(TFormDemoSSHBrowser* w, const QString& code) {
    const int k = LinkOf(w, code);
    ASSERT_GE(k, 0) << code.toStdString();
    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("symbol:%1").arg(k)));
  }
};

TEST_F(SymbolWindow, ClicksCollectCodesAndSymbolsInClickOrder) {
  TFormDemoSSHBrowser* w = Open(4);
  EXPECT_TRUE(w->edLine->isHidden());
  // The first symbol by a mouse click on its code in the view.
  QTextCursor found = w->WebBrowser1->document()->find(QStringLiteral("&alpha;"), 0, QTextDocument::FindCaseSensitively);
  ASSERT_FALSE(found.isNull());
  w->WebBrowser1->setTextCursor(found);
  w->WebBrowser1->ensureCursorVisible();
  found.setPosition(found.selectionStart() + 2);
  const QPoint at = w->WebBrowser1->cursorRect(found).center();
  QTest::mouseClick(w->WebBrowser1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(w->edSSH->text(), QStringLiteral("&alpha;"));
  Click(w, QStringLiteral("&beta;"));
  Click(w, QStringLiteral("&gamma;"));
  const QString greek = U(u8"\u03B1\u03B2\u03B3");
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&beta;&gamma;"));
  EXPECT_EQ(w->edLine->text(), greek);
  // A click on anything but a symbol changes nothing.
  emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("symbol:99999")));
  emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("http://example.org/")));
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&beta;&gamma;"));
  EXPECT_FALSE(w->sbMesg->currentMessage().isEmpty());
}

TEST_F(SymbolWindow, InsertionAtTheCaretAndDelKeepBothLinesAligned) {
  TFormDemoSSHBrowser* w = Open(4);
  Click(w, QStringLiteral("&alpha;"));
  Click(w, QStringLiteral("&gamma;"));
  w->cbLine->click();
  ASSERT_FALSE(w->edLine->isHidden());
  w->edLine->setCursorPosition(1);
  Click(w, QStringLiteral("&beta;"));
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&beta;&gamma;"));
  const QString abg = U(u8"\u03B1\u03B2\u03B3");
  EXPECT_EQ(w->edLine->text(), abg);
  EXPECT_EQ(w->edLine->cursorPosition(), 2);
  Click(w, QStringLiteral("&delta;"));
  const QString abdg = U(u8"\u03B1\u03B2\u03B4\u03B3");
  EXPECT_EQ(w->edLine->text(), abdg);
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&beta;&delta;&gamma;"));

  // The second and third symbols selected and deleted: exactly their two codes go.
  w->edLine->setSelection(1, 2);
  QTest::keyClick(w->edLine, Qt::Key_Delete);
  const QString ag = U(u8"\u03B1\u03B3");
  EXPECT_EQ(w->edLine->text(), ag);
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&gamma;"));
  // Del at the caret, and Shift+Del which is no Del of the control line.
  w->edLine->setCursorPosition(0);
  QTest::keyClick(w->edLine, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&alpha;&gamma;"));
  QTest::keyClick(w->edLine, Qt::Key_Delete);
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&gamma;"));

  // A link's text without an id: a TAB for a reference, the text itself otherwise.
  w->bbClear->click();
  EXPECT_TRUE(w->edSSH->text().isEmpty());
  EXPECT_TRUE(w->edLine->text().isEmpty());
  w->SymbolLinks = {{QStringLiteral("&zwnj;"), QString()}, {QStringLiteral("Z"), QString()}};
  w->SymbolClick(0);
  w->SymbolClick(1);
  EXPECT_EQ(w->edLine->text(), QStringLiteral("\tZ"));
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&zwnj;Z"));
}

TEST_F(SymbolWindow, CopyPutsTheCodesOnTheClipboardAndCloses) {
  struct Case {
    int selectFrom, selectLength;  // -1: nothing selected
    const char* copied;
  } cases[] = {{-1, 0, "&larr;&rarr;"}, {6, 6, "&rarr;"}};
  for (const Case& c : cases) {
    TFormDemoSSHBrowser* w = Open(2);
    Click(w, QStringLiteral("&larr;"));
    Click(w, QStringLiteral("&rarr;"));
    if (c.selectFrom >= 0) w->edSSH->setSelection(c.selectFrom, c.selectLength);
    TestUi().clipboard.clear();
    w->bbCopy->click();
    EXPECT_EQ(TestUi().clipboard, c.copied);
    EXPECT_EQ(w->result(), mrOk);
    EXPECT_FALSE(w->isVisible());
    w->done(mrAbort);
    Flush();
  }
  // "Выйти" copies nothing.
  TFormDemoSSHBrowser* w = Open(2);
  Click(w, QStringLiteral("&larr;"));
  TestUi().clipboard = "kept";
  w->bbCancel->click();
  EXPECT_EQ(w->result(), mrCancel);
  EXPECT_EQ(TestUi().clipboard, "kept");
}

TEST_F(SymbolWindow, TheTableIsRememberedOnlyWhenTheWindowIsClosedForGood) {
  TFormDemoSSHBrowser* w = Open(5);
  w->done(mrCancel);
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadInteger("DemoSSHBrws", "TABInd", -1), -1);
  w->done(mrAbort);
  Flush();
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadInteger("DemoSSHBrws", "TABInd", -1), 5);
  w = GetFormDemoSSHBrowser();
  EXPECT_EQ(w->cmbTab->currentIndex(), 5);
  w->show();
  EXPECT_EQ(w->SymbolPagePath, ProgramFile("SSHTML/RomNumr.htm"));
  w->done(mrAbort);
  Flush();
  // A setting out of range gives the first table.
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger("DemoSSHBrws", "TABInd", 42);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(GetFormDemoSSHBrowser()->cmbTab->currentIndex(), 0);
}

TEST_F(SymbolWindow, TheLettersTableAlwaysShowsTheControlLine) {
  TFormDemoSSHBrowser* w = Open(7);
  EXPECT_FALSE(w->edLine->isHidden());
  EXPECT_TRUE(w->cbLine->isChecked());
  // Letters without an id show themselves; Cyrillic ones are references.
  Click(w, QStringLiteral("A"));
  Click(w, QStringLiteral("&#1046;"));
  EXPECT_EQ(w->edLine->text(), ToQt("AЖ"));
  // Back on another table the line stays while it holds text, and goes when emptied.
  w->cmbTab->setCurrentIndex(0);
  w->cmbTabChange();
  EXPECT_FALSE(w->edLine->isHidden());
  w->bbClear->click();
  w->cmbTab->setCurrentIndex(7);
  w->cmbTabChange();
  w->cmbTab->setCurrentIndex(1);
  w->cmbTabChange();
  EXPECT_TRUE(w->edLine->isHidden());
  EXPECT_FALSE(w->cbLine->isChecked());
}

TEST_F(SymbolWindow, AMissingPageIsReportedAndLeavesTheViewEmpty) {
  TFormDemoSSHBrowser* w = Open(0);
  ASSERT_FALSE(w->SymbolLinks.empty());
  std::error_code ec;
  fs::remove(ToFsPath(ProgramFile("SSHTML/PuncSign.htm")), ec);
  TestUi().Clear();
  w->cmbTab->setCurrentIndex(1);
  w->cmbTabChange();
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Нет файла просмотра: \r\n" + ProgramFile("SSHTML/PuncSign.htm"));
  EXPECT_TRUE(w->SymbolLinks.empty());
  EXPECT_TRUE(w->WebBrowser1->toPlainText().trimmed().isEmpty());
}

TEST_F(SymbolWindow, TheEnglishInterfaceTranslatesTheChosenElements) {
  InterfaceLang = "EN";
  CodeTableGlossary.Clear();
  // "Код" is missing from this glossary: it stays Russian.
  for (const char* line : {"Греческие буквы=Greek letters", "Символ=Symbol", "Описание=Description",
                           "Прописная альфа=Capital alpha"})
    CodeTableGlossary.Add(line);
  TFormDemoSSHBrowser* w = Open(4);
  const QString text = w->WebBrowser1->toPlainText();
  for (const char* shown : {"Greek letters", "Symbol", "Description", "Capital alpha", "Код", "Строчная бета"})
    EXPECT_TRUE(text.contains(ToQt(shown))) << shown;
  EXPECT_FALSE(text.contains(ToQt("Греческие буквы")));
  // The symbols are still collected from the translated page.
  Click(w, QStringLiteral("&Alpha;"));
  EXPECT_EQ(w->edSSH->text(), QStringLiteral("&Alpha;"));
}

TEST_F(SymbolWindow, TheShippedPagesHoldWhatTheWindowReliesOn) {
  InterfaceLang = "EN";
  ASSERT_TRUE(CodeTableGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/KorvixTab.gls"));
  TFormDemoSSHBrowser* w = GetFormDemoSSHBrowser();
  w->show();
  TestUi().Clear();
  for (int t = 0; t < static_cast<int>(SymbolTables().size()); ++t) {
    w->cmbTab->setCurrentIndex(t);
    w->cmbTabChange();
    const std::string table = SymbolTables()[static_cast<size_t>(t)].Text;
    ASSERT_GT(w->SymbolLinks.size(), 5u) << table;
    // Each code is one unit of the accumulator, so the control line stays aligned.
    for (const TSymbolLink& link : w->SymbolLinks) {
      EXPECT_FALSE(link.Code.isEmpty()) << table;
      EXPECT_EQ(SkipSymbolUnits(link.Code, 1), link.Code.size()) << table << " " << link.Code.toStdString();
      EXPECT_LE(SymbolOfLink(link).size(), 1) << table;
    }
    // The heading is translated.
    const QString english = ToQt(TranslateStrBy(table, CodeTableGlossary));
    EXPECT_NE(FromQt(english), table);
    EXPECT_TRUE(w->WebBrowser1->document()->firstBlock().text().contains(english)) << table;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

}  // namespace

// The editor's commands on its format resource and the reference windows, as the program wires
// them: Ctrl+T, Ctrl+W, Ctrl+B and Alt+W pressed in the editor window with the questions and
// file choices answered through the queued UI, the documents handed to the application the
// desktop associates with their type (the lookup replaced to record them), the symbol tables
// from the editor's toolbar and the code-page registry from the page block's "Реестр кодов".
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>

#include "app/Registration.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/Associations.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/WebTables.h"
#include "markup/tests/RtfReader.h"
#include "pageblock/FormComplexEdit.h"

namespace fs = std::filesystem;

namespace {

class FormatShowWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    std::error_code ec;
    fs::remove_all(ToFsPath(ProgramFile("SSHTML")), ec);
    fs::copy(fs::path(KORVIX_DATA_DIR) / "SSHTML", ToFsPath(ProgramFile("SSHTML")), ec);
    for (const char* work : {"_tmpfmt.txt", "_tmp.htm", "_tmp.rtf"}) fs::remove(ToFsPath(ProgramFile(work)), ec);
    AssociationLookup = [this](const std::string& document, const std::string&) {
      handed.push_back(document);
      TAssociation found;
      if (!application) return found;
      found.Code = AssociationFound;
      found.Command = {"/bin/true"};
      return found;
    };
  }
  void TearDown() override {
    AssociationLookup = FindAssociatedProgram;
    if (FormShowFile2) {
      StrucRec.Modified = false;
      delete FormShowFile2;
    }
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormDemoBrowser, nullptr);
    EXPECT_EQ(FormDemoSSHBrowser, nullptr);
    EXPECT_EQ(FormDemoCodeBrowser, nullptr);
  }
  // The editor shown and active with the file open.
  TFormShowFile2* Editor(const std::string& file) {
    EXPECT_TRUE(OpenFileInEditor(file, false));
    TFormShowFile2* e = FormShowFile2;
    e->show();
    e->activateWindow();
    QApplication::setActiveWindow(e);
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    return e;
  }
  // A key pressed in the active editor window (after a modal window it is made active again).
  static void Press(TFormShowFile2* e, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    QTest::keyClick(e, key, modifiers);
  }
  std::vector<std::string> handed;
  bool application = true;
  ModalDriver driver;
};

TEST_F(FormatShowWiring, CtrlTShowsACopyOfTheFileInTheEditor) {
  const std::string text = "[p]Заголовок [b]жирный[/b]\r\n";
  const std::string source = ProgramFile("doc.txt");
  ASSERT_TRUE(WriteFileAtomic(source, text));
  TFormShowFile2* e = Editor(source);
  Press(e, Qt::Key_T, Qt::ControlModifier);
  // The copy has a name of its own: "_tmp.txt" is the page block's context-table exchange file.
  const std::string copy = CanonicalFilePath(ProgramFile("_tmpfmt.txt"));
  EXPECT_EQ(StrucRec.FileName, copy);
  // The copy shows its style tags as character styles: "жирный" bold, the rest plain.
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), "[p]Заголовок жирный\r\n");
  EXPECT_EQ(LineStyleList(StrucRec, 1), std::string(13, '0') + std::string(6, '2'));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(copy, bytes));
  EXPECT_EQ(bytes, text);
  EXPECT_EQ(OpenFileCount, 2);
  // On the copy itself the command shows it again and leaves the file alone.
  Press(e, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.FileName, copy);
  EXPECT_EQ(LineStyleList(StrucRec, 1), std::string(13, '0') + std::string(6, '2'));
  ASSERT_TRUE(ReadWholeFile(copy, bytes));
  EXPECT_EQ(bytes, text);
  EXPECT_EQ(OpenFileCount, 2);
  // A copy open with unsaved edits is neither written over nor shown stale.
  StrucRec.Modified = true;
  ASSERT_TRUE(OpenFileInEditor(source, false));
  const std::string changed = "[p]Другой\r\n";
  ASSERT_TRUE(WriteFileAtomic(source, changed));
  TestUi().Clear();
  Press(e, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл _tmpfmt.txt открыт и изменен: сохраните или закройте его"});
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(source));
  ASSERT_TRUE(ReadWholeFile(copy, bytes));
  EXPECT_EQ(bytes, text);
  // Once it is closed the command copies again.
  ASSERT_TRUE(OpenFileInEditor(copy, false));
  StrucRec.Modified = false;
  e->hmClseClick();
  ASSERT_TRUE(OpenFileInEditor(source, false));
  Press(e, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.FileName, copy);
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), changed);
  // A file gone from the disk is not copied.
  ASSERT_TRUE(OpenFileInEditor(source, false));
  std::error_code ec;
  fs::remove(ToFsPath(source), ec);
  Press(e, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(source));
  EXPECT_EQ(e->PanelText(4), "Ошибка доступа к данным");
}

TEST_F(FormatShowWiring, CtrlWHandsTheExportToTheDesktopsApplication) {
  const std::string source = ProgramFile("doc.txt");
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Hello\r\n"));
  TFormShowFile2* e = Editor(source);
  TestUi().answers.push_back(UiAnswer::No);
  Press(e, Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(handed, std::vector<std::string>{ProgramFile("_tmp.htm")});
  EXPECT_TRUE(FileExists(ProgramFile("_tmp.htm")));
  EXPECT_EQ(e->PanelText(4), "");
  // Without an application for the type the written file stays and the user hears of it.
  application = false;
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  Press(e, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(handed.back(), ProgramFile("_tmp.rtf"));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет приложения для показа файла; он записан в файл\r\n" +
                                                               ProgramFile("_tmp.rtf")});
  EXPECT_TRUE(FileExists(ProgramFile("_tmp.rtf")));
}

TEST_F(FormatShowWiring, CtrlBShowsTheExportInTheWebViewAndAltWSavesItAsRtf) {
  const std::string source = ProgramFile("doc.txt");
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Привет\r\n"));
  TFormShowFile2* e = Editor(source);
  std::string shown;
  driver.Then([&](QWidget* w) {
    auto* browser = qobject_cast<TFormDemoBrowser*>(w);
    ASSERT_TRUE(browser);
    shown = FromQt(browser->WebBrowser1->toPlainText());
    browser->reject();
  });
  Press(e, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_NE(shown.find("Привет"), std::string::npos) << shown;
  EXPECT_TRUE(handed.empty());

  TestUi().files.push_back(ProgramFile("doc.rtf"));
  Press(e, Qt::Key_W, Qt::AltModifier);
  EXPECT_TRUE(FileExists(ProgramFile("doc.rtf")));
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("doc.rtf")));
  EXPECT_NE(e->PanelText(4).find("создан"), std::string::npos) << e->PanelText(4);
  EXPECT_EQ(driver.Unexpected(), 0);
}

// Alt+W and Alt+B export the text as the editor shows it: a word typed on a line and a new line
// typed after it, not saved, are in the RTF and the HTML file, and the file itself stays as it
// was. The export writes over a file open in another window without edits: that window shows the
// new file, with nothing unsaved in it.
TEST_F(FormatShowWiring, AltWAndAltBExportTheTextAsTheEditorShowsIt) {
  const std::string source = ProgramFile("doc.txt"), rtf = ProgramFile("doc.rtf"), htm = ProgramFile("doc.htm");
  std::error_code ec;
  fs::remove(ToFsPath(rtf), ec);
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Первый абзац\r\n"));
  ASSERT_TRUE(WriteFileAtomic(htm, "<p>старый текст</p>\r\n"));
  Editor(htm);
  TFormShowFile2* e = Editor(source);
  QTest::keyClick(e->pbInfo, Qt::Key_End);
  TypeText(e->pbInfo, " ПРАВКА");
  QTest::keyClick(e->pbInfo, Qt::Key_Return);
  TypeText(e->pbInfo, "[p]Новая ДОБАВКА");
  ASSERT_TRUE(StrucRec.Modified);

  TestUi().files.push_back(rtf);
  Press(e, Qt::Key_W, Qt::AltModifier);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(rtf, bytes));
  const TRtfRead read = ReadRtf(bytes);
  EXPECT_EQ(read.error, "");
  EXPECT_NE(read.text.find("Первый абзац ПРАВКА"), std::string::npos) << read.text;
  EXPECT_NE(read.text.find("Новая ДОБАВКА"), std::string::npos) << read.text;

  Editor(source);
  ASSERT_TRUE(StrucRec.Modified);
  TestUi().files.push_back(htm);
  TestUi().answers.push_back(UiAnswer::Yes);  // the file is there: replace it
  Press(e, Qt::Key_B, Qt::AltModifier);
  ASSERT_TRUE(ReadWholeFile(htm, bytes));
  QTextDocument html;
  html.setHtml(HtmlPageText(bytes));
  const std::string plain = FromQt(html.toPlainText());
  EXPECT_NE(plain.find("Первый абзац ПРАВКА"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Новая ДОБАВКА"), std::string::npos) << plain;
  // The window of the written file shows it as it lies now, unchanged.
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(htm));
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), bytes);
  EXPECT_FALSE(StrucRec.Modified);

  std::string kept;
  ASSERT_TRUE(ReadWholeFile(source, kept));
  EXPECT_EQ(kept, "[p]Первый абзац\r\n");
  Editor(source);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(FormatShowWiring, TheReferenceWindowsOpenModallyAndAreFreedAfterwards) {
  // The editor's "Спецсимволы": a symbol collected and copied.
  TFormShowFile2* e = EnsureFormShowFile2();
  driver.Then([](QWidget* w) {
    auto* tables = qobject_cast<TFormDemoSSHBrowser*>(w);
    ASSERT_TRUE(tables);
    tables->cmbTab->setCurrentIndex(4);
    tables->cmbTabChange();
    for (size_t i = 0; i < tables->SymbolLinks.size(); ++i)
      if (tables->SymbolLinks[i].Code == QStringLiteral("&omega;")) tables->SymbolClick(static_cast<int>(i));
    tables->bbCopy->click();
  });
  TestUi().clipboard.clear();
  e->Action("aSSH")->trigger();
  EXPECT_EQ(TestUi().clipboard, "&omega;");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormDemoSSHBrowser, nullptr);
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadInteger("DemoSSHBrws", "TABInd", -1), 4);

  // The page block's "Реестр кодов".
  std::string status;
  driver.Then([&](QWidget* w) {
    auto* registry = qobject_cast<TFormDemoCodeBrowser*>(w);
    ASSERT_TRUE(registry);
    status = FromQt(registry->sbMesg->currentMessage());
    registry->reject();
  });
  GetFormComplexEdit()->bbListCodeClick();
  EXPECT_EQ(status, "Пример задания кодовой страницы UTF-8: CP_65001_");
  EXPECT_EQ(driver.Left(), 0u);
}

}  // namespace

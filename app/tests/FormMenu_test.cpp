/*
 * Drives the start menu through real button clicks and checks the results in widgets, in the
 * global state and in the ini file. The simple fixture builds the menu and tests its captions,
 * languages, links, help and the windows its buttons open. A derived fixture then walks between
 * the menu, the page block, the editor and their modal windows, comparing the set of visible
 * windows after each step. The windows are reached through global pointers, and closing one
 * destroys it by a deferred delete, so a test must flush those deletes before it expects a pointer
 * to be null.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QtTest/QTest>
#include <filesystem>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/FormMenu.h"
#include "foundation/HelpViewer.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtLanguage.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowSlots.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/FormComplexEdit.h"

namespace {

std::string IniValue(const char* key) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadString("Options", key, "<none>");
}

// A null receiver means all objects. The event type is named because ordinary event processing may
// leave deferred deletes waiting for an outer event loop, which a test body doesn't have.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class StartMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
    // Options stored by an earlier test would change how the menu starts or closes, so every test
    // begins with an empty ini file.
    WriteFileAtomic(ProgramFile("Korvix.ini"), "");
  }
  // Deleting a null pointer does nothing, so a test may leave any of these windows closed or never
  // opened. The flush comes last to catch deletes that were still queued.
  void TearDown() override {
    delete FormComplexEdit;
    delete FormShowFile2;
    delete FormMenu;
    FlushDeletes();
  }
  // Positions of the characters shown as a link.
  static QString LinksOf(QTextEdit* edit) {
    QString out;
    QTextDocument* doc = edit->document();
    // characterCount() includes the paragraph separator that ends every document, hence the minus
    // one: "ab" counts 3 and positions 0 and 1 are looked at.
    for (int i = 0; i < doc->characterCount() - 1; ++i) {
      QString link = LinkTextAt(edit, i);
      if (!link.isEmpty() && !out.contains(link)) out += link + QLatin1Char('|');
    }
    return out;
  }
};

TEST_F(StartMenu, ControlsAndRussianTexts) {
  TFormMenu* m = GetFormMenu();
  EXPECT_EQ(GetFormMenu(), m);
  EXPECT_EQ(m->objectName(), QStringLiteral("TFormMenu"));
  EXPECT_EQ(FromQt(m->windowTitle()), "========= Korvix / v 1.23 / =========");
  EXPECT_EQ(m->size(), QSize(422, 490));
  const char* names[] = {"imLogot", "sbRus",   "sbEng",   "gbMenu",  "lbMenu",  "bbRun1",  "bbRun2",
                         "bbRun4",  "bbRun5",  "bbRun6",  "lbMenu1", "lbMenu2", "lbMenu4", "lbMenu5",
                         "lbMenu6", "reMenu",  "lbLogot", "lbLogot1"};
  // Looks the controls up by object name, which is independent of the member names used below. The
  // name is streamed so that a failure tells which control is absent.
  for (const char* n : names) EXPECT_NE(m->findChild<QWidget*>(QString::fromLatin1(n)), nullptr) << n;
  EXPECT_EQ(FromQt(m->gbMenu->title()), " Загрузка разделов комплекса Korvix ");
  EXPECT_EQ(FromQt(m->lbMenu->text()), "        Параметр командной  строки:");
  EXPECT_EQ(FromQt(m->bbRun1->text()), "Полная версия");
  EXPECT_EQ(FromQt(m->bbRun2->text()), "Редактор файлов");
  EXPECT_EQ(FromQt(m->bbRun4->text()), "Каталоги и файлы");
  EXPECT_EQ(FromQt(m->bbRun5->text()), "Списки и файловые операции");
  EXPECT_EQ(FromQt(m->bbRun6->text()), "Перевод систем счисления");
  EXPECT_EQ(m->lbMenu4->text(), QStringLiteral("DFED"));
  EXPECT_TRUE(m->reMenu->isReadOnly());
  EXPECT_EQ(m->reMenu->lineWrapMode(), QTextEdit::NoWrap);
  m->show();
  ASSERT_FALSE(m->imLogot->pixmap().isNull());
  // Building and showing the menu must not raise a message or a question.
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(StartMenu, ScaledByAFifthWhenWindowsAreEnlarged) {
  // The flag needs to be set only while the menu is built. It is global, so it goes back to false
  // at once and later windows keep their normal size.
  ScaleWindows = true;
  TFormMenu* m = GetFormMenu();
  ScaleWindows = false;
  // The normal size is 422 by 490: 422 * 1.2 = 506.4, which becomes 506, and 490 * 1.2 = 588.
  EXPECT_EQ(m->size(), QSize(506, 588));
  EXPECT_EQ(m->reMenu->geometry(), QRect(10, 362, 487, 216));
  EXPECT_EQ(m->bbRun1->width(), 324);
}

TEST_F(StartMenu, LanguageButtonsWriteOptionsAndSwitchTheDescription) {
  TFormMenu* m = GetFormMenu();
  EXPECT_TRUE(m->sbRus->isChecked());
  // Kept to compare with the text after switching to English and back.
  const QString russian = m->reMenu->toPlainText();
  EXPECT_GE(russian.count(QLatin1Char('\n')), 55);
  EXPECT_TRUE(russian.startsWith(QStringLiteral("Korvix - инструментальный комплекс")));

  m->sbEng->click();
  // One click must reach the global language, both stored ini keys, the button states, the
  // description and the help file name. The index key holds 0 for Russian and 1 for English.
  EXPECT_EQ(InterfaceLang, "EN");
  EXPECT_EQ(IniValue("LangIntrf"), "EN");
  EXPECT_EQ(IniValue("LangIntrfInd"), "1");
  EXPECT_TRUE(m->sbEng->isChecked());
  EXPECT_FALSE(m->sbRus->isChecked());
  EXPECT_TRUE(m->reMenu->toPlainText().startsWith(QStringLiteral("Korvix is an instrumental complex")));
  EXPECT_EQ(ApplicationHelpFile, ProgramDir() + "Korvix_in.chm");
  // Without a glossary the captions stay Russian; with the program's own they are English.
  EXPECT_EQ(FromQt(m->bbRun1->text()), "Полная версия");
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  // English is already chosen here, so this click also proves that choosing the same language
  // again retranslates the captions from the newly loaded glossary.
  m->sbEng->click();
  EXPECT_EQ(m->bbRun1->text(), QStringLiteral("Full version"));
  EXPECT_EQ(m->bbRun4->text(), QStringLiteral("Directories and files"));
  EXPECT_EQ(m->gbMenu->title(), QStringLiteral(" Loading the parts of the Korvix complex "));
  EXPECT_EQ(m->lbLogot1->text(), QStringLiteral("Instrumental complex for editing files"));

  m->sbRus->click();
  EXPECT_EQ(InterfaceLang, "RU");
  EXPECT_EQ(IniValue("LangIntrf"), "RU");
  EXPECT_EQ(IniValue("LangIntrfInd"), "0");
  // Trimmed on both sides, so blank space at the ends of the text doesn't count as a difference.
  EXPECT_EQ(m->reMenu->toPlainText().trimmed(), russian.trimmed());
  EXPECT_EQ(ApplicationHelpFile, ProgramDir() + "Korvix.chm");
  EXPECT_EQ(FromQt(m->bbRun1->text()), "Полная версия");
}

TEST_F(StartMenu, QtsOwnDialogsFollowTheLanguageButtons) {
  // The program starts in Russian: Qt's file dialog and standard buttons speak it too.
  ASSERT_TRUE(ApplyQtLanguage()) << "Qt's Russian catalogue is missing from " << QtCatalogueFolder()
                                 << " (scripts/setup installs qt6-translations-l10n)";
  // Asks the installed translators directly, without opening a dialog. translate() returns the
  // source text when no translator knows it, which is why the English expectations below equal
  // their keys.
  const auto qt = [](const char* context, const char* text) { return FromQt(QCoreApplication::translate(context, text)); };
  EXPECT_EQ(qt("QFileDialog", "File &name:"), "&Имя файла:");
  // The expected text is in Cyrillic letters, while the key and the English expectation further
  // down are Latin, although they look alike.
  EXPECT_EQ(qt("QPlatformTheme", "OK"), "ОК");
  TFormMenu* m = GetFormMenu();
  m->sbEng->click();
  EXPECT_EQ(qt("QFileDialog", "File &name:"), "File &name:");
  EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(qt("QPlatformTheme", "OK"), "OK");
  m->sbRus->click();
  EXPECT_EQ(qt("QFileDialog", "File &name:"), "&Имя файла:");
  EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Отмена");
}

TEST_F(StartMenu, EnglishWithoutTheGlossaryIsToldOnce) {
  TFormMenu* m = GetFormMenu();
  // The glossary is global and another test may have loaded it, so it is emptied to make the
  // missing case certain.
  InterfaceGlossary.Clear();
  m->sbEng->click();
  m->sbRus->click();
  m->sbEng->click();
  // Three clicks, two of them to English, must give a single message.
  const std::vector<std::string> told = TestUi().Texts("message");
  ASSERT_EQ(told.size(), 1u);
  // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(told[0].rfind("Нет глоссария интерфейса " + ProgramFile("Korvix.gls"), 0), 0u) << told[0];
  // With the glossary there is nothing to tell.
  TestUi().Clear();
  // Without this reset the silence below could come from the message having been given already,
  // and would prove nothing about the glossary.
  GlossaryMissingReported = false;
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  m->sbEng->click();
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(StartMenu, LinksOfTheLastTwoLinesAreMarked) {
  TFormMenu* m = GetFormMenu();
  m->show();
  EXPECT_EQ(LinksOf(m->reMenu), QStringLiteral("https://korvix.example.org|korvix@example.org|"));
  m->sbEng->click();
  EXPECT_EQ(LinksOf(m->reMenu), QStringLiteral("https://korvix.example.org|korvix@example.org|"));
}

// The cases fix the rules of marking: the scheme is matched in any letter case, brackets and
// punctuation around the word stay outside the link, an "@" at either edge of a word makes no
// address, and ftp is not marked. A tab or a line break ends a word as a blank does.
TEST_F(StartMenu, LinkMarkingAsTyped) {
  QTextEdit edit;
  struct Case {
    const char* text;  // typed, ending with the blank after the word
    const char* link;  // the marked text, empty when none
  } cases[] = {
      {"see http://a.example/x ", "http://a.example/x"},
      {"see HTTPS://a.example/x, ", "HTTPS://a.example/x"},
      {"write (user@host.org). ", "user@host.org"},
      {"@start ", ""},
      {"end@ ", ""},
      {"plain word ", ""},
      {"ftp://a.example ", ""},
      {"line\nmail:me@there.ru\t", "mail:me@there.ru"},
      {"two words@ here user@a.b\n", "user@a.b"},
  };
  for (const Case& c : cases) {
    edit.setPlainText(QString::fromUtf8(c.text));
    const int caret = edit.document()->characterCount() - 1;
    QTextCursor at(edit.document());
    at.setPosition(caret);
    edit.setTextCursor(at);
    const bool marked = MarkLinkBeforeCaret(&edit, caret);
    // An empty expected link means that the call must return false and leave the text without
    // links.
    EXPECT_EQ(marked, *c.link != 0) << c.text;
    EXPECT_EQ(LinksOf(&edit), *c.link ? QString::fromUtf8(c.link) + QLatin1Char('|') : QString()) << c.text;
    // Text typed after the link is plain again.
    EXPECT_FALSE(edit.currentCharFormat().fontUnderline()) << c.text;
    // Marking must not move the user's caret, or the next typed character would land in the wrong
    // place.
    EXPECT_EQ(edit.textCursor().position(), caret) << c.text;
  }
}

// A bare address gets "mailto:" in front, and targets with an accepted scheme come back unchanged,
// including their letter case. An empty result means that there is nothing to open, as for file
// paths and script links.
TEST_F(StartMenu, LinkTargetsOpenOnlyWebAndMail) {
  EXPECT_EQ(LinkTarget(QStringLiteral("korvix@example.org")), QStringLiteral("mailto:korvix@example.org"));
  EXPECT_EQ(LinkTarget(QStringLiteral("MAILTO:a@b.c")), QStringLiteral("MAILTO:a@b.c"));
  EXPECT_EQ(LinkTarget(QStringLiteral("https://korvix.example.org")), QStringLiteral("https://korvix.example.org"));
  EXPECT_EQ(LinkTarget(QStringLiteral("http://x.y")), QStringLiteral("http://x.y"));
  EXPECT_EQ(LinkTarget(QStringLiteral("file:///etc/passwd")), QString());
  EXPECT_EQ(LinkTarget(QStringLiteral("javascript:alert(1)")), QString());
  EXPECT_EQ(LinkTarget(QStringLiteral("/bin/sh")), QString());
}

TEST_F(StartMenu, ClickOnALinkOpensIt) {
  std::vector<QUrl> opened;
  auto keep = OpenLinkUrl;
  // Replaces the global opener, so the click is recorded and no browser or mail program starts.
  OpenLinkUrl = [&opened](const QUrl& u) { opened.push_back(u); };
  TFormMenu* m = GetFormMenu();
  m->show();
  QTextEdit* e = m->reMenu;
  const QString text = e->toPlainText();
  const int mail = text.indexOf(QStringLiteral("korvix@example.org"));
  ASSERT_GE(mail, 0);
  QTextCursor c(e->document());
  // Three characters in, between "kor" and "vix", so that the click falls well inside the address.
  c.setPosition(mail + 3);
  e->setTextCursor(c);
  // Must come before cursorRect(): scrolling changes the rectangle, which is in viewport
  // coordinates. That is also why the click goes to the viewport and not to the edit itself.
  e->ensureCursorVisible();
  QRect r = e->cursorRect(c);
  QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, r.center() + QPoint(2, 0));
  // A click on plain text opens nothing.
  c.setPosition(2);
  e->setTextCursor(c);
  e->ensureCursorVisible();
  QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->cursorRect(c).center());
  // The lambda refers to the local vector, so the former opener is put back before the ASSERT
  // below can leave the test.
  OpenLinkUrl = keep;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:korvix@example.org"));
}

TEST_F(StartMenu, ButtonsOpenConfigurationsAndTheMenuReturns) {
  TFormMenu* m = GetFormMenu();
  m->show();
  m->bbRun4->click();
  EXPECT_EQ(ConfigMode, "DFED");
  EXPECT_FALSE(m->isVisible());
  ASSERT_NE(FormComplexEdit, nullptr);
  EXPECT_TRUE(FormComplexEdit->isVisible());
  QTabWidget* tabs = FormComplexEdit->pcComplexEdit;
  QStringList shown;
  // Tabs outside the configuration are hidden, not removed, so count() covers them too and
  // visibility has to be asked for each one.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) shown << tabs->widget(i)->objectName();
  EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("tsConvCntx,tsConvSymb,tsConvCase"));
  EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tsConvCntx"));

  // Closing the page block shows the menu again and stores the language then in force.
  InterfaceLang = "EN";
  FormComplexEdit->close();
  FlushDeletes();
  EXPECT_EQ(FormComplexEdit, nullptr);
  EXPECT_TRUE(m->isVisible());
  // The language was changed in the global variable alone, without a button click, so "EN" here
  // shows that the value is read when the page block closes.
  EXPECT_EQ(IniValue("LangIntrfPrev"), "EN");
  InterfaceLang = "RU";

  m->bbRun6->click();
  EXPECT_EQ(ConfigMode, "NS");
  ASSERT_NE(FormComplexEdit, nullptr);
  EXPECT_EQ(FormComplexEdit->pcComplexEdit->currentWidget()->objectName(), QStringLiteral("tsNumbSyst"));
  FormComplexEdit->close();
  FlushDeletes();

  m->bbRun2->click();
  EXPECT_EQ(ConfigMode, "ED");
  ASSERT_NE(FormShowFile2, nullptr);
  EXPECT_TRUE(FormShowFile2->isVisible());
  // The editor configuration opens the editor by itself, without a page block behind it.
  EXPECT_EQ(FormComplexEdit, nullptr);
  FormShowFile2->close();
  FlushDeletes();
  EXPECT_EQ(FormShowFile2, nullptr);
  EXPECT_TRUE(m->isVisible());
}

TEST_F(StartMenu, WithStoredConfigurationClosingThePageBlockClosesTheMenu) {
  WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nInstalConfig=1\r\n");
  // A guarded pointer, because the menu itself is destroyed in this test. It becomes null then,
  // where a plain pointer would dangle.
  QPointer<TFormMenu> m = GetFormMenu();
  m->show();
  m->bbRun1->click();
  ASSERT_NE(FormComplexEdit, nullptr);
  for (int i = 0; i < FormComplexEdit->pcComplexEdit->count(); ++i)
    EXPECT_TRUE(FormComplexEdit->pcComplexEdit->isTabVisible(i));
  FormComplexEdit->close();
  FlushDeletes();
  // With InstalConfig=1 the menu is not shown again but deleted, in contrast to the previous test,
  // where it returns.
  EXPECT_TRUE(m.isNull());
  EXPECT_EQ(FormMenu, nullptr);
}

TEST_F(StartMenu, HelpPagesExistForBothLanguages) {
  // The build copies data/ beside the executable; the help is looked up there as well.
  for (const char* f : {"Korvix.hlp", "Korvix_in.hlp", "Korvix.chm", "Korvix_in.chm"}) {
    std::string page = HelpPageFor(ProgramDir() + f);
    if (page.empty()) {
      std::string bytes;
      // With no page found beside the executable, the one in the source data must exist.
      // "Korvix_in.chm" leads to "Korvix_in.html", and a name without "_in" to "Korvix.html".
      std::string name = std::string(KORVIX_DATA_DIR "/help/") + (std::string(f).find("_in") != std::string::npos
                                                                      ? "Korvix_in.html"
                                                                      : "Korvix.html");
      EXPECT_TRUE(ReadWholeFile(name, bytes)) << name;
      EXPECT_NE(bytes.find("korvix"), std::string::npos);
    }
  }
  std::string copy;
  ASSERT_TRUE(ReadWholeFile(KORVIX_DATA_DIR "/help/Korvix.html", copy));
  // create_directories() returns false when the folder is already there, so its existence is
  // accepted as success too.
  ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(ProgramFile("help"))) ||
              DirExists(ProgramFile("help")));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("help/Korvix.html"), copy));
  EXPECT_EQ(HelpPageFor(ProgramDir() + "Korvix.hlp"), ProgramFile("help/Korvix.html"));
  ASSERT_TRUE(ShowHelp(ProgramDir() + "Korvix.chm"));
  ASSERT_NE(HelpViewer(), nullptr);
  EXPECT_TRUE(HelpViewer()->isVisible());
  delete HelpViewer();
  // A help file with no page: a message, no window.
  EXPECT_FALSE(ShowHelp(ProgramDir() + "Nothing.hlp"));
  // The count covers the whole test, so the successful ShowHelp above must have been silent as
  // well.
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
}

// The visible top-level windows by name, sorted.
QString Shown() {
  // Qt gives the top-level windows in no fixed order, hence the sort. Comparing the result with a
  // single name also proves that no other window is visible, and an empty string means that none
  // is.
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) names << w->objectName();
  names.sort();
  return names.join(QLatin1Char(','));
}

const QString kMenu = QStringLiteral("TFormMenu");
const QString kBlock = QStringLiteral("TFormComplexEdit");
const QString kEditor = QStringLiteral("TFormShowFile2");

// The way between the start menu, the page block, the file editor, the file lists and the
// directory manager: whatever a user closes, one of the program's windows stays in front.
class WindowFlow : public StartMenu {
 protected:
  // The replaced editor opener must not outlive its test. The base TearDown has to be called
  // explicitly, since this override hides it.
  void TearDown() override {
    ShowFileEditorWindow = nullptr;
    delete FormUpdateFile;
    delete FormDirFileOper;
    StartMenu::TearDown();
  }
  // The window may be destroyed when this returns, so callers must not use the pointer afterwards
  // and should read the global one again.
  static void Close(QWidget* w) {
    w->close();
    QCoreApplication::processEvents();
    FlushDeletes();
  }
  // The page block's windows that it shows modally: each closes back to the page block.
  static void OpenAndCloseModals(TFormComplexEdit* block) {
    // The answers are queued before the clicks because a modal window holds up click() until it is
    // closed. They are used in order: the first for the file lists, the second for the directory
    // manager.
    ModalDriver modal;
    modal.Then([](QWidget* w) { w->close(); }).Then([](QWidget* w) { w->close(); });
    block->bbUpdateFile_3->click();
    EXPECT_EQ(Shown(), kBlock) << "after the file lists";
    // "Операции по дереву" is there with its work type.
    block->cmbWorkType_4->setCurrentIndex(3);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit block->cmbWorkType_4->activated(3);
    block->bbTreeDirFile_4->click();
    EXPECT_EQ(Shown(), kBlock) << "after the directory manager";
    // Both queued answers were used and no further modal window came up, so each button opened
    // exactly one.
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
};

TEST_F(WindowFlow, FromTheStartMenuEveryCloseLeadsBack) {
  struct Path {
    const char* button;  // the menu's button
    QString opened;      // what it opens
  } paths[] = {{"bbRun1", kBlock}, {"bbRun2", kEditor}, {"bbRun4", kBlock}, {"bbRun5", kBlock}, {"bbRun6", kBlock}};
  // One menu serves all five paths: it is hidden and shown again, not rebuilt.
  TFormMenu* menu = GetFormMenu();
  menu->show();
  for (const Path& p : paths) {
    SCOPED_TRACE(p.button);
    menu->findChild<QPushButton*>(QString::fromLatin1(p.button))->click();
    // Only the opened window may be visible, so this also checks that the menu has hidden itself.
    // It is an ASSERT because the steps below use that window.
    ASSERT_EQ(Shown(), p.opened);
    if (p.opened == kBlock) {
      TFormComplexEdit* block = FormComplexEdit;
      OpenAndCloseModals(block);
      // The editor stands in for the page block and gives it back.
      block->bbEditFile->click();
      EXPECT_EQ(Shown(), kEditor);
      Close(FormShowFile2);
      EXPECT_EQ(Shown(), kBlock);
      // Twice: the second visit of the editor is a new window and gives the page block back too.
      block->bbEditFile->click();
      Close(FormShowFile2);
      EXPECT_EQ(Shown(), kBlock);
      Close(block);
      EXPECT_EQ(FormComplexEdit, nullptr);
    } else {
      Close(FormShowFile2);
    }
    EXPECT_EQ(Shown(), kMenu);
  }
}

TEST_F(WindowFlow, PageBlockAsMainWindowComesBackFromTheEditor) {
  for (const char* config : {"ALL", "DFED", "LED", "NS"}) {
    SCOPED_TRACE(config);
    ConfigMode = config;
    // Opens the configuration without a start menu, which makes the page block the main window.
    QWidget* main = OpenConfiguration(config);
    ASSERT_EQ(main, FormComplexEdit);
    FormComplexEdit->bbEditFile->click();
    EXPECT_EQ(Shown(), kEditor);
    Close(FormShowFile2);
    EXPECT_EQ(Shown(), kBlock);
    OpenAndCloseModals(FormComplexEdit);
    Close(FormComplexEdit);
    // The main window closed: the program ends, no menu appears.
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(FormMenu, nullptr);
  }
}

TEST_F(WindowFlow, WithoutAnEditorThePageBlockStays) {
  TFormComplexEdit* block = GetFormComplexEdit();
  block->show();
  // An opener that returns null stands for an editor that can't be opened. The page block must
  // then stay visible, or the user would be left without a window.
  ShowFileEditorWindow = [] { return static_cast<QWidget*>(nullptr); };
  block->bbEditFile->click();
  EXPECT_EQ(Shown(), kBlock);
}

TEST_F(WindowFlow, AMenuButtonThatOpensNothingLeavesTheMenu) {
  TFormMenu* menu = GetFormMenu();
  menu->show();
  // The same failure from the menu's side: it must remain visible when its button gets no window.
  ShowFileEditorWindow = [] { return static_cast<QWidget*>(nullptr); };
  menu->bbRun2->click();
  EXPECT_EQ(Shown(), kMenu);
}

}  // namespace

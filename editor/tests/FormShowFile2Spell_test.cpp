// The editor's spelling and thesaurus offscreen with real keys, over the project's small
// dictionaries (tests/data/lingua; the Russian one in KOI8-R) and, where the machine has them,
// the system's: a KOI8-R letter checked word by word with the suggestion list beside each
// misspelt word and the choice put in as KOI8-R bytes; the refusals of the check; the protocol
// of a whole file saved, appended and shown; the thesaurus window replacing the selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "context/BlockServices.h"
#include "editor/FormCalend.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormThesaurus.h"
#include "editor/SpellService.h"
#include "editor/EditKeys.h"
#include "editor/OpenFiles.h"
#include "editor/ViewText.h"
#include "foundation/CodeTables.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

using Texts = std::vector<std::string>;

std::string Koi(const std::string& win) { return RecodeByTable(win, TabWinKoi); }

class EditorSpell : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    spell_ = SpellDictionaryFolders;
    thes_ = ThesaurusFolders;
    SpellDictionaryFolders = ThesaurusFolders = {std::string(KORVIX_TEST_DATA) + "/lingua/"};
    SpellLanguageId = 1049;
    SpellCheckActive = false;
    TestUi().Clear();
    TestUi().ResetEsc();
    SetProtocolTimeForTests("01.02.2024", "10:20:30");
  }
  void TearDown() override {
    SpellDictionaryFolders = spell_;
    ThesaurusFolders = thes_;
    SetProtocolTimeForTests("", "");
    delete FormThesaurus;
    FormThesaurus = nullptr;
    EditorWindowTest::TearDown();
  }
  // Opens a KOI8-R file shown in KOI.
  void OpenKoi(const std::string& name, const std::string& winText) {
    w->aKOI8rExecute();
    ASSERT_TRUE(w->ShowFile(WriteProgramFile(name, Koi(winText))));
    ASSERT_EQ(StrucRec.CodePage, "KOI");
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w->lsbSugg->isVisible() ? static_cast<QWidget*>(w->lsbSugg) : w->pbInfo, key, mods);
  }
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  Texts Suggestions() const {
    Texts out;
    for (int i = 0; i < w->lsbSugg->count(); ++i) out.push_back(FromQt(w->lsbSugg->item(i)->text()));
    return out;
  }
  // The caret's line and column of the text.
  std::pair<std::int64_t, TPos> Caret() const {
    std::int64_t line = 0;
    TPos column = 0;
    CaretTextPlace(StrucRec, line, column);
    return {line, column};
  }
  // Chooses an item of the shown list with the arrows and Enter.
  void Choose(int row) {
    ASSERT_TRUE(w->lsbSugg->isVisible());
    for (int i = 0; i < row; ++i) Press(Qt::Key_Down);
    ASSERT_EQ(w->lsbSugg->currentRow(), row);
    Press(Qt::Key_Return);
  }
  std::vector<std::string> spell_, thes_;
};

}  // namespace

TEST_F(EditorSpell, AKoiLetterCheckedWordByWordTakesTheChoicesAsKoiBytes) {
  OpenKoi("letter.txt", "Дорогой друг!\r\nПишу тебе пмсьмо, превет и щщщщщщ\r\n");
  TestUi().clipboard = "прежнее";
  Press(Qt::Key_S, Qt::ControlModifier);  // select all
  Press(Qt::Key_F7, Qt::AltModifier);
  // The first misspelt word: the list beside it, the caret after it.
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{"письмо", ">задать...", ">отменить"}));
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): ERROR");
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{2, 17}));
  EXPECT_EQ(w->lsbSugg->x(), StrucRec.CaretX);
  EXPECT_EQ(w->lsbSugg->y(), StrucRec.CaretY + 14);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);  // the selection was taken into the check
  Choose(0);
  // The suggestion went in through the clipboard, in the file's code page.
  EXPECT_EQ(Text(), Koi("Дорогой друг!\r\nПишу тебе письмо, превет и щщщщщщ\r\n"));
  EXPECT_EQ(TestUi().clipboard, "письмо");
  // The next one: "превет" kept with ">отменить".
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{"привет", ">задать...", ">отменить"}));
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{2, 25}));
  Choose(2);
  // A word without suggestions: only the two commands; ">задать..." takes the typed word.
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{">задать...", ">отменить"}));
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): ERROR (пустой список замены)");
  TestUi().inputs.push_back(std::string("щука"));
  Choose(0);
  EXPECT_EQ(TestUi().Texts("input"), (Texts{"Задайте слово для замены"}));
  EXPECT_EQ(Text(), Koi("Дорогой друг!\r\nПишу тебе письмо, превет и щука\r\n"));
  EXPECT_FALSE(w->lsbSugg->isVisible());
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): проверка закончена!");
  EXPECT_FALSE(SpellCheckActive);
  EXPECT_TRUE(SpellCheckEnded);
  EXPECT_FALSE(SpellInProgress);
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{2, 32}));
  // Two undo steps (the deletion and the paste) take the last replacement back.
  w->Action("aRet1")->trigger();
  w->Action("aRet1")->trigger();
  EXPECT_EQ(Text(), Koi("Дорогой друг!\r\nПишу тебе письмо, превет и щщщщщщ\r\n"));
}

// The box drawing of a KOI8-R file is no letter: a word between its lines is checked as it is,
// and the choice goes in between them.
TEST_F(EditorSpell, BoxDrawingBesideAWordIsNoPartOfIt) {
  const std::string utf8 = reinterpret_cast<const char*>(u8"│письмо│ ─пмсьмо─┐\r\n");
  const std::string fixed = reinterpret_cast<const char*>(u8"│письмо│ ─письмо─┐\r\n");
  w->aKOI8rExecute();
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("frame.txt", Iconv(utf8, "UTF-8", "KOI8-R"))));
  Press(Qt::Key_S, Qt::ControlModifier);  // select all
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{"письмо", ">задать...", ">отменить"}));
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 17}));
  Choose(0);
  EXPECT_EQ(Text(), Iconv(fixed, "UTF-8", "KOI8-R"));
  EXPECT_FALSE(w->lsbSugg->isVisible());
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): проверка закончена!");
}

TEST_F(EditorSpell, TheWordBeforeTheCaretAndTheStops) {
  const std::string text = "привет, дорогой друг\r\nпишу тебе пмсьмо\r\n";
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("caret.txt", text)));
  Press(Qt::Key_End);
  // A known word keeps its "OK!" when it was the only one.
  Press(Qt::Key_F7, Qt::AltModifier);
  EXPECT_FALSE(w->lsbSugg->isVisible());
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): OK!");
  EXPECT_FALSE(SpellInProgress);
  // A misspelt one before the caret; cancelling the input keeps it; Esc at the list ends the check.
  Press(Qt::Key_Down);
  Press(Qt::Key_End);
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  TestUi().inputs.push_back(std::nullopt);
  Choose(1);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): проверка закончена!");
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  Press(Qt::Key_Escape);
  EXPECT_FALSE(w->lsbSugg->isVisible());
  EXPECT_FALSE(SpellCheckActive);
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): Процесс проверки орфографии прерван по Esc");
  EXPECT_EQ(Text(), text);
  // Esc between words stops the walk over a selection.
  Press(Qt::Key_S, Qt::ControlModifier);
  TestUi().escAfter = TestUi().escChecks + 2;
  Press(Qt::Key_F7, Qt::AltModifier);
  EXPECT_FALSE(w->lsbSugg->isVisible());
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): Процесс проверки орфографии прерван по Esc");
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 7}));  // after the first word
}

TEST_F(EditorSpell, TheListFollowsTheScrolledView) {
  std::string text = "дом\r\nдым пмсьмо\r\n";
  for (int i = 0; i < 60; ++i) text += "дом\r\n";
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("long.txt", text)));
  Press(Qt::Key_Down);
  Press(Qt::Key_End);
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  const int y = w->lsbSugg->y(), rh = StrucRec.RowHeight;
  w->sbVerScroll(ScrollCode::LineDown, w->sbVer->value());
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(w->lsbSugg->y(), y - rh);
  EXPECT_EQ(StrucRec.CaretY + 14, w->lsbSugg->y());
  EXPECT_EQ(w->lsbSugg->x(), StrucRec.CaretX);
  Choose(0);
  EXPECT_EQ(Text().substr(0, 20), "дом\r\nдым письмо\r\nдом");
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{2, 11}));
}

TEST_F(EditorSpell, TheWrappedViewTakesTheChoiceInItsRow) {
  // A line longer than the wrap width: the misspelt word stands in its second row.
  std::string line;
  for (int i = 0; i < 12; ++i) line += "дом дым ";
  line += "пмсьмо друг";
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("wrapped.txt", line + "\r\n")));
  w->aWTXExecute();
  ASSERT_EQ(StrucRec.ViewMode, 1);
  Press(Qt::Key_S, Qt::ControlModifier);
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 103}));
  EXPECT_EQ(StrucRec.CaretY, StrucRec.RowHeight);  // the second row
  EXPECT_EQ(w->lsbSugg->y(), StrucRec.CaretY + 14);
  Choose(0);
  EXPECT_EQ(Text(), line.substr(0, 96) + "письмо друг\r\n");
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): проверка закончена!");
  EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 108}));
}

// Without a selection the wrapped view checks the word before the caret on the caret's row: a
// word the row boundary cuts is taken from that row only, and a caret at a row's start has no
// word before it (the end of the row above is not taken).
TEST_F(EditorSpell, TheWrappedViewChecksTheCaretRowOnly) {
  // Rows of 70 characters: the first ends with "пи", the second begins with "сьмо".
  std::string line;
  for (int i = 0; i < 8; ++i) line += "дом дым ";
  line += "дом письмо друг";
  ASSERT_EQ(line.substr(68, 2), "пи");
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("rows.txt", line + "\r\n")));
  w->aWTXExecute();
  ASSERT_EQ(StrucRec.ViewMode, 1);
  ASSERT_EQ(StrucRec.MaxLineSize, 70);
  struct Case {
    int cells;            // the caret's column in the second row, from 0
    const char* message;  // a warning box, else none
    const char* status;   // the status panel after the check
    bool list;            // the suggestion list is shown
  };
  const std::vector<Case> cases = {
      {4, "", "Орфография (Ru): ERROR", true},  // "сьмо", not the whole "письмо"
      {0, "Орфография (Ru): не выделен текст проверки", "", false},
      {9, "", "Орфография (Ru): OK!", false},  // "друг"
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    w->SetPanelText(4, "");
    StrucRec.TopRow = 1;
    StrucRec.CaretY = StrucRec.RowHeight;
    StrucRec.CaretX = c.cells * StrucRec.CharWidth;
    ASSERT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 71 + c.cells})) << c.cells;
    Press(Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(TestUi().Texts("message"), c.message[0] ? Texts{c.message} : Texts{}) << c.cells;
    EXPECT_EQ(w->PanelText(4), c.status) << c.cells;
    EXPECT_EQ(w->lsbSugg->isVisible(), c.list) << c.cells;
    if (c.list) {
      EXPECT_EQ(Caret(), (std::pair<std::int64_t, TPos>{1, 75}));
      Choose(w->lsbSugg->count() - 1);  // ">отменить"
      EXPECT_EQ(Text(), line + "\r\n");
    }
  }
}

TEST_F(EditorSpell, TheVisualCheckRefuses) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* message;  // a warning box
    const char* status;   // else the status panel
  };
  const std::string text = "дом\r\n   \r\n\r\nдым\r\n";
  const std::vector<Case> cases = {
      {"no file", [] {}, "Орфография (Ru): не выделен текст проверки", ""},
      {"caret at column 1", [&] { ASSERT_TRUE(w->ShowFile(WriteProgramFile("r.txt", text))); },
       "Орфография (Ru): не выделен текст проверки", ""},
      {"HEX view",
       [&] {
         ASSERT_TRUE(w->ShowFile(WriteProgramFile("r.txt", text)));
         Press(Qt::Key_S, Qt::ControlModifier);
         w->aHEXExecute();
       },
       "Орфография (Ru): не выделен текст проверки", ""},
      {"column block over lines",
       [&] {
         ASSERT_TRUE(w->ShowFile(WriteProgramFile("r.txt", text)));
         StrucRec.SelKind = 2;
         StrucRec.SelFirstLine = 1, StrucRec.SelLastLine = 4, StrucRec.SelFirstCol = 1, StrucRec.SelLastCol = 2;
       },
       "", "Орфография (Ru): выделение столбцов недопустимо!"},
      {"blank lines",
       [&] {
         ASSERT_TRUE(w->ShowFile(WriteProgramFile("r.txt", text)));
         StrucRec.SelKind = 0;
         StrucRec.SelFirstLine = 2, StrucRec.SelLastLine = 3;
       },
       "", "Орфография (Ru): нет контрольного текста!"},
      {"no dictionary",
       [&] {
         ASSERT_TRUE(w->ShowFile(WriteProgramFile("r.txt", text)));
         Press(Qt::Key_S, Qt::ControlModifier);
         SpellDictionaryFolders = {ProgramDir() + "none/"};
       },
       "Не найден словарь проверки орфографии\r\nru_RU", ""},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    c.prepare();
    w->SetPanelText(4, "");
    w->Action("aOrf")->trigger();
    EXPECT_EQ(TestUi().Texts("message"), c.message[0] ? Texts{c.message} : Texts{}) << c.what;
    EXPECT_EQ(w->PanelText(4), c.status) << c.what;
    EXPECT_FALSE(w->lsbSugg->isVisible()) << c.what;
    EXPECT_FALSE(SpellCheckActive) << c.what;
    EXPECT_FALSE(SpellInProgress) << c.what;
    w->aTEXExecute();
    SpellDictionaryFolders = {std::string(KORVIX_TEST_DATA) + "/lingua/"};
  }
}

// Alt+F7 over a selected sentence is the visual check, however the keys are let go: Alt before
// F7 (the release of F7 then comes without Alt), or a press the desktop kept to itself. Only a
// release after F7 pressed alone runs the protocol check.
TEST_F(EditorSpell, AltF7IsTheVisualCheckWhicheverKeyIsLetGoFirst) {
  OpenKoi("sentence.txt", "Пишу тебе пмсьмо.\r\n");
  Press(Qt::Key_S, Qt::ControlModifier);  // select all
  QTest::keyPress(w->pbInfo, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyPress(w->pbInfo, Qt::Key_F7, Qt::AltModifier);
  QTest::keyRelease(w->pbInfo, Qt::Key_Alt, Qt::NoModifier);
  QTest::keyRelease(w->isVisible() && w->lsbSugg->isVisible() ? static_cast<QWidget*>(w->lsbSugg) : w->pbInfo,
                    Qt::Key_F7, Qt::NoModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{"письмо", ">задать...", ">отменить"}));
  Choose(2);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  // A release of F7 whose press never came runs nothing either.
  QTest::keyRelease(w->pbInfo, Qt::Key_F7, Qt::NoModifier);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  // F7 alone still runs the protocol check.
  TestUi().answers.push_back(UiAnswer::No);
  Press(Qt::Key_F7);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
}

TEST_F(EditorSpell, TheViewerModeTakesTheChecksAway) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("viewer.txt", "пмсьмо\r\n")));
  w->DisableEditCommands();
  for (const char* name : {"aOrf", "aOrfPr"}) EXPECT_FALSE(w->Action(name)->isEnabled()) << name;
  Press(Qt::Key_F7);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  w->EnableEditCommands();
  for (const char* name : {"aOrf", "aOrfPr"}) EXPECT_TRUE(w->Action(name)->isEnabled()) << name;
}

TEST_F(EditorSpell, TheProtocolOfAFileIsSavedAppendedAndShown) {
  OpenKoi("prot.txt", "Дорогой друг!\r\nПишу тебе пмсьмо, превет\r\n");
  const std::string checked = StrucRec.FileName;
  const std::string target = ProgramFile("orfprot.txt");
  // No: nothing is written.
  TestUi().answers.push_back(UiAnswer::No);
  Press(Qt::Key_F7);
  EXPECT_EQ(TestUi().Texts("ask"), (Texts{"Обнаружены орфографические ошибки.\r\n"
                                          "Сохранить контрольный протокол /новый(ОК), добавить(Все)/?"}));
  EXPECT_FALSE(FileExists(target));
  // OK: a new file, shown in the editor in WIN from its start.
  TestUi().answers.push_back(UiAnswer::Ok);
  TestUi().files.push_back(target);
  Press(Qt::Key_F7);
  const std::string written = DiskBytes(target);
  EXPECT_EQ(written.rfind("*** 01.02.2024 ( 10:20:30 ) ***\r\n", 0), 0u);
  EXPECT_NE(written.find("\r\nКодировка: KOI\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nСлово : пмсьмо  { " + Koi("пмсьмо") + " }\r\nЗамена: письмо  { " + Koi("письмо ") +
                         " }\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("\r\nНайдено ошибок: 2\r\n"), std::string::npos);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(target));
  EXPECT_EQ(StrucRec.CodePage, "WIN");
  EXPECT_EQ(StrucRec.TopLine, 1);
  // All: appended after an empty line; the open protocol is read anew.
  w->ShowFile(checked);
  w->aKOI8rExecute();
  TestUi().answers.push_back(UiAnswer::All);
  TestUi().files.push_back(target);
  Press(Qt::Key_F7);
  EXPECT_EQ(DiskBytes(target).substr(0, written.size() + 2), written + "\r\n");
  EXPECT_EQ(DiskBytes(target).size(), 2 * written.size() + 2);
  EXPECT_EQ(Text(), DiskBytes(target));
  // A protocol that cannot be written says so and leaves nothing behind.
  w->ShowFile(checked);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Ok);
  TestUi().files.push_back(ProgramFile("no-such-folder/p.txt"));
  Press(Qt::Key_F7);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Файл " + ProgramFile("no-such-folder/p.txt"), 0), 0u);
  EXPECT_EQ(StrucRec.FileName, checked);
  // A file without errors.
  w->aWIN1251Execute();
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("clean.txt", "Дорогой друг!\r\n")));
  TestUi().Clear();
  Press(Qt::Key_F7);
  EXPECT_EQ(TestUi().Texts("message"), (Texts{"Нет орфографических ошибок!"}));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

// The protocol opens in a window of its own in Windows-1251; the checked KOI8-R file keeps its
// code page in its window: back on it, it shows and is checked as KOI8-R (no correction of
// garbled words, which would write Windows-1251 bytes into it).
TEST_F(EditorSpell, TheCheckedFileKeepsItsCodePageBesideItsProtocol) {
  OpenKoi("own.txt", "Пишу тебе пмсьмо.\r\n");
  const std::string checked = StrucRec.FileName;
  TestUi().answers.push_back(UiAnswer::Ok);
  TestUi().files.push_back(ProgramFile("own-prot.txt"));
  Press(Qt::Key_F7);
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("own-prot.txt")));
  EXPECT_EQ(StrucRec.CodePage, "WIN");
  EXPECT_TRUE(w->Action("aWIN1251")->isChecked());
  // Its button brings the checked file back.
  const int window = FindFileWindow(checked);
  ASSERT_GE(window, 0);
  w->PanelWnd->findChild<QToolButton*>(ToQt(FileWinList[static_cast<size_t>(window)]->ButtonName()))->click();
  ASSERT_EQ(StrucRec.FileName, checked);
  EXPECT_EQ(StrucRec.CodePage, "KOI");
  EXPECT_TRUE(w->Action("aKOI8r")->isChecked());
  std::vector<TViewRow> rows;
  std::int64_t longLine = 0;
  ASSERT_TRUE(CollectTexRows(StrucRec, 0, 1, TMaskMode{}, rows, longLine));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].Text, "Пишу тебе пмсьмо.");
  Press(Qt::Key_S, Qt::ControlModifier);  // select all
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  EXPECT_EQ(Suggestions(), (Texts{"письмо", ">задать...", ">отменить"}));
  Choose(0);
  EXPECT_EQ(Text(), Koi("Пишу тебе письмо.\r\n"));
}

TEST_F(EditorSpell, TheThesaurusReplacesTheSelectedWord) {
  OpenKoi("thes.txt", "Большой дом\r\n");
  StrucRec.SelKind = 1;
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
  StrucRec.SelFirstCol = 1;
  StrucRec.SelLastCol = 7;
  Texts synonyms, antonyms;
  bool bufferEnabled = false;
  QTimer::singleShot(0, [&] {
    TFormThesaurus* f = FormThesaurus;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CurrentWord(), "Большой");
    f->bbFindVariants->click();
    for (int i = 0; i < f->lsbSynVariants->count(); ++i) synonyms.push_back(FromQt(f->lsbSynVariants->item(i)->text()));
    for (int i = 0; i < f->lsbAntVariants->count(); ++i) antonyms.push_back(FromQt(f->lsbAntVariants->item(i)->text()));
    f->lsbVariantsClick(f->lsbSynVariants, 3);  // "огромный", given the capital
    EXPECT_EQ(FromQt(f->edReplWord->text()), "Огромный");
    bufferEnabled = f->bbToBuffer->isEnabled();
    EXPECT_TRUE(f->bbOk->isEnabled());
    f->bbOk->click();
  });
  w->hmThesaurusClick();
  EXPECT_EQ(synonyms, (Texts{"великий", "значительный", "крупный", "огромный"}));
  EXPECT_EQ(antonyms, (Texts{"маленький", "малый"}));
  EXPECT_TRUE(bufferEnabled);
  EXPECT_EQ(Text(), Koi("Огромный дом\r\n"));
  ASSERT_NE(FormThesaurus, nullptr);  // closed with OK it stays, with its history
  EXPECT_EQ(FormThesaurus->ThesaurusHistory, Texts{"Большой"});
}

TEST_F(EditorSpell, TheThesaurusWindowsHistoryAndItsMessages) {
  TFormThesaurus* f = GetFormThesaurus();
  f->EditorHasSelection = [] { return false; };
  f->SetCurrentWord("маленький");
  f->bbFindVariantsClick();
  f->SetCurrentWord("большой");
  f->bbFindVariantsClick();
  f->bbFindVariantsClick();  // the same word again: the history keeps it once
  EXPECT_EQ(f->ThesaurusHistory, (Texts{"маленький", "большой"}));
  EXPECT_EQ(f->ThesaurusHistoryIndex, 1);
  EXPECT_FALSE(f->bbPrevF->isVisibleTo(f));
  EXPECT_TRUE(f->bbPrevB->isVisibleTo(f));
  f->bbPrevBClick();
  EXPECT_EQ(f->CurrentWord(), "маленький");
  EXPECT_FALSE(f->bbPrevB->isVisibleTo(f));
  EXPECT_TRUE(f->bbPrevB_d->isVisibleTo(f));
  EXPECT_TRUE(f->bbPrevF->isVisibleTo(f));
  // Without a selection in the editor only "В буфер" works.
  f->bbFindVariantsClick();
  f->lsbVariantsClick(f->lsbAntVariants, 0);
  EXPECT_FALSE(f->bbOk->isEnabled());
  ASSERT_TRUE(f->bbToBuffer->isEnabled());
  f->bbToBuffer->click();
  EXPECT_EQ(TestUi().clipboard, "большой");

  struct Case {
    int language;
    const char* word;
    const char* message;
  };
  const std::vector<Case> cases = {
      {0, "дом", "Тезаурус: нет найденных вариантов"},
      {2, "Haus", "Тезаурус: не установлен словарь\r\nth_de_DE_v2"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    f->cmbInpLang->setCurrentIndex(c.language);
    f->SetCurrentWord(c.word);
    f->bbFindVariantsClick();
    EXPECT_EQ(TestUi().Texts("message"), Texts{c.message}) << c.word;
    EXPECT_EQ(f->lsbSynVariants->count() + f->lsbAntVariants->count(), 0) << c.word;
  }
  // The mouse over a list with variants invites a click, near its edges it does not; over an
  // empty list the status stays.
  f->show();  // showing clears the results
  QCoreApplication::processEvents();
  f->SetCurrentWord("большой");
  f->cmbInpLang->setCurrentIndex(0);
  f->bbFindVariantsClick();
  ASSERT_GT(f->lsbSynVariants->height(), 44);
  f->lsbVariantsMouseMove(f->lsbSynVariants, 20, 20);
  EXPECT_EQ(f->Status(), "Тезаурус: кликните мышкой слово для замены");
  f->lsbVariantsMouseMove(f->lsbSynVariants, 2, 20);
  EXPECT_EQ(f->Status(), "");
  f->SetStatus("прежний");
  f->bbClearClick();
  f->lsbVariantsMouseMove(f->lsbSynVariants, 20, 20);
  EXPECT_EQ(f->Status(), "прежний");
  EXPECT_FALSE(f->bbFindVariants->isEnabled());
}

// The system's own dictionaries, when the machine has them.
TEST_F(EditorSpell, TheSystemsDictionariesEndToEnd) {
  SpellDictionaryFolders = spell_;
  ThesaurusFolders = thes_;
  if (!IsWordInstalled(WordCapability::Spelling) || !IsWordInstalled(WordCapability::Thesaurus))
    GTEST_SKIP() << "the system's dictionaries are not installed";
  OpenKoi("real.txt", "Мы купили кифир и свежее малоко.\r\n");
  Press(Qt::Key_S, Qt::ControlModifier);
  Press(Qt::Key_F7, Qt::AltModifier);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  ASSERT_FALSE(Suggestions().empty());
  EXPECT_EQ(Suggestions()[0], "кефир");
  Choose(0);
  ASSERT_TRUE(w->lsbSugg->isVisible());
  const Texts second = Suggestions();
  const auto right = std::find(second.begin(), second.end(), "молоко");
  ASSERT_NE(right, second.end());
  Choose(static_cast<int>(right - second.begin()));
  EXPECT_EQ(Text(), Koi("Мы купили кефир и свежее молоко.\r\n"));
  EXPECT_EQ(w->PanelText(4), "Орфография (Ru): проверка закончена!");

  ASSERT_TRUE(w->ShowFile(WriteProgramFile("real2.txt", Koi("Мы купили кифир и свежее малоко.\r\n"))));
  TestUi().answers.push_back(UiAnswer::Ok);
  TestUi().files.push_back(ProgramFile("realprot.txt"));
  Press(Qt::Key_F7);
  const std::string prot = DiskBytes(ProgramFile("realprot.txt"));
  EXPECT_NE(prot.find("Слово : кифир  { " + Koi("кифир") + " }"), std::string::npos);
  EXPECT_NE(prot.find("Слово : малоко  { " + Koi("малоко") + " }"), std::string::npos);
  EXPECT_NE(prot.find("Найдено ошибок: 2"), std::string::npos);

  TFormThesaurus* f = GetFormThesaurus();
  f->cmbInpLang->setCurrentIndex(0);
  f->SetCurrentWord("большой");
  f->bbFindVariantsClick();
  EXPECT_GT(f->lsbSynVariants->count(), 3);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

// scripts/screenshot-editor-spell runs this test on a virtual X display with KORVIX_SCREENSHOT
// naming a PNG file, which then receives a picture of the screen: the suggestion list beside a
// misspelt word, or (KORVIX_SCREENSHOT_VIEW=thesaurus) the thesaurus window with the variants of
// a word, or (=menu) the service menu with the spelling items, or (=calendar, =symbols) the
// calendar or the font symbol table.
TEST_F(EditorSpell, ScreenPictures) {
  OpenKoi("picture.txt", "Дорогой друг!\r\n\r\nПишу тебе пмсьмо из дома. Завтро приеду.\r\n");
  w->move(0, 0);
  w->hmSlAllClick();
  w->aOrfExecute();
  ASSERT_TRUE(w->lsbSugg->isVisible());
  const char* shot = std::getenv("KORVIX_SCREENSHOT");
  if (!shot || !*shot) return;
  const std::string view = std::getenv("KORVIX_SCREENSHOT_VIEW") ? std::getenv("KORVIX_SCREENSHOT_VIEW") : "";
  const auto save = [&] {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG"));
  };
  if (view == "menu") {
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("hmServiceMenu"));
    ASSERT_NE(menu, nullptr);
    menu->popup(w->mapToGlobal(QPoint(300, 20)));
    save();
    menu->close();
  } else if (view == "calendar" || view == "symbols") {
    while (w->lsbSugg->isVisible()) w->lsbSuggDblClick(w->lsbSugg->count() - 1);
    QTimer::singleShot(0, [&] {
      QDialog* d = view == "calendar" ? static_cast<QDialog*>(FormCalend) : static_cast<QDialog*>(FormTabSymbFonts);
      d->move(200, 100);
      save();
      d->done(mrCancel);
    });
    if (view == "calendar") w->aCaldExecute();
    else w->aTabsExecute();
  } else if (view == "thesaurus") {
    while (w->lsbSugg->isVisible()) w->lsbSuggDblClick(w->lsbSugg->count() - 1);  // ">отменить"
    StrucRec.SelKind = 1;
    StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
    StrucRec.SelFirstCol = 1;
    StrucRec.SelLastCol = 7;
    QTimer::singleShot(0, [&] {
      TFormThesaurus* f = FormThesaurus;
      f->SetCurrentWord("Большой");
      f->bbFindVariants->click();
      f->lsbVariantsClick(f->lsbSynVariants, 3);
      f->move(200, 150);
      save();
      f->done(mrCancel);
    });
    w->hmThesaurusClick();
  } else {
    save();
  }
}

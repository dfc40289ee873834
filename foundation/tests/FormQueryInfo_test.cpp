// The input query driven as a user drives it: keys, the "Ok!" button, the close box, the
// pattern history of [QueryInfo], the favourite links and the bookmark names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <optional>

#include "foundation/ControlKeys.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/QtUiPort.h"
#include "foundation/QueryLists.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"

namespace {

TFormQueryInfo* Query(QWidget* w) { return qobject_cast<TFormQueryInfo*>(w); }

// The query window as the window build of the UI port shows it.
std::string Ask(int kind, bool requireText, bool cancelAllowed, bool anyChars = true, const std::string& initial = "",
                const std::string& hint = "", bool english = true) {
  std::string value = kind == 0 || kind == 3 ? initial : std::string();
  const TInputQuery query{"Задайте имя", hint, kind, true, anyChars, english, requireText, cancelAllowed};
  return AskQueryWindow(query, value) ? value : "<break>";
}

class QueryInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HistorySize = 7;
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    QApplication::processEvents();
    EXPECT_EQ(FormQueryInfo, nullptr);  // freed after every question
  }
  ModalDriver driver;
};

TEST_F(QueryInputTest, EscCancelsAndOkOnAnEmptyLineComesBack) {
  int shows = 0;
  driver.Then([&](QWidget* w) {
    ++shows;
    EXPECT_EQ(Query(w)->lbQuery->text(), ToQt("Задайте имя"));
    EXPECT_EQ(Query(w)->sbMesg->currentMessage(), ToQt("Ввод  -  ENTER (клавиатура) | Ok! (кнопка)"));
    // Seen whole, not cut after "Ok! (кнопка".
    const QStatusBar* bar = Query(w)->sbMesg;
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->currentMessage()) + 24, bar->width());
    QTest::keyClick(Query(w)->edQuery, Qt::Key_Escape);
  });
  EXPECT_EQ(Ask(0, true, true), "<break>");

  driver.Then([&](QWidget* w) { QTest::mouseClick(Query(w)->bbOk, Qt::LeftButton); })
      .Then([&](QWidget* w) {
        ++shows;  // shown again: text is required
        QTest::keyClicks(Query(w)->edQuery, QStringLiteral("dir 1"));
        QTest::keyClick(Query(w)->edQuery, Qt::Key_Return);
      });
  EXPECT_EQ(Ask(0, true, true), "dir 1");
  EXPECT_EQ(shows, 2);
}

TEST_F(QueryInputTest, WithoutCancelTheCloseBoxConfirmsTheText) {
  driver.Then([](QWidget* w) {
    EXPECT_EQ(Query(w)->edQuery->text(), ToQt("start"));
    QTest::keyClick(Query(w)->edQuery, Qt::Key_End);
    QTest::keyClicks(Query(w)->edQuery, QStringLiteral(" text "));
    w->close();
  });
  EXPECT_EQ(Ask(0, true, false, true, "start"), "start text ");  // untrimmed

  driver.Then([](QWidget* w) { w->close(); })  // empty: comes back
      .Then([](QWidget* w) {
        QTest::keyClicks(Query(w)->edQuery, QStringLiteral("x"));
        QTest::keyClick(w, Qt::Key_Escape);
      });
  EXPECT_EQ(Ask(0, true, false), "x");
}

TEST_F(QueryInputTest, NameCharactersOnlyAndAHint) {
  driver.Then([](QWidget* w) {
    EXPECT_EQ(Query(w)->sbMesg->currentMessage(), ToQt("Ввод  -  ENTER; маска"));
    QTest::keyClicks(Query(w)->edQuery, QStringLiteral("a-b"));
    QTest::keyClick(Query(w)->edQuery, Qt::Key_Enter);
  });
  EXPECT_EQ(Ask(0, false, true, false, "", "маска"), "ab");
  EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
}

// A field takes what the keyboard gives: a query that does not ask for English names leaves
// the program's Russian map off ("nosuchdir/x.txt" stays as typed); only F12 turns it on, and
// the window's title shows it while it is on.
TEST_F(QueryInputTest, TypedKeysFollowTheLayoutAndF12SwitchesIt) {
  KeyboardLayoutEnglish = true;
  driver.Then([](QWidget* w) {
    EXPECT_TRUE(KeyboardLayoutEnglish);
    EXPECT_FALSE(w->windowTitle().endsWith(LayoutStateMark()));
    QLineEdit* ed = Query(w)->edQuery;
    QTest::keyClicks(ed, QStringLiteral("nosuchdir/x.txt"));
    EXPECT_EQ(FromQt(ed->text()), "nosuchdir/x.txt");
    ed->clear();
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_F12);
    EXPECT_FALSE(KeyboardLayoutEnglish);
    EXPECT_TRUE(w->windowTitle().endsWith(LayoutStateMark()));
    // The narrow title cuts the mark: the status bar shows it too, and its hint stays whole.
    QStatusBar* bar = Query(w)->sbMesg;
    auto* mark = bar->findChild<QLabel*>(QStringLiteral("lbLayoutState"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->text(), LayoutStateMark().trimmed());
    QApplication::processEvents();
    EXPECT_GE(mark->geometry().left(), bar->fontMetrics().horizontalAdvance(bar->currentMessage()))
        << FromQt(bar->currentMessage());
    EXPECT_LE(mark->geometry().right(), bar->width());
    QTest::keyClicks(ed, QStringLiteral("ghbdtn"));
    EXPECT_EQ(FromQt(ed->text()), "привет");
    QTest::keyClick(ed, Qt::Key_F12);
    EXPECT_TRUE(KeyboardLayoutEnglish);
    EXPECT_FALSE(w->windowTitle().endsWith(LayoutStateMark()));
    EXPECT_EQ(FromQt(ed->text()), "ghbdtn");
    QTest::keyClicks(ed, QStringLiteral("!"));
    QTest::keyClick(ed, Qt::Key_Return);
  });
  EXPECT_EQ(Ask(0, true, true, true, "", "", false), "ghbdtn!");
}

TEST_F(QueryInputTest, PatternHistoryIsKeptInQueryInfo) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("QueryInfo", "Patt00", "*.txt");
    ini.WriteString("QueryInfo", "Patt01", "*.pas");
    ini.WriteInteger("QueryInfo", "PattInd", 1);
    ini.WriteString("QueryInfo", "PattTxt", "*.pas");
  }
  driver.Then([](QWidget* w) {
    TFormQueryInfo* f = Query(w);
    ASSERT_EQ(f->cmbPatt->count(), 8);  // empty entries included
    EXPECT_EQ(f->cmbPatt->currentIndex(), 1);
    EXPECT_EQ(f->cmbPatt->currentText(), QStringLiteral("*.pas"));
    // Double click carries the pattern into the query and back.
    QTest::mouseDClick(f->cmbPatt->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(f->edQuery->text(), QStringLiteral("*.pas"));
    f->edQuery->setText(QStringLiteral("*.for"));
    QTest::mouseDClick(f->edQuery, Qt::LeftButton);
    EXPECT_EQ(f->cmbPatt->currentText(), QStringLiteral("*.for"));
    QTest::keyClick(f->cmbPatt->lineEdit(), Qt::Key_Return);  // stored at the top
    EXPECT_EQ(f->cmbPatt->itemText(0), QStringLiteral("*.for"));
    f->cmbPatt->setCurrentIndex(2);  // "*.pas" removed with Alt+Del
    QTest::keyClick(f->cmbPatt->lineEdit(), Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(f->cmbPatt->itemText(1), QStringLiteral("*.txt"));
    f->pmPatt_1->trigger();  // the menu does the same as the keys: entry 0 is shown, already there
    EXPECT_EQ(f->cmbPatt->count(), 8);
    QTest::keyClick(f->edQuery, Qt::Key_Return);
  });
  EXPECT_EQ(Ask(0, true, true), "*.for");
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("QueryInfo", "Patt00", "?"), "*.for");
  EXPECT_EQ(ini.ReadString("QueryInfo", "Patt01", "?"), "*.txt");
  EXPECT_EQ(ini.ReadString("QueryInfo", "Patt02", "?"), "");
  EXPECT_TRUE(ini.ValueExists("QueryInfo", "Patt07"));
  EXPECT_FALSE(ini.ValueExists("QueryInfo", "Patt08"));
  EXPECT_EQ(ini.ReadInteger("QueryInfo", "PattInd", -1), 0);
  EXPECT_EQ(ini.ReadString("QueryInfo", "PattTxt", "?"), "*.for");
}

TEST_F(QueryInputTest, FavouriteLinksAreOffered) {
  const std::string links = FavoritesFolder() + "Гиперссылки/";
  std::filesystem::create_directories(ToFsPath(links));
  ASSERT_TRUE(WriteFileAtomic(links + "a.url", "[InternetShortcut]\r\nURL=https://a.example/\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + "b.url", "[InternetShortcut]\r\nURL=https://b.example/\r\n"));
  driver.Then([](QWidget* w) {
    TFormQueryInfo* f = Query(w);
    EXPECT_FALSE(f->edQuery->isVisible());
    EXPECT_FALSE(f->cmbPatt->isVisible());
    EXPECT_EQ(f->height(), 174);
    ASSERT_EQ(f->cmbQuery->count(), 2);
    EXPECT_EQ(f->cmbQuery->currentIndex(), 0);
    f->cmbQuery->setCurrentIndex(1);
    QTest::keyClick(f->cmbQuery, Qt::Key_Return);
  });
  EXPECT_EQ(Ask(1, true, true), "https://b.example/");
  std::filesystem::remove_all(ToFsPath(FavoritesFolder()));
}

TEST_F(QueryInputTest, BookmarkNamesAndAProposedName) {
  SaveEditorTextHook = [](const std::string& path) {
    return WriteFileAtomic(path,
                           "text [mr](Intro here\r\n[mr](bad-name x [mr](Глава_2 y\r\n[mr](Intro again [mr](end\r\n");
  };
  // The scan leaves the clipboard and list file (here a page-block run's input list) as it was
  // and no work file of its own behind.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile(kClipboardListFile), "/data/a.txt\r\n"));
  EXPECT_EQ(EditorBookmarkNames(), (std::vector<std::string>{"Intro", "Глава_2"}));
  std::string list;
  ASSERT_TRUE(ReadWholeFile(ProgramFile(kClipboardListFile), list));
  EXPECT_EQ(list, "/data/a.txt\r\n");
  EXPECT_FALSE(FileExists(ProgramFile(kBookmarkScanFile)));

  // The proposed name exists: it is selected, and choosing it warns and comes back.
  driver.Then([](QWidget* w) {
         TFormQueryInfo* f = Query(w);
         ASSERT_EQ(f->cmbQuery->count(), 2);
         EXPECT_EQ(f->cmbQuery->currentText(), ToQt("Глава_2"));
         QTest::keyClick(f->cmbQuery, Qt::Key_Return);
       })
      .Then([](QWidget* w) {
        Query(w)->cmbQuery->setEditText(QStringLiteral("Summary"));
        QTest::keyClick(Query(w)->cmbQuery, Qt::Key_Return);
      });
  EXPECT_EQ(Ask(3, true, true, true, "Глава_2"), "Summary");
  EXPECT_EQ(TestUi().Texts("message"), (std::vector<std::string>{"Закладка с таким именем уже есть!"}));

  // A new name goes to the top and is accepted.
  driver.Then([](QWidget* w) {
    TFormQueryInfo* f = Query(w);
    ASSERT_EQ(f->cmbQuery->count(), 3);
    EXPECT_EQ(f->cmbQuery->currentIndex(), 0);
    EXPECT_EQ(f->cmbQuery->itemText(0), QStringLiteral("Fresh"));
    QTest::mouseClick(f->bbOk, Qt::LeftButton);
  });
  EXPECT_EQ(Ask(3, true, true, true, "Fresh"), "Fresh");

  // Without an editor text the list is empty.
  SaveEditorTextHook = nullptr;
  driver.Then([](QWidget* w) {
    EXPECT_EQ(Query(w)->cmbQuery->count(), 0);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(Ask(2, true, true), "<break>");
}

// Every kind of question goes through the port in force: the queued port of a test or an
// unattended run answers it, and no window opens that would wait for a person (the driver
// counts any that does). A port that cancels gives "<break>", or the initial text where
// cancelling is not allowed.
TEST_F(QueryInputTest, EveryKindOfQuestionGoesThroughThePort) {
  const struct {
    int Kind;
    const char* Initial;
    std::optional<std::string> Answer;
    bool CancelAllowed;
    const char* Result;
  } cases[] = {
      {0, "*.*", std::string("*.txt"), true, "*.txt"},
      {0, "*.*", std::nullopt, true, "<break>"},
      {0, "7", std::nullopt, false, "7"},
      {1, "", std::string("https://a.example/"), true, "https://a.example/"},
      {2, "", std::string("Intro"), true, "Intro"},
      {3, "Глава_2", std::string("Summary"), true, "Summary"},
      {3, "Глава_2", std::nullopt, true, "<break>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TestUi().Clear();
    TestUi().inputs.push_back(c.Answer);
    EXPECT_EQ(QueryInput("Задайте имя", c.Initial, "маска", true, c.Kind, false, true, true, c.CancelAllowed),
              c.Result);
    EXPECT_EQ(TestUi().Texts("input"), std::vector<std::string>{"Задайте имя"});
    EXPECT_EQ(FormQueryInfo, nullptr);
  }
  // Under an unattended script run too.
  ScriptParams = std::make_unique<TStringList>();
  TestUi().inputs.push_back(std::string("answer"));
  EXPECT_EQ(QueryInput("Задайте имя", "", "", true, 0, true, true, true, true), "answer");
  EXPECT_EQ(QueryInput("Задайте имя", "", "", true, 0, true, true, true, true), "<break>");
}

// The window build of the port shows the query window for it.
TEST_F(QueryInputTest, TheWindowBuildOfThePortShowsTheQueryWindow) {
  std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
  driver.Then([](QWidget* w) {
    ASSERT_NE(Query(w), nullptr);
    EXPECT_EQ(Query(w)->lbQuery->text(), ToQt("Задайте имя подкаталога"));
    EXPECT_EQ(Query(w)->edQuery->text(), QStringLiteral("start"));
    QTest::keyClick(Query(w)->edQuery, Qt::Key_End);
    QTest::keyClicks(Query(w)->edQuery, QStringLiteral("-1"));
    QTest::keyClick(Query(w)->edQuery, Qt::Key_Return);
  });
  const std::string answer = QueryInput("Задайте имя подкаталога", "start", "", true, 0, true, true, true, true);
  SetUiPort(std::move(queued));
  EXPECT_EQ(answer, "start-1");
}

}  // namespace

namespace {

TEST_F(QueryInputTest, EnglishInterfaceAndScaledWindow) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  ScaleWindows = true;
  driver.Then([](QWidget* w) {
    TFormQueryInfo* f = Query(w);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Information query"));
    EXPECT_EQ(f->lbPatt->text(), QStringLiteral("Pattern list:"));
    EXPECT_EQ(f->sbMesg->currentMessage(), QStringLiteral("Input  -  ENTER (keyboard) | Ok! (button)"));
    EXPECT_EQ(QueryExtraHeight, 20);
    EXPECT_EQ(f->height(), 204 + 20);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(Ask(0, true, true), "<break>");
}

}  // namespace

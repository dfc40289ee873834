// The program's self-test as a user runs it: the page block's "Тст" opens the test window, whose
// two series buttons run the seven context tests and the twelve script tests over the data the
// build puts into the program folder, with the program's whole wiring (the script replay through
// the script window and the page block's script button, the file lists of the script tests).
// Every test must report success: this guards each later change of the machinery they use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTabWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <map>

#include "PageRunsByHand.h"
#include "app/Registration.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FileLists.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormTest.h"
#include "pageblock/RunDriver.h"
#include "pageblock/tests/support/PageBlockTesting.h"
#include "pageblock/tests/support/SelfTestData.h"
#include "pageblock/tests/support/StepPresses.h"

namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return Cp1251ToUtf8(text);
}

// The numbers of the tests the report names, and of those followed by the success lines; the
// report speaks the interface language.
struct Outcome {
  Lines titled, passed;
};
Outcome Read(const Lines& memo) {
  const std::string title = TranslateStr("ТЕСТ N ");
  const Lines success = {TranslateStr("Тест прошел успешно:"), TranslateStr("различий с эталоном нет")};
  Outcome o;
  for (size_t i = 0; i < memo.size(); ++i) {
    if (memo[i].rfind(title, 0) != 0) continue;
    o.titled.push_back(memo[i].substr(title.size()));
    if (i + 3 < memo.size() && memo[i + 2] == success[0] && memo[i + 3] == success[1])
      o.passed.push_back(memo[i].substr(title.size()));
  }
  return o;
}

// A spin edit set as the user types into it.
void TypeValue(QSpinBox* box, int value) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::number(value));
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(box->value(), value);
}

// Under either interface language: the protocols the tests compare hold texts that the English
// interface translates, and the test window keeps them Russian while its report speaks the
// interface language.
class SelfTestSeries : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { InterfaceLang = "RU"; }
};

TEST_P(SelfTestSeries, EveryContextAndScriptTestOfTheProgramPasses) {
  RegisterKorvixParts();
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  InterfaceLang = GetParam();
  SetRunEventInterval(std::chrono::milliseconds(0));
  CopySelfTestData();
  TFormComplexEdit* page = GetFormComplexEdit();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));

  Lines contexts, scripts, seriesFile;
  ModalDriver driver;
  driver.Then([&](QWidget* w) {
    auto* t = qobject_cast<TFormTest*>(w);
    ASSERT_NE(t, nullptr);
    TypeValue(t->seFrom, 1);
    TypeValue(t->seTo, 12);
    QTest::mouseClick(t->bbCntTest, Qt::LeftButton);
    contexts = SplitLines(FromQt(t->mmTest->toPlainText()));
    QTest::mouseClick(t->bbScrTest, Qt::LeftButton);
    scripts = SplitLines(FromQt(t->mmTest->toPlainText()));
    std::string bytes;
    ReadWholeFile(ProgramFile("_prottst.txt"), bytes);
    seriesFile = SplitLines(bytes);
    QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
  });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);

  const Outcome c = Read(contexts);
  EXPECT_EQ(c.titled, (Lines{"1", "2", "3.1", "3.2", "4", "5", "6", "7"}));
  EXPECT_EQ(c.passed, c.titled) << Join(contexts);
  const Outcome s = Read(scripts);
  EXPECT_EQ(s.titled, (Lines{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
  EXPECT_EQ(s.passed, s.titled) << Join(scripts);
  // The series file holds the reports the memo shows at the end: the script series.
  EXPECT_EQ(Read(seriesFile).passed, s.passed);
  EXPECT_FALSE(KeepRussianTexts);

  delete FormTest;
  delete FormComplexEdit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Languages, SelfTestSeries, ::testing::Values("RU", "EN"));

// The page block shown with the self-test's data in the program folder and the program's whole
// wiring; both windows go at the end.
class SelfTestWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    SetRunEventInterval(std::chrono::milliseconds(0));
    CopySelfTestData();
    page = GetFormComplexEdit();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  }
  void TearDown() override {
    delete FormTest;
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TFormComplexEdit* page = nullptr;
};

// What the page block's pages show: every named control's looks and the value it holds (a
// field's text, a drop-down's item and text, a check, a number).
std::map<std::string, std::string> PagesAsShown(TFormComplexEdit* page) {
  std::map<std::string, std::string> shown;
  for (int p = 0; p < page->pcComplexEdit->count(); ++p) {
    QWidget* sheet = page->pcComplexEdit->widget(p);
    for (auto& [name, look] : ControlLooks(sheet)) {
      QWidget* w = sheet->findChild<QWidget*>(QString::fromStdString(name));
      std::string value;
      if (auto* e = qobject_cast<QLineEdit*>(w)) value = FromQt(e->text());
      if (auto* c = qobject_cast<QComboBox*>(w)) value = std::to_string(c->currentIndex()) + " " + FromQt(c->currentText());
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) value = b->isChecked() ? "checked" : "";
      if (auto* sp = qobject_cast<QSpinBox*>(w)) value = std::to_string(sp->value());
      shown[name] = look + " = " + value;
    }
  }
  return shown;
}

// The self-test shows the context page, replays scripts that fill the pages' fields, load their
// query tables and build file lists: once its window is closed after both series, the page block
// shows the user's page, every control of its pages (the query file's name among them, which no
// setting keeps), the table and the lists as they were before "Тст"; the query is saved to the
// user's file again.
TEST_F(SelfTestWindow, TheUsersPageFieldsTableAndListsComeBackWhenItCloses) {
  // The user's work: a folder and a mask typed on the context page, the query file, a table of
  // five rows, a list source and a work type, two lists, and the case page in front.
  page->edInpdir_0->setText(QStringLiteral("/home/user/texts"));
  page->cmbInpfile_0->setEditText(QStringLiteral("*.doc"));
  const std::string queryFile = ProgramFile("q1.tab");
  page->cmbQuery_0->setEditText(ToQt(queryFile));
  Choose(page->cmbListSourse_3, 2);
  page->edInpdir_3->setText(QStringLiteral("/home/user/list.txt"));
  Choose(page->cmbWorkType_4, 1);
  ContextTable table = page->TaskTable();
  table.Rows.clear();
  for (int row = 1; row <= 5; ++row) table.Rows.push_back({std::to_string(row), "поиск" + std::to_string(row), "", ""});
  page->SetTaskTable(table);
  TFileListModel& lists = EnsureFileLists();
  lists.SetCell(1, ListColLeftItem, "/home/user/a.txt");
  lists.SetCell(2, ListColLeftItem, "/home/user/b.txt");
  lists.SetCell(1, ListColRightItem, "/home/user/c.txt");
  lists.Refresh();
  page->pcComplexEdit->setCurrentIndex(2);
  const auto searches = [&] {
    Lines v;
    for (const ContextRow& r : page->TaskTable().Rows) v.push_back(r.Search);
    return v;
  };
  const Lines userSearches = searches();
  const std::map<std::string, std::string> before = PagesAsShown(page);

  ModalDriver driver;
  Lines contexts, scripts;
  int tabDuringTests = -1;
  driver.Then([&](QWidget* w) {
    auto* t = qobject_cast<TFormTest*>(w);
    ASSERT_NE(t, nullptr);
    TypeValue(t->seFrom, 1);
    TypeValue(t->seTo, 12);
    QTest::mouseClick(t->bbCntTest, Qt::LeftButton);
    contexts = SplitLines(FromQt(t->mmTest->toPlainText()));
    QTest::mouseClick(t->bbScrTest, Qt::LeftButton);
    scripts = SplitLines(FromQt(t->mmTest->toPlainText()));
    tabDuringTests = FormComplexEdit->pcComplexEdit->currentIndex();
    QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
  });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  ASSERT_EQ(Read(contexts).passed.size(), 8u) << Join(contexts);
  ASSERT_EQ(Read(scripts).passed.size(), 12u) << Join(scripts);
  EXPECT_NE(tabDuringTests, 2);  // the tests had pages of their own in front

  EXPECT_EQ(page->pcComplexEdit->currentIndex(), 2);
  const std::map<std::string, std::string> after = PagesAsShown(page);
  for (const auto& [name, shown] : before) EXPECT_EQ(after.at(name), shown) << name;
  EXPECT_EQ(FromQt(page->cmbQuery_0->currentText()), queryFile);
  EXPECT_EQ(searches(), userSearches);
  ASSERT_NE(FileLists, nullptr);
  EXPECT_EQ(FileLists->Items(0), (Lines{"/home/user/a.txt", "/home/user/b.txt"}));
  EXPECT_EQ(FileLists->Items(1), Lines{"/home/user/c.txt"});
  EXPECT_EQ(LeftListRowCount, 4);
  EXPECT_EQ(RightListRowCount, 3);

  // "Сохранить запрос" writes the user's table to the user's file, once asked.
  TestUi().Clear();
  page->pcComplexEdit->setCurrentIndex(0);
  QTest::mouseClick(page->bbSavecntx_0, Qt::LeftButton);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(queryFile, saved));
  EXPECT_NE(saved.find("поиск5"), std::string::npos);
}

// A click where the user sees a cell of the page's context table, as the window's hit test
// delivers it: to whatever control stands there (the grid, or the cell editor over it).
void ClickCell(TFormComplexEdit* page, int row, int col) {
  QTableWidget* grid = page->sgTask_0;
  const QPoint inGrid = grid->visualRect(grid->model()->index(row, col)).center();
  const QPoint inPage = grid->viewport()->mapTo(page, inGrid);
  QWidget* target = page->childAt(inPage);
  ASSERT_NE(target, nullptr);
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(page, inPage));
}

// After the self-test, a click on a cell of the page's context table and a typed text change that
// cell and no other, whether a cell was being edited when "Тст" was pressed or not, and
// "Сохранить запрос" writes the table on screen into the user's query file.
TEST_F(SelfTestWindow, AfterTheTestsTheTablesCellEditorEditsTheCellItStandsOver) {
  const std::string queryFile = ProgramFile("q1.tab");
  page->cmbQuery_0->setEditText(ToQt(queryFile));
  const struct {
    const char* name;
    int editedRow, editedCol;  // a cell chosen before "Тст" (0: none)
    int row, col;              // the cell clicked after it
  } cases[] = {{"no cell chosen before", 0, 0, 2, 2},
               {"a replacement chosen before", 1, 2, 2, 2},
               {"a search chosen before", 3, 1, 2, 2},
               {"the same cell chosen before", 2, 2, 2, 2},
               {"a search clicked after", 2, 2, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page->pcComplexEdit->setCurrentIndex(0);
    ContextTable table = page->TaskTable();
    table.Rows.clear();
    for (int row = 1; row <= 3; ++row)
      table.Rows.push_back({std::to_string(row), "поиск" + std::to_string(row), "замена" + std::to_string(row), ""});
    page->SetTaskTable(table);
    if (c.editedRow) ClickCell(page, c.editedRow, c.editedCol);
    ModalDriver driver;
    driver.Then([&](QWidget* w) {
      auto* t = qobject_cast<TFormTest*>(w);
      ASSERT_NE(t, nullptr);
      QTest::mouseClick(t->bbCntTest, Qt::LeftButton);
      QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
    });
    QTest::mouseClick(page->bbTest, Qt::LeftButton);
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    ClickCell(page, c.row, c.col);
    // The keys go where the window's keyboard stands.
    ASSERT_NE(page->focusWidget(), nullptr);
    QTest::keyClicks(page->focusWidget(), QStringLiteral("Z"));
    ContextTable want = table;
    (c.col == 1 ? want.Rows[static_cast<size_t>(c.row - 1)].Search : want.Rows[static_cast<size_t>(c.row - 1)].Replace) = "Z";
    // The rows with a context (a table read from its file ends with an empty one).
    const auto cells = [](const ContextTable& t) {
      Lines v;
      for (const ContextRow& r : t.Rows)
        if (!r.Search.empty() || !r.Replace.empty()) v.push_back(r.Search + "|" + r.Replace);
      return v;
    };
    EXPECT_EQ(cells(page->TaskTable()), cells(want));
    TestUi().Clear();
    QTest::mouseClick(page->bbSavecntx_0, Qt::LeftButton);
    ContextTable saved;
    ASSERT_TRUE(LoadContextTable(saved, queryFile, false).Ok());
    EXPECT_EQ(cells(saved), cells(want));
  }
}

// A single test of its own button steps through the run-step dialog, which shows from its first
// step on where the run stands: the test file, the line and the find with the table row's
// contexts, as at every later step.
TEST_F(SelfTestWindow, ASingleTestShowsItsFileLineAndFindFromTheFirstStep) {
  // What the dialog shows: the file, the line, the input line with its find marked, the contexts.
  const auto shown = [](TFormEditControl2* d) {
    const QTextCursor find = d->reInpstr->textCursor();
    return Lines{FromQt(d->lbTitle2_2->text()), FromQt(d->lbTitle2_4->text()), FromQt(d->reInpstr->toPlainText()),
                 FromQt(find.selectedText()), FromQt(d->lbTitle3_2->text()), FromQt(d->lbTitle4_2->text())};
  };
  std::vector<Lines> steps;
  ModalDriver driver;
  driver
      .Then([&](QWidget* w) {
        auto* t = qobject_cast<TFormTest*>(w);
        ASSERT_NE(t, nullptr);
        QTest::mouseClick(t->bbContextEdit[1], Qt::LeftButton);
        QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        auto* d = qobject_cast<TFormEditControl2*>(w);
        ASSERT_NE(d, nullptr);
        steps.push_back(shown(d));
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
        ASSERT_TRUE(d->isVisible());
        steps.push_back(shown(d));
        QTest::mouseClick(d->bbCancel, Qt::LeftButton);
      });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], (Lines{"_tstcnt1.txt", "1", "Кот ловит мышь.", "Кот", "кот", "пёс"}));
  EXPECT_EQ(steps[1], (Lines{"_tstcnt1.txt", "1", "пёс ловит мышь.", "мышь", "мышь", "крыса"}));
}

// A script being recorded when "Тст" is pressed ("создать сценарий" on the script button): the
// script tests replay scripts of their own, and once the test window is closed with "Выйти" the
// button reads as it read, the recording goes on into its file, none of the tests' work is in it,
// and the next run of a page is recorded there.
TEST_F(SelfTestWindow, ARecordingGoesOnAfterTheScriptTests) {
  for (const char* f : {"_tabscr.tab", "Korvix.ini"}) std::remove(ProgramFile(f).c_str());
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormScriptEdit*>(w);
    ASSERT_NE(f, nullptr);
    ChooseSystemScriptFile(f, 0);
    QTest::mouseClick(f->rgOutscr_0, Qt::LeftButton);
    QTest::mouseClick(f->bbRuncrt, Qt::LeftButton);
  });
  QTest::mouseClick(page->sbScript, Qt::LeftButton);
  ASSERT_TRUE(ScriptRecording);
  const std::string script = ProgramFile("_tabscr.tab");
  const auto face = [this] { return page->sbScript->icon().pixmap(page->sbScript->iconSize()).toImage(); };
  const QImage recording = face();

  Lines scripts;
  driver.Then([&](QWidget* w) {
    auto* t = qobject_cast<TFormTest*>(w);
    ASSERT_NE(t, nullptr);
    TypeValue(t->seFrom, 1);
    TypeValue(t->seTo, 2);
    QTest::mouseClick(t->bbScrTest, Qt::LeftButton);
    scripts = SplitLines(FromQt(t->mmTest->toPlainText()));
    QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
  });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  EXPECT_EQ(Read(scripts).passed, (Lines{"1", "2"})) << Join(scripts);
  EXPECT_TRUE(ScriptRecording);
  EXPECT_TRUE(page->sbScript->isChecked());
  EXPECT_EQ(face(), recording);
  EXPECT_EQ(ScriptFileName, script);
  std::string recorded;
  ReadWholeFile(script, recorded);
  EXPECT_EQ(recorded, "");

  // A run of the context page, asked about and recorded.
  const std::string in = ProgramFile("тексты/"), out = ProgramFile("итог/");
  Put(in + "a.txt", "кот\r\n");
  page->pcComplexEdit->setCurrentIndex(0);
  SetUpPageByHand(page, 0, in, out, driver);
  ContextTable table = page->TaskTable();
  table.Rows.assign(1, {"1", "кот", "пёс", ""});
  page->SetTaskTable(table);
  TypeOver(page->cmbQuery_0, ProgramFile("запрос.tab"));
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(page->bbSavecntx_0, Qt::LeftButton);
  TestUi().answers = {UiAnswer::Yes};
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormEditControl2*>(w);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->sbRun4, Qt::LeftButton);
  });
  QTest::mouseClick(page->bbBegin_0, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(Get(out + "a.txt"), "пёс\r\n");
  ReadWholeFile(script, recorded);
  const Lines lines = SplitLines(recorded);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "#[ЗАМЕНА КОНТЕКСТОВ] {1}");
  EXPECT_EQ(lines.back(), ">НАЧАТЬ: 14");
  ScriptRecording = false;
  delete FormEditControl2;
  if (FormEditOutdir) FormEditOutdir->done(mrAbort);
}

// A run of the context page paused in its first file, then "Тст" with a context test and a
// script test, "Выйти", and "Продолжить" with the protocol appended ("Использовать режим дозаписи
// в протокол"): the tests wrote protocols of their own, so the continued run's protocol is the
// paused run's (its header, its table, the changed file, the pause) with the continuation after
// it, and nothing of the tests; the tests' report is their own protocol.
TEST_F(SelfTestWindow, APausedRunGoesOnInItsOwnProtocolAfterTheTests) {
  const std::string in = ProgramFile("тексты/"), out = ProgramFile("итог/");
  Put(in + "a.txt", "кот\r\nкот\r\n");
  Put(in + "b.txt", "кот\r\n");
  page->pcComplexEdit->setCurrentIndex(0);
  ModalDriver driver;
  SetUpPageByHand(page, 0, in, out, driver);
  ContextTable table = page->TaskTable();
  table.Rows.assign(1, {"1", "кот", "пёс", ""});
  page->SetTaskTable(table);
  driver.Then(StepPresses("1p"));
  QTest::mouseClick(page->bbBegin_0, Qt::LeftButton);
  const std::string paused = Get(ProgramFile("_protoc.txt"));
  ASSERT_NE(paused.find("~~~ Сеанс прерван пользователем ~~~"), std::string::npos) << paused;

  Lines reports;
  driver.Then([&](QWidget* w) {
    auto* t = qobject_cast<TFormTest*>(w);
    ASSERT_NE(t, nullptr);
    TypeValue(t->seFrom, 1);
    TypeValue(t->seTo, 1);
    QTest::mouseClick(t->bbCntTest, Qt::LeftButton);
    QTest::mouseClick(t->bbScrTest, Qt::LeftButton);
    reports = SplitLines(FromQt(t->mmTest->toPlainText()));
    QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
  });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  ASSERT_EQ(Read(reports).passed, Lines{"1"}) << Join(reports);
  EXPECT_EQ(Get(ProgramFile("_protoc.txt")), paused);

  TestUi().answers = {UiAnswer::Yes};  // "Продолжить процесс редактирования?"
  driver.Then([](QWidget* w) {
    auto* c = qobject_cast<TFormEditContinue*>(w);
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c->bbOk, Qt::LeftButton);
  });
  driver.Then(StepPresses("4"));
  QTest::mouseClick(page->bbContinue_0, Qt::LeftButton);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(Get(out + "a.txt"), "пёс\r\nпёс\r\n");
  EXPECT_EQ(Get(out + "b.txt"), "пёс\r\n");
  const std::string protocol = Get(ProgramFile("_protoc.txt"));
  EXPECT_EQ(protocol.substr(0, paused.size()), paused) << protocol;
  EXPECT_NE(protocol.find("Контекстная замена символов (продолжение)", paused.size()), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("ТЕСТ N"), std::string::npos) << protocol;
  const std::string own = Get(ProgramFile("_tstprot.txt"));
  EXPECT_NE(own.find("ОШИБКИ ПРИ ТЕСТИРОВАНИИ"), std::string::npos) << own;
  delete FormEditControl2;
  if (FormEditOutdir) FormEditOutdir->done(mrAbort);
  FreeContinuationDialogs();
}

}  // namespace

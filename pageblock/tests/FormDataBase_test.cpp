// The database window driven with the mouse and keys as its openers use it: a query stored from
// the opener's table and written, a query chosen and exported back (25 blanks inside a search
// context included), records edited with the navigator and their cached changes written or
// dropped, the close question, scripts, the enlarged table and a file of another kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "context/FormContextSymbols.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/QueryStore.h"

namespace {

TFormDataBase* Base(QWidget* w) { return qobject_cast<TFormDataBase*>(w); }
std::string Blanks(size_t n) { return std::string(n, ' '); }

std::string Cell(QTableWidget* g, int r, int c) {
  const QTableWidgetItem* item = g->item(r, c);
  return item ? FromQt(item->text()) : std::string();
}

ContextTable PageTable() {
  ContextTable t;
  t.Titles = {"", "Контекст поиска", "Контекст замены", "Имя"};
  t.Rows = {{"1", "a" + Blanks(25) + "b", "c", "first"}, {"2", "x", "", "second"}, {}};
  return t;
}

std::vector<TStoredRecord> Records(const char* file) {
  TQueryStore store;
  EXPECT_TRUE(store.Open(file)) << store.Error();
  return store.List();
}

void Seed(const char* file, const std::vector<std::pair<std::string, std::string>>& records) {
  TQueryStore store;
  ASSERT_TRUE(store.Open(file)) << store.Error();
  for (const auto& [d, e] : records) ASSERT_GT(store.Add(d, e), 0);
}

class DataBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {QueryDataBaseName, ScriptDataBaseName}) std::filesystem::remove(ToFsPath(ProgramFile(f)));
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (FormDataBase) FormDataBase->done(mrAbort);
    QApplication::processEvents();
    EXPECT_TRUE(TestUi().answers.empty());
  }
  ModalDriver driver;
};

TEST_F(DataBaseTest, AQueryIsStoredFromTheOpenersTableAndWritten) {
  ContextTable table = PageTable();
  driver.Then([](QWidget* w) {
    TFormDataBase* f = Base(w);
    EXPECT_EQ(f->windowTitle(), ToQt("База данных Korvix"));
    EXPECT_TRUE(FileExists(ProgramFile("KorvixC.db")));  // made with its table
    EXPECT_TRUE(f->sgCntxt->isVisible());
    EXPECT_FALSE(f->mmScript->isVisible());
    EXPECT_EQ(f->bbSetBD->text(), ToQt("Занести контексты в БД"));
    EXPECT_EQ(Cell(f->sgCntxt, 0, 1), "КОНТЕКСТ ПОИСКА");
    EXPECT_EQ(Cell(f->sgCntxt, 1, 1), "a" + Blanks(25) + "b");
    // Saving: no export, no fetching; the fixing buttons are offered.
    EXPECT_FALSE(f->bbExportBD->isEnabled());
    EXPECT_FALSE(f->bbGetBD->isEnabled());
    EXPECT_TRUE(f->gbFixed->isVisible());
    EXPECT_EQ(f->sbMesg->currentMessage(), ToQt("Для работы с БД выделите запись Навигатором и клавишей Tab"));
    // Held down on the window, the mouse moves it.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(f->Timer1->Timer1->isActive());
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(f->Timer1->Timer1->isActive());
    // Exchange mode: the navigator only moves.
    EXPECT_TRUE(f->nbNext->isVisible());
    EXPECT_FALSE(f->nbInsert->isVisible());
    EXPECT_TRUE(f->DBMemo2->isReadOnly());

    // The empty file has no record to replace: the table goes into a new one without a question.
    QTest::mouseClick(f->bbSetBD, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{});
    EXPECT_TRUE(f->TransferPending());
    EXPECT_EQ(f->sbMesg->currentMessage(), ToQt("Для занесения в реальную БД зафиксируйте редакцию клавишей {Записать}"));
    EXPECT_TRUE(Records(QueryDataBaseName).empty());  // cached until written
    EXPECT_EQ(FromQt(f->DBMemo2->toPlainText()), "a" + Blanks(25) + "b" + Blanks(26) + "c\nx" + Blanks(26) + "\n");

    QTest::mouseClick(f->bbApplyUpd, Qt::LeftButton);
    EXPECT_FALSE(f->TransferPending());
    EXPECT_TRUE(f->sbMesg->currentMessage().isEmpty());
    EXPECT_EQ(f->DBComboBox1->count(), 1);
    EXPECT_EQ(f->DBComboBox1->currentText(), QStringLiteral("1"));
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);  // nothing left to ask about
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Save));
  EXPECT_EQ(FormDataBase, nullptr);
  const std::vector<TStoredRecord> records = Records(QueryDataBaseName);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Ord, 1);
  EXPECT_EQ(records[0].DataEdit, "a" + Blanks(25) + "b" + Blanks(26) + "c\r\nx" + Blanks(26) + "\r\n");
}

// A query stored in exchange mode ("Обмен данными", as "Сохранить запрос" opens the window) over
// a record chosen with the navigator, or into a new record of an empty file: the description
// typed for it goes into the record with the table, and after "Записать" the record written stays
// chosen (not the first one).
TEST_F(DataBaseTest, ADescriptionTypedInExchangeModeIsStoredAndTheRecordWrittenStaysChosen) {
  const std::string stored = "a" + Blanks(25) + "b" + Blanks(26) + "c\r\nx" + Blanks(26) + "\r\n";
  const struct {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Seeded;
    std::vector<std::string> Descriptions;
    const char* Chosen;
  } cases[] = {
      {"the second of two records", {{"первый", "p\r\n"}, {"второй", "q\r\n"}}, {"первый", "кошки и мышки"}, "2"},
      {"a new record of an empty file", {}, {"кошки и мышки"}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove(ToFsPath(ProgramFile(QueryDataBaseName)));
    Seed(QueryDataBaseName, c.Seeded);
    ContextTable table = PageTable();
    driver.Then([&c](QWidget* w) {
      TFormDataBase* f = Base(w);
      if (!c.Seeded.empty()) QTest::mouseClick(f->nbNext, Qt::LeftButton);
      f->DBMemo1->setFocus();
      QTest::keyClick(f->DBMemo1, Qt::Key_A, Qt::ControlModifier);
      TypeText(f->DBMemo1, "кошки и мышки");
      EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "кошки и мышки");
      QTest::mouseClick(f->bbSetBD, Qt::LeftButton);
      QTest::mouseClick(f->bbApplyUpd, Qt::LeftButton);
      EXPECT_EQ(f->DBComboBox1->currentText(), QString::fromLatin1(c.Chosen));
      EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "кошки и мышки");
      QTest::mouseClick(f->bbCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Save));
    std::vector<std::string> descriptions;
    for (const TStoredRecord& r : Records(QueryDataBaseName)) descriptions.push_back(r.Discr);
    EXPECT_EQ(descriptions, c.Descriptions);
    EXPECT_EQ(Records(QueryDataBaseName).back().DataEdit, stored);
  }
}

TEST_F(DataBaseTest, AQueryIsChosenAndExportedWithItsBlanksIntact) {
  ContextTable stored;
  stored.Rows = {{"", "p" + Blanks(25) + "q", "r", ""}, {"", "%s", "#1", ""}};
  Seed(QueryDataBaseName, {{"первый", "one" + Blanks(25) + "1\r\n"}, {"второй", QueryTextOfTable(stored)}});
  ContextTable table = PageTable();
  driver.Then([](QWidget* w) {
    TFormDataBase* f = Base(w);
    EXPECT_FALSE(f->bbSetBD->isEnabled());  // loading
    EXPECT_FALSE(f->gbFixed->isVisible());
    EXPECT_EQ(f->Model()->rowCount(), 2);
    EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "первый");
    QTest::mouseClick(f->nbNext, Qt::LeftButton);
    EXPECT_EQ(f->CurrentRecord(), 1);
    EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "второй");
    EXPECT_EQ(f->DBComboBox1->currentText(), QStringLiteral("2"));
    QTest::mouseClick(f->nbFirst, Qt::LeftButton);
    EXPECT_EQ(f->CurrentRecord(), 0);
    // The record chosen by its number.
    f->DBComboBox1->setFocus();
    QTest::keyClick(f->DBComboBox1, Qt::Key_Down);
    EXPECT_EQ(f->CurrentRecord(), 1);
    QTest::mouseClick(f->bbGetBD, Qt::LeftButton);
    EXPECT_EQ(f->sbMesg->currentMessage(), ToQt("Для реальной передачи информации нажмите клавишу {Экспорт}"));
    EXPECT_EQ(Cell(f->sgCntxt, 1, 1), "p" + Blanks(25) + "q");
    EXPECT_EQ(Cell(f->sgCntxt, 1, 2), "r");
    EXPECT_EQ(Cell(f->sgCntxt, 2, 0), "2");
    // The stored text has no comments: none is made up of the row numbers.
    EXPECT_EQ(Cell(f->sgCntxt, 1, 3), "");
    EXPECT_EQ(Cell(f->sgCntxt, 2, 3), "");
    QTest::mouseClick(f->bbExportBD, Qt::LeftButton);
  });
  EXPECT_TRUE(OpenDataBaseForQuery(table, DataBaseUse::Load));
  EXPECT_EQ(table.Titles[3], "Имя");  // the opener's titles stay
  ASSERT_EQ(table.Rows.size(), 3u);
  EXPECT_EQ(table.Rows[0].Search, "p" + Blanks(25) + "q");
  EXPECT_EQ(table.Rows[0].Replace, "r");
  EXPECT_EQ(table.Rows[1].Search, "%s");
  EXPECT_EQ(table.Rows[1].Replace, "#1");
}

TEST_F(DataBaseTest, RecordsEditedWithTheNavigatorAreWrittenOrDropped) {
  Seed(QueryDataBaseName, {{"один", "a"}, {"два", "b"}});
  TFormDataBase* f = nullptr;
  ContextTable table;
  driver.Then([&](QWidget* w) {
    f = Base(w);
    QTest::mouseClick(f->rgRegim_1, Qt::LeftButton);
    EXPECT_TRUE(f->nbInsert->isVisible());
    EXPECT_FALSE(f->DBMemo1->isReadOnly());
    EXPECT_FALSE(f->bbGetBD->isEnabled());
    EXPECT_FALSE(f->bbExportBD->isEnabled());
    EXPECT_FALSE(f->gbFixed->isVisible());
    // A new record, typed and posted.
    QTest::mouseClick(f->nbInsert, Qt::LeftButton);
    EXPECT_EQ(f->Model()->rowCount(), 3);
    QTest::keyClicks(f->DBMemo1, QStringLiteral("new one"));
    QTest::mouseClick(f->nbPost, Qt::LeftButton);
    // Back to exchange mode: "No" drops the change.
    TestUi().answers = {UiAnswer::No};
    QTest::mouseClick(f->rgRegim_0, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("ask").back(),
              "Записи, возможно, редактировались.\r\nСохранить изменения в Базе данных?");
    EXPECT_EQ(f->Model()->rowCount(), 2);
    EXPECT_TRUE(f->bbExportBD->isEnabled());  // as the opener left it

    // Again: a description changed, moving on posts it; "Yes" writes it.
    QTest::mouseClick(f->rgRegim_1, Qt::LeftButton);
    QTest::keyClick(f->DBMemo1, Qt::Key_End);
    QTest::keyClicks(f->DBMemo1, QStringLiteral(" (mod)"));
    QTest::mouseClick(f->nbNext, Qt::LeftButton);
    EXPECT_EQ(Records(QueryDataBaseName)[0].Discr, "один");
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(f->rgRegim_0, Qt::LeftButton);
    EXPECT_EQ(Records(QueryDataBaseName)[0].Discr, "один (mod)");

    // A record deleted; the close question: Cancel stays, No drops the deletion.
    QTest::mouseClick(f->rgRegim_1, Qt::LeftButton);
    QTest::mouseClick(f->nbFirst, Qt::LeftButton);
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(f->nbDelete, Qt::LeftButton);
    EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "два");
    TestUi().answers = {UiAnswer::Cancel};
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(TestUi().records.back().kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));
    TestUi().answers = {UiAnswer::No};
    w->close();
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Both));
  const std::vector<TStoredRecord> records = Records(QueryDataBaseName);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Discr, "один (mod)");

  // Deleted and written.
  driver.Then([&](QWidget* w) {
    f = Base(w);
    QTest::mouseClick(f->rgRegim_1, Qt::LeftButton);
    TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
    QTest::mouseClick(f->nbDelete, Qt::LeftButton);
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Both));
  ASSERT_EQ(Records(QueryDataBaseName).size(), 1u);
  EXPECT_EQ(Records(QueryDataBaseName)[0].Num, 2);
  EXPECT_EQ(Records(QueryDataBaseName)[0].Ord, 1);
}

// The navigator's "-" asks before it deletes (No keeps the record), and the records left, and one
// inserted, show at once the Ord they will have once the changes are written.
TEST_F(DataBaseTest, ADeletionIsAskedAboutAndTheRecordsAreNumberedAtOnce) {
  Seed(QueryDataBaseName, {{"один", "a"}, {"два", "b"}, {"три", "c"}});
  ContextTable table;
  const auto shown = [](TFormDataBase* f) {
    std::string ords;
    QAbstractItemModel* m = f->ord->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (!f->ord->isRowHidden(r))
        ords += FromQt(m->index(r, StoreDiscr).data().toString()) + ":" + FromQt(m->index(r, StoreOrd).data().toString()) + " ";
    return ords;
  };
  driver.Then([&](QWidget* w) {
    TFormDataBase* f = Base(w);
    QTest::mouseClick(f->rgRegim_1, Qt::LeftButton);
    EXPECT_EQ(shown(f), "один:1 два:2 три:3 ");
    TestUi().answers = {UiAnswer::No};
    QTest::mouseClick(f->nbDelete, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Удалить выделенную запись?"});
    EXPECT_EQ(TestUi().records.back().kind, static_cast<int>(BtnYes | BtnNo));
    EXPECT_EQ(shown(f), "один:1 два:2 три:3 ");
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(f->nbDelete, Qt::LeftButton);
    EXPECT_EQ(shown(f), "два:1 три:2 ");
    EXPECT_EQ(FromQt(f->DBMemo1->toPlainText()), "два");
    QTest::mouseClick(f->nbInsert, Qt::LeftButton);
    QTest::keyClicks(f->DBMemo1, QStringLiteral("new"));
    QTest::mouseClick(f->nbPost, Qt::LeftButton);
    EXPECT_EQ(shown(f), "new:3 два:1 три:2 ");
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);  // "Сохранить изменения в Базе данных?"
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Both));
  std::string stored;
  for (const TStoredRecord& r : Records(QueryDataBaseName)) stored += r.Discr + ":" + std::to_string(r.Ord) + " ";
  EXPECT_EQ(stored, "два:1 три:2 new:3 ");
}

TEST_F(DataBaseTest, CachedChangesDroppedWithCancelUpdates) {
  Seed(QueryDataBaseName, {{"один", "a"}});
  ContextTable table = PageTable();
  driver.Then([](QWidget* w) {
    TFormDataBase* f = Base(w);
    // A record is there: replacing it is asked about; "No" changes nothing.
    TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
    QTest::mouseClick(f->bbSetBD, Qt::LeftButton);
    EXPECT_FALSE(f->TransferPending());
    QTest::mouseClick(f->bbSetBD, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("ask"), (std::vector<std::string>{"Заменить выделенную запись?", "Заменить выделенную запись?"}));
    EXPECT_TRUE(f->TransferPending());
    QTest::mouseClick(f->bbCancelUpd, Qt::LeftButton);
    EXPECT_FALSE(f->TransferPending());
    EXPECT_EQ(FromQt(f->DBMemo2->toPlainText()), "a");
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Save));
  EXPECT_EQ(Records(QueryDataBaseName)[0].DataEdit, "a");
}

TEST_F(DataBaseTest, ScriptsAreStoredAndExportedUnchanged) {
  const std::string old = "#[Сценарий 1]\r\n  строка\r\n";
  Seed(ScriptDataBaseName, {{"старый", old}});
  std::string script = "#[Новый]\r\nline 2\r\n";
  driver.Then([&](QWidget* w) {
    TFormDataBase* f = Base(w);
    EXPECT_EQ(f->TableFile(), ScriptDataBaseName);
    EXPECT_FALSE(f->sgCntxt->isVisible());
    EXPECT_TRUE(f->mmScript->isVisible());
    EXPECT_EQ(f->gbItemData->title(), ToQt(" Сценарий редактирования "));
    EXPECT_EQ(f->lbDiscr->text(), ToQt("Описание сценария"));
    EXPECT_EQ(f->bbGetBD->text(), ToQt("Выбрать сценарий из БД"));
    EXPECT_EQ(f->ScriptText(), script);
    // Stored as it stands, then the old one fetched and exported.
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(f->bbSetBD, Qt::LeftButton);
    EXPECT_EQ(FromQt(f->Model()->data(f->Model()->index(0, StoreDataEdit)).toString()), script);
    QTest::mouseClick(f->bbCancelUpd, Qt::LeftButton);
    QTest::mouseClick(f->bbGetBD, Qt::LeftButton);
    EXPECT_EQ(f->ScriptText(), old);
    QTest::keyClick(f->mmScript, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f->mmScript, QStringLiteral("end"));
    QTest::mouseClick(f->bbExportBD, Qt::LeftButton);
  });
  EXPECT_TRUE(OpenDataBaseForScript(script, DataBaseUse::Both));
  EXPECT_EQ(script, old + "end");
  EXPECT_EQ(Records(ScriptDataBaseName)[0].DataEdit, old);
}

TEST_F(DataBaseTest, TheExchangeTableOpensEnlargedAndIsCleared) {
  ContextTable table = PageTable();
  driver
      .Then([](QWidget* w) {
        TFormDataBase* f = Base(w);
        emit f->sgCntxt->customContextMenuRequested(QPoint(5, 5));
        ASSERT_TRUE(f->pmCntxt->isVisible());
        QTest::keyClick(f->pmCntxt, Qt::Key_Down);
        QTest::keyClick(f->pmCntxt, Qt::Key_Return);
        // Back from the enlarged window.
        EXPECT_EQ(Cell(f->sgCntxt, 2, 2), "y!");
        f->pmCntxt_1->trigger();
        EXPECT_EQ(f->sgCntxt->rowCount(), 2);
        EXPECT_EQ(Cell(f->sgCntxt, 0, 1), "КОНТЕКСТ ПОИСКА");
        QTest::mouseClick(f->bbCancel, Qt::LeftButton);
      })
      .Then([](QWidget* w) {
        auto* t = qobject_cast<TFormShowTask*>(w);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(FromQt(t->sgTask->item(1, 1)->text()), "a" + Blanks(25) + "b");
        const QRect cell = t->sgTask->visualRect(t->sgTask->model()->index(2, 2));
        QTest::mouseClick(t->sgTask->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::keyClicks(t->edTask, QStringLiteral("y!"));
        w->close();
      });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Save));
}

// The exchange table typed into as the page block's: Enter on a middle row goes into the numbered
// row for entries (the selected row is never typed over), Tab goes from search to replacement to
// comment and past the last cell into a new row; titles and numbers take no typing. What is
// exported is what was typed.
TEST_F(DataBaseTest, TheExchangeTableTakesRowsTypedWithTabAndEnter) {
  ContextTable table;
  table.Rows = {{"1", "кошка", "КОШКА", ""}, {"2", "утро", "вечер", ""}, {"3", "крыса", "КРЫСА", ""}};
  driver.Then([](QWidget* w) {
    TFormDataBase* f = Base(w);
    QTableWidget* g = f->sgCntxt;
    g->setFocus();
    g->setCurrentCell(2, 1);
    TypeTableAtFocus("\nсова\tфилин\tптица\tёж\tЁЖ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    // A letter typed over a number goes into its row's search cell.
    g->setFocus();
    g->setCurrentCell(1, 0);
    TypeTableAtFocus("к\t");
    EXPECT_EQ(Cell(g, 0, 1), "КОНТЕКСТ ПОИСКА");
    // Up from the first row stays on it, shown chosen there: what is typed goes into it.
    g->setFocus();
    g->setCurrentCell(2, 2);
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up);
    for (const QModelIndex& chosen : g->selectionModel()->selectedIndexes()) EXPECT_EQ(chosen.row(), 1);
    TypeTableAtFocus("К\t");
    EXPECT_EQ(Cell(g, 0, 2), "КОНТЕКСТ ЗАМЕНЫ");
    QTest::mouseClick(f->bbExportBD, Qt::LeftButton);
  });
  EXPECT_TRUE(OpenDataBaseForQuery(table, DataBaseUse::Both));
  std::vector<std::string> rows;
  for (const ContextRow& r : table.Rows) rows.push_back(r.Number + "|" + r.Search + "|" + r.Replace + "|" + r.Name);
  EXPECT_EQ(rows, (std::vector<std::string>{"1|к|К|", "2|утро|вечер|", "3|крыса|КРЫСА|", "4|сова|филин|птица",
                                            "5|ёж|ЁЖ|"}));
}

TEST_F(DataBaseTest, AFileOfAnotherKindIsReportedAndKept) {
  const std::string old = "not a database of records, an older table" + std::string(2000, 'x');
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("KorvixC.db"), old));
  ContextTable table = PageTable();
  driver.Then([](QWidget* w) {
    TFormDataBase* f = Base(w);
    EXPECT_EQ(f->Model(), nullptr);
    EXPECT_FALSE(f->bbSetBD->isEnabled());
    EXPECT_FALSE(f->DBNavigator1->isEnabled());
    QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(OpenDataBaseForQuery(table, DataBaseUse::Save));
  const std::vector<std::string> messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Файл не является базой данных Korvix (SQLite)\r\n" + ProgramFile("KorvixC.db"), 0), 0u);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("KorvixC.db"), bytes));
  EXPECT_EQ(bytes, old);
}

}  // namespace

// The editor's search window offscreen over the editor window: Ctrl+F typed into the table and
// "Дальше" by F3 through the window's own commands (past an empty find too), Ctrl+R replacing to
// the end through the run-step dialog (only the current file's choices offered), undone and saved
// byte for byte, the
// line editor's text searched by F3 before any run, typing that takes "Дальше" away, the
// query history and settings, a query loaded into the search page, a query of the database
// "KorvixC.db" loaded into the search and searched, saved from the replacement page and read
// back, and the styling by a context searching through the hidden window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "support/SearchDialogTesting.h"
#include "editor/ContextStyles.h"
#include "editor/StyleTags.h"
#include "context/ContextTableFile.h"
#include "editor/EditOps.h"
#include "editor/OpenFiles.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/QueryStore.h"
#include "pageblock/RunDriver.h"

namespace {

using Lines = std::vector<std::string>;

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return CanonicalFilePath(path);
}

std::string CellText(QTableWidget* grid, int row, int col) {
  return grid->item(row, col) ? FromQt(grid->item(row, col)->text()) : std::string();
}

class SearchWindow : public EditorSearchWindowTest {
 protected:
  void Open(const std::string& path) { ASSERT_TRUE(w->ShowFile(path)); }
  // What the dialog does while it is shown modally.
  static void WhenShown(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
};

TEST_F(SearchWindow, CtrlFSearchesAndF3GoesOnUntilNothingIsLeft) {
  Open(WriteFile("one.txt", "one two one\r\n"));
  WhenShown([] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->Page(), 0);
    EXPECT_FALSE(d->bbNext->isEnabled());
    // Without a context the window says so and stays.
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Не задан контекст поиска"});
    EXPECT_TRUE(d->isVisible());
    TestUi().Clear();
    // The line editor lies over cell (1, 1): what is typed goes into the cell.
    ASSERT_TRUE(d->edTcnt[0]->isVisible());
    QTest::keyClicks(d->edTcnt[0], QStringLiteral("one"));
    EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), "one");
    d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("aFind")->trigger();
  EXPECT_EQ(StrucRec.SearchMode, 0);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelFirstCol, 1);
  EXPECT_EQ(StrucRec.SelLastCol, 3);
  EXPECT_EQ(StrucRec.SelKind, 2);
  EXPECT_TRUE(FormUpdateFile2->bbNext->isEnabled());

  // F3: the next one from the caret, which stands behind the found context.
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelFirstCol, 9);
  EXPECT_EQ(StrucRec.SelLastCol, 11);
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"one\"\r\nбольше не найден!"});
  EXPECT_FALSE(SearchTableReady);
  // Typing into the table after a run also takes "Дальше" away.
  FormUpdateFile2->bbNext->setEnabled(true);
  FormUpdateFile2->show();
  QTest::keyClicks(FormUpdateFile2->edTcnt[0], QStringLiteral("x"));
  EXPECT_FALSE(FormUpdateFile2->bbNext->isEnabled());
  FormUpdateFile2->done(mrCancel);
  EXPECT_EQ(Text(), "one two one\r\n");
}

// A context that can take no character finds the empty text: each F3 goes on one character past
// the empty find, as a run's search does, so every place is found once and the search ends.
TEST_F(SearchWindow, F3AfterAnEmptyFindGoesOnOneCharacter) {
  Open(WriteFile("empty.txt", "ab\r\nxc\r\n"));
  struct Place {
    std::int64_t line;
    TPos first, last;  // last < first: nothing taken
  };
  const struct {
    const char* context;
    std::vector<Place> places;
  } cases[] = {
      {"@", {{1, 1, 0}, {1, 2, 1}, {2, 1, 0}, {2, 2, 1}}},  // the escape character alone
      {"x*", {{1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {2, 2, 1}}},
      {"%", {{1, 1, 0}, {2, 1, 0}}},  // the start of a line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    TestUi().Clear();
    WhenShown([&c] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      d->SetTable(0, ContextTable::OneRow(c.context));
      d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
      QTest::mouseClick(d->bbBegin, Qt::LeftButton);
    });
    w->Action("aFind")->trigger();
    for (size_t n = 0; n < c.places.size(); ++n) {
      SCOPED_TRACE(n);
      if (n > 0) QTest::keyClick(w, Qt::Key_F3);
      ASSERT_TRUE(TestUi().Texts("message").empty());
      EXPECT_EQ(StrucRec.SelFirstLine, c.places[n].line);
      EXPECT_EQ(StrucRec.SelLastLine, c.places[n].line);
      EXPECT_EQ(StrucRec.SelFirstCol, c.places[n].first);
      EXPECT_EQ(StrucRec.SelLastCol, c.places[n].last);
    }
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"" + std::string(c.context) + "\"\r\nбольше не найден!"});
  }
  EXPECT_EQ(Text(), "ab\r\nxc\r\n");
}

// Esc while Ctrl+F searches a long text: the search stops and says so in the status panel, and
// only that: no box claims that the context is not in the file, nothing is selected, and F3
// goes on from the caret and finds it on the last line.
TEST_F(SearchWindow, ASearchStoppedByEscSaysItWasStoppedAndOnlyThat) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "строка " + std::to_string(i) + "\r\n";
  text += "последняя цель\r\n";
  Open(WriteFile("long.txt", text));
  // The run looks for Esc after every line.
  SetRunEventInterval(std::chrono::milliseconds(0));
  WhenShown([] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    d->SetTable(0, ContextTable::OneRow("цель"));
    d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
    // Esc comes while the search runs.
    TestUi().escAfter = TestUi().escChecks + 1;
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("aFind")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Lines{});
  EXPECT_EQ(w->PanelText(4), "Процесс поиска/замены контекстов прерван");
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  EXPECT_TRUE(FormUpdateFile2->bbNext->isEnabled());
  // Without Esc the search goes on and finds the context.
  w->Action("hmSrch_3")->trigger();
  SetRunEventInterval(std::chrono::milliseconds(50));
  EXPECT_EQ(TestUi().Texts("message"), Lines{});
  EXPECT_EQ(StrucRec.SelFirstLine, 301);
  EXPECT_EQ(StrucRec.SelFirstCol, 11);
  EXPECT_EQ(Text(), text);
}

TEST_F(SearchWindow, CtrlRReplacesToTheEndInTheStepDialogUndoneAndSaved) {
  const std::string original = "Привет, мир\r\nмир вам\r\n";
  const std::string path = WriteFile("replaced.txt", original);
  Open(path);
  bool choicesOffered = false;
  WhenShown([&] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->Page(), 1);
    ContextTable table = ContextTable::OneRow("мир", "\"свет\"");
    d->SetTable(1, table);
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
    // The run-step dialog comes up at the first find: to the end of the file.
    WhenShown([&] {
      TFormEditControl2* step = FormEditControl2;
      ASSERT_TRUE(step && step->isVisible());
      choicesOffered = step->sbRun1->isEnabled() && step->sbRun2->isEnabled() && step->sbIgn1->isEnabled() &&
                       !step->sbRun3->isEnabled() && !step->sbRun4->isEnabled() && !step->sbIgn2->isEnabled() &&
                       !step->sbIgn3->isEnabled() && !step->bbAbort->isEnabled();
      EXPECT_EQ(step->Panel(0), "Выберите клавишу редактирования");
      QTest::mouseClick(step->sbRun2, Qt::LeftButton);
    });
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("hmSrch_2")->trigger();
  EXPECT_TRUE(choicesOffered);
  const std::string replaced = "Привет, свет\r\nсвет вам\r\n";
  EXPECT_EQ(Text(), replaced);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"мир\"\r\nбольше не найден!"});
  EXPECT_EQ(w->PanelText(4), "Процесс поиска/замены контекстов закончен");
  EXPECT_TRUE(w->Action("hmSrch_7")->isEnabled());
  // "Сохранить протокол" copies the work protocol with the run's header to the chosen file and,
  // as the comparison menu's does, begins a new protocol (former fault: the old one stayed).
  const std::string saved = ProgramFile("search-protocol.txt");
  TestUi().files = {saved};
  w->Action("hmSrch_8")->trigger();
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(saved, protocol));
  EXPECT_NE(protocol.find("~~Сеанс:    Контекстная замена символов\r\n            мир  -->  \"свет\"\r\n"),
            std::string::npos);
  std::string fresh;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), fresh));
  EXPECT_EQ(fresh, "");
  // The step dialog serves other runs with all its choices again.
  ASSERT_NE(FormEditControl2, nullptr);
  EXPECT_TRUE(FormEditControl2->sbRun4->isEnabled());
  // One undo takes the replacement back ("Назад" is offered as the run ends: it had stayed
  // disabled, the run's entry out of reach); redone and saved, the file holds it.
  ASSERT_TRUE(w->Action("aRet1")->isEnabled());
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  w->Action("aRet1")->trigger();
  EXPECT_EQ(Text(), original);
  w->aRet2Execute();
  EXPECT_EQ(Text(), replaced);
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, original);
  w->aSaveExecute();
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, replaced);
}

// A queued port that keeps the editor's view as it is drawn when a message comes.
class ViewAtMessagePort : public QueuedUiPort {
 public:
  std::vector<QImage> views;
  void Message(MsgKind kind, const std::string& text, const std::string& caption) override {
    views.push_back(FormShowFile2 ? FormShowFile2->ViewImage().copy() : QImage());
    QueuedUiPort::Message(kind, text, caption);
  }
};

// "... больше не найден!" comes over the text as the run left it: after a replacement to the end of
// the file the view already shows the replaced text at the last replacement, and after F3 passes
// the last find the find is no longer marked, when the box comes (not only after it is gone).
TEST_F(SearchWindow, TheTextIsDrawnBeforeTheNotFoundMessageComes) {
  auto* port = new ViewAtMessagePort;
  SetUiPort(std::unique_ptr<UiPort>(port));
  Open(WriteFile("drawn.txt", "мир мир\r\nмир\r\n"));
  const QImage before = w->ViewImage().copy();
  WhenShown([&] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    d->SetTable(1, ContextTable::OneRow("мир", "\"здравствуй, свет\""));
    d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
    WhenShown([&] {
      ASSERT_TRUE(FormEditControl2 && FormEditControl2->isVisible());
      QTest::mouseClick(FormEditControl2->sbRun2, Qt::LeftButton);
    });
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("hmSrch_2")->trigger();
  ASSERT_EQ(Text(), "здравствуй, свет здравствуй, свет\r\nздравствуй, свет\r\n");
  ASSERT_EQ(port->Texts("message"), Lines{"Контекст \"мир\"\r\nбольше не найден!"});
  ASSERT_EQ(port->views.size(), 1u);
  EXPECT_NE(port->views[0], before) << "the box came over the text before the replacement";
  EXPECT_EQ(port->views[0], w->ViewImage());

  // Ctrl+F finds the first, F3 the others; the F3 after the last one finds nothing.
  WhenShown([&] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    d->SetTable(0, ContextTable::OneRow("свет"));
    d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("aFind")->trigger();
  for (int line : {1, 1}) {
    ASSERT_EQ(StrucRec.SelFirstLine, line);
    w->Action("hmSrch_3")->trigger();
  }
  ASSERT_EQ(StrucRec.SelFirstLine, 2);
  const QImage marked = w->ViewImage().copy();
  port->views.clear();
  w->Action("hmSrch_3")->trigger();
  ASSERT_EQ(port->Texts("message").back(), "Контекст \"свет\"\r\nбольше не найден!");
  ASSERT_EQ(port->views.size(), 1u);
  EXPECT_NE(port->views[0], marked) << "the box came over the last find still marked";
  EXPECT_EQ(port->views[0], w->ViewImage());
}

TEST_F(SearchWindow, F3ReleasedBeforeAnyRunSearchesTheLineEditorsText) {
  Open(WriteFile("f3.txt", "abc\r\nxyz abc xyz\r\n"));
  // Without the window nothing happens.
  QTest::keyRelease(w, Qt::Key_F3);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  TFormUpdateFile2* d = GetFormUpdateFile2();
  d->edTcnt[0]->setText(QStringLiteral("xyz"));
  d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
  ASSERT_EQ(StrucRec.SearchMode, -1);
  QTest::keyRelease(w, Qt::Key_F3);
  EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), "xyz");
  EXPECT_EQ(StrucRec.SelFirstLine, 2);
  EXPECT_EQ(StrucRec.SelFirstCol, 1);
  EXPECT_EQ(StrucRec.SelLastCol, 3);
  EXPECT_EQ(StrucRec.SearchMode, 0);
  // Once the run has started, a whole stroke of F3 goes on once ("Дальше"), then nothing is left.
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(StrucRec.SelFirstLine, 2);
  EXPECT_EQ(StrucRec.SelFirstCol, 9);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"xyz\"\r\nбольше не найден!"});
  // Opening another file empties both tables and takes "Дальше" away.
  Open(WriteFile("other.txt", "other\r\n"));
  EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), "");
  EXPECT_EQ(d->sgTcnt[0]->rowCount(), 2);
  EXPECT_FALSE(d->bbNext->isEnabled());
  EXPECT_EQ(StrucRec.SearchMode, -1);
}

// A selection of a KOI8-R or 866 file copied with Ctrl+Ins and pasted with Shift+Ins into the
// search window's table is a literal context that finds that selection again: each character
// Windows-1251 lacks stands there by its number ("\\u2500"), the others as they are, the special
// ones escaped. "Без учета регистра" folds the letters, never one box character into another
// ("╨" and "╙" are held by a lower and an upper case letter).
TEST_F(SearchWindow, ASelectionOfAKoiOrDosFilePastedIntoTheTableFindsItselfAgain) {
  const std::string text = reinterpret_cast<const char*>(
      u8"a ╨╙ [┌─┐] Кот\r\nb ╨╙ [┌─┐] Кот ╙╨\r\nc ╙╨ [┌─┐] КОТ\r\nd ╨╙ [┌─┐] КОТ\r\n");
  const std::string context = "\\u2568\\u2559 @[\\u250C\\u2500\\u2510@] Кот";
  int n = 0;
  for (const auto& [action, codec] : {std::pair{"aKOI8r", "KOI8-R"}, std::pair{"aDOS", "CP866"}}) {
    SCOPED_TRACE(codec);
    TestUi().Clear();
    Open(WriteFile("frame" + std::to_string(n++) + ".txt", Iconv(text, "UTF-8", codec)));
    w->Action(action)->trigger();
    // "╨╙ [┌─┐] Кот" of the second line.
    QTest::keyClick(w->pbInfo, Qt::Key_Down);
    for (int i = 0; i < 2; ++i) QTest::keyClick(w->pbInfo, Qt::Key_Right);
    for (int i = 0; i < 12; ++i) QTest::keyClick(w->pbInfo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(w->pbInfo, Qt::Key_Insert, Qt::ControlModifier);
    const std::u16string selected = u"╨╙ [┌─┐] Кот";
    EXPECT_EQ(TestUi().ClipboardChars(), selected);
    WhenShown([&] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      // Typed into as a user types: the line editor has the keyboard.
      QApplication::setActiveWindow(d);
      d->edTcnt[0]->setFocus();
      EXPECT_TRUE(d->edTcnt[0]->hasFocus());
      QTest::keyClick(d->edTcnt[0], Qt::Key_Insert, Qt::ShiftModifier);
      EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), context);
      d->cbCase[0]->setChecked(true);
      d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
      QTest::mouseClick(d->bbBegin, Qt::LeftButton);
      if (d->isVisible()) d->done(mrCancel);
    });
    w->Action("aFind")->trigger();
    std::vector<std::int64_t> found;
    for (int k = 0; k < 5 && StrucRec.SelFirstLine != 0 && TestUi().Texts("message").empty(); ++k) {
      EXPECT_EQ(StrucRec.SelFirstCol, 3);
      EXPECT_EQ(StrucRec.SelLastCol, 14);
      found.push_back(StrucRec.SelFirstLine);
      w->Action("hmSrch_3")->trigger();
    }
    EXPECT_EQ(found, (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"" + context + "\"\r\nбольше не найден!"});
    EXPECT_EQ(Text(), Iconv(text, "UTF-8", codec));
  }
}

TEST_F(SearchWindow, QueryHistoryAndOptionsAreKeptInTheSettings) {
  const int savedHistory = HistorySize;
  HistorySize = 8;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("UpdateFile2", "Query_003", "first.tab");
    ini.WriteString("UpdateFile2", "Query_108", "Last.TAB");
    ini.WriteInteger("UpdateFile2", "Drc_0Ind", 4);
    ini.WriteInteger("UpdateFile2", "Drc_1Ind", 1);
    ini.WriteBool("UpdateFile2", "Case_1", true);
    ini.WriteBool("UpdateFile2", "Strfile_1", false);
    ASSERT_TRUE(ini.UpdateFile());
  }
  TFormUpdateFile2* d = GetFormUpdateFile2();
  // The three fixed items and one per index 3 .. 8.
  ASSERT_EQ(d->cmbQuery[0]->count(), 9);
  EXPECT_EQ(FromQt(d->cmbQuery[0]->itemText(0)), "Выбор в диалоге (DblClick)");
  EXPECT_EQ(FromQt(d->cmbQuery[0]->itemText(3)), "first.tab");
  EXPECT_EQ(FromQt(d->cmbQuery[1]->itemText(8)), "Last.TAB");
  EXPECT_EQ(d->cmbDrc[0]->count(), 5);
  // The blank fifth direction reads as "От начала файла".
  EXPECT_EQ(d->cmbDrc[0]->currentIndex(), SearchFromStart);
  EXPECT_EQ(d->cmbDrc[1]->currentIndex(), SearchBackward);
  EXPECT_FALSE(d->cbCase[0]->isChecked());
  EXPECT_TRUE(d->cbCase[1]->isChecked());
  EXPECT_FALSE(d->cbStrfile_1->isChecked());
  // Closed with Abort the window writes its state and is freed.
  d->cbCase[0]->setChecked(true);
  d->cmbQuery[1]->setCurrentIndex(8);
  d->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormUpdateFile2, nullptr);
  const TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_TRUE(ini.ReadBool("UpdateFile2", "Case_0", false));
  EXPECT_EQ(ini.ReadInteger("UpdateFile2", "Query_1Ind", 0), 8);
  EXPECT_EQ(ini.ReadString("UpdateFile2", "Query_108", ""), "Last.TAB");
  HistorySize = savedHistory;
}

TEST_F(SearchWindow, QueriesLoadAndSaveKeepingTheirNamesAndThePageRules) {
  TFormUpdateFile2* d = GetFormUpdateFile2();
  d->show();
  // A query file with replacements: loaded into the search page, it keeps only the contexts.
  ContextTable saved;
  saved.Rows = {{"", "кот", "пёс", "первый"}, {"", "дом", "\"изба\"", ""}};
  const std::string file = ProgramDir() + "Query.TAB";
  ASSERT_TRUE(SaveContextTable(saved, file, false).Ok());
  d->SetPage(0);
  d->cmbQuery[0]->setEditText(ToQt(file));
  d->bbLoadcntxClick();
  EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), "кот");
  EXPECT_EQ(CellText(d->sgTcnt[0], 2, 1), "дом");
  EXPECT_EQ(CellText(d->sgTcnt[0], 1, 2), "");
  EXPECT_EQ(CellText(d->sgTcnt[0], 1, 3), "первый");
  EXPECT_EQ(d->Status().rfind("Запрос загружен из файла ", 0), 0u);
  // Into the replacement page all of it, saved under the name as typed after a Yes.
  d->SetPage(1);
  d->cmbQuery[1]->setEditText(ToQt(file));
  d->bbLoadcntxClick();
  EXPECT_EQ(CellText(d->sgTcnt[1], 2, 2), "\"изба\"");
  const std::string copy = ProgramDir() + "Copy.TAB";
  d->cmbQuery[1]->setEditText(ToQt(copy));
  TestUi().answers = {UiAnswer::Yes};
  d->bbSavecntxClick();
  ContextTable back;
  ASSERT_TRUE(LoadContextTable(back, copy, false).Ok());
  ASSERT_GE(back.Rows.size(), 2u);
  EXPECT_EQ(back.Rows[0].Search, "кот");
  EXPECT_EQ(back.Rows[1].Replace, "\"изба\"");
  // An empty table and a missing name are refused.
  d->ClearTable(1);
  d->bbSavecntxClick();
  d->cmbQuery[1]->setCurrentIndex(0);
  d->SetTable(1, saved);
  d->bbSavecntxClick();
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Некорректно задана таблица контекстов", "Не задано имя файла запроса"}));
  d->done(mrCancel);
}

// "База данных" as the query: "Загрузить запрос" opens the database window for loading (no
// storing), the chosen record's rows come over without their replacements, and the search runs
// over them; "Сохранить запрос" opens it for storing (no export, no fetching) with the page's
// table, and the stored record loads back into the replacement page.
TEST_F(SearchWindow, TheDatabaseQueryIsLoadedSearchedAndSaved) {
  std::filesystem::remove(ToFsPath(ProgramFile(QueryDataBaseName)));
  {
    ContextTable animals;
    animals.Rows = {{"", "кот", "пёс", ""}, {"", "дом", "", ""}};
    TQueryStore store;
    ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
    ASSERT_GT(store.Add("животные", QueryTextOfTable(animals)), 0);
    ASSERT_GT(store.Add("прочее", QueryTextOfTable(ContextTable::OneRow("x"))), 0);
  }
  Open(WriteFile("db.txt", "кот у дома\r\nкот\r\n"));
  ModalDriver driver;
  bool loadOnly = false;
  driver
      .Then([](QWidget* w) {
        auto* d = qobject_cast<TFormUpdateFile2*>(w);
        ASSERT_NE(d, nullptr);
        d->cmbQuery[0]->setCurrentIndex(2);
        ASSERT_EQ(FromQt(d->cmbQuery[0]->currentText()), "База данных");
        QTest::mouseClick(d->bbLoadcntx[0], Qt::LeftButton);
        EXPECT_EQ(d->Status(), "Запрос загружен из базы данных");
        EXPECT_EQ(CellText(d->sgTcnt[0], 1, 1), "кот");
        EXPECT_EQ(CellText(d->sgTcnt[0], 1, 2), "");  // the search page has no replacements
        EXPECT_EQ(CellText(d->sgTcnt[0], 2, 1), "дом");
        d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
        QTest::mouseClick(d->bbBegin, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        auto* base = qobject_cast<TFormDataBase*>(w);
        ASSERT_NE(base, nullptr);
        loadOnly = !base->bbSetBD->isEnabled() && base->bbGetBD->isEnabled() && base->bbExportBD->isEnabled();
        EXPECT_EQ(base->CurrentRecord(), 0);
        QTest::mouseClick(base->bbGetBD, Qt::LeftButton);
        QTest::mouseClick(base->bbExportBD, Qt::LeftButton);
      });
  w->Action("aFind")->trigger();
  EXPECT_TRUE(loadOnly);
  EXPECT_EQ(FormDataBase, nullptr);  // closed for good
  // Every context of the query is searched: "кот" on line 1, then "дом" in "дома", then line 2.
  const auto found = [] {
    return std::to_string(StrucRec.SelFirstLine) + ":" + std::to_string(StrucRec.SelFirstCol) + "-" +
           std::to_string(StrucRec.SelLastCol);
  };
  EXPECT_EQ(found(), "1:1-3");
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(found(), "1:7-9");
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(found(), "2:1-3");
  TestUi().Clear();
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"кот\"\r\nбольше не найден!"});

  // Saved from the replacement page over the second record, written, and loaded back.
  TFormUpdateFile2* d = GetFormUpdateFile2();
  d->show();
  d->SetPage(1);
  d->SetTable(1, ContextTable::OneRow("мир", "\"свет\""));
  d->cmbQuery[1]->setCurrentIndex(2);
  bool storeOnly = false;
  driver.Then([&](QWidget* w) {
    auto* base = qobject_cast<TFormDataBase*>(w);
    ASSERT_NE(base, nullptr);
    storeOnly = base->bbSetBD->isEnabled() && !base->bbGetBD->isEnabled() && !base->bbExportBD->isEnabled();
    EXPECT_EQ(CellText(base->sgCntxt, 1, 1), "мир");
    EXPECT_EQ(CellText(base->sgCntxt, 1, 2), "\"свет\"");
    QTest::mouseClick(base->nbNext, Qt::LeftButton);
    TestUi().answers = {UiAnswer::Yes};  // "Заменить выделенную запись?"
    QTest::mouseClick(base->bbSetBD, Qt::LeftButton);
    QTest::mouseClick(base->bbApplyUpd, Qt::LeftButton);
    QTest::mouseClick(base->bbCancel, Qt::LeftButton);
  });
  d->bbSavecntxClick();
  EXPECT_TRUE(storeOnly);
  EXPECT_EQ(d->Status(), "Запрос сохранен в базе данных");
  {
    TQueryStore store;
    ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
    const std::vector<TStoredRecord> records = store.List();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Discr, "животные");
    EXPECT_EQ(records[1].DataEdit, QueryTextOfTable(ContextTable::OneRow("мир", "\"свет\"")));
  }
  d->ClearTable(1);
  driver.Then([](QWidget* w) {
    auto* base = qobject_cast<TFormDataBase*>(w);
    ASSERT_NE(base, nullptr);
    QTest::mouseClick(base->nbNext, Qt::LeftButton);
    QTest::mouseClick(base->bbGetBD, Qt::LeftButton);
    QTest::mouseClick(base->bbExportBD, Qt::LeftButton);
  });
  d->bbLoadcntxClick();
  EXPECT_EQ(CellText(d->sgTcnt[1], 1, 1), "мир");
  EXPECT_EQ(CellText(d->sgTcnt[1], 1, 2), "\"свет\"");
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  d->done(mrCancel);
}

}  // namespace

namespace {

TEST_F(SearchWindow, StylingByAContextSearchesThroughTheHiddenWindowOverLineEnds) {
  const std::string source = WriteFile("styled-over-lines.txt", "Первая строка конец\r\nначало второй\r\nкот и кот\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  auto shown = [] {
    Lines out;
    for (std::int64_t n = 1; n <= StrucRec.LineCount; ++n)
      out.push_back(GetLineTextChain(StrucRec, n, true) + "|" + LineStyleList(StrucRec, n));
    return out;
  };
  // A context that runs on over the line end: bold on both of its lines.
  TestUi().answers = {UiAnswer::All};
  TContextStyleRequest request;
  request.Context = "КОНЕЦ\\0d\\0aНАЧАЛО";
  request.Style = 2;
  w->RunContextFormat(request);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  // The search window holds the context, hidden, and "Дальше" is off once nothing is left.
  ASSERT_NE(FormUpdateFile2, nullptr);
  EXPECT_FALSE(FormUpdateFile2->isVisible());
  EXPECT_EQ(CellText(FormUpdateFile2->sgTcnt[0], 1, 1), "КОНЕЦ\\0d\\0aНАЧАЛО");
  EXPECT_FALSE(FormUpdateFile2->bbNext->isEnabled());
  // A context on one line, as before: the first "кот" underlined, the second skipped.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No};
  request.Context = "КОТ";
  request.Style = 3;
  w->RunContextFormat(request);
  EXPECT_EQ(TestUi().Texts("ask").size(), 2u);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"КОТ\"\r\nбольше не найден!"});
  EXPECT_EQ(shown(), (Lines{"Первая строка конец|0000000000000022222", "начало второй|2222220000000",
                           "кот и кот|333000000"}));
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  // Saved as a format resource: each line's part in its own tags.
  const std::string target = ProgramFile("styled-over-lines.fmt");
  std::filesystem::remove(ToFsPath(target));
  TestUi().files.push_back(target);
  w->Action("hmSaveAsFmt")->trigger();
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(target, disk));
  EXPECT_EQ(disk, "Первая строка [b]конец[/b]\r\n[b]начало[/b] второй\r\n[u]кот[/u] и кот\r\n");
}

}  // namespace

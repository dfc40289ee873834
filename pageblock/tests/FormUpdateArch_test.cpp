// The archive window driven offscreen as a user drives it: rows chosen with the mouse, the grid
// keys, the menus' loads and saves to files, list rows and the clipboard, the cell editor, the
// question on closing, recording into a script that replays to the same archive, and the page
// block's archive button that opens it.
#include "pageblock/FormUpdateArch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "foundation/ArchiveFile.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"

namespace {

using Cells = std::vector<std::string>;

class ArchiveWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    TestUi().Clear();
    TestUi().clipboard.clear();
    ScriptRecording = ScriptRunning = false;
    SideLists = {};
    ChooseArchiveListRow = nullptr;
  }
  void TearDown() override {
    delete FormUpdateArch;
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ArchiveCells.Clear();
    ScriptRecording = false;
    SideLists = {};
  }
  // The window shown (not modally) over the archive.
  TFormUpdateArch* Open(const Cells& cells) {
    SetArchiveCellTexts(cells);
    ArchiveEdited = false;
    TFormUpdateArch* w = GetFormUpdateArch();
    w->show();
    return w;
  }
  static Cells GridTexts(const TFormUpdateArch* w) {
    Cells rows;
    for (int r = 1; r < w->sgUpdateArch->rowCount(); ++r) {
      EXPECT_EQ(FromQt(w->sgUpdateArch->item(r, 0)->text()), std::to_string(r));
      rows.push_back(FromQt(w->sgUpdateArch->item(r, 1)->text()));
    }
    return rows;
  }
  static void ClickRow(TFormUpdateArch* w, int row) {
    QTableWidget* g = w->sgUpdateArch;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 1)).center());
  }
  static std::string Status(const TFormUpdateArch* w) { return FromQt(w->sbMesg->currentMessage()); }
  TempTree tree;
};

TEST_F(ArchiveWindow, RowsChosenWithTheMouseAndEditedWithKeys) {
  TFormUpdateArch* w = Open({"a", "b\r\nc"});
  EXPECT_EQ(FromQt(w->sgUpdateArch->item(0, 0)->text()), "{{N}}");
  EXPECT_EQ(FromQt(w->sgUpdateArch->item(0, 1)->text()), "СОДЕРЖИМОЕ ЯЧЕЙКИ АРХИВА");
  EXPECT_EQ(Status(w), "Доступ к архивной ячейке - через контекстное меню");
  ClickRow(w, 2);
  EXPECT_EQ(FromQt(w->edNumRow->text()), "2");
  QTest::keyClick(w->sgUpdateArch, Qt::Key_Return);
  EXPECT_EQ(GridTexts(w), (Cells{"a", "b\r\nc", ""}));
  QTest::keyClick(w->sgUpdateArch, Qt::Key_Insert, Qt::AltModifier);
  EXPECT_EQ(GridTexts(w), (Cells{"a", "", "b\r\nc", ""}));
  ClickRow(w, 4);
  QTest::keyClick(w->sgUpdateArch, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(GridTexts(w), (Cells{"a", "", "b\r\nc"}));
  EXPECT_EQ(FromQt(w->edNumRow->text()), "3");
  // A number typed beyond the grid: Enter grows the grid to it.
  w->edNumRow->setText(QStringLiteral("5"));
  QTest::keyClick(w->sgUpdateArch, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(GridTexts(w), (Cells{"a", "", "b\r\nc", "", ""}));
  // The archive still holds what it held; closing with "yes" makes it the grid.
  EXPECT_TRUE(ArchiveEdited);
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"a", "b\r\nc"}));
  TestUi().answers = {UiAnswer::Yes};
  w->close();
  EXPECT_EQ(TestUi().Texts("ask"), (Cells{"Архив был изменен.\r\nСохранить изменения?"}));
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"a", "", "b\r\nc", "", ""}));
  EXPECT_FALSE(ArchiveEdited);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormUpdateArch, nullptr);
}

// The close's question about a changed grid offers "Отмена" (which Esc answers): the window stays
// with the grid as it was typed and the archive as it was; so does the question about a cell
// edited in the viewer, which gives the cell back to the viewer as it was typed.
TEST_F(ArchiveWindow, CancelOnItsQuestionsKeepsWhatWasTyped) {
  TFormUpdateArch* w = Open({"a", "b"});
  w->edNumRow->setText(QStringLiteral("1"));
  QTest::keyClick(w->sgUpdateArch, Qt::Key_Delete, Qt::AltModifier);
  TestUi().answers = {UiAnswer::Cancel};
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(FormUpdateArch, w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(GridTexts(w), (Cells{"b"}));
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"a", "b"}));
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].text, "Архив был изменен.\r\nСохранить изменения?");
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));

  TestUi().Clear();
  std::vector<std::string> shownAgain;
  ModalDriver driver;
  driver
      .Then([](QWidget* shown) {
        auto* viewer = qobject_cast<TFormShowFile1*>(shown);
        ASSERT_NE(viewer, nullptr);
        viewer->mmInfo->setPlainText(QStringLiteral("new"));
        viewer->reject();
      })
      .Then([&shownAgain](QWidget* shown) {
        auto* viewer = qobject_cast<TFormShowFile1*>(shown);
        ASSERT_NE(viewer, nullptr);
        shownAgain = viewer->Lines();
        viewer->reject();
      });
  TestUi().answers = {UiAnswer::Cancel, UiAnswer::Yes};
  w->pmArch->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(shownAgain, (Cells{"new"}));
  EXPECT_EQ(GridTexts(w), (Cells{"new"}));
}

TEST_F(ArchiveWindow, RowsDeletedInTheGridAreGoneFromTheArchive) {
  TFormUpdateArch* w = Open({"a", "b", "c"});
  w->edNumRow->setText(QStringLiteral("2"));
  w->ActDelItem->trigger();
  w->hmOpt2_5->trigger();  // the menu item runs the same handler
  EXPECT_EQ(GridTexts(w), (Cells{"a"}));
  TestUi().answers = {UiAnswer::Yes};
  w->close();
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"a"}));
}

TEST_F(ArchiveWindow, FilesClipboardAndListRows) {
  TFormUpdateArch* w = Open({"один", "два\r\nстроки"});
  // The whole archive into a chosen file, after the confirmation.
  const std::string file = tree("a.arh");
  TestUi().files.push_back(file);
  TestUi().answers = {UiAnswer::Yes};
  w->hmOpt1_2->trigger();
  EXPECT_EQ(tree.Read("a.arh"), "один\r\nдва#13#10строки\r\n");
  EXPECT_EQ(TestUi().Texts("ask").back(), "Сохранить архив в файле\r\n" + file + " ?");
  EXPECT_EQ(Status(w), "Архив сохранен в файле\r\n" + ShortenPath(file, 50));
  // A "no" writes nothing.
  TestUi().files.push_back(tree("b.arh"));
  TestUi().answers = {UiAnswer::No};
  w->hmOpt1_2->trigger();
  EXPECT_FALSE(tree.Exists("b.arh"));

  // A cell operation needs a number.
  w->hmOpt1_12->trigger();
  EXPECT_EQ(TestUi().Texts("message").back(), "Не задан номер ячейки архива");
  // Cell 2 onto the clipboard: exactly its encoded text.
  w->edNumRow->setText(QStringLiteral("2"));
  TestUi().answers = {UiAnswer::Yes};
  w->hmOpt1_12->trigger();
  EXPECT_EQ(TestUi().clipboard, "два#13#10строки");
  // Cell 5 from the clipboard: the lines joined, the grid and the archive grown to it.
  TestUi().clipboard = "x\r\ny";
  w->edNumRow->setText(QStringLiteral("5"));
  w->hmOpt1_11->trigger();
  EXPECT_EQ(GridTexts(w), (Cells{"один", "два\r\nстроки", "", "", "xy"}));
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"один", "два\r\nстроки", "", "", "xy"}));
  EXPECT_EQ(Status(w), "Архивная ячейка N 5 загружена из буфера");

  // The file of a list row, chosen in the list-row dialog.
  SideLists.Exists = true;
  SideLists.Right = {tree("r1.txt"), file};
  ChooseArchiveListRow = [](int& side, int& row) {
    side = 1;
    row = 2;
    return true;
  };
  w->hmOpt1_5->trigger();  // load the archive from it
  EXPECT_EQ(GridTexts(w), (Cells{"один", "два\r\nстроки"}));
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"один", "два\r\nстроки"}));
  EXPECT_EQ(Status(w), "Архив загружен из файла\r\n" + ShortenPath(file, 50));
  // A list row without a file writes nothing.
  ChooseArchiveListRow = [](int& side, int& row) {
    side = 0;
    row = 1;
    return true;
  };
  const size_t asked = TestUi().Texts("ask").size();
  w->hmOpt1_6->trigger();
  EXPECT_EQ(TestUi().Texts("ask").size(), asked);
  EXPECT_EQ(TestUi().Texts("message").back(), "Не задан файл архива\r\nLeftList,1");
}

TEST_F(ArchiveWindow, ACellEditedInTheViewer) {
  TFormUpdateArch* w = Open({"a", "старый текст"});
  w->edNumRow->setText(QStringLiteral("2"));
  ModalDriver driver;
  driver.Then([](QWidget* shown) {
    auto* viewer = qobject_cast<TFormShowFile1*>(shown);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(FromQt(viewer->windowTitle()), "Архивная ячейка N 2");
    EXPECT_EQ(FromQt(viewer->mmInfo->toPlainText()), "старый текст");
    viewer->mmInfo->setPlainText(QStringLiteral("new\nline"));
    viewer->reject();
  });
  TestUi().answers = {UiAnswer::Yes};
  w->pmArch->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(TestUi().Texts("ask").back(), "Архивная ячейка была изменена.\r\nСохранить изменения?");
  EXPECT_EQ(GridTexts(w), (Cells{"a", "new\r\nline"}));
  EXPECT_TRUE(ArchiveEdited);
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"a", "старый текст"}));
}

TEST_F(ArchiveWindow, RecordedCommandsReplayToTheSameArchive) {
  const std::string script = tree("rec.scr");
  ASSERT_TRUE(BeginScriptRecording(script, false));
  TFormUpdateArch* w = Open({"a", "b", "c"});
  TestUi().answers.assign(6, UiAnswer::Yes);
  w->edNumRow->setText(QStringLiteral("1"));
  w->ActDelItem->trigger();
  w->ActAddItem->trigger();
  w->edNumRow->setText(QStringLiteral("7"));
  w->ActInsItem->trigger();  // beyond the grid: nothing happens, nothing is recorded
  w->edNumRow->setText(QStringLiteral("2"));
  w->ActInsItem->trigger();
  w->edNumRow->setText(QStringLiteral("3"));
  w->ActClearItem->trigger();
  const std::string saved = tree("saved.arh");
  TestUi().files.push_back(saved);
  w->hmOpt1_2->trigger();
  // Each recorded command reached the archive at once: nothing waits for the close.
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"b", "", "", ""}));
  EXPECT_FALSE(ArchiveEdited);
  const std::string written = tree.Read("saved.arh");
  EXPECT_EQ(written, "b\r\n\r\n\r\n\r\n");
  const Cells lines = SplitLines(tree.Read("rec.scr"));
  EXPECT_EQ(lines, (Cells{"#[РАБОТА С АРХИВОМ] {1}", ">УДАЛИТЬ ЯЧЕЙКУ ИЗ АРХИВА: 1", ">ДОБАВИТЬ ЯЧЕЙКУ В АРХИВ",
                          ">ВСТАВИТЬ ЯЧЕЙКУ В АРХИВ: 2", ">ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА: 3",
                          ">СОХРАНИТЬ АРХИВ: " + saved + ",0"}));
  EXPECT_TRUE(TestUi().answers.empty());
  w->close();
  ScriptRecording = false;

  // The script replayed through the interpreter on the first archive.
  RegisterArchiveScriptHandlers();
  SetArchiveCellTexts({"a", "b", "c"});
  std::remove(saved.c_str());
  TScriptHost host;
  EXPECT_EQ(RunScriptLines("sbScript", lines, host), TScriptEnd::Ended);
  EXPECT_EQ(ArchiveCellTexts(), (Cells{"b", "", "", ""}));
  EXPECT_EQ(tree.Read("saved.arh"), written);
}

TEST_F(ArchiveWindow, ThePageBlocksButtonOpensIt) {
  TFormComplexEdit* page = GetFormComplexEdit();  // makes the archive anew
  SetArchiveCellTexts({"x"});
  ModalDriver driver;
  driver.Then([](QWidget* shown) {
    auto* w = qobject_cast<TFormUpdateArch*>(shown);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FromQt(w->sgUpdateArch->item(1, 1)->text()), "x");
    w->reject();
  });
  ArchiveEdited = true;  // left over from before: the button starts afresh
  page->bbUpdateArch_3->click();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormUpdateArch, nullptr);
}

}  // namespace

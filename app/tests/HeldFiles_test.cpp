// The files the windows hold for the user, met by the program's own operations as a user meets
// them: a table open in the table editor with a cell typed, then a run into its folder (the
// folder emptied for the output spares it, the run asks before its result takes it, and the table
// editor's "Сохранить" asks before it writes over that result); the code-table editor's file
// changed under it; a file open in the editor with text typed, then "Переписать" by a list onto
// it (the question names the open file and its edits not saved).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PageRunsByHand.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/FileDoor.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/FileLists.h"
#include "lists/FileOperPage.h"
#include "markup/FormUTable.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormTabUser.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The bytes of every file of the desktop trash under the data folder home.
Lines TrashHolds(const std::string& home) {
  Lines held;
  std::error_code ec;
  for (auto it = fs::directory_iterator(ToFsPath(home + "Trash/files"), ec); !ec && it != fs::directory_iterator(); ++it) {
    std::string name;
    if (it->is_regular_file() && FromFsPath(it->path(), name)) held.push_back(Get(name));
  }
  return held;
}
bool InTrash(const std::string& home, const std::string& bytes) {
  const Lines held = TrashHolds(home);
  return std::find(held.begin(), held.end(), bytes) != held.end();
}

class HeldFiles : public TPageBlockRunsTest {
 protected:
  void TearDown() override {
    if (FormUTable) FormUTable->ClearChanged();
    CloseFormUTable();
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TPageBlockRunsTest::TearDown();
  }
  // Page 0 over in (its ".tbl" files) into out with the source folder's tree, "кот" to "пёс".
  void SetUpRun(const std::string& in, const std::string& out) {
    ModalDriver modal;
    SetUpPageByHand(w, 0, in, out, modal);
    EXPECT_EQ(modal.Left(), 0u);
    TypeOver(w->cmbInpfile_0, "*.tbl");
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", "кот", "пёс", ""});
    w->SetTaskTable(t);
  }
  void Run() {
    BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); });
  }
};

TEST_F(HeldFiles, ARunAndTheTableEditorsSaveMeetTheTableOpenInIt) {
  ScopedEnv trash("XDG_DATA_HOME", root + "xdg");
  const std::string table = root + "out/t.tbl";
  fs::create_directories(ToFsPath(root + "out"));
  fs::create_directories(ToFsPath(root + "in"));
  // A table made and saved in the table editor; its copy is the run's input.
  TFormUTable* t = GetFormUTable();
  t->show();
  ASSERT_TRUE(t->Table.SetCell(1, 1, "кот"));
  TestUi().files = {table};
  TestUi().answers = {UiAnswer::Yes};
  t->hmOpt1_SaveAStbl->trigger();
  ASSERT_TRUE(FileExists(table));
  Put(root + "in/t.tbl", Get(table));
  Put(root + "out/other.txt", "an earlier result\r\n");
  // Opened again, a cell typed.
  ASSERT_TRUE(t->OpenTableFile(table));
  ASSERT_TRUE(t->Table.SetCell(2, 1, "моя правка"));
  ASSERT_TRUE(t->TableModified);
  const std::string opened = Get(table);
  SetUpRun(root + "in/", root + "out/");

  // The emptying counts the other file only; the default of the question about the open table
  // keeps it.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  Run();
  const Lines asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u) << (asked.empty() ? "" : asked.front());
  EXPECT_EQ(asked[0], "Каталог " + root + "out/\r\nсодержит файлов: 1\r\nПеренести их в корзину перед записью?");
  EXPECT_EQ(asked[1], "Файл " + ShortenPath(table, 50) + "\r\nоткрыт в программе. Заменить его?");
  EXPECT_EQ(Get(table), opened);
  EXPECT_FALSE(FileExists(root + "out/other.txt"));

  // "Да": the run's result takes the file; the table stays as typed, marked changed.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  Run();
  const std::string result = Get(table);
  ASSERT_NE(result, opened);
  EXPECT_NE(result.find("пёс"), std::string::npos);
  EXPECT_TRUE(InTrash(root + "xdg/", opened));
  EXPECT_TRUE(t->TableModified);
  EXPECT_EQ(t->Table.Cell(2, 1), "моя правка");

  // "Сохранить" (F2) asks before it writes over the run's result: the default keeps it.
  const std::string changed = "Файл " + ShortenPath(table, 50) +
                              "\r\nизменен после чтения в окне.\r\nЗаписать содержимое окна поверх него? Измененный файл "
                              "будет перенесен в корзину.";
  TestUi().Clear();
  t->hmOpt1_Save->trigger();
  EXPECT_EQ(TestUi().Texts("ask"), Lines{changed});
  EXPECT_EQ(Get(table), result);
  EXPECT_TRUE(t->TableModified);
  // "Да": the table written, the run's result whole in the trash.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  t->hmOpt1_Save->trigger();
  EXPECT_EQ(TestUi().Texts("ask"), Lines{changed});
  EXPECT_NE(Get(table).find("моя правка"), std::string::npos);
  EXPECT_TRUE(InTrash(root + "xdg/", result));
  EXPECT_FALSE(t->TableModified);
  // Saved, the file is the window's own again: the next save asks nothing.
  TestUi().Clear();
  t->hmOpt1_Save->trigger();
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

// The code-table editor's file loaded and typed into, then changed under it (as a run's result or
// another program changes it): "Сохранить" asks first, and the default keeps the new file; "Да"
// writes the table and leaves the changed file in the trash. A folder emptied for an output spares
// the loaded file.
TEST_F(HeldFiles, TheCodeTableEditorsSaveAsksOverItsFileChangedSinceItLoadedIt) {
  ScopedEnv trash("XDG_DATA_HOME", root + "xdg");
  const std::string file = root + "codes/мои.tab";
  Put(file, "строка таблицы\r\n");
  TFormTabUser* t = GetFormTabUser();
  t->show();
  t->cmbTabtrans->setFocus();
  QTest::keyClick(t->cmbTabtrans, Qt::Key_Down);
  t->cmbTabtrans->lineEdit()->setText(ToQt(file));
  QTest::mouseClick(t->bbLoadTab, Qt::LeftButton);
  ASSERT_EQ(FromQt(t->mmTabuser->toPlainText()), "строка таблицы");
  QTest::keyClick(t->mmTabuser, Qt::Key_End, Qt::ControlModifier);
  TypeText(t->mmTabuser, " моя");
  Put(root + "codes/другой.txt", "другой\r\n");
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(EmptyFolderForOutput(root + "codes/", {}), TEmptied::Done);
  EXPECT_EQ(Get(file), "строка таблицы\r\n");
  EXPECT_FALSE(FileExists(root + "codes/другой.txt"));

  ASSERT_TRUE(WriteFileAtomic(file, "НОВЫЙ файл\r\n"));
  const std::string asked = "Файл " + ShortenPath(file, 50) +
                            "\r\nизменен после чтения в окне.\r\nЗаписать содержимое окна поверх него? Измененный файл "
                            "будет перенесен в корзину.";
  TestUi().Clear();
  QTest::mouseClick(t->bbSaveTab, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
  EXPECT_EQ(Get(file), "НОВЫЙ файл\r\n");
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(t->bbSaveTab, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
  EXPECT_EQ(Get(file), "строка таблицы моя\r\n");
  EXPECT_TRUE(InTrash(root + "xdg/", "НОВЫЙ файл\r\n"));
  t->mmTabuser->document()->setModified(false);
  t->done(mrAbort);
  QApplication::processEvents();
}

// "Переписать" by a list onto a file open in the editor with text typed and not saved: the
// question names the open file and its edits; the default keeps the file.
TEST_F(HeldFiles, AListCopyOntoAFileOpenInTheEditorNamesItsEdits) {
  ScopedEnv trash("XDG_DATA_HOME", root + "xdg");
  const std::string base = root + "listsrc/";
  Put(base + "a.txt", "THE LISTED FILE\r\n");
  const std::string open = root + "out/a.txt";
  Put(open, "МОЙ текст\r\n");
  ASSERT_TRUE(OpenFileInEditor && OpenFileInEditor(open, false));
  ASSERT_NE(FormShowFile2, nullptr);
  QTest::keyClick(FormShowFile2->pbInfo, Qt::Key_End);
  TypeText(FormShowFile2->pbInfo, "!");

  SetUpListBuildByHand(w, base);
  ChooseItem(w->cmbListext_3, 0);
  if (!w->cbBasePath_3->isChecked()) QTest::mouseClick(w->cbBasePath_3, Qt::LeftButton, {}, QPoint(4, w->cbBasePath_3->height() / 2));
  QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
  ASSERT_TRUE(FileLists && FileLists->Items(0).size() == 1u);
  ActivateComplexEditTab(4);
  ChooseItem(w->cmbWorkType_4, WorkOneList);
  if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton, {}, QPoint(4, w->cbBasePath_4->height() / 2));
  TypeOver(w->edInpdir_4, base);
  ChooseItem(w->cmbListext_4, 0);
  TypeOver(w->cmbInpfile_4, "*.*");
  TypeOver(w->edOutdir_4, root + "out/");
  if (w->cbBaseStrc_4->isChecked()) QTest::mouseClick(w->cbBaseStrc_4, Qt::LeftButton, {}, QPoint(4, w->cbBaseStrc_4->height() / 2));
  TestUi().Clear();
  QTest::mouseClick(w->bb1FileOper_4, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Файл " + ShortenPath(open, 50) +
                                         "\r\nуже существует. Заменить его?\r\nФайл открыт в программе. В окне есть его "
                                         "несохраненные изменения."});
  EXPECT_EQ(Get(open), "МОЙ текст\r\n");
}

}  // namespace

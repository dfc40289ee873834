// The editor's menu "Блок-редактор" offscreen: the access flag, a query file opened with its
// conditions numbered, one condition edited and the file saved without the numbers, which the
// page block then reads with every cell as it was meant; the row number of the caret line; the
// refusals.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "context/ContextTableFile.h"
#include "foundation/EditRec.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kQuery =
    "Файл запроса\r\n*** 01.02.2024 ( 10:20:30 ) ***\r\n*******************************\r\n>\r\n"
    "~~первая\r\nдом::сад\r\nкот::пёс\r\n \r\n"
    "~~вторая\r\nглава :5: и ::\r\nнет\r\n \r\n";

class EditorBlock : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    TestUi().Clear();
  }
  void TearDown() override {
    BlockEditorMode = false;
    EditorWindowTest::TearDown();
  }
  QAction* Item(const char* name) const { return w->findChild<QAction*>(QLatin1String(name)); }
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w->pbInfo, key, mods); }
};

}  // namespace

TEST_F(EditorBlock, AQueryFileNumberedEditedAndSavedBack) {
  // The access flag shows the menu.
  EXPECT_FALSE(w->hmBlockEditor->menuAction()->isVisible());
  w->hmRegmBE->trigger();
  EXPECT_TRUE(BlockEditorMode);
  EXPECT_TRUE(w->hmBlockEditor->menuAction()->isVisible());

  const std::string query = WriteProgramFile("request.txt", kQuery);
  TestUi().files.push_back(query);
  Item("hmLoadFZ")->trigger();
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("request.tmp")));
  EXPECT_NE(Text().find("\r\nдом:2:сад\r\n"), std::string::npos);
  EXPECT_NE(Text().find("\r\nглава :0:5: и :2:\r\n"), std::string::npos);

  // The row number of the caret line: in a row, and in the header.
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Down);  // line 6
  Item("hmTabRow")->trigger();
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);  // line 10
  Item("hmTabRow")->trigger();
  Press(Qt::Key_Home);
  for (int i = 0; i < 8; ++i) Press(Qt::Key_Up);  // line 2
  Item("hmTabRow")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), (Texts{"Строка Таблицы контекстов: 1", "Строка Таблицы контекстов: 2",
                                              "Строка Таблицы контекстов: NULL"}));

  // One condition edited: "дом" loses its first letter.
  for (int i = 0; i < 4; ++i) Press(Qt::Key_Down);  // line 6
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete);
  const std::string target = ProgramFile("saved.txt");
  TestUi().files.push_back(target);
  Item("hmSaveFZ")->trigger();
  std::string saved = DiskBytes(target);
  EXPECT_EQ(saved, "Файл запроса\r\n*** 01.02.2024 ( 10:20:30 ) ***\r\n*******************************\r\n>\r\n"
                   "~~первая\r\nом::сад\r\nкот::пёс\r\n \r\n"
                   "~~вторая\r\nглава :5: и ::\r\nнет\r\n \r\n");
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(target));
  EXPECT_EQ(Text(), saved);
  // The page block reads the cells as they were meant.
  ContextTable table;
  ASSERT_TRUE(LoadContextTable(table, target, false).Ok());
  EXPECT_EQ(table.GridRow(1).Search, "ом::сад");
  EXPECT_EQ(table.GridRow(2).Search, "глава :5: и ::");

  // An existing target is replaced only when the user says so.
  TestUi().files.push_back(query);
  Item("hmLoadFZ")->trigger();
  TestUi().files.push_back(target);
  TestUi().answers.push_back(UiAnswer::No);
  Item("hmSaveFZ")->trigger();
  EXPECT_EQ(TestUi().Texts("ask").back(), "Файл \r\n" + CanonicalFilePath(target) + "\r\nуже существует. Заменить его?");
  EXPECT_EQ(DiskBytes(target), saved);
}

TEST_F(EditorBlock, SelectedContextsDetailedIntoAFile) {
  w->hmRegmBE->trigger();
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("detail.txt", kQuery)));
  StrucRec.SelKind = 0;
  StrucRec.SelFirstLine = 9;
  StrucRec.SelLastLine = 11;
  TestUi().inputs.push_back(std::string("_fulcnt.txt"));
  Item("hmAsgnCntxt")->trigger();
  EXPECT_EQ(TestUi().Texts("input"), Texts{"Задайте краткое имя выходного файла записи"});
  const std::string out = ProgramFile("_fulcnt.txt");
  EXPECT_EQ(DiskBytes(out), "~~Cтрока таблицы: 2 # вторая\r\nглава :5: и ::\r\nнет\r\n");
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(out));
  // Without a selection nothing is asked.
  TestUi().Clear();
  StrucRec.SelFirstLine = 0;
  Item("hmAsgnCntxt")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Нет выделенного текста"});
  EXPECT_TRUE(TestUi().Texts("input").empty());
}

// The page block runs the query as the editor saved it.
TEST_F(EditorBlock, ThePageBlockRunsTheEditedQuery) {
  w->hmRegmBE->trigger();
  const std::string query = WriteProgramFile(
      "run.txt", "Файл запроса\r\n*** 01.02.2024 ( 10:20:30 ) ***\r\n*******************************\r\n>\r\n"
                 "~~замена\r\nмир\r\nсвет\r\n \r\n");
  TestUi().files.push_back(query);
  Item("hmLoadFZ")->trigger();
  // The replacement "свет" becomes "свят": its second letter is typed over.
  for (int i = 0; i < 6; ++i) Press(Qt::Key_Down);  // line 7
  Press(Qt::Key_Home);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Delete);
  TestUi().clipboard = "я";
  PasteKind = 1;
  Press(Qt::Key_Insert, Qt::ShiftModifier);
  const std::string saved = ProgramFile("run-saved.txt");
  TestUi().files.push_back(saved);
  Item("hmSaveFZ")->trigger();
  ASSERT_NE(DiskBytes(saved).find("\r\nмир\r\nсвят\r\n"), std::string::npos);

  TempTree in, out;
  in.Write("a.txt", "Привет, мир!\r\n");
  in.Write("sub/b.txt", "мир и мир\r\n");
  ActivateOutdirPage(0);
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.RegWorkInd = RegWorkToWorkDir;
  OutdirOptions.Outdir = OutdirOptions.Rabdir = out.Root();
  OutdirOptions.StructDir = true;
  SaveOutdirOptions(false);
  SetRunEventInterval(std::chrono::milliseconds(0));
  ShowStepDialogModal = [] {
    for (int guard = 0; guard < 100 && EDR && EDR->LDir && !EDR->LDir->Empty(); ++guard) RunEditStep(StepReplaceAll);
  };
  TFormComplexEdit* block = GetFormComplexEdit();
  block->show();
  block->edInpdir_0->setText(ToQt(in.Root()));
  block->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
  block->cbSubdir_0->setChecked(true);
  block->edOutdir_0->setText(ToQt(out.Root()));
  block->cmbQuery_0->setEditText(ToQt(saved));
  QTest::mouseClick(block->bbLoadcntx_0, Qt::LeftButton);
  ASSERT_EQ(block->TaskTable().Rows.at(0).Replace, "свят");
  QTest::mouseClick(block->bbBegin_0, Qt::LeftButton);
  ShowStepDialogModal = nullptr;
  EXPECT_EQ(out.Read("a.txt"), "Привет, свят!\r\n");
  EXPECT_EQ(out.Read("sub/b.txt"), "свят и свят\r\n");
  delete FormComplexEdit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EditorBlock, TheRefusals) {
  w->hmRegmBE->trigger();
  Item("hmBlockFunc")->trigger();
  Item("hmSaveFZ")->trigger();
  TestUi().files.push_back(ProgramFile("no-such-query.txt"));
  Item("hmLoadFZ")->trigger();
  const Texts messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Нет файла для работы");
  EXPECT_EQ(messages[1], "Нет файла для работы");
  EXPECT_EQ(messages[2].rfind("Не удалось прочитать файл\r\n" + ProgramFile("no-such-query.txt"), 0), 0u);
  EXPECT_TRUE(StrucRec.FileName.empty());
  // A target that cannot be written: the message, and the numbered copy stays open.
  TestUi().Clear();
  TestUi().files.push_back(WriteProgramFile("ok-query.txt", kQuery));
  Item("hmLoadFZ")->trigger();
  const std::string numbered = StrucRec.FileName;
  TestUi().files.push_back(ProgramFile("no-such-folder/q.txt"));
  Item("hmSaveFZ")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Не удалось сохранить файл\r\n" + ProgramFile("no-such-folder/q.txt")});
  EXPECT_EQ(StrucRec.FileName, numbered);
  // The flag off hides the menu again.
  w->hmRegmBE->trigger();
  EXPECT_FALSE(BlockEditorMode);
  EXPECT_FALSE(w->hmBlockEditor->menuAction()->isVisible());
}

// The block functions' reference windows driven with the mouse and keys: the group chooser, the
// tree of topics whose choice shows its section, the call form put on the clipboard, another group
// chosen from the window's menu, the English pages and a topic the description lacks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <filesystem>

#include "context/BlockFunctions.h"
#include "context/FormDescrBlockFunc.h"
#include "context/FormTreeViewBlockFunc.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Both casts give null for a window of another class, so a step that meets the wrong window does
// not treat it as the expected one.
TFormDescrBlockFunc* Chooser(QWidget* w) { return qobject_cast<TFormDescrBlockFunc*>(w); }
TFormTreeViewBlockFunc* Reference(QWidget* w) { return qobject_cast<TFormTreeViewBlockFunc*>(w); }

// Clicks in the middle of the item's visible rectangle, so the window reacts as it does to a user.
// The assertion returns from this helper only; the calling test goes on.
void ClickNode(TFormTreeViewBlockFunc* f, int node) {
  QTreeWidgetItem* item = f->NodeItem(node);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                    f->TreeView1->visualItemRect(item).center());
}

// Plain text without tags, so a search cannot match something that is only in the page's markup.
std::string Shown(TFormTreeViewBlockFunc* f) { return FromQt(f->WebBrowser1->toPlainText()); }

class BlockFuncWindowsTest : public ::testing::Test {
 protected:
  // The descriptions are copied anew for each test because one test edits a copied page. The old
  // folder is removed first, so neither the edit nor a leftover file reaches the next test.
  void SetUp() override {
    const fs::path target = ToFsPath(ProgramDir() + "DESCBF");
    fs::remove_all(target);
    fs::copy(fs::path(KORVIX_DATA_DIR) / "DESCBF", target, fs::copy_options::recursive);
    ASSERT_TRUE(BlockFuncGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/KorvixBlf.gls"));
  }
  // A step that was never used means that an expected window did not open, and an unexpected count
  // means that one opened with no step for it. The windows are reached through global pointers, so
  // they are closed with mrAbort here; otherwise the next test could get one with old contents.
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (FormTreeViewBlockFunc) FormTreeViewBlockFunc->done(mrAbort);
    if (FormDescrBlockFunc) FormDescrBlockFunc->done(mrAbort);
    QApplication::processEvents();
  }
  ModalDriver driver;
};

// The steps are queued first and run while ShowBlockFuncReference at the end waits in its modal
// windows: the first step gets the chooser, the second the reference window. Each step must close
// its window or the call would not return.
TEST_F(BlockFuncWindowsTest, TheChooserLeadsToTheTreeWhoseTopicsShowTheirSections) {
  driver
      .Then([](QWidget* w) {
        TFormDescrBlockFunc* c = Chooser(w);
        EXPECT_EQ(c->windowTitle(), ToQt("Выбор блок-функции"));
        EXPECT_EQ(c->cmbBlockFunc->count(), 13);
        EXPECT_EQ(FromQt(c->lbBlockFunc->text()), GetBlockGroupInfo(BlockGroup::Conv).purpose);
        // The last group, chosen with the keyboard.
        c->cmbBlockFunc->setFocus();
        QTest::keyClick(c->cmbBlockFunc, Qt::Key_End);
        EXPECT_EQ(c->cmbBlockFunc->currentText(), QStringLiteral("BlockRepl"));
        // The shared group follows the selection at once, before OK is pressed. The chooser has 13
        // entries, so the last index is 12.
        EXPECT_EQ(BlockFuncGroup, 12);
        EXPECT_EQ(FromQt(c->lbBlockFunc->text()), "Выполнение контекстной замены через групповой оператор");
        QTest::mouseClick(c->bbOk, Qt::LeftButton);
      })
      .Then([](QWidget* w) {
        TFormTreeViewBlockFunc* f = Reference(w);
        EXPECT_EQ(FormDescrBlockFunc, nullptr);  // the chooser is freed
        EXPECT_EQ(f->windowTitle(), ToQt("Блок-функция:  BlockRepl"));
        EXPECT_EQ(f->TreeView1->topLevelItemCount(), 4);
        EXPECT_EQ(f->NodeItem(3)->text(0), ToQt("<контекст замены>"));
        // Nodes are numbered through the whole tree and not per level: node 3 is a child of node
        // 2, so its number is no top-level index.
        EXPECT_EQ(f->NodeItem(3)->parent(), f->NodeItem(2));
        EXPECT_EQ(f->CurrentNode(), -1);
        EXPECT_TRUE(f->WebBrowser1->toPlainText().isEmpty());

        ClickNode(f, 0);
        EXPECT_EQ(f->CurrentNode(), 0);
        EXPECT_NE(Shown(f).find("retblockrepl"), std::string::npos);
        ClickNode(f, 3);
        EXPECT_NE(Shown(f).find("<контекст замены>"), std::string::npos);
        // The word was found in section 0 just before, so its absence shows that the page was
        // replaced and not extended.
        EXPECT_EQ(Shown(f).find("retblockrepl"), std::string::npos);

        // The call topic: its menu puts the call form on the clipboard.
        ClickNode(f, 1);
        EXPECT_NE(Shown(f).find("BlockRepl (<контекст замены>)"), std::string::npos);
        // The signal is emitted directly instead of sending a right click. Down then selects the
        // first menu entry and Return triggers it.
        emit f->WebBrowser1->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(f->ppmPop2->isVisible());
        QTest::keyClick(f->ppmPop2, Qt::Key_Down);
        QTest::keyClick(f->ppmPop2, Qt::Key_Return);
        EXPECT_EQ(TestUi().clipboard, "BlockRepl(<контекст замены>)");
        // Other topics have no such menu.
        ClickNode(f, 0);
        emit f->WebBrowser1->customContextMenuRequested(QPoint(10, 10));
        EXPECT_FALSE(f->ppmPop2->isVisible());
        w->close();
      });
  ShowBlockFuncReference();
  std::string tmp;
  // The page file is still there after the window has closed. Topic 0 was the last one clicked,
  // which is why its section is expected in the file.
  ASSERT_TRUE(ReadWholeFile(ProgramFile(kBlockFuncPageFile), tmp));
  EXPECT_NE(tmp.find("<div id=\"0\" align=\"justify\">"), std::string::npos);
}

TEST_F(BlockFuncWindowsTest, ExitOfTheChooserShowsNoReference) {
  driver.Then([](QWidget* w) { QTest::mouseClick(Chooser(w)->bbCancel, Qt::LeftButton); });
  ShowBlockFuncReference();
  EXPECT_EQ(FormDescrBlockFunc, nullptr);
  EXPECT_EQ(FormTreeViewBlockFunc, nullptr);
}

TEST_F(BlockFuncWindowsTest, AnotherGroupFromTheWindowMenuAndItsExamplePage) {
  // The group is set before the window is requested, because the window builds its tree and title
  // from it.
  BlockFuncGroup = static_cast<int>(BlockGroup::Repl);
  TFormTreeViewBlockFunc* f = GetFormTreeViewBlockFunc();
  f->show();
  QApplication::processEvents();
  // Queued before the menu is used, since the menu entry opens the chooser modally and the key
  // press returns only when that is closed.
  driver.Then([](QWidget* w) {
    TFormDescrBlockFunc* c = Chooser(w);
    EXPECT_EQ(c->cmbBlockFunc->currentIndex(), static_cast<int>(BlockGroup::Repl));
    c->cmbBlockFunc->setCurrentIndex(static_cast<int>(BlockGroup::List));
    QTest::mouseClick(c->bbOk, Qt::LeftButton);
  });
  emit f->TreeView1->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(f->ppmPop1->isVisible());
  QTest::keyClick(f->ppmPop1, Qt::Key_Down);
  QTest::keyClick(f->ppmPop1, Qt::Key_Return);
  EXPECT_EQ(BlockFuncGroup, static_cast<int>(BlockGroup::List));
  EXPECT_EQ(f->windowTitle(), ToQt("Блок-функция:  BlockList"));
  // After a change of group the first topic is selected and shown, unlike a newly opened window,
  // where no topic is current.
  EXPECT_EQ(f->CurrentNode(), 0);
  EXPECT_NE(Shown(f).find("Работа с системными списками"), std::string::npos);
  // "Примеры" of BlockList is a page of its own.
  ClickNode(f, 8);
  EXPECT_NE(Shown(f).find("Пример: системные списки и BlockList"), std::string::npos);
  // A topic its description lacks cannot be chosen: the topic before stays.
  std::string page;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("DESCBF/BlockList.htm"), page));
  const size_t at = page.find("<div id=\"4\"");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 11 characters long, so exactly the opening of the section is replaced and
  // its id 4 can no longer be found. The change is made in the copy in the program folder and
  // takes effect in the open window with the next click.
  page.replace(at, 11, "<div id=\"x4\"");
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("DESCBF/BlockList.htm"), page));
  ClickNode(f, 4);
  EXPECT_EQ(f->CurrentNode(), 8);
  EXPECT_NE(Shown(f).find("Пример: системные списки и BlockList"), std::string::npos);
  f->close();
}

// The language is set before the window is created, so the labels are already English when the
// tree is first read. The call form joins the translated parameter names with commas and no
// blanks.
TEST_F(BlockFuncWindowsTest, TheEnglishInterfaceShowsTheEnglishPagesAndLabels) {
  InterfaceLang = "EN";
  BlockFuncGroup = static_cast<int>(BlockGroup::Numb);
  TFormTreeViewBlockFunc* f = GetFormTreeViewBlockFunc();
  f->show();
  QApplication::processEvents();
  EXPECT_EQ(f->NodeItem(0)->text(0), QStringLiteral("Purpose"));
  EXPECT_EQ(f->NodeItem(3)->text(0), QStringLiteral("<input constant base>"));
  ClickNode(f, 1);
  EXPECT_EQ(f->CallText, "BlockNumb(<input constant base>,<output constant base>,<read constant>,<write constant>)");
  ClickNode(f, 7);
  EXPECT_NE(Shown(f).find("Example: number conversions with BlockNumb"), std::string::npos);
  f->close();
}

// The groups run from 0 to 12, so 13 is the first number past the table. The window still opens,
// with an empty tree and exactly one message.
TEST_F(BlockFuncWindowsTest, AGroupOutsideTheTableHasNoDescription) {
  BlockFuncGroup = 13;
  TFormTreeViewBlockFunc* f = GetFormTreeViewBlockFunc();
  f->show();
  QApplication::processEvents();
  EXPECT_EQ(f->TreeView1->topLevelItemCount(), 0);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет описания блок-функции"});
  f->close();
}

}  // namespace

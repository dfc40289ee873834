// The page block's tab "Создание списков" with the file lists behind it: the source adapts the
// tab, each build button fills a list through the registration of the list windows, the list
// window opens from the tab, and the base directory of relative items follows the current tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "foundation/FormOptions.h"
#include "foundation/ModalResult.h"
#include "foundation/QtUiPort.h"
#include "foundation/testing/ModalDriver.h"
#include "ListTestSupport.h"
#include "lists/FormAbstractList.h"
#include "lists/FormUpdateFile.h"
#include "lists/ListWindows.h"
#include "pageblock/FormComplexEdit.h"

namespace {

// A radio button clicked on its indicator.
void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2)); }

class ListTab : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    RegisterListWindows();
    page = GetFormComplexEdit();
    page->show();
    QApplication::setActiveWindow(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    page->pcComplexEdit->setCurrentWidget(page->tsListFile);
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    delete FormComplexEdit;
    delete FormOptions;
    delete FormUpdateFile;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ListTabButton = nullptr;
    ShowListWindow = nullptr;
    AskDateCriterion = nullptr;
    AskSizeCriterion = nullptr;
    ListTest::TearDown();
  }
  // The source picked with the keyboard, as a user picks it.
  void Source(int index) {
    QComboBox* box = page->cmbListSourse_3;
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }
  TFormComplexEdit* page = nullptr;
  ModalDriver driver;
};

TEST_F(ListTab, EachSourceAdaptsTheTab) {
  struct Case {
    int source;
    const char* label;
    const char* field;  // a fixed text, or nullptr for an editable field
    bool choose, content, subDirs, basePath, masks;
  };
  const Case cases[] = {
      {2, "Файл со списком (с полным путем доступа):", nullptr, true, true, false, false, true},
      {3, "Базовый каталог файлов протокола:", "ProtocolBaseDirectory", false, false, false, true, true},
      {4, "Буфер обмена:", "Clipboard", false, true, false, false, true},
      {5, "Базовый каталог:", nullptr, true, true, false, true, false},
      {1, "Начальный (базовый) каталог выборки:", nullptr, true, true, false, true, true},
      {0, "Входной (базовый) каталог:", nullptr, true, true, true, true, true},
  };
  const std::array<QPushButton*, 6> builds = {page->bb1ListCrte_3, page->bb2ListCrte_3, page->bb3ListCrte_3,
                                              page->bb4ListCrte_3, page->bb5ListCrte_3, page->bb6ListCrte_3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    page->edInpdir_3->setText(QStringLiteral("/typed"));
    PageSettingsChanged[3] = false;
    Source(c.source);
    EXPECT_EQ(FromQt(page->lbInpdir_3->text()), c.label);
    EXPECT_EQ(FromQt(page->edInpdir_3->text()), c.field ? c.field : "");
    EXPECT_EQ(page->edInpdir_3->isEnabled(), c.field == nullptr);
    EXPECT_EQ(page->bbInpdir_3->isEnabled(), c.choose);
    EXPECT_EQ(page->cmbListext_3->isEnabled(), c.content);
    EXPECT_EQ(page->cbSubDir_3->isEnabled(), c.subDirs);
    EXPECT_EQ(page->cbBasePath_3->isEnabled(), c.basePath);
    EXPECT_EQ(page->cmbInpfile_3->isEnabled(), c.masks);
    EXPECT_EQ(page->bbShowProt_3->isEnabled(), c.source == 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(builds[static_cast<size_t>(i)]->isEnabled(), i == c.source) << i;
    EXPECT_TRUE(PageSettingsChanged[3]);
  }
}

TEST_F(ListTab, TheButtonsBuildTheListsAndTheListWindowShowsThem) {
  const std::string file = WriteFile("list.txt", "/d/a.txt\r\n/d/b.doc\r\n/d/c.txt\r\n");
  // A list file into the right list, with the masks typed into the tab.
  Source(2);
  TestUi().files.push_back(file);
  QTest::mouseClick(page->bbInpdir_3, Qt::LeftButton);
  EXPECT_EQ(FromQt(page->edInpdir_3->text()), file);
  page->cmbInpfile_3->setEditText(QStringLiteral("*.txt"));
  ClickRadio(page->rbListType1_3);
  QTest::mouseClick(page->bb3ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(Items(1), (Lines{"/d/a.txt", "", "/d/c.txt"}));
  EXPECT_EQ(TestUi().Texts("status").back(), "Создан правый список по списку файлов");

  // An abstract list after it, from the dialog.
  Source(5);
  ClickRadio(page->rbListRg1_3);
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormAbstractList*>(w);
    ASSERT_NE(d, nullptr);
    d->edNameFile->setText(QStringLiteral("n"));
    d->edBegInd->setText(QStringLiteral("1"));
    d->edAddFile->clear();
    d->edDimList->setText(QStringLiteral("2"));
    QTest::mouseClick(d->bbRunCrt, Qt::LeftButton);
  });
  QTest::mouseClick(page->bb6ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(Items(1), (Lines{"/d/a.txt", "", "/d/c.txt", "n1", "n2"}));

  // "Просмотр и редактирование списков" shows them.
  driver.Then([](QWidget* w) {
    auto* lists = qobject_cast<TFormUpdateFile*>(w);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->GridModel->rowCount(), 6);
    EXPECT_EQ(FromQt(lists->GridModel->data(lists->GridModel->index(3, ListColRightItem)).toString()), "n1");
    lists->reject();
  });
  QTest::mouseClick(page->bbUpdateFile_3, Qt::LeftButton);
}

TEST_F(ListTab, TheInputDirectoryIsWalkedFromTheTab) {
  const QDateTime when = QDateTime::currentDateTime();
  MakeFile("tree/a.txt", 1, when);
  MakeFile("tree/sub/b.txt", 1, when);
  MakeFile("tree/sub/c.doc", 1, when);
  Source(0);
  page->edInpdir_3->setText(ToQt(Dir() + "tree"));
  page->cmbInpfile_3->setEditText(QStringLiteral("*.txt"));
  if (!page->cbSubDir_3->isChecked()) QTest::mouseClick(page->cbSubDir_3, Qt::LeftButton, {}, QPoint(6, 6));
  if (!page->cbBasePath_3->isChecked()) QTest::mouseClick(page->cbBasePath_3, Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_TRUE(page->cbSubDir_3->isChecked());
  ASSERT_TRUE(page->cbBasePath_3->isChecked());
  QTest::mouseClick(page->bb1ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(Items(0), (Lines{"a.txt", "sub/b.txt"}));
  EXPECT_EQ(TestUi().Texts("status").back(), "Создан левый список по входному каталогу");
}

// A list names the files of the folder; it reads none of them. A file that the system cannot read
// (here the memory of the process that reads it) is listed as any other.
TEST_F(ListTab, AFileOfTheFolderThatCannotBeReadIsListedAsAnyOther) {
  MakeFile("tree/a.txt", 1, QDateTime::currentDateTime());
  std::filesystem::create_symlink("/proc/self/mem", ToFsPath(Dir() + "tree/m.txt"));
  Source(0);
  page->edInpdir_3->setText(ToQt(Dir() + "tree"));
  page->cmbInpfile_3->setEditText(QStringLiteral("*.txt"));
  if (!page->cbBasePath_3->isChecked()) QTest::mouseClick(page->cbBasePath_3, Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_TRUE(page->cbBasePath_3->isChecked());
  QTest::mouseClick(page->bb1ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(Items(0), (Lines{"a.txt", "m.txt"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(TestUi().Texts("status").back(), "Создан левый список по входному каталогу");
}

// Names without a Windows-1251 form ("日本.txt", and a folder "日" with a file in it) beside a
// file that has one: the list takes the file, and one warning names what was left out, each
// under its folder's path (a folder with "/" after it), not the folder as if it were skipped.
TEST_F(ListTab, TheWarningNamesTheNamesWithoutAWindows1251Form) {
  MakeFile("tree/a.txt", 1, QDateTime::currentDateTime());
  const std::filesystem::path tree = ToFsPath(Dir() + "tree");
  std::ofstream(tree / "\xE6\x97\xA5\xE6\x9C\xAC.txt") << "x";
  std::filesystem::create_directory(tree / "\xE6\x97\xA5");
  std::ofstream(tree / "\xE6\x97\xA5" / "b.txt") << "x";
  Source(0);
  page->edInpdir_3->setText(ToQt(Dir() + "tree"));
  page->cmbInpfile_3->setEditText(QStringLiteral("*.*"));
  for (QCheckBox* box : {page->cbSubDir_3, page->cbBasePath_3}) {
    if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(box->isChecked());
  }
  QTest::mouseClick(page->bb1ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(Items(0), (Lines{"a.txt"}));
  EXPECT_EQ(TestUi().Texts("message"),
            (Lines{"Пропущены (имя не представимо в кодировке Windows-1251):\r\n" + Dir() + "tree/<U+65E5>/\r\n" +
                   Dir() + "tree/<U+65E5><U+672C>.txt"}));
}

// Names without a Windows-1251 form in three folders, walked once for each of two masks: the
// build takes the other files and tells what it passed over once, when it is over, in one box
// (the window build's own box read), each name once under its folder's path and written in the
// characters it has.
TEST_F(ListTab, NamesWithoutAWindows1251FormAreToldInOneBoxAsTheCharactersTheyAre) {
  const QDateTime when = QDateTime::currentDateTime();
  MakeFile("tree/a.txt", 1, when);
  MakeFile("tree/sub1/b.txt", 1, when);
  MakeFile("tree/sub2/c.doc", 1, when);
  const std::filesystem::path tree = ToFsPath(Dir() + "tree");
  const char* const japan = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  const char* const snow = "\xE9\x9B\xAA.txt";
  const char* const snowman = "\xE2\x98\x83.doc";
  std::ofstream(tree / japan) << "x";
  std::ofstream(tree / "sub1" / snow) << "x";
  std::ofstream(tree / "sub2" / snowman) << "x";
  Source(0);
  page->edInpdir_3->setText(ToQt(Dir() + "tree"));
  page->cmbInpfile_3->setEditText(QStringLiteral("*.txt;*.doc"));
  for (QCheckBox* box : {page->cbSubDir_3, page->cbBasePath_3}) {
    if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(box->isChecked());
  }
  std::vector<QString> boxes;
  auto read = [&boxes](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    boxes.push_back(box->text());
    box->defaultButton()->click();
  };
  driver.Then(read);
  std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
  QTest::mouseClick(page->bb1ListCrte_3, Qt::LeftButton);
  SetUiPort(std::move(queued));
  EXPECT_EQ(Items(0), (Lines{"a.txt", "sub1/b.txt", "sub2/c.doc"}));
  const QString expected = ToQt("Пропущены (имя не представимо в кодировке Windows-1251):\r\n" + Dir() + "tree/") +
                           QString::fromUtf8(japan) + ToQt("\r\n" + Dir() + "tree/sub1/") + QString::fromUtf8(snow) +
                           ToQt("\r\n" + Dir() + "tree/sub2/") + QString::fromUtf8(snowman);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], expected);
  // A second box would be left to the driver's patience: it must not come.
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(ListTab, RelativeItemsAreFoundBelowTheCurrentTabsBase) {
  page->edInpdir_3->setText(QStringLiteral(" /base3 "));
  page->edInpdir_4->setText(QStringLiteral("/base4"));
  page->cbBasePath_3->setChecked(false);
  EXPECT_EQ(page->ListItemsBaseDirectory(), "");
  page->cbBasePath_3->setChecked(true);
  EXPECT_EQ(page->ListItemsBaseDirectory(), "/base3");
  page->pcComplexEdit->setCurrentWidget(page->tsOperFile);
  page->cbBasePath_4->setChecked(true);
  EXPECT_EQ(page->ListItemsBaseDirectory(), "/base4");
  page->cbBasePath_4->setChecked(false);
  EXPECT_EQ(page->ListItemsBaseDirectory(), "");
  page->pcComplexEdit->setCurrentWidget(page->tsConvCntx);
  EXPECT_EQ(page->ListItemsBaseDirectory(), "");
}

}  // namespace

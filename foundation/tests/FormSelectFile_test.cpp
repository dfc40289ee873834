// The directory and file picker on a temporary tree, driven with mouse and keys. Paths come
// back in their real letter case (a lower-cased path names another file on Linux); only the
// captions and the questions show them in lower case.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QPlainTextEdit>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

Items ListItems(const QListWidget* list) {
  Items v;
  for (int i = 0; i < list->count(); ++i) v.push_back(FromQt(list->item(i)->text()));
  return v;
}

// The file system model fills itself from a thread of its own: wait until it is ready, with a
// limit generous enough for a machine under load (a ready model ends the wait at once).
bool WaitFor(const std::function<bool()>& ready, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!ready() && t.elapsed() < ms) QTest::qWait(10);
  return ready();
}

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(FromFsPath(fs::path(tmp.path().toStdString()), root));
    trash = root + "/.trash-home";
    xdgData.emplace("XDG_DATA_HOME", ToFsPath(trash).string());
    base = root + "/Work Dir";
    for (const char* d : {"/Inner/Deep", "/Подкаталог"}) fs::create_directories(ToFsPath(base + d));
    for (const char* f : {"/a.txt", "/B.TXT", "/c.pas", "/noext", "/Inner/x.txt", "/Отчет.txt"})
      ASSERT_TRUE(WriteFileAtomic(base + f, "line\r\n"));
    HistorySize = 7;
    picker = GetSelectFileForm();
    picker->SetDirectory(base);
    picker->show();
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    CloseSelectFileForm();
    QApplication::processEvents();
    EXPECT_EQ(FormSelectFile, nullptr);
    xdgData.reset();
  }
  QTemporaryDir tmp;
  std::string root, base, trash;
  std::optional<ScopedEnv> xdgData;
  TFormSelectFile* picker = nullptr;
  ModalDriver driver;
};

TEST_F(PickerTest, FilterListNameFieldAndRealCase) {
  // "*.txt" at first; masks match without regard to letter case.
  EXPECT_EQ(ListItems(picker->flbSelectFile), (Items{"B.TXT", "a.txt", "Отчет.txt"}));
  EXPECT_EQ(FromQt(picker->lbNameDir->text()), base);  // the caption as the directory is on disk
  picker->fcbSelectFilter->setCurrentIndex(5);                                 // "Все файлы (*)"
  EXPECT_EQ(ListItems(picker->flbSelectFile), (Items{"B.TXT", "a.txt", "c.pas", "noext", "Отчет.txt"}));
  picker->fcbSelectFilter->setCurrentIndex(6);  // "*." : names without an extension
  EXPECT_EQ(ListItems(picker->flbSelectFile), (Items{"noext"}));
  // Enter in the name field makes its text the list's mask.
  picker->edSelectFile->setText(QStringLiteral("*.pas;n*"));
  QTest::keyClick(picker->edSelectFile, Qt::Key_Return);
  EXPECT_EQ(ListItems(picker->flbSelectFile), (Items{"c.pas", "noext"}));
  picker->edSelectFile->setText(QStringLiteral("b.txt"));
  QTest::keyClick(picker->edSelectFile, Qt::Key_Return);

  // A click on a file fills the name field; the path keeps its letter case.
  QListWidgetItem* item = picker->flbSelectFile->item(0);
  QTest::mouseClick(picker->flbSelectFile->viewport(), Qt::LeftButton, {},
                    picker->flbSelectFile->visualItemRect(item).center());
  EXPECT_EQ(picker->edSelectFile->text(), QStringLiteral("B.TXT"));
  EXPECT_EQ(picker->GetSelectedFileName(false), base + "/B.TXT");
  EXPECT_TRUE(FileExists(picker->GetSelectedFileName(false)));
  EXPECT_EQ(picker->GetSelectedDir(), base);

  // A mask where a file is required warns; where a mask is allowed, the directory comes back.
  picker->edSelectFile->setText(QStringLiteral("*.txt"));
  EXPECT_EQ(picker->GetSelectedFileName(false), "");
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Задайте конкретное имя файла"}));
  EXPECT_EQ(picker->GetSelectedFileName(true), base + "/");
  EXPECT_TRUE(picker->edSelectFile->text().isEmpty());
  picker->SetDirectory("/");
  EXPECT_EQ(picker->GetSelectedDir(), "/");
  // The drive list holds the mount points, "/" first; choosing one moves the tree there.
  ASSERT_GE(picker->dcbSelectDrive->count(), 1);
  EXPECT_EQ(picker->dcbSelectDrive->itemText(0), QStringLiteral("/"));
  picker->SetDirectory(base);
  picker->dcbSelectDrive->setCurrentIndex(-1);
  picker->dcbSelectDrive->setCurrentIndex(0);
  EXPECT_EQ(picker->GetSelectedDir(), "/");
  EXPECT_EQ(picker->lbNameDir->text(), QStringLiteral("/"));
}

TEST_F(PickerTest, TheTreeEntersADirectory) {
  auto* model = qobject_cast<QFileSystemModel*>(picker->dlbSelectDir->model());
  picker->show();
  const QString inner = QString::fromStdString(ToFsPath(base + "/Inner").string());
  ASSERT_TRUE(WaitFor([&] { return model->index(inner).isValid() && model->rowCount(model->index(inner).parent()) > 0; }));
  const QPersistentModelIndex index(model->index(inner));
  // The tree fills in the background: scroll until the directory's row is in sight.
  ASSERT_TRUE(WaitFor([&] {
    picker->dlbSelectDir->scrollTo(index);
    const QRect r = picker->dlbSelectDir->visualRect(index);
    return r.isValid() && picker->dlbSelectDir->viewport()->rect().contains(r.center()) &&
           picker->dlbSelectDir->indexAt(r.center()) == QModelIndex(index);
  }));
  const QRect rect = picker->dlbSelectDir->visualRect(index);
  // A click selects the directory, Enter enters it.
  QTest::mouseClick(picker->dlbSelectDir->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(picker->GetSelectedDir(), base);
  QTest::keyClick(picker->dlbSelectDir, Qt::Key_Return);
  EXPECT_EQ(picker->GetSelectedDir(), base + "/Inner");
  EXPECT_EQ(ListItems(picker->flbSelectFile), (Items{"x.txt"}));
  picker->hide();
}

// The picker opens with its current folder's row selected and in sight, its parents open,
// also when the folders above it come in after it was chosen (sixty of them here), and the wheel
// scrolls the tree from the first turn, before any click.
TEST_F(PickerTest, TheCurrentFolderIsInSightAndTheWheelScrollsAtOnce) {
  const std::string crowded = root + "/crowded";
  for (int i = 0; i < 60; ++i) fs::create_directories(ToFsPath(crowded + "/a" + std::to_string(100 + i)));
  fs::create_directories(ToFsPath(crowded + "/z/inner"));
  CloseSelectFileForm();
  QApplication::processEvents();
  picker = GetSelectFileForm();
  picker->SetDirectory(crowded + "/z/inner");
  picker->show();
  auto* model = qobject_cast<QFileSystemModel*>(picker->dlbSelectDir->model());
  const QString crowdedPath = QString::fromStdString(ToFsPath(crowded).string());
  ASSERT_TRUE(WaitFor([&] { return model->rowCount(model->index(crowdedPath)) == 61; }));
  QTest::qWait(200);  // the model's sorting and the picker's answer to it
  QTreeView* tree = picker->dlbSelectDir;
  const QModelIndex current = tree->currentIndex();
  EXPECT_EQ(model->filePath(current), QString::fromStdString(ToFsPath(crowded + "/z/inner").string()));
  const QRect row = tree->visualRect(current);
  EXPECT_TRUE(row.isValid() && tree->viewport()->rect().contains(row)) << "the current folder's row is out of sight";
  // The wheel over the tree, no click before it.
  const int top = tree->verticalScrollBar()->value();
  QWheelEvent e(QPointF(5, 5), tree->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(tree->viewport(), &e);
  EXPECT_NE(tree->verticalScrollBar()->value(), top);
  EXPECT_TRUE(picker->sbMesg->currentMessage().isEmpty());
  picker->hide();
}

TEST_F(PickerTest, OutputDirectoryTools) {
  picker->ShowTools(true);
  // Delete by mask: an empty name warns and deletes nothing.
  picker->edSelectFile->clear();
  QTest::mouseClick(picker->bbClearDir, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Не задано имя (шаблон) файлов удаления"}));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  // "No" keeps the files; "Yes" deletes the matching files of this directory only.
  picker->edSelectFile->setText(QStringLiteral("*.txt"));
  TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
  QTest::mouseClick(picker->bbClearDir, Qt::LeftButton);
  EXPECT_TRUE(FileExists(base + "/a.txt"));
  QTest::mouseClick(picker->bbClearDir, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask")[0], "Удалить файлы по шаблону *.txt\r\nв каталоге " + base + "/  ?");
  EXPECT_FALSE(FileExists(base + "/a.txt"));
  EXPECT_FALSE(FileExists(base + "/Отчет.txt"));
  EXPECT_FALSE(FileExists(base + "/B.TXT"));  // masks match without regard to letter case
  EXPECT_TRUE(FileExists(base + "/c.pas"));
  EXPECT_TRUE(FileExists(base + "/Inner/x.txt"));
  EXPECT_EQ(picker->edSelectFile->text(), QStringLiteral("*.txt"));
  EXPECT_TRUE(ListItems(picker->flbSelectFile).empty());

  // Create a subdirectory through the input query, which the UI port answers; the picker moves
  // into it.
  TestUi().inputs.push_back(std::string("NewDir"));
  QTest::mouseClick(picker->bbCreateDir, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("input").back(), "Задайте имя подкаталога");
  EXPECT_TRUE(DirExists(base + "/NewDir"));
  EXPECT_EQ(picker->GetSelectedDir(), base + "/NewDir");

  // A name that would leave the directory is refused.
  TestUi().inputs.push_back(std::string("../Escaped"));
  QTest::mouseClick(picker->bbCreateDir, Qt::LeftButton);
  EXPECT_FALSE(DirExists(base + "/Escaped"));
  EXPECT_EQ(TestUi().Texts("message").back(), "Не удалось создать каталог\r\n../Escaped");

  // Delete the directory (to the trash): the picker moves to its parent.
  picker->SetDirectory(base + "/Inner/Deep");
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(picker->bbDeleteDir, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask").back(), "Удалить каталог \r\n" + base + "/Inner/Deep/  ?");
  EXPECT_FALSE(DirExists(base + "/Inner/Deep"));
  EXPECT_EQ(picker->GetSelectedDir(), base + "/Inner");
  // The root is never deleted.
  picker->SetDirectory("/");
  TestUi().answers = {UiAnswer::Yes};
  QTest::mouseClick(picker->bbDeleteDir, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message").back(), "Не удалось удалить каталог\r\n/");
  EXPECT_EQ(picker->GetSelectedDir(), "/");
}

TEST_F(PickerTest, ModalResultsShowFileAndTheComboPicker) {
  picker->hide();
  picker->ShowClip(true);
  driver.Then([](QWidget* w) { QTest::mouseClick(qobject_cast<TFormSelectFile*>(w)->bbClip, Qt::LeftButton); });
  EXPECT_EQ(picker->exec(), mrYes);
  driver.Then([](QWidget* w) { w->close(); });
  EXPECT_EQ(picker->exec(), mrCancel);

  // "Показать содержимое файла": a mask warns, a file opens in the viewer.
  picker->edSelectFile->setText(QStringLiteral("*.txt"));
  QTest::mouseClick(picker->bbShowfile, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Задайте конкретное имя файла"}));
  picker->edSelectFile->setText(QStringLiteral("B.TXT"));
  driver.Then([](QWidget* w) {
    auto* v = qobject_cast<TFormShowFile1*>(w);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mmInfo->toPlainText(), QStringLiteral("line"));
    w->close();
  });
  QTest::mouseClick(picker->bbShowfile, Qt::LeftButton);

  // A source box showing "Выбор в диалоге" takes the chosen file, in its real case.
  QComboBox box;
  box.setEditable(true);
  box.setEditText(ToQt("Выбор в диалоге"));
  driver.Then([this](QWidget* w) {
    auto* p = qobject_cast<TFormSelectFile*>(w);
    p->SetDirectory(base + "/Inner");
    p->edSelectFile->setText(QStringLiteral("x.txt"));
    QTest::mouseClick(p->bbOK, Qt::LeftButton);
  });
  EXPECT_TRUE(PickFileForCombo(&box));
  EXPECT_EQ(FromQt(box.currentText()), base + "/Inner/x.txt");
  QApplication::processEvents();
  EXPECT_EQ(FormSelectFile, nullptr);  // closed for good
  box.setEditText(QStringLiteral("other"));
  EXPECT_FALSE(PickFileForCombo(&box));
  picker = GetSelectFileForm();
}

}  // namespace

namespace {

TEST_F(PickerTest, EnglishInterface) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  picker->fcbSelectFilter->setCurrentIndex(1);
  picker->hide();
  picker->show();
  EXPECT_EQ(picker->windowTitle(), QStringLiteral("View and choose directories and files"));
  EXPECT_EQ(picker->bbClearDir->text(), QStringLiteral("Delete files by mask"));
  ASSERT_EQ(picker->fcbSelectFilter->count(), 8);
  EXPECT_EQ(picker->fcbSelectFilter->itemText(0), QStringLiteral("Text files (*.txt)"));
  EXPECT_EQ(picker->fcbSelectFilter->currentIndex(), 1);
  EXPECT_EQ(picker->FileMask(), "*.doc;*.rtf");
}

// With the Russian key map on (F12), the title bears its mark: the English interface still
// translates the caption and keeps the mark after it.
TEST_F(PickerTest, TheEnglishTitleKeepsTheKeyMapMark) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  const std::string lang = InterfaceLang;
  InterfaceLang = "EN";
  SetKeyboardLayout(1);
  picker->activateWindow();
  picker->edSelectFile->setFocus();
  QTest::keyClick(picker->edSelectFile, Qt::Key_F12);
  const bool russianMap = !KeyboardLayoutEnglish;
  picker->hide();
  picker->show();
  const QString title = picker->windowTitle();
  if (!KeyboardLayoutEnglish) QTest::keyClick(picker->edSelectFile, Qt::Key_F12);
  InterfaceLang = lang;
  EXPECT_TRUE(russianMap);
  EXPECT_EQ(title, QStringLiteral("View and choose directories and files") + LayoutStateMark());
}

}  // namespace

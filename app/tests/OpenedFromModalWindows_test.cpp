// A window that a command of a modal window opens comes up in front of that window, active and
// usable while the modal window waits behind it, and gives the modal window back when it is
// closed: the directory manager's "Показать файл" (F3) opens the file in the editor, the list
// window's "Помощь" the help. The program's whole wiring; the modal windows are the real ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/FormMenu.h"
#include "foundation/HelpViewer.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowSlots.h"
#include "foundation/testing/ModalDriver.h"
#include "lists/DirManager.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/ListTab.h"

namespace {

namespace fs = std::filesystem;

// The program's windows on the screen, by name.
std::string Shown() {
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) names << w->objectName();
  names.sort();
  return names.join(QLatin1Char(',')).toStdString();
}

class OpenedFromAModalWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    // Started from the start menu, which waits hidden while its windows are up.
    GetFormMenu();
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    delete HelpViewer();
    delete FormShowFile2;
    delete FormUpdateFile;
    delete FormDirFileOper;
    delete FormMenu;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ModalDriver driver;
};

TEST_F(OpenedFromAModalWindow, TheDirectoryManagersFileViewComesInFrontAndGivesTheManagerBack) {
  const std::string folder = ProgramFile("files");
  fs::create_directories(ToFsPath(folder));
  ASSERT_TRUE(WriteFileAtomic(folder + "/a.txt", "первая строка\r\n"));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[DirFileOper]\r\nLDir=" + folder + "/\r\n"));
  bool editorInFront = false, editorActive = false, managerBack = false;
  std::string shownFile;
  std::string afterClose;
  driver.Then([&](QWidget* w) {
    auto* manager = qobject_cast<TFormDirFileOper*>(w);
    ASSERT_NE(manager, nullptr);
    QListView* list = manager->FileList(DirLeft);
    const QModelIndex item = list->model()->index(DirManager.Pane[DirLeft].IndexOfName("a.txt"), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QTest::qWait(QApplication::doubleClickInterval() * 2);
    QTest::keyClick(list, Qt::Key_F3);
    ASSERT_NE(FormShowFile2, nullptr);
    editorInFront = QApplication::activeModalWidget() == FormShowFile2 && FormShowFile2->isVisible();
    editorActive = QTest::qWaitForWindowActive(FormShowFile2);
    shownFile = StrucRec.FileName;
    // The user closes the file's window.
    FormShowFile2->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    managerBack = QApplication::activeModalWidget() == manager;
    afterClose = Shown();
    manager->reject();
  });
  ShowDirFileOper();
  EXPECT_TRUE(editorInFront) << "the editor is not in front of the directory manager";
  EXPECT_TRUE(editorActive) << "the editor does not take the keyboard";
  EXPECT_EQ(shownFile, CanonicalFilePath(folder + "/a.txt"));
  EXPECT_TRUE(managerBack) << "the directory manager does not take the input again";
  // Only the manager: the start menu stays hidden while the manager is up.
  EXPECT_EQ(afterClose, "TFormDirFileOper");
}

TEST_F(OpenedFromAModalWindow, TheListWindowsHelpComesInFrontAndGivesTheListWindowBack) {
  std::string page;
  ASSERT_TRUE(ReadWholeFile(KORVIX_DATA_DIR "/help/Korvix.html", page));
  fs::create_directories(ToFsPath(ProgramFile("help")));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("help/Korvix.html"), page));
  ApplicationHelpFile = ProgramDir() + "Korvix.hlp";
  bool helpInFront = false, listBack = false;
  driver.Then([&](QWidget* w) {
    auto* lists = qobject_cast<TFormUpdateFile*>(w);
    ASSERT_NE(lists, nullptr);
    lists->findChild<QAction*>(QStringLiteral("hmOpt5"))->trigger();
    ASSERT_NE(HelpViewer(), nullptr);
    helpInFront = QApplication::activeModalWidget() == HelpViewer() && QTest::qWaitForWindowActive(HelpViewer());
    HelpViewer()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    listBack = QApplication::activeModalWidget() == lists;
    lists->reject();
  });
  ShowListWindow();
  EXPECT_TRUE(helpInFront) << "the help is not in front of the list window";
  EXPECT_TRUE(listBack);
}

}  // namespace

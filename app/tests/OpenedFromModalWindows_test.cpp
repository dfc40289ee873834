// A window that a command of a modal window opens comes up in front of that window, active and
// usable while the modal window waits behind it, and gives the modal window back when it is
// closed: the directory manager's "Показать файл" (F3) opens the file in the editor, the list
// window's "Помощь" the help; the file F3 shows is shown without the editing commands and the
// recent files. The program's whole wiring; the modal windows are the real ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/FormMenu.h"
#include "foundation/HelpViewer.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TypeText.h"
#include "foundation/WindowSlots.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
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
  // The manager's left pane opens at folder, which holds "a.txt".
  static bool ManagerOpensAtAFile(const std::string& folder) {
    fs::create_directories(ToFsPath(folder));
    return WriteFileAtomic(folder + "/a.txt", "первая строка\r\n") &&
           WriteFileAtomic(ProgramFile("Korvix.ini"), "[DirFileOper]\r\nLDir=" + folder + "/\r\n");
  }
  // The user clicks "a.txt" and presses F3.
  static void ShowWithF3(TFormDirFileOper* manager) {
    QListView* list = manager->FileList(DirLeft);
    const QModelIndex item = list->model()->index(DirManager.Pane[DirLeft].IndexOfName("a.txt"), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QTest::qWait(QApplication::doubleClickInterval() * 2);
    QTest::keyClick(list, Qt::Key_F3);
  }
  ModalDriver driver;
};

TEST_F(OpenedFromAModalWindow, TheDirectoryManagersFileViewComesInFrontAndGivesTheManagerBack) {
  const std::string folder = ProgramFile("files");
  ASSERT_TRUE(ManagerOpensAtAFile(folder));
  bool editorInFront = false, editorActive = false, managerBack = false;
  std::string shownFile;
  std::string afterClose;
  driver.Then([&](QWidget* w) {
    auto* manager = qobject_cast<TFormDirFileOper*>(w);
    ASSERT_NE(manager, nullptr);
    ShowWithF3(manager);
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

// The file F3 shows is shown without the editing commands and the recent files, from the moment
// it shows; they come back as soon as another file is the active one (its window button pressed,
// or the shown file closed with "Закрыть"), and with no file left at all. "Назад" stays as the
// user's own file had it.
TEST_F(OpenedFromAModalWindow, TheEditorHasItsCommandsBackWhenTheFileF3ShowsIsClosed) {
  const std::string folder = ProgramFile("files");
  ASSERT_TRUE(ManagerOpensAtAFile(folder));
  // The user's own file, edited in the editor before the manager is opened.
  TFormShowFile2* editor = EnsureFormShowFile2();
  editor->show();
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("own.txt"), "мой текст\r\n"));
  // Opened with "Открыть": it is the File menu's one recent file.
  TestUi().files.push_back(ProgramFile("own.txt"));
  editor->Action("aOpen")->trigger();
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("own.txt")));
  QTest::keyClick(editor->pbInfo, Qt::Key_End);
  TypeText(editor->pbInfo, "!");
  ASSERT_TRUE(editor->Action("aRet1")->isEnabled());
  // What the File menu offers: "Открыть", "Создать ..." and "Сохранить", then "Назад", then the
  // recent file.
  const auto commands = [editor] {
    std::string on;
    for (const char* name : {"aOpen", "aNew", "aSave", "aRet1"}) on += editor->Action(name)->isEnabled() ? '1' : '0';
    for (QAction* recent : editor->Opf)
      if (recent->isVisible()) on += recent->isEnabled() ? '1' : '0';
    return on;
  };
  std::vector<std::string> seen;
  driver.Then([&](QWidget* w) {
    auto* manager = qobject_cast<TFormDirFileOper*>(w);
    ASSERT_NE(manager, nullptr);
    ShowWithF3(manager);
    ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(folder + "/a.txt"));
    seen.push_back(commands());  // the shown file
    editor->FileButton(0)->click();
    seen.push_back(commands());  // the user's own file again
    editor->FileButton(1)->click();
    seen.push_back(commands());  // the shown file again
    editor->Action("hmClse")->trigger();
    ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("own.txt")));
    seen.push_back(commands());  // the shown file closed
    // Shown again, and every file closed: the editor without a file has its commands.
    QTest::keyClick(manager->FileList(DirLeft), Qt::Key_F3);
    ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(folder + "/a.txt"));
    seen.push_back(commands());
    editor->FileButton(0)->click();
    editor->Action("hmClse")->trigger();
    ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(folder + "/a.txt"));
    seen.push_back(commands());  // the shown file is left
    editor->Action("hmClse")->trigger();
    ASSERT_EQ(CountOpenFileTabs(), 0);
    seen.push_back(commands());
    manager->reject();
  });
  ShowDirFileOper();
  EXPECT_EQ(seen, (std::vector<std::string>{"00000", "11111", "00000", "11111", "00000", "00000", "11101"}));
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

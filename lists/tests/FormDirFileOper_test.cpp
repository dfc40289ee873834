// The directory manager window offscreen on a small tree, driven by mouse and keys; results are
// read as the panes' selection lists, the lists' visible selection and the panel texts.
#include "lists/FormDirFileOper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QLabel>
#include <QMenu>
#include <QStyleHints>
#include <QTest>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "DirTestTree.h"
#include "foundation/Drives.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FileOpProgress.h"
#include "foundation/FormShowFile1.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TranslateForm.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"
#include "lists/FormArchFileOper.h"

namespace {

using Names = std::vector<std::string>;
constexpr int kDoubleClick = 60;

class ManagerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClick);
    trash.emplace("XDG_DATA_HOME", tree("trash"));
    const std::time_t t = LocalTime(2024, 3, 5, 14, 7);
    WriteSized(tree, "left/a.txt", 10, t);
    WriteSized(tree, "left/b.txt", 20, t);
    WriteSized(tree, "left/c.txt", 30, t);
    WriteSized(tree, "left/README.md", 5, t);
    tree.Mkdir("left/sub");
    WriteSized(tree, "right/b.txt", 20, t);
    WriteSized(tree, "right/x.doc", 1, t);
    WriteSettings("[DirFileOper]\r\nLDir=" + tree("left") + "\r\nRDir=" + tree("right") +
                  "\r\nLRegInd=0\r\nRRegInd=1\r\n");
    Open();
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (FormDirFileOper) FormDirFileOper->done(mrAbort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenFileInEditor = nullptr;
    trash.reset();
  }
  static void WriteSettings(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), text)); }
  void Open() {
    f = GetFormDirFileOper();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
  }
  // Closed for good (which writes its settings), settings replaced when given, opened again.
  void Reopen(const std::string& settings = {}) {
    f->done(mrAbort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FormDirFileOper, nullptr);
    if (!settings.empty()) WriteSettings(settings);
    Open();
  }
  QPoint ItemCenter(int side, int item) {
    QListView* list = f->FileList(side);
    return list->visualRect(list->model()->index(item, 0)).center();
  }
  int ItemOf(int side, const std::string& name) { return DirManager.Pane[side].IndexOfName(name); }
  // A stand-in archiver that packs nothing and ends well; the settings' lines that name it.
  std::string StandInArchiver() {
    tree.Write("bin/archiver", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(::chmod(tree("bin/archiver").c_str(), 0755), 0);
    return "[CallWinExec]\r\nWinRarPath=" + tree("bin/archiver") + "\r\nWinRarTime=50\r\n";
  }
  // The left pane's "Архивация выделенных файлов": the archiver's window packs the selection
  // into "pack" in the right folder.
  void ArchiveLeftSelection() {
    driver.Then([this](QWidget* w) {
      auto* a = qobject_cast<TFormArchFileOper*>(w);
      ASSERT_NE(a, nullptr);
      a->edArhDir->setText(ToQt(tree("right/")));
      a->edArhName->setText(QStringLiteral("pack"));
      QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
    });
    f->MenuItem("pmOptLF21")->trigger();
  }
  // A click as the user makes it; a plain click on a selected item waits for a double click.
  void Click(int side, int item, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(f->FileList(side)->viewport(), Qt::LeftButton, mods, ItemCenter(side, item));
    QTest::qWait(kDoubleClick * 3);
  }
  Names Shown(int side) {
    Names v;
    QAbstractItemModel* m = f->FileList(side)->model();
    for (int i = 0; i < m->rowCount(); ++i) v.push_back(FromQt(m->index(i, 0).data().toString()));
    return v;
  }
  // The names shown selected, in list order.
  Names ShownSelected(int side) {
    Names v;
    QAbstractItemModel* m = f->FileList(side)->model();
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->index(i, 0).data(Qt::UserRole).toBool()) v.push_back(DirManager.Pane[side].Files[i].Name);
    return v;
  }
  // The names of the selection list, in selection order.
  Names Selected(int side) {
    Names v;
    for (const std::string& p : DirSelectedPaths(side)) v.push_back(p.substr(p.rfind('/') + 1));
    return v;
  }
  // Drops the dragged files of sourceSide on the other list, as the end of a drag does.
  bool Drop(int sourceSide, const char* format = "application/x-korvix-dirmgr-files", int onSide = -1) {
    return DropOn(onSide < 0 ? f->FileList(1 - sourceSide)->viewport() : f->FileList(onSide)->viewport(), sourceSide,
                  format);
  }
  // Enters the target with the drag of sourceSide and drops it there when the target takes it.
  bool DropOn(QWidget* target, int sourceSide, const char* format) {
    QMimeData data;
    data.setData(QLatin1StringView(format), QByteArray::number(sourceSide));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
  }

  TempTree tree;
  std::optional<ScopedEnv> trash;
  TFormDirFileOper* f = nullptr;
  ModalDriver driver;
};

TEST_F(ManagerWindow, OpensAtTheStoredFoldersWithDrivesTreesMasksAndNameCases) {
  EXPECT_EQ(f->windowTitle(), ToQt("Операции по дереву каталогов и файлов"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left"));
  EXPECT_EQ(FromQt(f->edDir2->text()), tree("right"));
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("*.*"));
  // The drives are the mounted volumes; each pane's is the one holding its folder.
  const std::vector<std::string> drives = MountedDrives();
  ASSERT_EQ(f->dcbDrive1->count(), static_cast<int>(drives.size()));
  EXPECT_EQ(FromQt(f->dcbDrive1->currentText()), drives[DriveIndexOf(drives, tree("left"))]);
  // The tree is open down to the pane's folder; the standard case shows "Left", the right pane
  // shows names as stored on disk.
  EXPECT_EQ(FromQt(f->dolTreeDir1->currentItem()->text(0)), "Left");
  EXPECT_EQ(FromQt(f->dolTreeDir2->currentItem()->text(0)), "right");
  EXPECT_EQ(FromQt(f->dolTreeDir1->currentItem()->child(0)->text(0)), "Sub");
  EXPECT_EQ(Shown(DirLeft), (Names{"Readme.md", "A.txt", "B.txt", "C.txt"}));
  EXPECT_EQ(Shown(DirRight), (Names{"b.txt", "x.doc"}));
  EXPECT_TRUE(f->MenuItem("pmOptRF13")->isChecked());
  EXPECT_FALSE(f->MenuItem("pmOptLF13")->isChecked());
  EXPECT_EQ(f->MenuItem("pmOptLF0")->text(), ToQt("--- Работа с левым списком файлов ---"));
  EXPECT_NE(f->MenuItem("pmOprRF26"), nullptr);

  // A stored folder that is gone: the pane starts at the home folder.
  Reopen("[DirFileOper]\r\nLDir=" + tree("gone") + "\r\n");
  std::string home;
  ASSERT_TRUE(FromFsPath(QDir::homePath().toStdString(), home));
  EXPECT_EQ(FromQt(f->edDir1->text()), DelBackslash(home));
}

// The two panes share the window: each pane's drive box, path, mask and file list are as wide as
// its tree panel, at the first show and after a resize or a move of the splitter.
TEST_F(ManagerWindow, BothPanesShareTheWidth) {
  const auto check = [this](const char* when) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    const int left = f->Panel11->width(), right = f->Panel12->width();
    EXPECT_GE(left, f->width() / 4);
    EXPECT_GE(right, f->width() / 4);
    for (QWidget* w : std::initializer_list<QWidget*>{f->dcbDrive1, f->edDir1, f->edFile1, f->FileList(DirLeft)})
      EXPECT_NEAR(w->width(), left, 4) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{f->edDir2, f->edFile2, f->FileList(DirRight)})
      EXPECT_GE(w->width(), right - 8) << w->objectName().toStdString();
  };
  check("first show");
  f->resize(1000, 640);
  check("wider");
  f->resize(640, 500);
  check("narrower");
  f->Splitter1->setSizes({200, f->Panel1->width() - 204});
  check("splitter moved");
  EXPECT_NEAR(f->edDir1->width(), 200, 4);
}

TEST_F(ManagerWindow, ClicksGiveTheSelectionListsAndPanelTexts) {
  const int a = ItemOf(DirLeft, "a.txt"), b = ItemOf(DirLeft, "b.txt"), c = ItemOf(DirLeft, "c.txt");
  Click(DirLeft, a);
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt"}));
  EXPECT_EQ(f->PanelText(DirLeft), "a.txt: 10 байт  05.03.2024   14:07");
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("a.txt"));
  Click(DirLeft, c, Qt::ControlModifier);
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt", "c.txt"}));
  EXPECT_EQ(f->PanelText(DirLeft), "40 байт в 2 файлах");
  Click(DirLeft, 0, Qt::ShiftModifier);  // README.md up to c.txt, the last selected
  EXPECT_EQ(Selected(DirLeft), (Names{"README.md", "a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(f->PanelText(DirLeft), "65 байт в 4 файлах");
  Click(DirLeft, a, Qt::ControlModifier);
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"README.md", "b.txt", "c.txt"}));
  // A plain click on one of several selected files keeps it alone (after the double-click wait).
  Click(DirLeft, b);
  EXPECT_EQ(Selected(DirLeft), (Names{"b.txt"}));
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"b.txt"}));
  // The next click takes it away and clears the panel; the one after renames it in place.
  Click(DirLeft, b);
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_EQ(f->PanelText(DirLeft), "");
  EXPECT_FALSE(f->edTextNode11->isVisible());
  Click(DirLeft, b);
  EXPECT_TRUE(f->edTextNode11->isVisible());
  EXPECT_EQ(f->edTextNode11->text(), QStringLiteral("b.txt"));
  // A click on the other pane leaves this one's panel alone when it holds a one-file text.
  Click(DirLeft, a);
  Click(DirRight, 1);
  EXPECT_EQ(f->PanelText(DirRight), "x.doc: 1 байт  05.03.2024   14:07");
  EXPECT_EQ(f->PanelText(DirLeft), "a.txt: 10 байт  05.03.2024   14:07");
}

TEST_F(ManagerWindow, ADoubleClickOpensTheFileAndFallsBackToTheViewer) {
  std::vector<std::string> opened;
  bool desktopWorks = true;
  OpenWithDesktop = [&](const std::string& path) {
    opened.push_back(path);
    return desktopWorks;
  };
  const int a = ItemOf(DirLeft, "a.txt");
  QTest::mouseDClick(f->FileList(DirLeft)->viewport(), Qt::LeftButton, {}, ItemCenter(DirLeft, a));
  QTest::qWait(kDoubleClick * 3);
  EXPECT_EQ(opened, (Names{tree("left/a.txt")}));
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  // The desktop cannot open it: asked whether to show it as text; Yes shows the viewer.
  desktopWorks = false;
  TestUi().answers.push_back(UiAnswer::Yes);
  std::string viewerTitle;
  driver.Then([&](QWidget* w) {
    viewerTitle = FromQt(w->windowTitle());
    static_cast<QDialog*>(w)->reject();
  });
  QTest::mouseDClick(f->FileList(DirLeft)->viewport(), Qt::LeftButton, {}, ItemCenter(DirLeft, a));
  QTest::qWait(kDoubleClick * 3);
  EXPECT_EQ(TestUi().Texts("ask"), (Names{"Не удалось запустить файл приложения\r\n" + tree("left/a.txt") +
                                          "\r\nОткрыть файл для текстового просмотра?"}));
  EXPECT_NE(viewerTitle.find("a.txt"), std::string::npos);
  // A click after the double click selects as usual.
  Click(DirLeft, a);
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt"}));
  OpenWithDesktop = [](const std::string&) { return true; };
}

TEST_F(ManagerWindow, NameCaseFlagAndSettingsPersistAcrossOpenings) {
  f->MenuItem("pmOptLF13")->trigger();
  EXPECT_EQ(Shown(DirLeft), (Names{"README.md", "a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(FromQt(f->dolTreeDir1->currentItem()->text(0)), "left");
  f->MenuItem("pmOptRF13")->trigger();
  EXPECT_EQ(Shown(DirRight), (Names{"B.txt", "X.doc"}));
  // A selection, the pane moves, then the window is closed by the user.
  Click(DirRight, 1);
  EXPECT_EQ(Selected(DirRight), (Names{"x.doc"}));
  f->dolTreeDir1->setCurrentItem(f->dolTreeDir1->currentItem()->child(0));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
  f->reject();
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("DirFileOper", "LDir", ""), tree("left/sub"));
  EXPECT_EQ(ini.ReadString("DirFileOper", "RDir", ""), tree("right"));
  EXPECT_EQ(ini.ReadInteger("DirFileOper", "LRegInd", -1), 1);
  EXPECT_EQ(ini.ReadInteger("DirFileOper", "RRegInd", -1), 0);
  // Opened again it starts from the settings file, not from its previous state.
  Reopen();
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
  EXPECT_TRUE(f->MenuItem("pmOptLF13")->isChecked());
  EXPECT_TRUE(Selected(DirRight).empty());
  EXPECT_EQ(Shown(DirRight), (Names{"B.txt", "X.doc"}));
}

TEST_F(ManagerWindow, TheSettingsWindowHandsOverMasksAndNameCases) {
  ASSERT_TRUE(DirPaneOptionsApplied);
  TDirPaneOptions left, right;
  left.Dir = tree("left");
  left.MaskTxt = "*.txt";
  left.RegInd = 1;
  // The right pane is given a folder on another drive.
  const std::vector<std::string> drives = MountedDrives();
  ASSERT_GE(drives.size(), 2u);
  const int other = f->dcbDrive2->currentIndex() == 0 ? 1 : 0;
  right.Dir = drives[other];
  right.MaskTxt = "*.doc";
  DirPaneOptionsApplied(left, right);
  EXPECT_EQ(Shown(DirLeft), (Names{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("*.txt"));
  EXPECT_TRUE(f->MenuItem("pmOptLF13")->isChecked());
  // The right pane goes to the top of that drive and shows it with the new mask.
  EXPECT_EQ(f->dcbDrive2->currentIndex(), other);
  EXPECT_EQ(FromQt(f->edDir2->text()), DelBackslash(drives[other]));
  EXPECT_EQ(f->edFile2->text(), QStringLiteral("*.doc"));
  for (const std::string& name : Shown(DirRight)) EXPECT_NE(name.find(".doc"), std::string::npos) << name;
}

TEST_F(ManagerWindow, MaskEditEnterAndDoubleClick) {
  Click(DirLeft, ItemOf(DirLeft, "a.txt"));
  f->edFile1->setText(QStringLiteral("  *.md  "));
  QTest::keyClick(f->edFile1, Qt::Key_Return);
  EXPECT_EQ(Shown(DirLeft), (Names{"Readme.md"}));
  EXPECT_TRUE(Selected(DirLeft).empty());
  Click(DirLeft, 0);
  QTest::mouseDClick(f->edFile1, Qt::LeftButton);
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("*.*"));
  EXPECT_EQ(Shown(DirLeft).size(), 4u);
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_EQ(f->PanelText(DirLeft), "");
  // While the mask edit was clicked last, Del edits the mask instead of deleting files.
  Click(DirRight, 0);
  f->edFile1->setCursorPosition(0);
  f->MenuItem("pmOptLF6")->trigger();
  EXPECT_EQ(f->edFile1->text(), QStringLiteral(".*"));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

TEST_F(ManagerWindow, ShowingTheFileNeedsExactlyOneSelected) {
  std::vector<std::pair<std::string, bool>> shown;
  OpenFileInEditor = [&](const std::string& file, bool viewerMode) {
    shown.emplace_back(file, viewerMode);
    return true;
  };
  f->FileList(DirLeft)->setFocus();
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_F3);
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Не выделен файл для показа"}));
  Click(DirLeft, ItemOf(DirLeft, "c.txt"));
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_F3);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, tree("left/c.txt"));
  EXPECT_TRUE(shown[0].second);
  Click(DirLeft, ItemOf(DirLeft, "a.txt"), Qt::ControlModifier);
  TestUi().Clear();
  f->MenuItem("pmOptLF23")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Не выделен файл для показа свойств"}));
}

TEST_F(ManagerWindow, DraggedFilesAreCopiedWithCtrlAndMovedWithout) {
  const int a = ItemOf(DirLeft, "a.txt"), c = ItemOf(DirLeft, "c.txt");
  Click(DirLeft, a);
  Click(DirLeft, c, Qt::ControlModifier);
  // A press with Ctrl on a selected file, then the drop on the right list: a copy.
  QTest::mousePress(f->FileList(DirLeft)->viewport(), Qt::LeftButton, Qt::ControlModifier, ItemCenter(DirLeft, a));
  EXPECT_FALSE(Drop(DirLeft, "application/x-korvix-dirmgr-files", DirLeft));  // not on its own list
  ASSERT_TRUE(Drop(DirLeft));
  EXPECT_EQ(Shown(DirRight), (Names{"a.txt", "b.txt", "c.txt", "x.doc"}));
  EXPECT_TRUE(tree.Exists("left/a.txt"));
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_EQ(f->PanelText(DirLeft), "Процесс завершен");

  // Without Ctrl the files copied are removed from the source; one the user did not let replace stays.
  Click(DirLeft, ItemOf(DirLeft, "README.md"));
  Click(DirLeft, ItemOf(DirLeft, "b.txt"), Qt::ControlModifier);
  TestUi().answers.push_back(UiAnswer::No);  // b.txt exists on the right
  QTest::mousePress(f->FileList(DirLeft)->viewport(), Qt::LeftButton, {}, ItemCenter(DirLeft, 0));
  ASSERT_TRUE(Drop(DirLeft));
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_FALSE(tree.Exists("left/README.md"));
  EXPECT_TRUE(tree.Exists("right/README.md"));
  EXPECT_TRUE(tree.Exists("left/b.txt"));
  EXPECT_EQ(Shown(DirLeft), (Names{"A.txt", "B.txt", "C.txt"}));
  EXPECT_TRUE(Selected(DirLeft).empty());
}

TEST_F(ManagerWindow, KeysDeleteCreateRenameAndStop) {
  f->FileList(DirLeft)->setFocus();
  Click(DirLeft, ItemOf(DirLeft, "b.txt"));
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_Delete);
  EXPECT_EQ(TestUi().Texts("ask"), (Names{"Удалить файл\r\n" + tree("left/b.txt") + " ?"}));
  EXPECT_FALSE(tree.Exists("left/b.txt"));
  EXPECT_TRUE(tree.Exists("trash/Trash/files/b.txt"));
  EXPECT_EQ(f->PanelText(DirLeft), "Процесс завершен");
  // Shift+Del: asked too, and nothing goes to the trash.
  Click(DirLeft, ItemOf(DirLeft, "c.txt"));
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_FALSE(tree.Exists("left/c.txt"));
  EXPECT_FALSE(tree.Exists("trash/Trash/files/c.txt"));
  // Ins makes the placeholder file and opens its name for editing; Enter renames it.
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_Insert);
  EXPECT_TRUE(tree.Exists("left/------------"));
  ASSERT_TRUE(f->edTextNode11->isVisible());
  EXPECT_EQ(f->edTextNode11->text(), QStringLiteral("------------"));
  f->edTextNode11->setText(QStringLiteral("new.txt"));
  QTest::keyClick(f->edTextNode11, Qt::Key_Return);
  EXPECT_FALSE(f->edTextNode11->isVisible());
  EXPECT_TRUE(tree.Exists("left/new.txt"));
  EXPECT_FALSE(tree.Exists("left/------------"));
  EXPECT_EQ(f->FileList(DirLeft)->currentIndex().row(), ItemOf(DirLeft, "new.txt"));
  // Esc on a tree stops a running operation and leaves the window open.
  ClearRunStop();
  f->dolTreeDir1->setFocus();
  QTest::keyClick(f->dolTreeDir1, Qt::Key_Escape);
  EXPECT_TRUE(RunStopRequested());
  EXPECT_TRUE(f->isVisible());
}

TEST_F(ManagerWindow, TreeClicksAndDrivesMoveThePane) {
  Click(DirLeft, 0);
  QTreeWidgetItem* sub = f->dolTreeDir1->currentItem()->child(0);
  f->dolTreeDir1->scrollToItem(sub);
  QTest::mouseClick(f->dolTreeDir1->viewport(), Qt::LeftButton, {}, f->dolTreeDir1->visualItemRect(sub).center());
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
  EXPECT_TRUE(Shown(DirLeft).empty());
  EXPECT_TRUE(Selected(DirLeft).empty());
  // A second click on the same node opens its name for editing.
  QTest::mouseClick(f->dolTreeDir1->viewport(), Qt::LeftButton, {}, f->dolTreeDir1->visualItemRect(sub).center());
  EXPECT_TRUE(f->edTextNode1->isVisible());
  EXPECT_EQ(f->edTextNode1->text(), QStringLiteral("sub"));
  // Another drive: the pane goes to its top and the mask of the settings comes back.
  const std::vector<std::string> drives = MountedDrives();
  ASSERT_GE(drives.size(), 2u);
  const int other = f->dcbDrive1->currentIndex() == 0 ? 1 : 0;
  f->edFile1->setText(QStringLiteral("x*"));
  f->dcbDrive1->setCurrentIndex(other);
  EXPECT_EQ(FromQt(f->edDir1->text()), DelBackslash(drives[other]));
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("*.*"));
  EXPECT_EQ(FromQt(f->dolTreeDir1->topLevelItem(0)->text(0)), drives[other]);
  EXPECT_FALSE(f->edTextNode1->isVisible());
}

}  // namespace

namespace {

// The rename box of a folder, opened by a second click on its node or from the directory menu,
// takes the keyboard with the name selected and stands on the node's row: Esc and typing go to
// it, not to the tree.
TEST_F(ManagerWindow, TheFolderRenameBoxTakesTheKeyboardOnItsRow) {
  QTreeWidget* treeView = f->dolTreeDir1;
  QTreeWidgetItem* sub = treeView->currentItem()->child(0);
  ASSERT_NE(sub, nullptr);
  treeView->scrollToItem(sub);
  const QRect row = treeView->visualItemRect(sub);
  const auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    QLineEdit* box = f->edTextNode1;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("sub"));
    EXPECT_LE(std::abs(box->geometry().center().y() - row.center().y()), 1)
        << "box " << box->geometry().top() << ".." << box->geometry().bottom() << ", row " << row.top() << ".."
        << row.bottom();
    EXPECT_EQ(box->geometry().left(), row.left());
    // Typing replaces the selected name; Esc gives the rename up and leaves the tree as it was.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(tree.Exists("left/sub"));
  };
  QTest::mouseClick(treeView->viewport(), Qt::LeftButton, {}, row.center());
  QTest::qWait(kDoubleClick * 3);
  QTest::mouseClick(treeView->viewport(), Qt::LeftButton, {}, row.center());
  check("second click");
  f->MenuItem("pmOptLD9")->trigger();
  check("menu");
}

// Names are shown as they are on disk unless the user asks for the standard case; the rename
// box of a folder closes on Esc and an unchanged name renames nothing.
TEST_F(ManagerWindow, NamesAsOnDiskAndTheFolderRenameBoxGivesUpOnEscAndOnAnUnchangedName) {
  Reopen("[DirFileOper]\r\nLDir=" + tree("left") + "\r\nRDir=" + tree("right") + "\r\n");
  EXPECT_EQ(Shown(DirLeft), (Names{"README.md", "a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(FromQt(f->dolTreeDir1->currentItem()->text(0)), "left");
  QTreeWidgetItem* sub = f->dolTreeDir1->currentItem()->child(0);
  EXPECT_EQ(FromQt(sub->text(0)), "sub");
  f->dolTreeDir1->scrollToItem(sub);
  const QPoint at = f->dolTreeDir1->visualItemRect(sub).center();
  QTest::mouseClick(f->dolTreeDir1->viewport(), Qt::LeftButton, {}, at);
  QTest::qWait(kDoubleClick * 3);
  QTest::mouseClick(f->dolTreeDir1->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(f->edTextNode1->isVisible());
  QTest::keyClicks(f->edTextNode1, QStringLiteral("other"));
  QTest::keyClick(f->edTextNode1, Qt::Key_Escape);
  EXPECT_FALSE(f->edTextNode1->isVisible());
  EXPECT_TRUE(tree.Exists("left/sub"));
  EXPECT_FALSE(tree.Exists("left/other"));
  EXPECT_TRUE(f->isVisible());
  // Enter with the name as it was: no rename and no message.
  f->MenuItem("pmOptLD9")->trigger();
  ASSERT_TRUE(f->edTextNode1->isVisible());
  EXPECT_EQ(f->edTextNode1->text(), QStringLiteral("sub"));
  QTest::keyClick(f->edTextNode1, Qt::Key_Return);
  EXPECT_FALSE(f->edTextNode1->isVisible());
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_TRUE(tree.Exists("left/sub"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
}

// Shift+Del deletes for good, and its question says so; Del asks the trash question.
TEST_F(ManagerWindow, ShiftDelAsksWhetherToDeleteForGood) {
  f->FileList(DirLeft)->setFocus();
  Click(DirLeft, ItemOf(DirLeft, "c.txt"));
  TestUi().answers.push_back(UiAnswer::No);
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(TestUi().Texts("ask"),
            (Names{"Удалить файл безвозвратно (минуя корзину)\r\n" + tree("left/c.txt") + " ?"}));
  EXPECT_TRUE(tree.Exists("left/c.txt"));
  ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left/sub")));
  f->dolTreeDir1->setFocus();
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::keyClick(f->dolTreeDir1, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(TestUi().Texts("ask"),
            (Names{"Удалить каталог безвозвратно (минуя корзину)\r\n" + tree("left/sub/") + " ?"}));
  EXPECT_FALSE(tree.Exists("left/sub"));
  EXPECT_FALSE(tree.Exists("trash/Trash/files/sub"));
}

// A copy stopped by the progress window's "Отмена" says it was cancelled, and both trees show
// what it left: the target's new folder with the files copied before the stop.
TEST_F(ManagerWindow, ACancelledCopyLeavesBothTreesUpToDate) {
  for (int i = 10; i < 30; ++i) tree.Write("left/src/" + std::to_string(i) + ".txt", std::string(1000, 'x'));
  ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left/src")));
  FileProgressWindow = [] { return std::make_unique<StopAtFile>(4); };
  TestUi().answers.push_back(UiAnswer::Yes);
  f->MenuItem("pmOptLD1")->trigger();
  FileProgressWindow = nullptr;
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Операция отменена"}));
  EXPECT_EQ(tree.List("right/src"), (Names{"10.txt", "11.txt", "12.txt", "13.txt"}));
  EXPECT_EQ(FromQt(f->edDir2->text()), tree("right/src"));
  EXPECT_EQ(Shown(DirRight), (Names{"10.txt", "11.txt", "12.txt", "13.txt"}));
  QTreeWidgetItem* node = f->dolTreeDir2->currentItem();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(FromQt(node->text(0)), "src");
}

TEST_F(ManagerWindow, OpenedModallyAndFreedWhenTheUserClosesIt) {
  f->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f = nullptr;
  bool shownModal = false;
  driver.Then([&](QWidget* w) {
    shownModal = w == FormDirFileOper && w->isModal();
    static_cast<QDialog*>(w)->reject();  // the close box
  });
  ShowDirFileOper();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shownModal);
  EXPECT_EQ(FormDirFileOper, nullptr);
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("DirFileOper", "LDir", ""), tree("left"));
}

}  // namespace

namespace {

// "Создать" of a folder's menu makes nothing on disk until the name is confirmed with Enter: the
// new folder's row and its name box stand under the pane's folder, and whatever way the box is
// left (Esc, a click on another folder, another command on the tree) the disk and the tree are
// as they were. A name that is taken is said so and stays in the box to be mended.
TEST_F(ManagerWindow, ANewFolderIsMadeOnlyWhenItsNameIsConfirmed) {
  QTreeWidget* view = f->dolTreeDir1;
  QLineEdit* box = f->edTextNode1;
  const Names onDisk = tree.List("left");
  // The names of the left tree's nodes, in the tree's order.
  const auto nodes = [&] {
    Names v;
    for (QTreeWidgetItemIterator it(view); *it; ++it) v.push_back(FromQt((*it)->text(0)));
    return v;
  };
  const Names shown = nodes();
  const auto openBox = [&] {
    f->MenuItem("pmOptLD3")->trigger();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("------------"));
    // The box stands on a row of its own under the pane's folder.
    QTreeWidgetItem* folder = view->currentItem();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(FromQt(f->edDir1->text()), tree("left"));
    ASSERT_EQ(folder->childCount(), 2);
    const QRect row = view->visualItemRect(folder->child(1));
    EXPECT_EQ(FromQt(folder->child(1)->text(0)), "------------");
    EXPECT_LE(std::abs(box->geometry().center().y() - row.center().y()), 1);
    EXPECT_EQ(tree.List("left"), onDisk);
    QTest::keyClicks(box, QStringLiteral("given up"));
  };
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"Esc", [&] { QTest::keyClick(box, Qt::Key_Escape); }},
      {"a click on another folder",
       [&] {
         QTreeWidgetItem* sub = view->currentItem()->child(0);
         QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(sub).center());
         EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
         ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left")));
       }},
      {"Переименовать",
       [&] {
         f->MenuItem("pmOptLD9")->trigger();
         EXPECT_EQ(box->text(), QStringLiteral("left"));
         QTest::keyClick(box, Qt::Key_Escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    openBox();
    way.leave();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(tree.List("left"), onDisk);
    EXPECT_EQ(nodes(), shown);
    EXPECT_EQ(FromQt(f->edDir1->text()), tree("left"));
  }
  // A name that is taken: said, nothing made, the box keeps it; mended, the folder is made and
  // the pane goes into it.
  openBox();
  box->setText(QStringLiteral("sub"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Каталог с заданным именем уже существует.\r\nЗадайте другое имя каталога."}));
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("sub"));
  EXPECT_EQ(tree.List("left"), onDisk);
  box->setText(QStringLiteral("made"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(tree.Exists("left/made"));
  EXPECT_FALSE(tree.Exists("left/------------"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/made"));
}

// "Создать" (Ins) of a file list: the file it made for the name box goes again when the box is
// left without a name (Esc, another folder), and a name the new file cannot take stays in the box
// to be mended; a file put under the placeholder name before is never removed.
TEST_F(ManagerWindow, ANewFileGivenUpLeavesTheFolderAsItWas) {
  QListView* list = f->FileList(DirLeft);
  QLineEdit* box = f->edTextNode11;
  const Names onDisk = tree.List("left");
  const Names shown = Shown(DirLeft);
  list->setFocus();
  const auto openBox = [&] {
    QTest::keyClick(list, Qt::Key_Insert);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("------------"));
    QTest::keyClicks(box, QStringLiteral("given up"));
  };
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"Esc", [&] { QTest::keyClick(box, Qt::Key_Escape); }},
      {"another folder", [&] {
         ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left/sub")));
         ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left")));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    openBox();
    way.leave();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(tree.List("left"), onDisk);
    EXPECT_EQ(Shown(DirLeft), shown);
    list->setFocus();
  }
  // A taken name, its replacement refused: the box keeps the name and a.txt is as it was.
  openBox();
  box->setText(QStringLiteral("a.txt"));
  TestUi().answers.push_back(UiAnswer::No);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("a.txt"));
  EXPECT_EQ(tree.Read("left/a.txt").size(), 10u);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(tree.List("left"), onDisk);
  // Enter on the placeholder name keeps the file under it, as typed.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  ASSERT_TRUE(box->isVisible());
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(tree.Exists("left/------------"));
  // A placeholder file that was there already is not taken away by a box given up.
  tree.Write("left/------------", "kept");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  ASSERT_TRUE(box->isVisible());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(tree.Read("left/------------"), "kept");
}

TEST_F(ManagerWindow, DirectoryMenusMakeRenameDeleteCopyAndDrag) {
  // "Создать": the name box opens on the placeholder name; Enter makes the directory under the
  // name typed, nothing is made before.
  f->MenuItem("pmOptLD3")->trigger();
  EXPECT_FALSE(tree.Exists("left/------------"));
  ASSERT_TRUE(f->edTextNode1->isVisible());
  EXPECT_EQ(f->edTextNode1->text(), QStringLiteral("------------"));
  f->edTextNode1->setText(QStringLiteral("made"));
  QTest::keyClick(f->edTextNode1, Qt::Key_Return);
  EXPECT_FALSE(f->edTextNode1->isVisible());
  EXPECT_TRUE(tree.Exists("left/made"));
  EXPECT_FALSE(tree.Exists("left/------------"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/made"));
  EXPECT_EQ(FromQt(f->dolTreeDir1->currentItem()->text(0)), "Made");
  // "Удалить": asked, to the trash, and the pane goes up to the parent.
  TestUi().answers.push_back(UiAnswer::Yes);
  f->MenuItem("pmOptLD4")->trigger();
  EXPECT_FALSE(tree.Exists("left/made"));
  EXPECT_TRUE(tree.Exists("trash/Trash/files/made"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left"));
  // "Копировать": the left pane's directory into the right one's; the right pane goes there.
  tree.Write("left/sub/s.txt", "s");
  ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left/sub")));
  TestUi().answers.push_back(UiAnswer::Yes);
  f->MenuItem("pmOptLD1")->trigger();
  EXPECT_EQ(TestUi().Texts("ask").back(), "Переписать каталог слева направо?");
  EXPECT_EQ(tree.Read("right/sub/s.txt"), "s");
  EXPECT_EQ(FromQt(f->edDir2->text()), tree("right/sub"));
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
  EXPECT_EQ(Shown(DirRight), (Names{"s.txt"}));
  // A directory dragged from the left tree onto the right one without Ctrl is moved, unasked.
  tree.Write("left/moveme/m.txt", "m");
  ASSERT_TRUE(f->GoDirectory(DirLeft, tree("left/moveme")));
  ASSERT_TRUE(f->GoDirectory(DirRight, tree("right")));
  QTreeWidgetItem* node = f->dolTreeDir1->currentItem();
  f->dolTreeDir1->scrollToItem(node);
  QTest::mousePress(f->dolTreeDir1->viewport(), Qt::LeftButton, {}, f->dolTreeDir1->visualItemRect(node).center());
  TestUi().Clear();
  EXPECT_FALSE(Drop(DirLeft, "application/x-korvix-dirmgr-directory"));  // a list takes no directory
  EXPECT_FALSE(DropOn(f->dolTreeDir1->viewport(), DirLeft, "application/x-korvix-dirmgr-directory"));
  EXPECT_FALSE(DropOn(f->dolTreeDir2->viewport(), DirLeft, "application/x-korvix-dirmgr-files"));
  ASSERT_TRUE(DropOn(f->dolTreeDir2->viewport(), DirLeft, "application/x-korvix-dirmgr-directory"));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_FALSE(tree.Exists("left/moveme"));
  EXPECT_EQ(tree.Read("right/moveme/m.txt"), "m");
  EXPECT_EQ(FromQt(f->edDir1->text()), tree("left"));
  EXPECT_EQ(FromQt(f->edDir2->text()), tree("right/moveme"));
}

TEST_F(ManagerWindow, SelectionCommandsOfTheFileMenus) {
  f->FileList(DirLeft)->setFocus();
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_F5);
  EXPECT_EQ(ShownSelected(DirLeft).size(), 4u);
  EXPECT_EQ(f->PanelText(DirLeft), "65 байт в 4 файлах");
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_F6);
  EXPECT_TRUE(ShownSelected(DirLeft).empty());
  EXPECT_EQ(f->PanelText(DirLeft), "");
  // By mask, through the input query, which the UI port answers.
  TestUi().inputs.push_back(std::string("a*;c*"));
  f->MenuItem("pmOptLF10")->trigger();
  EXPECT_EQ(TestUi().Texts("input"), Names{"Задайте маску выбора файлов"});
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"a.txt", "c.txt"}));
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("a*;c*"));
  // Cancel in the query changes nothing.
  TestUi().inputs.push_back(std::nullopt);
  f->MenuItem("pmOptLF15")->trigger();
  EXPECT_EQ(TestUi().Texts("input").size(), 2u);
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"a.txt", "c.txt"}));
  // The criterion dialogs are offered once they are registered.
  f->UpdateMenuItems();
  EXPECT_FALSE(f->MenuItem("pmOptLF24")->isEnabled());
  AskSizeCriterion = [](TSizeCriterion& c) {
    c = TSizeCriterion{0, 20, false};
    return true;
  };
  f->UpdateMenuItems();
  EXPECT_TRUE(f->MenuItem("pmOprRF26")->isEnabled());
  f->MenuItem("pmOptLF24")->trigger();
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"b.txt", "c.txt"}));
  AskSizeCriterion = nullptr;
  // "Сравнить каталоги": left b.txt has its equal on the right.
  f->MenuItem("pmOptRD6")->trigger();
  EXPECT_EQ(ShownSelected(DirLeft), (Names{"README.md", "a.txt", "c.txt"}));
  EXPECT_EQ(ShownSelected(DirRight), (Names{"x.doc"}));
  EXPECT_EQ(f->PanelText(DirRight), "1 байт в 1 файлах");
  // The control list in the viewer.
  std::string title, text;
  driver.Then([&](QWidget* w) {
    auto* v = static_cast<TFormShowFile1*>(w);
    title = FromQt(v->windowTitle());
    text = FromQt(v->mmInfo->toPlainText());
    v->reject();
  });
  f->MenuItem("pmOptRF18")->trigger();
  EXPECT_EQ(title, "Контрольный список выбранных и выделенных файлов");
  EXPECT_EQ(text, "Имя директории: " + tree("right/") +
                      "\nЧисло файлов выборки:   1\nЧисло файлов выделения: 1\nЧисло байтов выделения: 1\n\n"
                      "<Индекс> <Имя файла>\n\n  1    x.doc");
  // The flag of the side.
  f->MenuItem("pmFlag1")->trigger();
  EXPECT_TRUE(DirManager.Pane[DirLeft].SelectedOnly);
  EXPECT_FALSE(DirManager.Pane[DirRight].SelectedOnly);
  QTest::qWait(20);
  f->PopupMenuF1->close();
}

TEST_F(ManagerWindow, ArchivingHandsTheSideToTheArchiver) {
  tree.Write("right/backup.zip", "");
  f->ReReadLists();
  Click(DirRight, ItemOf(DirRight, "backup.zip"));
  struct Seen {
    std::string dir, name, caption;
    int type = -1;
    bool italic = false, dirEnabled = false;
  } files, folder;
  auto look = [](Seen& seen) {
    return [&seen](QWidget* w) {
      auto* a = static_cast<TFormArchFileOper*>(w);
      seen.dir = FromQt(a->edArhDir->text());
      seen.name = FromQt(a->edArhName->text());
      seen.caption = FromQt(a->lblDir->text());
      seen.type = a->cmbType->currentIndex();
      seen.italic = a->edArhName->font().italic();
      seen.dirEnabled = a->cbDir->isEnabled() || a->lbDir->isEnabled();
      a->reject();
    };
  };
  driver.Then(look(files));
  f->MenuItem("pmOptRF21")->trigger();
  EXPECT_EQ(files.dir, tree("right/"));
  EXPECT_EQ(files.name, "backup");
  EXPECT_EQ(files.type, 0);
  EXPECT_FALSE(files.italic);
  EXPECT_FALSE(files.dirEnabled);
  EXPECT_EQ(ArchRightSide, 1);
  EXPECT_EQ(ArchDirectoryMode, 0);
  // Two files: the fields show the hints in italics.
  Click(DirRight, ItemOf(DirRight, "x.doc"), Qt::ControlModifier);
  Seen two;
  driver.Then(look(two));
  f->MenuItem("pmOptRF21")->trigger();
  EXPECT_EQ(two.name, "( выбрано файлов: 2 )");
  EXPECT_TRUE(two.italic);
  // The left pane's directory.
  TestUi().answers.push_back(UiAnswer::Yes);
  driver.Then(look(folder));
  f->MenuItem("pmOptLD8")->trigger();
  EXPECT_EQ(folder.caption, tree("left/"));
  EXPECT_EQ(folder.name, "left");
  EXPECT_EQ(folder.dir, tree.Root());
  EXPECT_EQ(ArchRightSide, 0);
  EXPECT_EQ(ArchDirectoryMode, 1);
  // After the archiver ran, the pane is read again with "*.*".
  tree.Write("left/new.rar", "");
  f->edFile1->setText(QStringLiteral("*.md"));
  QTest::keyClick(f->edFile1, Qt::Key_Return);
  f->RefreshAfterArchive(DirLeft, tree("left/"));
  EXPECT_EQ(f->edFile1->text(), QStringLiteral("*.*"));
  EXPECT_NE(ItemOf(DirLeft, "new.rar"), -1);
  EXPECT_EQ(f->PanelText(DirLeft), "Процесс завершен");
}

// The tree shows the current folder's line whole in its height, never cut by the view's lower edge
// or its scroll bar (a long name runs on to the right as any does):
// after the manager opens on a deep folder of long names in a small window, and after the
// archiver ran from the pane's menu (which reads the tree anew).
TEST_F(ManagerWindow, TheCurrentFolderStandsWholeInTheTreeAfterOpeningAndAfterAnArchiverRun) {
  const std::string deep = "left/a folder with a very long name for the scroll bar/and one more long folder name";
  for (int i = 0; i < 30; ++i) tree.Mkdir("left/folder " + std::to_string(100 + i));
  tree.Mkdir(deep);
  tree.Write(deep + "/file.txt", "x");
  Reopen("[DirFileOper]\r\nLDir=" + tree(deep) + "\r\nRDir=" + tree("right") + "\r\n" + StandInArchiver());
  f->resize(640, 420);
  QTreeWidget* t = f->Tree(DirLeft);
  const auto whole = [&] {
    QTest::qWait(100);  // the view's scroll bars come after its rows
    const QTreeWidgetItem* current = t->currentItem();
    if (!current || current->text(0) != QStringLiteral("and one more long folder name")) return false;
    const QRect line = t->visualItemRect(current);
    return line.top() >= 0 && line.bottom() <= t->viewport()->rect().bottom();
  };
  ASSERT_TRUE(t->horizontalScrollBar()->isVisible() || t->verticalScrollBar()->isVisible());
  EXPECT_TRUE(whole()) << "after opening";
  Click(DirLeft, ItemOf(DirLeft, "file.txt"));
  ArchiveLeftSelection();
  EXPECT_EQ(f->PanelText(DirLeft), "Процесс завершен");
  EXPECT_TRUE(whole()) << "after the archiver";
}

// Names Windows-1251 cannot hold are left out of the lists and the tree and named in a message
// once a visit of their folder: the files with their paths on opening (the folder's subfolder
// too), nothing more while the pane stays there however often it is read (a mask, the lists read
// again, an archiver run), and the files again when the pane comes back to the folder.
TEST_F(ManagerWindow, NamesWithoutAWindows1251FormAreNamedOnceAVisit) {
  tree.Write("left/\xe6\x97\xa5\xe6\x9c\xac.txt", "");
  tree.Write("left/snow\xe2\x98\x83.txt", "");
  tree.Mkdir("left/\xe2\x98\x83 folder");
  TestUi().Clear();
  Reopen("[DirFileOper]\r\nLDir=" + tree("left") + "\r\nRDir=" + tree("right") + "\r\n" + StandInArchiver());
  const std::string heading = "Не показаны (имя не представимо в кодировке Windows-1251):";
  const std::string files = heading + "\r\n" + tree("left/") + "<U+65E5><U+672C>.txt\r\n" + tree("left/") + "snow<U+2603>.txt";
  const std::string folder = heading + "\r\n" + tree("left/") + "<U+2603> folder/";
  // What was told about this tree (the tree view reads the folders above it too, which are
  // not the test's), in byte order.
  const auto told = [this] {
    std::vector<std::string> ours;
    for (const std::string& m : TestUi().Texts("message"))
      if (m.find(tree.Root()) != std::string::npos) ours.push_back(m);
    std::sort(ours.begin(), ours.end());
    return ours;
  };
  EXPECT_EQ(told(), (std::vector<std::string>{folder, files}));
  EXPECT_EQ(Shown(DirLeft), (Names{"README.md", "a.txt", "b.txt", "c.txt"}));

  // Read again and again while the pane stays.
  TestUi().Clear();
  f->edFile1->setText(QStringLiteral("*.txt"));
  QTest::keyClick(f->edFile1, Qt::Key_Return);
  f->ReReadLists();
  Click(DirLeft, ItemOf(DirLeft, "a.txt"));
  ArchiveLeftSelection();
  EXPECT_EQ(f->PanelText(DirLeft), "Процесс завершен");
  EXPECT_EQ(told(), std::vector<std::string>{});

  // Into "sub" and back, by the tree: a new visit.
  QTreeWidget* t = f->dolTreeDir1;
  const auto clickNode = [t](QTreeWidgetItem* node) {
    t->scrollToItem(node);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(node).center());
    QTest::qWait(kDoubleClick * 3);
  };
  QTreeWidgetItem* left = t->currentItem();
  QTreeWidgetItem* sub = nullptr;
  for (int i = 0; i < left->childCount(); ++i)
    if (left->child(i)->text(0) == QStringLiteral("sub")) sub = left->child(i);
  ASSERT_NE(sub, nullptr);
  clickNode(sub);
  ASSERT_EQ(FromQt(f->edDir1->text()), tree("left/sub"));
  EXPECT_EQ(told(), std::vector<std::string>{});
  clickNode(left);
  ASSERT_EQ(FromQt(f->edDir1->text()), tree("left"));
  EXPECT_EQ(told(), std::vector<std::string>{files});
}

// An extraction from an archive that is not there, run from the pane's menu: the archiver ends
// with a failure status and says why. The window warns with the status and the last lines the
// archiver wrote (its own words, in Russian too, not the lines before them), and the pane's
// panel says the run failed.
TEST_F(ManagerWindow, AnArchiverThatFailsIsReportedWithItsStatusAndLastLines) {
  std::string script = "#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8 9 10; do echo \"RAR 6.23 line $i\"; done\n";
  // The archive is the argument after the end of the switches.
  script += "while [ \"$1\" != -- ]; do shift; done\n";
  script += "echo \"Cannot open $2\"\necho 'Нет такого файла или каталога' >&2\nexit 9\n";
  tree.Write("bin/archiver", Cp1251ToUtf8(script));
  ASSERT_EQ(::chmod(tree("bin/archiver").c_str(), 0755), 0);
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("CallWinExec", "WinRarPath", tree("bin/archiver"));
    ini.WriteString("CallWinExec", "WinRarTime", "50");
  }
  Click(DirRight, ItemOf(DirRight, "x.doc"));
  driver.Then([this](QWidget* w) {
    auto* a = qobject_cast<TFormArchFileOper*>(w);
    ASSERT_NE(a, nullptr);
    a->cmbKey->setFocus();
    QTest::keyClick(a->cmbKey, Qt::Key_Home);
    for (int i = 0; i < 3; ++i) QTest::keyClick(a->cmbKey, Qt::Key_Down);
    ASSERT_EQ(a->cmbKey->currentIndex(), 3);  // "e  (извлечь файлы в заданный каталог)"
    a->edArhDir->setText(ToQt(tree("right/")));
    a->edArhName->setText(QStringLiteral("none"));
    a->edUnpacDir->setText(ToQt(tree("left/")));
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  f->MenuItem("pmOptRF21")->trigger();
  std::vector<UiRecord> shown;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") shown.push_back(r);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, static_cast<int>(MsgKind::Warning));
  std::string want = "Внешний процесс завершен с кодом ошибки: 9\r\nПоследние строки вывода процесса:";
  for (int i = 3; i <= 10; ++i) want += "\r\nRAR 6.23 line " + std::to_string(i);
  want += "\r\nCannot open " + tree("right/") + "none\r\nНет такого файла или каталога";
  EXPECT_EQ(shown[0].text, want);
  EXPECT_EQ(f->PanelText(DirRight), "Процесс завершен с кодом ошибки: 9");
}

}  // namespace

namespace {

TEST_F(ManagerWindow, TheEnglishInterfaceTranslatesCaptionsAndTexts) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  InterfaceLang = "EN";
  TranslateForm(f);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Operations on the tree of directories and files"));
  EXPECT_EQ(f->MenuItem("pmOptLF0")->text(), QStringLiteral("--- Left file list ---"));
  EXPECT_EQ(f->MenuItem("pmOprRF26")->text(), QStringLiteral("Deselect by file size"));
  f->FileList(DirLeft)->setFocus();
  QTest::keyClick(f->FileList(DirLeft), Qt::Key_F5);
  EXPECT_EQ(f->PanelText(DirLeft), "65 bytes in 4 files");
}

}  // namespace

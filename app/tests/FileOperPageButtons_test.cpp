// The file-operation page's own buttons pressed as a user presses them, with the program's wiring:
// "Выбрать" beside the input field and beside the output field open the directory and file picker
// (the output one with its directory tools and, with one list, its clipboard choice), and
// "Внешний процесс" opens the launcher window, again after a failed start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/Registration.h"
#include "foundation/FileIO.h"
#include "foundation/FormSelectFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/FileOperPage.h"
#include "lists/FormCallWinExec.h"
#include "pageblock/FormComplexEdit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

TFormSelectFile* Picker(QWidget* w) {
  auto* picker = qobject_cast<TFormSelectFile*>(w);
  EXPECT_NE(picker, nullptr);
  return picker;
}

class FileOperPageButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    RegisterKorvixParts();
    root = ProgramFile("дерево/");
    for (const char* d : {"start", "in", "out"}) fs::create_directories(ToFsPath(root + d));
    ASSERT_TRUE(WriteFileAtomic(root + "in/b.txt", "b\r\n"));
    w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->pcComplexEdit->setCurrentIndex(4);
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The button pressed with the mouse; it has to be there for the user.
  static void Press(QPushButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::string root;  // with a trailing "/"
  TFormComplexEdit* w = nullptr;
  ModalDriver driver;
};

// "Выбрать" of the input field: the picker opens on the folder the field names; with lists it
// gives the input (base) folder, without lists the file named in it, or its folder for a mask;
// "Отмена" keeps the field. The picker is freed afterwards.
TEST_F(FileOperPageButtons, InputChooseTakesTheFolderOrTheFileOfTheWorkType) {
  struct Case {
    int workType;
    const char* typed;  // into the picker's name field
    bool ok;            // "Выбрать", else "Отмена"
    std::string field;  // the input field afterwards
  };
  const Case cases[] = {
      {WorkOneList, "", true, root + "in/"},
      {WorkOneList, "b.txt", true, root + "in/"},
      {WorkNoLists, "b.txt", true, root + "in/b.txt"},
      {WorkNoLists, "*.txt", true, root + "in/"},
      {WorkNoLists, "b.txt", false, root + "start/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.workType) + " " + c.typed);
    Choose(w->cmbWorkType_4, c.workType);
    if (c.workType == WorkOneList && !w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
    w->edInpdir_4->setText(ToQt(root + "start/"));
    PageSettingsChanged[4] = false;
    std::string openedAt;
    driver.Then([&](QWidget* window) {
      TFormSelectFile* picker = Picker(window);
      openedAt = picker->GetSelectedDir();
      picker->SetDirectory(root + "in");
      picker->edSelectFile->clear();
      TypeText(picker->edSelectFile, c.typed);
      QTest::mouseClick(c.ok ? picker->bbOK : picker->bbCancel, Qt::LeftButton);
    });
    Press(w->bbInpdir_4);
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(openedAt, root + "start");
    EXPECT_EQ(Text(w->edInpdir_4), c.field);
    EXPECT_EQ(PageSettingsChanged[4], c.ok);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormSelectFile, nullptr);
  }
}

// Both pickers open at the folder their field names, its row selected and in sight in the tree
// though sixty folders come in above it while the picker is up; a field naming folders that are
// not there (yet) opens at the nearest of its parents that is, at every opening.
TEST_F(FileOperPageButtons, ThePickersOpenAtTheirFieldsFolderInSight) {
  for (int i = 0; i < 60; ++i) fs::create_directories(ToFsPath(root + "crowded/a" + std::to_string(100 + i)));
  const std::string target = root + "crowded/z/inner";
  fs::create_directories(ToFsPath(target));
  struct Case {
    QPushButton* button;
    QLineEdit* field;
    std::string typed;
  };
  Choose(w->cmbWorkType_4, WorkOneList);
  const Case cases[] = {{w->bbInpdir_4, w->edInpdir_4, target + "/"},
                        {w->bbOutdir_4, w->edOutdir_4, target + "/новый/вложенный/"},
                        {w->bbInpdir_4, w->edInpdir_4, target + "/нет"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    c.field->setText(ToQt(c.typed));
    std::string openedAt, selected;
    bool inSight = false;
    driver.Then([&](QWidget* window) {
      TFormSelectFile* picker = Picker(window);
      openedAt = picker->GetSelectedDir();
      auto* model = qobject_cast<QFileSystemModel*>(picker->dlbSelectDir->model());
      const QString crowded = QString::fromStdString(ToFsPath(root + "crowded").string());
      QElapsedTimer waited;
      waited.start();
      while (model->rowCount(model->index(crowded)) < 61 && waited.elapsed() < 30000) QTest::qWait(10);
      QTest::qWait(200);  // the model's sorting and the picker's answer to it
      QTreeView* tree = picker->dlbSelectDir;
      FromFsPath(fs::path(model->filePath(tree->currentIndex()).toStdString()), selected);
      const QRect row = tree->visualRect(tree->currentIndex());
      inSight = row.isValid() && tree->viewport()->rect().contains(row);
      QTest::mouseClick(picker->bbCancel, Qt::LeftButton);
    });
    Press(c.button);
    EXPECT_EQ(openedAt, target);
    EXPECT_EQ(selected, target);
    EXPECT_TRUE(inSight) << "the folder's row is out of sight";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "Выбрать" of the output field: the picker with its tools, which work there (a new folder made
// in it is chosen); with one list also its "Буфер обмена", which names the clipboard; without
// lists a chosen folder opens the cleaning masks with their first choices.
TEST_F(FileOperPageButtons, OutputChooseOffersTheToolsAndTheClipboard) {
  Choose(w->cmbWorkType_4, WorkOneList);
  bool tools = false, clip = false;
  driver.Then([&](QWidget* window) {
    TFormSelectFile* picker = Picker(window);
    tools = picker->gbToolsDir->isVisible() && picker->bbCreateDir->isVisible() && picker->bbClearDir->isVisible() &&
            picker->bbDeleteDir->isVisible();
    clip = picker->bbClip->isVisible();
    picker->SetDirectory(root + "out");
    TestUi().inputs.push_back(std::string("новая"));
    QTest::mouseClick(picker->bbCreateDir, Qt::LeftButton);
    QTest::mouseClick(picker->bbOK, Qt::LeftButton);
  });
  Press(w->bbOutdir_4);
  EXPECT_TRUE(tools);
  EXPECT_TRUE(clip);
  EXPECT_TRUE(fs::is_directory(ToFsPath(root + "out/новая")));
  EXPECT_EQ(Text(w->edOutdir_4), root + "out/новая/");

  driver.Then([&](QWidget* window) { QTest::mouseClick(Picker(window)->bbClip, Qt::LeftButton); });
  Press(w->bbOutdir_4);
  EXPECT_EQ(Text(w->edOutdir_4), "Clipboard");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormSelectFile, nullptr);

  // Two lists: no clipboard; "Отмена" keeps the field.
  Choose(w->cmbWorkType_4, WorkTwoLists);
  w->edOutdir_4->setText(ToQt(root + "out/"));
  driver.Then([&](QWidget* window) {
    clip = Picker(window)->bbClip->isVisible();
    QTest::mouseClick(Picker(window)->bbCancel, Qt::LeftButton);
  });
  Press(w->bbOutdir_4);
  EXPECT_FALSE(clip);
  EXPECT_EQ(Text(w->edOutdir_4), root + "out/");

  // No lists: the cleaning masks open once a folder is chosen.
  Choose(w->cmbWorkType_4, WorkNoLists);
  EXPECT_FALSE(w->cmbOutfile_4->isEnabled());
  EXPECT_FALSE(w->cmbSubdir_4->isEnabled());
  driver.Then([&](QWidget* window) {
    TFormSelectFile* picker = Picker(window);
    clip = picker->bbClip->isVisible();
    picker->SetDirectory(root + "out");
    QTest::mouseClick(picker->bbOK, Qt::LeftButton);
  });
  Press(w->bbOutdir_4);
  EXPECT_FALSE(clip);
  EXPECT_EQ(Text(w->edOutdir_4), root + "out/");
  for (QWidget* c : {static_cast<QWidget*>(w->lbOutfile_4), static_cast<QWidget*>(w->cmbOutfile_4),
                     static_cast<QWidget*>(w->lbSubdir_4), static_cast<QWidget*>(w->cmbSubdir_4)})
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_EQ(FromQt(w->cmbOutfile_4->currentText()), "*");
  EXPECT_EQ(FromQt(w->cmbSubdir_4->currentText()), "Удалять при чистке");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormSelectFile, nullptr);
}

// "Внешний процесс", enabled by its work type: the launcher window; a start that failed shows it
// again with what was typed, a start that went through ends it, and the window is freed.
TEST_F(FileOperPageButtons, ExternalProcessOpensTheLauncherAgainAfterAFailedStart) {
  Choose(w->cmbWorkType_4, WorkExternal);
  w->sbMesg_4->showMessage(QStringLiteral("old"));
  const std::string made = root + "made.txt";
  std::string kept;
  driver
      .Then([&](QWidget* window) {
        auto* l = qobject_cast<TFormCallWinExec*>(window);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(w->sbMesg_4->currentMessage(), QString());
        l->cmbNameProcess->setEditText(QStringLiteral("own"));
        l->edNameProcess->clear();
        TypeText(l->edNameProcess, "/нет/программа.exe");
        QTest::mouseClick(l->bbRunProcess, Qt::LeftButton);
      })
      .Then([&](QWidget* window) {
        auto* l = qobject_cast<TFormCallWinExec*>(window);
        ASSERT_NE(l, nullptr);
        kept = Text(l->edNameProcess);
        l->edNameProcess->clear();
        TypeText(l->edNameProcess, "/usr/bin/touch");
        TypeText(l->edComParams, made);
        TypeText(l->edTimeProc, "10");
        QTest::mouseClick(l->bbRunProcess, Qt::LeftButton);
      });
  Press(w->bbWinExec_4);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(kept, "/нет/программа.exe");
  EXPECT_TRUE(fs::exists(ToFsPath(made)));
  const Lines messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind("Ошибка выполнения внешнего процесса: ", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1], "Внешний процесс завершен!");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormCallWinExec, nullptr);
}

}  // namespace

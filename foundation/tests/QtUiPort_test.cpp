// The window build of the UI port: what passes through it reaches the desktop.
#include "foundation/QtUiPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <map>

#include "TempTree.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/QtLanguage.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"

namespace {

// The file utilities' clipboard exchange, with the window build of the port in force.
class QtPortFileOps : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    previous_ = SetUiPort(std::make_unique<QtUiPort>());
  }
  void TearDown() override {
    SetUiPort(std::move(previous_));
    FileOpsTest::TearDown();
  }
  std::unique_ptr<UiPort> previous_;
};

TEST_F(QtPortFileOps, ClipboardRoundTrip) {
  tree.Write("in.txt", "Строка 1\r\nline 2\r\n");
  FileToClipboard(tree("in.txt"));
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "Строка 1\r\nline 2\r\n");
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  ClipboardToFile(tree("out.txt"));
  EXPECT_EQ(tree.Read("out.txt"), "one\r\ntwo\r\n");
  EXPECT_THROW(FileToClipboard(tree("none.txt")), FileIoError);
  EXPECT_THROW(ClipboardToFile(tree("no/such/folder/out.txt")), FileIoError);
}

// A question box of the window build: the texts of its buttons, and the answer of the button
// that reads `press`.
TEST_F(QtPortFileOps, QuestionButtonsSpeakTheInterfaceLanguage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  struct Case {
    const char* lang;
    unsigned buttons;
    const char* press;
    UiAnswer answer;
    QStringList texts;
  } cases[] = {
      {"RU", BtnYes | BtnNo | BtnAll | BtnCancel, "Нет", UiAnswer::No,
       {QStringLiteral("Да"), QStringLiteral("Все"), QStringLiteral("Нет"), QStringLiteral("Отмена")}},
      {"RU", BtnYes | BtnNo | BtnAll | BtnCancel, "Все", UiAnswer::All,
       {QStringLiteral("Да"), QStringLiteral("Все"), QStringLiteral("Нет"), QStringLiteral("Отмена")}},
      {"RU", BtnAbort | BtnRetry | BtnIgnore, "Пропустить", UiAnswer::Ignore,
       {QStringLiteral("Прервать"), QStringLiteral("Повторить"), QStringLiteral("Пропустить")}},
      {"EN", BtnYes | BtnNo | BtnAll | BtnCancel, "Cancel", UiAnswer::Cancel,
       {QStringLiteral("Yes"), QStringLiteral("All"), QStringLiteral("No"), QStringLiteral("Cancel")}},
      {"EN", BtnYes | BtnNo | BtnNoToAll, "No to all", UiAnswer::NoToAll,
       {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("No to all")}},
      // "ОК" in Cyrillic letters under the Russian interface, as every other Russian button.
      {"RU", BtnNo | BtnOk | BtnAll, "ОК", UiAnswer::Ok,
       {QStringLiteral("Нет"), QStringLiteral("ОК"), QStringLiteral("Все")}},
      {"EN", BtnNo | BtnOk | BtnAll, "OK", UiAnswer::Ok, {QStringLiteral("No"), QStringLiteral("OK"), QStringLiteral("All")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.press);
    InterfaceLang = c.lang;
    QStringList shown;
    QTimer::singleShot(20, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* b : box->buttons()) shown << b->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == ToQt(c.press)) b->click();
    });
    const UiAnswer a = Ui().Ask("Заменить файл?", "Korvix", c.buttons, UiAnswer::Yes);
    EXPECT_EQ(a, c.answer);
    // The order on the screen follows the desktop's habit; the texts are what matters.
    QStringList sortedShown = shown, sortedTexts = c.texts;
    sortedShown.sort();
    sortedTexts.sort();
    EXPECT_EQ(sortedShown, sortedTexts) << shown.join(QLatin1Char('|')).toStdString();
  }
  InterfaceLang = "RU";
}

// Every box the port shows is titled with the program's name "Korvix" when its caller gives it no
// caption (the desktop would title it with the executable's name "korvix"); a caption of its own
// stays.
TEST_F(QtPortFileOps, EveryBoxIsTitledWithTheProgramsName) {
  const struct {
    const char* what;
    std::function<void()> show;
    const char* title;
  } cases[] = {
      {"error", [] { Ui().Message(MsgKind::Error, "Ошибка", ""); }, "Korvix"},
      {"warning", [] { Ui().Message(MsgKind::Warning, "Внимание", ""); }, "Korvix"},
      {"information", [] { Ui().Message(MsgKind::Info, "Сведения", std::string()); }, "Korvix"},
      {"question", [] { (void)Ui().Ask("Заменить?", "", BtnYes | BtnNo, UiAnswer::No); }, "Korvix"},
      {"input", [] {
         std::string value = "1";
         (void)Ui().InputQuery("", "Число:", value);
       }, "Korvix"},
      {"ShowMsg", [] { ShowMsg("Текст", 1); }, "Korvix"},
      {"own caption", [] { (void)Ui().Ask("Сохранить?", "Подтверждение", BtnYes | BtnNo, UiAnswer::No); },
       "Подтверждение"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModalDriver driver;
    QString title;
    bool isBox = false;
    driver.Then([&](QWidget* w) {
      title = w->windowTitle();
      isBox = qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w);
      static_cast<QDialog*>(w)->reject();
    });
    c.show();
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_TRUE(isBox);
    EXPECT_EQ(FromQt(title), c.title);
  }
}

// Qt's own file dialog gives its size, type and date columns the room their texts need.
TEST_F(QtPortFileOps, TheFileDialogShowsItsColumnsWhole) {
  tree.Write("quarterly report of the northern branch on the sales of the second half of the year.txt", "x");
  bool checked = false;
  int tries = 0;
  std::function<void()> check = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    // The folder is read in the background; a dialog that never shows it fails the test.
    if (!view || view->model()->rowCount(view->rootIndex()) < 1) {
      if (++tries < 250)
        QTimer::singleShot(20, check);
      else if (dialog)
        dialog->reject();
      return;
    }
    // Qt restores the widths of the dialog's last use: narrow ones must not clip the texts.
    for (int column = 1; column <= 3; ++column) view->header()->resizeSection(column, 20);
    QApplication::processEvents();
    for (int column = 1; column <= 3; ++column) {
      SCOPED_TRACE(column);
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        EXPECT_GE(view->header()->sectionSize(column),
                  view->sizeHintForIndex(view->model()->index(row, column, view->rootIndex())).width());
      EXPECT_GE(view->header()->sectionSize(column), view->header()->sectionSizeHint(column));
    }
    EXPECT_GT(view->header()->sectionSize(0), 0);
    checked = true;
    dialog->reject();
  };
  QTimer::singleShot(20, check);
  std::string path = tree("quarterly report of the northern branch on the sales of the second half of the year.txt");
  EXPECT_FALSE(Ui().ChooseOpenFile("Выбор файла", "Все файлы (*.*)|*.*", path));
  EXPECT_TRUE(checked);
}

// A save dialog of one file type: the name typed into Qt's dialog that does not end with the
// type's extension comes back with it, one typed with it as it is.
TEST_F(QtPortFileOps, TheSaveDialogAddsTheExtensionOfItsType) {
  struct Case {
    const char* typed;
    const char* chosen;
  } cases[] = {{"Таблица1", "Таблица1.tbl"},
               {"Таблица1.tbl", "Таблица1.tbl"},
               {"Отчет.2024", "Отчет.2024.tbl"},
               {"Таблица1.txt", "Таблица1.txt.tbl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool typed = false;
    int tries = 0;
    std::function<void()> type = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!name) {
        if (++tries < 250) QTimer::singleShot(20, type);
        return;
      }
      name->setText(ToQt(c.typed));
      typed = true;
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    };
    QTimer::singleShot(20, type);
    std::string path = tree("Таблица.tbl");
    ASSERT_TRUE(Ui().ChooseSaveFile("Выбор файла для записи", "Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*", path,
                                    ".tbl"));
    EXPECT_TRUE(typed);
    EXPECT_EQ(path, tree(c.chosen));
  }
}

// Qt's dialog checks the name as it was typed: when the type's extension makes it the name of
// an existing file, the port asks before that file is replaced, and No goes back to the dialog.
TEST_F(QtPortFileOps, AnExtensionAddedAfterTheDialogStillAsksBeforeReplacing) {
  ASSERT_TRUE(WriteFileAtomic(tree("Отчет.2024.tbl"), "former"));
  struct Step {
    const char* typed;  // typed into the dialog, or nullptr: the button of the question pressed
    QMessageBox::StandardButton press;
  };
  const struct {
    std::vector<Step> steps;
    const char* chosen;
  } cases[] = {
      {{{"Отчет.2024", {}}, {nullptr, QMessageBox::Yes}}, "Отчет.2024.tbl"},
      {{{"Отчет.2024", {}}, {nullptr, QMessageBox::No}, {"Отчет.2025", {}}}, "Отчет.2025.tbl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    size_t next = 0;
    std::vector<std::string> asked, proposed;
    // Each window is answered once it is up; the timer ends with the case.
    QTimer poll;
    int idle = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (next >= c.steps.size()) {
        // A window nobody expected is closed after a while; the case then fails.
        if (auto* extra = qobject_cast<QDialog*>(modal); extra && ++idle > 100) extra->reject();
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* box = qobject_cast<QMessageBox*>(modal);
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      // A name is typed once the dialog shows its folder, as a user sees it: the folder is read in
      // the background, and the file the dialog proposes is selected only when it has been read.
      auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
      const bool folderShown = view && view->model()->rowCount(view->rootIndex()) > 0;
      const Step& step = c.steps[next];
      if (step.typed ? name == nullptr || !folderShown : box == nullptr) return;
      ++next;
      if (step.typed) {
        proposed.push_back(FromQt(name->text()));
        // A name typed into the field with the focus takes the selection off the file the dialog
        // proposed; the window may not have the focus yet, so the selection is taken off here.
        view->selectionModel()->clearSelection();
        name->setText(ToQt(step.typed));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      } else {
        asked.push_back(FromQt(box->text()));
        box->button(step.press)->click();
      }
    });
    poll.start(20);
    std::string path = tree("Таблица.tbl");
    ASSERT_TRUE(Ui().ChooseSaveFile("Выбор файла для записи", "Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*", path,
                                    ".tbl", ReplaceAsk::ByDialog));
    EXPECT_EQ(next, c.steps.size());
    EXPECT_EQ(path, tree(c.chosen));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Отчет.2024.tbl"), std::string::npos) << asked[0];
    // Back in the dialog, the name of the file that would be replaced is proposed.
    if (c.steps.size() > 2) {
      ASSERT_EQ(proposed.size(), 2u);
      EXPECT_EQ(proposed[1], "Отчет.2024.tbl");
    }
  }
  EXPECT_EQ(tree.Read("Отчет.2024.tbl"), "former");
}

// The save dialog's types read as the system's filters name them, each once, Qt taking their
// patterns; the dialog asks before replacing a file only where the caller does not ask itself.
TEST_F(QtPortFileOps, TheSaveDialogNamesItsTypesOnceAndAsksOnlyOnceBeforeReplacing) {
  struct Case {
    const char* filter;
    ReplaceAsk replace;
    QStringList shown;
  } cases[] = {
      {"Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*", ReplaceAsk::ByCaller,
       {QStringLiteral("Табличные файлы (*.tbl)"), QStringLiteral("Все файлы (*.*)")}},
      {"Интернет-файлы (*.htm,*.html)|*.htm; *.html", ReplaceAsk::ByDialog,
       {QStringLiteral("Интернет-файлы (*.htm *.html)")}},
      {"Тексты|*.txt;*.prt", ReplaceAsk::ByDialog, {QStringLiteral("Тексты (*.txt *.prt)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    QStringList filters;
    bool confirms = false, seen = false;
    int tries = 0;
    std::function<void()> look = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        if (++tries < 250) QTimer::singleShot(20, look);
        return;
      }
      filters = dialog->nameFilters();
      confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      seen = true;
      dialog->reject();
    };
    QTimer::singleShot(20, look);
    std::string path = tree("Таблица.tbl");
    EXPECT_FALSE(Ui().ChooseSaveFile("Выбор файла для записи", c.filter, path, ".tbl", c.replace));
    ASSERT_TRUE(seen);
    EXPECT_EQ(filters, c.shown);
    EXPECT_EQ(confirms, c.replace == ReplaceAsk::ByDialog);
  }
}

// The size and date columns of every file dialog are written in the interface language: the
// port's own dialogs and one Qt opens by itself (the print dialog's "print to file").
TEST_F(QtPortFileOps, FileDialogsWriteSizesAndDatesInTheInterfaceLanguage) {
  tree.Write("note.txt", std::string(12, 'x'));
  tree.Write("report.txt", std::string(2048, 'x'));
  const auto when = QDateTime(QDate(2026, 12, 14), QTime(5, 2));
  for (const char* name : {"note.txt", "report.txt"}) {
    QFile f(ToQt(tree(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  // The texts of a dialog's rows once its folder is read: name -> (size, date).
  using Cells = std::map<std::string, std::pair<std::string, std::string>>;
  const auto cellsOf = [](QFileDialog* dialog, Cells& cells) {
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!view || view->model()->rowCount(view->rootIndex()) < 2) return false;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
      cells[FromQt(name.data().toString())] = {FromQt(FileDialogCellText(*dialog, name.siblingAtColumn(1))),
                                               FromQt(FileDialogCellText(*dialog, name.siblingAtColumn(3)))};
    }
    return true;
  };
  const struct {
    const char* lang;
    Cells cells;
  } cases[] = {
      {"RU", {{"note.txt", {"12 байт", "14.12.2026 05:02"}}, {"report.txt", {"2,0 кБ", "14.12.2026 05:02"}}}},
      {"EN", {{"note.txt", {"12 bytes", "12/14/26 5:02 AM"}}, {"report.txt", {"2.0 kB", "12/14/26 5:02 AM"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    InterfaceLang = c.lang;
    ApplyQtLanguage();
    // Through the port.
    Cells cells;
    int tries = 0;
    std::function<void()> check = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!cellsOf(dialog, cells) && ++tries < 250) {
        QTimer::singleShot(20, check);
        return;
      }
      if (dialog) dialog->reject();
    };
    QTimer::singleShot(20, check);
    std::string path = tree("note.txt");
    EXPECT_FALSE(Ui().ChooseOpenFile("Выбор файла", "Все файлы (*.*)|*.*", path));
    EXPECT_EQ(cells, c.cells);
    // A file dialog Qt makes by itself while the port is in force.
    QFileDialog plain(nullptr, QString(), ToQt(tree("")));
    plain.setOption(QFileDialog::DontUseNativeDialog);
    plain.show();
    Cells own;
    for (int i = 0; i < 250 && !cellsOf(&plain, own); ++i) QTest::qWait(20);
    EXPECT_EQ(own, c.cells);
  }
  InterfaceLang = "RU";
  ApplyQtLanguage();
}

}  // namespace

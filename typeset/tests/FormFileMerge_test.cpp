// The PDF merge window: [FileMerge] read into the grid and written back when it is freed, the
// file choices and row buttons, and a merge through Ghostscript that reports its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"
#include "foundation/testing/BoundByModes.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "support/PdfReaders.h"
#include "typeset/FormFileMerge.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Column(const QTableWidget* grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid->rowCount(); ++row) cells.push_back(grid->item(row, column) ? FromQt(grid->item(row, column)->text()) : "");
  return cells;
}

// Waits for the window's merge to end and its end to be reported.
void WaitForTheEnd(const TFormFileMerge* w) {
  ASSERT_NE(w->Merge(), nullptr);
  w->Merge()->waitForFinished(60000);
  EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Running(); }, 60000));
}

// A stand-in for the program that counts pages, first on the PATH while it lives: it never ends
// by itself, and writes its process number to pidFile when one is given.
class SlowPageCount {
 public:
  SlowPageCount(const std::string& bin, const std::string& pidFile) {
    fs::create_directories(ToFsPath(bin));
    std::string script = "#!/bin/sh\n";
    if (!pidFile.empty()) script += "echo $$ > '" + ToFsPath(pidFile).string() + "'\n";
    script += "exec sleep 120\n";
    EXPECT_TRUE(WriteFileAtomic(bin + "pdfinfo", script));
    fs::permissions(ToFsPath(bin + "pdfinfo"), fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    path_ = std::make_unique<ScopedEnv>("PATH", ToFsPath(bin).string() + ":" + (path ? path : ""));
  }

 private:
  std::unique_ptr<ScopedEnv> path_;
};

// The process number a stand-in wrote to pidFile as its first line, waited for (echo writes it
// with its line end at once); empty when it never came.
std::string StandInPid(const std::string& pidFile) {
  std::string pid;
  if (!QTest::qWaitFor([&] { return ReadWholeFile(pidFile, pid) && pid.ends_with('\n'); }, 60000)) return {};
  return Trim(pid);
}

class FormFileMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "merge docs/";
    fs::remove_all(ToFsPath(dir));
    fs::create_directories(ToFsPath(dir));
    TestUi().Clear();
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.EraseSection("FileMerge");
    ini.WriteInteger("FileMerge", "FileCount", 4);
    ini.WriteString("FileMerge", "InpDir", dir);
    ini.WriteString("FileMerge", "Opf0", "all.pdf");
    ini.WriteString("FileMerge", "Opf1", "первая часть.pdf");
    ini.WriteString("FileMerge", "Opf2", "b.pdf");
  }
  void TearDown() override { FreeFormFileMerge(); }
  std::string dir;
};

TEST_F(FormFileMergeTest, ListFromSettingsEditedAndWrittenBack) {
  TFormFileMerge* w = GetFormFileMerge();
  EXPECT_EQ(FromQt(w->windowTitle()), "Объединение PDF фaйлов заданного списка");
  EXPECT_EQ(FromQt(w->edInpdir->text()), dir);
  EXPECT_EQ(FromQt(w->edOutfile->text()), "all.pdf");
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", ""}));
  EXPECT_EQ(Column(w->sgTab, 0), (std::vector<std::string>{"1", "2", ""}));

  // A file chosen in the open dialog goes to the end, then into the row with the cursor.
  TestUi().files.push_back(dir + "c.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", "c.pdf", ""}));
  w->cmbRegim->setCurrentIndex(1);
  w->sgTab->setCurrentCell(1, 1);
  TestUi().files.push_back(dir + "d.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "d.pdf", "c.pdf", ""}));
  QTest::mouseClick(w->bbInsert, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "", "d.pdf", "c.pdf", ""}));
  QTest::mouseClick(w->bbDelet, Qt::LeftButton);
  w->sgTab->setCurrentCell(2, 1);
  QTest::mouseClick(w->bbRow, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "d.pdf", "", ""}));

  // Without a folder the choice is refused.
  QTest::mouseClick(w->bbDir, Qt::LeftButton);
  QTest::mouseClick(w->bbSelOutfile, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Каталог не задан"});

  FreeFormFileMerge();
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadInteger("FileMerge", "FileCount", 0), 5);
  EXPECT_EQ(ini.ReadString("FileMerge", "InpDir", "?"), "");
  EXPECT_EQ(ini.ReadString("FileMerge", "Opf2", "?"), "d.pdf");
}

// Names typed into the list one after the other, each ended with Enter: each goes into a row of
// its own (the cursor goes on to the empty row the last name opened), none is typed over.
TEST_F(FormFileMergeTest, NamesTypedIntoTheListEachEndedWithEnterTakeARowEach) {
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->sgTab->setFocus();
  w->sgTab->setCurrentCell(2, 1);
  // The cell's editor, while a name is being typed.
  const auto editing = [w] {
    for (const QLineEdit* e : w->sgTab->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return true;
    return false;
  };
  const auto typed = [editing](const QString& name) {
    for (const QChar c : name) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The name is taken once the editor has closed.
    return QTest::qWaitFor([editing] { return !editing(); });
  };
  ASSERT_TRUE(typed(QStringLiteral("c.pdf")));
  ASSERT_TRUE(typed(QStringLiteral("d.pdf")));
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", "c.pdf", "d.pdf", ""}));
  EXPECT_EQ(Column(w->sgTab, 0), (std::vector<std::string>{"1", "2", "3", "4", ""}));
  EXPECT_EQ(w->sgTab->currentRow(), 4);
  // Enter on a name of the list, edited or not, goes on into the empty row at the end, where the
  // next name is typed: the name kept, the row below never typed over.
  w->sgTab->setCurrentCell(0, 1);
  QTest::keyClick(w->sgTab, Qt::Key_F2);
  ASSERT_TRUE(editing());
  ASSERT_TRUE(typed(QString()));
  EXPECT_EQ(Column(w->sgTab, 1).front(), "первая часть.pdf");
  EXPECT_EQ(w->sgTab->currentRow(), 4);
  w->sgTab->setCurrentCell(1, 1);
  QTest::keyClick(w->sgTab, Qt::Key_Return);
  EXPECT_EQ(w->sgTab->currentRow(), 4);
  ASSERT_TRUE(typed(QStringLiteral("e.pdf")));
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", ""}));
}

// A name typed after a click on a row's number goes into that row's name: a digit never takes
// the list to the row whose number begins with it.
TEST_F(FormFileMergeTest, ANameTypedOverARowsNumberGoesIntoThatRow) {
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const QRect number = w->sgTab->visualRect(w->sgTab->model()->index(1, 0));
  QTest::mouseClick(w->sgTab->viewport(), Qt::LeftButton, {}, number.center());
  TypeAtFocus("1.pdf");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([w] { return Column(w->sgTab, 1).at(1) == "1.pdf"; }));
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "1.pdf", ""}));
}

// Names copied as lines and pasted into the empty row at the end (Ctrl+V in its cell): each takes
// a row of its own in their order, the first one too; "Объединить" then merges every one of them.
TEST_F(FormFileMergeTest, NamesPastedAsLinesTakeARowEachTheFirstToo) {
  MakeTestPdf(dir + "первая часть.pdf", 1);
  MakeTestPdf(dir + "b.pdf", 1);
  MakeTestPdf(dir + "p1.pdf", 2);
  MakeTestPdf(dir + "p2.pdf", 3);
  MakeTestPdf(dir + "p3.pdf", 4);
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QGuiApplication::clipboard()->setText(QStringLiteral("p3.pdf\np1.pdf\np2.pdf\n"));
  const QRect last = w->sgTab->visualRect(w->sgTab->model()->index(2, 1));
  QTest::mouseClick(w->sgTab->viewport(), Qt::LeftButton, {}, last.center());
  QTest::keyClick(w->sgTab, Qt::Key_F2);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Column(w->sgTab, 1),
            (std::vector<std::string>{"первая часть.pdf", "b.pdf", "p3.pdf", "p1.pdf", "p2.pdf", ""}));
  EXPECT_EQ(w->List().Rows, (std::vector<std::string>{"первая часть.pdf", "b.pdf", "p3.pdf", "p1.pdf", "p2.pdf", ""}));
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "11");
}

TEST_F(FormFileMergeTest, MergeReportsItsEnd) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  TFormFileMerge* w = GetFormFileMerge();
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: all.pdf");
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "5");
  EXPECT_TRUE(TestUi().Texts("message").empty());

  // A listed file that is not there is left out and named; the others are merged (over the
  // output of the first merge, which the user lets them replace).
  TestUi().files.push_back(dir + "missing.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Объединение PDF файлов неполное:\r\nПропущен файл: missing.pdf (нет такого файла)\r\n"
                                     "Файл выхода содержит остальные файлы, страниц: 5"});

  // An output that cannot be written (its folder is not there): refused before Ghostscript starts,
  // with why.
  TestUi().Clear();
  w->edOutfile->selectAll();
  QTest::keyClicks(w->edOutfile, QStringLiteral("no folder/all.pdf"));
  ASSERT_EQ(w->List().OutFile, "no folder/all.pdf");
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(w->Merge(), nullptr);
  EXPECT_FALSE(w->Running());
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл выхода не записан: " + dir + "no folder/all.pdf\r\nПапка не найдена"});
}

// The text of each page of a PDF as pdftotext reads it, trimmed.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string text = ProgramOutput(QStringLiteral("pdftotext"), {QString::fromStdString(ToFsPath(pdf).string()), QStringLiteral("-")});
  size_t from = 0;
  for (size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1) pages.push_back(Trim(text.substr(from, ff - from)));
  return pages;
}

// A text file renamed ".pdf" among the inputs, first, between or last: it is left out and named
// with a plain reason, the other files are merged in their order (the first file's two pages,
// then the second's three, no blank page of the text file), and the warning gives the pages of
// the output.
TEST_F(FormFileMergeTest, AnInputThatIsNoPdfIsLeftOutAndTheOthersMerged) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  ASSERT_TRUE(WriteFileAtomic(dir + "fake.pdf", "Just a text file\r\nwith a second line\r\n"));
  const std::vector<std::vector<std::string>> lists = {
      {"первая часть.pdf", "fake.pdf", "b.pdf"},
      {"fake.pdf", "первая часть.pdf", "b.pdf"},
      {"первая часть.pdf", "b.pdf", "fake.pdf"},
  };
  TFormFileMerge* w = GetFormFileMerge();
  for (const auto& names : lists) {
    SCOPED_TRACE(names.front() + ", " + names[1]);
    TestUi().Clear();
    QTest::mouseClick(w->bbClearTabl, Qt::LeftButton);
    for (const std::string& name : names) {
      TestUi().files.push_back(dir + name);
      QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
    }
    // The output of the list before is replaced.
    if (FileExists(dir + "all.pdf")) TestUi().answers.push_back(UiAnswer::Yes);
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
    WaitForTheEnd(w);
    std::vector<UiRecord> shown;
    for (const UiRecord& r : TestUi().records)
      if (r.what == "message") shown.push_back(r);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, static_cast<int>(MsgKind::Warning));
    EXPECT_EQ(shown[0].text,
              "Объединение PDF файлов неполное:\r\nПропущен файл: fake.pdf (не является файлом PDF)\r\n"
              "Файл выхода содержит остальные файлы, страниц: 5");
    const std::string out = ToFsPath(dir + "all.pdf").string();
    std::string check;
    EXPECT_EQ(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), QString::fromStdString(out)}, check), 0) << check;
    EXPECT_EQ(PdfInfo(out, "Pages"), "5");
    EXPECT_EQ(PageTexts(dir + "all.pdf"), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
  }
}

// Esc while the merge's pages are counted (a counting program that does not end stands in for
// a large file): the window says the count was stopped; the next merge starts and ends as usual.
TEST_F(FormFileMergeTest, EscStopsTheCountAfterTheMerge) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 1);
  TFormFileMerge* w = GetFormFileMerge();
  {
    const SlowPageCount slow(ProgramDir() + "slow bin/", "");
    TestUi().escAfter = 3;
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
    WaitForTheEnd(w);
  }
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Ошибка объединения PDF файлов:\r\nПроверка числа страниц прервана по Esc"});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "3");

  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: all.pdf");
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
}

// The names of a folder's entries, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(ToFsPath(folder))) {
    std::string name;
    EXPECT_TRUE(FromFsPath(e.path().filename(), name));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A stand-in for Ghostscript, the program folder's own "GSFILES/gs", as for a long merge of two
// files of some hundred pages: it writes the start of its output, tells its process number in
// pidFile and then works on without end.
void InstallSlowGhostscript(const std::string& pidFile) {
  const std::string gs = ProgramFile("GSFILES/gs");
  fs::create_directories(ToFsPath(ProgramFile("GSFILES")));
  ASSERT_TRUE(WriteFileAtomic(gs, "#!/bin/sh\n"
                                  "for a; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; done\n"
                                  "printf '%%PDF-1.4\\n%% the first pages\\n' > \"$out\"\n"
                                  "echo $$ > '" + ToFsPath(pidFile).string() + "'\n"
                                  "exec sleep 120\n"));
  fs::permissions(ToFsPath(gs), fs::perms::owner_all);
}

// The two listed files and an older output of seven pages, as a long merge finds them: the
// output's bytes and the folder's names before the merge.
struct TOldOutput {
  std::string bytes;
  std::vector<std::string> folder;
};
TOldOutput ListedFilesAndAnOldOutput(const std::string& dir) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  MakeTestPdf(dir + "all.pdf", 7);
  TOldOutput old;
  EXPECT_TRUE(ReadWholeFile(dir + "all.pdf", old.bytes));
  old.folder = FolderNames(dir);
  return old;
}

// A merge stopped: nothing left of it in the folder, the old output as it was.
void ExpectTheOldOutputKept(const std::string& dir, const TOldOutput& old) {
  EXPECT_EQ(FolderNames(dir), old.folder);
  std::string now;
  ASSERT_TRUE(ReadWholeFile(dir + "all.pdf", now));
  EXPECT_TRUE(now == old.bytes);
}

// A long merge, as of two files of some hundred pages: a stand-in for Ghostscript (the program
// folder's own "GSFILES/gs") that writes the start of its output, tells its process number and
// then works on without end. The merge asks before it replaces the output that is there; while
// it runs, "Объединить" is refused with a message and the list stays; Esc ends Ghostscript,
// removes what it wrote and says so, the old output left as it was; the window stays, and the
// next merge, by Ghostscript itself, replaces the output with the files' pages. The answer
// "Нет" to the question starts nothing.
TEST_F(FormFileMergeTest, EscEndsTheMergeAndTheOldOutputStays) {
  const TOldOutput old = ListedFilesAndAnOldOutput(dir);
  const std::string gs = ProgramFile("GSFILES/gs");
  const std::string pidFile = ProgramDir() + "gs.pid";
  InstallSlowGhostscript(pidFile);
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

  // "Нет": nothing starts, nothing is written.
  TestUi().answers.push_back(UiAnswer::No);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Файл " + ShortenPath(dir + "all.pdf", 50) + "\r\nуже существует. Заменить его?"});
  EXPECT_EQ(w->Merge(), nullptr);
  EXPECT_FALSE(w->Running());
  EXPECT_FALSE(fs::exists(ToFsPath(pidFile)));

  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  const std::string pid = StandInPid(pidFile);
  ASSERT_FALSE(pid.empty()) << "Ghostscript's stand-in never started";
  // It writes beside the output, not over it.
  EXPECT_EQ(FolderNames(dir).size(), old.folder.size() + 1);
  std::string now;
  ASSERT_TRUE(ReadWholeFile(dir + "all.pdf", now));
  EXPECT_TRUE(now == old.bytes);

  // A second merge while it runs: refused, said so, the list as it was.
  TestUi().files.push_back(dir + "b.pdf");
  QTest::mouseClick(w->bbClearTabl, Qt::LeftButton);
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Объединение не начато: идет объединение PDF файлов в файл all.pdf\r\n"
                                     "Дождитесь его конца или прервите его клавишей Esc"});
  EXPECT_TRUE(w->Running());
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"b.pdf", ""}));

  // Esc: Ghostscript ended, its output gone, the old file as it was, and the window says so.
  TestUi().Clear();
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Running());
  EXPECT_EQ(w->Merge(), nullptr);
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << pid;
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Объединение PDF файлов прервано по Esc\r\nФайл выхода не записан: all.pdf\r\n"
                                     "(прежний файл оставлен без изменений)"});
  ExpectTheOldOutputKept(dir, old);

  // Ghostscript itself: the output replaced by the list's file.
  fs::remove(ToFsPath(gs));
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: all.pdf");
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "3");
  EXPECT_EQ(FolderNames(dir), old.folder);
}

// The output in a folder that takes no new file (mode 0555), over the user's file that may be
// written: Ghostscript writes a work file elsewhere, and Esc while it runs leaves the user's file
// as it was, which the box says truly. A file the user may not write (mode 0444) is refused
// before the question, naming it, and nothing starts. The user is an ordinary one: the modes bind
// the test.
TEST_F(FormFileMergeTest, TheOutputTakesThePrintsPathThroughAFolderThatTakesNoNewFile) {
  const TOldOutput old = ListedFilesAndAnOldOutput(dir);
  const std::string pidFile = ProgramDir() + "gs.pid";
  InstallSlowGhostscript(pidFile);
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_EQ(::chmod(ToFsPath(dir).c_str(), 0555), 0);
  {
    BoundByModes bound;
    ASSERT_TRUE(TakesNoNewFile(ToFsPath(dir))) << "a folder of mode 0555 takes new files here: no test of one that does not";
    TestUi().answers.push_back(UiAnswer::Yes);
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
    const std::string pid = StandInPid(pidFile);
    ASSERT_FALSE(pid.empty()) << "Ghostscript's stand-in never started";
    std::string now;
    ASSERT_TRUE(ReadWholeFile(dir + "all.pdf", now));
    EXPECT_TRUE(now == old.bytes) << "Ghostscript writes straight onto the user's file";
    TestUi().Clear();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(TestUi().Texts("message"),
              std::vector<std::string>{"Объединение PDF файлов прервано по Esc\r\nФайл выхода не записан: all.pdf\r\n"
                                       "(прежний файл оставлен без изменений)"});
  }
  ::chmod(ToFsPath(dir).c_str(), 0755);
  ExpectTheOldOutputKept(dir, old);

  // Mode 0444: refused before any question, nothing started.
  ASSERT_EQ(::chmod(ToFsPath(dir + "all.pdf").c_str(), 0444), 0);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  {
    BoundByModes bound;
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
  }
  EXPECT_EQ(w->Merge(), nullptr);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл выхода не записан: " + dir + "all.pdf\r\nНет прав на запись"});
  ::chmod(ToFsPath(dir + "all.pdf").c_str(), 0644);
  ExpectTheOldOutputKept(dir, old);
}

// The window closed by its close box, or left with "Выйти", while Ghostscript runs: the merge is
// ended as by Esc, its work file gone and the old output as it was, and the box says that the
// merge was stopped, not that Esc stopped it.
TEST_F(FormFileMergeTest, LeavingTheWindowStopsTheMergeAndSaysSo) {
  const TOldOutput old = ListedFilesAndAnOldOutput(dir);
  TFormFileMerge* w = GetFormFileMerge();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"the close box", [w] { w->close(); }},
      {"\"Выйти\"", [w] { QTest::mouseClick(w->bbCancel, Qt::LeftButton); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const std::string pidFile = ProgramDir() + "gs.pid";
    fs::remove(ToFsPath(pidFile));
    InstallSlowGhostscript(pidFile);
    TestUi().Clear();
    TestUi().answers.push_back(UiAnswer::Yes);
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
    const std::string pid = StandInPid(pidFile);
    ASSERT_FALSE(pid.empty()) << "Ghostscript's stand-in never started";
    way.leave();
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(w->Merge(), nullptr);
    EXPECT_FALSE(fs::exists("/proc/" + pid)) << pid;
    EXPECT_EQ(TestUi().Texts("message"),
              std::vector<std::string>{"Объединение PDF файлов прервано\r\nФайл выхода не записан: all.pdf\r\n"
                                       "(прежний файл оставлен без изменений)"});
    ExpectTheOldOutputKept(dir, old);
  }
}

// An output that is one of the listed files: the question says so before it is replaced; "Нет"
// starts nothing, "Да" merges the files, the output's own old pages among them, into it.
TEST_F(FormFileMergeTest, AnOutputThatIsOneOfTheMergedFilesIsNamedSoInTheQuestion) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  TFormFileMerge* w = GetFormFileMerge();
  w->edOutfile->selectAll();
  QTest::keyClicks(w->edOutfile, QStringLiteral("b.pdf"));
  ASSERT_EQ(w->List().OutFile, "b.pdf");
  const std::vector<std::string> question{"Файл " + ShortenPath(dir + "b.pdf", 50) +
                                          "\r\nуже существует и является одним из объединяемых файлов. Заменить его?"};
  TestUi().answers.push_back(UiAnswer::No);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), question);
  EXPECT_EQ(w->Merge(), nullptr);
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "b.pdf").string(), "Pages"), "3");

  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), question);
  WaitForTheEnd(w);
  EXPECT_TRUE(TestUi().Texts("message").empty()) << TestUi().Texts("message").front();
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "b.pdf").string(), "Pages"), "5");
  EXPECT_EQ(PageTexts(dir + "b.pdf"), (std::vector<std::string>{"1", "2", "1", "2", "3"}));

  // An output of another name keeps the plain question.
  TestUi().Clear();
  w->edOutfile->selectAll();
  QTest::keyClicks(w->edOutfile, QStringLiteral("all.pdf"));
  MakeTestPdf(dir + "all.pdf", 1);
  TestUi().answers.push_back(UiAnswer::No);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"),
            std::vector<std::string>{"Файл " + ShortenPath(dir + "all.pdf", 50) + "\r\nуже существует. Заменить его?"});
}

// "Выбрать" of the output is a save dialog: a new name gets ".pdf"; a file of the input folder
// is kept by its name, one of another folder by its full path, and the merge, its page count and
// "Файл выхода" all use it there.
TEST_F(FormFileMergeTest, OutputIsChosenInASaveDialogAndUsedWhereItIs) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  const std::string other = ProgramDir() + "merged docs/";
  fs::create_directories(ToFsPath(other));
  std::vector<std::string> opened;
  const std::function<bool(const std::string&)> desktop = MergeOpenFile;
  MergeOpenFile = [&opened](const std::string& path) {
    opened.push_back(path);
    return true;
  };
  TFormFileMerge* w = GetFormFileMerge();
  TestUi().files.push_back(dir + "новый");
  QTest::mouseClick(w->bbSelOutfile, Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edOutfile->text()), "новый.pdf");
  TestUi().files.push_back(other + "итог");
  QTest::mouseClick(w->bbSelOutfile, Qt::LeftButton);
  EXPECT_EQ(FromQt(w->edOutfile->text()), other + "итог.pdf");
  // Each dialog started at the output named before it.
  EXPECT_EQ(TestUi().Texts("save"), (std::vector<std::string>{dir + "all.pdf", dir + "новый.pdf"}));
  EXPECT_TRUE(TestUi().Texts("open").empty());

  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  WaitForTheEnd(w);
  EXPECT_TRUE(TestUi().Texts("message").empty()) << TestUi().Texts("message").front();
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: " + other + "итог.pdf");
  EXPECT_EQ(PdfInfo(other + "итог.pdf", "Pages"), "5");
  QTest::mouseClick(w->bbOutFile, Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<std::string>{other + "итог.pdf"});
  EXPECT_TRUE(TestUi().Texts("message").empty()) << TestUi().Texts("message").front();
  MergeOpenFile = desktop;
}

// A port whose next Esc check first runs a hook: the window events such a check lets through.
class HookedEscPort : public QueuedUiPort {
 public:
  std::function<void()> hook;
  bool EscPressed() override {
    if (hook) std::exchange(hook, nullptr)();
    return QueuedUiPort::EscPressed();
  }
};

// The program ends, freeing the window, while the merge's pages are counted: the merge's process
// is not freed under its own end signal, the count stops although no Esc came, and nothing is
// reported to the window that is gone.
TEST_F(FormFileMergeTest, TheWindowFreedDuringTheCount) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 1);
  auto queued = SetUiPort(std::make_unique<HookedEscPort>());
  auto& port = dynamic_cast<HookedEscPort&>(Ui());
  const std::string pidFile = ProgramDir() + "counting.pid";
  const SlowPageCount slow(ProgramDir() + "slow bin/", pidFile);
  TFormFileMerge* w = GetFormFileMerge();
  bool freed = false, signalDone = false, freedInSignal = false;
  std::string pid;
  port.hook = [&freed, &pid, &pidFile] {
    // The counting program has been started, but on a loaded machine it may not have run its
    // first line yet: the window goes once it has told its number, so the program it is to end
    // is known.
    pid = StandInPid(pidFile);
    FreeFormFileMerge();
    freed = true;
  };
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  ASSERT_NE(w->Merge(), nullptr);
  // Connected after the merge's own handler: its call ends the signal's delivery.
  QObject::connect(w->Merge(), &QProcess::finished, [&signalDone] { signalDone = true; });
  QObject::connect(w->Merge(), &QObject::destroyed, [&] { freedInSignal = !signalDone; });
  EXPECT_TRUE(QTest::qWaitFor([&freed] { return freed; }, 60000));
  EXPECT_EQ(FormFileMerge, nullptr);
  EXPECT_FALSE(freedInSignal);
  EXPECT_TRUE(port.Texts("message").empty()) << port.Texts("message").front();
  // The counting program was ended when the merge was given up.
  ASSERT_FALSE(pid.empty()) << "the counting program never wrote its process number";
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << pid;
  SetUiPort(std::move(queued));
}

}  // namespace

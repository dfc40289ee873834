// The editor window's file changed on the disk under it, offscreen with real keys: another
// program touches, appends to, rewrites or cuts short the file after a save, or a run of the
// program itself replaces it. The text on the screen stays whole and saveable (over the file
// after a question that says what changed, the file as it was kept in the trash; under another
// name always), a text kept at the program's end holds it whole under the file's own name, and
// a file cut short shows the text the editor holds with what it can no longer read marked.
// Small blocks of the block cache make a file of some kilobytes a large one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnsavedWork.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"

namespace fs = std::filesystem;

namespace {

std::string Disk(const std::string& path) {
  std::ifstream in(ToFsPath(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Numbered lines "строка 00001\r\n", 14 bytes each.
std::string Lines(int from, int count) {
  std::string text;
  char line[32];
  for (int n = from; n < from + count; ++n) {
    std::snprintf(line, sizeof line, "%05d\r\n", n);
    text += "строка " + std::string(line);
  }
  return text;
}

// Another program's work on a file (a shell command, the file's name in $F).
void OtherProgram(const std::string& path, const std::string& command) {
  QProcess sh;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("F"), ToQt(path));
  sh.setProcessEnvironment(env);
  sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), ToQt(command)});
  ASSERT_TRUE(sh.waitForFinished(10000));
  ASSERT_EQ(sh.exitCode(), 0) << command;
}

// The file of that name in the desktop's trash of the test.
std::string Trashed(const std::string& name) {
  return FromQt(qEnvironmentVariable("XDG_DATA_HOME")) + "/Trash/files/" + name;
}

class EditorOutsideChange : public EditorWindowTest {
 protected:
  void SetUp() override {
    // 16 blocks of 256 bytes are the most a file kept whole by the text may have: the files
    // here are ten times that.
    SetBlockCacheSize(256, 8);
    EditorWindowTest::SetUp();
  }
  void TearDown() override {
    EditorWindowTest::TearDown();
    SetBlockCacheSize(1 << 16, 128);
  }
  std::string Open(const std::string& name, const std::string& bytes) {
    const std::string path = ProgramFile(name);
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    TestUi().files.push_back(path + "\n");
    w->Action("aOpen")->trigger();
    Settle();
    return CanonicalFilePath(path);
  }
  // The window's work after a key (the index pass, the reading of a saved file for its sums, a
  // change met after a drawing) done, as a person's pause gives it.
  void Settle() {
    for (int i = 0; i < 200 && !StrucRec.Pieces.Indexed(); ++i) QTest::qWait(5);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w->pbInfo, key, mods);
    Settle();
  }
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  std::vector<std::string> Asked() const { return TestUi().Texts("ask"); }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
};

// After a save, another program touches the file or appends to it: the text stays whole. The
// save over the file asks, saying what changed ("Да" writes the text, the appended file going to
// the trash; "Нет" saves under another name, which the window takes), the close's "Отмена" on
// that question keeps the file open, and a text kept at the program's end is the text on the
// screen under the file's own name.
TEST_F(EditorOutsideChange, AfterASaveATouchOrAnAppendLeavesTheTextWholeAndSaveable) {
  const std::string body = Lines(1, 300);
  struct Case {
    const char* what;
    const char* command;
    std::string said;
  };
  const Case cases[] = {
      {"touch", "touch -d '+1 hour' \"$F\"",
       "тронут другой программой: его байты прежние, изменено только время записи"},
      {"append", "printf 'their line\\r\\n' >> \"$F\"", "дополнен другой программой: после текста добавлено байт: 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.what) + ".txt";
    const std::string path = Open(name, body);
    Press(Qt::Key_A);
    Press(Qt::Key_F2);
    ASSERT_EQ(Disk(path), "a" + body);
    Press(Qt::Key_B);
    const std::string mine = "ab" + body;
    OtherProgram(path, c.command);
    const std::string theirs = Disk(path);
    TestUi().Clear();

    // The program's end keeps the text on the screen, whole, beside the file under its own name.
    KeepUnsavedWork();
    const std::string recovered = ProgramFile(std::string(c.what) + ".recovered.txt");
    EXPECT_EQ(Disk(recovered), mine);
    std::error_code ec;
    fs::remove(ToFsPath(recovered), ec);

    // The close's "Отмена" on the question about the changed file: nothing is written, the file
    // stays open, no name is asked.
    const int open = OpenFileCount;
    {
      ModalDriver modal;
      TestUi().answers.push_back(UiAnswer::Yes);
      TestUi().answers.push_back(UiAnswer::Cancel);
      w->hmClseClick();
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    const std::string question = "Файл " + ShortenPath(path, 50) + "\r\n" + c.said + ".\r\n" +
                                 "Записать поверх него текст, который в редакторе?\r\n" +
                                 (std::string(c.what) == "touch" ? "" : "Нынешний файл будет перенесен в корзину.\r\n") +
                                 "Нет - сохранить текст под другим именем.";
    ASSERT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Asked()[1], question);
    EXPECT_TRUE(TestUi().Texts("input").empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(OpenFileCount, open);
    EXPECT_EQ(Text(), mine);
    EXPECT_EQ(Disk(path), theirs);

    if (std::string(c.what) == "touch") {
      // "Да": the text over the file.
      TestUi().Clear();
      TestUi().answers.push_back(UiAnswer::Yes);
      Press(Qt::Key_F2);
      EXPECT_EQ(Asked(), std::vector<std::string>{question});
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Disk(path), mine);
      EXPECT_FALSE(StrucRec.Modified);
      // Saved, the file is the text's again: the next save asks nothing.
      Press(Qt::Key_C);
      TestUi().Clear();
      Press(Qt::Key_F2);
      EXPECT_TRUE(Asked().empty());
      EXPECT_EQ(Disk(path), "abc" + body);
    } else {
      // "Нет": under another name, which the window takes; the appended file stays as it is.
      const std::string other = ProgramFile("other-" + name);
      TestUi().Clear();
      TestUi().answers.push_back(UiAnswer::No);
      TestUi().files.push_back(other);
      Press(Qt::Key_F2);
      EXPECT_EQ(Disk(other), mine);
      EXPECT_EQ(Disk(path), theirs);
      EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(other));
      EXPECT_FALSE(StrucRec.Modified);
      // Back on the appended file with new typing: "Да" writes over it, the appended file kept in
      // the trash.
      const std::string again = Open(name, body);
      Press(Qt::Key_D);
      OtherProgram(again, c.command);
      const std::string appended = Disk(again);
      TestUi().Clear();
      TestUi().answers.push_back(UiAnswer::Yes);
      Press(Qt::Key_F2);
      EXPECT_EQ(Disk(again), "d" + body);
      EXPECT_EQ(Disk(Trashed(name)), appended);
      EXPECT_FALSE(StrucRec.Modified);
    }
  }
}

// After a failed save the close asks for a name; a save there that fails too (a full disk) asks
// again, and once the user gives up the file keeps its own name: the text kept at the program's
// end bears it, not a name typed into the failed question.
TEST_F(EditorOutsideChange, ATextKeptAfterAFailedSaveBearsTheFilesOwnName) {
  const std::string path = Open("own.txt", Lines(1, 10));
  Press(Qt::Key_X);
  {
    const FileSizeLimit full(16);
    ModalDriver modal;
    TestUi().answers.push_back(UiAnswer::Yes);
    TestUi().inputs.push_back(std::string("typed.txt"));
    TestUi().inputs.push_back(std::nullopt);
    w->hmClseClick();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(TestUi().Texts("input").size(), 2u);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(StrucRec.FileName, path);
  TestUi().Clear();
  KeepUnsavedWork();
  EXPECT_EQ(Disk(ProgramFile("own.recovered.txt")), "x" + Lines(1, 10));
  EXPECT_FALSE(fs::exists(ToFsPath(ProgramFile("typed.recovered.txt"))));
}

// The program itself replaces the open file (a run's output over it after "Да", a list
// operation's "Переписать"): the text keeps the typed edits, and the save says that the file was
// replaced and asks, never advising a step that drops them; "Да" writes the text, the new file
// kept in the trash.
TEST_F(EditorOutsideChange, TheProgramsOwnReplacementIsAskedAboutAndTheNewFileKeptInTheTrash) {
  const std::string body = Lines(1, 300), result = "результат прогона\r\n";
  const std::string source = ProgramFile("result.txt");
  ASSERT_TRUE(WriteFileAtomic(source, result));
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> replace;
  };
  const Case cases[] = {
      {"a run's output", [&](const std::string& path) { return WriteFileAtomic(path, result); }},
      {"a list's copy", [&](const std::string& path) {
         std::error_code ec;
         return CopyFileSafely(ToFsPath(source), ToFsPath(path), ec);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.what).substr(2, 3) + ".txt";
    const std::string path = Open(name, body);
    Press(Qt::Key_Z);
    // The door's writer tells the editor of the file it replaced.
    ASSERT_TRUE(c.replace(path));
    EXPECT_TRUE(StrucRec.Modified);
    TestUi().Clear();
    Press(Qt::Key_F2);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0], "Файл " + ShortenPath(path, 50) + "\r\nзаменен на диске новым файлом (байт: 19).\r\n" +
                              "Записать поверх него текст, который в редакторе?\r\n" +
                              "Нынешний файл будет перенесен в корзину.\r\nНет - сохранить текст под другим именем.");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Disk(path), result);
    TestUi().Clear();
    TestUi().answers.push_back(UiAnswer::Yes);
    Press(Qt::Key_F2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Disk(path), "z" + body);
    EXPECT_EQ(Disk(Trashed(name)), result);
    EXPECT_FALSE(StrucRec.Modified);
  }
}

// Another program cuts the open file short in place: once the view reaches what is gone, the
// editor says that the file shrank under it and shows the text it holds, the stretch it can no
// longer read marked by a line of its own; every line number names a line of that text, and the
// text saves under another name as it is shown. A step back meets the loss again.
TEST_F(EditorOutsideChange, AFileCutShortUnderTheEditorShowsTheTextItHoldsWithTheLossMarked) {
  const std::string body = Lines(1, 300);  // 4200 bytes
  const std::string path = Open("cut.txt", body);
  ASSERT_EQ(StrucRec.LineCount, 300);
  // The blocks the cache held when the change came would be the text's own still: here it holds
  // only those the view reads again (the first ones).
  SetBlockCacheSize(256, 8);
  // Cut within line 150 (which begins at 2086): blocks from 2048 on are not all there any more.
  OtherProgram(path, "truncate -s 2093 \"$F\"");
  TestUi().Clear();
  Press(Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Файл " + ShortenPath(path, 50) +
                               "\r\nукорочен другой программой: было байт 4200, стало 2093; утрачено байт текста: 2152.\r\n"
                               "Чего редактор больше не может прочесть, отмечено в тексте строкой\r\n"
                               "[Korvix: здесь утрачено байт текста: 2152 (...)]");
  // Lines 1 to 146 are whole (147 begins at 2044), then what the text kept of line 147 and the mark.
  const std::string mark = "[Korvix: здесь утрачено байт текста: 2152 (файл укорочен другой программой)]";
  EXPECT_EQ(Text(), Lines(1, 146) + "стро\r\n" + mark + "\r\n");
  EXPECT_EQ(StrucRec.LineCount, 148);
  EXPECT_EQ(StrucRec.Pieces.LineText(146, true), "строка 00146");
  EXPECT_EQ(StrucRec.Pieces.LineText(148, true), mark);
  EXPECT_TRUE(StrucRec.Modified);
  // Met once: the next drawing says nothing more.
  TestUi().Clear();
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(Messages().empty());
  // A step back cannot bring back what the file lost: the stretch is met and marked again, with
  // the view standing at the text's end, where the bytes read over the loss are no long line.
  w->Action("aRet1")->trigger();
  Settle();
  EXPECT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_GT(StrucRec.TopLine, 1);
  EXPECT_GE(StrucRec.TopLine + StrucRec.ViewRows, StrucRec.LineCount);
  EXPECT_EQ(Text(), Lines(1, 146) + "стро\r\n" + mark + "\r\n");
  TestUi().Clear();
  // Saved under another name as shown.
  const std::string other = ProgramFile("cut-kept.txt");
  TestUi().files.push_back(other);
  w->hmSaveAsClick("");
  EXPECT_EQ(Disk(other), Lines(1, 146) + "стро\r\n" + mark + "\r\n");
  EXPECT_EQ(Disk(path), body.substr(0, 2093));
}

}  // namespace

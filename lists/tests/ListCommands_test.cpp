/*
 * Runs the commands that load, save, duplicate, clear and trim the two lists, then checks the
 * items, the status text, the dialogs shown and the script line recorded. TestUi plays the user,
 * so file names, answers and inputs are queued before the command that takes them. While
 * ScriptRecording is on, a command can pass its line to ListScriptLineWriter, which the fixture
 * points at recorded. The later tests hand such lines to RunFileListScriptCommand and compare the
 * lists they produce.
 */
#include <gtest/gtest.h>

#include "foundation/FileUtils.h"
#include "ListTestSupport.h"
#include "lists/ListEditing.h"

namespace {

class ListCommands : public ListTest {
 protected:
  // The writer is installed after the base set-up, so the base class cannot overwrite it.
  void SetUp() override {
    ListTest::SetUp();
    ListScriptLineWriter = [this](const std::string& line) { recorded.push_back(line); };
  }
  // Replays recorded lines as the script interpreter hands them over: the word between ">" and
  // the first ":", the arguments after it.
  static void Replay(const Lines& lines) {
    for (const std::string& line : lines) {
      // ASSERT_EQ leaves only Replay, not the calling test, so the checks after the call still
      // run.
      ASSERT_EQ(line[0], '>') << line;
      // Only the first colon splits, so a colon inside a file path stays in the arguments. In
      // ">AB:c:d" it is at 3, which gives the word "AB" from substr(1, 2) and the arguments "c:d".
      const size_t colon = line.find(':');
      const std::string word = line.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
      const std::string args = colon == std::string::npos ? std::string() : line.substr(colon + 1);
      EXPECT_TRUE(RunFileListScriptCommand(word, args)) << line;
    }
  }
  Lines recorded;
};

const std::string kQuestion = "Задан режим создания сценария. Записать\r\nоперацию на текущей странице в сценарий?";

TEST_F(ListCommands, LoadFromAFileClearsFirstAndRecordsItsLine) {
  const std::string file = WriteFile("list.txt", "a\r\nb\r\n");
  // Three old rows against two loaded ones: had the load merely overwritten cells, x3 would
  // remain.
  Fill({"x1", "x2", "x3"});
  ScriptRecording = true;
  TestUi().files.push_back(file);
  ASSERT_TRUE(LoadListCommand(0, false));
  EXPECT_EQ(Items(0), (Lines{"a", "b"}));
  EXPECT_EQ(FileLists->StatusText, "Левый список загружен из файла " + ShortenPath(file, 50));
  EXPECT_EQ(TestUi().Texts("open"), Lines{""});
  EXPECT_EQ(TestUi().records[0].caption, "Выбор файла для загрузки");
  // No answer was queued, yet the line is recorded, so an unanswered question counts as consent.
  EXPECT_EQ(TestUi().Texts("ask"), Lines{kQuestion});
  EXPECT_EQ(recorded, Lines{">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + file + ",new"});
}

TEST_F(ListCommands, NothingIsRecordedOnNoOrWhenNoScriptIsBeingCreated) {
  const std::string file = WriteFile("list.txt", "a\r\n");
  ScriptRecording = true;
  TestUi().files.push_back(file);
  // The No concerns the recording alone: the load still returns true and fills the right list.
  TestUi().answers.push_back(UiAnswer::No);
  ASSERT_TRUE(LoadListCommand(1, false));
  EXPECT_EQ(Items(1), Lines{"a"});
  ScriptRecording = false;
  // With ScriptRecording off this asks nothing, so the single question counted below is the one
  // from the load.
  ClearListCommand(1);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
}

TEST_F(ListCommands, ACancelledDialogEndsTheCommandQuietly) {
  Fill({"x"});
  ScriptRecording = true;
  EXPECT_FALSE(LoadListCommand(0, false));  // no file queued: the dialog is cancelled
  EXPECT_FALSE(SaveListCommand(0, ListRowsAll, false));
  EXPECT_EQ(Items(0), Lines{"x"});
  // The question about recording depends on a file having been chosen, so a cancelled dialog
  // leaves it unasked.
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_TRUE(recorded.empty());
}

// Each command with the modes it runs in, and the line it records.
TEST_F(ListCommands, EveryCommandRecordsItsLine) {
  const std::string out = Dir() + "out.txt";
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string line;
    std::string status;
  };
  // In the write lines fAdd or fNew follows AppendWrite of the written side, and the last word
  // follows the rows chosen: rChk for marked, rNul for unmarked, rAll for all. The clear line has
  // no colon and ends with a blank, which belongs to the expected text.
  const std::vector<Case> cases = {
      {"load the right list from the clipboard, appending",
       [] {
         FileLists->AppendLoad[1] = true;
         LoadListCommand(1, true);
       },
       ">ЗАГРУЗИТЬ ПРАВЫЙ СПИСОК: Clipboard,add", "Правый список загружен из буфера обмена"},
      {"write the marked left rows to a file, appending",
       [&out] {
         FileLists->AppendWrite[0] = true;
         TestUi().files.push_back(out);
         SaveListCommand(0, ListRowsMarked, false);
       },
       ">ЗАПИСАТЬ СПИСОК: " + out + ",fAdd,fLeft,rChk",
       "Левый список (строки с \"*\") записан в файл " + ShortenPath(out, 50)},
      {"write the unmarked right rows to the clipboard", [] { SaveListCommand(1, ListRowsUnmarked, true); },
       ">ЗАПИСАТЬ СПИСОК: Clipboard,fNew,fRight,rNul",
       "Правый список (строки без \"*\") записан в буфер обмена"},
      {"write all right rows to a file",
       [&out] {
         TestUi().files.push_back(out);
         SaveListCommand(1, ListRowsAll, false);
       },
       ">ЗАПИСАТЬ СПИСОК: " + out + ",fNew,fRight,rAll",
       "Правый список (все строки) записан в файл " + ShortenPath(out, 50)},
      {"duplicate the left list", [] { DuplicateListCommand(0); }, ">ДУБЛИРОВАТЬ ЛЕВЫЙ СПИСОК: new",
       "Левый список отдублирован в соответствии с режимом дозаписи"},
      {"duplicate the right list, appending",
       [] {
         FileLists->AppendLoad[1] = true;
         DuplicateListCommand(1);
       },
       ">ДУБЛИРОВАТЬ ПРАВЫЙ СПИСОК: add", "Правый список отдублирован в соответствии с режимом дозаписи"},
      {"clear the right list", [] { ClearListCommand(1); }, ">ОЧИСТИТЬ ПРАВЫЙ СПИСОК ", ""},
      {"delete rows of the left list",
       [] {
         TestUi().inputs.push_back(std::string("2..3"));
         DeleteListRows(0);
       },
       ">УДАЛИТЬ СТРОКИ СПИСКА: 2..3,fLeft", "Левый список - строки удалены"},
  };
  // Set once for the whole table: the case that loads the clipboard comes first, before a later
  // one writes to it.
  TestUi().clipboard = "c1\r\nc2\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The append flags live in FileLists, so dropping it keeps one case's flags out of the next.
    // Fill has to follow, because the cases and the status check use FileLists again.
    FileLists.reset();
    Fill({"a", "b", "c", "d"}, {"r1"}, {"*"});
    recorded.clear();
    ScriptRecording = true;
    c.run();
    EXPECT_EQ(recorded, Lines{c.line});
    EXPECT_EQ(FileLists->StatusText, c.status);
  }
}

TEST_F(ListCommands, DeleteRowsAsksAgainAfterAWrongText) {
  Fill({"a", "b", "c", "d"});
  // "2-3" lacks the two dots and is refused, so the second text is taken. Its leading blank does
  // no harm, and rows 2 and 3, b and c, are deleted.
  TestUi().inputs = {std::string("2-3"), std::string(" 2..3")};
  ASSERT_TRUE(DeleteListRows(0));
  EXPECT_EQ(Items(0), (Lines{"a", "d"}));
  EXPECT_EQ(TestUi().Texts("input"),
            (Lines{"Задайте номер строки ( N ) или диапазон строк ( N1..N2 )",
                   "Задайте номер строки ( N ) или диапазон строк ( N1..N2 )"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // Cancelled: nothing happens.
  EXPECT_FALSE(DeleteListRows(0));
  EXPECT_EQ(Items(0), (Lines{"a", "d"}));
}

TEST_F(ListCommands, AWrongRowTextIsShownInTheStatusBar) {
  Fill({"a", "b"});
  std::vector<std::string> statuses;
  FileLists->StatusChanged = [&statuses](const std::string& s) { statuses.push_back(s); };
  TestUi().inputs = {std::string("x")};
  // Only one text is queued, so the question repeated after "x" gets no input, counts as cancelled
  // and makes the command return false.
  EXPECT_FALSE(DeleteListRows(1));
  EXPECT_EQ(statuses, Lines{"Ошибка в задании строкового номера или диапазона"});
}

// A session of commands recorded, then its lines replayed on new lists, gives the same grid.
TEST_F(ListCommands, RecordedLinesReplayToTheSameLists) {
  const std::string first = WriteFile("first.txt", "f1\r\nf2\r\nf3\r\nf4\r\nf5\r\n");
  const std::string second = WriteFile("second.txt", "s1\r\ns2\r\n");
  const std::string saved = Dir() + "saved.txt";
  // The line recorded for a clipboard load holds no text, so the replay depends on this value
  // still being there.
  TestUi().clipboard = "k1\nk2\n";
  ScriptRecording = true;
  EnsureFileLists();
  TestUi().files = {first, second, saved};
  TestUi().inputs = {std::string("2..3")};
  ASSERT_TRUE(LoadListCommand(0, false));
  FileLists->AppendLoad[0] = true;
  ASSERT_TRUE(LoadListCommand(0, false));   // appended
  ASSERT_TRUE(LoadListCommand(1, true));    // the clipboard
  FileLists->AppendLoad[1] = true;
  DuplicateListCommand(1);                  // onto the left list, appending
  // The left list now holds nine rows: f1 to f5, s1, s2, k1 and k2. Deleting 2..3 takes out f2 and
  // f3 and leaves the seven rows that are saved and copied to the right.
  ASSERT_TRUE(DeleteListRows(0));
  ASSERT_TRUE(SaveListCommand(0, ListRowsAll, false));
  // AppendLoad[1] is still true at this point, yet the right list is replaced: duplicating goes by
  // the flag of the source side.
  FileLists->AppendLoad[0] = false;
  DuplicateListCommand(0);                  // replaces the right list
  ClearListCommand(0);
  ASSERT_EQ(recorded.size(), 8u);
  const Lines grid = Dump();
  const std::string savedText = ReadFile(saved);
  EXPECT_EQ(savedText, "f1\r\nf4\r\nf5\r\ns1\r\ns2\r\nk1\r\nk2\r\n");
  EXPECT_EQ(Items(1), (Lines{"f1", "f4", "f5", "s1", "s2", "k1", "k2"}));

  ScriptRecording = false;
  ScriptRunning = true;
  // The append flags go too, so the replay can take the modes only from the "new" and "add" in the
  // lines.
  FileLists.reset();
  // Without this, the final comparison would pass on the file left from the recorded session.
  std::filesystem::remove(ToFsPath(saved));
  // A copy, because the writer still appends to recorded, and a push during the loop in Replay
  // would invalidate its iterators.
  const Lines lines = recorded;
  Replay(lines);
  EXPECT_EQ(Dump(), grid);
  EXPECT_EQ(ReadFile(saved), savedText);
}

TEST_F(ListCommands, ReplayOfSingleCommands) {
  const std::string file = WriteFile("l.txt", "a\r\nb\r\n");
  Fill({"x"}, {"y"});
  // "new" replaces, anything else appends.
  EXPECT_TRUE(RunFileListScriptCommand("ЗАГРУЗИТЬ ПРАВЫЙ СПИСОК", " " + file + " , add"));
  EXPECT_EQ(Items(1), (Lines{"y", "a", "b"}));
  EXPECT_TRUE(RunFileListScriptCommand("ЗАГРУЗИТЬ ПРАВЫЙ СПИСОК", " " + file + ",new"));
  EXPECT_EQ(Items(1), (Lines{"a", "b"}));
  // The word of a recorded clear command ends with a blank; lower case is no command.
  EXPECT_TRUE(RunFileListScriptCommand("ОЧИСТИТЬ ЛЕВЫЙ СПИСОК ", ""));
  EXPECT_TRUE(IsFileListEmpty(0));
  EXPECT_FALSE(RunFileListScriptCommand("очистить правый список", ""));
  // False means that the word is no list command. Bad arguments to a known word still give true,
  // as the "one" case below shows.
  EXPECT_FALSE(RunFileListScriptCommand("НАЧАТЬ", ""));
  EXPECT_EQ(Items(1), (Lines{"a", "b"}));
  // Rows of the right list; a wrong row text is an error that stops the script.
  EXPECT_TRUE(RunFileListScriptCommand("УДАЛИТЬ СТРОКИ СПИСКА", " 1,fRight"));
  EXPECT_EQ(Items(1), Lines{"b"});
  EXPECT_TRUE(RunFileListScriptCommand("УДАЛИТЬ СТРОКИ СПИСКА", " one,fRight"));
  EXPECT_EQ(TestUi().records.back().kind, 2);
  EXPECT_EQ(Items(1), Lines{"b"});
  // Writing: a missing list is a warning.
  FileLists.reset();
  EXPECT_TRUE(RunFileListScriptCommand("ЗАПИСАТЬ СПИСОК", " " + Dir() + "w.txt,fNew,fLeft,rAll"));
  EXPECT_EQ(TestUi().Texts("message").back(), "Не задан какой-либо список");
}

}  // namespace

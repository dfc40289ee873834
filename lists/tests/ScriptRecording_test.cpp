// Recording the list window's commands and the launcher's starts into a script file through the
// script writer: the whole text of the file, and the recorded lines read back by the commands'
// replay and the launcher block's reader.
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "StandIn.h"
#include "lists/ProcessLauncher.h"
#include "pageblock/ScriptFile.h"
#include "pageblock/ScriptWriter.h"

namespace {

class RecordingToFile : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // What the program runs with (the list fixture empties the list writer).
    ListScriptLineWriter = RecordScriptLine;
    RecordLaunchScript = RecordLaunchStart;
    ASSERT_TRUE(WriteLoggingScript(Dir() + "stand in", Dir() + "log.txt"));
    ASSERT_TRUE(BeginScriptRecording(Dir() + "сценарий.scr", false));
  }
  void TearDown() override {
    PageScriptParamsSource = nullptr;
    ScriptRecording = false;
    ListTest::TearDown();
    EXPECT_TRUE(TestUi().answers.empty());
  }
  std::string Script() { return ReadFile(ScriptFileName); }
  TLaunchRequest Start() {
    TLaunchRequest r;
    r.Name = Dir() + "stand in";
    r.Item = -1;
    r.ItemText = r.Name;
    r.Params = "a \"b c\"";
    r.Catalog = Dir();
    r.Time = "2000";
    r.ShowMode = 1;
    return r;
  }
};

std::string Text(const Lines& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

TEST_F(RecordingToFile, ListCommandsAndLaunchesWriteTheWholeScript) {
  const std::string listFile = WriteFile("список.txt", "a\r\nb\r\nc\r\n");
  const std::string saved = Dir() + "записан.txt";
  for (int i = 0; i < 6; ++i) TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().answers.push_back(UiAnswer::No);

  TestUi().files.push_back(listFile);
  ASSERT_TRUE(LoadListCommand(0, false));
  TestUi().files.push_back(saved);
  ASSERT_TRUE(SaveListCommand(0, ListRowsAll, false));
  ClearListCommand(1);
  TestUi().inputs.push_back(std::string("2..3"));
  ASSERT_TRUE(DeleteListRows(0));

  // The page block gives the file-operation page's values; the launcher records them with its block.
  PageScriptParamsSource = [](int page, TScriptPageParams& p) {
    if (page != 4) return false;
    p.Page = 4;
    p.Controls.Values = {{"cmbWorkType_4", "2"}, {"edInpdir_4", "/home/user/"}, {"cmbInpfile_4", "*.*"},
                         {"cbReclBin_4", "1"}};
    return true;
  };
  TLaunchOutcome out = RunExternalProcess(Start());
  ASSERT_TRUE(out.Started);
  // Without the page block the section holds the block alone.
  PageScriptParamsSource = nullptr;
  TLaunchRequest second = Start();
  second.Params = "";
  second.FilePath = true;
  out = RunExternalProcess(second);
  ASSERT_TRUE(out.Started);
  // Declined: the command runs, nothing more is recorded.
  const Lines after = Items(0);
  ClearListCommand(0);

  const Lines launch = {"[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]",
                        "/1/имя внешнего процесса: " + Dir() + "stand in",
                        "/2/источник выбора процесса (индекс): -1",
                        "/3/параметры командной строки: a \"b c\"",
                        "/4/путь доступа: " + Dir(),
                        "/5/добавить параметр (признак): 0",
                        "/6/режим открытия внешнего процесса (индекс): 1",
                        "/7/время внешнего процесса: 2000",
                        ">ВНЕШНИЙ ПРОЦЕСС"};
  Lines secondLaunch = launch;
  secondLaunch[3] = "/3/параметры командной строки: ";
  secondLaunch[5] = "/5/добавить параметр (признак): 1";
  Lines expected = {">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + listFile + ",new",
                    ">ЗАПИСАТЬ СПИСОК: " + saved + ",fNew,fLeft,rAll",
                    ">ОЧИСТИТЬ ПРАВЫЙ СПИСОК ",
                    ">УДАЛИТЬ СТРОКИ СПИСКА: 2..3,fLeft",
                    "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}",
                    "/1/тип операции (индекс): 2",
                    "/2/входной (базовый) каталог: /home/user/",
                    "/3/шаблоны входных файлов: *.*",
                    "/4/базировать путь к файлу (признак): 0",
                    "/5/выходной каталог: ",
                    "/6/шаблоны файлов очистки: ",
                    "/7/режим очистки подкаталогов (индекс): -1",
                    "/8/создать структуру базы (признак): 0",
                    "/9/левый список (признак): 0",
                    "/10/правый список (признак): 0",
                    "/11/содержимое списка (индекс): -1",
                    "/12/использовать корзину (признак): 1"};
  expected.insert(expected.end(), launch.begin(), launch.end());
  expected.push_back("#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {2}");
  expected.insert(expected.end(), secondLaunch.begin(), secondLaunch.end());
  EXPECT_EQ(SplitLinesAt(Script(), "\r\n"), expected);
  EXPECT_EQ(Script(), Text(expected));
  EXPECT_EQ(ScriptMacroCounter, 2);
  EXPECT_EQ(TestUi().Texts("ask").size(), 7u);

  // The recorded lines read back: the list commands replay to the same lists, the launcher's
  // block gives the same start.
  FileLists.reset();
  for (size_t i = 0; i < 4; ++i) {
    const TScriptCommand c = ParseScriptCommand(expected[i]);
    EXPECT_TRUE(RunFileListScriptCommand(c.Word, c.Args)) << expected[i];
  }
  EXPECT_EQ(Items(0), after);
  EXPECT_EQ(Items(0), Lines{"a"});
  TLaunchRequest replayed;
  for (size_t i = 1; i < 8; ++i) {
    int n = 0;
    std::string value;
    ASSERT_TRUE(ParseScriptParam(launch[i], n, value)) << launch[i];
    ASSERT_TRUE(SetLaunchScriptParam(replayed, n, value)) << launch[i];
  }
  EXPECT_EQ(LaunchScriptLines(replayed), launch);
}

TEST_F(RecordingToFile, AScriptFileThatCannotBeWrittenIsReported) {
  ScriptFileName = Dir() + "нет/сценарий.scr";
  TestUi().answers.push_back(UiAnswer::Yes);
  ClearListCommand(0);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка ввода/вывода N3 :\r\n" + ScriptFileName});
}

}  // namespace

// The script writer: whole recordings of the page runs and of the dialogs' blocks compared byte
// for byte with golden files, the special lines of the context page, the tables against the
// line format, appending to the last line, archive sections, starting a recording and failures.
#include "pageblock/ScriptWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A failed read is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then compares against whatever was read.
std::string Golden(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/" + name, bytes)) << name;
  return bytes;
}

// Reads whatever ScriptFileName points to at the moment, so a test must have set it, directly or
// through Begin, before calling this.
std::string ReadScriptFile() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(ScriptFileName, bytes));
  return bytes;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would be found at every position and
// the loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}

// The lines of a text, for a readable difference when a golden file does not match.
Lines AsLines(const std::string& text) { return SplitLinesAt(text, "\r\n"); }

// Fills only Values; a dialog with tables adds its Grids afterwards.
TScriptControls Controls(std::map<std::string, std::string> values) {
  TScriptControls c;
  c.Values = std::move(values);
  return c;
}

// The ten values of the output-directory block. Their keys carry no page suffix, because the
// context and case pages share the same block.
TScriptControls Outdir() {
  return Controls({{"cmbRegWork", "0"},
                   {"edOutdir", "/home/user/out/"},
                   {"cbSaveCopy", "1"},
                   {"edRabdir", ""},
                   {"cbStructDir", "0"},
                   {"rgContDir", "1"},
                   {"cbRenameFile", "0"},
                   {"cbFileRen", "0"},
                   {"edPostNameRen", "_new"},
                   {"edExtrRen", "bak"}});
}

// One value for each of the 19 lines of page 0; the suffix "_0" is the page number, and the two
// short file names go without it. The line range is switched off although 5 and 10 are filled in,
// so a writer that ignored the check mark would record 5..10 instead of 1..-1.
TScriptPageParams ContextPage() {
  TScriptPageParams p;
  p.Page = 0;
  p.Controls = Controls({{"cmbInpText_0", "1"},
                         {"cmbOutText_0", "0"},
                         {"edInpdir_0", "/home/user/тексты/"},
                         {"cmbInpfile_0", "*.txt;*.htm"},
                         {"cbSubdir_0", "1"},
                         {"cbCase_0", "0"},
                         {"cmbRegim_0", "2"},
                         {"cmbInpcode_0", "4"},
                         {"edRabdir_0", "/tmp/work/"},
                         {"cbSharfile_0", "1"},
                         {"cbProtocol_0", "0"},
                         {"cmbViewProt_0", "1"},
                         {"cbStatistic_0", "1"},
                         {"cmbQuery_0", "Системный файл"},
                         {"SummaryShortName", "_sharf.txt"},
                         {"OutputShortName", "итог.txt"},
                         {"cbDiap_0", "0"},
                         {"edDiap1_0", "5"},
                         {"edDiap2_0", "10"}});
  p.Outdir = Outdir();
  return p;
}

// Holds 14 values for a table of 15 lines: the user's code table is not a control here but the
// second argument of RecordPageRun.
TScriptPageParams CodePage() {
  TScriptPageParams p;
  p.Page = 1;
  p.Controls = Controls({{"cmbInpText_1", "0"},
                         {"cmbOutText_1", "0"},
                         {"edInpdir_1", "/home/user/dos/"},
                         {"cmbInpfile_1", "*.*"},
                         {"cbSubdir_1", "0"},
                         {"cbTabuse_1", "1"},
                         {"cmbRegim_1", "0"},
                         {"edOutdir_1", "/home/user/win/"},
                         {"edRabdir_1", ""},
                         {"cbProtocol_1", "1"},
                         {"cmbViewProt_1", "0"},
                         {"cbStatistic_1", "0"},
                         {"cmbInpcode_1", "1"},
                         {"cmbOutcode_1", "0"}});
  // The output-directory dialog left as it is: nothing chosen, nothing checked.
  return p;
}

// Used twice by the first golden test: once in a run the user declines and once in an operation
// that is recorded.
TScriptPageParams CasePage() {
  TScriptPageParams p;
  p.Page = 2;
  p.Controls = Controls({{"cmbInpText_2", "0"},
                         {"cmbOutText_2", "1"},
                         {"edInpdir_2", "/home/user/Имена/"},
                         {"cmbInpfile_2", "*.*"},
                         {"cbSubdir_2", "1"},
                         {"cmbRegim_2", "0"},
                         {"edOutdir_2", ""},
                         {"edRabdir_2", ""},
                         {"cbProtocol_2", "0"},
                         {"cmbViewProt_2", "0"},
                         {"cbStatistic_2", "1"},
                         {"cmbWork_2", "3"},
                         {"cmbInpcode_2", "0"}});
  p.Outdir = Outdir();
  return p;
}

// The source index and the base path are parameters because the two list operations of the golden
// script differ only in them. Each radio button has its own key, so a pair must hold one "1" and
// one "0". The comparison sign is padded to four characters, the form in which a replay sets it.
TScriptPageParams ListPage(const std::string& source, const std::string& base) {
  TScriptPageParams p;
  p.Page = 3;
  p.Controls = Controls({{"cmbListSourse_3", source},
                         {"edInpdir_3", base},
                         {"cmbInpfile_3", "*.*"},
                         {"cbSubDir_3", "0"},
                         {"cbBasePath_3", "1"},
                         {"rbListType0_3", "1"},
                         {"rbListType1_3", "0"},
                         {"rbListRg0_3", "1"},
                         {"rbListRg1_3", "0"},
                         {"cmbListext_3", "0"},
                         {"edLevelDir_3", "  >="},
                         {"seLevelDir_3", "0"}});
  return p;
}

// The suffix "_4" belongs to the keys, and lookups are by exact name: "cmbSubdir_4" here is a
// drop-down index, unlike the check marks "cbSubdir_0" or "cbSubDir_3" of other pages.
TScriptPageParams FilePage() {
  TScriptPageParams p;
  p.Page = 4;
  p.Controls = Controls({{"cmbWorkType_4", "0"},
                         {"edInpdir_4", "/home/user/list/"},
                         {"cmbInpfile_4", "*.txt"},
                         {"cbBasePath_4", "1"},
                         {"edOutdir_4", "/home/user/out/"},
                         {"cmbOutfile_4", "*.bak"},
                         {"cmbSubdir_4", "1"},
                         {"cbBaseStrc_4", "0"},
                         {"rbListType0_4", "1"},
                         {"rbListType1_4", "0"},
                         {"cmbListext_4", "0"},
                         {"cbReclBin_4", "1"}});
  return p;
}

// Asked for the replacement pages; the operation question below is asked for lists, files and the
// archive. The tests compare the whole text, CR LF included.
const std::string kEditQuestion = "Задан режим создания сценария. Записать\r\nредакцию на текущей странице в сценарий?";
const std::string kOperQuestion = "Задан режим создания сценария. Записать\r\nоперацию на текущей странице в сценарий?";

// Each test starts with no script file and a macro count of 0, queues the user's answers
// beforehand, and ends with a check that all of them were used.
class ScriptWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = ProgramFile("сценарий.scr");
    // Removing a file that is not there is no error, so the first test needs no special case.
    fs::remove(ToFsPath(file));
    ScriptMacroCounter = 0;
  }
  // An answer left in the queue means that a question the test expected was never asked.
  void TearDown() override { EXPECT_TRUE(TestUi().answers.empty()); }
  // No answer is needed here: SetUp has removed the file, so there is nothing to ask about
  // replacing.
  void Begin() { ASSERT_TRUE(BeginScriptRecording(file, false)); }
  // Answers are added at the end of the queue and used up in the order the questions come.
  void Answer(std::initializer_list<UiAnswer> a) { TestUi().answers.insert(TestUi().answers.end(), a); }
  std::string file;
};

TEST_F(ScriptWriterTest, RecordedRunsOfTheReplacementPagesMatchTheGoldenScript) {
  Begin();
  // In order: the context run, the code-page run, the declined case run, the case operation and
  // the second context run. The three refused runs take no answer, because their checks come
  // before the question.
  Answer({UiAnswer::Yes, UiAnswer::Yes, UiAnswer::No, UiAnswer::Yes, UiAnswer::Yes});

  // The system query file the page names is refused until it has been saved.
  const TScriptPageParams context = ContextPage();
  // The page names the system query file, and "_tabcnt.tab" does not exist yet; the same call
  // succeeds once the next line has made it.
  EXPECT_EQ(RecordPageRun(context, {}), PageRunRecord::NoScriptQuery);
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tabcnt.tab"), ">\r\n"));
  ASSERT_EQ(RecordPageRun(context, {}), PageRunRecord::Written);
  // The run-step dialog's choices: replace once twice, skip once.
  for (int code : {11, 11, 21}) ASSERT_TRUE(RecordScriptStepCode(code));

  // The user code table must exist; refused, the run writes nothing and does not start.
  const TScriptPageParams codes = CodePage();
  // The file lies in the program folder, so its recorded path differs between machines; the golden
  // script holds "<HOME>/" in its place.
  const std::string userTable = ProgramFile("мой.tab");
  EXPECT_EQ(RecordPageRun(codes, userTable), PageRunRecord::NoUserTable);
  ASSERT_TRUE(WriteFileAtomic(userTable, "000>000 \r\n"));
  ASSERT_EQ(RecordPageRun(codes, userTable), PageRunRecord::Written);
  // Declined: nothing is written and the numbering does not move.
  EXPECT_EQ(RecordPageRun(CasePage(), {}), PageRunRecord::NotRecorded);

  const TScriptPageParams names = CasePage();
  // Here the caller gives the command line itself. The true flag selects the question about an
  // edit, and the header gets number 3, since the declined run before it used none.
  ASSERT_TRUE(RecordScriptOperation({ScriptOpCase, true, &names, {}, nullptr, {">НАЧАТЬ2"}}));

  // The second context run: no summary file, no output name, a line range. A query file that
  // the script cannot name would leave a step its replay refuses: the run is refused, unasked,
  // and nothing is written; with a query file that exists it is recorded.
  TScriptPageParams second = ContextPage();
  // Without the check mark the summary line is left out, and the empty output name below drops its
  // line too, so the numbers written go from 15 straight to 18.
  second.Controls.Values["cbSharfile_0"] = "0";
  second.Controls.Values["OutputShortName"] = "";
  second.Controls.Values["cbDiap_0"] = "1";
  second.Controls.Values["edDiap1_0"] = " 5 ";
  second.Controls.Values["edDiap2_0"] = "10 ";
  second.Controls.Values["cmbQuery_0"] = "/нет/такого.qry";
  EXPECT_EQ(RecordPageRun(second, {}), PageRunRecord::NoScriptQuery);
  const std::string query = ProgramFile("запрос.tab");
  // An empty file is enough: the run is recorded, so only the existence of the query file counts
  // and not what it holds.
  ASSERT_TRUE(WriteFileAtomic(query, ""));
  second.Controls.Values["cmbQuery_0"] = query;
  ASSERT_EQ(RecordPageRun(second, {}), PageRunRecord::Written);
  // A step code is added to the last line of the file, so it must come right after the run it
  // belongs to and before anything else is written.
  ASSERT_TRUE(RecordScriptStepCode(14));

  // Parentheses make five copies of the question; braces would make a list of other contents. Five
  // is the number of answers queued above, so the refused runs asked nothing.
  EXPECT_EQ(TestUi().Texts("ask"), Lines(5, kEditQuestion));
  // One message for each refused run, in the order of the calls; the declined run shows none.
  EXPECT_EQ(TestUi().Texts("message"),
            (Lines{"Заданное имя файла запроса\r\n\"Системный файл\"\r\nне допустимо в сценарии",
                   "Нет таблицы перекодировки\r\n" + userTable,
                   "Заданное имя файла запроса\r\n\"/нет/такого.qry\"\r\nне допустимо в сценарии"}));
  // Context 1, codes 2, case 3, second context 4: neither refusals nor a declined run move the
  // count.
  EXPECT_EQ(ScriptMacroCounter, 4);
  const std::string expected = Replace(Golden("record_pages.scr"), "<HOME>/", ProgramDir());
  EXPECT_EQ(AsLines(ReadScriptFile()), AsLines(expected));
  // The comparison by lines shows where a difference lies; this one also catches what splitting
  // hides, such as other bytes at a line's end.
  EXPECT_EQ(ReadScriptFile(), expected);
}

TEST_F(ScriptWriterTest, RecordedListsFileOperationsBlocksAndArchiveMatchTheGoldenScript) {
  Begin();
  // One answer for each recorded step: three for the archive and list window, two list operations,
  // two filters, four file operations and the last archive command.
  for (int i = 0; i < 12; ++i) TestUi().answers.push_back(UiAnswer::Yes);

  // Two archive commands and a list-window command between them share one archive section.
  ASSERT_TRUE(RecordArchiveCommand(">ЗАГРУЗИТЬ АРХИВ: /home/user/архив.txt,0"));
  // The question comes first, and "&&" writes the line only after a "Да". The line brings no
  // header of its own, so the archive section stays open for the next command.
  ASSERT_TRUE(AskScriptRecording(false) && RecordScriptLine(">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК "));
  ASSERT_TRUE(RecordArchiveCommand(">ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА: 2"));

  // Source 5 goes with the abstract list and source 3, further down, with the protocol; there the
  // base path is the protocol file itself instead of a folder.
  const TScriptPageParams abstractPage = ListPage("5", "/home/user/");
  const TScriptControls abstract = Controls({{"edNameDir", "/home/user/abs/"},
                                             {"edNameFile", "файл"},
                                             {"edBegInd", "1"},
                                             {"edAddFile", "txt"},
                                             {"edDimList", "3"},
                                             {"edNameFile2", ""},
                                             {"rgNameFile2", "0"}});
  // The line numbered 8 does not come from the dialog's controls: the caller makes it with
  // ScriptRunParamLine and puts it before the command, so that a replay has set it when the
  // command runs.
  ASSERT_TRUE(RecordScriptOperation({ScriptOpLists, false, &abstractPage, "СОЗДАНИЕ АБСТРАКТНОГО СПИСКА", &abstract,
                                     {ScriptRunParamLine(3, "СОЗДАНИЕ АБСТРАКТНОГО СПИСКА", 8, "1"),
                                      ">АБСТРАКТНЫЙ СПИСОК"}}));

  const TScriptPageParams protocolPage = ListPage("3", "/home/user/_protoc.txt");
  const TScriptControls protocol = Controls({{"edProtfile", "/home/user/_protoc.txt"}, {"rgPrtwork", "2"}});
  ASSERT_TRUE(RecordScriptOperation(
      {ScriptOpLists, false, &protocolPage, "ОБРАБОТКА ПРОТОКОЛА РАБОТЫ", &protocol, {">ПО ПРОТОКОЛУ"}}));

  // Filters of the list window: no header, no page lines.
  const TScriptControls date =
      Controls({{"rgData", "1"}, {"DateTimePicker1", "01.02.2024"}, {"DateTimePicker2", "29.02.2024"}});
  // The empty section name and the null page are what leave out the header and the page lines; the
  // block and its commands are still written.
  ASSERT_TRUE(RecordScriptOperation(
      {{}, false, nullptr, "ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ", &date,
       {ScriptRunParamLine(3, "ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ", 4, "2"), ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО ДАТЕ"}}));
  const TScriptControls size = Controls({{"cmbSize", "0"}, {"seSize", "2048"}, {"rbSize1", "0"}, {"rbSize2", "1"}});
  ASSERT_TRUE(RecordScriptOperation(
      {{}, false, nullptr, "ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ", &size,
       {ScriptRunParamLine(3, "ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ", 5, "3"), ">ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ"}}));

  // The four file operations that follow share these page values and differ in their dialog block
  // and command.
  const TScriptPageParams files = FilePage();
  TScriptControls extension = Controls({{"edExtAll", ""}, {"edExtTxt", "t_"}, {"edExtBin", "b_"}});
  // The last row has only its first cell, so the writer must manage rows that are shorter than the
  // others.
  extension.Grids["sgExtSize"] = {{"0", "1023", "txt"}, {"1024", "4095", "doc"}, {"4096"}};
  extension.Grids["sgExtPatt"] = {{"*.htm", "h"}};
  ASSERT_TRUE(RecordScriptOperation({ScriptOpFiles, false, &files, "ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА", &extension,
                                     {ScriptRunParamLine(4, "ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА", 11, "2"),
                                      ">ИЗМЕНИТЬ РАСШИРЕНИЕ"}}));

  // The byte size is left empty while the line count is set: an empty control still has its place
  // among the numbered lines.
  const TScriptControls split = Controls({{"edNamefile", "*.log"},
                                          {"rgNamefile", "1"},
                                          {"edAddfile", "prt"},
                                          {"edByte", ""},
                                          {"edLine", "100"},
                                          {"cbLign1", "1"},
                                          {"edPatt", "-----"},
                                          {"cbPatt", "0"},
                                          {"cbLign2", "0"},
                                          {"cbCase", "1"},
                                          {"cbSpace", "1"}});
  ASSERT_TRUE(RecordScriptOperation(
      {ScriptOpFiles, false, &files, "РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ", &split,
       {ScriptRunParamLine(4, "РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ", 12, "1"), ">РАЗДЕЛИТЬ"}}));

  // The delimiter is a single blank, which is recorded as "#32"; written as it is, a replay would
  // trim it away.
  const TScriptControls merge = Controls({{"rgDelim", "3"}, {"edDelim", " "}, {"rgSelect", "0"}});
  ASSERT_TRUE(RecordScriptOperation({ScriptOpFiles, false, &files, "ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ", &merge,
                                     {">СЛИТЬ СТРОКИ СПИСКОВ: /home/user/слито.txt"}}));

  const TScriptControls process = Controls({{"edNameProcess", "/usr/bin/sort"},
                                            {"cmbNameProcess", "1"},
                                            {"edComParams", "-o out.txt in.txt"},
                                            {"edCatalog", "/home/user/"},
                                            {"cbFilePath", "0"},
                                            {"cmbRegOpen", "1"},
                                            {"edTimeProc", "5000"}});
  ASSERT_TRUE(RecordScriptOperation(
      {ScriptOpFiles, false, &files, "ЗАПУСК ВНЕШНЕГО ПРОЦЕССА", &process, {">ВНЕШНИЙ ПРОЦЕСС"}}));

  // After another section, an archive command starts a new archive section.
  ASSERT_TRUE(RecordArchiveCommand(">СОХРАНИТЬ АРХИВ: /home/user/архив.txt,0"));

  // Twelve operation questions and none about an edit: each of these calls passes false for the
  // edit flag or is an archive command.
  EXPECT_EQ(TestUi().Texts("ask"), Lines(12, kOperQuestion));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // Compared without replacing anything, because the paths in this script are fixed texts and no
  // file in them has to exist.
  const std::string expected = Golden("record_blocks.scr");
  EXPECT_EQ(AsLines(ReadScriptFile()), AsLines(expected));
  EXPECT_EQ(ReadScriptFile(), expected);
}

TEST_F(ScriptWriterTest, ContextPageQueryFileSummaryOutputAndLineRangeLines) {
  const std::string query = ProgramFile("запрос.qry");
  ASSERT_TRUE(WriteFileAtomic(query, ">\r\n"));
  // The system query file, saved before; the case after the table goes without it.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tabcnt.tab"), ">\r\n"));
  // Each case names only the controls that differ from ContextPage.
  struct Case {
    std::map<std::string, std::string> change;
    Lines expected;  // the lines 15 to 19 that are written
    bool warned;
  } cases[] = {
      {{{"cmbQuery_0", query}},
       {"/15/файл запроса: " + query, "/16/выходной сводный файл: _sharf.txt", "/17/выходной файл записи: итог.txt",
        "/18/в диапазоне строк (признак): 0", "/19/диапазон строк: 1..-1"},
       false},
      // The system-file entry is recognised in any letter case.
      {{{"cmbQuery_0", "системный ФАЙЛ"}, {"cbSharfile_0", "0"}},
       {"/15/файл запроса: " + ProgramFile("_tabcnt.tab"), "/17/выходной файл записи: итог.txt",
        "/18/в диапазоне строк (признак): 0", "/19/диапазон строк: 1..-1"},
       false},
      // A folder is not a query file.
      {{{"cmbQuery_0", ProgramDir()}, {"OutputShortName", ""}, {"cbDiap_0", "1"}, {"edDiap1_0", "3"}, {"edDiap2_0", "-1"}},
       {"/16/выходной сводный файл: _sharf.txt", "/18/в диапазоне строк (признак): 1", "/19/диапазон строк: 3..-1"},
       true},
      {{{"cmbQuery_0", ""}, {"cbDiap_0", "1"}, {"edDiap1_0", ""}, {"edDiap2_0", ""}},
       {"/16/выходной сводный файл: _sharf.txt", "/17/выходной файл записи: итог.txt",
        "/18/в диапазоне строк (признак): 1", "/19/диапазон строк: .."},
       true},
  };
  for (const Case& c : cases) {
    // A new page for each case, so that the changes of one do not leak into the next.
    TScriptPageParams page = ContextPage();
    for (const auto& [k, v] : c.change) page.Controls.Values[k] = v;
    std::string warning;
    // The refusal text comes back through the pointer and no message is shown; RecordPageRun shows
    // the same text when it refuses a run.
    const Lines lines = ScriptPageParamLines(page, &warning);
    // Must be an ASSERT: with fewer lines the iterators below would run past the end.
    ASSERT_GE(lines.size(), 14u + c.expected.size());
    // Index 14 is the fifteenth line. In the second case four lines are expected, so indexes 14 to
    // 17 are compared and the block title must stand at 18; a summary line written by mistake
    // would push it down.
    EXPECT_EQ(Lines(lines.begin() + 14, lines.begin() + 14 + static_cast<long>(c.expected.size())), c.expected)
        << c.change.begin()->second;
    EXPECT_EQ(lines[14 + c.expected.size()], "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]");
    EXPECT_EQ(!warning.empty(), c.warned);
  }
  // The system file not saved: no line 15, and the warning.
  ASSERT_TRUE(std::filesystem::remove(ToFsPath(ProgramFile("_tabcnt.tab"))));
  std::string warning;
  const Lines lines = ScriptPageParamLines(ContextPage(), &warning);
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[14], "/16/выходной сводный файл: _sharf.txt");
  EXPECT_EQ(warning, "Заданное имя файла запроса\r\n\"Системный файл\"\r\nне допустимо в сценарии");
}

// Every table follows the line format: numbers from 1 in order, the label carries its number,
// ends with ": " (the merge delimiter's with ":"), and a label ending in "(индекс)" or "(признак)"
// is read as an index or a check mark.
TEST_F(ScriptWriterTest, ParameterTablesFollowTheLineFormat) {
  // Holds pointers to the writer's own tables; the name beside each is there for the failure
  // messages.
  std::vector<std::pair<std::string, const std::vector<TScriptParamDef>*>> tables;
  for (int page = 0; page <= 4; ++page) tables.emplace_back("page " + std::to_string(page), &ScriptPageParamTable(page));
  tables.emplace_back(ScriptOutdirBlock, &ScriptOutdirParamTable());
  ASSERT_EQ(ScriptAuxBlockNames().size(), 10u);
  ASSERT_EQ(ScriptAuxBlockNames()[0], ScriptOutdirBlock);
  // Starts at 1 because name 0 is the output-directory block, added above from its own function;
  // ScriptAuxParamTable knows no table for it.
  for (size_t i = 1; i < ScriptAuxBlockNames().size(); ++i) {
    const std::string& name = ScriptAuxBlockNames()[i];
    ASSERT_NE(ScriptAuxParamTable(name), nullptr) << name;
    tables.emplace_back(name, ScriptAuxParamTable(name));
  }
  // In the order of collection: five pages, the output-directory block, then the nine dialog
  // blocks, 15 in all. A line added to a table must be counted here too.
  const std::vector<size_t> sizes = {19, 15, 13, 12, 12, 10, 12, 2, 11, 8, 4, 5, 7, 3, 5};
  ASSERT_EQ(tables.size(), sizes.size());
  for (size_t t = 0; t < tables.size(); ++t) {
    const auto& [name, table] = tables[t];
    EXPECT_EQ(table->size(), sizes[t]) << name;
    for (size_t i = 0; i < table->size(); ++i) {
      const TScriptParamDef& d = (*table)[i];
      const std::string label = d.Label;
      EXPECT_EQ(d.Number, static_cast<int>(i) + 1) << name << " " << label;
      // Searching backwards from position 0 can only match at the start, so this tests the prefix,
      // as "/12/" for number 12.
      EXPECT_EQ(label.rfind("/" + std::to_string(d.Number) + "/", 0), 0u) << name << " " << label;
      const bool delimiter = d.Kind == ScriptParamKind::Delimiter;
      // The delimiter's value follows its ":" at once, because a blank written there could be
      // taken for part of the delimiter.
      EXPECT_TRUE(label.size() > 2 && label.substr(label.size() - (delimiter ? 1 : 2)) == (delimiter ? ":" : ": "))
          << name << " " << label;
      // The ":" that ends the label must be its first, since a reader takes everything after the
      // first ":" as the value; a colon inside a label would put part of the label into the value.
      EXPECT_EQ(label.find(':'), label.size() - (delimiter ? 1 : 2)) << name << " " << label;
      // Checked in one direction only: an index or a flag may have a label without the mark, as
      // long as no marked label has another kind.
      if (label.find("(индекс)") != std::string::npos) {
        EXPECT_EQ(d.Kind, ScriptParamKind::Index) << label;
      }
      if (label.find("(признак)") != std::string::npos) {
        EXPECT_EQ(d.Kind, ScriptParamKind::Flag) << label;
      }
    }
  }
  // Names and numbers without a table give null or an empty result instead of an error. Page 1 has
  // 15 lines, so 16 is the first number past its end.
  EXPECT_EQ(ScriptAuxParamTable(ScriptOutdirBlock), nullptr);
  EXPECT_TRUE(ScriptAuxParamLines("НЕТ ТАКОГО БЛОКА", {}).empty());
  EXPECT_EQ(ScriptRunParamLine(1, {}, 16, "x"), "");
}

// Only a delimiter of exactly one blank is rewritten; two blanks or "; " are recorded as they are,
// and each form must decode to what was typed.
TEST_F(ScriptWriterTest, MergeDelimiterOfOneBlankReadsBackAsABlank) {
  struct Case {
    std::string delimiter, written;
  } cases[] = {{" ", "#32"}, {",", ","}, {"; ", "; "}, {"", ""}, {"  ", "  "}};
  for (const Case& c : cases) {
    TScriptControls v = Controls({{"edDelim", c.delimiter}});
    const Lines lines = ScriptAuxParamLines("ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ", v);
    // The block title and three parameter lines, so lines[2] is parameter 2. The other two
    // controls are not given, yet their lines are still written.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "/2/текстовое представление разделителя:" + c.written);
    EXPECT_EQ(DecodeMergeDelimiter(c.written), c.delimiter);
  }
  // A replay reads the value after the first ":", trimmed: the blank comes back; an old script's
  // lone blank stays empty as it always read.
  EXPECT_EQ(DecodeMergeDelimiter("#32"), " ");
  EXPECT_EQ(DecodeMergeDelimiter(""), "");
}

// Sets the shared state directly instead of calling Begin, so the first WriteScriptLine has to
// create the file that SetUp removed.
TEST_F(ScriptWriterTest, StepCodesExtendTheLastLineAndTheFileStaysWhole) {
  ScriptFileName = file;
  ScriptRecording = true;
  std::string expected;
  for (const std::string line : {"#[ЗАМЕНА КОДОВ] {1}", "/1/входной текст (индекс): 0", ">НАЧАТЬ"}) {
    ASSERT_TRUE(WriteScriptLine(line).Ok());
    expected += line + "\r\n";
    EXPECT_EQ(ReadScriptFile(), expected);  // a second reader sees every line written so far
  }
  ASSERT_TRUE(WriteScriptFlag("/5/искать в подкаталогах (признак): ", true).Ok());
  ASSERT_TRUE(WriteScriptLine(">НАЧАТЬ").Ok());
  // Each code adds ": " and its number to the last line: ">НАЧАТЬ" becomes ">НАЧАТЬ: 12" and then
  // ">НАЧАТЬ: 12: 22". The identical start line written earlier must stay as it was.
  for (int code : {12, 22}) ASSERT_TRUE(RecordScriptStepCode(code));
  EXPECT_EQ(ReadScriptFile(), expected + "/5/искать в подкаталогах (признак): 1\r\n>НАЧАТЬ: 12: 22\r\n");
  std::string last;
  ASSERT_TRUE(ReadLastScriptComment(last).Ok());
  // The header is found although parameter and command lines follow it.
  EXPECT_EQ(last, "#[ЗАМЕНА КОДОВ] {1}");

  // A file that does not end with CR LF loses none of its bytes.
  ASSERT_TRUE(WriteFileAtomic(file, "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ"));
  // Removing two bytes blindly as the line end would cut the last letter here; the text is kept,
  // extended, and closed with CR LF.
  ASSERT_TRUE(ExtendLastScriptLine(": 11").Ok());
  EXPECT_EQ(ReadScriptFile(), "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ: 11\r\n");

  // Not recording: the dialog's choices write nothing.
  ScriptRecording = false;
  EXPECT_FALSE(RecordScriptStepCode(13));
  // With recording off the call stops before it asks anything, as the empty list of questions
  // below confirms.
  EXPECT_FALSE(RecordScriptOperation({ScriptOpCodes, true, nullptr, {}, nullptr, {">НАЧАТЬ"}}));
  EXPECT_EQ(ReadScriptFile(), "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ: 11\r\n");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

TEST_F(ScriptWriterTest, StartingARecordingNewOrAppended) {
  // Headers 1 to 4, a header without a number and a loop whose value file has braces.
  const std::string old = "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n#ЦИКЛ:1?/tmp/{x}.txt\r\n#[СОЗДАНИЕ СПИСКОВ] {2}\r\n"
                          "#КОНЕЦ:1\r\n#[ЗАМЕНА РЕГИСТРА] {3}\r\n!{}\r\n#[РАБОТА С АРХИВОМ] { 4 }\r\n"
                          "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {}\r\n";
  ASSERT_TRUE(WriteFileAtomic(file, old));
  ASSERT_TRUE(BeginScriptRecording(file, true));
  EXPECT_TRUE(ScriptRecording);
  EXPECT_EQ(ScriptFileName, file);
  // The blanks in "{ 4 }" are accepted. The empty braces, the "{x}" in the loop's file name and
  // the "!{}" comment neither count nor stop the start.
  EXPECT_EQ(ScriptMacroCounter, 4);
  TestUi().answers.push_back(UiAnswer::Yes);
  ASSERT_TRUE(RecordScriptOperation({ScriptOpCase, true, nullptr, {}, nullptr, {">НАЧАТЬ2"}}));
  // The recording goes on with number 5 behind the old text, which is kept byte for byte. With no
  // page and no block, only the header and the command are added.
  EXPECT_EQ(ReadScriptFile(), old + "#[ЗАМЕНА РЕГИСТРА] {5}\r\n>НАЧАТЬ2\r\n");

  // A new script replaces the file with an empty one, on the user's "Да", and counts from 1.
  ScriptRecording = false;
  TestUi().answers.push_back(UiAnswer::Yes);
  ASSERT_TRUE(BeginScriptRecording(file, false));
  // Checked at once, so that the question is known to have come from this start and not from a
  // later step.
  EXPECT_TRUE(TestUi().answers.empty());
  EXPECT_EQ(ReadScriptFile(), "");
  EXPECT_EQ(ScriptMacroCounter, 0);

  // A missing file is made for appending.
  fs::remove(ToFsPath(file));
  ASSERT_TRUE(BeginScriptRecording(file, true));
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(ScriptMacroCounter, 0);

  // A header number that is not an integer stops the start: no wrong counter, no recording.
  ScriptRecording = false;
  // The character after the 2 is a letter; reading just the leading digits would accept the header
  // and go on counting from 2.
  ASSERT_TRUE(WriteFileAtomic(file, "#[ЗАМЕНА КОДОВ] {1}\r\n#[ЗАМЕНА РЕГИСТРА] {2а}\r\n"));
  EXPECT_FALSE(BeginScriptRecording(file, true));
  EXPECT_FALSE(ScriptRecording);
  // The message quotes the braces as they stand in the file and names the script, so that the user
  // can find the header.
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка в сценарии: неверный номер макроса {2а}\r\n" + file});
}

TEST_F(ScriptWriterTest, AFileThatCannotBeWrittenIsReportedOnceAndEndsTheRecord) {
  ScriptRecording = true;
  ScriptFileName = ProgramFile("нет-каталога/сценарий.scr");
  // The question still comes before the first write, so the failure shows only after the user has
  // agreed.
  TestUi().answers.push_back(UiAnswer::Yes);
  const TScriptPageParams files = FilePage();
  EXPECT_FALSE(RecordScriptOperation({ScriptOpFiles, false, &files, {}, nullptr, {">УДАЛИТЬ"}}));
  // The operation has a header, twelve page lines and a command to write, yet there is one
  // message: the first failed write ends the record.
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка ввода/вывода N3 :\r\n" + ScriptFileName});
  std::string last;
  // Code 3 stands for a missing folder, while a missing file in a folder that exists gives 2, as
  // the last check shows.
  EXPECT_EQ(ReadLastScriptComment(last).Code, 3);
  EXPECT_EQ(ExtendLastScriptLine(": 11").Code, 3);

  // A missing file in an existing folder.
  ScriptFileName = ProgramFile("нет.scr");
  EXPECT_EQ(ReadLastScriptComment(last).Code, 2);
}

}  // namespace

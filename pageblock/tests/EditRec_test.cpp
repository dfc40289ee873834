/*
 * Checks the global run record EDR: its creation, reset and release, and the stop flag, statistics
 * tables, status texts and editor text search that work from it. The fixture frees the record and
 * clears related globals, and each test then creates its own record and fills the fields it needs.
 * Results are read from the record, from the protocol file on disk or from the calls that TestUi
 * has recorded. FindInStrucTest adds a line of editor text cut into pieces, so that matches across
 * piece borders can be tried.
 */
#include "foundation/EditRec.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "context/BoundaryRows.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

class EditRecTest : public ::testing::Test {
 protected:
  // The record and the shown text are globals that outlive a test, so they are cleared both here
  // and in TearDown. The protocol file is removed because WriteEditStatistics appends to it.
  void SetUp() override {
    FreeEditRec();
    ProgressTarget = TProgressTarget::PageBlock;
    ShownEditorText = nullptr;
    InfoTextShown = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override {
    FreeEditRec();
    ShownEditorText = nullptr;
  }

  // Gives the protocol as lines, or an empty list when no file was written. The last line must be
  // closed by CR LF.
  static std::vector<std::string> ProtocolLines() {
    std::string bytes;
    if (!ReadWholeFile(ProgramFile("_protoc.txt"), bytes)) return {};
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    return SplitLines(bytes);
  }

  // Fills the current file parts in the order the status texts use them: directory, name, line
  // number as text. EDR must exist already, and an earlier list is replaced.
  static void SetFile(const std::string& dir, const std::string& name, int line, int count) {
    EDR->CurrentFileParts = std::make_unique<TStringList>();
    EDR->CurrentFileParts->Add(dir);
    EDR->CurrentFileParts->Add(name);
    EDR->CurrentFileParts->Add(std::to_string(line));
    EDR->FileLineCount = count;
  }
};

TEST_F(EditRecTest, CreateAndFreeOwnOnlyWhatTheyMade) {
  FreeEditRec();  // no record: nothing happens
  EXPECT_EQ(EDR, nullptr);
  // These globals are set before the record is created, because CreateEditRec copies them into it.
  ProtLineWidth = 77;
  ResultListMax = 500;
  CreateEditRec();
  ASSERT_NE(EDR, nullptr);
  EXPECT_TRUE(EDR->MaskList && EDR->LDir);
  // Creation makes only MaskList and LDir; these other lists stay null until something needs them.
  EXPECT_FALSE(EDR->ChangedFilesGrid || EDR->PushBackLines || EDR->WorkList1 || EDR->CurrentFileParts);
  EXPECT_EQ(EDR->ProtLineWidth, 77);
  EXPECT_EQ(EDR->ResultListMax, 500);
  EXPECT_FALSE(EDR->StopRequested);
  EDR->StopRequested = true;
  CreateEditRec();  // a new run starts with the stop flag clear
  EXPECT_FALSE(EDR->StopRequested);
  FreeEditRec();
  EXPECT_EQ(EDR, nullptr);
}

TEST_F(EditRecTest, FileResetClearsFileStateButLineTouchedStaysForTheRun) {
  CreateEditRec();
  EXPECT_FALSE(EDR->LineTouched);
  EDR->WorkList1 = std::make_unique<TStringList>();
  EDR->WorkList1->Add("x");
  EDR->PushBackLabels = std::make_unique<TStringList>();
  EDR->PushBackLabels->Add("l", TrueCell);
  // Every field gets a value other than its reset value, so that the checks below cannot pass by
  // chance. The counters must go to zero while the vector keeps its two entries.
  EDR->ContextCounters = {3, 4};
  EDR->InputLine = "in";
  EDR->OutputLine = "out";
  EDR->FileChanged = true;
  EDR->NewOutputPending = false;
  EDR->LineNumber = 9;
  EDR->PrevLineNumber = 8;
  EDR->LinePos = 5;
  EDR->RowIndex = 2;
  EDR->WorkRow = 4;
  EDR->GroupOpen = true;
  EDR->OutputMark = 10;
  EDR->LineTouched = true;
  EDR->FoundCount = 6;
  // These two flags live outside the record, yet the file reset has to restore them as well.
  RunEndReached = true;
  StartBoundaryPending = false;

  ResetEditFileState();
  EXPECT_FALSE(RunEndReached);
  EXPECT_TRUE(StartBoundaryPending);
  EXPECT_TRUE(EDR->InputLine.empty() && EDR->OutputLine.empty());
  EXPECT_FALSE(EDR->FileChanged);
  EXPECT_TRUE(EDR->NewOutputPending);
  EXPECT_EQ(EDR->LineNumber, 1);
  EXPECT_EQ(EDR->PrevLineNumber, 0);
  EXPECT_EQ(EDR->LinePos, 1);
  EXPECT_EQ(EDR->RowIndex, 0);
  EXPECT_EQ(EDR->WorkList1->Count(), 0);
  EXPECT_EQ(EDR->PushBackLabels->Count(), 0);
  EXPECT_EQ(EDR->ContextCounters, (std::vector<int>{0, 0}));
  EXPECT_EQ(EDR->WorkRow, -1);
  EXPECT_FALSE(EDR->GroupOpen);
  EXPECT_EQ(EDR->OutputMark, -1);
  // Per run, not per file.
  EXPECT_TRUE(EDR->LineTouched);
  EXPECT_EQ(EDR->FoundCount, 6);
  ResetEditFileState();
  EXPECT_TRUE(EDR->LineTouched);
  // Only a new run clears it.
  CreateEditRec();
  EXPECT_FALSE(EDR->LineTouched);
}

TEST_F(EditRecTest, StopFlagForLongOperations) {
  EXPECT_FALSE(EditStopRequested());  // no record: nothing to stop
  EnsureEditRec();
  ASSERT_NE(EDR, nullptr);
  EDR->LineNumber = 7;
  // EnsureEditRec creates a record only when there is none. The line number 7 would be lost if it
  // made a new one here.
  EnsureEditRec();  // an existing run is kept
  EXPECT_EQ(EDR->LineNumber, 7);
  EXPECT_FALSE(EditStopRequested());
  // The limit is set relative to the checks already counted, as the calls above may have used
  // some. The first call below passes and the second one meets Esc.
  TestUi().escAfter = TestUi().escChecks + 2;  // Esc at the next check but one
  EXPECT_FALSE(EditStopRequested());
  EXPECT_TRUE(EditStopRequested());
  EXPECT_TRUE(EDR->StopRequested);
  // Esc is switched off again, so the final true can only come from the StopRequested flag kept in
  // the record.
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  EXPECT_TRUE(EditStopRequested());  // the flag stays until a new record
}

int resetCalls = 0;
void CountReset() { ++resetCalls; }

TEST_F(EditRecTest, RegisteredFileResetsRunOncePerFile) {
  resetCalls = 0;
  RegisterEditFileReset(CountReset);
  RegisterEditFileReset(CountReset);  // registering twice does not call twice
  CreateEditRec();
  ResetEditFileState();
  ResetEditFileState();
  // Two resets with one registered call each give 2; a double registration would give 4. The count
  // also shows that CreateEditRec does not run the callbacks itself.
  EXPECT_EQ(resetCalls, 2);
}

TEST_F(EditRecTest, GaugeStepsOnlyWithARecord) {
  StepEditGauge();
  EXPECT_TRUE(TestUi().records.empty());
  CreateEditRec();
  EDR->ProgressCount = 1;
  EDR->GaugeMax = 5;
  StepEditGauge();
  StepEditGauge();
  EXPECT_EQ(EDR->ProgressCount, 3);
  ASSERT_EQ(TestUi().records.size(), 2u);
  EXPECT_EQ(TestUi().records[1].what, "progress");
  // The count starts at 1 and two steps bring it to 3. The second record carries that position in
  // kind and the maximum 5 in caption.
  EXPECT_EQ(TestUi().records[1].kind, 3);
  EXPECT_EQ(TestUi().records[1].caption, "5");
}

TEST_F(EditRecTest, SingleFileStatisticsTable) {
  CreateEditRec();
  // A single entry with a file name selects the narrow file table. Seconds are printed with two
  // decimals and a comma, so 2.5 becomes "2,50".
  TStatis s;
  s.FileName = "/data/a.txt";
  s.ChangedLines = 0;  // zero prints as "0", right-aligned
  s.FoundContexts = 7;
  s.Seconds = 2.5;
  EDR->Statistics.push_back(s);
  WriteEditStatistics();
  std::vector<std::string> want = {
      "",
      "~~Cтатистика: ",
      "",
      " Имя |Число измен.|Число найденных|  Время    ",
      "файла|   строк    |  контекстов   |счета /сек/",
      std::string(46, '='),
      "/data/a.txt",
      "",
      "              0               7         2,50",
      "",
  };
  EXPECT_EQ(ProtocolLines(), want);
  // Checks the expected text itself: a Cyrillic letter looks the same here but has other bytes,
  // and the comparison above depends on the exact bytes.
  EXPECT_EQ(want[1][2], 'C');  // the Latin letter of the heading
}

TEST_F(EditRecTest, DirectoryStatisticsTableWithTotals) {
  CreateEditRec();
  // The figures after the two names stand in the order of the table's columns: changed lines,
  // changed files, unchanged files, lines in changed and unchanged files, bytes in both, found
  // contexts, seconds.
  TStatis a{"/data/", "", 3, 1, 0, 40, 0, 1200, 0, 5, 2.5};
  TStatis b{"/data/sub/", "", 0, 0, 2, 0, 17, 0, 345, 0, 0.25};
  EDR->Statistics = {a, b};
  WriteEditStatistics();
  // The totals row begins with the number of directories, here 2, and then adds up each column,
  // for example 2.5 + 0.25 = "2,75" seconds.
  std::vector<std::string> want = {
      "",
      "~~Cтатистика: ",
      "",
      "  Имя   |Число измен.|Число измен.|Число неизм.|Число строк в|Число строк в|Число байт в |Число байт в "
      "|Число найденных|  Время    ",
      "каталога|   строк    |  файлов    |   файлов   |измен. файлах|неизм. файлах|измен. файлах|неизм. файлах"
      "|  контекстов   |счета /сек/",
      std::string(131, '='),
      "/data/",
      "                   3            1            0            40             0          1200            0      "
      "         5         2,50",
      "/data/sub/",
      "                   0            0            2             0            17             0          345      "
      "         0         0,25",
      std::string(131, '-'),
      "Итого:",
      "      2            3            1            2            40            17          1200          345      "
      "         5         2,75",
      "",
  };
  EXPECT_EQ(ProtocolLines(), want);

  // One entry that names a directory also takes the directory table.
  std::remove(ProgramFile("_protoc.txt").c_str());
  EDR->Statistics = {a};
  WriteEditStatistics();
  auto lines = ProtocolLines();
  ASSERT_GE(lines.size(), 11u);
  // With one directory the table has 12 lines: a blank, the heading, a blank, two caption lines, a
  // rule, name and figures, a rule, the totals caption at index 9, its figures and a closing
  // blank.
  EXPECT_EQ(lines[9], "Итого:");
  EXPECT_EQ(lines[10].substr(0, 7), "      1");
}

TEST_F(EditRecTest, StatisticsFollowTheInterfaceLanguageUnlessKeptRussian) {
  CreateEditRec();
  EDR->Statistics = {TStatis{"/d/", "", 1, 1, 0, 1, 0, 1, 0, 1, 0}};
  InterfaceLang = "EN";
  InterfaceGlossary.Add("Итого:=Total:");
  WriteEditStatistics();
  // KeepRussianTexts wins over the interface language. The second table is added to the same
  // protocol, so its totals caption stands at 12 + 9 = 21.
  KeepRussianTexts = true;
  WriteEditStatistics();
  auto lines = ProtocolLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[9], "Total:");
  EXPECT_EQ(lines[21], "Итого:");
}

TEST_F(EditRecTest, ByteCountsBeyondFourGigabytes) {
  CreateEditRec();
  // 5000000000 does not fit in 32 bits, and neither does the sum of the two entries, so both the
  // field and its total need a 64-bit type.
  TStatis big{"/d/", "", 0, 1, 0, 0, 0, 5000000000LL, 0, 0, 0};
  EDR->Statistics = {big, big};
  WriteEditStatistics();
  auto lines = ProtocolLines();
  ASSERT_EQ(lines.size(), 14u);
  // The byte column is 14 wide and begins after 7 + 3 * 13 + 2 * 14 = 74 characters. Offset 75
  // skips one blank of its padding, and 13 characters then reach its last digit.
  EXPECT_EQ(lines[7].substr(8 + 13 * 3 + 14 * 2, 13), "   5000000000");
  EXPECT_EQ(lines[12].substr(8 + 13 * 3 + 14 * 2, 13), "  10000000000");
}

TEST_F(EditRecTest, CurrentFileDirectory) {
  EXPECT_EQ(GetCurrentFileDir(true), "");
  CreateEditRec();
  EXPECT_EQ(GetCurrentFileDir(false), "");
  EDR->BaseDir = "/home/u/texts/";
  // The last entry of LDir is the current directory. With true it is returned whole, with false
  // only the part after BaseDir, so the base directory itself gives an empty string.
  EDR->LDir->Add("/home/u/texts/", FalseCell);
  EXPECT_EQ(GetCurrentFileDir(false), "");
  EXPECT_EQ(GetCurrentFileDir(true), "/home/u/texts/");
  EDR->LDir->Add("/home/u/texts/sub/", FalseCell);
  EXPECT_EQ(GetCurrentFileDir(false), "sub/");
  EXPECT_EQ(GetCurrentFileDir(true), "/home/u/texts/sub/");
  // An empty last entry gives an empty result; neither the entry before it nor BaseDir is used
  // instead.
  EDR->LDir->Add("", FalseCell);
  EXPECT_EQ(GetCurrentFileDir(true), "");
}

TEST_F(EditRecTest, ProgressTexts) {
  CreateEditRec();
  SetFile("/Data/Тексты/", "Письмо.TXT", 12, 340);
  // The line break appears in the status as \0d\0a, and the "b" after it is the next character of
  // the line.
  EDR->InputLine = "a\r\nb";
  const std::string head = "Файл: /Data/Тексты/Письмо.TXT  Строка: 12 / 340";

  // Plain, then with the input line shown (line breaks made visible).
  ShowEditProgress();
  ShowInputLine = true;
  ShowEditProgress();
  // The binary file shows its percentage and no input line.
  EDR->BinaryFile = true;
  // The percentage is (ProgressBase + ProgressOffset) / FileSize, here (50 + 1) / 200 = 25,50%.
  EDR->FileSize = 200;
  EDR->ProgressBase = 50;
  EDR->ProgressOffset = 1;
  EDR->InputLine.clear();
  FreeEditRec();  // a new run forgets the last shown line
  CreateEditRec();
  SetFile("/Data/Тексты/", "Письмо.TXT", 12, 340);
  EDR->BinaryFile = true;
  EDR->FileSize = 200;
  EDR->ProgressBase = 50;
  EDR->ProgressOffset = 1;
  ShowEditProgress();
  // The block function's information text.
  EDR->BinaryFile = false;
  EDR->InputLine = "xyz";
  InfoTextShown = true;
  BlockInfoText = "шаг 2";
  ShowEditProgress();
  // With the input line switched off the braces hold only the block text; before that both were
  // shown, parted by a bar.
  ShowInputLine = false;
  ShowEditProgress();
  EXPECT_EQ(TestUi().Texts("status"),
            (std::vector<std::string>{head, head + "  {a\\0d\\0ab}", head + " ( 25,50% )",
                                      head + "  { шаг 2 | xyz }", head + "  { шаг 2 }"}));

  // Without a new "{...}" the last one stays visible.
  TestUi().Clear();
  InfoTextShown = false;
  ShowEditProgress();
  EXPECT_EQ(TestUi().Texts("status"), (std::vector<std::string>{head + "  { шаг 2 }"}));

  // The editor shows the record's line number; no window and no page status: nothing.
  EDR->LineNumber = 4;
  EXPECT_EQ(EditProgressText(TProgressTarget::Editor), "Файл: /Data/Тексты/Письмо.TXT  Строка: 4 / 340");
  EDR->NoPageStatus = true;
  EXPECT_EQ(EditProgressText(TProgressTarget::None), "");
  EDR->NoPageStatus = false;
  EXPECT_EQ(EditProgressText(TProgressTarget::None), head);
}

TEST_F(EditRecTest, BoundaryStatus) {
  CreateEditRec();
  EDR->BaseDir = "/W/";
  EDR->LDir->Add("/W/Sub/");
  EDR->CurrentFileName = "F.txt";
  // No file parts are set yet, so the path is built from the last LDir entry and CurrentFileName.
  // Once SetFile has run, the parts are used instead. The argument chooses the start (false) or
  // end (true) boundary text.
  ShowBoundaryStatus(false);
  SetFile("/W/", "G.TXT", 1, 2);
  ShowBoundaryStatus(true);
  EXPECT_EQ(TestUi().Texts("status"),
            (std::vector<std::string>{"Файл: /W/Sub/F.txt  Обработка начального граничного контекста ...",
                                      "Файл: /W/G.TXT  Обработка конечного граничного контекста ..."}));
}

class FindInStrucTest : public EditRecTest {
 protected:
  TShownText shown;
  // The base SetUp has to run first, as it frees the record and clears ShownEditorText. The
  // pointer then refers to a member of this fixture, and the inherited TearDown clears it before
  // the member is destroyed.
  void SetUp() override {
    EditRecTest::SetUp();
    // Line 2 is held by three pieces: "abcab" (1-5), "cXab" (6-9), "cdab" (10-13).
    shown.Lines = {{{"zz", 1, 2}}, {{"abcab", 1, 5}, {"cXab", 6, 9}, {"cdab", 10, 13}}};
    ShownEditorText = &shown;
    CreateEditRec();
    // LineNumber counts from 1, so 2 selects the second entry of Lines, whose pieces join to
    // "abcabcXabcdab".
    EDR->EditorDriven = true;
    EDR->LineNumber = 2;
  }
};

TEST_F(FindInStrucTest, FindsTheLastOccurrenceEndingAtOrBeforeLinePos) {
  // The wanted value is the column, counted from 1, where the match starts, or 0 for none. "abcd"
  // takes columns 8 to 11: with LinePos 13 it is found at 8, with LinePos 3 it ends too late and
  // gives 0.
  struct Case {
    int linePos;
    std::string text;
    int want;
  } cases[] = {
      {13, "abcd", 8},   // spans the second and third pieces
      {13, "ab", 12},    // the last one, inside the current piece
      {11, "ab", 8},     // "ab" at 12 ends after column 11
      {9, "abc", 4},     // "abc" at 8 ends at 10, after LinePos
      {13, "bcab", 2},   // within the first piece, found after two steps back
      {13, "abcabcXa", 1},
      {13, "q", 0},
      {3, "abcd", 0},
      {13, "abcabcXabcdab!", 0},  // longer than the line
  };
  for (const Case& c : cases) {
    EDR->LinePos = c.linePos;
    EXPECT_EQ(FindInStrucRecords(c.text), c.want) << c.linePos << " " << c.text;
  }
}

TEST_F(FindInStrucTest, ConvertsAndFoldsCaseAndStopsOnEsc) {
  shown.Lines[1] = {{"ABcAB", 1, 5}, {"CxAB", 6, 9}, {"CDAB", 10, 13}};
  EDR->IgnoreCase = true;
  EDR->LinePos = 13;
  // The pieces mix upper and lower case while the search text is lower case, so column 8 is found
  // only because IgnoreCase is set.
  EXPECT_EQ(FindInStrucRecords("abcd"), 8);
  // The code-page conversion is applied to every piece searched.
  shown.ToCp1251 = [](const std::string& s) {
    std::string r = s;
    for (char& ch : r)
      if (ch == 'x') ch = 'y';
    return r;
  };
  // The shown text holds "CxAB" at columns 6 to 9. Only after the conversion turns x into y can
  // "cyab" match there.
  EXPECT_EQ(FindInStrucRecords("cyab"), 6);

  TestUi().escAfter = 0;
  // "abca" does stand at column 1, so the 0 comes from the interrupted search and not from a
  // missing text. The stop is left in both StopRequested and StepMode.
  EXPECT_EQ(FindInStrucRecords("abca"), 0);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(EDR->StepMode, StepStop);
}

}  // namespace

// The pause files of an editing run: the state file byte for byte and its reader's refusal of
// damaged files, the changed-files and context-table files in their new and old forms, and a
// step-mode run paused through the driver.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "RunHarness.h"
#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/LineConvert.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/PauseRecord.h"
#include "pageblock/RunDriver.h"

namespace {

using namespace std::string_literals;

std::string Le(std::int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

TPauseState SampleState() {
  TPauseState s;
  s.ListFileInput = false;
  s.BaseDir = "/home/u/тексты/";
  s.MaskListText = "*.txt\r\n*.htm\r\n";
  s.TemplateText = "*.txt;*.htm";
  s.PendingMasks = "*.htm\r\n*.txt\r\n";
  s.CurrentDir = "/home/u/тексты/sub dir/";
  s.CurrentFile = "b.txt";
  s.InputLine = "кот и кот";
  s.LastMatchPos = 7;
  s.LineNumber = 12;
  s.LineRangeFirst = 3;
  s.LineRangeLast = -1;
  s.FilesDone = 4;
  s.GaugeMax = 9;
  s.ArchiveText = "один\r\nдва\r\n";
  return s;
}

// A damaged state file is refused naming its field, and nothing of it is taken.
struct TDamage {
  const char* what;
  std::string bytes;
  const char* field;
};
void ExpectRefused(const std::vector<TDamage>& cases) {
  for (const TDamage& c : cases) {
    TPauseState state;
    state.CurrentFile = "untouched";
    std::string error;
    EXPECT_FALSE(DecodePauseState(c.bytes, state, error)) << c.what;
    EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.what << ": " << error;
    EXPECT_EQ(state.CurrentFile, "untouched") << c.what;
  }
}

TEST(PauseStateFile, FieldsAreWrittenInOrderLittleEndianWithZeroTerminatedTexts) {
  const std::string expected = "\x00"s + Le(15) + "/home/u/тексты/" + Le(15) + "*.txt\r\n*.htm\r\n" + '\0' + Le(11) +
                               "*.txt;*.htm" + Le(15) + "*.htm\r\n*.txt\r\n" + '\0' + Le(23) +
                               "/home/u/тексты/sub dir/" + Le(5) + "b.txt" + Le(9) + "кот и кот" + Le(7) + Le(12) +
                               Le(3) + Le(-1) + Le(4) + Le(9) + Le(12) + "один\r\nдва\r\n" + '\0';
  EXPECT_EQ(EncodePauseState(SampleState()), expected);

  // An empty base directory is one blank (length 1), an empty archive one blank and a zero
  // byte (length 2); both read back as empty.
  TPauseState empty;
  empty.ListFileInput = true;
  const std::string bytes = EncodePauseState(empty);
  EXPECT_EQ(bytes.substr(0, 6), "\x01"s + Le(1) + " ");
  EXPECT_EQ(bytes.substr(bytes.size() - 6), Le(2) + " " + '\0');
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.ListFileInput);
  EXPECT_EQ(back.BaseDir, "");
  EXPECT_EQ(back.ArchiveText, "");
  EXPECT_EQ(back.LineRangeLast, -1);
}

TEST(PauseStateFile, ReadsBackWhatWasWritten) {
  const TPauseState s = SampleState();
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(EncodePauseState(s), back, error)) << error;
  EXPECT_EQ(back.BaseDir, s.BaseDir);
  EXPECT_EQ(back.MaskListText, s.MaskListText);
  EXPECT_EQ(back.TemplateText, s.TemplateText);
  EXPECT_EQ(back.PendingMasks, s.PendingMasks);
  EXPECT_EQ(back.CurrentDir, s.CurrentDir);
  EXPECT_EQ(back.CurrentFile, s.CurrentFile);
  EXPECT_EQ(back.InputLine, s.InputLine);
  EXPECT_EQ(back.ArchiveText, s.ArchiveText);
  EXPECT_EQ(std::vector<int>({back.LastMatchPos, back.LineNumber, back.LineRangeFirst, back.LineRangeLast,
                              back.FilesDone, back.GaugeMax}),
            std::vector<int>({7, 12, 3, -1, 4, 9}));
}

TEST(PauseStateFile, EveryDamageIsRefusedWithItsFieldAndNothingIsTaken) {
  const std::string good = EncodePauseState(SampleState());
  // Offsets: flag 0, base length 1, base text 5..19, mask-list length 20.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  ExpectRefused({
      {"empty file", "", "Поле 1"},
      {"list flag neither 0 nor 1", with(0, "\x02"), "Поле 1"},
      {"negative base length", with(1, Le(-1)), "Поле 2"},
      {"base length beyond the file", with(1, Le(1 << 30)), "Поле 2"},
      {"terminated text of length 0", with(20, Le(0)), "Поле 3"},
      {"terminator missing", with(20, Le(14)), "Поле 3"},
      {"cut inside a number", good.substr(0, good.size() - 30), "Поле 11"},
      {"cut inside the archive", good.substr(0, good.size() - 1), "Поле 15"},
      {"archive without its terminator", with(good.size() - 1, "x"), "Поле 15"},
      {"a byte left over", good + "x", "Поле 15"},
  });
}

// The run's counts after the stamp: read back as written (the time to the millisecond); a file
// without them reads as a run that had counted nothing; a count that does not fit is refused.
TEST(PauseStateFile, TheRunsCountsReadBackAndDamagedCountsAreRefused) {
  TPauseState s = SampleState();
  EXPECT_FALSE(s.HasCounts);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(EncodePauseState(s), back, error)) << error;
  EXPECT_FALSE(back.HasCounts);
  s.HasCounts = true;
  s.FoundCount = 77;
  TStatis dir1{"/home/u/тексты/", "", 5, 1, 2, 39, 10, 429, 100, 70, 1.25L};
  TStatis dir2{"/home/u/тексты/sub dir/", "", 1, 1, 0, 3, 0, 5000000000LL, 0, 7, 0.5L};
  s.Statistics = {dir1, dir2};
  s.FileStart = {70, 2, TStatis{"/home/u/тексты/sub dir/", "", 0, 0, 0, 0, 0, 0, 0, 0, 0.25L}};
  s.ChangedFileStarts = {{0, 1, TStatis{}}, {70, 2, s.FileStart.Last}};
  const std::string good = EncodePauseState(s);
  ASSERT_TRUE(DecodePauseState(good, back, error)) << error;
  EXPECT_TRUE(back.HasCounts);
  EXPECT_EQ(back.InputSize, -1);
  EXPECT_EQ(back.FoundCount, 77);
  auto same = [](const TStatis& a, const TStatis& b) {
    return a.DirName == b.DirName && a.FileName == b.FileName && a.ChangedLines == b.ChangedLines &&
           a.ChangedFiles == b.ChangedFiles && a.UnchangedFiles == b.UnchangedFiles && a.LinesChanged == b.LinesChanged &&
           a.LinesUnchanged == b.LinesUnchanged && a.BytesChanged == b.BytesChanged &&
           a.BytesUnchanged == b.BytesUnchanged && a.FoundContexts == b.FoundContexts && a.Seconds == b.Seconds;
  };
  ASSERT_EQ(back.Statistics.size(), 2u);
  EXPECT_TRUE(same(back.Statistics[0], dir1));
  EXPECT_TRUE(same(back.Statistics[1], dir2));
  EXPECT_EQ(back.FileStart.FoundCount, 70);
  EXPECT_EQ(back.FileStart.Entries, 2);
  EXPECT_TRUE(same(back.FileStart.Last, s.FileStart.Last));
  ASSERT_EQ(back.ChangedFileStarts.size(), 2u);
  EXPECT_EQ(back.ChangedFileStarts[0].Entries, 1);
  EXPECT_TRUE(same(back.ChangedFileStarts[1].Last, s.FileStart.Last));

  // The last mark is its count of finds and of entries, then its entry: two texts behind their
  // lengths and 48 bytes of counts. The number of statistics entries follows the stamp and the
  // count of finds.
  const size_t lastMark = good.size() - (4 + 4 + 4 + s.FileStart.Last.DirName.size() + 4 + 48);
  std::string tooManyEntries = good;
  tooManyEntries.replace(lastMark + 4, 4, Le(3));
  const size_t entriesAt = EncodePauseState(SampleState()).size() + 16 + 4;
  auto entries = [&](std::int32_t n) { return good.substr(0, entriesAt) + Le(n) + good.substr(entriesAt + 4); };
  ExpectRefused({
      {"a mark beyond the statistics", tooManyEntries, "Поле 21"},
      {"no statistics entry", entries(0), "Поле 19"},
      {"entries beyond the file", entries(1 << 20), "Поле 19"},
      {"cut inside the marks", good.substr(0, good.size() - 3), "Поле 21"},
      {"a byte left over", good + "x", "Поле 22"},
  });
}

// The line in hand as it was read follows the counts: it reads back as written (an empty line
// too), a file written before it was kept reads without it, and one cut inside it is refused.
TEST(PauseStateFile, TheLineAsReadFollowsTheCountsAndOlderFilesReadWithoutIt) {
  TPauseState s = SampleState();
  s.HasCounts = true;
  s.Statistics = {TStatis{}};
  s.FileStart = {0, 1, TStatis{}};
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasReadLine);
  for (const std::string read : {"кот и кот и кот", ""}) {
    s.HasReadLine = true;
    s.ReadLine = read;
    const std::string bytes = EncodePauseState(s);
    EXPECT_EQ(bytes, older + Le(static_cast<std::int32_t>(read.size())) + read);
    ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
    EXPECT_TRUE(back.HasReadLine);
    EXPECT_EQ(back.ReadLine, read);
    EXPECT_EQ(back.InputLine, s.InputLine);
    back.CurrentFile = "untouched";
    EXPECT_FALSE(DecodePauseState(bytes.substr(0, bytes.size() - 1), back, error));
    EXPECT_EQ(error.rfind("Поле 22", 0), 0u) << error;
    EXPECT_EQ(back.CurrentFile, "untouched");
  }
}

// What the run had gathered of its output follows the line as read: the summary flag and short
// name, the text, and its size as the file in hand and each changed file began. It reads back as
// written; a file written before it was kept reads without it; a size beyond the text, sizes
// that do not match the changed files' marks, a flag other than 0 or 1 and a cut are refused.
TEST(PauseStateFile, TheOutputGatheredFollowsTheLineAsReadAndOlderFilesReadWithoutIt) {
  TPauseState s = SampleState();
  s.HasCounts = true;
  s.Statistics = {TStatis{}};
  s.FileStart = {0, 1, TStatis{}};
  s.ChangedFileStarts = {{0, 1, TStatis{}}, {0, 1, TStatis{}}};
  s.HasReadLine = true;
  s.ReadLine = "кот";
  const std::string older = EncodePauseState(s);
  s.HasOutput = true;
  s.SummaryFileOn = true;
  s.SummaryShortName = "сводка.txt";
  s.Output = "пёс\r\nпёс пёс\r\n";
  s.FileStart.OutputBytes = 5;
  s.ChangedFileStarts[0].OutputBytes = 0;
  s.ChangedFileStarts[1].OutputBytes = 5;
  // Each size 64-bit, their number 32-bit.
  const std::string sizes = Le(5) + Le(0) + Le(2) + Le(0) + Le(0) + Le(5) + Le(0);
  const std::string good = EncodePauseState(s);
  EXPECT_EQ(good, older + "\x01"s + Le(10) + "сводка.txt" + Le(14) + s.Output + sizes);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasOutput);
  ASSERT_TRUE(DecodePauseState(good, back, error)) << error;
  EXPECT_TRUE(back.HasOutput);
  EXPECT_TRUE(back.SummaryFileOn);
  EXPECT_EQ(back.SummaryShortName, "сводка.txt");
  EXPECT_EQ(back.Output, s.Output);
  EXPECT_EQ(back.FileStart.OutputBytes, 5);
  ASSERT_EQ(back.ChangedFileStarts.size(), 2u);
  EXPECT_EQ(back.ChangedFileStarts[0].OutputBytes, 0);
  EXPECT_EQ(back.ChangedFileStarts[1].OutputBytes, 5);

  const std::string head = older + "\x01"s + Le(10) + "сводка.txt" + Le(14) + s.Output;
  ExpectRefused({
      {"a flag of 2", older + "\x02"s + good.substr(older.size() + 1), "Поле 23"},
      {"a size beyond the text", head + Le(15) + Le(0) + Le(2) + Le(0) + Le(0) + Le(5) + Le(0), "Поле 26"},
      {"a negative size", head + Le(5) + Le(0) + Le(2) + Le(-1) + Le(-1) + Le(5) + Le(0), "Поле 26"},
      {"sizes for one changed file of two", head + Le(5) + Le(0) + Le(1) + Le(0) + Le(0), "Поле 26"},
      {"cut inside the text", good.substr(0, older.size() + 20), "Поле 25"},
      {"cut inside the sizes", good.substr(0, good.size() - 3), "Поле 26"},
  });
}

// The backups of the run follow the output gathered: each its path and the path of the file
// whose original it holds. A file written before they were kept reads without them; a cut inside
// them and more of them than the file holds are refused.
TEST(PauseStateFile, TheBackupsFollowTheOutputGatheredAndOlderFilesReadWithoutThem) {
  TPauseState s = SampleState();
  s.HasCounts = true;
  s.Statistics = {TStatis{}};
  s.FileStart = {0, 1, TStatis{}};
  s.HasReadLine = true;
  s.ReadLine = "кот";
  s.HasOutput = true;
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasBackups);
  EXPECT_TRUE(back.Backups.empty());
  using Backups = std::vector<std::pair<std::string, std::string>>;
  for (const Backups& backups :
       {Backups{}, Backups{{"/копии/a.txt", "/тексты/a.txt"}, {"/тексты/b.bak", "/тексты/b.c.txt"}}}) {
    s.HasBackups = true;
    s.Backups = backups;
    const std::string bytes = EncodePauseState(s);
    std::string tail = Le(static_cast<std::int32_t>(backups.size()));
    for (const auto& [backup, original] : backups)
      tail += Le(static_cast<std::int32_t>(backup.size())) + backup + Le(static_cast<std::int32_t>(original.size())) +
              original;
    EXPECT_EQ(bytes, older + tail);
    ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
    EXPECT_TRUE(back.HasBackups);
    EXPECT_EQ(back.Backups, backups);
    EXPECT_EQ(back.ReadLine, "кот");
    EXPECT_TRUE(back.HasOutput);
    ExpectRefused({{"cut inside the backups", bytes.substr(0, bytes.size() - 1), "Поле 27"}});
  }
  ExpectRefused({{"more backups than the file holds", older + Le(1000), "Поле 27"}});
}

// The files the run wrote follow the backups, each its path; a file written before they were
// kept reads without them, and a cut inside them or more of them than the file holds is refused.
// The sample state with its fields up to the run's backups.
TPauseState StateWithBackups() {
  TPauseState s = SampleState();
  s.HasCounts = true;
  s.Statistics = {TStatis{}};
  s.FileStart = {0, 1, TStatis{}};
  s.HasReadLine = true;
  s.HasOutput = true;
  s.HasBackups = true;
  s.Backups = {{"/тексты/a.bak", "/тексты/a.txt"}};
  return s;
}

TEST(PauseStateFile, TheFilesWrittenFollowTheBackupsAndOlderFilesReadWithoutThem) {
  TPauseState s = StateWithBackups();
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasWritten);
  s.HasWritten = true;
  s.Written = {"/тексты/a.bak", "/тексты/вывод/a.txt"};
  const std::string bytes = EncodePauseState(s);
  std::string tail = Le(2);
  for (const std::string& file : s.Written) tail += Le(static_cast<std::int32_t>(file.size())) + file;
  EXPECT_EQ(bytes, older + tail);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.HasWritten);
  EXPECT_EQ(back.Written, s.Written);
  EXPECT_EQ(back.Backups, s.Backups);
  ExpectRefused({{"cut inside the files written", bytes.substr(0, bytes.size() - 1), "Поле 28"},
                 {"more files written than the file holds", older + Le(1000), "Поле 28"}});
}

// The run's own list of input files and the files it finished follow the files written: texts,
// then four 64-bit numbers a file. A file written before they were kept reads without them (a run
// over a list then goes on with the list the page shows); a cut inside them, or more of them than
// the file holds, is refused.
TEST(PauseStateFile, TheRunsOwnInputsAndFinishedFilesFollowTheFilesWritten) {
  TPauseState s = StateWithBackups();
  s.HasWritten = true;
  s.Written = {"/тексты/вывод/a.txt"};
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasProgress);
  EXPECT_TRUE(back.Inputs.empty());
  EXPECT_TRUE(back.Finished.empty());
  const auto le64 = [](std::int64_t v) {
    return Le(static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu)) +
           Le(static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32));
  };
  s.HasProgress = true;
  s.Inputs = {"/тексты/README.TXT", "/тексты/под папка/a.txt", ""};
  s.Finished = {{2049, 1311234, 17, 1700000000123456789LL}, {-1, 0, 0, -5}};
  const std::string bytes = EncodePauseState(s);
  std::string tail = Le(3);
  for (const std::string& file : s.Inputs) tail += Le(static_cast<std::int32_t>(file.size())) + file;
  tail += Le(2);
  for (const TFinishedFile& f : s.Finished)
    tail += le64(f.Id.Device) + le64(f.Id.Node) + le64(f.Id.Size) + le64(f.Id.Time);
  EXPECT_EQ(bytes, older + tail);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.HasProgress);
  EXPECT_EQ(back.Inputs, s.Inputs);
  EXPECT_EQ(back.Finished, s.Finished);
  EXPECT_EQ(back.Written, s.Written);
  ExpectRefused({{"cut inside the finished files", bytes.substr(0, bytes.size() - 1), "Поле 30"},
                 {"more finished files than the file holds", older + Le(0) + Le(2) + le64(1), "Поле 30"},
                 {"more inputs than the file holds", older + Le(1000), "Поле 29"},
                 {"inputs without the finished files", older + Le(0), "Поле 30"}});
}

// The paths of the files finished and how the pause stands follow the files finished: a text
// for each file finished, then one byte. A file written before they were kept reads with the
// files finished without their paths and the pause open; a count of paths other than that of the
// files finished, an unknown standing, a cut inside them or a byte after them is refused.
TEST(PauseStateFile, ThePathsOfTheFinishedFilesAndTheStandingFollowTheFinishedFiles) {
  TPauseState s = StateWithBackups();
  s.HasWritten = true;
  s.HasProgress = true;
  s.Finished = {{{2049, 1311234, 17, 5}, ""}, {{2049, 7, 0, -5}, ""}};
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasStanding);
  EXPECT_EQ(back.Standing, TPauseStanding::Open);
  EXPECT_EQ(back.Finished, s.Finished);
  s.Finished[0].Path = "/тексты/a.txt";
  s.Finished[1].Path = "/тексты/под папка/z_link.txt";
  s.HasStanding = true;
  for (const TPauseStanding standing : {TPauseStanding::Open, TPauseStanding::Overtaken, TPauseStanding::Spent}) {
    s.Standing = standing;
    const std::string bytes = EncodePauseState(s);
    std::string tail = Le(2);
    for (const TFinishedFile& f : s.Finished) tail += Le(static_cast<std::int32_t>(f.Path.size())) + f.Path;
    tail += static_cast<char>(standing);
    EXPECT_EQ(bytes, older + tail);
    ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
    EXPECT_TRUE(back.HasStanding);
    EXPECT_EQ(back.Standing, standing);
    EXPECT_EQ(back.Finished, s.Finished);
  }
  const std::string bytes = EncodePauseState(s);
  ExpectRefused({{"fewer paths than files finished", older + Le(1) + Le(0) + '\0', "Поле 31"},
                 {"more paths than files finished", older + Le(3) + Le(0) + Le(0) + Le(0) + '\0', "Поле 31"},
                 {"a path cut short", older + Le(2) + Le(4) + "/a", "Поле 31"},
                 {"no standing after the paths", bytes.substr(0, bytes.size() - 1), "Поле 32"},
                 {"an unknown standing", bytes.substr(0, bytes.size() - 1) + "\x03", "Поле 32"},
                 {"two bytes after the standing", bytes + "\1\1", "Поле 33"}});
}

// Whether a start button had begun a run in the program when the paused run began follows the
// standing: one byte, then the folders of its results and of its copies. A file written before
// they were kept reads as such a run (its continue keeps no ".bak"); any byte but 0 and 1, a cut
// or a byte after them is refused.
TEST(PauseStateFile, WhetherAStartButtonBeganTheRunFollowsTheStanding) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = true;
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasStart);
  EXPECT_TRUE(back.PageStarted);
  s.HasStart = true;
  s.OutputFolder = "/тексты/вывод/";
  s.CopiesFolder = "/копии/";
  for (const bool started : {false, true}) {
    s.PageStarted = started;
    const std::string bytes = EncodePauseState(s);
    EXPECT_EQ(bytes, older + static_cast<char>(started ? 1 : 0) + Le(14) + s.OutputFolder + Le(7) + s.CopiesFolder);
    ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
    EXPECT_TRUE(back.HasStart);
    EXPECT_EQ(back.PageStarted, started);
    EXPECT_EQ(back.OutputFolder, s.OutputFolder);
    EXPECT_EQ(back.CopiesFolder, s.CopiesFolder);
  }
  const std::string empty = older + "\1"s + Le(0) + Le(0);
  ExpectRefused({{"an unknown value", older + "\2"s + Le(0) + Le(0), "Поле 33"},
                 {"the folders missing", older + "\1", "Поле 33"},
                 {"a byte after them", empty + '\0', "Поле 34"}});
}

// The results the run put under names of their own follow the folders, each with its input (an
// older file reads without them: no result is the run's own).
TEST(PauseStateFile, TheResultsUnderNamesOfTheirOwnFollowTheFolders) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = s.HasStart = true;
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasResults);
  s.HasResults = true;
  s.Results = {{"/тексты/x-2.new", "/тексты/x.txt"}, {"/вывод/x.new", "/тексты/x.htm"}};
  const std::string bytes = EncodePauseState(s);
  std::string tail = Le(2);
  for (const auto& [result, input] : s.Results)
    tail += Le(static_cast<std::int32_t>(result.size())) + result + Le(static_cast<std::int32_t>(input.size())) + input;
  EXPECT_EQ(bytes, older + tail);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.HasResults);
  EXPECT_EQ(back.Results, s.Results);
  ExpectRefused({{"cut inside the results", bytes.substr(0, bytes.size() - 1), "Поле 34"},
                 {"more results than bytes", older + Le(3) + tail.substr(4), "Поле 34"},
                 {"a byte after them (the settings that follow, cut short)", bytes + '\0', "Поле 35"}});
}

// The settings the run runs with follow the results: what it reads of its page, then its
// output-directory options, every field read back; a file without them reads with HasRun false,
// and a choice outside its control's items, a flag other than 0 or 1, a field cut short or a byte
// after them is refused.
TEST(PauseStateFile, TheSettingsOfTheRunFollowTheResults) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = s.HasStart = true;
  s.OutputFolder = "/вывод/";
  s.HasResults = true;
  s.Results = {{"/вывод/x.txt", "/тексты/x.txt"}};
  const std::string older = EncodePauseState(s);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasRun);
  s.HasRun = true;
  s.Run = {InputFromFile, OutputToLeftList, RegimeByFileList, "/вывод/", InCodeKoi, "CP_866_(DOS)", "CP_1251_(WIN)",
           CaseSwap, true, OutCodeKoi, true, true, true};
  s.Outdir = {"/вывод/", "/копии/", true, ContDirChangedFiles, RegWorkToSourceDir, false, true, "_e", "new", true};
  const std::string bytes = EncodePauseState(s);
  EXPECT_EQ(bytes.substr(0, older.size()), older);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  ASSERT_TRUE(back.HasRun);
  EXPECT_EQ(EncodePauseState(back), bytes);
  const TPageRunOptions& r = back.Run;
  EXPECT_EQ(std::tie(r.InputKind, r.OutputKind, r.Regime, r.OutputField, r.PageInputCode, r.InputCodeText,
                     r.OutputCodeText, r.CaseWork, r.LineRangeOn, r.PageOutputCode, r.UseUserTable, r.IgnoreCase,
                     r.ProtocolOnly),
            std::tie(s.Run.InputKind, s.Run.OutputKind, s.Run.Regime, s.Run.OutputField, s.Run.PageInputCode,
                     s.Run.InputCodeText, s.Run.OutputCodeText, s.Run.CaseWork, s.Run.LineRangeOn,
                     s.Run.PageOutputCode, s.Run.UseUserTable, s.Run.IgnoreCase, s.Run.ProtocolOnly));
  const TOutdirOptions& d = back.Outdir;
  EXPECT_EQ(std::tie(d.Outdir, d.Rabdir, d.SaveCopy, d.ContDirInd, d.RegWorkInd, d.StructDir, d.FileRen, d.PostNameRen,
                     d.ExtrRen, d.RenameFile),
            std::tie(s.Outdir.Outdir, s.Outdir.Rabdir, s.Outdir.SaveCopy, s.Outdir.ContDirInd, s.Outdir.RegWorkInd,
                     s.Outdir.StructDir, s.Outdir.FileRen, s.Outdir.PostNameRen, s.Outdir.ExtrRen,
                     s.Outdir.RenameFile));
  // The first field (the input kind) past its items, and the last flag (the renamed file) past 1.
  std::string unknownKind = bytes, unknownFlag = bytes;
  unknownKind.replace(older.size(), 4, Le(5));
  unknownFlag.back() = '\2';
  ExpectRefused({{"an input kind past its items", unknownKind, "Поле 35"},
                 {"a flag past 1", unknownFlag, "Поле 35"},
                 {"cut short", bytes.substr(0, bytes.size() - 1), "Поле 35"},
                 {"a byte after them", bytes + '\0', "Поле 36"}});
}

// The page as the run took it follows the settings: every value of it, its table and the user
// code table it converts with read back as written, and a file without it reads as one of before.
TEST(PauseStateFile, ThePageTheRunTookFollowsTheSettings) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = s.HasStart = s.HasResults = s.HasRun = true;
  const std::string older = EncodePauseState(s);
  s.HasPage = true;
  TPageSnapshot& p = s.Page;
  p = {1, "/тексты/", "/вывод/", "/работа/", InputFromFile, OutputToRightList, RegimeByFileList, "*.txt;*.htm", true,
       true, 5, true, false, InCodeCpTyped};
  p.IgnoreCase = p.Summary = p.LineRangeOn = p.UseUserTable = p.Table.SearchOnly = true;
  p.Table.Titles = {"", "Поиск", "", "Имя"};
  p.Table.Rows = {{"1", "кот", "кот2", "первая"}, {"", "", "", ""}, {"3", "пёс", "", ""}};
  p.LineRangeFirst = 4;
  p.LineRangeLast = 9;
  p.OutputCode = OutCodeCpTyped;
  p.InputCodeText = "CP_866_(DOS)";
  p.OutputCodeText = "CP_20866_(Кодовая страница номер ...)";
  p.CaseWork = CaseSwap;
  s.HasUserTable = true;
  s.UserTable = "097>098\r\n";
  const std::string bytes = EncodePauseState(s);
  EXPECT_EQ(bytes.substr(0, older.size()), older);
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasPage);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  ASSERT_TRUE(back.HasPage);
  EXPECT_EQ(EncodePauseState(back), bytes);
  const TPageSnapshot& b = back.Page;
  EXPECT_EQ(std::tie(b.Page, b.Input, b.Output, b.WorkDir, b.InputKind, b.OutputKind, b.Regime, b.Masks, b.Subdirs,
                     b.ProtocolOnly, b.ProtocolKind, b.Statistics, b.OutdirButton, b.InputCode, b.IgnoreCase,
                     b.Summary, b.LineRangeOn, b.LineRangeFirst, b.LineRangeLast, b.UseUserTable, b.OutputCode,
                     b.InputCodeText, b.OutputCodeText, b.CaseWork),
            std::tie(p.Page, p.Input, p.Output, p.WorkDir, p.InputKind, p.OutputKind, p.Regime, p.Masks, p.Subdirs,
                     p.ProtocolOnly, p.ProtocolKind, p.Statistics, p.OutdirButton, p.InputCode, p.IgnoreCase,
                     p.Summary, p.LineRangeOn, p.LineRangeFirst, p.LineRangeLast, p.UseUserTable, p.OutputCode,
                     p.InputCodeText, p.OutputCodeText, p.CaseWork));
  EXPECT_EQ(b.Table.Titles, p.Table.Titles);
  EXPECT_EQ(b.Table.SearchOnly, p.Table.SearchOnly);
  ASSERT_EQ(b.Table.Rows.size(), p.Table.Rows.size());
  for (size_t k = 0; k < p.Table.Rows.size(); ++k)
    EXPECT_EQ(std::tie(b.Table.Rows[k].Number, b.Table.Rows[k].Search, b.Table.Rows[k].Replace, b.Table.Rows[k].Name),
              std::tie(p.Table.Rows[k].Number, p.Table.Rows[k].Search, p.Table.Rows[k].Replace, p.Table.Rows[k].Name));
  EXPECT_TRUE(back.HasUserTable);
  EXPECT_EQ(back.UserTable, s.UserTable);
  // The page's number past the pages, the last flag (a user code table held) past 1.
  std::string unknownPage = bytes, unknownFlag = bytes;
  unknownPage.replace(older.size(), 4, Le(3));
  unknownFlag[bytes.size() - 4 - s.UserTable.size() - 1] = '\2';
  ExpectRefused({{"a page past the pages", unknownPage, "Поле 36"},
                 {"a flag past 1", unknownFlag, "Поле 36"},
                 {"cut short", bytes.substr(0, bytes.size() - 1), "Поле 36"},
                 {"a byte after them", bytes + '\0', "Поле 37"}});
}

// The characters of the file in hand written as "?" before the pause follow the page: read back
// as written, a file without them reads as one of before, and a negative count is refused.
TEST(PauseStateFile, TheCharactersLostBeforeThePauseFollowThePage) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = s.HasStart = s.HasResults = s.HasRun = s.HasPage = true;
  const std::string older = EncodePauseState(s);
  s.HasLostChars = true;
  s.LostChars = 17;
  const std::string bytes = EncodePauseState(s);
  EXPECT_EQ(bytes, older + Le(17));
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasLostChars);
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.HasLostChars);
  EXPECT_EQ(back.LostChars, 17);
  ExpectRefused({{"a negative count", older + Le(-1), "Поле 37"},
                 {"cut short", bytes.substr(0, bytes.size() - 1), "Поле 37"},
                 {"a byte after it", bytes + '\0', "Поле 38"}});
}

// The originals of the files finished follow the characters lost, one for each file finished (all
// zero for one not edited in place): read back as written, a file without them reads as one of
// before, and another count, a file cut short or a byte after them is refused.
TEST(PauseStateFile, TheOriginalsOfTheFilesFinishedFollowTheCharactersLost) {
  TPauseState s = StateWithBackups();
  s.HasWritten = s.HasProgress = s.HasStanding = s.HasStart = s.HasResults = s.HasRun = s.HasPage = s.HasLostChars = true;
  s.Finished = {{{2049, 7, 3, 4}, "/home/u/a.txt", {2049, 5, 6, -8}}, {{2049, 9, 0, 1}, "/home/u/b.txt", {}}};
  const std::string older = EncodePauseState(s);
  s.HasOriginals = true;
  const std::string bytes = EncodePauseState(s);
  const auto le64 = [](std::int64_t v) { return Le(static_cast<std::int32_t>(v)) + Le(static_cast<std::int32_t>(v >> 32)); };
  EXPECT_EQ(bytes, older + Le(2) + le64(2049) + le64(5) + le64(6) + le64(-8) + std::string(32, '\0'));
  TPauseState back;
  std::string error;
  ASSERT_TRUE(DecodePauseState(older, back, error)) << error;
  EXPECT_FALSE(back.HasOriginals);
  EXPECT_EQ(back.Finished[0].Original, TFileIdentity{});
  ASSERT_TRUE(DecodePauseState(bytes, back, error)) << error;
  EXPECT_TRUE(back.HasOriginals);
  EXPECT_EQ(back.Finished, s.Finished);
  ExpectRefused({{"one fewer than the files finished", older + Le(1) + bytes.substr(older.size() + 4, 32), "Поле 38"},
                 {"cut short", bytes.substr(0, bytes.size() - 1), "Поле 38"},
                 {"a byte after them", bytes + '\0', "Поле 38"}});
}

// A file a newer run wrote belongs to the paused run (and so overtakes its pause) when the paused
// run took it or would take it as an input, or wrote it; a file of another folder, of the base
// directory that its masks do not take, or beside the files it wrote, does not.
TEST(PauseStateFile, TheFilesOfThePausedRunAreItsInputsAndWhatItWrote) {
  TPauseState s = SampleState();  // "/home/u/тексты/", masks *.txt and *.htm, in hand "sub dir/b.txt"
  s.Written = {"/home/u/вывод/a.txt", "/home/u/тексты/a.bak"};
  s.Finished = {{{1, 2, 3, 4}, "/home/u/тексты/a.txt"}};
  const struct {
    const char* file;
    bool its;
  } cases[] = {
      {"/home/u/тексты/a.txt", true},              // finished
      {"/home/u/тексты/sub dir/b.txt", true},      // in hand
      {"/home/u/тексты/z.txt", true},              // still to come
      {"/home/u/тексты/глубже/ещё/x.HTM", true},   // a mask's file in a subfolder, any case
      {"/home/u/тексты/./z.txt", true},            // the same path written otherwise
      {"/home/u/вывод/a.txt", true},               // a result it wrote
      {"/home/u/тексты/a.bak", true},              // a backup it made
      {"/home/u/тексты/z.doc", false},             // no mask takes it
      {"/home/u/вывод/b.txt", false},              // beside results of an earlier output folder
      {"/home/u/другие/a.txt", false},             // another folder
      {"/home/u/тексты2/a.txt", false},            // a folder whose name begins as the base's
      {"/home/u/итог/под/x.dat", true},            // in the folder its results go into
      {"/home/u/копии/x.txt", true},               // in the folder of its copies
  };
  s.OutputFolder = "/home/u/итог/";
  s.CopiesFolder = "/home/u/копии/";
  for (const auto& c : cases) EXPECT_EQ(PausedRunsFile(s, c.file), c.its) << c.file;
  // A run over a list: the files of its list.
  s.ListFileInput = true;
  s.BaseDir.clear();
  s.Inputs = {"/home/u/список/x.txt"};
  EXPECT_TRUE(PausedRunsFile(s, "/home/u/список/x.txt"));
  EXPECT_FALSE(PausedRunsFile(s, "/home/u/список/y.txt"));
  EXPECT_FALSE(PausedRunsFile(s, "/home/u/тексты/z.txt"));
}

TEST(PauseTextFiles, ChangedFilesKeepBlanksAndOldLinesStillRead) {
  TGridModel grid;
  grid.Rows = {{"", ""}, {"", "a b.txt"}, {"sub dir/", "c.txt"}, {"", ""}};
  const std::string text = EncodeChangedFiles(grid);
  EXPECT_EQ(text, "\ta b.txt\r\nsub dir/\tc.txt\r\n");
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(DecodeChangedFiles(text), (Rows{{"", "a b.txt"}, {"sub dir/", "c.txt"}}));
  // The old form: directory, a blank, name.
  EXPECT_EQ(DecodeChangedFiles("sub/ c.txt\r\n d.txt\r\n"), (Rows{{"sub/", "c.txt"}, {"", "d.txt"}}));
  TGridModel none;
  none.Rows = {{"", ""}, {"", ""}};
  EXPECT_EQ(EncodeChangedFiles(none), "");
}

TEST(PauseTextFiles, ContextRowsKeepTheirReplacementAndNameAndOldLinesStillRead) {
  ContextTable t;
  t.Rows = {{"1", "кот", "пёс", "звери"}, {"", "", "", ""}, {"2", "a b", "", ""}};
  const std::string text = EncodePauseContexts(t);
  EXPECT_EQ(text, "1\tкот\tпёс\tзвери\r\n\t\t\t\r\n2\ta b\t\t\r\n");
  const auto rows = DecodePauseContexts(text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Search, "кот");
  EXPECT_EQ(rows[0].Replace, "пёс");
  EXPECT_EQ(rows[0].Name, "звери");
  EXPECT_EQ(rows[2].Number, "2");
  EXPECT_EQ(rows[2].Search, "a b");
  // The old form: the number, one blank, the search context (which may hold blanks).
  const auto old = DecodePauseContexts("1 кот и пёс\r\n \r\n");
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[0].Number, "1");
  EXPECT_EQ(old[0].Search, "кот и пёс");
  EXPECT_EQ(old[0].Replace, "");
  EXPECT_EQ(old[1].Search, "");
}

TEST(PauseTextFiles, TheReaderNamesAMissingOrDamagedStateFile) {
  std::remove(PauseStateFile(2).c_str());
  TPauseFiles files;
  std::string error;
  EXPECT_FALSE(ReadPauseFiles(2, files, error));
  EXPECT_NE(error.find("_Ecntx2.bnr"), std::string::npos) << error;
  ASSERT_TRUE(WriteFileAtomic(PauseStateFile(2), "\x01"s + Le(5) + "ab"));
  EXPECT_FALSE(ReadPauseFiles(2, files, error));
  EXPECT_NE(error.find("_Ecntx2.bnr"), std::string::npos);
  EXPECT_NE(error.find("Поле 2"), std::string::npos) << error;
}

// The pause as one record: written, it reads back through its manifest; a file that kept its
// staged name (the writing ended after the manifest's rename) is read there; a file that differs
// from the manifest, or a manifest not whole, refuses the pause naming the file; with no manifest
// the files are of the older form and read as they lie.
TEST(PauseRecord, ThePauseReadsThroughItsManifestAndAFileThatDiffersRefusesIt) {
  TPauseState s;
  s.CurrentFile = "a.txt";
  const std::string state = EncodePauseState(s), changed = "\ta.txt\r\n", output = "пёс\r\n";
  std::string failure, error;
  ASSERT_TRUE(CommitPause(1,
                          {PauseBytesPart(PauseStateFile(1), state), PauseBytesPart(PauseChangedFile(1), changed),
                           PauseBytesPart(PauseOutputFile(1), output)},
                          false, failure))
      << failure;
  TPauseFiles files;
  ASSERT_TRUE(ReadPauseFiles(1, files, error)) << error;
  EXPECT_EQ(files.State.CurrentFile, "a.txt");
  EXPECT_EQ(files.OutputFile, PauseOutputFile(1));
  // Kept its staged name.
  ASSERT_EQ(std::rename(PauseChangedFile(1).c_str(), (PauseChangedFile(1) + ".next").c_str()), 0);
  ASSERT_TRUE(ReadPauseFiles(1, files, error)) << error;
  ASSERT_EQ(files.ChangedFiles.size(), 1u);
  EXPECT_EQ(files.ChangedFiles[0].second, "a.txt");
  ASSERT_EQ(std::rename((PauseChangedFile(1) + ".next").c_str(), PauseChangedFile(1).c_str()), 0);
  // A file that differs, and a manifest that is not whole.
  const std::string manifest = PauseManifestFile(1);
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(manifest, kept));
  const std::pair<std::string, std::string> damages[] = {{PauseOutputFile(1), output + "x"},
                                                         {PauseOutputFile(1), ""},
                                                         {manifest, kept.substr(0, kept.size() - 1)}};
  for (const auto& [file, bytes] : damages) {
    SCOPED_TRACE(file + " of " + std::to_string(bytes.size()) + " bytes");
    std::string before;
    ASSERT_TRUE(ReadWholeFile(file, before));
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    EXPECT_FALSE(ReadPauseFiles(1, files, error));
    EXPECT_EQ(error.rfind("Файл состояния прерванного сеанса испорчен", 0), 0u) << error;
    EXPECT_NE(error.find(file), std::string::npos) << error;
    ASSERT_TRUE(WriteFileAtomic(file, before));
  }
  ASSERT_TRUE(ReadPauseFiles(1, files, error)) << error;
  // The older form: the files read as they lie.
  std::remove(manifest.c_str());
  ASSERT_TRUE(WriteFileAtomic(PauseOutputFile(1), "другое\r\n"));
  ASSERT_TRUE(ReadPauseFiles(1, files, error)) << error;
  for (const std::string& f : {PauseStateFile(1), PauseChangedFile(1), PauseOutputFile(1)}) std::remove(f.c_str());
}

class PausedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    for (const char* f : {"_protoc.txt", "_Ecntx.txt", "_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt", "_Ecntx1.bnr",
                          "_Efile1.txt", "_Efout1.txt"})
      std::remove(ProgramFile(f).c_str());
    WritePauseFiles = [this] { return WriteRunPauseFiles(&table); };
  }
  void TearDown() override {
    run.Finish();
    WritePauseFiles = nullptr;
  }
  TRunSetup Prepared() {
    TRunSetup s;
    s.input = tree("in");
    s.masks = "*.txt";
    s.subdirs = true;
    s.table = {{"кот", "пёс"}};
    s.outdir.Outdir = tree("out/");
    s.outdir.StructDir = true;
    return s;
  }
  static std::string Bytes(const char* name) {
    std::string b;
    EXPECT_TRUE(ReadWholeFile(ProgramFile(name), b)) << name;
    return b;
  }
  TempTree tree;
  RunHarness run;
  ContextTable table;
};

TEST_F(PausedRunTest, APauseInTheMiddleOfAFileWritesEveryPauseFileAndEndsTheRun) {
  tree.Write("in/sub dir/a.txt", "кот\r\n");
  tree.Write("in/sub dir/b.txt", "кот\r\nи кот\r\nконец\r\n");
  table.Rows = {{"1", "кот", "пёс", "замена"}, {"", "", "", ""}};
  ArchiveCells.Clear();
  ArchiveCells.Add("ячейка");
  ASSERT_TRUE(run.Start(Prepared()));
  ASSERT_TRUE(run.Waiting());
  run.Step(StepReplaceFile);  // a.txt done; b.txt's line 1 proposed
  ASSERT_TRUE(run.Waiting());
  run.Step(StepReplaceOnce);  // line 1 replaced; line 2 proposed
  ASSERT_TRUE(run.Waiting());
  run.Step(StepStop);
  EXPECT_FALSE(run.Waiting());

  TPauseState s;
  std::string error;
  ASSERT_TRUE(DecodePauseState(Bytes("_Ecntx0.bnr"), s, error)) << error;
  EXPECT_FALSE(s.ListFileInput);
  EXPECT_EQ(s.BaseDir, tree("in/"));
  EXPECT_EQ(s.CurrentDir, tree("in/sub dir/"));
  EXPECT_EQ(s.CurrentFile, "b.txt");
  EXPECT_EQ(s.InputLine, "и кот");
  EXPECT_EQ(s.LineNumber, 2);
  EXPECT_EQ(s.TemplateText, "*.txt");
  EXPECT_EQ(s.PendingMasks, "*.txt\r\n");
  EXPECT_EQ(s.LineRangeFirst, 1);
  EXPECT_EQ(s.LineRangeLast, -1);
  EXPECT_EQ(s.ArchiveText, "ячейка\r\n");
  // The changed file finished so far (directory and name apart, the blank kept), the replaced
  // first line of the file in hand, the table with its replacement column.
  EXPECT_EQ(Bytes("_Efile0.txt"), "sub dir/\ta.txt\r\n");
  EXPECT_EQ(Bytes("_Efout0.txt"), "пёс\r\n");
  EXPECT_EQ(Bytes("_Ecntx.txt"), "1\tкот\tпёс\tзамена\r\n\t\t\t\r\n");
  TPauseFiles files;
  ASSERT_TRUE(ReadPauseFiles(0, files, error)) << error;
  ASSERT_TRUE(files.HasContexts);
  EXPECT_EQ(files.Contexts[0].Replace, "пёс");
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(files.ChangedFiles, (Rows{{"sub dir/", "a.txt"}}));
  // Nothing of the input changed, nothing half-written in the output.
  EXPECT_EQ(tree.Read("in/sub dir/b.txt"), "кот\r\nи кот\r\nконец\r\n");
  EXPECT_FALSE(tree.Exists("out/sub dir/b.txt"));
  EXPECT_EQ(tree.Read("out/sub dir/a.txt"), "пёс\r\n");
  EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс прерван из-за ошибок редактирования ~~~");
}

TEST_F(PausedRunTest, APauseOnTheCodePageWritesItsOwnSetAndNoContextTable) {
  tree.Write("in/a.txt", "\xEF\xF0\xE8\xE2\xE5\xF2\r\n");  // "привет" in Windows-1251
  TRunSetup s = Prepared();
  s.page = 1;
  s.table.clear();
  s.inputCode = InCodeWin;
  s.outputCode = OutCodeDos;
  ASSERT_TRUE(run.Start(s));
  ASSERT_TRUE(run.Waiting());
  run.Step(StepStop);
  TPauseState state;
  std::string error;
  ASSERT_TRUE(DecodePauseState(Bytes("_Ecntx1.bnr"), state, error)) << error;
  EXPECT_EQ(state.CurrentFile, "a.txt");
  EXPECT_TRUE(FileExists(ProgramFile("_Efile1.txt")));
  EXPECT_FALSE(FileExists(ProgramFile("_Ecntx.txt")));
  EXPECT_FALSE(FileExists(ProgramFile("_Ecntx0.bnr")));
}

}  // namespace

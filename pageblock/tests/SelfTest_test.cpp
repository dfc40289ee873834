// The self-test: the comparison of protocols with their references, and the shipped context
// tests run whole, headless, over the data the build puts into the program folder. A change that
// alters a context run's protocol makes the series here fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/EditRec.h"
#include "pageblock/RunDriver.h"
#include "pageblock/SelfTest.h"
#include "support/SelfTestData.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A reference protocol of one file with changed lines 2 and 3.
const Lines kReference = {
    "~~~~ Контекстная замена символов ~~~~",
    "",
    "~~Каталог: ",
    "~~Файл изменен: a.txt",
    "~~~~~~~~~~~~~~~",
    "~~Строка: 2",
    "один кот",
    "один пёс",
    "",
    "~~Строка: 3",
    "два кота",
    "два пёса",
    "",
    "",
    ">>> ( найдено контекстов: 2 )",
    "",
    "~~~ Конец сеанса редактирования ~~~",
};

Lines With(Lines lines, size_t row, const std::string& text) {
  lines[row] = text;
  return lines;
}

TEST(CompareContextProtocol, ReportsTheFirstDifferenceOfEveryBlock) {
  struct Case {
    const char* name;
    Lines protocol;
    Lines expected;
  };
  Lines withoutLine3 = kReference;
  withoutLine3.erase(withoutLine3.begin() + 9, withoutLine3.begin() + 13);
  withoutLine3[10] = ">>> ( найдено контекстов: 1 )";
  Lines extraLine = kReference;
  extraLine.insert(extraLine.begin() + 5, {"~~Строка: 1", "ноль", "нуль", ""});
  const std::vector<Case> cases = {
      {"equal", kReference, {}},
      {"output of line 2", With(kReference, 7, "один кот"), {"~~Строка:  2", "ЭТ: один пёс", "РТ: один кот", ""}},
      {"both lines", With(With(kReference, 7, "x"), 11, "y"),
       {"~~Строка:  2", "ЭТ: один пёс", "РТ: x", "", "~~Строка:  3", "ЭТ: два пёса", "РТ: y", ""}},
      {"count of finds", With(kReference, 14, ">>> ( найдено контекстов: 3 )"),
       {"~~Строка:  3", "ЭТ: >>> ( найдено контекстов: 2 )", "РТ: >>> ( найдено контекстов: 3 )", ""}},
      {"line not edited",
       withoutLine3,
       {"~~Строка:  3", "ЭТ: два пёса", "РТ: Нет отредактированной строки", ""}},
      // A line the reference does not know is compared with the reference's own head.
      {"line not in the reference", extraLine,
       {"~~Строка:  1", "ЭТ: ~~~~ Контекстная замена символов ~~~~", "РТ: ноль", ""}},
      {"empty protocol", {}, {"~~Строка:  2", "ЭТ: один пёс", "РТ: Нет отредактированной строки", "",
                              "~~Строка:  3", "ЭТ: два пёса", "РТ: Нет отредактированной строки", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareContextProtocol(kReference, c.protocol), c.expected) << c.name;
}

// Former fault: with line numbers that do not follow each other, the block of every second
// marker was passed over, and lines after the end line (the cells of test 7) were never compared.
TEST(CompareContextProtocol, ComparesEveryBlockAndTheLinesAfterTheEnd) {
  const Lines reference = {"~~Строка: 3", "a", "b", "", "~~Строка: 7", "c", "d", "", "~~Строка: 9", "e", "f", "", "",
                           ">>> ( найдено контекстов: 3 )", "", "~~~ Конец сеанса редактирования ~~~", "ячейка 2"};
  EXPECT_TRUE(CompareContextProtocol(reference, reference).empty());
  EXPECT_EQ(CompareContextProtocol(reference, With(reference, 6, "D")),
            (Lines{"~~Строка:  7", "ЭТ: d", "РТ: D", ""}));
  EXPECT_EQ(CompareContextProtocol(reference, With(reference, 16, "ячейка 3")),
            (Lines{"~~Строка:  9", "ЭТ: ячейка 2", "РТ: ячейка 3", ""}));
  Lines shorter = reference;
  shorter.pop_back();
  EXPECT_EQ(CompareContextProtocol(reference, shorter), (Lines{"~~Строка:  9", "ЭТ: ячейка 2", "РТ: ", ""}));
}

// Former fault (found by fuzzing the references): every number up to the last marker was
// looked for in both files, so a reference with a line number in the millions took minutes. Only
// the markers the files hold are compared now, with the same blocks.
TEST(CompareContextProtocol, HugeLineNumbersAreComparedLikeSmallOnes) {
  const Lines reference = {"~~Строка: 5", "a", "b", "", "~~Строка: 99999998", "c", "d", "", "",
                           ">>> ( найдено контекстов: 2 )", "", "~~~ Конец сеанса редактирования ~~~"};
  EXPECT_TRUE(CompareContextProtocol(reference, reference).empty());
  EXPECT_EQ(CompareContextProtocol(reference, With(reference, 2, "B")), (Lines{"~~Строка:  5", "ЭТ: b", "РТ: B", ""}));
  EXPECT_EQ(CompareContextProtocol(reference, With(reference, 6, "D")),
            (Lines{"~~Строка:  99999998", "ЭТ: d", "РТ: D", ""}));
  // A marker only the protocol has, far beyond the reference's last, is not a block of it.
  Lines extra = reference;
  extra.insert(extra.begin() + 8, {"~~Строка: 99999999", "x", "y", ""});
  EXPECT_EQ(CompareContextProtocol(reference, extra),
            (Lines{"~~Строка:  99999998", "ЭТ: ", "РТ: ~~Строка: 99999999", ""}));
}

TEST(DamagedContextReference, NamesWhatIsMissing) {
  EXPECT_EQ(DamagedContextReference(kReference), "");
  Lines noEnd = kReference;
  noEnd.pop_back();
  Lines badNumber = With(kReference, 9, "~~Строка: три");
  for (const Lines& damaged : {Lines{}, Lines{"~~~~ Контекстная замена символов ~~~~", ""}, noEnd, badNumber})
    EXPECT_NE(DamagedContextReference(damaged), "");
}

TEST(CompareScriptProtocol, SkipsTheHeadingAndReportsTheFirstDifference) {
  const Lines reference = {"*** 01.01.2026 ( 10:00:00 ) ***", "~~Сценарий редактирования из: /a/x.txt", "", "",
                           "строка 5", "строка 6", "строка 7"};
  Lines otherHead = reference;
  for (size_t i = 0; i < 4; ++i) otherHead[i] += " иначе";
  EXPECT_TRUE(CompareScriptProtocol(reference, otherHead).empty());
  EXPECT_EQ(CompareScriptProtocol(reference, With(With(reference, 5, "шесть"), 6, "семь")),
            (Lines{"ЭТ: строка 6", "РТ: шесть", ""}));
  EXPECT_EQ(CompareScriptProtocol(reference, Lines(reference.begin(), reference.begin() + 6)),
            (Lines{"ЭТ: строка 7", "РТ: ", ""}));
  Lines longer = reference;
  longer.push_back("лишняя");
  EXPECT_EQ(CompareScriptProtocol(reference, longer), (Lines{"ЭТ: ", "РТ: лишняя", ""}));
}

// ---- Whole tests over the program folder ----

class SelfTestRun : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SetRunEventInterval(std::chrono::milliseconds(0));
    CopySelfTestData();
  }
  void TearDown() override {
    SelfTestScriptReplay = nullptr;
    SelfTestListReport = nullptr;
    SelfTestStepDialog = nullptr;
    SetRunEventInterval(std::chrono::milliseconds(50));
  }
  static Lines Titles(const Lines& lines) {
    Lines titles;
    for (const std::string& l : lines)
      if (l.rfind("ТЕСТ N ", 0) == 0) titles.push_back(l);
    return titles;
  }
  static std::string Joined(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  TSelfTestReport report;
};

TEST_F(SelfTestRun, EveryContextTestOfTheProgramPasses) {
  RunContextTestSeries(report, 1, 7);
  EXPECT_TRUE(report.AllPassed()) << Joined(report.Lines);
  EXPECT_EQ(Titles(report.Lines),
            (Lines{"ТЕСТ N 1", "ТЕСТ N 2", "ТЕСТ N 3.1", "ТЕСТ N 3.2", "ТЕСТ N 4", "ТЕСТ N 5", "ТЕСТ N 6", "ТЕСТ N 7"}));
  // The series file: each report without its first line, then the separator.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_prottst.txt"), bytes));
  const Lines file = SplitLines(bytes);
  EXPECT_EQ(file, report.Lines);
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(file[0], "/ ЭТ - строка эталона,");
  EXPECT_EQ(file[3], "");
  EXPECT_EQ(file[4], "ТЕСТ N 1");
  EXPECT_EQ(Lines(file.begin() + 5, file.begin() + 12),
            (Lines{"", "Тест прошел успешно:", "различий с эталоном нет", "", "============================",
                   "Конец протокола тестирования", ""}));
  EXPECT_EQ(file[12], "");
  EXPECT_EQ(file[13], std::string(41, '\\'));
  EXPECT_EQ(std::count(file.begin(), file.end(), std::string(41, '\\')), 7);
  EXPECT_FALSE(fs::exists(ProgramFile("_Efout.txt"))) << "a protocol-only run writes no output";
}

TEST_F(SelfTestRun, OneTestReportsExactlyHeaderTitleSuccessAndEnd) {
  RunContextTestNumber(report, true, 1);
  const Lines expected = {"ОШИБКИ ПРИ ТЕСТИРОВАНИИ", "/ ЭТ - строка эталона,", "  РТ - результ тестирования /:",
                          "===========================", "", "ТЕСТ N 1", "", "Тест прошел успешно:",
                          "различий с эталоном нет", "", "============================",
                          "Конец протокола тестирования", ""};
  EXPECT_EQ(report.Lines, expected);
  // The report replaces the run's protocol.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), bytes));
  EXPECT_EQ(SplitLines(bytes), expected);
  EXPECT_EQ(report.Mark, 13);
}

TEST_F(SelfTestRun, AWrongReferenceRowIsReportedWithItsLine) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_tstcnt6.prt"), bytes));
  Lines lines = SplitLines(bytes);
  size_t marker = 0;
  while (marker < lines.size() && lines[marker].rfind("~~Строка: ", 0) != 0) ++marker;
  ASSERT_LT(marker + 2, lines.size());
  const std::string number = lines[marker].substr(10);
  lines[marker + 2] = "не то";
  std::string edited;
  for (const std::string& l : lines) edited += l + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tstcnt6.prt"), edited));
  RunContextTestNumber(report, true, 6);
  EXPECT_FALSE(report.AllPassed());
  const auto at = std::find(report.Lines.begin(), report.Lines.end(), "~~Строка:  " + number);
  ASSERT_NE(at, report.Lines.end()) << Joined(report.Lines);
  EXPECT_EQ(*(at + 1), "ЭТ: не то");
  EXPECT_NE(*(at + 2), "РТ: не то");
}

TEST_F(SelfTestRun, ADamagedOrUnreadableReferenceFailsOnlyItsOwnTest) {
  // Test 2's reference cut short, test 4's a folder that cannot be read as a file.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_tstcnt2.prt"), bytes));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tstcnt2.prt"), bytes.substr(0, bytes.size() / 2)));
  fs::remove(ProgramFile("_tstcnt4.prt"));
  fs::create_directory(ProgramFile("_tstcnt4.prt"));
  RunContextTestSeries(report, 2, 5);
  EXPECT_EQ(Titles(report.Lines), (Lines{"ТЕСТ N 2", "ТЕСТ N 3.1", "ТЕСТ N 3.2", "ТЕСТ N 4", "ТЕСТ N 5"}));
  const std::string text = Joined(report.Lines);
  EXPECT_NE(text.find("ЭТ: Эталон _tstcnt2.prt: нет строки конца сеанса редактирования"), std::string::npos) << text;
  EXPECT_NE(text.find("ЭТ: Эталон _tstcnt4.prt: файл не читается"), std::string::npos) << text;
  // The reports of 3 and 5 passed.
  EXPECT_EQ(std::count(report.Lines.begin(), report.Lines.end(), "Тест прошел успешно:"), 3);
}

TEST_F(SelfTestRun, AMissingTestFileOrTableIsThatTestsFailure) {
  fs::remove(ProgramFile("_tstcnt1.txt"));
  fs::remove(ProgramFile("_tstcnt31.tab"));
  RunContextTestSeries(report, 1, 3);
  EXPECT_EQ(Titles(report.Lines), (Lines{"ТЕСТ N 1", "ТЕСТ N 2", "ТЕСТ N 3.1", "ТЕСТ N 3.2"}));
  const std::string text = Joined(report.Lines);
  EXPECT_NE(text.find("РТ: Не найден тестовый файл"), std::string::npos) << text;
  EXPECT_NE(text.find("ЭТ: Таблица контекстов _tstcnt31.tab"), std::string::npos) << text;
  EXPECT_EQ(std::count(report.Lines.begin(), report.Lines.end(), "Тест прошел успешно:"), 2);
}

TEST_F(SelfTestRun, SeriesBoundsAreCutToTheLastTest) {
  struct Case {
    int from, to;
    Lines titles;
  };
  for (const Case& c : {Case{3, 5, {"ТЕСТ N 3.1", "ТЕСТ N 3.2", "ТЕСТ N 4", "ТЕСТ N 5"}},
                        Case{6, 12, {"ТЕСТ N 6", "ТЕСТ N 7"}}, Case{9, 12, {"ТЕСТ N 7"}}, Case{5, 4, {}}}) {
    RunContextTestSeries(report, c.from, c.to);
    EXPECT_EQ(Titles(report.Lines), c.titles) << c.from << ".." << c.to;
  }
}

// Without a replay the script tests fail one by one; with one, the script protocol it writes is
// compared from its fifth line on, the list report added after it.
TEST_F(SelfTestRun, ScriptTestsCompareTheScriptProtocol) {
  RunScriptTestNumber(report, 1);
  EXPECT_FALSE(report.AllPassed());
  EXPECT_NE(Joined(report.Lines).find("РТ: Выполнение сценария недоступно"), std::string::npos);

  const Lines reference = {"*** 01.01.2026 ( 10:00 ) ***", "~~Сценарий редактирования из: x", "", "",
                           "КОНЕЦ СЦЕНАРИЯ", "  NN   Путь доступа"};
  std::string refText;
  for (const std::string& l : reference) refText += l + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tstscr2.prt"), refText));
  std::string replayed;
  SelfTestScriptReplay = [&](const std::string& script) {
    replayed = script;
    return WriteFileAtomic(ProgramFile("_protscr.txt"), "*** 02.02.2027 ( 11:11 ) ***\r\n~~Сценарий редактирования из: " +
                                                             script + "\r\n\r\n\r\nКОНЕЦ СЦЕНАРИЯ\r\n");
  };
  SelfTestListReport = [] { return std::string("  NN   Путь доступа"); };
  RunScriptTestNumber(report, 2);
  EXPECT_EQ(replayed, ProgramFile("_tstscr2.txt"));
  EXPECT_TRUE(report.AllPassed()) << Joined(report.Lines);

  SelfTestListReport = [] { return std::string("  NN   Путь"); };
  RunScriptTestNumber(report, 2);
  EXPECT_EQ(Titles(report.Lines), (Lines{"ТЕСТ N 2"}));
  EXPECT_NE(std::find(report.Lines.begin(), report.Lines.end(), "РТ:   NN   Путь"), report.Lines.end());
}

TEST_F(SelfTestRun, ATestStartedByItsButtonIsSteppedInTheDialog) {
  int shown = 0;
  SelfTestStepDialog = [&] {
    ++shown;
    // The user takes every replacement to the end of the file.
    RunEditStep(StepReplaceFile);
  };
  RunContextTestNumber(report, false, 2);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(report.AllPassed()) << Joined(report.Lines);
  shown = 0;
  RunContextTestNumber(report, true, 2);
  EXPECT_EQ(shown, 0);
}

}  // namespace

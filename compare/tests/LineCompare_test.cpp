// The comparison by lines: the pages (labels, texts, end marks, difference marks, the rows the
// editor reads), moving the two windows, Ctrl+End, the byte number, the protocol of text and
// binary files byte for byte, the streaming protocol against the page-by-page one, a protocol
// that cannot be written, the input that cannot be compared, the save question and the return
// points.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "compare/CompareEdit.h"
#include "compare/CompareProtocol.h"
#include "compare/LineCompare.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {


std::string Protocol() {
  std::string b;
  ReadWholeFile(ProgramFile("_protoc.txt"), b);
  return b;
}

class LineCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompareTest();
  }
  void TearDown() override { SetProtocolTimeForTests("", ""); }

  // Compares two texts; true when the comparison started.
  bool Start(const std::string& a, const std::string& b, CompareOptions opt = {}) {
    CompareRec.Cmp1.Name = WriteProgramFile("a.txt", a);
    CompareRec.Cmp2.Name = WriteProgramFile("b.txt", b);
    return CompareFilesByLines(CompareRec, opt, true);
  }
  const TCompareRow& Row(int k) const { return CompareRec.Rows[static_cast<size_t>(k)]; }
};

const std::string kHeaderRule(55, '=');

std::string TextLegend() {
  return kHeaderRule + "\r\n<номер строки>: \r\n<F1>: <символьная строка>\r\n* - отличающиеся символы в строках файлов\r\n"
         "<F2>: <символьная строка>\r\n<номера байтов отличия, [...] - при разной длине строк>\r\n  (счет байтов от 0)\r\n" +
         kHeaderRule + "\r\n";
}

TEST_F(LineCompare, FirstPageShowsLabelsTextsEndMarksAndDifferences) {
  ASSERT_TRUE(Start("abc\r\nsame\r\n", "abd\r\n"));
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_EQ(Row(0).Label, "F1:000001");
  EXPECT_EQ(Row(1).Label, "F2:000001");
  EXPECT_EQ(Row(0).Text, "abc");
  EXPECT_EQ(Row(1).Text, "abd");
  EXPECT_TRUE(Row(0).EndsLine);
  EXPECT_EQ(Row(0).Marks, std::vector<int>{2});
  // Line 2 is only in F1: shown alone, marked along its length, the ended side without a label.
  EXPECT_EQ(Row(3).Label, "F1:000002");
  EXPECT_EQ(Row(4).Label, "");
  EXPECT_FALSE(Row(4).Shown);
  EXPECT_EQ(Row(3).Marks, (std::vector<int>{0, 1, 2, 3}));
  // The names as they are.
  EXPECT_EQ(CompareRec.Caption,
            "Файлы: " + ShortenPath(ProgramFile("a.txt"), 30) + ";  " + ShortenPath(ProgramFile("b.txt"), 30));
  EXPECT_EQ(CompareRec.StatusText, "Сравнение файлов: a.txt(11бт)  и  b.txt(5бт)");
  // The editor's rows: F1 at k, F2 at k + 1, an absent side's line 0.
  ASSERT_EQ(StrucRec.BriefLines.size(), 9u);
  EXPECT_EQ(StrucRec.BriefLines[0].LineNum, 1);
  EXPECT_EQ(StrucRec.BriefLines[4].LineNum, 0);
  TPos offset = 0, column = 0;
  std::int64_t line = 0;
  ASSERT_TRUE(LocateBriefLine(CompareRec.Cmp1.Pieces, StrucRec.BriefLines, 3, 2, offset, column, line));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(column, 2);
}

TEST_F(LineCompare, ALongerLineShowsItsExtraRowsAloneAndTheNextLineStaysPaired) {
  CompareOptions opt;
  opt.MaxLineSize = 4;
  CompareRec.ViewRows = 14;
  ASSERT_TRUE(Start("abcdefghijkl\r\nxy\r\n", "abcd\r\nxy\r\n", opt));
  EXPECT_EQ(Row(0).Label, "F1:000001");
  EXPECT_TRUE(Row(0).Continues);
  EXPECT_TRUE(Row(0).Marks.empty());
  // The two further rows of line 1 of F1, each alone and fully marked, labels without numbers.
  for (int k : {3, 6}) {
    EXPECT_TRUE(Row(k).Shown);
    EXPECT_FALSE(Row(k + 1).Shown);
    EXPECT_EQ(Row(k).Label, "F1:");
    EXPECT_EQ(Row(k + 1).Label, "F2:");
    EXPECT_EQ(Row(k).Marks, (std::vector<int>{0, 1, 2, 3}));
  }
  EXPECT_EQ(Row(6).Text, "ijkl");
  EXPECT_EQ(Row(9).Label, "F1:000002");
  EXPECT_EQ(Row(10).Label, "F2:000002");
  EXPECT_EQ(Row(9).Text, "xy");
  EXPECT_EQ(Row(10).Text, "xy");
}

TEST_F(LineCompare, PagingMovesBothWindowsAndCtrlEndShowsTheLastRows) {
  std::string a, b;
  for (int i = 1; i <= 20; ++i) {
    a += "line " + std::to_string(i) + "\r\n";
    b += "line " + std::to_string(i) + (i == 5 ? "!" : "") + "\r\n";
  }
  ASSERT_TRUE(Start(a, b));
  EXPECT_EQ(Row(6).Label, "F1:000003");
  ASSERT_TRUE(ComparePageDown(CompareRec));
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 4);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 4);
  EXPECT_EQ(Row(0).Label, "F1:000004");
  EXPECT_EQ(Row(3).Marks, std::vector<int>{6});
  ASSERT_TRUE(ComparePageUp(CompareRec));
  EXPECT_EQ(Row(0).Label, "F1:000001");
  EXPECT_FALSE(ComparePageUp(CompareRec));
  CompareEnd(CompareRec);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 20);
  EXPECT_EQ(Row(0).Label, "F1:000020");
  EXPECT_EQ(Row(1).Label, "F2:000020");
  EXPECT_FALSE(ComparePageDown(CompareRec));
  CompareHome(CompareRec);
  EXPECT_EQ(Row(0).Label, "F1:000001");
  EXPECT_EQ(CompareScrollPosition(CompareRec), 1);
  CompareScrollTo(CompareRec, 10);
  EXPECT_EQ(Row(0).Label, "F1:000010");
}

TEST_F(LineCompare, TheWindowBehindCatchesUpWhileTheOtherWaits) {
  CompareOptions opt;
  opt.MaxLineSize = 2;
  ASSERT_TRUE(Start("aaaaaa\r\nb\r\nc\r\n", "aa\r\nb\r\nc\r\n", opt));
  // Down: F1 is behind (line 1, its second row), F2 waits on line 2.
  ASSERT_TRUE(CompareRowDown(CompareRec));
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 1);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 2);
  EXPECT_EQ(CompareRec.Cmp2.CanPageDown, 0);
  ASSERT_TRUE(CompareRowDown(CompareRec));
  ASSERT_TRUE(CompareRowDown(CompareRec));
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 2);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 2);
  EXPECT_EQ(Row(0).Label, "F1:000002");
  EXPECT_EQ(Row(1).Label, "F2:000002");
}

TEST_F(LineCompare, BinaryPagesAndTheByteNumber) {
  CompareOptions opt;
  opt.FileType = 1;
  opt.MaxLineSize = 4;
  ASSERT_TRUE(Start(std::string("ab\0d" "efgh" "ijkl" "mn", 14), std::string("ab\0d" "eXgh" "ij", 10), opt));
  EXPECT_EQ(CompareRec.Cmp1.RowCount, 4);
  EXPECT_EQ(CompareRec.Cmp2.RowCount, 3);
  EXPECT_EQ(Row(0).Label, "F1:");
  EXPECT_EQ(Row(3).Marks, std::vector<int>{1});
  EXPECT_EQ(Row(6).Marks, (std::vector<int>{2, 3}));
  // Byte 8 is the last of row 2; byte 13 lies beyond F2, which only takes the row number.
  GotoByteNumber(CompareRec, 8);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 2);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Offset(), 4);
  GotoByteNumber(CompareRec, 13);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 4);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 4);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Offset(), 4);  // unchanged
  DrawComparePage(CompareRec);
  EXPECT_EQ(Row(0).Text, "mn");
  EXPECT_EQ(Row(1).Label, "");
  CompareEnd(CompareRec);
  EXPECT_EQ(CompareScrollPosition(CompareRec), 4);
  ASSERT_TRUE(CompareRowUp(CompareRec));
  EXPECT_EQ(Row(0).Text, "ijkl");
}

TEST_F(LineCompare, TextProtocolByteForByte) {
  CompareOptions opt;
  opt.Protocol = true;
  ASSERT_TRUE(Start("abc\r\nsame\r\nabcd\r\nx\r\n", "aXcde\r\nsame\r\nab\r\n", opt));
  const std::string a = ProgramFile("a.txt"), b = ProgramFile("b.txt");
  EXPECT_EQ(Protocol(), "*** 13.12.2026 ( 08:00:00 ) ***\r\nПротокол сравнения текстовых файлов:\r\n\r\nF1: " + a +
                            " ( 4 строк )\r\nF2: " + b + " ( 3 строк )\r\n\r\n" + TextLegend() +
                            "\r\nСтрока: 000001\r\nF1:abc\r\n<>: * **\r\nF2:aXcde\r\nБайты отличия: 1,[3-4]\r\n"
                            "\r\nСтрока: 000003\r\nF1:abcd\r\n<>:  **\r\nF2:ab\r\nБайты отличия: [2-3]\r\n"
                            "\r\nДлины файлов не совпадают (после строки номер 3)\r\n\r\nКонец сравнения файлов\r\n");
  // A one-character shorter line: its single excess position, no false bracket of position 0.
  ASSERT_TRUE(Start("ab\r\n", "ba\r\n", opt));
  EXPECT_NE(Protocol().find("Байты отличия: 0-1\r\n"), std::string::npos);
  ASSERT_TRUE(Start("a\r\n", "bc\r\n", opt));
  EXPECT_NE(Protocol().find("Байты отличия: 0,[1]\r\n"), std::string::npos);
}

TEST_F(LineCompare, BinaryProtocolAndEqualFiles) {
  CompareOptions opt;
  opt.Protocol = true;
  opt.FileType = 1;
  opt.MaxLineSize = 4;
  ASSERT_TRUE(Start(std::string("ab\0defgh", 8), std::string("aX\0dEFgh12", 10), opt));
  const std::string p = Protocol();
  EXPECT_NE(p.find("Протокол сравнения двоичных файлов:\r\n\r\nF1: " + ProgramFile("a.txt") + " ( 8 байт )\r\n"),
            std::string::npos);
  EXPECT_EQ(p.find("<номер строки>"), std::string::npos);
  EXPECT_EQ(p.find("Строка:"), std::string::npos);
  EXPECT_NE(p.find(kHeaderRule + "\r\n<номера байтов отличия, [...] - при разной длине строк>\r\n  (счет байтов от 0)\r\n" +
                   kHeaderRule + "\r\n\r\nБайты отличия: 1,4-5,[8-9]\r\n\r\nКонец сравнения файлов\r\n"),
            std::string::npos);
  for (int type : {0, 1}) {
    opt.FileType = type;
    ASSERT_TRUE(Start("same\r\ntext\r\n", "same\r\ntext\r\n", opt));
    const std::string q = Protocol();
    EXPECT_TRUE(q.ends_with(kHeaderRule + "\r\n\r\nФайлы совпадают\r\n\r\nКонец сравнения файлов\r\n")) << type;
  }
  // Blank lines left out: the files compare equal.
  opt.FileType = 0;
  opt.IgnoreEmptyLines = true;
  ASSERT_TRUE(Start("a\r\n   \r\nb\r\n", "a\r\nb\r\n", opt));
  EXPECT_TRUE(Protocol().ends_with("\r\nФайлы совпадают\r\n\r\nКонец сравнения файлов\r\n"));
  EXPECT_EQ(Row(3).Text, "b");
  opt.IgnoreEmptyLines = false;
  // A new protocol replaces the old one unless [FileEditOptions] ProtNew is off.
  EXPECT_EQ(Protocol().find("*** 13", 3), std::string::npos);
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("FileEditOptions", "ProtNew", false);
    ASSERT_TRUE(ini.UpdateFile());
  }
  ASSERT_TRUE(Start("x\r\n", "x\r\n", opt));
  EXPECT_NE(Protocol().find("*** 13", 3), std::string::npos);
}

TEST_F(LineCompare, EscStopsTheProtocolWithAWarning) {
  CompareOptions opt;
  opt.Protocol = true;
  TestUi().escAfter = 0;
  EXPECT_FALSE(Start("a\r\n", "b\r\n", opt));
  EXPECT_EQ(TestUi().Texts("message").back(), "Процесс сравнения файлов прерван");
  EXPECT_NE(Protocol().find("Протокол сравнения текстовых файлов:"), std::string::npos);
  EXPECT_EQ(Protocol().find("Конец сравнения файлов"), std::string::npos);
}

// Each writer of the comparison's protocol says whether the protocol was written: false with the
// message while "_protoc.txt" cannot be opened (a folder stands there), true once it can. The
// failure is told once, whether the writer starts the protocol anew or appends to it.
TEST_F(LineCompare, EachProtocolWriterTellsWhetherItWrote) {
  ASSERT_TRUE(Start("abc\r\n", "abX\r\n"));
  const std::vector<std::string> head = {"", "Редактирование"};
  const TCompareEdit edit{2, false, 1, 3, 1, "X", "X"};
  const struct {
    const char* What;
    std::function<bool()> Write;
  } writers[] = {
      {"streamed", [] { return WriteLineCompareProtocol(CompareRec); }},
      {"page by page", [] { return WriteLineCompareProtocolByPages(CompareRec); }},
      {"the differences appended", [&] { return AppendLineCompareDifferences(CompareRec, head); }},
      {"an edit's", [&] { return AppendCompareEditProtocol(CompareRec, edit); }},
  };
  const fs::path protocol = ToFsPath(ProgramFile("_protoc.txt"));
  for (const auto& w : writers) {
    SCOPED_TRACE(w.What);
    fs::remove_all(protocol);
    fs::create_directories(protocol / "held");
    TestUi().Clear();
    EXPECT_FALSE(w.Write());
    // A folder in the protocol's place: the reason is told, not the busy text.
    EXPECT_EQ(TestUi().Texts("message"),
              std::vector<std::string>{FileNotWrittenText(ProgramFile("_protoc.txt"), EISDIR)});
    fs::remove_all(protocol);
    EXPECT_TRUE(w.Write());
    EXPECT_TRUE(Protocol().ends_with("Строка: 000001\r\nF1:abc\r\n<>:  *\r\nF2:abX\r\nБайты отличия: 2\r\n\r\n"
                                     "Конец сравнения файлов\r\n"))
        << Protocol();
  }
  // An entry beyond the end of a file is not written: the list ends there.
  fs::remove_all(protocol);
  {
    TProtocolOut out;
    EXPECT_FALSE(WriteLineDiffProtocol(CompareRec, {"000002", -1, -1, {0}}, "a", "b", out));
    EXPECT_TRUE(WriteLineDiffProtocol(CompareRec, {"000001", -1, -1, {2}}, "abc", "abX", out));
  }
  EXPECT_EQ(Protocol(), "\r\nСтрока: 000001\r\nF1:abc\r\n<>:  *\r\nF2:abX\r\nБайты отличия: 2\r\n");
}

// A protocol that cannot be written ends the streaming pass where it is: the stage's progress
// never moves from the start (both files' rest is not compared for nothing), and the pass's end
// tells why, as always.
TEST_F(LineCompare, AProtocolThatCannotBeWrittenEndsTheStreamingPass) {
  // Three of the binary pass's blocks, and lines for three of the text pass's looks at Esc.
  const std::string bytes(3 << 20, 'a');
  std::string lines1, lines2;
  for (int i = 0; i < 40000; ++i) {
    lines1 += "a\r\n";
    lines2 += "b\r\n";
  }
  const struct {
    const char* What;
    int FileType;
    std::string A, B;
  } cases[] = {
      {"binary", 1, bytes, std::string(bytes.size(), 'b')},
      {"text", 0, lines1, lines2},
  };
  const fs::path protocol = ToFsPath(ProgramFile("_protoc.txt"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    CompareOptions opt;
    opt.FileType = c.FileType;
    ASSERT_TRUE(Start(c.A, c.B, opt));
    fs::remove_all(protocol);
    fs::create_directories(protocol / "held");
    TestUi().Clear();
    EXPECT_FALSE(WriteLineCompareProtocol(CompareRec));
    for (const UiRecord& r : TestUi().records) {
      if (r.what == "progress" && r.text == "1(2) этап:") {
        EXPECT_EQ(r.kind, 0);
      }
    }
    ASSERT_FALSE(TestUi().Texts("message").empty());
    EXPECT_EQ(TestUi().Texts("message").back(), FileNotWrittenText(ProgramFile("_protoc.txt"), EISDIR));
    fs::remove_all(protocol);
  }
}

TEST_F(LineCompare, InputThatCannotBeCompared) {
  // A missing file.
  CompareRec.Cmp1.Name = WriteProgramFile("a.txt", "x\r\n");
  CompareRec.Cmp2.Name = ProgramFile("missing.txt");
  EXPECT_FALSE(CompareFilesByLines(CompareRec, {}, true));
  EXPECT_EQ(TestUi().Texts("message").back(), "Не удалось создать структуру\r\nдля файла " + ProgramFile("missing.txt"));
  // The loader by itself: false for the missing file, true for one it loads.
  TCompareFile f;
  f.Name = ProgramFile("missing.txt");
  EXPECT_FALSE(LoadCompareFile(CompareRec, f, false, true));
  f.Name = WriteProgramFile("c.txt", "x\r\ny\r\n");
  ASSERT_TRUE(LoadCompareFile(CompareRec, f, false, true));
  EXPECT_EQ(f.LineCount, 2);
  // The maximum line size below the minimum.
  EXPECT_FALSE(SetCompareLineSizes(CompareRec, 10, 5));
  EXPECT_EQ(TestUi().Texts("message").back(), "В режиме сравнения файлов минимальный\r\nразмер строки больше максимального");
  EXPECT_TRUE(SetCompareLineSizes(CompareRec, 5, 5));
  CompareOptions opt;
  opt.MinLineSize = 10;
  opt.MaxLineSize = 5;
  TestUi().Clear();
  EXPECT_FALSE(Start("a", "b", opt));
  EXPECT_EQ(TestUi().Texts("message").back(), "В режиме сравнения файлов минимальный\r\nразмер строки больше максимального");
  // A maximum of 0 cuts rows of the built-in size.
  opt = {};
  opt.MaxLineSize = 0;
  ASSERT_TRUE(Start(std::string(100, 'a'), std::string(100, 'a'), opt));
  EXPECT_EQ(CompareRec.MaxLineSize, DefaultMaxLineSize);
  GotoByteNumber(CompareRec, 71);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Row, 2);
  // An empty file against a text: its one empty line differs, the rest is the other's alone.
  opt = {};
  opt.Protocol = true;
  ASSERT_TRUE(Start("", "ab\r\ncd\r\n", opt));
  EXPECT_EQ(Row(0).Label, "F1:000001");
  EXPECT_EQ(Row(1).Text, "ab");
  EXPECT_EQ(Row(0).Marks, (std::vector<int>{0, 1}));
  EXPECT_NE(Protocol().find("Строка: 000001\r\nF1:\r\n<>:**\r\nF2:ab\r\nБайты отличия: [0-1]\r\n"), std::string::npos);
  // mszProt below 25 is taken as 25: a long line keeps none of its characters but is reported.
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteInteger("FileEditOptions", "mszProt", 3);
    ASSERT_TRUE(ini.UpdateFile());
  }
  ASSERT_TRUE(Start(std::string(40, 'a') + "\r\n", std::string(39, 'a') + "b\r\n", opt));
  EXPECT_EQ(CompareRec.ProtocolLineMax, 25);
  EXPECT_NE(Protocol().find("F1:<!>...... (40 символов)\r\n"), std::string::npos);
}

TEST_F(LineCompare, AFiveMegabyteLineWithoutALineEnd) {
  std::string a(5 << 20, 'q');
  std::string b = a;
  b[(5 << 20) - 3] = 'Z';
  CompareOptions opt;
  opt.Protocol = true;
  ASSERT_TRUE(Start(a, b, opt));
  EXPECT_EQ(CompareRec.Cmp1.LineCount, 1);
  EXPECT_EQ(CompareRec.Cmp1.RowCount, ((5 << 20) + 69) / 70);
  EXPECT_NE(Protocol().find("Байты отличия: " + std::to_string((5 << 20) - 3) + "\r\n"), std::string::npos);
  CompareEnd(CompareRec);
  EXPECT_EQ(Row(0).Label, "F1:");
  EXPECT_EQ(Row(0).Text.size(), static_cast<size_t>((5 << 20) % 70));
  EXPECT_EQ(Row(0).Marks, std::vector<int>{static_cast<int>((5 << 20) % 70) - 3});
}

// The streaming protocol equals the one collected page by page, on generated pairs of text and
// binary files with short rows, long lines, lone CRs and LFs and different lengths.
TEST_F(LineCompare, StreamingProtocolEqualsPageByPage) {
  std::mt19937 rng(61);
  const std::string alphabet = "ab\r\n";
  auto randomText = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 150; ++round) {
    std::string a = randomText(static_cast<int>(rng() % 120));
    std::string b = a;
    for (int e = 0; e < 4; ++e) {
      if (b.empty()) break;
      const size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0: b[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: b.insert(at, randomText(static_cast<int>(rng() % 9))); break;
        default: b.erase(at, rng() % 7); break;
      }
    }
    CompareOptions opt;
    opt.MaxLineSize = 3 + static_cast<int>(rng() % 5);
    opt.FileType = round % 3 == 0 ? 1 : 0;
    CompareRec.ViewRows = 2 + static_cast<int>(rng() % 12);
    ASSERT_TRUE(Start(a, b, opt));
    ASSERT_TRUE(WriteLineCompareProtocol(CompareRec));
    const std::string streamed = Protocol();
    fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
    ASSERT_TRUE(WriteLineCompareProtocolByPages(CompareRec));
    ASSERT_EQ(Protocol(), streamed) << "round " << round << " width " << opt.MaxLineSize << " rows "
                                     << CompareRec.ViewRows << "\n" << testing::PrintToString(a) << "\n"
                                     << testing::PrintToString(b);
    fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
  }
}

TEST_F(LineCompare, SaveQuestionAndReturnPoints) {
  ASSERT_TRUE(Start("a\r\n", "b\r\n"));
  CompareRec.Cmp2.Modified = true;
  CompareFileName2 = "/tmp/B.TXT";
  TestUi().answers = {UiAnswer::Cancel};
  EXPECT_FALSE(QuerySaveComparedFiles(CompareRec));
  EXPECT_EQ(TestUi().Texts("ask").back(), "Файл 2 /tmp/B.TXT был изменен.\r\nСохранить изменения?");
  TestUi().answers = {UiAnswer::No};
  EXPECT_TRUE(QuerySaveComparedFiles(CompareRec));
  // Yes with a save that fails (or no save command) is Cancel.
  TestUi().answers = {UiAnswer::Yes};
  SaveComparedFileAs = [](int) { return false; };
  EXPECT_FALSE(QuerySaveComparedFiles(CompareRec));
  SaveComparedFileAs = nullptr;

  Tarcomp history;
  int index = -1;
  // The first point of an empty history is kept whatever its size: there is no older half.
  SaveMatchEditPoint(history, index, {false, 7, 1, std::string(300, 'w'), ""}, 230);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(index, 0);
  history.clear();
  index = -1;
  for (int i = 0; i < 4; ++i) SaveMatchEditPoint(history, index, {false, i, 1, std::string(30, 'x'), "y"}, 230);
  EXPECT_EQ(history.size(), 4u);
  EXPECT_EQ(index, 3);
  // The fifth point passes the budget: the older half goes at once.
  SaveMatchEditPoint(history, index, {false, 4, 1, std::string(30, 'x'), "y"}, 230);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.front().LineNum, 2);
  // Going back and editing anew drops the forward part.
  index = 0;
  SaveMatchEditPoint(history, index, {false, 9, 1, "o", "n"}, 230);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.back().LineNum, 9);
  // A point larger than the budget is kept alone.
  SaveMatchEditPoint(history, index, {true, 1, 5, std::string(300, 'z'), ""}, 230);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(ShowReturnPoint(history, 0, false));  // no edit dialog
  bool forward = true;
  ApplyReturnPointEdit = [&](const Trestcomp&, bool f) { forward = f; return true; };
  EXPECT_TRUE(ShowReturnPoint(history, 0, false));
  EXPECT_FALSE(forward);
  ApplyReturnPointEdit = nullptr;
}

TEST(ParseSymbolCodes, DollarNotation) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"$41", "A"}, {"x$E9y", "x\xE9y"}, {"$07", "\x85"}, {"$41BC", "ABC"}, {"$G1", "$G1"}, {"plain", "plain"}, {"$4", "$4"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSymbolCodes(c.in), c.out) << c.in;
}

}  // namespace

// The user code table: templates of the code-page pairs, compilation of edited replacements,
// the refusals that leave the table file alone, the table file as the code page's decoding reads
// it, and the [TabUser] settings.
#include "pageblock/UserCodeTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The template line of code i with its replacement changed.
std::string Edited(const std::string& line, const std::string& replacement) {
  return line.substr(0, line.find('{') + 8) + replacement;
}

TEST(UserCodeTable, TemplatesShowEachColumnsCodePage) {
  struct Case {
    int in, out, code;
    std::string line;
  } cases[] = {
      {TabUserWin1251, TabUserDos, 65, "065  {A}->{A}  065"},
      // The DOS column shows a character only for 32-126, 128-175 and 224-241.
      {TabUserWin1251, TabUserDos, 192, "192  {А}->{-}  192"},
      {TabUserWin1251, TabUserDos, 128, "128  {-}->{А}  128"},
      {TabUserWin1251, TabUserDos, 168, "168  {Ё}->{и}  168"},
      {TabUserWin1251, TabUserDos, 0, "000  {-}->{-}  000"},
      {TabUserWin1251, TabUserDos, 125, "125  {}}->{}}  125"},
      {TabUserKoi8, TabUserLat1, 193, "193  {а}->{-}  193"},
      {TabUserKoi8, TabUserLat1, 65, "065  {A}->{А}  065"},
      {TabUserKoi8, TabUserLat1, 68, "068  {D}->{-}  068"},
      {TabUserDos, TabUserKoi8, 241, "241  {ё}->{Я}  241"},
      {-1, TabUserWin1251, 65, "065  {-}->{A}  065"},
  };
  for (const Case& c : cases) {
    const Lines t = MakeCodeTableTemplate(c.in, c.out);
    ASSERT_EQ(t.size(), 257u);
    EXPECT_EQ(t[static_cast<size_t>(c.code)], c.line) << c.in << ">" << c.out;
    EXPECT_EQ(t[256], std::to_string(c.in) + ">" + std::to_string(c.out));
  }
}

TEST(UserCodeTable, AnUntouchedTemplateMapsEveryCodeToItself) {
  for (int in = 0; in < TabUserCodePageCount; ++in)
    for (int out = 0; out < TabUserCodePageCount; ++out) {
      const TCodeTableCompile r = CompileCodeTableTemplate(MakeCodeTableTemplate(in, out));
      ASSERT_TRUE(r.Ok) << in << ">" << out << " line " << r.BadLine;
      ASSERT_EQ(r.Lines.size(), 256u);
      EXPECT_EQ(r.Lines[65], "065>065 ");
      EXPECT_EQ(r.Lines[0], "000>000 ");
      EXPECT_EQ(r.Lines[255], "255>255 ");
      TCodeTableFile table;
      int bad = 0;
      ASSERT_EQ(ParseCodeTableLines(r.Lines, table, bad), TableFileStatus::Ok);
      std::string all;
      for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
      EXPECT_EQ(RecodeByTableFile(all, table), all);
    }
}

TEST(UserCodeTable, EditedReplacementsGiveTheirCodes) {
  struct Case {
    int out;
    std::string replacement, written;
  } cases[] = {
      {TabUserWin1251, "\\083\\104", "200>083 104 "},
      {TabUserWin1251, "Sh", "200>083 104 "},
      {TabUserWin1251, "\\083  \\104  ", "200>083 104 "},
      {TabUserWin1251, "-", "200>045 "},
      {TabUserWin1251, "a-\\065", "200>097 045 065 "},
      {TabUserWin1251, "007", "200>007 "},
      // A replacement that begins with a digit is one code: its first three characters.
      {TabUserWin1251, "065 066", "200>065 "},
      // A character stands for the code the output code page writes it with.
      {TabUserDos, "А", "200>128 "},
      {TabUserKoi8, "Аб", "200>225 194 "},
      {TabUserLat1, "А", "200>065 "},
  };
  for (const Case& c : cases) {
    Lines memo = MakeCodeTableTemplate(TabUserWin1251, c.out);
    memo[200] = Edited(memo[200], c.replacement);
    const TCodeTableCompile r = CompileCodeTableTemplate(memo);
    ASSERT_TRUE(r.Ok) << c.replacement << " line " << r.BadLine;
    EXPECT_EQ(r.Lines[200], c.written) << c.replacement;
    EXPECT_EQ(r.Lines[199], "199>199 ");
  }
}

TEST(UserCodeTable, EveryLineIsCheckedBeforeATableIsMade) {
  struct Case {
    int out;
    size_t line;           // 0-based memo line changed
    std::string text;      // the whole new line, or a replacement when replace is set
    bool replace;
    int badLine;
  } cases[] = {
      {TabUserWin1251, 200, "12", true, 201},          // a code shorter than three digits
      {TabUserWin1251, 200, "300", true, 201},         // above 255
      {TabUserWin1251, 200, "\\08x", true, 201},       // "\" without three digits
      {TabUserWin1251, 200, "\\256", true, 201},
      {TabUserWin1251, 200, "Sh\\1", true, 201},
      {TabUserWin1251, 200, "", true, 201},            // no code at all
      {TabUserDos, 10, "Ђ", true, 11},                 // a character code page 866 does not have
      {TabUserWin1251, 5, "5  {-}->{-}  005", false, 6},  // the code before the blank
      {TabUserWin1251, 5, "300  {-}->{-}  005", false, 6},
      {TabUserWin1251, 255, "255 ->  255", false, 256},   // no "{"
      {TabUserWin1251, 256, "0>7", false, 257},        // output index
      {TabUserWin1251, 256, "0>", false, 257},
  };
  for (const Case& c : cases) {
    Lines memo = MakeCodeTableTemplate(TabUserWin1251, c.out);
    memo[c.line] = c.replace ? Edited(memo[c.line], c.text) : c.text;
    const TCodeTableCompile r = CompileCodeTableTemplate(memo);
    EXPECT_FALSE(r.Ok) << c.text;
    EXPECT_EQ(r.BadLine, c.badLine) << c.text;
    EXPECT_TRUE(r.Lines.empty());
  }
  Lines shortMemo = MakeCodeTableTemplate(0, 0);
  shortMemo.pop_back();
  const TCodeTableCompile r = CompileCodeTableTemplate(shortMemo);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(CodeTableErrorText(r), "Неверно задана таблица перекодировки");
  Lines bad = MakeCodeTableTemplate(0, 0);
  bad[3] = Edited(bad[3], "");
  EXPECT_EQ(CodeTableErrorText(CompileCodeTableTemplate(bad)), "Неверно задана таблица перекодировки (строка 4)");
}

// A template whose Cyrillic lines take their own character as the replacement, compiled with the
// KOI8-R output column, recodes as the built-in Windows-1251 to KOI8-R table does, through the
// table file the code page's decoding reads.
TEST(UserCodeTable, TheWrittenTableIsWhatTheCodePageDecodingReads) {
  Lines memo = MakeCodeTableTemplate(TabUserWin1251, TabUserKoi8);
  for (int c = 0; c < 256; ++c) {
    char shown = 0;
    if (c >= 192 || c == 168 || c == 184) {
      ASSERT_TRUE(TabUserColumnChar(TabUserWin1251, c, shown));
      memo[static_cast<size_t>(c)] = Edited(memo[static_cast<size_t>(c)], std::string(1, shown));
    }
  }
  const TCodeTableCompile r = CompileCodeTableTemplate(memo);
  ASSERT_TRUE(r.Ok) << r.BadLine;
  std::filesystem::remove(ToFsPath(ProgramFile(kUserCodeTableFile)));
  ASSERT_TRUE(WriteUserCodeTable(r.Lines));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile(kUserCodeTableFile), bytes));
  EXPECT_EQ(bytes.substr(0, 20), "000>000 \r\n001>001 \r\n");
  const std::string text = "Съешь же ещё этих мягких французских булок, да выпей чаю. ЕЛКА 2024";
  bool ok = false;
  EXPECT_EQ(RecodeByTableFile(text, kUserCodeTableFile, &ok), RecodeByTable(text, TabWinKoi));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST(UserCodeTable, SettingsKeepTheCodePagesTheFileEntryAndTheHistory) {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  HistorySize = 4;
  TTabUserSettings s;
  s.InputIndex = 2;
  s.OutputIndex = 3;
  s.FileIndex = 1;
  s.History = {"/home/user/koi.txt", "", "/home/user/lat.txt"};
  ASSERT_TRUE(WriteTabUserSettings(s));
  std::string ini;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("Korvix.ini"), ini));
  EXPECT_EQ(ini,
            "[TabUser]\r\nUInpcodeInd=2\r\nUOutcodeInd=3\r\nTabtransInd=1\r\nTabtrans01=/home/user/koi.txt\r\n"
            "Tabtrans02=\r\nTabtrans03=/home/user/lat.txt\r\nTabtrans04=\r\n");
  const TTabUserSettings back = ReadTabUserSettings();
  EXPECT_EQ(back.InputIndex, 2);
  EXPECT_EQ(back.OutputIndex, 3);
  EXPECT_EQ(back.FileIndex, 1);
  EXPECT_EQ(back.History, (Lines{"/home/user/koi.txt", "", "/home/user/lat.txt", ""}));
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  const TTabUserSettings none = ReadTabUserSettings();
  EXPECT_EQ(none.InputIndex + none.OutputIndex + none.FileIndex, 0);
  EXPECT_EQ(none.History, Lines(4));
}

}  // namespace

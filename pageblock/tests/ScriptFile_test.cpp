// Reading script lines: their kinds, the parts of headers, blocks, parameter lines, commands and
// loops; and the recorded golden scripts read back line by line to what was recorded.
#include "pageblock/ScriptFile.h"

#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "pageblock/ScriptWriter.h"

namespace {

using K = ScriptLineKind;

// Blanks at both ends do not count, so " { " opens a skipped block, while "{ x" is Other because
// something follows the brace. The first mark decides: "! comment #[x] {1}" stays a comment.
// Letter case matters too, so "#цикл:3?v" is Other.
TEST(ScriptFile, LinesAreKnownByTheirFirstCharacters) {
  struct Case {
    std::string line;
    ScriptLineKind kind;
  } cases[] = {
      {"", K::Empty},
      {"   \t", K::Empty},
      {"! comment #[x] {1}", K::Comment},
      {" { ", K::SkipStart},
      {"}", K::SkipEnd},
      {"{ x", K::Other},
      {"#[ЗАМЕНА КОДОВ] {2}", K::Header},
      {"  #[КОНЕЦ СЦЕНАРИЯ]  ", K::EndLine},
      {"#ЦИКЛ:3?values.txt", K::LoopHead},
      {"#КОНЕЦ:3", K::LoopEnd},
      {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", K::Block},
      {"/12/вид протокола (индекс): 1", K::Param},
      {">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК ", K::Command},
      {"#цикл:3?v", K::Other},
      {"текст", K::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyScriptLine(c.line), c.kind) << c.line;
}

TEST(ScriptFile, PartsOfTheLines) {
  EXPECT_EQ(ScriptHeaderOperation(" #[РАБОТА С АРХИВОМ] {7}"), "РАБОТА С АРХИВОМ");
  EXPECT_EQ(ScriptBlockName("[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА] "), "ЗАПУСК ВНЕШНЕГО ПРОЦЕССА");
  int n = 0;
  std::string v;
  // The label runs up to the first ":", and the value is trimmed on both sides, so " 5..10 " gives
  // "5..10".
  ASSERT_TRUE(ParseScriptParam("/19/диапазон строк: 5..10 ", n, v));
  EXPECT_EQ(n, 19);
  EXPECT_EQ(v, "5..10");
  ASSERT_TRUE(ParseScriptParam("/3/входной каталог: c:/x", n, v));
  EXPECT_EQ(v, "c:/x");  // the value is everything after the first ":"
  // Trimming would lose a delimiter of one blank, so it is written as "#32" and only
  // DecodeMergeDelimiter turns it back.
  ASSERT_TRUE(ParseScriptParam("/2/текстовое представление разделителя:#32", n, v));
  EXPECT_EQ(DecodeMergeDelimiter(v), " ");
  // Refused because the text between the slashes is not a number; the next line has neither a
  // second slash nor a ":".
  EXPECT_FALSE(ParseScriptParam("/x/метка: 1", n, v));
  EXPECT_FALSE(ParseScriptParam("/5 без конца", n, v));

  // Only the first ":" parts the word from its arguments; the later ones stay inside Args for the
  // command to split.
  const TScriptCommand start = ParseScriptCommand(">НАЧАТЬ: 11: 11: 21");
  EXPECT_EQ(start.Word, "НАЧАТЬ");
  EXPECT_EQ(start.Args, "11: 11: 21");
  const TScriptCommand clear = ParseScriptCommand(" >ОЧИСТИТЬ ЛЕВЫЙ СПИСОК ");
  EXPECT_EQ(clear.Word, "ОЧИСТИТЬ ЛЕВЫЙ СПИСОК");
  EXPECT_EQ(clear.Args, "");

  // The blank after "?" is kept as part of the file name, while the one ending the line is
  // dropped.
  const TScriptLoopLine head = ParseScriptLoop("#ЦИКЛ:12? значения.txt ");
  EXPECT_EQ(head.Label, "12");
  EXPECT_EQ(head.ValueFile, " значения.txt");
  EXPECT_EQ(ParseScriptLoop("#КОНЕЦ:12").Label, "12");
}

// Every line the writer recorded is read as what it is: the golden scripts hold only headers,
// blocks, parameter lines with numbers and commands.
TEST(ScriptFile, RecordedScriptsReadBack) {
  for (const char* name : {"record_pages.scr", "record_blocks.scr"}) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/" + name, bytes));
    int headers = 0, params = 0;
    for (const std::string& line : SplitLinesAt(bytes, "\r\n")) {
      const ScriptLineKind k = ClassifyScriptLine(line);
      EXPECT_TRUE(k == K::Header || k == K::Block || k == K::Param || k == K::Command) << line;
      if (k == K::Header) {
        ++headers;
        // The count is raised first, so rebuilding the line with it also proves that headers are
        // numbered 1, 2, 3 without a gap.
        EXPECT_EQ(ScriptHeaderLine(ScriptHeaderOperation(line), headers), line);
      }
      if (k == K::Block) {
        const std::string block = ScriptBlockName(line);
        // The output-directory block needs its own test, since ScriptAuxParamTable returns null
        // for it.
        EXPECT_TRUE(block == ScriptOutdirBlock || ScriptAuxParamTable(block)) << line;
      }
      int n = 0;
      std::string v;
      if (k == K::Param) {
        EXPECT_TRUE(ParseScriptParam(line, n, v)) << line;
        ++params;
      }
    }
    // Without these lower bounds an empty or cut golden file would pass, because the loop would
    // have little or nothing to check.
    EXPECT_GT(headers, 3) << name;
    EXPECT_GT(params, 40) << name;
  }
}

}  // namespace

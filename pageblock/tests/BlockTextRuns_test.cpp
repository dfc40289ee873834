// Block functions that work on the text of a run, in whole runs of the context page over small
// Windows-1251 files: selection files written per edit block and read back by BlockConv,
// lexemes, facts about a text, partial evaluation, a replacement inside a replacement and
// numbers between bases. The tables call them from their replacements; the run driver reads,
// collects and writes the lines as the page's start button runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "RunHarness.h"
#include "context/BlockFunctions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"

namespace {

using Table = std::vector<std::pair<std::string, std::string>>;

const char* const kSelectionFiles[] = {"_sysfile.txt", "_sysfile1.txt", "_sysfile2.txt"};

class BlockTextRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
    for (const char* name : kSelectionFiles) std::remove(ProgramFile(name).c_str());
    TestUi().Clear();
  }
  void TearDown() override { run.Finish(); }

  // Runs the table over in/t.txt to the end and gives out/t.txt ("" when nothing was written).
  std::string RunOver(const std::string& text, Table table) { return run.RunOverFile(tree, text, std::move(table)); }
  static std::string ProgramText(const char* name) {
    std::string bytes;
    return ReadWholeFile(ProgramFile(name), bytes) ? bytes : std::string("<none>");
  }
  static std::string Messages() { return RunHarness::Messages(); }
  TempTree tree;
  RunHarness run;
};

TEST_F(BlockTextRuns, SelectionFilesOfAnEditBlockAreReadByBlockConv) {
  // In the block from BEGIN to END, "name" notes characters 2..4 and 7 of its line in the span
  // file, "мет" notes its line in the first/last file and the line list; the end row upper-cases
  // exactly the noted spans and writes the block. Lines count from BEGIN (line 1 of the block).
  const Table table = {
      {"|1|%%BEGIN", ""},
      {"|1|name", "#[BlockEdit(\"selcn\", \"sysfile\", \"2..4\", \"7\")]"},
      {"|1|мет", "#[BlockEdit(\"selsp\", \"sysfile1\"); BlockEdit(\"selln\", \"sysfile2\")]"},
      {"|1|$$END", "#[BlockConv(\"{10}\", \"1..-1\", \"sysfile\", \"\", \"up\", \"true\")]"}};
  const std::string firstBlock =
      "BEGIN\r\n"
      "abcdefgh мет\r\n"     // 2
      "1 nameёж\r\n"         // 3: " na" and "ё"
      "мет\r\n"              // 4
      "bb name мет мет\r\n"  // 5: "b n" and "e"; the second "мет" on the same line adds nothing
      "END\r\n";
  const std::string firstBlockOut =
      "BEGIN\r\n"
      "abcdefgh мет\r\n"
      "1 NAmeЁж\r\n"
      "мет\r\n"
      "bB NamE мет мет\r\n"
      "END\r\n";
  struct Case {
    std::string in, out, spans, firstLast, lines;
  };
  const Case cases[] = {
      // Outside a block the rows of group 1 do nothing.
      {"name мет\r\n" + firstBlock + "name после\r\n", "name мет\r\n" + firstBlockOut + "name после\r\n",
       "3 2 4\r\n3 7 \r\n5 2 4\r\n5 7 \r\n", "2 5\r\n", "5 4 2\r\n"},
      // A second block starts the three files afresh: only its line 2 is noted (character 7 is
      // the "е" of "мет"), and the first block's notes are not applied to it.
      {firstBlock + "BEGIN\r\nname мет\r\nEND\r\n", firstBlockOut + "BEGIN\r\nnAME мЕт\r\nEND\r\n",
       "2 2 4\r\n2 7 \r\n", "2 2\r\n", "2\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOver(c.in, table), c.out) << c.in;
    EXPECT_EQ(ProgramText("_sysfile.txt"), c.spans) << c.in;
    EXPECT_EQ(ProgramText("_sysfile1.txt"), c.firstLast) << c.in;
    EXPECT_EQ(ProgramText("_sysfile2.txt"), c.lines) << c.in;
    EXPECT_EQ(Messages(), "") << c.in;
    TestUi().Clear();
  }
}

TEST_F(BlockTextRuns, LexemesOfTheFoundText) {
  // Each run of Latin letters and ";" is taken into sysvar2 and replaced by what BlockLexm
  // makes of it in sysvar1.
  struct Case {
    const char *op, *context, *first, *last, *source, *result;
  };
  const Case cases[] = {
      {"rpllex", "x", "2", "3", "a;b;c;d", "a;x;d"},
      {"rpllex", "x", "2", "3", "p;q;r;s;t", "p;x;s;t"},
      {"rpllex", "x", "-1", "-1", "a;b;c", "a;b;x"},  // counted from the end
      {"inslex", "x", "1", "-1", "a;b", "x;a;b"},
      {"inslex", "x", "3", "-1", "a;b;c;d", "a;b;x;c;d"},
      {"dellex", "", "2", "3", "a;b;c;d", "a;d"},
      {"delpatlex", "b", "1", "-1", "a;b;b;c", "a;c"},
      {"getlex", "", "2", "3", "a;b;c;d", "b;c"},
      {"dlmlex", ":", "1", "-1", "a;b;c", "a:b:c"},
      {"numlex", "c", "1", "-1", "a;b;c", "3"},
      {"numlex", "z", "1", "-1", "a;b;c", "0"},
      {"artlex", "", "1", "-1", "a;b;", "3"},  // the empty last lexeme counts
      {"addlex", "e", "1", "1", "a;b", "a;b;e"},
  };
  for (const Case& c : cases) {
    const std::string expr = std::string("#[{1}//sysvar2; BlockLexm(\"") + c.op + "\", \"sysvar2\", \"sysvar1\", \"" +
                             c.context + "\", \"" + c.first + "\", \"" + c.last + "\", \";\"); sysvar1]";
    EXPECT_EQ(RunOver(std::string("лексемы ") + c.source + " конец\r\n", {{"{[a-z;]+}", expr}}),
              std::string("лексемы ") + c.result + " конец\r\n")
        << c.op << " " << c.source;
    EXPECT_EQ(Messages(), "") << c.op << " " << c.source;
    TestUi().Clear();
  }
}

TEST_F(BlockTextRuns, FactsAboutTheFoundWords) {
  // Every word (Latin, Cyrillic or digits) is taken into sysvar3 and replaced by the fact that
  // BlockFind stores in sysvar1 (sysvar4 for the position of the context found).
  const std::string word = "{[0-9a-zа-я]+}";
  auto fact = [](const std::string& call, const char* shown = "sysvar1") {
    return "#[{1}//sysvar3; BlockFind(" + call + "); " + shown + "]";
  };
  struct Case {
    std::string replace, in, out;
  };
  const Case cases[] = {
      // A search context: runs of digits, counted without overlap.
      {fact("\"countxt\", \"sysvar3\", \"sysvar1\", \"[0-9]+\""), "a1b22c333 слово 7", "3 0 1"},
      {fact("\"countxt\", \"sysvar3\", \"sysvar1\", \"ab\""), "abxabab aba b", "3 1 0"},
      // The first match and, in the position variable, where it starts (-1: none).
      {fact("\"contxt\", \"sysvar3\", \"sysvar1\", \"[0-9]+\", \"true\", \"sysvar4\""), "ab12cd x7", "12 7"},
      {fact("\"contxt\", \"sysvar3\", \"sysvar1\", \"[0-9]+\", \"true\", \"sysvar4\"", "sysvar4"), "ab12cd x7 y",
       "3 2 -1"},
      // Positions: with the case flag "false" both sides are lower-cased.
      {fact("\"postxt\", \"sysvar3\", \"sysvar1\", \"ab\""), "xxabab abc xyz", "3 1 0"},
      {fact("\"postxt\", \"sysvar3\", \"sysvar1\", \"B\""), "xxabab", "0"},
      {fact("\"postxt\", \"sysvar3\", \"sysvar1\", \"B\", \"false\""), "xxabab", "4"},
      {fact("\"posetxt\", \"sysvar3\", \"sysvar1\", \"b\""), "xxabab xyz", "6 -1"},
      {fact("\"lngtxt\", \"sysvar3\", \"sysvar1\""), "xxabab слово 7", "6 5 1"},
      {fact("\"latstxt\", \"sysvar3\", \"sysvar1\""), "abc слово 7", "True False True"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOver(c.in + "\r\n", {{word, c.replace}}), c.out + "\r\n") << c.replace << " on " << c.in;
    EXPECT_EQ(Messages(), "") << c.replace;
    TestUi().Clear();
  }
}

TEST_F(BlockTextRuns, PartialEvaluationOfTheFoundExpressions) {
  // The numeric parts of each expression found are computed; names and the numbers bound to
  // them by "*" or "/" stay. The text goes into sysvar2 as a quoted value, so that the
  // statement stores it as it is.
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {
      {"y = 2*3+x, k = 1+1", "y = 6+x, k = 2"},
      {"z = x+2+3, k = 1+1", "z = x+5, k = 2"},
      {"u = (0+x), k = 1+1", "u = (x), k = 2"},
      {"v = x*2+3, k = 1+1", "v = x*2+3, k = 2"},  // "2+3" is no term of its own here
      {"w = 2+3*x, k = 1+1", "w = 2+3*x, k = 2"},  // nor is "2+3" here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOver(std::string(c.in) + "\r\n",
                      {{"{[0-9a-z@*@+@(@)]+}", "#[\"{1}\"//sysvar2; BlockEval(\"sysvar2\", \"sysvar1\"); sysvar1]"}}),
              std::string(c.out) + "\r\n")
        << c.in;
    EXPECT_EQ(*BlockStatusByConditionName("retblockeval"), "true") << c.in;
    EXPECT_EQ(Messages(), "") << c.in;
    TestUi().Clear();
  }
}

TEST_F(BlockTextRuns, AReplacementInsideAReplacement) {
  // The numbers found are replaced again by a context given to BlockRepl; the table's own row
  // for "и" carries on after each nested replacement.
  struct Case {
    const char *search, *replace, *out;
  };
  const Case cases[] = {
      {"{[0-9]+}", "#[BlockRepl(\"X\")]", "поз nX; И nX;\r\nnX И\r\n"},
      {"{[0-9]+}", "#[BlockRepl(\"%\")]", "поз n; И n;\r\nn И\r\n"},
      {"{[0-9]+}", "#[BlockRepl(\"\")]", "поз n; И n;\r\nn И\r\n"},
      {"{[0-9]+}", "#[BlockRepl()]", "поз n12; И n3;\r\nn7 И\r\n"},
      // The nested context holds a group expression of its own over the outer match's groups.
      {"n{[0-9]+}", "#[BlockRepl(\"#[\"<\"//{1}/b]\")]", "поз n<12; И n<3;\r\nn<7 И\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOver("поз n12; и n3;\r\nn7 и\r\n", {{c.search, c.replace}, {"и", "И"}}), c.out) << c.replace;
    EXPECT_EQ(*BlockStatusByConditionName("retblockrepl"), "true") << c.replace;
    EXPECT_EQ(Messages(), "") << c.replace;
    TestUi().Clear();
  }
}

TEST_F(BlockTextRuns, NumbersBetweenBases) {
  struct Case {
    const char *from, *to, *in, *out;
  };
  const Case cases[] = {
      {"10", "16", "255 и 16", "FF и 10"},      // decimal to base N
      {"16", "10", "FF и 1A", "255 и 26"},      // base N to decimal
      {"16", "2", "A5 и 3C", "10100101 и 00111100"},  // hexadecimal to binary, four digits each
      {"2", "16", "10100101 и 111100", "A5 и 3C"},     // binary to hexadecimal, padded to fours
      {"8", "36", "43 и 777", "Z и E7"},        // through decimal: 35 and 511
  };
  for (const Case& c : cases) {
    const std::string expr =
        std::string("#[\"{1}\"//sysvar2; BlockNumb(\"") + c.from + "\", \"" + c.to + "\", \"sysvar2\", \"sysvar1\"); sysvar1]";
    EXPECT_EQ(RunOver(std::string("число ") + c.in + "\r\n", {{"{[0-9A-Z]+}", expr}}),
              std::string("число ") + c.out + "\r\n")
        << c.from << "->" << c.to;
    EXPECT_EQ(Messages(), "") << c.from << "->" << c.to;
    TestUi().Clear();
  }
}

}  // namespace

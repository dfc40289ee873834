// Block functions in running tables: the lines of small Windows-1251 texts fed through the
// compiled table line by line as the run driver feeds them, the replacements built by the real
// builder with group expressions that call the block functions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/BlockServices.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "support/TableDriver.h"

namespace {

using Lines = std::vector<std::string>;

class TableRun : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
    CreateSysStores();
    ResetBlockResultStatuses();
    ArchiveCells.Clear();
    SetLineEventInterval(std::chrono::milliseconds(0));
    HoldOutputLines = false;
    HeldOutputLines.Clear();
    TestUi().Clear();
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeSysLists();
    FreeEditRec();
    ResetContextStateForTests();
    ArchiveCells.Clear();
    SetLineEventInterval(std::chrono::milliseconds(50));
  }

  static void Compile(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ASSERT_TRUE(CompileTableRows(rows));
  }

  // The lines fed through the run's compiled table, with the real replacement builder.
  static Lines Drive(const Lines& input, const std::function<void(int)>& afterLine = {}) {
    return DriveTableLines(
        [](std::string& shown) { return ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false); }, input,
        afterLine);
  }

  static std::string FileText(const std::string& name) {
    std::string bytes;
    return ReadWholeFile(ProgramFile(name), bytes) ? bytes : std::string("<missing>");
  }
  static Lines Messages() { return TestUi().Texts("message"); }
};

}  // namespace

TEST_F(TableRun, SelectionFilesStartAfreshWithEachEditBlock) {
  Compile({{"|1|%%BEGIN", ""},
           {"|1|name", "#[BlockEdit(\"selcn\", \"sysfile\", \"2..4\", \"7\")]"},
           {"|1|ab", "#[BlockEdit(\"selsp\", \"sysfile1\")]"},
           {"|1|cd", "#[BlockEdit(\"selln\", \"sysfile2\")]"},
           {"|1|$$END", ""}});
  std::vector<std::string> span, first, list;
  const Lines in = {"BEGIN", "x",     "a name", "cd ab",   "ab", "cd name ab", "END",  // block 1: lines 1..7
                    "name",  "BEGIN", "cd",     "ab name", "END"};                     // block 2: lines 1..4
  const Lines out = Drive(in, [&](int line) {
    if (line == 7 || line == 12) {
      span.push_back(FileText("_sysfile.txt"));
      first.push_back(FileText("_sysfile1.txt"));
      list.push_back(FileText("_sysfile2.txt"));
    }
  });
  EXPECT_EQ(out, in);  // the selection files leave the text as it is
  EXPECT_EQ(span, (Lines{"3 2 4\r\n3 7 \r\n6 2 4\r\n6 7 \r\n", "3 2 4\r\n3 7 \r\n"}));
  EXPECT_EQ(first, (Lines{"4 6\r\n", "3 3\r\n"}));
  EXPECT_EQ(list, (Lines{"6 4\r\n", "2\r\n"}));
  EXPECT_EQ(Messages(), Lines{});
  EXPECT_EQ(*BlockStatusByConditionName("retblockedit"), "true");
}

TEST_F(TableRun, LexemesReplacedInTheFoundText) {
  Compile({{"{[a-z;]+}",
            "#[{1}//sysvar2; BlockLexm(\"rpllex\", \"sysvar2\", \"sysvar1\", \"x\", \"2\", \"3\", \";\"); sysvar1]"}});
  EXPECT_EQ(Drive({"a;b;c;d", "p;q;r;s;t"}), (Lines{"a;x;d", "p;x;s;t"}));
  EXPECT_EQ(Messages(), Lines{});
}

TEST_F(TableRun, FactsAboutTheFoundText) {
  // Each word becomes its length; the position of "b" in it goes to the archive.
  Compile({{"{[a-z]+}", "#[{1}//sysvar3; BlockFind(\"lngtxt\", \"sysvar3\", \"sysvar1\"); "
                        "BlockFind(\"postxt\", \"sysvar3\", \"{{1}}\", \"b\"); sysvar1]"}});
  EXPECT_EQ(Drive({"ab cde", "xyzb"}), (Lines{"2 3", "4"}));
  ASSERT_EQ(ArchiveCells.Count(), 1);
  EXPECT_EQ(ArchiveCells[0], "4");
  EXPECT_EQ(Messages(), Lines{});
}

TEST_F(TableRun, PartialEvaluationOfTheFoundText) {
  Compile({{"{[0-9a-z@*@+]+}", "#[{1}//sysvar2; BlockEval(\"sysvar2\", \"sysvar1\"); sysvar1]"}});
  EXPECT_EQ(Drive({"y = 2*3+x", "z = x+2+3"}), (Lines{"y = 6+x", "z = x+5"}));
  EXPECT_EQ(*BlockStatusByConditionName("retblockeval"), "true");
}

TEST_F(TableRun, ReplacementInsideAReplacement) {
  struct Case {
    const char* search;
    const char* replace;
    const char* line;  // "ab n12; cd n3;" afterwards
  };
  const Case cases[] = {
      {"{[0-9]+}", "#[BlockRepl(\"X\")]", "ab nX; CD nX;"},
      {"{[0-9]+}", "#[BlockRepl(\"%\")]", "ab n; CD n;"},
      {"{[0-9]+}", "#[BlockRepl(\"\")]", "ab n; CD n;"},
      {"{[0-9]+}", "#[BlockRepl(\" \")]", "ab n12; CD n3;"},
      {"{[0-9]+}", "#[BlockRepl()]", "ab n12; CD n3;"},
      // The nested replacement holds a group expression of its own.
      {"n{[0-9]+}", "#[BlockRepl(\"#[\"<\"//{1}/b]\")]", "ab n<12; CD n<3;"},
  };
  for (const Case& c : cases) {
    Compile({{c.search, c.replace}, {"cd", "CD"}});
    const size_t conditions = EDR->RowConditions.size();
    EXPECT_EQ(Drive({"ab n12; cd n3;"}), (Lines{c.line})) << c.replace;
    // The nested table came and went: the run's own table is as it was and its rows go on.
    EXPECT_EQ(EDR->RowConditions.size(), conditions);
    EXPECT_EQ(*BlockStatusByConditionName("retblockrepl"), "true");
    FreeContextLists(SearchPatList, ReplacePatList);
  }
}

TEST_F(TableRun, NumberConvertedBetweenBases) {
  Compile({{"{[0-9]+}", "#[{1}//sysvar2; BlockNumb(\"10\", \"16\", \"sysvar2\", \"sysvar1\"); sysvar1]"}});
  EXPECT_EQ(Drive({"255 and 16"}), (Lines{"FF and 10"}));
  EXPECT_EQ(Messages(), Lines{});
}

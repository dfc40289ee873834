// Block functions in whole runs of the context page over small Windows-1251 files: the tables
// call BlockOper, BlockConv, BlockForm and BlockList from their replacements, and the run driver
// reads, collects, reads again and writes the lines as the page's start button runs it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RunHarness.h"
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

class BlockRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override { run.Finish(); }

  // Runs the table over in/t.txt to the end and gives out/t.txt ("" when nothing was written).
  std::string RunOver(const std::string& text, Table table) { return run.RunOverFile(tree, text, std::move(table)); }
  static std::string Messages() { return RunHarness::Messages(); }

  TempTree tree;
  RunHarness run;
};

// Group 1 is a block from "НАЧАЛО" to "КОНЕЦ"; its row "вызов" notes the call in sysvar1 and
// calls group 2, which (by its condition) is entered only in a call, on the lines given back
// to it; group 2 turns "б" into "Б" and notes in cell 1 that it ran.
Table CallTable(const std::string& op, const std::string& blockRow = {}) {
  Table t = {{"|1|%%НАЧАЛО", ""},
             {"|1|вызов", "#[\"1\"//sysvar1; BLOCKOPER(\"" + op + "\", \"\", \"\", \"2\")]"},
             {"|1|$$КОНЕЦ", ""},
             {"|2.1[sysvar1=1]|%%а", ""},
             {"|2|б", "Б#[BLOCKOPER(\"save\", \"вызвана\", \"{{1}}\")]"},
             {"|2|$$в", ""}};
  if (!blockRow.empty()) t.push_back({"|2|%$", blockRow});
  return t;
}

TEST_F(BlockRunsTest, ABlockCollectedOverLinesIsReplaced) {
  EXPECT_EQ(RunOver("до\r\nНАЧАЛО\r\nа\r\nб\r\nКОНЕЦ\r\nпосле\r\n",
                    {{"|1|%%НАЧАЛО", ""},
                     {"|1|$$КОНЕЦ", "#[BLOCKOPER(\"repl\", \"новый#13#10текст\", \"\", \"\", \"2..3\", \"true\")]"}}),
            "до\r\nНАЧАЛО\r\nновый\r\nтекст\r\nКОНЕЦ\r\nпосле\r\n");
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockRunsTest, LinesOfTheBlockAreReadAgain) {
  // The end row takes back the block's last two lines: "б1" comes back as the end row's line,
  // "б2" is read again after it, outside the block now, where "б" becomes "Б".
  EXPECT_EQ(RunOver("б\r\nНАЧАЛО\r\nб1\r\nб2\r\nКОНЕЦ\r\nб\r\n",
                    {{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", "#[BLOCKOPER(\"setln\", \"\", \"\", \"2\")]"}, {"б", "Б"}}),
            "Б\r\nНАЧАЛО\r\nб1\r\nБ2\r\nКОНЕЦ\r\nБ\r\n");
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockRunsTest, AJumpSkipsRows) {
  EXPECT_EQ(RunOver("абвб\r\nбв\r\n", {{"а", "#[BLOCKOPER(\"setcn\", \"\", \"\", \"3\")]А"}, {"б", "Б"}, {"в", "В"}}),
            "АбВБ\r\nБВ\r\n");
}

TEST_F(BlockRunsTest, CallsOfAGroupReturn) {
  // reted gives group 2 the block's lines as one line, retbl the block's last line; on the
  // return the block is written as it was before the call.
  for (const char* op : {"reted", "retbl"}) {
    EXPECT_EQ(RunOver("до\r\nНАЧАЛО\r\nx а б в\r\nвызов\r\nКОНЕЦ\r\nхвост\r\n", CallTable(op)),
              "до\r\nНАЧАЛО\r\nx а б в\r\nвызов\r\nКОНЕЦ\r\nхвост\r\n")
        << op;
    ASSERT_GE(ArchiveCells.Count(), 1) << op;
    EXPECT_EQ(ArchiveCells[0], "вызвана") << op;
    EXPECT_EQ(Messages(), "") << op;
    run.Finish();
    ArchiveCells.Clear();
  }
  // A break out of the call in group 2's block row keeps the block as group 2 left it.
  EXPECT_EQ(RunOver("до\r\nНАЧАЛО\r\nx а б в\r\nвызов\r\nКОНЕЦ\r\nхвост\r\n",
                    CallTable("reted", "#[BLOCKOPER(\"brkbl\", \"\", \"\", \"1\")]")),
            "до\r\nНАЧАЛО\r\nx а Б в\r\nвызов\r\nКОНЕЦ\r\nхвост\r\n");
}

TEST_F(BlockRunsTest, BrkFinishesTheFileEarly) {
  EXPECT_EQ(RunOver("а\r\nстоп а\r\nа\r\nа\r\n", {{"стоп", "#[BLOCKOPER(\"brk\")]СТОП"}, {"а", "А"}}),
            "А\r\nСТОП А\r\nа\r\nа\r\n");
}

TEST_F(BlockRunsTest, ARecodedAndUpperCasedSpan) {
  EXPECT_EQ(RunOver("до\r\nНАЧАЛО\r\nghbdtn мир\r\nКОНЕЦ\r\n",
                    {{"|1|%%НАЧАЛО", ""},
                     {"|1|$$КОНЕЦ", "#[BLOCKCONV(\"\", \"2..2\", \"1..6\", \"en\", \"up\", \"true\")]"}}),
            "до\r\nНАЧАЛО\r\nПРИВЕТ мир\r\nКОНЕЦ\r\n");
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockRunsTest, AJustifiedField) {
  EXPECT_EQ(RunOver("№42 и №7\r\n№123456\r\n",
                    {{"№{[0-9]+}", "#[BLOCKFORM(\"rjust\",{1}, \"sysvar1\", \"5\", \"0\"); sysvar1]"}}),
            "№00042 и №00007\r\n№23456\r\n");
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockRunsTest, AListFilledSavedToAFileAndLoadedBack) {
  // Numbers found go into list 1; "СОХРАНИТЬ" saves it into a list file, "ЗАГРУЗИТЬ" loads the
  // file (its name from cell 1) into list 2 and puts its items, joined by ";", in its place.
  const std::string file = tree("numbers.lst");
  tree.Write("numbers.lst", "");
  ArchiveCells.Clear();
  ArchiveCells.Add(file);
  EXPECT_EQ(RunOver("1 и 22\r\n333\r\nСОХРАНИТЬ\r\nЗАГРУЗИТЬ\r\n",
                    {{"{[0-9]+}", "#[BLOCKLIST(\"ladd\",{1}, \"syslist1\")]"},
                     {"СОХРАНИТЬ", "#[BLOCKLIST(\"svfile\", \"syslist1\", \"" + file + "\")]"},
                     {"{ЗАГРУЗИТЬ}",
                      "#[BLOCKLIST(\"ldfile\", \"{{1}}\", \"syslist2\"); "
                      "BLOCKLIST(\"svlexm\", \"syslist2\", \"sysvar2\", \"\", \";\"); sysvar2]"}}),
            "1 и 22\r\n333\r\nСОХРАНИТЬ\r\n1;22;333\r\n");
  EXPECT_EQ(tree.Read("numbers.lst"), "1\r\n22\r\n333\r\n");
  // The list group has nothing to report.
  for (const std::string& m : TestUi().Texts("message")) EXPECT_EQ(m.find("BlockList"), std::string::npos) << m;
}

}  // namespace

// The debug trace over a whole run with the debug protocol kind: records only for the rows and
// lines asked for, and a stop at every step of a breakpoint row.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunHarness.h"
#include "context/DebugTrace.h"
#include "context/TraceHooks.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/RunDriver.h"

namespace {

class TracedRunTest : public ::testing::Test {
 protected:
  // The trace switches and lists are globals, so they are put into a known state for each test.
  // The old protocol file is removed because the tests count lines in it.
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
    RegisterDebugTrace();
    DebugTraceOn = true;
    for (TStringList* l : {&TraceRows, &TraceBreakRows, &TraceFileLines}) l->Clear();
    BreakpointsOn = TraceStepMode = TraceStopActive = false;
    TraceStopShow = [this](const std::string& text) { stops.push_back(text); };
    tree.Write("in/a.txt", "кот\r\nкот\r\nкот\r\n");
  }
  // The run is finished before the hooks are cleared. TraceStopShow has to be emptied because its
  // lambda holds a pointer to this fixture, which is destroyed after the test.
  void TearDown() override {
    run.Finish();
    TraceRowSlot = nullptr;
    TraceLineSlot = nullptr;
    TraceStepSlot = nullptr;
    TraceVarsSlot = nullptr;
    TraceStopShow = nullptr;
    DebugTraceOn = false;
  }
  // Row 1 matches once in each of the three input lines and row 2 matches nowhere. A failed ASSERT
  // leaves only this function, not the calling test.
  void Run() {
    TRunSetup s;
    s.input = tree("in");
    s.masks = "*.txt";
    s.table = {{"кот", "пёс"}, {"лев", "тигр"}};
    s.protocolKind = 5;
    s.outdir.Outdir = tree("out/");
    ASSERT_TRUE(run.Start(s));
    run.Step(StepReplaceAll);
  }
  static int Count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  TempTree tree;
  RunHarness run;
  std::vector<std::string> stops;
};

TEST_F(TracedRunTest, OnlyTheRowsAndLinesAskedForAreWritten) {
  TraceRows.Add("1");
  TraceFileLines.Add("2");
  Run();
  const auto lines = RunHarness::ProtocolLines();
  EXPECT_EQ(Count(lines, "~~Строка таблицы: 1"), 1);
  EXPECT_EQ(Count(lines, "Номер строки файла: 2"), 1);
  EXPECT_EQ(Count(lines, "~~Строка таблицы: 2"), 0);
  EXPECT_TRUE(stops.empty());
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс\r\nпёс\r\nпёс\r\n");
}

TEST_F(TracedRunTest, ABreakpointRowStopsAtEachOfItsStepsAndWritesNoRecord) {
  TraceBreakRows.Add("1");
  BreakpointsOn = true;
  Run();
  // One stop for each of the three lines that row 1 changes. The replacements are still made in
  // full.
  EXPECT_EQ(stops.size(), 3u);
  const auto lines = RunHarness::ProtocolLines();
  EXPECT_EQ(Count(lines, "~~Строка таблицы: 1"), 0);
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс\r\nпёс\r\nпёс\r\n");
  // Without the debug protocol kind nothing is traced at all.
  stops.clear();
  run.Finish();
  // The breakpoint row and BreakpointsOn stay set from the first run and only the protocol kind is
  // left out, so the missing stops are due to the kind alone.
  TRunSetup s;
  s.input = tree("in");
  s.masks = "*.txt";
  s.table = {{"кот", "пёс"}};
  s.outdir.Outdir = tree("out2/");
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_TRUE(stops.empty());
}

}  // namespace

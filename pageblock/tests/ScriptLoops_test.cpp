// Loop lines put into a recorded script: before an operation's header, after an operation's last
// line, refusals that change nothing, and the undo of each insertion.
#include "pageblock/ScriptLoops.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const Lines kScript = {
    "#[СОЗДАНИЕ СПИСКОВ] {1}",  // 0
    ">ПО ВХОДНОМУ КАТАЛОГУ",    // 1
    "#[ЗАМЕНА КОДОВ] {2}",      // 2
    "/1/входной текст (индекс): 3",
    ">НАЧАТЬ: 14",              // 4
    "",                         // 5
    "! the next one converts names",
    "{",                        // 7
    "#[ЗАМЕНА РЕГИСТРА] {3}",   // 8
    ">НАЧАТЬ2",
    "}",
    "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {11}",  // 11
    ">УДАЛИТЬ",
};

Lines With(Lines lines, size_t at, const std::string& line) {
  lines.insert(lines.begin() + static_cast<long>(at), line);
  return lines;
}

TEST(ScriptLoops, LoopLinesGoBeforeAHeaderAndAfterAnOperation) {
  struct Case {
    bool start;
    int operation, label;
    std::string file;
    size_t at;
    std::string line;
  } cases[] = {
      {true, 2, 5, "F", 2, "#ЦИКЛ:5?F"},
      {true, 1, 1, " значения.txt ", 0, "#ЦИКЛ:1? значения.txt "},  // the file as typed
      // The blank, comment and "{" lines above the next header stay with it.
      {false, 2, 5, "", 5, "#КОНЕЦ:5"},
      {false, 1, 2, "", 2, "#КОНЕЦ:2"},
      // Operation 3 lies in a skipped block; its end comes before the next header, after "}".
      {false, 3, 4, "", 11, "#КОНЕЦ:4"},
      // The last operation: at the end. "{11}" is operation 11, never 1.
      {false, 11, 7, "", 13, "#КОНЕЦ:7"},
      {true, 11, 7, "v", 11, "#ЦИКЛ:7?v"},
  };
  for (const Case& c : cases) {
    TScriptLoopDesign d{kScript, {}};
    const LoopInsert r = c.start ? d.AddLoopStart(c.operation, c.label, c.file) : d.AddLoopEnd(c.operation, c.label);
    EXPECT_EQ(r, LoopInsert::Done) << c.line;
    EXPECT_EQ(d.Lines, With(kScript, c.at, c.line)) << c.line;
    EXPECT_TRUE(d.CanUndo());
  }
}

TEST(ScriptLoops, RefusalsChangeNothing) {
  TScriptLoopDesign d{kScript, {}};
  EXPECT_EQ(d.AddLoopStart(4, 1, "F"), LoopInsert::NoOperation);
  EXPECT_EQ(d.AddLoopEnd(12, 1), LoopInsert::NoOperation);
  EXPECT_EQ(d.AddLoopStart(2, 1, "   "), LoopInsert::NoValueFile);
  EXPECT_EQ(d.Lines, kScript);
  EXPECT_FALSE(d.CanUndo());
  EXPECT_FALSE(d.Undo());
  EXPECT_EQ(FindScriptOperation(kScript, 3), 8);
  EXPECT_EQ(FindScriptOperation(kScript, 2, 3), -1);
}

TEST(ScriptLoops, TwoInsertionsAndTwoUndosGiveTheScriptBack) {
  TScriptLoopDesign d{kScript, {}};
  ASSERT_EQ(d.AddLoopStart(1, 3, "список.txt"), LoopInsert::Done);
  const Lines afterFirst = d.Lines;
  ASSERT_EQ(d.AddLoopEnd(2, 3), LoopInsert::Done);
  EXPECT_EQ(d.Lines, With(With(kScript, 0, "#ЦИКЛ:3?список.txt"), 6, "#КОНЕЦ:3"));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Lines, afterFirst);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Lines, kScript);
  EXPECT_FALSE(d.CanUndo());
}

}  // namespace

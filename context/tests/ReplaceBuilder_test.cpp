// The replacement builder over lines found by the matcher.
#include <gtest/gtest.h>

#include "context/CompiledContext.h"
#include "context/ContextErrors.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/ReplaceBuilder.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

class ReplaceBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContextStateForTests();
    CreateEditRec();
  }
  void TearDown() override { FreeEditRec(); }

  // Finds the context at the first position where it matches and builds its replacement.
  std::string Apply(const char* search, const char* replace, const std::string& line) {
    TSearchPat1 pat;
    TReplacePat1 rep;
    EXPECT_TRUE(Raise(CompileContext(search, replace, pat, false, &rep))) << search << " / " << replace;
    TStringList groups;
    for (int p = 1; p <= static_cast<int>(line.size()); ++p) {
      if (!MatchContext(pat, line, p, false, groups)) continue;
      CurrentGroupCount = pat.GroupCount;
      position = p;
      std::string result;
      BuildReplacement(rep, line, position, result, groups);
      return result;
    }
    return "<no match>";
  }

  int position = 0;
};

TEST_F(ReplaceBuilderTest, ReplacementsOfTheLanguage) {
  const struct {
    const char* search;
    const char* replace;
    const char* line;
    const char* result;
  } cases[] = {
      {"abc", "X", "zabcz", "zXz"},
      {"abc", "", "zabcz", "zabcz"},
      {"x{a+}@-{b+}y", "#2#1", "xaa-bby", "xbb-aay"},
      {"x{a}@-{bbb}y", "#2#1", "xa-bbby", "xbbb-ay"},
      {"{a}@-{b}", "#2#1", "za-bz", "zb-az"},
      {"{ab}..{c}", "#2#1", "ab..c", "c..ab"},
      {"x{a*}@-{b}", "#2#1", "x-b", "xb-"},
      {"{a}{b}", "#1#1", "ab", "aa"},
      {"{a+}x{b+}", "#2=#1", "aaxbb", "bb=xaa"},
      {"x{a}", "#*", "xa", "xa"},
      {"abc", "#*", "abc", "abc"},
      {"b", "%", "abc", "ac"},
      {"b", "$", "abc", "ab\r\nc"},
      {"b", "\\41@%", "abc", "aA%c"},
      {"b", "\"\"", "abc", "ac"},
      {"b", "\"x@#13@#10y\"", "abc", "ax\r\nyc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c.search, c.replace, c.line), c.result)
        << c.search << " / " << c.replace << " on " << c.line;
    EXPECT_EQ(ReplaceStatus.find("ERR"), std::string::npos) << ReplaceStatus;
  }
}

TEST_F(ReplaceBuilderTest, PositionsAfterTheBuild) {
  EXPECT_EQ(Apply("bc", "", "abcd"), "abcd");
  EXPECT_EQ(position, 3);  // the last character of the found context
  EXPECT_EQ(Apply("b", "XY", "abc"), "aXYc");
  EXPECT_EQ(position, 3);  // the last character written
  EXPECT_EQ(ReplaceStatus, "@XY");
  // A deletion leaves the position in front of the text that followed the deleted one: the
  // search goes on there, never over what the deletion joined.
  EXPECT_EQ(Apply("кот", "\"\"", "xккототy"), "xкотy");
  EXPECT_EQ(position, 2);
  EXPECT_EQ(Apply("кот", "%", "xккототy"), "xкотy");
  EXPECT_EQ(position, 2);
  LineEndsCRLF = true;
  EXPECT_EQ(Apply("b", "%", "abc\r\n"), "ac\r\n");
  EXPECT_EQ(position, 4);  // the end of the line
}

TEST_F(ReplaceBuilderTest, MissingGroupsFailAndKeepTheLine) {
  EXPECT_EQ(Apply("x{a}{b}", "#1#3", "xab"), "xab");
  EXPECT_EQ(ReplaceStatus, "?ERR: Нет выходного контекста группы 3");
  EXPECT_TRUE(EDR->StopRequested);
  ASSERT_TRUE(EDR->FileProtocolLines);
  EXPECT_EQ(EDR->FileProtocolLines->Text(),
            "~~Строка: 1\r\nОшибка редактирования:\r\n~~~~~~~~~~~~~~~~~~~~~~\r\nxab\r\n"
            "Нет выходного контекста группы 3\r\n\r\n");
  EDR->StopRequested = false;
  EXPECT_EQ(Apply("x{a}", "#1#2", "xa"), "xa");
  EXPECT_EQ(ReplaceStatus, "?ERR: Нет входного контекста группы 2");
}

TEST_F(ReplaceBuilderTest, BoundaryFailuresAreReportedOnceAndProtocolModeWritesEach) {
  InBoundaryContexts = true;
  EDR->PageStarted = true;  // a run begun once a start button had begun one
  Apply("x{a}", "#1#2", "xa");
  EXPECT_TRUE(ReplaceFailed);
  EXPECT_FALSE(EDR->StopRequested);
  Apply("x{a}", "#1#2", "xa");
  EXPECT_EQ(EDR->FileProtocolLines->Count(), 6);
  EDR->ProtocolKind = 1;
  Apply("x{a}", "#1#2", "xa");
  Apply("x{a}", "#1#2", "xa");
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  size_t count = 0;
  for (size_t at = protocol.find("Ошибка редактирования:"); at != std::string::npos;
       at = protocol.find("Ошибка редактирования:", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

TEST_F(ReplaceBuilderTest, GroupExpressionsRunBesidePlainReferences) {
  EXPECT_EQ(Apply("x{a}", "#[1+2]", "xa"), "x3");
  EXPECT_EQ(Apply("{a}@-{b}", "#[\"long\"]#1", "a-b"), "long-a");
  EXPECT_EQ(Apply("{a}@-{b}", "#2#[\"long\"//{1}|1..1/e]", "a-b"), "blong-b");
  EXPECT_EQ(Apply("{a}@-{b}", "#[\"L\"//{2}]#[{2} & {1}//{1}]", "a-b"), "ba-L");
  EXPECT_EQ(Apply("x{a}", "#[3//{5}]", "xa"), "xa");
  EXPECT_EQ(ReplaceStatus.rfind("?ERR: ", 0), 0u);
}

TEST_F(ReplaceBuilderTest, ReplaceAtPositionsWritesSpans) {
  const struct {
    const char* text;
    int position;
    const char* span;
    int shift;
    const char* value;
    const char* result;
    int newPosition;
  } cases[] = {
      {"abcdef", 1, "2|3", 0, "", "abcdef", 3},
      {"abcdef", 1, "2|3", 0, "\"\"", "adef", 1},
      {"abcdef", 2, "2|3", 0, "\"\"", "adef", 1},
      {"abcdef", 6, "4|6", -1, "\"\"", "abf", 2},
      {"abcdef", 1, "2|3", 0, "XYZ", "aXYZdef", 4},
      {"abcdef", 1, "2|3", 1, "X", "abXef", 3},
      {"abcdef", 1, "5|6", 0, "X", "abcdX", 5},
      {"abcdef", 1, "2|3", 0, "\"1#13#102\"", "a1\r\n2def", 5},
      {"abc", 1, "7|9", 0, "X", "abcX", 4},
  };
  for (const auto& c : cases) {
    int pos = c.position;
    std::string result;
    ReplaceAtPositions(c.text, pos, c.span, result, c.shift, c.value);
    EXPECT_EQ(result, c.result) << c.span << " " << c.value;
    EXPECT_EQ(pos, c.newPosition) << c.span << " " << c.value;
  }
}

}  // namespace

// ---- The working state of a build: edits and the spans they move ----

namespace {

// Replaces input span from..to of the build's working text by text, as a placement does.
void Write(TReplaceBuild& b, int from, int to, const std::string& text) {
  int wf = 0, wt = 0;
  WorkingSpan(b, from, to, wf, wt);
  b.WorkText.replace(wf - 1, wt - wf + 1, text);
  NoteBuildEdit(b, from, to, static_cast<int>(text.size()));
}

void Insert(TReplaceBuild& b, int before, const std::string& text) {
  const int at = WorkingPos(b, before);
  b.WorkText.insert(at - 1, text);
  NoteBuildEdit(b, before, before - 1, static_cast<int>(text.size()));
}

}  // namespace

TEST(ReplaceBuild, SpansAreFoundAgainInAnyOrder) {
  TReplaceBuild b;
  const std::string line = "abc 12 xyz";
  b.Start(line);
  Write(b, 5, 6, "X");  // the later group first
  Write(b, 1, 3, "long");
  EXPECT_EQ(b.WorkText, "long X xyz");
  Write(b, 1, 3, "s");  // the same group again, at its new size
  EXPECT_EQ(b.WorkText, "s X xyz");
  Write(b, 5, 6, "");
  EXPECT_EQ(b.WorkText, "s  xyz");
  EXPECT_EQ(b.Shift, -4);
  Insert(b, 8, "\r\n");  // a line break in front of "xyz"
  int wf = 0, wt = 0;
  WorkingSpan(b, 8, 10, wf, wt);
  EXPECT_EQ(b.WorkText.substr(wf - 1, wt - wf + 1), "xyz");
  WorkingSpan(b, 5, 6, wf, wt);  // the group before the break does not take it in
  EXPECT_EQ(wt, wf - 1);
}

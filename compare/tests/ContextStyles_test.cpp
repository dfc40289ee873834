// Styling by a search context through the editor's search: the occurrences found one by one,
// the answers Yes, No, All and Cancel taken from the queue, the directions, contexts that run on
// over line ends styled on every line they cover, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/EditorSearch.h"
#include "editor/ContextStyles.h"
#include "editor/EditOps.h"
#include "editor/ViewText.h"
#include "foundation/FileIO.h"
#include "foundation/EditRec.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace {

class ContextStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStrucRec(rec);
    rec.CharWidth = 8;
    rec.RowHeight = 16;
    rec.ViewRows = 10;
    TestUi().Clear();
    RegisterContextStyleSearch();
    Open("Cat dog cat\r\nthe cat sat\r\nno\r\n");
  }
  void TearDown() override {
    ContextStyleSearch = nullptr;
    FreeEditRec();
  }
  void Open(const std::string& bytes) { ASSERT_FALSE(OpenForSearch(rec, "context-styled.txt", bytes).empty()); }
  // Puts the caret of the text view on a line and column.
  void CaretAt(std::int64_t line, TPos column) {
    rec.TopLine = line;
    rec.CaretY = 0;
    rec.CaretX = static_cast<int>((column - 1) * rec.CharWidth);
  }
  std::string Lists() {
    std::string out;
    for (std::int64_t n = 1; n <= rec.LineCount; ++n) out += LineStyleList(rec, n) + "/";
    return out;
  }
  TStrucRec rec;
};

TEST_F(ContextStylesTest, AnswersDecideOccurrenceByOccurrence) {
  struct Case {
    const char* name;
    std::vector<UiAnswer> answers;
    int direction;
    bool ignoreCase;
    const char* lists;
    int asked;
    bool notFoundMessage;
  } cases[] = {
      {"yes no all", {UiAnswer::Yes, UiAnswer::No, UiAnswer::All}, CtxFromStart, true, "22200000000/00002220000//", 3, true},
      {"all at once", {UiAnswer::All}, CtxFromStart, true, "22200000222/00002220000//", 1, true},
      {"cancel", {UiAnswer::Yes, UiAnswer::Cancel}, CtxFromStart, true, "22200000000///", 2, false},
      {"letter case kept", {UiAnswer::All}, CtxFromStart, false, "00000000222/00002220000//", 1, true},
      // From the caret (line 1, column 2): the first "Cat" is before it.
      {"forward from caret", {UiAnswer::All}, CtxForwardFromCaret, true, "00000000222/00002220000//", 1, true},
      {"back from the end", {UiAnswer::Yes, UiAnswer::No, UiAnswer::Yes}, CtxFromEnd, true,
       "22200000000/00002220000//", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("Cat dog cat\r\nthe cat sat\r\nno\r\n");
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    TContextStyleRequest req;
    req.Context = "cat";
    req.IgnoreCase = c.ignoreCase;
    req.Direction = c.direction;
    req.Style = 2;
    CaretAt(1, 2);
    std::vector<TStyledRange> shown;
    TContextStyleResult result;
    ASSERT_TRUE(StyleByContext(rec, req, result, [&](const TStyledRange& r) { shown.push_back(r); }));
    EXPECT_EQ(Lists(), c.lists);
    EXPECT_EQ(static_cast<int>(TestUi().Texts("ask").size()), c.asked);
    EXPECT_EQ(TestUi().Texts("message").size(), c.notFoundMessage ? 1u : 0u);
    EXPECT_EQ(result.Cancelled, !c.notFoundMessage);
    EXPECT_EQ(rec.SelFirstLine, 0);  // the selection is cleared
    // Every styling is its own undo step.
    int undone = 0;
    while (UndoEdit(rec)) ++undone;
    EXPECT_EQ(undone, result.Styled);
    EXPECT_EQ(Lists(), "///");
  }
}

TEST_F(ContextStylesTest, SpacingEndsOfLinesAndRefusals) {
  // Letter spacing: the search goes on behind the spaced occurrence.
  TestUi().answers = {UiAnswer::All};
  TContextStyleRequest req;
  req.Context = "at";
  req.Style = 7;
  TContextStyleResult result;
  ASSERT_TRUE(StyleByContext(rec, req, result));
  EXPECT_EQ(result.Styled, 4);
  EXPECT_EQ(GetLineTextChain(rec, 1, true), "Ca t dog ca t");
  EXPECT_EQ(GetLineTextChain(rec, 2, true), "the ca t sa t");
  // Esc after All stops the styling where it is: pressed while the second find is shown, it
  // is seen by the styling's own check or by the search's (on a time basis, so under load),
  // and either way the third find is left as it is.
  Open("at at at\r\n");
  TestUi().Clear();
  TestUi().answers = {UiAnswer::All};
  req.Style = 1;
  int shown = 0;
  ASSERT_TRUE(StyleByContext(rec, req, result, [&](const TStyledRange&) {
    if (++shown == 2) TestUi().escAfter = TestUi().escChecks + 1;
  }));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(result.Styled, 2);
  EXPECT_EQ(LineStyleList(rec, 1), "11011000");
  // A context ending with the line's end styles up to the line's last character.
  Open("ab\r\ncab\r\n");
  TestUi().Clear();
  TestUi().answers = {UiAnswer::All};
  req.Context = "b\\0d";
  req.Style = 1;
  ASSERT_TRUE(StyleByContext(rec, req, result));
  EXPECT_EQ(LineStyleList(rec, 1) + "/" + LineStyleList(rec, 2), "01/001");
  // Nothing found at all: the message at once, no question.
  TestUi().Clear();
  req.Context = "zzz";
  ASSERT_TRUE(StyleByContext(rec, req, result));
  EXPECT_EQ(result.Found, 0);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Контекст \"zzz\"\r\nбольше не найден!");
  // An empty context is refused.
  TestUi().Clear();
  req.Context = "  ";
  EXPECT_FALSE(StyleByContext(rec, req, result));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Не задан контекст поиска"});
}

}  // namespace

namespace {

TEST_F(ContextStylesTest, ContextRunningOverLineEndsIsStyledOnEveryLineItCovers) {
  struct Case {
    const char* context;
    int style;
    const char* lines;  // each line's text and style list (empty: nothing styled)
  } cases[] = {
      // Two finds over two lines each; line 5's "end" has no line after it.
      {"end\\0d\\0astart", 1,
       "one end:0000111/start two:111110000/end:111/start:11111/x end:/"},
      // Over three lines: the middle line whole.
      {"two\\0d\\0aend\\0d\\0ast", 2,
       "one end:/start two:000000222/end:222/start:22000/x end:/"},
      // Spaced out on each line it covers.
      {"end\\0d\\0ast", 7,
       "one e n d:/s tart two:/e n d:/s tart:/x end:/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    Open("one end\r\nstart two\r\nend\r\nstart\r\nx end\r\n");
    TestUi().Clear();
    TestUi().answers = {UiAnswer::All};
    TContextStyleRequest req;
    req.Context = c.context;
    req.Style = c.style;
    TContextStyleResult result;
    ASSERT_TRUE(StyleByContext(rec, req, result));
    std::string shown;
    for (std::int64_t n = 1; n <= rec.LineCount; ++n)
      shown += GetLineTextChain(rec, n, true) + ":" + LineStyleList(rec, n) + "/";
    EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(TestUi().Texts("message").size(), 1u);  // "... больше не найден!"
    // Each find is one undo step over all of its lines.
    int undone = 0;
    while (UndoEdit(rec)) ++undone;
    EXPECT_EQ(undone, result.Styled);
    EXPECT_EQ(GetLineTextChain(rec, 1, true) + "/" + LineStyleList(rec, 1) + LineStyleList(rec, 2), "one end/");
  }
}

}  // namespace

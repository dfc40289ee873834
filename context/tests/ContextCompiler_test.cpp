// The compiler of one context: element lists (as their text dump) and error messages.
#include <gtest/gtest.h>

#include "context/CompiledContext.h"
#include "context/ContextErrors.h"
#include "context/ContextState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// One row of the table below. In a dump "@" opens a literal, "-az" is a range of a set, and "/"
// closes a list, the one inside a group "&1(...)" as well as the outer one.
struct SearchCase {
  const char* search;
  const char* dump;
  int groups;
};

// Compiling also writes to shared variables, so they are reset before each test. Without this the
// "%%abc" of the first test could leave EditBlockOpened set, and the "$$" that a later test
// expects to fail would compile.
class ContextCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetContextStateForTests(); }
};

// Two rows show what a sign applies to. In "ab*" the "b" becomes an element of its own, since it
// may be absent while "a" must stay; "ab+" keeps "@ab" whole. In "%ab|cd" the choice begins at the
// last character before "|", so the second branch repeats what precedes it: "a" and "cd" give
// "@acd".
TEST_F(ContextCompilerTest, SearchContextsCompileToTheirElements) {
  const SearchCase cases[] = {
      {"abc", "@abc /", 0},
      {"%abc$", "% @abc $ /", 0},
      {"a*", "@a * /", 0},
      {"ab*", "@a @b * /", 0},
      {"ab+", "@ab + /", 0},
      {"[abc]", "[ @a | @b | @c ] /", 0},
      {"[a-z0-9]", "[ -az | -09 ] /", 0},
      {"[~abc]x", "[ ~ @a | @b | @c ] @x /", 0},
      {"[abc-e]", "[ @a | @b | -ce ] /", 0},
      {"%ab|cd", "% @ab | @acd /", 0},
      {"%abc|de", "% @abc | @abde /", 0},
      {"x{ab}y{c}", "@x { &1(@ab /) } @y { &2(@c /) } /", 2},
      {"x{[0-9]+}y", "@x { &1([ -09 ] + /) } @y /", 1},
      {"@[i@]", "@[i] /", 0},
      {"a?*c", "@a ? * @c /", 0},
      {"f(@@e,@@e)", "@f( @@e @, @@e @) /", 0},
      {"%%abc", "%% @abc /", 0},
      {"%%%x", "%% % @x /", 0},
      {"\\41b", "@Ab /", 0},
      {"[\\41\\42]", "[ @A | @B ] /", 0},
      {"@{x@}", "@{x} /", 0},
      {"{a@}b}", "{ &1(@a}b /) } /", 1},
      {"Привет", "@Привет /", 0},
      // Former bugs.
      {"x{a}~{b}", "@x { &1(@a /) } ~ { &2(@b /) } /", 2},
      // A range ends at a hexadecimal code as it begins at one (the upper bound was its "\").
      {"[\\C0-\\FF]+", "[ -\xC0\xFF ] + /", 0},
      {"[a-\\7A]", "[ -az ] /", 0},
      {"[\\30-9x]", "[ -09 | @x ] /", 0},
      {"[x\\30-\\39]", "[ @x | -09 ] /", 0},
      {"[~\\C0-\\DF]", "[ ~ -\xC0\xDF ] /", 0},
      {"[a-a]", "[ -aa ] /", 0},
  };
  for (const auto& c : cases) {
    TSearchPat1 pat;
    TReplacePat1 rep;
    ASSERT_TRUE(Raise(CompileContext(c.search, "", pat, false, &rep))) << c.search;
    EXPECT_EQ(DumpSearchLine(pat), c.dump) << c.search;
    // The shared counter must start afresh with each compile and agree with the pattern's own:
    // "x{ab}y{c}" leaves 2, the next row must give 1 and the one after it 0.
    EXPECT_EQ(CurrentGroupCount, c.groups) << c.search;
    EXPECT_EQ(pat.GroupCount, c.groups) << c.search;
  }
  EXPECT_TRUE(TestUi().records.empty());
}

// NoWholeSpan is set when a group ends the context or two groups touch, and a "~" between them
// still counts as touching. "x{a}y" ends in a literal and "{a}x{b}y" has "x" between its groups,
// so both keep the span of the whole match.
TEST_F(ContextCompilerTest, WholeMatchSpanIsLeftOutAfterAFinalGroupOrAdjacentGroups) {
  const struct {
    const char* search;
    bool noWhole;
  } cases[] = {{"x{a}y", false}, {"q{[0-9]+}", true}, {"x{a}{b}y", true}, {"x{a}~{b}y", true}, {"{a}x{b}y", false}};
  for (const auto& c : cases) {
    TSearchPat1 pat;
    ASSERT_TRUE(Raise(CompileContext(c.search, "", pat, true, nullptr))) << c.search;
    EXPECT_EQ(pat.NoWholeSpan, c.noWhole) << c.search;
  }
}

TEST_F(ContextCompilerTest, LineEndCodesSetTheSharedFlags) {
  TSearchPat1 pat;
  ASSERT_TRUE(Raise(CompileContext("\\0d\\0a", "", pat, true, nullptr)));
  EXPECT_TRUE(ContextHasCR);
  EXPECT_TRUE(ContextHasLF);
  // Cleared by hand so that the next checks tell what the second compile sets; a ContextHasCR left
  // from "\0d\0a" would pass without it.
  ContextHasCR = ContextHasLF = false;
  ASSERT_TRUE(Raise(CompileContext("x\\0D", "", pat, true, nullptr)));
  EXPECT_TRUE(ContextHasCR);
  EXPECT_FALSE(ContextHasLF);
  ContextHasCR = false;
  ASSERT_TRUE(Raise(CompileContext("x\\1d", "", pat, true, nullptr)));
  EXPECT_FALSE(ContextHasCR);
}

TEST_F(ContextCompilerTest, EditBlockEndNeedsAnOpenedBlock) {
  TSearchPat1 pat;
  EXPECT_FALSE(Raise(CompileContext("$$", "", pat, true, nullptr)));
  ASSERT_TRUE(Raise(CompileContext("%%a", "", pat, true, nullptr)));
  // The open block is remembered outside pat: "%%" in one compile is what lets "$$" through in the
  // next, although the same "$$" was refused above.
  EXPECT_TRUE(EditBlockOpened);
  ASSERT_TRUE(Raise(CompileContext("$$", "", pat, true, nullptr)));
  EXPECT_EQ(DumpSearchLine(pat), "$$ /");
}

// The message quotes the context being compiled, which for a group is its body alone up to the
// first "}": "{a{b}c}" is reported as "a{b" and "x{[ab}" as "[ab". An "&" is doubled in the shown
// text, so "a&b$x" appears as "a&&b$x".
TEST_F(ContextCompilerTest, BadSearchContextsAreRejectedWithTheirMessages) {
  const std::string head = "Ошибка в контексте поиска:\r\n";
  const struct {
    const char* search;
    std::string message;  // empty: an error without a message
  } cases[] = {
      {"abc$", head + "abc$\r\nнекорректное использование  '$'"},
      {"ab|c", head + "ab|c\r\nнекорректное использование  '|'"},
      {"*", head + "*\r\nнекорректное использование  '*'"},
      {"+a", head + "+a\r\nнекорректное использование  '+'"},
      {"a%b", head + "a%b\r\nнекорректное использование  '%'"},
      {"%a$b", head + "%a$b\r\nнекорректное использование  '$'"},
      {"ab%%", head + "ab%%\r\nнекорректное использование  '%%'"},
      {"[a[b]]", head + "[a[b]]\r\nнекорректное использование  '['"},
      {"a]", head + "a]\r\nнекорректное использование  ']'"},
      {"[a{b}]", head + "[a{b}]\r\nнекорректное использование  '{'"},
      {"-a", head + "-a\r\nнекорректное использование  '-'"},
      {"a}", head + "a}\r\nнекорректное использование  '}'"},
      {"{a{b}c}", head + "a{b\r\nнекорректное использование  '{'"},
      {"x{ab", head + "x{ab\r\nнекорректное использование  '{'"},
      {"[абв", head + "[абв\r\nнекорректное использование  '['"},
      {"x{[ab}", head + "[ab\r\nнекорректное использование  '['"},
      {"{1}{2}{3}{4}{5}{6}{7}{8}{9}{0}", head + "{1}{2}{3}{4}{5}{6}{7}{8}{9}{0}\r\nчисло групп в контексте больше 9"},
      {"a\\zz", head + "a\\zz"},
      {"a&b$x", head + "a&&b$x\r\nнекорректное использование  '$'"},
      // A range of a set that takes no character.
      {"[\\FF-\\C0]", head + "[\\FF-\\C0]\r\nдиапазон не содержит ни одного символа  '\\FF-\\C0'"},
      {"x[az-b]", head + "x[az-b]\r\nдиапазон не содержит ни одного символа  'z-b'"},
      {"[-a]", head + "[-a]\r\nдиапазон не содержит ни одного символа  '-a'"},
      {"[я-а]", head + "[я-а]\r\nдиапазон не содержит ни одного символа  'я-а'"},
      {"[a-\\zz]", head + "[a-\\zz]"},
      {"", ""},
      {"{}", ""},
  };
  for (const auto& c : cases) {
    // Messages add up in the test UI, so without this the count of one below would fail from the
    // second message on.
    TestUi().Clear();
    TSearchPat1 pat;
    TReplacePat1 rep;
    EXPECT_FALSE(Raise(CompileContext(c.search, "", pat, false, &rep))) << c.search;
    const auto shown = TestUi().Texts("message");
    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty()) << c.search;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.search;
      EXPECT_EQ(shown[0], c.message) << c.search;
      EXPECT_EQ(TestUi().records[0].kind, 2);
    }
  }
}

// A "#" element dumps as a number, ">" and an expression without its outer blanks: "#[ x + 1 ]z"
// gives "# 1>x + 1 @z". A "]" inside quotes does not end the expression, and a "#[" with no "]"
// leaves the expression empty and the rest as a literal.
TEST_F(ContextCompilerTest, ReplacementContextsCompileToTheirElements) {
  const struct {
    const char* search;
    const char* replace;
    const char* dump;
  } cases[] = {
      {"a", "", " /"},
      {"a", "xyz", "@xyz /"},
      {"{a}{b}", "#1-#2", "# 1>1 @- # 2>2 /"},
      {"{a}", "#*", "# 1>* /"},
      {"a", "x$y%", "@x $ @y % /"},
      {"a", "@#@$\\41", "@#$A /"},
      {"{a}", "#[ x + 1 ]z", "# 1>x + 1 @z /"},
      {"{a}", "#[\"]\" + b]", "# 1>\"]\" + b /"},
      {"%$", "#[a]#[b]", "# 10>a # 10>b /"},
      {"a", "#[abc", "# 1> @abc /"},
  };
  for (const auto& c : cases) {
    TSearchPat1 pat;
    TReplacePat1 rep;
    ASSERT_TRUE(Raise(CompileContext(c.search, c.replace, pat, false, &rep))) << c.replace;
    EXPECT_EQ(DumpReplaceLine(rep), c.dump) << c.replace;
  }
}

// Positions count from 1 in the replacement text: in "ab#x" the "#" is third and the bad "x"
// fourth. "a#" reports 3, one past its end, where the group number was expected. An unfinished
// code such as "x\4" brings neither a reason nor a position.
TEST_F(ContextCompilerTest, BadReplacementContextsAreRejectedWithThePosition) {
  const std::string head = "Ошибка в контексте замены:\r\n";
  const struct {
    const char* replace;
    std::string message;
  } cases[] = {
      {"#0", head + "#0\r\nнедопустимый номер группы, поз. 2"},
      {"ab#x", head + "ab#x\r\nнедопустимый номер группы, поз. 4"},
      {"a#", head + "a#\r\nнедопустимый номер группы, поз. 3"},
      {"#[]", head + "#[]\r\nнекорректное использование  ']', поз. 3"},
      {"x\\4", head + "x\\4"},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    TSearchPat1 pat;
    TReplacePat1 rep;
    EXPECT_FALSE(Raise(CompileContext("{a}", c.replace, pat, false, &rep))) << c.replace;
    const auto shown = TestUi().Texts("message");
    ASSERT_EQ(shown.size(), 1u) << c.replace;
    EXPECT_EQ(shown[0], c.message) << c.replace;
  }
}

TEST_F(ContextCompilerTest, ErrorsComeBackAsValues) {
  TSearchPat1 pat;
  TReplacePat1 rep;
  // Without Raise the status stays with the caller and nothing is shown, which the last check of
  // the test confirms.
  ContextStatus status = CompileContext("ab|c", "", pat, false, &rep);
  EXPECT_FALSE(status.Ok());
  ASSERT_EQ(status.Errors().size(), 1u);
  ContextError err = status.Errors()[0];
  EXPECT_EQ(err.Code, ContextErrorCode::SearchMisuse);
  EXPECT_EQ(err.Fragment, "|");
  status = CompileContext("a", "#0", pat, false, &rep);
  EXPECT_FALSE(status.Ok());
  ASSERT_EQ(status.Errors().size(), 1u);
  err = status.Errors()[0];
  EXPECT_EQ(err.Code, ContextErrorCode::ReplaceBadGroup);
  EXPECT_EQ(err.Position, 2);
  EXPECT_TRUE(TestUi().records.empty());
}

}  // namespace

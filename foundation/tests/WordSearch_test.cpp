// Word search with contexts, outside quotes, block-function calls and conditional operators;
// the bracket matcher, the delimiter set and the searches from the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/WordSearch.h"
#include "foundation/testing/TestSupport.h"

namespace {

const std::string Nul(1, '\0');

struct FindCase {
  std::string word, text, left, right;
  bool ignoreCase, repeat;
  int expected;
};

TEST(WordSearch, FindWord) {
  const FindCase cases[] = {
      {"ab", "xab ab", " ", "", false, true, 5},
      {"ab", "xab ab", " ", "", false, false, 0},
      // The start of the text counts as a blank for a blank left context, the end for a right one.
      {"ab", "ab c", " ", "", false, false, 1},
      {"ab", "x ab", "", " ", false, false, 3},
      {"ab", "x abc", "", " ", false, true, 0},
      {"ab", "abc ab x", "", " ", false, true, 5},
      // Other contexts allow blanks between them and the word.
      {"f", "f (x)", "", "(", false, false, 1},
      {"f", "fx(", "", "(", false, false, 0},
      {"w", "x(  w", "(", "", false, false, 5},
      {"w", "xa(w", "a(", "", false, false, 4},
      {"w", "x(a w", "a(", "", false, false, 0},
      // A context ending in its first blank needs that blank; one beginning with a blank too.
      {"w", "x( w", "( ", "", false, false, 4},
      {"w", "x(w", "( ", "", false, false, 0},
      {"w", "w )", "", " )", false, false, 1},
      {"w", "w)", "", " )", false, false, 0},
      // An empty context or #0 always matches.
      {"b", "abc", Nul, Nul, false, false, 2},
      {"b", "abc", "", "", false, false, 2},
      // Case.
      {"АБ", "xаб", "", "", true, false, 2},
      {"АБ", "xаб", "", "", false, false, 0},
      {"Ab", "x aB", " ", "", true, false, 3},
      {"", "abc", "", "", false, true, 0},
      {"ab", "", "", "", false, true, 0},
      // With repeat the left context is tested against the text behind the passed occurrence.
      {"ab", "abab", "b", "", false, true, 0},
      {"ab", "ab xab", "x", "", false, true, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWord(c.word, c.text, c.left, c.right, c.ignoreCase, c.repeat), c.expected)
        << "word [" << c.word << "] text [" << c.text << "] left [" << c.left << "] right [" << c.right << "]";
}

struct Case4 {
  std::string word, text, left, right;
  int expected;
};

TEST(WordSearch, FindWordOutsideQuotes) {
  const Case4 cases[] = {
      {";", "a\";\"b;c", "", "", 6},
      {";", "\"\"\"a;b", "", "", 5},
      {";", "\"a;b", "", "", 0},
      {"x", "\"x\" x", "", "", 5},
      {"X", "x", "", "", 1},
      {"x", "\"x\" ax x", " ", "", 8},
      {"=", "name=\"a=b\"", "", "", 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWordOutsideQuotes(c.word, c.text, c.left, c.right), c.expected) << c.word << " in " << c.text;
}

TEST(WordSearch, FindWordOutsideBlockCalls) {
  const Case4 cases[] = {
      {"a", "blockX(a) a", "", "", 11},
      {"a", "a blockF(a)", "", "", 1},
      {"x", "blockA(x) blockB(x) x", "", "", 21},
      {"x", "BLOCKA(x) x", "", "", 11},
      {"x", "blockA(x)", "", "", 0},
      {"q", "blockA(x)", "", "", 0},
      // The ")" right after a call's name ends it; a word standing on it counts.
      {")", "blockA(x) y", "", "", 9},
      // A call whose first ")" lies in quotes ends the collection of calls.
      {"a", "blockF(\")\" a) a", "", "", 12},
      // A "block" inside quotes is no call.
      {"x", "\"blockA(\"x)", "", "", 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWordOutsideBlockCalls(c.word, c.text, c.left, c.right), c.expected) << c.word << " in " << c.text;
}

TEST(WordSearch, BlockCallSpans) {
  using Spans = std::vector<std::pair<size_t, size_t>>;
  EXPECT_EQ(BlockCallSpans("x BlockA(a) y blockB(\"(\") z"), (Spans{{2, 10}, {14, 24}}));
  EXPECT_EQ(BlockCallSpans("\"blockA(\" blockB(x)"), (Spans{{10, 18}}));
  EXPECT_EQ(BlockCallSpans("blockA(\")\") blockB(x)"), Spans{});
  EXPECT_EQ(BlockCallSpans("blockA(x"), Spans{});
  EXPECT_EQ(BlockCallSpans(""), Spans{});
}

struct CondCase {
  std::string text;
  bool ok;
  std::vector<int> starts, ends;
};

TEST(WordSearch, ParseCondOperators) {
  const CondCase cases[] = {
      {"x cond(a condl(b/;c/;", true, {3, 10}, {21, 18}},
      {"cond(a/; cond(b/;", true, {1, 10}, {8, 17}},
      {"cond(\"/;\"a/;", true, {1}, {12}},
      {"COND(a/;", true, {1}, {8}},
      {"\"cond(\" a/;", false, {}, {}},
      {"abc", false, {}, {}},
      {"", false, {}, {}},
  };
  for (const auto& c : cases) {
    TOperCond cond;
    cond.Starts = {99};
    EXPECT_EQ(ParseCondOperators(c.text, cond), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::vector<int>(cond.Starts.begin(), cond.Starts.end()), c.starts) << c.text;
      EXPECT_EQ(std::vector<int>(cond.Ends.begin(), cond.Ends.end()), c.ends) << c.text;
    }
  }
  // None of these is an error.
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST(WordSearch, ParseCondOperatorsReportsUnpairedOperators) {
  for (const std::string text : {"cond(a", "a/; cond(b", "cond(a/;/;"}) {
    TestUi().Clear();
    TOperCond cond;
    EXPECT_FALSE(ParseCondOperators(text, cond)) << text;
    ASSERT_EQ(TestUi().records.size(), 1u) << text;
    EXPECT_EQ(TestUi().records[0].kind, 2);
    EXPECT_EQ(TestUi().records[0].text, "Ошибка в операции условия:\r\n" + text);
  }
}

TEST(WordSearch, FindWordSkipCond) {
  const Case4 cases[] = {
      {",", "a cond(x,y/;,b", "", "", 13},
      {";", "cond(a/;x;", "/", "", 8},
      {";", "a\";\";", "", "", 5},
      {"z", "cond(cond(z/;z/;z", "", "", 17},
      {"z", "cond(z/;", "", "", 0},
      {"y", "cond(x/; y", " ", "", 10},
      {"y", "cond(y/;y", ";", "", 9},
      // Text that begins with an operator: "/;" gives the end of the first (outermost) one.
      {";", "cond(cond(a/;/;", "/", "", 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWordSkipCond(c.word, c.text, c.left, c.right), c.expected) << c.word << " in " << c.text;
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // An unpaired operator is reported and the search looks at the whole text.
  EXPECT_EQ(FindWordSkipCond("x", "cond(x", "", ""), 6);
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
}

TEST(WordSearch, FindWordSkipCondBlock) {
  EXPECT_EQ(FindWordSkipCondBlock("x", "cond(x/;blockA(x)x", "", ""), 18);
  EXPECT_EQ(FindWordSkipCondBlock("x", "blockA(x) x", "", ""), 11);
  // The ";" closing an operator is not inside it.
  EXPECT_EQ(FindWordSkipCondBlock(";", "cond(a/;x;", "/", ""), 8);
  // Without the special case of the outermost end: the inner end lies inside the outer operator.
  EXPECT_EQ(FindWordSkipCondBlock(";", "cond(cond(a/;/;", "/", ""), 0);
  EXPECT_EQ(FindWordSkipCondBlock("a", "cond(blockA(a/;)a", "", ""), 17);
}

TEST(WordSearch, FindMatchingClose) {
  EXPECT_EQ(FindMatchingClose("(a(b)c)", "(", ")", 1), 7);
  EXPECT_EQ(FindMatchingClose("(a(b)c)", "(", ")", 3), 5);
  EXPECT_EQ(FindMatchingClose("x(a)", "(", ")", 1), 0);
  EXPECT_EQ(FindMatchingClose("x(a)", "(", ")", 2), 4);
  EXPECT_EQ(FindMatchingClose("(\")\")", "(", ")", 1), 5);
  EXPECT_EQ(FindMatchingClose("(a(b)", "(", ")", 1), 0);
  EXPECT_EQ(FindMatchingClose("_ab_cd_", "_", "_", 1), 4);
  EXPECT_EQ(FindMatchingClose("BEGIN x begin y END end", "begin", "end", 1), 21);
  EXPECT_EQ(FindMatchingClose("[r](a(b)c) d)", "(", ")", 4), 10);
  EXPECT_EQ(FindMatchingClose("(a)", "(", ")", 9), 0);
  EXPECT_EQ(FindMatchingClose("", "(", ")", 1), 0);
}

TEST(WordSearch, DelimiterSet) {
  const std::string delimiters = "\t\n\r !\"&'(),./:;<=>?[\\]{|}";
  ASSERT_EQ(delimiters.size(), 25u);
  int count = 0;
  for (int c = 0; c < 256; ++c) {
    bool expected = delimiters.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(IsWordDelimiter(static_cast<char>(c)), expected) << c;
    count += IsWordDelimiter(static_cast<char>(c));
  }
  EXPECT_EQ(count, 25);

  int pos = -1;
  EXPECT_TRUE(FindWordDelimiter("abc.def", pos));
  EXPECT_EQ(pos, 4);
  EXPECT_TRUE(FindWordDelimiter("Я{", pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(FindWordDelimiter("a-b_c#$%*+@^`~", pos));
  EXPECT_EQ(pos, 0);
  pos = 7;
  EXPECT_FALSE(FindWordDelimiter("", pos));
  EXPECT_EQ(pos, 0);
}

TEST(WordSearch, LastPos) {
  EXPECT_EQ(LastPos("banana", "a", true), 6);
  EXPECT_EQ(LastPos("banana", "AN", false), 4);
  EXPECT_EQ(LastPos("banana", "AN", true), 0);
  EXPECT_EQ(LastPos("ПРИВЕТ привет", "ПРИВЕТ", false), 8);
  EXPECT_EQ(LastPos("ПРИВЕТ привет", "ПРИВЕТ", true), 1);
  EXPECT_EQ(LastPos("banana", Nul + "an" + Nul, true), 4);
  EXPECT_EQ(LastPos("   ", " ", true), 0);
  EXPECT_EQ(LastPos("ab", "abc", true), 0);
  EXPECT_EQ(LastPos("banana", "", true), 0);

  EXPECT_EQ(LastPosFromEnd("banana", "an", true), 3);
  EXPECT_EQ(LastPosFromEnd("banana", "A", false), 1);
  EXPECT_EQ(LastPosFromEnd("banana", "A", true), 0);
  EXPECT_EQ(LastPosFromEnd("banana", "x", false), 0);
  EXPECT_EQ(LastPosFromEnd("", "a", false), 0);
  EXPECT_EQ(LastPosFromEnd(" \t", "\t", true), 0);
  EXPECT_EQ(LastPosFromEnd("banana", "", false), 0);
}

}  // namespace

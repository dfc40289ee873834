// The matcher: spans of the match and its groups, on the rules of the context language.
#include <gtest/gtest.h>

#include "context/CompiledContext.h"
#include "context/ContextErrors.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/testing/TestSupport.h"

namespace {

class ContextMatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContextStateForTests();
    CreateEditRec();
  }
  void TearDown() override { FreeEditRec(); }

  // The result list joined by blanks, or "-" when the context does not match.
  static std::string Match(const char* context, const char* text, int start = 1, bool literalPath = false) {
    TSearchPat1 pat;
    EXPECT_TRUE(Raise(CompileContext(context, "", pat, true, nullptr))) << context;
    TStringList results;
    if (!MatchContext(pat, text, start, literalPath, results)) {
      EXPECT_TRUE(results.Empty());
      return "-";
    }
    std::string out;
    for (int i = 0; i < results.Count(); ++i) out += (i ? " " : "") + results[i];
    return out;
  }
};

TEST_F(ContextMatcherTest, SpansFollowTheRulesOfTheLanguage) {
  const struct {
    const char* context;
    const char* text;
    int start;
    const char* result;
  } cases[] = {
      {"%abc", "abcd", 1, "1|3"},
      {"[_A-Za-z][_A-Za-z0-9]*", "12 ab", 4, "4|5"},
      {"[_A-Z]", "12 ab", 4, "-"},
      {"[_a]", "12 ab", 4, "4|4"},
      {"%abc", "abcd", 2, "-"},
      {"abc", "xabc", 1, "-"},
      {"abc", "xabc", 2, "2|4"},
      {"ab+", "abbbc", 1, "1|4"},
      {"ab*", "ac", 1, "1|1"},
      {"a*a", "aaa", 1, "-"},
      {"a?*c", "abbbcc", 1, "1|5"},
      {"a?+c", "ac", 1, "1|2"},
      {"a?c", "ac", 1, "-"},
      {"a?*", "abc", 1, "1|3"},
      {"ab?", "ab", 1, "1|2"},
      {"[a-c]x", "bx", 1, "1|2"},
      {"[a-c]x", "dx", 1, "-"},
      {"[~a-c]x", "dx", 1, "1|2"},
      {"[abc]*x", "abcabx", 1, "1|6"},
      {"[abc]*x", "x", 1, "1|1"},
      {"x[~ ]+", "xab cd", 1, "1|3"},
      {"%ab|cd", "abx", 1, "1|2"},
      {"%ab|cd", "acdx", 1, "1|3"},
      {"%ab|cd", "axx", 1, "-"},
      {"%abc|de", "abde", 1, "1|4"},
      {"%abc|de", "abcx", 1, "1|3"},
      {"%abc|de", "abx", 1, "-"},
      {"x[~ab]+", "xcdab", 1, "1|3"},
      {"x[~ab]+", "xab", 1, "-"},
      {"x{a}{b}", "xab", 1, ">1 2|2 >2 3|3"},
      {"{a}x", "ax", 1, ">1 1|1 1|2"},
      {"%abc$", "abc", 1, "1|3"},
      {"%abc$", "abcd", 1, "-"},
      {"x{[0-9]+}y", "x123y", 1, ">1 2|4 1|5"},
      {"q{[0-9]+}", "q12", 1, ">1 2|3"},
      {"x{a}{b}", "xa..b", 1, ">1 2|2 >2 5|5"},
      {"x{a}~{b}", "xa..b", 1, "-"},
      {"x{a}~{b}", "xab", 1, ">1 2|2 >2 3|3"},
      {"x{a*}y", "xy", 1, ">1 0|1 1|2"},
      {"{a}x{b}y", "axby", 1, ">1 1|1 >2 3|3 1|4"},
      {"f(@@e,@@e)", "f(a+1,b)", 1, "1|8"},
      {"f(@@e)", "f(max(a,b),c)", 1, "-"},
      {"f(@@e),", "f(max(a,b)),c", 1, "1|12"},
      {"%%abc", "abc", 1, "1|3"},
      {"%%abc", "xabc", 2, "2|4"},
      {"\"ab\"", "abc", 1, "1|2"},
      {"x\\0d\\0a", "x\r\n", 1, "1|3"},
      {"", "", 1, "-"},
      // Former bugs: a repeated group stops at the end of the text.
      {"x{a}+", "xaaa", 1, ">1 2|2 >2 3|3 >3 4|4"},
      {"x{a*}*", "x", 1, ">1 0|1"},
      {"x[~ab]y", "xay", 1, "-"},
  };
  for (const auto& c : cases) {
    if (!*c.context) continue;
    EXPECT_EQ(Match(c.context, c.text, c.start), c.result) << c.context << " on " << c.text;
  }
}

TEST_F(ContextMatcherTest, IgnoringCaseLowersBothSides) {
  EDR->IgnoreCase = true;
  EXPECT_EQ(Match("ABC", "abc"), "1|3");
  EXPECT_EQ(Match("[a-z]+", "ABc1"), "1|3");
  EXPECT_EQ(Match("[~а-я]", "Ж"), "-");
  EXPECT_EQ(Match("привет", "ПРИВЕТ"), "1|6");
  EXPECT_EQ(Match("cd", "ABCD", 1, true), "3|4");
  EDR->IgnoreCase = false;
  EXPECT_EQ(Match("ABC", "abc"), "-");
}

TEST_F(ContextMatcherTest, SingleLiteralPathSearchesFromTheStart) {
  EXPECT_EQ(Match("cd", "abcdcd", 1, true), "3|4");
  EXPECT_TRUE(EDR->LiteralScan);
  EXPECT_EQ(EDR->MatchShift, 2);
  EXPECT_EQ(Match("cd", "abcdcd", 4, true), "5|6");
  EXPECT_EQ(Match("\"cd\"", "abcd", 1, true), "3|4");
  EXPECT_EQ(Match("zz", "abcd", 1, true), "-");
}

TEST_F(ContextMatcherTest, FailureRemovesOnlyTheCallersGroupEntry) {
  TSearchPat1 pat;
  ASSERT_TRUE(Raise(CompileContext("zz", "", pat, true, nullptr)));
  TStringList results;
  results.Add("1|1");
  results.Add(">2");
  EXPECT_FALSE(MatchContext(pat, "abc", 1, false, results));
  ASSERT_EQ(results.Count(), 1);
  EXPECT_FALSE(MatchContext(pat, "abc", 1, false, results));
  EXPECT_TRUE(results.Empty());
}

TEST_F(ContextMatcherTest, OperandReadingStopsAtTheOuterComma) {
  const struct {
    const char* text;
    int pos;
    int end;
  } cases[] = {{"max(a,b),c", 1, 8}, {"a+1,b", 1, 3}, {"x", 1, 1}, {"(a),b", 1, 3}, {"a b;c", 1, 3}};
  for (const auto& c : cases) {
    int pos = c.pos;
    EXPECT_TRUE(ReadOperandText(c.text, pos)) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
  int pos = 4;
  EXPECT_FALSE(ReadOperandText("abc", pos));
}

TEST_F(ContextMatcherTest, FindContextInStringWorksWithoutAWindowOrRecord) {
  for (bool withRecord : {true, false}) {
    if (!withRecord) FreeEditRec();
    int pos = 4, len = 0;
    EXPECT_TRUE(FindContextInString("12 ab", "[_A-Za-z][_A-Za-z0-9]*", pos, false, len))
        << (TestUi().records.empty() ? "" : TestUi().records[0].text);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(len, 2);
    pos = 1;
    EXPECT_FALSE(FindContextInString("12 ab", "[_A-Za-z][_A-Za-z0-9]*", pos, false, len));
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(len, -1);
    EXPECT_TRUE(FindContextInString("abcd", "cd", pos, true, len));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(len, 2);
    EXPECT_TRUE(FindContextInString(":12:", "{:[0-9]*:}", pos, true, len));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(len, 4);
  }
  CreateEditRec();
  // A pattern that does not compile leaves pos and length alone; the line-end flags survive.
  ContextHasCR = true;
  int pos = 7, len = 8;
  EXPECT_FALSE(FindContextInString("abc", "ab|c", pos, true, len));
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(len, 8);
  EXPECT_TRUE(ContextHasCR);
  // A pattern with a line end finds it at the end of a text that lacks one.
  pos = 2;
  EXPECT_TRUE(FindContextInString("ab", "b\\0d\\0a", pos, false, len));
  EXPECT_EQ(len, 3);
  EXPECT_TRUE(EDR->RowConditions.empty());
}

TEST_F(ContextMatcherTest, BlockLineRangesAreFoundBetweenContexts) {
  TStringList lines;
  lines.SetText("one\r\nBEGIN x\r\ntwo\r\nEND y\r\nthree");
  TStringList starts, ends;
  starts.Add("begin");
  ends.Add("end");
  std::string endCtx, startCtx;
  int first = 0, last = 0;
  FindBlockLineRange(lines, starts, ends, false, endCtx, startCtx, last, first);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  FindBlockLineRange(lines, starts, ends, true, endCtx, startCtx, last, first);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  TStringList at;
  at.Add("@");
  TStringList none;
  none.Add("");
  FindBlockLineRange(lines, at, none, true, endCtx, startCtx, last, first);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  std::string before, after, lastPart, firstPart;
  SplitBlockBoundaryLines(lines, 2, -2, true, before, after, lastPart, firstPart, "END", "BEGIN");
  EXPECT_EQ(firstPart, "");
  EXPECT_EQ(lastPart, " y");
  EXPECT_EQ(lines[3], " y");
  // One line holding both contexts: the texts around it come back as well.
  TStringList one;
  one.SetText("one\r\nBEGIN x END y\r\nthree");
  SplitBlockBoundaryLines(one, 2, 2, true, before, after, lastPart, firstPart, "END", "BEGIN");
  EXPECT_EQ(firstPart, "");
  EXPECT_EQ(lastPart, " y");
  EXPECT_EQ(before, "one");
  EXPECT_EQ(after, "three");
}

}  // namespace

namespace {

// The single-literal search and the anchored walk at successive positions agree on generated
// lines, with and without ignoring case.
TEST(ContextMatcherPaths, SingleLiteralPathAgreesWithThePlainWalk) {
  CreateEditRec();
  unsigned seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = "abAB аяАЯ\"";
  for (int fold = 0; fold < 2; ++fold) {
    EDR->IgnoreCase = fold == 1;
    for (int round = 0; round < 400; ++round) {
      std::string line, lit;
      for (int i = next() % 12; i > 0; --i) line += alphabet[(next() >> 8) % (sizeof alphabet - 1)];
      for (int i = 1 + next() % 3; i > 0; --i) lit += alphabet[(next() >> 8) % (sizeof alphabet - 2)];
      TSearchPat1 pat;
      ASSERT_TRUE(Raise(CompileContext(lit, "", pat, true, nullptr))) << lit;
      ASSERT_EQ(pat.Elems.size(), 2u) << lit;
      TStringList fast, plain;
      const bool f = MatchContext(pat, line, 1, true, fast);
      bool p = false;
      for (int s = 1; s <= static_cast<int>(line.size()) && !p; ++s) p = MatchContext(pat, line, s, false, plain);
      ASSERT_EQ(f, p) << lit << " in " << line;
      if (f) {
        EXPECT_EQ(fast.Text(), plain.Text()) << lit << " in " << line;
      }
    }
  }
  FreeEditRec();
}

}  // namespace

namespace {

// The quick refusals before the walk never change a result: every context is matched with and
// without them at every position of generated lines.
TEST(ContextMatcherPaths, QuickRefusalsAgreeWithTheFullWalk) {
  CreateEditRec();
  const char* contexts[] = {"ab",     "%ab|cd", "a*b",    "ab*",     "[a-c]x", "[~ab]+", "[ab]*c", "{a}b",
                            "x{b+}",  "?b",     "%a",     "x?a|b",     "Аб",     "[а-я]+", "\"ab\"", "b+",
                            "{[ab]+}c", "{%a}b",  "{a*}b",  "{b}{c}"};
  unsigned seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = "abcxАбв \"";
  for (int fold = 0; fold < 2; ++fold) {
    EDR->IgnoreCase = fold == 1;
    for (const char* c : contexts) {
      TSearchPat1 quick, plain;
      ASSERT_TRUE(Raise(CompileContext(c, "", quick, true, nullptr))) << c;
      ASSERT_TRUE(Raise(CompileContext(c, "", plain, true, nullptr))) << c;
      plain.StartOnly = false;
      plain.First.reset();
      for (int round = 0; round < 200; ++round) {
        std::string line;
        for (int i = 1 + next() % 10; i > 0; --i) line += alphabet[(next() >> 8) % (sizeof alphabet - 1)];
        for (int p = 1; p <= static_cast<int>(line.size()); ++p) {
          TStringList a, b;
          const bool ma = MatchContext(quick, line, p, false, a);
          const bool mb = MatchContext(plain, line, p, false, b);
          ASSERT_EQ(ma, mb) << c << " on " << line << " at " << p;
          EXPECT_EQ(a.Text(), b.Text()) << c << " on " << line << " at " << p;
        }
      }
    }
  }
  FreeEditRec();
}

}  // namespace

namespace {

// What the compiler tells of a context's matches: whether some match may take no character. A
// context it marks as always taking one never matches the empty text at any position of generated
// lines (the run's walk moves an empty find on, and only the walk takes such rows); the table
// shows how it marks some contexts, a mark that may err towards "may".
TEST(ContextMatcherPaths, AContextMarkedAsTakingACharacterNeverMatchesTheEmptyText) {
  CreateEditRec();
  const struct {
    const char* context;
    bool mayMatchEmpty;
  } cases[] = {
      {"@", true},       {"a", false},      {"a*", true},     {"ab*", false},   {"a+", false},
      {"[ab]*", true},   {"[ab]", false},   {"[~a]+", false}, {"%", true},      {"%[ ]*", true},
      {"{a*}", true},    {"{a}", false},    {"x{a*}", false}, {"{a*}{b}", false}, {"%ab|cd", false},
      {"a*|b", true},    {"\"\"", true},    {"\"ab\"", false}, {"@@e", false},   {"%%", true},
  };
  for (const auto& c : cases) {
    TSearchPat1 pat;
    ASSERT_TRUE(Raise(CompileContext(c.context, "", pat, true, nullptr))) << c.context;
    EXPECT_EQ(pat.MayMatchEmpty, c.mayMatchEmpty) << c.context;
  }

  unsigned seed = 29;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const char* const pieces[] = {"a", "b", "x", "?", "*", "+", "[ab]", "[~a]", "{", "}", "%", "$", "|", "\"\"", "@@e", "~"};
  const char alphabet[] = "abx (1)";
  int taking = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string context;
    for (int i = 1 + next() % 5; i > 0; --i) context += pieces[(next() >> 8) % std::size(pieces)];
    TSearchPat1 pat;
    {
      TContextScope quiet;
      if (!Raise(CompileContext(context, "", pat, true, nullptr)) || pat.MayMatchEmpty) continue;
    }
    ++taking;
    for (int lines = 0; lines < 20; ++lines) {
      std::string line;
      for (int i = 1 + next() % 8; i > 0; --i) line += alphabet[(next() >> 8) % (sizeof alphabet - 1)];
      for (int p = 1; p <= static_cast<int>(line.size()); ++p) {
        TMatchSpans spans;
        int resume = 0;
        if (MatchSpansAt(pat, line.data(), static_cast<int>(line.size()), p, false, spans, resume)) {
          ASSERT_FALSE(spans.TookNothing) << context << " on \"" << line << "\" at " << p;
        }
      }
    }
  }
  EXPECT_GT(taking, 300);
  FreeEditRec();
}

}  // namespace

namespace {

// The text of the first match of pat in text, or "-".
std::string FirstFound(const TSearchPat1& pat, const std::string& text) {
  for (int p = 1; p <= static_cast<int>(text.size()); ++p) {
    TStringList spans;
    if (!MatchContext(pat, text, p, false, spans)) continue;
    const std::string& whole = spans[spans.Count() - 1];
    const int from = std::stoi(whole.substr(0, whole.find('|')));
    const int to = std::stoi(whole.substr(whole.find('|') + 1));
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
  return "-";
}

// A context compiled for a code page and the text of its first match in a text read from there,
// or "-".
struct TPageFind {
  CyrPage page;
  const char* context;
  const std::string& text;
  const char* found;
};

// Each context of cases finds what it says, whether the run ignores case or not.
template <size_t N>
void ExpectFirstFinds(const TPageFind (&cases)[N]) {
  for (int fold = 0; fold < 2; ++fold) {
    EDR->IgnoreCase = fold == 1;
    for (const TPageFind& c : cases) {
      SCOPED_TRACE(std::string(CyrPageName(c.page)) + " " + c.context + (fold ? " ignoring case" : ""));
      TSearchPat1 pat;
      ASSERT_TRUE(Raise(CompileSearchForPage(c.context, pat, c.page, false)));
      EXPECT_EQ(FirstFound(pat, c.text), c.found);
    }
  }
}

// A KOI8-R or 866 text is read through the stored tables: the characters Windows-1251 has are
// themselves, the byte of each one the code page lacks stands for one of the code page's own. No
// search character the code page lacks finds anything there, and what it has is found as in
// Windows-1251. The 866 line holds "═" and "─" (their stand-ins) between its words; the KOI8-R
// line "╧" where a Windows-1251 text would hold "№".
TEST(ContextMatcherPages, ASearchCharacterTheCodePageLacksFindsNothingInItsText) {
  CreateEditRec();
  const std::string dos = RecodeByTable("\xCD\xCD x\xCDy \xC4\xA3\xAE\xA4 \xFC""5 a-b", TabDosWinStored);
  const std::string koi = RecodeByTable("\xB9""1 \xA3\xCF\xC4", TabKoiWinStored);
  ASSERT_EQ(dos.substr(0, 2), "\x93\x93");  // "═" stands as "“"
  ASSERT_EQ(koi[0], '\xB9');                  // "╧" stands as "№"
  const TPageFind cases[] = {
      {CyrPage::Dos, "“", dos, "-"},
      {CyrPage::Dos, "x“y", dos, "-"},
      {CyrPage::Dos, "x?y", dos, "x\x93y"},
      {CyrPage::Dos, "x[~“]y", dos, "x\x93y"},
      {CyrPage::Dos, "x[“«]y", dos, "-"},
      {CyrPage::Dos, "x[Ђ-ї]y", dos, "-"},
      {CyrPage::Dos, "[Ђ-ї]+", dos, "№"},
      {CyrPage::Dos, "x“*", dos, "x"},
      {CyrPage::Dos, "“+", dos, "-"},
      {CyrPage::Dos, "№5", dos, "№5"},
      {CyrPage::Dos, "год", dos, "год"},
      {CyrPage::Dos, "{[а-я]+}", dos, "год"},
      {CyrPage::Koi, "№", koi, "-"},
      {CyrPage::Koi, "[№1]", koi, "1"},
      {CyrPage::Koi, "ёод", koi, "ёод"},
      {CyrPage::Win, "“", dos, "\x93"},
      {CyrPage::Win, "№", koi, "№"},
  };
  ExpectFirstFinds(cases);
  FreeEditRec();
}

// The compiled form: a literal holding a character the code page lacks is an empty set, which
// matches nothing and takes nothing before "*"; a refused context begins with one (behind the
// mark of an edit block). Windows-1251 compiles as ever.
TEST(ContextMatcherPages, TheFormOfAContextForACodePage) {
  ResetContextStateForTests();
  EditBlockOpened = true;
  const struct {
    CyrPage page;
    const char* context;
    bool refuse;
    const char* dump;
  } cases[] = {
      {CyrPage::Dos, "«x»", false, "[ ] /"},
      {CyrPage::Dos, "a“*", false, "@a [ ] * /"},
      {CyrPage::Dos, "[«a]", false, "[ @« | @a ] /"},
      {CyrPage::Dos, "x{«}y", false, "@x { &1([ ] /) } @y /"},
      {CyrPage::Dos, "№", false, "@№ /"},
      {CyrPage::Koi, "№", false, "[ ] /"},
      {CyrPage::Koi, "кот", true, "[ ] @кот /"},
      {CyrPage::Koi, "%%кот", true, "%% [ ] @кот /"},
      {CyrPage::Koi, "$$", true, "$$ [ ] /"},
      {CyrPage::Win, "«x»", false, "@«x» /"},
      // Characters given by their numbers: the byte a 866 text holds "═" by, a character of its
      // own as if typed, one it lacks as nothing.
      {CyrPage::Dos, "a\\u2550*", false, "@a [ @“ ] * /"},
      {CyrPage::Dos, "a\\u0431в", false, "@aбв /"},
      {CyrPage::Dos, "[x\\u2550\\u00AB]", false, "[ @x | @“ ] /"},
      {CyrPage::Win, "a\\u2550", false, "@a [ ] /"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(CyrPageName(c.page)) + " " + c.context);
    TSearchPat1 pat;
    ASSERT_TRUE(Raise(CompileSearchForPage(c.context, pat, c.page, c.refuse)));
    EXPECT_EQ(DumpSearchLine(pat), c.dump);
  }
  ResetContextStateForTests();
}

// A character given by its number ("\\u2550") is that character in the text of any code page:
// in a 866 or KOI8-R text the byte that stands in for one Windows-1251 lacks, matched as it is
// whatever the case option (in KOI8-R "╨" and "╙" stand as "є" and "Є"); a character the code
// page lacks finds nothing, Windows-1251's own ones are found as typed. Without four hexadecimal
// digits the context is refused.
TEST(ContextMatcherPages, ACharacterGivenByItsNumberFindsItselfInTheTextOfItsCodePage) {
  CreateEditRec();
  const std::string dos = RecodeByTable("\xCD\xCD x\xCDy \xC4\xA3\xAE\xA4 \xFC""5 \xC4\xCD", TabDosWinStored);
  const std::string koi = RecodeByTable("\xBA\xAA \xAA\xBA \xEB\xCF\xD4", TabKoiWinStored);  // "╨╙ ╙╨ Кот"
  ASSERT_EQ(koi.substr(0, 2), "\xBA\xAA");
  const TPageFind cases[] = {
      {CyrPage::Dos, "\\u2550", dos, "\x93"},
      {CyrPage::Dos, "x\\u2550y", dos, "x\x93y"},
      {CyrPage::Dos, "\\u2550+", dos, "\x93\x93"},
      {CyrPage::Dos, "\\u2500\\u2550", dos, "\x8A\x93"},
      {CyrPage::Dos, "[\\u2500\\u2550]+", dos, "\x93\x93"},
      {CyrPage::Dos, "x[~\\u2550]", dos, "-"},
      {CyrPage::Dos, "\\u201C", dos, "-"},
      {CyrPage::Dos, "\\u2116\\u0035", dos, "№5"},
      {CyrPage::Dos, "\\u0433\\u043E\\u0434", dos, "год"},
      {CyrPage::Win, "\\u2550", dos, "-"},
      {CyrPage::Win, "\\u201C\\u201C", dos, "\x93\x93"},
      {CyrPage::Koi, "\\u2559", koi, "\xAA"},
      {CyrPage::Koi, "\\u2559\\u2568", koi, "\xAA\xBA"},
      {CyrPage::Koi, "[\\u2559]\\u2568", koi, "\xAA\xBA"},
      {CyrPage::Koi, "\\u041A\\u043E\\u0442", koi, "Кот"},
      {CyrPage::Koi, "\\u00AB", koi, "-"},
      {CyrPage::Koi, "[\\u00AB\\u2568]", koi, "\xBA"},
  };
  ExpectFirstFinds(cases);
  for (const char* bad : {"\\u25", "a\\u25G0", "[\\u]"}) {
    TSearchPat1 pat;
    EXPECT_FALSE(CompileSearchForPage(bad, pat, CyrPage::Dos, false).Ok()) << bad;
  }
  FreeEditRec();
}

}  // namespace

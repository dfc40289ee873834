// The short names the context language used for the foundation's text helpers, and the helpers
// that stand for them: the same result for every case.
#include <gtest/gtest.h>

#include "context/ContextText.h"
#include "context/LangText.h"
#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"

namespace {

// Runs pairs of text helpers on the same inputs and requires equal results, so that callers of
// either name see one behaviour. Agreement alone would also hold if both sides were wrong in the
// same way, so literal expected values are checked beside the comparisons. One of them shows that
// the byte A0 is not a blank: trimming stops at it.
TEST(ContextText, TrimsAreOneTrim) {
  const char* cases[] = {"", " ", "\t a b \r\n", "\x01x\x1f", "Ёж ", " \xA0x\xA0 ", "  \"q\"  "};
  for (const char* c : cases) {
    const std::string s = c;
    EXPECT_EQ(ctxtext::Trim(s), Trim(s)) << c;
    EXPECT_EQ(TrimBlanks(s), Trim(s)) << c;
    EXPECT_EQ(TrimRightBlanks(s), TrimRight(s)) << c;
    EXPECT_EQ(TrimText(s), Trim(s)) << c;
    EXPECT_EQ(TrimLeftText(s), TrimLeft(s)) << c;
    EXPECT_EQ(TrimRightText(s), TrimRight(s)) << c;
  }
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft(" \xA0x\xA0 "), "\xA0x\xA0 ");
}

TEST(ContextText, UnquoteKeepsLineEndsOnlyWhenAsked) {
  // The two behaviours part only when line ends follow the closing quote: plain sees no quote at
  // the end and changes nothing, while kept removes the quotes and retains the line ends. A single
  // quote character is not a pair and stays.
  struct Case {
    const char* text;
    const char* plain;  // LangText's Unquote
    const char* kept;   // the foundation's in-place unquote, and ctxtext::Unquote
  } cases[] = {
      {"\"a\"", "a", "a"},
      {"\"a\"\r\n", "\"a\"\r\n", "a\r\n"},
      {"\"a\"\r\n\r\n", "\"a\"\r\n\r\n", "a\r\n\r\n"},
      {"\"", "\"", "\""},
      {"\"\"", "", ""},
      {"a\"", "a\"", "a\""},
      {"\"a", "\"a", "\"a"},
      {"\r\n", "\r\n", "\r\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string inPlace = c.text;
    UnquoteText(inPlace);
    EXPECT_EQ(::Unquote(std::string(c.text)), c.plain) << c.text;
    EXPECT_EQ(inPlace, c.kept) << c.text;
    EXPECT_EQ(ctxtext::Unquote(c.text), c.kept) << c.text;
  }
}

TEST(ContextText, ForwardersGiveWhatTheirHelpersGive) {
  // The translation depends on this shared state. With the language and a glossary entry set, the
  // text Ошибка puts the lookup itself under comparison, not just the case of an unknown text.
  InterfaceLang = "EN";
  InterfaceGlossary.Clear();
  InterfaceGlossary.Add("Ошибка=Error");
  const char* texts[] = {"", "Ошибка", "AbC ЁЖ zz", "a&b&&c", "x#13#10y", "12", "0", "-1", "+3", "1a",
                         "\"q;r\";s", "a;\"b;c\";d", ";;", "блок(\"a)\")x blockoper(1)"};
  for (const char* c : texts) {
    const std::string s = c;
    EXPECT_EQ(ctxtext::Lower(s), LowerCaseRu(s)) << c;
    EXPECT_EQ(ctxtext::Tr(s), TranslateStr(s)) << c;
    EXPECT_EQ(ctxtext::DoubleAmp(s), DoubleAmpersands(s)) << c;
    EXPECT_EQ(ctxtext::DecodeBreaks(s), DecodeLineBreaks(s)) << c;
    EXPECT_EQ(ctxtext::IsDigits(s), IsDigits(s)) << c;
    EXPECT_EQ(ctxtext::FindOutsideQuotes("b", s), FindWordOutsideQuotes("b", s)) << c;
    EXPECT_EQ(ctxtext::SplitQuoteAware(s, ';'), SplitQuoteAware(s, ";")) << c;
    EXPECT_EQ(ctxtext::ShortenPath(s, 5), ShortenPath(s, 5)) << c;
    EXPECT_EQ(ctxtext::BlockCallSpans(s), BlockCallSpans(s)) << c;
  }
  // Covers each possible byte value, so no letter outside the sample texts can differ.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ctxtext::LowerTable()[i], LowerCaseTable()[static_cast<size_t>(i)]) << i;
  // A separator inside quotes does not split, and the quotes stay in the piece. Empty text gives
  // one empty piece, not an empty list.
  EXPECT_EQ(SplitQuoteAware("a;\"b;c\";d", ";"), (std::vector<std::string>{"a", "\"b;c\"", "d"}));
  EXPECT_EQ(SplitQuoteAware("", ";"), (std::vector<std::string>{""}));
  EXPECT_EQ(UpperAscii("abc ёж Z"), "ABC ёж Z");
}

}  // namespace

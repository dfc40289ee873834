// The helpers of the lower libraries that the typesetter relies on, held to what it expects of
// them: one test per group.
#include <gtest/gtest.h>

#include <string>

#include "context/Expression.h"
#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberSystems.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"

TEST(NeighbourServices, Fields) {
  // Attribute lists: blanks inside quotes do not separate, a run of blanks is one separator.
  const std::string attrs = "src=\"a b.png\"  width=\"50%\"";
  EXPECT_EQ(GetField(attrs, " ", 1, true, true, true), "src=\"a b.png\"");
  EXPECT_EQ(GetField(attrs, " ", 2, true, true, true), "width=\"50%\"");
  EXPECT_EQ(GetField(attrs, " ", -1, true, true, true), "width=\"50%\"");
  EXPECT_EQ(GetField(attrs, " ", 9, true, true, true), "");
  EXPECT_EQ(GetField("", ";", 1), "");
  // A quoted label and the rest of its line.
  EXPECT_EQ(GetField("\"a b\" rest of it", " ", 2, false, true, true, true), "rest of it");
  EXPECT_EQ(CountFields("", ";"), 0);
  EXPECT_EQ(CountFields(";", ";"), 2);
  EXPECT_EQ(CountFields("a;\"b;c\";d", ";", false, true), 3);
  EXPECT_EQ(CountFields("a\"b\"c\"", "\"") - 1, 3);  // the number of double quotes
  EXPECT_EQ(CountFields("  a   b c ", " ", true), 3);
  EXPECT_EQ(GetFieldRange("a;b;c;d", ";", 2, 3), "b;c");
  EXPECT_EQ(GetFieldRange("a;b;c;d", ";", 2, -1), "b;c;d");
  EXPECT_EQ(CollapseBlanks("  a   b  ", false), "a b");
  EXPECT_EQ(CollapseBlanks("  a   b  ", true), "  a b  ");
}

TEST(NeighbourServices, MatchingCloseAndSearches) {
  EXPECT_EQ(FindMatchingClose("[sp](3)", "(", ")", 5), 7);
  EXPECT_EQ(FindMatchingClose("[cl](f(x)) y", "(", ")", 5), 10);
  EXPECT_EQ(FindMatchingClose("(a\")\"b)", "(", ")", 1), 7);  // quoted parts are passed
  EXPECT_EQ(FindMatchingClose("(a(b)", "(", ")", 1), 0);
  EXPECT_EQ(FindMatchingClose("x(a)", "(", ")", 1), 0);  // the opening word must stand at the start
  EXPECT_EQ(FindMatchingClose("_up2_x", "_", "_", 1), 5);
  EXPECT_EQ(FirstNonBlankPos("   x"), 4);
  EXPECT_EQ(FirstNonBlankPos("   "), 3);
  EXPECT_EQ(FirstNonBlankPos(""), 0);
  EXPECT_EQ(LastPos("a[s]b[S]c", "[s]", true), 2);
  EXPECT_EQ(LastPos("a[s]b[S]c", "[s]", false), 6);
  const std::string text = "ab[/s]cd[/s]ef";
  const int fromEnd = LastPosFromEnd(text, "[/s]", true);
  EXPECT_EQ(static_cast<int>(text.size()) - fromEnd + 1, 9);
  EXPECT_EQ(LastPosFromEnd(text, "[/S]", false), fromEnd);
  EXPECT_EQ(LastPosFromEnd(text, "[/S]", true), 0);
  EXPECT_EQ(LastPosFromEnd("   ", " ", true), 0);
}

TEST(NeighbourServices, QuotesCaseAndSmallTexts) {
  struct Case {
    std::string text, quoted;
  } cases[] = {{"f(x)", "\"f(x)\""}, {"a", "\"a\""}, {"", "\"\""}, {"\"x$", "x$\""}, {"$x\"", "\"$x"},
               {"\"done\"", "\"done\""}, {"\"half", "\"half"}};
  for (const Case& c : cases) {
    std::string t = c.text;
    QuoteText(t);
    EXPECT_EQ(t, c.quoted) << c.text;
  }
  EXPECT_EQ(Unquote("\"a b\"\r\n\r\n", true), "a b\r\n\r\n");
  EXPECT_EQ(Unquote("\"", true), "\"");
  EXPECT_EQ(DropTrailingCRLF("a\r\n\r\n"), "a\r\n");
  EXPECT_TRUE(IsDigits("0123"));
  EXPECT_FALSE(IsDigits(""));
  EXPECT_FALSE(IsDigits("-1"));
  EXPECT_EQ(UpperCaseRu("ёжик чая, Ёлка z"), "ЁЖИК ЧАЯ, ЁЛКА Z");
}

TEST(NeighbourServices, NumbersAndLabels) {
  TStringList list;
  ParseNumberList("3;7-9; 12-15;x;9-7", list);
  EXPECT_EQ(list.Text(), "3\r\n7\r\n8\r\n9\r\n12\r\n13\r\n14\r\n15\r\n");
  for (const std::string yes : {"12", "-3", "+0"}) EXPECT_TRUE(IsIntegerText(yes)) << yes;
  // A lone sign passes this test; the typesetter's own size values ask for a digit as well.
  for (const std::string no : {"", "1.5", " 2", "2 ", "1-"}) EXPECT_FALSE(IsIntegerText(no)) << no;
  EXPECT_EQ(IntToRoman(1994), "MCMXCIV");
  EXPECT_EQ(IntToRoman(3999), "MMMCMXCIX");
  EXPECT_EQ(IntToRoman(4000), "");
  EXPECT_EQ(IntToLatinLabel(1), "a");
  EXPECT_EQ(IntToLatinLabel(26), "z");
  EXPECT_EQ(IntToLatinLabel(27), "aa");
  EXPECT_EQ(IntToCyrillicLabel(1), "а");
  EXPECT_EQ(IntToCyrillicLabel(9), "и");
  EXPECT_EQ(IntToCyrillicLabel(10), "к");
  EXPECT_EQ(IntToCyrillicLabel(26), "я");
  EXPECT_EQ(IntToCyrillicLabel(27), "аа");
}

TEST(NeighbourServices, PathsOfDocuments) {
  EXPECT_EQ(ParentDir("/home/u/doc.txt"), "/home/u");
  EXPECT_EQ(AddBackslash("/home/u"), "/home/u/");
  EXPECT_EQ(DelBackslash("/home/u/"), "/home/u");
  EXPECT_EQ(DelBackslash("/"), "/");
}

/*
 * Runs the inline markup functions over tables of short lines and compares each result with the
 * expected text. SplitStyledRuns fills two parallel lists, runs and style codes; SplitColourRuns
 * then takes those same lists, cuts them further at colour tags and fills a third list of colours.
 * The helpers perform these calls in that order and fold the lists into one string, so that a
 * table row can state text, code and colour together. The start colour travels through the global
 * SpecColourName, not through an argument. The other tests call functions that take text and
 * return text, or edit it in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"

namespace {

// Runs as "<text>code", with ":colour" when colours are given, separated by blanks.
std::string Dump(const TStringList& runs, const TStringList& codes, const TStringList* colours = nullptr) {
  std::string out;
  for (int i = 0; i < runs.Count(); ++i) {
    if (i) out += ' ';
    // A run without a code prints "?", so lists out of step fail as a readable mismatch instead of
    // an index out of range: runs a and b with the one code 2 give "<a>2 <b>?". Codes beyond the
    // last run are not shown.
    out += '<' + runs[i] + '>' + (i < codes.Count() ? codes[i] : std::string("?"));
    if (colours) out += ':' + (i < colours->Count() ? (*colours)[i] : std::string("?"));
  }
  return out;
}

std::string StyledDump(const std::string& line, bool* result = nullptr) {
  TStringList runs, codes;
  const bool styled = SplitStyledRuns(line, runs, codes);
  if (result) *result = styled;
  return Dump(runs, codes);
}

std::string ColourDump(const std::string& line, const std::string& startColour, bool* result = nullptr) {
  // Set before every split, so that a case does not depend on the colour left by the one before
  // it.
  SpecColourName = startColour;
  TStringList runs, codes, colours;
  // The return value is not needed here: the lists are filled for an unstyled line too, as one run
  // with code 0, and the colour split works on that.
  SplitStyledRuns(line, runs, codes);
  const bool any = SplitColourRuns(runs, codes, colours);
  if (result) *result = any;
  return Dump(runs, codes, &colours);
}

}  // namespace

// The rows fix the codes: 0 plain, 1 italic, 2 bold, 3 bold italic underlined, 4 italic
// underlined, 5 bold italic, 6 bold underlined, 9 formula. Formulas that touch become one run
// joined by "&", while a blank between them keeps them apart. A style nested in bold text does not
// cut the run, but a formula inside italic text does.
TEST(SplitStyledRuns, RunsAndCodes) {
  struct Case {
    // The result is not the same as "some code is not 0": a bracketed blank gives true with code
    // 0, whereas spacing, paragraph and line break tags are handled with false.
    std::string line, runs;
    bool result;
  } cases[] = {
      {"[b]жирный[/b] и [i]курсив[/i]", "<жирный>2 < и >0 <курсив>1", true},
      {"[b]bold[/b] plain", "<bold>2 < plain>0", true},
      {"[i][u]x[/u][/i]", "<x>4", true},
      {"[u][b]x[/b][/u] [b][i]y[/i][/b]", "<x>6 < >0 <y>5", true},
      {"text[/i]", "<text>1", true},  // a closing tag alone styles everything before it
      {"[s]a[/s][s]b[/s]", "<a&b>9", true},
      {"[s]a[/s] [s]b[/s]", "<a>9 < >0 <b>9", true},
      {"[i]x [s]y[/s] z[/i]", "<x >1 <y>9 < z>1", true},
      {"[b]a [i]b[/i] c[/b]", "<a b c>2", true},
      {"a[  ]b", "<a  b>0", true},
      {"plain words", "<plain words>0", false},
      {"x[sp](2)y", "<x  y>0", false},
      {"[p]text[pp][br]more[/p]", "<textmore>0", false},
      {"", "<>0", false},
      {"[i]a[/i][i]b[/i]", "<ab>1", true},
      {"[b][/b]", "<>0", false},
      {"[q]other [tags] stay", "<[q]other [tags] stay>0", false},
      // former bugs
      {"[[ ]]", "< >0", true},                 // a replacement that makes another is replaced too
      {"[s]x+1", "<x+1>9", true},              // an "[s]" never closed
      {"abc[/s]", "<abc>9", true},             // a "[/s]" never opened makes the line a formula
      {"[b][i][u]x", "<x>3", true},            // open styles never closed
      {"a[sp](b", "<a[sp](b>0", false},        // no number: the tag stays as text
      {"a[sp]()b[sp](", "<a[sp]()b[sp](>0", false},
      {"a[sp](99999)b", "<a[sp](99999)b>0", false},  // a count no line needs is not expanded
      {"[i]x[/u]y[/i]", "<xy>1", true},  // any closing tag closes the one open style; the last styles all
  };
  for (const Case& c : cases) {
    bool result = !c.result;
    EXPECT_EQ(StyledDump(c.line, &result), c.runs) << c.line;
    EXPECT_EQ(result, c.result) << c.line;
  }
}

TEST(SplitStyledRuns, EveryBracketedBlankOfALongLineIsReplaced) {
  std::string line, expected;
  for (int i = 0; i < 300; ++i) {
    // The widths cycle through 1, 2 and 3 blanks, so 300 rounds give 1500 characters of input and
    // 900 of expected text. A pass that stopped early or handled one width only would leave
    // brackets behind.
    line += "w[" + std::string(1 + i % 3, ' ') + "]";
    expected += "w" + std::string(1 + i % 3, ' ');
  }
  bool result = false;
  EXPECT_EQ(StyledDump(line, &result), "<" + expected + ">0");
  EXPECT_TRUE(result);
}

TEST(SplitStyledRuns, HundredThousandCharacterLinesOfBrokenMarkupEnd) {
  // Each pattern repeated to 100,000 characters: the splitters, the colour runs and the formula
  // joiner must end quickly and keep every character that is not a tag.
  for (const std::string unit : {"[s]", "[/i]", "[b]a", "x[sp](", "[cl](red", "[cl](red)y", "[ ", "[/s]a[s]",
                                 "[b][i]z[/b]", "q[s]w[/s]e"}) {
    std::string line;
    while (line.size() < 100000) line += unit;
    TStringList runs, codes, colours;
    SplitStyledRuns(line, runs, codes);
    SplitColourRuns(runs, codes, colours);
    // Holds even when the markup is broken: each run must have its colour, since the lists are
    // read by a common index.
    EXPECT_EQ(colours.Count(), runs.Count()) << unit;
    // The joiner edits its argument in place, so it gets a copy and the original length stays
    // available for the comparison.
    std::string joined = line;
    JoinTextIntoFormulas(joined);
    EXPECT_GE(joined.size(), line.size() / 2) << unit;
    EXPECT_FALSE(StripStyleTags(line, false).empty() && unit.find_first_of("axyzqwe") != std::string::npos) << unit;
  }
}

TEST(SplitColourRuns, ColoursOfTheRuns) {
  struct Case {
    // The start colour holds up to the first colour tag, and an empty one reads as "none". A
    // colour carries over style boundaries: in the row with "b [i]c[/i]" both the plain and the
    // italic run are red. Names keep their letter case.
    std::string line, start, runs;
  } cases[] = {
      {"A [cl](red)B[cl](none) C", "", "<A >0:none <B>0:red < C>0:none"},
      {"[cl](red)all", "", "<all>0:red"},
      {"  [cl](blue)x", "", "<  x>0:blue"},  // the blanks before a leading tag are kept
      {"x [cl](none) y", "green", "<x >0:green < y>0:none"},
      {"[b]a[/b] [cl](red)b [i]c[/i]", "", "<a>2:none < b >0:red <c>1:red"},
      {"[cl](red)a[cl](blue)b[cl](none)c", "", "<a>0:red <b>0:blue <c>0:none"},
      {"a\"[cl](red)b", "", "<b>0:red"},  // after a double quote the tag does not split
      {"[cl](red)x[cl](none)\"", "", "<x>0:red"},
      {"[cl](Red)x", "", "<x>0:Red"},
      // former bugs
      {"a[cl](red", "", "<a[cl](red>0:none"},  // no ")": the tag stays as text
      {"[cl](red)[cl](red)[cl](red)", "", "<>0:red"},
  };
  for (const Case& c : cases) {
    bool any = false;
    EXPECT_EQ(ColourDump(c.line, c.start, &any), c.runs) << c.line;
    EXPECT_TRUE(any) << c.line;
  }
}

TEST(SplitColourRuns, ALineWithoutColourTagsStaysUncoloured) {
  // Starts as true so that the split has to report false. Without a colour tag the start colour
  // "red" is not applied either, and both runs read "none".
  bool any = true;
  EXPECT_EQ(ColourDump("[b]a[/b] b", "red", &any), "<a>2:none < b>0:none");
  EXPECT_FALSE(any);
}

TEST(InlineMarkup, SpacingTags) {
  EXPECT_EQ(ExpandSpacingTags("x[sp](2)y[sp](0)z[sp](1)", " "), "x  yz ");
  // The filler may be longer than one character; the count is the number of copies, so 3 copies of
  // "._" make six characters.
  EXPECT_EQ(ExpandSpacingTags("[sp](3)", "._"), "._._._");
  EXPECT_EQ(CollapseToSpacingTags(ExpandSpacingTags("x[sp](2)y", " "), " ", false), "x[sp](2)y");
  // Only a tag at the very start is expanded; the second one in the same line stays as text.
  EXPECT_EQ(ExpandLeadingSpacingTag("[sp](2)a[sp](2)", "-"), "--a[sp](2)");
  EXPECT_EQ(ExpandLeadingSpacingTag("a[sp](2)", "-"), "a[sp](2)");
  EXPECT_EQ(ExpandLeadingSpacingTag("[sp](x)a", "-"), "[sp](x)a");

  struct Collapse {
    std::string text;
    // Two or more blanks always become a tag, a lone blank only when this is true. Blanks at the
    // end are dropped, so a text of blanks alone gives an empty string.
    bool single;
    std::string result;
  } collapses[] = {
      {"a   b  ", false, "a[sp](3)b"},
      {"a b", false, "a b"},
      {"a b", true, "a[sp](1)b"},
      {"  a", false, "[sp](2)a"},
      {"   ", false, ""},
  };
  for (const Collapse& c : collapses)
    EXPECT_EQ(CollapseToSpacingTags(c.text, " ", c.single), c.result) << c.text << " " << c.single;

  // Blanks are counted from the start or from behind a leading list tag, parameter included, and
  // the new tag goes in at that place.
  struct Leading {
    std::string text, result;
  } leadings[] = {
      {"[li]   text", "[li][sp](3)text"},
      {"[l](type=\"1\")  x y", "[l](type=\"1\")[sp](2)x y"},
      {"   text", "[sp](3)text"},
      {"[li]text", "[li]text"},
      {"[li]   ", "[li][sp](2)"},  // blanks only count their length as the first non-blank's place
      {"[li", "[li"},
      {"", ""},
  };
  for (const Leading& c : leadings) EXPECT_EQ(LeadingBlanksToSpTag(c.text), c.result) << c.text;
}

TEST(InlineMarkup, SizeShiftAndLineBreakTags) {
  struct Size {
    // The value is returned as text, so a sign and leading zeros survive. Anything but an optional
    // sign with digits gives an empty string.
    std::string text, value;
  } sizes[] = {{"[sz](2)", "2"},   {"x [sz](-3) y", "-3"}, {"[sz](+1)", "+1"}, {"[sz]()", ""},
               {"[sz](2x)", ""},   {"[sz](2", ""},         {"none", ""},       {"[sz]((2))", ""}, {"[sz](-)", ""}, {"[sz](\"1)\")", ""},
               // Held to the limit either way, however many digits.
               {"[sz](100)", "100"}, {"[sz](101)", "100"}, {"[sz](999999999)", "100"}, {"[sz](-99999999999999)", "-100"},
               {"[sz](+0000000000007)", "+0000000000007"}};
  for (const Size& c : sizes) {
    bool held = true;
    EXPECT_EQ(GetSizeTagValue(c.text, &held), c.value) << c.text;
    // True is expected only where the number was cut: 101 becomes "100" and counts as held, while
    // 100 is already at the limit and does not.
    EXPECT_EQ(held, (c.value == "100" && c.text != "[sz](100)") || c.value == "-100") << c.text;
  }

  struct Shift {
    std::string text;
    // The total is the sum of both numbers, so "2|3" gives 2 and 5. A part that is not a number
    // counts as 0, and each part is limited to 10000 before adding, which lets the total reach
    // 20000.
    int first, total;
  } shifts[] = {{"[sh](2|3)", 2, 5},   {"[sh](x|3)", 0, 3},  {"[sh]( 4 | 1 )", 4, 5},    {"[sh](7)", 7, 7},
                {"[sh]( 7)", 0, 0},    {"[sh](2|3", 0, 0},   {"no tag", 0, 0},           {"[sh](|)", 0, 0},
                {"[sh](99999999999|1)", 10000, 10001}, {"[sh](10000|10000)", 10000, 20000},
                {"[sh](100000000)", 10000, 10000}, {"[sh](0|0000000000000000003)", 0, 3}};
  for (const Shift& c : shifts) {
    // Neither output can be -1, so a tag that is missing or broken must still set both to 0.
    int first = -1, total = -1;
    const bool held = ReadShiftTag(c.text, first, total);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(total, c.total) << c.text;
    // The row with 10000 twice sits exactly at the limit and is not held. The expression looks at
    // the first number only, so it suits rows where that is the one cut.
    EXPECT_EQ(held, c.first == 10000 && c.total != 20000) << c.text;
  }

  EXPECT_EQ(BrTagsToLineBreaks("a[br]b[br]"), "a\r\nb\r\n");
  TStringList lines;
  lines.Add("a");
  lines.Add("");
  lines.Add("c");
  // Every line gets its own break, the empty and the last one included.
  EXPECT_EQ(JoinLinesWithBr(&lines), "a[br][br]c[br]");
  EXPECT_EQ(JoinLinesWithBr(nullptr), "");
}

TEST(InlineMarkup, StripStyleTags) {
  struct Case {
    std::string text;
    // Decides about bold, italic and underline tags only; colour tags go either way and formula
    // tags stay either way.
    bool keep;
    std::string result;
  } cases[] = {
      {"[b]a[/b] [i]b[/i] [u]c[/u]", false, "a b c"},
      {"[b]a[/b] [cl](red)b[cl](none)", true, "[b]a[/b] b"},
      {"[cl](red)x[cl](none)", false, "x"},
      {"[cl](f(x))y", false, "y"},  // the parameter's own parentheses are balanced
      {"[cl](red y", false, "[cl](red y"},
      {"[s]a[/s]", false, "[s]a[/s]"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripStyleTags(c.text, c.keep), c.result) << c.text;
}

TEST(InlineMarkup, ApplyBaseStyle) {
  struct Case {
    // The letters open in the order given and close in reverse. Parts already styled and formulas
    // are left out of the base style, runs of blanks become spacing tags, and unknown letters
    // change nothing.
    std::string line, style, result;
  } cases[] = {
      {"word [b]bold[/b]", "i", "[i]word[/i] [b]bold[/b]"},
      {"two  words", "b", "[b]two[sp](2)words[/b]"},
      {"x [s]a^2[/s] y", "u", "[u]x[/u] [s]a^2[/s] [u]y[/u]"},
      {"[i]a[/i]   [b]b[/b]", "", "[i]a[/i][sp](3)[b]b[/b]"},
      {"  lead", "iu", "[i][u]lead[/u][/i]"},
      {"[b][u]x[/u][/b] y", "ib", "[b][u]x[/u][/b] [i][b]y[/b][/i]"},
      {"plain", "zz", "plain"},
      {"[ml]centre", "b", "[ml]centre"},
      {"", "b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyBaseStyle(c.line, c.style), c.result) << c.line;
}

TEST(InlineMarkup, JoinTextIntoFormulas) {
  struct Case {
    // Text touching a formula is drawn in as String(...) joined by "&", up to the nearest blank:
    // in "x=[s]a+b[/s]cm" both neighbours go in.
    std::string line, result;
  } cases[] = {
      {"x=[s]a+b[/s]cm", "[s]String(x=)&a+b&String(cm)[/s]"},
      {"see [s]x[/s], then", "see [s]x&String(,)[/s] then"},
      {"f(x)=[s]y[/s]", "f(x)[s]String(=)&y[/s]"},        // the prefix stops at ")"
      {"(a[s]b[/s])", "[s]String(\"(a\")&b&String(\")\")[/s]"},  // parentheses go in quotes
      {"[s]a[/s]bc[s]d[/s]", "[s]a&String(bc)[/s][s]d[/s]"},  // glued text joins one formula only
      {"no formula", "no formula"},
      {"\"q[s]x[/s]\"", "\"[s]String(q)&x[/s]\""},
      // former bugs: more openings than closings
      {"a[s]x", "a[s]x"},
      {"a[s]x[/s]b [s]y", "[s]String(a)&x&String(b)[/s] [s]y"},
      {"[/s]a[s]", "[/s]a[s]"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    JoinTextIntoFormulas(line);
    EXPECT_EQ(line, c.result) << c.line;
  }
}

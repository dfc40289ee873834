/*
 * Fixes the exact results of the text helpers, mostly by tables of inputs and expected outputs
 * that include empty, malformed and borderline texts. The byte comparison, copy and search are
 * checked against plain standard forms on generated data instead. Texts are Windows-1251, one byte
 * per character, so positions and counts are in bytes. Apart from the date hint, which follows the
 * global interface language and glossary, the results depend on the arguments alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"

TEST(TextHelpers, CharacterClasses) {
  struct Case {
    std::string text;
    bool digits, intOrHex, floatChars, ident;
  } cases[] = {
      {"", false, false, false, false},
      {"0123", true, true, true, true},
      {"$1F", false, true, false, false},
      {"$", false, false, false, false},
      {"$1G", false, false, false, false},
      {"$abcdef", false, true, false, false},
      {"1.5E+3", false, false, true, false},
      {"-2,5d", false, false, true, false},
      {"1 2", false, false, false, false},
      {"Имя_1x", false, false, false, true},
      {"ёж", false, false, false, false},
      {"a-b", false, false, false, false},
  };
  // An empty text belongs to none of the classes, and "$" needs at least one hex digit after it.
  // IsFloatChars looks at the characters, not the form of a number, so "-2,5d" passes. The letter
  // "ё" is not an identifier character, although other Russian letters are.
  for (const Case& c : cases) {
    EXPECT_EQ(IsDigits(c.text), c.digits) << c.text;
    EXPECT_EQ(IsIntOrHex(c.text), c.intOrHex) << c.text;
    EXPECT_EQ(IsFloatChars(c.text), c.floatChars) << c.text;
    EXPECT_EQ(IsIdentChars(c.text), c.ident) << c.text;
  }
}

// The in-place comparison and copy agree with the plain ones at every length up to past their
// largest fixed move and beyond it, a difference at every place; a copy writes its bytes and
// nothing beside them.
TEST(TextHelpers, FewBytesAgreeWithTheirPlainForms) {
  for (size_t n = 0; n <= 300; ++n) {
    std::string a;
    // Neighbouring bytes always differ, as the letters advance by 7 in an alphabet of 26: length 3
    // gives "dkr". A move from a wrong offset therefore shows up.
    for (size_t k = 0; k < n; ++k) a += static_cast<char>('a' + (k * 7 + n) % 26);
    ASSERT_TRUE(SameBytes(a, a)) << n;
    // An equal beginning is not enough: texts of different length must compare as different.
    ASSERT_EQ(SameBytes(a, a + "x"), false) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string b = a;
      // Flipping one bit always yields another byte, such as "a" (0x61) becoming "!" (0x21), so
      // exactly one place differs.
      b[at] = static_cast<char>(b[at] ^ 0x40);
      ASSERT_FALSE(SameBytes(a, b)) << n << " " << at;
    }
    // Sixteen "#" stand on either side of the target as guards. The source holds only lower-case
    // letters, so a byte written outside the target cannot pass for a guard; at length 0 all 32
    // must survive.
    std::string to(n + 32, '#');
    CopyFewBytes(to.data() + 16, a.data(), n);
    ASSERT_EQ(to, std::string(16, '#') + a + std::string(16, '#')) << n;
  }
}

// The literal search against std::string_view::find on generated texts over a small alphabet
// (so needles recur, overlap and stand at both ends), at every start, for needles of one to
// twenty bytes and across the sixteen-byte steps.
TEST(TextHelpers, FindBytesAgreesWithFind) {
  // A fixed seed gives the same texts in every run, so the round number in a failure is enough to
  // repeat it.
  std::uint32_t seed = 7;
  // The comma first advances the seed, with unsigned wrap-around, and then returns it without its
  // low eight bits, which repeat after short periods in a generator of this kind.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  // The literal is split before "a" because "a" is a hex digit and would otherwise be read as part
  // of the escape \xE0.
  const std::string alphabet = " \xE8\xE0" "a";
  for (int round = 0; round < 300; ++round) {
    std::string text, needle;
    // Texts have 0 to 69 bytes. Needles have 1 to 4 bytes in the first 250 rounds, where hits are
    // frequent, and up to 20 in the last 50, which takes them past a sixteen-byte step.
    const size_t size = next() % 70, length = 1 + next() % (round < 250 ? 4 : 20);
    for (size_t i = 0; i < size; ++i) text += alphabet[next() % alphabet.size()];
    for (size_t i = 0; i < length; ++i) needle += alphabet[next() % alphabet.size()];
    // Every fifth round cuts the needle from the text, so that long needles are found as well. The
    // size check keeps the divisor above zero.
    if (round % 5 == 0 && size > length) needle = text.substr(next() % (size - length), length);
    const std::string_view t(text);
    // Goes one past the end on purpose: a start beyond the text must give npos, not a read outside
    // it.
    for (size_t from = 0; from <= size + 1; ++from)
      ASSERT_EQ(FindBytes(t, needle, from), t.find(needle, from)) << round << " '" << text << "' '" << needle << "' " << from;
  }
  // An empty needle is found at the very end of the text, position 3 of "abc", but no longer at 4.
  EXPECT_EQ(FindBytes("abc", "", 3), 3u);
  EXPECT_EQ(FindBytes("abc", "", 4), std::string_view::npos);
  EXPECT_EQ(FindBytes("", "a", 0), std::string_view::npos);
}

TEST(TextHelpers, Counts) {
  struct HexCase {
    long long n;
    int digits;
  } hex[] = {{0, 1}, {15, 1}, {16, 2}, {255, 2}, {0xFFFFFF, 6}, {0x1000000, 7}, {-1, 8}, {0x123456789AB, 11}};
  // -1 counts as the eight digits of a 32-bit value, while positive numbers are counted in full:
  // 0x123456789AB has 11.
  for (const HexCase& c : hex) EXPECT_EQ(HexDigitCount(c.n), c.digits) << c.n;
  struct DecCase {
    long long n;
    int digits;
  } dec[] = {{-50, 1}, {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {1234567890123LL, 13}};
  // Zero and negative numbers count as one digit: -50 gives 1, without its sign or second digit.
  for (const DecCase& c : dec) EXPECT_EQ(DecimalDigitCount(c.n), c.digits) << c.n;
  struct PosCase {
    const char* text;
    int pos;
  } pos[] = {{"", 0}, {"   ", 3}, {"  x", 3}, {"x ", 1}};
  // Positions count from 1, and a text of blanks gives its length. The result 3 therefore means
  // either three blanks or a character in third place; the caller has to tell them apart.
  for (const PosCase& c : pos) EXPECT_EQ(FirstNonBlankPos(c.text), c.pos) << '"' << c.text << '"';
  // The count must be smaller than the text: two of "abcdef" give "ef", but three of "abc" give an
  // empty string, not the whole text.
  EXPECT_EQ(RightChars("abcdef", 2), "ef");
  EXPECT_EQ(RightChars("abc", 3), "");
  EXPECT_EQ(RightChars("abc", 5), "");
  EXPECT_EQ(RightChars("abc", 0), "");
}

// With true as the second argument EndsWithCRLF also cuts the pair off its argument, so a second
// call finds none. Only CR LF in this order counts, and DropTrailingCRLF removes one pair:
// "a\r\n\r\n" keeps its first.
TEST(TextHelpers, LineEnds) {
  std::string s = "ab\r\n";
  EXPECT_TRUE(EndsWithCRLF(s, false));
  EXPECT_EQ(s, "ab\r\n");
  EXPECT_TRUE(EndsWithCRLF(s, true));
  EXPECT_EQ(s, "ab");
  EXPECT_FALSE(EndsWithCRLF(s, true));
  std::string lf = "ab\n";
  EXPECT_FALSE(EndsWithCRLF(lf, true));
  EXPECT_EQ(DropTrailingCRLF("a\r\n\r\n"), "a\r\n");
  EXPECT_EQ(DropTrailingCRLF("\r\n"), "");
  EXPECT_EQ(DropTrailingCRLF("\n"), "\n");
  EXPECT_EQ(DropTrailingCRLF("a\n\r"), "a\n\r");
}

// Mode 0 writes decimal codes, mode 1 hex codes after a backslash, and mode 2 drops the line
// breaks. DecodeLineBreaks reads the form of mode 0 and turns back only #13 and #10; other "#"
// sequences such as "#1#12#" stay as they are.
TEST(TextHelpers, LineBreakEscapes) {
  EXPECT_EQ(EncodeLineBreaks("a\r\nb\nc", 0), "a#13#10b#10c");
  EXPECT_EQ(EncodeLineBreaks("a\r\nb", 1), "a\\0d\\0ab");
  EXPECT_EQ(EncodeLineBreaks("a\r\nb\rc", 2), "abc");
  EXPECT_EQ(DecodeLineBreaks("a#10b"), "a\nb");
  EXPECT_EQ(DecodeLineBreaks("#13#10#1#12#"), "\r\n#1#12#");
  EXPECT_EQ(DecodeLineBreaks(""), "");
  for (std::string text : {"", "\r\n", "line 1\r\nline 2\rline 3\n", "#1 # 10\n\n", "Строка\r\n"})
    EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks(text, 0)), text);
}

TEST(TextHelpers, DecodeHexEscapes) {
  struct Case {
    const char* text;
    const char* result;
    int count;
  } cases[] = {
      {"$41$42", "AB", 2},       {"$$41", "$A", 2},       {"no escapes", "no escapes", 10},
      {"lead$41", "A", 1},       {"$41xyz", "Axyz", 1},   {"$4", "$4", 2},
      {"$G1$41", "$G1A", 4},     {"$", "$", 1},           {"$7e$7E", "~~", 2},
      {"", "", 0},
  };
  // The count is not simply the length of the result: "$41xyz" gives "Axyz" but 1. The rows fit
  // the characters up to and including the last decoded escape, or the whole length when nothing
  // is decoded. Text before the first "$" is lost, as in "lead$41", whereas an invalid escape like
  // "$G1" is kept.
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a call that leaves the count unset fails, also for the
    // empty text.
    int count = -1;
    EXPECT_EQ(DecodeHexEscapes(c.text, count), c.result) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

TEST(TextHelpers, ContextEscapes) {
  struct Case {
    const char* text;
    const char* hex;
    const char* plain;
  } cases[] = {
      {"$41+", "\\41@+", "@$41@+"},
      {"$G1", "@$G1", "@$G1"},
      {"a{b}[c]-~@+*?|%\\", "a@{b@}@[c@]@-@~@@@+@*@?@|@%@\\", "a@{b@}@[c@]@-@~@@@+@*@?@|@%@\\"},
      {"#x$", "#x@$", "@#x@$"},
      {"До\rпосле", "До\rпосле", "До"},
      {"", "", ""},
  };
  // The two forms differ in three ways. The hex form turns "$41" into "\41" where the plain one
  // escapes the "$"; it leaves "#" alone; and it keeps a CR and what follows, while the plain one
  // stops there. A "$" without two hex digits is escaped in both.
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeContextCharsHex(c.text), c.hex) << c.text;
    EXPECT_EQ(EscapeContextChars(c.text), c.plain) << c.text;
  }
  EXPECT_EQ(DoubleAmpersands("&Файл && x&"), "&&Файл &&&& x&&");
}

TEST(TextHelpers, Quotes) {
  struct Case {
    const char* text;
    const char* unquoted;
    const char* quoted;
  } cases[] = {
      {"\"ab\"", "ab", "\"ab\""},
      {"\"ab\"\r\n\r\n", "ab\r\n\r\n", "\"ab\"\r\n\r\n"},
      {"ab", "ab", "\"ab\""},
      {"", "", "\"\""},
      {"\"", "\"", "\"\"\""},
      {"\"\"", "", "\"\""},
      {"\"ab\"$", "\"ab\"$", "\"ab$\""},
      {"$\"ab\"", "$\"ab\"", "\"$ab\""},
      {"\"ab", "\"ab", "\"ab"},
      {"ab\"", "ab\"", "ab\""},
  };
  for (const Case& c : cases) {
    std::string u = c.text, q = c.text;
    u = Unquote(u, true);
    // QuoteText edits its argument in place, hence the separate copies. Text already quoted stays,
    // as does text with a quote at one end only. When something stands outside the quoted part,
    // the quotes move around the whole: "ab"$ becomes "ab$".
    QuoteText(q);
    EXPECT_EQ(u, c.unquoted) << c.text;
    EXPECT_EQ(q, c.quoted) << c.text;
  }
}

TEST(TextHelpers, Filters) {
  EXPECT_EQ(RemoveChars("a-b c.d", "-. "), "abcd");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
  // The missing "ё" is expected: it is dropped along with the punctuation, in line with
  // IsIdentChars.
  EXPECT_EQ(KeepIdentChars("Имя-1 (ёж_x)!"), "Имя1ж_x");
}

TEST(TextHelpers, FormatNumberRanges) {
  struct Case {
    const char* list;
    int limit;
    const char* result;
  } cases[] = {
      {",1,2,3,5,7,8", 4, "1-3,[5,7-8]"},
      {",1,2,3,5,7,8", -1, "[1-3,5,7-8]"},
      {",0,1,2", 0, "0,[1-2]"},
      {",0", 0, "0"},
      {",1,2,3,5,7,8", 100, "1-3,5,7-8"},
      {",3,4,5,6", 4, "3-4,[5-6]"},
      {",5,6", 4, "[5-6]"},
      {",7", 10, "7"},
      {"", 4, ""},
      {",", 4, ""},
  };
  // Each number in the list comes with a comma before it. Runs are joined, and the numbers above
  // the limit go into one pair of brackets, so a run crossing the limit is cut: 3 to 6 with limit
  // 4 gives "3-4,[5-6]". A limit of -1 puts everything in brackets.
  for (const Case& c : cases) EXPECT_EQ(FormatNumberRanges(c.list, c.limit), c.result) << c.list << " " << c.limit;
}

// Mode 0 asks whether some item equals the value, mode 1 whether all items are less, mode 2
// whether all are greater. So 8 passes mode 1 against 3, 5, 7, and 7 does not. An empty list gives
// true in every mode. Numbers may have blanks around them and a decimal comma.
TEST(TextHelpers, VariantInList) {
  TStringList empty, numbers, words;
  for (const char* s : {"3", "5", " 7 "}) numbers.Add(s);
  for (const char* s : {"бета", "альфа"}) words.Add(s);
  for (int mode : {0, 1, 2}) EXPECT_TRUE(VariantInList(empty, 1LL, mode));
  EXPECT_TRUE(VariantInList(numbers, 5LL, 0));
  EXPECT_FALSE(VariantInList(numbers, 4LL, 0));
  EXPECT_TRUE(VariantInList(numbers, 8LL, 1));
  EXPECT_FALSE(VariantInList(numbers, 7LL, 1));
  EXPECT_TRUE(VariantInList(numbers, 2LL, 2));
  EXPECT_FALSE(VariantInList(numbers, 3LL, 2));
  EXPECT_TRUE(VariantInList(numbers, 5.0, 0));
  TStringList reals;
  reals.Add("2,5");
  reals.Add("x");
  EXPECT_TRUE(VariantInList(reals, 2.5, 0));
  EXPECT_FALSE(VariantInList(reals, 9.0, 1));  // "x" is no number, so not less
  EXPECT_FALSE(VariantInList(reals, 3LL, 0));
  EXPECT_TRUE(VariantInList(words, std::string("альфа"), 0));
  EXPECT_TRUE(VariantInList(words, std::string("гамма"), 1));
}

TEST(TextHelpers, Dates) {
  // 31 + 29 + 1 in a leap year. The year 2100 is divisible by 100 but not by 400, so 1 March is
  // day 60 there.
  EXPECT_EQ(DayOfYear(QDate(2024, 3, 1)), 61);
  EXPECT_EQ(DayOfYear(QDate(2023, 3, 1)), 60);
  EXPECT_EQ(DayOfYear(QDate(2023, 1, 1)), 1);
  EXPECT_EQ(DayOfYear(QDate(2024, 12, 31)), 366);
  EXPECT_EQ(DayOfYear(QDate(2100, 3, 1)), 60);
  EXPECT_EQ(DateOrderHint(), "день.месяц.год");
  // The hint is put together from the glossary at the time of the call, so changing the globals
  // changes the result of the same function.
  for (const char* l : {"день=day", "месяц=month", "год=year"}) InterfaceGlossary.Add(l);
  InterfaceLang = "EN";
  EXPECT_EQ(DateOrderHint(), "day.month.year");
}

TEST(TextHelpers, HexViewColumns) {
  // Byte 4 has its digits at 21 and 22 and its character at 67; columns between groups belong
  // to no byte.
  for (int origin : {0, 3}) {
    // A column and what it belongs to; nibble is 1 or 2 for the first or second digit and 0 in the
    // character part. The rows fit a first digit at 7 + 3 * byte + 2 * (byte / 4) and a character
    // at 63 + byte: byte 15 gives 7 + 45 + 6 = 58 and 78.
    struct Case {
      int column, byte, nibble, toDigit, toChar;
    } cases[] = {
        {7, 0, 1, -1, 63},   {8, 0, 2, -1, 63},   {9, -1, -1, -1, -1}, {21, 4, 1, -1, 67},
        {22, 4, 2, -1, 67},  {19, -1, -1, -1, -1}, {58, 15, 1, -1, 78}, {59, 15, 2, -1, 78},
        {63, 0, 0, 7, -1},   {67, 4, 0, 21, -1},  {78, 15, 0, 58, -1}, {79, -1, -1, -1, -1},
        {0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
      const int col = origin + c.column;
      EXPECT_EQ(HexColumnByteIndex(col, -1, origin), c.byte) << col;
      EXPECT_EQ(HexColumnNibble(col, -1, origin), c.nibble) << col;
      // The origin is added to the "none" result as well: with origin 3 a column without a
      // counterpart gives 2, not -1. The byte index and the nibble stay at a plain -1.
      EXPECT_EQ(HexCharToDigitColumn(col, -1, origin), origin + c.toDigit) << col;
      EXPECT_EQ(HexDigitToCharColumn(col, -1, origin), origin + c.toChar) << col;
    }
  }
}

namespace {

// One trim for the whole program (the context language, the settings file and the command line
// used their own copies before; a test showed they all gave these results).
TEST(Trim, BlanksAndControlCharactersAtTheEnds) {
  struct Case {
    const char* text;
    const char* both;
    const char* left;
    const char* right;
  } cases[] = {
      {"", "", "", ""},
      {" ", "", "", ""},
      {"\t a b \r\n", "a b", "a b \r\n", "\t a b"},
      {"\x01x\x1f", "x", "x\x1f", "\x01x"},
      {"Ёж ", "Ёж", "Ёж ", "Ёж"},
      {" \xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0 ", " \xA0x\xA0"},  // a no-break space is no blank
      {"  \"q\"  ", "\"q\"", "\"q\"  ", "  \"q\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text), c.both) << c.text;
    EXPECT_EQ(TrimLeft(c.text), c.left) << c.text;
    EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
    EXPECT_EQ(TrimView(c.text), c.both) << c.text;
  }
}

// The two unquotes of the program are one with a flag: the context language's substitutions
// keep the line ends after the closing quote, its statements and conditions do not.
TEST(Unquote, LineEndsKeptOnlyWhenAsked) {
  struct Case {
    const char* text;
    const char* plain;
    const char* kept;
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
  // Without the flag, a line end after the closing quote means the text does not end in a quote,
  // so it comes back unchanged, quotes included. A single quote character is not a pair and stays.
  // The two plain calls also pin the flag's default to false.
  for (const Case& c : cases) {
    EXPECT_EQ(Unquote(c.text), c.plain) << c.text;
    EXPECT_EQ(Unquote(c.text, false), c.plain) << c.text;
    EXPECT_EQ(Unquote(c.text, true), c.kept) << c.text;
  }
}

TEST(LanguageWords, LatinCaseQuotesAndIntegers) {
  EXPECT_EQ(LowerAscii("AbC ЁЖ zz"), "abc ЁЖ zz");
  EXPECT_EQ(UpperAscii("abc ёж Z"), "ABC ёж Z");
  // Quotes are added whatever the text holds; an inner quote is neither doubled nor escaped.
  EXPECT_EQ(QuoteAlways("a\"b"), "\"a\"b\"");
  EXPECT_EQ(QuoteAlways(""), "\"\"");
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},         {"+3", true, 3},   {"-1", true, -1}, {"0", true, 0},
               {"1a", false, 0},         {"", false, 0},    {"+", false, 0},  {" 1", false, 0},
               {"2147483647", true, 2147483647}, {"2147483648", false, 0}};
  for (const Case& c : cases) {
    int v = 0;
    // The whole text must be a number: a leading blank, a lone sign or a trailing letter fails,
    // and 2147483648 is refused instead of wrapping. After a failure the value is not checked, so
    // callers should look at the result first.
    EXPECT_EQ(ParseIntText(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // A separator inside quotes does not split, and the quotes stay in the field. An empty text
  // gives one empty field, not an empty list.
  EXPECT_EQ(SplitQuoteAware("a;\"b;c\";d", ";"), (std::vector<std::string>{"a", "\"b;c\"", "d"}));
  EXPECT_EQ(SplitQuoteAware("", ";"), (std::vector<std::string>{""}));
  // The table must agree with LowerCaseRu for all 256 bytes. The cast to unsigned char matters for
  // Russian letters, which would be negative where char is signed.
  for (int i = 0; i < 256; ++i) {
    const std::string one(1, static_cast<char>(i));
    EXPECT_EQ(LowerCaseTable()[static_cast<size_t>(i)], static_cast<unsigned char>(LowerCaseRu(one)[0])) << i;
  }
}

}  // namespace

TEST(ParsePageList, NumbersBeyondThePageCountAreCountedNotBuilt) {
  struct Case {
    std::string text;
    long long pageCount;
    std::string pages;  // the list joined by ","
    long long beyond;
  } cases[] = {
      {"3;7-9; 12-15", 20, "3,7,8,9,12,13,14,15", 0},
      {"3;7-9; 12-15", 13, "3,7,8,9,12,13", 2},
      {"1-2000000000", 5, "1,2,3,4,5", 1999999995},
      {"2000000000-2000000001", 5, "", 2},
      {"99999999999999999999999", 5, "", 1},
      {"0;0-2;5;5", 4, "1,2", 2},  // page 0 is no page; repeats stay
      {"4-2;x;1-;-3;;2", 9, "2", 0},
      {"1-3", 0, "", 3},
      {"", 10, "", 0},
  };
  // Each page above the count adds one to the result, repeats included: "0;0-2;5;5" of 4 gives
  // pages 1 and 2 and counts 5 twice. A huge range is only counted, 2000000000 - 5 = 1999999995,
  // and a number too long to hold counts as one page. Reversed or malformed parts such as "4-2" or
  // "1-" are skipped without being counted.
  for (const Case& c : cases) {
    TStringList list;
    // An entry from before, to show that the call empties the list first, even when no page is
    // found.
    list.Add("old");
    const long long beyond = ParsePageList(c.text, c.pageCount, list);
    std::string joined;
    for (int i = 0; i < list.Count(); ++i) joined += (i ? "," : "") + list[i];
    EXPECT_EQ(joined, c.pages) << c.text << " of " << c.pageCount;
    EXPECT_EQ(beyond, c.beyond) << c.text << " of " << c.pageCount;
  }
}

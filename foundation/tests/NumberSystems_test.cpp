// The number systems: digit conversions over the whole 32-bit range, Roman numerals both ways,
// number words in Russian and English (from the shipped glossary), letter labels and the ";"-list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/NumberSystems.h"

namespace {

// Each value is written and read back in four bases against fixed texts, so an error shared by
// writer and reader can't cancel itself out.
TEST(NumberSystems, DigitsOfEachBase) {
  struct Case {
    std::int32_t n;
    const char *bin, *oct, *hex, *base36;
  };
  // In base 36, 255 is 7 * 36 + 3, hence "73". The last row is the largest signed 32-bit value.
  const Case cases[] = {
      {0, "0", "0", "0", "0"},
      {1, "1", "1", "1", "1"},
      {10, "1010", "12", "A", "A"},
      {35, "100011", "43", "23", "Z"},
      {255, "11111111", "377", "FF", "73"},
      {2147483647, "1111111111111111111111111111111", "17777777777", "7FFFFFFF", "ZIK0ZJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(IntToBinStr(c.n), c.bin);
    EXPECT_EQ(IntToOctStr(c.n), c.oct);
    EXPECT_EQ(IntToHexStr(c.n), c.hex);
    EXPECT_EQ(IntToBaseStr(36, c.n), c.base36);
    EXPECT_EQ(BinStrToInt(c.bin), c.n);
    EXPECT_EQ(OctStrToInt(c.oct), c.n);
    EXPECT_EQ(HexStrToInt(c.hex), c.n);
    EXPECT_EQ(BaseStrToInt(36, c.base36), c.n);
    // The round trip covers both ends of the accepted bases, 2 and 36; 1 and 37 are refused in the
    // tests below.
    for (int base = 2; base <= 36; ++base) EXPECT_EQ(BaseStrToInt(base, IntToBaseStr(base, c.n)), c.n) << base;
  }
}

// ParseDigits reports success apart from the value, while BaseStrToInt returns 0 both for "0" and
// for a refused text. Code that must tell them apart needs ParseDigits.
TEST(NumberSystems, ReadersTellAnErrorFromATrueZero) {
  struct Case {
    int base;
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // Digits of either case are read and leading zeros are accepted, but a sign, a leading space or
  // an empty text is refused. Hexadecimal 80000000 is 2147483648, one too many for the signed
  // result, so it must fail and not wrap to a negative number.
  const Case cases[] = {
      {2, "0", true, 0},           {2, "102", false, 0},       {10, "", false, 0},
      {16, "ff", true, 255},       {16, "fG", false, 0},       {36, "z", true, 35},
      {8, "8", false, 0},          {10, "2147483647", true, 2147483647},
      {10, "2147483648", false, 0}, {2, "10000000000000000000000000000000", false, 0},
      {16, "80000000", false, 0},  {10, "-5", false, 0},       {10, " 5", false, 0},
      {1, "0", false, 0},          {37, "1", false, 0},        {10, "000123", true, 123},
  };
  for (const Case& c : cases) {
    std::int32_t v = -1;
    EXPECT_EQ(ParseDigits(c.base, c.text, v), c.ok) << c.base << " " << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    // The system's readers answer 0 for every text that is no number of their base.
    EXPECT_EQ(BaseStrToInt(c.base, c.text), c.ok ? c.value : 0) << c.text;
  }
  EXPECT_EQ(BinStrToInt("102"), 0);
  EXPECT_EQ(HexStrToInt("ff"), 255);
  // A base outside 2 to 36 also gives "0", the same text as a true zero.
  EXPECT_EQ(IntToBaseStr(1, 5), "0");
  EXPECT_EQ(IntToBaseStr(37, 5), "0");
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('g'), -1);
  EXPECT_EQ(BaseDigitValue('z'), 35);
  EXPECT_EQ(BaseDigitValue('-'), -1);
  EXPECT_EQ(IntPower(3, 0), 1);
  // 1000 to the sixth is 10^18, which needs a 64-bit result.
  EXPECT_EQ(IntPower(1000, 6), 1000000000000000000LL);
}

TEST(NumberSystems, BinaryAndHexadecimalStrings) {
  struct Case {
    const char *in, *out;
  };
  // Bits are grouped in fours from the right, so "10000" splits into 1 and 0000 and gives "10".
  // Leading zero groups keep their digit ("00000001" gives "01"), and forty ones show that the
  // length isn't bound to 32 bits.
  const Case toHex[] = {{"0", "0"}, {"101", "5"}, {"1111", "F"}, {"10000", "10"}, {"00000001", "01"},
                        {"1111111111111111111111111111111111111111", "FFFFFFFFFF"}, {"12", "0"}, {"", "0"}};
  for (const Case& c : toHex) EXPECT_EQ(BinStrToHexStr(c.in), c.out) << c.in;
  // Each digit becomes exactly four bits, so a true zero is "0000" while a refused or empty text
  // is the single "0".
  const Case toBin[] = {{"5", "0101"}, {"1", "0001"}, {"0", "0000"}, {"aF", "10101111"}, {"G", "0"}, {"", "0"}};
  for (const Case& c : toBin) EXPECT_EQ(HexStrToBinStr(c.in), c.out) << c.in;
  bool error = false;
  EXPECT_EQ(NibbleToHexChar("1010", error), 'A');
  EXPECT_FALSE(error);
  // The character '0' is also the answer for a zero nibble; only the flag marks the failure.
  EXPECT_EQ(NibbleToHexChar("102", error), '0');
  EXPECT_TRUE(error);
}

TEST(NumberSystems, RomanNumeralsBothWays) {
  struct Case {
    std::int32_t n;
    const char* roman;
  };
  // Subtractive pairs are covered at each decimal place: 1994 is M + CM + XC + IV, or 1000 + 900 +
  // 90 + 4.
  const Case cases[] = {{1, "I"},      {4, "IV"},      {9, "IX"},          {14, "XIV"},   {40, "XL"},
                        {90, "XC"},    {400, "CD"},    {900, "CM"},        {1994, "MCMXCIV"},
                        {2024, "MMXXIV"}, {3888, "MMMDCCCLXXXVIII"}, {3999, "MMMCMXCIX"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IntToRoman(c.n), c.roman) << c.n;
    EXPECT_EQ(RomanToInt(c.roman), c.n) << c.roman;
  }
  // Numbers outside 1 to 3999 have no numeral here and give an empty text, which RomanToInt in
  // turn reads as 0.
  EXPECT_EQ(IntToRoman(4000), "");
  EXPECT_EQ(IntToRoman(0), "");
  EXPECT_EQ(RomanToInt(""), 0);
  EXPECT_EQ(RomanToInt("  XIV "), 14);
  EXPECT_EQ(RomanToInt("IIII"), 4);    // read position by position, not checked for form
  EXPECT_EQ(RomanToInt("xiv"), 0);     // upper-case letters only
  EXPECT_TRUE(IsRomanText("MCMXCIV"));
  EXPECT_FALSE(IsRomanText("XIV1"));
  EXPECT_FALSE(IsRomanText("xiv"));
  EXPECT_FALSE(IsRomanText(""));
}

// Loads the shipped glossary before each test, replacing the text of the shared InterfaceGlossary.
// A failed read is fatal in SetUp, so the test body doesn't run against an empty glossary.
class NumberWords : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls", bytes));
    InterfaceGlossary.SetText(bytes);
  }
  // The preset text exposes a call that succeeds without writing its result. EXPECT is used
  // because the ASSERT macros need a function returning void.
  std::string Words(const std::string& digits, const char* lang) {
    std::string words = "<unchanged>";
    std::string message;
    EXPECT_TRUE(NumberToWords(digits, lang, words, message)) << digits << ": " << message;
    return words;
  }
};

TEST_F(NumberWords, RussianWithTheirGroupEndings) {
  struct Case {
    const char *digits, *words;
  };
  // The group's number picks the noun's ending: 1 "тысяча", 2 "тысячи", 5 "тысяч", and 11 takes
  // "тысяч" although it ends in 1. Thousands are feminine ("одна", "две") and millions masculine
  // ("один"), so 1001001 needs both forms of one.
  const Case cases[] = {
      {"0", "ноль"},
      {"7", "семь"},
      {"21", "двадцать один"},
      {"100", "сто"},
      {"115", "сто пятнадцать"},
      {"1000", "одна тысяча"},
      {"2002", "две тысячи два"},
      {"5000", "пять тысяч"},
      {"11000", "одиннадцать тысяч"},
      {"200000", "двести тысяч"},
      {"1000000", "один миллион"},
      {"3000000", "три миллиона"},
      {"5000000", "пять миллионов"},
      {"12000000", "двенадцать миллионов"},
      {"1001001", "один миллион одна тысяча один"},
      {"2147483647", "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот сорок семь"},
      {"007", "семь"},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.digits, "Ru"), c.words) << c.digits;
}

TEST_F(NumberWords, EnglishFromTheGlossary) {
  struct Case {
    const char *digits, *words;
  };
  // "and" stands before twenty-one and five but not before fifteen, and not after the thousands in
  // 2002. The same rule works inside a group, as 105000 shows.
  const Case cases[] = {
      {"0", "zero"},
      {"21", "twenty-one"},
      {"5", "five"},
      {"115", "one hundred fifteen"},
      {"121", "one hundred and twenty-one"},
      {"1000", "one thousand"},
      {"21000", "twenty-one thousand"},
      {"105000", "one hundred and five thousand"},
      {"2002", "two thousand two"},
      {"3000000", "three million"},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.digits, "En"), c.words) << c.digits;
}

TEST_F(NumberWords, RefusedAboveTheIntegerRangeAndForNonDigits) {
  struct Case {
    const char* digits;
    const char* message;
  };
  // The second number exceeds 64 bits too, so the size check mustn't depend on a wider integer
  // holding the value.
  const Case cases[] = {{"2147483648", "Число слишком большое"},
                        {"9999999999999999999999", "Число слишком большое"},
                        {"12a", "Число задано неверно"},
                        {"-1", "Число задано неверно"}};
  for (const Case& c : cases) {
    std::string words = "before", message;
    EXPECT_FALSE(NumberToWords(c.digits, "Ru", words, message)) << c.digits;
    EXPECT_EQ(words, "before");
    EXPECT_EQ(message, c.message);
  }
  std::string words = "before", message;
  // An empty text counts as success but writes nothing, so the caller's earlier words remain.
  EXPECT_TRUE(NumberToWords("", "Ru", words, message));
  EXPECT_EQ(words, "before");
  InterfaceLang = "EN";
  // 4294967296 is 2^32, which would wrap to 0 in 32 bits and pass for "zero".
  EXPECT_FALSE(NumberToWords("4294967296", "En", words, message));
  EXPECT_EQ(message, "The number is too large");
}

TEST(NumberSystems, LetterLabels) {
  struct Case {
    std::int32_t n;
    const char *latin, *cyrillic;
  };
  // Labels count in base 26 without a zero digit: 27 is 1 * 26 + 1, "aa"; 702 is 26 * 26 + 26,
  // "zz"; 703 needs a third letter. The Cyrillic row also has 26 letters, seven fewer than the
  // alphabet: the tenth is "к", so two letters before it are left out.
  const Case cases[] = {{1, "a", "а"},    {26, "z", "я"},    {27, "aa", "аа"},   {52, "az", "ая"},
                        {53, "ba", "ба"}, {78, "bz", "бя"},  {677, "za", "яа"},  {702, "zz", "яя"},
                        {703, "aaa", "ааа"}, {10, "j", "к"}, {24, "x", "э"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IntToLatinLabel(c.n), c.latin) << c.n;
    EXPECT_EQ(IntToCyrillicLabel(c.n), c.cyrillic) << c.n;
  }
  EXPECT_EQ(IntToLatinLabel(0), "");
  EXPECT_EQ(IntToCyrillicLabel(-3), "");
}

TEST(NumberSystems, SemicolonLists) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> items;
  };
  // Splitting trims spaces and keeps empty items, so an empty text is one empty item. Letters such
  // as "FF" pass, which leaves the check against a base to the caller; a point, a minus or a
  // Cyrillic letter refuses the list.
  const Case cases[] = {
      {"255;16", true, {"255", "16"}},
      {"12; 13 ", true, {"12", "13"}},
      {"FF", true, {"FF"}},
      {"1;;2", true, {"1", "", "2"}},
      {"", true, {""}},
      {"1.5", false, {}},
      {"12;-3", false, {}},
      {"1;ж", false, {}},
  };
  for (const Case& c : cases) {
    // A refused list must leave the vector empty, not holding "old" or the items split before the
    // bad one, unlike NumberToWords, which keeps its output.
    std::vector<std::string> items = {"old"};
    EXPECT_EQ(SplitSemicolonList(c.text, items), c.ok) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
  }
}

}  // namespace

// The number page's rows as data: each row converts a ";"-list item by item, refuses a bad item
// with the row's message and leaves its output alone then.
#include <gtest/gtest.h>

#include <string>

#include "foundation/NumberRows.h"

namespace {

// A success has to fill the output and empty the message, whatever both held before the call.
TEST(NumberPage, TwelveRowsConvertTheirLists) {
  struct Case {
    int row;
    const char* input;
    // Decides the result only in rows 9 and 10: 35 in base 36 is "Z", and "777" read in base 8 is
    // 511. The other rows carry 2 as a filler, and row 5 still gives "FF" for 255.
    int base;
    const char* output;
  };
  // A space after the separator is dropped, so "12; 13" gives "C;D". Row 7 writes four bits for
  // each hexadecimal digit, zero included, hence "0101;0000".
  const Case cases[] = {
      {1, "0", 2, "0"},  // a true zero converts
      {1, "10;255", 2, "1010;11111111"},
      {2, "1010;0", 2, "10;0"},
      {3, "8;0", 2, "10;0"},
      {4, "777", 2, "511"},
      {5, "255;16", 2, "FF;10"},
      {5, "12; 13", 2, "C;D"},
      {6, "ff;7FFFFFFF", 2, "255;2147483647"},
      {7, "5;0", 2, "0101;0000"},
      {8, "101;0", 2, "5;0"},
      {9, "35", 36, "Z"},
      {9, "0", 16, "0"},
      {10, "z;10", 36, "35;36"},
      {10, "777", 8, "511"},
      {11, "1994;1;3999", 2, "MCMXCIV;I;MMMCMXCIX"},
      {12, "MCMXCIV;XIV", 2, "1994;14"},
  };
  for (const Case& c : cases) {
    std::string out = "old", message = "old";
    EXPECT_TRUE(ConvertNumberList(c.row, c.input, c.base, out, message)) << c.row << " " << c.input << ": " << message;
    EXPECT_EQ(out, c.output) << c.row << " " << c.input;
    EXPECT_EQ(message, "");
  }
}

// One bad item refuses the whole list: in "5;4000" the 5 is in range, yet the output stays "kept".
TEST(NumberPage, BadItemsAreRefusedAndTheOutputKept) {
  struct Case {
    int row;
    const char* input;
    int base;
    const char* message;
  };
  // Only a wholly empty input has the "не задана" message; an empty item inside a list or after a
  // trailing ";" counts as a malformed constant. 2147483648 is one above the largest signed 32-bit
  // value, and row 11 reports its own range instead.
  const Case cases[] = {
      {1, "", 2, "Dec2Bin: не задана входная константа"},
      {2, "102", 2, "Bin2Dec: ошибка в задании входной константы"},
      {5, "1.5", 2, "Dec2Hex: ошибка в задании входной константы"},
      {1, "12A", 2, "Dec2Bin: ошибка в задании входной константы"},
      {1, "2147483648", 2, "Dec2Bin: ошибка в задании входной константы"},
      {2, "11111111111111111111111111111111", 2, "Bin2Dec: ошибка в задании входной константы"},
      {4, "8", 2, "Oct2Dec: ошибка в задании входной константы"},
      {6, "FG", 2, "Hex2Dec: ошибка в задании входной константы"},
      {7, "G", 2, "Hex2Bin: ошибка в задании входной константы"},
      {8, "2", 2, "Bin2Hex: ошибка в задании входной константы"},
      {10, "9", 8, "BaseN2Dec: ошибка в задании входной константы"},
      {11, "4000", 2, "Arab2Rim: входная константа вне числового диапазона [1 - 3999]"},
      {11, "0", 2, "Arab2Rim: входная константа вне числового диапазона [1 - 3999]"},
      {11, "5;4000", 2, "Arab2Rim: входная константа вне числового диапазона [1 - 3999]"},
      {12, "xiv", 2, "Rim2Arab: ошибка в задании входной константы"},
      {12, "X1", 2, "Rim2Arab: ошибка в задании входной константы"},
      {5, "1;;2", 2, "Dec2Hex: ошибка в задании входной константы"},
      {5, "7;", 2, "Dec2Hex: ошибка в задании входной константы"},
  };
  for (const Case& c : cases) {
    std::string out = "kept", message;
    EXPECT_FALSE(ConvertNumberList(c.row, c.input, c.base, out, message)) << c.row << " " << c.input;
    EXPECT_EQ(out, "kept") << c.input;
    EXPECT_EQ(message, c.message) << c.input;
  }
}

}  // namespace

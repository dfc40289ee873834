#pragma once
// The twelve conversion rows of the number-system page "Перевод" and the conversion of a
// ";"-list in one row: the per-item rule that the page's buttons and the number block function
// share. The page itself (its texts and step-back history) lives with the page block.
#include <array>
#include <string>

constexpr int NumberRowCount = 12;

// One conversion row: its name (the label text, also the head of its messages) and the bases its
// two small fields show ("" where the row has a base spin box instead).
struct TNumberRow {
  const char* Name;
  const char* InputBase;
  const char* OutputBase;
  const char* Hint;  // the digits the row works with (or the Roman range), the label's hint
};
// Rows 1..12 at indexes 0..11: Dec2Bin, Bin2Dec, Dec2Oct, Oct2Dec, Dec2Hex, Hex2Dec, Hex2Bin,
// Bin2Hex, Dec2BaseN, BaseN2Dec, Arab2Rim, Rim2Arab.
extern const std::array<TNumberRow, NumberRowCount> NumberRows;

// Converts every item of the ";"-list input with the conversion of row (1..12), joining the
// results with ";". base is the base of row 9's output or row 10's input (2..36), unused
// elsewhere. Every item must be a number written with the digits of its input: a decimal 0 to
// 2147483647, binary, octal, hexadecimal or base-N digits whose value fits that range, or a Roman
// numeral; Arab2Rim takes 1 to 3999. True: output holds the result. False: output unchanged and
// message holds the status text (row name + the translated phrase).
[[nodiscard]] bool ConvertNumberList(int row, const std::string& input, int base, std::string& output,
                                     std::string& message);

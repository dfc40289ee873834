#pragma once
// The number-system page "Перевод" as data: its twelve conversion rows, the conversion of a
// ";"-list in one row, and the step-back history of the page's texts. The page-block window
// shows it; the number block function converts through ConvertNumberList without a window.
#include <array>
#include <string>
#include <vector>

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

// The page's texts: the pattern, then the twelve input constants, then the twelve outputs.
using TNumberState = std::array<std::string, 1 + 2 * NumberRowCount>;

// The step-back history of the page (each double-click copy saves the page first).
class TNumberHistory {
 public:
  // Appends a state after the current entry (entries beyond it are overwritten).
  void Save(const TNumberState& state);
  // The last saved state, taken back; false (state untouched) when there is none.
  bool Restore(TNumberState& state);
  // Drops every entry.
  void Clear() { index_ = -1; }
  bool CanRestore() const { return index_ >= 0; }
  int Index() const { return index_; }

 private:
  std::vector<TNumberState> entries_;
  int index_ = -1;
};

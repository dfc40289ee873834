/*
 * Converts a semicolon-separated list of numbers from one notation to another, the conversion
 * being chosen by a row number counted from 1. The list is split first, then each item goes
 * through the switch for its row, and the results are joined again with semicolons. The first bad
 * item ends the work, so a list is converted whole or not at all.
 */
#include "foundation/NumberRows.h"

#include <cstdint>
#include <vector>

#include "foundation/NumberSystems.h"
#include "foundation/Translate.h"

// The order is fixed: row N is element N - 1 here and case N in ConvertItem, so a row moved or
// inserted must be moved in both.
const std::array<TNumberRow, NumberRowCount> NumberRows = {{
    {"Dec2Bin", "10", "2", "01"},
    {"Bin2Dec", "2", "10", "01"},
    {"Dec2Oct", "10", "8", "01234567"},
    {"Oct2Dec", "8", "10", "01234567"},
    {"Dec2Hex", "10", "16", "0123456789ABCDEF"},
    {"Hex2Dec", "16", "10", "0123456789ABCDEF"},
    {"Hex2Bin", "16", "2", "0123456789ABCDEF"},
    {"Bin2Hex", "2", "16", "01"},
    {"Dec2BaseN", "10", "", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"BaseN2Dec", "", "10", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Arab2Rim", "10", "X", "1 - 3999"},
    {"Rim2Arab", "X", "10", "1 - 3999"},
}};

namespace {

// OutOfRange is kept apart from BadItem because it gets its own message, naming the limits 1 -
// 3999.
enum class Outcome { Ok, BadItem, OutOfRange };

// One item of a row; the item is not empty and holds only Latin letters and digits.
Outcome ConvertItem(int row, const std::string& item, int base, std::string& result) {
  std::int32_t n = 0;
  auto read = [&](int b) { return ParseDigits(b, item, n); };
  switch (row) {
    case 1: if (!read(10)) return Outcome::BadItem; result = IntToBinStr(n); break;
    case 2: if (!read(2)) return Outcome::BadItem; result = std::to_string(n); break;
    case 3: if (!read(10)) return Outcome::BadItem; result = IntToOctStr(n); break;
    case 4: if (!read(8)) return Outcome::BadItem; result = std::to_string(n); break;
    case 5: if (!read(10)) return Outcome::BadItem; result = IntToHexStr(n); break;
    case 6: if (!read(16)) return Outcome::BadItem; result = std::to_string(n); break;
    // The parsed number serves only as a check here and in row 8; the result is made from the
    // item's text.
    case 7: if (!read(16)) return Outcome::BadItem; result = HexStrToBinStr(item); break;
    case 8: if (!read(2)) return Outcome::BadItem; result = BinStrToHexStr(item); break;
    case 9: if (!read(10)) return Outcome::BadItem; result = IntToBaseStr(base, n); break;
    case 10: if (!read(base)) return Outcome::BadItem; result = std::to_string(n); break;
    case 11:
      if (!read(10)) return Outcome::BadItem;
      if (n < 1 || n > 3999) return Outcome::OutOfRange;
      result = IntToRoman(n);
      break;
    case 12:
      if (!IsRomanText(item)) return Outcome::BadItem;
      result = std::to_string(RomanToInt(item));
      break;
    default: return Outcome::BadItem;
  }
  return Outcome::Ok;
}

}  // namespace

// On failure output keeps its former value; a row outside the table also leaves message untouched.
// Row 2 with "101;11" gives "5;3".
bool ConvertNumberList(int row, const std::string& input, int base, std::string& output, std::string& message) {
  if (row < 1 || row > NumberRowCount) return false;
  const std::string name = NumberRows[static_cast<size_t>(row - 1)].Name;
  if (input.empty()) {
    message = name + TranslateStr(": не задана входная константа");
    return false;
  }
  std::vector<std::string> items;
  const std::string bad = name + TranslateStr(": ошибка в задании входной константы");
  if (!SplitSemicolonList(input, items)) {
    message = bad;
    return false;
  }
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) {
    std::string result;
    // An empty item is refused here, since ConvertItem expects at least one character.
    const Outcome o = items[i].empty() ? Outcome::BadItem : ConvertItem(row, items[i], base, result);
    if (o == Outcome::OutOfRange) {
      message = name + TranslateStr(": входная константа вне числового диапазона [1 - 3999]");
      return false;
    }
    if (o != Outcome::Ok) {
      message = bad;
      return false;
    }
    joined += (i ? ";" : "") + result;
  }
  output = joined;
  message.clear();
  return true;
}

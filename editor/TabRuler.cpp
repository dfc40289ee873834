// The tab stops of the ruler (see TabRuler.h).
#include "editor/TabRuler.h"

#include <algorithm>

namespace {

// The stop's column, -1 for an item that is no number.
int StopColumn(const std::string& item) {
  // At most nine digits, so std::stoi cannot overflow a 32-bit int; a sign or a blank also makes
  // the item no number.
  if (item.empty() || item.size() > 9 || !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(item);
}

}  // namespace

bool IsTabStop(const std::vector<std::string>& stops, int column) {
  return std::any_of(stops.begin(), stops.end(), [&](const std::string& s) { return StopColumn(s) == column; });
}

void ToggleTabStop(std::vector<std::string>& stops, int column) {
  // Returns right after the erase, which invalidates the iterator.
  for (auto it = stops.begin(); it != stops.end(); ++it) {
    if (StopColumn(*it) == column) {
      stops.erase(it);
      return;
    }
  }
  // An item that is no number counts as -1, so a column from 0 up passes over it: 8 put into {"4",
  // "x", "12"} lands before "12".
  auto at = std::find_if(stops.begin(), stops.end(), [&](const std::string& s) { return StopColumn(s) > column; });
  stops.insert(at, std::to_string(column));
}

int TabRulerArrow(int column, bool right, int lastColumn) {
  return right ? std::min(column + 1, lastColumn) : std::max(0, column - 1);
}

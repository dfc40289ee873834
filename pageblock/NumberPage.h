#pragma once
// The number-system page "Перевод" as data: the step-back history of the page's texts. Its
// conversion rows and their per-item rule (foundation/NumberRows.h) are shared with the number
// block function, which converts without the window.
#include <array>
#include <string>
#include <vector>

#include "foundation/NumberRows.h"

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

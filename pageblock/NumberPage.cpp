/*
 * Keeps page states as a stack: index_ marks the top, and stepping back leaves old entries for
 * Save to overwrite.
 */
#include "pageblock/NumberPage.h"

void TNumberHistory::Save(const TNumberState& state) {
  ++index_;
  if (static_cast<size_t>(index_) >= entries_.size()) entries_.resize(static_cast<size_t>(index_) + 1);
  entries_[static_cast<size_t>(index_)] = state;
}

bool TNumberHistory::Restore(TNumberState& state) {
  if (index_ < 0) return false;
  state = entries_[static_cast<size_t>(index_)];
  --index_;
  return true;
}

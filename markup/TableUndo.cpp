/*
 * Keeps the steps in a list with done_ as the cursor: those before it can be undone, those from it
 * on redone. bytes_ runs parallel to steps_ and must change with it. Undo and redo move the cursor
 * and return a pointer into steps_, valid until the history is next added to or cleared.
 */
#include "markup/TableUndo.h"

#include <numeric>

namespace {

size_t TextBytes(const TTableStep& step) {
  size_t n = 0;
  for (const TTableChange& c : step.Changes) n += sizeof c + c.TextBefore.capacity() + c.TextAfter.capacity();
  return n;
}

}  // namespace

bool TTableChange::Unchanged() const { return TextBefore == TextAfter && NumberBefore == NumberAfter; }

void TTableUndoHistory::Add(TTableStep step) {
  if (step.Changes.empty()) return;
  // A new step discards everything that could be redone.
  steps_.resize(done_);
  bytes_.resize(done_);
  // joinOpen_ is false after an undo, a redo or Clear, so the next joinable step starts afresh.
  const bool join = step.Joinable && joinOpen_;
  joinOpen_ = step.Joinable;
  if (join && step.Changes.size() == 1 && !steps_.empty()) {
    TTableStep& last = steps_.back();
    if (last.Joinable && last.Changes.size() == 1 && last.Changes[0].Item == step.Changes[0].Item) {
      TTableChange& change = last.Changes[0];
      change.TextAfter = std::move(step.Changes[0].TextAfter);
      change.NumberAfter = step.Changes[0].NumberAfter;
      // A to B joined with B to A leaves nothing to undo.
      if (change.Unchanged()) {
        steps_.pop_back();
        bytes_.pop_back();
      } else {
        bytes_.back() = TextBytes(last);
      }
      done_ = steps_.size();
      return;
    }
  }
  bytes_.push_back(TextBytes(step));
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  Trim();
}

void TTableUndoHistory::Trim() {
  size_t total = std::accumulate(bytes_.begin(), bytes_.end(), size_t{0});
  size_t drop = 0;
  // Drops the oldest steps first, and keeps the newest even when it alone exceeds TextBudget.
  while (steps_.size() - drop > 1 &&
         (steps_.size() - drop > static_cast<size_t>(StepLimit) || total > TextBudget)) {
    total -= bytes_[drop];
    ++drop;
  }
  if (drop == 0) return;
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(drop));
  done_ -= drop;
}

const TTableStep* TTableUndoHistory::TakeUndo() {
  joinOpen_ = false;
  if (done_ == 0) return nullptr;
  return &steps_[--done_];
}

const TTableStep* TTableUndoHistory::TakeRedo() {
  joinOpen_ = false;
  if (done_ >= steps_.size()) return nullptr;
  return &steps_[done_++];
}

void TTableUndoHistory::Clear() {
  steps_.clear();
  bytes_.clear();
  done_ = 0;
  joinOpen_ = false;
}

#include "foundation/StartState.h"

#include <vector>

namespace {

struct TCells {
  std::function<void()> Capture, Restore;
};

// Made on first use: the cells of other files are named during their static initialisation.
std::vector<TCells>& Kept() {
  static std::vector<TCells> kept;
  return kept;
}

bool g_captured = false;

}  // namespace

void AddStartState(std::function<void()> capture, std::function<void()> restore) {
  Kept().push_back({std::move(capture), std::move(restore)});
}

void RestoreStartState() {
  for (const TCells& cells : Kept()) {
    if (!g_captured && cells.Capture) cells.Capture();
    else if (g_captured && cells.Restore) cells.Restore();
  }
  g_captured = true;
}

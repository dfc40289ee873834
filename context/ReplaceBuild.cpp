#include "context/ReplaceBuild.h"

#include <algorithm>

int WorkingPos(const TReplaceBuild& build, int p) {
  int shift = 0;
  for (const TBuildEdit& e : build.Edits)
    if (e.to < p) shift += e.delta;
  return p + shift;
}

void WorkingSpan(const TReplaceBuild& build, int from, int to, int& workFrom, int& workTo) {
  workFrom = WorkingPos(build, from);
  // The end moves with every edit up to it, but not with an insertion right after it.
  int shift = 0;
  for (const TBuildEdit& e : build.Edits)
    if (e.to < to || (e.to == to && e.from <= to)) shift += e.delta;
  workTo = to + shift;
}

void NoteBuildEdit(TReplaceBuild& build, int from, int to, int newLength) {
  auto& edits = build.Edits;
  // Edits inside the span are part of its new length now; insertions at its edges stay.
  edits.erase(std::remove_if(edits.begin(), edits.end(),
                             [&](const TBuildEdit& e) {
                               return e.from >= from && e.from <= to && e.to >= from && e.to <= to;
                             }),
              edits.end());
  edits.push_back({from, to, newLength - (to - from + 1)});
  build.Shift = static_cast<int>(build.WorkText.size()) - static_cast<int>(build.InputLine.size());
}

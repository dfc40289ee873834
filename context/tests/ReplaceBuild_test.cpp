#include <gtest/gtest.h>

#include "context/ReplaceBuild.h"

namespace {

// Replaces input span from..to of the build's working text by text, as a placement does.
void Write(TReplaceBuild& b, int from, int to, const std::string& text) {
  int wf = 0, wt = 0;
  WorkingSpan(b, from, to, wf, wt);
  b.WorkText.replace(static_cast<size_t>(wf - 1), static_cast<size_t>(wt - wf + 1), text);
  NoteBuildEdit(b, from, to, static_cast<int>(text.size()));
}

void Insert(TReplaceBuild& b, int before, const std::string& text) {
  const int at = WorkingPos(b, before);
  b.WorkText.insert(static_cast<size_t>(at - 1), text);
  NoteBuildEdit(b, before, before - 1, static_cast<int>(text.size()));
}

}  // namespace

TEST(ReplaceBuild, SpansAreFoundAgainInAnyOrder) {
  TReplaceBuild b;
  b.InputLine = b.WorkText = "abc 12 xyz";
  Write(b, 5, 6, "X");  // the later group first
  Write(b, 1, 3, "long");
  EXPECT_EQ(b.WorkText, "long X xyz");
  Write(b, 1, 3, "s");  // the same group again, at its new size
  EXPECT_EQ(b.WorkText, "s X xyz");
  Write(b, 5, 6, "");
  EXPECT_EQ(b.WorkText, "s  xyz");
  EXPECT_EQ(b.Shift, -4);
  Insert(b, 8, "\r\n");  // a line break in front of "xyz"
  int wf = 0, wt = 0;
  WorkingSpan(b, 8, 10, wf, wt);
  EXPECT_EQ(b.WorkText.substr(static_cast<size_t>(wf - 1), static_cast<size_t>(wt - wf + 1)), "xyz");
  WorkingSpan(b, 5, 6, wf, wt);  // the group before the break does not take it in
  EXPECT_EQ(wt, wf - 1);
}

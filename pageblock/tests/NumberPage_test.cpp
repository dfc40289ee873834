// The number page's step-back history.
#include <gtest/gtest.h>

#include <string>

#include "pageblock/NumberPage.h"

namespace {

TEST(NumberPage, HistoryStepsBackInReverseOrder) {
  TNumberHistory h;
  TNumberState s{};
  EXPECT_FALSE(h.Restore(s));
  TNumberState a{}, b{};
  a[0] = "pattern a";
  a[1] = "in1";
  b[0] = "pattern b";
  b[24] = "out12";
  h.Save(a);
  h.Save(b);
  EXPECT_TRUE(h.CanRestore());
  ASSERT_TRUE(h.Restore(s));
  EXPECT_EQ(s, b);
  ASSERT_TRUE(h.Restore(s));
  EXPECT_EQ(s, a);
  EXPECT_FALSE(h.CanRestore());
  EXPECT_FALSE(h.Restore(s));
  EXPECT_EQ(s, a);
  // After a step back, a new save takes the place of the later entry.
  h.Save(b);
  h.Save(a);
  h.Restore(s);
  h.Save(b);
  ASSERT_TRUE(h.Restore(s));
  EXPECT_EQ(s, b);
  h.Clear();
  EXPECT_FALSE(h.Restore(s));
}

}  // namespace

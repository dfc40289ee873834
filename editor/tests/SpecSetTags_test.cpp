// The tag items of the editor's menu "Спецнабор": every tag number once, in menu order, with the
// texts the typesetter reads.
#include <gtest/gtest.h>

#include <set>

#include "editor/SpecSetTags.h"
#include "foundation/Fields.h"

TEST(SpecSetTags, EveryTagNumberOnceAndTheTemplatesCompleteAndEmpty) {
  const std::vector<SpecSetTagItem>& items = SpecSetTagItems();
  ASSERT_EQ(items.size(), 34u);
  std::set<int> numbers;
  for (const SpecSetTagItem& item : items) {
    SCOPED_TRACE(item.Caption);
    EXPECT_TRUE(numbers.insert(item.Tag).second);
    // Each caption begins with the tag it inserts (the table and picture items ask for a file).
    const std::string caption = item.Caption;
    const std::string text = item.Text;
    if (item.Tag == 11 || item.Tag == 12) EXPECT_TRUE(text.empty());
    else EXPECT_EQ(caption.substr(0, 3), text.substr(0, 3));
  }
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 34);
  // The list template: eleven attributes, every one empty except the type, which is 1.
  const std::string list = SpecSetTagText(7);
  ASSERT_EQ(list.substr(0, 4), "[l](");
  ASSERT_EQ(list.back(), ')');
  const std::string inner = list.substr(4, list.size() - 5);
  EXPECT_EQ(CountFields(inner, " "), 11);
  for (int i = 1; i <= 11; ++i) {
    const std::string field = GetField(inner, " ", i);
    EXPECT_EQ(field.substr(field.find('=') + 1), i == 1 ? "\"1\"" : "\"\"") << field;
  }
  EXPECT_EQ(SpecSetTagText(29).substr(0, 15), "[o](fgtype=\"0\" ");
  EXPECT_EQ(SpecSetTagText(33), "[r](bmark:...,\"...\")");
  EXPECT_EQ(SpecSetTagText(11), "");
  EXPECT_EQ(SpecSetTagText(35), "");
}

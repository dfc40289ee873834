// The thesaurus over the project's small MyThes files of tests/data/lingua (UTF-8, the Russian
// one with a byte-order mark as Debian ships it): synonyms of every meaning sorted and once
// each, antonyms by the Russian meaning mark and the English entry mark, and the capital of the
// current word carried to a variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/Thesaurus.h"
#include "foundation/DesktopAdapters.h"

namespace {

using Words = std::vector<std::string>;

class ThesaurusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_ = ThesaurusFolders;
    ThesaurusFolders = {std::string(KORVIX_TEST_DATA) + "/lingua/"};
  }
  void TearDown() override { ThesaurusFolders = folders_; }
  std::vector<std::string> folders_;
};

}  // namespace

TEST_F(ThesaurusFixture, VariantsOfAWord) {
  struct Case {
    int language;
    const char* word;
    bool found;
    Words synonyms, antonyms;
  };
  const std::vector<Case> cases = {
      // "крупный" stands under two meanings and is listed once; "(антоним)" meanings give the antonyms.
      {0, "большой", true, {"великий", "значительный", "крупный", "огромный"}, {"маленький", "малый"}},
      // Looked up in lower case; "ё" sorts after "е".
      {0, "Ерунда", true, {"вздор", "ересь", "ёрничество", "чепуха"}, {}},
      // English antonyms are the entries marked "(antonym)", other marks are dropped.
      {1, "good", true, {"fine", "goodness", "nice"}, {"bad", "evil"}},
      {0, "дом", false, {}, {}},
      {1, "", false, {}, {}},
  };
  for (const Case& c : cases) {
    TThesaurus* thes = ThesaurusFor(c.language);
    ASSERT_NE(thes, nullptr);
    const TThesaurusVariants v = thes->Lookup(c.word);
    EXPECT_EQ(v.Found, c.found) << c.word;
    EXPECT_EQ(v.Synonyms, c.synonyms) << c.word;
    EXPECT_EQ(v.Antonyms, c.antonyms) << c.word;
  }
  // A language whose thesaurus is not there.
  EXPECT_EQ(ThesaurusFor(2), nullptr);
  EXPECT_EQ(ThesaurusFor(6), nullptr);
}

TEST(ThesaurusVariant, TheCapitalOfTheCurrentWordIsCarried) {
  struct Case {
    const char* variant;
    const char* word;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"огромный", "Большой", "Огромный"}, {"огромный", "большой", "огромный"}, {"ёлка", "Ель", "Ёлка"},
      {"large", "Big", "Large"},           {"large", "", "large"},             {"large", "1big", "large"},
  };
  for (const Case& c : cases) EXPECT_EQ(VariantLikeWord(c.variant, c.word), c.shown) << c.variant << " " << c.word;
}

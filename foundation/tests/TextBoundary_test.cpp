#include <gtest/gtest.h>

#include "foundation/NameForMessage.h"
#include "foundation/TextBoundary.h"

TEST(TextBoundary, EveryByteRoundTripsThroughQString) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  QString q = ToQt(all);
  ASSERT_EQ(q.size(), 255);
  EXPECT_EQ(FromQt(q), all);
  EXPECT_EQ(q.at(0xC0 - 1), QChar(0x0410));  // А
  EXPECT_EQ(q.at(0xA8 - 1), QChar(0x0401));  // Ё
  EXPECT_EQ(q.at(0xB9 - 1), QChar(0x2116));  // №
}

TEST(TextBoundary, CharactersOutsideTheCodePageAreReported) {
  QString s = QStringLiteral("ab\u4e2d");
  EXPECT_FALSE(FitsCp1251(s));
  EXPECT_EQ(FromQt(s), "ab?");
  std::string out;
  EXPECT_FALSE(FromFsPath(std::filesystem::path("/tmp/\xe4\xb8\xad.txt"), out));
  EXPECT_TRUE(FromFsPath(ToFsPath("/tmp/Файл.txt"), out));
  EXPECT_EQ(out, "/tmp/Файл.txt");
  EXPECT_EQ(ToFsPath("Я").string(), "\xd0\xaf");
}

// A file-system name as a message names it: what Windows-1251 holds as itself, other characters
// by their Unicode numbers, bytes that are no UTF-8 by their values.
TEST(TextBoundary, NamesForMessagesKeepEveryCharacterVisible) {
  const struct {
    const char* utf8;
    std::string shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb \xe2\x84\x96" "1", "Файл №1"},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", "<U+65E5><U+672C>.txt"},
      {"snow\xe2\x98\x83", "snow<U+2603>"},
      {"\xf0\x9f\x98\x80!", "<U+1F600>!"},
      {"a\xff" "b", "a<xFF>b"},
      {"\xc0\xaf", "<xC0><xAF>"},              // an overlong "/"
      {"\xed\xa0\x80", "<xED><xA0><x80>"},     // a surrogate
      {"\xe6\x97", "<xE6><x97>"},              // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(NameForMessage(c.utf8), c.shown) << c.utf8;
}

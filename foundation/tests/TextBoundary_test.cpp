#include <gtest/gtest.h>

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

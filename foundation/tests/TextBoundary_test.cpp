#include <gtest/gtest.h>

#include "foundation/CodeTables.h"
#include "foundation/NameForMessage.h"
#include "foundation/TextBoundary.h"
#include "foundation/tests/ToolOutput.h"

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

// A KOI8-R or 866 text held through the stored tables shows, byte for byte, the characters iconv
// reads in the file, and comes back from them as it was; a character the code page
// lacks comes back as "?" and is counted.
TEST(TextBoundary, AKoiOrDosTextGoesToItsCharactersAndBack) {
  std::string stored;
  for (int c = 0; c < 256; ++c) stored.push_back(static_cast<char>(c));
  const struct {
    CyrPage page;
    const char* codec;
    const TCodeTable& toFile;
  } pages[] = {{CyrPage::Koi, "KOI8-R", TabWinKoiStored}, {CyrPage::Dos, "CP866", TabWinDosStored}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.codec);
    const QString chars = StoredTextToQt(stored, p.page);
    EXPECT_EQ(chars.toStdString(), Iconv(RecodeByTable(stored, p.toFile), p.codec, "UTF-8"));
    TLostChars lost;
    EXPECT_EQ(StoredTextFromQt(chars, p.page, &lost), stored);
    EXPECT_EQ(lost.Count, 0);
    EXPECT_EQ(StoredTextFromQt(QStringLiteral("a\u00AB\u4e2d"), p.page, &lost), "a??");
    EXPECT_EQ(lost.Count, 2);
  }
}

// Characters as a literal search context: the special characters escaped, the ones Windows-1251
// lacks by their numbers, up to the first CR.
TEST(TextBoundary, CharactersAsALiteralSearchContext) {
  const struct {
    QString chars;
    const char* context;
  } cases[] = {
      {QStringLiteral("a-b [c]"), "a@-b @[c@]"},
      {QStringLiteral("\u00AB\u2500\u00BB \u2116"), "«\\u2500» №"},
      {QStringLiteral("\u250Cx\r\ny"), "\\u250Cx"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeContextCharsOf(c.chars), c.context) << c.context;
}

// A file-system name as a message names it: in Windows-1251 (protocols) what the code page holds
// as itself, other characters by their Unicode numbers; in a box (UTF-8) every character as
// itself; bytes that are no UTF-8 by their values in both.
TEST(TextBoundary, NamesForMessagesKeepEveryCharacterVisible) {
  const struct {
    const char* utf8;
    std::string shown;
    const char* box;  // UTF-8
  } cases[] = {
      {"plain.txt", "plain.txt", "plain.txt"},
      {"\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb \xe2\x84\x96" "1", "Файл №1",
       "\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb \xe2\x84\x96" "1"},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", "<U+65E5><U+672C>.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"},
      {"snow\xe2\x98\x83", "snow<U+2603>", "snow\xe2\x98\x83"},
      {"\xf0\x9f\x98\x80!", "<U+1F600>!", "\xf0\x9f\x98\x80!"},
      {"a\xff" "b", "a<xFF>b", "a<xFF>b"},
      {"\xc0\xaf", "<xC0><xAF>", "<xC0><xAF>"},                     // an overlong "/"
      {"\xed\xa0\x80", "<xED><xA0><x80>", "<xED><xA0><x80>"},       // a surrogate
      {"\xe6\x97", "<xE6><x97>", "<xE6><x97>"},                     // cut short
      {"\xe6\x97\xa5\xff", "<U+65E5><xFF>", "\xe6\x97\xa5<xFF>"},  // both in one name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameForMessage(c.utf8), c.shown) << c.utf8;
    EXPECT_EQ(NameForShowing(c.utf8), c.box) << c.utf8;
    // The box's text written for a protocol is the protocol's own text.
    EXPECT_EQ(NameForMessage(NameForShowing(c.utf8)), c.shown) << c.utf8;
  }
}

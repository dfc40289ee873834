// The editor's spelling service on the system's Hunspell dictionaries: the words a line gives,
// the check of words, and the protocol of a whole file written anew or appended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/SpellService.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

std::string Fixture(const char* name) { return std::string(KORVIX_TEST_DATA) + "/" + name; }

Lines ProtocolLines(const TStringList& protocol) {
  Lines l;
  for (int i = 0; i < protocol.Count(); ++i) l.push_back(protocol[i]);
  return l;
}

class SpellService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!IsWordInstalled(WordCapability::Spelling))
      GTEST_SKIP() << "the ru_RU and en_US dictionaries are not installed";
    SetProtocolTimeForTests("01.02.2024", "10:20:30");
  }
  void TearDown() override { SetProtocolTimeForTests("", ""); }
};

}  // namespace

TEST(SpellWords, TheWordsOfALineByLanguage) {
  struct Case {
    const char* line;
    int language;
    Lines words;
  };
  const std::vector<Case> cases = {
      {"  Мы купили кифир, (сыр)  и масло! ", SpellRussian, {"Мы", "купили", "кифир", "сыр", "и", "масло"}},
      // Words without a Cyrillic letter are passed over in Russian, Ё and ё alone do not count.
      {"дом house 42 ёё д'Артаньян", SpellRussian, {"дом", "д", "Артаньян"}},
      {"The (hous) isn't 7up дом", SpellEnglish, {"The", "hous", "isn", "t", "7up"}},
      {"a-b x.y", 0, {"a-b", "x", "y"}},
      {"", SpellRussian, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSpellWords(c.line, c.language), c.words) << c.line;
}

TEST_F(SpellService, WordsCheckedAndSuggested) {
  TSpeller* ru = SpellerFor(SpellRussian);
  TSpeller* en = SpellerFor(SpellEnglish);
  ASSERT_NE(ru, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(SpellerFor(SpellRussian), ru);  // opened once
  const std::string right = "кефир", wrong = "кифир";
  EXPECT_TRUE(ru->Check(right));
  EXPECT_FALSE(ru->Check(wrong));
  EXPECT_EQ(ru->Suggest(wrong), std::vector<std::string>{right});
  EXPECT_TRUE(en->Check("house"));
  EXPECT_FALSE(en->Check("hous"));
  const std::vector<std::string> e = en->Suggest("hous");
  EXPECT_NE(std::find(e.begin(), e.end(), "house"), e.end());
}

TEST_F(SpellService, ProtocolOfAFile) {
  const std::string file = Fixture("spell_mixed.txt");
  TStringList protocol;
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian), SpellOutcome::Errors);
  Lines lines = ProtocolLines(protocol);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines, (Lines{
                       "*** 01.02.2024 ( 10:20:30 ) ***",
                       "Протокол проверки орфографии ( русский язык )",
                       "",
                       "Файл: " + file,
                       "Кодировка: WIN",
                       std::string(40, '='),
                       "",
                       "Строка 2 : Мы купили кифир, (сыр) и масло!",
                       "Слово : кифир",
                       "Замена: кефир ",
                       "",
                       "Найдено ошибок: 1",
                       "",
                   }));
}

TEST_F(SpellService, EnglishProtocolAndTheStop) {
  const std::string file = Fixture("spell_mixed.txt");
  TStringList protocol;
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellEnglish), SpellOutcome::Errors);
  Lines lines = ProtocolLines(protocol);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[1], "Протокол проверки орфографии ( английский язык )");
  EXPECT_EQ(lines[7], "Строка 3 : The hous is here");
  EXPECT_EQ(lines[8], "Слово : hous");
  EXPECT_EQ(lines[lines.size() - 2], "Найдено ошибок: 1");
  // Esc before the second line: the protocol says where the check stopped.
  protocol.Clear();
  TestUi().escAfter = TestUi().escChecks + 2;
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian), SpellOutcome::Stopped);
  TestUi().ResetEsc();
  lines = ProtocolLines(protocol);
  EXPECT_EQ(Lines(lines.begin() + 6, lines.end()),
            (Lines{"", "Процесс проверки орфографии прерван по Esc на строке: 2", "", "Найдено ошибок: 0", ""}));
}

TEST_F(SpellService, BatchCheckWritesOrAppendsTheProtocolFile) {
  const std::string prot = ProgramFile("orf.txt");
  ASSERT_TRUE(WriteFileAtomic(prot, "earlier\r\n"));
  // A clean file writes nothing.
  EXPECT_TRUE(RunBatchSpellCheck(Fixture("spell_clean.txt"), prot, false, SpellRussian));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(prot, bytes));
  EXPECT_EQ(bytes, "earlier\r\n");
  // Appended after an empty line.
  EXPECT_TRUE(RunBatchSpellCheck(Fixture("spell_mixed.txt"), prot, true, SpellRussian));
  ASSERT_TRUE(ReadWholeFile(prot, bytes));
  EXPECT_EQ(bytes.rfind("earlier\r\n\r\n*** 01.02.2024 ( 10:20:30 ) ***\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\r\nСлово : кифир\r\nЗамена: кефир \r\n"), std::string::npos);
  // Written anew.
  EXPECT_TRUE(RunBatchSpellCheck(Fixture("spell_mixed.txt"), prot, false, SpellRussian));
  ASSERT_TRUE(ReadWholeFile(prot, bytes));
  EXPECT_EQ(bytes.rfind("*** 01.02.2024", 0), 0u);
  EXPECT_EQ(bytes.find("earlier"), std::string::npos);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(SpellService, WithoutTheDictionaryTheCheckFails) {
  const std::vector<std::string> folders = SpellDictionaryFolders;
  SpellDictionaryFolders = {ProgramDir() + "no-dictionaries/"};
  TStringList protocol;
  EXPECT_EQ(SpellCheckProtocol(Fixture("spell_mixed.txt"), protocol, SpellRussian), SpellOutcome::Failed);
  SpellDictionaryFolders = folders;
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Не найден словарь проверки орфографии\r\nru_RU");
  EXPECT_EQ(protocol.Count(), 0);
}

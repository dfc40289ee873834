// The editor's spelling service on the system's Hunspell dictionaries: the words a line gives,
// the check of words, and the protocol of a whole file written anew or appended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "editor/DictionaryText.h"
#include "editor/SpellService.h"
#include "foundation/CodeTables.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"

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

// ---- The visual check's words and the project's own small dictionaries ----

TEST(SpellWords, TheWordsOfALineWithTheirColumns) {
  struct Case {
    const char* line;
    bool selection;
    Lines words;
    std::vector<int> columns;
    int lead, trail;
  };
  const std::vector<Case> cases = {
      // A selected line: every word, the delimiters at the ends of the fields dropped.
      {"  Мы купили (кифир),  сыр!", true, {"Мы", "купили", "кифир", "сыр"}, {3, 6, 14, 23}, 2, 1},
      // The word before the caret: only the last field, its pieces one after another.
      {"Привет, д'Артаньян", false, {"д", "Артаньян"}, {9, 11}, 8, 0},
      {"письмо...", false, {"письмо"}, {1}, 0, 3},
      // A field of one delimiter is no word; a hyphen keeps a word whole.
      {"\tкто-то , там", true, {"кто-то", "там"}, {2, 11}, 1, 0},
      {"   ", true, {}, {}, 0, 0},
      {"(", false, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const TLineWords w = SplitLineWords(c.line, c.selection);
    EXPECT_EQ(w.Words, c.words) << c.line;
    EXPECT_EQ(w.Columns, c.columns) << c.line;
    if (c.words.empty()) continue;
    EXPECT_EQ(w.LeadOffset, c.lead) << c.line;
    EXPECT_EQ(w.TrailCount, c.trail) << c.line;
    // Each word stands in the line where its column says, and the gaps lead from one to the next.
    const std::string line = c.line;
    for (size_t k = 0; k < w.Words.size(); ++k) {
      EXPECT_EQ(line.substr(static_cast<size_t>(w.Columns[k] - 1), w.Words[k].size()), w.Words[k]) << c.line;
      if (k + 1 < w.Words.size()) {
        EXPECT_EQ(w.Columns[k] + static_cast<int>(w.Words[k].size()) + w.Gaps[k], w.Columns[k + 1]) << c.line;
      }
    }
  }
}

namespace {

// The spelling service over the small dictionaries of tests/data/lingua: ru_RU in KOI8-R, en_US
// in UTF-8, so the words pass through both conversions.
class SpellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_ = SpellDictionaryFolders;
    SpellDictionaryFolders = {Fixture("lingua/")};
    SetProtocolTimeForTests("01.02.2024", "10:20:30");
  }
  void TearDown() override {
    SpellDictionaryFolders = folders_;
    SetProtocolTimeForTests("", "");
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = ProgramFile(name);
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
  }
  std::vector<std::string> folders_;
};

}  // namespace

TEST_F(SpellFixture, WordsThroughTheDictionarysEncoding) {
  TSpeller* ru = SpellerFor(SpellRussian);
  ASSERT_NE(ru, nullptr);
  struct Case {
    const char* word;
    bool right;
    Lines suggestions;
  };
  const std::vector<Case> cases = {
      {"письмо", true, {}},
      {"Письмо", true, {}},  // a capital at the start of a known word
      {"пмсьмо", false, {"письмо"}},
      {"превет", false, {"привет"}},
      {"щщщщщщ", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ru->Check(c.word), c.right) << c.word;
    if (!c.right) {
      EXPECT_EQ(ru->Suggest(c.word), c.suggestions) << c.word;
    }
  }
  TSpeller* en = SpellerFor(SpellEnglish);
  ASSERT_NE(en, nullptr);
  EXPECT_TRUE(en->Check("house"));
  EXPECT_EQ(en->Suggest("hous"), Lines{"house"});
}

TEST_F(SpellFixture, ProtocolOfAKoiFileShowsTheStoredForms) {
  // Two misspelt words on line 2, one on line 3; lines 1 and 3 in the selection's range only.
  const std::string koi = RecodeByTable("Дорогой друг!\r\nПишу тебе пмсьмо, превет\r\nзавтро приеду\r\n", TabWinKoi);
  const std::string file = Write("letter-koi.txt", koi);
  TStringList protocol;
  TSpellScope scope;
  scope.CodePage = "KOI";
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian, scope), SpellOutcome::Errors);
  const std::string stored2 = RecodeByTable("Пишу тебе пмсьмо, превет", TabWinKoi);
  EXPECT_EQ(ProtocolLines(protocol),
            (Lines{
                "*** 01.02.2024 ( 10:20:30 ) ***",
                "Протокол проверки орфографии ( русский язык )",
                "",
                "Файл: " + file,
                "Кодировка: KOI",
                std::string(40, '='),
                "",
                "Строка 2 : Пишу тебе пмсьмо, превет",
                std::string(11, ' ') + stored2,
                "Слово : пмсьмо  { " + RecodeByTable("пмсьмо", TabWinKoi) + " }",
                "Замена: письмо  { " + RecodeByTable("письмо ", TabWinKoi) + " }",
                "Слово : превет  { " + RecodeByTable("превет", TabWinKoi) + " }",
                "Замена: привет  { " + RecodeByTable("привет ", TabWinKoi) + " }",
                "",
                "Строка 3 : завтро приеду",
                std::string(11, ' ') + RecodeByTable("завтро приеду", TabWinKoi),
                "Слово : завтро  { " + RecodeByTable("завтро", TabWinKoi) + " }",
                "Замена: завтра  { " + RecodeByTable("завтра ", TabWinKoi) + " }",
                "",
                "Найдено ошибок: 3",
                "",
            }));

  // Lines outside the range are passed over; English text of the same file is not converted.
  protocol.Clear();
  scope.FirstLine = scope.LastLine = 3;
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian, scope), SpellOutcome::Errors);
  Lines lines = ProtocolLines(protocol);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Строка ", 0) == 0; }), 1);
  EXPECT_EQ(lines[lines.size() - 2], "Найдено ошибок: 1");

  protocol.Clear();
  const std::string en = Write("letter-en.txt", "The hous is here\r\n");
  EXPECT_EQ(SpellCheckProtocol(en, protocol, SpellEnglish, scope = TSpellScope{"KOI"}), SpellOutcome::Errors);
  lines = ProtocolLines(protocol);
  EXPECT_EQ(Lines(lines.begin() + 4, lines.end()), (Lines{"Кодировка: KOI", std::string(40, '='), "",
                                                          "Строка 1 : The hous is here", "Слово : hous",
                                                          "Замена: house ", "", "Найдено ошибок: 1", ""}));
}

// A KOI8-R or 866 file is read by its characters: its box drawing is no letter, joins no word and
// shows as "?" in the line read; the stored form beside it is the file's own.
TEST_F(SpellFixture, BoxDrawingOfAKoiOrDosFileIsNoPartOfAWord) {
  const std::string utf8 = reinterpret_cast<const char*>(u8"┌─письмо─┐ превет\r\n");
  for (const auto& [codePage, encoder, page] : {std::tuple{"KOI", "KOI8-R", CyrPage::Koi}, std::tuple{"DOS", "CP866", CyrPage::Dos}}) {
    SCOPED_TRACE(codePage);
    const std::string stored = Iconv(utf8, "UTF-8", encoder);
    const std::string file = Write(std::string("frame-") + codePage + ".txt", stored);
    TStringList protocol;
    TSpellScope scope;
    scope.CodePage = codePage;
    EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian, scope), SpellOutcome::Errors);
    const Lines lines = ProtocolLines(protocol);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(Lines(lines.begin() + 7, lines.end()),
              (Lines{"Строка 1 : ??письмо?? превет", std::string(11, ' ') + stored.substr(0, stored.size() - 2),
                     "Слово : превет  { " + ConvertCyrText("превет", CyrPage::Win, page) + " }",
                     "Замена: привет  { " + ConvertCyrText("привет ", CyrPage::Win, page) + " }", "",
                     "Найдено ошибок: 1", ""}));
  }
}

// Words cross into a KOI8-R dictionary and back by their characters: one KOI8-R lacks, or one of
// the dictionary's that Windows-1251 lacks, makes no word of the other side.
TEST(DictionaryText, KoiWordsGoByTheirCharacters) {
  const struct {
    std::string word;
    bool crosses;
    std::string coded;
  } toDictionary[] = {{"ёлка", true, "\xA3\xCC\xCB\xC1"}, {"©°", true, "\xBF\x9C"}, {"№1", false, ""}, {"«а»", false, ""}};
  for (const auto& c : toDictionary) {
    std::string out;
    EXPECT_EQ(Cp1251ToDictionary(c.word, "KOI8-R", out), c.crosses) << c.word;
    if (c.crosses) {
      EXPECT_EQ(out, c.coded) << c.word;
    }
  }
  const struct {
    std::string word;
    bool crosses;
    std::string win;
  } fromDictionary[] = {{"\xA3\xCC\xCB\xC1", true, "ёлка"}, {"\xBF\x9C", true, "©°"}, {"\x80\xC1", false, ""}};
  for (const auto& c : fromDictionary) {
    std::string out;
    EXPECT_EQ(DictionaryToCp1251(c.word, "koi8-r", out), c.crosses) << c.win;
    if (c.crosses) {
      EXPECT_EQ(out, c.win);
    }
  }
}

TEST_F(SpellFixture, AWordWithoutSuggestionsAndAFileWithoutErrors) {
  const std::string file = Write("dos.txt", RecodeByTable("Дорогой щщщщщщ\r\n", TabWinDos));
  TStringList protocol;
  TSpellScope scope;
  scope.CodePage = "DOS";
  EXPECT_EQ(SpellCheckProtocol(file, protocol, SpellRussian, scope), SpellOutcome::Errors);
  Lines lines = ProtocolLines(protocol);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[4], "Кодировка: DOS");
  EXPECT_EQ(lines[9], "Слово : щщщщщщ  { " + RecodeByTable("щщщщщщ", TabWinDos) + " }");
  EXPECT_EQ(lines[10], "Замена: ");

  protocol.Clear();
  const std::string clean = Write("clean.txt", "Дорогой друг,\nпишу тебе");  // LF line ends, no last one
  EXPECT_EQ(SpellCheckProtocol(clean, protocol, SpellRussian), SpellOutcome::Clean);
  lines = ProtocolLines(protocol);
  EXPECT_EQ(Lines(lines.begin() + 6, lines.end()), (Lines{"", "Найдено ошибок: 0", ""}));
  // The progress counted the two lines of the file.
  const std::vector<std::string> status = TestUi().Texts("status");
  EXPECT_NE(std::find(status.begin(), status.end(),
                      "Файл: " + clean + "; Орфография (Ru): контрольная строка 2 (2)"),
            status.end());
}

// The block functions that lend another subsystem's tool to the context language: BlockNumb on
// the number-system rows (their page shown through its registration point) and BlockOrfg on the
// file editor's batch spelling check (a recording stand-in here), and BlockEdit's refusals.
#include <string>
#include <vector>

#include "context/BlockServices.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "support/BlockCalls.h"

namespace {

using Lines = std::vector<std::string>;

class BlockTools : public BlockFunctionTest {
 protected:
  void SetUp() override {
    BlockFunctionTest::SetUp();
    ShowNumberRowSlot = [this](int row, int base, const std::string& input, bool ok, const std::string& text) {
      shownRows.push_back(std::to_string(row) + " " + std::to_string(base) + " " + input + (ok ? " -> " : " ! ") +
                          text);
    };
    BatchSpellCheckSlot = [this](const std::string& input, const std::string& protocol, bool append, int language) {
      spellCalls.push_back(input + " | " + protocol + " | " + (append ? "add" : "new") + " | " +
                           std::to_string(language));
      return spellAnswer;
    };
  }
  void TearDown() override {
    ShowNumberRowSlot = nullptr;
    BatchSpellCheckSlot = nullptr;
    BlockFunctionTest::TearDown();
  }

  Lines shownRows;
  Lines spellCalls;
  bool spellAnswer = true;
};

}  // namespace

TEST_F(BlockTools, NumbersConvertedByTheRowsOfTheNumberPage) {
  struct Case {
    const char *in, *out, *constant, *result;
    Lines rows;  // the rows used, as the page shows them
  };
  const std::vector<Case> cases = {
      {"10", "16", "255", "FF", {"9 16 255 -> FF"}},
      {"10", "16", "255;16", "FF;10", {"9 16 255;16 -> FF;10"}},
      {"16", "10", "ff", "255", {"10 16 ff -> 255"}},
      {"16", "2", "5", "0101", {"7 0 5 -> 0101"}},
      {"2", "16", "101", "5", {"8 0 101 -> 5"}},
      {"10", "36", "35", "Z", {"9 36 35 -> Z"}},
      {"10",
       "2",
       "2147483647",
       "1111111111111111111111111111111",
       {"9 2 2147483647 -> 1111111111111111111111111111111"}},
      // Every other pair goes through decimal, 2 and 8 too.
      {"8", "5", "17", "30", {"10 8 17 -> 15", "9 5 15 -> 30"}},
      {"2", "8", "111111", "77", {"10 2 111111 -> 63", "9 8 63 -> 77"}},
      {"10", "10", "007", "7", {"9 10 007 -> 7"}},
  };
  for (const Case& c : cases) {
    shownRows.clear();
    EXPECT_TRUE(CallWithLiterals(BlockGroup::Numb, {c.in, c.out, c.constant, "sysvar1"})) << c.in << ">" << c.out;
    EXPECT_EQ(Var(1), c.result) << c.in << ">" << c.out << " " << c.constant;
    EXPECT_EQ(shownRows, c.rows) << c.in << ">" << c.out;
  }
  EXPECT_EQ(*BlockStatusByConditionName("retblocknumb"), "true");
  // An archive cell is read and written in place.
  ArchiveCells.Add("1111");
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Numb, {"2", "10", "{{1}}", "{{1}}"}));
  EXPECT_EQ(ArchiveCells[0], "15");
  EXPECT_EQ(Messages(), Lines{});
}

TEST_F(BlockTools, ANumberThatDoesNotConvertStoresNothing) {
  struct Case {
    Lines args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"37", "10", "1", "sysvar1"}, "Функция BlockNumb: ошибка в параметре 1"},
      {{"1", "10", "1", "sysvar1"}, "Функция BlockNumb: ошибка в параметре 1"},
      {{"10", "x", "1", "sysvar1"}, "Функция BlockNumb: ошибка в параметре 2"},
      {{"10", "16", "{{a}}", "sysvar1"}, "Функция BlockNumb: ошибка в параметре 2"},
      {{"10", "16", "1", "result"}, "Функция BlockNumb: ошибка в параметре 3"},
      {{"10", "16", "12A", "sysvar1"}, "Функция BlockNumb:\r\nDec2BaseN: ошибка в задании входной константы"},
      {{"10", "16", "2147483648", "sysvar1"}, "Функция BlockNumb:\r\nDec2BaseN: ошибка в задании входной константы"},
      {{"10", "16", "1.5", "sysvar1"}, "Функция BlockNumb:\r\nDec2BaseN: ошибка в задании входной константы"},
      {{"8", "16", "9", "sysvar1"}, "Функция BlockNumb:\r\nBaseN2Dec: ошибка в задании входной константы"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    SysVarValues.Clear();
    SysVarValues.Add("");
    SysVarValues.Add("earlier");
    EXPECT_FALSE(CallWithLiterals(BlockGroup::Numb, c.args)) << c.args[2];
    EXPECT_EQ(Var(1), "earlier") << c.args[2];
    ASSERT_EQ(Messages().size(), 1u) << c.args[2];
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(*BlockStatusByConditionName("retblocknumb"), "false");
  }
  // The page shows the refused constant with its message, as a press of the row's button does.
  EXPECT_EQ(shownRows.back(), "10 8 9 ! BaseN2Dec: ошибка в задании входной константы");
}

TEST_F(BlockTools, SpellingStateAndFilesOfTheBatchCheck) {
  const std::string text = ProgramFile("text.txt"), prot = ProgramFile("prot.txt");
  ASSERT_TRUE(WriteFileAtomic(text, "слово\r\n"));
  ASSERT_TRUE(WriteFileAtomic(prot, "old\r\n"));
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Orfg, {text, prot, "new", "EN"}));
  // Mode and language stay from the call before when a call does not give them.
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Orfg, {text, prot}));
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Orfg, {text, prot, "add", "ru"}));
  EXPECT_EQ(spellCalls, (Lines{text + " | " + prot + " | new | 1033", text + " | " + prot + " | new | 1033",
                               text + " | " + prot + " | add | 1049"}));
  EXPECT_EQ(SpellInputFile, text);
  EXPECT_EQ(SpellProtocolFile, prot);
  // Without a file to check the run's current file is checked.
  EDR->LDir->Add(ProgramDir());
  EDR->CurrentFileName = "text.txt";
  EDR->EditorDriven = true;
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Orfg, {"", prot}));
  EXPECT_EQ(spellCalls.back(), text + " | " + prot + " | add | 1049");
  EXPECT_EQ(Messages(), Lines{});
  // The check's own failure fails the call.
  spellAnswer = false;
  EXPECT_FALSE(CallWithLiterals(BlockGroup::Orfg, {text, prot}));
}

TEST_F(BlockTools, SpellingRefusesFilesItCannotUse) {
  const std::string text = ProgramFile("text.txt"), prot = ProgramFile("prot.txt");
  const std::string missing = ProgramFile("missing.txt"), absent = ProgramFile("absent.txt");
  ASSERT_TRUE(WriteFileAtomic(text, "слово\r\n"));
  const std::string head = "Функция BlockOrfg:\r\nнекорректное имя файла ";
  const std::string tail = "\r\nили несуществующий файл";
  struct Case {
    Lines args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{text, missing, "add"}, head + "записи> \r\n" + missing + tail},
      {{text, "0"}, head + "записи> \r\n \r\nили несуществующий файл"},
      {{absent, prot, "new"}, head + "чтения> \r\n" + absent + tail},
      // Outside a run there is no current file.
      {{"", prot, "new"}, head + "чтения> \r\n " + tail},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(CallWithLiterals(BlockGroup::Orfg, c.args)) << c.args[0] << " " << c.args[1];
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
  }
  EXPECT_TRUE(spellCalls.empty());
  // Without the spelling service in the program the call says so.
  BatchSpellCheckSlot = nullptr;
  TestUi().Clear();
  EXPECT_FALSE(CallWithLiterals(BlockGroup::Orfg, {text, prot, "new"}));
  EXPECT_EQ(Messages(), Lines{"Функция BlockOrfg:\r\nпроверка орфографии недоступна"});
}

TEST_F(BlockTools, SelectionFileRefusals) {
  struct Case {
    Lines args;
    Lines messages;
  };
  const std::vector<Case> cases = {
      {{"selall", "sysfile"},
       {"Функция BlockEdit:\r\nнедопустимая операция> selall", "Функция BlockEdit:\r\nнедопустимый параметр N3"}},
      {{"selcn", ""}, {"Функция BlockEdit:\r\nнедопустимый параметр N2"}},
      {{"selcn", "sysfile", "2..4", "x..5"}, {"Функция BlockEdit:\r\nнедопустимый параметр N4"}},
      {{"selcn", "sysfile", "1.5"}, {"Функция BlockEdit:\r\nнедопустимый параметр N3"}},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(CallWithLiterals(BlockGroup::Edit, c.args)) << c.args[0];
    const Lines shown = Messages();
    ASSERT_GE(shown.size(), c.messages.size()) << c.args[0];
    // The evaluator may have said why a bound is no number; the group's own message comes last.
    EXPECT_EQ(Lines(shown.end() - static_cast<long>(c.messages.size()), shown.end()), c.messages);
    EXPECT_EQ(*BlockStatusByConditionName("retblockedit"), "false");
  }
  // A bound is an expression; "crtfl" makes the file empty at every call.
  const std::string sel = ProgramFile("Sel.txt");  // a file name keeps its letter case
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Edit, {"selcn", sel, "1+1..2*3"}));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(sel, bytes));
  EXPECT_EQ(bytes, "1 2 6\r\n");
  EXPECT_TRUE(CallWithLiterals(BlockGroup::Edit, {"crtfl", sel}));
  ASSERT_TRUE(ReadWholeFile(sel, bytes));
  EXPECT_EQ(bytes, "");
}

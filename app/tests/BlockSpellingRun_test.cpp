// BlockOrfg in whole runs of the context page, with the file editor's spelling service that the
// program wires in: a table row checks the run's current file and writes the spelling
// protocol, anew or appended, while the run goes on over the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "RunHarness.h"
#include "app/Registration.h"
#include "context/BlockFunctions.h"
#include "context/Substitution.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"

namespace {

class BlockSpellingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
    TestUi().Clear();
  }
  void TearDown() override { run.Finish(); }

  // Runs the table over in/t.txt to the end and gives out/t.txt.
  std::string RunOver(const std::string& text, std::vector<std::pair<std::string, std::string>> table) {
    return run.RunOverFile(tree, text, std::move(table));
  }
  // The protocol without its first line (the date and time of the check).
  std::string ProtocolAfterDate(const std::string& name) {
    const std::string bytes = tree.Read(name);
    const size_t eol = bytes.find("\r\n");
    EXPECT_EQ(bytes.rfind("*** ", 0), 0u) << bytes;
    return eol == std::string::npos ? bytes : bytes.substr(eol + 2);
  }

  TempTree tree;
  RunHarness run;
};

TEST_F(BlockSpellingRun, TheRunsFileIsCheckedIntoAProtocol) {
  if (!IsWordInstalled(WordCapability::Spelling)) GTEST_SKIP() << "the ru_RU and en_US dictionaries are not installed";
  const std::string prot = tree("orf.txt");
  // The row "CHECK" checks the run's current file (no file named) and becomes "ПРОВЕРЕНО";
  // Latin words are not checked in Russian.
  const auto table = [&](const char* mode) {
    return std::vector<std::pair<std::string, std::string>>{
        {"CHECK", std::string("#[BlockOrfg(\"\", \"") + prot + "\", \"" + mode + "\", \"ru\")]ПРОВЕРЕНО"}};
  };
  const std::string first = "Добрый день!\r\nПришлите кифир и хлеб.\r\nCHECK\r\n";
  EXPECT_EQ(RunOver(first, table("new")), "Добрый день!\r\nПришлите кифир и хлеб.\r\nПРОВЕРЕНО\r\n");
  // The head of the protocol of the run's file, after its date line.
  const std::string head = "Протокол проверки орфографии ( русский язык )\r\n"
                           "\r\n"
                           "Файл: " + tree("in/t.txt") + "\r\n"
                           "Кодировка: WIN\r\n" +
                           std::string(40, '=') + "\r\n"
                           "\r\n";
  const std::string firstProtocol =
      head +
      "Строка 2 : Пришлите кифир и хлеб.\r\n"
      "Слово : кифир\r\n"
      "Замена: кефир \r\n"
      "\r\n"
      "Найдено ошибок: 1\r\n"
      "\r\n";
  EXPECT_EQ(ProtocolAfterDate("orf.txt"), firstProtocol);
  EXPECT_EQ(tree.Read("in/t.txt"), first);  // the checked file stays as it was
  const std::string firstBytes = tree.Read("orf.txt");

  // "add": the next file's protocol follows the first one after an empty line.
  EXPECT_EQ(RunOver("CHECK\r\nкифир, кифир\r\n", table("add")), "ПРОВЕРЕНО\r\nкифир, кифир\r\n");
  const std::string both = tree.Read("orf.txt");
  ASSERT_EQ(both.rfind(firstBytes + "\r\n*** ", 0), 0u) << both;
  const std::string second = both.substr(firstBytes.size() + 2);
  EXPECT_EQ(second.substr(second.find("\r\n") + 2),
            head +
            "Строка 2 : кифир, кифир\r\n"
            "Слово : кифир\r\n"
            "Замена: кефир \r\n"
            "Слово : кифир\r\n"
            "Замена: кефир \r\n"
            "\r\n"
            "Найдено ошибок: 2\r\n"
            "\r\n");
  // Nothing was refused or warned of beside the run's closing message: the protocol's path, "/"
  // and all, reaches the call as text.
  EXPECT_EQ(RunHarness::Messages(), "");
}

TEST_F(BlockSpellingRun, AProtocolToAppendToMustExist) {
  // "add" with a protocol file that is not there: the row's call fails with its message.
  const std::string prot = tree("missing.txt");
  RunOver("CHECK\r\n", {{"CHECK", "#[BlockOrfg(\"\", \"" + prot + "\", \"add\", \"ru\")]"}});
  EXPECT_FALSE(tree.Exists("missing.txt"));
  const std::string refusal =
      "Функция BlockOrfg:\r\nнекорректное имя файла записи> \r\n" + prot + "\r\nили несуществующий файл";
  const std::vector<std::string> messages = TestUi().Texts("message");
  EXPECT_NE(std::find(messages.begin(), messages.end(), refusal), messages.end()) << ::testing::PrintToString(messages);
}

}  // namespace

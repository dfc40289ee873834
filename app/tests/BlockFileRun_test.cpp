// BlockFile in whole runs of the context page, with the file lists the program wires in: a block
// between two contexts of another file taken into the run's edit block, a block replaced in
// another file, the archive saved and loaded in one run, and the left and right lists saved and
// loaded on their model while the list window was never shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "RunHarness.h"
#include "app/Registration.h"
#include "context/Substitution.h"
#include "foundation/ArchiveFile.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "lists/FileLists.h"
#include "lists/FormUpdateFile.h"

namespace {

using Table = std::vector<std::pair<std::string, std::string>>;

class BlockFileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
    TestUi().Clear();
    ArchiveCells.Clear();
  }
  void TearDown() override {
    run.Finish();
    FreeFileLists();
    ArchiveCells.Clear();
  }
  std::string RunOver(const std::string& text, Table table) {
    tree.Write("in/t.txt", text);
    EXPECT_TRUE(run.RunTableOver(tree("in"), tree("out/"), std::move(table)));
    run.Finish();
    return tree.Exists("out/t.txt") ? tree.Read("out/t.txt") : std::string();
  }
  static std::string Call(const std::vector<std::string>& args) {
    std::string text = "BLOCKFILE(";
    for (size_t i = 0; i < args.size(); ++i) text += (i ? ", \"" : "\"") + args[i] + "\"";
    return text + ")";
  }
  TempTree tree;
  RunHarness run;
};

TEST_F(BlockFileRun, ABlockOfAnotherFileTakenIntoTheEditBlock) {
  tree.Write("src.txt", "шапка\r\nпрочее ОТСЮДА новый\r\nтекст\r\nблока ДОСЮДА прочее\r\nконец\r\n");
  // The block from "НАЧАЛО" to "КОНЕЦ" of the input: its line "заменить" gives way to the block
  // between "ОТСЮДА" and "ДОСЮДА" of src.txt, and the edit block goes to the output.
  const std::string call =
      Call({"extr", tree("src.txt"), "{10}", "ОТСЮДА", "ДОСЮДА", "заменить", " ", "true", "true", "false"});
  EXPECT_EQ(RunOver("до\r\nНАЧАЛО\r\nзаменить\r\nКОНЕЦ\r\nпосле\r\n",
                    {{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", "#[" + call + "]"}}),
            "до\r\nНАЧАЛО\r\nОТСЮДА новый\r\nтекст\r\nблока ДОСЮДА\r\nКОНЕЦ\r\nпосле\r\n");
  EXPECT_EQ(RunHarness::Messages(), "");
}

TEST_F(BlockFileRun, ABlockReplacedInAnotherFile) {
  tree.Write("doc.txt", "раз\r\n<версия 1>\r\nтри\r\n");
  ArchiveCells.Add("<версия 2>");
  EXPECT_EQ(RunOver("обновить\r\n",
                    {{"обновить", "#[" + Call({"repl", "{{1}}", tree("doc.txt"), "@", "@", "<версия", ">"}) +
                                      "]готово"}}),
            "готово\r\n");
  EXPECT_EQ(tree.Read("doc.txt"), "раз\r\n<версия 2>\r\nтри\r\n");
}

TEST_F(BlockFileRun, TheArchiveSavedAndLoadedInOneRun) {
  SetArchiveCellTexts({"строка 1\r\nстрока 2", "", "ячейка 3"});
  const std::string file = tree("cells.arh");
  // Saved, cell 1 overwritten, loaded back.
  RunOver("СОХРАНИТЬ\r\nИЗМЕНИТЬ\r\nЗАГРУЗИТЬ\r\n",
          {{"СОХРАНИТЬ", "#[" + Call({"svarh", "", file}) + "]"},
           {"ИЗМЕНИТЬ", "#[BLOCKOPER(\"save\", \"другое\", \"{{1}}\")]"},
           {"ЗАГРУЗИТЬ", "#[" + Call({"ldarh", file}) + "]"}});
  EXPECT_EQ(tree.Read("cells.arh"), "строка 1#13#10строка 2\r\n\r\nячейка 3\r\n");
  EXPECT_EQ(ArchiveCellTexts(), (std::vector<std::string>{"строка 1\r\nстрока 2", "", "ячейка 3"}));
  EXPECT_EQ(RunHarness::Messages(), "");
}

TEST_F(BlockFileRun, ListsSavedAndLoadedWithoutTheListWindow) {
  ASSERT_EQ(FormUpdateFile, nullptr);
  tree.Write("left.lst", "один\r\nдва\r\n");
  const std::string saved = tree("new.lst");
  RunOver("СПИСКИ\r\n", {{"СПИСКИ", "#[" + Call({"ldllist", tree("left.lst")}) + "; " + Call({"svllist", "", saved}) +
                                        "; " + Call({"ldrlist", saved}) + "]"}});
  EXPECT_EQ(tree.Read("new.lst"), "один\r\nдва\r\n");
  ASSERT_NE(FileLists, nullptr);
  EXPECT_EQ(FileLists->Items(0), (std::vector<std::string>{"один", "два"}));
  EXPECT_EQ(FileLists->Items(1), (std::vector<std::string>{"один", "два"}));
  EXPECT_EQ(FormUpdateFile, nullptr);
  EXPECT_EQ(RunHarness::Messages(), "");
}

}  // namespace

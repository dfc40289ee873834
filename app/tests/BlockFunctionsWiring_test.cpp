// The block functions that reach other subsystems, as the program wires them: BlockNumb shows its
// conversions on the page block's number page while the page block exists, and BlockOrfg writes
// its protocol with the file editor's spelling service without touching the editor window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>

#include "app/Registration.h"
#include "context/BlockFunctions.h"
#include "context/ContextState.h"
#include "context/Substitution.h"
#include "editor/FormShowFile2.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"

namespace {

bool Call(BlockGroup group, const std::vector<std::string>& literals) {
  std::vector<BlockCallArg> args;
  for (const std::string& a : literals) args.push_back({false, "\"" + a + "\""});
  return CallBlockFunction(group, args, [](size_t, std::string&) { return false; });
}

class BlockWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    CreateEditRec();
    CreateSysStores();
    ResetContextStateForTests();
  }
  void TearDown() override {
    FreeSysLists();
    FreeEditRec();
    delete FormComplexEdit;
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

TEST_F(BlockWiring, NumberConversionsShowOnTheNumberPage) {
  // Without the page block (configuration "ED") the conversion is stored all the same.
  ASSERT_EQ(FormComplexEdit, nullptr);
  EXPECT_TRUE(Call(BlockGroup::Numb, {"10", "16", "255", "sysvar1"}));
  EXPECT_EQ(SysVarValues[1], "FF");

  TFormComplexEdit* page = GetFormComplexEdit();
  EXPECT_TRUE(Call(BlockGroup::Numb, {"8", "36", "43", "sysvar1"}));
  EXPECT_EQ(SysVarValues[1], "Z");
  // Row 10 from base 8 to decimal, then row 9 to base 36.
  EXPECT_EQ(FromQt(page->edInpCnst[10]->text()), "43");
  EXPECT_EQ(page->seInpNum10->value(), 8);
  EXPECT_EQ(FromQt(page->edOutCnst[10]->text()), "35");
  EXPECT_EQ(FromQt(page->edInpCnst[9]->text()), "35");
  EXPECT_EQ(page->seOutNum9->value(), 36);
  EXPECT_EQ(FromQt(page->edOutCnst[9]->text()), "Z");
  // A refused constant: the row shows it with the message and keeps its output.
  EXPECT_FALSE(Call(BlockGroup::Numb, {"10", "16", "12A", "sysvar1"}));
  EXPECT_EQ(FromQt(page->edInpCnst[9]->text()), "12A");
  EXPECT_EQ(FromQt(page->edOutCnst[9]->text()), "Z");
  EXPECT_EQ(FromQt(page->sbMesg_5->currentMessage()), "Dec2BaseN: ошибка в задании входной константы");
  EXPECT_EQ(SysVarValues[1], "Z");
}

TEST_F(BlockWiring, SpellingProtocolWithoutTheEditorWindow) {
  if (!IsWordInstalled(WordCapability::Spelling)) GTEST_SKIP() << "the ru_RU and en_US dictionaries are not installed";
  const std::string text = ProgramFile("letter.txt"), prot = ProgramFile("letter-orf.txt");
  const std::string body = "Добрый день!\r\nПришлите кифир и хлеб.\r\n";
  ASSERT_TRUE(WriteFileAtomic(text, body));
  // A run the file editor drives: its window stays as it is.
  TFormShowFile2* editor = EnsureFormShowFile2();
  editor->show();
  EDR->EditorDriven = true;
  EXPECT_TRUE(Call(BlockGroup::Orfg, {text, prot, "new", "ru"}));
  EXPECT_EQ(FormShowFile2, editor);
  EXPECT_TRUE(editor->isVisible());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(prot, bytes));
  EXPECT_NE(bytes.find("\r\nСтрока 2 : Пришлите кифир и хлеб.\r\nСлово : кифир\r\nЗамена: кефир \r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\nНайдено ошибок: 1\r\n"), std::string::npos);
  ASSERT_TRUE(ReadWholeFile(text, bytes));
  EXPECT_EQ(bytes, body);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

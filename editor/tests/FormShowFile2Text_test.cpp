// The text tools of the editor's service menu offscreen: the number in words through the
// clipboard, the sorting of the lines undone in one step, the menu justification and its help.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "editor/FormShowFile2.h"
#include "foundation/ProgramFolder.h"
#include "foundation/WindowSlots.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

using Texts = std::vector<std::string>;

class EditorTextTools : public EditorWindowTest {
 protected:
  // The base fixture comes first. The port is cleared afterwards, so messages recorded while the
  // window was set up cannot count in a test's exact comparison.
  void SetUp() override {
    EditorWindowTest::SetUp();
    TestUi().Clear();
  }
  // The whole text as raw bytes, line ends included and nothing decoded, so a comparison also
  // catches a changed CR LF.
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  // Gives null when the window has no action of that name.
  QAction* Item(const char* name) const { return w->findChild<QAction*>(QLatin1String(name)); }
};

}  // namespace

TEST_F(EditorTextTools, NumberInWordsThroughTheClipboard) {
  struct Case {
    const char* clip;
    const char* item;
    const char* panel;
    const char* clipAfter;
  };
  const std::vector<Case> cases = {
      {"42\r\n", "hmRu", "Clipboard: сорок два\r\n", "сорок два\r\n"},
      {"4a2\r\n", "hmRu", "Буфер обмена не содержит положительного целого числа", "4a2\r\n"},
      {"7", "hmEn", "Буфер обмена не содержит положительного целого числа", "7"},
  };
  // The cases share one window, so each sets the clipboard itself; a refused one must leave it
  // byte for byte as it was.
  for (const Case& c : cases) {
    TestUi().clipboard = c.clip;
    ASSERT_NE(Item(c.item), nullptr);
    Item(c.item)->trigger();
    EXPECT_EQ(w->PanelText(4), c.panel) << c.clip;
    EXPECT_EQ(TestUi().clipboard, c.clipAfter) << c.clip;
  }
}

TEST_F(EditorTextTools, SortingTheLinesIsUndoneInOneStep) {
  const std::string text = "груша\r\n\r\nАпельсин\r\nёлка\r\nяблоко\r\n";
  const std::string path = WriteProgramFile("sort.txt", text);
  ASSERT_TRUE(w->ShowFile(path));
  Item("hmSortDn")->trigger();
  // The blank line is dropped. The order is alphabetical, not by byte: in Windows-1251 "ё" is
  // 0xB8, below "А" at 0xC0, and would otherwise come last.
  EXPECT_EQ(Text(), "яблоко\r\nёлка\r\nгруша\r\nАпельсин\r\n");
  EXPECT_EQ(w->PanelText(4), "Строки файла отсортированы по убыванию");
  EXPECT_TRUE(StrucRec.Modified);
  ASSERT_TRUE(w->Action("aRet1")->isEnabled());
  w->Action("aRet1")->trigger();
  EXPECT_EQ(Text(), text);
  // A disabled undo after a single step shows that the sort made one history entry, blank line
  // included.
  EXPECT_FALSE(w->Action("aRet1")->isEnabled());
  EXPECT_EQ(DiskBytes(path), text);  // nothing was written
}

TEST_F(EditorTextTools, MenuJustificationAndItsHelp) {
  const std::string text = "Первая строка шаблона\r\nслова абзаца, которые идут одно за другим без конца\r\n";
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("just.txt", text)));
  // A selection of one line is no fragment.
  StrucRec.SelKind = 0;
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
  w->Action("aJust")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Нет фрагмента выравнивания"});
  EXPECT_EQ(Text(), text);
  // Two whole lines: justified by the first one's width.
  StrucRec.SelLastLine = 2;
  TestUi().Clear();
  w->Action("aJust")->trigger();
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_NE(Text(), text);
  // The limit of 21 is the first line's length, 6 + 1 + 6 + 1 + 7 characters at one byte each.
  // LineCount is read after the justification, so lines it added are checked too.
  for (std::int64_t n = 1; n < StrucRec.LineCount; ++n)
    EXPECT_LE(GetLineTextChain(StrucRec, n, true).size(), 21u) << n;
  // The help file missing from the program folder.
  TestUi().Clear();
  w->hmTxJustClick();
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Нет файла справки: " + ProgramFile("_jushyp.txt")});
}

TEST_F(EditorTextTools, TheTableMenuOpensTheTableEditor) {
  int shown = 0;
  const auto saved = ShowTableEditorWindow;
  ShowTableEditorWindow = [&]() -> QWidget* {
    ++shown;
    return nullptr;
  };
  Item("hmTabMenu")->trigger();
  ShowTableEditorWindow = saved;
  EXPECT_EQ(shown, 1);
}

// The file a window holds (THeldFile) as the door meets it: a save over it asks only where the
// file changed since the window read it, "Да" leaving the changed file in the trash once the new
// one is whole; the door's questions name it as open, a list's copy with its edits; a folder
// emptied for an output spares it; a replay never writes over it. And a replaced file kept in the
// trash goes there only when its new file is whole.
#include "foundation/HeldFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TempTree.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class HeldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestUi().Clear();
    trash_.emplace("XDG_DATA_HOME", tree("xdg"));
    tree.Write("t.tbl", "AS READ\r\n");
  }
  void TearDown() override {
    ScriptRunning = false;
    TestUi().Clear();
  }
  // What the window's save finds: asked or not, and written or not.
  bool Save(const THeldFile& held, const std::string& bytes) {
    const TSaveOverChanged over(held, tree("t.tbl"));
    return over && WriteFileAtomic(tree("t.tbl"), bytes);
  }
  Lines Trash() const { return tree.Exists("xdg/Trash/files") ? tree.List("xdg/Trash/files") : Lines{}; }
  std::string ChangedQuestion() const {
    return "Файл " + tree("t.tbl") +
           "\r\nизменен после чтения в окне.\r\nЗаписать содержимое окна поверх него? Измененный файл будет "
           "перенесен в корзину.";
  }
  TempTree tree;
  bool edited = true;
  int told = 0;
  std::optional<ScopedEnv> trash_;
};

TEST_F(HeldFileTest, ASaveAsksOnlyOverAFileChangedSinceTheWindowReadIt) {
  const struct {
    const char* what;
    std::function<void(TempTree&)> change;
    bool asked;
  } cases[] = {
      {"unchanged", [](TempTree&) {}, false},
      {"written over where it stands",
       [](TempTree& t) {
         const std::string name = t("t.tbl");
         ::truncate(name.c_str(), 3);
       },
       true},
      {"replaced by another file", [](TempTree& t) { ASSERT_TRUE(WriteFileAtomic(t("t.tbl"), "ANOTHER\r\n")); }, true},
      {"removed: the save makes it anew", [](TempTree& t) { fs::remove(t("t.tbl")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("t.tbl", "AS READ\r\n");
    THeldFile held([this] { return edited; });
    held.Took(tree("t.tbl"));
    c.change(tree);
    // The default keeps what stands there.
    TestUi().Clear();
    const bool saved = Save(held, "THE WINDOW'S\r\n");
    EXPECT_EQ(TestUi().Texts("ask"), c.asked ? Lines{ChangedQuestion()} : Lines{});
    EXPECT_EQ(saved, !c.asked);
    if (!c.asked) continue;
    // "Да": the window's bytes there, the changed file whole in the trash.
    const std::string changed = tree.Read("t.tbl");
    TestUi().Clear();
    TestUi().answers = {UiAnswer::Yes};
    EXPECT_TRUE(Save(held, "THE WINDOW'S\r\n"));
    EXPECT_EQ(tree.Read("t.tbl"), "THE WINDOW'S\r\n");
    EXPECT_EQ(tree.Read("xdg/Trash/files/t.tbl"), changed);
    fs::remove_all(tree("xdg"));
  }
  // A replay refuses a save over a changed file, saying why.
  THeldFile held([this] { return edited; });
  held.Took(tree("t.tbl"));
  ASSERT_TRUE(WriteFileAtomic(tree("t.tbl"), "ANOTHER\r\n"));
  ScriptRunning = true;
  TestUi().Clear();
  EXPECT_FALSE(Save(held, "THE WINDOW'S\r\n"));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(tree.Read("t.tbl"), "ANOTHER\r\n");
  EXPECT_FALSE(TestUi().Texts("message").empty());
}

TEST_F(HeldFileTest, TheDoorSparesAndNamesAHeldFile) {
  THeldFile held([this] { return edited; }, [this] { ++told; });
  held.Took(tree("t.tbl"));
  tree.Write("other.txt", "OTHER\r\n");
  const std::string open = "Файл " + tree("t.tbl") + "\r\nоткрыт в программе. Заменить его?";
  const std::string exists = "Файл " + tree("t.tbl") + "\r\nуже существует. Заменить его?\r\nФайл открыт в программе.";
  const std::string withEdits = exists + " В окне есть его несохраненные изменения.";
  // The question of a run names it open; the question of a list's copy or a save says so beside
  // its own and names its edits, whatever "Все" said before.
  EXPECT_FALSE(ConfirmTakingFileInUse(tree("t.tbl")));
  TReplacementAnswers answers;
  TestUi().answers = {UiAnswer::All};
  EXPECT_EQ(answers.Confirm(tree("other.txt")), TReplaceAnswer::Replace);
  EXPECT_EQ(answers.Confirm(tree("t.tbl")), TReplaceAnswer::Keep);
  edited = false;
  EXPECT_FALSE(ConfirmReplacement(tree("t.tbl")));
  EXPECT_EQ(TestUi().Texts("ask"), (Lines{open, "Файл " + tree("other.txt") + "\r\nуже существует. Заменить его?", withEdits, exists}));
  // A folder emptied for an output spares it.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_EQ(EmptyFolderForOutput(tree.Root(), {}), TEmptied::Done);
  EXPECT_EQ(tree.Read("t.tbl"), "AS READ\r\n");
  EXPECT_FALSE(tree.Exists("other.txt"));
  // The window hears of a write the door makes to it.
  ASSERT_TRUE(WriteFileAtomic(tree("t.tbl"), "A RUN'S RESULT\r\n"));
  EXPECT_EQ(told, 1);
  // A replay refuses it, naming it, whichever question stands before it.
  ScriptRunning = true;
  TestUi().Clear();
  EXPECT_FALSE(ConfirmTakingFileInUse(tree("t.tbl")));
  EXPECT_EQ(TReplacementAnswers().Confirm(tree("t.tbl")), TReplaceAnswer::Refused);
  EXPECT_FALSE(TReplacementOrTrash(tree("t.tbl"), {}));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(TestUi().Texts("message").size(), 3u);
  EXPECT_EQ(tree.Read("t.tbl"), "A RUN'S RESULT\r\n");
  // Let go, the file is no one's.
  held.Took({});
  TestUi().Clear();
  EXPECT_EQ(TReplacementAnswers().Confirm(tree("t.tbl")), TReplaceAnswer::Refused);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Файл " + tree("t.tbl") + " уже существует.\r\nСценарий не заменяет существующие файлы"});
}

// A replay's save of the user's file: the earlier file goes to the trash only once the new one is
// whole; on a disk without room for the new one it stays in its place, nothing in the trash.
TEST_F(HeldFileTest, TheEarlierFileGoesToTheTrashOnlyOnceTheNewOneIsWhole) {
  ScriptRunning = true;
  Lines told;
  const auto tell = [&told](const std::string& f) { told.push_back(f); };
  const std::string big(4096, 'n');
  {
    const TReplacementOrTrash earlier(tree("t.tbl"), tell);
    ASSERT_TRUE(earlier);
    const FileSizeLimit full(1024);
    EXPECT_FALSE(WriteFileAtomic(tree("t.tbl"), big));
  }
  EXPECT_EQ(tree.Read("t.tbl"), "AS READ\r\n");
  EXPECT_EQ(Trash(), Lines{});
  EXPECT_EQ(told, Lines{});
  {
    const TReplacementOrTrash earlier(tree("t.tbl"), tell);
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(WriteFileAtomic(tree("t.tbl"), big));
  }
  EXPECT_EQ(tree.Read("t.tbl"), big);
  EXPECT_EQ(tree.Read("xdg/Trash/files/t.tbl"), "AS READ\r\n");
  EXPECT_EQ(told, Lines{tree("t.tbl")});
}

}  // namespace

/*
 * Builds lists from a real directory tree and checks the rows, the return value and the status or
 * message text that come back. The fixture makes the tree anew for each test and Tab() turns a few
 * arguments into settings. Each build then writes into the shared FileLists, which Items(0) reads
 * for the left list, while TestUi keeps what was said to the user. The last test also records a
 * build as a script and replays it on empty lists.
 */
#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "ListTestSupport.h"
#include "lists/ListBuild.h"
#include "lists/ListScript.h"
#include "pageblock/ScriptFile.h"
#include "pageblock/ScriptWriter.h"

namespace {

// A tree under <dir>/bdir: README, a.txt, b.doc; sub1/c.txt, sub1/deep/d.txt; sub2/e.txt; and a
// link to sub1 that no walk follows.
class DirectoryBuild : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    base = Dir() + "bdir/";
    for (const char* f : {"README", "a.txt", "b.doc", "sub1/c.txt", "sub1/deep/d.txt", "sub2/e.txt"})
      MakeFile(std::string("bdir/") + f, 3, QDateTime::currentDateTime());
    std::error_code ec;
    std::filesystem::create_directory_symlink(ToFsPath(base + "sub1"), ToFsPath(base + "link"), ec);
    // Without the link the tests would still pass but would no longer show that links are left
    // alone, so a failure to make it ends the test here.
    ASSERT_FALSE(ec);
  }
  // The mode is a comparison padded to four characters, applied to the depth below the base: a.txt
  // is at level 0, sub1/c.txt at 1, sub1/deep/d.txt at 2. Side and Append keep their defaults, so
  // a build replaces the left list unless a test changes them.
  TListTabSettings Tab(const char* mode, int value, bool subDirs, bool basePath, const char* masks = "*.*") {
    TListTabSettings tab;
    tab.InputDir = base;
    tab.LevelMode = mode;
    tab.LevelValue = value;
    tab.SubDirs = subDirs;
    tab.BasePath = basePath;
    tab.Masks = masks;
    return tab;
  }
  std::string base;
};

TEST_F(DirectoryBuild, FilesByLevelsAndMasks) {
  struct Case {
    const char* what;
    TListTabSettings tab;
    Lines items;
  };
  const std::string b = base;
  // A directory's own files come before those of its subdirectories. Level -1 is not compared with
  // the depth: even with "=" it takes files of every level. Names are not made unique, so a.txt,
  // which fits both "*.txt" and "*.t*", is listed twice.
  const Case cases[] = {
      {"every level, full paths, names with and without a dot", Tab("  >=", 0, true, false),
       {b + "README", b + "a.txt", b + "b.doc", b + "sub1/c.txt", b + "sub1/deep/d.txt", b + "sub2/e.txt"}},
      {"from level 1, relative", Tab("  >=", 1, true, true), {"sub1/c.txt", "sub1/deep/d.txt", "sub2/e.txt"}},
      {"the base alone", Tab("   =", 0, false, false, "*.txt"), {b + "a.txt"}},
      {"up to level 1", Tab("  <=", 1, true, true, "*.txt"), {"a.txt", "sub1/c.txt", "sub2/e.txt"}},
      {"a negative level keeps the base's own name", Tab("   =", -1, true, false, "*.txt"),
       {"bdir/a.txt", "bdir/sub1/c.txt", "bdir/sub1/deep/d.txt", "bdir/sub2/e.txt"}},
      {"overlapping masks walk the tree once each", Tab("   =", 0, false, true, "*.txt;*.t*"), {"a.txt", "a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BuildListFromDirectory(c.tab));
    EXPECT_EQ(Items(0), c.items);
  }
  EXPECT_EQ(TestUi().Texts("status").back(), "Создан левый список по входному каталогу");
}

// A fresh page has no masks: the build takes every name, as the file operations do. A build
// that finds nothing says the list is empty (or that nothing was added), never that it made one.
TEST_F(DirectoryBuild, EmptyMasksTakeEveryNameAndAnEmptyListIsSaidToBeEmpty) {
  ASSERT_TRUE(BuildListFromDirectory(Tab("  >=", 0, true, true, "")));
  EXPECT_EQ(Items(0), (Lines{"README", "a.txt", "b.doc", "sub1/c.txt", "sub1/deep/d.txt", "sub2/e.txt"}));
  EXPECT_EQ(TestUi().Texts("status").back(), "Создан левый список по входному каталогу");

  TListTabSettings none = Tab("  >=", 0, true, true, "*.none");
  // Finding nothing is still a successful build: it returns true and only the status text differs.
  ASSERT_TRUE(BuildListFromDirectory(none));
  EXPECT_EQ(Items(0), Lines{});
  EXPECT_EQ(TestUi().Texts("status").back(), "Левый список пуст: не найдено ни одного имени");
  none.Side = 1;
  none.Append = true;
  ASSERT_TRUE(BuildListFromDirectory(none));
  EXPECT_EQ(TestUi().Texts("status").back(), "В правый список не добавлено ни одного имени");
}

TEST_F(DirectoryBuild, DirectoriesEachBeforeItsSubdirectories) {
  struct Case {
    const char* what;
    TListTabSettings tab;
    Lines items;
  };
  const std::string b = base;
  // SubDirs is passed as false on purpose: for directories the level condition alone decides how
  // deep the walk goes.
  auto dirs = [this](const char* mode, int value, bool basePath) {
    TListTabSettings tab = Tab(mode, value, false, basePath);
    tab.Directories = true;
    return tab;
  };
  // Siblings come as sub2, then sub1, the opposite of the file lists, and sub1/deep follows its
  // parent. With relative names the base has no name of its own, so "up to level 1" gives two rows
  // and not an empty third.
  const Case cases[] = {
      {"level 0: the input directory alone", dirs("   =", 0, false), {b}},
      {"from level 1, the walk goes into subdirectories anyway", dirs("  >=", 1, false),
       {b + "sub2/", b + "sub1/", b + "sub1/deep/"}},
      {"from level 0", dirs("  >=", 0, false), {b, b + "sub2/", b + "sub1/", b + "sub1/deep/"}},
      {"up to level 1, relative", dirs("  <=", 1, true), {"sub2/", "sub1/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BuildListFromDirectory(c.tab));
    EXPECT_EQ(Items(0), c.items);
  }
  // Appending: a directory the list holds already is not added again.
  Fill({b + "sub1/"});
  TListTabSettings tab = dirs("  >=", 1, false);
  tab.Append = true;
  ASSERT_TRUE(BuildListFromDirectory(tab));
  EXPECT_EQ(Items(0), (Lines{b + "sub1/", b + "sub2/", b + "sub1/deep/"}));
}

TEST_F(DirectoryBuild, PreparationProtocolEscAndReplay) {
  Fill({"old"});
  TListTabSettings tab = Tab("  >=", 0, true, true);
  // A blank directory is refused before the list is cleared, so "old" survives.
  tab.InputDir = "  ";
  EXPECT_FALSE(BuildListFromDirectory(tab));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не задано имя входного каталога"});
  EXPECT_EQ(Items(0), Lines{"old"});

  // The run's protocol names the base directory; the list window's history went with the old
  // run record.
  ASSERT_TRUE(BuildListFromDirectory(Tab("   =", 0, false, true)));
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  EXPECT_NE(protocol.find("~~Базовый каталог: " + base + "\r\n"), std::string::npos);
  EXPECT_EQ(Items(0), (Lines{"README", "a.txt", "b.doc"}));

  // The limit is a running total of Esc checks, so the two allowed here are added to those the
  // earlier builds used up. README and a.txt get in, and the next check stops the build.
  TestUi().escAfter = TestUi().escChecks + 2;
  EXPECT_FALSE(BuildListFromDirectory(Tab("  >=", 0, true, true)));
  EXPECT_EQ(Items(0), (Lines{"README", "a.txt"}));
  EXPECT_EQ(TestUi().Texts("status").back(), "Создание левого списка прервано по Esc");

  // Recorded and replayed.
  ASSERT_TRUE(BeginScriptRecording(Dir() + "script.scr", false));
  CreateListByDirectory(Tab("  >=", 1, true, true, "*.txt"));
  // Recording goes off first so that the replayed command is not written to the script as well.
  ScriptRecording = false;
  const Lines built = Items(0);
  const Lines script = ListFileLines(ReadFile(ScriptFileName));
  ASSERT_EQ(script.back(), ">ПО ВХОДНОМУ КАТАЛОГУ");
  // Empty lists make sure the final comparison sees only what the replay built.
  FileLists.reset();
  TListScriptState state;
  for (const std::string& line : script) {
    int number = 0;
    std::string value;
    // Only parameter lines are applied here, and they gather in one state. The header is passed
    // over and the command is run by hand below, once all its parameters are in.
    if (ClassifyScriptLine(line) == ScriptLineKind::Param && ParseScriptParam(line, number, value)) {
      EXPECT_TRUE(ApplyListScriptParam(state, ListScriptTabParams, number, value)) << line;
    }
  }
  EXPECT_TRUE(RunListScriptCommand(state, "ПО ВХОДНОМУ КАТАЛОГУ", ""));
  EXPECT_EQ(Items(0), built);
}

}  // namespace


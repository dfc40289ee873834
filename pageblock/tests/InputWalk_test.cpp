// The input walk: the order in which a run gets its files from a tree (per mask, depth first,
// with and without subfolders) or from an input list, and what it never takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/WorkFiles.h"

namespace {

using Names = std::vector<std::string>;

class InputWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    CreateEditRec();
    EDR->BaseDir = tree.Root();
  }
  void TearDown() override {
    FinishedDirList.reset();
    FreeEditRec();
  }

  // Every file the walk hands over, as a path below the base directory.
  Names Walk(const std::string& masks, bool subdirs) {
    EDR->IncludeSubdirs = subdirs;
    PrepareEditWalk(masks);
    Names out;
    while (!NextListFile()) {
      out.push_back(GetCurrentFileDir(false) + EDR->CurrentFileName);
      if (out.size() > 100) break;
    }
    EXPECT_TRUE(EDR->LDir->Empty());
    return out;
  }

  TempTree tree;
};

TEST_F(InputWalkTest, TreeIsWalkedDepthFirstOncePerMaskInTheOrderTyped) {
  // Sorted listing of the base: "a/" comes before the base's first file, "z/" after it.
  for (const char* f : {"a/x.txt", "a/x.htm", "a/deep/y.txt", "b.txt", "c.htm", "d.TXT", "z/w.txt", "z/w.htm"})
    tree.Write(f, "1\r\n");
  EXPECT_EQ(Walk("*.txt;*.htm", true), (Names{"a/deep/y.txt", "a/x.txt", "b.txt", "d.TXT", "z/w.txt",  // *.txt
                                             "a/x.htm", "c.htm", "z/w.htm"}));                          // *.htm
  // Without subfolders only the base directory's own files, still mask by mask.
  EXPECT_EQ(Walk("*.htm;*.txt", false), (Names{"c.htm", "b.txt", "d.TXT"}));
  // "*.*" and an empty mask take every file, names without a dot too.
  tree.Write("README", "r");
  EXPECT_EQ(Walk("*.*", false), (Names{"README", "b.txt", "c.htm", "d.TXT"}));
  EXPECT_EQ(Walk("", false).size(), 4u);
}

TEST_F(InputWalkTest, EmptyBaseAndBaseOfFoldersOnlyEndWithoutAFileOrMessage) {
  EXPECT_EQ(Walk("*.txt;*.htm", true), Names{});
  tree.Write("sub/in.txt", "x");
  EXPECT_EQ(Walk("*.txt;*.htm", false), Names{});
  EXPECT_EQ(Walk("*.txt", true), Names{"sub/in.txt"});
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(InputWalkTest, FinishedDirectoriesAreListedPostOrderOncePerMask) {
  tree.Write("A/B/f.txt", "x");
  FinishedDirList = std::make_unique<TStringList>();
  Walk("*.txt", true);
  const std::string r = tree.Root();
  EXPECT_EQ(FinishedDirList->Text(), r + "A/B/\r\n" + r + "A/\r\n" + r + "\r\n");
}

TEST_F(InputWalkTest, FileFlagsComeWithEachFile) {
  tree.Write("a.txt", "one\r\ntwo");
  tree.Write("b.txt", "x\r\n\x01\x02\ry");
  EDR->IncludeSubdirs = false;
  PrepareEditWalk("*.txt");
  ASSERT_FALSE(NextListFile());
  EXPECT_EQ(EDR->CurrentFileName, "a.txt");
  EXPECT_EQ(EDR->FileLineCount, 2);
  EXPECT_TRUE(EDR->NoFinalLineEnd);
  EXPECT_FALSE(EDR->BinaryFile);
  ASSERT_FALSE(NextListFile());
  EXPECT_TRUE(EDR->BinaryFile);
  EXPECT_TRUE(NextListFile());
}

TEST_F(InputWalkTest, WhatTheWalkNeverTakes) {
  tree.Write("a.txt", "a");
  tree.Write("b.txt", "b");
  tree.Mkdir("real");
  tree.Write("real/r.txt", "r");
  tree.Link(tree("real"), "link-to-real");
  tree.Link(tree("a.txt"), "link-to-a.txt");
  // A name the code page cannot hold ("日" is not in Windows-1251): reported and skipped.
  tree.Write("\xE6\x97\xA5.txt", "j");
  EDR->IncludeSubdirs = true;
  PrepareEditWalk("*.txt;*");
  Names got;
  while (!NextListFile()) {
    got.push_back(GetCurrentFileDir(false) + EDR->CurrentFileName);
    // Files made while the walk goes: the run's own work file is never taken; a file added to
    // a folder already listed waits for the next pass over the tree (the next mask).
    if (got.size() == 1) {
      tree.Write(RunWorkFileName(), "work");
      tree.Write("c.txt", "new");
    }
  }
  // The link to a file is a file; the link to a folder is not walked.
  EXPECT_EQ(got, (Names{"a.txt", "b.txt", "link-to-a.txt", "real/r.txt",                   // *.txt
                        "a.txt", "b.txt", "c.txt", "link-to-a.txt", "real/r.txt"}));          // *
  ASSERT_EQ(TestUi().Texts("message").size(), 2u);  // once per pass
  EXPECT_EQ(TestUi().Texts("message")[0],
            "Пропущены (имя не представимо в кодировке Windows-1251):\r\n" + tree.Root() + "<U+65E5>.txt");
}

// A file the run wrote itself (a result put in place, a backup, a result kept beside its input)
// is never an input of the same run, not even at the next mask's pass; a file someone else made
// meanwhile is, and the next run takes them all.
TEST_F(InputWalkTest, AFileTheRunWroteIsNeverItsInput) {
  tree.Write("a.txt", "a");
  tree.Write("sub/b.txt", "b");
  EDR->IncludeSubdirs = true;
  PrepareEditWalk("*.txt;*");
  Names got;
  while (!NextListFile()) {
    got.push_back(GetCurrentFileDir(false) + EDR->CurrentFileName);
    if (got.size() == 1) {
      for (const char* name : {"a.bak", "a.txt.edited", "sub/b.bak"}) {
        tree.Write(name, "written by the run");
        NoteRunWrote(tree(name));
      }
      NoteRunWrote(tree("a.txt"));  // in place: the result took the input's name
      tree.Write("c.txt", "made by someone else");
    }
    if (got.size() > 20) break;
  }
  EXPECT_EQ(got, (Names{"a.txt", "sub/b.txt",     // *.txt
                        "c.txt", "sub/b.txt"}));  // *
  FreeEditRec();
  CreateEditRec();
  EDR->BaseDir = tree.Root();
  EXPECT_EQ(Walk("*", true), (Names{"a.bak", "a.txt", "a.txt.edited", "c.txt", "sub/b.bak", "sub/b.txt"}));
}

// Entries of a fitting name that are no files to read: a pipe, a link to nothing, a folder and
// a link to a folder; a link to a file in a subfolder is read through.
TEST_F(InputWalkTest, EntriesThatAreNoFilesAreNeverTaken) {
  tree.Write("a.txt", "a");
  tree.Write("sub/s.txt", "s");
  ASSERT_EQ(::mkfifo((tree.Root() + "pipe.txt").c_str(), 0600), 0);
  tree.Link(tree("nowhere"), "dangling.txt");
  tree.Mkdir("folder.txt");
  tree.Link(tree("sub"), "linked.txt");
  tree.Link(tree("a.txt"), "sub/to-a.txt");
  EXPECT_EQ(Walk("*.txt", true), (Names{"a.txt", "sub/s.txt", "sub/to-a.txt"}));
  EXPECT_EQ(Walk("*.txt", false), (Names{"a.txt"}));
}

// What a killed run left in its folders: its temporaries are never input and are removed; a
// result it kept (and reported) stays, and so do the temporaries of a process that still runs.
TEST_F(InputWalkTest, TemporariesOfAKilledRunAreClearedNotWalked) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), live = std::to_string(::getpid());
  const Names cleared = {".ququ-" + dead + "-1-00ab1f", "sub/.korvix-copy-" + dead + "-a1B2c3",
                         "sub/.korvix-tmp-" + dead + "-zzzzzz"};
  const Names kept = {".ququ-" + dead + "-1-00ab1f-1", ".korvix-tmp-" + live + "-abcdef"};
  tree.Write("a.txt", "a");
  tree.Write("sub/b.txt", "b");
  for (const auto* names : {&cleared, &kept})
    for (const std::string& n : *names) tree.Write(n, "x");
  EXPECT_EQ(Walk("*", true), (Names{".ququ-" + dead + "-1-00ab1f-1", "a.txt", "sub/b.txt"}));
  for (const std::string& n : cleared) EXPECT_FALSE(tree.Exists(n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(tree.Exists(n)) << n;
}

TEST_F(InputWalkTest, UnreadableBaseIsReported) {
  EDR->BaseDir = tree("none/");
  EXPECT_EQ(Walk("*.txt", true), Names{});
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Каталог не доступен\r\n" + tree("none/") + " (IO=2)");
}

TEST_F(InputWalkTest, ListInputGoesThroughTheListOncePerMask) {
  tree.Write("d1/a.txt", "a");
  tree.Write("d2/b.doc", "b");
  tree.Write("d2/c.txt", "c");
  EDR->BaseDir.clear();
  EDR->ByFileList = true;
  EDR->InputList = std::make_unique<TStringList>();
  for (const char* f : {"d1/a.txt", "d2/b.doc", "d2/missing.txt", "d2/c.txt"}) EDR->InputList->Add(tree(f));
  // The missing item is asked about before its mask is looked at, once per pass of the list.
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  EXPECT_EQ(Walk("*.txt;*.doc", false), (Names{tree("d1/") + "a.txt", tree("d2/") + "c.txt", tree("d2/") + "b.doc"}));
  const auto asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Входной файл из списка не существует\r\n" + tree("d2/missing.txt") +
                          ",\r\nПродолжить процесс редактирования по списку?");
}

TEST_F(InputWalkTest, ListInputStopsWhenTheMissingItemIsAnsweredNo) {
  tree.Write("a.txt", "a");
  EDR->BaseDir.clear();
  EDR->ByFileList = true;
  EDR->InputList = std::make_unique<TStringList>();
  EDR->InputList->Add(tree("missing.txt"));
  EDR->InputList->Add(tree("a.txt"));
  TestUi().answers = {UiAnswer::No};
  EXPECT_EQ(Walk("*.txt", false), Names{});
  EXPECT_EQ(TestUi().Texts("message"), Names{"Процесс редактирования остановлен"});
}

}  // namespace

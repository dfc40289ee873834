// The directory manager's panes without widgets: listing, the click rules of its own selection
// model, the status texts, the name case and the settings of [DirFileOper].
#include "lists/DirManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "DirTestTree.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/DirListing.h"

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<TDirEntry>& files) {
  Names v;
  for (const TDirEntry& e : files) v.push_back(e.Name);
  return v;
}

Names SelectionOf(const TDirPane& p) {
  Names v;
  for (int i = 0; i < p.Selection.Count(); ++i) v.push_back(p.Selection[i]);
  return v;
}

TEST(DirListing, FilesOfAFolderSortedWithLinksAndSkippedNames) {
  TempTree tree;
  tree.Write("b.txt", "12345");
  tree.Write("A.TXT", "1");
  tree.Write("c.doc", "");
  tree.Write(".hidden", "");
  tree.Mkdir("sub/inner");
  tree.Mkdir("other");
  tree.Link(tree("sub"), "dirlink");
  tree.Link(tree("b.txt"), "filelink");
  tree.Link(tree("missing"), "broken");
  // Names Windows-1251 cannot hold (Japanese letters in UTF-8, a file and a folder) are left
  // out and handed back, named as a message can name them; the caller reports them.
  tree.Write("\xe6\x97\xa5\xe6\x9c\xac.txt", "");
  tree.Mkdir("\xe6\x97\xa5" "dir");

  std::vector<TDirEntry> files;
  std::vector<std::string> leftOut;
  int err = 0;
  ASSERT_TRUE(ReadDirFiles(tree.Root(), "*.*", files, err, &leftOut));
  EXPECT_EQ(NamesOf(files), (Names{".hidden", "A.TXT", "b.txt", "broken", "c.doc", "filelink"}));
  EXPECT_EQ(files[5].Size, 5);  // a link to a file counts with its target
  EXPECT_EQ(files[3].Size, 0);  // a broken link with nothing
  EXPECT_EQ(leftOut, Names{"<U+65E5><U+672C>.txt"});
  EXPECT_TRUE(TestUi().Texts("message").empty());

  ASSERT_TRUE(ReadDirFiles(tree.Root(), "*.txt", files, err, &leftOut));
  EXPECT_EQ(NamesOf(files), (Names{"A.TXT", "b.txt"}));
  EXPECT_EQ(leftOut, Names{"<U+65E5><U+672C>.txt"});
  // A mask the left-out name would not match: it would not have been shown either.
  ASSERT_TRUE(ReadDirFiles(tree.Root(), "*.doc", files, err, &leftOut));
  EXPECT_TRUE(leftOut.empty());
  EXPECT_FALSE(ReadDirFiles(tree("nothing/"), "*.*", files, err));
  EXPECT_EQ(err, ENOENT);

  // The tree's subfolders: a link to a folder is there, marked, and never entered.
  std::vector<TSubDir> dirs;
  ASSERT_TRUE(ReadSubDirs(tree.Root(), dirs, &leftOut));
  EXPECT_EQ(leftOut, Names{"<U+65E5>dir"});
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0].Name, "dirlink");
  EXPECT_TRUE(dirs[0].Link);
  EXPECT_EQ(dirs[1].Name, "other");
  EXPECT_EQ(dirs[2].Name, "sub");
  EXPECT_FALSE(dirs[2].Link);
}

TEST(DirListing, PackedTimesOfTheDirectoryEntries) {
  EXPECT_EQ(PackedFileTime(LocalTime(2024, 3, 5, 14, 7, 31)),
            (44LL << 25) | (3 << 21) | (5 << 16) | (14 << 11) | (7 << 5) | 15);
  // Two-second resolution.
  EXPECT_EQ(PackedFileTime(LocalTime(2024, 3, 5, 14, 7, 30)), PackedFileTime(LocalTime(2024, 3, 5, 14, 7, 31)));
  EXPECT_LT(PackedFileTime(LocalTime(2023, 12, 31, 23, 59, 58)), PackedFileTime(LocalTime(2024, 1, 1, 0, 0)));
  // Years beyond the 32-bit packing keep their order.
  EXPECT_LT(PackedFileTime(LocalTime(2100, 1, 1, 0, 0)), PackedFileTime(LocalTime(2130, 1, 1, 0, 0)));
  EXPECT_EQ(PackedFileTime(LocalTime(1975, 6, 1, 12, 0)), PackedFileTime(LocalTime(1980, 1, 1, 0, 0)));
}

TEST(DirNameCase, StandardCaseOfLatinAndCyrillicNames) {
  const std::string yo = "ЁЛКА.TXT", yoShown = "Ёлка.txt";
  EXPECT_EQ(StandardNameCase("README.TXT"), "Readme.txt");
  EXPECT_EQ(StandardNameCase("makefile"), "Makefile");
  EXPECT_EQ(StandardNameCase(yo), yoShown);
  EXPECT_EQ(StandardNameCase(""), "");
}

// Five files a..e of 10, 20, 30, 40 and 50 bytes, changed on 5 March 2024 at 14:07.
class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    for (int i = 0; i < 5; ++i) WriteSized(tree, names[i], 10 * (i + 1), LocalTime(2024, 3, 5, 14, 7));
    tree.Mkdir("right");
    ASSERT_TRUE(m.SetDirectory(DirLeft, tree.Root()));
    ASSERT_TRUE(m.SetDirectory(DirRight, tree("right")));
  }
  // One click with its modifiers, as a left press and its release give it.
  DirClick Click(int item, bool shift = false, bool ctrl = false, int side = DirLeft) {
    m.ReadClickModifiers(true, ctrl, shift);
    m.PressItem(side, item);
    return m.ClickItem(side, item, 0);
  }
  TempTree tree;
  TDirManager m;
};

TEST_F(PaneTest, ClicksGiveTheSelectionListsAndPanelTexts) {
  struct Step {
    int item;
    bool shift;
    bool ctrl;
  };
  struct Case {
    const char* what;
    std::vector<Step> clicks;
    Names selection;
    std::string panel;
  } cases[] = {
      {"a plain click selects one file", {{2, false, false}}, {"2"}, "c.txt: 30 байт  05.03.2024   14:07"},
      {"a plain click on the only selected file takes it away", {{2, false, false}, {2, false, false}}, {}, ""},
      {"a plain click on another file", {{1, false, false}, {3, false, false}}, {"3"}, "d.txt: 40 байт  05.03.2024   14:07"},
      {"Shift: the range from the last selected, upwards", {{1, false, false}, {3, true, false}}, {"1", "2", "3"},
       "90 байт в 3 файлах"},
      {"Shift: the range downwards, in ascending order", {{3, false, false}, {1, true, false}}, {"1", "2", "3"},
       "90 байт в 3 файлах"},
      {"Shift with nothing selected selects the clicked file", {{4, true, false}}, {"4"},
       "e.txt: 50 байт  05.03.2024   14:07"},
      {"Ctrl adds files in the order clicked", {{4, false, false}, {0, false, true}, {2, false, true}}, {"4", "0", "2"},
       "90 байт в 3 файлах"},
      {"Ctrl on a selected file removes only that one",
       {{0, false, false}, {2, false, true}, {4, false, true}, {2, false, true}}, {"0", "4"}, "60 байт в 2 файлах"},
      {"Shift drops the earlier selection outside the range", {{4, false, false}, {1, false, true}, {2, true, false}},
       {"1", "2"}, "50 байт в 2 файлах"},
      {"Shift and Ctrl: the range, then the others", {{0, false, true}, {3, false, true}, {4, true, true}},
       {"3", "4", "0"}, "100 байт в 3 файлах"},
      {"a plain click after a multiple selection", {{0, false, false}, {3, true, false}, {1, false, false}}, {"1"},
       "b.txt: 20 байт  05.03.2024   14:07"},
  };
  for (const Case& c : cases) {
    m.SetDirectory(DirLeft, tree.Root());
    m.LastItemIndex = -1;
    for (const Step& s : c.clicks) Click(s.item, s.shift, s.ctrl);
    const TDirPane& p = m.Pane[DirLeft];
    EXPECT_EQ(SelectionOf(p), c.selection) << c.what;
    EXPECT_EQ(p.Panel, c.panel) << c.what;
    // The list shows exactly the selection list.
    for (int i = 0; i < p.Count(); ++i)
      EXPECT_EQ(p.IsSelected(i), p.Selection.IndexOf(std::to_string(i)) >= 0) << c.what << " item " << i;
  }
}

TEST_F(PaneTest, TheClickCycleEndsInARenameAndTheMaskEditFollows) {
  TDirPane& p = m.Pane[DirLeft];
  EXPECT_EQ(Click(2), DirClick::None);
  EXPECT_EQ(p.MaskText, "c.txt");
  EXPECT_EQ(Click(2), DirClick::None);
  EXPECT_TRUE(p.Selection.Empty());
  EXPECT_EQ(p.MaskText, "*.*");
  // With nothing selected, the next click on the same file renames it in place.
  EXPECT_EQ(Click(2), DirClick::StartRename);
  EXPECT_EQ(Click(2), DirClick::None);
  EXPECT_EQ(SelectionOf(p), (Names{"2"}));
  // A click elsewhere starts the cycle anew.
  Click(2);
  Click(3);
  EXPECT_EQ(SelectionOf(p), (Names{"3"}));
  EXPECT_EQ(Click(3), DirClick::None);
  EXPECT_TRUE(p.Selection.Empty());
  // So do Shift and Ctrl clicks: after them a plain click selects instead of renaming.
  Click(3, true);
  Click(3, false, true);
  EXPECT_TRUE(p.Selection.Empty());
  EXPECT_EQ(Click(3), DirClick::None);
  EXPECT_EQ(SelectionOf(p), (Names{"3"}));
  // A click on the mask edit lets Del edit the mask until a click in the list.
  p.MaskEditActive = true;
  Click(0);
  EXPECT_FALSE(p.MaskEditActive);
  // A double click opens the file and takes it out of the selection.
  m.DoubleClicked(DirLeft, 0);
  EXPECT_TRUE(p.Selection.Empty());
  EXPECT_EQ(p.Panel, "");
}

TEST_F(PaneTest, PanelTextsForLongNamesVanishedFilesAndTheOtherSide) {
  WriteSized(tree, "abcdefghijklmnopq", 7, LocalTime(2023, 12, 31, 9, 5));
  m.SetDirectory(DirLeft, tree.Root());
  const int longName = m.Pane[DirLeft].IndexOfName("abcdefghijklmnopq");
  m.SetPanel(DirRight, "100 байт в 2 файлах");
  Click(longName);
  EXPECT_EQ(m.Pane[DirLeft].Panel, "abcdefghijklmnop... : 7 байт  31.12.2023   09:05");
  // The other side's panel is cleared after a one-file text, unless it holds one itself.
  EXPECT_EQ(m.Pane[DirRight].Panel, "");
  m.SetPanel(DirRight, "x.txt: 1 байт");
  Click(0);
  EXPECT_EQ(m.Pane[DirRight].Panel, "x.txt: 1 байт");

  // A file that vanished after the listing counts with size 0.
  std::filesystem::remove(tree("b.txt"));
  const int vanished = m.Pane[DirLeft].IndexOfName("b.txt");
  Click(vanished);
  EXPECT_EQ(m.Pane[DirLeft].SelectedBytes, 0);
  EXPECT_EQ(m.Pane[DirLeft].Panel, "Файл не существует");
  Click(vanished - 2, true);  // a.txt, the long name and b.txt
  EXPECT_EQ(m.Pane[DirLeft].Panel, "17 байт в 3 файлах");
}

TEST_F(PaneTest, ByteTotalsAreSixtyFourBit) {
  const std::string big = tree("big.bin");
  {
    std::ofstream out(big);
  }
  ASSERT_EQ(::truncate(big.c_str(), 5LL << 30), 0);  // 5 GiB, sparse
  m.SetDirectory(DirLeft, tree.Root());
  const int b = m.Pane[DirLeft].IndexOfName("big.bin");
  Click(b);
  Click(m.Pane[DirLeft].IndexOfName("a.txt"), false, true);
  EXPECT_EQ(m.Pane[DirLeft].SelectedBytes, (5LL << 30) + 10);
  EXPECT_EQ(m.Pane[DirLeft].Panel, "5368709130 байт в 2 файлах");
}

TEST_F(PaneTest, MasksDirectoriesAndTheNameCase) {
  TDirPane& p = m.Pane[DirLeft];
  WriteSized(tree, "README", 1, LocalTime(2024, 1, 1, 0, 0));
  // Enter in the mask edit reads the list with the typed mask.
  m.ApplyMaskText(DirLeft, "  *.txt;readme  ");
  EXPECT_EQ(p.ListMask, "*.txt;readme");
  EXPECT_EQ(p.Count(), 6);
  Click(0);
  m.ApplyMaskText(DirLeft, "r*");
  EXPECT_EQ(NamesOf(p.Files), (Names{"README"}));
  EXPECT_TRUE(p.Selection.Empty());
  // A typed mask is taken to the next directory; a file name shown after a click is not.
  m.Pane[DirRight].MaskText = "*.doc";
  tree.Write("right/x.doc", "");
  tree.Write("right/y.txt", "");
  m.SetDirectory(DirRight, tree("right"));
  EXPECT_EQ(NamesOf(m.Pane[DirRight].Files), (Names{"x.doc"}));
  m.Pane[DirRight].ListMask = "*.*";
  m.Pane[DirRight].MaskText = "x.doc";
  m.SetDirectory(DirRight, tree("right"));
  EXPECT_EQ(NamesOf(m.Pane[DirRight].Files), (Names{"x.doc", "y.txt"}));
  EXPECT_EQ(m.Pane[DirRight].MaskText, "*.*");
  // Going to a directory clears the selection and the panel.
  m.ApplyMaskText(DirLeft, "*.*");
  Click(0);
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree.Root()));
  EXPECT_TRUE(p.Selection.Empty());
  EXPECT_EQ(p.Panel, "");
  EXPECT_FALSE(m.SetDirectory(DirLeft, tree("gone")));
  EXPECT_EQ(p.Dir, tree.Root());
  // The name case changes what is shown, never the names; names are shown as on disk unless
  // the standard case is asked for.
  const int readme = p.IndexOfName("README");
  EXPECT_EQ(p.ShownName(readme), "README");
  m.SetNameCase(DirLeft, 0);
  EXPECT_EQ(p.ShownName(readme), "Readme");
  m.SetNameCase(DirLeft, 1);
  EXPECT_EQ(p.ShownName(readme), "README");
  EXPECT_EQ(p.PathOf(readme), tree("README"));
}

TEST(DirSettings, StartFoldersMasksAndNameCases) {
  TempTree tree;
  std::filesystem::remove(ProgramFile("Korvix.ini"));
  std::string home;
  ASSERT_TRUE(FromFsPath(QDir::homePath().toStdString(), home));
  TDirFileOperSettings s = LoadDirFileOperSettings();
  EXPECT_EQ(s.Dir[0], AddBackslash(home));
  EXPECT_EQ(s.MaskTxt[1], "*.*");
  EXPECT_EQ(s.RegInd[0], 1);  // names as on disk

  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[DirFileOper]\r\nLDir=" + tree.Root() +
                                                              "\r\nRDir=/no/such/folder\r\nLMaskTxt=*.txt\r\n"
                                                              "LRegInd=1\r\nRRegInd=7\r\n"));
  s = LoadDirFileOperSettings();
  EXPECT_EQ(s.Dir[0], tree.Root());
  EXPECT_EQ(s.Dir[1], AddBackslash(home));  // a missing folder: the home folder
  EXPECT_EQ(s.MaskTxt[0], "*.txt");
  EXPECT_EQ(s.RegInd[0], 1);
  EXPECT_EQ(s.RegInd[1], 0);

  ASSERT_TRUE(SaveDirFileOperSettings("/tmp", "/", 1, 0));
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("DirFileOper", "LDir", ""), "/tmp");
  EXPECT_EQ(ini.ReadString("DirFileOper", "RDir", ""), "/");
  EXPECT_EQ(ini.ReadInteger("DirFileOper", "LRegInd", -1), 1);
  EXPECT_EQ(ini.ReadInteger("DirFileOper", "RRegInd", -1), 0);
  EXPECT_EQ(ini.ReadString("DirFileOper", "LMaskTxt", ""), "*.txt");  // not the manager's to write
}

}  // namespace

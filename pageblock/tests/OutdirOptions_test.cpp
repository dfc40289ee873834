// The output-directory options of the pages in the settings file, and the script snapshot.
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "pageblock/OutdirOptions.h"

namespace {

// Runs the option load and save against a real settings file, with the active page and the global
// OutdirOptions record as the state they share. Each test activates a page, fills the record,
// saves it, then overwrites the record before loading, so that what it compares came from the
// file.
class OutdirOptionsTest : public ::testing::Test {
 protected:
  // Page and record outlive a test, so both are reset along with the file; a file that isn't there
  // yet is no error, as the result of remove is ignored.
  void SetUp() override {
    std::remove(ProgramFile("Korvix.ini").c_str());
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
  }
  static std::string Ini(const std::string& section, const std::string& key) {
    TIniFile ini(ProgramFile("Korvix.ini"));
    return ini.ReadString(section, key, "<none>");
  }
  // The tag keeps records apart: "1" gives Outdir "/out/1/" and PostNameRen "_1". StructDir is
  // false because its default is true.
  static TOutdirOptions Sample(const std::string& tag) {
    TOutdirOptions o;
    o.Outdir = "/out/" + tag + "/";
    o.Rabdir = "/work/" + tag + "/";
    o.SaveCopy = true;
    o.ContDirInd = ContDirChangedFiles;
    o.RegWorkInd = RegWorkToSourceDir;
    o.StructDir = false;
    o.FileRen = true;
    o.PostNameRen = "_" + tag;
    o.ExtrRen = "new";
    o.RenameFile = true;
    return o;
  }
  // Compares field by field, so a failure names the option; a new option needs a line here and a
  // value in Sample.
  static void ExpectSame(const TOutdirOptions& a, const TOutdirOptions& b) {
    EXPECT_EQ(a.Outdir, b.Outdir);
    EXPECT_EQ(a.Rabdir, b.Rabdir);
    EXPECT_EQ(a.SaveCopy, b.SaveCopy);
    EXPECT_EQ(a.ContDirInd, b.ContDirInd);
    EXPECT_EQ(a.RegWorkInd, b.RegWorkInd);
    EXPECT_EQ(a.StructDir, b.StructDir);
    EXPECT_EQ(a.FileRen, b.FileRen);
    EXPECT_EQ(a.PostNameRen, b.PostNameRen);
    EXPECT_EQ(a.ExtrRen, b.ExtrRen);
    EXPECT_EQ(a.RenameFile, b.RenameFile);
  }
};

TEST_F(OutdirOptionsTest, EachPageKeepsItsOwnSection) {
  // All three pages are saved before the first is loaded: with a shared section, page 0 would read
  // back page 2's values.
  for (int page = 0; page < 3; ++page) {
    ActivateOutdirPage(page);
    OutdirOptions = Sample(std::to_string(page));
    SaveOutdirOptions(false);
  }
  EXPECT_EQ(Ini("EditOutdir_1", "Outdir"), "/out/1/");
  EXPECT_EQ(Ini("EditOutdir_2", "RenameFile"), "1");
  for (int page = 0; page < 3; ++page) {
    ActivateOutdirPage(page);
    OutdirOptions = TOutdirOptions{};
    LoadOutdirOptions(false);
    ExpectSame(OutdirOptions, Sample(std::to_string(page)));
  }
}

TEST_F(OutdirOptionsTest, MissingSectionReadsTheDefaultsAndOtherTabsDoNothing) {
  ActivateOutdirPage(1);
  OutdirOptions = Sample("x");
  LoadOutdirOptions(false);
  ExpectSame(OutdirOptions, TOutdirOptions{});
  EXPECT_TRUE(OutdirOptions.StructDir);
  // Tabs without a section: the record must keep "y" through both calls.
  for (int tab : {3, 4}) {
    ActivateOutdirPage(tab);
    OutdirOptions = Sample("y");
    SaveOutdirOptions(false);
    LoadOutdirOptions(false);
    ExpectSame(OutdirOptions, Sample("y"));
  }
  EXPECT_EQ(Ini("EditOutdir_3", "Outdir"), "<none>");
}

TEST_F(OutdirOptionsTest, ScriptSnapshotGoesBackIntoTheActivePage) {
  ActivateOutdirPage(2);
  OutdirOptions = Sample("s");
  OutdirOptions.RegWorkInd = -1;  // nothing chosen: written as the work directory
  SaveOutdirOptions(true);
  EXPECT_EQ(Ini("EditOutdir", "RegWorkInd"), "0");
  EXPECT_EQ(Ini("EditOutdir", "ActivePage"), "2");
  // With "В рабочий каталог" the snapshot's Rabdir holds the output directory.
  EXPECT_EQ(Ini("EditOutdir", "Rabdir"), "/out/s/");
  // The page block moves on to another page; loading the snapshot brings page 2 back and puts
  // the snapshot into its section, leaving the window's record alone.
  ActivateOutdirPage(0);
  OutdirOptions = TOutdirOptions{};
  LoadOutdirOptions(true);
  ExpectSame(OutdirOptions, TOutdirOptions{});
  EXPECT_EQ(Ini("EditOutdir_2", "Rabdir"), "/out/s/");
  // No page is activated here: this reads EditOutdir_2 only because the snapshot load made page 2
  // active.
  LoadOutdirOptions(false);
  TOutdirOptions expected = Sample("s");
  expected.RegWorkInd = RegWorkToWorkDir;
  expected.Rabdir = "/out/s/";
  ExpectSame(OutdirOptions, expected);
}

}  // namespace

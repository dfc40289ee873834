// The program folder: $KORVIX_HOME, the executable's folder, or the user's data folder filled
// with the data files beside the executable.
#include "foundation/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileIO.h"

namespace {

TEST(ProgramFolder, TheRuleChoosesInItsOrder) {
  struct Case {
    const char* korvixHome;
    const char* exeDir;
    bool writable;
    const char* xdg;
    const char* home;
    const char* dir;
    bool perUser;
  } cases[] = {
      {"/srv/k", "/opt/korvix/bin", true, "/x", "/home/u", "/srv/k/", false},
      {"/srv/k/", "/opt/korvix/bin", false, "", "/home/u", "/srv/k/", false},
      {"", "/home/u/korvix/bin", true, "", "/home/u", "/home/u/korvix/bin/", false},
      {"", "/usr/bin", false, "", "/home/u", "/home/u/.local/share/korvix/", true},
      {"", "/usr/bin", false, "/home/u/data", "/home/u", "/home/u/data/korvix/", true},
      {"", "/usr/bin", false, "/home/u/data/", "/home/u/", "/home/u/data/korvix/", true},
      // A relative XDG_DATA_HOME is not valid and is passed over.
      {"", "/usr/bin", false, "data", "/home/u", "/home/u/.local/share/korvix/", true},
  };
  for (const Case& c : cases) {
    const TProgramFolderChoice r = ChooseProgramFolder(c.korvixHome, c.exeDir, c.writable, c.xdg, c.home);
    EXPECT_EQ(r.Dir, c.dir) << c.exeDir << " " << c.xdg;
    EXPECT_EQ(r.PerUser, c.perUser) << c.exeDir << " " << c.xdg;
  }
}

TEST(ProgramFolder, TheUserFolderGetsTheDataFilesAndKeepsItsOwn) {
  QTemporaryDir tmp;
  const std::string exe = tmp.path().toStdString() + "/bin/";
  const std::string user = tmp.path().toStdString() + "/share/korvix/";
  namespace fs = std::filesystem;
  fs::create_directories(exe + "help");
  ASSERT_TRUE(WriteFileAtomic(exe + "Korvix.gls", "shipped"));
  ASSERT_TRUE(WriteFileAtomic(exe + "_tabdrl.tab", "shipped table"));
  ASSERT_TRUE(WriteFileAtomic(exe + "help/Korvix.html", "help"));
  ASSERT_TRUE(WriteFileAtomic(exe + "korvix", "program"));
  fs::permissions(exe + "korvix", fs::perms::owner_exec, fs::perm_options::add);

  ASSERT_TRUE(FillProgramFolder(exe, user));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(user + "Korvix.gls", bytes) && bytes == "shipped");
  EXPECT_TRUE(ReadWholeFile(user + "help/Korvix.html", bytes) && bytes == "help");
  EXPECT_FALSE(FileExists(user + "korvix"));  // programs stay where they are

  // The user's own glossary and settings are never overwritten; what is missing comes again.
  ASSERT_TRUE(WriteFileAtomic(user + "Korvix.gls", "mine"));
  ASSERT_TRUE(WriteFileAtomic(user + "Korvix.ini", "[Options]"));
  fs::remove(user + "_tabdrl.tab");
  ASSERT_TRUE(FillProgramFolder(exe, user));
  EXPECT_TRUE(ReadWholeFile(user + "Korvix.gls", bytes) && bytes == "mine");
  EXPECT_TRUE(ReadWholeFile(user + "Korvix.ini", bytes) && bytes == "[Options]");
  EXPECT_TRUE(ReadWholeFile(user + "_tabdrl.tab", bytes) && bytes == "shipped table");

  // A folder that cannot be made: a file stands where its parent should be.
  ASSERT_TRUE(WriteFileAtomic(tmp.path().toStdString() + "/file", "x"));
  EXPECT_FALSE(FillProgramFolder(exe, tmp.path().toStdString() + "/file/korvix/"));
  EXPECT_EQ(ProgramFolderProblem(tmp.path().toStdString() + "/file/korvix/"), "Not a directory");
  EXPECT_EQ(ProgramFolderProblem(tmp.path().toStdString() + "/missing/"), "No such file or directory");
  EXPECT_EQ(ProgramFolderProblem(user), "");
}

// The folder beside the executable may be a program folder itself: with the build's list of the
// data files only those are copied, never its settings, protocols or lock, nor a file the list
// would place outside the folder.
TEST(ProgramFolder, WithTheBuildsListOnlyTheDataFilesAreCopied) {
  QTemporaryDir tmp;
  const std::string exe = tmp.path().toStdString() + "/bin/";
  const std::string home = tmp.path().toStdString() + "/home/";
  namespace fs = std::filesystem;
  fs::create_directories(exe + "help");
  ASSERT_TRUE(WriteFileAtomic(exe + "KorvixData.lst", "Korvix.gls\nhelp/Korvix.html\r\n\n../outside.txt\n/etc/passwd\n"));
  ASSERT_TRUE(WriteFileAtomic(exe + "Korvix.gls", "shipped"));
  ASSERT_TRUE(WriteFileAtomic(exe + "help/Korvix.html", "help"));
  ASSERT_TRUE(WriteFileAtomic(tmp.path().toStdString() + "/outside.txt", "outside"));
  for (const char* own : {"Korvix.ini", "Korvix.lock", "_protoc.txt", "help/_tmp.htm"})
    ASSERT_TRUE(WriteFileAtomic(exe + own, "the program folder's own"));

  ASSERT_TRUE(FillProgramFolder(exe, home));
  std::vector<std::string> copied;
  for (const auto& e : fs::recursive_directory_iterator(home))
    if (e.is_regular_file()) copied.push_back(fs::relative(e.path(), home).string());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"Korvix.gls", "help/Korvix.html"}));

  // What the user has stays; what is missing comes again.
  ASSERT_TRUE(WriteFileAtomic(home + "Korvix.gls", "mine"));
  fs::remove(home + "help/Korvix.html");
  ASSERT_TRUE(FillProgramFolder(exe, home));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(home + "Korvix.gls", bytes) && bytes == "mine");
  EXPECT_TRUE(ReadWholeFile(home + "help/Korvix.html", bytes) && bytes == "help");
}

// Without the build's list, a program folder inside the executable's folder is filled with the
// files beside the executable once, never with copies of itself.
TEST(ProgramFolder, AProgramFolderInsideTheExecutablesFolderIsNotCopiedIntoItself) {
  QTemporaryDir tmp;
  namespace fs = std::filesystem;
  const std::string exe = tmp.path().toStdString() + "/bin/";
  fs::create_directories(exe + "help");
  ASSERT_TRUE(WriteFileAtomic(exe + "Korvix.gls", "shipped"));
  ASSERT_TRUE(WriteFileAtomic(exe + "help/Korvix.html", "help"));
  for (const std::string& home : {exe + "home/", exe + "help/home/"}) {
    SCOPED_TRACE(home);
    ASSERT_TRUE(FillProgramFolder(exe, home));
    ASSERT_TRUE(FillProgramFolder(exe, home));
    std::vector<std::string> copied;
    for (const auto& e : fs::recursive_directory_iterator(home))
      if (e.is_regular_file()) copied.push_back(fs::relative(e.path(), home).string());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"Korvix.gls", "help/Korvix.html"}));
    fs::remove_all(home);
  }
}

}  // namespace

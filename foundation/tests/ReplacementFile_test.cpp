// An output that takes the place of a file only once it is whole: through a symbolic link it
// replaces the file the link leads to; in a folder that takes no new file it copies its bytes
// over the file's, and a copy refused or cut short leaves the earlier bytes there.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/BoundByModes.h"
#include "foundation/testing/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;

// The temporaries of this process in a folder.
std::vector<std::string> OurTemporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(TempNamePrefix(".korvix-tmp-"), 0) == 0) found.push_back(e.path().filename());
  return found;
}

TEST(ReplacementFile, ANameLeadsThroughItsLinksToTheFileReplaced) {
  TempTree tree;
  tree.Write("d/real.pdf", "x");
  tree.Link("real.pdf", "d/rel.pdf");
  tree.Link(tree("d/real.pdf"), "abs.pdf");
  tree.Link("d/rel.pdf", "chain.pdf");
  tree.Link("d/later.pdf", "dangling.pdf");
  tree.Link("loop2.pdf", "loop1.pdf");
  tree.Link("loop1.pdf", "loop2.pdf");
  const struct {
    const char* name;
    std::string leadsTo;
  } cases[] = {
      {"d/real.pdf", tree("d/real.pdf")},       // a file
      {"d/rel.pdf", tree("d/real.pdf")},        // a link read from its own folder
      {"abs.pdf", tree("d/real.pdf")},          // a link to a full name
      {"chain.pdf", tree("d/real.pdf")},        // a link to a link
      {"dangling.pdf", tree("d/later.pdf")},    // a link to a file not there yet
      {"missing.pdf", tree("missing.pdf")},     // no file at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileNameLeadsTo(tree(c.name)).lexically_normal(), fs::path(c.leadsTo).lexically_normal()) << c.name;
  // A loop of links ends.
  const fs::path loop = FileNameLeadsTo(tree("loop1.pdf"));
  EXPECT_TRUE(loop.filename() == "loop1.pdf" || loop.filename() == "loop2.pdf") << loop;
}

// Through a link, the file is replaced by a rename beside it: the link stays a link.
TEST(ReplacementFile, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  TempTree tree;
  tree.Write("real/real.pdf", "earlier");
  tree.Link("real/real.pdf", "link.pdf");
  ReplacementFile out(tree("link.pdf"));
  ASSERT_TRUE(out.IsOpen()) << out.Error();
  EXPECT_EQ(out.Path().parent_path(), fs::path(tree("real")));
  ASSERT_TRUE(out.Write("new bytes", 9));
  ASSERT_TRUE(out.Commit()) << out.Error();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tree("link.pdf"))));
  EXPECT_EQ(tree.Read("real/real.pdf"), "new bytes");
  EXPECT_EQ(tree.List(), (std::vector<std::string>{"link.pdf", "real/", "real/real.pdf"}));
}

// A folder of mode 0555 holding the user's file: the work file stands in the program folder (or,
// where that takes none, in the temporary folder) and its bytes go over the file's (the same
// file: its inode and mode stay) only when there is room for them all; a copy cut short by the
// size limit puts the earlier bytes back; with no file, or one the user may not write, nothing is
// begun and the reason is the folder's or the file's.
TEST(ReplacementFile, InAFolderThatTakesNoNewFileTheBytesGoOverTheFileOnlyWhole) {
  const std::string earlier(1000, 'e'), fresh(100000, 'n');
  enum class Case { Room, ProgramFolderTakesNone, SizeLimit, FullDisk, NoFile, ReadOnlyFile };
  const struct {
    Case c;
    const char* name;
  } cases[] = {{Case::Room, "room"},
               {Case::ProgramFolderTakesNone, "a program folder that takes no new file either"},
               {Case::SizeLimit, "a size limit met half-way"},
               {Case::FullDisk, "a full disk"},
               {Case::NoFile, "no earlier file"},
               {Case::ReadOnlyFile, "a file of mode 0444"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempTree tree;
    tree.Mkdir("shared");
    const fs::path folder = tree("shared"), file = tree("shared/old.pdf");
    bool mounted = false;
    if (k.c == Case::FullDisk) {
      mounted = ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
      if (!mounted) {
        std::cerr << "no tmpfs can be mounted here: the full disk is not tried\n";
        continue;
      }
    }
    if (k.c != Case::NoFile) tree.Write("shared/old.pdf", earlier);
    ::chmod(file.c_str(), k.c == Case::ReadOnlyFile ? 0444 : 0640);
    if (k.c == Case::FullDisk) {
      struct statvfs st {};
      ASSERT_EQ(::statvfs(folder.c_str(), &st), 0);
      tree.Write("shared/filler", std::string(static_cast<size_t>(st.f_bavail) * st.f_frsize, 'x'));
    }
    struct stat before {};
    ::stat(file.c_str(), &before);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const fs::path home = ToFsPath(ProgramDir()).parent_path();
    struct stat homeMode {};
    ASSERT_EQ(::stat(home.c_str(), &homeMode), 0);
    if (k.c == Case::ProgramFolderTakesNone) ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
    {
      BoundByModes bound;
      ASSERT_TRUE(TakesNoNewFile(folder)) << "a folder of mode 0555 takes new files here: no test of one that does not";
      ReplacementFile out(file);
      if (k.c == Case::NoFile || k.c == Case::ReadOnlyFile) {
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), EACCES);
      } else {
        ASSERT_TRUE(out.IsOpen()) << out.Error();
        // The work file where it can be made: the program folder, else the temporary folder.
        EXPECT_EQ(out.Path().parent_path(), k.c == Case::ProgramFolderTakesNone
                                                ? fs::path(QFile::encodeName(QDir::tempPath()).toStdString())
                                                : home);
        ASSERT_TRUE(out.Write(fresh.data(), fresh.size()));
        bool committed = false;
        if (k.c == Case::SizeLimit) {
          FileSizeLimit limit(50000);
          committed = out.Commit();
        } else {
          committed = out.Commit();
        }
        EXPECT_EQ(committed, k.c == Case::Room || k.c == Case::ProgramFolderTakesNone);
        EXPECT_EQ(out.Error(), k.c == Case::SizeLimit ? EFBIG : k.c == Case::FullDisk ? ENOSPC : 0);
        EXPECT_TRUE(out.TargetKept());
      }
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod(home.c_str(), homeMode.st_mode & 07777);
    if (k.c == Case::NoFile) {
      EXPECT_FALSE(tree.Exists("shared/old.pdf"));
    } else {
      const bool replaced = k.c == Case::Room || k.c == Case::ProgramFolderTakesNone;
      EXPECT_TRUE(tree.Read("shared/old.pdf") == (replaced ? fresh : earlier));
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(OurTemporaries(home), std::vector<std::string>{});
    EXPECT_EQ(OurTemporaries(QFile::encodeName(QDir::tempPath()).toStdString()), std::vector<std::string>{});
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
  }
}

}  // namespace

// An output that takes the place of a file only once it is whole: through a symbolic link it
// replaces the file the link leads to; in a folder that takes no new file it copies its bytes
// over the file's, and a copy refused or cut short leaves the earlier bytes there.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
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

std::string Cp1251(const fs::path& path) {
  std::string name;
  EXPECT_TRUE(FromFsPath(path, name)) << path;
  return name;
}

// The temporaries of this process in a folder, and the journals of its copies over a file with
// the bytes they keep.
std::vector<std::string> OurTemporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    for (const char* stem : {".korvix-tmp-", ".korvix-keep-"})
      if (e.path().filename().string().rfind(TempNamePrefix(stem), 0) == 0) found.push_back(e.path().filename());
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
    if (k.c == Case::ProgramFolderTakesNone) {
      ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
    }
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

// What an output may do with a name is asked without making, opening or replacing anything: a
// link that leads to no file stays such a link and no file is made where it leads; a file the
// user may not write is refused wherever it stands, and ReplacementFile makes no work file for it.
TEST(ReplacementFile, TheCheckOfANameChangesNothingAndRefusesAFileTheUserMayNotWrite) {
  TempTree tree;
  tree.Write("d/mine.pdf", "mine");
  tree.Write("d/locked.pdf", "locked");
  tree.Mkdir("d/real");
  tree.Mkdir("d/folder.pdf");
  tree.Link("real/new.pdf", "d/dangle.pdf");
  tree.Link("gone/new.pdf", "d/nowhere.pdf");
  tree.Link("locked.pdf", "d/tolocked.pdf");
  tree.Write("shared/theirs.pdf", "theirs");
  ASSERT_EQ(::chmod(tree("d/locked.pdf").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(tree("shared").c_str(), 0555), 0);
  const struct {
    const char* name;
    ReplacementPlace place;
    int err;
  } rows[] = {
      {"d/new.pdf", ReplacementPlace::NewFile, 0},
      {"d/mine.pdf", ReplacementPlace::ExistingFile, 0},
      {"d/locked.pdf", ReplacementPlace::Refused, EACCES},    // mode 0444 in a folder that takes files
      {"d/tolocked.pdf", ReplacementPlace::Refused, EACCES},  // a link to it
      {"d/dangle.pdf", ReplacementPlace::NewFile, 0},         // a link to a file not there yet
      {"d/nowhere.pdf", ReplacementPlace::Refused, ENOENT},   // a link into a folder not there
      {"d/folder.pdf", ReplacementPlace::Refused, EISDIR},
      {"shared/new.pdf", ReplacementPlace::Refused, EACCES},  // a folder that takes no new file
      {"shared/theirs.pdf", ReplacementPlace::ExistingFile, 0},
  };
  const std::vector<std::string> before = tree.List();
  {
    BoundByModes bound;
    ASSERT_TRUE(TakesNoNewFile(tree("shared"))) << "a folder of mode 0555 takes new files here: no test of one that does not";
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      int err = -1;
      EXPECT_EQ(CheckReplacementPlace(tree(row.name), err), row.place);
      EXPECT_EQ(err, row.err);
    }
    for (const char* name : {"d/locked.pdf", "d/tolocked.pdf"}) {
      ReplacementFile out(tree(name));
      EXPECT_FALSE(out.IsOpen()) << name;
      EXPECT_EQ(out.Error(), EACCES) << name;
    }
  }
  ::chmod(tree("shared").c_str(), 0755);
  EXPECT_EQ(tree.List(), before);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tree("d/dangle.pdf"))));
  EXPECT_EQ(tree.Read("d/locked.pdf"), "locked");
  EXPECT_EQ(OurTemporaries(tree("d")), std::vector<std::string>{});
}

// A program ended outright (SIGKILL, a crash, the machine down) while it copied a whole new file
// over the user's file in a folder that takes no new file: the process stops itself in the copy,
// after a block of it, and is killed there. The copy's journal and the earlier bytes stay, whatever
// later work files a sweep takes, while that program runs; once it has gone, the next program
// puts the file right: the file the cut copy left gets its earlier bytes back, one the copy
// finished keeps the new ones, and one changed or removed since keeps what it is, its earlier
// bytes given a name the user sees in the program folder and told.
TEST(ReplacementFile, ACopyCutShortByTheProgramsEndIsPutRightByTheNextProgram) {
  const fs::path home = ToFsPath(ProgramDir()).parent_path();
  const std::string small(100000, 'e'), large(200000, 'e');
  std::string shorter(100000, 'n'), longer(200000, 'n');
  shorter[0] = longer[0] = '%';  // the new bytes differ from the earlier ones from the start
  enum class After { Nothing, Changed, Removed };
  const struct {
    const char* name;
    const std::string& earlier;
    const std::string& fresh;
    int block;  // the copy's block the program is killed after (of 64 KiB)
    After after;
    bool putBack;  // the earlier bytes go back (else told as kept, unless the copy was whole)
  } rows[] = {
      {"a longer file cut at its first block", small, longer, 1, After::Nothing, true},
      {"a longer file cut past the earlier one's end", small, longer, 3, After::Nothing, true},
      {"a shorter file written but not yet cut to its length", large, shorter, 2, After::Nothing, true},
      {"a longer file whole", small, longer, 4, After::Nothing, false},
      {"a cut file the user changed since", small, longer, 1, After::Changed, false},
      {"a cut file the user removed since", small, longer, 1, After::Removed, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempTree tree;
    tree.Write("shared/old.pdf", row.earlier);
    const fs::path folder = tree("shared"), file = tree("shared/old.pdf");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    pid_t copier = -1;
    {
      BoundByModes bound;
      ASSERT_TRUE(TakesNoNewFile(folder)) << "a folder of mode 0555 takes new files here: no test of one that does not";
      copier = ::fork();
      if (copier == 0) {
        ReplacementFile out(file);
        int blocks = 0;
        if (out.IsOpen() && out.Write(row.fresh.data(), row.fresh.size()))
          out.Commit([&](std::int64_t, std::int64_t) {
            if (++blocks == row.block) ::raise(SIGSTOP);
            return true;
          });
        ::_exit(3);
      }
    }
    ASSERT_GT(copier, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(copier, &status, WUNTRACED), copier);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the copy ended without stopping at its block";
    const std::string cut = tree.Read("shared/old.pdf");
    EXPECT_TRUE(cut != row.earlier);
    // While the copying program runs its journal is its own: nothing is put right, nothing goes.
    EXPECT_TRUE(RecoverCutReplacements().empty());
    EXPECT_TRUE(tree.Read("shared/old.pdf") == cut);
    ::kill(copier, SIGKILL);
    ::waitpid(copier, nullptr, 0);
    ::chmod(folder.c_str(), 0755);
    if (row.after == After::Changed) tree.Write("shared/old.pdf", "the user's own bytes");
    if (row.after == After::Removed) fs::remove(file);
    // The next program's first work file there sweeps away the dead program's work files only.
    SweepLeftoverTempFiles(home);

    const std::vector<TRecoveredFile> told = RecoverCutReplacements();
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(home))
      if (e.path().filename().string().rfind(".korvix-", 0) == 0) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{}) << "the copy's journal or its bytes are left";
    if (row.putBack) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].What, TRecoveredFile::PutBack);
      EXPECT_EQ(told[0].File, Cp1251(file));
      EXPECT_TRUE(tree.Read("shared/old.pdf") == row.earlier);
    } else if (row.after == After::Nothing) {
      EXPECT_TRUE(told.empty());
      EXPECT_TRUE(tree.Read("shared/old.pdf") == row.fresh);
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].What, TRecoveredFile::Kept);
      EXPECT_EQ(told[0].Earlier, Cp1251(home) + "/old (прежний).pdf");
      std::string kept;
      EXPECT_TRUE(ReadWholeFile(told[0].Earlier, kept));
      EXPECT_TRUE(kept == row.earlier);
      if (row.after == After::Changed) {
        EXPECT_EQ(tree.Read("shared/old.pdf"), "the user's own bytes");
      }
      EXPECT_EQ(RecoveredFileText(told[0]), "Запись файла " + Cp1251(file) + " была прервана.\r\n"
                                            "Прежнее содержимое файла сохранено в файле\r\n" + told[0].Earlier);
      fs::remove(ToFsPath(told[0].Earlier));
    }
    // Told once: the next program finds nothing more.
    EXPECT_TRUE(RecoverCutReplacements().empty());
  }
}

}  // namespace

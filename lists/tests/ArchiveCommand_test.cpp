// The archiver's argument lists for u, a, d, e and x in zip and rar, names with blanks and shell
// characters as single arguments, the checks of the fields in their order and the question
// about the rest of the folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "StandIn.h"
#include "foundation/SharedState.h"
#include "lists/ArchiveCommand.h"
#include "lists/ProcessStart.h"

namespace {

using Args = std::vector<std::string>;

// Each test starts from a temporary folder that really contains "arch dir", since CheckArchInput
// refuses an archive folder that does not exist. The tests take a complete input from Input,
// change the fields they are about, and compare either the message of CheckArchInput or the whole
// list of ArchiverArgs. The archiver itself is never started, so the path in the Archiver field
// need not exist.
class ArchiveCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempFolder(tmp);
    std::filesystem::create_directories(dir + "arch dir");
  }
  // A complete input for a command on two selected files.
  TArchInput Input(char command, int type) const {
    // DeleteList and UnpackDir stay empty, so the input is complete for 'u' and 'a' alone. A test
    // of 'd' has to fill the first, and a test of 'e' or 'x' the second, or the checks refuse it.
    TArchInput in;
    in.Command = command;
    in.Type = type;
    in.ArchDir = dir + "arch dir";
    in.ArchName = "backup";
    in.BaseDir = dir + "pane";
    in.Selected = {"a.txt", "my file.txt"};
    in.Archiver = "/usr/bin/rar";
    return in;
  }
  QTemporaryDir tmp;
  std::string dir;
};

TEST_F(ArchiveCommandTest, ArgumentsOfEveryCommand) {
  // The archive is passed without an extension; its type travels in the -af switch.
  const std::string archive = dir + "arch dir/backup";
  const struct {
    char command;
    int type;
    // The delete list is typed text that has to be split: quotes keep "my file.txt" together, the
    // two blanks before b;c make no empty argument, and the semicolon is an ordinary character.
    std::string deleteList, unpack;
    Args args;
  } cases[] = {
      {'u', ArchZip, "", "", {"u", "-afzip", "-y", "--", archive, "a.txt", "my file.txt"}},
      {'a', ArchRar, "", "", {"a", "-afrar", "-y", "--", archive, "a.txt", "my file.txt"}},
      {'d', ArchZip, "a.txt \"my file.txt\"  b;c", "", {"d", "-afzip", "-ep1", "--", archive, "a.txt", "my file.txt", "b;c"}},
      {'e', ArchRar, "", "/out dir", {"e", "-afrar", "-y", "--", archive, "/out dir/"}},
      // A folder that already ends with "/" (the picker's or typed) gets no second one.
      {'x', ArchZip, "", "/out/", {"x", "-afzip", "-y", "--", archive, "/out/"}},
  };
  for (const auto& c : cases) {
    TArchInput in = Input(c.command, c.type);
    in.DeleteList = c.deleteList;
    in.UnpackDir = c.unpack;
    EXPECT_EQ(CheckArchInput(in), "") << c.command;
    EXPECT_FALSE(AsksForRestOfFolder(in)) << c.command;
    EXPECT_EQ(ArchiverArgs(in), c.args) << c.command;
  }
  // The selected names are passed without a folder, so they resolve against this working folder.
  // BaseDir has no closing "/" here and gets one.
  EXPECT_EQ(ArchiverWorkDir(Input('u', ArchZip)), dir + "pane/");
}

TEST_F(ArchiveCommandTest, NamesWithBlanksAndShellCharactersStayOneArgumentEach) {
  TArchInput in = Input('a', ArchZip);
  in.ArchName = "my backup;$(id)";
  in.Selected = {"$(touch pwned).txt", "a;b|c.txt", "`id` x.txt", "Отчёт за май.doc", "it's.txt"};
  // The comparison is on the exact strings: any quoting or escaping added to a name would become
  // part of the file name and fail here.
  const Args args = ArchiverArgs(in);
  EXPECT_EQ(args, (Args{"a", "-afzip", "-y", "--", dir + "arch dir/my backup;$(id)", "$(touch pwned).txt", "a;b|c.txt",
                        "`id` x.txt", "Отчёт за май.doc", "it's.txt"}));
  // The launcher gets them as one parameter text and reads the same list back.
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
}

// Names that look like switches ("-df" deletes the files it archives) come after the end of the
// switches, in every command that passes names or a folder.
TEST_F(ArchiveCommandTest, NamesThatLookLikeSwitchesComeAfterTheEndOfTheSwitches) {
  for (const char command : {'u', 'a', 'd', 'e', 'x'}) {
    // One input serves the five commands because the three sources of names are filled together:
    // 'u' and 'a' read Selected, 'd' reads DeleteList, 'e' and 'x' read UnpackDir.
    TArchInput in = Input(command, ArchRar);
    in.Selected = {"-df", "-r"};
    in.DeleteList = "-df -r";
    in.UnpackDir = "-out";
    const Args args = ArchiverArgs(in);
    const auto end = std::find(args.begin(), args.end(), "--");
    // Without this stop, a list lacking "--" would make the checks below read past its end.
    ASSERT_NE(end, args.end()) << command;
    // Before "--" nothing but the command letter and these switches may stand, so a "-df", "-r" or
    // "-out" that slipped in front fails the test.
    for (auto it = args.begin(); it != end; ++it)
      EXPECT_TRUE(*it == std::string(1, command) || *it == "-afrar" || *it == "-y" || *it == "-ep1")
          << command << " " << *it;
    EXPECT_EQ(*(end + 1), dir + "arch dir/backup") << command;
  }
}

TEST_F(ArchiveCommandTest, DirectoryModeAndTheRestOfTheFolder) {
  TArchInput in = Input('u', ArchRar);
  in.DirectoryMode = true;
  in.DirCaption = dir + "pane/";
  // An empty selection raises no question in directory mode, where the whole folder is meant
  // anyway and "*.*" stands for it.
  in.Selected.clear();
  EXPECT_FALSE(AsksForRestOfFolder(in));
  EXPECT_EQ(ArchiverArgs(in), (Args{"u", "-afrar", "-y", "--", dir + "arch dir/backup", "*.*"}));
  // Subfolders add -r and -ap, which must also come before "--" to be read as switches.
  in.WithSubdirs = true;
  EXPECT_EQ(ArchiverArgs(in), (Args{"u", "-afrar", "-y", "-r", "-ap", "--", dir + "arch dir/backup", "*.*"}));

  // Files mode: nothing selected, or only the archive itself, asks first.
  TArchInput none = Input('a', ArchZip);
  none.Selected.clear();
  EXPECT_TRUE(AsksForRestOfFolder(none));
  EXPECT_EQ(ArchiverArgs(none), (Args{"a", "-afzip", "-y", "--", dir + "arch dir/backup", "*.*"}));
  TArchInput self = Input('u', ArchZip);
  // The selected archive must not be packed into itself: its name moves into a -x switch and is
  // missing from the names after "--".
  self.Selected = {"backup.zip"};
  EXPECT_TRUE(AsksForRestOfFolder(self));
  EXPECT_EQ(ArchiverArgs(self), (Args{"u", "-afzip", "-xbackup.zip", "-y", "--", dir + "arch dir/backup"}));
  // The name differs from ArchName and the extension is in capitals, yet a single selected archive
  // is still treated this way. Index 2 is the place after the command and the type switch.
  self.Selected = {"old backup.RAR"};
  EXPECT_TRUE(AsksForRestOfFolder(self));
  EXPECT_EQ(ArchiverArgs(self)[2], "-xold backup.RAR");
  // One ordinary file beside the archive is enough to go ahead without asking.
  self.Selected = {"backup.zip", "a.txt"};
  EXPECT_FALSE(AsksForRestOfFolder(self));
  EXPECT_EQ(RestOfFolderQuestion('u'),
            "Нет выделенных файлов для команды 'u'\r\nАрхивировать остальные файлы каталога архива?");
}

TEST_F(ArchiveCommandTest, ChecksInTheirOrder) {
  const struct {
    const char* what;
    // Several rows break more than one field, and the expected message shows which check comes
    // first. "missing folder" also empties the name, "no name" is an 'x' without an unpack folder,
    // and "d without list" has no archiver either.
    std::function<void(TArchInput&)> change;
    const char* message;
  } cases[] = {
      {"no folder", [](TArchInput& in) { in.ArchDir = ""; }, "Не задан каталог архива"},
      {"missing folder", [&](TArchInput& in) { in.ArchDir = dir + "nowhere"; in.ArchName = ""; },
       "Не задан каталог архива"},
      {"no name", [](TArchInput& in) { in.ArchName = "  "; in.Command = 'x'; }, "Не задано имя архива"},
      {"directory x", [](TArchInput& in) { in.DirectoryMode = true; in.Command = 'x'; },
       "Допустимые команды при архивировании директории: 'a','u'"},
      {"d without list", [](TArchInput& in) { in.Command = 'd'; in.Archiver = ""; },
       "Не задан список файлов для удаления из архива"},
      {"e without folder", [](TArchInput& in) { in.Command = 'e'; }, "Не задан каталог для распаковки архива"},
      {"no archiver", [](TArchInput& in) { in.Archiver = " "; }, "Не задан архиватор (поле \"Доступ\")"},
  };
  for (const auto& c : cases) {
    TArchInput in = Input('u', ArchZip);
    c.change(in);
    EXPECT_EQ(CheckArchInput(in), c.message) << c.what;
  }
}

TEST(ArchiveNames, AnArchiveFileGivesItsNameAndType) {
  // Only the last extension is cut, in any letter case, and the folder is dropped:
  // "/home/u/Old.Backup.RAR" gives "Old.Backup". A name that is nothing but the extension is no
  // archive.
  const struct {
    const char* file;
    bool archive;
    const char* name;
    int type;
  } cases[] = {
      {"backup.zip", true, "backup", ArchZip},
      {"/home/u/Old.Backup.RAR", true, "Old.Backup", ArchRar},
      {"архив.Zip", true, "архив", ArchZip},
      {"notes.txt", false, "", 0},
      {".zip", false, "", 0},
      {"zip", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string name;
    int type = -1;
    EXPECT_EQ(ArchiveOfFileName(c.file, name, type), c.archive) << c.file;
    if (c.archive) {
      EXPECT_EQ(name, c.name) << c.file;
      EXPECT_EQ(type, c.type) << c.file;
    }
  }
  std::string name;
  int type = 0;
  // Two archives leave no single name to take over, so the selection counts as none.
  EXPECT_FALSE(ArchiveOfSelection({"a.zip", "b.zip"}, name, type));
  EXPECT_TRUE(ArchiveOfSelection({"a.zip"}, name, type));
}

}  // namespace

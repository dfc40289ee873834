// The program associated with a document: the desktop's lists in their order, an
// application's Exec line with its quoting and field codes, the folders the XDG variables
// name, and the codes of a missing document and of a type without a program.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "StandIn.h"
#include "foundation/FileIO.h"
#include "foundation/testing/ScopedEnv.h"
#include "lists/Associations.h"

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// ParseDesktopExec splits an Exec line into the command's arguments and takes the field codes out,
// remembering where the document belongs. In "foo %f --bar" the code stood after "foo", so the
// command is {"foo", "--bar"} and the index is 1. The %i, %c and %k codes vanish without leaving
// an empty argument, %% becomes a plain %, and single quotes stay as characters because only
// double quotes group words.
TEST(DesktopExec, QuotingAndFieldCodes) {
  const struct {
    const char* exec;
    Args command;
    // Index in the command at which the document is inserted; -1 when no file code stood as an
    // argument of its own.
    int fileArg;
  } cases[] = {
      {"gedit %U", {"gedit"}, 1},
      {"libreoffice --writer %U", {"libreoffice", "--writer"}, 2},
      {"foo %f --bar", {"foo", "--bar"}, 1},
      {"viewer", {"viewer"}, -1},
      {"\"/opt/My App/run\" --name \"a \\\"b\\\" c\" %F", {"/opt/My App/run", "--name", "a \"b\" c"}, 3},
      {"sh -c 'x' 100%% %i %c %k %u", {"sh", "-c", "'x'", "100%"}, 4},
      {"a\\sb %f", {"a", "b"}, 2},  // the string escape \s is read before the arguments are split
      {"prog --file=%f", {"prog", "--file="}, -1},  // a code inside an argument is dropped
  };
  for (const auto& c : cases) {
    TAssociation a;
    ASSERT_TRUE(ParseDesktopExec(c.exec, a)) << c.exec;
    EXPECT_EQ(a.Command, c.command) << c.exec;
    EXPECT_EQ(a.FileArg, c.fileArg) << c.exec;
    EXPECT_EQ(a.Code, AssociationFound);
  }
  TAssociation a;
  // A line without a program is refused, whether it is empty or holds nothing but a field code.
  EXPECT_FALSE(ParseDesktopExec("", a));
  EXPECT_FALSE(ParseDesktopExec("%U", a));
}

TEST(DesktopExec, TheDocumentGoesInAtItsPlace) {
  TAssociation a;
  a.Command = {"prog", "--new"};
  a.FileArg = 1;
  // The caller's parameters go directly before the document: with index 1 both land between "prog"
  // and "--new". With -1 the document goes to the end.
  EXPECT_EQ(AssociatedArgv(a, {"-x"}, "my doc.txt"), (Args{"prog", "-x", "my doc.txt", "--new"}));
  a.FileArg = -1;
  EXPECT_EQ(AssociatedArgv(a, {}, "d"), (Args{"prog", "--new", "d"}));
}

// A small desktop of its own under a temporary root, so that the programs installed on the machine
// play no part. Desktop installs an application, List writes an association list, and
// FindAssociatedProgramIn searches what dirs names.
class AssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(tmp.path().toStdString());
    fs::create_directories(root / "config");
    fs::create_directories(root / "apps");
    fs::create_directories(root / "docs");
    // The order is the precedence: the user's list in config is asked before the one beside the
    // applications.
    dirs.ListFiles = {root / "config/mimeapps.list", root / "apps/mimeapps.list"};
    dirs.AppDirs = {root / "apps"};
    // The document needs to exist, because a missing one ends the search with its own code.
    ASSERT_TRUE(WriteFileAtomic((root / "docs/notes.txt").string(), "plain text\n"));
  }
  void Desktop(const std::string& id, const std::string& body) {
    ASSERT_TRUE(WriteFileAtomic((root / "apps" / id).string(), "[Desktop Entry]\nType=Application\n" + body + "\n"));
  }
  void List(const std::string& file, const std::string& body) {
    ASSERT_TRUE(WriteFileAtomic((root / file).string(), body));
  }
  QTemporaryDir tmp;
  fs::path root;
  TDesktopDirs dirs;
};

TEST_F(AssociationTest, TheFirstInstalledDefaultOfTheFirstListWins) {
  Desktop("editor.desktop", "Name=Editor\nExec=/usr/bin/editor --open %F");
  Desktop("other.desktop", "Exec=other %f");
  Desktop("hidden.desktop", "Exec=hidden %f\nHidden=true");
  // The first two entries are passed over: missing.desktop has no file and hidden.desktop is
  // marked Hidden. The third is taken before other.desktop in the later list is considered.
  List("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;hidden.desktop;editor.desktop;\n");
  List("apps/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n");
  // A bare name is looked up in the folder given as the third argument; other tests pass a full
  // path and leave the folder empty.
  const TAssociation a = FindAssociatedProgramIn(dirs, "notes.txt", (root / "docs").string());
  ASSERT_EQ(a.Code, AssociationFound);
  EXPECT_EQ(a.Command, (Args{"/usr/bin/editor", "--open"}));
  EXPECT_EQ(a.FileArg, 2);
}

TEST_F(AssociationTest, AddedAssociationsAndTheCacheComeAfterTheDefaults) {
  Desktop("cached.desktop", "Exec=cached %f");
  Desktop("added.desktop", "Exec=added %f");
  // The cache is not among dirs.ListFiles; it is found through the application folder.
  List("apps/mimeinfo.cache", "[MIME Cache]\ntext/plain=cached.desktop;\n");
  EXPECT_EQ(FindAssociatedProgramIn(dirs, (root / "docs/notes.txt").string(), "").Command, Args{"cached"});
  // The cache file stays in place, so the changed answer shows that an added association goes
  // before it, and that the lists are read anew for this call.
  List("apps/mimeapps.list", "[Added Associations]\ntext/plain=added.desktop;\n");
  EXPECT_EQ(FindAssociatedProgramIn(dirs, (root / "docs/notes.txt").string(), "").Command, Args{"added"});
}

TEST_F(AssociationTest, AParentTypeServesAChildType) {
  // A C source has a more specific type derived from text/plain. No list names that type, so the
  // program has to come from the parent.
  ASSERT_TRUE(WriteFileAtomic((root / "docs/prog.c").string(), "int main(void) { return 0; }\n"));
  Desktop("text.desktop", "Exec=textedit %f");
  List("config/mimeapps.list", "[Default Applications]\ntext/plain=text.desktop\n");
  EXPECT_EQ(FindAssociatedProgramIn(dirs, (root / "docs/prog.c").string(), "").Command, Args{"textedit"});
}

TEST_F(AssociationTest, MissingDocumentAndTypeWithoutProgram) {
  // An empty name gives the same code as a file that does not exist. The document below exists but
  // no application is installed, which gives 31 and an empty command.
  EXPECT_EQ(FindAssociatedProgramIn(dirs, (root / "docs/missing.txt").string(), "").Code, 2);
  EXPECT_EQ(FindAssociatedProgramIn(dirs, "", "").Code, 2);
  const TAssociation none = FindAssociatedProgramIn(dirs, "notes.txt", (root / "docs").string());
  EXPECT_EQ(none.Code, 31);
  EXPECT_TRUE(none.Command.empty());
}

TEST(XdgFolders, VariablesAndTheirOrder) {
  ScopedEnv a("XDG_CONFIG_HOME", "/c/home");
  ScopedEnv b("XDG_CONFIG_DIRS", "/c/one:/c/two");
  ScopedEnv c("XDG_DATA_HOME", "/d/home");
  ScopedEnv d("XDG_DATA_DIRS", "/d/one");
  // The desktop's name is put in lower case to form the "xfce-" prefix of the list names.
  ScopedEnv e("XDG_CURRENT_DESKTOP", "XFCE");
  const TDesktopDirs dirs = DesktopDirsFromEnvironment();
  EXPECT_EQ(dirs.AppDirs, (std::vector<fs::path>{"/d/home/applications", "/d/one/applications"}));
  // Configuration folders come before data folders, and in both the home folder leads. Within a
  // folder the desktop's own list precedes the general one. The defaults.list files follow after
  // the mimeapps.list files of all folders, not folder by folder.
  EXPECT_EQ(dirs.ListFiles,
            (std::vector<fs::path>{"/c/home/xfce-mimeapps.list", "/c/home/mimeapps.list", "/c/one/xfce-mimeapps.list",
                                   "/c/one/mimeapps.list", "/c/two/xfce-mimeapps.list", "/c/two/mimeapps.list",
                                   "/d/home/applications/xfce-mimeapps.list", "/d/home/applications/mimeapps.list",
                                   "/d/one/applications/xfce-mimeapps.list", "/d/one/applications/mimeapps.list",
                                   "/d/home/applications/defaults.list", "/d/one/applications/defaults.list"}));
}

}  // namespace

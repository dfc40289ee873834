// The desktop adapters answer from what is really present: dictionaries, thesaurus files,
// programs on the PATH, ".url" files of the favourites folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "foundation/DesktopAdapters.h"
#include "foundation/IniFile.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// The "/" at the end lets the tests append file names directly, and the lookups are expected to
// return a folder in this same form.
std::string TempFolder(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }

// ASSERT_TRUE in a void helper leaves only the helper: after a failed write the calling test is
// marked failed but still runs on.
void Touch(const std::string& path) { ASSERT_TRUE(WriteFileAtomic(path, "x\r\n")); }

TEST(Capabilities, DictionariesAndThesaurusNeedEveryFile) {
  QTemporaryDir dir;
  const std::string folder = TempFolder(dir);
  // Both lists are program-wide and keep their value after the test, so a test that asks about
  // spelling sets its own first.
  SpellDictionaryFolders = {folder};
  ThesaurusFolders = {folder};
  EXPECT_FALSE(IsWordInstalled(WordCapability::Spelling));
  Touch(folder + "ru_RU.dic");
  Touch(folder + "ru_RU.aff");
  Touch(folder + "en_US.dic");
  EXPECT_FALSE(IsWordInstalled(WordCapability::Spelling));  // en_US.aff is missing
  Touch(folder + "en_US.aff");
  EXPECT_TRUE(IsWordInstalled(WordCapability::Spelling));
  EXPECT_EQ(FindSpellDictionary("ru_RU"), folder);

  Touch(folder + "th_ru_RU_v2.dat");
  Touch(folder + "th_ru_RU_v2.idx");
  // Each language needs its .dat and .idx; the Russian pair alone is not enough.
  EXPECT_FALSE(IsWordInstalled(WordCapability::Thesaurus));
  Touch(folder + "th_en_US_v2.dat");
  Touch(folder + "th_en_US_v2.idx");
  EXPECT_TRUE(IsWordInstalled(WordCapability::Thesaurus));
  EXPECT_TRUE(IsExcelInstalled());
}

TEST(Capabilities, ProgramsAreLookedUpOnThePath) {
  QTemporaryDir dir;
  const std::string folder = TempFolder(dir);
  // PATH holds nothing but the empty temporary folder, so programs installed on the machine cannot
  // turn these answers true.
  ScopedEnv path("PATH", folder);
  EXPECT_FALSE(IsWordInstalled(WordCapability::DocToHtml));
  EXPECT_FALSE(IsWordInstalled(WordCapability::ShowDocument));
  for (const char* program : {"soffice", "xdg-open"}) {
    Touch(folder + program);
    // Touch writes an ordinary file; the execute permission is set here, before the lookups that
    // must find a program.
    fs::permissions(folder + program, fs::perms::owner_all);
  }
  EXPECT_TRUE(IsWordInstalled(WordCapability::DocToHtml));
  EXPECT_TRUE(IsWordInstalled(WordCapability::ShowDocument));
  EXPECT_EQ(FindProgramOnPath("soffice"), folder + "soffice");
  // The converter is the one the settings name, a path in quotes included.
  const auto converter = [](const std::string& command) {
    // The setting changes between calls within one process, so an answer remembered from an
    // earlier call would fail the expectations below.
    TIniFile(ProgramFile("Korvix.ini")).WriteString("DemoBrws", "DocConverter", command);
    return IsWordInstalled(WordCapability::DocToHtml);
  };
  // False although soffice is on the PATH: a named converter that is absent does not fall back to
  // the default.
  EXPECT_FALSE(converter("\"/no/such dir/conv\" --x"));
  EXPECT_FALSE(converter("lowriter --convert-to html"));
  // Leading blanks, the quotes and the arguments must all be taken off before the file is looked
  // for.
  EXPECT_TRUE(converter("  \"" + folder + "soffice\" --y"));
  EXPECT_TRUE(converter(""));  // the default, soffice on the path
}

TEST(Capabilities, TheRealSystemAnswersWhatIsThere) {
  SpellDictionaryFolders = {"/usr/share/hunspell/"};
  // The expected value is computed from the same four files, so the test holds with or without
  // installed dictionaries.
  EXPECT_EQ(IsWordInstalled(WordCapability::Spelling),
            FileExists("/usr/share/hunspell/ru_RU.dic") && FileExists("/usr/share/hunspell/ru_RU.aff") &&
                FileExists("/usr/share/hunspell/en_US.dic") && FileExists("/usr/share/hunspell/en_US.aff"));
}

TEST(UrlShortcuts, ReadFromTheLinksFolderAndItsSubfolders) {
  const std::string fav = FavoritesFolder();
  EXPECT_EQ(fav, ProgramDir() + "Favorites/");
  // The program folder outlives a run, so leftovers are removed first; a folder that does not
  // exist must give an empty list.
  fs::remove_all(ToFsPath(fav));
  EXPECT_TRUE(CollectUrlShortcuts(fav).empty());
  const std::string links = fav + "Гиперссылки/";
  fs::create_directories(ToFsPath(links + "Новости"));
  fs::create_directories(ToFsPath(links + ".hidden"));
  ASSERT_TRUE(WriteFileAtomic(links + "b.url", "[InternetShortcut]\r\nURL=https://b.example/\r\n"));
  // Checks three things: the extension matches in capitals, BASEURL is not taken for URL, and
  // a.URL comes before b.url though written later.
  ASSERT_TRUE(WriteFileAtomic(links + "a.URL", "[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nURL=https://a.example/\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + "c.url", "[Other]\r\nURL=nope\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + "note.txt", "[InternetShortcut]\r\nURL=not a link file\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + "Новости/n.url", "[InternetShortcut]\r\nURL=https://n.example/\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + ".hidden/h.url", "[InternetShortcut]\r\nURL=https://h.example/\r\n"));
  ASSERT_TRUE(WriteFileAtomic(links + "long.url", "[InternetShortcut]\r\nURL=" + std::string(3000, 'u') + "\r\n"));
  const std::vector<std::string> urls = CollectUrlShortcuts(fav);
  // Seven files are written and five count: note.txt and the one under .hidden are left out. The
  // folder's own files come first by name, then the subfolder's.
  ASSERT_EQ(urls.size(), 5u);
  EXPECT_EQ(urls[0], "https://a.example/");
  EXPECT_EQ(urls[1], "https://b.example/");
  EXPECT_EQ(urls[2], "");  // no URL value
  // The 3000 characters are cut to 2047; the entry is kept, not dropped.
  EXPECT_EQ(urls[3].size(), 2047u);
  EXPECT_EQ(urls[4], "https://n.example/");
  // The folder is taken without its "/" too.
  EXPECT_EQ(CollectUrlShortcuts(ProgramDir() + "Favorites").size(), 5u);
}

}  // namespace

/*
 * Finds out what the machine offers: dictionary files in fixed lists of folders, programs on the
 * search path, and the converter command from the settings file. IsWordInstalled answers from
 * these finders, which report a failed search as an empty string. The lookups are made anew at
 * each call. CollectUrlShortcuts stands apart and gathers the addresses of shortcut files from a
 * folder tree.
 */
#include "foundation/DesktopAdapters.h"

#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

// Searched in this order. File names are appended directly, so each entry must end with "/".
std::vector<std::string> SpellDictionaryFolders = {"/usr/share/hunspell/", "/usr/share/myspell/",
                                                   "/usr/share/myspell/dicts/"};
std::vector<std::string> ThesaurusFolders = {"/usr/share/mythes/", "/usr/share/myspell/dicts/"};

namespace {

// The first folder that holds name + every one of the endings.
std::string FindWithEndings(const std::vector<std::string>& folders, const std::string& name,
                            std::initializer_list<const char*> endings) {
  // The files must lie together: with name.dic in one folder and name.aff in the next, neither
  // folder matches. The result is the folder, not a file's path.
  for (const std::string& folder : folders) {
    const bool all = std::all_of(endings.begin(), endings.end(),
                                 [&](const char* e) { return FileExists(folder + name + e); });
    if (all) return folder;
  }
  return {};
}

// The entries of a folder sorted by name; files and folders apart, names beginning with "."
// left out, links to folders not followed.
void ListEntries(const fs::path& folder, std::vector<fs::path>& files, std::vector<fs::path>& dirs) {
  std::error_code ec;
  // The error_code forms do not throw; a folder that cannot be read ends the loop, and the entries
  // found so far are kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code ec2;
    // Asked first, because is_directory() follows links. A link to a folder is dropped here, which
    // keeps CollectFrom from circling endlessly through a link to a parent folder.
    if (it->is_symlink(ec2)) {
      if (fs::is_regular_file(p, ec2)) files.push_back(p);
      continue;
    }
    if (it->is_directory(ec2))
      dirs.push_back(p);
    else if (it->is_regular_file(ec2))
      files.push_back(p);
  }
  // The directory iterator gives no fixed order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
}

bool HasUrlEnding(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return ext == ".url";
}

// Adds a folder's own shortcuts before those of its subfolders. A shortcut whose address reads as
// empty still adds an entry, and longer addresses are cut to 2047 bytes.
void CollectFrom(const fs::path& folder, std::vector<std::string>& out) {
  std::vector<fs::path> files, dirs;
  ListEntries(folder, files, dirs);
  for (const fs::path& f : files) {
    std::string name;
    if (!HasUrlEnding(f) || !FromFsPath(f, name)) continue;
    TIniFile ini(name);
    out.push_back(ini.ReadString("InternetShortcut", "URL", "").substr(0, 2047));
  }
  for (const fs::path& d : dirs) CollectFrom(d, out);
}

}  // namespace

std::string FindSpellDictionary(const std::string& name) {
  return FindWithEndings(SpellDictionaryFolders, name, {".dic", ".aff"});
}

std::string FindThesaurus(const std::string& name) { return FindWithEndings(ThesaurusFolders, name, {".dat", ".idx"}); }

std::string FindProgramOnPath(const std::string& program) {
  const QString found = QStandardPaths::findExecutable(ToQt(program));
  return found.isEmpty() ? std::string() : FromQt(found);
}

std::string DocumentConverterCommand() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  std::string command = ini.ReadString("DemoBrws", "DocConverter", "");
  // A blank setting counts as unset. The result thus has at least one character other than a space
  // or tab, which IsWordInstalled relies on when it cuts off leading blanks.
  if (command.find_first_not_of(" \t") == std::string::npos) command = "soffice --headless --convert-to html";
  return command;
}

bool IsWordInstalled(WordCapability what) {
  switch (what) {
    case WordCapability::Spelling:
      return !FindSpellDictionary("ru_RU").empty() && !FindSpellDictionary("en_US").empty();
    case WordCapability::Thesaurus:
      return !FindThesaurus("th_ru_RU_v2").empty() && !FindThesaurus("th_en_US_v2").empty();
    case WordCapability::DocToHtml: {
      // The first word of the command, read as the converter's start reads it.
      std::string program = DocumentConverterCommand();
      program = program.substr(program.find_first_not_of(" \t"));
      // Quotes let the path contain spaces: in "/opt/a b/conv" -x the closing quote is at 14, so
      // the 13 characters from 1 on are taken. Without a closing quote the whole rest is the
      // program.
      if (program[0] == '"') {
        const size_t close = program.find('"', 1);
        program = program.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      } else {
        program = program.substr(0, program.find_first_of(" \t"));
      }
      // A name with a slash is a path and is tested as it stands; a bare name is looked up on the
      // search path.
      if (program.find('/') != std::string::npos) return FileExists(program);
      return !FindProgramOnPath(program).empty();
    }
    case WordCapability::ShowDocument:
      return !FindProgramOnPath("xdg-open").empty();
  }
  return false;
}

bool IsExcelInstalled() { return true; }

std::string FavoritesFolder() { return ProgramDir() + "Favorites/"; }

std::vector<std::string> CollectUrlShortcuts(const std::string& folder) {
  std::vector<std::string> out;
  std::string links = folder;
  // "/a" and "/a/" both lead to "/a/Гиперссылки/"; if that subfolder does not exist, the result is
  // empty.
  if (!links.empty() && links.back() != '/') links += '/';
  links += "Гиперссылки/";
  if (DirExists(links)) CollectFrom(ToFsPath(links), out);
  return out;
}

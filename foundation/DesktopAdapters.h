#pragma once
// What the desktop offers the program: the tools that stand in for the word processor (spelling
// dictionaries, thesaurus files, the document converter, the desktop opener), the spreadsheet
// writer, and the user's favourite links, kept as ".url" files in the program folder.
#include <string>
#include <vector>

// What a caller wants of the word processor.
enum class WordCapability {
  Spelling,      // Hunspell dictionaries ru_RU and en_US
  Thesaurus,     // MyThes files th_ru_RU_v2 and th_en_US_v2
  DocToHtml,     // the converter command's program (".doc"/".rtf" to HTML)
  ShowDocument,  // "xdg-open" on the PATH (RTF or HTML shown by the default application)
};

// The folders searched for Hunspell dictionaries and for MyThes files, in order.
extern std::vector<std::string> SpellDictionaryFolders;
extern std::vector<std::string> ThesaurusFolders;

// A dictionary ("ru_RU": "ru_RU.dic" and "ru_RU.aff") in one of the spelling folders; the
// folder (ending with "/") or empty.
std::string FindSpellDictionary(const std::string& name);
// A thesaurus ("th_ru_RU_v2": ".dat" and ".idx") in one of the thesaurus folders; the folder or empty.
std::string FindThesaurus(const std::string& name);
// The full path of a program found on the PATH, or empty.
std::string FindProgramOnPath(const std::string& program);

// The document converter command of the settings ([DemoBrws] DocConverter), default
// "soffice --headless --convert-to html"; the program is its first word.
std::string DocumentConverterCommand();

// The capability is there: every file or program it needs is present.
bool IsWordInstalled(WordCapability what);
// The spreadsheet is written by the built-in writer: always available.
bool IsExcelInstalled();

// The user's favourites folder: "Favorites/" in the program folder.
std::string FavoritesFolder();
// The web addresses of the ".url" files in folder + "Гиперссылки/" and its subfolders (not
// those whose names begin with "."): [InternetShortcut] URL of each (at most 2047 characters;
// an absent value gives an empty entry). Each folder's files first, in name order, then its
// subfolders in name order. A missing folder gives an empty list.
std::vector<std::string> CollectUrlShortcuts(const std::string& folder);

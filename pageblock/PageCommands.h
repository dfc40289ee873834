#pragma once
// The other commands of the pages 0 to 2 besides "Начать": the renaming of file names by case
// (the names group of page 2), saving a protocol, and the names of the query file of page 0.
#include <string>

#include "pageblock/PageRun.h"

// "Начать" of the names group of page 2: renames the files of the page's folder (and the
// folder's own name) by case; false when refused with a message or declined.
bool RenamePageNames(const TPageSnapshot& page, const TPageRunHost& host);

// Copies a protocol file to target through a temporary file and a rename, so an old target stays
// whole until the copy is in place. A missing protocol, the protocol itself as the target and a
// failed write are reported; false then. An existing target is the user's: in a window it is
// replaced only after "Да" (false after "Нет"); a replay, whose recorded command names it, gives
// it to the desktop trash first and its script protocol names it.
bool CopyProtocolFile(const std::string& protocol, const std::string& target);

// The query box of page 0 ("Файл запроса:"): its fixed entries "Выбор в диалоге (DblClick)",
// "Системный файл" and "База данных" (translated, letter case ignored); any other text is the
// path of a query file.
bool IsQueryPickEntry(const std::string& boxText);
bool IsQuerySystemEntry(const std::string& boxText);
bool IsQueryDataBaseEntry(const std::string& boxText);
// The query file the box names: "_tabcnt.tab" of the program folder for the system file; a name
// that is no full path is a file of the program folder.
std::string QueryFilePath(const std::string& boxText);
// The name messages give it: "с системным именем", or the path shortened to 30 characters.
std::string QueryDisplayName(const std::string& boxText);

#pragma once
// The program the desktop associates with a document: the document's type from the MIME
// database, the default application of that type (or of a type it derives from) from the
// desktop's "mimeapps.list" files and "mimeinfo.cache", and that application's command from
// its ".desktop" file. The folders are the XDG ones ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS,
// $XDG_DATA_HOME, $XDG_DATA_DIRS with their usual defaults).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The lookup's result. Code above 32: found; Command is the program and its own arguments, and
// the documents go in at FileArg (-1: after the last argument). Otherwise Code is the
// launch-error code: 2 the document does not exist, 31 no program is associated with its type.
struct TAssociation {
  int Code = 31;
  std::vector<std::string> Command;
  int FileArg = -1;
};
// The lookup's success code (above 32, as a found program is told from an error).
constexpr int AssociationFound = 42;

// Where the lookup reads: the association lists ("mimeapps.list" and the desktop's own
// "<desktop>-mimeapps.list" in the configuration folders, then in the application folders, then
// the old "defaults.list"), in the order they count, and the application folders holding the
// ".desktop" files and "mimeinfo.cache".
struct TDesktopDirs {
  std::vector<std::filesystem::path> ListFiles;
  std::vector<std::filesystem::path> AppDirs;
};
// The folders the XDG variables name (their defaults when unset).
TDesktopDirs DesktopDirsFromEnvironment();

// Looks up the program of a document (Windows-1251 path; a relative one is taken below baseDir
// when that is set) in the environment's folders.
TAssociation FindAssociatedProgram(const std::string& document, const std::string& baseDir);
TAssociation FindAssociatedProgramIn(const TDesktopDirs& dirs, const std::string& document, const std::string& baseDir);

// The lookup the launcher uses; FindAssociatedProgram unless a test stands another one in.
extern std::function<TAssociation(const std::string& document, const std::string& baseDir)> AssociationLookup;

// The command of a desktop entry's Exec value (UTF-8, as the file holds it) in Windows-1251:
// arguments split and unquoted as the desktop entry format says; a standalone %f, %F, %u or %U
// marks where the documents go (FileArg), %% is a percent sign, other field codes are dropped.
// False when the value is empty or names a character Windows-1251 does not have.
bool ParseDesktopExec(const std::string& exec, TAssociation& result);

// The arguments to start: the command with extra arguments and the document put in at its file
// place.
std::vector<std::string> AssociatedArgv(const TAssociation& a, const std::vector<std::string>& extra,
                                        const std::string& document);

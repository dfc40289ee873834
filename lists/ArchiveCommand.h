#pragma once
// The archiver front end's command: the checks of its fields and the argument list for the
// rar-compatible command-line archiver named in the settings ([CallWinExec] WinRarPath).
// Commands: u (update and add), a (add new), d (delete listed files from the archive), e
// (extract without paths), x (extract with paths); formats zip and rar. Every name is one
// argument of its own, so names with blanks and shell characters reach the archiver intact.
#include <string>
#include <vector>

// The archive formats of cmbType.
enum ArchType : int { ArchZip = 0, ArchRar = 1 };
// "zip" or "rar".
const char* ArchTypeText(int type);

// The window's fields and the opening pane's state as the command reads them.
struct TArchInput {
  char Command = 'u';                 // the first character of the command item
  int Type = ArchZip;                 // cmbType
  std::string ArchDir;                // edArhDir: the folder of the archive
  std::string ArchName;               // edArhName: the archive's name without extension
  std::string UnpackDir;              // edUnpacDir: the target folder of e and x
  std::string DeleteList;             // edLstFile: names for d, blank-separated ("..." with blanks)
  bool DirectoryMode = false;         // the opening was for a whole directory
  std::string DirCaption;             // lblDir: the directory archived in directory mode
  bool WithSubdirs = false;           // cbDir: with the subdirectories
  std::string BaseDir;                // the opening pane's current directory
  std::vector<std::string> Selected;  // the pane's selected file names, in selection order
  std::string Archiver;               // edWinRarPath
};

// The warning that stops a run ("Не задан каталог архива", ...), translated; empty when the
// fields allow the command.
std::string CheckArchInput(const TArchInput& in);

// u and a on selected files ask before taking the rest of the pane's folder: when nothing is
// selected, or only one archive file (".zip" or ".rar").
bool AsksForRestOfFolder(const TArchInput& in);
// "Нет выделенных файлов для команды 'u'" + line break + "Архивировать остальные файлы каталога
// архива?", translated.
std::string RestOfFolderQuestion(char command);

// The archiver's arguments (without the archiver itself): the command, its switches, the
// end-of-switches marker "--", the archive and the names. For u and a the caller has asked
// the question where AsksForRestOfFolder says so and got Yes: the rest of the folder is then
// taken ("*.*"), without the one selected archive (-x + its name).
std::vector<std::string> ArchiverArgs(const TArchInput& in);
// The current directory the archiver starts in: the pane's directory with a trailing "/".
std::string ArchiverWorkDir(const TArchInput& in);

// The archive named by a selection of exactly one ".zip" or ".rar" file (the extension in any
// letter case): its name without the extension and its type. False for any other selection.
bool ArchiveOfSelection(const std::vector<std::string>& selected, std::string& name, int& type);
// The same for one file name.
bool ArchiveOfFileName(const std::string& fileName, std::string& name, int& type);

// ---- Extraction ----

// The archiver extracts (e, x) into a folder of the run's own made inside the unpack folder
// (made first where it is missing), never over the user's files: an empty folder whose name no
// user's file takes. Empty (said in a message) when it cannot be made.
std::string MakeExtractionFolder(const std::string& unpackDir);
// How the files extracted so were put in place.
enum class TUnpacked {
  Done,     // every file is in the unpack folder (those the user kept as they were passed over)
  Stopped,  // the user's "Отмена": the files after it stay where the archiver put them
  Failed,   // a file could not be placed or was refused (said in a message)
};
// Places every file of work (the extraction folder) under the same relative name in unpackDir,
// as the list operations place their files: a file that stands there is asked about ("Да",
// "Все", "Нет", "Отмена"; a file open in the program named so), refused by a replay, and with
// toTrash ("Использовать корзину") it goes to the desktop trash once the new one is in place.
// Then the extraction folder goes, with whatever was not placed.
TUnpacked PlaceExtractedFiles(const std::string& work, const std::string& unpackDir, bool toTrash);

/*
 * Builds and checks the archiver's command line and puts the files of an extraction in their
 * place. A run passes the window's fields through CheckArchInput, puts the question where
 * AsksForRestOfFolder says so, and then takes its arguments from ArchiverArgs and its start folder
 * from ArchiverWorkDir. An extraction unpacks into the folder made by MakeExtractionFolder, and
 * PlaceExtractedFiles then moves the files out and removes that folder. The functions keep no
 * state between calls; paths come in as program strings and are converted at the file system by
 * ToFsPath and FromFsPath.
 */
#include "lists/ArchiveCommand.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "lists/ProcessStart.h"

namespace fs = std::filesystem;

namespace {

bool IsAddCommand(char c) { return c == 'u' || c == 'a'; }
bool IsExtractCommand(char c) { return c == 'e' || c == 'x'; }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* ArchTypeText(int type) { return type == ArchRar ? "rar" : "zip"; }

// The first failed check gives the message, so their order decides what the user sees. The archive
// folder must exist already, while the unpack folder only has to be named, since
// MakeExtractionFolder creates a missing one.
std::string CheckArchInput(const TArchInput& in) {
  std::error_code ec;
  if (Trim(in.ArchDir).empty() || !std::filesystem::is_directory(ToFsPath(in.ArchDir), ec))
    return TranslateStr("Не задан каталог архива");
  if (Trim(in.ArchName).empty()) return TranslateStr("Не задано имя архива");
  if (in.DirectoryMode && !IsAddCommand(in.Command))
    return TranslateStr("Допустимые команды при архивировании директории: 'a','u'");
  if (in.Command == 'd' && Trim(in.DeleteList).empty())
    return TranslateStr("Не задан список файлов для удаления из архива");
  if (IsExtractCommand(in.Command) && Trim(in.UnpackDir).empty())
    return TranslateStr("Не задан каталог для распаковки архива");
  if (Trim(in.Archiver).empty()) return TranslateStr("Не задан архиватор (поле \"Доступ\")");
  return {};
}

// A set DirCaption means a directory is archived whole, so there is nothing to ask. The name and
// type that ArchiveOfSelection fills in are not needed here.
bool AsksForRestOfFolder(const TArchInput& in) {
  if (!IsAddCommand(in.Command) || !in.DirCaption.empty()) return false;
  std::string name;
  int type = 0;
  return in.Selected.empty() || ArchiveOfSelection(in.Selected, name, type);
}

// The command letter is joined in between two translated texts, so the texts looked up stay the
// same for u and a.
std::string RestOfFolderQuestion(char command) {
  return TranslateStr("Нет выделенных файлов для команды '") + command + "'" + "\r\n" +
         TranslateStr("Архивировать остальные файлы каталога архива?");
}

// The order is command, switches, "--", archive, names, target folder. For example u with type
// zip, folder "/a", name "b" and the files x and y gives: u -afzip -y -- /a/b x y.
std::vector<std::string> ArchiverArgs(const TArchInput& in) {
  const char c = in.Command;
  std::vector<std::string> args{std::string(1, c), std::string("-af") + ArchTypeText(in.Type)};
  const std::string archive = AddBackslash(in.ArchDir) + in.ArchName;
  std::vector<std::string> files;
  if (c == 'd') {
    args.push_back("-ep1");
    files = SplitCommandLine(in.DeleteList);
  } else if (IsAddCommand(c)) {
    if (!in.DirCaption.empty()) {
      files = {"*.*"};
    } else if (AsksForRestOfFolder(in)) {
      // A selection that is not empty here is exactly one archive. Then files stays empty and the
      // list ends with the archive name: "old.zip" adds the switch "-xold.zip" and no names.
      if (in.Selected.empty())
        files = {"*.*"};
      else
        args.push_back("-x" + in.Selected.front());  // the archive itself stays out
    } else {
      files = in.Selected;
    }
    args.push_back("-y");
  } else if (IsExtractCommand(c)) {
    // Names land as the archive holds them: this file system tells "README.TXT" from
    // "readme.txt", and names put to lower case would rename every capitalised one and, with
    // -y, let two that differ only in case overwrite each other.
    args.push_back("-y");
  }
  if (in.DirectoryMode && in.WithSubdirs) {
    args.push_back("-r");
    args.push_back("-ap");
  }
  // Names never pass for switches: a file called "-df" would otherwise delete what it archives.
  args.push_back("--");
  args.push_back(archive);
  args.insert(args.end(), files.begin(), files.end());
  // The target folder has to come last and end in a slash, by which the archiver tells it from a
  // name to extract.
  if (IsExtractCommand(c)) args.push_back(AddBackslash(in.UnpackDir));
  return args;
}

std::string ArchiverWorkDir(const TArchInput& in) { return AddBackslash(in.BaseDir); }

// "Report.ZIP" gives "Report" and ArchZip, and "a.tar.rar" gives "a.tar" and ArchRar. A name that
// is nothing but ".zip" has its dot at 0 and is no archive. On false, name and type keep their old
// values.
bool ArchiveOfFileName(const std::string& fileName, std::string& name, int& type) {
  const std::string base = BaseName(fileName);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = LowerCaseRu(base.substr(dot));
  if (ext != ".zip" && ext != ".rar") return false;
  name = base.substr(0, dot);
  type = ext == ".zip" ? ArchZip : ArchRar;
  return true;
}

bool ArchiveOfSelection(const std::vector<std::string>& selected, std::string& name, int& type) {
  return selected.size() == 1 && ArchiveOfFileName(selected.front(), name, type);
}

std::string MakeExtractionFolder(const std::string& unpackDir) {
  const std::string dir = AddBackslash(unpackDir);
  std::error_code ec;
  if (!DirExists(dir)) fs::create_directories(ToFsPath(dir), ec);
  // mkdtemp needs the six X at the very end and writes the chosen letters over them in this
  // string, so made holds the real path afterwards. Lying inside the unpack folder, the new folder
  // is normally on the same file system, which lets the files be placed by a plain rename.
  std::string made = ToFsPath(dir + ".korvix-unpack-XXXXXX").string();
  if (!DirExists(dir) || ::mkdtemp(made.data()) == nullptr) {
    ShowMsg(TranslateStr("Не удалось создать каталог") + "\r\n" + dir, 2);
    return {};
  }
  std::string cp;
  if (!FromFsPath(fs::path(made), cp)) return {};
  return cp + "/";
}

namespace {

// The files of an extraction folder's tree relative to it (links as files, folders never
// followed), each folder sorted by name.
void ExtractedFiles(const fs::path& dir, const fs::path& rel, std::vector<fs::path>& files) {
  std::vector<fs::path> entries;
  std::error_code ec;
  if (!ListFolder(dir, entries, ec)) return;
  for (const fs::path& e : entries) {
    // symlink_status looks at the link itself, so a link to a folder goes into the list as one
    // entry and the walk cannot leave the tree or run in a circle.
    if (fs::is_directory(fs::symlink_status(e, ec)))
      ExtractedFiles(e, rel / e.filename(), files);
    else
      files.push_back(rel / e.filename());
  }
}

}  // namespace

// The list of files is complete before the first one moves, so the moves cannot disturb the walk.
// One answers object serves the whole run, which lets an answer given for one file hold for later
// ones. A refused or failed file does not end the loop; a cancel does, and its Stopped replaces an
// earlier Failed.
TUnpacked PlaceExtractedFiles(const std::string& work, const std::string& unpackDir, bool toTrash) {
  const fs::path from = ToFsPath(AddBackslash(work)), into = ToFsPath(AddBackslash(unpackDir));
  std::vector<fs::path> files;
  ExtractedFiles(from, {}, files);
  TReplacementAnswers answers(toTrash ? TReplaced::ToTrash : TReplaced::Gone);
  TUnpacked result = TUnpacked::Done;
  std::vector<std::string> failed;
  for (const fs::path& rel : files) {
    const fs::path source = from / rel, target = into / rel;
    std::string shown;
    if (!FromFsPath(target, shown)) shown = target.string();
    std::error_code ec;
    // The error is not looked at here: without its parent folder the file cannot be renamed into
    // place, and it is then listed among the failed ones.
    fs::create_directories(target.parent_path(), ec);
    const TReplaceAnswer a = answers.Confirm(shown);
    if (a == TReplaceAnswer::Cancel) {
      result = TUnpacked::Stopped;
      break;
    }
    if (a == TReplaceAnswer::Keep) continue;
    if (a == TReplaceAnswer::Refused) {
      result = TUnpacked::Failed;
      continue;
    }
    // A new name takes the file by a rename; an existing file gets its bytes as a list's move
    // gives them (a link written through).
    const bool stands = fs::exists(fs::symlink_status(target, ec));
    // Over a standing name only a regular file is placed, so an extracted link fails there. Under
    // a new name, a subfolder of the target may be a mount of its own; the rename then reports
    // cross_device_link and MoveEntry takes over.
    const bool placed = stands ? fs::is_regular_file(fs::symlink_status(source, ec)) && MoveOverFile(source, target, ec)
                               : RenameAsNew(source, target, ec) || (ec == std::errc::cross_device_link && MoveEntry(source, target, ec));
    if (!placed) {
      failed.push_back(shown);
      result = TUnpacked::Failed;
    }
  }
  if (!failed.empty()) {
    std::string text = TranslateStr("Не удалось переписать файл");
    // At most ten names are shown to keep the message short: of 12 failures the last two are not
    // named.
    for (size_t i = 0; i < failed.size() && i < 10; ++i) text += "\r\n" + failed[i];
    ShowMsg(text, 2);
  }
  // This also runs after a cancel, so work must be a folder from MakeExtractionFolder and not one
  // of the user's own.
  RemoveOwnFolder(from);
  return result;
}

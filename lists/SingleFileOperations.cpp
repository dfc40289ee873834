#include "lists/SingleFileOperations.h"

#include <filesystem>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListFileCopy.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

void Message(const std::string& first, const std::string& second, int kind) {
  ShowMsg(TranslateStr(first) + (second.empty() ? std::string() : kCrLf + second), kind);
}

// The file field, empty while it shows its placeholder.
std::string FileField(const TFileOperPage& page) {
  const std::string f = Trim(page.InpDir);
  return f == TranslateStr(NoDirPlaceholder) ? std::string() : f;
}

// The directory field, empty while it shows its placeholder.
std::string DirField(const TFileOperPage& page) {
  const std::string f = Trim(page.OutDir);
  return f == TranslateStr(NoFilePlaceholder) ? std::string() : f;
}

// Asks for a name; false when cancelled. An empty answer is asked again, and so is the current
// name when one is given (with the hint to change it).
bool AskName(const char* prompt, const std::string& current, std::string& name) {
  std::string caption = TranslateStr("Файловые операции");
  name = current;
  for (;;) {
    if (!Ui().InputQuery(caption, TranslateStr(prompt), name)) return false;
    name = Trim(name);
    if (name.empty()) continue;
    if (!current.empty() && name == current) {
      caption = TranslateStr("Измените входное имя файла");
      continue;
    }
    return true;
  }
}

// The page's operation starts: the status is cleared.
void Begin(TFileOperPage& page) {
  BeginFileOperation();
  page.SetStatus({});
}

// The directory field names an existing directory: the field is normalised to end with "/".
// False after the message otherwise.
bool ExistingDirField(TFileOperPage& page, std::string& dir) {
  const std::string field = DirField(page);
  if (field.empty()) {
    Message("Не задан входной каталог", {}, 1);
    return false;
  }
  dir = AddBackslash(field);
  page.OutDir = dir;
  if (DirExists(dir)) return true;
  Message("Каталог не существует", dir, 1);
  return false;
}

// The start of the directory rename and create: the directory field must be set; the name comes
// from the script or is asked; the command line is recorded. False when the operation ends.
bool DirFieldAndName(TFileOperPage& page, const char* prompt, const char* command, const std::string& scriptName,
                     std::string& field, std::string& name) {
  Begin(page);
  field = DirField(page);
  if (field.empty()) {
    Message("Не задан входной каталог", {}, 1);
    return false;
  }
  name = Trim(scriptName);
  if (!ScriptRunning && !AskName(prompt, {}, name)) return false;
  RecordFileOperation(page, {command + name});
  return true;
}

bool Confirm(const std::string& question) { return Ui().Ask(question, {}, BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes; }

}  // namespace

void RenameFileOper(TFileOperPage& page, const std::string& scriptName) {
  Begin(page);
  const std::string path = FileField(page);
  if (path.empty() || FileNameOf(path).empty()) {
    Message("Не задано имя файла переименования", {}, 1);
    return;
  }
  if (!FileExists(path)) {
    Message("Файл не существует", path, 1);
    return;
  }
  std::string name = Trim(scriptName);
  if (!ScriptRunning && !AskName("Задайте краткое имя для переименованного файла", FileNameOf(path), name)) return;
  RecordFileOperation(page, {">ПЕРЕИМЕНОВАТЬ ФАЙЛ: " + name});
  TFileOperFrame frame(page, false);
  const std::string target = FolderOf(path) + name;
  switch (RenameListEntry(path, target)) {
    case TListRename::Done:
    case TListRename::SameFile:
      page.InpDir = target;
      page.SetStatus(TranslateStr("Файл переименован"));
      return;
    case TListRename::Exists:
      ShowMsg(TranslateStr("Не удалось переименовать файл") + kCrLf + path + kCrLf + TranslateStr("Файл ") + target + " " +
                  TranslateStr("уже существует"),
              2);
      return;
    case TListRename::Failed:
      Message("Не удалось переименовать файл", path, 2);
      return;
  }
}

void DeleteFileOper(TFileOperPage& page) {
  Begin(page);
  const std::string path = FileField(page);
  if (!ScriptRunning) {
    if (path.empty() || FileNameOf(path).empty()) {
      Message("Не задано имя файла удаления", {}, 1);
      return;
    }
    if (!FileExists(path)) {
      Message("Файл не существует", path, 1);
      return;
    }
    if (!Confirm(TranslateStr("Удалить файл") + kCrLf + path + "  ?")) return;
  }
  RecordFileOperation(page, {">УДАЛИТЬ ФАЙЛ"});
  TFileOperFrame frame(page, false);
  std::error_code ec;
  const fs::path p = ToFsPath(path);
  const fs::file_status st = fs::symlink_status(p, ec);
  // Only a file: a directory named in the file field is never deleted here.
  bool ok = !path.empty() && fs::exists(st) && !fs::is_directory(st);
  if (ok) {
    if (page.RecycleBin)
      ok = ShellFileOperation(ShellDelete, path + '\0', path + '\0', false, true) && !fs::exists(fs::symlink_status(p, ec));
    else
      ok = RemoveUsersFile(p);
  }
  if (!ok) {
    Message("Не удалось удалить файл", path, 2);
    return;
  }
  page.InpDir = FolderOf(path);
  page.SetStatus(TranslateStr("Файл удален"));
}

void DuplicateFileOper(TFileOperPage& page, const std::string& scriptName) {
  Begin(page);
  const std::string path = FileField(page);
  std::string name = Trim(scriptName);
  if (!ScriptRunning) {
    if (path.empty() || FileNameOf(path).empty()) {
      Message("Не задано имя файла дублирования", {}, 1);
      return;
    }
    if (!FileExists(path)) {
      Message("Файл не существует", path, 2);
      return;
    }
    if (!AskName("Задайте краткое имя для отдублированного файла", FileNameOf(path), name)) return;
  }
  const std::string target = FolderOf(path) + name;
  // A file under the new name is replaced only on the user's word; a replay refuses it.
  if (!name.empty() && FileExists(path) && !SameEntry(path, target) && !ConfirmReplacement(target)) return;
  RecordFileOperation(page, {">ДУБЛИРОВАТЬ ФАЙЛ: " + name});
  TFileOperFrame frame(page, false);
  if (name.empty() || !FileExists(path) || CopyListFile(path, target, false) != TListFileCopy::Done) {
    Message("Не удалось отдублировать файл", path, 2);
    return;
  }
  page.InpDir = target;
  page.SetStatus(TranslateStr("Файл отдублирован"));
}

void CreateFileOper(TFileOperPage& page, const std::string& scriptName) {
  Begin(page);
  const std::string folder = FolderOf(FileField(page));
  if (folder.empty()) {
    Message("Не задан входной каталог", {}, 1);
    return;
  }
  std::string name = Trim(scriptName);
  if (!ScriptRunning) {
    for (;;) {
      if (!AskName("Задайте краткое имя нового файла", {}, name)) return;
      // An existing file is replaced only on the user's word; a file the user may not write is
      // refused before the question.
      if (!FileExists(folder + name) ||
          ConfirmReplacement(folder + name, TranslateStr("Файл ") + name + " " + TranslateStr("уже существует.") + kCrLf +
                                                TranslateStr("Заменить его?")))
        break;
    }
  } else if (!name.empty() && FileExists(folder + name) && !ConfirmReplacement(folder + name)) {
    // A replay never replaces an existing file: refused, the reason in its protocol.
    return;
  }
  TFileOperFrame frame(page, false);
  const std::string path = folder + name;
  // The new empty file replaces an existing one by one rename; a folder of that name stays.
  if (name.empty() || DirExists(path) || !WriteFileAtomic(path, {})) {
    Message("Не удалось создать файл", path, 2);
    return;
  }
  page.InpDir = path;
  page.SetStatus(TranslateStr("Файл создан"));
  RecordFileOperation(page, {">СОЗДАТЬ ФАЙЛ: " + name});
}

void RenameDirOper(TFileOperPage& page, const std::string& scriptName) {
  std::string field, name;
  if (!DirFieldAndName(page, "Задайте новое имя подкаталога", ">ПЕРЕИМЕНОВАТЬ КАТАЛОГ: ", scriptName, field, name))
    return;
  // A field typed without its trailing "/" names the same directory.
  const std::string dir = DelBackslash(AddBackslash(field));
  if (dir == "/") return;
  TFileOperFrame frame(page, false);
  const std::string parent = FolderOf(dir);
  const std::string target = parent + name;
  const TListRename done = name.empty() ? TListRename::Failed : RenameListEntry(dir, target);
  if (done == TListRename::Done || done == TListRename::SameFile) {
    page.OutDir = AddBackslash(target);
    page.SetStatus(TranslateStr("Каталог переименован"));
    return;
  }
  std::string text = TranslateStr("Не удалось переименовать каталог") + kCrLf + field;
  if (done == TListRename::Exists) text += kCrLf + target + " " + TranslateStr("уже существует");
  ShowMsg(text, 2);
}

void CreateDirOper(TFileOperPage& page, const std::string& scriptName) {
  std::string field, name;
  if (!DirFieldAndName(page, "Задайте имя подкаталога", ">СОЗДАТЬ КАТАЛОГ: ", scriptName, field, name)) return;
  TFileOperFrame frame(page, false);
  const std::string dir = AddBackslash(field) + name;
  std::error_code ec;
  if (!DirExists(dir)) {
    fs::create_directories(ToFsPath(dir), ec);
    if (name.empty() || !DirExists(dir)) {
      // A replayed script does not stop here; its protocol keeps the failure.
      Message("Не удалось создать каталог", field, ScriptRunning ? 0 : 2);
      return;
    }
  }
  page.OutDir = AddBackslash(dir);
  page.SetStatus(TranslateStr("Каталог создан"));
}

void CleanDirOper(TFileOperPage& page) {
  Begin(page);
  std::string dir;
  if (!ExistingDirField(page, dir)) return;
  const std::string masks = Trim(page.CleanMasks);
  if (!ScriptRunning) {
    if (!page.CleanMasksOn || masks.empty()) {
      ShowMsg(TranslateStr("Не задан шаблон файлов удаления") + kCrLf + TranslateStr("(открытие доступа по кнопке ") +
                  "\"" + TranslateStr("Выбрать") + "\")",
              1);
      return;
    }
    if (!Confirm(TranslateStr("Удалить файлы выходного каталога") + kCrLf + dir + kCrLf + TranslateStr("по шаблону ") +
                 masks + " ?"))
      return;
  }
  RecordFileOperation(page, {">ОЧИСТИТЬ КАТАЛОГ"});
  TFileOperFrame frame(page, false);
  page.SetStatus(TranslateStr("Идет процесс удаления файлов ..."));
  const int level = page.CleanMode == CleanKeepSubdirs ? -1 : page.CleanMode == CleanTopOnly ? 1 : 0;
  TStringList list;
  SplitFields(masks, ";", list, -1);
  for (int i = 0; i < list.Count(); ++i) {
    const std::string mask = Trim(list[i]);
    if (mask.empty()) continue;
    if (DeleteFilesInTree(dir, mask, level, page.RecycleBin) != FileOpResult::Done) {
      if (frame.Stopped()) return;
      Message("Не удалось удалить шаблонный файл", mask, 2);
      page.SetStatus({});
      return;
    }
  }
  page.SetStatus(TranslateStr("Удалены все файлы из заданного каталога"));
}

void DeleteDirOper(TFileOperPage& page) {
  Begin(page);
  std::string dir;
  if (!ExistingDirField(page, dir)) return;
  RecordFileOperation(page, {">УДАЛИТЬ КАТАЛОГ"});
  TFileOperFrame frame(page, false);
  page.SetStatus(TranslateStr("Идет процесс удаления каталога ..."));
  if (!DirExists(dir)) {
    Message("Каталог не существует", dir, 1);
    page.SetStatus({});
    return;
  }
  if (!ScriptRunning && !Confirm(TranslateStr("Удалить каталог ") + kCrLf + dir + "  ?")) {
    page.SetStatus({});
    return;
  }
  const bool ok = ShellFileOperation(ShellDelete, DelBackslash(dir) + '\0', DelBackslash(dir) + '\0', false, page.RecycleBin);
  if (frame.Stopped()) return;
  if (!ok) {
    Message("Не удалось удалить каталог", dir, 2);
    page.SetStatus({});
    return;
  }
  page.SetStatus(TranslateStr("Каталог удален"));
}

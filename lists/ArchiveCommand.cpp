#include "lists/ArchiveCommand.h"

#include <filesystem>

#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "lists/ProcessStart.h"

namespace {

bool IsAddCommand(char c) { return c == 'u' || c == 'a'; }
bool IsExtractCommand(char c) { return c == 'e' || c == 'x'; }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* ArchTypeText(int type) { return type == ArchRar ? "rar" : "zip"; }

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

bool AsksForRestOfFolder(const TArchInput& in) {
  if (!IsAddCommand(in.Command) || !in.DirCaption.empty()) return false;
  std::string name;
  int type = 0;
  return in.Selected.empty() || ArchiveOfSelection(in.Selected, name, type);
}

std::string RestOfFolderQuestion(char command) {
  return TranslateStr("Нет выделенных файлов для команды '") + command + "'" + "\r\n" +
         TranslateStr("Архивировать остальные файлы каталога архива?");
}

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
  if (IsExtractCommand(c)) args.push_back(AddBackslash(in.UnpackDir));
  return args;
}

std::string ArchiverWorkDir(const TArchInput& in) { return AddBackslash(in.BaseDir); }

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

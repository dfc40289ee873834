/*
 * Renames file names to one letter case and answers two smaller needs of the pages: copying a
 * protocol file and interpreting the query box. The renaming refuses or asks first, then records
 * the command if a script is being recorded, opens the protocol, converts the names one template
 * at a time and touches the folder's own name last. Results of the folder step go to the protocol,
 * not to the return value. The query functions share one text comparison, so that entries match in
 * the interface language.
 */
#include "pageblock/PageCommands.h"

#include <filesystem>
#include <system_error>

#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileUtils.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/LineConvert.h"
#include "pageblock/ScriptWriter.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

// The fixed text is translated at each call, so the comparison follows the current language; outer
// blanks and letter case do not count.
bool SameText(const std::string& a, const char* russian) { return LowerCaseRu(Trim(a)) == LowerCaseRu(TranslateStr(russian)); }

void Status(const TPageRunHost& host, const std::string& text) {
  if (host.Status) host.Status(text);
  else Ui().Status(text);
}

// Renames the last component of the folder dir to the same name in the other case; never over
// another entry. 1 when renamed, 0 otherwise.
int RenameFolderName(const std::string& dir, const std::string& newName) {
  // With dir "/data/Docs/" and newName "docs", path is "/data/Docs", parent "/data/" and the
  // target "/data/docs".
  const std::string path = DelBackslash(dir);
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const fs::path from = ToFsPath(path), to = ToFsPath(parent + newName);
  // symlink_status does not follow links, so even a link whose target is missing counts as a taken
  // name.
  std::error_code ec;
  // Two names of one entry: nothing to rename.
  if (fs::exists(fs::symlink_status(to, ec))) return fs::equivalent(from, to, ec) ? 1 : 0;
  return RenameAsNew(from, to, ec) ? 1 : 0;
}

}  // namespace

// True means the run went through, not that each name was changed: a folder rename that fails
// shows only as RET_CODE 0 in the protocol.
bool RenamePageNames(const TPageSnapshot& p, const TPageRunHost& host) {
  // 1 to 5. What the page asks must be a renaming of names.
  if (p.InputKind > InputFromFile) {
    ShowMsg(TranslateStr("Недопустимый выбранный тип") + kCrLf + TranslateStr("преобразований во входном тексте"), 1);
    return false;
  }
  if (p.CaseWork == CaseSwap) {
    ShowMsg(TranslateStr("Недопустимый выбранный тип") + kCrLf + TranslateStr("преобразований в имени файла"), 1);
    return false;
  }
  // Asked before anything is recorded or the protocol is started, so a declined run leaves no
  // trace in either.
  if (p.ProtocolOnly &&
      Ui().Ask(TranslateStr("В режиме \"Только протокол\" реальных") + kCrLf +
                   TranslateStr("преобразований не будет. Продолжить?"),
               "Korvix", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes)
    return false;
  std::string input = p.Input;
  if (input.empty()) input = "*.*";  // reported below as a folder that cannot be read
  const std::string templates = p.Masks;
  if (Trim(templates).empty()) {
    ShowMsg(TranslateStr("Не задан шаблон или имя файла"), 1);
    return false;
  }
  // 6. The script being recorded.
  if (ScriptRecording) {
    // Reached only after the refusals above, so a refused command is not recorded. Without
    // parameters from the host the renaming still runs, unrecorded.
    TScriptPageParams params;
    if (host.ScriptParams && host.ScriptParams(p.Page, params)) {
      TScriptRecord record;
      record.Operation = ScriptOpCase;
      record.ReplacementRun = true;
      record.Page = &params;
      record.Lines = {">НАЧАТЬ2"};
      RecordScriptOperation(record);
    }
  }
  // 7, 8.
  ScriptProtocolOn = ScriptRunning;
  // A file as input stands for its folder: "/data/a.txt" gives "/data", and a name without a slash
  // gives an empty folder.
  std::string dir = input;
  if (p.InputKind == InputFromFile) {
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string() : DelBackslash(dir.substr(0, slash + 1));
  }
  // 9. The protocol.
  const int mode = p.CaseWork == CaseToUpper ? 1 : 0;
  InitProtocol(ProtocolMode == 1);
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine(std::string(mode == 0 ? "Перевод имен на нижний регистр:" : "Перевод имен на верхний регистр:") + dir +
                     templates);
  AppendProtocolLine("( " + TranslateStr("Успешный перевод:", KeepRussianTexts) + "  RET_CODE = 1 )");
  AppendProtocolLine(std::string(35, '='));
  // 10, 11. The names below the folder, template by template.
  Status(host, TranslateStr("Идет процесс перекодировки имен ..."));
  size_t from = 0;
  for (;;) {
    const size_t semi = templates.find(';', from);
    // Templates "*.*; *.txt" give two passes, "?*.?*" and then "*.txt".
    std::string piece = Trim(templates.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (piece == "*.*") piece = "?*.?*";
    ConvertNamesCase(dir, piece, mode, p.ProtocolOnly, p.Subdirs);
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  // 12. The folder's own name: only its last component changes, so it stays where it is.
  const std::string path = DelBackslash(dir);
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string newName = mode == 0 ? LowerCaseRu(name) : UpperCaseRu(name);
  // This must follow the passes above, which reach the files through the folder's old name. An
  // empty name or one already in the wanted case is skipped without a protocol line.
  if (!name.empty() && newName != name) {
    // In protocol-only mode the line is still written, with RET_CODE 0, and the folder keeps its
    // name.
    const int result = p.ProtocolOnly ? 0 : RenameFolderName(dir, newName);
    AppendProtocolLine(TranslateStr("Имя директории: ", KeepRussianTexts) + dir + "  (RET_CODE: " +
                       std::to_string(result) + " )");
  }
  // 13.
  Status(host, TranslateStr("Перекодировка имен закончена"));
  return true;
}

bool CopyProtocolFile(const std::string& protocol, const std::string& target) {
  const fs::path from = ToFsPath(protocol), to = ToFsPath(target);
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) {
    ShowMsg(TranslateStr("Файл не существует") + kCrLf + protocol, 1);
    return false;
  }
  // An existing target is compared as a file system entry, which also catches a link to the
  // protocol; a missing one can only be compared by its resolved path.
  if (fs::exists(to, ec) ? fs::equivalent(from, to, ec) : fs::weakly_canonical(from, ec) == fs::weakly_canonical(to, ec)) {
    ShowMsg(TranslateStr("Протокол не может быть записан в самого себя") + kCrLf + target, 1);
    return false;
  }
  const auto told = [](const std::string& file) { WriteScriptProtocol(MovedToTrashLine(file), false); };
  // Taken only after the checks above, so a missing protocol or a copy onto itself never disturbs
  // the existing target.
  const TReplacementOrTrash earlier(target, told);
  if (!earlier) return false;
  if (!CopyFileSafely(from, to, ec)) {
    ReportFileNotWritten(target, ec.value());
    return false;
  }
  return true;
}

bool IsQueryPickEntry(const std::string& boxText) { return SameText(boxText, "Выбор в диалоге (DblClick)"); }
bool IsQuerySystemEntry(const std::string& boxText) { return SameText(boxText, "Системный файл"); }
bool IsQueryDataBaseEntry(const std::string& boxText) { return SameText(boxText, "База данных"); }

// The pick and database entries are not recognised here and would come out as file names in the
// program folder, so a caller has to test for them first.
std::string QueryFilePath(const std::string& boxText) {
  if (IsQuerySystemEntry(boxText)) return ProgramFile(kSystemQueryFile);
  const std::string name = Trim(boxText);
  // "/data/q.tab" is kept, "q.tab" is looked up in the program folder, and an empty box gives an
  // empty path instead of the folder itself.
  return name.empty() || name[0] == '/' ? name : ProgramFile(name);
}

std::string QueryDisplayName(const std::string& boxText) {
  if (IsQuerySystemEntry(boxText)) return TranslateStr("с системным именем");
  return ShortenPath(Trim(boxText), 30);
}

#include "lists/ListFileOperations.h"

#include <filesystem>
#include <set>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileSplitJoin.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListFileCopy.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

// A one-name list in the shell operation's form.
std::string NameList(const std::string& path) { return DelBackslash(path) + '\0'; }

// Copy or move of the listed directories: each goes into the output directory whole. Into an
// existing directory of its name it is merged, and each file of that directory it would replace is
// asked about through the door ("Да", "Нет", "Все", "Отмена"; a replay replaces none).
void CopyMoveDirs(TFileOperPage& page, TFileOperFrame& frame, int column, const std::string& base, bool move) {
  const int side = page.Side();
  std::vector<std::string> work;
  int row = 0;
  std::string item;
  for (TRowStep step; (step = frame.NextItem(column, row, item)) != TRowStep::End;) {
    if (step == TRowStep::Stop) return;
    if (DirExists(base + item)) work.push_back(DelBackslash(base + item));
  }
  if (work.empty()) {
    page.SetStatus(TranslateStr("Список переписи пуст"));
    return;
  }
  TReplacementAnswers answers;
  for (const std::string& dir : work) {
    if (frame.Stopped()) return;
    const bool ok = ShellFileOperation(move ? ShellMove : ShellCopy, NameList(dir), NameList(page.OutDir), answers);
    // An operation the user aborted reports success with the stop flag set.
    if (frame.Stopped()) return;
    if (!ok) {
      ShowMsg(TranslateStr("Не удалось переписать все каталоги списка"), 2);
      page.SetStatus({});
      return;
    }
    frame.Step();
    page.SetStatus(move ? ListSideText(side, "Перемещены каталоги левого списка", "Перемещены каталоги правого списка")
                        : ListSideText(side, "Переписаны каталоги левого списка", "Переписаны каталоги правого списка"));
  }
}

// Output "Clipboard": the text of the first file goes onto the clipboard. A move removes the
// file only when the clipboard holds its whole text (a file with NUL bytes or bytes without a
// character does not fit a text clipboard).
void FileOntoClipboard(TFileOperPage& page, const std::string& source, bool move) {
  try {
    FileToClipboard(source);
  } catch (const FileIoError& e) {
    ReportFileIoError(e.code, e.fileName);
    page.SetStatus({});
    return;
  }
  if (move) {
    std::string content;
    std::error_code ec;
    if (ReadWholeFile(source, content) && Ui().ClipboardText() == content)
      RemoveUsersFile(ToFsPath(source));
    else
      ShowMsg(TranslateStr("Буфер обмена не содержит всего текста файла") + kCrLf + source + kCrLf +
                  TranslateStr("Файл не удален"),
              1);
  }
  page.SetStatus(TranslateStr("Файл ") + source + " " + TranslateStr("помещен в буфер обмена"));
}

// The folder a joined file goes into is there; else the box says that it is missing (the
// file's name alone would be called a wrong one).
bool JoinFolderThere(TFileOperPage& page, const std::string& folder) {
  if (folder.empty() || DirExists(folder)) return true;
  ShowMsg(TranslateStr("Каталог не существует") + kCrLf + folder, 2);
  page.SetStatus({});
  return false;
}

}  // namespace

void CopyMoveByList(TFileOperPage& page, bool move) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, true, column, base, true, move)) return;
  TFileOperFrame frame(page, true);
  const int side = page.Side();
  const bool clipboard = IsClipboardOutput(page.OutDir);
  page.SetStatus(TranslateStr(move ? "Идет процесс перемещения по спискам ..." : "Идет процесс переписи по спискам ..."));
  if (clipboard && FileLists->LastItemRow(side) > 1)
    page.SetStatus(TranslateStr("В буфер обмена записывается только первый найденный файл списка"));
  else
    page.SetStatus(TranslateStr(move ? "Идет процесс перемещения файлов из списка ..."
                                     : "Идет процесс переписи файлов из списка ..."));
  RecordFileOperation(page, {move ? ">ПЕРЕМЕСТИТЬ" : ">ПЕРЕПИСАТЬ"});

  if (page.Dirs()) {
    CopyMoveDirs(page, frame, column, base, move);
    return;
  }
  int passed = 0;
  int failed = 0;
  int done = 0;
  // Targets this operation wrote: a second file of the same name (from another folder of the
  // list, with the output not structured by the base) replaces one only when the user says so.
  std::set<std::string> written;
  bool replaceAll = false;
  // A file that stood under a target's name before is the user's: replaced only on the user's
  // word, never by a replay.
  TReplacementAnswers answers;
  int row = 0;
  std::string item;
  for (TRowStep step; (step = frame.NextItem(column, row, item)) != TRowStep::End;) {
    if (step == TRowStep::Stop) return;
    const std::string source = base + item;
    if (!FileExists(source) || !MatchesMaskList(source, page.InpMasks)) {
      ++passed;
      frame.Step();
      continue;
    }
    if (clipboard) {
      FileOntoClipboard(page, source, move);
      frame.Step();
      return;
    }
    const std::string target = page.OutDir + (page.BasePath && page.BaseStrc ? item : FileNameOf(source));
    if (written.count(target) && !replaceAll) {
      const std::string q = TranslateStr("Файл ") + target + " " + TranslateStr("уже записан из другого каталога списка.") +
                            kCrLf + TranslateStr("Заменить его файлом") + kCrLf + source + " ?";
      const UiAnswer a = Ui().Ask(q, {}, BtnYes | BtnNo | BtnAll | BtnCancel, UiAnswer::No);
      if (a == UiAnswer::Cancel || a == UiAnswer::Abort) {
        ShowMsg(TranslateStr("Операция прервана пользователем"), 1);
        page.SetStatus({});
        return;
      }
      if (a == UiAnswer::No) {
        ++passed;
        frame.Step();
        continue;
      }
      if (a == UiAnswer::All) replaceAll = true;
    }
    // The output is emptied and the file's folder made only now that a file is written.
    if (!PrepareListOutputTree(page)) {
      page.SetStatus({});
      return;
    }
    const std::string folder = FolderOf(target);
    if (!DirExists(folder) && ForceSubdir({}, folder) != FileOpResult::Done) {
      ++failed;
      frame.Step();
      continue;
    }
    // (A folder under the name fails the copy below, counted with the files not copied.)
    if (!written.count(target) && !SameEntry(source, target) && !DirExists(target)) {
      const TReplaceAnswer a = answers.Confirm(target);
      if (a == TReplaceAnswer::Cancel) {
        ShowMsg(TranslateStr("Операция прервана пользователем"), 1);
        page.SetStatus({});
        return;
      }
      if (a != TReplaceAnswer::Replace) {
        ++(a == TReplaceAnswer::Keep ? passed : failed);
        frame.Step();
        continue;
      }
    }
    switch (CopyListFile(source, target, move)) {
      case TListFileCopy::Done:
        ++done;
        written.insert(target);
        break;
      case TListFileCopy::SameFile:
        ++passed;
        break;
      case TListFileCopy::Failed:
        ++failed;
        break;
    }
    frame.Step();
  }
  std::string status;
  if (passed + failed + done == 0)  // every item counts as one of the three
    status = TranslateStr("Список переписи пуст");
  else if (done == 0)
    status = move ? ListSideText(side, "Ни один файл левого списка не перемещен", "Ни один файл правого списка не перемещен")
                  : ListSideText(side, "Ни один файл левого списка не переписан", "Ни один файл правого списка не переписан");
  else if (passed + failed > 0)
    status = move ? ListSideText(side, "Перемещены файлы заданного вида по левому списку",
                                 "Перемещены файлы заданного вида по правому списку")
                  : ListSideText(side, "Переписаны файлы заданного вида по левому списку",
                                 "Переписаны файлы заданного вида по правому списку");
  else
    status = move ? ListSideText(side, "Перемещены все файлы левого списка", "Перемещены все файлы правого списка")
                  : ListSideText(side, "Переписаны все файлы левого списка", "Переписаны все файлы правого списка");
  page.SetStatus(status + CleanedOutputNote(page));
  if (failed > 0)
    ShowMsg(TranslateStr(move ? "Не удалось переместить все файлы списка" : "Не удалось переписать все файлы списка") +
                kCrLf + TranslateStr("Число файлов: ") + std::to_string(failed),
            2);
}

void DeleteByList(TFileOperPage& page) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, false, column, base)) return;
  RecordFileOperation(page, {">УДАЛИТЬ"});
  TFileOperFrame frame(page, false);
  const int side = page.Side();
  const bool dirs = page.Dirs();
  page.SetStatus(TranslateStr(dirs ? "Идет процесс удаления каталогов списка ..." : "Идет процесс удаления файлов списка ..."));
  std::vector<std::string> work;
  bool passed = false;
  bool all = false;
  int row = 0;
  std::string item;
  for (TRowStep step; (step = frame.NextItem(column, row, item)) != TRowStep::End;) {
    if (step == TRowStep::Stop) return;
    const std::string path = base + item;
    if (!dirs) {
      if (FileExists(path) && MatchesMaskList(path, page.InpMasks))
        work.push_back(path);
      else
        passed = true;
      continue;
    }
    if (!DirExists(path)) {
      passed = true;
      continue;
    }
    if (!all && !ScriptRunning) {
      const std::string q = TranslateStr("Удалить каталог ") + kCrLf + path + "  ?";
      switch (Ui().Ask(q, {}, BtnYes | BtnNo | BtnCancel | BtnAll, UiAnswer::Yes)) {
        case UiAnswer::Cancel:
        case UiAnswer::Abort:
          page.SetStatus({});
          return;
        case UiAnswer::No:
          passed = true;
          continue;
        case UiAnswer::All:
          all = true;
          break;
        default:
          break;
      }
    }
    work.push_back(DelBackslash(path));
  }
  if (work.empty()) {
    page.SetStatus(TranslateStr("Список удаления пуст"));
    return;
  }
  for (const std::string& path : work) {
    if (frame.Stopped()) return;
    const bool ok = ShellFileOperation(ShellDelete, NameList(path), NameList(path), false, page.RecycleBin);
    if (frame.Stopped()) return;
    if (!ok) {
      ShowMsg(TranslateStr(dirs ? "Не удалось удалить все каталоги списка" : "Не удалось удалить все файлы списка"), 2);
      page.SetStatus({});
      return;
    }
  }
  if (dirs)
    page.SetStatus(passed ? ListSideText(side, "Удалены найденные каталоги левого списка",
                                         "Удалены найденные каталоги правого списка")
                          : ListSideText(side, "Удалены все каталоги левого списка", "Удалены все каталоги правого списка"));
  else
    page.SetStatus(passed ? ListSideText(side, "Удалены файлы заданного вида по левому списку",
                                         "Удалены файлы заданного вида по правому списку")
                          : ListSideText(side, "Удалены все файлы левого списка", "Удалены все файлы правого списка"));
}

void JoinByList(TFileOperPage& page, const std::string& scriptTarget) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, true, column, base, false)) return;
  const int side = page.Side();
  std::string output;
  if (ScriptRunning) {
    output = Trim(scriptTarget);
  } else if (IsClipboardOutput(page.OutDir)) {
    output = "Clipboard";
  } else {
    // No name is asked for a file that cannot be written where it would go.
    if (!JoinFolderThere(page, page.OutDir)) return;
    for (;;) {
      std::string name;
      if (!Ui().InputQuery(TranslateStr("Объединить"), TranslateStr("Задайте краткое имя выходного файла записи"), name))
        return;
      name = Trim(name);
      if (name.empty()) continue;
      output = page.OutDir + name;
      // An existing file is replaced only after "Да" ("Нет" asks for the name again); one the
      // user may not write is refused before the question.
      if (!fs::exists(fs::symlink_status(ToFsPath(output))) ||
          ConfirmReplacement(output, TranslateStr("Файл ") + output + " " + TranslateStr("уже существует.") + kCrLf +
                                         TranslateStr("Заменить его?")))
        break;
    }
  }
  TFileOperFrame frame(page, false);
  if (output.empty()) {
    page.SetStatus(TranslateStr("Неверно задано имя файла записи"));
    return;
  }
  std::vector<std::string> list;
  for (int r = 1; r < ListRowCount(); ++r) {
    const std::string item = BasedItem(page, ListItem(r, column));
    if (!item.empty()) list.push_back(base + item);
  }
  const bool clipboard = IsClipboardName(output);
  if (!clipboard && !JoinFolderThere(page, output.substr(0, output.rfind('/') + 1))) return;
  const std::string target = clipboard ? ProgramFile(kJoinedClipboardFile) : output;
  std::error_code ec;
  if (clipboard) RemoveOwnFile(target);
  std::int64_t bytes = 0;
  try {
    bytes = JoinFiles(target, list, page.InpMasks);
    if (clipboard && bytes >= 0) {
      FileToClipboard(target);
      RemoveOwnFile(target);
    }
  } catch (const FileIoError& e) {
    RemoveOwnFile(ProgramFile(kJoinedClipboardFile));
    ReportFileIoError(e.code, e.fileName);
    page.SetStatus({});
    return;
  }
  if (bytes == JoinStopped) {
    // The output file (or the clipboard) keeps what it held before.
    ShowMsg(TranslateStr("Операция прервана по Esc"), 1);
    page.SetStatus({});
    return;
  }
  if (bytes == JoinNothingFound) {
    page.SetStatus(ListSideText(side, "Левый список содержит недопустимые файловые имена",
                                "Правый список содержит недопустимые файловые имена"));
    return;
  }
  if (bytes == JoinDeclined) {
    // (A replay's refusal is said in its protocol.)
    page.SetStatus(ScriptRunning ? std::string() : TranslateStr("Неверно задано имя файла записи"));
    return;
  }
  page.SetStatus(ListSideText(side, "Из файлов левого списка создан объединенный файл: ",
                              "Из файлов правого списка создан объединенный файл: ") +
                 output + " , " + TranslateStr("размер") + " " + std::to_string(bytes) + " " + TranslateStr("байт"));
  RecordFileOperation(page, {">ОБЪЕДИНИТЬ: " + output});
}

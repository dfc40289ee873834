/*
 * Carries out the copy, move, delete, rename and create commands on the two panes of a TDirManager
 * and prepares archiving. The file operations share two loops: CopyLoop works through the source
 * selection and takes out what it did not copy, and DeleteLoop deletes what is still selected, so
 * a move is the first followed by the second. Selected items are indexes into a pane's Files, so
 * the lists are read again only after both loops. Directory operations work on a pane's Dir,
 * report a DirOp and leave the lists to the caller. The archive functions only fill a request and
 * set the shared Arch variables.
 */
#include "lists/DirFileOps.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/RunStop.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/DirManager.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

std::string Tr(const char* text) { return TranslateStr(text); }

// Callers test for Cancel, No and All; whatever is left counts as Yes, which is also the default
// answer.
UiAnswer AskAll(const std::string& question) {
  return Ui().Ask(question, "Korvix", BtnYes | BtnNo | BtnCancel | BtnAll, UiAnswer::Yes);
}

// Every answer but Yes counts as a refusal.
bool AskYesNo(const std::string& question) {
  return Ui().Ask(question, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes;
}

// Looks at the entry itself and not at what a link points to, so a broken link still counts as
// taken and is not replaced without a question.
bool EntryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(ToFsPath(path), ec));
}

// Both lists read again with "*.*" (the other one only when it shows the same directory).
void ReReadAll(TDirManager& m, int side, bool both) {
  const bool same = SameDirectory(m);
  for (int s : {side, 1 - side}) {
    if (s != side && !both && !same) continue;
    // Reading a list clears that pane's selection, so this must come after the last use of the
    // selected indexes.
    m.ReadList(s, "*.*");
    // ReadList changes the mask in force but not the mask text, so the text is brought in line
    // here.
    m.Pane[s].MaskText = "*.*";
  }
}

// Takes the given items out of the source selection (their sizes with them).
void Unselect(TDirManager& m, int side, const std::vector<int>& items) {
  // The size taken off is the one in the list, and an index outside the list is passed over.
  TDirPane& p = m.Pane[side];
  for (int i : items)
    if (i >= 0 && i < p.Count()) m.RemoveFromSelection(side, i, p.Files[static_cast<size_t>(i)].Size);
}

// The loop of "Переписать" without the final reading of the lists. Returns the failures; sets
// samePath when both panes turned out to show one directory (the source selection is then empty).
int CopyLoop(TDirManager& m, int targetSide, bool& samePath) {
  const int sourceSide = 1 - targetSide;
  TDirPane& src = m.Pane[sourceSide];
  const TDirPane& tgt = m.Pane[targetSide];
  samePath = false;
  // A copy of the indexes, because ClearSelection and Unselect change the selection itself. The
  // indexes stay valid through the loop since Files is not read again in it.
  const std::vector<int> items = src.SelectedItems();
  if (items.empty()) {
    ShowMsg(Tr("Нет файла переписи"), 1);
    return 0;
  }
  m.SetPanel(DirLeft, "");
  m.SetPanel(DirRight, "");
  std::vector<int> failed, passedOver;
  // Each question keeps its own "All": agreeing to copy every read-only file does not agree to
  // replace existing ones.
  bool readOnlyAll = false, replaceAll = false;
  const int n = static_cast<int>(items.size());
  for (int k = 0; k < n; ++k) {
    const int item = items[static_cast<size_t>(k)];
    if (item < 0 || item >= src.Count()) continue;
    m.SetPanel(sourceSide, Tr("Идет перепись: ") + std::to_string(k + 1) + " (" + std::to_string(n) + ")");
    const std::string& name = src.Files[static_cast<size_t>(item)].Name;
    const std::string source = src.Dir + name;
    const std::string target = tgt.Dir + name;
    // Compared as resolved paths, so two panes that reach one directory by different links are
    // caught too; source and target would then be the same file.
    if (SameCanonicalPath(src.Dir, tgt.Dir)) {
      // A move that follows must delete nothing.
      m.ClearSelection(sourceSide);
      samePath = true;
      return 0;
    }
    if (!readOnlyAll && HasFileAttr(source, AttrReadOnly)) {
      const UiAnswer a = AskAll(Tr("Статус файла ") + source + kCrLf + Tr("\"Только для чтения\". Продолжить?"));
      if (a == UiAnswer::Cancel) {
        // This item and all after it count as failed: with 5 items and Cancel at k = 2, items 2, 3
        // and 4 go in and the count returned grows by 3.
        failed.insert(failed.end(), items.begin() + k, items.end());
        break;
      }
      if (a == UiAnswer::No) {
        failed.push_back(item);
        continue;
      }
      if (a == UiAnswer::All) readOnlyAll = true;
    }
    if (!replaceAll && EntryExists(target)) {
      const UiAnswer a = AskAll(Tr("Файл ") + target + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?"));
      if (a == UiAnswer::Cancel) {
        // Cancel at this question leaves the rest uncopied as well, but passedOver is kept apart
        // from failed: these files are neither in the returned count nor in the closing status
        // text.
        passedOver.insert(passedOver.end(), items.begin() + k, items.end());
        break;
      }
      if (a == UiAnswer::No) {
        passedOver.push_back(item);
        continue;
      }
      if (a == UiAnswer::All) replaceAll = true;
    }
    // The existing target is replaced only once the copy is complete.
    std::error_code ec;
    if (!CopyFileSafely(ToFsPath(source), ToFsPath(target), ec)) {
      failed.push_back(item);
      continue;
    }
    // The result in ec is not looked at: a file whose attributes could not be carried over still
    // counts as copied, stays selected, and is deleted from the source by a move.
    CopyFileAttributes(ToFsPath(source), ToFsPath(target), ec);
  }
  // What stays selected from here on is exactly what was copied, which is what DeleteLoop relies
  // on when a move calls it next.
  Unselect(m, sourceSide, failed);
  Unselect(m, sourceSide, passedOver);
  m.SetPanel(DirLeft, "");
  m.SetPanel(DirRight, "");
  m.SetPanel(sourceSide, failed.empty() ? Tr("Процесс завершен")
                                        : Tr("Не удалось переписать файлы в количестве: ") + std::to_string(failed.size()));
  return static_cast<int>(failed.size());
}

// The delete question's first line: a deletion past the trash says that it is for good.
std::string DeleteQuestion(const char* what, bool toRecycleBin) {
  return toRecycleBin ? Tr(what) : Tr(what) + " " + Tr("безвозвратно (минуя корзину)");
}

// The loop of "Удалить" without the final reading of the lists.
void DeleteLoop(TDirManager& m, int side, bool noQuestion, bool toRecycleBin) {
  TDirPane& p = m.Pane[side];
  const std::vector<int> items = p.SelectedItems();
  if (items.empty()) return;
  m.SetPanel(DirLeft, "");
  m.SetPanel(DirRight, "");
  std::string list;
  int accepted = 0;
  // With noQuestion set the loop starts as if "All" had been answered, so no file is asked about.
  bool all = noQuestion;
  for (int item : items) {
    if (item < 0 || item >= p.Count()) continue;
    const std::string path = p.PathOf(item);
    if (!all) {
      const UiAnswer a = AskAll(DeleteQuestion("Удалить файл", toRecycleBin) + kCrLf + path + " ?");
      // Cancel ends the questions only; files accepted before it are still deleted below. Nothing
      // has been deleted up to this point.
      if (a == UiAnswer::Cancel) break;
      if (a == UiAnswer::No) continue;
      if (a == UiAnswer::All) all = true;
    }
    list += path;
    // Each path ends with a zero byte and the whole list with one more: "/a/x" and "/a/y" become
    // "/a/x", 0, "/a/y", 0, 0. Without the last one the end of the list could not be told.
    list.push_back('\0');
    ++accepted;
  }
  if (accepted == 0) return;
  list.push_back('\0');
  m.SetPanel(side, Tr("Идет удаление :") + "? (" + std::to_string(accepted) + ")");
  const bool ok = ShellFileOperation(ShellDelete, list, std::string(), false, toRecycleBin);
  // A true result is not enough for the success text, since the operation can return true after
  // the user stopped it.
  m.SetPanel(side, ok && !RunStopRequested() ? Tr("Процесс завершен") : Tr("Ошибка удаления или прерывание процесса"));
}

}  // namespace

// Parts of a path that do not exist are only tidied as text, so a target not yet made can be
// compared too. If either path cannot be resolved, the two strings must be equal as they stand.
bool SameCanonicalPath(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(ToFsPath(a), ea);
  const fs::path cb = fs::weakly_canonical(ToFsPath(b), eb);
  if (ea || eb) return a == b;
  return ca.lexically_normal() == cb.lexically_normal();
}

bool SameDirectory(const TDirManager& m) { return SameCanonicalPath(m.Pane[DirLeft].Dir, m.Pane[DirRight].Dir); }

int CopySelectedFiles(TDirManager& m, int targetSide) {
  ArchRightSide = 1 - targetSide;
  bool samePath = false;
  // With nothing selected CopyLoop just shows its warning, so both lists and their masks stay as
  // they are.
  if (m.Pane[1 - targetSide].Selection.Empty()) return CopyLoop(m, targetSide, samePath);
  const int failures = CopyLoop(m, targetSide, samePath);
  // Nothing was copied and CopyLoop has already emptied the selection, so there is nothing new to
  // read.
  if (samePath) return 0;
  ReReadAll(m, 1 - targetSide, true);
  return failures;
}

void MoveSelectedFiles(TDirManager& m, int sourceSide) {
  const int targetSide = 1 - sourceSide;
  ArchRightSide = sourceSide;
  bool samePath = false;
  // Noted before CopyLoop, which can empty the selection itself. When every file failed,
  // DeleteLoop finds nothing to do but the lists are still read again.
  const bool nothing = m.Pane[sourceSide].Selection.Empty();
  CopyLoop(m, targetSide, samePath);
  if (samePath || nothing) return;
  // The selection now holds the copied files only; they go without a question and past the trash.
  DeleteLoop(m, sourceSide, true, false);
  ReReadAll(m, sourceSide, true);
}

void DeleteSelectedFiles(TDirManager& m, int side, bool noQuestion, bool toRecycleBin) {
  ArchRightSide = side;
  if (m.Pane[side].Selection.Empty()) return;
  DeleteLoop(m, side, noQuestion, toRecycleBin);
  ReReadAll(m, side, false);
  m.ClearSelection(side);
}

void DropSelectedFiles(TDirManager& m, int sourceSide, bool ctrlAtPress) {
  const int targetSide = 1 - sourceSide;
  TDirPane& src = m.Pane[sourceSide];
  // The items noted at the press replace the present selection, which the click that began the
  // drag may have changed. Indexes that no longer fit the list are dropped.
  m.ClearSelection(sourceSide);
  for (int i : m.DragSelection)
    if (i >= 0 && i < src.Count()) m.AddToSelection(sourceSide, i, src.Files[static_cast<size_t>(i)].Size);
  ArchRightSide = sourceSide;
  if (src.Selection.Empty()) return;
  bool samePath = false;
  CopyLoop(m, targetSide, samePath);
  if (samePath) return;
  // This must come before the lists are read again, which would clear the selection it works from.
  if (!ctrlAtPress) DeleteLoop(m, sourceSide, true, false);
  ReReadAll(m, sourceSide, true);
  m.ClearSelection(sourceSide);
}

bool RenameListFile(TDirManager& m, int side, const std::string& newName, const std::string& oldName) {
  TDirPane& p = m.Pane[side];
  const std::string name = Trim(newName);
  if (name.empty()) {
    ShowMsg(Tr("Нет файла переименования"), 1);
    return false;
  }
  const std::string newPath = p.Dir + name;
  const std::string oldPath = p.Dir + oldName;
  // Tested before the question below, since an unchanged name would find the file itself and ask
  // to replace it.
  if (newPath == oldPath) return false;
  if (EntryExists(newPath)) {
    if (!AskYesNo(Tr("Файл ") + newPath + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?")))
      return false;
  }
  // The existing file is replaced by the rename itself, so it is never lost when the rename fails.
  std::error_code ec;
  const fs::path from = ToFsPath(oldPath), to = ToFsPath(newPath);
  // A slash in the name would take the file to another directory, a directory must not be replaced
  // by a file, and a missing old file leaves nothing to rename. These cases go straight to the
  // common warning without touching the disk.
  if (name.find('/') != std::string::npos || fs::is_directory(fs::symlink_status(to, ec)) || !EntryExists(oldPath))
    ec = std::make_error_code(std::errc::invalid_argument);
  else
    RenameReplacing(from, to, ec);
  if (ec) {
    ShowMsg(Tr("Не удалось переименовать файл") + kCrLf + oldPath, 1);
    return false;
  }
  const bool same = SameDirectory(m);
  // Read with "*.*" and not with the mask in force, which the new name might not match.
  m.ReadList(side, "*.*");
  if (same) m.ReadList(1 - side, "*.*");
  m.SetPanel(DirLeft, "");
  m.SetPanel(DirRight, "");
  m.LastItemIndex = p.IndexOfName(name);
  return true;
}

bool CreateListFile(TDirManager& m, int side) {
  TDirPane& p = m.Pane[side];
  const std::string path = p.Dir + NewEntryPlaceholder;
  // An entry already standing under the placeholder name is used as it is, so a second call makes
  // no second file and empties nothing.
  if (!EntryExists(path)) {
    if (!CreateEmptyFile(ToFsPath(path))) {
      ShowMsg(Tr("Не удалось создать файл") + kCrLf + path, 1);
      return false;
    }
  }
  const bool same = SameDirectory(m);
  m.ReadList(side);
  if (same) m.ReadList(1 - side);
  // The index is -1 when the list as read does not hold the placeholder name, for instance because
  // the mask excludes it; the result is then false although the file is on disk.
  m.LastItemIndex = p.IndexOfName(NewEntryPlaceholder);
  return m.LastItemIndex >= 0;
}

// ---- Directories ----

std::string MakeDirectory(TDirManager& m, int side, const std::string& name) {
  const std::string own = Trim(name);
  if (own.empty()) {
    ShowMsg(Tr("Не задано имя каталога"), 1);
    return {};
  }
  const std::string path = m.Pane[side].Dir + own + "/";
  // The closing slash is taken off for the test: with it, a plain file of that name would not be
  // found.
  if (EntryExists(DelBackslash(path))) {
    ShowMsg(Tr("Каталог с заданным именем уже существует.") + kCrLf + Tr("Задайте другое имя каталога."), 1);
    return {};
  }
  std::error_code ec;
  // create_directory returns false without an error when the directory is already there, so its
  // result is tested as well as ec. A slash in the name would put the directory somewhere other
  // than in the pane's own.
  if (own.find('/') != std::string::npos || own == "." || own == ".." || !fs::create_directory(ToFsPath(path), ec) ||
      ec) {
    ShowMsg(Tr("Не удалось создать каталог"), 1);
    return {};
  }
  return path;
}

DirOp RenameDirectory(TDirManager& m, int side, const std::string& newName, std::string& newPath) {
  const std::string oldPath = m.Pane[side].Dir;
  const std::string name = Trim(newName);
  // For "/home/a/docs/" and the name "notes" the parent is "/home/a", so newPath becomes
  // "/home/a/notes/". It is set even when the rename then fails, so the caller must look at the
  // result before using it; the pane's Dir is not changed here.
  newPath = AddBackslash(ParentDir(DelBackslash(oldPath))) + name + "/";
  // The name left as it was is no rename (the directory itself "exists").
  if (newPath == oldPath) return DirOp::Nothing;
  if (EntryExists(DelBackslash(newPath))) {
    ShowMsg(Tr("Каталог с заданным именем уже существует.") + kCrLf + Tr("Задайте другое имя каталога."), 1);
    return DirOp::Failed;
  }
  std::error_code ec;
  // Both refusals borrow an error code just to reach the common failure branch; the code itself is
  // not shown.
  if (name.find('/') != std::string::npos || IsProtectedFolder(ToFsPath(DelBackslash(oldPath)), true))
    ec = std::make_error_code(std::errc::permission_denied);
  else
    RenameAsNew(ToFsPath(DelBackslash(oldPath)), ToFsPath(DelBackslash(newPath)), ec);
  if (ec) {
    m.SetPanel(DirLeft, Tr("Не удалось переименовать каталог"));
    return DirOp::Failed;
  }
  return DirOp::Done;
}

DirOp DeleteDirTree(TDirManager& m, int side, bool question, bool toRecycleBin) {
  const std::string path = m.Pane[side].Dir;
  if (question && !AskYesNo(DeleteQuestion("Удалить каталог", toRecycleBin) + kCrLf + path + " ?"))
    return DirOp::Declined;
  const std::string parent = ParentDir(DelBackslash(path));
  std::vector<fs::path> entries;
  std::error_code ec;
  // The parent is listed only to learn whether it can be read, before anything is deleted; the
  // entries found are not used.
  if (parent.empty() || !ListFolder(ToFsPath(parent), entries, ec)) {
    const int code = ec ? IoResultCode(ec.value(), parent) : 3;
    ShowMsg(Tr("Нет доступа к каталогу") + kCrLf + "(ioerr: " + std::to_string(code) + " )" + kCrLf + parent, 2);
    return DirOp::Failed;
  }
  // A list of one path: the first zero byte ends the path, the second ends the list.
  std::string list = DelBackslash(path);
  list.append(2, '\0');
  const bool ok = ShellFileOperation(ShellDelete, list, std::string(), false, toRecycleBin);
  if (ok && RunStopRequested()) {
    // Stopped by the progress window's "Отмена" (or Esc): what was done so far stays.
    ShowMsg(Tr("Операция отменена"), 1);
    return DirOp::Aborted;
  }
  if (!ok) {
    ShowMsg(Tr("Не удалось удалить каталог") + kCrLf + DelBackslash(path), 1);
    return DirOp::Failed;
  }
  return DirOp::Done;
}

DirOp CopyOrMoveDirectory(TDirManager& m, int sourceSide, bool copy, bool question, std::string& newPath) {
  const std::string source = m.Pane[sourceSide].Dir;
  const std::string targetDir = m.Pane[1 - sourceSide].Dir;
  // The closing slash has to go first, or filename() would give an empty name. With "/a/docs/"
  // here and "/b/" in the other pane, newPath becomes "/b/docs/".
  const std::string name = fs::path(DelBackslash(source)).filename().string();
  newPath = targetDir + name + "/";
  // The root has no name to carry over, and when the other pane shows the parent directory the
  // source would land on itself.
  if (name.empty() || name == "/" || SameCanonicalPath(source, newPath)) return DirOp::Nothing;
  std::error_code ec;
  const fs::path src = ToFsPath(DelBackslash(source));
  // Both paths are resolved first, so a target that lies inside the source by way of a link is
  // found as well.
  if (PathIsInside(fs::weakly_canonical(ToFsPath(targetDir), ec), fs::weakly_canonical(src, ec))) {
    // A directory copied into itself would never end.
    ShowMsg(Tr("Не удалось переписать каталог"), 1);
    return DirOp::Failed;
  }
  if (question) {
    const bool left = sourceSide == DirLeft;
    const char* q = copy ? (left ? "Переписать каталог слева направо?" : "Переписать каталог справа налево?")
                         : (left ? "Переместить каталог слева направо?" : "Переместить каталог спава налево?");
    if (!AskYesNo(Tr(q))) return DirOp::Declined;
  }
  // A rename moves the whole tree in one step, but it is tried only when the target name is free.
  // If it fails, as between two file systems, the shell operation below takes over.
  if (!copy && !EntryExists(DelBackslash(newPath)) && !IsProtectedFolder(src, true)) {
    RenameAsNew(src, ToFsPath(DelBackslash(newPath)), ec);
    if (!ec) return DirOp::Done;
  }
  // A copy, or a move the rename could not do: the shell operation moves entry by entry and
  // leaves in place whatever it did not move.
  std::string from = DelBackslash(source), to = DelBackslash(targetDir);
  from.append(2, '\0');
  to.append(2, '\0');
  const bool ok = ShellFileOperation(copy ? ShellCopy : ShellMove, from, to, true, false);
  if (ok && RunStopRequested()) {
    // Stopped by the progress window's "Отмена" (or Esc): what was done so far stays.
    ShowMsg(Tr("Операция отменена"), 1);
    return DirOp::Aborted;
  }
  if (!ok) {
    ShowMsg(Tr("Не удалось переписать каталог"), 1);
    return DirOp::Failed;
  }
  return DirOp::Done;
}

// ---- Archiving ----

bool PrepareFileArchive(TDirManager& m, int side, TArchiveRequest& request) {
  ArchDirectoryMode = 0;
  ArchRightSide = side;
  const TDirPane& p = m.Pane[side];
  // Emptied first, so nothing from an earlier request remains. After a refusal it holds the side
  // and a count of 0.
  request = TArchiveRequest();
  request.Side = side;
  request.DirectoryMode = 0;
  request.FileCount = p.Selection.Count();
  if (request.FileCount == 0) {
    if (!AskYesNo(Tr("Нет выделенных файлов для архивирования.") + kCrLf + Tr("Архивировать все файлы списка?")))
      return false;
    // Only the count changes; the selection itself stays empty.
    request.FileCount = p.Count();
  }
  if (p.Selection.Count() == 1) {
    // The selection holds indexes as decimal text, so its one entry is turned back into a number
    // to find the file.
    const std::string name = p.Files[static_cast<size_t>(std::stoi(p.Selection[0]))].Name;
    const size_t dot = name.rfind('.');
    // The extension runs from the last dot and is compared in lower case, so "Docs.ZIP" is taken
    // as a zip: TypeIndex 0, ArhName "Docs".
    const std::string ext = dot == std::string::npos ? std::string() : LowerCaseRu(name.substr(dot));
    if (ext == ".zip" || ext == ".rar") {
      request.Prefilled = true;
      request.ArhDir = p.Dir;
      request.ArhName = name.substr(0, name.find('.'));
      request.TypeIndex = ext == ".zip" ? 0 : 1;
      return true;
    }
  }
  request.ArhDir = Tr("Определите архив для работы с файлами");
  request.ArhName = "( " + Tr("выбрано файлов: ") + std::to_string(request.FileCount) + " )";
  return true;
}

bool PrepareDirArchive(TDirManager& m, int side, TArchiveRequest& request) {
  ArchDirectoryMode = 1;
  ArchRightSide = side;
  const std::string dir = DelBackslash(m.Pane[side].Dir);
  const std::string q = TranslateStr(side == DirLeft ? "Выделенная директория слева:" : "Выделенная директория справа:") +
                        kCrLf + dir + kCrLf + Tr("Архивировать её?");
  // A refusal leaves the request untouched, but the two Arch variables are already set.
  if (!AskYesNo(q)) return false;
  request = TArchiveRequest();
  request.Side = side;
  request.DirectoryMode = 1;
  // For "/home/a/docs/" this gives Dir "/home/a/docs/", ArhName "docs" and ArhDir "/home/a/", so
  // the archive is offered beside the directory it packs and not inside it.
  request.Dir = AddBackslash(dir);
  request.ArhName = fs::path(dir).filename().string();
  request.ArhDir = AddBackslash(ParentDir(dir));
  return true;
}

#include "pageblock/OutputPlacement.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>
#include <map>
#include <system_error>
#include <utility>

#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ItemStop.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/ReplacementFile.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/RunOptions.h"
#include "pageblock/RunProgress.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

std::function<void(int, const std::vector<std::string>&)> LoadResultIntoList = [](int side,
                                                                                 const std::vector<std::string>& lines) {
  SideLists.Exists = true;
  (side == 0 ? SideLists.Left : SideLists.Right) = lines;
};
const TKeptStartState kKeptForTests(LoadResultIntoList);

namespace {

const char* const kCrLf = "\r\n";

// status: the entry's own status (a link is not followed).
bool Exists(const std::string& path, fs::file_status& status) {
  std::error_code ec;
  status = fs::symlink_status(ToFsPath(path), ec);
  return fs::exists(status);
}

bool Exists(const std::string& path) {
  fs::file_status status;
  return Exists(path, status);
}

std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The output and work directories of o with their list parameters worked out; false after the
// error was shown (and written under the file's line of the protocol while a run has one).
bool SubstituteOutputDirs(TOutdirOptions& o) {
  for (auto [text, where] : {std::pair{&o.Outdir, "в выходной каталог"}, std::pair{&o.Rabdir, "в рабочий каталог"}}) {
    if (text->find('&') == std::string::npos) continue;
    std::string sub;
    if (!SubstituteListLine(*text, sub).Ok()) {
      const std::string message =
          TranslateStr("Ошибка подстановки параметров") + kCrLf + TranslateStr(where) + kCrLf + *text;
      ShowMsg(message, 2);
      if (EDR && EDR->FileProtocolLines)
        for (const std::string& line : SplitLines(message)) EDR->FileProtocolLines->Add(line);
      return false;
    }
    *text = sub;
  }
  return true;
}

// Makes the missing folders of the target's directory; false when it does not exist afterwards
// (the caller reports it, with where the result was kept).
bool MakeTargetDir(const std::string& target) {
  const std::string dir = DirOf(target);
  if (dir.empty() || DirExists(dir)) return true;
  std::error_code ec;
  fs::create_directories(ToFsPath(DelBackslash(dir)), ec);
  return DirExists(dir);
}

// The system's I/O result code of a failed rename.
int CodeOf(const std::error_code& ec, const std::string& path) { return IoResultCode(ec.value(), path); }

// Set when the result of the file in hand could not be put in place.
bool PlacementFailed = false;
// Where the last call put the work file by renaming it.
std::string PlacedTarget;

// SameFolder for the folders of a run: each pair is asked of the file system once a run (the
// output directory is checked against the folder of every file placed).
bool SameFolderOfRun(const std::string& a, const std::string& b) {
  static std::map<std::pair<std::string, std::string>, bool> known;
  static std::string knownTag;
  if (!EDR) return SameFolder(a, b);
  if (knownTag != EDR->WorkTag) {
    known.clear();
    knownTag = EDR->WorkTag;
  }
  const auto [at, fresh] = known.try_emplace({a, b}, false);
  if (fresh) at->second = SameFolder(a, b);
  return at->second;
}

// A failed placement is shown once and written under the file's line in the protocol.
void ReportFailure(const std::string& text) {
  PlacementFailed = true;
  ShowMsg(text, 2);
  if (EDR && EDR->FileProtocolLines)
    for (const std::string& line : SplitLines(text)) EDR->FileProtocolLines->Add(line);
}

// Set while the result of the file in hand goes into an output folder: the input tree is then
// no place for it, even when it cannot be put there.
bool ResultLeavesInputTree = false;

// The result of the file in hand under a name the user can find: beside its input when it was to
// replace it (in-place editing), else in the program folder, where the summary file not written
// is kept too.
std::string KeepResult(const std::string& work) {
  return KeepRunWorkFile(work, EDR ? EDR->CurrentFileName : std::string(),
                         ResultLeavesInputTree ? ProgramDir() : std::string());
}

// The result stays where it can be found, and the failure says so.
void KeepAndReport(TRunOutput& out, const std::string& message) {
  out.Close();
  std::string text = message;
  if (Exists(out.Path())) {
    const std::string kept = KeepResult(out.Path());
    text += kCrLf + TranslateStr("Результат редактирования сохранен в файле") + kCrLf + kept;
  }
  ReportFailure(text);
}

// The file a name that is a symbolic link leads to, which a result or a backup takes: the link
// stays as it is (the user's link to a file elsewhere keeps leading there), and the file behind it
// is the one edited. Any other name as it is.
fs::path ThroughLinks(const fs::path& name) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(name, ec)) ? FileNameLeadsTo(name) : name;
}

// Gives the earlier entry of an output folder to the desktop trash; false (the entry stays) when
// the trash cannot take it. A link that went is named in the protocol under the file's line: the
// result no longer goes where it led. An earlier result of the folder goes as a run's results
// always replaced it, the trash keeping where it lay.
bool GiveEarlierEntryToTrash(const fs::path& entry) {
  std::string name;
  if (!FromFsPath(entry, name)) name = entry.string();
  std::error_code ec;
  const bool link = fs::is_symlink(fs::symlink_status(entry, ec));
  if (!MoveToTrash(entry)) {
    ReportFailure(TranslateStr("Не удалось перенести файл в корзину") + kCrLf + name);
    return false;
  }
  if (link) TellUnderFileLine(MovedToTrashLine(name));
  return true;
}

// Renames the work file onto target, replacing an existing file in one step; the new file takes
// the permissions of the file it replaces. A read-only file (its owner may not write it) is not
// replaced, whoever runs the program. False with ec on failure (the work file then stays).
// known: the target's status as the caller has just taken it (none: asked here). Without replace
// nothing that stands under target is replaced (ec file_exists: something came there meanwhile).
bool PlaceOnto(const std::string& work, const std::string& target, std::error_code& ec,
               const fs::file_status* known = nullptr, bool replace = true) {
  ec.clear();
  const fs::path t = ToFsPath(target);
  std::error_code st;
  // An entry of an output folder that this run did not write is an earlier file of that folder,
  // whatever it is: a symbolic link there is the folder's entry, never a way to a file elsewhere
  // (not even to the run's own input). It goes to the desktop trash once the result is whole, and
  // the result takes its name as a file of its own.
  const bool earlier = replace && ResultLeavesInputTree && !RunWrote(target) && Exists(target);
  const auto status = earlier ? fs::symlink_status(t, st) : known ? *known : fs::status(t, st);
  if (fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    ec = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  // A file the trash could not take when the folder was emptied for the output stays as it is; a
  // file open in the program is replaced only on the user's word (a replay refuses it).
  if (replace && KeptFromOutput(target)) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  if (replace && !fs::is_symlink(status) && !ConfirmTakingFileInUse(target)) {
    ec = std::make_error_code(std::errc::operation_canceled);
    return false;
  }
  if (fs::is_regular_file(status)) fs::permissions(ToFsPath(work), status.permissions(), st);
  if (fs::is_directory(status)) {
    ec = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  // The target that will hold the result is on record first: a continue ended right after the
  // rename knows the file finished. A continue whose record cannot take it puts nothing in place:
  // its input stays as it was, for the next continue to edit. So is, for a new run, that it
  // overtakes the pause of its page whose file it replaces: a continue of that pause asks first,
  // however this run ends.
  if (!MarkPauseOvertakenBefore(target) || !RecordResultPlacing(work, target)) {
    RemoveOwnFile(work);
    ec = std::make_error_code(std::errc::operation_canceled);
    return false;
  }
  if (earlier && !GiveEarlierEntryToTrash(t)) {
    ec = std::make_error_code(std::errc::operation_not_permitted);
    return false;
  }
  if (!replace || earlier) {
    // Into another file system the name is looked at first.
    if (!RenameAsNew(ToFsPath(work), t, ec) &&
        (ec != std::errc::cross_device_link || Exists(target) || !MoveEntry(ToFsPath(work), t, ec))) {
      if (ec == std::errc::cross_device_link) ec = std::make_error_code(std::errc::file_exists);
      return false;
    }
  } else {
    // A result that replaces its own input: the file as it is now is its original, by which the
    // run knows the file under another name too.
    if (EDR && EDR->LDir && !EDR->LDir->Empty() && target == GetCurrentFileDir(true) + EDR->CurrentFileName)
      NoteInputReplaced(target);
    if (!MoveEntry(ToFsPath(work), ThroughLinks(t), ec)) return false;
  }
  // The holder of a file the result took the place of hears of it (a move told it already).
  if (earlier) TellFileInUseChanged(t);
  ResultPlaced();
  PlacedTarget = target;
  NoteRunWrote(target);
  NoteRunWorkFileGone(work);
  return true;
}

// "Не удалось переименовать файл" with the target and the code.
std::string RenameFailure(const std::string& target, int code) {
  return TranslateStr("Не удалось переименовать файл") + kCrLf + target + " (IO=" + std::to_string(code) + ")";
}

// Asks for a short name after "Файл ... не может быть изменен!"; empty when cancelled or empty.
std::string AskShortName(const std::string& shownTarget) {
  ShowMsg(TranslateStr("Файл ") + shownTarget + kCrLf + TranslateStr("не может быть изменен!"), 2);
  std::string answer;
  if (!Ui().InputQuery(TranslateStr("Информационный запрос"), TranslateStr("Задайте краткое имя выходного файла записи"),
                       answer))
    return {};
  answer = Trim(answer);
  if (answer.find('/') != std::string::npos) return {};
  return answer;
}

// Places the work file onto target; when that cannot be done and no script runs, asks for a
// short name in outdir instead. False after the failure was reported (the result kept).
bool PlaceOrAsk(TRunOutput& out, const std::string& target, const std::string& outdir, const std::string& shownTarget) {
  std::error_code ec;
  if (!MakeTargetDir(target)) {
    KeepAndReport(out, TranslateStr("Каталог не существует") + " " + TranslateStr("для переименовываемого файла") + kCrLf +
                           target);
    return false;
  }
  if (PlaceOnto(out.Path(), target, ec)) return true;
  if (Exists(target) && !ScriptRunning && ec != std::errc::operation_canceled) {
    const std::string shortName = AskShortName(shownTarget);
    // An empty or cancelled answer never renames onto the folder itself.
    if (!shortName.empty()) {
      const std::string other = outdir + shortName;
      if (PlaceOnto(out.Path(), other, ec)) return true;
      KeepAndReport(out, RenameFailure(other, CodeOf(ec, other)));
      return false;
    }
  }
  KeepAndReport(out, RenameFailure(target, CodeOf(ec, target)));
  return false;
}

// Keeps the original of file under the first free name of names (FreeRunFileName: a file the run
// did not make stays, and one that holds the original's bytes already is its backup as it
// stands): a second name of the original where link and the folder allow one, so the original
// stays whole in its place until the result takes it over in one rename, else a copy made under a
// temporary name and then given the free one. A name taken meanwhile passes to the next. The copy
// is the run's (the protocol names a name other than the first); false with ec when none could be
// made.
bool KeepOriginal(const std::string& file, const TRunFileNames& names, bool link, std::string& kept,
                  std::error_code& ec) {
  ec.clear();
  // The original of a link is the file it leads to.
  const fs::path t = ThroughLinks(ToFsPath(file));
  for (int tries = 0; tries < 64; ++tries) {
    kept = FreeRunFileName(TRunFileKind::Original, file, names, TNameTaken::SameStands);
    const fs::path b = ToFsPath(kept);
    std::error_code there;
    bool made = fs::exists(fs::symlink_status(b, there));
    if (!made && link) {
      if (LinkAsNew(t, b)) made = true;
      else if (errno == EEXIST) continue;
    }
    if (!made && !CopyAsNew(t, b, ec)) {
      if (ec == std::errc::file_exists) continue;
      return false;
    }
    NoteRunFile(TRunFileKind::Original, kept, file, names(0));
    return true;
  }
  ec = std::make_error_code(std::errc::file_exists);
  return false;
}

// The original of an in-place result is kept as its backup beside it before the result replaces
// it. A file whose original this run keeps already (it is edited again) gets no backup of its
// edited state.
bool MakeBackup(const std::string& target, std::string& backup) {
  if (RunKeepsOriginal(target)) return true;
  std::error_code ec;
  return KeepOriginal(target, BackupNames(DirOf(target) + BackupName(NameOf(target)), target + ".bak"), true, backup,
                      ec);
}

// Puts the work file in place as the result of the input file under the first free name of
// ResultNames(target) (FreeRunFileName with taken), in target's folder, which stands: a name that
// holds a file the run made for another input passes to the next, and so does one where something
// else stands unless taken is Replaced; the run's own earlier result for the file is replaced.
// The result is the run's (the protocol names a name other than target). False with ec when it
// could not be placed; name is where it was to go.
bool PlaceResult(TRunOutput& out, const std::string& input, const std::string& target, TNameTaken taken,
                 std::string& name, std::error_code& ec) {
  for (int tries = 0; tries < 64; ++tries) {
    name = FreeRunFileName(TRunFileKind::Result, input, ResultNames(target), taken);
    // A name where nothing stood a moment ago takes nothing that came there meanwhile.
    if (PlaceOnto(out.Path(), name, ec, nullptr, Exists(name))) {
      NoteRunFile(TRunFileKind::Result, name, input, target);
      return true;
    }
    if (ec != std::errc::file_exists) return false;
  }
  return false;
}

// Copies source to target. An entry of an output folder (entry) that stands under target is an
// earlier file of that folder, as PlaceOnto takes it: the copy is made whole beside it first, then
// the entry (a link as the link) goes to the desktop trash and the copy takes its name. False with
// ec when it could not (the entry stays where the copy was not whole, or the trash took nothing).
bool CopyIntoPlace(const std::string& source, const std::string& target, bool entry, std::error_code& ec) {
  ec.clear();
  const fs::path t = ToFsPath(target);
  fs::file_status status;
  if (!entry || !Exists(target, status)) return CopyFileSafely(ToFsPath(source), t, ec);
  if (fs::is_directory(status)) {
    ec = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  if (fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    ec = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  if (!fs::is_symlink(status) && !ConfirmTakingFileInUse(target)) {
    ec = std::make_error_code(std::errc::operation_canceled);
    return false;
  }
  const std::string work = RunWorkFilePath(DirOf(target));
  const fs::path w = ToFsPath(work);
  NoteRunWorkFile(work);
  if (!CopyAsNew(ToFsPath(source), w, ec)) return false;
  if (!GiveEarlierEntryToTrash(t)) {
    RemoveRunWorkFile(work);
    ec = std::make_error_code(std::errc::operation_not_permitted);
    return false;
  }
  if (!RenameAsNew(w, t, ec)) {
    RemoveRunWorkFile(work);
    return false;
  }
  NoteRunWorkFileGone(work);
  TellFileInUseChanged(t);
  return true;
}

// The summary file's place. In an output folder it is its name, replacing what lies there as a
// result does. Editing in place it goes into the input folder, where it never replaces a file the
// run did not make (a user's file of that name, an input of the run): it takes the first free name
// of its kind ("итог.txt", "итог-2.txt" ...), the same one for the whole run, and the protocol
// names it under the file's line when it is not the name asked for.
std::string SummaryTarget(const TOutdirOptions& o, const std::string& name) {
  const std::string target = AddBackslash(o.Outdir) + name;
  if (o.RegWorkInd != RegWorkToSourceDir || name.empty()) return target;
  return FreeRunFileName(TRunFileKind::Result, ProgramFile(kSummaryFile), ResultNames(target), TNameTaken::Stays);
}

// The summary file copied to target (SummaryTarget of name); false with ec when it could not be.
// The name is the run's own before the copy goes there (a continue's record has it first): a run
// ended in between finds its own summary there, never a user's file.
bool PutSummary(const TOutdirOptions& o, const std::string& name, const std::string& target, std::error_code& ec) {
  const bool told = RunWrote(target);
  if (KeptFromOutput(target)) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  if (o.RegWorkInd == RegWorkToSourceDir)
    NoteRunFile(TRunFileKind::Result, target, ProgramFile(kSummaryFile), told ? target : AddBackslash(o.Outdir) + name);
  NoteRunWrote(target);
  if (!MarkPauseOvertakenBefore(target)) {
    ec = std::make_error_code(std::errc::operation_canceled);
    return false;
  }
  return CopyIntoPlace(ProgramFile(kSummaryFile), target, o.RegWorkInd != RegWorkToSourceDir && !told, ec);
}

void DeliverToDirectory(TRunOutput& out, const TEditRec& e, bool clipboardByContent) {
  TOutdirOptions o = OutdirOptions;  // the typed texts stay in the window's record
  const std::string listFiles = TranslateStr("ListFiles (путь к каталогу в списке)");
  // a. List parameters in the output and work directories. Where they cannot be worked out the
  // run stops: no result of it is put anywhere (least of all into its own input tree under a
  // name of its own), and the file stays as it is.
  if (!SubstituteOutputDirs(o)) {
    PlacementFailed = true;
    if (EDR) EDR->StepMode = StepStop;
    out.Close();
    return;
  }
  if (o.Outdir != listFiles) o.Outdir = AddBackslash(o.Outdir);
  if (!o.Rabdir.empty()) o.Rabdir = AddBackslash(o.Rabdir);

  const std::string curDir = GetCurrentFileDir(true);
  const std::string relDir = GetCurrentFileDir(false);
  const std::string& name = e.CurrentFileName;
  const std::string input = curDir + name;
  ResultLeavesInputTree = o.RegWorkInd != RegWorkToSourceDir;

  // b. The summary file. One that cannot be written there is kept in the program folder under a
  // name no run takes, and the failure says where it lies.
  if (e.SummaryFileOn) {
    std::error_code ec;
    const std::string target = SummaryTarget(o, e.SummaryShortName);
    const std::string summary = ProgramFile(kSummaryFile);
    if (!e.SummaryShortName.empty() && MakeTargetDir(target) && PutSummary(o, e.SummaryShortName, target, ec)) return;
    if (!ec)
      ec = std::make_error_code(e.SummaryShortName.empty() ? std::errc::invalid_argument
                                                           : std::errc::no_such_file_or_directory);
    std::string text = RenameFailure(target, CodeOf(ec, target));
    if (Exists(summary)) {
      const std::string kept = KeepRunWorkFile(summary, e.SummaryShortName.empty() ? kSummaryFile : e.SummaryShortName);
      text += kCrLf + TranslateStr("Результат редактирования сохранен в файле") + kCrLf + kept;
    }
    ReportFailure(text);
    return;
  }

  if (o.RegWorkInd != RegWorkToSourceDir) {
    // c. A copy of the input tree in the output directory.
    if (o.StructDir && !clipboardByContent) {
      std::string target = o.Outdir + relDir + name;
      if (o.FileRen) target = RenamedTarget(target);
      std::error_code ec;
      if (!MakeTargetDir(target)) {
        KeepAndReport(out, TranslateStr("Каталог не существует") + " " + TranslateStr("для переименовываемого файла") +
                               kCrLf + target);
        return;
      }
      // An output folder's files are replaced, but no two inputs of the run write one name.
      std::string placed;
      if (!PlaceResult(out, input, target, TNameTaken::Replaced, placed, ec))
        KeepAndReport(out, RenameFailure(placed, CodeOf(ec, placed)));
      return;
    }
    // d. Flat in the output directory: files of one name from several folders of the tree, or
    // renamed alike, take a name each.
    std::string leaf = name;
    if (clipboardByContent) leaf = e.OutputShortName;
    else if (name == kClipboardListFile && !e.SummaryShortName.empty()) leaf = e.SummaryShortName;
    std::string target = o.Outdir + leaf;
    if (o.FileRen) target = RenamedTarget(target);
    const std::string free = FreeRunFileName(TRunFileKind::Result, input, ResultNames(target), TNameTaken::Replaced);
    if (PlaceOrAsk(out, free, o.Outdir, free)) NoteRunFile(TRunFileKind::Result, PlacedTarget, input, target);
    return;
  }

  // e. Back into the source directory, a copy of each changed input kept in the work directory
  // (a file edited again keeps the copy of its original; two files of one name in a flat work
  // directory keep one each).
  if (o.SaveCopy && o.ContDirInd == ContDirChangedFiles) {
    if (!RunKeepsOriginal(input)) {
      // A file of the working folder that the run did not make stays: the copy takes a free name.
      const std::string copy = clipboardByContent ? o.Rabdir + e.OutputShortName
                               : o.StructDir      ? o.Rabdir + relDir + name
                                                  : o.Rabdir + name;
      std::string kept = copy;
      std::error_code ec;
      if (!MakeTargetDir(copy) || !KeepOriginal(input, BackupNames(copy, copy + ".bak"), false, kept, ec)) {
        // The result goes in place only after the copy of the original is.
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        KeepAndReport(out, RenameFailure(kept, CodeOf(ec, kept)));
        return;
      }
    }
    PlaceOrAsk(out, curDir + name, o.Outdir, o.Outdir + name);
    return;
  }

  // f. Back into the source directory, or into another output directory. An output directory
  // that is the base directory of the run keeps each file in its own folder of the tree: the
  // files of subfolders are never gathered into the base directory.
  std::string target = curDir + name;
  if (o.Outdir != listFiles && !o.Outdir.empty()) {
    const bool own =
        SameFolderOfRun(o.Outdir, curDir) || (!e.BaseDir.empty() && SameFolderOfRun(o.Outdir, e.BaseDir));
    if (!own) target = o.Outdir + name;
    ResultLeavesInputTree = !own;
  }
  if (o.RenameFile && o.FileRen) {
    // A renamed result never replaces a file the run did not make, not even its own input.
    target = RenamedTarget(target);
    if (!MakeTargetDir(target)) {
      KeepAndReport(out, TranslateStr("Каталог не существует") + " " + TranslateStr("для переименовываемого файла") +
                             kCrLf + target);
      return;
    }
    std::string placed;
    std::error_code ec;
    if (!PlaceResult(out, input, target, TNameTaken::Stays, placed, ec))
      KeepAndReport(out, RenameFailure(placed, CodeOf(ec, placed)));
    return;
  }
  // The status of a regular file replaced in place, taken for its backup, serves its placement
  // too: between the two only the backup is made, which changes neither the file's folder nor its
  // permissions, and nothing lets time pass.
  fs::file_status seen;
  bool seenStands = false;
  if (Exists(target, seen) && !o.SaveCopy && !e.PageStarted) {
    std::string backup;
    if (MakeBackup(target, backup)) {
      seenStands = fs::is_regular_file(seen);
    } else {
      if (ScriptRunning) {
        KeepAndReport(out, TranslateStr("Файл ") + target + kCrLf + TranslateStr("не может быть изменен!"));
        return;
      }
      const std::string shortName = AskShortName(target);
      if (shortName.empty()) {
        KeepAndReport(out, TranslateStr("Файл ") + target + kCrLf + TranslateStr("не может быть изменен!"));
        return;
      }
      target = o.Outdir + shortName;
    }
  }
  if (!seenStands && !MakeTargetDir(target)) {
    KeepAndReport(out, TranslateStr("Каталог не существует") + " " + TranslateStr("для переименовываемого файла") + kCrLf +
                           target);
    return;
  }
  std::error_code ec;
  if (!PlaceOnto(out.Path(), target, ec, seenStands ? &seen : nullptr))
    KeepAndReport(out, RenameFailure(target, CodeOf(ec, target)));
}

// The lines of a result as a list file gives them: CR LF ends a line, or LF in a text without
// any CR.
std::vector<std::string> ResultListLines(const std::string& text) {
  return SplitLinesAt(text, text.find('\r') != std::string::npos ? "\r\n" : "\n");
}

// What a list or the clipboard takes after this file: the summary file as it stands, or this
// file's result after those the run put there before, so that a run over several files leaves
// all of its results, in the order it made them.
std::string GatheredResults(TEditRec& e, const std::string& source) {
  std::string text;
  if (!ReadWholeFile(source, text)) throw FileIoError(IoResultCode(ENOENT, source), source);
  if (e.SummaryFileOn) return text;
  const int kind = PageRunOptions.OutputKind;
  std::string& gathered = e.GatheredOutput;
  if (e.GatheredFor != kind) {
    gathered.clear();
    e.GatheredFor = kind;
  }
  if (kind == OutputToClipboard) {
    // A text that ends without its line end does not run into the next one.
    if (!gathered.empty() && gathered.back() != '\n')
      gathered += gathered.find('\r') == std::string::npos && gathered.find('\n') != std::string::npos ? "\n" : kCrLf;
    gathered += text;
  } else {
    for (const std::string& line : ResultListLines(text)) gathered += line + kCrLf;
  }
  return gathered;
}

void Deliver(TRunOutput& out, TEditRec& e, bool clipboardByContent) {
  const std::string source = e.SummaryFileOn ? ProgramFile(kSummaryFile) : out.Path();
  switch (PageRunOptions.OutputKind) {
    case OutputToClipboard:
      Ui().SetClipboardText(GatheredResults(e, source));
      return;
    case OutputToLeftList:
    case OutputToRightList: {
      const std::string text = GatheredResults(e, source);
      LoadResultIntoList(PageRunOptions.OutputKind == OutputToLeftList ? 0 : 1,
                         e.SummaryFileOn ? ResultListLines(text) : SplitLinesAt(text, kCrLf));
      return;
    }
    default:
      DeliverToDirectory(out, e, clipboardByContent);
  }
}

}  // namespace

bool OutputDirsSubstitute() {
  TOutdirOptions o = OutdirOptions;
  return SubstituteOutputDirs(o);
}

std::string RenamedTarget(const std::string& target) {
  const TOutdirOptions& o = OutdirOptions;
  const std::string dir = DirOf(target);
  std::string name = NameOf(target);
  const std::string ext = Trim(o.ExtrRen), post = Trim(o.PostNameRen);
  size_t dot = name.rfind('.');
  if (!ext.empty()) {
    name = (dot == std::string::npos ? name : name.substr(0, dot)) + "." + ext;
    dot = name.rfind('.');
  }
  if (!post.empty()) name = dot == std::string::npos ? name + post : name.substr(0, dot) + post + name.substr(dot);
  return dir + name;
}

std::string BackupName(const std::string& name) {
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name + ".bak" : name.substr(0, dot + 1) + "bak";
}

const std::string& LastPlacedTarget() { return PlacedTarget; }

// As DeliverToDirectory places a result.
bool ResultsReplaceInputs() {
  if (!EDR || EDR->EditorDriven || EDR->NoPageStatus || EDR->ProtocolOnly || EDR->SummaryFileOn) return false;
  if (PageRunOptions.OutputKind != OutputToDirectory) return false;
  const TOutdirOptions& o = OutdirOptions;
  if (o.RegWorkInd != RegWorkToSourceDir) return false;
  if (o.SaveCopy && o.ContDirInd == ContDirChangedFiles) return true;
  if (o.RenameFile && o.FileRen) return false;
  if (o.Outdir.empty() || o.Outdir == TranslateStr("ListFiles (путь к каталогу в списке)")) return true;
  const std::string outdir = AddBackslash(o.Outdir);
  return SameFolderOfRun(outdir, GetCurrentFileDir(true)) || (!EDR->BaseDir.empty() && SameFolderOfRun(outdir, EDR->BaseDir));
}

bool CompleteOutputFile(TRunOutput& out, bool trim) {
  PlacementFailed = false;
  PlacedTarget.clear();
  TakeRunFileNamesTold();  // what an earlier file told was written with it, or not at all
  if (!EDR) return true;
  TEditRec& e = *EDR;
  const bool clipboardByContent =
      PageRunOptions.InputKind == InputFromClipboard && PageRunOptions.Regime == RegimeByContent;
  try {
    // Bytes that could not be written (the last buffered ones, or any before) leave a work file
    // shorter than the result: it is not put in place.
    const bool written = out.Close() && !out.Lost();
    // The summary holds lines of the run (of any of its files, not only of the last one).
    std::int64_t summaryBytes = 0;
    if (e.SummaryFileOn) {
      std::error_code ec;
      summaryBytes = static_cast<std::int64_t>(fs::file_size(ToFsPath(ProgramFile(kSummaryFile)), ec));
      if (ec) summaryBytes = 0;
    }
    const bool summaryHolds = e.SummaryFileOn && (SummaryHasOutput || summaryBytes > 0);
    // 1. Only a protocol: nothing is changed, moved or deleted; the work file goes. The summary
    // file of the edited lines is the run's one output: it is delivered as ever.
    if (e.ProtocolOnly) {
      if (summaryHolds) Deliver(out, e, clipboardByContent);
      if (!e.SummaryFileOn) RemoveRunWorkFile(e.WorkFileName);
      return !PlacementFailed;
    }
    if (!written) throw FileIoError(out.Error() ? out.Error() : 5, out.Path());
    Ui().ProcessEvents();
    // 2. The line end written after a last line that had none.
    if (trim && FinalLineEndToCut(e) && Exists(out.Path()) && !CutFinalLineEnd(out.Path()))
      throw FileIoError(5, out.Path());
    // 3. Delivered when the file was changed, or the summary holds lines.
    const bool delivered = (e.FileChanged && e.LineTouched) || summaryHolds;
    if (delivered) {
      Deliver(out, e, clipboardByContent);
      if (!PlacedTarget.empty() && PlacedTarget == GetCurrentFileDir(true) + e.CurrentFileName)
        NoteRunRewroteInput(PlacedTarget);
    } else if (clipboardByContent && !e.SummaryFileOn && PageRunOptions.OutputKind == OutputToDirectory) {
      // 5. The clipboard's text unchanged, under its short name.
      const std::string target = AddBackslash(OutdirOptions.Outdir) + e.OutputShortName;
      std::error_code ec;
      if (!MakeTargetDir(target) || !CopyIntoPlace(out.Path(), target, !RunWrote(target), ec))
        ReportFailure(RenameFailure(target, CodeOf(ec, target)));
    }
    // 6. The work file goes (unless it is the summary or a kept result).
    if (!e.SummaryFileOn) RemoveRunWorkFile(out.Path());
  } catch (const FileIoError& err) {
    ReportFailure(RunIoErrorText(err.code));
  }
  return !PlacementFailed;
}

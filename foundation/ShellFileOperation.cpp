#include "foundation/ShellFileOperation.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <filesystem>

#include "foundation/FileDoor.h"
#include "foundation/FileDoorCalls.h"
#include "foundation/FileOpProgress.h"
#include "foundation/FileUtils.h"
#include "foundation/RunStop.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

namespace {

enum class Item { Ok, Failed, Aborted };

Item Worse(Item a, Item b) { return a > b ? a : b; }

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

bool IsRealDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

bool SameEntry(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

std::string ShownName(const fs::path& p) {
  std::string cp;
  if (!FromFsPath(p, cp)) cp = p.string();
  return cp;
}

// One run of the operation: the answers to the replace question so far, and its progress.
struct ShellRun {
  bool confirm = false;
  bool replaceAll = false;
  TReplacementAnswers* answers = nullptr;  // the door asks, in place of the question below
  TFileOpMeter* meter = nullptr;
};

enum class Replace { Yes, Skip, Refused, Abort };

Replace AskReplace(ShellRun& run, const fs::path& target) {
  if (run.answers) {
    switch (run.answers->Confirm(ShownName(target))) {
      case TReplaceAnswer::Replace: return Replace::Yes;
      case TReplaceAnswer::Keep: return Replace::Skip;
      case TReplaceAnswer::Refused: return Replace::Refused;
      case TReplaceAnswer::Cancel: return Replace::Abort;
    }
  }
  if (!run.confirm || run.replaceAll) return Replace::Yes;
  std::string q = TranslateStr("Файл ") + ShownName(target) + "\r\n" + TranslateStr("уже существует.") + " " + TranslateStr("Заменить его?");
  switch (Ui().Ask(q, "Korvix", BtnYes | BtnNo | BtnAll | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::No:
      return Replace::Skip;
    case UiAnswer::Cancel:
    case UiAnswer::Abort:
      return Replace::Abort;
    case UiAnswer::All:
      run.replaceAll = true;
      return Replace::Yes;
    default:
      return Replace::Yes;
  }
}

Item CopyItem(ShellRun& run, const fs::path& src, const fs::path& dst);

// A folder copied into dst (created when missing, merged when it exists); links are copied as
// links and never followed.
Item CopyTree(ShellRun& run, const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  if (!Exists(dst)) {
    fs::create_directories(dst, ec);
    if (ec) return Item::Failed;
    fs::permissions(dst, fs::status(src, ec).permissions(), ec);
  } else if (!IsRealDir(dst)) {
    return Item::Failed;
  }
  std::vector<fs::path> entries;
  if (!ListFolder(src, entries, ec)) return Item::Failed;
  Item result = Item::Ok;
  for (const fs::path& e : entries) {
    if (CheckRunStop()) return Item::Aborted;
    Item r = CopyItem(run, e, dst / e.filename());
    if (r == Item::Aborted) return r;
    result = Worse(result, r);
  }
  return result;
}

Item CopyItem(ShellRun& run, const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(src, ec);
  if (ec || !fs::exists(st)) return Item::Failed;
  if (fs::is_directory(st)) {
    if (PathIsInside(dst, src)) return Item::Failed;
    return CopyTree(run, src, dst);
  }
  run.meter->StartFile(src);
  if (Exists(dst)) {
    if (IsRealDir(dst) || SameEntry(src, dst)) return Item::Failed;
    Replace a = AskReplace(run, dst);
    if (a == Replace::Abort) return Item::Aborted;
    if (a == Replace::Refused) return Item::Failed;
    if (a == Replace::Skip) {
      run.meter->FinishFile();
      return Item::Ok;
    }
  }
  if (fs::is_symlink(st)) {
    if (Exists(dst)) door::Remove(dst, ec);
    if (!ec) door::CopySymlink(src, dst, ec);
  } else if (CopyFileSafely(src, dst, ec, run.meter)) {
    CopyFileAttributes(src, dst, ec);
    ec.clear();
  }
  if (ec) return Item::Failed;
  run.meter->FinishFile();
  return Item::Ok;
}

// The outcome of MoveEntry: a copy across file systems that Esc stopped is an abort.
Item Moved(bool ok, const std::error_code& ec) {
  if (ok) return Item::Ok;
  return ec == std::errc::operation_canceled && RunStopRequested() ? Item::Aborted : Item::Failed;
}

Item MoveItem(ShellRun& run, const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(src, ec);
  if (ec || !fs::exists(st)) return Item::Failed;
  if (fs::is_directory(st)) {
    if (IsProtectedFolder(src, true) || PathIsInside(dst, src)) return Item::Failed;
    if (Exists(dst)) {
      if (!IsRealDir(dst)) return Item::Failed;
      // An existing folder receives the contents, entry by entry.
      std::vector<fs::path> entries;
      if (!ListFolder(src, entries, ec)) return Item::Failed;
      Item result = Item::Ok;
      for (const fs::path& e : entries) {
        if (CheckRunStop()) return Item::Aborted;
        Item r = MoveItem(run, e, dst / e.filename());
        if (r == Item::Aborted) return r;
        result = Worse(result, r);
      }
      door::Remove(src, ec);  // stays when something in it was skipped
      return result;
    }
    const bool ok = MoveEntry(src, dst, ec, run.meter);
    return Moved(ok, ec);
  }
  if (Exists(dst)) {
    if (IsRealDir(dst) || SameEntry(src, dst)) return Item::Failed;
    Replace a = AskReplace(run, dst);
    if (a == Replace::Skip) {
      run.meter->Advance(run.meter->Measure(src));
      return Item::Ok;
    }
    if (a == Replace::Refused) return Item::Failed;
    if (a == Replace::Abort) return Item::Aborted;
    // A file asked about through the door goes onto the name as a copy does: a link there is
    // written through and stays, a folder that takes no new file gets the bytes over the file's.
    if (run.answers && fs::is_regular_file(st)) {
      run.meter->StartFile(src);
      if (!MoveOverFile(src, dst, ec, run.meter)) return Item::Failed;
      run.meter->FinishFile();
      return Item::Ok;
    }
  }
  const bool ok = MoveEntry(src, dst, ec, run.meter);
  return Moved(ok, ec);
}

// A folder tree deleted entry by entry (links removed, never followed), so that Esc stops it
// after the file it is on.
Item DeleteTree(const fs::path& dir, TFileOpMeter& meter) {
  std::error_code ec;
  std::vector<fs::path> entries;
  if (!ListFolder(dir, entries, ec)) return Item::Failed;
  for (const fs::path& e : entries) {
    if (CheckRunStop()) return Item::Aborted;
    if (IsRealDir(e)) {
      if (Item r = DeleteTree(e, meter); r != Item::Ok) return r;
      continue;
    }
    meter.StartFile(e);
    if (!door::Remove(e, ec) || ec) return Item::Failed;
    meter.FinishFile();
  }
  door::Remove(dir, ec);
  return ec ? Item::Failed : Item::Ok;
}

Item DeleteItem(const fs::path& src, bool trash, TFileOpMeter& meter) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(src, ec);
  if (ec || !fs::exists(st)) return Item::Failed;
  if (fs::is_directory(st) && IsProtectedFolder(src, true)) return Item::Failed;
  if (trash) {
    const FileCount whole = meter.Measure(src);
    if (!MoveToTrash(src)) return Item::Failed;
    meter.Advance(whole);
    return Item::Ok;
  }
  if (fs::is_directory(st)) return DeleteTree(src, meter);
  meter.StartFile(src);
  if (!door::Remove(src, ec) || ec) return Item::Failed;
  meter.FinishFile();
  return Item::Ok;
}

Item RenameItem(const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  if (!Exists(src) || Exists(dst)) return Item::Failed;
  if (IsRealDir(src) && IsProtectedFolder(src, true)) return Item::Failed;
  return MoveEntry(src, dst, ec) ? Item::Ok : Item::Failed;
}

// Copy and move: where each source goes.
bool MapTargets(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
                std::vector<fs::path>& out) {
  out.clear();
  if (targets.empty()) return false;
  if (targets.size() == sources.size() && sources.size() > 1) {
    for (const std::string& t : targets) out.push_back(ToFsPath(t));
    return true;
  }
  fs::path dest = ToFsPath(targets[0]);
  std::error_code ec;
  if (fs::is_directory(dest, ec)) {
    for (const std::string& s : sources) out.push_back(dest / ToFsPath(DelBackslash(s)).filename());
    return true;
  }
  if (sources.size() == 1) {
    out.push_back(dest);
    return true;
  }
  // Several sources into a folder that does not exist yet: it is made.
  fs::create_directories(dest, ec);
  if (ec) return false;
  for (const std::string& s : sources) out.push_back(dest / ToFsPath(DelBackslash(s)).filename());
  return true;
}

// The progress of copies, moves and deletes: the registered window, unless the caller asks for
// silence or a command-line script runs (nobody watches; the script's own gauge serves).
std::unique_ptr<FileProgressSink> ProgressSink(int operation, ShellProgress progress) {
  if (progress == ShellProgress::Silent || operation == ShellRename || !FileProgressWindow) return nullptr;
  if (dynamic_cast<UnattendedUiPort*>(&Ui())) return nullptr;
  return FileProgressWindow();
}

std::string FolderShown(const std::string& name) {
  const std::string parent = ParentDir(DelBackslash(name));
  return parent.empty() ? parent : DelBackslash(parent);
}

}  // namespace

std::vector<std::string> SplitNameList(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t nul = list.find('\0', start);
    if (nul == std::string::npos) nul = list.size();
    if (nul == start) break;  // the empty name ends the list
    names.push_back(list.substr(start, nul - start));
    start = nul + 1;
  }
  return names;
}

namespace {

// The desktop trash for an entry, as its rules have it: the home trash ($XDG_DATA_HOME/Trash) for
// an entry on the file system of the data folder; else the trash at the top of the entry's own
// file system, ".Trash/<uid>" where that shared folder is set up (a real folder with the sticky
// bit), else ".Trash-<uid>" there. top is empty for the home trash. False with errno when the
// entry's file system has no trash the program may use.
bool TrashFor(const fs::path& entry, const fs::path& dataHome, fs::path& trash, fs::path& top) {
  struct stat home {}, at {};
  const fs::path folder = entry.parent_path().empty() ? fs::path(".") : entry.parent_path();
  if (::stat(folder.c_str(), &at) != 0) return false;
  top.clear();
  if (::stat(dataHome.c_str(), &home) == 0 && home.st_dev == at.st_dev) {
    trash = dataHome / "Trash";
    return ::mkdir(trash.c_str(), 0700) == 0 || errno == EEXIST;
  }
  // The top of the entry's file system: the last folder up the path on its device.
  std::error_code ec;
  fs::path up = fs::absolute(folder, ec).lexically_normal();
  for (;;) {
    struct stat parent {};
    const fs::path next = up.parent_path();
    if (next == up || ::stat(next.c_str(), &parent) != 0 || parent.st_dev != at.st_dev) break;
    up = next;
  }
  top = up;
  const std::string uid = std::to_string(::getuid());
  struct stat shared {};
  if (::lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
    trash = top / ".Trash" / uid;
    if (::mkdir(trash.c_str(), 0700) == 0 || errno == EEXIST) return true;
  }
  trash = top / (".Trash-" + uid);
  return ::mkdir(trash.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool MoveToTrash(const fs::path& entry) {
  const QByteArray xdg = qgetenv("XDG_DATA_HOME");
  const fs::path dataHome = xdg.isEmpty() ? fs::path(QFile::encodeName(QDir::homePath()).toStdString()) / ".local/share"
                                          : fs::path(xdg.toStdString());
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(entry, ec))) return false;
  fs::create_directories(dataHome, ec);
  if (!fs::is_directory(dataHome, ec)) {
    errno = ENOTDIR;
    return false;
  }
  fs::path trash, top;
  if (!TrashFor(entry, dataHome, trash, top)) return false;
  for (const char* part : {"files", "info"}) {
    if (::mkdir((trash / part).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // The original place: the whole path, or for the trash of another file system the path from its
  // top. A name is bytes: it is written as the file system holds it, each byte percent-encoded
  // where the rules ask.
  const fs::path whole = fs::absolute(entry, ec).lexically_normal();
  const fs::path place = top.empty() ? whole : whole.lexically_relative(top);
  const QByteArray record = "[Trash Info]\nPath=" + QByteArray(place.c_str()).toPercentEncoding("/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + "\n";
  const std::string stem = entry.filename().stem().string(), ext = entry.filename().extension().string();
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? entry.filename().string() : stem + "." + std::to_string(n) + ext;
    const fs::path info = trash / "info" / (name + ".trashinfo"), file = trash / "files" / name;
    // The record taken first claims the name.
    const int fd = door::Open(info, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = ::write(fd, record.constData(), static_cast<size_t>(record.size())) == record.size();
    if (::close(fd) == 0 && written && door::RenameNoReplace(entry, file) == 0) return true;
    const int err = errno;
    door::Unlink(info);
    if (err == EEXIST) continue;
    errno = err;
    return false;
  }
  errno = EEXIST;
  return false;
}

bool MoveToTrash(const std::string& path) { return MoveToTrash(ToFsPath(path)); }

namespace {

bool RunShellOperation(int operation, const std::string& sources, const std::string& targets, ShellRun& run,
                       bool toRecycleBin, ShellProgress progress) {
  EnsureRunRecord();
  ClearRunStop();
  std::vector<std::string> src = SplitNameList(sources);
  std::vector<std::string> tgt = SplitNameList(targets);
  Item result = src.empty() ? Item::Failed : Item::Ok;

  std::vector<fs::path> dests;
  if ((operation == ShellCopy || operation == ShellMove) && !src.empty() && !MapTargets(src, tgt, dests))
    result = Item::Failed;
  if (operation == ShellRename && tgt.size() != src.size()) result = Item::Failed;
  if (operation < ShellMove || operation > ShellRename) result = Item::Failed;

  TFileOpMeter meter(result == Item::Failed ? nullptr : ProgressSink(operation, progress));
  run.meter = &meter;
  if (meter.Shown()) {
    std::string targetFolder;
    if (!dests.empty()) FromFsPath(dests[0].parent_path(), targetFolder);
    meter.Begin(operation, toRecycleBin && operation == ShellDelete, FolderShown(src[0]), targetFolder);
    std::vector<fs::path> entries;
    for (const std::string& s : src) entries.push_back(ToFsPath(DelBackslash(s)));
    if (!meter.CountTotals(entries)) result = Item::Aborted;
  }

  for (size_t i = 0; i < src.size() && result == Item::Ok; ++i) {
    if (i > 0 && CheckRunStop()) {
      result = Item::Aborted;
      break;
    }
    fs::path s = ToFsPath(DelBackslash(src[i]));
    Item r = Item::Failed;
    switch (operation) {
      case ShellCopy:
        r = CopyItem(run, s, dests[i]);
        break;
      case ShellMove:
        r = MoveItem(run, s, dests[i]);
        break;
      case ShellDelete:
        r = DeleteItem(s, toRecycleBin, meter);
        break;
      case ShellRename:
        r = RenameItem(s, ToFsPath(DelBackslash(tgt[i])));
        break;
    }
    result = Worse(result, r);
    if (r == Item::Aborted) break;
  }
  if (result == Item::Aborted) {
    RequestRunStop();
    return true;
  }
  return result == Item::Ok;
}

// The first name an operation writes over or removes: its first target, or for a delete its
// first source.
fs::path FirstNamed(int operation, const std::string& sources, const std::string& targets) {
  const std::vector<std::string> names = SplitNameList(operation == ShellDelete ? sources : targets);
  return names.empty() ? fs::path() : ToFsPath(DelBackslash(names[0]));
}

}  // namespace

bool ShellFileOperation(int operation, const std::string& sources, const std::string& targets, bool confirm,
                        bool toRecycleBin, ShellProgress progress, std::source_location where) {
  door::TellReplacing("ShellFileOperation", FirstNamed(operation, sources, targets), where);
  ShellRun run;
  run.confirm = confirm && !toRecycleBin;
  return RunShellOperation(operation, sources, targets, run, toRecycleBin, progress);
}

bool ShellFileOperation(int operation, const std::string& sources, const std::string& targets,
                        TReplacementAnswers& answers, ShellProgress progress, std::source_location where) {
  door::TellReplacing("ShellFileOperation", FirstNamed(operation, sources, targets), where);
  if (operation != ShellCopy && operation != ShellMove) return false;
  ShellRun run;
  run.answers = &answers;
  return RunShellOperation(operation, sources, targets, run, false, progress);
}

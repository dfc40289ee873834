#include "foundation/FileDoor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "foundation/FileDoorCalls.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ReplacementFile.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

// The registered holders of files by the order of registration: what each holds, and how it is
// told of a change.
struct THolder {
  std::function<std::vector<std::string>()> files;
  std::function<void(const std::string&)> changed;
  std::function<bool(const std::string&)> edited;
};
std::map<int, THolder>& Holders() {
  static std::map<int, THolder> holders;
  return holders;
}
int NextHolder = 0;

// The same file by any name: one file of the file system, or, where neither is there, one name.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec, ea, eb;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const fs::path x = fs::weakly_canonical(fs::absolute(a, ea), ea), y = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && x == y;
}

// The files of a folder's tree (links as files, folders never followed), in the order of the
// walk: each folder sorted by name, its files before its subfolders'.
bool ListTree(const fs::path& dir, std::vector<fs::path>& files) {
  std::vector<fs::path> entries;
  std::vector<fs::file_type> kinds;
  std::error_code ec;
  if (!ListFolder(dir, entries, kinds, ec)) return false;
  std::vector<fs::path> subs;
  for (size_t i = 0; i < entries.size(); ++i) {
    fs::file_type kind = kinds[i];
    if (kind == fs::file_type::none || kind == fs::file_type::unknown) kind = fs::symlink_status(entries[i], ec).type();
    if (kind == fs::file_type::directory)
      subs.push_back(entries[i]);
    else
      files.push_back(entries[i]);
  }
  for (const fs::path& sub : subs)
    if (!ListTree(sub, files)) return false;
  return true;
}

// The files an emptying for an output left where they were (the trash could not take them).
std::vector<fs::path>& KeptFiles() {
  static std::vector<fs::path> kept;
  return kept;
}

std::string Shown(const fs::path& path) {
  std::string name;
  if (!FromFsPath(path, name)) name = path.string();
  return name;
}

}  // namespace

// ---- The program's own files ----

bool RemoveOwnFile(const fs::path& path, std::source_location where) {
  door::TellReplacing("RemoveOwnFile", path, where);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(st)) return false;
  return door::Unlink(path) == 0 || errno == ENOENT;
}

bool RemoveOwnFile(const std::string& path, std::source_location where) {
  return !path.empty() && RemoveOwnFile(ToFsPath(path), where);
}

bool RemoveOwnFolder(const fs::path& path, std::source_location where) {
  door::TellReplacing("RemoveOwnFolder", path, where);
  std::error_code ec;
  door::RemoveAll(path, ec);
  return !fs::exists(fs::symlink_status(path, ec));
}

bool RenameOwnFile(const fs::path& from, const fs::path& to, std::error_code& ec, std::source_location where) {
  door::TellReplacing("RenameOwnFile", to, where);
  ec.clear();
  if (door::Rename(from, to) == 0) return true;
  ec.assign(errno, std::generic_category());
  return false;
}

int OpenOwnFileForAppending(const fs::path& path, bool fresh, unsigned mode, std::source_location where) {
  if (fresh) door::TellReplacing("OpenOwnFileForAppending", path, where);
  return door::Open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (fresh ? O_TRUNC : 0), mode);
}

int OpenOwnFileForWriting(const fs::path& path) {
  return door::Open(path, O_WRONLY | O_CLOEXEC);
}

bool CutOwnFile(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool CutOwnFile(const fs::path& path, std::int64_t size, std::source_location where) {
  door::TellReplacing("CutOwnFile", path, where);
  return door::Truncate(path, size) == 0;
}

bool RewriteOwnFile(const fs::path& path, const std::string& bytes, std::source_location where) {
  door::TellReplacing("RewriteOwnFile", path, where);
  const int fd = door::Open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  int err = 0;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  errno = err;
  return err == 0;
}

bool LinkAsNew(const fs::path& file, const fs::path& name) {
  return door::Link(file, name) == 0;
}

int OpenUnnamedFile(const fs::path& folder) {
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

std::string UnnamedFileName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool NameUnnamedFile(int fd, const fs::path& name) { return door::LinkDescriptor(fd, name) == 0; }

bool CreateEmptyFile(const fs::path& path) {
  const int fd = door::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

// ---- The user's files, on the user's word ----

bool RemoveUsersFile(const fs::path& path, std::source_location where) {
  door::TellReplacing("RemoveUsersFile", path, where);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st) || fs::is_directory(st)) return false;
  return door::Unlink(path) == 0;
}

bool RenameReplacing(const fs::path& source, const fs::path& target, std::error_code& ec, std::source_location where) {
  door::TellReplacing("RenameReplacing", target, where);
  ec.clear();
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ec = std::make_error_code(std::errc::is_a_directory);
      return false;
    }
    if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      ec = std::make_error_code(std::errc::permission_denied);
      return false;
    }
  }
  if (door::Rename(source, target) == 0) return true;
  ec.assign(errno, std::generic_category());
  return false;
}

// ---- Questions ----

namespace {

// Whether the name may be written without the question: true for a new file, false after the
// message for a refused one; existing tells whether a file the user may replace stands there.
bool ReplacementAllowed(const std::string& path, bool& existing) {
  existing = false;
  int err = 0;
  switch (CheckReplacementPlace(ToFsPath(path), err)) {
    case ReplacementPlace::NewFile:
      return true;
    case ReplacementPlace::ExistingFile:
      existing = true;
      return true;
    case ReplacementPlace::Refused:
      break;
  }
  ShowMsg(TranslateStr("Файл ") + path + kCrLf + TranslateStr("не может быть записан:") + " " + SaveErrorText(err), 2);
  return false;
}

// A replay does not replace the file: said in its protocol, an error that stops the replay.
void RefusedInReplay(const std::string& path) {
  ShowMsg(TranslateStr("Файл ") + path + " " + TranslateStr("уже существует.") + kCrLf +
              TranslateStr("Сценарий не заменяет существующие файлы"),
          2);
}

std::string ReplaceQuestion(const std::string& path) {
  return TranslateStr("Файл ") + ShortenPath(path, 50) + kCrLf + TranslateStr("уже существует.") + " " +
         TranslateStr("Заменить его?");
}

// The folders of a tree, each after the folders inside it (links never followed).
void FoldersInside(const fs::path& dir, std::vector<fs::path>& folders) {
  std::vector<fs::path> entries;
  std::vector<fs::file_type> kinds;
  std::error_code ec;
  if (!ListFolder(dir, entries, kinds, ec)) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    fs::file_type kind = kinds[i];
    if (kind == fs::file_type::none || kind == fs::file_type::unknown) kind = fs::symlink_status(entries[i], ec).type();
    if (kind != fs::file_type::directory) continue;
    FoldersInside(entries[i], folders);
    folders.push_back(entries[i]);
  }
}

}  // namespace

namespace {

// Whether a holder holds the file that stands under path (by any of its names), and whether a
// holder of it holds edits of it not saved yet.
enum class THeld { No, Held, Edited };
THeld HeldState(const std::string& path) {
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(p, ec))) return THeld::No;
  THeld held = THeld::No;
  for (const auto& [id, holder] : Holders()) {
    if (!holder.files) continue;
    for (const std::string& f : holder.files())
      if (!f.empty() && SameFile(p, ToFsPath(f))) {
        held = THeld::Held;
        if (holder.edited && holder.edited(f)) return THeld::Edited;
      }
  }
  if (held == THeld::No && ScriptRunning && !ScriptFileName.empty() && SameFile(p, ToFsPath(ScriptFileName)))
    held = THeld::Held;
  return held;
}

// A replay never replaces a held file: said naming it, an error that stops the replay.
void HeldRefusedInReplay(const std::string& path) {
  ShowMsg(TranslateStr("Файл ") + path + " " + TranslateStr("открыт в программе.") + kCrLf +
              TranslateStr("Сценарий не заменяет открытые файлы"),
          2);
}

std::string HeldQuestion(const std::string& path) {
  return TranslateStr("Файл ") + ShortenPath(path, 50) + kCrLf + TranslateStr("открыт в программе.") + " " +
         TranslateStr("Заменить его?");
}

// The question about replacing a file the user named, with a note where the file is open in the
// program, naming the holder's edits not saved yet.
std::string WithHeldNote(const std::string& question, THeld held) {
  if (held == THeld::No) return question;
  return question + kCrLf + TranslateStr("Файл открыт в программе.") +
         (held == THeld::Edited ? " " + TranslateStr("В окне есть его несохраненные изменения.") : std::string());
}

}  // namespace

bool ConfirmReplacement(const std::string& path, const std::string& question) {
  bool existing = false;
  if (!ReplacementAllowed(path, existing)) return false;
  if (!existing) return true;
  const THeld held = HeldState(path);
  if (ScriptRunning) {
    if (held == THeld::No) RefusedInReplay(path);
    else HeldRefusedInReplay(path);
    return false;
  }
  const std::string asked = WithHeldNote(!question.empty() ? question : ReplaceQuestion(path), held);
  if (Ui().Ask(asked, std::string(), BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return false;
  door::TellUsersWord(ToFsPath(path));
  return true;
}

TReplaceAnswer TReplacementAnswers::Confirm(const std::string& path, const std::string& question) {
  earlier_.Wait({}, {});
  bool existing = false;
  if (!ReplacementAllowed(path, existing)) return TReplaceAnswer::Refused;
  if (!existing) return TReplaceAnswer::Replace;
  const auto replace = [this, &path] {
    if (toTrash_) earlier_.Wait(path, {});
    door::TellUsersWord(ToFsPath(path));
    return TReplaceAnswer::Replace;
  };
  // A file open in the program is asked about whatever was answered before, its edits named.
  const THeld held = HeldState(path);
  if (all_ && held == THeld::No) return replace();
  if (ScriptRunning) {
    if (held == THeld::No) RefusedInReplay(path);
    else HeldRefusedInReplay(path);
    return TReplaceAnswer::Refused;
  }
  const std::string asked = WithHeldNote(question.empty() ? ReplaceQuestion(path) : question, held);
  switch (Ui().Ask(asked, std::string(), BtnYes | BtnNo | BtnAll | BtnCancel, UiAnswer::No)) {
    case UiAnswer::Yes:
      return replace();
    case UiAnswer::All:
      all_ = true;
      return replace();
    case UiAnswer::Cancel:
    case UiAnswer::Abort:
      return TReplaceAnswer::Cancel;
    default:
      return TReplaceAnswer::Keep;
  }
}

namespace {

// The earlier files that replays' saves give to the trash once their new files are whole, by the
// file (device and inode), with the name shown and whom to tell.
struct TEarlier {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string shown;
  std::function<void(const std::string&)> told;
};
std::map<int, TEarlier>& EarlierFiles() {
  static std::map<int, TEarlier> earlier;
  return earlier;
}
int NextEarlier = 0;

}  // namespace

TEarlierToTrash::~TEarlierToTrash() {
  if (id_) EarlierFiles().erase(id_);
}

void TEarlierToTrash::Wait(const std::string& path, std::function<void(const std::string&)> told) {
  if (id_) EarlierFiles().erase(id_);
  id_ = 0;
  if (path.empty()) return;
  const fs::path leadsTo = FileNameLeadsTo(ToFsPath(path));
  struct stat st {};
  if (::stat(leadsTo.c_str(), &st) != 0) return;
  id_ = ++NextEarlier;
  EarlierFiles()[id_] = {st.st_dev, st.st_ino, Shown(leadsTo), std::move(told)};
}

TReplacementOrTrash::TReplacementOrTrash(const std::string& path, std::function<void(const std::string&)> told) {
  if (!ScriptRunning) {
    allowed_ = ConfirmReplacement(path);
    return;
  }
  bool existing = false;
  if (!ReplacementAllowed(path, existing)) return;
  // A file open in the program is never written over by a replay.
  if (existing && HeldState(path) != THeld::No) {
    HeldRefusedInReplay(path);
    return;
  }
  allowed_ = true;
  if (existing) earlier_.Wait(path, std::move(told));
}

bool EarlierFileToTrash(const fs::path& file) {
  if (EarlierFiles().empty()) return true;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return true;
  for (auto it = EarlierFiles().begin(); it != EarlierFiles().end(); ++it) {
    if (it->second.dev != st.st_dev || it->second.ino != st.st_ino) continue;
    if (!MoveToTrash(file)) {
      const int err = errno != 0 ? errno : EPERM;
      ShowMsg(TranslateStr("Не удалось перенести файл в корзину") + kCrLf + it->second.shown, 2);
      errno = err;
      return false;
    }
    const TEarlier gone = std::move(it->second);
    EarlierFiles().erase(it);
    if (gone.told) gone.told(gone.shown);
    return true;
  }
  return true;
}

bool KeptFromOutput(const std::string& path) {
  const fs::path p = ToFsPath(path);
  return std::any_of(KeptFiles().begin(), KeptFiles().end(), [&p](const fs::path& k) { return SameFile(p, k); });
}

std::string MovedToTrashLine(const std::string& file) {
  return TranslateStr("~~Перенесен в корзину: ", KeepRussianTexts) + file;
}

TEmptied EmptyFolderForOutput(const std::string& folder, const std::function<void(const std::string&)>& told,
                              int* moved, TEmptiedFolders folders) {
  int uncounted = 0;
  int& count = moved ? *moved : uncounted;
  count = 0;
  const std::string cpDir = AddBackslash(folder);
  const fs::path dir = ToFsPath(cpDir);
  if (IsProtectedFolder(dir, true)) {
    ShowMsg(TranslateStr("Каталог защищен от удаления") + kCrLf + cpDir, 2);
    return TEmptied::Failed;
  }
  std::vector<fs::path> files;
  if (!ListTree(dir, files)) {
    ShowMsg(TranslateStr("Каталог не доступен") + kCrLf + cpDir, 2);
    return TEmptied::Failed;
  }
  std::vector<fs::path> kept;
  for (const std::string& s : FilesInUse()) kept.push_back(ToFsPath(s));
  std::erase_if(files, [&kept](const fs::path& f) {
    return std::any_of(kept.begin(), kept.end(), [&f](const fs::path& k) { return SameFile(f, k); });
  });
  if (!files.empty() && !ScriptRunning &&
      Ui().Ask(TranslateStr("Каталог") + " " + cpDir + kCrLf + TranslateStr("содержит файлов:") + " " +
                   std::to_string(files.size()) + kCrLf + TranslateStr("Перенести их в корзину перед записью?"),
               "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return TEmptied::Declined;
  EnsureRunRecord();
  ClearRunStop();
  // A file the trash cannot take stays where it is and is held from every later write of the
  // session; the others go still, so that the user finds every one that stayed named at once.
  std::vector<std::string> stayed;
  for (const fs::path& f : files) {
    if ((count > 0 || !stayed.empty()) && CheckRunStop()) {
      if (!stayed.empty()) break;
      return TEmptied::Stopped;
    }
    const std::string name = Shown(f);
    if (!MoveToTrash(f)) {
      stayed.push_back(name);
      KeptFiles().push_back(f);
      continue;
    }
    ++count;
    if (told) told(name);
  }
  if (!stayed.empty()) {
    std::string text = TranslateStr("Не удалось перенести файл в корзину");
    for (size_t i = 0; i < stayed.size() && i < 10; ++i) text += kCrLf + stayed[i];
    if (stayed.size() > 10) text += std::string(kCrLf) + "...";
    ShowMsg(text, 2);
    return TEmptied::Failed;
  }
  if (folders == TEmptiedFolders::Go) {
    // Only an empty folder goes: one that holds a file in use stays.
    std::vector<fs::path> inside;
    FoldersInside(dir, inside);
    for (const fs::path& sub : inside) (void)door::Rmdir(sub);
  }
  return TEmptied::Done;
}

// ---- The files the program holds for the user ----

TFilesInUseEntry::TFilesInUseEntry(std::function<std::vector<std::string>()> files,
                                   std::function<void(const std::string&)> changed,
                                   std::function<bool(const std::string&)> edited)
    : id_(++NextHolder) {
  Holders()[id_] = {std::move(files), std::move(changed), std::move(edited)};
}

TFilesInUseEntry::~TFilesInUseEntry() { Holders().erase(id_); }

std::vector<std::string> FilesInUse() {
  std::vector<std::string> files;
  for (const auto& [id, holder] : Holders())
    if (holder.files)
      for (const std::string& f : holder.files())
        if (!f.empty()) files.push_back(f);
  if (ScriptRunning && !ScriptFileName.empty()) files.push_back(ScriptFileName);
  return files;
}


bool ConfirmTakingFileInUse(const std::string& path) {
  const THeld held = HeldState(path);
  if (held == THeld::No) return true;
  if (ScriptRunning) {
    HeldRefusedInReplay(path);
    return false;
  }
  if (Ui().Ask(HeldQuestion(path), std::string(), BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return false;
  door::TellUsersWord(ToFsPath(path));
  return true;
}

void TellFileInUseChanged(const fs::path& file) {
  // Only the holders that listen are asked what they hold: a write costs nothing more otherwise.
  for (const auto& [id, holder] : Holders()) {
    if (!holder.files || !holder.changed) continue;
    for (const std::string& f : holder.files())
      if (!f.empty() && SameFile(file, ToFsPath(f))) {
        holder.changed(f);
        break;
      }
  }
}


#include "foundation/ReplacementFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/CompilerAlarms.h"
#include "foundation/FileDoor.h"
#include "foundation/FileDoorCalls.h"
#include "foundation/FileIO.h"
#include "foundation/ItemStop.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace fs = std::filesystem;

namespace {

// Where a work file stands when the target's folder takes none: the program folder, else the
// system's temporary folder.
std::vector<fs::path> WorkPlaces() {
  return {ToFsPath(ProgramDir()), fs::path(QFile::encodeName(QDir::tempPath()).toStdString())};
}

constexpr size_t kBlock = 1 << 16;

// Closes a descriptor whatever way a step ends.
struct TFd {
  int fd = -1;
  explicit TFd(int f) : fd(f) {}
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  // Closes it now; the system's code of a write it could not finish, else 0.
  int Close() {
    const int rc = fd >= 0 ? ::close(fd) : 0;
    fd = -1;
    return rc == 0 ? 0 : errno;
  }
};

// Copies size bytes from the start of one file to the start of another, telling watch after each
// block; 0, ECANCELED when the watch stopped it, or the system's code of the read or write that
// failed.
int CopyFromStart(int from, int to, off_t size, const TCopyWatch& watch = {}) {
  std::vector<char> buf(kBlock);
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(from, buf.data(), static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(buf.size()))), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // the file came out shorter than it said
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::pwrite(to, buf.data() + put, static_cast<size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      put += n;
    }
    at += got;
    if (watch && !watch(at, size)) return ECANCELED;
  }
  return 0;
}

// The file's bytes, all size of them, at the start of the open file to, which is then cut to that
// size and written through to the disk; 0 or the system's code.
int PutBytes(const fs::path& file, off_t size, int to, const TCopyWatch& watch = {}) {
  TFd from(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.fd < 0) return errno;
  int err = CopyFromStart(from.fd, to, size, watch);
  if (err == 0 && ::ftruncate(to, size) != 0) err = errno;
  if (err == 0 && ::fsync(to) != 0 && errno != EINVAL) err = errno;
  return err;
}

// Writes the folder's entries through to the disk (a name made or removed there).
void SyncFolder(const fs::path& folder) {
  TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// A new file of that name holding the file's bytes, written through to the disk; 0 or the
// system's code (the new file removed).
int CopyToNewFile(const fs::path& file, const fs::path& copy) {
  TFd from(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.fd < 0) return errno;
  TFd to(door::Open(copy, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (to.fd < 0) return errno;
  int err = 0;
  std::vector<char> buf(kBlock);
  for (ssize_t n; err == 0 && (n = ::read(from.fd, buf.data(), buf.size())) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    for (ssize_t put = 0; err == 0 && put < n;) {
      const ssize_t w = ::write(to.fd, buf.data() + put, static_cast<size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        err = errno;
      else
        put += w;
    }
  }
  if (err == 0 && ::fsync(to.fd) != 0) err = errno;
  if (const int closed = to.Close(); err == 0) err = closed;
  if (err != 0) door::Unlink(copy);
  return err;
}

// ---- The journal of a copy over a file ----
//
// Three names in the place of the work file, the journal's own made first:
//   .korvix-keep-<pid>-XXXXXX       the journal: what file (device, inode, path), how long its
//                                   earlier bytes and the new ones are
//   .korvix-keep-<pid>-XXXXXX.old   the file's earlier bytes
//   .korvix-keep-<pid>-XXXXXX.new   the new bytes (a second name of the work file)
// The copy begins only once all three are on the disk; the journal goes first once the file is
// whole again, then the other two. A journal still empty is of a copy that never began.

constexpr const char* kJournalStem = ".korvix-keep-";
constexpr const char* kJournalMark = "korvix replacement 1";

struct TJournal {
  fs::path path;
  std::uint64_t dev = 0, ino = 0;
  std::int64_t earlier = 0, fresh = 0;
  fs::path target;
  fs::path Old() const { return fs::path(path.string() + ".old"); }
  fs::path New() const { return fs::path(path.string() + ".new"); }
};

// The process that wrote a journal of that name; 0 when the name is none.
long JournalOwner(const std::string& name) {
  const size_t n = std::char_traits<char>::length(kJournalStem);
  if (name.compare(0, n, kJournalStem) != 0) return 0;
  const size_t dash = name.find('-', n);
  if (dash == std::string::npos || dash == n || dash - n > 9 || name.size() != dash + 7) return 0;
  for (size_t i = n; i < dash; ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  for (size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  return std::stol(name.substr(n, dash - n));
}

bool Gone(long pid) { return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool ReadJournal(TJournal& j) {
  std::ifstream in(j.path, std::ios::binary);
  std::string mark, numbers;
  if (!std::getline(in, mark) || mark != kJournalMark || !std::getline(in, numbers)) return false;
  std::istringstream fields(numbers);
  if (!(fields >> j.dev >> j.ino >> j.earlier >> j.fresh)) return false;
  std::string name((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (name.empty() || name[0] != '/') return false;
  j.target = name;
  return true;
}

void RemoveJournal(const TJournal& j) {
  door::Unlink(j.path);
  SyncFolder(j.path.parent_path());
  door::Unlink(j.Old());
  door::Unlink(j.New());
}

// The earlier bytes of a file that stays cut, or was changed since, moved to a name the user
// sees in the same place: "old (прежний).pdf", "old (прежний 2).pdf" ...; the journal goes. The
// name they stand under (the hidden one where none could be given).
fs::path KeepEarlierForTheUser(const TJournal& j) {
  const fs::path place = j.path.parent_path();
  const std::string stem = j.target.stem().string(), ext = j.target.extension().string();
  fs::path kept = j.Old();
  for (int n = 1; n < 1000; ++n) {
    const std::string mark = Cp1251ToUtf8(n == 1 ? " (прежний)" : " (прежний " + std::to_string(n) + ")");
    const fs::path name = place / (stem + mark + ext);
    if (door::Link(j.Old(), name) == 0) {
      kept = name;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (kept != j.Old()) door::Unlink(j.Old());
  door::Unlink(j.path);
  door::Unlink(j.New());
  SyncFolder(place);
  return kept;
}

// How a file stands against its cut copy's journal.
enum class TCutState { Whole, Cut, Changed };

// The copy writes the new bytes over the earlier ones from the start and then cuts the file to the
// new length: a file it left is the new bytes' first k and the earlier bytes after them (as long
// as the earlier file, or k where that is longer), for some k, or the new file whole.
TCutState CompareWithCopy(const TJournal& j, int target, off_t size) {
  TFd fresh(::open(j.New().c_str(), O_RDONLY | O_CLOEXEC));
  TFd old(::open(j.Old().c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fresh.fd < 0 || old.fd < 0 || ::fstat(old.fd, &st) != 0 || st.st_size != j.earlier) return TCutState::Changed;
  // prefix: how far the file is the new bytes; lastOther: the end of the last block where it is
  // not the earlier bytes (where it is, only new bytes can stand before).
  off_t prefix = 0, notEarlierEnd = 0;
  bool inPrefix = true;
  std::vector<char> a(kBlock), b(kBlock), c(kBlock);
  for (off_t at = 0; at < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(kBlock)));
    const ssize_t got = ::pread(target, a.data(), want, at);
    if (got <= 0) return TCutState::Changed;
    const auto n = static_cast<size_t>(got);
    if (inPrefix) {
      const ssize_t f = at < j.fresh ? ::pread(fresh.fd, b.data(), std::min<size_t>(n, static_cast<size_t>(j.fresh - at)), at) : 0;
      const size_t same = f > 0 ? static_cast<size_t>(std::mismatch(a.begin(), a.begin() + f, b.begin()).first - a.begin()) : 0;
      prefix = at + static_cast<off_t>(same);
      if (same < n) inPrefix = false;
    }
    const ssize_t o = at < j.earlier ? ::pread(old.fd, c.data(), std::min<size_t>(n, static_cast<size_t>(j.earlier - at)), at) : 0;
    const size_t held = o > 0 ? static_cast<size_t>(o) : 0;
    for (size_t i = n; i-- > 0;) {
      if (i >= held || a[i] != c[i]) {
        notEarlierEnd = at + static_cast<off_t>(i) + 1;
        break;
      }
    }
    at += got;
  }
  if (size == j.fresh && prefix == j.fresh) return TCutState::Whole;
  if (size > j.earlier) return size < j.fresh && prefix == size ? TCutState::Cut : TCutState::Changed;
  if (size == j.earlier && notEarlierEnd <= prefix) return TCutState::Cut;
  return TCutState::Changed;
}

// One journal of a program gone: the file put right, or its earlier bytes kept for the user.
void Recover(TJournal& j, std::vector<TRecoveredFile>& told) {
  if (!ReadJournal(j)) {
    RemoveJournal(j);  // a copy that never began
    return;
  }
  std::error_code ec;
  if (!fs::exists(j.Old(), ec)) {
    RemoveJournal(j);  // nothing left to put back
    return;
  }
  std::string file;
  if (!FromFsPath(j.target, file)) file = j.target.string();
  TFd target(door::Open(j.target, O_RDWR | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  TCutState state = TCutState::Changed;
  if (target.fd >= 0 && ::fstat(target.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == j.dev && st.st_ino == j.ino)
    state = CompareWithCopy(j, target.fd, st.st_size);
  if (state == TCutState::Whole) {
    RemoveJournal(j);
    return;
  }
  if (state == TCutState::Cut && PutBytes(j.Old(), static_cast<off_t>(j.earlier), target.fd) == 0 && target.Close() == 0) {
    RemoveJournal(j);
    told.push_back({TRecoveredFile::PutBack, file, {}});
    return;
  }
  std::string kept;
  const fs::path at = KeepEarlierForTheUser(j);
  if (!FromFsPath(at, kept)) kept = at.string();
  told.push_back({TRecoveredFile::Kept, file, kept});
}

}  // namespace

fs::path FileNameLeadsTo(const fs::path& name) {
  fs::path at = name;
  // As many links as the system itself follows.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

ReplacementPlace CheckReplacementPlace(const fs::path& name, int& err) {
  err = 0;
  const fs::path file = FileNameLeadsTo(name);
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      err = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      err = EACCES;
    } else if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
      err = errno;
    }
    return err == 0 ? ReplacementPlace::ExistingFile : ReplacementPlace::Refused;
  }
  if (errno != ENOENT) {
    err = errno;
    return ReplacementPlace::Refused;
  }
  // A new file: its folder must be there and take it.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    err = errno;
    return ReplacementPlace::Refused;
  }
  return ReplacementPlace::NewFile;
}

ReplacementFile::ReplacementFile(const fs::path& target, const char* stem) : target_(FileNameLeadsTo(target)) {
  // Copies a program gone before left cut are put right, and the work files a killed program left
  // where they may stand go now.
  RecoverAndTellCutReplacements();
  // A file the user may not write is not replaced, nor made where its folder takes no new file.
  if (CheckReplacementPlace(target_, err_) == ReplacementPlace::Refused) return;
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  auto beside = std::make_unique<TempOutFile>(folder, stem);
  if (beside->IsOpen()) {
    work_ = std::move(beside);
    beside_ = true;
    return;
  }
  const int refused = beside->Error();
  err_ = refused;
  if (refused != EACCES && refused != EPERM) return;
  // The folder takes no new file: the file itself must be there, one the user may write.
  const int fd = door::Open(target_, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) err_ = errno;
    return;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) return;
  for (const fs::path& place : WorkPlaces()) {
    auto elsewhere = std::make_unique<TempOutFile>(place, stem);
    if (elsewhere->IsOpen()) {
      work_ = std::move(elsewhere);
      err_ = 0;
      return;
    }
    err_ = elsewhere->Error();
  }
}

ReplacementFile::~ReplacementFile() {
  if (library_ >= 0) ::close(library_);
}

std::string ReplacementFile::LibraryName() {
  if (!work_) return {};
  if (library_ < 0) {
    const fs::path place = work_->Path().parent_path();
    library_ = OpenUnnamedFile(place);
    // A file system without unnamed files: a named one, its name removed at once.
    if (fs::path named; library_ < 0 && (library_ = CreateTempFile(place, ".korvix-tmp-", named)) >= 0) RemoveOwnFile(named);
    if (library_ < 0) {
      err_ = errno;
      return {};
    }
  }
  return UnnamedFileName(library_);
}

bool ReplacementFile::TakeLibraryFile() {
  if (library_ < 0) return false;
  std::vector<char> buf(kBlock);
  bool ok = true;
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(library_, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err_ = errno;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!Write(buf.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
    at += n;
  }
  ::close(library_);
  library_ = -1;
  return ok;
}

const fs::path& ReplacementFile::Path() const {
  static const fs::path none;
  return work_ ? work_->Path() : none;
}

bool ReplacementFile::Write(const char* data, size_t size) {
  if (!work_) return false;
  if (work_->Write(data, size)) return true;
  err_ = work_->Error();
  return false;
}

bool ReplacementFile::Commit(const TCopyWatch& watch, std::source_location where) {
  door::TellReplacing("ReplacementFile::Commit", target_, where);
  if (!work_) return false;
  bool done = false;
  stopped_ = false;
  if (beside_) {
    work_->KeepPermissionsOf(target_);
    done = work_->Commit(target_);
    if (!done) err_ = work_->Error();
  } else if (!work_->Close()) {
    err_ = work_->Error();
  } else if (!EarlierFileToTrash(target_)) {
    err_ = errno;
  } else {
    done = CopyOver(watch);
  }
  work_.reset();
  return done;
}

// The work file's bytes over the target's, in place (the target keeps its inode, owner and mode).
//
//   room for the new bytes --(refused)--> the target untouched
//   the journal, the earlier bytes and the new ones on the disk --(no room)--> the target untouched
//   the new bytes over the earlier --(failed, stopped)--> the earlier bytes put back
//   the target whole --> the journal goes, then the rest
bool ReplacementFile::CopyOver(const TCopyWatch& watch) {
  struct stat in {}, out {};
  if (::stat(work_->Path().c_str(), &in) != 0) {
    err_ = errno;
    return false;
  }
  TFd to(door::Open(target_, O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (to.fd < 0 || ::fstat(to.fd, &out) != 0 || !S_ISREG(out.st_mode)) {
    err_ = to.fd < 0 ? errno : EACCES;
    return false;
  }
  const off_t size = in.st_size, earlier = out.st_size;
  // A full disk or a quota refuses the room here; a file system that reserves none goes on.
  if (size > 0 && ::fallocate(to.fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
    err_ = errno;
    return false;
  }
  // The journal, beside the work file.
  const fs::path place = work_->Path().parent_path();
  TJournal j;
  j.dev = out.st_dev;
  j.ino = out.st_ino;
  j.earlier = earlier;
  j.fresh = size;
  j.target = fs::absolute(target_);
  TFd journal(CreateTempFile(place, kJournalStem, j.path));
  if (journal.fd < 0) {
    err_ = errno;
    return false;
  }
  int err = CopyToNewFile(target_, j.Old());
  if (err == 0 && door::Link(work_->Path(), j.New()) != 0) err = errno;
  if (err == 0) {
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
    const std::string text = std::string(kJournalMark) + "\n" + std::to_string(j.dev) + " " + std::to_string(j.ino) + " " +
                             std::to_string(j.earlier) + " " + std::to_string(j.fresh) + "\n" + j.target.string();
    KORVIX_STRING_ALARMS_ON
    if (::write(journal.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      err = errno != 0 ? errno : EIO;
    else if (::fsync(journal.fd) != 0)
      err = errno;
    if (const int closed = journal.Close(); err == 0) err = closed;
  }
  if (err != 0) {
    RemoveJournal(j);
    err_ = err;
    return false;
  }
  SyncFolder(place);
  // A test may stop the process at a block of the copy (KORVIX_TEST_STOP_IN_COPY).
  const TCopyWatch seen = [&watch](std::int64_t copied, std::int64_t total) {
    CopyBlockDone();
    return !watch || watch(copied, total);
  };
  err = PutBytes(work_->Path(), size, to.fd, seen);
  if (err == 0) err = to.Close();
  if (err == 0) {
    RemoveJournal(j);
    return true;
  }
  err_ = err;
  stopped_ = err == ECANCELED;
  // The earlier bytes go back (the system may have taken the new ones without writing them out).
  if (to.fd < 0) to.fd = door::Open(target_, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  kept_ = to.fd >= 0 && PutBytes(j.Old(), earlier, to.fd) == 0 && to.Close() == 0;
  if (kept_) {
    RemoveJournal(j);
  } else {
    earlierAt_ = KeepEarlierForTheUser(j);
  }
  return false;
}

std::vector<TRecoveredFile> RecoverCutReplacements() {
  std::vector<TRecoveredFile> told;
  for (const fs::path& place : WorkPlaces()) {
    std::vector<TJournal> found;
    std::error_code ec;
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(kJournalStem, 0) != 0) continue;
      struct stat st {};
      if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
      if (const long pid = JournalOwner(name); pid > 0) {
        if (Gone(pid)) {
          TJournal j;
          j.path = it->path();
          found.push_back(j);
        }
        continue;
      }
      // The earlier and new bytes of a journal already gone (its files are removed after it).
      const size_t dot = name.rfind('.');
      if (dot == std::string::npos || (name.substr(dot) != ".old" && name.substr(dot) != ".new")) continue;
      const long pid = JournalOwner(name.substr(0, dot));
      if (pid > 0 && Gone(pid) && !fs::exists(place / name.substr(0, dot), ec)) door::Unlink(it->path());
    }
    std::sort(found.begin(), found.end(), [](const TJournal& a, const TJournal& b) { return a.path < b.path; });
    for (TJournal& j : found) Recover(j, told);
    // The work files programs gone left there go too.
    SweepLeftoverTempFiles(place);
  }
  return told;
}

std::string RecoveredFileText(const TRecoveredFile& file) {
  const std::string cut = TranslateStr("Запись файла") + " " + file.File + " " + TranslateStr("была прервана.");
  if (file.What == TRecoveredFile::PutBack) return cut + "\r\n" + TranslateStr("Прежнее содержимое файла восстановлено.");
  return cut + "\r\n" + EarlierBytesKeptAt(file.Earlier);
}

std::string EarlierBytesKeptAt(const std::string& at) {
  return TranslateStr("Прежнее содержимое файла сохранено в файле") + "\r\n" + at;
}

void RecoverAndTellCutReplacements() {
  for (const TRecoveredFile& file : RecoverCutReplacements()) ShowMsg(RecoveredFileText(file), 2);
}

#include "foundation/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

namespace {

// Where a work file stands when the target's folder takes none: the program folder, else the
// system's temporary folder.
std::vector<fs::path> WorkPlaces() {
  return {ToFsPath(ProgramDir()), fs::path(QFile::encodeName(QDir::tempPath()).toStdString())};
}

// Copies size bytes from the start of one file to the start of another; 0, or the system's code
// of the read or write that failed.
int CopyFromStart(int from, int to, off_t size) {
  std::vector<char> buf(1 << 16);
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
  }
  return 0;
}

// The file's bytes, all size of them, at the start of the open file to, which is then cut to that
// size and written through to the disk; 0 or the system's code.
int PutBytes(const fs::path& file, off_t size, int to) {
  const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno;
  int err = CopyFromStart(from, to, size);
  ::close(from);
  if (err == 0 && ::ftruncate(to, size) != 0) err = errno;
  if (err == 0 && ::fsync(to) != 0 && errno != EINVAL) err = errno;
  return err;
}

// A copy of the file's bytes in a temporary of folder; 0 or the system's code.
int KeepAside(const fs::path& file, const fs::path& folder, std::unique_ptr<TempOutFile>& aside) {
  aside = std::make_unique<TempOutFile>(folder, ".korvix-tmp-");
  if (!aside->IsOpen()) return aside->Error();
  const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (from < 0) return errno;
  int err = 0;
  std::vector<char> buf(1 << 16);
  for (ssize_t n; err == 0 && (n = ::read(from, buf.data(), buf.size())) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      err = errno;
    else if (!aside->Write(buf.data(), static_cast<size_t>(n)))
      err = aside->Error();
  }
  ::close(from);
  if (err == 0 && !aside->Close()) err = aside->Error();
  return err;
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

ReplacementFile::ReplacementFile(const fs::path& target, const char* stem) : target_(FileNameLeadsTo(target)) {
  // The work files a killed program left where they may stand go now.
  for (const fs::path& place : WorkPlaces()) SweepLeftoverTempFiles(place);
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
  const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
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

ReplacementFile::~ReplacementFile() = default;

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

bool ReplacementFile::Commit() {
  if (!work_) return false;
  bool done = false;
  if (beside_) {
    work_->KeepPermissionsOf(target_);
    done = work_->Commit(target_);
    if (!done) err_ = work_->Error();
  } else if (!work_->Close()) {
    err_ = work_->Error();
  } else {
    done = CopyOver();
  }
  work_.reset();
  return done;
}

// The work file's bytes over the target's, in place (the target keeps its inode, owner and mode).
//
//   room for the new bytes --(refused)--> the target untouched
//   the earlier bytes aside --(no room)--> the target untouched
//   the new bytes over the earlier --(failed)--> the earlier bytes put back
bool ReplacementFile::CopyOver() {
  struct stat in {}, out {};
  if (::stat(work_->Path().c_str(), &in) != 0) {
    err_ = errno;
    return false;
  }
  const int to = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (to < 0 || ::fstat(to, &out) != 0 || !S_ISREG(out.st_mode)) {
    err_ = to < 0 ? errno : EACCES;
    if (to >= 0) ::close(to);
    return false;
  }
  const off_t size = in.st_size, earlier = out.st_size;
  // A full disk or a quota refuses the room here; a file system that reserves none goes on.
  int err = 0;
  if (size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    err = errno;
  // The earlier bytes aside, beside the work file.
  std::unique_ptr<TempOutFile> aside;
  if (err == 0) err = KeepAside(target_, work_->Path().parent_path(), aside);
  if (err != 0) {
    ::close(to);
    err_ = err;
    return false;
  }
  err = PutBytes(work_->Path(), size, to);
  if (err == 0) {
    if (::close(to) == 0) return true;
    err_ = errno;
    // The system took the bytes but could not write them out: the earlier ones go back.
    const int again = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    kept_ = again >= 0 && PutBytes(aside->Path(), earlier, again) == 0;
    if (again >= 0 && ::close(again) != 0) kept_ = false;
    return false;
  }
  err_ = err;
  kept_ = PutBytes(aside->Path(), earlier, to) == 0;
  if (::close(to) != 0) kept_ = false;
  return false;
}

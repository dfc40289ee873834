/*
 * Wraps each system or std::filesystem call that makes, renames, truncates or removes a file in a
 * scope object that raises a per-thread counter for that call alone. Listeners sit in one shared
 * watch, told of replacements and of the user's word. SQLite reaches the same counter through two
 * replaced system calls, and the library's temporary folder is cleared through the marked
 * recursive removal, both for dead processes and at exit.
 */
#include "foundation/FileDoorCalls.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/FileDoor.h"
#include "foundation/FileDoorLibraries.h"
#include "foundation/FileDoorWord.h"
#include "foundation/TextBoundary.h"

// The door's mark: the depth of the door's calls on this thread, exported by name for the file
// guard the tests load into the program (it costs one thread-local counter; without the guard
// nothing reads it).
extern "C" {
__attribute__((visibility("default"))) thread_local int korvix_inside_file_door = 0;
}

namespace fs = std::filesystem;

namespace {

// Held for one call of the door's.
class TInsideDoor {
 public:
  TInsideDoor() { ++korvix_inside_file_door; }
  // Only a decrement, so the errno of the marked call reaches the caller unchanged.
  ~TInsideDoor() { --korvix_inside_file_door; }
  TInsideDoor(const TInsideDoor&) = delete;
  TInsideDoor& operator=(const TInsideDoor&) = delete;
};

TDoorWatch& Watch() {
  // Built on first use, so a watch set during another file's static initialization finds it ready.
  static TDoorWatch watch;
  return watch;
}

}  // namespace

void SetDoorWatch(TDoorWatch watch) { Watch() = std::move(watch); }

namespace door {

void TellReplacing(const char* entry, const fs::path& file, const std::source_location& where) {
  if (!Watch().replacing) return;
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link still counts as an existing
  // entry.
  Watch().replacing({entry, file, fs::exists(fs::symlink_status(file, ec)), where});
}

void TellUsersWord(const fs::path& file) {
  if (Watch().usersWord) Watch().usersWord(file);
}


int Open(const fs::path& path, int flags, unsigned mode) {
  const TInsideDoor mark;
  return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

int Rename(const fs::path& from, const fs::path& to) {
  const TInsideDoor mark;
  return ::rename(from.c_str(), to.c_str());
}

int RenameNoReplace(const fs::path& from, const fs::path& to) {
  const TInsideDoor mark;
  // The kernel checks and renames in one step, so no other program can slip a file in between; a
  // taken name gives EEXIST.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int Link(const fs::path& file, const fs::path& name) {
  const TInsideDoor mark;
  return ::link(file.c_str(), name.c_str());
}

int LinkDescriptor(int fd, const fs::path& name) {
  // Built before the mark, which then covers linkat alone. For fd 7 this is /proc/self/fd/7,
  // itself a link: without AT_SYMLINK_FOLLOW the call would take that link instead of the open
  // file.
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const TInsideDoor mark;
  return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

int Unlink(const fs::path& path) {
  const TInsideDoor mark;
  return ::unlink(path.c_str());
}

int Rmdir(const fs::path& path) {
  const TInsideDoor mark;
  return ::rmdir(path.c_str());
}

int Truncate(const fs::path& path, std::int64_t size) {
  const TInsideDoor mark;
  return ::truncate(path.c_str(), static_cast<off_t>(size));
}

// False also means that nothing was there; only ec tells that from a failure.
bool Remove(const fs::path& path, std::error_code& ec) {
  const TInsideDoor mark;
  return fs::remove(path, ec);
}

std::uintmax_t RemoveAll(const fs::path& path, std::error_code& ec) {
  const TInsideDoor mark;
  return fs::remove_all(path, ec);
}

void RenameEntry(const fs::path& from, const fs::path& to, std::error_code& ec) {
  const TInsideDoor mark;
  fs::rename(from, to, ec);
}

void CopySymlink(const fs::path& from, const fs::path& to, std::error_code& ec) {
  const TInsideDoor mark;
  fs::copy_symlink(from, to, ec);
}

}  // namespace door

void TellUsersWordFor(const std::string& path) { door::TellUsersWord(ToFsPath(path)); }

namespace {

// The database library's calls of the C library that make, open or remove its files.
int DatabaseOpen(const char* path, int flags, int mode) {
  const TInsideDoor mark;
  return ::open(path, flags, mode);
}

int DatabaseUnlink(const char* path) {
  const TInsideDoor mark;
  return ::unlink(path);
}

}  // namespace

void DatabaseFilesThroughTheDoor() {
  // The static runs the routing once, even with several threads calling, and keeps a failed
  // outcome too: it is not tried again.
  static const bool routed = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // xSetSystemCall came with version 3 of the structure, so the version is tested before the
    // field is read.
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) return false;
    return vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(DatabaseOpen)) == SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(DatabaseUnlink)) == SQLITE_OK;
  }();
  (void)routed;
}

std::string LibraryTempFolder() {
  // Worked out once per process; an empty result is kept as well.
  static const std::string folder = [] {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return std::string();
    // Those of processes gone before.
    const std::string prefix = "korvix-library-";
    // An error here only ends the clearing; the process's own folder is still made below.
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      // A name without digits after the prefix gives 0 and is skipped. Zero and negative ids must
      // not reach kill, where they mean process groups.
      const long pid = std::atol(name.c_str() + prefix.size());
      // Signal 0 sends nothing and only asks whether the process exists. EPERM means it runs under
      // another user, so only ESRCH lets the folder go.
      if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      // A code of its own, since a failed removal written to ec would end the loop.
      std::error_code gone;
      door::RemoveAll(it->path(), gone);
    }
    const fs::path own = temp / (prefix + std::to_string(::getpid()));
    // create_directory gives false for a folder already there, such as one left under a reused
    // process id; is_directory accepts that one.
    if (!fs::create_directory(own, ec) && !fs::is_directory(own, ec)) return std::string();
    // atexit takes a plain function, so nothing can be captured and the path is built again. A
    // forked child that exits computes its own id and leaves the parent's folder alone.
    std::atexit([] {
      std::error_code gone;
      door::RemoveAll(fs::temp_directory_path(gone) / ("korvix-library-" + std::to_string(::getpid())), gone);
    });
    return own.string();
  }();
  return folder;
}

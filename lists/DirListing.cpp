#include "lists/DirListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/FindMask.h"
#include "foundation/NameForMessage.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace {

// A folder opened for reading, closed on every way out.
class OpenDir {
 public:
  explicit OpenDir(const std::string& cpDir) : d_(::opendir(Cp1251ToUtf8(cpDir.empty() ? "/" : cpDir).c_str())) {}
  ~OpenDir() {
    if (d_) ::closedir(d_);
  }
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  DIR* get() const { return d_; }

 private:
  DIR* d_;
};

bool IsDotName(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

// The name in Windows-1251; plain ASCII names are taken as they are.
bool NameOf(const char* utf8, std::string& name) {
  const char* p = utf8;
  while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
  if (!*p) {
    name.assign(utf8, p);
    return true;
  }
  return Utf8ToCp1251(utf8, name);
}

// Masks separated by ";", each trimmed; empty parts are passed over; a list without any mask
// takes every name.
bool MatchesMaskOfList(const std::string& name, const std::string& maskList) {
  bool any = false;
  size_t start = 0;
  while (start <= maskList.size()) {
    size_t semi = maskList.find(';', start);
    if (semi == std::string::npos) semi = maskList.size();
    const std::string mask = Trim(maskList.substr(start, semi - start));
    if (!mask.empty()) {
      any = true;
      if (MatchesFindMask(name, mask)) return true;
    }
    start = semi + 1;
  }
  return !any;
}

void FillEntry(const struct stat& st, TDirEntry& e) {
  e.Size = st.st_size;
  e.MTime = st.st_mtime;
  e.Stamp = PackedFileTime(st.st_mtime);
}

// What an entry is for the manager: 0 gone, 1 file, 2 folder, 3 link to a folder.
int KindAt(int dirFd, const char* name, struct stat& st) {
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (::fstatat(dirFd, name, &target, 0) != 0) {
      st.st_size = 0;  // a broken link: listed with nothing in it
      return 1;
    }
    if (S_ISDIR(target.st_mode)) return 3;
    st = target;
  }
  return 1;
}

}  // namespace

std::int64_t PackedFileTime(std::time_t t) {
  struct tm lt {};
  if (!::localtime_r(&t, &lt)) return 0;
  std::int64_t year = lt.tm_year + 1900;
  if (year < 1980) return (1 << 21) | (1 << 16);  // 1 January 1980
  return ((year - 1980) << 25) | (static_cast<std::int64_t>(lt.tm_mon + 1) << 21) |
         (static_cast<std::int64_t>(lt.tm_mday) << 16) | (lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2);
}

bool ReadDirFiles(const std::string& dir, const std::string& masks, std::vector<TDirEntry>& files, int& err,
                  std::vector<std::string>* leftOut) {
  files.clear();
  if (leftOut) leftOut->clear();
  err = 0;
  OpenDir d(dir);
  if (!d.get()) {
    err = errno;
    return false;
  }
  const int fd = ::dirfd(d.get());
  while (struct dirent* de = ::readdir(d.get())) {
    if (IsDotName(de->d_name)) continue;
    if (de->d_type == DT_DIR) continue;
    TDirEntry e;
    struct stat st;
    if (!NameOf(de->d_name, e.Name)) {
      // Only a file the list would have shown counts as left out: the masks are matched with
      // the name as the message writes it (an extension is mostly plain Latin).
      const std::string shown = NameForMessage(de->d_name);
      if (leftOut && MatchesMaskOfList(shown, masks) && KindAt(fd, de->d_name, st) == 1) leftOut->push_back(shown);
      continue;
    }
    if (!MatchesMaskOfList(e.Name, masks)) continue;
    if (KindAt(fd, de->d_name, st) != 1) continue;
    FillEntry(st, e);
    files.push_back(std::move(e));
  }
  std::sort(files.begin(), files.end(), [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
  if (leftOut) std::sort(leftOut->begin(), leftOut->end());
  return true;
}

bool ReadSubDirs(const std::string& dir, std::vector<TSubDir>& dirs, std::vector<std::string>* leftOut) {
  dirs.clear();
  if (leftOut) leftOut->clear();
  OpenDir d(dir);
  if (!d.get()) return false;
  const int fd = ::dirfd(d.get());
  while (struct dirent* de = ::readdir(d.get())) {
    if (IsDotName(de->d_name)) continue;
    if (de->d_type != DT_DIR && de->d_type != DT_LNK && de->d_type != DT_UNKNOWN) continue;
    struct stat st;
    const int kind = KindAt(fd, de->d_name, st);
    if (kind != 2 && kind != 3) continue;
    TSubDir s;
    if (!NameOf(de->d_name, s.Name)) {
      if (leftOut) leftOut->push_back(NameForMessage(de->d_name));
      continue;
    }
    s.Link = kind == 3;
    dirs.push_back(std::move(s));
  }
  std::sort(dirs.begin(), dirs.end(), [](const TSubDir& a, const TSubDir& b) { return a.Name < b.Name; });
  if (leftOut) std::sort(leftOut->begin(), leftOut->end());
  return true;
}

bool ReadFileEntry(const std::string& path, TDirEntry& entry) {
  struct stat st;
  if (::fstatat(AT_FDCWD, Cp1251ToUtf8(path).c_str(), &st, 0) != 0) {
    // A broken link is still a file of the list.
    if (::fstatat(AT_FDCWD, Cp1251ToUtf8(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return false;
    st.st_size = 0;
  }
  if (S_ISDIR(st.st_mode)) return false;
  const size_t slash = path.rfind('/');
  entry.Name = slash == std::string::npos ? path : path.substr(slash + 1);
  FillEntry(st, entry);
  return true;
}

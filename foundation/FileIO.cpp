#include "foundation/FileIO.h"

#include "foundation/FileDoor.h"
#include "foundation/FileDoorCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <cstdint>
#include <set>
#include <tuple>

#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code ec;
  if (fs::is_directory(ToFsPath(path), ec)) return false;
  std::ifstream in(ToFsPath(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    bytes.clear();
    return false;
  }
  return true;
}

namespace {

// Writes all the bytes to the descriptor; 0, or the system's code of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::source_location where) {
  door::TellReplacing("WriteFileAtomic", ToFsPath(path), where);
  // A link is written through: the file it leads to is replaced, the link stays.
  const fs::path target = FileNameLeadsTo(ToFsPath(path));
  // A file the user may not write, a folder of the name or a missing folder: nothing is made.
  int refused = 0;
  if (CheckReplacementPlace(target, refused) == ReplacementPlace::Refused) {
    errno = refused;
    return false;
  }
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  fs::path tmpl;
  int fd = CreateTempFile(dir, ".korvix-tmp-", tmpl);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    // A folder that takes no new file holding a file the user may write: the new bytes go over
    // the file's only once they are all at hand, the earlier ones kept until then.
    ReplacementFile out(target);
    if (out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit()) return true;
    errno = out.Error() != 0 ? out.Error() : EIO;
    return false;
  }
  if (fd < 0) return false;
  int err = WriteAll(fd, bytes);
  // Keep the permissions of the file being replaced.
  std::error_code ec;
  if (err == 0 && fs::exists(target, ec)) {
    auto perms = fs::status(target, ec).permissions();
    if (!ec) fs::permissions(tmpl, perms, ec);
  } else if (err == 0) {
    ::fchmod(fd, 0644);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && !EarlierFileToTrash(target)) err = errno;
  if (err == 0 && door::Rename(tmpl, target) != 0) err = errno;
  if (err == 0) {
    TellFileInUseChanged(target);
    return true;
  }
  door::Unlink(tmpl);
  errno = err;
  return false;
}

namespace {

// The stems of the program's temporary files, and whether a stem's unique part is a run tag.
struct TTempStem {
  const char* stem;
  bool runTag;
};
constexpr TTempStem kTempStems[] = {{".ququ-", true},         {".ququ-", false}, {".korvix-tmp-", false},
                                    {".korvix-copy-", false}, {".pdf-", false}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLatinOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every character of s[from, to) fits, and there is at least one.
bool AllOf(const std::string& s, size_t from, size_t to, bool (*is)(char)) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (!is(s[i])) return false;
  return true;
}

// The unique part after the process id: six letters or digits (mkstemp), or for a run's work
// file its counter, "-" and six hexadecimal digits.
bool UniquePartFits(const std::string& s, size_t from, bool runTag) {
  if (!runTag) return s.size() - from == 6 && AllOf(s, from, s.size(), IsLatinOrDigit);
  const size_t dash = s.find('-', from);
  return dash != std::string::npos && AllOf(s, from, dash, IsDigit) && s.size() - dash - 1 == 6 &&
         AllOf(s, dash + 1, s.size(), IsHexDigit);
}

}  // namespace

std::string TempNamePrefix(const std::string& stem) { return stem + std::to_string(::getpid()) + "-"; }

bool IsProgramTempName(const std::string& name, long& pid) {
  for (const TTempStem& t : kTempStems) {
    const size_t n = std::char_traits<char>::length(t.stem);
    if (name.compare(0, n, t.stem) != 0) continue;
    const size_t dash = name.find('-', n);
    if (dash == std::string::npos || dash - n > 9 || !AllOf(name, n, dash, IsDigit)) continue;
    if (!UniquePartFits(name, dash + 1, t.runTag)) continue;
    pid = std::stol(name.substr(n, dash - n));
    return true;
  }
  return false;
}

bool RemoveLeftoverTempFile(const fs::path& file) {
  long pid = 0;
  if (!IsProgramTempName(file.filename().string(), pid) || pid <= 0) return false;
  // A process that still runs (ours, or one that took the id over) keeps its files.
  if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
  return door::Remove(file, ec);
}

namespace {

// The first temporary of this process in a folder clears the folder of those left by processes
// that no longer run.
void SweepOnce(const fs::path& dir) {
  // Folders cleared by this process, by identity and birth: a folder made anew, even under an
  // old name and with a reused inode number, is cleared again.
  static std::set<std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::uint32_t>> swept;
  struct statx st {};
  if (::statx(AT_FDCWD, dir.c_str(), 0, STATX_INO | STATX_BTIME, &st) == 0 &&
      swept.insert({(std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor, st.stx_ino, st.stx_btime.tv_sec,
                    st.stx_btime.tv_nsec})
          .second) {
    SweepLeftoverTempFiles(dir);
  }
}

}  // namespace

void SweepLeftoverTempFiles(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) RemoveLeftoverTempFile(it->path());
}

int CreateTempFile(const fs::path& dir, const std::string& stem, fs::path& path) {
  SweepOnce(dir);
  std::string tmpl = (dir / (TempNamePrefix(stem) + "XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd >= 0) path = tmpl;
  return fd;
}

bool LinkTempName(const fs::path& file, const fs::path& dir, const std::string& stem, fs::path& path) {
  SweepOnce(dir);
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 gen(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  const std::string prefix = TempNamePrefix(stem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kChars[gen() % (sizeof kChars - 1)];
    const fs::path candidate = dir / name;
    // A link never replaces an entry: a name taken meanwhile is only tried again.
    if (door::Link(file, candidate) == 0) {
      path = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool AppendToFile(const std::string& path, const std::string& bytes, std::source_location where) {
  door::TellReplacing("AppendToFile", ToFsPath(path), where);
  const fs::path file = ToFsPath(path);
  bool created = false;
  int fd = door::Open(file, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = door::Open(file, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    // Made meanwhile by another program: appended to as it is.
    if (fd < 0 && errno == EEXIST) fd = door::Open(file, O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (fd < 0) return false;
  struct stat st {};
  const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  int err = WriteAll(fd, bytes);
  // A part of the bytes that did get in is taken back: the file stays as it was.
  if (err != 0 && before >= 0) (void)::ftruncate(fd, before);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return true;
  if (created) door::Unlink(file);
  errno = err;
  return false;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ToFsPath(path), ec);
}

bool DirExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(ToFsPath(path), ec);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text, start, i - start);
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

std::vector<std::string> SplitLinesAt(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t at = text.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

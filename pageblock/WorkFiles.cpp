#include "pageblock/WorkFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "foundation/EditRec.h"

namespace {

std::vector<std::string> Made;  // work files of the run, in the order made
std::vector<std::string> Kept;  // results that could not be placed
std::string Gone;               // a work file known not to exist: renamed into place or removed
// Files the run wrote (their normal paths), and the tag of the run they belong to.
std::set<std::string> Written;
std::set<std::string> Rewritten;  // those of them that replaced their own input
std::string WrittenTag;

std::string NormalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

std::string NewTag() {
  static unsigned counter = 0;
  std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<unsigned>(::getpid()));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%u-%06x", static_cast<int>(::getpid()), ++counter,
                static_cast<unsigned>(gen() & 0xFFFFFF));
  return buf;
}

}  // namespace

std::string RunWorkFileName() {
  static std::string loose;  // a work file asked for without a run record
  std::string* tag = EDR ? &EDR->WorkTag : &loose;
  if (tag->empty()) {
    *tag = NewTag();
    Made.clear();
    Kept.clear();
  }
  return ".ququ-" + *tag;
}

std::string RunWorkFilePath(const std::string& dir) {
  std::string d = dir;
  if (!d.empty() && d.back() != '/') d += '/';
  return d + RunWorkFileName();
}

bool IsRunWorkFile(const std::string& name) {
  if (!EDR || EDR->WorkTag.empty()) return false;
  const std::string prefix = ".ququ-" + EDR->WorkTag;
  return name.compare(0, prefix.size(), prefix) == 0;
}

void NoteRunWorkFile(const std::string& path) {
  NoteRunWorkFileOpened(path);
  if (std::find(Made.begin(), Made.end(), path) == Made.end()) Made.push_back(path);
}

void NoteRunWorkFileGone(const std::string& path) { Gone = path; }

void NoteRunWrote(const std::string& path) {
  if (!EDR) return;
  RunWorkFileName();  // the run's tag
  if (WrittenTag != EDR->WorkTag) {
    Written.clear();
    Rewritten.clear();
    WrittenTag = EDR->WorkTag;
  }
  Written.insert(NormalPath(path));
}

bool RunWrote(const std::string& path) {
  if (Written.empty() || !EDR || EDR->WorkTag.empty() || WrittenTag != EDR->WorkTag) return false;
  return Written.count(NormalPath(path)) != 0;
}

void NoteRunRewroteInput(const std::string& path) {
  if (EDR && WrittenTag == EDR->WorkTag && Written.count(NormalPath(path))) Rewritten.insert(NormalPath(path));
}

std::vector<std::string> RunWrittenFiles(bool inputs) {
  if (!EDR || EDR->WorkTag.empty() || WrittenTag != EDR->WorkTag) return {};
  std::vector<std::string> files;
  for (const std::string& file : Written)
    if (inputs || !Rewritten.count(file)) files.push_back(file);
  return files;
}

bool RunWroteAnyFile() { return EDR && !EDR->WorkTag.empty() && WrittenTag == EDR->WorkTag && !Written.empty(); }

void NoteRunWorkFileOpened(const std::string& path) {
  if (path == Gone) Gone.clear();
}

std::string KeepRunWorkFile(const std::string& path, const std::string& inputName, const std::string& into) {
  namespace fs = std::filesystem;
  const std::string own = path.substr(0, path.rfind('/') + 1);
  const std::string dir = into.empty() ? own : into;
  // A visible name after the input file; a name that already exists is never replaced.
  std::string stem = inputName.empty() ? std::string("result") : inputName;
  while (!stem.empty() && stem.front() == '.') stem.erase(0, 1);
  stem = dir + (stem.empty() ? std::string("result") : stem) + ".edited";
  std::string kept = path;
  std::error_code ec;
  // In another folder the result first gets a temporary name there: a second link, or a copy
  // where the folder lies on another file system.
  fs::path source = ToFsPath(path);
  if (dir != own) {
    fs::path tmp;
    bool there = LinkTempName(source, ToFsPath(dir), ".korvix-tmp-", tmp);
    if (!there) {
      const int fd = CreateTempFile(ToFsPath(dir), ".korvix-tmp-", tmp);
      if (fd >= 0) {
        ::close(fd);
        there = CopyFileSafely(source, tmp, ec);
        if (!there) RemoveOwnFile(tmp);
      }
    }
    if (there) source = tmp;
  }
  if (dir == own || source != ToFsPath(path)) {
    for (int n = 1; n < 1000; ++n) {
      const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
      if (fs::exists(fs::symlink_status(ToFsPath(candidate), ec))) continue;
      // A hard link never replaces an entry that appeared meanwhile.
      if (LinkAsNew(source, ToFsPath(candidate))) {
        RemoveOwnFile(source);
        kept = candidate;
      } else if (errno == EEXIST) {
        continue;
      } else {
        // A file system without links: a rename that takes no name that came meanwhile.
        if (RenameAsNew(source, ToFsPath(candidate), ec)) kept = candidate;
        else if (ec == std::errc::file_exists) continue;
      }
      break;
    }
    // Kept elsewhere, the work file goes; a temporary that found no name goes instead.
    if (source != ToFsPath(path)) RemoveOwnFile(kept == path ? source : ToFsPath(path));
  }
  Kept.push_back(kept);
  NoteRunWrote(kept);
  return kept;
}

bool RemoveRunWorkFile(const std::string& path) {
  // Only a work file of this run is ever removed.
  if (!IsRunWorkFile(path.substr(path.rfind('/') + 1))) return true;
  // One that is gone is not asked for again.
  if (path == Gone) return true;
  // A missing one is no failure (asked once: the remove itself tells).
  const bool removed = RemoveOwnFile(path);
  if (removed) Gone = path;
  return removed;
}

void RemoveRunWorkFiles() {
  for (const std::string& path : Made)
    if (std::find(Kept.begin(), Kept.end(), path) == Kept.end()) RemoveRunWorkFile(path);
  Made.clear();
  Kept.clear();
}

#include "foundation/ProgramFolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

namespace {

std::string g_programDir;

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string EnvCp1251(const char* name) {
  std::string v;
  if (const char* raw = std::getenv(name); raw && *raw) Utf8ToCp1251(raw, v);
  return v;
}

std::string ExecutableDir() {
  std::string dir;
  if (QCoreApplication::instance()) {
    dir = FromQt(QCoreApplication::applicationDirPath());
  } else {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) FromFsPath(exe.parent_path(), dir);
  }
  return dir;
}

bool Writable(const std::string& dir) { return !dir.empty() && ::access(ToFsPath(dir).c_str(), W_OK | X_OK) == 0; }

// An executable file: the program itself and any other program beside it stay where they are.
bool IsProgram(const fs::path& p) {
  std::error_code ec;
  const auto perms = fs::status(p, ec).permissions();
  return !ec && (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none;
}

// The build lists the data files it puts beside the executable in this file, one path a line
// relative to that folder. A folder beside the executable may be a program folder itself (the
// build's, when the program could write there): only the listed files are data, never its
// settings, protocols, work files or lock.
const char* const kDataList = "KorvixData.lst";

bool SafeRelative(const fs::path& rel) {
  if (rel.empty() || rel.is_absolute()) return false;
  for (const fs::path& part : rel)
    if (part == "..") return false;
  return true;
}

// Each file is copied under a temporary name and renamed: a copy cut short (a full disk) never
// stands in the folder as a data file that the next start would take as the user's own.
void CopyListed(const fs::path& from, const fs::path& to, const std::string& list) {
  std::error_code ec;
  for (const std::string& line : SplitLines(list)) {
    const fs::path rel(line);
    if (!SafeRelative(rel)) continue;
    const fs::path target = to / rel;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::create_directories(target.parent_path(), ec);
    CopyFileSafely(from / rel, target, ec);
  }
}

// The program folder may lie inside the folder it is filled from (KORVIX_HOME under the
// executable's folder): it is never walked, or it would be copied into itself without end.
void CopyMissing(const fs::path& from, const fs::path& to, const fs::path& programFolder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path target = to / e.path().filename();
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      std::error_code same;
      if (fs::equivalent(e.path(), programFolder, same)) continue;
      fs::create_directories(target, ec);
      CopyMissing(e.path(), target, programFolder);
    } else if (e.is_regular_file(ec) && !IsProgram(e.path()) && !fs::exists(target, ec)) {
      CopyFileSafely(e.path(), target, ec);
    }
  }
}

}  // namespace

TProgramFolderChoice ChooseProgramFolder(const std::string& korvixHome, const std::string& exeDir, bool exeDirWritable,
                                         const std::string& xdgDataHome, const std::string& home) {
  if (!korvixHome.empty()) return {WithSlash(korvixHome), false};
  if (!exeDir.empty() && exeDirWritable) return {WithSlash(exeDir), false};
  // The base of the user's data files: relative values of XDG_DATA_HOME are not valid.
  std::string data = xdgDataHome;
  if (data.empty() || data[0] != '/') data = WithSlash(home.empty() ? std::string("/") : home) + ".local/share";
  return {WithSlash(data) + "korvix/", true};
}

bool FillProgramFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  const fs::path target = ToFsPath(to);
  fs::create_directories(target, ec);
  if (!fs::is_directory(target, ec)) return false;
  if (from.empty() || !fs::is_directory(ToFsPath(from), ec) || fs::equivalent(ToFsPath(from), target, ec)) return true;
  std::string list;
  if (ReadWholeFile(WithSlash(from) + kDataList, list))
    CopyListed(ToFsPath(from), target, list);
  else
    CopyMissing(ToFsPath(from), target, target);
  return true;
}

std::string ProgramFolderProblem(const std::string& dir) {
  if (::access(ToFsPath(dir).c_str(), W_OK | X_OK) == 0) return {};
  std::string text;
  Utf8ToCp1251(std::strerror(errno), text);
  return text;
}

std::string ProgramDir() {
  if (!g_programDir.empty()) return g_programDir;
  const std::string exeDir = ExecutableDir();
  std::string home;
  FromFsPath(QDir::homePath().toStdString(), home);
  const TProgramFolderChoice c =
      ChooseProgramFolder(EnvCp1251("KORVIX_HOME"), exeDir, Writable(exeDir), EnvCp1251("XDG_DATA_HOME"), home);
  // The per-user folder is made; it and a folder named by KORVIX_HOME are filled at every start,
  // so data files that came with a newer program reach them too. A KORVIX_HOME that is not there
  // is not made: the start says so. A failure shows when the lock cannot be made there.
  std::error_code ec;
  if (c.PerUser || fs::is_directory(ToFsPath(c.Dir), ec)) FillProgramFolder(exeDir, c.Dir);
  g_programDir = c.Dir.empty() ? std::string("./") : c.Dir;
  return g_programDir;
}

std::string ProgramFile(const std::string& name) { return ProgramDir() + name; }

void ResetProgramDirForTests() { g_programDir.clear(); }

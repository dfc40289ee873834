#include "pageblock/RunFileNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

namespace {

// A file the run made, and the input it was made for.
struct TRunFile {
  TRunFileKind kind = TRunFileKind::Original;
  std::string of;
};

// The files of this run and of the paused runs it continues, by their normal paths; the tag of
// the run they belong to.
std::map<std::string, TRunFile> RunFiles;
std::string RunFilesTag;
// Lines were added under the file's protocol line.
bool Told = false;
const TKeptStartState kKeptForTests(RunFiles, RunFilesTag, Told);

std::string NormalPath(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// Drops the files of another run.
void ForOwnRun() {
  if (EDR && RunFilesTag != EDR->WorkTag) {
    RunFiles.clear();
    RunFilesTag = EDR->WorkTag;
  }
}

bool OwnRun() { return EDR && !RunFilesTag.empty() && RunFilesTag == EDR->WorkTag; }

// Whether two regular files hold the same bytes (a second name of one file does).
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(ToFsPath(a), ToFsPath(b), ec)) return true;
  const auto size = fs::file_size(ToFsPath(a), ec);
  if (ec || size != fs::file_size(ToFsPath(b), ec) || ec) return false;
  std::ifstream x(ToFsPath(a), std::ios::binary), y(ToFsPath(b), std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 16), q(1 << 16);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> MadeOfKind(TRunFileKind kind) {
  std::vector<std::pair<std::string, std::string>> made;
  if (!OwnRun()) return made;
  for (const auto& [path, f] : RunFiles)
    if (f.kind == kind) made.emplace_back(path, f.of);
  return made;
}

// path is the run's file of kind for file from now on.
void Keep(TRunFileKind kind, const std::string& path, const std::string& file) {
  RunWorkFileName();  // the run's tag, which names its files, is fixed from here on
  ForOwnRun();
  RunFiles[NormalPath(path)] = {kind, NormalPath(file)};
  NoteRunWrote(path);
}

// The files of the paused run, which its record of a continue holds already.
void TakeUp(TRunFileKind kind, const std::vector<std::pair<std::string, std::string>>& files) {
  if (!EDR) return;
  for (const auto& [path, of] : files) Keep(kind, path, of);
}

}  // namespace

TRunFileNames BackupNames(const std::string& first, const std::string& second) {
  return [first, second](int n) {
    return n == 0 ? first : n == 1 ? second : second + "-" + std::to_string(n);
  };
}

TRunFileNames ResultNames(const std::string& target) {
  const size_t slash = target.rfind('/') + 1;
  size_t dot = target.rfind('.');
  // A name that begins with its only dot has no extension.
  if (dot == std::string::npos || dot <= slash) dot = target.size();
  return [target, dot](int n) {
    return n == 0 ? target : target.substr(0, dot) + "-" + std::to_string(n + 1) + target.substr(dot);
  };
}

std::string FreeRunFileName(TRunFileKind kind, const std::string& file, const TRunFileNames& names, TNameTaken taken) {
  const std::string input = NormalPath(file);
  const auto free = [&](const std::string& name) {
    const std::string path = NormalPath(name);
    // An original is never kept in the input itself ("x.bak" would be its own backup). A second
    // name of it (a hard link) is another name: it keeps the original when the result takes the
    // input's place.
    if (kind == TRunFileKind::Original && path == input) return false;
    if (OwnRun()) {
      const auto own = RunFiles.find(path);
      if (own != RunFiles.end()) {
        if (own->second.kind != kind || own->second.of != input) return false;
        // The run's own result for the file is made again; an original it keeps stays.
        if (kind == TRunFileKind::Result) return true;
      } else if (RunWrote(path)) {
        return false;
      }
    }
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(ToFsPath(name), ec);
    if (!fs::exists(there)) return true;
    switch (taken) {
      case TNameTaken::Stays: return false;
      case TNameTaken::SameStands: return fs::is_regular_file(there) && SameBytes(name, file);
      case TNameTaken::Replaced: return true;
    }
    return false;
  };
  int n = 0;
  while (!free(names(n))) ++n;
  return names(n);
}

void NoteRunFile(TRunFileKind kind, const std::string& path, const std::string& file, const std::string& wanted) {
  if (!EDR) return;
  Keep(kind, path, file);
  RecordRunFileMade(kind, path, file);
  if (!wanted.empty() && wanted != path) TellRunFileName(kind, wanted, path);
}

std::string RunFileNameLine(TRunFileKind kind, const std::string& wanted, const std::string& path) {
  return ProtocolText("~~Имя ") + wanted + ProtocolText(" занято: ") +
         ProtocolText(kind == TRunFileKind::Result ? "результат записан в " : "исходный файл сохранен в ") + path;
}

void TellRunFileName(TRunFileKind kind, const std::string& wanted, const std::string& path) {
  TellUnderFileLine(RunFileNameLine(kind, wanted, path));
}

void TellUnderFileLine(const std::string& line) {
  if (!EDR) return;
  if (!EDR->FileProtocolLines) EDR->FileProtocolLines = std::make_unique<TStringList>();
  EDR->FileProtocolLines->Add(line);
  Told = true;
}

bool TakeRunFileNamesTold() { return std::exchange(Told, false); }

std::vector<std::pair<std::string, std::string>> RunBackupsMade() { return MadeOfKind(TRunFileKind::Original); }

void TakeUpRunBackups(const std::vector<std::pair<std::string, std::string>>& backups) {
  TakeUp(TRunFileKind::Original, backups);
}

std::vector<std::pair<std::string, std::string>> RunResultsMade() { return MadeOfKind(TRunFileKind::Result); }

void TakeUpRunResults(const std::vector<std::pair<std::string, std::string>>& results) {
  TakeUp(TRunFileKind::Result, results);
}

bool RunKeepsOriginal(const std::string& file) {
  if (!OwnRun()) return false;
  const std::string input = NormalPath(file);
  return std::any_of(RunFiles.begin(), RunFiles.end(), [&](const auto& f) {
    return f.second.kind == TRunFileKind::Original && f.second.of == input;
  });
}

void NoteRunBackup(const std::string& backup, const std::string& file) {
  NoteRunFile(TRunFileKind::Original, backup, file);
}

void ForgetRunBackup(const std::string& backup) {
  if (OwnRun()) RunFiles.erase(NormalPath(backup));
}

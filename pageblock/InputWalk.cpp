#include "pageblock/InputWalk.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FindMask.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/LineIO.h"
#include "pageblock/RunAnswers.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

std::unique_ptr<TStringList> FinishedDirList;
std::unique_ptr<TUnrepresentableNames> HeldUnrepresentableNames;
bool WalkCountsLines = true;

namespace {

const char* const kCrLf = "\r\n";

TEditRec& Rec() { return *EDR; }

std::string Top() {
  const TStringList& l = *Rec().LDir;
  return l.Empty() ? std::string() : l[l.Count() - 1];
}

void PopEditDir() {
  TEditRec& e = Rec();
  if (!e.LDir->Empty()) e.LDir->Delete(e.LDir->Count() - 1);
  if (!e.DirMarks.empty()) e.DirMarks.pop_back();
}

void SetTopMark(const std::uint8_t* mark) {
  TEditRec& e = Rec();
  if (!e.DirMarks.empty()) e.DirMarks.back() = mark;
  if (!e.LDir->Empty()) e.LDir->SetObject(e.LDir->Count() - 1, mark);
}

std::string CurrentMask() {
  const TStringList& m = *Rec().MaskList;
  return m.Empty() ? std::string() : m[m.Count() - 1];
}

void DropLastMask() {
  TStringList& m = *Rec().MaskList;
  if (!m.Empty()) m.Delete(m.Count() - 1);
}

constexpr size_t DefaultKeptListingLimit = 4u << 20;
size_t KeptListingLimit = DefaultKeptListingLimit;
const TKeptStartState kKeptForTests(WalkCountsLines, KeptListingLimit);
const TStartStateRestore kClearedForTests([] {
  FinishedDirList.reset();
  HeldUnrepresentableNames.reset();
});

void DropKeptListings(TEditRec& e) {
  e.KeptListings.clear();
  e.KeptListingBytes = 0;
}

// A counting walk's listing kept for the run's walk, while the kept names stay within the bound.
void KeepListing(TEditRec& e, const std::string& dir, const TFindState& search) {
  size_t bytes = sizeof(TFindState) + dir.size();
  for (const std::string& name : search.Names) bytes += sizeof(std::string) + name.size() + sizeof(fs::file_type);
  e.KeptListingBytes += bytes;
  if (e.KeptListingBytes > KeptListingLimit) {
    DropKeptListings(e);
    e.KeepingListings = false;
    return;
  }
  TFindState& kept = e.KeptListings[dir];
  kept.Names = search.Names;
  kept.Kinds = search.Kinds;
}

// The file a continuation walks to (EDR->AwaitedFile) stands in the listing of its folder at the
// place the folder's order gives it, and so do the folders on its way, when they have gone: the
// walk then passes where the file was as the paused run passed it. dirGone: the folder itself
// could not be listed.
bool AddAwaitedEntry(const std::string& dir, TFindState& search, bool dirGone) {
  const std::string& awaited = Rec().AwaitedFile;
  if (awaited.size() <= dir.size() || awaited.compare(0, dir.size(), dir) != 0) return false;
  const std::string rest = awaited.substr(dir.size());
  const size_t slash = rest.find('/');
  const std::string name = rest.substr(0, slash);
  if (name.empty()) return false;
  if (dirGone) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(ToFsPath(DelBackslash(dir)), ec))) return false;
  }
  // The listing's order: the names as the file system holds them, byte by byte.
  const std::string key = ToFsPath(name).native();
  std::vector<std::string>& names = search.Names;
  size_t at = 0;
  while (at < names.size() && ToFsPath(names[at]).native() < key) ++at;
  if (at < names.size() && names[at] == name) return true;
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
  search.Kinds.insert(search.Kinds.begin() + static_cast<std::ptrdiff_t>(at),
                      slash == std::string::npos ? fs::file_type::regular : fs::file_type::directory);
  return true;
}

// The names of a folder, sorted; names Windows-1251 cannot hold are reported (when report is
// set) and left out. False with the system's I/O code when the folder cannot be listed. A
// listing kept since the count is taken as it is.
bool ListNames(const std::string& dir, TFindState& search, bool report, int& code) {
  TEditRec& e = Rec();
  if (const auto kept = e.KeptListings.find(dir); kept != e.KeptListings.end()) {
    search.Names = kept->second.Names;
    search.Kinds = kept->second.Kinds;
    search.Kept = true;
    return true;
  }
  search.Kept = false;
  std::vector<std::string>& names = search.Names;
  names.clear();
  search.Kinds.clear();
  std::vector<fs::path> entries;
  std::vector<fs::file_type> kinds;
  std::error_code ec;
  if (!ListFolder(ToFsPath(DelBackslash(dir)), entries, kinds, ec)) {
    if (!e.AwaitedFile.empty() && AddAwaitedEntry(dir, search, true)) return true;
    code = IoResultCode(ec.value(), dir);
    return false;
  }
  std::vector<std::string> unrepresentable;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string name;
    if (FromFsPath(entries[i].filename(), name)) {
      names.push_back(name);
      search.Kinds.push_back(kinds[i]);
    } else if (report) {
      unrepresentable.push_back(UnrepresentableShownName(entries[i], kinds[i]));
    }
  }
  if (HeldUnrepresentableNames)
    HeldUnrepresentableNames->Add(dir, unrepresentable);
  else
    ReportUnrepresentableNames(dir, unrepresentable);
  if (e.KeepingListings) KeepListing(e, dir, search);
  if (!e.AwaitedFile.empty()) AddAwaitedEntry(dir, search, false);
  return true;
}

// The next name of the search, and its kind as the listing told it (none: not told).
bool Fetch(TFindState& s, std::string& name, fs::file_type& kind) {
  if (s.Next >= s.Names.size()) return false;
  kind = s.Next < s.Kinds.size() ? s.Kinds[s.Next] : fs::file_type::none;
  name = s.Name = s.Names[s.Next++];
  return true;
}

// A folder of its own (never a link to one). The listing's kind answers where it tells one.
bool IsRealDir(const std::string& path, fs::file_type kind) {
  if (kind != fs::file_type::none) return kind == fs::file_type::directory;
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(ToFsPath(path), ec));
}

// A file the walk may hand over: a regular file, also through a link (a link is followed).
bool IsInputFile(const std::string& path, fs::file_type kind = fs::file_type::none) {
  if (kind != fs::file_type::none && kind != fs::file_type::symlink) return kind == fs::file_type::regular;
  std::error_code ec;
  return fs::is_regular_file(fs::status(ToFsPath(path), ec));
}

// The file flags of the current input file; false when the file is not there (any more).
bool CountCurrentFile(const std::string& path) {
  TEditRec& e = Rec();
  // The file's identity is checked when the run starts it.
  e.InputImageChecked = false;
  if (!WalkCountsLines) return true;
  bool irregular = false, noEnd = false;
  std::int64_t lines = 0;
  try {
    // A small file is read once here; its later readers take it from memory.
    lines = RunInputImage.Load(path, RunInputImageLimit) ? CountTextLines(RunInputImage.Bytes(), irregular, noEnd)
                                                         : CountFileLines(path, irregular, noEnd);
  } catch (const FileIoError&) {
    // A file that is there but cannot be read is handed over all the same, without its lines:
    // the run that opens it reports the failure and stops, a list of names takes it as it is.
    irregular = noEnd = false;
  }
  e.FileLineCount = lines < 0 ? 0 : static_cast<int>(lines);
  e.BinaryFile = irregular;
  e.NoFinalLineEnd = noEnd;
  return lines >= 0;
}

bool EndWalk() {
  TEditRec& e = Rec();
  if (!e.KeepingListings) DropKeptListings(e);
  CloseEditSearches();
  e.LDir->Clear();
  e.DirMarks.clear();
  return true;
}

// A mask with a folder part ("/.../name") applies only in that folder.
bool MaskFits(const std::string& dir, const std::string& name, const std::string& mask) {
  const size_t slash = mask.rfind('/');
  if (slash == std::string::npos) return MatchesFindMask(name, mask);
  if (AddBackslash(mask.substr(0, slash)) != AddBackslash(dir)) return false;
  return MatchesFindMask(name, mask.substr(slash + 1));
}

bool NextListItem() {
  TEditRec& e = Rec();
  if (!e.InputList) e.InputList = std::make_unique<TStringList>();
  for (;;) {
    if (e.ListIndex >= e.InputList->Count()) {
      DropLastMask();
      if (e.MaskList->Empty()) return EndWalk();
      e.ListIndex = 0;
      if (e.InputList->Empty()) continue;
    }
    const std::string item = (*e.InputList)[e.ListIndex];
    // The file a continuation walks to is handed over after the question, gone or not, so the
    // continuation knows where the run goes on.
    const bool awaited = !e.AwaitedFile.empty() && item == e.AwaitedFile;
    if (!IsInputFile(item)) {
      const std::string q = TranslateStr("Входной файл из списка не существует") + kCrLf + item + "," + kCrLf +
                            "Продолжить процесс редактирования по списку?";
      const UiAnswer a = AskRunQuestion(q, UiAnswer::Yes);
      if (a != UiAnswer::Yes) {
        ShowMsg(TranslateStr("Процесс редактирования остановлен"), 1);
        // A continuation that awaited this file is told it stopped here, not that it missed it.
        if (awaited) e.AwaitedFile.clear();
        return EndWalk();
      }
      if (!awaited) {
        ++e.ListIndex;
        continue;
      }
    }
    const size_t slash = item.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : item.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
    CountCurrentFile(item);
    e.FileHeadingWritten = false;
    if (!dir.empty() && dir != e.ListLastDir) {
      e.DirHeadingWritten = false;
      e.ListLastDir = dir;
    }
    ++e.ListIndex;
    if (MaskFits(dir, name, CurrentMask())) {
      e.CurrentFileName = name;
      e.FileSearch.Name = name;
      e.LDir->Clear();
      e.DirMarks.clear();
      PushEditDir(e.BaseDir + dir);
      return false;
    }
  }
}

}  // namespace

void KeepWalkListings(bool on) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  if (on) DropKeptListings(e);
  e.KeepingListings = on;
}

void SetKeptListingLimit(size_t bytes) { KeptListingLimit = bytes ? bytes : DefaultKeptListingLimit; }

void PushEditDir(const std::string& dir) {
  TEditRec& e = Rec();
  e.LDir->Add(AddBackslash(dir), FalseCell);
  e.DirMarks.push_back(FalseCell);
}

void PrepareEditWalk(const std::string& masks) {
  TEditRec& e = Rec();
  if (!e.LDir) e.LDir = std::make_unique<TStringList>();
  if (!e.MaskList) e.MaskList = std::make_unique<TStringList>();
  e.LDir->Clear();
  e.DirMarks.clear();
  CloseEditSearches();
  PushEditDir(e.BaseDir);
  e.TemplateText = masks;
  e.MaskList->Clear();
  size_t from = 0;
  for (;;) {
    const size_t semi = masks.find(';', from);
    std::string piece = Trim(masks.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (piece.empty() || piece == "*.*") piece = "?*.?*";
    if (e.MaskList->Empty()) e.MaskList->Add(piece);
    else e.MaskList->Insert(0, piece);
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  e.MaskText = e.MaskList->Text();
}

void CloseEditSearches() {
  if (!EDR) return;
  TEditRec& e = *EDR;
  e.DirSearch = TFindState{};
  e.FileSearch.Names.clear();
  e.FileSearch.Next = 0;
  e.SavedDirSearches.clear();
  e.DirSearchOpen = e.FileSearchOpen = false;
}

bool NextEditDir() {
  TEditRec& e = Rec();
  std::string name;
  fs::file_type kind = fs::file_type::none;
  bool have;
  if (e.DirSearchOpen) {
    have = Fetch(e.DirSearch, name, kind);
  } else {
    e.DirSearchOpen = true;
    e.DirFilesTaken = false;
    int code = 0;
    const std::string top = Top();
    e.DirSearch = TFindState{"*", {}, 0, {}, {}};
    if (!ListNames(top, e.DirSearch, true, code)) {
      ShowMsg(TranslateStr("Каталог не доступен") + kCrLf + top + " (IO=" + std::to_string(code) + ")", 2);
      return true;
    }
    have = Fetch(e.DirSearch, name, kind);
  }
  for (;;) {
    while (have) {
      const std::string top = Top();
      const std::string path = top + name;
      if (IsRealDir(path, kind)) {
        if (!e.IncludeSubdirs) return false;
        // Depth first: the subfolder is walked before the rest of this listing.
        e.SavedDirSearches.push_back(e.DirSearch);
        PushEditDir(path + "/");
        e.FileSearchOpen = false;
        e.DirSearchOpen = true;
        e.DirFilesTaken = false;
        int code = 0;
        e.DirSearch = TFindState{"*", {}, 0, {}, {}};
        if (!ListNames(Top(), e.DirSearch, true, code)) {
          ShowMsg(TranslateStr("Каталог не доступен") + kCrLf + Top() + " (IO=" + std::to_string(code) + ")", 2);
          return true;
        }
        have = Fetch(e.DirSearch, name, kind);
        continue;
      }
      if (e.DirFilesTaken) {
        have = Fetch(e.DirSearch, name, kind);
        continue;
      }
      // The first entry that is not a folder: the files of this level are taken now.
      e.FileSearchOpen = false;
      e.DirHeadingWritten = false;
      e.DirFilesTaken = true;
      SetTopMark(TrueCell);
      return false;
    }
    // The listing is exhausted: back to the parent level.
    if (FinishedDirList) FinishedDirList->Add(Top());
    PopEditDir();
    if (e.LDir->Empty()) return false;
    if (!e.SavedDirSearches.empty()) {
      e.DirSearch = std::move(e.SavedDirSearches.back());
      e.SavedDirSearches.pop_back();
    }
    // The byte of the level's marker: 1 once its files were taken.
    e.DirFilesTaken = !e.DirMarks.empty() && e.DirMarks.back() && *e.DirMarks.back() != 0;
    have = Fetch(e.DirSearch, name, kind);
  }
}

bool NextEditFile() {
  TEditRec& e = Rec();
  const std::string top = Top();
  if (!e.FileSearchOpen) {
    e.FileSearchOpen = true;
    int code = 0;
    e.FileSearch = TFindState{CurrentMask(), {}, 0, {}, {}};
    if (!ListNames(top, e.FileSearch, false, code)) {
      ShowMsg(TranslateStr("Каталог не доступен") + kCrLf + top + "( IO=" + std::to_string(code) + ")", 2);
      return true;
    }
  }
  std::string name;
  fs::file_type kind = fs::file_type::none;
  while (Fetch(e.FileSearch, name, kind)) {
    if (IsRunWorkFile(name) || RunWrote(top + name)) continue;
    // The temporaries of an earlier run that was killed are never input; they are cleaned up.
    if (long pid = 0; IsProgramTempName(name, pid)) {
      RemoveLeftoverTempFile(ToFsPath(top + name));
      continue;
    }
    if (!MaskFits(top, name, e.FileSearch.Pattern)) continue;
    if (!IsInputFile(top + name, kind)) continue;
    e.MaskExhausted = false;
    e.CurrentFileName = name;
    return false;
  }
  e.MaskExhausted = true;
  e.FileSearchOpen = false;
  return false;
}

bool NextListFile() {
  if (!EDR) return true;
  TEditRec& e = *EDR;
  if (!e.LDir) e.LDir = std::make_unique<TStringList>();
  if (!e.MaskList) e.MaskList = std::make_unique<TStringList>();
  if (e.ByFileList) return NextListItem();
  bool filesStep = e.DirSearchOpen;
  for (;;) {
    if (!filesStep) {
      if (NextEditDir()) return EndWalk();
      if (e.LDir->Empty()) {
        // The tree is done for the current mask: the next one walks it again.
        DropLastMask();
        if (e.MaskList->Empty()) return EndWalk();
        e.DirSearchOpen = e.FileSearchOpen = false;
        PushEditDir(e.BaseDir);
        continue;
      }
    }
    filesStep = false;
    if (NextEditFile()) return EndWalk();
    if (!e.MaskExhausted) {
      // A file of a listing kept since the count that is gone since is passed over, as a walk
      // listing the folder now would not see it.
      if (!CountCurrentFile(Top() + e.CurrentFileName) && e.FileSearch.Kept) {
        filesStep = true;
        continue;
      }
      return false;
    }
    if (e.IncludeSubdirs) continue;
    if (e.MaskList->Count() >= 2) {
      DropLastMask();
      e.DirSearchOpen = e.FileSearchOpen = false;
      continue;
    }
    e.MaskList->Clear();
    PopEditDir();
    return EndWalk();
  }
}

void RecountCurrentFile(const std::string& path) { CountCurrentFile(path); }

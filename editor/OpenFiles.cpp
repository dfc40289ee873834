/*
 * Keeps the list of file windows and hands the text, undo history and view fields of a file back
 * and forth between the one editing record and the state stored with a window. Text and history
 * are moved, so they have one owner at a time, and the outgoing file must be saved before another
 * is restored over it. A comparison parks the current file in ParkedFile and hides the visible
 * windows until it is unparked. The recent file list is kept at a fixed number of slots and
 * exchanged with Korvix.ini.
 */
#include "editor/OpenFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

// Holds pointers, so a reference from AddFileWindow stays valid when the list grows. Entries are
// hidden rather than erased when parked, which keeps their indexes valid.
std::vector<std::unique_ptr<TFileWin>> FileWinList;
std::unique_ptr<TFileWin> ParkedFile;
// Indexes into FileWinList of the windows ParkCurrentFile hid, so that UnparkCurrentFile shows
// those and leaves closed ones closed.
std::vector<int> HiddenFileButtons;
std::vector<std::string> RecentFileList(RecentFileSlots);
std::function<void(TStrucRec&)> ComparisonDataRelease;
std::vector<std::string> FilesWrittenAside;
const TKeptStartState kKeptForTests(ComparisonDataRelease, FilesWrittenAside);

// Gives one spelling per file, with dots and links resolved as far as the path exists, so that
// names can be compared as plain strings. When resolving or converting fails the path comes back
// unchanged.
std::string CanonicalFilePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(ToFsPath(path), ec), ec);
  std::string out;
  if (ec || !FromFsPath(p, out)) return path;
  return out;
}

// An empty name asks for the visible window whose button is down. A given name is matched exactly
// and also finds hidden windows, so a caller that needs an open one must check Visible. Gives -1
// when nothing matches.
int FindFileWindow(const std::string& name) {
  for (size_t i = 0; i < FileWinList.size(); ++i) {
    const TFileWin& w = *FileWinList[i];
    if (name.empty() ? (w.Visible && w.Down) : w.State.FileName == name) return static_cast<int>(i);
  }
  return -1;
}

// Only the name is cleared and the entry stays, so indexes do not move. Without this,
// FindFileWindow, which takes the first match, could return a closed window ahead of the one at
// keep.
void ForgetClosedWindowsOf(const std::string& name, int keep) {
  for (size_t i = 0; i < FileWinList.size(); ++i)
    if (static_cast<int>(i) != keep && !FileWinList[i]->Visible && FileWinList[i]->State.FileName == name)
      FileWinList[i]->State.FileName.clear();
}

int CountOpenFileTabs() {
  int n = 0;
  for (const auto& w : FileWinList) n += w->Visible ? 1 : 0;
  return n;
}

TFileWin& AddFileWindow(const std::string& name) {
  auto w = std::make_unique<TFileWin>();
  // Tags are the index plus 1; 0 is left for the parked file.
  w->Tag = static_cast<int>(FileWinList.size()) + 1;
  w->State.FileName = name;
  w->State.HistoryIndex = -1;
  FileWinList.push_back(std::move(w));
  return *FileWinList.back();
}

namespace {

// The path shortened to the caption's length. Folders give way first (ShortenPath); a file name
// that still does not fit loses characters from its middle, so its beginning and its extension
// stay readable: "/.../spell_...med.txt", never "/.../spell_renamed.tx".
std::string ShortCaptionPath(const std::string& path) {
  const size_t limit = static_cast<size_t>(FileButtonCaptionMax);
  const std::string shortened = ShortenPath(path, FileButtonCaptionMax);
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The shortened path is good enough only if it still ends with the whole file name; otherwise
  // the name itself is cut below.
  if (shortened.size() >= name.size() && shortened.compare(shortened.size() - name.size(), name.size(), name) == 0)
    return shortened;
  // The head shows what was dropped: nothing for a bare name, "/" for a file in the root, and dots
  // for folders, with a leading slash if the path was absolute.
  const std::string head = slash == std::string::npos ? "" : slash == 0 ? "/" : path[0] == '/' ? "/.../" : ".../";
  static const std::string dots = "...";
  // The comparison comes before the subtraction because these sizes are unsigned and would wrap
  // around.
  const size_t room = limit > head.size() + dots.size() ? limit - head.size() - dots.size() : 0;
  // An odd character goes to the end part, which holds the extension. With a limit of 20, "/.../"
  // and the dots leave 12, so "spell_renamed.txt" becomes "/.../spell_...ed.txt".
  const size_t back = (room + 1) / 2, lead = room - back;
  return head + name.substr(0, lead) + dots + name.substr(name.size() - back);
}

}  // namespace

void FileButtonCaption(const std::string& path, std::string& caption, std::string& hint) {
  if (static_cast<int>(path.size()) <= FileButtonCaptionMax) {
    caption = path;
    hint.clear();
  } else {
    caption = ShortCaptionPath(path);
    hint = path + "|";
  }
}

// ---- Recent files ----

void AddRecentFile(const std::string& name) {
  RecentFileList.resize(RecentFileSlots);
  // One entry leaves before one enters, so the count holds. With three slots A, B, C, adding C
  // gives C, A, B, and adding D gives D, A, B.
  auto it = std::find(RecentFileList.begin(), RecentFileList.end(), name);
  if (it != RecentFileList.end()) RecentFileList.erase(it);
  else RecentFileList.pop_back();
  RecentFileList.insert(RecentFileList.begin(), name);
  RecentFileList.resize(RecentFileSlots);
}

// Stops at the first empty slot, relying on filled slots coming first. The result holds just the
// existing files, while the list itself is padded back to its full number of slots.
std::vector<std::string> PruneRecentFiles() {
  RecentFileList.resize(RecentFileSlots);
  std::vector<std::string> kept;
  for (const std::string& f : RecentFileList) {
    if (f.empty()) break;
    if (FileExists(f)) kept.push_back(f);
  }
  RecentFileList = kept;
  RecentFileList.resize(RecentFileSlots);
  return kept;
}

// Keys count from 1 while slots count from 0. Gaps are closed without changing the order: A,
// empty, B becomes A, B, empty.
void LoadRecentFiles() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  RecentFileList.assign(RecentFileSlots, std::string());
  for (int i = 0; i < RecentFileSlots; ++i)
    RecentFileList[static_cast<size_t>(i)] = ini.ReadString("ShowFile2", "Opf" + std::to_string(i + 1), "");
  // Filled slots come first.
  std::stable_partition(RecentFileList.begin(), RecentFileList.end(), [](const std::string& s) { return !s.empty(); });
}

// Empty slots are written too, so that entries from a longer earlier list do not survive in the
// file.
bool SaveRecentFiles() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  RecentFileList.resize(RecentFileSlots);
  for (int i = 0; i < RecentFileSlots; ++i)
    ini.WriteString("ShowFile2", "Opf" + std::to_string(i + 1), RecentFileList[static_cast<size_t>(i)]);
  return ini.UpdateFile();
}

// ---- The state of a file ----

void ClearEditorFileState(TStrucRec& rec) {
  // Assigning a fresh chain also gives a defined empty value to one whose content was just moved
  // away. The file name, caret and selection are not touched here; callers deal with them.
  rec.Pieces = TPieceChain();
  rec.BriefLines.clear();
  rec.HexRowBytes.clear();
  rec.History.clear();
  rec.PendingEdits.clear();
  rec.HistoryIndex = -1;
  rec.CleanIndex = -1;
}

namespace {

// The fields that a file's state and the record share, beside the text and its history, copied
// from one to the other. Both types name them alike, so one walk serves both directions.
template <class From, class To>
void CopyFileFields(const From& from, To& to) {
  // A field added to both types must be added here as well, or its value is lost when files are
  // switched. The file name and the selection's kind are handled by the callers.
  to.CodePage = from.CodePage;
  to.ViewMode = from.ViewMode;
  to.HistoryIndex = from.HistoryIndex;
  to.CleanIndex = from.CleanIndex;
  to.IsBinary = from.IsBinary;
  to.PieceCapacity = from.PieceCapacity;
  to.FirstPiece = from.FirstPiece;
  to.LastPiece = from.LastPiece;
  to.FreePiece = from.FreePiece;
  to.PieceCount = from.PieceCount;
  to.MinLineSize = from.MinLineSize;
  to.MaxLineSize = from.MaxLineSize;
  to.StartOffset = from.StartOffset;
  to.ViewShiftX = from.ViewShiftX;
  to.CaretX = from.CaretX;
  to.CaretY = from.CaretY;
  to.Modified = from.Modified;
  to.HasStyles = from.HasStyles;
  to.SpecViewOpened = from.SpecViewOpened;
  to.InsertMode = from.InsertMode;
  to.SelFirstLine = from.SelFirstLine;
  to.SelLastLine = from.SelLastLine;
  to.SelFirstCol = from.SelFirstCol;
  to.SelLastCol = from.SelLastCol;
  to.SelFirstRow = from.SelFirstRow;
  to.SelLastRow = from.SelLastRow;
  to.TopLine = from.TopLine;
  to.LineCount = from.LineCount;
  to.TopRow = from.TopRow;
  to.RowCount = from.RowCount;
  to.HexTopOffset = from.HexTopOffset;
  to.CharCount = from.CharCount;
  to.TopLinePiece = from.TopLinePiece;
  to.TopRowPiece = from.TopRowPiece;
  to.TopRowColumn = from.TopRowColumn;
  to.TopRowPieceColumn = from.TopRowPieceColumn;
  to.HexOffsetExtra = from.HexOffsetExtra;
  to.MinLineSizeOpt = from.MinLineSizeOpt;
  to.MaxLineSizeOpt = from.MaxLineSizeOpt;
  to.StartOffsetOpt = from.StartOffsetOpt;
  to.JustifyWidth = from.JustifyWidth;
  to.JustifyIndent = from.JustifyIndent;
}

// The shared fields with the text and its history, moved: no list is ever owned by two.
template <class From, class To>
void MoveFileFields(From& from, To& to) {
  CopyFileFields(from, to);
  to.Pieces = std::move(from.Pieces);
  to.History = std::move(from.History);
  // A moved-from list may hold anything, so it is emptied explicitly.
  from.History.clear();
}

std::vector<std::string> ListItems(const TStringList* list) {
  std::vector<std::string> out;
  if (list)
    for (int i = 0; i < list->Count(); ++i) out.push_back((*list)[i]);
  return out;
}

}  // namespace

// The order matters: MoveFileText ends by clearing the record, which sets HistoryIndex and
// CleanIndex to -1, so the fields must be stored first.
void SaveFileState(TStrucRec& rec, Tldfile& state) {
  StoreFileState(rec, state);
  MoveFileText(rec, state);
}

void MoveFileText(TStrucRec& rec, Tldfile& state) {
  state.Pieces = std::move(rec.Pieces);
  state.History = std::move(rec.History);
  // The record keeps no part of the file it gave away.
  ClearEditorFileState(rec);
}

// Stores the fields without the text or its history, and leaves the record unchanged. Until
// MoveFileText follows, state.Pieces and state.History are still whatever they were.
void StoreFileState(const TStrucRec& rec, Tldfile& state) {
  CopyFileFields(rec, state);
  state.OpenRequest = -1;
  // The kind of a selection matters only while there is one.
  state.SelKind = rec.SelFirstLine != 0 ? rec.SelKind : 0;
  state.SelBlockStarted = rec.SelFirstLine != 0 && rec.SelBlockStarted;
  // Reset first, so that without EDR Present stays false and a later restore does not bring back
  // lists from an earlier save.
  state.Run = TFileRunPart{};
  if (EDR) {
    state.Run.Present = true;
    state.Run.Dirs = ListItems(EDR->LDir.get());
    state.Run.FileNames = EDR->FileSearch.Names;
    state.Run.CurrentFileName = EDR->CurrentFileName;
    state.Run.SearchName = EDR->FileSearch.Name;
    state.Run.InputLine = EDR->InputLine;
    state.Run.OutputLine = EDR->OutputLine;
    state.Run.SavedInputLine = EDR->SavedInputLine;
    state.Run.CharTotal = EDR->FileSize;
  }
}

// Clears the record first, so a file still in it must have been saved before. With filesOpen false
// the record stays empty and only the EDR part is restored.
void RestoreFileState(TStrucRec& rec, Tldfile& state, bool filesOpen) {
  ClearEditorFileState(rec);
  if (filesOpen) {
    MoveFileFields(state, rec);
    rec.FileName = state.FileName;
    rec.SelKind = state.SelKind;
    rec.SelBlockStarted = state.SelBlockStarted;
    rec.OpenRequest = -1;
    // The history has moved to the record, so the state's index must no longer point into it.
    state.HistoryIndex = -1;
  }
  if (EDR && state.Run.Present) {
    // An existing list is refilled, but a missing one is not created.
    if (EDR->LDir) {
      EDR->LDir->Clear();
      for (const std::string& d : state.Run.Dirs) EDR->LDir->Add(d);
    }
    EDR->FileSearch.Names = state.Run.FileNames;
    EDR->CurrentFileName = state.Run.CurrentFileName;
    EDR->FileSearch.Name = state.Run.SearchName;
    EDR->InputLine = state.Run.InputLine;
    EDR->OutputLine = state.Run.OutputLine;
    EDR->SavedInputLine = state.Run.SavedInputLine;
    EDR->FileSize = state.Run.CharTotal;
  }
}

void ParkCurrentFile(TStrucRec& rec) {
  // A second call would save the already emptied record over the parked text.
  if (ParkedFile) return;
  ParkedFile = std::make_unique<TFileWin>();
  ParkedFile->Tag = 0;
  // Saving neither stores nor clears the file name, so it can still be read from the record
  // afterwards.
  SaveFileState(rec, ParkedFile->State);
  ParkedFile->State.FileName = rec.FileName;
  // The parked state keeps the undo history: a comparison reads its files into chains of its
  // own and leaves the text as it was, so the edits made before it can still be taken back.
  HiddenFileButtons.clear();
  for (size_t i = 0; i < FileWinList.size(); ++i)
    if (FileWinList[i]->Visible) {
      FileWinList[i]->Visible = false;
      HiddenFileButtons.push_back(static_cast<int>(i));
    }
}

void UnparkCurrentFile(TStrucRec& rec) {
  // The windows come back before the count is taken: they were only hidden for the comparison.
  for (int i : HiddenFileButtons)
    if (i >= 0 && i < static_cast<int>(FileWinList.size())) FileWinList[static_cast<size_t>(i)]->Visible = true;
  HiddenFileButtons.clear();
  // With no window left to return to, the parked text is dropped and the record is left empty and
  // nameless.
  if (CountOpenFileTabs() == 0) {
    ClearEditorFileState(rec);
    rec.FileName.clear();
    ParkedFile.reset();
    return;
  }
  if (!ParkedFile) return;
  RestoreFileState(rec, ParkedFile->State, true);
  ParkedFile.reset();
}

// Remembers a file only if a window has it, and only once. The canonical form is needed because
// both lookups compare names exactly.
void NoteFileWrittenAside(const std::string& path) {
  const std::string name = CanonicalFilePath(path);
  if (FindFileWindow(name) < 0 || std::find(FilesWrittenAside.begin(), FilesWrittenAside.end(), name) != FilesWrittenAside.end())
    return;
  FilesWrittenAside.push_back(name);
}

// Reports a noted file once: the note is removed as it is read, so a second call gives false until
// the file is noted again. The name must already be canonical.
bool TakeFileWrittenAside(const std::string& canonicalName) {
  const auto at = std::find(FilesWrittenAside.begin(), FilesWrittenAside.end(), canonicalName);
  if (at == FilesWrittenAside.end()) return false;
  FilesWrittenAside.erase(at);
  return true;
}

void FreeComparisonData(TStrucRec& rec) {
  // Calling an empty std::function throws, so the hook is tested first.
  if (ComparisonDataRelease) ComparisonDataRelease(rec);
  rec.BriefLines.clear();
}

void AddFileToEditRec(const TStrucRec& rec) {
  if (!EDR) return;
  // The marks, folders and names each gain one entry per call, so the same index goes on meaning
  // the same file in all three.
  EDR->DirMarks.push_back(FalseCell);
  if (!EDR->LDir) EDR->LDir = std::make_unique<TStringList>();
  EDR->LDir->Add(AddBackslash(ParentDir(rec.FileName)), FalseCell);
  const size_t slash = rec.FileName.rfind('/');
  const std::string name = slash == std::string::npos ? rec.FileName : rec.FileName.substr(slash + 1);
  EDR->CurrentFileName = name;
  EDR->FileSearch.Name = name;
  EDR->FileSearch.Names.push_back(name);
  EDR->FileSize = rec.CharCount;
}

// ---- Work files ----

std::vector<std::string> EditorWorkFiles(bool blockEditorMenu) {
  std::vector<std::string> files;
  // The special set's text, the typed fragment and the reference page go too, as they did when
  // they shared the exchange and export files' names.
  for (const char* name : {kSystemRunWorkFile, kEditorLeftoverFiles[0], kContextExchangeFile, kFormatShowCopy,
                           kSpecSetWorkFile, kTypedFragmentFile, kEditorLeftoverFiles[1], kEditorLeftoverFiles[2],
                           kHtmlShowFile, kRtfShowFile, kBlockFuncPageFile})
    if (FileExists(ProgramFile(name))) files.push_back(ProgramFile(name));
  if (blockEditorMenu) {
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir()), ec)) {
      std::string name;
      if (!entry.is_regular_file(ec) || !FromFsPath(entry.path().filename(), name)) continue;
      // The match ignores case, so "A.TMP" counts, but a file named just ".tmp" does not.
      if (name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == ".tmp") files.push_back(ProgramFile(name));
    }
  }
  return files;
}

// Empties the recent list in memory without writing it, so SaveRecentFiles must come before this;
// afterwards it would store blank slots.
void ReleaseOpenFiles() {
  FileWinList.clear();
  ParkedFile.reset();
  HiddenFileButtons.clear();
  FilesWrittenAside.clear();
  RecentFileList.assign(RecentFileSlots, std::string());
}

#pragma once
// The editor's open files: one TFileWin per file window (its button's place in the window bar
// and the saved state Tldfile of a file that is not the active one), the recent-files list, the
// parked file of a comparison or a preview, and the moves of a file's state between the record
// StrucRec and its window. Only the active file lives in the record; switching moves the state
// out of the record into the leaving file's Tldfile and the arriving file's state back in, so
// no list is ever owned by two.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/StrucRec.h"

// What the window shows of a file beside the record: the enabled states of "Назад", "Вперед"
// and "Снять стиль шрифта фрагмента", the suggestion list, the checked view (0 TEX, 1 WTX,
// 2 HEX) and code page (0 WIN, 1 KOI, 2 DOS), and the jump-marker list joined by line breaks.
struct TFileViewChecks {
  bool BackEnabled = false;
  bool ForwardEnabled = false;
  bool StyleOffEnabled = false;
  bool SuggestionsVisible = false;
  int View = 0;
  int Code = 0;
  std::string Marks;
};

// The part of an editor-driven run's record that belongs to the file it stands on.
struct TFileRunPart {
  bool Present = false;
  std::vector<std::string> Dirs;
  std::vector<std::string> FileNames;
  std::string CurrentFileName;
  std::string SearchName;
  std::string InputLine, OutputLine, SavedInputLine;
  std::int64_t CharTotal = 0;
};

// The saved editing state of one open file.
struct Tldfile {
  std::string CodePage = "WIN";
  std::string FileName;  // the window's identity: the file's canonical path
  int ViewMode = 0;
  int OpenRequest = -1;
  TPieceChain Pieces;
  std::vector<Trestore> History;
  int HistoryIndex = -1;
  int CleanIndex = -1;
  bool IsBinary = false;
  int PieceCapacity = 0;
  TPiece FirstPiece = NoPiece, LastPiece = NoPiece, FreePiece = NoPiece;
  std::int64_t PieceCount = 0;
  int MinLineSize = 0, MaxLineSize = DefaultMaxLineSize;
  TPos StartOffset = 0;
  int ViewShiftX = 0, CaretX = -1, CaretY = -1;
  bool Modified = false, HasStyles = false, SpecViewOpened = false, InsertMode = false;
  int SelKind = 0;
  bool SelBlockStarted = false;
  std::int64_t SelFirstLine = 0, SelLastLine = 0;
  TPos SelFirstCol = 0, SelLastCol = 0;
  std::int64_t SelFirstRow = -1, SelLastRow = -1;
  std::int64_t TopLine = 1, LineCount = 0, TopRow = 1, RowCount = 0;
  TPos HexTopOffset = 0;
  std::int64_t CharCount = 0;
  TPiece TopLinePiece = NoPiece, TopRowPiece = NoPiece;
  TPos TopRowColumn = 1, TopRowPieceColumn = 1;
  int HexOffsetExtra = 0;
  int MinLineSizeOpt = 0, MaxLineSizeOpt = DefaultMaxLineSize;
  TPos StartOffsetOpt = 0;
  int JustifyWidth = 0, JustifyIndent = 0;
  TFileViewChecks Checks;
  TFileRunPart Run;
};

// One file window: its button (named "sbt" + Tag, visible = open, down = active) and its state.
struct TFileWin {
  int Tag = 0;
  bool Visible = true;
  bool Down = true;
  // Shown without the editing commands (the directory manager's file view, the viewer's
  // hand-over): the commands are off while this file is the active one.
  bool ViewOnly = false;
  Tldfile State;
  std::string ButtonName() const { return "sbt" + std::to_string(Tag); }
};

// The file windows in order of creation; a closed window stays with its button hidden.
extern std::vector<std::unique_ptr<TFileWin>> FileWinList;
// The file parked while a comparison or a preview holds the record (null when none), and the
// windows whose buttons it hid.
extern std::unique_ptr<TFileWin> ParkedFile;
extern std::vector<int> HiddenFileButtons;
// The eight recent files, most recent first; an empty string is a free slot after the used ones.
extern std::vector<std::string> RecentFileList;
constexpr int RecentFileSlots = 8;

// The path a file window is known by: absolute, "." and ".." and symlinks resolved (as far as
// the path exists), so that one file reached two ways is one window and two names that differ
// only in letter case are two.
std::string CanonicalFilePath(const std::string& path);

// The index of the window of that name (exact comparison); with an empty name, the first window
// whose button is down. Hidden windows count. -1 when none.
int FindFileWindow(const std::string& name);
// Windows whose button is visible.
int CountOpenFileTabs();
// A closed window of that name is forgotten (its name cleared): the window keep bears the name
// from now on.
void ForgetClosedWindowsOf(const std::string& name, int keep);
// Adds a window for the name, its button down, Tag = windows before it + 1; returns it.
TFileWin& AddFileWindow(const std::string& name);

// ---- The window bar ----

constexpr int FileButtonWidth = 96;
constexpr int FileButtonStep = 98;
constexpr int FileButtonHeight = 19;
constexpr int FileButtonCaptionMax = 21;
// The left edge of the k-th visible button (from 0).
inline int FileButtonLeft(int k) { return k * FileButtonStep + 2; }
// The width of the panel of the buttons.
inline int FileButtonPanelWidth(int panel2Width, int visible) { return std::max(panel2Width, FileButtonStep * visible); }
// A button's caption (the path, shortened when it is longer than 21 characters: its folders
// first, then the middle of the file name, so the name's end and extension show) and
// its hint (the path + "|" when shortened, else empty).
void FileButtonCaption(const std::string& path, std::string& caption, std::string& hint);

// ---- Recent files ----

// Puts the name in front: an entry equal to it is taken out, else a full list loses its last.
void AddRecentFile(const std::string& name);
// Drops the entries whose file does not exist (free slots move to the end) and returns the
// existing ones in order.
std::vector<std::string> PruneRecentFiles();
// [ShowFile2] Opf1 .. Opf8 of "Korvix.ini".
void LoadRecentFiles();
bool SaveRecentFiles();

// ---- The state of a file ----

// Drops the per-file data of the record: pieces, wrapped rows, HEX bytes, history.
void ClearEditorFileState(TStrucRec& rec);
// Moves the active file's state out of the record into state (the file name is not touched).
void SaveFileState(TStrucRec& rec, Tldfile& state);
// Stores the active file's state in state while the record keeps the text and its history (the
// file stays active: a save may still read it). The text fields of state are left as they are.
void StoreFileState(const TStrucRec& rec, Tldfile& state);
// Moves the text and its history out of the record into state (the second half of SaveFileState).
void MoveFileText(TStrucRec& rec, Tldfile& state);
// Clears the record's file state and, when filesOpen, moves the saved state back in (its file
// name included); OpenRequest becomes -1. The run-record part goes back when a run exists.
void RestoreFileState(TStrucRec& rec, Tldfile& state, bool filesOpen);

// Parks the active file for a comparison or a preview: its state, its undo history with it,
// goes into ParkedFile, and every visible window is hidden, its index kept in
// HiddenFileButtons. Nothing when a file is parked already. The window shows the buttons as the
// list says.
void ParkCurrentFile(TStrucRec& rec);
// Gives the parked file back with its undo history; with no open file left only the file name
// is emptied. The hidden windows become visible again.
void UnparkCurrentFile(TStrucRec& rec);
// Files that another part of the program (a comparison's save) wrote while the editor held them
// in a window that was not in view. When such a window is the active one again, the window
// brings it in line with the file (TFormShowFile2::MeetFileWrittenAside): its text and the file
// are never left apart without a word.
extern std::vector<std::string> FilesWrittenAside;
// Notes a file just written, when an editor window holds it (its canonical path).
void NoteFileWrittenAside(const std::string& path);
// Takes the name out of the notes; true when it was there.
bool TakeFileWrittenAside(const std::string& canonicalName);
// The comparison's data of the record, released by the comparison that made it (set by it).
extern std::function<void(TStrucRec&)> ComparisonDataRelease;
void FreeComparisonData(TStrucRec& rec);
// Registers the active file with an editor-driven run when one exists.
void AddFileToEditRec(const TStrucRec& rec);

// ---- Work files ----

// The work files of the program folder that the editor deletes when it is released ("*.tmp" of
// the folder too while the block-editor menu shows).
std::vector<std::string> EditorWorkFiles(bool blockEditorMenu);
// Forgets every window, the parked file and the recent list (the editor is released).
void ReleaseOpenFiles();

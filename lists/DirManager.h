#pragma once
// The directory manager without its widgets: the state of its two panes (directory, mask, the
// files of the list, the pane's own selection, the name case, the status panel), the click rules
// that turn plain, Shift and Ctrl clicks into a selection, and the settings of [DirFileOper].
//
// The selection of a pane is its selection list (item indexes as decimal texts, in the order the
// items were selected) with its byte total; the window's list only shows it, and operations use
// nothing else. Files are addressed by their names as stored on disk; the name case only changes
// what the list and the tree show.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/StringList.h"
#include "lists/DirListing.h"

constexpr int DirLeft = 0;
constexpr int DirRight = 1;

// The side whose files or directory the archiver works on (0 left, 1 right), and whether it
// works on the selected files (0) or on the whole directory (1). Set by the manager, read by the
// archiver window together with the side's selection.
extern int ArchRightSide;
extern int ArchDirectoryMode;

// The name as the list and the tree show it in the standard name case: lower case with a
// capital first letter.
std::string StandardNameCase(const std::string& name);

struct TDirPane {
  std::string Dir;                  // the tree's directory, ending with "/"
  std::string ListMask = "*.*";     // the mask the file list was read with
  std::string MaskText = "*.*";     // what the mask edit shows
  std::string StoredMask = "*.*";   // the mask of the settings, put back when the drive changes
  std::vector<TDirEntry> Files;     // the items of the file list, in list order
  TStringList Selection;            // item indexes as decimal texts, in selection order
  std::vector<char> Marked;         // per item: in Selection
  std::int64_t SelectedBytes = 0;   // sizes of the selected files
  int NameCase = 1;                 // 0 standard, 1 as stored on disk (the default)
  bool MaskEditActive = false;      // the mask edit was clicked last: Del edits it
  bool SelectedOnly = false;        // select commands keep only files already selected
  int Step = 0;                     // click step of the list: 0 first click, 1 next, 2 rename, 3 Shift/Ctrl
  int TreeClicks = 0;               // click count of the tree (0 or 1)
  std::string Panel;                // the side's status panel
  // The files the last read of the list left out (no Windows-1251 form), as a message names
  // them (NameForMessage).
  std::vector<std::string> LeftOut;

  int Count() const { return static_cast<int>(Files.size()); }
  bool IsSelected(int item) const { return item >= 0 && item < static_cast<int>(Marked.size()) && Marked[item]; }
  // The name the list shows for an item.
  std::string ShownName(int item) const;
  std::string PathOf(int item) const { return Dir + Files[static_cast<size_t>(item)].Name; }
  // The item indexes of the selection, in selection order.
  std::vector<int> SelectedItems() const;
  // The first item whose name as stored is name, -1 when none.
  int IndexOfName(const std::string& name) const;
};

// What a click asks of the window besides the new selection.
enum class DirClick { None, StartRename };

class TDirManager {
 public:
  TDirPane Pane[2];
  int LastItemIndex = -1;  // the last clicked or created item
  int LastTopIndex = 1;    // the list's top item at that time
  int LastNodeIndex = -1;  // the last clicked or worked-on tree node
  bool CtrlClick = false;  // Ctrl held at the last left press; the directory copy (1) / move (0) switch
  bool ShiftClick = false;
  bool PressedOnSelected = false;    // the last press on a file list hit a selected item
  std::vector<int> DragSelection;    // the side's selection at that press
  std::string HoverControl;          // the tree or list the mouse entered or clicked last

  // Called whenever a status panel gets a new text (the window shows it at once).
  std::function<void(int side)> PanelChanged;
  // The left-out names already told to the user (the folder's path + the name, "/" after a
  // subfolder's): each is told once while a pane shows its folder, not at every read.
  std::set<std::string> ToldLeftOut;

  // ---- Panes ----
  // Starts both panes afresh: selections, the drag copy and the last indexes cleared.
  void Reset();
  // The pane goes to dir: the list is read with the mask edit's mask (when it holds one) or
  // the list's mask, the selection and the panel are cleared. False when dir cannot be read
  // (nothing changes then).
  bool SetDirectory(int side, const std::string& dir);
  // The list read again with mask (the list's own mask when empty); the selection is cleared,
  // the item indexes may have moved.
  bool ReadList(int side, const std::string& mask = {});
  // Enter in the mask edit: the trimmed text becomes the list's mask.
  void ApplyMaskText(int side, const std::string& text);
  void SetPanel(int side, const std::string& text);
  // The message naming the entries a read of folder left out (names as ReadDirFiles and
  // ReadSubDirs give them; subfolders true for the tree's) that were not told yet, and marks
  // them told; empty when there is nothing new to tell.
  std::string UntoldLeftOut(const std::string& folder, const std::vector<std::string>& names, bool subfolders);

  // ---- Clicks on a file list ----
  // A mouse press: only a left press records Ctrl and Shift.
  void ReadClickModifiers(bool leftButton, bool ctrl, bool shift);
  // A press on item (-1: none): remembers the selection for a drag and whether item is selected.
  void PressItem(int side, int item);
  // A click on item with the modifiers of the press; topIndex is the list's top item.
  DirClick ClickItem(int side, int item, int topIndex);
  // The selection rules of one click and the side's status text.
  void ShowFileListInfo(int side, int item);
  // A double click opened item: it leaves the selection and the click cycle starts again.
  void DoubleClicked(int side, int item);

  // ---- Selection ----
  // The selection list emptied and its total zeroed (ClearLeftSelection / ClearRightSelection).
  void ClearSelection(int side);
  // "Снять всё выделение": the selection cleared, the mask edit "*.*", the panel empty.
  void ClearAll(int side);
  void ClearBothSelections();
  // Adds item to the selection with size (the caller's choice of where the size comes from).
  void AddToSelection(int side, int item, std::int64_t size);
  void RemoveFromSelection(int side, int item, std::int64_t size);
  // The panel after a change of the selection: empty, the one-file text or the totals text.
  void ShowSelectionInfo(int side);
  // The byte total + " байт в " + the count + " файлах".
  std::string TotalsText(int side) const;
  // The text of a one-file selection: the name (16 characters and "... " at most), ": ", the
  // total, " байт" and the modification time; "Файл не существует" for a missing file.
  std::string OneFileText(int side, int item) const;

  // ---- Name case ----
  void SetNameCase(int side, int mode);
};

// The one manager of the program (the window's state; the archiver reads its selections).
extern TDirManager DirManager;
// The full paths of the side's selected files, in selection order.
std::vector<std::string> DirSelectedPaths(int side);

// ---- Settings of [DirFileOper] ----
struct TDirFileOperSettings {
  std::string Dir[2];         // LDir, RDir: a folder that exists (else the home folder)
  std::string MaskTxt[2];     // LMaskTxt, RMaskTxt
  int RegInd[2] = {1, 1};     // LRegInd, RRegInd (names as on disk)
};
TDirFileOperSettings LoadDirFileOperSettings();
// Writes LDir, RDir, LRegInd and RRegInd; false when the settings file cannot be written.
bool SaveDirFileOperSettings(const std::string& leftDir, const std::string& rightDir, int leftCase, int rightCase);
// The folder a pane starts at for a stored directory: itself when it exists, else the home
// folder (the root when even that is missing). Ends with "/".
std::string DirStartFolder(const std::string& stored);

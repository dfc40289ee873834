/*
 * Keeps the state of the two panes: the files each shows, its masks, its selection and its status
 * text. A selection is held in three records that change together: Selection (indexes as text, in
 * the order picked), Marked (a flag for each file) and SelectedBytes. Since the indexes point into
 * Files, reading a list clears the selection. For a click, ReadClickModifiers and PressItem note
 * the keys and the old selection, then ClickItem steps the pane's click cycle and ShowFileListInfo
 * rebuilds the selection and the status text. The settings functions keep the directories and name
 * cases in the ini file.
 */
#include "lists/DirManager.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "foundation/CodeTables.h"
#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/NameForMessage.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

// The side, DirLeft or DirRight, that the latest file operation or archive request works from.
int ArchRightSide = 0;
int ArchDirectoryMode = 0;
TDirManager DirManager;

namespace {

const char* const kSection = "DirFileOper";

// The size as it is now, which can differ from the one in the list; a file that is gone counts as
// 0.
std::int64_t SizeOnDisk(const std::string& path) {
  TDirEntry e;
  return ReadFileEntry(path, e) ? e.Size : 0;
}

}  // namespace

// "README.TXT" becomes "Readme.txt". Names are held one byte to a letter, so s[0] is a whole
// letter in Cyrillic names too.
std::string StandardNameCase(const std::string& name) {
  std::string s = LowerCaseRu(name);
  if (!s.empty()) s[0] = UpperCharRu(s[0]);
  return s;
}

// ---- TDirPane ----

std::string TDirPane::ShownName(int item) const {
  // For display only: with NameCase 0 the text can differ from the name on disk, so paths must be
  // built from Files. The item must be a valid index.
  const std::string& name = Files[static_cast<size_t>(item)].Name;
  return NameCase == 0 ? StandardNameCase(name) : name;
}

std::vector<int> TDirPane::SelectedItems() const {
  std::vector<int> v;
  v.reserve(static_cast<size_t>(Selection.Count()));
  // The order of picking is kept; ShowFileListInfo takes the last one as the start of a Shift
  // range.
  for (int i = 0; i < Selection.Count(); ++i) v.push_back(std::stoi(Selection[i]));
  return v;
}

int TDirPane::IndexOfName(const std::string& name) const {
  // The comparison is exact, letter case included; -1 means the list does not hold the name.
  for (int i = 0; i < Count(); ++i)
    if (Files[static_cast<size_t>(i)].Name == name) return i;
  return -1;
}

// ---- Panes ----

void TDirManager::Reset() {
  // Directories, masks and file lists are kept; only selections, click state and messages are
  // dropped.
  for (TDirPane& p : Pane) {
    ClearSelection(static_cast<int>(&p - Pane));
    p.Step = 0;
    p.TreeClicks = 0;
    p.MaskEditActive = false;
    p.Panel.clear();
  }
  DragSelection.clear();
  ToldLeftOut.clear();
  LastItemIndex = -1;
  LastTopIndex = 1;
  LastNodeIndex = -1;
  CtrlClick = ShiftClick = PressedOnSelected = false;
}

bool TDirManager::SetDirectory(int side, const std::string& dir) {
  TDirPane& p = Pane[side];
  const std::string typed = Trim(p.MaskText);
  // Text without "*" or "?" is not taken as a mask, because ClickItem puts the clicked file's name
  // there. With "a.txt" in the text and "*.cpp" in force, the new directory is read with "*.cpp".
  const std::string mask = typed.find_first_of("*?") != std::string::npos ? typed : p.ListMask;
  std::vector<TDirEntry> files;
  int err = 0;
  const std::string folder = AddBackslash(dir.empty() ? std::string("/") : dir);
  std::vector<std::string> leftOut;
  // Read into local variables first, so a directory that cannot be read leaves the pane as it was.
  if (!ReadDirFiles(folder, mask, files, err, &leftOut)) return false;
  // Leaving a folder that the other pane does not show ends its visit: its left-out names are
  // told again when it is visited again.
  const std::string left = p.Dir;
  if (!left.empty() && left != folder && Pane[1 - side].Dir != left)
    std::erase_if(ToldLeftOut, [&left](const std::string& path) {
      // Takes only entries directly in the left folder. With "/a/", both "/a/x" (no further slash)
      // and "/a/b/" (slash at the very end) match, while "/a/b/x" is kept.
      return path.size() > left.size() && path.compare(0, left.size(), left) == 0 &&
             path.find('/', left.size()) >= path.size() - 1;
    });
  p.LeftOut = std::move(leftOut);
  p.Dir = folder;
  p.ListMask = mask;
  p.MaskText = mask;
  p.Files = std::move(files);
  // Must follow the new Files, because the marks are sized by that list.
  ClearSelection(side);
  p.Step = 0;
  SetPanel(side, "");
  return true;
}

bool TDirManager::ReadList(int side, const std::string& mask) {
  TDirPane& p = Pane[side];
  std::vector<TDirEntry> files;
  int err = 0;
  const std::string m = mask.empty() ? p.ListMask : mask;
  // Unlike SetDirectory, a failed read still replaces the list, leaving the pane empty under the
  // new mask. An empty mask argument means the one in force.
  const bool ok = ReadDirFiles(p.Dir, m, files, err, &p.LeftOut);
  p.ListMask = m;
  p.Files = std::move(files);
  ClearSelection(side);
  return ok;
}

void TDirManager::ApplyMaskText(int side, const std::string& text) {
  TDirPane& p = Pane[side];
  p.MaskText = Trim(text);
  // Blank text reads every file with "*.*", yet the mask text itself stays blank.
  ReadList(side, p.MaskText.empty() ? std::string("*.*") : p.MaskText);
  p.Step = 0;
}

void TDirManager::SetPanel(int side, const std::string& text) {
  // Stored before the call, so the listener finds the new text in the pane.
  Pane[side].Panel = text;
  if (PanelChanged) PanelChanged(side);
}

std::string TDirManager::UntoldLeftOut(const std::string& folder, const std::vector<std::string>& names,
                                       bool subfolders) {
  std::vector<std::string> untold;
  for (const std::string& name : names) {
    std::string path = AddBackslash(folder) + name;
    if (subfolders) path += "/";
    // The insertion succeeds only for a path not yet in the set, so each is told once until
    // SetDirectory takes it out again.
    if (ToldLeftOut.insert(path).second) untold.push_back(path);
  }
  if (untold.empty()) return {};
  return NameListText(TranslateStr("Не показаны (имя не представимо в кодировке Windows-1251):"), untold,
                      TranslateStr("Всего не показано:"));
}

// ---- Clicks ----

void TDirManager::ReadClickModifiers(bool leftButton, bool ctrl, bool shift) {
  // The keys count only with the left button. They are kept until the next call and steer both
  // ClickItem and ShowFileListInfo.
  CtrlClick = leftButton && ctrl;
  ShiftClick = leftButton && shift;
}

void TDirManager::PressItem(int side, int item) {
  // Taken before the click changes the selection, so a drag that starts here can still carry
  // several files.
  DragSelection = Pane[side].SelectedItems();
  PressedOnSelected = Pane[side].IsSelected(item);
}

// The cycle of plain clicks on one item: the first selects it alone, the next takes the
// selection away again, and a further one with nothing selected renames it in place. A click
// on another item, or a Shift or Ctrl click in between, starts the cycle anew.
DirClick TDirManager::ClickItem(int side, int item, int topIndex) {
  TDirPane& p = Pane[side];
  if (item < 0 || item >= p.Count()) return DirClick::None;
  p.MaskEditActive = false;
  if (ShiftClick || CtrlClick) {
    // Step 3 marks a click with Shift or Ctrl; the next plain click sees it and starts the cycle
    // from 0.
    p.Step = 3;
    ShowFileListInfo(side, item);
    LastItemIndex = item;
    LastTopIndex = topIndex;
    return DirClick::None;
  }
  if (item != LastItemIndex || p.Step == 3) p.Step = 0;
  // Three plain clicks on item 4 go: Step 0 to 1 with the item selected, 1 to 2 with it taken out,
  // then 2 with nothing selected starts the rename. If something was selected in between, the
  // click counts as a first one.
  if (p.Step == 2) {
    p.Step = 0;
    if (p.Selection.Empty()) return DirClick::StartRename;
  }
  if (p.Step == 0) {
    p.Step = 1;
    ShowFileListInfo(side, item);
    LastItemIndex = item;
    LastTopIndex = topIndex;
    // The selection can be empty here, since a first click on the only selected file takes it out.
    p.MaskText = p.Selection.Empty() ? std::string("*.*") : p.Files[static_cast<size_t>(item)].Name;
    return DirClick::None;
  }
  p.Step = 2;
  ShowFileListInfo(side, item);
  p.MaskText = "*.*";
  return DirClick::None;
}

void TDirManager::ShowFileListInfo(int side, int item) {
  TDirPane& p = Pane[side];
  const std::vector<int> before = p.SelectedItems();
  const bool wasIn = p.IsSelected(item);
  std::vector<int> wanted;
  auto want = [&wanted](int i) {
    // Shift with Ctrl can want an item twice, from the range and from the old selection; it is
    // entered once.
    if (std::find(wanted.begin(), wanted.end(), i) == wanted.end()) wanted.push_back(i);
  };
  if (ShiftClick) {
    // The range starts at the item picked last, or at the clicked one when nothing is selected:
    // from 5 a click on 2 gives 2, 3, 4 and 5.
    const int anchor = before.empty() ? item : before.back();
    for (int i = std::min(anchor, item); i <= std::max(anchor, item); ++i) want(i);
  }
  if (CtrlClick) {
    // Ctrl keeps the others and turns the clicked item over. With Shift as well, the item is
    // already in through the range.
    for (int i : before)
      if (i != item) want(i);
    if (!ShiftClick && !wasIn) want(item);
  }
  // A plain click leaves this item alone, even out of a larger selection; if it was the only one,
  // nothing stays selected.
  if (!ShiftClick && !CtrlClick && !(wasIn && before.size() == 1)) want(item);

  // Built anew instead of adjusted, so SelectedBytes is summed from the sizes now on disk.
  ClearSelection(side);
  for (int i : wanted)
    if (i >= 0 && i < p.Count()) AddToSelection(side, i, SizeOnDisk(p.PathOf(i)));
  ShowSelectionInfo(side);
}

void TDirManager::DoubleClicked(int side, int item) {
  TDirPane& p = Pane[side];
  if (p.IsSelected(item)) {
    RemoveFromSelection(side, item, SizeOnDisk(p.PathOf(item)));
    ShowSelectionInfo(side);
  }
  // The next click then selects the item instead of going on towards a rename.
  p.Step = 0;
}

// ---- Selection ----

void TDirManager::ClearSelection(int side) {
  TDirPane& p = Pane[side];
  p.Selection.Clear();
  p.Marked.assign(p.Files.size(), 0);
  p.SelectedBytes = 0;
}

void TDirManager::ClearAll(int side) {
  ClearSelection(side);
  // Only the text is reset; ListMask and the files listed stay as they are.
  Pane[side].MaskText = "*.*";
  SetPanel(side, "");
}

void TDirManager::ClearBothSelections() {
  ClearAll(DirLeft);
  ClearAll(DirRight);
}

void TDirManager::AddToSelection(int side, int item, std::int64_t size) {
  TDirPane& p = Pane[side];
  if (p.Marked.size() != p.Files.size()) p.Marked.resize(p.Files.size(), 0);
  // A second call for the same item changes nothing, so its size is not added twice. The item must
  // be a valid index, as it is not checked here.
  if (p.Marked[static_cast<size_t>(item)]) return;
  p.Marked[static_cast<size_t>(item)] = 1;
  p.Selection.Add(std::to_string(item));
  p.SelectedBytes += size;
}

void TDirManager::RemoveFromSelection(int side, int item, std::int64_t size) {
  TDirPane& p = Pane[side];
  if (!p.IsSelected(item)) return;
  p.Marked[static_cast<size_t>(item)] = 0;
  const int at = p.Selection.IndexOf(std::to_string(item));
  if (at >= 0) p.Selection.Delete(at);
  p.SelectedBytes -= size;
}

void TDirManager::ShowSelectionInfo(int side) {
  const TDirPane& p = Pane[side];
  if (p.Selection.Empty()) {
    SetPanel(side, "");
    return;
  }
  if (p.Selection.Count() > 1) {
    SetPanel(side, TotalsText(side));
    return;
  }
  SetPanel(side, OneFileText(side, std::stoi(p.Selection[0])));
  const int other = 1 - side;
  // The other pane's text is kept only if it has a colon, as the text for one file does; a totals
  // text has none and is cleared.
  if (Pane[other].Panel.find(':') == std::string::npos) SetPanel(other, "");
}

std::string TDirManager::TotalsText(int side) const {
  const TDirPane& p = Pane[side];
  return std::to_string(p.SelectedBytes) + TranslateStr(" байт в ") + std::to_string(p.Selection.Count()) +
         TranslateStr(" файлах");
}

std::string TDirManager::OneFileText(int side, int item) const {
  const TDirPane& p = Pane[side];
  TDirEntry e;
  // The file is looked up on disk again, so one deleted since the list was read is reported here.
  if (item < 0 || item >= p.Count() || !ReadFileEntry(p.PathOf(item), e) || e.Stamp == 0)
    return TranslateStr("Файл не существует");
  std::string name = p.Files[static_cast<size_t>(item)].Name;
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  if (name.size() > 16) name = name.substr(0, 16) + "... ";
  KORVIX_STRING_ALARMS_ON
  struct tm t {};
  const std::time_t mtime = e.MTime;
  localtime_r(&mtime, &t);
  char date[64];
  // 5 March 2024, 9:07 gives "  05.03.2024   09:07"; tm counts months from 0 and years from 1900.
  std::snprintf(date, sizeof date, "  %2.2d.%2.2d.%4.d   %2.2d:%2.2d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min);
  // SelectedBytes is this file's size only while it alone is selected, which ShowSelectionInfo
  // makes sure of before it calls.
  return name + ": " + std::to_string(p.SelectedBytes) + TranslateStr(" байт") + date;
}

// ---- Name case ----

void TDirManager::SetNameCase(int side, int mode) { Pane[side].NameCase = mode == 1 ? 1 : 0; }

// Works on the shared DirManager and gives the paths in the order the files were picked.
std::vector<std::string> DirSelectedPaths(int side) {
  const TDirPane& p = DirManager.Pane[side];
  std::vector<std::string> paths;
  for (int i : p.SelectedItems())
    if (i >= 0 && i < p.Count()) paths.push_back(p.PathOf(i));
  return paths;
}

// ---- Settings ----

std::string DirStartFolder(const std::string& stored) {
  if (!stored.empty() && DirExists(stored)) return AddBackslash(stored);
  std::string home;
  // A home path that cannot be converted to the program's encoding is passed over, and the root is
  // the last resort.
  if (FromFsPath(QDir::homePath().toStdString(), home) && DirExists(home)) return AddBackslash(home);
  return "/";
}

TDirFileOperSettings LoadDirFileOperSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TDirFileOperSettings s;
  const char sides[2] = {'L', 'R'};
  for (int i = 0; i < 2; ++i) {
    const TDirPaneOptions o = LoadDirPaneOptions(ini, sides[i], 0);
    const bool stored = ini.ValueExists(kSection, std::string(1, sides[i]) + "Dir");
    // The directory read counts only if the file really has the key "LDir" or "RDir"; otherwise
    // the empty text leads to the home directory.
    s.Dir[i] = DirStartFolder(stored ? o.Dir : std::string());
    s.MaskTxt[i] = o.MaskTxt;
    s.RegInd[i] = o.RegInd == 1 ? 1 : 0;
  }
  return s;
}

bool SaveDirFileOperSettings(const std::string& leftDir, const std::string& rightDir, int leftCase, int rightCase) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kSection, "LDir", leftDir);
  ini.WriteString(kSection, "RDir", rightDir);
  ini.WriteInteger(kSection, "LRegInd", leftCase);
  ini.WriteInteger(kSection, "RRegInd", rightCase);
  // The result tells whether the file was written. The mask texts read by LoadDirFileOperSettings
  // are not saved here.
  return ini.UpdateFile();
}

#pragma once
// The general options of [Options], [AutoEditOptions] and [DirFileOper] in "Korvix.ini": the
// reader that copies them into the shared values, and the records the settings window fills
// from its controls and hands back to be written. No widget is read here.
#include <functional>
#include <string>
#include <vector>

#include "foundation/FileUtils.h"

class TIniFile;

// Copies the general options of "Korvix.ini" into the shared values (HistorySize, ProtLineWidth,
// ResultListMax, GridStepX/Y, ProtocolMode, NoSessionSave, AskSaveFile, AskSaveProtocol,
// ShowInputLine, AutoReplaceOn, FirstCapitalOn) through the items' Apply, then lets the file
// editor refresh its caption.
void ReadGeneralOptions();

// Called at the end of ReadGeneralOptions. Set by the file editor (it refreshes its caption and
// view); unset, nothing is told.
extern std::function<void()> GeneralOptionsChanged;

// The general options as one record: the keys of the general page of the settings window and
// the keys the reader takes besides, with their defaults when read.
struct TGeneralOptionsRec {
  bool OptProt0 = true;       // overwrite the work protocol at the start of a run
  bool OptProt1 = false;      // append to the work protocol
  bool InstalSession = true;  // save the windows' settings when a run or window ends
  bool InstalConfig = false;  // start with the stored configuration
  std::string ParamConfig;    // the stored configuration word
  int CBSize = 8;             // entries of every drop-down history
  bool FileSave = false;      // ask before closing a modified file
  bool ProtSave = false;      // ask whether to keep a modified work protocol
  int mszProt = 128;          // characters of a protocol line at most
  bool InpStrShow = false;    // show the current input line in the status bar during a run
  int LangIntrfInd = 0;       // 0 Russian, 1 English
  std::string LangIntrf = "RU";
  int BaseLineX = 1;  // base-line grid of the file editor
  int BaseLineY = 1;
  bool Scale = false;        // enlarge the windows (read at start only)
  int mszRLst = 25000;       // undo budget of the file-list window (edited by hand only)
  bool AutoRepl = false;     // [AutoEditOptions]: automatic replacement while typing
  bool FirstSmbTxt = false;  // [AutoEditOptions]: capital letter at the start of a sentence
};

// One key of "Korvix.ini" as the general options know it: where it is, which field of the
// record holds it (its default is that field's initial value), the range an integer is kept in
// (a stored value outside it is read as the nearest bound, so the window and the program always
// agree), whether the settings window writes it, and how it reaches the shared values.
struct TOptionItem {
  const char* Section;
  const char* Key;
  bool TGeneralOptionsRec::*Flag = nullptr;  // one of the three is set
  int TGeneralOptionsRec::*Number = nullptr;
  std::string TGeneralOptionsRec::*Text = nullptr;
  int Min = 0;
  int Max = 0;
  bool Written = true;                                 // by the settings window's "Установить"
  void (*Apply)(const TGeneralOptionsRec&) = nullptr;  // into the shared values; none: at start only
};

// Every item, in the order the settings window writes them.
const std::vector<TOptionItem>& GeneralOptionItems();
// The item of a key (letter case ignored); the program stops on a key that has none.
const TOptionItem& GeneralOptionItem(const std::string& key);

// Reads every item (integers clamped into their ranges).
TGeneralOptionsRec LoadGeneralOptions(const TIniFile& ini);
// Writes every item the settings window writes; false when the file cannot be written.
bool SaveGeneralOptions(const TGeneralOptionsRec& rec);

// One pane of the directory manager as stored under [DirFileOper] with the prefix "L" or "R".
struct TDirPaneOptions {
  std::string Dir = HomeFolder();  // start directory: the user's home folder unless stored
  std::string MaskTxt = "*.*";     // current mask
  int MaskInd = 0;                 // selected mask entry
  std::vector<std::string> Masks;  // the mask history, entries 00 ...
  int RegInd = 1;                  // name case: 0 standard, 1 as is (names as on disk unless asked)
};

// The last history entry number for a history size (HistorySize), never above 16.
int LastHistoryEntry(int historySize);
// Reads one pane ('L' or 'R'); the history holds the entries 0 to lastEntry (an absent key gives
// an empty entry).
TDirPaneOptions LoadDirPaneOptions(const TIniFile& ini, char side, int lastEntry);
// Writes one pane with the history entries 0 to lastEntry (missing entries are written empty).
void SaveDirPaneOptions(TIniFile& ini, char side, const TDirPaneOptions& pane, int lastEntry);
// Called by the settings window after it wrote [DirFileOper]: the directory manager, while it
// exists, takes the new drives, name cases and masks. Unset: nothing.
extern std::function<void(const TDirPaneOptions& left, const TDirPaneOptions& right)> DirPaneOptionsApplied;
// The language code of a language box entry: the two characters after its first "(".
std::string LanguageCodeOf(const std::string& entry);

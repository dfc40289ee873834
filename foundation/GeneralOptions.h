#pragma once
// The general options of [Options], [AutoEditOptions] and [DirFileOper] in "Korvix.ini": the
// reader that copies them into the shared values, and the records the settings window fills
// from its controls and hands back to be written. No widget is read here.
#include <functional>
#include <string>
#include <vector>

class TIniFile;

// Copies the general options of "Korvix.ini" into the shared values (HistorySize, ProtLineWidth,
// ResultListMax, GridStepX/Y, ProtocolMode, NoSessionSave, AskSaveFile, AskSaveProtocol,
// ShowInputLine, AutoReplaceOn, FirstCapitalOn), then lets the file editor refresh its caption.
void ReadGeneralOptions();

// Called at the end of ReadGeneralOptions. Set by the file editor (it refreshes its caption and
// view); unset, nothing is told.
extern std::function<void()> GeneralOptionsChanged;

// The keys of the general page of the settings window, with their defaults when read.
struct TGeneralOptionsRec {
  bool OptProt0 = true;         // overwrite the work protocol at the start of a run
  bool OptProt1 = false;        // append to the work protocol
  bool InstalSession = true;    // save the windows' settings when a run or window ends
  bool InstalConfig = false;    // start with the stored configuration
  std::string ParamConfig;      // the stored configuration word
  int CBSize = 8;               // entries of every drop-down history
  bool FileSave = false;        // ask before closing a modified file
  bool ProtSave = false;        // ask whether to keep a modified work protocol
  int mszProt = 128;            // characters of a protocol line at most
  bool InpStrShow = false;      // show the current input line in the status bar during a run
  int LangIntrfInd = 0;         // 0 Russian, 1 English
  std::string LangIntrf = "RU";
  int BaseLineX = 1;            // base-line grid of the file editor
  int BaseLineY = 1;
  bool Scale = false;           // enlarge the windows (read at start only)
};

TGeneralOptionsRec LoadGeneralOptions(const TIniFile& ini);
// Writes every key of the record to [Options]; false when the file cannot be written.
bool SaveGeneralOptions(const TGeneralOptionsRec& rec);

// One pane of the directory manager as stored under [DirFileOper] with the prefix "L" or "R".
struct TDirPaneOptions {
  std::string Dir = "/";              // start directory
  std::string MaskTxt = "*.*";        // current mask
  int MaskInd = 0;                    // selected mask entry
  std::vector<std::string> Masks;     // the mask history, entries 00 ...
  int RegInd = 0;                     // name case: 0 standard, 1 as is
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

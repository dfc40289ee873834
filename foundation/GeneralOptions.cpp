/*
 * Moves options between "Korvix.ini", plain records and the shared values, driven by one table of
 * items. Loading, saving and applying all walk that table, so an option added there takes part in
 * each of them according to its field pointer, Written and Apply. ReadGeneralOptions fills a
 * record and then applies it; SaveGeneralOptions only writes, so the shared values keep their old
 * contents until the options are read again. The directory panes have their own pair of functions,
 * which work on an ini object the caller supplies.
 */
#include "foundation/GeneralOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"

std::function<void()> GeneralOptionsChanged;
std::function<void(const TDirPaneOptions&, const TDirPaneOptions&)> DirPaneOptionsApplied;
// Stands below the two hooks because objects in one source file are constructed in the order of
// their definitions.
const TKeptStartState kKeptForTests(GeneralOptionsChanged, DirPaneOptionsApplied);

namespace {
const char kOptions[] = "Options";
const char kDirFileOper[] = "DirFileOper";
}  // namespace

namespace {

using R = TGeneralOptionsRec;

// Sets only the bool pointer; the other two stay null, and the loops over the table tell an item's
// kind by that.
TOptionItem Flag(const char* section, const char* key, bool R::*field, bool written,
                 void (*apply)(const R&) = nullptr) {
  TOptionItem i{section, key};
  i.Flag = field;
  i.Written = written;
  i.Apply = apply;
  return i;
}

TOptionItem Number(const char* key, int R::*field, int min, int max, bool written, void (*apply)(const R&) = nullptr) {
  TOptionItem i{kOptions, key};
  i.Number = field;
  i.Min = min;
  i.Max = max;
  i.Written = written;
  i.Apply = apply;
  return i;
}

// Text items keep the defaults of TOptionItem: they are written by the settings window and have no
// Apply.
TOptionItem Text(const char* key, std::string R::*field) {
  TOptionItem i{kOptions, key};
  i.Text = field;
  return i;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its
// items stay valid. Its order is also the order in which the Apply functions run.
const std::vector<TOptionItem>& GeneralOptionItems() {
  static const std::vector<TOptionItem> items = {
      // The protocol mode: OptProt0 first, so OptProt1 wins when both are set; both off leave it.
      Flag(kOptions, "OptProt0", &R::OptProt0, true,
           [](const R& r) {
             if (r.OptProt0) ProtocolMode = 0;
           }),
      Flag(kOptions, "OptProt1", &R::OptProt1, true,
           [](const R& r) {
             if (r.OptProt1) ProtocolMode = 1;
           }),
      Flag(kOptions, "InstalSession", &R::InstalSession, true, [](const R& r) { NoSessionSave = !r.InstalSession; }),
      Flag(kOptions, "InstalConfig", &R::InstalConfig, true),
      // A history holds at most 17 entries (00 to 16).
      Number("CBSize", &R::CBSize, 6, 17, true, [](const R& r) { HistorySize = r.CBSize - 1; }),
      Flag(kOptions, "FileSave", &R::FileSave, true, [](const R& r) { AskSaveFile = r.FileSave; }),
      Flag(kOptions, "ProtSave", &R::ProtSave, true, [](const R& r) { AskSaveProtocol = r.ProtSave; }),
      Number("mszProt", &R::mszProt, 0, 1024, true, [](const R& r) { ProtLineWidth = r.mszProt; }),
      Flag(kOptions, "InpStrShow", &R::InpStrShow, true, [](const R& r) { ShowInputLine = r.InpStrShow; }),
      Number("LangIntrfInd", &R::LangIntrfInd, 0, 1, true),
      Text("LangIntrf", &R::LangIntrf),
      Number("BaseLineX", &R::BaseLineX, 1, 1000, true, [](const R& r) { GridStepX = r.BaseLineX; }),
      Number("BaseLineY", &R::BaseLineY, 1, 1000, true, [](const R& r) { GridStepY = r.BaseLineY; }),
      Flag(kOptions, "Scale", &R::Scale, true),
      Text("ParamConfig", &R::ParamConfig),
      Number("mszRLst", &R::mszRLst, 0, std::numeric_limits<int>::max(), false,
             [](const R& r) { ResultListMax = r.mszRLst; }),
      Flag("AutoEditOptions", "AutoRepl", &R::AutoRepl, false, [](const R& r) { AutoReplaceOn = r.AutoRepl; }),
      Flag("AutoEditOptions", "FirstSmbTxt", &R::FirstSmbTxt, false,
           [](const R& r) { FirstCapitalOn = r.FirstSmbTxt; }),
  };
  return items;
}

// A linear search that compares both keys in lower case, so "cbsize" finds "CBSize". The section
// is not compared, so a key has to be unique across the sections of the table.
const TOptionItem& GeneralOptionItem(const std::string& key) {
  for (const TOptionItem& i : GeneralOptionItems())
    if (LowerAscii(key) == LowerAscii(i.Key)) return i;
  std::fprintf(stderr, "korvix: no general option %s\n", key.c_str());
  std::abort();
}

TGeneralOptionsRec LoadGeneralOptions(const TIniFile& ini) {
  TGeneralOptionsRec r;
  for (const TOptionItem& i : GeneralOptionItems()) {
    // The field still holds its initial value here and serves as the default for an absent key. A
    // member pointer to the first field of the record is not null, so the test holds for OptProt0
    // too.
    if (i.Flag) r.*i.Flag = ini.ReadBool(i.Section, i.Key, r.*i.Flag);
    if (i.Text) r.*i.Text = ini.ReadString(i.Section, i.Key, r.*i.Text);
    // A stored mszProt of 5000 becomes 1024, and a CBSize of 2 becomes 6.
    if (i.Number) r.*i.Number = std::clamp(ini.ReadInteger(i.Section, i.Key, r.*i.Number), i.Min, i.Max);
  }
  return r;
}

bool SaveGeneralOptions(const TGeneralOptionsRec& r) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (const TOptionItem& i : GeneralOptionItems()) {
    // Skips mszRLst, AutoRepl and FirstSmbTxt, which the table marks as not written.
    if (!i.Written) continue;
    if (i.Flag) ini.WriteBool(i.Section, i.Key, r.*i.Flag);
    if (i.Text) ini.WriteString(i.Section, i.Key, r.*i.Text);
    if (i.Number) ini.WriteInteger(i.Section, i.Key, r.*i.Number);
  }
  return ini.UpdateFile();
}

void ReadGeneralOptions() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // The record is complete before the first Apply runs, and the hook comes last, so its receiver
  // finds the new shared values in place.
  const TGeneralOptionsRec r = LoadGeneralOptions(ini);
  for (const TOptionItem& i : GeneralOptionItems())
    if (i.Apply) i.Apply(r);
  if (GeneralOptionsChanged) GeneralOptionsChanged();
}

// HistorySize is CBSize less one, so it is itself the last entry number: a CBSize of 8 gives 7,
// which means entries 0 to 7. A negative size gives 0, so one entry remains.
int LastHistoryEntry(int historySize) { return std::clamp(historySize, 0, 16); }

namespace {
std::string Key(char side, const char* name) { return std::string(1, side) + name; }
std::string MaskKey(char side, int n) {
  char buf[16];
  // Two digits with a leading zero: side 'L' and entry 3 give "LMask03".
  std::snprintf(buf, sizeof buf, "%cMask%.2d", side, n);
  return buf;
}
}  // namespace

TDirPaneOptions LoadDirPaneOptions(const TIniFile& ini, char side, int lastEntry) {
  TDirPaneOptions p;
  p.Dir = ini.ReadString(kDirFileOper, Key(side, "Dir"), p.Dir);
  p.MaskTxt = ini.ReadString(kDirFileOper, Key(side, "MaskTxt"), p.MaskTxt);
  p.MaskInd = ini.ReadInteger(kDirFileOper, Key(side, "MaskInd"), p.MaskInd);
  p.RegInd = ini.ReadInteger(kDirFileOper, Key(side, "RegInd"), p.RegInd);
  // Masks starts empty and absent keys are appended as empty strings too, so the index in Masks
  // equals the entry number in the key.
  for (int n = 0; n <= lastEntry; ++n) p.Masks.push_back(ini.ReadString(kDirFileOper, MaskKey(side, n), {}));
  return p;
}

void SaveDirPaneOptions(TIniFile& ini, char side, const TDirPaneOptions& p, int lastEntry) {
  ini.WriteString(kDirFileOper, Key(side, "Dir"), p.Dir);
  ini.WriteString(kDirFileOper, Key(side, "MaskTxt"), p.MaskTxt);
  ini.WriteInteger(kDirFileOper, Key(side, "MaskInd"), p.MaskInd);
  // Writes up to lastEntry even when Masks is shorter, so that old entries do not survive: with
  // three masks and lastEntry 7, entries 03 to 07 are emptied. UpdateFile is left to the caller.
  for (int n = 0; n <= lastEntry; ++n)
    ini.WriteString(kDirFileOper, MaskKey(side, n), n < static_cast<int>(p.Masks.size()) ? p.Masks[n] : std::string());
  ini.WriteInteger(kDirFileOper, Key(side, "RegInd"), p.RegInd);
}

std::string LanguageCodeOf(const std::string& entry) {
  size_t p = entry.find('(');
  if (p == std::string::npos) return {};
  // "English (EN)" gives "EN". When "(" is the last character the start equals the length, which
  // substr allows, and the result is empty.
  return entry.substr(p + 1, 2);
}

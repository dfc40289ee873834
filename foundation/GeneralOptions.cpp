#include "foundation/GeneralOptions.h"

#include <algorithm>
#include <cstdio>

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"

std::function<void()> GeneralOptionsChanged;
std::function<void(const TDirPaneOptions&, const TDirPaneOptions&)> DirPaneOptionsApplied;

namespace {
const char kOptions[] = "Options";
const char kDirFileOper[] = "DirFileOper";
}  // namespace

TGeneralOptionsRec LoadGeneralOptions(const TIniFile& ini) {
  TGeneralOptionsRec r;
  r.OptProt0 = ini.ReadBool(kOptions, "OptProt0", r.OptProt0);
  r.OptProt1 = ini.ReadBool(kOptions, "OptProt1", r.OptProt1);
  r.InstalSession = ini.ReadBool(kOptions, "InstalSession", r.InstalSession);
  r.InstalConfig = ini.ReadBool(kOptions, "InstalConfig", r.InstalConfig);
  r.ParamConfig = ini.ReadString(kOptions, "ParamConfig", r.ParamConfig);
  r.CBSize = ini.ReadInteger(kOptions, "CBSize", r.CBSize);
  r.FileSave = ini.ReadBool(kOptions, "FileSave", r.FileSave);
  r.ProtSave = ini.ReadBool(kOptions, "ProtSave", r.ProtSave);
  r.mszProt = ini.ReadInteger(kOptions, "mszProt", r.mszProt);
  r.InpStrShow = ini.ReadBool(kOptions, "InpStrShow", r.InpStrShow);
  r.LangIntrfInd = ini.ReadInteger(kOptions, "LangIntrfInd", r.LangIntrfInd);
  r.LangIntrf = ini.ReadString(kOptions, "LangIntrf", r.LangIntrf);
  r.BaseLineX = ini.ReadInteger(kOptions, "BaseLineX", r.BaseLineX);
  r.BaseLineY = ini.ReadInteger(kOptions, "BaseLineY", r.BaseLineY);
  r.Scale = ini.ReadBool(kOptions, "Scale", r.Scale);
  return r;
}

bool SaveGeneralOptions(const TGeneralOptionsRec& r) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteBool(kOptions, "OptProt0", r.OptProt0);
  ini.WriteBool(kOptions, "OptProt1", r.OptProt1);
  ini.WriteBool(kOptions, "InstalSession", r.InstalSession);
  ini.WriteBool(kOptions, "InstalConfig", r.InstalConfig);
  ini.WriteInteger(kOptions, "CBSize", r.CBSize);
  ini.WriteBool(kOptions, "FileSave", r.FileSave);
  ini.WriteBool(kOptions, "ProtSave", r.ProtSave);
  ini.WriteInteger(kOptions, "mszProt", r.mszProt);
  ini.WriteBool(kOptions, "InpStrShow", r.InpStrShow);
  ini.WriteInteger(kOptions, "LangIntrfInd", r.LangIntrfInd);
  ini.WriteString(kOptions, "LangIntrf", r.LangIntrf);
  ini.WriteInteger(kOptions, "BaseLineX", r.BaseLineX);
  ini.WriteInteger(kOptions, "BaseLineY", r.BaseLineY);
  ini.WriteBool(kOptions, "Scale", r.Scale);
  ini.WriteString(kOptions, "ParamConfig", r.ParamConfig);
  return ini.UpdateFile();
}

void ReadGeneralOptions() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TGeneralOptionsRec r = LoadGeneralOptions(ini);
  HistorySize = r.CBSize - 1;
  ProtLineWidth = r.mszProt;
  ResultListMax = ini.ReadInteger(kOptions, "mszRLst", 25000);
  GridStepX = r.BaseLineX;
  GridStepY = r.BaseLineY;
  // Both switches off leaves the protocol mode as it was.
  if (r.OptProt0) ProtocolMode = 0;
  if (r.OptProt1) ProtocolMode = 1;
  NoSessionSave = !r.InstalSession;
  AskSaveFile = r.FileSave;
  AskSaveProtocol = r.ProtSave;
  ShowInputLine = r.InpStrShow;
  AutoReplaceOn = ini.ReadBool("AutoEditOptions", "AutoRepl", false);
  FirstCapitalOn = ini.ReadBool("AutoEditOptions", "FirstSmbTxt", false);
  if (GeneralOptionsChanged) GeneralOptionsChanged();
}

int LastHistoryEntry(int historySize) { return std::clamp(historySize, 0, 16); }

namespace {
std::string Key(char side, const char* name) { return std::string(1, side) + name; }
std::string MaskKey(char side, int n) {
  char buf[16];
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
  for (int n = 0; n <= lastEntry; ++n) p.Masks.push_back(ini.ReadString(kDirFileOper, MaskKey(side, n), {}));
  return p;
}

void SaveDirPaneOptions(TIniFile& ini, char side, const TDirPaneOptions& p, int lastEntry) {
  ini.WriteString(kDirFileOper, Key(side, "Dir"), p.Dir);
  ini.WriteString(kDirFileOper, Key(side, "MaskTxt"), p.MaskTxt);
  ini.WriteInteger(kDirFileOper, Key(side, "MaskInd"), p.MaskInd);
  for (int n = 0; n <= lastEntry; ++n)
    ini.WriteString(kDirFileOper, MaskKey(side, n), n < static_cast<int>(p.Masks.size()) ? p.Masks[n] : std::string());
  ini.WriteInteger(kDirFileOper, Key(side, "RegInd"), p.RegInd);
}

std::string LanguageCodeOf(const std::string& entry) {
  size_t p = entry.find('(');
  if (p == std::string::npos) return {};
  return entry.substr(p + 1, 2);
}

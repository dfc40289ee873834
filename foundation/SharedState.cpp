/*
 * Defines the program-wide variables and takes them through three stages. InitSharedState sets up
 * the marker objects, then fills the glossaries from the program folder and reads the interface
 * options from the ini file. ReleaseSharedState empties the lists and strings and nulls the marker
 * pointers, and ResetSharedStateForTests builds on it to restore starting values. The hand-over
 * values have no storage here: they are references into LangRun.
 */
#include "foundation/SharedState.h"

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"

#include <filesystem>

std::string ConfigMode;
std::unique_ptr<TStringList> ScriptParams;
bool InstanceMutex = false;
std::string InterfaceLang = "RU";
std::string PrevInterfaceLang = "RU";
bool ScaleWindows = false;

TStringList InterfaceGlossary;
TStringList CodeTableGlossary;
TStringList BlockFuncGlossary;
TStringList AutoCorrList;
TStringList AutoTextList;
bool GlossaryMissingReported = false;

namespace {
// Markers are compared by address, so these two bytes must stay separate objects that live as long
// as any list item tagged with them.
const std::uint8_t kTrue = 1;
const std::uint8_t kFalse = 0;
TStringList g_trueMarkers;
TStringList g_falseMarkers;
}  // namespace

const std::uint8_t* TrueCell = nullptr;
const std::uint8_t* FalseCell = nullptr;
const TStringList* TrueMarkerList = nullptr;
const TStringList* FalseMarkerList = nullptr;

bool ScriptRecording = false;
bool ScriptRunning = false;
bool ScriptProtocolOn = false;
bool ScriptStopRequest = false;
std::string ScriptFileName;
std::string DataBaseTableName;

int HistorySize = 0;
int ProtLineWidth = 0;
int ResultListMax = 0;
int GridStepX = 0;
int GridStepY = 0;
bool NoSessionSave = false;
int ProtocolMode = 0;
bool AskSaveFile = false;
bool AskSaveProtocol = false;
bool ShowInputLine = false;
bool AutoReplaceOn = false;
bool FirstCapitalOn = false;

// Bound once to fields of LangRun, so assigning a whole saved state to LangRun changes what these
// names read without rebinding; clearing ArchiveCells clears LangRun.ArchiveCells.
TStringList& ArchiveCells = LangRun.ArchiveCells;
std::int64_t& LastLineIndex = LangRun.LastLineIndex;
TStringList& DeclaredIdentifiers = LangRun.DeclaredIdentifiers;
TStringList& HeldOutputLines = LangRun.HeldOutputLines;
bool& HoldOutputLines = LangRun.HoldOutputLines;
int& SavedStepMode = LangRun.SavedStepMode;
std::string& BlockInfoText = LangRun.BlockInfoText;
bool SelfTestRunning = false;
bool ProtocolOff = false;
bool DebugTraceOn = false;
bool KeepRussianTexts = false;
bool EscPressed = false;

int GridEditCol = 0;
int GridEditRow = 0;
int LeftListRowCount = 0;
int RightListRowCount = 0;
bool PageSettingsChanged[5] = {};
int BlockFuncGroup = 0;
std::vector<char> TypedChars;
char LastTypedChar = ' ';
std::string ScaleEditTarget;
int ScaleEditLine = 0;
bool SpecSetAbort = false;
bool ProtocolShowing = false;
bool MouseSelecting = false;
bool MouseDragging = false;

namespace {

// Clearing first means a missing file leaves the list empty and without a message; only a file
// that is there but fails to load is reported.
void LoadList(TStringList& list, const char* name) {
  list.Clear();
  std::string path = ProgramFile(name);
  std::error_code ec;
  // With ec, a failed check returns false instead of throwing, so a path that can't be examined
  // counts as missing.
  if (!std::filesystem::exists(ToFsPath(path), ec)) return;
  if (!list.LoadFromFile(path))
    Ui().Message(MsgKind::Error, std::string("Ошибка чтения файла ") + path, "Korvix");
}

}  // namespace

void InitSharedState() {
  InstanceMutex = false;
  TrueCell = &kTrue;
  FalseCell = &kFalse;
  // Cleared before adding, so a second initialisation still leaves one tagged item in each marker
  // list.
  g_falseMarkers.Clear();
  g_falseMarkers.Add({}, FalseCell);
  g_trueMarkers.Clear();
  g_trueMarkers.Add({}, TrueCell);
  FalseMarkerList = &g_falseMarkers;
  TrueMarkerList = &g_trueMarkers;

  LoadList(InterfaceGlossary, "Korvix.gls");
  LoadList(CodeTableGlossary, "KorvixTab.gls");
  LoadList(BlockFuncGlossary, "KorvixBlf.gls");
  LoadList(AutoCorrList, "AutoCorr.dot");
  LoadList(AutoTextList, "AutoText.dot");

  TIniFile ini(ProgramFile("Korvix.ini"));
  InterfaceLang = ini.ReadString("Options", "LangIntrf", "RU");
  PrevInterfaceLang = ini.ReadString("Options", "LangIntrfPrev", "RU");
  ScaleWindows = ini.ReadBool("Options", "Scale", false);
}

void ReleaseSharedState() {
  InstanceMutex = false;
  // Nulled before the lists behind them are cleared; the markers stay unusable until
  // InitSharedState runs again.
  FalseMarkerList = nullptr;
  TrueMarkerList = nullptr;
  g_falseMarkers.Clear();
  g_trueMarkers.Clear();
  TrueCell = nullptr;
  FalseCell = nullptr;
  InterfaceGlossary.Clear();
  CodeTableGlossary.Clear();
  BlockFuncGlossary.Clear();
  AutoCorrList.Clear();
  AutoTextList.Clear();
  ScriptParams.reset();
  ScaleEditTarget.clear();
  TypedChars.clear();
  PrevInterfaceLang.clear();
  InterfaceLang.clear();
  BlockInfoText.clear();
  DataBaseTableName.clear();
  ScriptFileName.clear();
  ConfigMode.clear();
}

void ResetSharedStateForTests() {
  ReleaseSharedState();
  // The release has left both languages empty, so "RU" must be set after it, not before.
  InterfaceLang = "RU";
  PrevInterfaceLang = "RU";
  ScaleWindows = false;
  ScriptRecording = ScriptRunning = ScriptProtocolOn = ScriptStopRequest = false;
  HistorySize = ProtLineWidth = ResultListMax = GridStepX = GridStepY = 0;
  NoSessionSave = AskSaveFile = AskSaveProtocol = ShowInputLine = AutoReplaceOn = FirstCapitalOn = false;
  ProtocolMode = 0;
  // Written through the references, so these lines change LangRun itself; BlockInfoText was
  // already cleared by the release.
  ArchiveCells.Clear();
  LastLineIndex = 0;
  DeclaredIdentifiers.Clear();
  HeldOutputLines.Clear();
  HoldOutputLines = false;
  SavedStepMode = 0;
  SelfTestRunning = ProtocolOff = DebugTraceOn = KeepRussianTexts = EscPressed = false;
  GlossaryMissingReported = false;
  GridEditCol = GridEditRow = LeftListRowCount = RightListRowCount = 0;
  for (bool& b : PageSettingsChanged) b = false;
  BlockFuncGroup = 0;
  LastTypedChar = ' ';
  ScaleEditLine = 0;
  SpecSetAbort = ProtocolShowing = MouseSelecting = MouseDragging = false;
}

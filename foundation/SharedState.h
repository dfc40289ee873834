#pragma once
// The program-wide shared state: start-up choices, glossaries, marker objects, script flags,
// general options and the hand-over values between the subsystems. Every user reads and writes
// these directly; InitSharedState runs before start-up and ReleaseSharedState after the loop.
// The run record EDR and the compiled-table lists are declared with their own subsystems.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RunState.h"
#include "foundation/StringList.h"

class TIniFile;

// Start-up and interface.
extern std::string ConfigMode;
extern std::unique_ptr<TStringList> ScriptParams;  // nullptr unless a script came on the command line
extern bool InstanceMutex;                          // the single-instance lock is held
extern std::string InterfaceLang;                   // "RU" or "EN"
extern std::string PrevInterfaceLang;
extern bool ScaleWindows;
constexpr int ScaleLarge = 120;
constexpr int ScaleSmall = 110;

// Glossaries and auto-text lists, loaded once at start.
extern TStringList InterfaceGlossary;  // "Korvix.gls"
extern TStringList CodeTableGlossary;  // "KorvixTab.gls"
extern TStringList BlockFuncGlossary;  // "KorvixBlf.gls"
extern TStringList AutoCorrList;       // "AutoCorr.dot"
extern TStringList AutoTextList;       // "AutoText.dot"
// The start menu has said that "Korvix.gls" is missing (it says so once).
extern bool GlossaryMissingReported;

// Marker objects: attached to list items as tags and compared by reference only.
extern const std::uint8_t* TrueCell;
extern const std::uint8_t* FalseCell;
extern const TStringList* TrueMarkerList;
extern const TStringList* FalseMarkerList;

// Script state.
extern bool ScriptRecording;
extern bool ScriptRunning;
extern bool ScriptProtocolOn;
extern bool ScriptStopRequest;
extern std::string ScriptFileName;
extern std::string DataBaseTableName;

// General options (ReadGeneralOptions).
extern int HistorySize;
extern int ProtLineWidth;
extern int ResultListMax;
extern int GridStepX;
extern int GridStepY;
extern bool NoSessionSave;
extern int ProtocolMode;
extern bool AskSaveFile;
extern bool AskSaveProtocol;
extern bool ShowInputLine;
extern bool AutoReplaceOn;
extern bool FirstCapitalOn;

// Hand-over values of the run and the context language: fields of the language state
// (foundation/RunState.h).
extern TStringList& ArchiveCells;
extern std::int64_t& LastLineIndex;  // offset at which sequential line reading continues
extern TStringList& DeclaredIdentifiers;
extern TStringList& HeldOutputLines;
extern bool& HoldOutputLines;
extern int& SavedStepMode;
extern std::string& BlockInfoText;
extern bool SelfTestRunning;  // the page run of the self-test has started
extern bool ProtocolOff;
extern bool DebugTraceOn;
extern bool KeepRussianTexts;
extern bool EscPressed;

// Window state shared between windows.
extern int GridEditCol;
extern int GridEditRow;
extern int LeftListRowCount;
extern int RightListRowCount;
extern bool PageSettingsChanged[5];
extern int BlockFuncGroup;
extern std::vector<char> TypedChars;
extern char LastTypedChar;
extern std::string ScaleEditTarget;
extern int ScaleEditLine;
extern bool SpecSetAbort;
extern bool ProtocolShowing;
extern bool MouseSelecting;
extern bool MouseDragging;

// Loads the glossaries and lists of the program folder and reads [Options] LangIntrf,
// LangIntrfPrev and Scale. A file that exists but cannot be read is reported and its list
// stays empty; start-up goes on.
void InitSharedState();
// Frees what InitSharedState and the run left behind.
void ReleaseSharedState();
// Puts every value back to its initial state, so one test process can start many times.
void ResetSharedStateForTests();

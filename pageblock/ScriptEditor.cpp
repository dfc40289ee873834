/*
 * Turns the text of a script box into a kind, a file and a display name, moves script lines
 * between memory and disk, and keeps the window's settings in the ini file. A caller asks for the
 * kind first, since only a system file or a plain file name leads to a path that can be loaded or
 * saved. Reading and writing the settings share the same keys and the same first history entry, so
 * the two must be changed together.
 */
#include "pageblock/ScriptEditor.h"

#include <cerrno>
#include <cstdio>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/Translate.h"
#include "pageblock/ScriptWriter.h"

namespace {

const char* const kSection = "ScriptEdit";

// The entry is translated before comparing, so the text must be in the language now in use.
bool IsEntry(const std::string& text, const char* entry) {
  return LowerCaseRu(text) == LowerCaseRu(TranslateStr(entry));
}

// Pads the number to two digits: "OutScript" and 2 give "OutScript02".
std::string EntryKey(const char* prefix, int n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%.2d", prefix, n);
  return key;
}

// A missing key adds an empty string, so positions stay fixed: for the replay box history[0] is
// entry 3.
void ReadHistory(const TIniFile& ini, const char* prefix, int first, std::vector<std::string>& history) {
  for (int n = first; n <= HistoryLastEntry(); ++n) history.push_back(ini.ReadString(kSection, EntryKey(prefix, n), ""));
}

// Writes each entry up to the last one; where the history is shorter, an empty string overwrites
// the older value, so no dropped name returns at the next reading.
void WriteHistory(TIniFile& ini, const char* prefix, int first, const std::vector<std::string>& history) {
  for (int n = first; n <= HistoryLastEntry(); ++n) {
    const size_t at = static_cast<size_t>(n - first);
    ini.WriteString(kSection, EntryKey(prefix, n), at < history.size() ? history[at] : std::string());
  }
}

}  // namespace

// Without withDataBase the text "База данных" counts as an ordinary file name.
ScriptBoxKind ScriptBoxKindOf(const std::string& text, bool withDataBase) {
  if (IsPickInDialogEntry(text)) return ScriptBoxKind::Placeholder;
  if (text.empty()) return ScriptBoxKind::Empty;
  if (IsEntry(text, "Системный файл")) return ScriptBoxKind::SystemFile;
  if (withDataBase && IsEntry(text, "База данных")) return ScriptBoxKind::DataBase;
  return ScriptBoxKind::File;
}

// The placeholder and the database entry come back unchanged, though neither is a path.
std::string ScriptBoxFile(const std::string& text) {
  return IsEntry(text, "Системный файл") ? ProgramFile(kSystemScriptFile) : text;
}

std::string ScriptBoxShownName(const std::string& text) {
  if (IsEntry(text, "Системный файл")) return TranslateStr("с системным именем");
  return ShortenPath(text, 30);
}

std::string ScriptPlaceholderMessage() {
  return TranslateStr("Сделайте DblClick на опции \"Выбор в диалоге\"") + "\r\n" +
         TranslateStr("и выберите имя файла сценария");
}

// On failure lines keeps its former content.
bool LoadScriptFile(const std::string& file, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return false;
  lines = SplitLines(bytes);
  return true;
}

// The whole text is built before anything is written; no lines give an empty file.
bool SaveScriptFile(const std::string& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteFileAtomic(file, bytes);
}

TScriptEditSettings ReadScriptEditSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TScriptEditSettings s;
  s.PageIndex = ini.ReadInteger(kSection, "PageIndex", 1);
  s.OutScrInd = ini.ReadInteger(kSection, "OutScrInd", 0);
  s.OutScriptInd = ini.ReadInteger(kSection, "OutScriptInd", 0);
  s.OutScriptTxt = ini.ReadString(kSection, "OutScriptTxt", "");
  ReadHistory(ini, "OutScript", ScriptOutFixedEntries, s.OutHistory);
  s.InpScriptInd = ini.ReadInteger(kSection, "InpScriptInd", 0);
  s.InpScriptTxt = ini.ReadString(kSection, "InpScriptTxt", "");
  ReadHistory(ini, "InpScript", ScriptInpFixedEntries, s.InpHistory);
  return s;
}

bool WriteScriptEditSettings(const TScriptEditSettings& s) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger(kSection, "PageIndex", s.PageIndex);
  ini.WriteInteger(kSection, "OutScrInd", s.OutScrInd);
  ini.WriteString(kSection, "OutScriptTxt", s.OutScriptTxt);
  ini.WriteInteger(kSection, "OutScriptInd", s.OutScriptInd);
  WriteHistory(ini, "OutScript", ScriptOutFixedEntries, s.OutHistory);
  ini.WriteString(kSection, "InpScriptTxt", s.InpScriptTxt);
  ini.WriteInteger(kSection, "InpScriptInd", s.InpScriptInd);
  WriteHistory(ini, "InpScript", ScriptInpFixedEntries, s.InpHistory);
  if (ini.UpdateFile()) return true;
  // errno still belongs to the failed UpdateFile here, so no other call may come between.
  ReportFileNotWritten(ini.FileName(), errno);
  return false;
}

// Any page other than 0 gets the replay text.
std::string ScriptButtonText(int page) {
  return TranslateStr(page == 0 ? "создать сценарий" : "выполнить сценарий");
}

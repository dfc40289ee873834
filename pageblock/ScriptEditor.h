#pragma once
// What the script window "Создание и выполнение сценария редактирования" works with, without the
// window: the names its two script boxes hold, the script files it loads and saves, the settings
// of [ScriptEdit] and the text it writes on the page block's script button.
//
// A script box shows the placeholder "Выбор в диалоге (DblClick)" (no file chosen yet),
// "Системный файл" ("_tabscr.tab" of the program folder), "База данных" (the script database,
// only in the replay box) or a file name. The entries are compared after translation, letter
// case ignored.
#include <string>
#include <vector>

// What a script box names.
enum class ScriptBoxKind {
  Placeholder,  // "Выбор в диалоге (DblClick)": no file chosen yet
  Empty,        // nothing typed
  SystemFile,   // "Системный файл"
  DataBase,     // "База данных" (read only where the box offers it)
  File,         // any other text: a file name
};
// The kind of a box's text; withDataBase: the box offers "База данных".
ScriptBoxKind ScriptBoxKindOf(const std::string& text, bool withDataBase);
// The file a box's text names: "_tabscr.tab" of the program folder for the system file, else
// the text itself.
std::string ScriptBoxFile(const std::string& text);
// The name as messages show it: "с системным именем" for the system file, else the file name
// shortened to 30 characters.
std::string ScriptBoxShownName(const std::string& text);
// The two lines shown while a box still shows the placeholder.
std::string ScriptPlaceholderMessage();

// A script file's lines (CR LF, LF or CR end a line). False when it cannot be read.
bool LoadScriptFile(const std::string& file, std::vector<std::string>& lines);
// Writes the lines, each with CR LF, through a temporary file and a rename. False on failure
// (the old file is then untouched).
bool SaveScriptFile(const std::string& file, const std::vector<std::string>& lines);

// The settings of [ScriptEdit]. The boxes' entries beyond their fixed ones are the history:
// entries 2..last of the recording box ("OutScript02".."OutScriptNN") and 3..last of the replay
// box ("InpScript03".."InpScriptNN"), NN the history size, never above 16.
struct TScriptEditSettings {
  int PageIndex = 1;  // 0 recording, 1 replay
  int OutScrInd = 0;  // new file (0) or appended (1)
  int OutScriptInd = 0;
  std::string OutScriptTxt;  // written only: on reading a box shows its entry's text
  std::vector<std::string> OutHistory;  // entries 2..last
  int InpScriptInd = 0;
  std::string InpScriptTxt;
  std::vector<std::string> InpHistory;  // entries 3..last
};
inline constexpr int ScriptOutFixedEntries = 2;
inline constexpr int ScriptInpFixedEntries = 3;
TScriptEditSettings ReadScriptEditSettings();
// False (reported) when "Korvix.ini" cannot be written.
bool WriteScriptEditSettings(const TScriptEditSettings& settings);

// The words the window writes on the page block's script button for its page (0 recording,
// 1 replay), translated.
std::string ScriptButtonText(int page);

#pragma once
// The page block's tab "Создание списков" as plain values, its script parameter lines, and the
// registration point through which its six build buttons reach the list builders, which live in
// the file lists above the page block. The window copies its controls into TListTabSettings and
// presses a button through ListTabButton; a script replay fills the same values from its
// parameter lines.
#include <functional>
#include <string>
#include <vector>

#include "pageblock/ScriptWriter.h"

// Sources of cmbListSourse_3.
enum : int {
  ListSourceDirectory = 0,  // "Входной каталог"
  ListSourceDialog = 1,     // "Выбор в диалоге"
  ListSourceFile = 2,       // "Файл со списком"
  ListSourceProtocol = 3,   // "Протокол"
  ListSourceClipboard = 4,  // "Буфер Clipboard"
  ListSourceAbstract = 5,   // "Абстрактный"
};

struct TListTabSettings {
  int Source = ListSourceDirectory;  // cmbListSourse_3
  std::string InputDir;              // edInpdir_3: the input (base) directory or the list file
  std::string Masks = "*.*";         // cmbInpfile_3, ";"-separated
  bool Directories = false;          // cmbListext_3: item 1 "Каталоги" (item 0 "Файлы")
  std::string LevelMode = "  >=";    // edLevelDir_3: "   =", "  >=" or "  <="
  int LevelValue = 0;                // seLevelDir_3, -100 .. 100
  bool SubDirs = false;              // cbSubDir_3 "Искать в подкаталогах"
  bool BasePath = false;             // cbBasePath_3 "Путь доступа от базы"
  int Side = 0;                      // rbListType0_3 (0, left) / rbListType1_3 (1, right)
  bool Append = false;               // rbListRg1_3 "Добавить в список" (else rbListRg0_3)
};

// The tab's values by the names of its controls, as the script writer reads a page
// (ScriptWriter.h: the page's parameter lines come from its table), and back.
TScriptControls ListTabScriptControls(const TListTabSettings& tab);
TListTabSettings ListTabFromScriptControls(const TScriptControls& controls);
// Applies one parameter line of a recorded list section (its number and its trimmed value).
// False when the number is not one of the tab's or a number or flag does not read.
bool ApplyListTabScriptParam(TListTabSettings& tab, int number, const std::string& value);

// One parameter line of a script applied to values by control name through a parameter table
// (ScriptPageParamTable, ScriptAuxParamTable): an index must be a decimal number, a flag "0" or
// "1". False when the table has no such number, or only the operation's own line of it.
bool ApplyScriptParamTo(const std::vector<TScriptParamDef>& table, TScriptControls& controls, int number,
                        const std::string& value);

// Pressing bb1ListCrte_3 .. bb6ListCrte_3 (button 1 .. 6) with the tab's values. The file lists
// register the builds here; unset, the buttons do nothing.
extern std::function<void(int button, const TListTabSettings& tab)> ListTabButton;
// "Просмотр и редактирование списков": the list window, shown modally. Registered by the file
// lists; unset, the button does nothing.
extern std::function<void()> ShowListWindow;

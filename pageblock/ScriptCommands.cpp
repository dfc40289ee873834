// The command words of a script and the registry of the handlers they run.
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"

// Item and cell numbers stay at 0 until a command supplies them, and ClearScriptArgs puts them
// back to 0.
int ScriptArgItem = 0;
int ScriptArgCell = 0;
std::string ScriptArgSummaryName;
std::string ScriptArgOutputName;
std::string ScriptSender;
bool ScriptRunStoppedByEsc = false;
bool ScriptStoppedByClose = false;
TScriptContinuation ScriptArgContinuation;
TScriptProgressSlots ScriptProgressWindow;
// Must stay below the variables it names: within one source file globals are initialised from top
// to bottom, so here each of them already has its start value.
const TKeptStartState kKeptForTests(ScriptArgItem, ScriptArgCell, ScriptArgSummaryName, ScriptArgOutputName,
                                    ScriptSender, ScriptRunStoppedByEsc, ScriptStoppedByClose, ScriptArgContinuation,
                                    ScriptProgressWindow);

// Empties what one command left behind so that the next cannot pick it up, including the arguments
// defined in ScriptArgs.cpp. ScriptStoppedByClose and ScriptProgressWindow are not touched, so
// both keep their values across a clear. A new argument variable has to be added here as well, or
// its old value reaches later commands.
void ClearScriptArgs() {
  ScriptStepCodes.clear();
  ScriptArgFiles.clear();
  ScriptArgText.clear();
  ScriptArgItem = ScriptArgCell = ScriptOperKind = 0;
  ScriptArgSummaryName.clear();
  ScriptArgOutputName.clear();
  ScriptSender.clear();
  // Only the stop by Esc is forgotten here; the stop by closing outlasts the clear.
  ScriptRunStoppedByEsc = false;
  ScriptArgContinuation = {};
}

// Compares the operation name exactly with the names of pages 0 to 4, then with the archive's. On
// false, kind keeps what the caller had in it, so the result must be checked before kind is used.
bool ScriptSectionOfOperation(const std::string& operation, int& kind) {
  for (int page = 0; page <= 4; ++page)
    if (operation == ScriptPageOperation(page)) {
      kind = page;
      return true;
    }
  // The archive is no page, so it reports ScriptSectionNone instead of a page number.
  if (operation == ScriptOpArchive) {
    kind = ScriptSectionNone;
    return true;
  }
  return false;
}

// The result is the name's position counted from 1, which leaves 0 free to mean "no such block":
// the third name, k = 2, gives 3. Reordering ScriptAuxBlockNames therefore changes the numbers
// returned here.
int ScriptBlockGroup(const std::string& name) {
  const std::vector<std::string>& names = ScriptAuxBlockNames();
  for (size_t k = 0; k < names.size(); ++k)
    if (name == names[k]) return static_cast<int>(k) + 1;
  return 0;
}

namespace {

using A = ScriptArgUse;
// Short form for the section column of the table below, marking the commands that
// FindCommonScriptCommand looks up by word alone.
constexpr int C = ScriptCommonCommands;

// The handlers of the page-block window's page buttons, of the list window's menu and of the
// archive window, by the names the system gives them.
const std::vector<TScriptCommandDef> kCommands = {
    // Replacement runs of the pages 0 to 2: page 0 loads the query file shown by the page first.
    {0, "НАЧАТЬ", A::StepCodes, ScriptHandler::Begin},
    {1, "НАЧАТЬ", A::StepCodes, ScriptHandler::Begin},
    {2, "НАЧАТЬ", A::StepCodes, ScriptHandler::Begin},
    // A paused run of the pages 0 to 2 goes on with the choices of the block before it.
    {0, "ПРОДОЛЖИТЬ", A::StepCodes, ScriptHandler::Continue},
    {1, "ПРОДОЛЖИТЬ", A::StepCodes, ScriptHandler::Continue},
    {2, "ПРОДОЛЖИТЬ", A::StepCodes, ScriptHandler::Continue},
    {2, "НАЧАТЬ2", A::None, ScriptHandler::BeginNames},
    // Building lists.
    {3, "ПО ВХОДНОМУ КАТАЛОГУ", A::None, "bb1ListCrte_3Click"},
    {3, "ПО ВЫБОРУ В ДИАЛОГЕ", A::Files, "bb2ListCrte_3Click"},
    {3, "ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ", A::None, "bb3ListCrte_3Click"},
    {3, "ПО ПРОТОКОЛУ", A::None, "bb4ListCrte_3Click"},
    {3, "АБСТРАКТНЫЙ СПИСОК", A::None, "bb6ListCrte_3Click"},
    // File operations.
    {4, "ПЕРЕПИСАТЬ", A::None, "bb1FileOper_4Click"},
    {4, "ПЕРЕМЕСТИТЬ", A::None, "bb2FileOper_4Click"},
    {4, "УДАЛИТЬ", A::None, "bb3FileOper_4Click"},
    {4, "ОБЪЕДИНИТЬ", A::Files, "bb4FileOper_4Click"},
    {4, "РАЗДЕЛИТЬ", A::None, "bb41FileOper_4Click"},
    {4, "ИЗМЕНИТЬ РАСШИРЕНИЕ", A::None, "bb42FileOper_4Click"},
    {4, "КОПИРОВАТЬ", A::None, "bb51FileOper_4Click"},
    {4, "ПЕРЕИМЕНОВАТЬ", A::None, "bb5FileOper_4Click"},
    {4, "ПЕРЕИМЕНОВАТЬ ФАЙЛ", A::Files, "bb61FileOper_4Click"},
    {4, "СОЗДАТЬ ФАЙЛ", A::Files, "bb62FileOper_4Click"},
    {4, "УДАЛИТЬ ФАЙЛ", A::None, "bb63FileOper_4Click"},
    {4, "ДУБЛИРОВАТЬ ФАЙЛ", A::Files, "bb64FileOper_4Click"},
    {4, "ПЕРЕИМЕНОВАТЬ КАТАЛОГ", A::Files, "bb71FileOper_4Click"},
    {4, "СОЗДАТЬ КАТАЛОГ", A::Files, "bb72FileOper_4Click"},
    {4, "ОЧИСТИТЬ КАТАЛОГ", A::None, "bb73FileOper_4Click"},
    {4, "УДАЛИТЬ КАТАЛОГ", A::None, "bb74FileOper_4Click"},
    {4, "ВНЕШНИЙ ПРОЦЕСС", A::None, ScriptHandler::WinExec},
    {4, "СЛИТЬ СТРОКИ СПИСКОВ", A::Text, "bb52FileOper_4Click"},
    // Common commands: the protocol, the archive of cells, the list window, the delay.
    {C, "СОХРАНИТЬ ПРОТОКОЛ", A::Text, ScriptHandler::SaveProtocol},
    {C, "ЗАГРУЗИТЬ АРХИВ", A::TextItem, "LoadArchive"},
    {C, "ЗАГРУЗИТЬ ЯЧЕЙКУ АРХИВА", A::TextItemCell, "LoadArchiveCell"},
    {C, "СОХРАНИТЬ АРХИВ", A::TextItem, "SaveArchive"},
    {C, "СОХРАНИТЬ ЯЧЕЙКУ АРХИВА", A::TextItemCell, "SaveArchiveCell"},
    {C, "ОЧИСТИТЬ АРХИВ", A::None, "ActClearArchExecute"},
    {C, "ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА", A::Item, "ActClearItemExecute"},
    {C, "ДОБАВИТЬ ЯЧЕЙКУ В АРХИВ", A::None, "ActAddItemExecute"},
    {C, "УДАЛИТЬ ЯЧЕЙКУ ИЗ АРХИВА", A::Item, "ActDelItemExecute"},
    {C, "ВСТАВИТЬ ЯЧЕЙКУ В АРХИВ", A::Item, "ActInsItemExecute"},
    {C, "ОТРЕДАКТИРОВАТЬ ЯЧЕЙКУ АРХИВА", A::ItemText, "pmArchClick"},
    {C, "ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "ЗАГРУЗИТЬ ПРАВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "ОЧИСТИТЬ ЛЕВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "ОЧИСТИТЬ ПРАВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "УДАЛИТЬ СТРОКИ СПИСКА", A::FilesList, ScriptHandler::ListCommand},
    {C, "ДУБЛИРОВАТЬ ЛЕВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "ДУБЛИРОВАТЬ ПРАВЫЙ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "ЗАПИСАТЬ СПИСОК", A::List, ScriptHandler::ListCommand},
    {C, "СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ", A::Item, "Opt_51bClick"},
    {C, "СОРТИРОВАТЬ СПИСКИ ПО РАЗМЕРУ ФАЙЛОВ", A::Item, "Opt_52bClick"},
    {C, "СОРТИРОВАТЬ СПИСКИ ПО ДАТЕ СОЗДАНИЯ", A::Item, "Opt_53bClick"},
    {C, "СРАВНИТЬ СПИСКИ ПОСТРОЧНО", A::None, "hmOpt3_0Click"},
    {C, "СРАВНИТЬ СПИСКИ ПО ИМЕНАМ ФАЙЛОВ", A::None, "hmOpt3_1Click"},
    {C, "КОНВЕРТИРОВАТЬ СПИСКИ", A::None, "hmOpt4Click"},
    {C, "ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО ДАТЕ", A::None, "Opt_51aClick"},
    {C, "ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ", A::None, "Opt_52aClick"},
    {C, "ВРЕМЕННАЯ ЗАДЕРЖКА ПРОЦЕССА", A::Delay, ""},
};

}  // namespace

// The table is filled while the program's globals are initialised, so a global in another source
// file must not call this from its own initialiser.
const std::vector<TScriptCommandDef>& ScriptCommandTable() { return kCommands; }

// Both section and word must match, because a word can occur on several pages: "НАЧАТЬ" stands in
// sections 0, 1 and 2, while section 3 with that word gives null. The comparison is exact, so case
// and inner blanks count. The pointer leads into the constant table and must not be freed.
const TScriptCommandDef* FindScriptCommand(int section, const std::string& word) {
  // A section outside 0 to 4 finds nothing here, even if rows of the table carry that number.
  if (section < 0 || section > 4) return nullptr;
  for (const TScriptCommandDef& c : kCommands)
    if (c.Section == section && word == c.Word) return &c;
  return nullptr;
}

// Takes no section, so each common word may stand only once in the table: the first match wins and
// a second row would never be reached.
const TScriptCommandDef* FindCommonScriptCommand(const std::string& word) {
  for (const TScriptCommandDef& c : kCommands)
    if (c.Section == ScriptCommonCommands && word == c.Word) return &c;
  return nullptr;
}

// The map is created on the first call, so handlers can be registered even while other files'
// globals are still being initialised. Callers get the map itself, and what they change in it
// holds for everyone.
std::map<std::string, TScriptHandler>& ScriptHandlers() {
  static std::map<std::string, TScriptHandler> handlers;
  return handlers;
}

// A second registration under the same name replaces the first. Rows that share a handler name
// need just one registration: ScriptHandler::Begin serves "НАЧАТЬ" on pages 0, 1 and 2.
void RegisterScriptHandler(const std::string& name, TScriptHandler handler) { ScriptHandlers()[name] = std::move(handler); }

// Created on first use like the map of command handlers. Reading a missing key with [] would add
// an empty entry, so a mere lookup should use find.
std::map<int, TScriptBlockParamHandler>& ScriptBlockParamHandlers() {
  static std::map<int, TScriptBlockParamHandler> handlers;
  return handlers;
}

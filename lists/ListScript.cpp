/*
 * Replays the file-list commands of a script in two stages. Parameter lines are first routed by
 * block number into the shared TListScriptState, and a later command line reads the settings from
 * there, so a block has to be applied before the command that uses it. Neither function resets
 * that state, so a command also sees what earlier blocks left in it. A command word is tried
 * against the builds, then the sorts, comparisons, exchange and filters, and what remains goes to
 * RunFileListScriptCommand, whose answer decides whether the word was known.
 */
#include "lists/ListScript.h"

#include <QDate>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "lists/ListCommands.h"
#include "lists/ListOrder.h"

namespace {

// The list a sort command names by its column: 2 the left list, 3 the right list; -1 otherwise.
int SideOfColumn(const std::string& args) {
  const std::string column = Trim(args);
  // The column is compared as text, so "02" or an empty argument gives -1 as well.
  return column == "2" ? 0 : column == "3" ? 1 : -1;
}

// The names of ">ПО ВЫБОРУ В ДИАЛОГЕ": each ended by "#13#10".
std::vector<std::string> DialogNames(const std::string& args) {
  std::vector<std::string> names;
  // Empty pieces are dropped, so the break after the last name adds no entry:
  // "a.txt#13#10b.txt#13#10" gives two names.
  for (const std::string& name : SplitLinesAt(DecodeLineBreaks(Trim(args)), "\r\n"))
    if (!name.empty()) names.push_back(name);
  return names;
}

}  // namespace

bool ApplyListScriptParam(TListScriptState& s, int block, int number, const std::string& value) {
  // Each parser gets just the part of the state that its block fills; a block number not listed
  // here counts as a line that was not recognised.
  switch (block) {
    case ListScriptTabParams:
      return ApplyListTabScriptParam(s.Tab, number, value);
    case ListScriptProtocolBlock:
      return ApplyProtWorkScriptParam(s.Protocol, number, value);
    case ListScriptAbstractBlock:
      return ApplyAbstractListScriptParam(s.Abstract, s.AbstractKind, number, value);
    case ListScriptDateBlock:
      return ApplyDateFilterScriptParam(s.Date, s.DateSide, number, value);
    case ListScriptSizeBlock:
      return ApplySizeFilterScriptParam(s.Size, s.SizeSide, number, value);
    default:
      return false;
  }
}

bool RunListScriptCommand(TListScriptState& s, const std::string& word, const std::string& args) {
  const std::string w = Trim(word);
  // Assumed true and cleared by the last else alone, so a new build branch gets the gauge step and
  // the return below without further code.
  bool build = true;
  if (w == "ПО ВХОДНОМУ КАТАЛОГУ") {
    // Switched on inside each branch rather than once at the top, so that a word none of them
    // knows leaves the flag as it was.
    ScriptProtocolOn = true;
    BuildListFromDirectory(s.Tab);
  } else if (w == "ПО ВЫБОРУ В ДИАЛОГЕ") {
    ScriptProtocolOn = true;
    BuildListFromNames(s.Tab, DialogNames(args));
  } else if (w == "ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ") {
    ScriptProtocolOn = true;
    BuildListFromFile(s.Tab);
  } else if (w == "ПО ПРОТОКОЛУ") {
    ScriptProtocolOn = true;
    BuildListFromProtocol(s.Tab, s.Protocol);
  } else if (w == "АБСТРАКТНЫЙ СПИСОК") {
    ScriptProtocolOn = true;
    BuildAbstractList(s.Tab, s.Abstract, s.AbstractKind);
  } else {
    build = false;
  }
  if (build) {
    StepEditGauge();
    return true;
  }

  static const char* const sorts[] = {"СОРТИРОВАТЬ СПИСКИ ПО АЛФАВИТУ", "СОРТИРОВАТЬ СПИСКИ ПО РАЗМЕРУ ФАЙЛОВ",
                                      "СОРТИРОВАТЬ СПИСКИ ПО ДАТЕ СОЗДАНИЯ"};
  // k is both the index of the command text and the sort key after the cast, so the order of sorts
  // has to follow the order of TListSortKey.
  for (int k = 0; k < 3; ++k) {
    if (w != sorts[k]) continue;
    ScriptProtocolOn = true;
    const int side = SideOfColumn(args);
    if (side < 0) {
      ShowMsg(TranslateStr("Ошибка в числовом параметре") + "\r\n" + Trim(args), 2);
      // True although nothing was sorted: the word was recognised, and false would tell the caller
      // that it is no command of the lists.
      return true;
    }
    SortFileList(side, static_cast<TListSortKey>(k));
    return true;
  }
  if (w == "СРАВНИТЬ СПИСКИ ПОСТРОЧНО" || w == "СРАВНИТЬ СПИСКИ ПО ИМЕНАМ ФАЙЛОВ") {
    ScriptProtocolOn = true;
    if (w == "СРАВНИТЬ СПИСКИ ПОСТРОЧНО")
      CompareListsByLines();
    else
      CompareListsByNames();
    return true;
  }
  if (w == "КОНВЕРТИРОВАТЬ СПИСКИ") {
    ScriptProtocolOn = true;
    ExchangeFileLists();
    return true;
  }
  if (w == "ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО ДАТЕ") {
    ScriptProtocolOn = true;
    // The current date is taken when the command runs, not from the script.
    FilterListByDate(s.DateSide, s.Date, QDate::currentDate());
    return true;
  }
  if (w == "ВЫБРАТЬ ФАЙЛЫ СПИСКА ПО РАЗМЕРУ") {
    ScriptProtocolOn = true;
    FilterListBySize(s.SizeSide, s.Size);
    return true;
  }
  // A save that fails is the replay's failure: said in its protocol, it stops the script.
  if (w == "ЗАПИСАТЬ СПИСОК") ScriptProtocolOn = true;
  // Gets the trimmed word but the arguments as they came; false from here means that no list
  // command has this word.
  return RunFileListScriptCommand(w, args);
}

#pragma once
// Building the file lists from the page block's tab "Создание списков" (pageblock/ListTab.h):
// from an input directory tree, from names picked in a file dialog, from a list file or the
// clipboard, from a work protocol, or as an abstract list of names that need not exist.
//
// Every build fills the left or the right list (TListTabSettings::Side): "Новый список" clears
// it first (even when the build then fails), "Добавить в список" puts the items after its last
// item. Each added item goes into the next row; the grid grows as needed. Between items window
// events are let through, and Esc ends the build with the items added so far ("Создание левого
// списка прервано по Esc"); an abstract list also shows its progress. Status texts go to the page
// block's status line through the UI port.
//
// Item masks follow the list rules of MatchesMaskList, except that "*.*" takes every name, with
// or without a dot. With the base-path option ("Путь доступа от базы") items are kept relative to
// the input directory.
//
// Recorded script lines (each build is one section "СОЗДАНИЕ СПИСКОВ" of the script, written by the
// script writer with the tab's parameter lines):
//   bb1 ">ПО ВХОДНОМУ КАТАЛОГУ"                     (before the build)
//   bb2 ">ПО ВЫБОРУ В ДИАЛОГЕ: " + every chosen full name + "#13#10", in the dialog's order
//                                                  (after the build, not when Esc stopped it)
//   bb3, bb5 ">ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ"       (before the build)
//   bb4 "[ОБРАБОТКА ПРОТОКОЛА РАБОТЫ]", /1/, /2/, ">ПО ПРОТОКОЛУ"
//   bb6 "[СОЗДАНИЕ АБСТРАКТНОГО СПИСКА]", /1/ .. /7/, "/8/вид списка: " + 11 | 12, ">АБСТРАКТНЫЙ СПИСОК"
#include <functional>
#include <string>
#include <vector>

#include "pageblock/ListTab.h"
#include "pageblock/ScriptWriter.h"

// The protocol dialog TFormProtWork "Обработка протокола работы".
struct TProtWorkParams {
  std::string ProtocolFile;  // edProtfile
  int Selection = 1;         // rgPrtwork: 0 "Все файлы", 1 "Измененные файлы", 2 "Неизмененные файлы"
};

// The abstract-list dialog TFormAbstractList "Создание абстрактного списка"; the texts as typed.
struct TAbstractListParams {
  std::string NameDir;    // edNameDir: the directory of the enumerated names
  std::string NameFile;   // edNameFile: their prefix
  std::string BegInd;     // edBegInd: start index (its length is the least number of digits)
  std::string AddFile;    // edAddFile: extension
  std::string DimList;    // edDimList: number of names; -1: as many as the other list has
  std::string NameFile2;  // edNameFile2: the change template of names derived from the other list
  int NameFile2Ind = 1;   // rgNameFile2: 0 insert before the name, 1 after it, 2 change the
                          // extension, 3 delete a range of the name's characters, 4 keep only it
};
// Kinds of abstract list: the dialog's two buttons.
enum : int {
  AbstractEnumerated = 11,  // bbRunCrt: prefix + numbered names
  AbstractParallel = 12,    // bbRunCrt2: names derived from the items of the other list
};

// The most names an enumerated abstract list is built with: larger sizes are refused.
inline constexpr long long kAbstractListMax = 1000000;
// The check of the abstract dialog's buttons: the warning text, empty when the values are usable.
std::string CheckAbstractListParams(const TAbstractListParams& params, int kind, bool directories);
// [AbstractList] of "Korvix.ini": NameDir, NameFile, BegInd, AddFile, DimList, NameFile2 (texts)
// and NameFile2Ind (default 1).
TAbstractListParams ReadAbstractListSettings();
void WriteAbstractListSettings(const TAbstractListParams& params);

// ---- The builds (true when the build ran to its end) ----

// bb1: the input directory tree, its files (levels and masks) or its directories. Prepares the
// walk in a new run record (the list window's undo history goes with the old one).
bool BuildListFromDirectory(const TListTabSettings& tab);
// bb2: names picked in the dialog, given in the dialog's order; they are added in the reverse of
// it. With the base-path option a name inside the input directory loses that directory.
bool BuildListFromNames(const TListTabSettings& tab, const std::vector<std::string>& names);
// bb3 and bb5: each line of the list file named by the input field ("Clipboard": the clipboard)
// is one row; with the content "Файлы" a line that fails the masks leaves its row empty.
bool BuildListFromFile(const TListTabSettings& tab);
// bb4: the files of a work protocol of the kind "Кратко-информационный".
bool BuildListFromProtocol(const TListTabSettings& tab, const TProtWorkParams& params);
// bb6: an abstract list of kind AbstractEnumerated or AbstractParallel.
bool BuildAbstractList(const TListTabSettings& tab, const TAbstractListParams& params, int kind);

// The dialog of bb2 through the UI port: several files (content "Файлы", starting in the input
// directory, filtered by the masks), or one directory (content "Каталоги", with a trailing "/").
// False when cancelled.
bool ChooseListNames(const TListTabSettings& tab, std::vector<std::string>& names);

// ---- The buttons: recording and building ----
void CreateListByDirectory(const TListTabSettings& tab);
void CreateListByDialog(const TListTabSettings& tab);
void CreateListByFile(const TListTabSettings& tab);
// After the protocol dialog, resp. the abstract dialog, was confirmed.
void CreateListByProtocol(const TListTabSettings& tab, const TProtWorkParams& params);
void CreateAbstractList(const TListTabSettings& tab, const TAbstractListParams& params, int kind);

// The two dialogs' values by the names of their controls, as their script blocks are written
// ("[ОБРАБОТКА ПРОТОКОЛА РАБОТЫ]", "[СОЗДАНИЕ АБСТРАКТНОГО СПИСКА]"; ScriptWriter.h), and back.
TScriptControls ProtWorkScriptControls(const TProtWorkParams& params);
TProtWorkParams ProtWorkFromScriptControls(const TScriptControls& controls);
TScriptControls AbstractListScriptControls(const TAbstractListParams& params);
TAbstractListParams AbstractListFromScriptControls(const TScriptControls& controls);
// One line of a recorded block applied to the values (the abstract block's "/8/вид списка: " to
// the kind); false when the number is not one of the block's or its value does not read.
bool ApplyProtWorkScriptParam(TProtWorkParams& params, int number, const std::string& value);
bool ApplyAbstractListScriptParam(TAbstractListParams& params, int& kind, int number, const std::string& value);

#pragma once
// Replay of the script commands of the file lists: the builds of the list tab (ListBuild.h), the
// sorts, comparisons, exchange and filters of the list window (ListOrder.h) and the list-window
// commands of ListCommands.h. The script interpreter keeps one TListScriptState while it reads a
// script: the parameter lines of a list section and of the dialogs' blocks go into it
// (ApplyListScriptParam), and a command line runs with it (RunListScriptCommand). Nothing here
// shows a dialog: every value comes from the script.
#include <string>

#include "lists/FileCriteria.h"
#include "lists/ListBuild.h"
#include "pageblock/ListTab.h"

struct TListScriptState {
  TListTabSettings Tab;            // the section's lines /1/ .. /12/
  TProtWorkParams Protocol;        // block "[ОБРАБОТКА ПРОТОКОЛА РАБОТЫ]"
  TAbstractListParams Abstract;    // block "[СОЗДАНИЕ АБСТРАКТНОГО СПИСКА]"
  int AbstractKind = AbstractEnumerated;
  TDateCriterion Date;             // block "[ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ]"
  int DateSide = 0;
  TSizeCriterion Size;             // block "[ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ]"
  int SizeSide = 0;
};

// Parameter blocks of the lists, numbered as the interpreter numbers its blocks.
enum : int {
  ListScriptTabParams = 0,  // the parameter lines of a section "СОЗДАНИЕ СПИСКОВ"
  ListScriptProtocolBlock = 3,
  ListScriptAbstractBlock = 5,
  ListScriptDateBlock = 6,
  ListScriptSizeBlock = 7,
};
// Applies one parameter line (its number and its trimmed value) of the section or of a block.
// False when the line is not one of them or its value does not read (an error of the script).
bool ApplyListScriptParam(TListScriptState& state, int block, int number, const std::string& value);

// Runs one command: word is the text between ">" and the first ":" (trimmed), args the text
// after that ":". The builds and the list-window commands turn the script protocol on, and the
// builds move the script's progress by one step. False when the word is no command of the file
// lists; errors are reported through ShowMsg (kind 2 stops the script).
bool RunListScriptCommand(TListScriptState& state, const std::string& word, const std::string& args);

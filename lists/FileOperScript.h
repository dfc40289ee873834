#pragma once
// Replaying the section "#[ФАЙЛОВЫЕ ОПЕРАЦИИ]" of a script without the page-block window: the
// parameter lines set a page record and the records of the operations' dialogs, and each command
// runs its operation with ScriptRunning set (nothing is asked; the argument comes from the
// command line). The script interpreter parses the lines and calls these two functions; the
// commands of the list window standing in the same section go to RunFileListScriptCommand.
#include <string>
#include <vector>

#include "lists/FileOperPage.h"
#include "lists/ListSplitExtn.h"
#include "lists/ListTwoLists.h"

// Parameter groups of the section: the page's lines, and the blocks of the dialogs.
enum class TFileOperBlock {
  Page,       // lines before any block: the page's parameters
  PartList,   // "[РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ]"
  ChangeExtn, // "[ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА]"
  MergeLines, // "[ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ]"
  Other,      // a block of some other window
};

// What a replayed script has set so far.
struct TFileOperScriptState {
  TFileOperPage Page;
  TPartListParams Part;
  TChangeExtnParams Extn;
  TMergeListParams Merge;
  int OperKind = 2;  // the kind recorded for a split or a change of extension
  TFileOperBlock Block = TFileOperBlock::Page;
};

// The dialogs' blocks of a section replayed through the page-block window (the window's page
// holds the page's parameters there).
extern TFileOperScriptState FileOperReplay;

// The operations of the page: the button, the command word its script line holds, and the
// operation run on a state (the page and, for a replay, the dialogs' fields; arg is the
// command's argument, read only while a script runs).
struct TFileOperCommand {
  const char* Control;
  const char* Word;
  void (*Run)(TFileOperScriptState& state, const std::string& arg);
};
const std::vector<TFileOperCommand>& FileOperCommands();
// The command of a button or of a command word; nullptr when there is none.
const TFileOperCommand* FileOperCommandOfControl(const std::string& control);
const TFileOperCommand* FileOperCommandOfWord(const std::string& word);

// The block of a block line's name (the text between "[" and "]").
TFileOperBlock FileOperBlockOf(const std::string& name);
// A parameter line "/n/label: value" of the current block: sets the setting numbered n. False
// for a number the block does not have.
bool ApplyFileOperScriptParam(TFileOperScriptState& state, int n, const std::string& value);
// Runs one command of the section: word is the text between ">" and the first ":" (trimmed),
// args the text after it. Runs with ScriptRunning set for the duration of the command. False
// when the word is not a command of the file-operation page.
bool RunFileOperScriptCommand(TFileOperScriptState& state, const std::string& word, const std::string& args);

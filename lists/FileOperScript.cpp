/*
 * Turns block names, parameter numbers, button names and command words into settings and calls of
 * the file operations. Parameter lines fill one TFileOperScriptState, the current block choosing
 * which record takes the value; a command then runs on the same state and finds those values
 * there. One table ties button, word and operation together, so a click and a replayed line reach
 * the same function.
 */
#include "lists/FileOperScript.h"

#include <cstdlib>

#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "lists/ListFileOperations.h"
#include "lists/SingleFileOperations.h"

TFileOperScriptState FileOperReplay;

// Matches exactly after trimming, letter case included. Page is never returned: it is the value a
// new state starts with, and an unknown name gives Other, whose parameters are refused.
TFileOperBlock FileOperBlockOf(const std::string& name) {
  const std::string n = Trim(name);
  if (n == PartListBlock) return TFileOperBlock::PartList;
  if (n == ChangeExtnBlock) return TFileOperBlock::ChangeExtn;
  if (n == MergeListBlock) return TFileOperBlock::MergeLines;
  return TFileOperBlock::Other;
}

bool ApplyFileOperScriptParam(TFileOperScriptState& state, int n, const std::string& value) {
  // Takes the operation kind under its own number. atoi gives 0 for text without a leading number,
  // so such a line sets kind 0 and still counts as accepted.
  auto kind = [&](int last) {
    if (n != last) return false;
    state.OperKind = std::atoi(Trim(value).c_str());
    return true;
  };
  switch (state.Block) {
    case TFileOperBlock::Page:
      return ApplyFileOperPageParam(state.Page, n, value);
    case TFileOperBlock::PartList:
      // The dialog's record sees the number first; 12 is tried as the kind only if that record
      // refuses it.
      return ApplyPartListParam(state.Part, n, value) || kind(12);
    case TFileOperBlock::ChangeExtn:
      return ApplyChangeExtnParam(state.Extn, n, value) || kind(11);
    case TFileOperBlock::MergeLines:
      return ApplyMergeListParam(state.Merge, n, value);
    default:
      return false;
  }
}

const std::vector<TFileOperCommand>& FileOperCommands() {
  using S = TFileOperScriptState;
  using A = const std::string&;
  // Built once and kept for the program's life, so the lookups below can hand out pointers into
  // it. The lambdas capture nothing, which lets them convert to the plain function pointer Run.
  static const std::vector<TFileOperCommand> commands = {
      {"bb1FileOper_4", "ПЕРЕПИСАТЬ", [](S& s, A) { CopyMoveByList(s.Page, false); }},
      {"bb2FileOper_4", "ПЕРЕМЕСТИТЬ", [](S& s, A) { CopyMoveByList(s.Page, true); }},
      {"bb3FileOper_4", "УДАЛИТЬ", [](S& s, A) { DeleteByList(s.Page); }},
      {"bb4FileOper_4", "ОБЪЕДИНИТЬ", [](S& s, A a) { JoinByList(s.Page, a); }},
      {"bb41FileOper_4", "РАЗДЕЛИТЬ", [](S& s, A) { SplitListFiles(s.Page, s.Part, s.OperKind); }},
      {"bb42FileOper_4", "ИЗМЕНИТЬ РАСШИРЕНИЕ", [](S& s, A) { ChangeListExtensions(s.Page, s.Extn, s.OperKind); }},
      {"bb51FileOper_4", "КОПИРОВАТЬ", [](S& s, A) { RenameCopyByLists(s.Page, false); }},
      {"bb5FileOper_4", "ПЕРЕИМЕНОВАТЬ", [](S& s, A) { RenameCopyByLists(s.Page, true); }},
      {"bb52FileOper_4", "СЛИТЬ СТРОКИ СПИСКОВ", [](S& s, A a) { MergeListLines(s.Page, s.Merge, a); }},
      {"bb61FileOper_4", "ПЕРЕИМЕНОВАТЬ ФАЙЛ", [](S& s, A a) { RenameFileOper(s.Page, a); }},
      {"bb62FileOper_4", "СОЗДАТЬ ФАЙЛ", [](S& s, A a) { CreateFileOper(s.Page, a); }},
      {"bb63FileOper_4", "УДАЛИТЬ ФАЙЛ", [](S& s, A) { DeleteFileOper(s.Page); }},
      {"bb64FileOper_4", "ДУБЛИРОВАТЬ ФАЙЛ", [](S& s, A a) { DuplicateFileOper(s.Page, a); }},
      {"bb71FileOper_4", "ПЕРЕИМЕНОВАТЬ КАТАЛОГ", [](S& s, A a) { RenameDirOper(s.Page, a); }},
      {"bb72FileOper_4", "СОЗДАТЬ КАТАЛОГ", [](S& s, A a) { CreateDirOper(s.Page, a); }},
      {"bb73FileOper_4", "ОЧИСТИТЬ КАТАЛОГ", [](S& s, A) { CleanDirOper(s.Page); }},
      {"bb74FileOper_4", "УДАЛИТЬ КАТАЛОГ", [](S& s, A) { DeleteDirOper(s.Page); }},
  };
  return commands;
}

const TFileOperCommand* FileOperCommandOfControl(const std::string& control) {
  for (const TFileOperCommand& c : FileOperCommands())
    if (control == c.Control) return &c;
  return nullptr;
}

const TFileOperCommand* FileOperCommandOfWord(const std::string& word) {
  const std::string w = Trim(word);
  for (const TFileOperCommand& c : FileOperCommands())
    if (w == c.Word) return &c;
  return nullptr;
}

bool RunFileOperScriptCommand(TFileOperScriptState& state, const std::string& word, const std::string& args) {
  const TFileOperCommand* command = FileOperCommandOfWord(word);
  // Leaves before the flag is touched, so the caller can offer the word elsewhere.
  if (!command) return false;
  // The old value is restored rather than cleared: a command run inside an already running script
  // leaves that script in replay mode.
  const bool wasRunning = ScriptRunning;
  ScriptRunning = true;
  // The argument of the commands that take one: the first field, trimmed.
  command->Run(state, Trim(GetField(args, ",", 1)));
  ScriptRunning = wasRunning;
  return true;
}

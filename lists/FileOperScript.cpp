#include "lists/FileOperScript.h"

#include <cstdlib>

#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/TextTrim.h"
#include "lists/ListFileOperations.h"
#include "lists/SingleFileOperations.h"

TFileOperBlock FileOperBlockOf(const std::string& name) {
  const std::string n = TrimText(name);
  if (n == "РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ") return TFileOperBlock::PartList;
  if (n == "ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА") return TFileOperBlock::ChangeExtn;
  if (n == "ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ") return TFileOperBlock::MergeLines;
  return TFileOperBlock::Other;
}

bool ApplyFileOperScriptParam(TFileOperScriptState& state, int n, const std::string& value) {
  auto kind = [&](int last) {
    if (n != last) return false;
    state.OperKind = std::atoi(TrimText(value).c_str());
    return true;
  };
  switch (state.Block) {
    case TFileOperBlock::Page:
      return ApplyFileOperPageParam(state.Page, n, value);
    case TFileOperBlock::PartList:
      return ApplyPartListParam(state.Part, n, value) || kind(12);
    case TFileOperBlock::ChangeExtn:
      return ApplyChangeExtnParam(state.Extn, n, value) || kind(11);
    case TFileOperBlock::MergeLines:
      return ApplyMergeListParam(state.Merge, n, value);
    default:
      return false;
  }
}

bool RunFileOperScriptCommand(TFileOperScriptState& state, const std::string& word, const std::string& args) {
  const std::string w = TrimText(word);
  // The argument of the commands that take one: the first field, trimmed.
  const std::string arg = TrimText(GetField(args, ",", 1));
  TFileOperPage& page = state.Page;
  const bool wasRunning = ScriptRunning;
  ScriptRunning = true;
  bool known = true;
  if (w == "ПЕРЕПИСАТЬ") CopyMoveByList(page, false);
  else if (w == "ПЕРЕМЕСТИТЬ") CopyMoveByList(page, true);
  else if (w == "УДАЛИТЬ") DeleteByList(page);
  else if (w == "ОБЪЕДИНИТЬ") JoinByList(page, arg);
  else if (w == "РАЗДЕЛИТЬ") SplitListFiles(page, state.Part, state.OperKind);
  else if (w == "ИЗМЕНИТЬ РАСШИРЕНИЕ") ChangeListExtensions(page, state.Extn, state.OperKind);
  else if (w == "КОПИРОВАТЬ") RenameCopyByLists(page, false);
  else if (w == "ПЕРЕИМЕНОВАТЬ") RenameCopyByLists(page, true);
  else if (w == "СЛИТЬ СТРОКИ СПИСКОВ") MergeListLines(page, state.Merge, arg);
  else if (w == "ПЕРЕИМЕНОВАТЬ ФАЙЛ") RenameFileOper(page, arg);
  else if (w == "СОЗДАТЬ ФАЙЛ") CreateFileOper(page, arg);
  else if (w == "УДАЛИТЬ ФАЙЛ") DeleteFileOper(page);
  else if (w == "ДУБЛИРОВАТЬ ФАЙЛ") DuplicateFileOper(page, arg);
  else if (w == "ПЕРЕИМЕНОВАТЬ КАТАЛОГ") RenameDirOper(page, arg);
  else if (w == "СОЗДАТЬ КАТАЛОГ") CreateDirOper(page, arg);
  else if (w == "ОЧИСТИТЬ КАТАЛОГ") CleanDirOper(page);
  else if (w == "УДАЛИТЬ КАТАЛОГ") DeleteDirOper(page);
  else known = false;
  ScriptRunning = wasRunning;
  return known;
}

/*
 * Carries out the load, save, duplicate, clear and delete-rows commands on the two file lists,
 * both when the user issues them and when a script is replayed. The interactive functions ask for
 * whatever they need through the UI port, work on the list model and hand a text line to
 * OfferListScriptLine, which records it only in recording mode and with consent.
 * RunFileListScriptCommand is the counterpart: it compares the command word with the same Russian
 * texts and reads the comma-separated arguments by position. The wording, flags and argument order
 * written by the first group must therefore stay in step with what the replay compares. Side 0 is
 * the left list and 1 the right.
 */
#include "lists/ListCommands.h"

#include <vector>

#include "foundation/Fields.h"
#include "foundation/FileDoor.h"
#include "foundation/Messages.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "pageblock/ScriptWriter.h"

// Replaceable target of the recorded lines; when it is empty, an accepted line is dropped.
std::function<void(const std::string& line)> ListScriptLineWriter = RecordScriptLine;
const TKeptStartState kKeptForTests(ListScriptLineWriter);

namespace {

const char* const kFileFilter = "Файлы (*.*)|*";

const char* SideWord(int side) { return side == 0 ? "Левый список " : "Правый список "; }
const char* SideName(int side) { return side == 0 ? "ЛЕВЫЙ" : "ПРАВЫЙ"; }
// The leading comma belongs to the flag, because it is appended directly to the preceding argument
// of a recorded line.
const char* SideFlag(int side) { return side == 0 ? ",fLeft" : ",fRight"; }

// Argument n (from 0) of a command line, split at "," and trimmed; a missing one is empty.
std::string ArgField(const std::string& args, int n) { return Trim(GetField(args, ",", n + 1)); }

void SetStatus(const std::string& text) {
  if (FileLists) FileLists->SetStatus(text);
}

}  // namespace

void OfferListScriptLine(const std::string& line) {
  if (!ScriptRecording) return;
  const std::string question = TranslateStr("Задан режим создания сценария. Записать") + "\r\n" +
                               TranslateStr("операцию на текущей странице в сценарий?");
  if (Ui().Ask(question, {}, BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes) return;
  if (ListScriptLineWriter) ListScriptLineWriter(line);
}

// The list is cleared only after a file has been chosen, so cancelling the dialog leaves it as it
// was. Status and script line follow only a successful load.
bool LoadListCommand(int side, bool fromClipboard) {
  TFileListModel& m = EnsureFileLists();
  std::string file = "Clipboard";
  if (!fromClipboard) {
    file.clear();
    if (!Ui().ChooseOpenFile(TranslateStr("Выбор файла для загрузки"), TranslateStr(kFileFilter), file)) return false;
  }
  const bool append = m.AppendLoad[side];
  if (!append) ClearFileList(side);
  if (!LoadFileList(file, side, append)) return false;
  SetStatus(TranslateStr(SideWord(side)) + (fromClipboard ? TranslateStr("загружен из буфера обмена")
                                                          : TranslateStr("загружен из файла ") + ShortenPath(file, 50)));
  OfferListScriptLine(std::string(">ЗАГРУЗИТЬ ") + SideName(side) + " СПИСОК: " + file + (append ? ",add" : ",new"));
  return true;
}

// False when the dialog is cancelled or the save fails; neither a status nor a script line is
// produced then.
bool SaveListCommand(int side, int rowKind, bool toClipboard) {
  TFileListModel& m = EnsureFileLists();
  std::string file = "Clipboard";
  if (!toClipboard) {
    file.clear();
    if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr(kFileFilter), file)) return false;
  }
  const bool append = m.AppendWrite[side];
  if (!SaveFileList(file, append, side, rowKind)) return false;
  static const char* const kindLabel[] = {"(все строки) ", "(строки с \"*\") ", "(строки без \"*\") "};
  static const char* const kindFlag[] = {",rAll", ",rChk", ",rNul"};
  // The kind indexes both tables above, so their order must follow the ListRows constants; a value
  // outside the range is labelled and recorded as all rows.
  const int kind = rowKind >= ListRowsAll && rowKind <= ListRowsUnmarked ? rowKind : ListRowsAll;
  SetStatus(TranslateStr(SideWord(side)) + TranslateStr(kindLabel[kind]) +
            (toClipboard ? TranslateStr("записан в буфер обмена")
                         : TranslateStr("записан в файл ") + ShortenPath(file, 50)));
  // For example, marked rows of the right list written anew to b.txt give
  // "b.txt,fNew,fRight,rChk", which the replay reads as arguments 0 to 3.
  OfferListScriptLine(">ЗАПИСАТЬ СПИСОК: " + file + (append ? ",fAdd" : ",fNew") + SideFlag(side) + kindFlag[kind]);
  return true;
}

// Here side is the source; the list that gets cleared is the other one, 1 - side.
void DuplicateListCommand(int side) {
  TFileListModel& m = EnsureFileLists();
  const bool append = m.AppendLoad[side];
  if (!append) ClearFileList(1 - side);
  DuplicateFileList(side);
  SetStatus(TranslateStr(SideWord(side)) + TranslateStr("отдублирован в соответствии с режимом дозаписи"));
  OfferListScriptLine(std::string(">ДУБЛИРОВАТЬ ") + SideName(side) + " СПИСОК: " + (append ? "add" : "new"));
}

void ClearListCommand(int side) {
  ClearFileList(side);
  OfferListScriptLine(std::string(">ОЧИСТИТЬ ") + SideName(side) + " СПИСОК ");
}

bool DeleteListRows(int side) {
  EnsureFileLists();
  const std::string prompt = TranslateStr("Задайте номер строки ( N ) или диапазон строк ( N1..N2 )");
  // Declared outside the loop, so a rejected entry is handed back to the next query for
  // correction.
  std::string answer;
  for (;;) {
    if (!Ui().InputQuery(TranslateStr("Удалить строки ..."), prompt, answer)) return false;
    int first = 0;
    int last = 0;
    // The parsed numbers serve only as a check; the deletion and the script line both take the
    // typed text.
    if (ParseListRowRange(answer, first, last)) break;
    SetStatus(TranslateStr("Ошибка в задании строкового номера или диапазона"));
  }
  OfferListScriptLine(">УДАЛИТЬ СТРОКИ СПИСКА: " + answer + SideFlag(side));
  return DeleteListRows(side, answer);
}

// True means that the word was recognized, not that the operation succeeded; false is returned
// only when no command matches.
bool RunFileListScriptCommand(const std::string& word, const std::string& args) {
  const std::string w = Trim(word);
  for (int side = 0; side < 2; ++side) {
    const std::string name = std::string(SideName(side)) + " СПИСОК";
    if (w == "ЗАГРУЗИТЬ " + name) {
      EnsureFileLists();
      // Only "new" clears the list; any other mode, even a missing one, appends.
      const bool fresh = ArgField(args, 1) == "new";
      if (fresh) ClearFileList(side);
      LoadFileList(ArgField(args, 0), side, !fresh);
      return true;
    }
    if (w == "ОЧИСТИТЬ " + name) {
      ClearFileList(side);
      return true;
    }
    if (w == "ДУБЛИРОВАТЬ " + name) {
      // This command carries no file name, so its mode is argument 0.
      if (ArgField(args, 0) == "new") ClearFileList(1 - side);
      DuplicateFileList(side);
      return true;
    }
  }
  if (w == "УДАЛИТЬ СТРОКИ СПИСКА") {
    DeleteListRows(ArgField(args, 1) == "fRight" ? 1 : 0, ArgField(args, 0));
    return true;
  }
  if (w == "ЗАПИСАТЬ СПИСОК") {
    const std::string rows = ArgField(args, 3), file = ArgField(args, 0);
    const bool append = ArgField(args, 1) == "fAdd";
    // A file the recorded command writes anew goes to the desktop trash once the new list is
    // whole, named in the protocol, as the replayed protocol's save does; one that cannot go is
    // not written over, nor one the new list cannot be written whole for.
    const auto told = [](const std::string& f) { WriteScriptProtocol(MovedToTrashLine(f), false); };
    const auto save = [&] {
      SaveFileList(file, append, ArgField(args, 2) == "fRight" ? 1 : 0,
                   rows == "rChk" ? ListRowsMarked : rows == "rNul" ? ListRowsUnmarked : ListRowsAll);
    };
    if (append || IsClipboardName(file)) {
      save();
      return true;
    }
    // Must outlive the save. When it tests false nothing is written, yet the command still counts
    // as handled.
    const TReplacementOrTrash earlier(file, told);
    if (earlier) save();
    return true;
  }
  return false;
}

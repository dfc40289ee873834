/*
 * Keeps the rows of the archive grid, turns a written target into a file, a list row or the
 * clipboard, and replays recorded archive commands. A replayed command takes its arguments from
 * the shared script variables, ScriptArchiveTarget turns them into a TArchiveTarget, and the read
 * and write functions carry out the transfer by its Kind and File. Loads fill a local value first
 * and change the shared archive only after the read has succeeded. Commands that change the
 * archive end with Replayed, so that an open window can follow; saves do not. The grid stands
 * apart: the replay works on the shared cells and touches no TArchiveGrid.
 */
#include "pageblock/ArchiveWork.h"

#include <cerrno>

#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "foundation/ArchiveFile.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/ScriptRun.h"

bool ArchiveEdited = false;
std::function<bool(int& side, int& row)> ChooseArchiveListRow;
std::function<void()> ArchiveReplayed;
// Defined after the two hooks it takes, because globals of one source file are constructed in the
// order of their definitions.
const TKeptStartState kKeptForTests(ChooseArchiveListRow, ArchiveReplayed);

// ---- The grid ----

void TArchiveGrid::EnsureRows(int n) {
  // Grows only: a smaller n leaves the rows as they are, so no text is lost here.
  if (n > RowCount()) rows_.resize(static_cast<size_t>(n));
}

void TArchiveGrid::SetRow(int r, const std::string& text) {
  if (r < 1) return;
  EnsureRows(r);
  rows_[static_cast<size_t>(r - 1)] = text;
}

void TArchiveGrid::Fill(const std::vector<std::string>& cells) {
  rows_ = cells;
  // Keeps the rule of at least one row, which IsEmpty and Delete rely on.
  if (rows_.empty()) rows_.emplace_back();
}

// An archive holding one empty cell also comes back as no cells, since the grid cannot tell it
// from an empty archive.
std::vector<std::string> TArchiveGrid::Cells() const { return IsEmpty() ? std::vector<std::string>{} : rows_; }

// With 3 rows, number 5 gives 5 rows, while number 2 adds a fourth row at the end, not at row 2.
void TArchiveGrid::Enter(int number) {
  if (number < 1) return;
  if (number > RowCount())
    EnsureRows(number);
  else
    rows_.emplace_back();
}

void TArchiveGrid::Insert(int number) {
  // A number equal to RowCount still inserts before the last row, so Insert cannot append; Enter
  // does that.
  if (number < 1 || number > RowCount()) return;
  rows_.insert(rows_.begin() + (number - 1), std::string());
}

int TArchiveGrid::Delete(int number) {
  if (number < 1 || number > RowCount()) return number;
  // The only row is emptied instead of erased, so the grid never drops to zero rows.
  if (RowCount() == 1) {
    rows_[0].clear();
    return 0;
  }
  rows_.erase(rows_.begin() + (number - 1));
  // The number stays on the row that moved up, or steps back at the end: of 3 rows, deleting 1
  // returns 1 and deleting 3 returns 2.
  return std::min(number, RowCount());
}

// ---- Targets ----

std::string ArchiveClipboardFile() { return ProgramFile(kClipboardListFile); }

bool ArchiveListFile(int side, int row, std::string& file) {
  file.clear();
  // Replaced before the range check, so the current row has to lie inside the list just like a row
  // given outright.
  if (row == -1) row = CurrentListRow;
  const std::vector<std::string>& list = side == 0 ? SideLists.Left : SideLists.Right;
  if (!SideLists.Exists || row < 1 || row > static_cast<int>(list.size())) return false;
  file = Trim(list[static_cast<size_t>(row - 1)]);
  return !file.empty();
}

bool ScriptArchiveTarget(const std::string& text, int row, TArchiveTarget& target) {
  target = TArchiveTarget{};
  const std::string low = LowerAscii(Trim(text));
  // A list name with row 0 is not a list target: it falls through to the end and is taken as a
  // file of that name.
  if ((low == "leftlist" || low == "rightlist") && row != 0) {
    target.Kind = ArchiveListTarget;
    target.Side = low == "leftlist" ? 0 : 1;
    // The row is kept as given, so -1 stays -1 here and in ArchiveTargetText; only File holds the
    // name found for the current row.
    target.Row = row;
    if (!ArchiveListFile(target.Side, row, target.File)) {
      ShowMsg(TranslateStr("Не задан файл архива") + "\r\n" + Trim(text) + "," + std::to_string(row), 2);
      return false;
    }
    return true;
  }
  if (low == "clipboard") {
    target.Kind = ArchiveClipboardTarget;
    target.File = ArchiveClipboardFile();
    return true;
  }
  target.File = Trim(text);
  return true;
}

// Writes the form that ScriptArchiveTarget takes apart again: the 0 after a file or the clipboard
// is the row that marks no list item.
std::string ArchiveTargetText(const TArchiveTarget& target) {
  switch (target.Kind) {
    case ArchiveListTarget:
      return std::string(target.Side == 0 ? "LeftList," : "RightList,") + std::to_string(target.Row);
    case ArchiveClipboardTarget:
      return "Clipboard,0";
    default:
      return target.File + ",0";
  }
}

// ---- Files ----

namespace {

// Reports the failure and returns false every time, so that callers can report and leave in one
// statement. An existing file is reported as an access error, a missing one with code 2.
bool Failed(const std::string& file, bool exists) {
  ReportFileIoError(exists ? IoResultCode(EACCES, file) : 2, file);
  return false;
}

// Turns the file exception into a report and false, so that the target functions deal with one
// kind of failure.
bool FromClipboard(const std::string& file) {
  try {
    ClipboardToFile(file);
  } catch (const FileIoError&) {
    return Failed(file, true);
  }
  return true;
}

bool ToClipboard(const std::string& file) {
  try {
    FileToClipboard(file);
  } catch (const FileIoError&) {
    return Failed(file, true);
  }
  return true;
}

}  // namespace

bool WriteArchiveTarget(const TArchiveTarget& target, const std::vector<std::string>& cells) {
  // A grid of one empty row is written as one empty line.
  const std::vector<std::string> lines = cells.empty() ? std::vector<std::string>{std::string()} : cells;
  if (!SaveArchiveFile(target.File, lines)) return Failed(target.File, true);
  // The clipboard is filled from the work file, so the file has to be saved first. For other kinds
  // the left side is already true and the clipboard stays untouched.
  return target.Kind != ArchiveClipboardTarget || ToClipboard(target.File);
}

bool ReadArchiveTarget(const TArchiveTarget& target, std::vector<std::string>& cells) {
  if (target.Kind == ArchiveClipboardTarget && !FromClipboard(target.File)) return false;
  // FileExists is asked only after the load has failed, to tell a missing file from one that could
  // not be read.
  if (!LoadArchiveFile(target.File, cells)) return Failed(target.File, FileExists(target.File));
  return true;
}

bool WriteArchiveCellTarget(const TArchiveTarget& target, const std::string& cell) {
  if (!SaveArchiveCellFile(target.File, cell)) return Failed(target.File, true);
  // The clipboard gets the cell's text alone: the line end belongs to the cell file.
  if (target.Kind == ArchiveClipboardTarget) Ui().SetClipboardText(EncodeArchiveCell(cell));
  return true;
}

bool ReadArchiveCellTarget(const TArchiveTarget& target, std::string& cell) {
  if (target.Kind == ArchiveClipboardTarget && !FromClipboard(target.File)) return false;
  if (!LoadArchiveCellFile(target.File, cell)) return Failed(target.File, FileExists(target.File));
  return true;
}

std::string ArchiveSavedText(const TArchiveTarget& target) {
  if (target.Kind == ArchiveClipboardTarget) return TranslateStr("Архив сохранен в буфере");
  return TranslateStr("Архив сохранен в файле") + "\r\n" + ShortenPath(target.File, 50);
}

std::string ArchiveLoadedText(const TArchiveTarget& target) {
  if (target.Kind == ArchiveClipboardTarget) return TranslateStr("Архив загружен из буфера");
  return TranslateStr("Архив загружен из файла") + "\r\n" + ShortenPath(target.File, 50);
}

std::string ArchiveCellSavedText(const TArchiveTarget& target, int cell) {
  const std::string head = TranslateStr("Архивная ячейка N ") + std::to_string(cell);
  if (target.Kind == ArchiveClipboardTarget) return head + TranslateStr(" сохранена в буфере");
  return head + TranslateStr(" сохранена в файле") + "\r\n" + ShortenPath(target.File, 50);
}

std::string ArchiveCellLoadedText(const TArchiveTarget& target, int cell) {
  const std::string head = TranslateStr("Архивная ячейка N ") + std::to_string(cell);
  if (target.Kind == ArchiveClipboardTarget) return head + TranslateStr(" загружена из буфера");
  return head + TranslateStr(" загружена из файла") + "\r\n" + ShortenPath(target.File, 50);
}

// ---- The replay ----

namespace {

void Replayed() {
  // The hook may be unset when no window has registered; calling an empty std::function would
  // throw.
  if (ArchiveReplayed) ArchiveReplayed();
}

// The text of an edit command: everything after the cell's comma, so a text holding commas
// stays whole.
std::string EditText(const TScriptCall& call) {
  const size_t comma = call.Args.find(',');
  return comma == std::string::npos ? std::string() : call.Args.substr(comma + 1);
}

// A replayed save: a file it writes anew goes to the desktop trash once the new one is whole,
// named in the script protocol, as the replayed protocol's save does; a refused one is the
// replay's failure, said with its reason. The clipboard's exchange file is the program's own.
void SaveReplayed(const TArchiveTarget& t, const std::function<void()>& save) {
  if (t.Kind == ArchiveClipboardTarget) {
    save();
    return;
  }
  // A named local, so that it lives until save has returned. When it tests false, save is not run
  // and the target is not written.
  const TReplacementOrTrash earlier(t.File, [](const std::string& f) { WriteScriptProtocol(MovedToTrashLine(f), false); });
  if (earlier) save();
}

}  // namespace

void RegisterArchiveScriptHandlers() {
  // Under a replay a failure goes into the script protocol and stops the script.
  auto RegisterScriptHandler = [](const char* name, TScriptHandler handler) {
    ::RegisterScriptHandler(name, [handler](const TScriptCall& call) {
      // Set before each handler runs, so that a failure reported anywhere inside it finds the flag
      // on. The leading :: above is needed because the lambda bears the same name as the global
      // function it calls.
      ScriptProtocolOn = true;
      handler(call);
    });
  };
  RegisterScriptHandler("SaveArchive", [](const TScriptCall&) {
    TArchiveTarget t;
    // The result is dropped because WriteArchiveTarget has already reported a failure.
    if (ScriptArchiveTarget(ScriptArgText, ScriptArgItem, t))
      SaveReplayed(t, [&t] { (void)WriteArchiveTarget(t, ArchiveCellTexts()); });
  });
  RegisterScriptHandler("LoadArchive", [](const TScriptCall&) {
    TArchiveTarget t;
    std::vector<std::string> cells;
    // The cells are read in full before the archive is replaced, so a failed load leaves it
    // unchanged and Replayed is not called.
    if (!ScriptArchiveTarget(ScriptArgText, ScriptArgItem, t) || !ReadArchiveTarget(t, cells)) return;
    SetArchiveCellTexts(cells);
    Replayed();
  });
  RegisterScriptHandler("SaveArchiveCell", [](const TScriptCall&) {
    TArchiveTarget t;
    const int cell = ScriptArgCell;
    // The cell number is tested first, so a number below 1 ends the command without a message
    // about the target.
    if (cell < 1 || !ScriptArchiveTarget(ScriptArgText, ScriptArgItem, t)) return;
    // A cell beyond the archive is saved as the empty cell it would be.
    SaveReplayed(t, [&t, cell] {
      (void)WriteArchiveCellTarget(t, cell <= ArchiveCells.Count() ? ArchiveCells[cell - 1] : std::string());
    });
  });
  RegisterScriptHandler("LoadArchiveCell", [](const TScriptCall&) {
    TArchiveTarget t;
    std::string text;
    const int cell = ScriptArgCell;
    if (cell < 1 || !ScriptArchiveTarget(ScriptArgText, ScriptArgItem, t) || !ReadArchiveCellTarget(t, text)) return;
    SetArchiveCell(cell, text);
    Replayed();
  });
  RegisterScriptHandler("ActClearArchExecute", [](const TScriptCall&) {
    ArchiveCells.Clear();
    Replayed();
  });
  // ScriptArgItem is the cell number in this and the following commands; in the save and load
  // commands it is the list row, and the cell comes in ScriptArgCell.
  RegisterScriptHandler("ActClearItemExecute", [](const TScriptCall&) {
    ClearArchiveCell(ScriptArgItem);
    Replayed();
  });
  RegisterScriptHandler("ActAddItemExecute", [](const TScriptCall&) {
    ArchiveCells.Add("");
    Replayed();
  });
  RegisterScriptHandler("ActInsItemExecute", [](const TScriptCall&) {
    InsertArchiveCell(ScriptArgItem);
    Replayed();
  });
  RegisterScriptHandler("ActDelItemExecute", [](const TScriptCall&) {
    DeleteArchiveCell(ScriptArgItem);
    Replayed();
  });
  RegisterScriptHandler("pmArchClick", [](const TScriptCall& call) {
    // The text is cut from the raw Args, not taken from ScriptArgText: "3,a,b" yields "a,b".
    // Without a comma the text is empty.
    SetArchiveCell(ScriptArgItem, DecodeArchiveLine(EditText(call)));
    Replayed();
  });
}

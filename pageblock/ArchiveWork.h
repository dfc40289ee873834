#pragma once
// The work of the archive window "Просмотр и редактирование общего архива" without the window:
// the grid of cells it edits, where a save or load goes (a file, the file named in a row of the
// left or right file list, or the clipboard), the command lines it records, and the archive
// commands of a replayed script, which act on the archive of cells itself.
//
// Recorded commands (after the section line "#[РАБОТА С АРХИВОМ] {n}"):
//   ">СОХРАНИТЬ АРХИВ: " + target          ">ЗАГРУЗИТЬ АРХИВ: " + target
//   ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: " + target + "," + cell   (and ">ЗАГРУЗИТЬ ЯЧЕЙКУ АРХИВА: ")
//   ">ОЧИСТИТЬ АРХИВ"   ">ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА: " + cell   ">ДОБАВИТЬ ЯЧЕЙКУ В АРХИВ"
//   ">ВСТАВИТЬ ЯЧЕЙКУ В АРХИВ: " + cell   ">УДАЛИТЬ ЯЧЕЙКУ ИЗ АРХИВА: " + cell
//   ">ОТРЕДАКТИРОВАТЬ ЯЧЕЙКУ АРХИВА: " + cell + "," + text (line breaks as "#13" and "#10")
// where target is file + ",0", "LeftList," or "RightList," + row, or "Clipboard,0".
#include <functional>
#include <string>
#include <vector>

// The grid was changed and not yet copied into the archive.
extern bool ArchiveEdited;

// The cells as the window's grid shows them: row r (from 1) is cell r; the grid always has at
// least one row, and a grid of one empty row stands for an empty archive.
class TArchiveGrid {
 public:
  TArchiveGrid() : rows_(1) {}
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::string& Row(int r) const { return rows_[static_cast<size_t>(r - 1)]; }
  void SetRow(int r, const std::string& text);  // grows the grid to row r
  void EnsureRows(int n);
  // The grid of an archive, and the archive of the grid.
  void Fill(const std::vector<std::string>& cells);
  std::vector<std::string> Cells() const;
  bool IsEmpty() const { return rows_.size() == 1 && rows_[0].empty(); }

  // The grid's keys on the cell number (0: the field is empty and nothing happens). Enter adds
  // one empty row, or rows up to the number when it lies beyond the grid.
  void Enter(int number);
  // Alt+Ins: an empty row before the number (a number beyond the grid does nothing).
  void Insert(int number);
  // Alt+Del: the row removed, the rows below move up; the last row of one emptied. Returns the
  // number for the field afterwards (0: empty), kept inside the grid.
  int Delete(int number);
  void Clear() { rows_.assign(1, std::string()); }

 private:
  std::vector<std::string> rows_;
};

// Target kinds of the load and save operations.
enum : int { ArchiveFileTarget = 0, ArchiveListTarget = 1, ArchiveClipboardTarget = 2 };

struct TArchiveTarget {
  int Kind = ArchiveFileTarget;
  std::string File;  // the file read or written (the work file for the clipboard)
  int Side = 0;      // the list of a list target: 0 left, 1 right
  int Row = 0;       // its row as given (-1: the current row of a list-driven run)
};
// The work file of the clipboard, "_tmpf.txt" of the program folder.
std::string ArchiveClipboardFile();
// The file named in row of the left (0) or right (1) file list: row -1 is the current row of the
// list that drives a run. False (nothing named) when the lists do not exist, the row is not in
// the list or its item is empty.
bool ArchiveListFile(int side, int row, std::string& file);
// The target of a replayed command from its text and row arguments: "LeftList" or "RightList"
// with a non-zero row names a list row, "Clipboard" (any case) the clipboard, any other text a
// file. False (after the message "Не задан файл архива") when a list row names no file.
bool ScriptArchiveTarget(const std::string& text, int row, TArchiveTarget& target);
// The target as the command line writes it: file + ",0", "LeftList," + row, "Clipboard,0".
std::string ArchiveTargetText(const TArchiveTarget& target);

// The list-row dialog ("Выбор файла по номеру элемента списка") of the file lists: side and row
// of the chosen item; false when cancelled. Set by the file lists' windows; unset, no list row
// can be chosen.
extern std::function<bool(int& side, int& row)> ChooseArchiveListRow;

// ---- The archive's part of a save or load ----
// Reads or writes the file of a target; for the clipboard the work file is filled from the
// clipboard first, or put on the clipboard afterwards. False after the message.
bool WriteArchiveTarget(const TArchiveTarget& target, const std::vector<std::string>& cells);
bool ReadArchiveTarget(const TArchiveTarget& target, std::vector<std::string>& cells);
bool WriteArchiveCellTarget(const TArchiveTarget& target, const std::string& cell);
bool ReadArchiveCellTarget(const TArchiveTarget& target, std::string& cell);

// The status texts of the operations.
std::string ArchiveSavedText(const TArchiveTarget& target);
std::string ArchiveLoadedText(const TArchiveTarget& target);
std::string ArchiveCellSavedText(const TArchiveTarget& target, int cell);
std::string ArchiveCellLoadedText(const TArchiveTarget& target, int cell);

// The window's part in a replay: after a command changed the archive, an open window shows it
// again. Set by the window.
extern std::function<void()> ArchiveReplayed;
// Registers the archive's command handlers of the script replay (SaveArchive, LoadArchive,
// SaveArchiveCell, LoadArchiveCell, ActClearArchExecute, ActClearItemExecute, ActAddItemExecute,
// ActInsItemExecute, ActDelItemExecute, pmArchClick). They take their arguments from the script
// and act on the archive of cells; a cell beyond the archive grows it.
void RegisterArchiveScriptHandlers();

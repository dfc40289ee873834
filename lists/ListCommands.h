#pragma once
// The commands of the list window's two list menus ("&Левый список(файл)", "&Правый
// список(файл)"), the script lines they record and their replay. They work on the lists of
// FileLists.h through the UI port (file dialogs, questions, clipboard), so a script or a test runs
// them without the window; the window's menu items only call them.
//
// Recorded script lines (the left list's; the right list's say "ПРАВЫЙ" and "fRight"):
//   ">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + file + ",add" | ",new"        (file may be "Clipboard")
//   ">ЗАПИСАТЬ СПИСОК: " + file + ",fNew" | ",fAdd" + ",fLeft" + ",rAll" | ",rChk" | ",rNul"
//   ">ДУБЛИРОВАТЬ ЛЕВЫЙ СПИСОК: add" | ": new"
//   ">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК "                                    (with its trailing blank)
//   ">УДАЛИТЬ СТРОКИ СПИСКА: " + rows + ",fLeft"
#include <functional>
#include <string>

// Where the script lines of the list commands go while a script is being created
// (ScriptRecording): the script writer's RecordScriptLine, which appends the line to the script
// file and reports a file that cannot be written. Tests put their own writer here; unset, the
// commands record nothing. A line is written only after the user agreed to the question
// "Задан режим создания сценария. Записать операцию на текущей странице в сценарий?".
extern std::function<void(const std::string& line)> ListScriptLineWriter;
// Offers one line for the script being created: asks the question and hands the line to
// ListScriptLineWriter on Yes. Nothing when no script is being created.
void OfferListScriptLine(const std::string& line);

// "Загрузить из файла ..." (fromClipboard false) and "Загрузить из буфера": without the list's
// append-load mode the list is cleared first. A cancelled file dialog ends the command quietly.
// True when the list was loaded.
bool LoadListCommand(int side, bool fromClipboard);
// "Записать в файл ..." and "Записать в буфер" with a row kind (ListRowsAll, ListRowsMarked,
// ListRowsUnmarked), appending in the list's append-write mode. True when written.
bool SaveListCommand(int side, int rowKind, bool toClipboard);
// "Дублировать": without the source list's append-load mode the other list is cleared first.
void DuplicateListCommand(int side);
// "Очистить".
void ClearListCommand(int side);
// "Удалить строки ...": asks for a row or range ("Задайте номер строки ( N ) или диапазон строк
// ( N1..N2 )") until a valid text is given (a wrong text is shown in the status and asked again;
// cancel ends), offers the script line and deletes the rows. True when rows were deleted.
bool DeleteListRows(int side);

// Replays one list command of a script: word is the command word (the text between ">" and the
// first ":", trimmed), args the text after that ":". The arguments are split at "," and trimmed.
// Returns false when the word is not a command of the file lists; errors are reported through
// ShowMsg (kind 2 stops the running script).
bool RunFileListScriptCommand(const std::string& word, const std::string& args);

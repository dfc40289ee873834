#pragma once
// The script file and its writer. A script is a Windows-1251 text of CR LF lines: section
// headers "#[" + operation + "] {" + n + "}", parameter blocks "[" + name + "]", parameter lines
// "/" + number + "/" + label + ": " + value, command lines ">" + word [": " + arguments], loops
// "#ЦИКЛ:" + label + "?" + file ... "#КОНЕЦ:" + label, skipped blocks "{" ... "}", comments "!"
// and the end line "#[КОНЕЦ СЦЕНАРИЯ]".
//
// Every recorder of the page block, the list window, the launcher and the archive window adds its
// lines through the functions below. They work on the file ScriptFileName; each call opens the
// file, does its work and closes it, so the file is complete on disk after every line and a
// replay of the same file sees everything recorded before it.
//
// The recorders read their windows into plain values (TScriptControls, TScriptPageParams); the
// tables of the parameter lines of the five editing pages and of the dialogs' blocks are data
// here, so the text of a recorded operation is made and tested without a window.
#include <functional>
#include <map>
#include <string>
#include <vector>

// The number of the last operation header of the script being recorded: each recorded operation
// increments it for its header. Starting a recording sets it.
extern int ScriptMacroCounter;

// Operations of the section headers.
inline constexpr const char* ScriptOpContexts = "ЗАМЕНА КОНТЕКСТОВ";    // page 0
inline constexpr const char* ScriptOpCodes = "ЗАМЕНА КОДОВ";            // page 1
inline constexpr const char* ScriptOpCase = "ЗАМЕНА РЕГИСТРА";          // page 2
inline constexpr const char* ScriptOpLists = "СОЗДАНИЕ СПИСКОВ";        // page 3
inline constexpr const char* ScriptOpFiles = "ФАЙЛОВЫЕ ОПЕРАЦИИ";       // page 4
inline constexpr const char* ScriptOpArchive = "РАБОТА С АРХИВОМ";      // the archive window
inline constexpr const char* ScriptEndLine = "#[КОНЕЦ СЦЕНАРИЯ]";
// The operation of the section of page 0..4; empty for any other page.
std::string ScriptPageOperation(int page);
// "#[" + operation + "] {" + number + "}".
std::string ScriptHeaderLine(const std::string& operation, int number);

// ---- What a recorder reads of its window ----

// The values of a window's controls by the control's name: a drop-down or radio group as its
// item index in decimal (-1 when nothing is chosen), a check box or radio button as "1" or "0",
// an edit line, combo box, spin edit or date as its text. Grids as their cells, row by row (every
// row the grid counts). The run record's short names of a context run go in under the names
// "SummaryShortName" and "OutputShortName".
struct TScriptControls {
  std::map<std::string, std::string> Values;
  std::map<std::string, std::vector<std::vector<std::string>>> Grids;
  // The value of a control; def when the control is not there.
  std::string Value(const std::string& control, const std::string& def = {}) const;
};

// A page of the page-block window as its recorder reads it.
struct TScriptPageParams {
  int Page = 0;             // 0..4
  TScriptControls Controls; // the page's controls
  TScriptControls Outdir;   // the output-directory dialog (pages 0..2)
};

// The page-block window's values of one page (0..4) and of its output-directory dialog, for the
// recorders outside the page block (the launcher records the file-operation page with its
// block). The page-block window sets it; unset, or false, those recorders write no page lines.
extern std::function<bool(int page, TScriptPageParams& params)> PageScriptParamsSource;

// ---- The parameter tables ----

enum class ScriptParamKind {
  Index,        // an item index
  Flag,         // "1" or "0"
  Text,         // a text as it stands (line breaks as "#13" and "#10")
  QueryFile,    // the query file of the context page: an existing file or the system file
  SummaryName,  // the short name of the summary file, only when cbSharfile_0 is checked
  OutputName,   // the short name of the output file, only when it is not empty
  LineRange,    // edDiap1_0 + ".." + edDiap2_0 when cbDiap_0 is checked, else 1..-1
  GridRows,     // the row count of a grid
  GridColumn,   // one column of a grid: its cells joined by CR LF, written as "#13#10"
  Delimiter,    // the merge delimiter: a single blank is written as "#32"
  Operation,    // written by the operation itself after the block (RunParamLine)
};

struct TScriptParamDef {
  int Number;
  const char* Label;    // the whole line before the value: "/" + number + "/" + label + ": "
  const char* Control;  // the control or grid read; empty for the operation's own lines
  ScriptParamKind Kind;
  int Column = 0;       // of GridColumn
};

// The lines of page 0..4 in their order (an empty table for any other page); the block of the
// output-directory dialog; the block of a dialog by its name without brackets (nullptr for a name
// that is none of the nine: the eight dialogs of the lists and the launcher, and the
// continuation dialog of a paused run).
const std::vector<TScriptParamDef>& ScriptPageParamTable(int page);
const std::vector<TScriptParamDef>& ScriptOutdirParamTable();
const std::vector<TScriptParamDef>* ScriptAuxParamTable(const std::string& blockName);
// The names of the output-directory block and of the nine dialog blocks, in the order in which a
// replay numbers their parameter groups: name k belongs to group k + 1.
inline constexpr const char* ScriptOutdirBlock = "ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА";
// The block of the continuation dialog, before a ">ПРОДОЛЖИТЬ".
inline constexpr const char* ScriptContinuationBlock = "ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ";
const std::vector<std::string>& ScriptAuxBlockNames();

// The query file of the context page as a script names it: an existing file as it is, the
// system-file entry as the system query file of the program folder when that file exists. False
// for any other text (the dialog entry, the database, a name of no file, the system file not
// saved yet): a replay could not load it.
bool ScriptQueryFile(const std::string& query, std::string& file);
// "Заданное имя файла запроса" / the query in double quotes / "не допустимо в сценарии".
std::string ScriptQueryWarning(const std::string& query);

// The parameter lines of a page: its own lines and, for pages 0 to 2, the block
// "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]" after them. A query file of the context page that is neither an
// existing file nor the system-file entry gives no line; warning then receives the text to show.
std::vector<std::string> ScriptPageParamLines(const TScriptPageParams& page, std::string* warning);
// "[" + name + "]" and the lines of the block; nothing for a name that is not a dialog block.
std::vector<std::string> ScriptAuxParamLines(const std::string& blockName, const TScriptControls& values);
// A line the operation writes itself: the table's label for that number and the value (the user
// code table of page 1, the rows that follow a dialog's block). Empty when the table has no such
// number. block is a dialog block's name, or empty for the page's own table.
std::string ScriptRunParamLine(int page, const std::string& block, int number, const std::string& value);

// A merge delimiter as the script holds it, and back: one blank is "#32"; any other text stands
// as it is (an old script's blank was trimmed away and reads as empty).
std::string EncodeMergeDelimiter(const std::string& delimiter);
std::string DecodeMergeDelimiter(const std::string& value);

// ---- The writer ----

// The outcome of a file access: Code 0 success, otherwise the system's I/O result code
// (2 file not found, 3 bad name or path, 5 access denied, or the system's error number).
struct [[nodiscard]] TScriptIo {
  int Code = 0;
  std::string File;
  bool Ok() const { return Code == 0; }
};
// Reports a failed access once: "Ошибка ввода/вывода N" + code + " :" + CR LF + file (error).
void ReportScriptIo(const TScriptIo& io);

// Appends text and CR LF to the script file.
TScriptIo WriteScriptLine(const std::string& text);
// label + "1" or label + "0".
TScriptIo WriteScriptFlag(const std::string& label, bool flag);
// The last line of the script file whose first character is "#" (empty when there is none).
TScriptIo ReadLastScriptComment(std::string& line);
// Appends text to the last line: the file's closing CR LF is taken off, the text and CR LF are
// written. The file is rewritten through a temporary file, so it is never left half-written.
TScriptIo ExtendLastScriptLine(const std::string& text);
// The lines of ScriptPageParamLines, one by one; the query-file warning is shown first.
TScriptIo WriteScriptPageParams(const TScriptPageParams& page);
// The lines of ScriptAuxParamLines, one by one.
TScriptIo WriteScriptAuxParams(const std::string& blockName, const TScriptControls& values);

// ---- Recording one operation ----

// While a script is recorded: the question "Задан режим создания сценария. Записать" / "операцию
// на текущей странице в сценарий?" ("редакцию ..." for a replacement run), Yes/No. True on Yes;
// false without asking when no script is recorded.
bool AskScriptRecording(bool replacementRun);

// One recorded operation, in the order it is written.
struct TScriptRecord {
  std::string Operation;                   // the section header; empty: none (list-window commands)
  bool ReplacementRun = false;             // the question's "редакцию" form
  const TScriptPageParams* Page = nullptr; // the page's lines (WriteScriptPageParams)
  std::string Block;                       // a dialog's block (WriteScriptAuxParams)
  const TScriptControls* BlockValues = nullptr;
  std::vector<std::string> Lines;          // the operation's own lines, its command line last
};
// The frame every recorder follows: only while ScriptRecording, asks the question; on Yes
// increments ScriptMacroCounter and writes the header, the page's lines, the block and the lines.
// A failed write is reported once and ends the record. True when everything was written.
bool RecordScriptOperation(const TScriptRecord& record);
// The same without the question, for an operation that asked it (AskScriptRecording) before it
// ran and was answered Yes: nothing unless a script is recorded.
bool WriteScriptOperation(const TScriptRecord& record);
// The recording of a replacement run of page 0, 1 or 2 when "Начать" starts it: the question
// ("редакцию ..."), the header of the page's operation, the page's lines and, on page 1 with the
// user code table checked (cbTabuse_1), "/15/таблица перекодировки пользователя: " + userTable,
// then ">НАЧАТЬ". A run its own replay would refuse is not recorded: the user table must exist
// ("Нет таблицы перекодировки" and its name), and page 0's query file must be one the script
// names (ScriptQueryFile; else ScriptQueryWarning). Either is reported before anything is
// written, and the run is not to start.
enum class PageRunRecord {
  Written,
  NotRecorded,    // no script is recorded, or the user declined: the run goes on
  NoUserTable,    // reported; the run does not start
  NoScriptQuery,  // reported; the run does not start
  Failed,         // a write failed and was reported
};
// With a continuation (the values of the continuation dialog, under the controls' names of its
// block "[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]") the paused run's going on is recorded the same way: the
// block after the page's lines, then ">ПРОДОЛЖИТЬ".
PageRunRecord RecordPageRun(const TScriptPageParams& page, const std::string& userTable,
                            const TScriptControls* continuation = nullptr);
// The checks of RecordPageRun alone, so that a run is refused before it does anything: while a
// script is recorded, NoUserTable or NoScriptQuery (reported), else NotRecorded.
PageRunRecord RefusedPageRunRecord(const TScriptPageParams& page, const std::string& userTable);
// One line, written and a failure reported (the list-window commands, after their question).
bool RecordScriptLine(const std::string& line);
// A code of the run appended to its command line (": " + code) while a script is recorded: a
// step button of the run-step dialog, "Закончить", "Приостановить" or an answer to the run's
// question (RunAnswers.h); a failure is reported.
bool RecordScriptStepCode(int stepCode);
// "#[РАБОТА С АРХИВОМ] {" + incremented counter + "}", unless the last "#" line of the script
// already holds "#[РАБОТА С АРХИВОМ]": consecutive archive commands share one section.
TScriptIo WriteArchiveMacroHeader();
// An archive command while a script is recorded: the question, then on Yes the archive header when
// it is due and the command line. True when written.
bool RecordArchiveCommand(const std::string& commandLine);

// ---- Starting a recording ----

// The counter an appended script continues from: the number between the first "{" and the first
// "}" of the last header line ("#[" ... "{" ... "}"; a line with nothing between them does not
// count). False, with badText the text found, when such a number is not an integer.
bool ScriptCounterOfLines(const std::vector<std::string>& lines, int& counter, std::string& badText);
// Starts recording into file: ScriptFileName := file, ScriptMacroCounter := 0; a new script
// (append false) deletes the file; the file is made when it is missing; an appended script
// continues the numbering of its headers. ScriptRecording is set on success. A header number that
// is not an integer, or a file that cannot be read or made, is reported and nothing starts.
bool BeginScriptRecording(const std::string& file, bool append);

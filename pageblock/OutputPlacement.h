#pragma once
// Completing an output file: when a run has finished an input file, its work file is put where
// the page's output options say: into the output directory (flat or in a copy of the input tree,
// with a new extension or a name postfix), back into the input directory (with a ".bak" backup
// or a copy in the work directory), onto the clipboard, or into the left or right file list; the
// summary file of edited lines goes to the output directory.
//
// Every placement that fails is reported and its result is kept (the work file is renamed after
// its input file so that the user finds it and no run takes it for a work file, and the message
// says where it lies). An input file is replaced by one
// rename over it, only after its backup or copy is in place; nothing is ever deleted first.
// Backups, copies and results under names of their own take their names by one rule
// (pageblock/RunFileNames.h): they never replace a file the run did not make in the input tree or
// the working folder, and no two inputs of a run write one name.
#include <functional>
#include <string>
#include <vector>

class TRunOutput;

// Puts the finished work file bound to out in place (EDR, PageRunOptions, OutdirOptions). With
// trim, the line end written after a last line that had none is cut first. False when the result
// could not be put in place: the failure was shown and added to the file's protocol lines
// (EDR->FileProtocolLines), and the result kept.
bool CompleteOutputFile(TRunOutput& out, bool trim);
// The list parameters ("&N|...") of the output and work directories of OutdirOptions can be
// worked out now; false after the error "Ошибка подстановки параметров" was shown. A run whose
// folders cannot be worked out is not begun (and one whose parameters fail at a later file stops
// there): it never writes into a folder named after the parameter, nor anywhere else instead.
bool OutputDirsSubstitute();
// The path onto which the last CompleteOutputFile renamed the work file (empty when it put
// nothing in place that way).
const std::string& LastPlacedTarget();
// The run in EDR puts the result of the file in hand in its place (editing in place: back into
// the input folder, not renamed, not into another output folder).
bool ResultsReplaceInputs();

// The target path of a renamed result: with cbFileRen, the extension edExtrRen and then the name
// postfix edPostNameRen ("x.txt" with "new" and "_e" gives "x_e.new").
std::string RenamedTarget(const std::string& target);
// The backup name of a file name: up to and including its first "." followed by "bak", or the
// name + ".bak" when it has no dot.
std::string BackupName(const std::string& name);

// The file lists belong to the list window: it registers how a result replaces a list (side 0
// left, 1 right). Without it the lines go into the list model SideLists.
extern std::function<void(int side, const std::vector<std::string>& lines)> LoadResultIntoList;

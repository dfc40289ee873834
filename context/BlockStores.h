#pragma once
// What the block functions reach of a run besides their arguments: the edit block, the lines of
// a stored text, the work files named in arguments, and the run's output (the held lines, or
// the work output file of the current input file), which the block operations write the edit
// block into and read lines back from.
#include <cstdint>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/StringList.h"

// The lines of a stored text (a cell, a variable, a literal): split at CR LF only, so a lone CR
// or LF stays inside its line; an empty text has no lines.
std::vector<std::string> BlockTextLines(const std::string& text);
// The lines joined by CR LF, without a final one unless the last line is empty (the text then
// splits into the same lines again).
std::string JoinBlockLines(const std::vector<std::string>& lines);
std::vector<std::string> ListLines(const TStringList& list);
void SetListLines(TStringList& list, const std::vector<std::string>& lines);

// The edit block of the run: null when there is no run record or no block.
TStringList* EditBlock();
// The edit block, made (empty) when there is none; needs a run record.
TStringList& EnsureEditBlock();

// A file named in a block-function argument: "sysfile", "sysfile1" and "sysfile2" are the work
// files of the program folder; any other name is taken as it is.
std::string BlockFilePath(const std::string& name);

// The run's output so far: held lines when output is held, else bytes of the work output file
// (0 when it does not exist yet).
std::int64_t RunOutputLength();
// False when the run has no output to write to (neither held lines nor a work output file name).
bool RunHasOutput();
// Writes the whole edit block to the run's output in place of what was written since the
// outermost block began (OutputMark); with no block begun in this file (no group open and none
// completed) it is appended. With update, OutputMark then marks the end of what was written.
ContextStatus WriteEditBlockToOutput(bool update, bool dropFinalBreak, bool skipEmpty);
// A block function's write flag: the edit block written to the run's output (as
// WriteEditBlockToOutput), and the file counted as found and changed, the block as replaced.
// False after the error was raised.
bool WriteEditBlockAsReplaced(bool update, bool skipEmpty);
// The last n lines of the run's output, oldest first; false when it holds fewer than n lines
// (or cannot be read). Only the end of the work output file is read.
bool LastOutputLines(int n, std::vector<std::string>& lines);
// Cuts the run's output back to length (lines or bytes); what lies before stays untouched.
bool CutRunOutput(std::int64_t length);

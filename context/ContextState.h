#pragma once
// Cells of the context language that several of its stages (compiler, matcher, replacement
// builder, line interpreter, boundary rows, block functions) read and write. Each is a field of
// the language state LangRun (foundation/RunState.h), declared here under its own name; the run
// driver and the per-file reset put them back.
#include <string>
#include <vector>

#include "foundation/RunState.h"
#include "foundation/StringList.h"

// Compiler.
extern bool& ContextHasCR;             // a compiled search context holds "\0d"
extern bool& ContextHasLF;             // ... holds "\0a"
extern bool& EditBlockOpened;          // a context beginning with "%%" was compiled in this run
extern int& CurrentGroupCount;         // groups of the context compiled (or applied) last
extern std::string& ParsingRowHeader;  // header of the row whose condition is being parsed

// Line interpreter (read by the compiled table and the builder).
extern std::string& CurrentGroupHeader;  // header of the group of rows now selected, "|*|" all
extern bool& LineEndsCRLF;               // the line now worked on ends with CR LF
extern bool& InBoundaryContexts;         // boundary rows are running
extern bool& SetcnPending;               // a setcn jump waits (cleared by every build)
extern bool& SetstPending;               // a setst jump waits

// Replacement builder.
extern std::string& ReplaceStatus;  // "#", "$", "%", "@" + literal, or "?ERR: " + error text
extern bool& ReplaceFailed;         // a build failed while boundary rows ran
extern bool& ArchiveCellTarget;     // the place of the current statement is an archive cell
extern bool& DropEmptyLine;         // "%" emptied the line inside an open edit group
// The group list, input line and position of the build now running, for block functions and
// row conditions (null outside a build).
extern const TStringList*& BuildGroupList;
extern const TLineText*& BuildLineRef;
extern int*& BuildPositionRef;

// Cells the run driver and the block operations share.
extern bool& LineEndOwed;        // the CR LF cut from the end of the current output is still owed to it
extern bool& BlockReplaced;      // a block operation replaced the edit block's text
extern bool& SummaryHasOutput;   // a block was written into the summary file "_sharf.txt"
extern bool& EditorFileRewrite;  // an editor run whose table searches CR or LF rewrites the text through a work file

// Line ranges and references.
extern int& CurrentListRow;          // row of the list that drives a run (0: none)
extern int& BlockStartLine;          // set when a range was written after the last input line
extern bool& BoundaryOutputWritten;  // boundary rows wrote output

extern std::vector<TScriptLoop>& ScriptLoopStack;  // innermost loop last

// Puts every cell above, and the compiled table, back to its start (tests, new runs).
void ResetContextStateForTests();

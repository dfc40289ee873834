/*
 * Binds the short names of the context language's cells to the fields of LangRun, so a write
 * through either name is seen through the other and no value is held here. The one function puts
 * these cells and the compiled table back to their start, so a new run does not begin with what
 * the last one left in them. A cell added here needs a line in that function too, or it keeps its
 * value across a reset.
 */
#include "context/ContextState.h"

#include "context/ContextLists.h"

bool& ContextHasCR = LangRun.ContextHasCR;
bool& ContextHasLF = LangRun.ContextHasLF;
bool& EditBlockOpened = LangRun.EditBlockOpened;
int& CurrentGroupCount = LangRun.CurrentGroupCount;
std::string& ParsingRowHeader = LangRun.ParsingRowHeader;

std::string& CurrentGroupHeader = LangRun.CurrentGroupHeader;
bool& LineEndsCRLF = LangRun.LineEndsCRLF;
bool& InBoundaryContexts = LangRun.InBoundaryContexts;
bool& SetcnPending = LangRun.SetcnPending;
bool& SetstPending = LangRun.SetstPending;

std::string& ReplaceStatus = LangRun.ReplaceStatus;
bool& ReplaceFailed = LangRun.ReplaceFailed;
bool& ArchiveCellTarget = LangRun.ArchiveCellTarget;
bool& DropEmptyLine = LangRun.DropEmptyLine;
const TStringList*& BuildGroupList = LangRun.BuildGroupList;
const TLineText*& BuildLineRef = LangRun.BuildLineRef;
int*& BuildPositionRef = LangRun.BuildPositionRef;

bool& LineEndOwed = LangRun.LineEndOwed;
bool& BlockReplaced = LangRun.BlockReplaced;
bool& SummaryHasOutput = LangRun.SummaryHasOutput;
bool& EditorFileRewrite = LangRun.EditorFileRewrite;

int& CurrentListRow = LangRun.CurrentListRow;
int& BlockStartLine = LangRun.BlockStartLine;
bool& BoundaryOutputWritten = LangRun.BoundaryOutputWritten;

std::vector<TScriptLoop>& ScriptLoopStack = LangRun.ScriptLoopStack;

void ResetContextStateForTests() {
  ContextHasCR = ContextHasLF = EditBlockOpened = false;
  CurrentGroupCount = 0;
  ParsingRowHeader.clear();
  CurrentGroupHeader.clear();
  LineEndsCRLF = InBoundaryContexts = SetcnPending = SetstPending = false;
  ReplaceStatus.clear();
  ReplaceFailed = ArchiveCellTarget = DropEmptyLine = false;
  // Null is how these three say that no build is running. They are plain pointers, so resetting
  // them frees nothing.
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  LineEndOwed = BlockReplaced = SummaryHasOutput = EditorFileRewrite = false;
  CurrentListRow = 0;
  BlockStartLine = 0;
  BoundaryOutputWritten = false;
  ScriptLoopStack.clear();
  FreeContextLists(SearchPatList, ReplacePatList);
  DeclList.clear();
  CondList.clear();
}

#include "context/ContextState.h"

#include "context/ContextLists.h"

bool ContextHasCR = false;
bool ContextHasLF = false;
bool EditBlockOpened = false;
int CurrentGroupCount = 0;
std::string ParsingRowHeader;

std::string CurrentGroupHeader;
bool LineEndsCRLF = false;
bool InBoundaryContexts = false;
bool SetcnPending = false;
bool SetstPending = false;

std::string ReplaceStatus;
bool ReplaceFailed = false;
bool ArchiveCellTarget = false;
bool DropEmptyLine = false;
const TStringList* BuildGroupList = nullptr;
const std::string* BuildLineRef = nullptr;
int* BuildPositionRef = nullptr;

int CurrentListRow = 0;
int BlockStartLine = 0;
bool BoundaryOutputWritten = false;

std::vector<TScriptLoop> ScriptLoopStack;

void ResetContextStateForTests() {
  ContextHasCR = ContextHasLF = EditBlockOpened = false;
  CurrentGroupCount = 0;
  ParsingRowHeader.clear();
  CurrentGroupHeader.clear();
  LineEndsCRLF = InBoundaryContexts = SetcnPending = SetstPending = false;
  ReplaceStatus.clear();
  ReplaceFailed = ArchiveCellTarget = DropEmptyLine = false;
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  CurrentListRow = 0;
  BlockStartLine = 0;
  BoundaryOutputWritten = false;
  ScriptLoopStack.clear();
  FreeContextLists(SearchPatList, ReplacePatList);
  DeclList.clear();
  CondList.clear();
}

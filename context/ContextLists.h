#pragma once
// The compiled context table: the parallel lists of search and replacement contexts, the
// declarations and numbered conditions by scope, the cell-header accessors and the table
// compiler's entry points.
#include <memory>
#include <string>
#include <vector>

#include "context/CompiledContext.h"
#include "context/ContextErrors.h"
#include "context/ContextTable.h"
#include "foundation/StringList.h"

using TSearchPatList = std::vector<std::unique_ptr<TSearchPat1>>;
using TReplacePatList = std::vector<std::unique_ptr<TReplacePat1>>;
// Indexed by scope: 0 the global "|*|", 1 the keyword alone, N + 2 header N.
// TDeclList: the declared names (lower case), tagged FalseMarkerList (variable) or TrueMarkerList
// (list). TCondList: item N-1 is condition N of the scope, gaps hold one blank.
using TDeclList = std::vector<TStringList>;
using TCondList = std::vector<TStringList>;

extern TSearchPatList SearchPatList;
extern TReplacePatList ReplacePatList;
extern TDeclList DeclList;
extern TCondList CondList;

// Frees the compiled lists and compiles the table into them; the caller reports the errors.
ContextStatus BuildContextLists(ContextTable& grid);
// The compile passes over the table's data rows. Cells changed by the script-loop references
// are written back into the table.
ContextStatus CompileContextTable(ContextTable& grid, TSearchPatList& searchList, TReplacePatList& replaceList);
// Releases every compiled context; both lists are empty afterwards.
void FreeContextLists(TSearchPatList& searchList, TReplacePatList& replaceList);

// ---- The table for the text of a KOI8-R or 866 file ----
// A row whose replacement would write a character the code page lacks (in a literal, a
// hexadecimal code or a group expression): the row is refused for such a file.
struct TPageRefusedRow {
  std::string Search;  // the row's search cell
  char Missing = 0;    // the first character of its replacement the code page lacks
};
// Puts into SearchPatList the compiled table as the text of a file in page needs it (see
// CompileSearchForPage), every refused row matching nothing there; Windows-1251 puts back the
// table as it was compiled. The forms made stay for the next file of that code page until the
// table is compiled again. Returns the rows refused in page.
std::vector<TPageRefusedRow> UseContextListsForPage(CyrPage page);
// The code page of the file's text the run's table is in use for now: Windows-1251 unless a KOI8-R
// or 866 file's text is worked on.
CyrPage ContextTextPage();
// The first character of text that the code page of the file's text lacks (a Windows-1251
// character whose byte stands in for another there), -1 when it lacks none.
int FirstCharTextPageLacks(const std::string& text);
// The first character a replacement writes as it stands (a literal, a hexadecimal code, a text of
// its group expression) that the code page of the file's text lacks, -1 when it writes none.
int FirstWrittenCharTextPageLacks(const TReplacePat1& replace);

// While it lives, the compiles of a service table (the one-row table of a pattern search or of
// a nested replacement) leave the run's compiled table as it was: at its end the compiler's
// findings (line-end flags, the edit-block flag, group count, row header) are put back, the
// row-condition records the compiles appended are dropped and the header counters and group
// start rows of the run record are restored.
class TServiceCompileScope {
 public:
  TServiceCompileScope();
  ~TServiceCompileScope();
  TServiceCompileScope(const TServiceCompileScope&) = delete;
  TServiceCompileScope& operator=(const TServiceCompileScope&) = delete;

 private:
  bool hadCR_, hadLF_, blockOpened_;
  int groupCount_;
  std::string rowHeader_;
  size_t conditions_ = 0;
  std::vector<int> counters_, starts_;
};

// The four parts of a search cell "|header[condition]|body".
struct ContextHeaderParts {
  std::string Header;     // "|3|" for "|3.find|"; empty for "||" or no header
  std::string Label;      // "3.find"
  std::string Condition;  // the text inside "[...]"
  std::string Body;
};
ContextHeaderParts SplitContextHeader(const std::string& cell);
std::string GetContextBody(const std::string& cell);
std::string GetContextHeader(const std::string& cell);
std::string GetContextLabel(const std::string& cell);
std::string GetContextCondition(const std::string& cell);
// The header up to its first "." closed by "|".
std::string GetContextHeaderKey(const std::string& cell);
// N of a header "|N|"; 0 for an empty header (and for one that is not a number).
int GetHeaderNumber(const std::string& header);
// Whether row k's label is selected by CurrentGroupHeader.
bool IsContextSelected(int k);
// Grow the run record's header counters / group-start table (nothing for "|*|").
void RegisterContextCounter(const std::string& header);
void RegisterContextGroup(const std::string& header, int index);

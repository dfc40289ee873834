#pragma once
// References that stand for values known only while a table runs, and their substitution:
// system variables "sysvar" N and lists "syslist" N, the values left by the last row condition
// ("l*", "r*", "syslval" ...), group texts "{N}", ranges "|a..b" and word ranges "|a''b",
// position markers "_{N}" and "{N}_", archive cells "{{N}}", edit-block lines "{10}|a..b" and
// list-line references "&N|file". Also the two stores of a run: the system variables and the
// system lists.
#include <memory>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/RunState.h"
#include "foundation/StringList.h"

// The largest number a reference may name: a system variable "sysvar" N, a system list
// "syslist" N or an archive cell "{{N}}", in a text or as the place of a group expression.
// A larger number is refused, so a stray number cannot make the stores grow without end.
constexpr int MaxReferenceNumber = 100000;

// The two stores of a run, fields of the language state (foundation/RunState.h).
// Item N is the value of "sysvar" N. Emptied when a run is prepared; grown with empty items
// whenever a reference names an item beyond its end.
extern TStringList& SysVarValues;

// Unset outside a run; ReadSysListRef creates it on first use.
extern TDeepPtr<TSysListRegistry>& SysListRegistry;

// Frees every list and the registry, leaving it unset.
void FreeSysLists();
// Creates both stores anew (run preparation, self-test) and hands the substitution and the
// evaluation to the row conditions and group expressions (InstallSubstitutionServices).
void CreateSysStores();
// Fills the substitution entries of ContextServices. They are in place from the start of the
// program (the services are built with them); CreateSysStores puts them back for a new run.
void InstallSubstitutionServices();
struct TContextServices;
void FillSubstitutionServices(TContextServices& services);
// The header of the group a return goes back to ("sysretblk"): the last return-stack item's
// text before its first ":", or empty.
std::string ReturnBlockHeader();

// The text with the references to system variables, list sizes and row-condition values
// replaced. With quoteAll every value is written in double quotes.
void SubstituteSystemVariables(const std::string& text, std::string& result, bool quoteAll);

// Replaces system variables, position markers, group texts, archive cells, edit-block lines and
// their ranges. groups: the group list of a match (may be null); line: the input line the spans
// refer to; iteration: the loop's iteration number as text, "-1" outside loops, "non" for the
// plain-range mode; listRef: words that word ranges select from (may be null). quoted writes
// every value in double quotes; embedded leaves an archive-cell reference that stands alone as
// a block-function argument unchanged.
ContextStatus SubstituteParameters(const TStringList* groups, const TLineText& line, const std::string& iteration,
                                   const std::string& text, std::string& result, bool quoted, bool embedded,
                                   const TStringList* listRef);

// SubstituteParameters (quoted), then the value of the result as an expression, unquoted.
ContextStatus SubstituteAndEvaluate(const TStringList* groups, const TLineText& line, const std::string& iteration,
                                    const std::string& text, std::string& result, const TStringList* listRef);

// Replaces the position markers "_{N}", "{N}_" (with "|non"), "{0}_" and "{10}_". Fails (without
// a message) when a marker is malformed or names a group the list does not hold.
ContextStatus SubstitutePositionMarkers(const TStringList* groups, const TLineText& line, const std::string& text,
                                        const TStringList* listRef, std::string& result);

// Replaces the list-line references "&N|sysfile...", "&N|leftlist..." and "&N|file" by field N
// of the line they name.
ContextStatus SubstituteListLine(const std::string& text, std::string& result);

// Reference readers; pos is 1-based.
// "sysvar" (any case) at pos; number the digits after it (0 when none); the store grows to hold
// that item.
bool ReadSysVarRef(const std::string& text, int& number, int pos);
// "syslist" (any case) at pos; numberText the digits after it ("0" when none); index the entry
// in SysListRegistry, created when missing (-1 on false).
bool ReadSysListRef(const std::string& text, int& index, std::string& numberText, int pos);
// "{{" digits "}}" at pos; the archive of cells grows to that many cells; -1 on false.
bool ReadGroupRef(const std::string& text, int& number, int pos);
// "{" digits "}" at pos; -1 on false.
bool ReadBlockRef(const std::string& text, int& number, int pos);
// The text, trimmed, lower-cased and unquoted, is "sysvar" or "syslist" with only digits after.
bool IsVarRefText(const std::string& text);

// The marks written at the ends of a range: "non" (blanks of the source, or empty lines, are
// skipped before cutting) and "~" (the cut piece loses its blanks). They are taken off the text;
// withNon: "non" is looked for too (outside it, and before "~").
struct TRangeMarks {
  bool NonStart = false, NonEnd = false, TrimStart = false, TrimEnd = false;
};
TRangeMarks TakeRangeMarks(std::string& range, bool withNon);
// Blanks off the start, the end, or both of a piece, as the marks ask.
std::string TrimByMarks(const std::string& piece, const TRangeMarks& marks);

// The whole text of system list index of the registry (its lines, each followed by CR LF).
std::string SysListText(int index);

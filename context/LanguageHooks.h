#pragma once
// The points where the table compiler, the matcher and the replacement builder hand work to
// other stages of the context language: row conditions, system variables and lists, group
// expressions, list-line substitution (row conditions are parsed by ParseContextCondition). Each is one named function; until its stage is in the
// program the function reports "not yet supported" through ShowMsg (kind 2) and fails, so no
// such row or statement is ever accepted silently. The stage that builds the real function
// replaces the body in LanguageHooks.cpp.
#include <string>

struct TReplaceBuild;

// A global declaration with a value: system variable "sysvar" + slot receives the value
// (archive-cell references "{{N}}" expanded first).
bool DeclareSysVarValue(int slot, const std::string& value);
// A global list declaration with a value: system list "syslist" + slot is created and loaded
// from the value with the delimiter ",".
bool DeclareSysListValue(int slot, const std::string& value);
// Writes the declarations of the table just compiled to "_declf.txt".
void ListTableDeclarations();

// Runs the group expression `spec` of the k-th "#" of a replacement over the build in
// progress (statements, places, targets). False on failure with the error text set.
bool RunGroupExpression(TReplaceBuild& build, int k, const std::string& spec, std::string& error);

// Substitutes a side-list or work-file line reference "&N|sysfile..." / "&N|leftlist..."
// in `text`; false when it cannot.
bool SubstituteListLineRef(std::string& text);

// The text of the "not yet supported" report for `what`.
std::string NotYetSupportedText(const std::string& what);

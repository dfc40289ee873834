#pragma once
// The points where the table compiler, the line-range services and the replacement builder hand
// work to other stages of the context language: declared system variables and lists (the
// substitution stores and the list block function), group expressions, list-line substitution.
// Row conditions go straight to ParseContextCondition. Each is true when it did its work; a
// failure's errors go to the stage that called it.
#include <string>

struct TReplaceBuild;

// A global declaration with a value: system variable "sysvar" + slot receives the value
// (archive-cell references "{{N}}" expanded first).
bool DeclareSysVarValue(int slot, const std::string& value);
// A global list declaration with a value: system list "syslist" + slot is created and loaded
// from the value with the delimiter ",".
bool DeclareSysListValue(int slot, const std::string& value);

// Runs the group expression `spec` of the k-th "#" of a replacement over the build in
// progress (statements, places, targets). False on failure with the error text set.
bool RunGroupExpression(TReplaceBuild& build, int k, const std::string& spec, std::string& error);

// Substitutes a side-list or work-file line reference "&N|sysfile..." / "&N|leftlist..."
// in `text`; false when it cannot.
bool SubstituteListLineRef(std::string& text);

// The text of the "not yet supported" report for `what`.
std::string NotYetSupportedText(const std::string& what);

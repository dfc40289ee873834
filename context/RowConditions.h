#pragma once
// Row conditions: the condition in a row's header ("|N.label[condition]|"), parsed once when the
// table is compiled into a Tsrchleg record and evaluated against the current line and groups
// whenever the row is tried. A condition is a list of alternatives ("::") of parts ("||");
// the number of the alternative that held is kept for the replacement (sysncond).
#include <memory>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/RunState.h"
#include "foundation/StringList.h"

// The second and later "||" parts of one alternative.
struct TCondPartList {
  TStringList Operators;
  TStringList LeftOperands;
  TStringList RightOperands;
};

// One compiled row's label and condition.
struct Tsrchleg {
  std::string Label;  // the text between the header's bars without the condition
  // One entry per alternative: its first part.
  TStringList Operators;
  TStringList LeftOperands;
  TStringList RightOperands;
  // One entry per alternative: its further parts; null when the alternative has a single part.
  std::vector<std::unique_ptr<TCondPartList>> Parts;
};

// Values of the last evaluation (fields of the language state, foundation/RunState.h), read by
// the replacement and the trace (sysncond, sysliter,
// sysriter, syslval, sysrval, syslloop, sysrloop). Cleared at the start of every evaluation.
extern int& TrueConditionNumber;
extern int& CondIterLeft;
extern int& CondIterRight;
extern std::string& CondValueLeft;
extern std::string& CondValueRight;
extern std::string& CondLoopLeft;
extern std::string& CondLoopRight;
// The last evaluation ended with an error (boundary rows stop at once).
extern bool& ConditionFailed;

// Parses the condition of row k into a new entry appended to the run record's RowConditions
// (the caller passes the next index). Fails with "Ошибка в контекстном условии или в его
// подстановке". An empty text gives an entry with empty lists.
ContextStatus ParseContextCondition(int k, const std::string& text);
// Resolves a reference to a declared condition (">G.M(args)"): Ok with out holding the declared
// text, its "&N " markers replaced by the arguments; a failure without a message otherwise.
ContextStatus ResolveContextRef(const std::string& ref, std::string& out);
// Evaluates row k's condition against the match's group list (may be null) and line. Returns
// whether it holds; number receives TrueConditionNumber (0 when none held). An operand that
// fails sets ConditionFailed and the run record's stop flag, and its errors go to the stage
// that evaluates (the line interpreter, the boundary rows).
bool EvalContextCondition(const TStringList* groups, const TLineText& line, int k, int& number);

// The condition of a "cond"/"condl" operator, tested on a temporary entry against the run
// record's current input line. Fails when the condition does not parse or an operand fails;
// held receives the outcome.
ContextStatus TestInlineCondition(const std::string& condition, bool& held);

// The parse and the evaluation of one record, for callers that keep their own (and for tests).
// declared: the numbered conditions by scope (0 global, 1 rows without header, N + 2 header N);
// rowHeader: the header of the row being parsed ("|3|", "" for none).
ContextStatus ParseConditionText(Tsrchleg& rec, const std::string& text, const std::vector<TStringList>& declared,
                                 const std::string& rowHeader);
ContextStatus ResolveConditionRef(const std::string& ref, const std::vector<TStringList>& declared,
                                  const std::string& rowHeader, std::string& out);
bool EvalCondition(const Tsrchleg& rec, const TStringList* groups, const TLineText& line, int& number);
// The record as text: alternatives separated by " :: ", parts by " || ", each part as
// left + "`" + operator + "`" + right; for tests and the debug trace.
std::string DumpCondition(const Tsrchleg& rec);

// ---- The condition records of the compiled rows: the run record's RowConditions, one entry
// per compiled row (the table compiler fills them) ----

// Appends one empty condition record to the run record and returns its index (-1 without a
// run record).
int AppendRowCondition();
// The record of entry k, or nullptr when there is none.
Tsrchleg* RowCondition(int k);
// Removes the last record (a service compile takes its entry back).
void DropLastRowCondition();
// Whether the condition of entry k names a block function in one of its operands (references
// to declared conditions resolved by the compiler): evaluating it may then read or change what
// block functions reach (the edit block, the output, the run's position).
bool RowConditionNamesBlocks(int k);

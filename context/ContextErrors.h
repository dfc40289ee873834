#pragma once
// Errors of the context language as values: a code, the offending fragment, a position, the
// text it was found in and the message kind. `ContextErrorText` is the one place that turns
// them into the system's message texts, and `ReportContextStatus` the one place that shows them.
//
// A stage that can fail (the compiler, the expression parser and evaluator, the row conditions,
// the substitutions, the line ranges, the table file) returns a ContextStatus: Ok, or failed,
// with the errors it met in the order it met them. Inside a stage the errors are raised
// (RaiseContextError) into the status the stage's entry point returns; a stage called from
// inside another hands its errors on to its caller's status (Raise). The caller at the top (the
// line interpreter for a step, the boundary rows for their walk, whoever compiles a table or
// loads a query file) reports them once.
#include <string>
#include <utility>
#include <vector>

enum class ContextErrorCode {
  None,
  Silent,               // an error without a message of its own (empty search text, empty group)
  SearchMisuse,         // a special character where it may not stand; Fragment is the symbol
  SearchTooManyGroups,  // a tenth group
  SearchBadHex,         // "\" without two hexadecimal digits in a search context
  SearchEmptyRange,     // a range of a set that takes no character; Fragment is the range as written
  ReplaceBadGroup,      // "#" not followed by a digit 1-9, "*" or "["; Position is 1-based
  ReplaceMisuse,        // "#[]"; Fragment is the symbol, Position 1-based
  ReplaceBadHex,        // "\" without two hexadecimal digits in a replacement context
  TableSearch,          // a row of the table with a bad search cell; Position is the row R
  TableReplace,         // a row with a bad replacement cell; Position is the row R
  TableContext,         // a context of the table failed to compile; Position is its list number
  // Errors met while a table runs.
  Expression,      // an expression that cannot be parsed or computed: Source; Fragment the reason
  MissingOperand,  // an operator without its operand: Fragment is the operator's name
  Numeric,         // an operand that is no number, or a result out of range: Fragment
  SqrtNegative,    // SQRT of a negative number: Fragment is the argument
  CondOperation,   // a cond/condl operator that fails: Source is its text
  LoopOperation,   // a loop form that fails: Source is its text
  ConditionParse,  // a row condition that does not parse or substitute: Source is the rest
  ConditionEval,   // a row condition that cannot be evaluated: Source is its text
  Substitution,    // a parameter that cannot be substituted
  Range,           // a line range that does not fit
  SideListLine,    // a side-list reference without a line
  ReplaceBracket,  // a statement with an unpaired bracket or a bad block function: Source
  EscStop,         // the run was stopped by Esc
  LineNotAdvancing,  // a line took more steps than a line that advances can: Source the row, Position the line
  InputOutput,     // an input/output failure of the run's output: Position is the code
  Message,         // a message composed where it arose (a block function's): Fragment
};

struct ContextError {
  ContextError() = default;
  ContextError(ContextErrorCode code, std::string fragment = {}, int position = 0, std::string source = {},
               int kind = 2)
      : Code(code), Fragment(std::move(fragment)), Position(position), Source(std::move(source)), Kind(kind) {}

  ContextErrorCode Code = ContextErrorCode::None;
  std::string Fragment;
  int Position = 0;
  std::string Source;  // the context text (or the table cell) the error was found in
  int Kind = 2;        // the ShowMsg kind: 1 warning, 2 error
};

// The message text, translated phrase by phrase; empty for None and Silent.
std::string ContextErrorText(const ContextError& e);
// Shows the message (nothing for a silent error) with the given ShowMsg kind.
void ReportContextError(const ContextError& e, int kind);

class [[nodiscard]] ContextStatus {
 public:
  ContextStatus() = default;  // Ok, nothing to report
  // A failure with its error (ContextErrorCode::Silent: a failure without a message).
  ContextStatus(const ContextError& error) { Add(error); }  // NOLINT: an error is a failed status
  static ContextStatus Failure() { return ContextStatus(ContextError{ContextErrorCode::Silent}); }

  bool Ok() const { return ok_; }
  const std::vector<ContextError>& Errors() const { return errors_; }
  // The first error's message text; empty when there is none.
  std::string Text() const;

  // One more error; the status fails.
  void Add(const ContextError& error);
  // The errors of a later status after these; fails when it failed.
  void Append(const ContextStatus& later);
  // A message that does not make the status fail (a warning the stage goes on after).
  void Warn(const ContextError& error) { errors_.push_back(error); }

 private:
  bool ok_ = true;
  std::vector<ContextError> errors_;
};

// Shows every error of the status, in order, each with its own kind.
void ReportContextStatus(const ContextStatus& status);

// The status a stage's entry point returns: while it exists, errors raised inside the stage
// are kept in it; scopes nest, the innermost collects.
class TContextScope {
 public:
  TContextScope();
  ~TContextScope();
  TContextScope(const TContextScope&) = delete;
  TContextScope& operator=(const TContextScope&) = delete;
  // What the stage returns: the errors raised inside it, failed when ok is false. (An error a
  // stage raises and goes on after, as a block function's own message, does not fail it.)
  ContextStatus Result(bool ok);

 private:
  ContextStatus status_;
  TContextScope* outer_;
  friend void RaiseContextError(const ContextError& error);
  friend bool Raise(const ContextStatus& status);
};

// An error met inside a stage goes to the innermost scope. Outside any stage (a block function
// run on its own) it is shown at once.
void RaiseContextError(const ContextError& error);
// Hands the errors of a stage called from inside another on to the caller's scope (outside any,
// reports them); true when the status is Ok.
bool Raise(const ContextStatus& status);

// A walk stopped by Esc, or by the user's press while a step runs. Shown as a context error,
// except while a run that tells its own stop once it is over is on (the page block's runs and
// the editor's search and replacement: their status line and box say what stopped them,
// "Закончить" and a pause included), so that one press never brings two boxes, nor a box of Esc
// for a press that was no Esc.
void RaiseEscStop();
extern bool EscStopToldByRun;

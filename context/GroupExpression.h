#pragma once
// Group expressions: the statements of a "#[...]" element of a replacement context. The text is
// turned into a queue of statements (prefix || alternatives || suffix, the alternative chosen by
// TrueConditionNumber, inclusions ">N" expanded), and the statements run one after the other;
// each computes a value and puts it into a place ("value//place"): a group, a range of characters
// or words inside it, the whole line, the edit block's lines, an archive cell, a system variable
// or a system list, by replacing, inserting before or inserting after.
#include <functional>
#include <string>

// Where a statement's value goes.
enum class PlaceKind {
  Group,       // "{N}", N 1..9: group N of the found context
  Line,        // "{0}": the whole line
  EditBlock,   // "{10}": the lines of the edit block
  AllGroups,   // "{*}": every group, one after the other
  Archive,     // "{{N}}": cell N of the archive of cells
  AllArchive,  // "{{*}}": every cell of the archive
  SysVar,      // "sysvarN"
  SysList,     // "syslistN"
};

enum class PlaceMode { Replace, Before, After };  // "/r" (default), "/b", "/e"

struct TGroupPlace {
  PlaceKind kind = PlaceKind::Group;
  int number = 0;  // group, cell, variable or list number
  PlaceMode mode = PlaceMode::Replace;
  bool hasRange = false;  // a range was written: without one the whole target is the range
  int a = 1, b = -1;      // character or word range; below 1 counts from the end
  int l1 = 1, l2 = -1;    // line range of "{10}"
  bool wordRange = false;
  bool trimStart = false;  // "~" before a: blanks at the start of the range are skipped
  bool trimEnd = false;    // "~" after b: blanks at the end of the range are dropped
};

// Checks and normalises a place written after "//": true when it is good, the place then rebuilt
// without blanks and its bounds computed ("{1}|2..3/b"); false with error set to "недопустимый
// номер группы", "недопустимый режим" or "недопустимый  диапазон".
bool ParseGroupRange(std::string& place, std::string& error);
// Reads a place that ParseGroupRange has normalised.
bool DecodeGroupPlace(const std::string& place, TGroupPlace& out);

// Writes "#13#10" for every "$", except "@$" (gives "$") and a hexadecimal "$0A"/"$0D".
void DollarToLineBreaks(const std::string& text, std::string& result);

// The code of a block-function statement (11 "blockedit" ... 23 "blockorfg"), 0 for none.
int BlockStatementCode(const std::string& statement);

// The value placed into a target text by the place's range and mode.
std::string PlaceInText(const std::string& target, const std::string& value, const TGroupPlace& place);
// The 1-based span [from, to] of the range inside a text of that length (to < from: empty).
void RangeSpan(const std::string& target, const TGroupPlace& place, int& from, int& to);

// Prepares the statements of a group expression: splits prefix, alternatives and suffix, takes
// the alternative numbered trueNumber (redirections ">N" change it), expands the inclusions.
// False with error set when the structure is wrong or a number names no alternative or a cycle.
// An empty result ends the whole build (the caller keeps the line as built so far).
bool PrepareGroupStatements(const std::string& expression, int& trueNumber, std::string& statements,
                            std::string& error);

// Takes the first statement off the queue: a conditional operator up to its "/;", anything else
// up to the next ";" outside conditional operators and double quotes.
std::string TakeStatement(std::string& queue, bool& conditional);

// How the queue runner evaluates its statements.
struct TStatementHooks {
  // A conditional statement: the branch taken, whether it was "condl", whether it held.
  // False on an evaluation error.
  std::function<bool(const std::string& statement, std::string& branch, bool& loop, bool& held)> EvalConditional;
  // Any other statement; queueEmpty tells whether it is the last. False with error set.
  std::function<bool(const std::string& statement, bool queueEmpty, std::string& error)> RunStatement;
};
// A condl that never holds is given up after this many repetitions.
constexpr int MaxCondlRepetitions = 100000;
// Runs the queue; false with error set on the first failure.
bool RunGroupStatements(const std::string& statements, const TStatementHooks& hooks, std::string& error);

// Texts of the failures.
std::string StructureErrorText(const std::string& statement);
std::string RecursiveNumberText(const std::string& statements);

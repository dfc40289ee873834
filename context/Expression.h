#pragma once
// Context expressions: the text that computes a value inside a replacement context (a group
// expression statement, a block-function argument, a range bound, a loop body). The parser cuts
// the text into a tree of TExpress nodes; the evaluator computes the tree's value, which is
// always a text.
//
// Every parse owns its nodes: a TExpressTree holds the node stack, the current node and the
// bracket counter of one parse, so a parse or an evaluation started from inside another one
// (a block function evaluating its own text, a loop step, a top-level argument computed while
// its call is being parsed) never frees or overwrites the outer one's nodes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/RunState.h"

// Operator and function codes. The first digit of an operator code is its class; a lower class
// binds less tightly. Codes 61..73 are the block functions.
enum ExprCode : int {
  ExprNone = 0,        // no operator, no function
  ExprJoin = 11,       // "& ": join two texts
  ExprAdd = 21,        // "+": addition
  ExprSub = 22,        // "-": subtraction (with one operand: negation)
  ExprMul = 31,        // "*": multiplication
  ExprDiv = 32,        // "DIV": integer quotient, truncated toward zero
  ExprMod = 33,        // "MOD": remainder, with the sign of the left operand
  ExprQuot = 34,       // "/": quotient of real numbers
  ExprMax = 51,        // "MAX": the larger of the last two arguments, rounded to integers
  ExprMin = 52,        // "MIN": the smaller of the last two arguments, rounded to integers
  ExprAbs = 53,        // "ABS": absolute value
  ExprInt = 54,        // "INT": integer part, truncated toward zero
  ExprFrac = 55,       // "FRAC": fractional part, with the sign of the argument
  ExprSqr = 56,        // "SQR": the argument squared
  ExprSqrt = 57,       // "SQRT": square root
  ExprBlockOper = 61,  // "BLOCKOPER": block operations and control of the run
  ExprBlockConv = 62,  // "BLOCKCONV": recoding and case conversion of a block
  ExprBlockEdit = 63,  // "BLOCKEDIT": selection files
  ExprBlockFile = 64,  // "BLOCKFILE": blocks of external files, archive and file lists
  ExprBlockRepl = 65,  // "BLOCKREPL": a replacement inside a replacement
  ExprBlockLexm = 66,  // "BLOCKLEXM": lexemes
  ExprBlockFind = 67,  // "BLOCKFIND": facts about a string
  ExprBlockEval = 68,  // "BLOCKEVAL": partial evaluation of a numeric text
  ExprBlockInfo = 69,  // "BLOCKINFO": information line
  ExprBlockList = 70,  // "BLOCKLIST": system lists
  ExprBlockForm = 71,  // "BLOCKFORM": field formatting
  ExprBlockNumb = 72,  // "BLOCKNUMB": number systems
  ExprBlockOrfg = 73,  // "BLOCKORFG": spelling protocol
};
constexpr int ExprFirstBlockCode = ExprBlockOper;
constexpr int ExprLastBlockCode = ExprBlockOrfg;
constexpr int ExprBlockCodeCount = ExprLastBlockCode - ExprFirstBlockCode + 1;

inline int ExprCodeClass(int code) { return code / 10; }
inline bool IsBlockFunctionCode(int code) { return code >= ExprFirstBlockCode && code <= ExprLastBlockCode; }
// The written name of an operator or function code ("+", "DIV", "MAX", "BLOCKOPER"); "" for 0.
const char* ExprCodeName(int code);
// The group name of a block-function code as its messages write it ("BlockOper").
const char* BlockGroupNameOfCode(int code);

struct TExpress;

// One operand of a node: a literal (its text in enclosing double quotes, no child) or a
// reference to a child node (empty text). The child is owned by the tree, not by the operand.
struct TExprOperand {
  std::string Text;
  TExpress* Child = nullptr;
};

// One node of a parsed expression. n operands and, for two-operand use, n - 1 operators, read
// left to right: operand 1, operator 1, operand 2, ... A node whose first operator is a
// function code is a call and its operands are the call's arguments. A node may also hold one
// operand and one operator (a leading sign), or operands and no operator.
struct TExpress {
  std::vector<int> Operators;
  std::vector<TExprOperand> Operands;
  // For an argument of a call: the argument's text as written (block functions see it).
  std::string Source;
};

// The nodes of one parse. ExpressionNodeTop is the current node while parsing and the root
// when a parse has ended. ExprParenDepth counts "(" less ")" of groups and calls; the
// replacement builder zeroes it before a statement and reads an unbalanced bracket or a
// misspelt block function from a value other than 0 afterwards.
struct TExpressTree {
  std::vector<std::unique_ptr<TExpress>> ExpressionNodeStack;
  int ExpressionNodeTop = -1;
  int ExprParenDepth = 0;

  bool Empty() const { return ExpressionNodeStack.empty(); }
  TExpress* Current() const;  // nullptr when there is no node
  TExpress* Root() const { return Current(); }
  TExpress& Append();         // a new empty node, made current
};

// Frees every node of the tree and resets its current node; the bracket counter stays.
void FreeExpressionTree(TExpressTree& tree);

// Parses from pos (1-based, in and out) to the end of the text, a "," or "]" at this level, or
// the ")" closing this level; returns its status with the errors it met. The text may change:
// an empty text and an empty argument are written as the empty literal "\"\"".
//   newNode:   make a fresh node for the first token instead of filling the current one;
//   topLevel:  a whole expression: arguments of calls are computed at once, and a quoted literal
//              may hold double quotes;
//   blockArgs: an argument of a block function: no operators are recognised;
//   funcArgs:  an argument of any function: "+" and "-" do not end an operand.
ContextStatus ParseContextExpression(TExpressTree& tree, std::string& text, int& pos, bool newNode, bool topLevel,
                                     bool blockArgs, bool funcArgs);

// The operator at pos (1-based) or 0; on success pos moves past it and the blanks after it.
int GetOperatorCode(const std::string& text, int& pos);
// The function code of a name (trimmed, case ignored) or 0.
int GetFunctionCode(const std::string& name);

// A text dump of the tree from its root, for tests and the debug trace: a node is written
// "(" [operators ":"] operands ")", a literal as stored, a child as its own dump;
// for example "(+ *: \"2\" \"3\" \"4\")" or "(+: (*: \"2\" \"3\") \"4\")".
std::string DumpExpression(const TExpressTree& tree);
std::string DumpExpressNode(const TExpress& node);

// Text tests shared with the block functions.
// Not empty, every character a decimal digit, the first may be "+" or "-".
bool IsIntegerText(const std::string& text);
// Only digits, "+", "-", "E", "e" and at most one "," or "."; not empty. The separator found is
// reported; when wanted is given and differs, it replaces the one found.
bool NormalizeNumberText(std::string& text, char* found = nullptr, char wanted = 0);
// The trimmed text is "true" or "false", case ignored.
bool IsBoolText(const std::string& text);
// Not empty, every character from 32 to 126.
bool IsPrintableAscii(const std::string& text);

// ---- Evaluation -------------------------------------------------------------------------------

// Parses the text in a tree of its own, evaluates it and frees it; Ok with the value in text.
// newNode and freeAfter are kept for the callers' sake: the tree is always this call's own; with
// freeAfter a text of at most one character is returned as it is. Without report the numeric
// errors of the computation are not raised (the failure is).
ContextStatus EvaluateExpression(std::string& text, bool newNode, bool report, bool freeAfter);

// Computes the value of a node into text. text is the text handed in: the whole expression for
// a root, empty for a child. The node's operands are consumed: those combined are replaced by
// their result.
ContextStatus EvalExpressionNode(TExpress& node, std::string& text, bool report);

// Set by every cond/condl evaluation (a field of the language state, foundation/RunState.h):
// "s:" or "l:" followed by "t" or "f". The replacement builder reads and clears it.
extern std::string& CondOutcome;

// A real number as the context language writes it: general format, at most 15 significant
// digits, "." as separator, whatever the machine's locale ("3.5", "2", "1E20", "1.5E-7").
std::string FormatRealNumber(double value);

// ---- Seam filled by the row conditions ----------------------------------------------------
// Block-function calls go to the group handlers of the block-function frame (CallBlockFunction).

// Tests a condition written in the row-condition language against the current input line and
// the groups of the build now running, as "cond" and "condl" need. Fails when the condition
// does not parse (the evaluator then raises the conditional-operator message); held receives
// the outcome. Set to the row conditions' parse and test; tests may put their own.
using TInlineConditionTest = std::function<ContextStatus(const std::string& condition, bool& held)>;
extern TInlineConditionTest InlineConditionTest;

#pragma once
// The common frame of the block functions: the thirteen groups, the argument list each handler
// receives (a fresh list per call, so a call inside another call's argument never disturbs the
// outer one), the defaults and preparation of the arguments by position, the forms of block
// references, the result statuses that row conditions test ("retblock..."), and the group
// messages. The groups' own work lives in one file per group (BlockOper.cpp ...).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The groups, in the order of the group selector of the reference windows.
enum class BlockGroup {
  Conv = 0,  // recoding and case conversion of a block
  Edit,      // selection files of the found contexts
  Eval,      // evaluation of a numeric text
  File,      // blocks of external files, archive and file lists
  Find,      // facts about a string
  Form,      // field formatting
  Info,      // information line in the editor's dialog
  Lexm,      // lexemes
  List,      // system lists
  Numb,      // number systems
  Oper,      // block operations and control of the run
  Orfg,      // spelling protocol
  Repl,      // a replacement inside a replacement
};
constexpr int BlockGroupCount = 13;

struct BlockGroupInfo {
  BlockGroup group;
  const char* name;       // "BlockConv"
  const char* purpose;    // the purpose text of the reference windows
  int maxArgs;            // -1: any number
  int functionCode;       // code of the expression parser (61 BLOCKOPER ... 73 BLOCKORFG)
  int statementCode;      // code of a group-expression statement (11 blockedit ... 23 blockorfg)
  const char* statusName; // the row-condition operand naming its result status ("" when none)
};

const BlockGroupInfo& GetBlockGroupInfo(BlockGroup group);
const std::array<BlockGroupInfo, BlockGroupCount>& AllBlockGroups();
std::optional<BlockGroup> BlockGroupByFunctionCode(int code);
std::optional<BlockGroup> BlockGroupByStatementCode(int code);
// By name, letter case ignored ("blockoper", "BLOCKOPER", "BlockOper").
std::optional<BlockGroup> BlockGroupByName(const std::string& name);

// One argument of a call, as the expression parser hands it over.
struct BlockCallArg {
  bool expression = false;  // a nested expression: its value is asked of the evaluator when needed
  std::string text;         // a literal as written (in its double quotes); for an expression its text
};
// Evaluates argument index (an expression); false when the evaluation failed (it has shown why).
using BlockArgEvaluator = std::function<bool(size_t index, std::string& value)>;
// Tells whether a literal text is a valid expression (BlockOper's set operations check their
// line-range literal with it). Unset: only integers pass.
using BlockExprCheck = std::function<bool(const std::string& text)>;

// Fills params with the group's defaults and the prepared arguments. False (after the group
// message) when the call has too many arguments, too few for a group that needs them, or an
// argument that fails.
bool PrepareBlockParams(BlockGroup group, const std::vector<BlockCallArg>& args,
                        const BlockArgEvaluator& evaluate, TStringList& params,
                        const BlockExprCheck& isExpression = {});

// The whole call: prepares a fresh parameter list and runs the group's handler. Returns false
// when the expression that made the call must fail: a preparation failure, or a handler failure
// of any group but BlockEval and BlockInfo, whose outcome does not stop the expression.
bool CallBlockFunction(BlockGroup group, const std::vector<BlockCallArg>& args,
                       const BlockArgEvaluator& evaluate, const BlockExprCheck& isExpression = {});

// The handlers, one per group. Each reads its parameter list, sets its group's result status
// (all but BlockInfo) and returns true on success, false after it has shown its message.
using BlockHandler = bool (*)(TStringList& BlockParams);
bool ExecBlockOper(TStringList& BlockParams);
bool ExecBlockConv(TStringList& BlockParams);
bool ExecBlockEdit(TStringList& BlockParams);
bool ExecBlockLexm(TStringList& BlockParams);
bool ExecBlockFind(TStringList& BlockParams);
bool ExecBlockEval(TStringList& BlockParams);
bool ExecBlockInfo(TStringList& BlockParams);
bool ExecBlockList(TStringList& BlockParams);
bool ExecBlockForm(TStringList& BlockParams);
bool ExecBlockNumb(TStringList& BlockParams);
bool ExecBlockOrfg(TStringList& BlockParams);
bool ExecBlockFile(TStringList& BlockParams);
bool ExecBlockRepl(TStringList& BlockParams);
BlockHandler GetBlockHandler(BlockGroup group);

// BlockConv's work on one line: characters c1..c2 (negative: from the end; bounds beyond the
// line cut to it, c1 = 0 or a backward span: nothing) recoded by the language mode ("ru", "en",
// "rueq", "eneq", "doswin", "windos", "koiwin", "winkoi") and put in the case mode ("up", "dn").
std::string ConvertSpan(const std::string& line, int c1, int c2, const std::string& caseMode,
                        const std::string& languageMode);

// A handler whose group is not built yet: shows so and fails with a "false" status.
bool BlockGroupNotBuilt(BlockGroup group);

// Result statuses: "true" or "false" after a call of the group, empty before any call.
const std::string& BlockResultStatus(BlockGroup group);
void SetBlockResultStatus(BlockGroup group, bool ok);
void ResetBlockResultStatuses();
// The status named by a row-condition operand ("retblockoper" ...), letter case ignored;
// nullptr for any other text.
const std::string* BlockStatusByConditionName(const std::string& name);

// "Функция " + tag + CR LF + reason + detail, raised as an error of the stage that called the
// block function (shown at once when none did). "Функция " and the reason are translated, the
// tag and the detail (operation names, quoted values) are not.
void ShowBlockMsg(const std::string& tag, const std::string& reason, const std::string& detail = {});
// The group tag: "BlockConv:" or, with an operation, "BlockOper (save):".
std::string BlockTag(BlockGroup group, const std::string& operation = {});

// The largest cell, variable or list number a block reference may name (as in the
// substitution's references): a greater one is refused rather than grown into.
constexpr int MaxBlockRefNumber = 100000;

// Block references in read and write arguments.
enum class BlockRefKind {
  Archive,    // "{{N}}": cell N of the archive of cells
  SysVar,     // "sysvarN": system variable N ("sysvar" alone is 0)
  SysList,    // "syslistN": system list N
  EditBlock,  // "{N}", "{10}", "10" or empty: the edit block
  SysFile,    // "sysfile", "sysfile1", "sysfile2": the work files of the program folder
  Literal,    // anything else: a text or, for file arguments, a file name
};
struct BlockRef {
  BlockRefKind kind = BlockRefKind::Literal;
  int number = 0;     // cell, variable, list or work-file number
  std::string text;   // the argument itself
};
// Reads a block reference; false with reason and detail set when it is malformed
// ("недопустимый номер блока> " N, "недопустимый параметр чтения/записи> " argument). A cell
// number below 1, or any number above MaxBlockRefNumber, is a bad number.
bool ParseBlockRef(const std::string& arg, BlockRef& ref, std::string& reason, std::string& detail);
// File name of block work file k (0 to 2) in the program folder, kBlockWorkFiles[k].
std::string SysFileName(int k);

// Read and write strings of BlockForm, BlockNumb, BlockEval, BlockFind and BlockLexm:
// "{{" digits "}}" exactly is an archive reference (cells 1 to MaxBlockRefNumber).
bool ParseArchiveRefExact(const std::string& text, int& cell);
// A read string: an archive reference when it begins with "{{" (number set, false when the
// form is wrong), else a literal (number -1).
bool ParseBlockReadString(const std::string& text, int& cell);
// A write string: a system variable (isVar, number) when it begins with "sysvar" in any case,
// else it must be an archive reference; false when it is neither.
bool ParseBlockWriteString(const std::string& text, bool& isVar, int& number);

// A read or write string resolved: a literal text, an archive cell or a system variable.
struct BlockTextRef {
  BlockRefKind kind = BlockRefKind::Literal;  // Literal, Archive or SysVar
  int number = -1;                            // the cell or variable number
  std::string text;                           // the string as given
};
// A read string: "{{N}}" (N from 1) names cell N, and the archive is padded to N cells; any text not
// beginning with "{{" is a literal. False for a malformed reference or a cell number out of
// bounds.
bool ResolveBlockReadString(const std::string& text, BlockTextRef& ref);
// A write string: "sysvar" N (the store grows to hold it) or "{{N}}" (the archive is padded).
// False when it is neither; kind is SysVar when the text began with "sysvar", so the caller can
// tell which form failed.
bool ResolveBlockWriteString(const std::string& text, BlockTextRef& ref);
// The text a read string names: the literal, or the cell's text.
std::string BlockRefText(const BlockTextRef& ref);
// Stores value in the variable or cell a write string names.
void StoreBlockText(const BlockTextRef& ref, const std::string& value);
// An argument text without its enclosing double quotes and a trailing CR LF.
std::string UnquoteBlockArg(const std::string& text);

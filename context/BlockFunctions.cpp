/*
 * Turns the arguments of a block-function call into the parameter list of its group's handler,
 * runs the handler, and keeps the result statuses that row conditions read. CallBlockFunction is
 * the path of a call: PrepareBlockParams checks the argument count, fills in defaults and prepares
 * each argument, by a table for most groups and by separate rules for BlockOper and BlockEdit, and
 * then the handler is looked up and called. Nested expressions are evaluated during preparation,
 * before the handler starts. The second half parses references to cells, variables, lists and
 * files, resolves them, and reads or stores the text they name.
 */
#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"

#include "foundation/CodeTables.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// The rows must stand in the order of BlockGroup, since GetBlockGroupInfo uses the enumerator as
// the index. The two code columns do not rise with the rows (62, 63, 68, 64), so lookups by code
// search the table.
const std::array<BlockGroupInfo, BlockGroupCount> kGroups = {{
    {BlockGroup::Conv, "BlockConv", "Преобразование символов входной строки (перекодировка, регистр)", 6, 62, 15,
     "retblockconv"},
    {BlockGroup::Edit, "BlockEdit", "Создание рабочих файлов с характеристиками найденных контекстов", -1, 63, 11,
     "retblockedit"},
    {BlockGroup::Eval, "BlockEval", "Вычисление числового выражения", 2, 68, 18, "retblockeval"},
    {BlockGroup::File, "BlockFile",
     "Работа с внешним файлом (контекстное редактирование, взаимодействие с общим архивом и списками)", 12, 64, 12,
     "retblockfile"},
    {BlockGroup::Find, "BlockFind", "Получение сведений о входной строке", 6, 67, 17, "retblockfind"},
    {BlockGroup::Form, "BlockForm", "Форматиррование строки в рамках заданного поля шаблона", 5, 71, 21,
     "retblockform"},
    {BlockGroup::Info, "BlockInfo", "Выдача информационной строки в диалоговое окно Редактора", 3, 69, 19, ""},
    {BlockGroup::Lexm, "BlockLexm", "Работа с лексемами (в системной переменной, общем архиве, списке)", 7, 66, 16,
     "retblocklexm"},
    {BlockGroup::List, "BlockList", "Работа с системными списками", 5, 70, 20, "retblocklist"},
    {BlockGroup::Numb, "BlockNumb", "Перевод целых чисел в различные системы счисления", 4, 72, 22, "retblocknumb"},
    {BlockGroup::Oper, "BlockOper",
     "Операции над системными объектами (блок, переменная, архив); установка доступа (исх.строка, Таблица "
     "Контекстов)",
     7, 61, 14, "retblockoper"},
    {BlockGroup::Orfg, "BlockOrfg", "Создание протокола проверки орфографии текстового файла", 4, 73, 23, ""},
    {BlockGroup::Repl, "BlockRepl", "Выполнение контекстной замены через групповой оператор", 1, 65, 13,
     "retblockrepl"},
}};

// Indexed by BlockGroup. The strings never move, so the references and pointers handed out stay
// valid and show the latest status.
std::array<std::string, BlockGroupCount> gStatus;

// How a literal argument is prepared.
enum class Prep {
  Keyword,  // K: unquoted, trimmed, lower-cased
  String,   // S: unquoted
  Trimmed,  // T: unquoted, trimmed
  Lower,    // L: unquoted, trimmed, lower-cased
  Raw,      // R: as written, quotes included
  LowerNoTrim,  // unquoted and lower-cased, not trimmed
};

struct ParamSpec {
  const char* def;
  Prep prep;
  bool expr = false;           // X: an expression argument is evaluated and its value taken
  bool skipZeroValue = false;  // an evaluated value that is empty or "0" keeps the default
  bool skipZeroLiteral = false;  // the literal "0" keeps the default
  bool valueAsIs = false;      // an evaluated value is taken unchanged, also when empty
};

using Specs = std::vector<ParamSpec>;

// Each list has one entry per allowed argument, so its length must equal the group's maxArgs in
// kGroups; a position without an entry would be ignored by PrepareByTable.
const Specs& SpecsOf(BlockGroup g) {
  static const ParamSpec kFlagFalse{"false", Prep::Lower, false, false, true};
  static const ParamSpec kFlagTrue{"true", Prep::Lower, false, false, true};
  static const ParamSpec kRangeT{"1..-1", Prep::Trimmed, true, true, true};
  static const ParamSpec kModeT{"", Prep::Trimmed, true, true, true};
  // Here the two kinds of zero differ: an evaluated "0" keeps the default, while a literal "0" is
  // passed on.
  static const ParamSpec kValueS{"", Prep::String, true, true, false};
  static const ParamSpec kListArg{"", Prep::String, true, false, false, true};
  static const Specs conv = {{"", Prep::Lower}, kRangeT, kRangeT, kModeT, kModeT, kFlagFalse};
  // The four Raw contexts keep their quotes, so a written "@" arrives with quotes and remains
  // distinct from the bare default @.
  static const Specs file = {{"", Prep::Keyword}, {"", Prep::Trimmed}, {"", Prep::Trimmed}, {"@", Prep::Raw},
                             {"@", Prep::Raw},    {"@", Prep::Raw},     {"@", Prep::Raw},     kFlagFalse,
                             kFlagTrue,           kFlagTrue,            kFlagTrue,            {"1..-1", Prep::String}};
  static const Specs repl = {{"", Prep::Trimmed}};
  static const Specs lexm = {{"", Prep::Keyword}, kValueS, kValueS, kValueS, {"1", Prep::String, false, false, true},
                             {"-1", Prep::String, false, false, true}, {" ", Prep::String, false, false, true}};
  static const Specs find = {{"", Prep::Keyword}, kValueS, kValueS, {"", Prep::Raw, true, true},
                             {"true", Prep::String}, {"", Prep::Lower, true, true, true}};
  static const Specs eval = {{"", Prep::String}, {"", Prep::String}};
  static const Specs info = {{"", Prep::String}, {"0", Prep::String}, {"false", Prep::LowerNoTrim}};
  static const Specs list = {{"", Prep::Keyword}, kListArg, kListArg, {"", Prep::String}, {" ", Prep::String}};
  static const Specs form = {{" ", Prep::Keyword}, kListArg, kListArg, {"", Prep::String}, {"", Prep::String}};
  static const Specs numb = {{" ", Prep::Lower}, {" ", Prep::Lower}, kListArg, kListArg};
  // The file to check keeps its letter case: file names are case-sensitive here.
  static const Specs orfg = {{" ", Prep::Trimmed}, {" ", Prep::Trimmed, true, true, true}, kModeT, kModeT};
  static const Specs none = {};
  switch (g) {
    case BlockGroup::Conv: return conv;
    case BlockGroup::File: return file;
    case BlockGroup::Repl: return repl;
    case BlockGroup::Lexm: return lexm;
    case BlockGroup::Find: return find;
    case BlockGroup::Eval: return eval;
    case BlockGroup::Info: return info;
    case BlockGroup::List: return list;
    case BlockGroup::Form: return form;
    case BlockGroup::Numb: return numb;
    case BlockGroup::Orfg: return orfg;
    default: return none;  // BlockOper and BlockEdit follow their own rules
  }
}

// Compares the text as written, so a literal holding blanks between its quotes is not empty here.
bool IsEmptyLiteral(const BlockCallArg& a) { return !a.expression && a.text == "\"\""; }
bool IsZeroLiteral(const BlockCallArg& a) { return !a.expression && a.text == "\"0\""; }
// An argument left out between commas keeps its default like an omitted one.
bool IsOmitted(const BlockCallArg& a) { return !a.expression && Trim(a.text).empty(); }

// raw is the quoted form of the same text and matters to Prep::Raw alone.
std::string PrepareText(const std::string& inner, Prep p, const std::string& raw) {
  switch (p) {
    case Prep::Keyword:
    case Prep::Lower: return LowerAscii(Trim(inner));
    case Prep::String: return inner;
    case Prep::Trimmed: return Trim(inner);
    case Prep::Raw: return raw;
    case Prep::LowerNoTrim: return LowerAscii(inner);
  }
  return inner;
}

// Always returns false, so a caller can return its result directly. The message names no count,
// and PrepareBlockParams uses it for too few arguments as well.
bool TooManyArgs(BlockGroup g) {
  ShowBlockMsg(BlockTag(g), "неверное число параметров");
  return false;
}

// The common positions: defaults first, then every given and usable argument.
bool PrepareByTable(BlockGroup g, const std::vector<BlockCallArg>& args, const BlockArgEvaluator& evaluate,
                    TStringList& params) {
  const Specs& specs = SpecsOf(g);
  // Adding every default first gives the list its full length, so a handler can index any position
  // however few arguments were written. params must be empty on entry, or the positions would
  // shift.
  for (const ParamSpec& s : specs) params.Add(s.def);
  for (size_t i = 0; i < args.size() && i < specs.size(); ++i) {
    const BlockCallArg& a = args[i];
    const ParamSpec& s = specs[i];
    // An empty literal keeps the default here. Groups that give "" a meaning of its own restore it
    // afterwards in PrepareBlockParams.
    if (IsOmitted(a) || IsEmptyLiteral(a)) continue;
    if (a.expression) {
      std::string value;
      // An expression without an evaluator fails the call rather than falling back to the default.
      if (!evaluate || !evaluate(i, value)) return false;
      // Tested before the zero and empty checks, so for the read and write arguments of BlockList,
      // BlockForm and BlockNumb an empty or "0" result still replaces the default.
      if (s.valueAsIs) {
        params[static_cast<int>(i)] = value;
        continue;
      }
      if (s.skipZeroValue && (value.empty() || value == "0")) continue;
      if (value.empty()) continue;
      // The value is quoted again for Prep::Raw, so that an evaluated context reaches the handler
      // in the same form as a literal one.
      params[static_cast<int>(i)] = PrepareText(value, s.prep, QuoteAlways(value));
      continue;
    }
    if (s.skipZeroLiteral && IsZeroLiteral(a)) continue;
    // For a Keyword position the literal " GetLex " loses its quotes, then its blanks, then its
    // capitals, and arrives as getlex.
    params[static_cast<int>(i)] = PrepareText(Unquote(a.text), s.prep, a.text);
  }
  return true;
}

// Reads the operation first, because the default of position 3, the treatment of zeros and the
// checks all depend on it. The list always gets seven entries, and params must be empty on entry.
bool PrepareOper(const std::vector<BlockCallArg>& args, const BlockArgEvaluator& evaluate, TStringList& params,
                 const BlockExprCheck& isExpression) {
  const BlockGroup g = BlockGroup::Oper;
  std::string op;
  if (!args.empty() && !IsOmitted(args[0]) && !IsEmptyLiteral(args[0])) {
    if (args[0].expression) {
      if (!evaluate || !evaluate(0, op)) return false;
      op = LowerAscii(Trim(op));
    } else {
      op = LowerAscii(Trim(Unquote(args[0].text)));
    }
  }
  // A prefix test: any operation whose name begins with "set" follows the set rules.
  const bool setOp = op.rfind("set", 0) == 0;
  // The default of position 3 is the whole range, but setln gets "1", and setcn and setst get "0".
  std::string range3 = "1..-1";
  if (op == "setln") range3 = "1";
  if (op == "setcn" || op == "setst") range3 = "0";
  for (const char* d : {"", "", "", "", "1..-1", "false", "false"}) params.Add(d);
  params[0] = op;
  params[3] = range3;
  for (size_t i = 1; i < args.size() && i < 7; ++i) {
    const BlockCallArg& a = args[i];
    const int k = static_cast<int>(i);
    if (IsOmitted(a)) continue;
    if (i >= 5) {
      // The flags are literals; a set operation takes even a zero literal.
      if (IsEmptyLiteral(a)) continue;
      if (IsZeroLiteral(a) && !setOp) continue;
      std::string v = a.text;
      // An evaluated flag replaces its text and then goes through the same unquoting, trimming and
      // lower-casing as a literal one.
      if (a.expression && (!evaluate || !evaluate(i, v))) return false;
      params[k] = LowerAscii(Trim(Unquote(v)));
      continue;
    }
    if (a.expression) {
      std::string value;
      if (!evaluate || !evaluate(i, value)) return false;
      // Zero is a real value for a set operation, so an evaluated "0" is kept there. For the other
      // operations it leaves the default, as an empty value does for all of them.
      if (value.empty() || (!setOp && value == "0")) continue;
      params[k] = value;
      continue;
    }
    // A literal zero in positions 1 to 4 keeps the default for set operations too: setln with a
    // literal "0" in position 3 passes "1", while an expression giving 0 passes "0".
    if (IsZeroLiteral(a)) continue;
    if (IsEmptyLiteral(a)) {
      // An explicitly empty text for the operations that write the read block.
      if (i == 1 && (op == "add" || op == "inse" || op == "insb" || op == "repl")) params[k] = "\"\"";
      continue;
    }
    std::string v = Unquote(a.text);
    if (setOp) {
      v = Trim(v);
      int bound = 0;
      // "#" is the access position "all lines" (setln) and "the place as it is" (setst).
      if (i == 3 && v != "#" && !ParseIntText(v, bound) && !(isExpression && isExpression(v))) {
        ShowBlockMsg(BlockTag(g, op), "недопустимый параметр N", "4");
        return false;
      }
    }
    params[k] = v;
  }
  return true;
}

}  // namespace

// The group is not range-checked, so it must be one of the enumerators.
const BlockGroupInfo& GetBlockGroupInfo(BlockGroup group) { return kGroups[static_cast<size_t>(group)]; }

const std::array<BlockGroupInfo, BlockGroupCount>& AllBlockGroups() { return kGroups; }

// Returns nullopt for a code that no group has, so a caller can use it to test whether a code
// belongs to a block function.
std::optional<BlockGroup> BlockGroupByFunctionCode(int code) {
  for (const auto& g : kGroups)
    if (g.functionCode == code) return g.group;
  return std::nullopt;
}

std::optional<BlockGroup> BlockGroupByStatementCode(int code) {
  for (const auto& g : kGroups)
    if (g.statementCode == code) return g.group;
  return std::nullopt;
}

std::optional<BlockGroup> BlockGroupByName(const std::string& name) {
  const std::string n = LowerAscii(name);
  for (const auto& g : kGroups)
    if (LowerAscii(g.name) == n) return g.group;
  return std::nullopt;
}

bool PrepareBlockParams(BlockGroup group, const std::vector<BlockCallArg>& args, const BlockArgEvaluator& evaluate,
                        TStringList& params, const BlockExprCheck& isExpression) {
  // The preparation below appends, so entries left from an earlier use would shift each position.
  params.Clear();
  const BlockGroupInfo& info = GetBlockGroupInfo(group);
  // A negative maxArgs switches the check off, which lets BlockEdit take any number of arguments.
  if (info.maxArgs >= 0 && static_cast<int>(args.size()) > info.maxArgs) return TooManyArgs(group);
  switch (group) {
    case BlockGroup::Oper:
      return PrepareOper(args, evaluate, params, isExpression);
    case BlockGroup::Edit:
      // Every argument in order, no defaults; the output file keeps its letter case (file names
      // are case-sensitive here).
      for (size_t i = 0; i < args.size(); ++i) {
        // An argument left out is still added, as an empty string, so later arguments keep their
        // positions.
        std::string v = args[i].text;
        if (args[i].expression && (!evaluate || !evaluate(i, v))) return false;
        v = Trim(Unquote(v));
        params.Add(i == 1 ? v : LowerAscii(v));
      }
      return true;
    case BlockGroup::Eval:
    case BlockGroup::Numb:
      // Both leading arguments are required.
      if (args.size() < 2 || IsOmitted(args[0]) || IsOmitted(args[1])) return TooManyArgs(group);
      break;
    default:
      break;
  }
  if (!PrepareByTable(group, args, evaluate, params)) return false;
  // BlockRepl tells an empty string literal (delete the found context) from a blank or no text
  // (move over it): the literal arrives as the empty-text mark.
  if (group == BlockGroup::Repl && !args.empty() && IsEmptyLiteral(args[0])) params[0] = "\"\"";
  // For getlex and dellex an end of -1 that was not written as a literal means the start lexeme
  // itself. With start "3" and no end, both become 3; with a literal "-1" the end stays -1. A -1
  // that comes from an expression counts as not written.
  if (group == BlockGroup::Lexm && (params[0] == "getlex" || params[0] == "dellex") && params[5] == "-1") {
    const bool writtenMinusOne = args.size() > 5 && !args[5].expression && Unquote(args[5].text) == "-1";
    if (!writtenMinusOne) params[5] = params[4];  // one lexeme
  }
  // Joining a list, an empty delimiter written as "" means no delimiter at all.
  if (group == BlockGroup::List && params[0] == "svlexm" && args.size() > 4 && IsEmptyLiteral(args[4])) params[4] = "";
  return true;
}

bool CallBlockFunction(BlockGroup group, const std::vector<BlockCallArg>& args, const BlockArgEvaluator& evaluate,
                       const BlockExprCheck& isExpression) {
  // Local to the call, because evaluating an argument may run another block function before this
  // one's handler starts.
  TStringList params;
  if (!PrepareBlockParams(group, args, evaluate, params, isExpression)) return false;
  const bool ok = GetBlockHandler(group)(params);
  // The handler's result is dropped for these two groups, so an expression goes on even after they
  // fail. A preparation failure above still stops it.
  if (group == BlockGroup::Eval || group == BlockGroup::Info) return true;
  return ok;
}

BlockHandler GetBlockHandler(BlockGroup group) {
  switch (group) {
    case BlockGroup::Conv: return ExecBlockConv;
    case BlockGroup::Edit: return ExecBlockEdit;
    case BlockGroup::Eval: return ExecBlockEval;
    case BlockGroup::File: return ExecBlockFile;
    case BlockGroup::Find: return ExecBlockFind;
    case BlockGroup::Form: return ExecBlockForm;
    case BlockGroup::Info: return ExecBlockInfo;
    case BlockGroup::Lexm: return ExecBlockLexm;
    case BlockGroup::List: return ExecBlockList;
    case BlockGroup::Numb: return ExecBlockNumb;
    case BlockGroup::Oper: return ExecBlockOper;
    case BlockGroup::Orfg: return ExecBlockOrfg;
    case BlockGroup::Repl: return ExecBlockRepl;
  }
  // Reached only by a value that is none of the enumerators.
  return ExecBlockOper;
}

bool BlockGroupNotBuilt(BlockGroup group) {
  ShowBlockMsg(BlockTag(group), "функция этой группы еще не поддерживается");
  // BlockInfo has no result status, so its entry is left alone.
  if (group != BlockGroup::Info) SetBlockResultStatus(group, false);
  return false;
}

const std::string& BlockResultStatus(BlockGroup group) { return gStatus[static_cast<size_t>(group)]; }

void SetBlockResultStatus(BlockGroup group, bool ok) { gStatus[static_cast<size_t>(group)] = ok ? "true" : "false"; }

void ResetBlockResultStatuses() {
  for (auto& s : gStatus) s.clear();
}

const std::string* BlockStatusByConditionName(const std::string& name) {
  const std::string n = LowerAscii(name);
  // Groups with an empty status name are passed over, since otherwise an empty operand would match
  // the first of them. The names in the table are lower-case already, so lowering the operand is
  // enough.
  for (const auto& g : kGroups)
    if (*g.statusName && n == g.statusName) return &gStatus[static_cast<size_t>(g.group)];
  return nullptr;
}

void ShowBlockMsg(const std::string& tag, const std::string& reason, const std::string& detail) {
  RaiseContextError({ContextErrorCode::Message, TranslateStr("Функция ") + tag + "\r\n" + TranslateStr(reason) + detail});
}

std::string BlockTag(BlockGroup group, const std::string& operation) {
  const std::string name = GetBlockGroupInfo(group).name;
  if (operation.empty()) return name + ":";
  return name + " (" + operation + "):";
}

bool ParseBlockRef(const std::string& arg, BlockRef& ref, std::string& reason, std::string& detail) {
  // The reset makes Literal the default kind, so the paths that recognise nothing can simply
  // return true. ref.text keeps the argument untrimmed.
  ref = BlockRef{};
  ref.text = arg;
  const std::string t = Trim(arg);
  const std::string low = LowerAscii(t);
  auto badNumber = [&](const std::string& n) {
    reason = "недопустимый номер блока> ";
    detail = n;
    return false;
  };
  if (t.empty() || t == "10") {
    ref.kind = BlockRefKind::EditBlock;
    ref.number = 10;
    return true;
  }
  // Double braces are tested before single ones, because "{{5}}" also begins with "{".
  if (t.rfind("{{", 0) == 0) {
    // The length test refuses "{{}}". For "{{5}}" the length is 5, so one character is taken from
    // index 2 and the number is 5.
    if (t.size() > 4 && t.compare(t.size() - 2, 2, "}}") == 0) {
      const std::string n = t.substr(2, t.size() - 4);
      if (!ParseIntText(n, ref.number) || ref.number < 1 || ref.number > MaxBlockRefNumber) return badNumber(n);
      ref.kind = BlockRefKind::Archive;
      return true;
    }
  } else if (t.front() == '{') {
    // A second opening brace or an empty pair is not an edit block and ends in the read/write
    // message below.
    if (t.size() > 2 && t.back() == '}' && t.find('{', 1) == std::string::npos) {
      const std::string n = t.substr(1, t.size() - 2);
      if (!ParseIntText(n, ref.number)) return badNumber(n);
      ref.kind = BlockRefKind::EditBlock;
      return true;
    }
  } else {
    for (const auto& [prefix, kind] : {std::pair<const char*, BlockRefKind>{"syslist", BlockRefKind::SysList},
                                       {"sysvar", BlockRefKind::SysVar}}) {
      const std::string p = prefix;
      if (low.rfind(p, 0) != 0) continue;
      const std::string n = t.substr(p.size());
      // Leaves the loop, not the function, so the text is still compared with the work-file names
      // and then accepted as a literal. "sysvar-1" goes this way too, as the minus sign is no
      // digit.
      if (!n.empty() && !IsDigits(n)) break;  // a literal such as "sysvarx"
      // The name alone keeps number 0 from the reset. "sysvar7" gives 7, and "sysvar100001" is
      // refused as a bad number.
      if (!n.empty() && (!ParseIntText(n, ref.number) || ref.number > MaxBlockRefNumber)) return badNumber(n);
      ref.kind = kind;
      return true;
    }
    if (low == "sysfile" || low == "sysfile1" || low == "sysfile2") {
      ref.kind = BlockRefKind::SysFile;
      // The digit is the eighth character: "sysfile2" gives 2, and "sysfile", with seven
      // characters, gives 0.
      ref.number = low.size() == 7 ? 0 : low[7] - '0';
      return true;
    }
    return true;  // a literal text or file name
  }
  // Reached by texts that begin with a brace but do not have the form of a reference.
  reason = "недопустимый параметр чтения/записи> ";
  detail = arg;
  return false;
}

// k indexes the name table unchecked, so it must lie within 0 to 2.
std::string SysFileName(int k) { return ProgramFile(kBlockWorkFiles[k]); }

// Nothing is trimmed, so a blank before or after the braces spoils the form. In "{{7}}" the first
// closing brace is at index 3, the number is the "7" before it, and the rest must be exactly "}}".
// cell is -1 after any failure.
bool ParseArchiveRefExact(const std::string& text, int& cell) {
  cell = -1;
  if (text.rfind("{{", 0) != 0) return false;
  const size_t close = text.find('}', 2);
  if (close == std::string::npos) return false;
  const std::string n = text.substr(2, close - 2);
  if (!IsDigits(n) || text.substr(close) != "}}") return false;
  if (!ParseIntText(n, cell) || cell < 1 || cell > MaxBlockRefNumber) {
    // The parse may already have stored a number out of range, so it is taken back.
    cell = -1;
    return false;
  }
  return true;
}

bool ParseBlockReadString(const std::string& text, int& cell) {
  cell = -1;
  // A plain literal is a success with cell at -1; callers tell the two cases apart by cell, not by
  // the result.
  if (text.rfind("{{", 0) != 0) return true;
  return ParseArchiveRefExact(text, cell);
}

bool ParseBlockWriteString(const std::string& text, bool& isVar, int& number) {
  isVar = false;
  number = -1;
  const std::string low = LowerAscii(text);
  if (low.rfind("sysvar", 0) == 0) {
    const std::string n = text.substr(6);
    // Stricter than ParseBlockRef: "sysvarx" is an error here, not a literal, since a write needs
    // a place to store to. isVar is still false at this return.
    if (!n.empty() && !IsDigits(n)) return false;
    isVar = true;
    number = 0;
    return n.empty() || (ParseIntText(n, number) && number <= MaxBlockRefNumber);
  }
  return ParseArchiveRefExact(text, number);
}

bool ResolveBlockReadString(const std::string& text, BlockTextRef& ref) {
  // Starts as a literal and changes kind only after every check has passed. A text such as
  // "sysvar3" stays a literal here, as only the archive form is recognised for reading.
  ref = BlockTextRef{BlockRefKind::Literal, -1, text};
  if (text.rfind("{{", 0) != 0) return true;
  int cell = -1;
  if (!ParseArchiveRefExact(text, cell) || cell < 1 || !ReadGroupRef(text, cell, 1)) return false;
  ref.kind = BlockRefKind::Archive;
  ref.number = cell;
  return true;
}

bool ResolveBlockWriteString(const std::string& text, BlockTextRef& ref) {
  ref = BlockTextRef{BlockRefKind::Literal, -1, text};
  bool isVar = false;
  int number = -1;
  if (LowerAscii(text).rfind("sysvar", 0) == 0) {
    // Set before parsing, because a caller must see SysVar even when the number is wrong;
    // ParseBlockWriteString does not report isVar for such a text.
    ref.kind = BlockRefKind::SysVar;
    if (!ParseBlockWriteString(text, isVar, number)) return false;
    // The store grows to hold the variable; a number beyond its bounds is refused.
    return ReadSysVarRef(LowerAscii(text), ref.number, 1);
  }
  if (!ParseArchiveRefExact(text, number) || number < 1 || !ReadGroupRef(text, number, 1)) return false;
  ref.kind = BlockRefKind::Archive;
  ref.number = number;
  return true;
}

std::string BlockRefText(const BlockTextRef& ref) {
  // Cells count from 1 and variables from 0: "{{3}}" reads list entry 2, while "sysvar3" reads
  // entry 3. There is no bounds check, so the reference must have been resolved successfully
  // first.
  if (ref.kind == BlockRefKind::Archive) return ArchiveCells[ref.number - 1];
  if (ref.kind == BlockRefKind::SysVar) return SysVarValues[ref.number];
  return ref.text;
}

// Makes room before storing, so the index exists even if the store is shorter than the reference
// needs: variable 3 with two values present adds two empty ones first. A literal reference stores
// nothing.
void StoreBlockText(const BlockTextRef& ref, const std::string& value) {
  if (ref.kind == BlockRefKind::Archive) {
    EnsureArchiveCells(ref.number);
    ArchiveCells[ref.number - 1] = value;
  } else if (ref.kind == BlockRefKind::SysVar) {
    while (SysVarValues.Count() <= ref.number) SysVarValues.Add("");
    SysVarValues[ref.number] = value;
  }
}

// The quotes are removed first, so the line end is looked for in the inner text.
std::string UnquoteBlockArg(const std::string& text) { return DropTrailingCRLF(Unquote(text, true)); }

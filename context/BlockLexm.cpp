// BlockLexm: lexemes, the fields of a text separated by a delimiter. The operations add, check,
// delete, insert, replace, extract, re-delimit, count and locate lexemes of the read string (a
// literal or an archive cell) and store the new text in a system variable or an archive cell.
// A delimiter of one blank reads quoted phrases as one lexeme; two blanks mean blanks counted as
// words (runs of blanks are one delimiter).
#include <string>
#include <vector>

#include "context/BlockFunctions.h"
#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Lexm;

bool Failed() {
  SetBlockResultStatus(kGroup, false);
  return false;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return !tail.empty() && text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Lexeme k of the text: blank fields (quoted phrases whole) for a one-blank delimiter, plain
// fields otherwise.
std::string Lexeme(const std::string& text, const std::string& delim, int k) {
  if (delim == " ") return GetField(text, delim, k, false, true, true);
  return GetField(text, delim, k);
}

// The working state of one call.
struct LexemeCall {
  std::string op;
  std::string source;   // the text the lexemes are taken from
  std::string context;  // the edit context
  std::string delim;    // "  " is read as one blank with word counting
  std::string tail;     // the delimiter when the source ends with it, else empty
  int count = 0;        // lexemes of the source
  int first = 1;        // E
  int last = -1;        // F
};

int WordCount(const std::string& text) { return CountFields(TrimRight(text), " ", true, true); }

// The lexeme count of the source and the delimiter the operation works with.
void CountLexemes(LexemeCall& c, bool lastGiven) {
  const bool twoBlanks = c.delim == "  ";
  if (c.op == "addlex" || c.op == "addchklex") {
    if (!lastGiven && !twoBlanks) {
      c.count = 1;
      return;
    }
    if (c.delim != " " && !twoBlanks) {
      c.count = CountFields(c.source, c.delim);
      return;
    }
    c.delim = " ";
    c.count = WordCount(c.source);
    return;
  }
  const bool plain = !twoBlanks && (c.delim != " " || c.op == "artlex");
  if (twoBlanks) c.delim = " ";
  c.count = plain ? CountFields(c.source, c.delim) : WordCount(c.source);
}

// Lexemes first..last of the source replaced by the edit context ("inslex" passes last = first - 1).
std::string ReplaceLexemes(const LexemeCall& c) {
  std::string ctx = c.context;
  if (c.delim == " " && ctx.find(' ') != std::string::npos) QuoteText(ctx);
  std::string before, after;
  if (c.first > 1) before = GetFieldRange(c.source, c.delim, 1, c.first - 1, false, false, true);
  if (c.last < c.count) after = GetFieldRange(c.source, c.delim, c.last + 1, -1, false, false, true);
  if (!after.empty() && !c.tail.empty() && !EndsWith(after, c.tail)) after += c.tail;
  if (before.empty() && after.empty()) return ctx + c.tail;
  if (before.empty()) return ctx + c.delim + after;
  if (after.empty()) return before + c.delim + ctx + c.tail;
  if (ctx.empty()) return before + c.delim + after;
  return before + c.delim + ctx + c.delim + after;
}

std::string DeleteLexemes(const LexemeCall& c) {
  std::string r = c.source;
  // A lexeme beyond the end is not there to delete (the field helper would empty the text).
  for (int k = c.first; k <= c.last && c.first <= CountFields(r, c.delim, false, true); ++k)
    r = DeleteField(r, c.delim, c.first, true);
  return r;
}

std::string DeletePattern(const LexemeCall& c) {
  std::string r;
  for (int k = 1; k <= c.count; ++k) {
    const std::string lex = Lexeme(c.source, c.delim, k);
    if (lex != c.context) r += lex + c.delim;
  }
  if (c.tail.empty() && EndsWith(r, c.delim)) r.resize(r.size() - c.delim.size());
  return r;
}

std::string GetLexemes(const LexemeCall& c) {
  // A source without the delimiter (outside quotes) is one lexeme, whole.
  if (c.first == 1 && CountFields(c.source, c.delim, false, true) <= 1) return Unquote(c.source, true);
  return Unquote(GetFieldRange(c.source, c.delim, c.first, c.last, false, false, true), true);
}

// The lexemes joined with the edit context as the new delimiter.
std::string Redelimit(const LexemeCall& c) {
  if (c.count < 1) return c.source;
  const bool contextBlank = Trim(c.context).empty();
  const bool endsWithOld = EndsWith(c.source, c.delim);
  std::string rest = c.source;
  std::string r;
  for (int i = 1; i <= c.count; ++i) {
    // Runs of blanks are one delimiter for a blank, as they were counted.
    if (c.delim == " ") rest = TrimLeft(rest);
    std::string field = GetField(rest, c.delim, 1, false, false, true);
    rest.erase(0, std::min(rest.size(), field.size() + c.delim.size()));
    if (c.delim == " " && field.find(' ') != std::string::npos) QuoteText(field);
    if (i == 1) {
      r = field;
    } else if (!field.empty() || i < c.count || contextBlank || endsWithOld) {
      r += c.context + field;
    }
  }
  return r;
}

int FindLexeme(const LexemeCall& c) {
  for (int k = 1; k <= c.count; ++k)
    if (Lexeme(c.source, c.delim, k) == c.context) return k;
  return 0;
}

// The lexemes to append; empty when nothing is to be added.
bool AddLexemes(const LexemeCall& c, std::string& result) {
  std::vector<std::string> add;
  if (c.first == 1 && c.last == 1) {
    std::string ctx = c.context;
    if (c.delim == " " && (ctx.empty() || ctx.find(' ') != std::string::npos)) ctx = QuoteAlways(ctx);
    add.push_back(ctx);
  } else {
    for (int k = c.first; k <= c.last; ++k) add.push_back(Lexeme(c.context, c.delim, k));
  }
  std::string joined;
  bool any = false;
  for (const std::string& lex : add) {
    if (c.op == "addchklex" && FieldIndexOf(c.source, lex, " ", true) > 0) continue;
    joined += (any ? c.delim : std::string()) + lex;
    any = true;
  }
  if (!any) return false;
  if (c.source.empty()) {
    result = joined;
  } else if (c.delim != " ") {
    result = c.source + c.delim + joined;
  } else {
    const std::string trimmed = TrimRight(c.source);
    result = trimmed + c.delim + joined + c.source.substr(trimmed.size());
  }
  return true;
}

bool IsOperation(const std::string& op) {
  for (const char* o :
       {"addlex", "addchklex", "dellex", "delpatlex", "inslex", "rpllex", "getlex", "dlmlex", "numlex", "artlex"})
    if (op == o) return true;
  return false;
}

}  // namespace

bool ExecBlockLexm(TStringList& BlockParams) {
  while (BlockParams.Count() < 7) BlockParams.Add(BlockParams.Count() == 6 ? " " : "");
  LexemeCall c;
  c.op = BlockParams[0];
  if (!IsOperation(c.op)) {
    ShowBlockMsg(BlockTag(kGroup), "недопустимая операция> ", c.op);
    return Failed();
  }
  const std::string& readArg = BlockParams[1];
  const std::string& writeArg = BlockParams[2];
  if (writeArg.empty() && (c.op == "artlex" || c.op == "numlex") && readArg.rfind("{{", 0) == 0) {
    ShowBlockMsg(BlockTag(kGroup, c.op), "нет параметра записи");
    return Failed();
  }
  BlockTextRef read, write;
  if (!ResolveBlockReadString(readArg, read)) {
    ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр чтения/записи> ", readArg);
    return Failed();
  }
  if (!ResolveBlockWriteString(writeArg, write)) {
    ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр чтения/записи> ", writeArg);
    return Failed();
  }
  c.source = BlockRefText(read);
  c.context = UnquoteBlockArg(BlockParams[3]);
  c.delim = BlockParams[6].empty() ? std::string(" ") : BlockParams[6];
  c.tail = EndsWith(c.source, c.delim) ? c.delim : std::string();
  CountLexemes(c, BlockParams[5] != "-1");
  // Lexeme numbers that are not integers fail the call without a message.
  if (!ParseIntText(Trim(BlockParams[4]), c.first) || !ParseIntText(Trim(BlockParams[5]), c.last)) return Failed();
  if (c.first < 0) c.first = c.count + c.first + 1;
  if (c.last < 0) c.last = c.count + c.last + 1;

  std::string result;
  if (c.op == "dellex") {
    result = DeleteLexemes(c);
  } else if (c.op == "delpatlex") {
    result = DeletePattern(c);
  } else if (c.op == "inslex") {
    c.last = c.first - 1;
    result = ReplaceLexemes(c);
  } else if (c.op == "rpllex") {
    result = ReplaceLexemes(c);
  } else if (c.op == "getlex") {
    result = GetLexemes(c);
  } else if (c.op == "dlmlex") {
    result = Redelimit(c);
  } else if (c.op == "numlex") {
    result = std::to_string(FindLexeme(c));
  } else if (c.op == "artlex") {
    result = std::to_string(c.count);
  } else if (!AddLexemes(c, result)) {
    SetBlockResultStatus(kGroup, true);  // nothing left to add: nothing is stored
    return true;
  }
  StoreBlockText(write, result);
  SetBlockResultStatus(kGroup, true);
  return true;
}

// BlockFind: facts about a text (a literal or an archive cell) stored in a system variable or an
// archive cell: the position of a pattern, the last position of a character, the length, the
// first match of a search context and its position, the number of matches, and whether the text
// is printable ASCII.
#include <string>

#include "context/BlockFunctions.h"
#include "context/ContextMatcher.h"
#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Find;

bool Failed() {
  SetBlockResultStatus(kGroup, false);
  return false;
}

bool BadParam(const std::string& tag, int n) {
  ShowBlockMsg(tag, "недопустимый параметр N", std::to_string(n));
  return Failed();
}

bool IsOperation(const std::string& op) {
  for (const char* o : {"postxt", "posetxt", "lngtxt", "contxt", "countxt", "latstxt"})
    if (op == o) return true;
  return false;
}

bool EveryCharPrintable(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

// One match tried at position i; an empty match (a context that ends with a group that matched
// nothing reports no start) is the empty text at i.
bool MatchAt(const TContextPattern& context, const std::string& text, int i, int& pos, int& length) {
  pos = i;
  length = 0;
  if (!context.Find(text, pos, false, length)) return false;
  if (pos < 1 || length < 0 || pos - 1 + length > static_cast<int>(text.size())) {
    pos = i;
    length = 0;
  }
  return true;
}

// The first match of the context, tried position by position.
bool FirstMatch(const TContextPattern& context, const std::string& text, int& pos, int& length) {
  for (int i = 1; i <= static_cast<int>(text.size()); ++i)
    if (MatchAt(context, text, i, pos, length)) return true;
  return false;
}

// Non-overlapping matches: after each the text is cut behind it and the search starts again. An
// empty match finds nothing and the search moves one character on, so a context that can match
// the empty text still comes to the end.
int CountMatches(const TContextPattern& context, std::string rest) {
  int count = 0;
  for (int i = 1; i <= static_cast<int>(rest.size());) {
    int p = 0, len = 0;
    if (!MatchAt(context, rest, i, p, len) || len == 0) {
      ++i;
      continue;
    }
    ++count;
    rest.erase(0, static_cast<size_t>(p - 1 + len));
    i = 1;
  }
  return count;
}

}  // namespace

bool ExecBlockFind(TStringList& BlockParams) {
  while (BlockParams.Count() < 6) BlockParams.Add(BlockParams.Count() == 4 ? "true" : "");
  const std::string op = BlockParams[0];
  const std::string tag = BlockTag(kGroup);
  if (!IsOperation(op)) {
    ShowBlockMsg(tag, "недопустимая операция> ", op);
    return Failed();
  }
  BlockTextRef read, write;
  if (!ResolveBlockReadString(BlockParams[1], read)) return BadParam(tag, 1);
  if (!ResolveBlockWriteString(BlockParams[2], write)) return BadParam(tag, write.kind == BlockRefKind::SysVar ? 3 : 2);

  std::string pattern = BlockParams[3];
  const bool needsPattern = op != "lngtxt" && op != "latstxt";
  if (needsPattern && (pattern.empty() || pattern == "\"\"")) return BadParam(tag, 4);
  const bool searchContext = op == "contxt" || op == "countxt";
  if (!searchContext) pattern = DecodeBackslashHex(pattern);
  pattern = UnquoteBlockArg(pattern);

  std::string text = BlockRefText(read);
  if (LowerAscii(Trim(BlockParams[4])) == "false") {
    text = LowerCaseRu(text);
    pattern = LowerCaseRu(pattern);
  }

  std::string value;
  if (op == "postxt") {
    const size_t at = pattern.empty() ? std::string::npos : text.find(pattern);
    value = std::to_string(at == std::string::npos ? 0 : at + 1);
  } else if (op == "posetxt") {
    if (pattern.size() > 1) {
      ShowBlockMsg(BlockTag(kGroup, op), "шаблон поиска> ", pattern + TranslateStr(" не односимвольный"));
      return Failed();
    }
    const size_t at = pattern.empty() ? std::string::npos : text.rfind(pattern[0]);
    value = at == std::string::npos ? "-1" : std::to_string(at + 1);
  } else if (op == "lngtxt") {
    value = std::to_string(text.size());
  } else if (op == "latstxt") {
    value = EveryCharPrintable(text) ? "True" : "False";
  } else {
    TContextPattern context;
    if (!context.Compile(pattern)) return Failed();
    if (op == "countxt") {
      value = std::to_string(CountMatches(context, text));
    } else {
      int pos = -1, length = 0;
      const bool found = FirstMatch(context, text, pos, length);
      if (found) StoreBlockText(write, text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(length)));
      BlockTextRef position;
      if (!ResolveBlockWriteString(BlockParams[5], position) || position.kind != BlockRefKind::SysVar)
        return BadParam(BlockTag(kGroup, op), 5);
      StoreBlockText(position, std::to_string(found ? pos : -1));
      SetBlockResultStatus(kGroup, true);
      return true;
    }
  }
  StoreBlockText(write, value);
  SetBlockResultStatus(kGroup, true);
  return true;
}

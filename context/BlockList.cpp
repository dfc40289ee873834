// BlockList: the system lists "syslist" N of a run: items added, inserted, deleted, read and
// written; a list exchanged with a text, an archive cell or a system variable; a text split into
// lexemes and joined back; list files loaded and saved; lists copied. The table compiler loads
// the "<lst>" declarations with a value through it.
#include <algorithm>

#include "context/BlockFunctions.h"
#include "context/BlockStores.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::List;
const char* const kBadObject = "недопустимый параметр чтения/записи> ";

// Shows the message and returns false, so a caller can report and leave in one expression. The
// result status is not touched here; ExecBlockList sets it once from what Run returns.
bool Fail(const std::string& reason, const std::string& detail = {}) {
  ShowBlockMsg(BlockTag(kGroup), reason, detail);
  return false;
}

enum class Kind { Literal, List, Var, Archive, Edit };

// One of the two operands of an operation, as Classify read it. The number is filled in for lists,
// variables and cells; arg keeps the untrimmed parameter, which is the value of a literal and the
// detail shown in error messages.
struct Object {
  Kind kind = Kind::Edit;
  int number = 0;  // list index in the registry, variable or cell number
  std::string arg;
};

// Only the text is lowered, so the word must be passed in lower case.
bool Contains(const std::string& text, const char* word) { return LowerAscii(text).find(word) != std::string::npos; }

// Sorts a parameter into a Kind by elimination: the two literal tests come first, and only what
// could be a reference reaches ParseBlockRef. The word tests look anywhere in the text, so a file
// name that contains "sysvar" is not taken as a literal. Returns false after showing the message.
bool Classify(const std::string& arg, Object& o) {
  o = Object{};
  o.arg = arg;
  const std::string t = Trim(arg);
  const std::string low = LowerAscii(t);
  if (!t.empty() && !Contains(t, "syslist") && !Contains(t, "sysvar") && t.find('{') == std::string::npos) {
    o.kind = Kind::Literal;
    return true;
  }
  if (!t.empty() && t[0] != '{' && t.find('{') != std::string::npos && !Contains(t, "syslist") &&
      !Contains(t, "sysvar")) {
    o.kind = Kind::Literal;  // braces inside a text that is no reference
    return true;
  }
  BlockRef ref;
  std::string reason, detail;
  if (!ParseBlockRef(t, ref, reason, detail)) return Fail(reason, detail);
  switch (ref.kind) {
    case BlockRefKind::SysList: {
      std::string numberText;
      if (!IsVarRefText(t) || !ReadSysListRef(low, o.number, numberText, 1)) return Fail(kBadObject, arg);
      o.kind = Kind::List;
      return true;
    }
    case BlockRefKind::SysVar:
      if (!IsVarRefText(t) || !ReadSysVarRef(low, o.number, 1)) return Fail(kBadObject, arg);
      o.kind = Kind::Var;
      return true;
    case BlockRefKind::Archive:
      o.kind = Kind::Archive;
      o.number = ref.number;
      return true;
    case BlockRefKind::EditBlock:
      o.kind = Kind::Edit;
      return true;
    default:
      return Fail(kBadObject, arg);  // a text that names a system variable or list without being one
  }
}

// Returns a reference into the registry, so what a caller changes through it changes the run's
// list in place.
TStringList& ListOf(const Object& o) { return SysListRegistry->List(o.number); }

// The text of the first object; available only for a literal or an archive cell.
std::string ReadText(const Object& o) {
  // Cell numbers start at 1 while ArchiveCells is indexed from 0. Run refuses a first cell beyond
  // the count before this is reached. A variable gives an empty text here; its value is read
  // through ValueOf.
  switch (o.kind) {
    case Kind::Literal:
      return o.arg;
    case Kind::List:
      return ListOf(o).Text();
    case Kind::Archive:
      return ArchiveCells[o.number - 1];
    case Kind::Edit:
      return EditBlock() ? EditBlock()->Text() : std::string();
    case Kind::Var:
      return {};
  }
  return {};
}
bool Available(const Object& o) { return o.kind == Kind::Literal || o.kind == Kind::Archive; }

// The value of a cell or a variable.
std::string ValueOf(const Object& o) {
  // Anything that is not a cell is read as a variable, so the caller must have passed the
  // firstValue check in Run.
  return o.kind == Kind::Archive ? ArchiveCells[o.number - 1] : SysVarValues[o.number];
}

// Writes the result of an operation to a cell or a variable. Other kinds are refused with a
// message, which is why lcount, lgetstr and rdtext need no check of their own for the second
// object.
bool Store(const Object& second, const std::string& value) {
  if (second.kind == Kind::Archive) {
    EnsureArchiveCells(second.number);
    ArchiveCells[second.number - 1] = value;
    return true;
  }
  if (second.kind == Kind::Var) {
    SysVarValues[second.number] = value;
    return true;
  }
  return Fail(kBadObject, second.arg);
}

// An index that must be all digits and name an item of the list (1..count, or count + 1 when
// one may be added behind the last).
bool ItemIndex(const std::string& text, int count, const std::string& listArg, int& index) {
  if (!IsDigits(text) || !ParseIntText(text, index)) return Fail("недопустимый индекс списка> ", text);
  if (index < 1 || index > count)
    return Fail("индекс> ", text + TranslateStr(" не соответствует размеру списка> ") + listArg);
  return true;
}

// "ldel": a..b or one a, negative numbers counted from the end.
bool DeleteItems(TStringList& list, const std::string& text) {
  const std::string t = Trim(text);
  const size_t dots = t.find("..");
  int a = 0, b = 0;
  // A single number sets both ends of the range, so "3" is handled as "3..3".
  const bool ok = dots == std::string::npos
                      ? ParseIntText(t, a) && (b = a, true)
                      : ParseIntText(Trim(t.substr(0, dots)), a) && ParseIntText(Trim(t.substr(dots + 2)), b);
  if (!ok) return Fail("недопустимый индекс списка> ", text);
  const int n = list.Count();
  // With 5 items, "-2..-1" becomes 4..5.
  if (a < 0) a = n + a + 1;
  if (b < 0) b = n + b + 1;
  // A range that is reversed or reaches outside the list deletes nothing, yet the operation still
  // succeeds. Going from b down to a keeps the positions still to be deleted unchanged.
  if (1 <= a && a <= b && b <= n)
    for (int i = b; i >= a; --i) list.Delete(i - 1);
  return true;
}

// Splits a text into list items. One or two blanks as delimiter split into words with quoted
// phrases kept together; any other delimiter splits into plain fields. Before that, a pair of
// quotes around the whole text may be taken off.
std::vector<std::string> Lexemes(const std::string& text, const std::string& delim) {
  std::string s = text;
  const bool blank = delim == " " || delim == "  ";
  const std::string q = delim == "  " ? "( " : delim == " " ? "" : delim;
  // A text that begins with a double quote may be one quoted whole.
  if (!s.empty() && s[0] == '"') {
    // The copy lacks the opening quote; the tests below decide whether its last character goes
    // too. With a one-blank delimiter, "a b" in quotes becomes a b and is split into two words.
    std::string copy = s.substr(1);
    const size_t first = copy.find('"');
    bool dropLast = false;
    if (first != std::string::npos && first + 1 == copy.size()) {
      dropLast = q.empty() || copy.find(q) == std::string::npos;
    } else if (first != std::string::npos) {
      dropLast = s.find("\"\"") != std::string::npos;
    }
    // A quoted phrase inside the text also shows that the outer quotes enclose all of it: "a "b c"
    // d" becomes a "b c" d.
    const size_t open = copy.find(" \"");
    if (open != std::string::npos && copy.find("\" ", open + 1) != std::string::npos) dropLast = true;
    if (dropLast && !copy.empty()) copy.pop_back();
    // The stripped copy is used only when its remaining quotes pair up. For "a b" c one quote is
    // left over, so the text stays as it was and its first phrase keeps both quotes.
    if (std::count(copy.begin(), copy.end(), '"') % 2 == 0) s = copy;
  }
  std::vector<std::string> out;
  if (blank) {
    const std::string words = Trim(s);
    const int n = CountFields(words, " ", true, true);
    for (int i = 1; i <= n; ++i) {
      std::string w = GetField(words, " ", i, true, true, true);
      if (w.find('"') != std::string::npos) w = Unquote(w);
      out.push_back(w);
    }
  } else {
    const int n = CountFields(s, delim);
    for (int i = 1; i <= n; ++i) out.push_back(GetField(s, delim, i));
  }
  return out;
}

// Joins the items into one text, the counterpart of Lexemes. Two blanks are written as one. An
// empty list gives an empty text, and an empty delimiter runs the items together.
std::string JoinLexemes(const TStringList& list, std::string delim) {
  if (delim == "  ") delim = " ";
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    std::string item = list[i];
    // Line breaks inside an item become delimiters. The search goes on behind the inserted
    // delimiter; otherwise a delimiter that itself contains a line break would be found again
    // without end.
    for (size_t at = item.find("\r\n"); at != std::string::npos; at = item.find("\r\n", at + delim.size()))
      item.replace(at, 2, delim);
    // This comes after the line breaks were replaced, so an item of several lines is quoted as
    // well.
    if (!delim.empty() && item.find(delim) != std::string::npos) QuoteText(item);
    text += item + delim;
  }
  // Each item was followed by a delimiter, so the last one is cut off.
  if (!delim.empty() && text.size() >= delim.size()) text.resize(text.size() - delim.size());
  return text;
}

// Carries out one operation on the parameters operation, first object, second object, index and
// delimiter. It reads all five, so ExecBlockList must have filled up the list. Returns false once
// a message has been shown.
bool Run(const TStringList& p) {
  // The last branch below takes whatever has no branch of its own as lcopy, so a name added here
  // needs its own branch as well.
  static const char* const ops[] = {"ladd",   "lins",   "ldel",   "lclear", "lcount", "lgetstr", "lsetstr", "rdtext",
                                    "adtext", "ldtext", "ldlexm", "svlexm", "ldfile", "svfile",  "lcopy"};
  const std::string op = p[0];
  if (std::find(std::begin(ops), std::end(ops), op) == std::end(ops)) return Fail("недопустимая операция> ", op);
  Object first, second;
  // Both objects are classified before the operation is looked at, so even one that uses a single
  // object, such as lclear, fails when the other parameter is not acceptable.
  if (!Classify(p[1], first) || !Classify(p[2], second)) return false;
  // Cells are read only where they exist; a cell to be written is made.
  if (first.kind == Kind::Archive && first.number > ArchiveCells.Count()) return Fail("нет архива чтения");
  const std::string& index = p[3];
  const std::string& delim = p[4];
  auto firstList = [&] { return first.kind == Kind::List || Fail(kBadObject, first.arg); };
  auto secondList = [&] { return second.kind == Kind::List || Fail(kBadObject, second.arg); };
  auto firstValue = [&] {
    return first.kind == Kind::Archive || first.kind == Kind::Var || Fail(kBadObject, first.arg);
  };
  auto readable = [&] { return Available(first) || Fail(kBadObject, first.arg); };

  if (op == "ladd") {
    if (!secondList()) return false;
    // ReadText returns a copy, so a list can be added to itself: its whole text becomes one new
    // item.
    ListOf(second).Add(ReadText(first));
  } else if (op == "lins") {
    if (!secondList()) return false;
    TStringList& list = ListOf(second);
    int i = 0;
    if (!ItemIndex(index, list.Count(), second.arg, i)) return false;
    // The index counts from 1 and Insert from 0; index 1 puts the text before the first item.
    list.Insert(i - 1, ReadText(first));
  } else if (op == "ldel") {
    if (!firstList()) return false;
    return DeleteItems(ListOf(first), index);
  } else if (op == "lclear") {
    if (!firstList()) return false;
    ListOf(first).Clear();
  } else if (op == "lcount") {
    if (!firstList()) return false;
    return Store(second, std::to_string(ListOf(first).Count()));
  } else if (op == "lgetstr") {
    if (!firstList()) return false;
    int i = 0;
    if (!ItemIndex(index, ListOf(first).Count(), first.arg, i)) return false;
    return Store(second, ListOf(first)[i - 1]);
  } else if (op == "lsetstr") {
    if (!readable() || !secondList()) return false;
    int i = 0;
    if (!ItemIndex(index, ListOf(second).Count(), second.arg, i)) return false;
    ListOf(second)[i - 1] = ReadText(first);
  } else if (op == "rdtext") {
    if (!firstList()) return false;
    return Store(second, DropTrailingCRLF(ListOf(first).Text()));
  } else if (op == "adtext") {
    if (!firstValue() || !secondList()) return false;
    // The value becomes one item even if it has several lines, whereas ldtext replaces the list
    // with those lines.
    ListOf(second).Add(ValueOf(first));
  } else if (op == "ldtext") {
    if (!firstValue() || !secondList()) return false;
    ListOf(second).SetText(ValueOf(first));
  } else if (op == "ldlexm") {
    if (!readable() || !secondList()) return false;
    SetListLines(ListOf(second), Lexemes(ReadText(first), delim));
  } else if (op == "svlexm") {
    if (!firstList()) return false;
    if (second.kind != Kind::Archive && second.kind != Kind::Var) return Fail(kBadObject, second.arg);
    return Store(second, JoinLexemes(ListOf(first), delim));
  } else if (op == "ldfile") {
    if (!readable() || !secondList()) return false;
    const std::string name = Trim(ReadText(first));
    if (!FileExists(name)) return Fail(kBadObject, first.arg);
    // Loading into a separate list leaves the target unchanged when the file cannot be read.
    TStringList loaded;
    if (!loaded.LoadFromFile(name)) return Fail(kBadObject, first.arg);
    ListOf(second) = loaded;
  } else if (op == "svfile") {
    if (!firstList()) return false;
    const std::string name = Trim(second.arg);
    // The target must be a plain file name, and the file must already exist: this operation
    // overwrites a file but does not create one.
    if (second.kind != Kind::Literal || !FileExists(name)) return Fail(kBadObject, second.arg);
    if (!ListOf(first).SaveToFile(name)) return Fail(kBadObject, second.arg);
  } else {  // lcopy
    if (!firstList() || !secondList()) return false;
    // Copying a list to itself succeeds without touching it.
    if (first.number != second.number) ListOf(second) = ListOf(first);
  }
  return true;
}

}  // namespace

bool ExecBlockList(TStringList& BlockParams) {
  // Only a missing delimiter becomes one blank; one passed as an empty text stays empty.
  static const char* const defaults[] = {"", "", "", "", " "};
  while (BlockParams.Count() < 5) BlockParams.Add(defaults[BlockParams.Count()]);
  const bool ok = Run(BlockParams);
  SetBlockResultStatus(kGroup, ok);
  // The parameter list stays for the next call to replace.
  return ok;
}

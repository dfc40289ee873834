#pragma once
// The compiled form of one context-table row: the search elements the matcher walks and the
// replacement elements the replacement builder walks, plus the program-wide cells the compiler
// sets. `DumpSearch` / `DumpReplace` give the element lists in the system's own element texts
// ("@abc", "[", "-az", "&1", "/", "1>2", ...), which is what the compiler's tests compare.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/CodeTables.h"
#include "foundation/StringList.h"

struct TSearchPat1;

enum class SearchElemKind : std::uint8_t {
  Literal,     // "@" + text: a literal run of one or more characters
  AnyChar,     // "?": any one character
  Star,        // "*": the preceding single element 0 or more times
  Plus,        // "+": the preceding single element 1 or more times
  LineEnd,     // "$": the match ends at the end of the line
  LineStart,   // "%": the match begins at the start of the line
  Negate,      // "~": negated set, or a group that must follow the previous one directly
  Alt,         // "|": alternative, or the member separator inside a set
  SetOpen,     // "[": a set of characters begins
  SetClose,    // "]": the set ends
  GroupOpen,   // "{": a group begins
  Group,       // "&" + N: group N with its sub-pattern
  GroupClose,  // "}": the group ends
  Range,       // "-" + first + last: a range of a set
  BlockStart,  // "%%": start of an edit block
  BlockEnd,    // "$$": end of an edit block
  Operand,     // "@@e": an expression operand
  End,         // "/": end of the element list
};

// The members of one set as bitmaps over the 256 byte values, made by the compiler for the
// matcher: `Exact` for a case-sensitive run, `Folded` (every byte whose lower case is a member)
// when the run ignores case.
struct TCharSet {
  std::uint64_t Exact[4] = {0, 0, 0, 0};
  std::uint64_t Folded[4] = {0, 0, 0, 0};
  bool Negated = false;
  bool Has(unsigned char c, bool fold) const { return ((fold ? Folded : Exact)[c >> 6] >> (c & 63)) & 1u; }
};

struct SearchElem {
  SearchElemKind Kind = SearchElemKind::End;
  std::string Text;  // Literal: the characters; Range: the two bounds
  // Literal in a set: the one character given by its number ("\u2500") that stands in the text
  // for a character of the file's code page Windows-1251 lacks; it is a member as it is, in any case.
  bool Own = false;
  int GroupNo = 0;   // Group: 1 to 9
  std::unique_ptr<TSearchPat1> Sub;  // Group: the group's own context
  std::unique_ptr<TCharSet> Set;     // SetOpen: the set's members
  int SetEnd = 0;                    // SetOpen: index of the element after the set
  // Where the matcher goes on when the unit that begins here has matched: the element after the
  // unit with its "*" or "+" (Repeat, End when there is none). Set by the compiler.
  int Next = 0;
  SearchElemKind Repeat = SearchElemKind::End;
};

// How a row of a table takes part in the line interpreter's direct step, the walk over tables
// without structure (set by the table compiler; a context made otherwise is General).
enum class DirectRowKind : std::uint8_t {
  General,   // the row needs the interpreter's full walk (edit blocks, expressions, ...)
  Ordinary,  // searched, and replaced by literals and plain group references only
  Idle,      // never tried while no edit group is open (numbered header, end-of-block row)
  Boundary,  // a boundary row: the walk over a file's lines passes it over
};

// A number no other compiled context had before (tells a table from one made later at the same
// address).
std::uint64_t NewContextSerial();

// One compiled search context (also the sub-pattern of a group: empty text, no groups).
struct TSearchPat1 {
  std::string Text;  // the trimmed search cell after identifier substitution
  int GroupCount = 0;
  std::vector<SearchElem> Elems;
  // A context holding two groups side by side, or ending with a group, reports no whole-match
  // span (computed by the compiler for the matcher).
  bool NoWholeSpan = false;
  // Some match of the context may take no character (an empty find): no unit of it is sure to
  // take one. Derived by the compiler, erring towards true.
  bool MayMatchEmpty = true;
  // Quick refusals the matcher makes before walking (both optional, derived by the compiler):
  // the context can only match at position 1, or its first character must be in this set.
  bool StartOnly = false;
  std::unique_ptr<TCharSet> First;
  // The context begins with a repeated set ("[a-z]+", also as the start of a leading group) and
  // no alternative stands beside that beginning: when the context fails at a position, it fails
  // at every position up to the end of the set's run there as well (the matcher never gives
  // characters back), so the search may go on behind the run. Points into Elems.
  const TCharSet* LeadRun = nullptr;
  DirectRowKind Direct = DirectRowKind::General;
  std::uint64_t Serial = NewContextSerial();
};

enum class ReplaceElemKind : std::uint8_t {
  Empty,     // "": the whole replacement context is empty
  Literal,   // "@" + text: literal text (escapes and hexadecimal codes resolved)
  NewLine,   // "$": a line break
  Delete,    // "%": delete the found context
  Hash,      // "#": a group element follows
  GroupSpec, // K + ">" + X: the K-th "#" refers to X (a group digit, "*" or an expression)
  End,       // "/": end of the element list
};

struct ReplaceElem {
  ReplaceElemKind Kind = ReplaceElemKind::End;
  std::string Text;  // Literal: the text; GroupSpec: X
  int Ordinal = 0;   // GroupSpec: K (10 for an expression of the context "%$")
};

struct TReplacePat1 {
  std::string Text;  // the trimmed replacement cell after identifier substitution
  std::vector<ReplaceElem> Elems;
};

// The element lists in the system's element texts, one element a line.
std::vector<std::string> DumpSearch(const TSearchPat1& pat);
std::vector<std::string> DumpReplace(const TReplacePat1& pat);
// The same joined by blanks, for compact test tables: «@a @b * /».
std::string DumpSearchLine(const TSearchPat1& pat);
std::string DumpReplaceLine(const TReplacePat1& pat);

// Compiles one context: the search body into `search` and, unless `isGroup`, the replacement
// text into `replace`. Fails with the error (kind 2; a silent one for an empty search text or
// an empty group); the caller reports it.
ContextStatus CompileContext(const std::string& searchText, const std::string& replaceText, TSearchPat1& search,
                             bool isGroup, TReplacePat1* replace);

// Compiles a search context for the text of a KOI8-R or 866 file read into Windows-1251 through
// the stored tables (foundation/CodeTables.h), where the byte of each Windows-1251 character the
// code page lacks stands in for one of the code page's own (box drawing ...): a search character
// the code page lacks matches nothing there (a literal holding one never matches, a set does not
// take it, a negated set takes the stand-in), so no search finds a character the file cannot
// hold. With refuse set the context matches nothing at all. Windows-1251 compiles as
// CompileContext does.
ContextStatus CompileSearchForPage(const std::string& searchText, TSearchPat1& search, CyrPage page, bool refuse);


#pragma once
// The context matcher: an anchored walk over a compiled search context, without backtracking,
// reporting the spans of the match and of its groups in a result list:
//   for each group met ">" + k (its ordinal among the group entries), then "from|to";
//   last the whole match "from|to", left out when the context ends with a group or holds two
//   groups side by side.
// Positions are 1-based, both ends inclusive; a group that matched nothing has from = 0 (its
// "to" is the last position before it).
#include <string>

#include "context/CompiledContext.h"
#include "context/ContextLists.h"
#include "context/DirectStepCore.h"
#include "foundation/StringList.h"

// True when the context matches the text at `start` (1-based). `singleLiteral` lets a context of
// one literal be searched anywhere from start. On failure a ">k" entry left last by the caller
// is removed, otherwise the list is cleared. Reads the run's ignore-case and editor options and
// sets the single-literal flag and the match length of the run record when one exists. `size`
// (when not -1) is how many of the text's characters a match may take in: the run's line as
// SearchedLineSize cuts it. tookNothing (when given) tells whether the match took no character.
bool MatchContext(const TSearchPat1& context, const std::string& text, int start, bool singleLiteral,
                  TStringList& results, int size = -1, bool* tookNothing = nullptr);
// The same over a line read from a place on (its characters from line.base on in one piece, as a
// line held with a gap gives them): start lies behind the base, and the spans are the whole line's.
bool MatchContext(const TSearchPat1& context, const TStepLine& line, int start, bool singleLiteral,
                  TStringList& results, int size = -1, bool* tookNothing = nullptr);

// The spans of one match as numbers: what MatchContext writes into its result list.
struct TMatchSpan {
  int From;
  int To;
};
constexpr int MaxMatchGroupEntries = 256;  // a repeated group adds one entry per repetition
struct TMatchSpans {
  int Groups = 0;                              // group entries, in the order of ">1", ">2", ...
  TMatchSpan Group[MaxMatchGroupEntries];      // From 0 for a group that matched nothing
  bool HasWhole = false;                       // the whole-match entry is written
  TMatchSpan Whole{0, 0};
  bool TookNothing = false;                    // the match took no character (an empty find)
};

// The anchored walk of MatchContext (not its single-literal search) over the first n characters
// of text, from start (1-based), as numbers. When it fails, resume is the next start at which the
// context can match: start + 1, or the position behind the run of its leading repeated set.
// lineStart false: the text is the rest of a line from some character on, so "%" holds nowhere
// in it (positions and spans stay those of the text).
bool MatchSpansAt(const TSearchPat1& context, const char* text, int n, int start, bool fold, TMatchSpans& out,
                  int& resume, bool lineStart = true);

// The literal of a one-literal context as the single-literal search compares it: lower-cased
// when folding, without its enclosing double quotes (a trailing CR LF kept).
void SingleLiteralText(const TSearchPat1& context, bool fold, std::string& literal);
// The 0-based place of literal in text from `from` (compared in lower case when folding), -1 none.
int FindLiteralText(const char* text, size_t size, const std::string& literal, size_t from, bool fold);

// Compiles `pattern` as a one-row context table of its own and matches it once: from position 1
// when fromStart is set (a single literal is then searched anywhere), else at pos. Found: pos and
// length are the start and length of the last result entry. Not found: both -1. A pattern that
// does not compile gives false with pos and length unchanged.
bool FindContextInString(const std::string& text, const std::string& pattern, int& pos, bool fromStart,
                         int& length);

// A pattern compiled once, as FindContextInString compiles it, and matched as often as needed
// (a count of matches over a whole text).
class TContextPattern {
 public:
  // False when the pattern does not compile (its errors are raised) or gives no context.
  bool Compile(const std::string& pattern);
  // As FindContextInString with the compiled pattern; false before a successful Compile.
  bool Find(const std::string& text, int& pos, bool fromStart, int& length) const;

 private:
  bool lineEnds_ = false;  // the pattern searches a CR or LF: a line without its end gets one
  TSearchPatList search_;
  TReplacePatList replace_;
};

// Reads an expression operand from pos (1-based): the character there, then blanks, brackets,
// "*", "+", "-", ":", identifier and number characters, up to a "," or ")" at bracket depth 0.
// pos ends on the last character taken; false when there is none.
bool ReadOperandText(const std::string& text, int& pos);

// The first and last lines (1-based) of a block between a start and an end context; -1 when not
// found. "@" or an empty start context is line 1; an empty end context ends the block on its
// first line, "@" on the last line. startContext and endContext receive the contexts tried last.
void FindBlockLineRange(const TStringList& lines, const TStringList& startContexts, const TStringList& endContexts,
                        bool caseSensitive, std::string& endContext, std::string& startContext, int& last,
                        int& first);
// Cuts the boundary lines of a block found by FindBlockLineRange (negative numbers count from
// the end): the first line keeps its part before the start context, the last line its part after
// the end context; both are written back and returned. With first = last, before and after
// receive the lines before and after that line.
void SplitBlockBoundaryLines(TStringList& lines, int first, int last, bool caseSensitive, std::string& before,
                             std::string& after, std::string& lastPart, std::string& firstPart,
                             const std::string& endContext, const std::string& startContext);

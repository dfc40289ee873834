#pragma once
// The direct step's inside, shared by its two holders of a line: the run record's strings
// (DirectStep.cpp) and the sweep's line with a gap (LineSweep.cpp). A step reads the line through
// a TStepSource: from the place where its search begins to the line's end in one piece, and any
// stretch of it as a copy; it never needs the characters before the search's start in one piece.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "context/ContextLists.h"

class TEditRec;

// The line as a step reads it: its characters from `base` on (0-based) lie at `text`, one after
// the other up to the line's end; the characters before them are not read through it.
struct TStepLine {
  const char* text = nullptr;
  int base = 0;
  int size = 0;  // the whole line's length (as far as the step searches it: SearchedLineSize)
  int TailSize() const { return size - base; }
  unsigned char At(int p) const { return static_cast<unsigned char>(text[p - 1 - base]); }  // 1-based, p > base
};

class TStepSource {
 public:
  virtual ~TStepSource() = default;
  virtual int Size() const = 0;
  // The line from position `from` (0-based) on in one piece.
  virtual TStepLine Tail(int from) = 0;
  // The characters [from, to) of the line into out.
  virtual void Copy(int from, int to, std::string& out) const = 0;
  // The whole line as one string, for row conditions that read it; null when the holder has none
  // (a table with such conditions is then left to the other holder).
  virtual const std::string* Whole() const = 0;
};

// What a step with a find changes: the characters [From, From + Length) of the line become
// Text; the search goes on behind Pos (0-based: the 1-based position of the last character the
// replacement left the search at).
struct TStepEdit {
  int From = 0;
  int Length = 0;
  const std::string* Text = nullptr;
  int Pos = 0;
  int Row = 0;  // the table's row that found it
  // The found context as the step dialog marks it: the whole match, or from the start of the
  // first group to the end of the last when the match has no whole span (0-based; -1: none).
  int MarkFrom = -1;
  int MarkLength = 0;
};

// Where the rows' needed literals were found on a line, kept from step to step so that a row
// whose literal stands far on (or nowhere) is not searched for it to the line's end at every
// step: per ordinary row of the plan, no occurrence of its literal begins in [Lo, At) (0-based),
// and one begins at At when Found (else none begins from Lo on: At is the line's length).
struct TNeededAt {
  int Lo = 0, At = 0;
  bool Found = false;
  bool Valid = false;
};
struct TNeededCache {
  std::uint64_t PlanId = 0;     // the plan they belong to (0: none)
  std::vector<TNeededAt> Rows;
  // The line's characters [from, from + oldLength) became newLength others (newSize the line's
  // length now); m: the literals' lengths, per row.
  void Changed(int from, int oldLength, int newLength, int newSize, const std::vector<std::string>& literals);
  void Forget() { PlanId = 0; }
};

enum class TStepOutcome {
  Declined,  // the table or the run's state asks for the full walk: nothing was changed
  None,      // no find on the rest of the line (LinePos, the progress column set)
  Halted,    // a row condition failed with an error: the run stops (the line stays as it was)
  Found,     // a find, replaced as `edit` says; the record's fields of the find set, not the line's
};

// Whether the run's state lets a direct step take the line (the table is asked by the step).
bool DirectStepStateAllows(const TEditRec& e);

// One direct step over the line of `source` from the record's LinePos. stopWanted looks at the
// events and Esc as the full walk does (true: the run is to stop).
// cache (when given) keeps the rows' needed literals for the holder's line from step to step;
// the holder reports every change of the line to it (TNeededCache::Changed).
// While the step dialog waits for a find, a find is handed to the full walk, which shows it,
// unless the caller shows it itself (showsFinds).
TStepOutcome DirectStepCore(const TSearchPatList& search, const TReplacePatList& replace, TStepSource& source,
                            const std::function<bool()>& stopWanted, TStepEdit& edit, TNeededCache* cache = nullptr,
                            bool showsFinds = false);
// Whether the direct step may take the table for the run as it stands (a holder without the
// whole line in one piece takes no table whose row conditions read it); false when every step
// would go to the full walk.
bool DirectStepMayTake(const TSearchPatList& search, const TReplacePatList& replace, bool wholeLine);
// The literals the cache's rows stand for (the plan of the last step), for TNeededCache::Changed.
const std::vector<std::string>& DirectStepLiterals();

// A table of one row that searches one literal and replaces it by one literal or deletes it
// ("%"), with no row condition (or over the editor's text, where conditions are not evaluated):
// its step takes none of the walk's machinery. What DirectStepCore does with such a table,
// DirectLiteralStep does.
struct TLiteralRow {
  const TSearchPat1* Row = nullptr;  // the table's row (null: the table is no such table)
  std::uint64_t Serial = 0;
  bool Fold = false;    // the letter case it was made for
  bool Editor = false;  // ... and the kind of run
  std::string Search;   // the literal as the search compares it
  std::string Value;    // the replacement's literal as the table holds it
  std::string Placed;   // what replaces a find (a quoted value unquoted)
  bool Deletes = false;  // the replacement is "%" (Value the empty-text mark, Placed empty)
  std::string Status;   // the replacement builder's status after a find: "%", or "@" and Value
  bool Holds(const TSearchPatList& search, const TEditRec& e) const;
};
// Whether the table is such a table for a run of that letter case and kind; row receives it.
bool LiteralRowOf(const TSearchPatList& search, const TReplacePatList& replace, bool fold, bool editor,
                  TLiteralRow& row);
TStepOutcome DirectLiteralStep(const TLiteralRow& row, TStepSource& source, TStepEdit& edit);

// [pos, pos + length) of s becomes text (n characters), counted as line work: the characters
// written and those of the rest of s that move.
void ReplaceCounted(std::string& s, size_t pos, size_t length, const char* text, size_t n);
// s := text, counted.
void AssignCounted(std::string& s, const std::string& text);

// What the direct step knows of the run record's two lines between its calls is forgotten (their
// holder wrote them otherwise).
void ForgetKnownLines();

// LastStepKeptLine's answer.
extern int DirectStepKeptLine;

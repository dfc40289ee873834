#pragma once
// The line interpreter's direct step: one step of ApplyContextsToLine over a table without
// structure, worked with the matches as numbers and without allocating per find.
//
// It takes a step when every row from the run record's table row on is Ordinary, Idle or Boundary
// (DirectRowKind, set by the table compiler: no edit-block rows, no group expressions, group
// references only where every group is always met, no row condition that calls a block
// function) and the run asks for nothing more: no open edit group, no pending jump, position
// change or return, no line ends searched, no debug trace, not step mode 22. Over the editor's text (a run of its replacement page) it takes the step as the full
// walk does there: row conditions are not evaluated, boundary rows are searched as any other row,
// and the found context becomes the editor's selection. Then it finds what the full walk finds,
// builds the same line and leaves the run record and the shared cells as the full walk leaves
// them; the full walk stays for everything else, and the tests hold the two against each other on
// generated tables and lines. While the step dialog waits for a find (step modes 10, 11 and 21,
// before a run's first find among them), a line without a find passes here too, and a line with
// one goes to the full walk, which fills the dialog, as if the step had not been tried.
//
// A step costs what it reads and what it changes, not the line's length: the replacement is
// built in a copy of the found context only, and the line it came from is patched where the
// replacement differs (AcceptProposedLine). A run of steps over one line (TLineSweep) holds the
// line with a gap at the place where the search goes on, so that a step moves no more of the
// line than it passes over.
#include <cstdint>
#include <memory>
#include <string>

#include "context/ContextLists.h"

class TEditRec;
struct TStepEdit;

// True when the step was taken (found tells whether a context was found, out is the line to
// write or show); false, with nothing changed, when the table or the run's state needs the
// full walk.
bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, std::string& out, bool& found);
// The same step for the run driver, which reads the line from the run record (no copy of it).
bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, bool& found);

// The literal a step of the run's table searches when the table is one row of one literal (no
// repetition after it, not bound to the line's start) and the run's state asks for nothing more
// than a search for it (no open edit group, no pending jump, position change or return, no line
// ends searched, the table's first row in turn): as the matcher compares it, lower-cased when the
// run ignores case. False for any other table or state.
bool OneLiteralSearch(const TSearchPatList& search, std::string& literal);

// The run goes on over the line a step proposed: InputLine := OutputLine. After a direct step
// the two differ only where its replacement went, and only that is copied (the rest of the line
// moves when the replacement has another length); an output line edited by hand
// (OutputEditedByHand), or one whose length or changed stretch is not the step's any more, is
// copied whole.
void AcceptProposedLine(TEditRec& e);
// The proposal is refused: OutputLine := InputLine, by the same rule.
void RejectProposedLine(TEditRec& e);
// Whether the last direct step with a find left the line's characters exactly as it found them
// (a replacement by the same text): 1 it did, 0 it changed them, -2 there was no direct step with
// a find since ForgetLastStep.
int LastStepKeptLine();
void ForgetLastStep();

// Characters of lines that the direct steps, their sweeps and the run driver's passes over a
// line copied, moved, compared or searched through since the program started: the work a run
// does on its lines, which the tests hold to grow with the line and its finds, not with their
// product. AddLineWork counts more of it (the driver's own searches and comparisons).
std::int64_t LineWorkDone();
void AddLineWork(std::int64_t characters);

// The longest literal every match of the row holds at or after its start, as the matcher
// compares it (lower-cased when folding); empty when the row has none or an alternative stands
// among its units. A line without it from a position on has no match of the row from there.
std::string NeededLiteral(const TSearchPat1& row, bool fold);

// A run of direct steps over one line that the run driver takes without handing the line to
// anyone in between (a run to the end of the line, forward or backward); where the direct step
// does not take a pass, the full walk takes it over the held line (ApplyContextsToHeldLine). The line is held with a
// gap where the search goes on: a forward step moves what it passed over to the front part, a
// backward one what lies between its find and the place it came from to the back part, and a
// replacement changes only the text at the gap. The run record's InputLine and OutputLine do not
// follow the steps; End gives the line back to them.
class TLineSweep {
 public:
  TLineSweep();
  ~TLineSweep();
  TLineSweep(const TLineSweep&) = delete;
  TLineSweep& operator=(const TLineSweep&) = delete;

  // Takes the record's OutputLine (a find's proposal, to become the input of the next step) as the
  // held line; false, with nothing taken, when the run's state asks for the full walk or the step
  // dialog waits for finds. sameAsRead: whether the proposal is the line as read (SavedInputLine)
  // (1 yes, 0 no, -1 not known).
  bool Begin(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead);
  // A run that asks about every find (step modes 10, 11 and 21): takes the record's InputLine
  // (the line the next step reads) as the held line, and each step with a find shows it in the
  // step dialog, where the run waits for the answer with the line still held: Accept takes the
  // proposal, Reject puts back what the step changed. False, with nothing taken, as for Begin.
  bool BeginAnswered(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead);
  bool Active() const { return active_; }
  // Whether the sweep holds the record's line in hand (that record, that line) for a run that
  // asks about every find.
  bool HoldsAnswered(const TEditRec& e) const;
  // One step as DirectLineStep takes it over the held line (which then holds its proposal);
  // false when it is not taken: the caller gives the line back (End) and takes the step itself.
  bool Step(bool& found);
  // The proposal of the last step becomes the line the next step reads.
  void Accept();
  // The proposal of the last step is refused: the held line is the line that step read again.
  void Reject();
  // The held line's length (the proposal's, after a step with a find).
  int Size() const;
  // Whether the held line is the line as read (the record's SavedInputLine), asked after a step
  // with a find; known from the steps themselves, compared only after a line that differed from
  // it was changed again.
  bool SameAsRead();
  // The line's first `cut` characters, one after the other (for a backward search before the
  // place the last find began).
  const char* Front(int cut);
  // The held line (its proposal after a step with a find) copied into `line`, the sweep going on.
  void CopyTo(std::string& line) const;
  // Gives the line back to the record and ends the sweep: InputLine the line the last step read,
  // OutputLine its proposal (both the held line when no proposal waits).
  void End();
  // Whether the line may be given back for the windows' events now: the time since it was last
  // given back is many times what that took, so the events cost a small part of the run however
  // long the line (they are looked at less often over a very long one).
  bool MayPause() const;
  // Ends the sweep without a record to give the line to (the record went away).
  void Drop();

 private:
  bool Load(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead, bool answered);
  void ShowFound(const TStepEdit& edit, int pos);
  bool WalkStep(bool& found);
  // The held line's [from, from + oldLength) became newLength characters.
  void NoteChange(int from, int oldLength, int newLength);

  struct State;
  std::unique_ptr<State> s_;
  bool active_ = false;
};

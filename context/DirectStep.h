#pragma once
// The line interpreter's direct step: one step of ApplyContextsToLine over a table without
// structure, worked with the matches as numbers and without allocating per find.
//
// It takes a step when every row from the run record's table row on is Ordinary, Idle or Boundary
// (DirectRowKind, set by the table compiler: no edit-block rows, no group expressions, no "$" or
// "%" in the replacements, group references only where every group is always met, no row
// condition that calls a block function) and the run asks for nothing more: no open edit group,
// no pending jump, position change or return, no editor run, no line ends searched, no debug
// trace, not step mode 22. Then it finds what the full walk finds, builds the same line and leaves
// the run record and the shared cells as the full walk leaves them; the full walk stays for
// everything else, and the tests hold the two against each other on generated tables and lines.
// While the step dialog waits for a find (step modes 10, 11 and 21, before a run's first find
// among them), a line without a find passes here too, and a line with one goes to the full walk,
// which fills the dialog, as if the step had not been tried.
#include <string>

#include "context/ContextLists.h"

// True when the step was taken (found tells whether a context was found, out is the line to
// write or show); false, with nothing changed, when the table or the run's state needs the
// full walk.
bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, std::string& out, bool& found);

// The longest literal every match of the row holds at or after its start, as the matcher
// compares it (lower-cased when folding); empty when the row has none or an alternative stands
// among its units. A line without it from a position on has no match of the row from there.
std::string NeededLiteral(const TSearchPat1& row, bool fold);

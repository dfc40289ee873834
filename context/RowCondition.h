#pragma once
// The condition record of one compiled row of the context table, kept in the run record's
// RowConditions (one entry per compiled row): the row's label and its parsed condition.
#include <string>
#include <vector>

#include "foundation/StringList.h"

struct TCondParts {
  TStringList Left;   // left operands
  TStringList Ops;    // operators
  TStringList Right;  // right operands
};

struct Tsrchleg {
  std::string Label;                   // the row's label ("3.find" of "|3.find|")
  TCondParts Cond;                     // the condition
  std::vector<TCondParts> Alternatives;  // alternatives joined by "||"
};

// Appends one empty condition record to the run record and returns its index (-1 without a
// run record).
int AppendRowCondition();
// The record of entry k, or nullptr when there is none.
Tsrchleg* RowCondition(int k);
// Removes the last record (a service compile takes its entry back).
void DropLastRowCondition();

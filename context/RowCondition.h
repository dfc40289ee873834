#pragma once
// Access of the table compiler to the condition records of the compiled rows (the run record's
// RowConditions, one entry per compiled row).
#include <string>
#include <vector>

#include "context/RowConditions.h"

// Appends one empty condition record to the run record and returns its index (-1 without a
// run record).
int AppendRowCondition();
// The record of entry k, or nullptr when there is none.
Tsrchleg* RowCondition(int k);
// Removes the last record (a service compile takes its entry back).
void DropLastRowCondition();

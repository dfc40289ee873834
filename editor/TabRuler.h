#pragma once
// The tab stops the ruler sets: decimal column numbers, ascending, without repeats, as kept in
// [FileEdit] TabulList. The ruler's window (FormShowFile2Edit.cpp) turns its keys into these.
#include <string>
#include <vector>

// Removes the column when it is a stop, else inserts it in its place; stops that are no
// numbers are left where they stand.
void ToggleTabStop(std::vector<std::string>& stops, int column);
// True when the column is a stop.
bool IsTabStop(const std::vector<std::string>& stops, int column);
// The ruler's column after the arrow: right at most to the last column the edit shows
// (lastColumn), left not below 0.
int TabRulerArrow(int column, bool right, int lastColumn);

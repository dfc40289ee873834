#pragma once
// Finds that run on over line ends. The lines of a run are searched one by one, each with its
// line end when the table searches line ends. A search of the editor's text whose contexts hold
// a line break with more to match behind it ("конец\0d\0aначало") reads each line with the next
// few lines joined behind it, so such a context may run on into them. A find must still begin
// on the line itself (a find that begins further on is found when its own line is read), and it
// ends on the line of the joined text that holds its last character.
#include <string>
#include <vector>

#include "context/ContextTable.h"

struct TLineSpan {
  int Lines = 0;             // lines joined behind each line read (0: every line stands alone)
  std::vector<int> Lengths;  // each line's length in the joined text (line end included), the line's own first
  int FoundLastLine = 0;     // the last find's end: lines after the found line, and the column on that line
  int FoundLastCol = 0;
};
extern TLineSpan RunLineSpan;

// The number of line breaks ("\0d", "\0a", "\0d\0a" counting once; letter case ignored) in a
// search context that have more of the context behind them: how many lines a find of it may run
// on into. A line break at the context's end (the line's own end) does not count.
int LineBreaksWithin(const std::string& context);
// The most of LineBreaksWithin over the table's search contexts.
int TableLineBreaksWithin(const ContextTable& table);

// The length of the found line's own text in the joined text (0 when nothing is joined): scans
// and matches begin only up to it.
int SpanFirstLineLength();
// The found span's last column (in the joined text) taken to the line that holds it: sets
// FoundLastLine (lines after the found line) and FoundLastCol.
void NoteSpanEnd(int lastCol);

#pragma once
// The inner half of the run driver: the cycle over the lines of one input file. It reads a line,
// lets the page's transformer work on it in passes (the context table, the code conversion or the
// case conversion), returns to the caller when the user must decide about a found context, writes
// the line (or into the edit block), writes the line's protocol entry and moves to the next line.
// Its state survives every return in the run record, so a call made again resumes the same line
// at the same position.
#include <chrono>
#include <string>

// How the cycle ended.
enum class TLineCycleEnd {
  Interactive,  // a find waits for the user's decision (step modes 10, 11, 21)
  FileEnd,      // the input is exhausted, or the step mode (3, 2, 30) ends the file after a line
  RunEnd,       // a write error or a stop after a failed replacement: the run ends now
  RecordGone,   // the run record was freed while events were processed
};
TLineCycleEnd RunLineCycle();

// The answer to a find in a long line that the passes hold across the step dialog's question:
// "Единичная замена" takes its proposal and "Пропустить" refuses it there (true); any other
// answer first gives the line back to the run record (false), as when no line is held.
bool AnswerHeldFind(int code);

// Pending events and Esc, on a time basis: true when the interval has passed since the last
// time it said so (always true with the interval 0).
bool RunEventsDue();
// Lets pending events through and takes Esc into the stop flag; false when the record is gone.
bool ProcessRunEvents();

// The row at which the next pass over a line starts: a pending jump, else the first row of the
// open group, else the first row. clearJump also clears the pending jump.
void RestartTableRow(bool clearJump);

// Writes a line of the run as the cycle does, into the edit block and (with toFile) the work
// file; true after a write error (reported).
bool WriteCycleLine(const std::string& line, bool toFile);

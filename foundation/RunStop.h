#pragma once
// The stop flag of the current run: Esc during a run or a long utility operation, or a file
// operation the user aborted. Loops of the tree walkers, the split and join and the shell file
// operation read and set it only through these functions.
// The flag is StopRequested of the run record EDR.

// Makes sure there is a run record whose stop flag can be tested (a run in progress keeps its own).
void EnsureRunRecord();
bool RunStopRequested();
void RequestRunStop();
void ClearRunStop();
// Lets pending window events through, takes an Esc reported by the UI port into the stop flag
// and returns the flag. Called between the entries of a walk and the files of a join.
bool CheckRunStop();
// An Esc belongs to the run it was pressed in: what the UI port and the page block's key handler
// heard before a run begins, or kept after the run it stopped, is forgotten, so that it stops no
// later run, whichever window it was pressed in.
void ForgetEsc();

// The program's end asked for while it works: its main window closed while a long job ran, or a
// signal (SIGTERM, SIGINT, SIGHUP); or, short of the end, another of its windows closed while a
// job ran. From then on every Esc check of the UI port reports Esc, and no Esc is used up, so the
// job at hand and every one its stop leads to stop as Esc stops them.
enum class TProgramEnd {
  None,
  WindowClosed,       // the main window's close waits for the job at hand to stop
  Signal,             // nobody is there to answer: messages go to the console, questions take defaults
  OtherWindowClosed,  // another window's close waits for the job at hand to stop; the program goes on
};
// With the cause Signal, signal is its number (0: the X server's end, which no signal tells).
void RequestProgramEnd(TProgramEnd cause, int signal = 0);
TProgramEnd ProgramEndRequested();
// The number of the signal that asked for the program's end; 0 when none did.
int ProgramEndSignalNumber();
// The close was refused after all (a question answered "Отмена"), or the other window it waited
// for is closed: the program goes on.
void ForgetProgramEnd();
// An end signal has come that the main loop has not read yet (the signal's handler notes it, and
// may do nothing else; the loop's reading takes it back): a job that looks for Esc only now and
// then (the copy of a print over a file) looks at once, letting the events through, so that the
// signal stops it before it has finished what the signal was to stop.
void NoteEndSignalWaiting(bool waiting);
bool EndSignalWaiting();
// How a run of the page block and its script stop and tell a stop by a window's close (the page
// block registers it); a window's close that waits for the job at hand calls it.
extern void (*StopRunByClose)();

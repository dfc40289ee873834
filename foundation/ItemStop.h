#pragma once
// The points where tests of the whole program stop it at a known step of its work, so that a test
// acts there however fast the machine is (it kills the process, or lets it go on with SIGCONT).
// With the variable of a point in the environment, KORVIX_TEST_STOP_AT_ITEM=n for instance, the
// process stops itself (SIGSTOP) at the n-th call of that point. Without the variables nothing
// happens.
#include <functional>

enum class TStopPoint { ItemStarting, ResultPlaced, CopyBlockDone, EndTaken, RecoveryWritten, PauseWriting };

// A run or a file operation calls it as it takes its next file, before it works on that file
// (KORVIX_TEST_STOP_AT_ITEM).
void ItemStarting();
// A run calls it as it has put a file's result in place (renamed onto its target, nothing done
// after it) (KORVIX_TEST_STOP_AT_PLACED).
void ResultPlaced();
// A copy of a whole output over the user's file in place (foundation/ReplacementFile.h) calls it
// after each block it wrote, the file then holding the new bytes' first blocks over the earlier
// ones (KORVIX_TEST_STOP_IN_COPY).
void CopyBlockDone();

// The program's end by a signal (or by the loss of its X server) is taken, before the work typed
// and not saved is kept: a second signal that comes from here on waits for that end
// (KORVIX_TEST_STOP_AT_END).
void EndTaken();
// Work kept with nobody asked has been written into its recovery file, which is read back next
// (KORVIX_TEST_STOP_AT_RECOVERY).
void RecoveryWritten();

// The writing of a pause (pageblock/PauseFiles.h) calls it before each of its steps: each part
// written and synced under its staged name, the manifest written, the manifest and each part
// renamed into place, what the pause no longer holds removed (KORVIX_TEST_STOP_IN_PAUSE).
void PauseWriting();

// A test in the program's own process (a fuzz target) hears the points here instead, each call.
extern std::function<void(TStopPoint)> StopPointReached;

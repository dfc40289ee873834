#pragma once
// The points where tests of the whole program stop it between two steps of its work: a run or a
// file operation calls ItemStarting() as it takes its next file, and a run calls ResultPlaced()
// as it has put a file's result in place (renamed onto its target, nothing done after it). With
// KORVIX_TEST_STOP_AT_ITEM=n (KORVIX_TEST_STOP_AT_PLACED=n) in the environment the process stops
// itself (SIGSTOP) at the n-th call, so that a test acts at a known point of the process's
// progress however fast the machine is (it kills the process there, or lets it go on with
// SIGCONT). Without the variables nothing happens.
#include <functional>

enum class TStopPoint { ItemStarting, ResultPlaced };

void ItemStarting();
void ResultPlaced();

// A test in the program's own process (a fuzz target) hears the points here instead, each call.
extern std::function<void(TStopPoint)> StopPointReached;

#pragma once
// The points where tests of the whole program stop it at a known step of its work, so that a test
// acts there however fast the machine is (it kills the process, or lets it go on with SIGCONT).
// Without the variables nothing happens.

// A run or a file operation calls it as it takes its next file: with KORVIX_TEST_STOP_AT_ITEM=n
// in the environment the process stops itself (SIGSTOP) at the n-th call, before it works on that
// file.
void ItemStarting();
// A copy of a whole output over the user's file in place (foundation/ReplacementFile.h) calls it
// after each block it wrote: with KORVIX_TEST_STOP_IN_COPY=n the process stops itself at the n-th
// call, the file then holding the new bytes' first blocks over the earlier ones.
void CopyBlockDone();

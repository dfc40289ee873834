#pragma once
// The point where tests of the whole program stop it between two files: a run or a file operation
// calls ItemStarting() as it takes its next file. With KORVIX_TEST_STOP_AT_ITEM=n in the
// environment the process stops itself (SIGSTOP) at the n-th call, before it works on that file,
// so that a test acts at a known point of the process's progress however fast the machine is (it
// kills the process there, or lets it go on with SIGCONT). Without the variable nothing happens.
void ItemStarting();

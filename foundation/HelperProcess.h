#pragma once
// The programs Korvix starts for its own work end with it, however it ends (its windows closed,
// a signal, a SIGKILL or a crash): Ghostscript's merge and page count, the office suite's
// conversions. Their output goes into a work file or a private folder that only the program reads
// and puts in place, so one left behind would run on unseen for nothing (a merge growing its work
// file for minutes). What the user starts through the program lives on by itself: the launcher's
// applications, the archiver writing the user's archive, a document opened in the desktop's
// application.
//
// Each such program is started through a process object from here; the system ends it (SIGKILL)
// once the thread that started it has gone, so it is started from the main thread. It starts a
// process group of its own, which a stop ends whole (a program that starts another in its turn
// leaves none behind); a program ended outright ends only the started one, so one that would
// start others is started itself where it can be (LibreOffice's worker, not its launcher).
#include <QProcess>
#include <memory>
#include <string>
#include <vector>

// A process object whose program, once started, ends when this program ends. One that would start
// after the program has already gone (its end came between the start and the program's own
// first step) ends before it runs.
std::unique_ptr<QProcess> NewHelperProcess();

enum class HelperEnd {
  Finished,  // the program ended by itself; exitCode holds its status
  Failed,    // it could not be started, or was ended by a signal
  Stopped,   // Esc (the UI port's, or the shared EscPressed): the program was ended
};
// Runs argv[0] (Windows-1251 texts, given to the program in UTF-8; a name without "/" looked up
// on the PATH) with argv[1..] in workDir, its input and output going nowhere, and waits for its
// end in slices of 50 ms with the hourglass shown, the window events let through by the UI port's
// Esc check.
HelperEnd RunHelperProcess(const std::vector<std::string>& argv, const std::string& workDir, int& exitCode);

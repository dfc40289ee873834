#pragma once
// Starting outside programs: a command-line text read into an argument list (never handed to a
// shell, so names with blanks and shell characters reach the program as they stand), the start
// of a new process with its own session, and the wait for its end in slices that lets window
// events through and gives up on Esc without ending the process.
#include <sys/types.h>

#include <string>
#include <vector>

// ---- Command-line texts ----
//
// A command-line text is read into arguments this way: blanks, tabs and line ends separate
// arguments; a double quote opens a quoted stretch in which blanks belong to the argument, and
// inside it two double quotes stand for one; a single double quote ends the stretch. Quoted and
// unquoted stretches next to each other make one argument ("a b"c is the argument a bc), an empty
// pair "" is an empty argument, and a stretch left open runs to the end of the text. Every other
// character (backslash and apostrophe included) is taken as it stands.
std::vector<std::string> SplitCommandLine(const std::string& text);
// The argument as a command-line text reads it back: unchanged when it holds no blank, tab,
// line end or double quote and is not empty; otherwise in double quotes, its own quotes doubled.
std::string QuoteArgument(const std::string& arg);
// The arguments quoted and joined by single blanks; SplitCommandLine gives them back exactly.
std::string JoinCommandLine(const std::vector<std::string>& args);

// ---- Starting ----

// The program is named by a path (it holds "/"), or it is a command found on the PATH.
bool IsProgramName(const std::string& name);

// Starts argv[0] with the arguments argv[1..] (Windows-1251; given to the program in UTF-8) in
// its own session; workDir (when not empty) is its current directory; hidden sends its standard
// input and output to /dev/null (its output and errors to outputFd when that is given, see
// TProcessOutput), otherwise it shares the program's. A name without "/" is looked up on the
// PATH. Returns 0 and the process id, or the system's error number.
int SpawnProcess(const std::vector<std::string>& argv, const std::string& workDir, bool hidden, pid_t& pid,
                 int outputFd = -1);

// What a hidden process writes (its standard output and errors together), kept so that its end
// can be reported in its own words: a file of the temporary folder without a name, which goes
// when the program and the process have both closed it (a process left running writes on into
// it and holds no name anywhere).
class TProcessOutput {
 public:
  TProcessOutput();
  ~TProcessOutput();
  TProcessOutput(const TProcessOutput&) = delete;
  TProcessOutput& operator=(const TProcessOutput&) = delete;
  // The file for SpawnProcess; -1 when it could not be made (the output is then not kept).
  int Fd() const { return fd_; }
  // The last count lines written, blank ones left out, each cut to 200 characters; the output is
  // read as UTF-8 and given in Windows-1251 ('?' for what that cannot hold).
  std::vector<std::string> LastLines(size_t count) const;

 private:
  int fd_ = -1;
};

// A started process nobody waits for: its end is taken by ReapLaunchedProcesses, which every
// start runs first, so it never stays a zombie for long.
void LeaveProcessRunning(pid_t pid);
// Takes the exit status of the processes left running that have ended.
void ReapLaunchedProcesses();

enum class WaitEnd {
  Finished,   // the process has ended
  Abandoned,  // Esc: the program stopped waiting; the process runs on
};
// Waits for a started process, checking in slices of at most sliceMs milliseconds (never more
// than 50, so Esc is seen at once) whether it has ended, with window events let through and the
// hourglass shown. Esc (the UI port's or the shared EscPressed) ends the wait; the process is
// then left running and its end is taken later by ReapLaunchedProcesses. exitCode receives the
// exit status of a finished process (128 + signal for one ended by a signal).
WaitEnd WaitForProcess(pid_t pid, int sliceMs, int* exitCode = nullptr);

// ---- Start errors ----

// The launcher's error code for a failed start with the system's error number err (the codes
// of the launch-error table): a missing file 2, a bad path 3, no permission 5, no memory 8, a
// file that is no program 11. Other numbers give 1000 + err, a code without a text.
int LaunchCodeOfErrno(int err);

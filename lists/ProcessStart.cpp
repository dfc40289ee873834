/*
 * Turns command-line text into an argument list and back, starts programs from such a list, and
 * follows them until their exit status is collected. SpawnProcess reports a failed start as a
 * system error number, which LaunchCodeOfErrno maps to the launcher's codes. After a start, the
 * pid goes either to WaitForProcess or to LeaveProcessRunning. The latter keeps it in a list
 * shared through Unreaped, which ReapLaunchedProcesses empties as those processes end. A
 * TProcessOutput supplies the descriptor for a hidden process's output and must exist before the
 * spawn; its last lines are read afterwards.
 */
#include "lists/ProcessStart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/CompilerAlarms.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"

extern char** environ;

namespace {

// Splitting and quoting share this test, so a character that separates arguments is also one that
// forces quotes; a separate list in either would break the round trip.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Started processes nobody waits for; their exit status is taken later so none stays a zombie.
std::vector<pid_t>& Unreaped() {
  static std::vector<pid_t> pids;
  return pids;
}

// Frees a spawn's attribute and action objects whatever way the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  // A copy would destroy the same spawn objects twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

// inArg is kept apart from cur so that an empty pair of quotes still yields an argument. For
// example, a "" b gives three arguments, the middle one empty.
std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cur += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote adds one quote and skips its partner, so the stretch stays open: "x""y"
        // is read as x"y.
        cur += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = inArg = true;
    } else if (IsSeparator(c)) {
      if (inArg) args.push_back(std::move(cur));
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(std::move(cur));
  return args;
}

std::string QuoteArgument(const std::string& arg) {
  const bool plain = !arg.empty() && std::none_of(arg.begin(), arg.end(), [](char c) { return IsSeparator(c) || c == '"'; });
  if (plain) return arg;
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    // An empty argument is written as a pair of quotes, so out is empty only before the first
    // argument and no blank gets lost.
    if (!out.empty()) out += ' ';
    out += QuoteArgument(a);
  }
  return out;
}

bool IsProgramName(const std::string& name) {
  if (name.empty()) return false;
  // A name with a slash is accepted without checking that the file exists; a wrong path shows up
  // only at the start.
  return name.find('/') != std::string::npos || !FindProgramOnPath(name).empty();
}

int SpawnProcess(const std::vector<std::string>& argv, const std::string& workDir, bool hidden, pid_t& pid,
                 int outputFd) {
  if (argv.empty() || argv.front().empty()) return ENOENT;
  ReapLaunchedProcesses();
  std::vector<std::string> utf8;
  utf8.reserve(argv.size());
  for (const std::string& a : argv) utf8.push_back(Cp1251ToUtf8(a));
  std::vector<char*> cargv;
  // The pointers refer into utf8, which must be complete by now and must not change until the
  // spawn call returns.
  for (std::string& a : utf8) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  SpawnSetup s;
  const std::string dir = Cp1251ToUtf8(workDir);
  if (!workDir.empty() && posix_spawn_file_actions_addchdir_np(&s.actions, dir.c_str()) != 0) return ENOMEM;
  if (hidden) {
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
      // Both streams duplicate one descriptor and so share one file offset; output and errors
      // follow each other instead of overwriting.
      posix_spawn_file_actions_adddup2(&s.actions, outputFd, 1);
      posix_spawn_file_actions_adddup2(&s.actions, outputFd, 2);
    } else {
      posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&s.actions, 2, "/dev/null", O_WRONLY, 0);
    }
  }
  // A program of its own: a session of its own, no blocked signals, the usual signal actions.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &defaults);
  // The mask and the default actions set above take effect only with their flags given here.
  posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  return posix_spawnp(&pid, cargv[0], &s.actions, &s.attr, cargv.data(), environ);
}

TProcessOutput::TProcessOutput() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  fd_ = OpenUnnamedFile(dir);
  if (fd_ >= 0) return;
  // A file system without unnamed files: a named one, its name removed at once.
  std::filesystem::path name;
  fd_ = CreateTempFile(dir, "korvix-output-", name);
  if (fd_ >= 0) RemoveOwnFile(name);
}

TProcessOutput::~TProcessOutput() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> TProcessOutput::LastLines(size_t count) const {
  std::vector<std::string> lines;
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= 0) return lines;
  // The tail is enough for the lines asked for; a line cut at its start is not one of them.
  const off_t size = st.st_size, from = std::max<off_t>(0, size - 16384);
  std::string tail(static_cast<size_t>(size - from), '\0');
  // pread leaves the file offset alone. The process shares that offset, so moving it would
  // misplace whatever it writes next.
  const ssize_t got = ::pread(fd_, tail.data(), tail.size(), from);
  if (got <= 0) return lines;
  tail.resize(static_cast<size_t>(got));
  size_t start = 0;
  // Without a line end in a cut tail, start goes to its end and no lines are returned.
  if (from > 0) start = tail.find('\n') == std::string::npos ? tail.size() : tail.find('\n') + 1;
  for (size_t end; start < tail.size(); start = end + 1) {
    end = tail.find('\n', start);
    if (end == std::string::npos) end = tail.size();
    std::string line = Trim(FromQt(QString::fromUtf8(tail.data() + start, static_cast<qsizetype>(end - start))));
    if (line.empty()) continue;
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    KORVIX_STRING_ALARMS_ON
    lines.push_back(std::move(line));
  }
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

void ReapLaunchedProcesses() {
  auto& pids = Unreaped();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t p) {
                              int status = 0;
                              const pid_t r = waitpid(p, &status, WNOHANG);
                              // A zero from waitpid means still running, so the pid stays listed;
                              // ECHILD means there is no status left to collect, so it is dropped.
                              return r == p || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

WaitEnd WaitForProcess(pid_t pid, int sliceMs, int* exitCode) {
  // A slice of 10000 becomes 50 and a zero or negative one becomes 1, so the loop never spins
  // without sleeping.
  const int step = std::clamp(sliceMs, 1, 50);
  UiPort& ui = Ui();
  // Only a wait that switched the busy cursor on switches it off, leaving an outer operation's
  // cursor in place.
  const bool setBusy = !ui.IsBusy();
  if (setBusy) ui.BusyCursor(true);
  EscPressed = false;  // an Esc of an earlier operation does not end this wait
  WaitEnd end = WaitEnd::Finished;
  for (;;) {
    int status = 0;
    // The process is checked before Esc, so one that has already ended counts as finished. A call
    // interrupted by a signal is simply repeated in the next round.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // A process ended by signal 9 gives 137.
      if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (r < 0 && errno != EINTR) {  // not a child of ours (any more): nothing to wait for
      if (exitCode) *exitCode = -1;
      break;
    }
    if (ui.EscPressed() || EscPressed) {
      ui.ResetEsc();  // this Esc is used up here
      LeaveProcessRunning(pid);
      end = WaitEnd::Abandoned;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
  }
  if (setBusy) ui.BusyCursor(false);
  return end;
}

void LeaveProcessRunning(pid_t pid) { Unreaped().push_back(pid); }

int LaunchCodeOfErrno(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EACCES:
    case EPERM:
      return 5;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return 8;
    case ENOEXEC:
      return 11;
    default:
      // The offset keeps unmapped numbers clear of the codes above: EIO, which is 5 on Linux,
      // gives 1005 and not the code for missing permission.
      return 1000 + err;
  }
}

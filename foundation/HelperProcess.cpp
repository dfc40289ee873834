#include "foundation/HelperProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QStringList>

#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"

std::unique_ptr<QProcess> NewHelperProcess() {
  auto process = std::make_unique<QProcess>();
  const pid_t program = ::getpid();
  // In the started process, before it runs the program: the system ends it with the thread that
  // started it. A program that has already gone made it a child of another process meanwhile.
  process->setChildProcessModifier([program] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != program) ::_exit(127);
    // A group of its own: a stop ends what it started in turn too.
    ::setpgid(0, 0);
  });
  return process;
}

HelperEnd RunHelperProcess(const std::vector<std::string>& argv, const std::string& workDir, int& exitCode) {
  exitCode = -1;
  if (argv.empty() || argv.front().empty()) return HelperEnd::Failed;
  std::unique_ptr<QProcess> p = NewHelperProcess();
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << ToQt(argv[i]);
  if (!workDir.empty()) p->setWorkingDirectory(ToQt(workDir));
  p->setStandardInputFile(QProcess::nullDevice());
  p->setStandardOutputFile(QProcess::nullDevice());
  p->setStandardErrorFile(QProcess::nullDevice());
  p->start(ToQt(argv.front()), args);
  if (!p->waitForStarted(-1)) return HelperEnd::Failed;
  UiPort& ui = Ui();
  const bool setBusy = !ui.IsBusy();
  if (setBusy) ui.BusyCursor(true);
  EscPressed = false;  // an Esc of an earlier operation does not end this wait
  HelperEnd end = HelperEnd::Finished;
  while (!p->waitForFinished(50) && p->state() != QProcess::NotRunning) {
    if (ui.EscPressed() || EscPressed) {
      ui.ResetEsc();  // this Esc is used up here
      // The program and every process it started, at once: none writes on into the work folder
      // after the stop.
      if (const qint64 pid = p->processId(); pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
      p->kill();
      p->waitForFinished(-1);
      end = HelperEnd::Stopped;
      break;
    }
  }
  if (setBusy) ui.BusyCursor(false);
  if (end == HelperEnd::Stopped) return end;
  if (p->exitStatus() != QProcess::NormalExit) return HelperEnd::Failed;
  exitCode = p->exitCode();
  return HelperEnd::Finished;
}

// Korvix entry point: start-up only.
#include <csignal>

#include "app/ProgramMain.h"
#include "foundation/ProgramEnding.h"

int main(int argc, char** argv) {
  const int rc = RunKorvixProgram(argc, argv);
  // Ended by a signal once its work was put away: whoever started it sees that signal's end.
  if (const int sig = ProgramEndSignal()) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return rc;
}

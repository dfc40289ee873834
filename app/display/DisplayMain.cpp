// The window checks on a real X server: the program starts exactly as a user's start makes it
// (RunKorvixProgram, configuration ED) on the main thread, in a program folder of its own; the
// checks (DisplaySupport.h) run on a second thread beside it and end it when they are done.
// Started by a check with KORVIX_DISPLAY_ENDING naming a program folder, it runs there only the
// checks that end the program themselves (EndsItself.*, or the one its filter names; one of
// EndsItselfInThePageBlock starts the configuration ALL, one of EndsItselfAtTheStartMenu starts
// with none, at the start menu) and leaves the folder for that check; a program a signal ended
// ends this start by that signal, as it ends the program's own.
#include <QApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/ProgramMain.h"
#include "app/display/DisplaySupport.h"
#include "editor/FormShowFile2.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ShownWindowCheck.h"
#include "typeset/FormShowFileC.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The program runs under test, as every program the checks start: a window shown with fields the
  // table of unsaved work does not name ends it (the file guard, linked in, holds in all of them).
  setenv("KORVIX_TEST_MODE", "1", 1);
  const char* ending = std::getenv("KORVIX_DISPLAY_ENDING");
  const bool endsItself = ending && *ending;
  // The checks that end the program run only in a start of their own.
  std::string& filter = testing::GTEST_FLAG(filter);
  if (endsItself) {
    if (filter.rfind("EndsItself", 0) != 0) filter = "EndsItself.*";
  } else {
    filter += filter.find('-') == std::string::npos ? "-EndsItself*" : ":EndsItself*";
  }
  char folder[] = "/tmp/korvix-display-XXXXXX";
  if (endsItself) {
    g_home = ending;
  } else if (mkdtemp(folder)) {
    g_home = folder;
  } else {
    std::perror("korvix display checks: no program folder");
    return 1;
  }
  setenv("KORVIX_HOME", g_home.c_str(), 1);
  // What a check's run moves to the desktop's trash stays in its program folder.
  setenv("XDG_DATA_HOME", (g_home / ".trash-home").c_str(), 1);
  // The checks run beside the program; when they are done the program ends.
  std::atomic<int> result{1};
  std::atomic<bool>& ended = g_programEnded;
  std::thread checks([&] {
    while (!QCoreApplication::instance()) {
      if (ended) return;  // the program did not start (it said why)
      Pause(20);
    }
    Pause(200);
    result = RUN_ALL_TESTS();
    if (endsItself) {
      // The checks ended the program; one still running without them is ended here.
      if (!ended) {
        std::fprintf(stderr, "korvix display checks: the program did not end\n");
        result = 1;
        Later([] { QCoreApplication::exit(0); });
      }
      return;
    }
    // The program ends as a user ends it: the windows over the editor closed, then the editor.
    OnGui([] {
      for (int i = 0; i < 5 && QApplication::activeModalWidget() && QApplication::activeModalWidget() != FormShowFileC; ++i)
        QApplication::activeModalWidget()->close();
      if (FormShowFileC && FormShowFileC->isVisible()) FormShowFileC->close();
    });
    Later([] {
      if (FormShowFile2) FormShowFile2->close();
    });
    for (int waited = 0; waited < 10000 && !ended; waited += 50) Pause(50);
    if (!ended) {
      std::fprintf(stderr, "korvix display checks: the program did not end with its editor\n");
      result = 1;
      Later([] { QCoreApplication::exit(0); });
    }
  });
  char name[] = "korvix";
  // The page block's checks that end the program start at the page block, those of the start
  // menu with no configuration.
  std::string config = endsItself && filter.rfind("EndsItselfInThePageBlock.", 0) == 0 ? "ALL" : "ED";
  const bool atTheMenu = endsItself && filter.rfind("EndsItselfAtTheStartMenu.", 0) == 0;
  char* args[] = {name, atTheMenu ? nullptr : config.data(), nullptr};
  // A window shown with fields the table of unsaved work does not name fails the check at hand.
  SetShownWindowFailure([](const std::string& why) { ADD_FAILURE() << why; });
  const int rc = RunKorvixProgram(atTheMenu ? 1 : 2, args);
  ended = true;
  checks.join();
  if (rc != 0) std::fprintf(stderr, "korvix display checks: the program ended with %d\n", rc);
  std::error_code ignored;
  if (!endsItself) fs::remove_all(g_home, ignored);
  if (const int sig = ProgramEndSignal(); endsItself && sig != 0 && result == 0) {
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return result != 0 ? result.load() : (rc != 0 ? 1 : 0);
}

#include "app/ProgramMain.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "foundation/ProcessStart.h"
#include "foundation/QtUiPort.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"

int RunKorvixProgram(int argc, char** argv) {
  // Without a display the windows cannot start: say so before anything is taken (the lock).
  const std::string noDisplay =
      NoDisplayText(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "%s\n", noDisplay.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  StartKorvixProcess();
  // Under test a window shown with fields the table of unsaved work does not name ends the run.
  WatchShownWindows();
  // Tests of the whole program answer every message through the queued port and read what was
  // shown from the file KORVIX_UI_LOG names.
  if (const char* ui = std::getenv("KORVIX_UI"); ui && std::string(ui) == "queued") {
    auto queued = std::make_unique<QueuedUiPort>();
    if (const char* log = std::getenv("KORVIX_UI_LOG"); log && *log) Utf8ToCp1251(log, queued->logFile);
    SetUiPort(std::move(queued));
  } else {
    SetUiPort(std::make_unique<QtUiPort>());
  }
  RegisterKorvixParts();
  return RunKorvix(app, argc, argv);
}

// Korvix entry point: start-up only.
#include <QApplication>
#include <cstdlib>

#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (const char* ui = std::getenv("KORVIX_UI"); ui && std::string(ui) == "queued")
    SetUiPort(std::make_unique<QueuedUiPort>());
  else
    SetUiPort(std::make_unique<QtUiPort>());
  InitSharedState();
  int rc = 0;
  ReleaseSharedState();
  return rc;
}

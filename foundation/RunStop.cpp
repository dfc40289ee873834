#include "foundation/RunStop.h"

#include "foundation/UiPort.h"

namespace {
bool stopFlag = false;
}

void EnsureRunRecord() {}

bool RunStopRequested() { return stopFlag; }

void RequestRunStop() { stopFlag = true; }

void ClearRunStop() { stopFlag = false; }

bool CheckRunStop() {
  if (Ui().EscPressed()) RequestRunStop();
  return RunStopRequested();
}

// Test entry of the engine test programs: a QCoreApplication (no windows, no display), a fresh
// program folder, the queued UI port, and the shared state put back before each test.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/ProcessStart.h"
#include "foundation/testing/TestSupport.h"

int main(int argc, char** argv) {
  return RunTestProgram(argc, argv, [&] {
    QCoreApplication app(argc, argv);
    StartKorvixProcess();
    SetUiPort(std::make_unique<QueuedUiPort>());
    return RUN_ALL_TESTS();
  });
}

// Test entry of the engine test programs of a folder whose engine draws (built with GUI): a
// QGuiApplication on the offscreen platform, so fonts, QPainter and QImage work without a
// display or a widget; otherwise the same as the plain engine entry.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "foundation/ProcessStart.h"
#include "foundation/testing/TestSupport.h"

int main(int argc, char** argv) {
  return RunTestProgram(argc, argv, [&] {
    QGuiApplication app(argc, argv);
    StartKorvixProcess();
    SetUiPort(std::make_unique<QueuedUiPort>());
    return RUN_ALL_TESTS();
  });
}

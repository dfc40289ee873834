#pragma once
// The editor window of a window test: made and shown at its usual size over a program folder
// without settings, and freed after the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "editor/FormShowFile2.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
    w = EnsureFormShowFile2();
    w->resize(954, 594);
    w->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete FormShowFile2;
    SpellInProgress = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TFormShowFile2* w = nullptr;
};

#pragma once
// Helpers of the page-block window tests: a fresh window per test, choosing an item as the user
// does, keys to the focused control, and the settings file of the test's program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <string>

#include "foundation/FileIO.h"
#include "foundation/FormOptions.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"

inline std::string IniPath() { return ProgramFile("Korvix.ini"); }

// A drop-down item picked by the user: the index, then the box's "activated" signal.
inline void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

class PageBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteFileAtomic(IniPath(), "")); }
  void TearDown() override {
    delete FormComplexEdit;
    delete FormOptions;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window shown and active, as the user meets it.
  TFormComplexEdit* Shown() {
    TFormComplexEdit* w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
  }
  // A window closed and freed as the user closes it; false when it stayed open.
  bool CloseWindow(TFormComplexEdit* w) {
    const bool closed = w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
  }
};

// The page block and the file editor together, as the program wires them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "foundation/FormOptions.h"
#include "pageblock/FormComplexEdit.h"

namespace {

// The forms are globals that outlive a test body, so teardown deletes them and flushes deletions
// Qt has deferred.
class PageBlockWindow : public ::testing::Test {
 protected:
  void SetUp() override { RegisterKorvixParts(); }
  void TearDown() override {
    delete FormComplexEdit;
    delete FormShowFile2;
    delete FormOptions;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(PageBlockWindow, WithTheFileEditorOpenTheProtocolGroupIsOff) {
  EnsureFormShowFile2();
  TFormComplexEdit* p = GetFormComplexEdit();
  // Starts true, so the test fails if the timer finds no options window and returns early.
  bool enabled = true;
  // Queued before the click, since a modal options window would hold bbOptionsClick until the
  // timer, firing in its event loop, cancels it.
  QTimer::singleShot(20, [&] {
    if (!FormOptions) return;
    enabled = FormOptions->gbOptProt->isEnabled() || FormOptions->seProt->isEnabled();
    FormOptions->bbCancel_0->click();
  });
  p->bbOptionsClick();
  EXPECT_FALSE(enabled);
}

}  // namespace

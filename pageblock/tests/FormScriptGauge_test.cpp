// The script progress window: its two bars follow the script's lines and the page block's
// progress while a command-line script runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "pageblock/FormScriptGauge.h"
#include "pageblock/ScriptRun.h"

namespace {

TEST(ScriptGauge, BarsFollowTheScriptAndTheOperationInHand) {
  InitSharedState();
  // The window build's port, as a command-line script runs with it.
  auto previous = SetUiPort(std::make_unique<QtUiPort>());
  ScriptParams = std::make_unique<TStringList>();
  TFormScriptGauge* g = GetFormScriptGauge();
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(FromQt(g->windowTitle()), " Korvix: выполнение сценария ...");
  EXPECT_EQ(g->size(), QSize(242, 48));
  EXPECT_EQ(g->ggScript->size(), QSize(242, 14));
  EXPECT_EQ(g->ggPgEdit->size(), QSize(242, 14));

  // A script of 10 lines: the upper bar is full at its last line.
  g->SetScriptLine(1, 10);
  EXPECT_EQ(g->ggScript->value(), 1);
  g->SetScriptLine(10, 10);
  EXPECT_EQ(g->ggScript->value(), g->ggScript->maximum());

  // A run over 5 files moves the lower bar one file at a time, through the progress every
  // writer of the page block's gauge reports.
  for (int file = 1; file <= 5; ++file) {
    Ui().Progress(file, 5, {});
    EXPECT_EQ(g->ggPgEdit->value(), file);
    EXPECT_EQ(g->ggPgEdit->maximum(), 5);
  }
  // Without a command-line script the window's bar is left alone.
  ScriptParams.reset();
  Ui().Progress(2, 5, {});
  EXPECT_EQ(g->ggPgEdit->value(), 5);

  delete g;
  EXPECT_EQ(FormScriptGauge, nullptr);
  SetUiPort(std::move(previous));
}

// The replay's progress slots as the program fills them: the window comes with the replay, its
// bars follow the slots and the progress reported through the unattended port of a command-line
// replay, Esc or its close box stop the script, and it is gone when the replay ends.
TEST(ScriptGauge, TheReplaysSlotsShowItAndItsCloseBoxStopsTheScript) {
  InitSharedState();
  std::unique_ptr<UiPort> previous = SetUiPort(nullptr);
  SetUiPort(std::make_unique<UnattendedUiPort>(std::make_unique<QtUiPort>()));
  ScriptParams = std::make_unique<TStringList>();
  RegisterScriptProgressWindow();
  ScriptRunning = true;

  ScriptProgressWindow.Show(true);
  TFormScriptGauge* g = FormScriptGauge;
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->isVisible());
  ScriptProgressWindow.Script(3, 4);
  EXPECT_EQ(g->ggScript->value(), 3);
  EXPECT_EQ(g->ggScript->maximum(), 4);
  ScriptProgressWindow.Operation(0, 6);
  EXPECT_EQ(g->ggPgEdit->value(), 0);
  EXPECT_EQ(g->ggPgEdit->maximum(), 6);
  Ui().Progress(2, 6, {});
  EXPECT_EQ(g->ggPgEdit->value(), 2);

  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"Esc", [g] { QTest::keyClick(g, Qt::Key_Escape); }},
      {"close box", [g] { g->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptStopRequest = false;
    c.act();
    EXPECT_TRUE(ScriptStopRequest);
    // The window stays until the replay is over.
    EXPECT_TRUE(g->isVisible());
  }

  ScriptProgressWindow.Show(false);
  EXPECT_EQ(FormScriptGauge, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ScriptRunning = ScriptStopRequest = false;
  ScriptParams.reset();
  // Without the window the slots do nothing.
  ScriptProgressWindow.Script(1, 2);
  ScriptProgressWindow.Operation(1, 2);
  SetUiPort(std::move(previous));
}

}  // namespace

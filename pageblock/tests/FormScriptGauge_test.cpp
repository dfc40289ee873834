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

}  // namespace

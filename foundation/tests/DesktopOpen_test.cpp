// Addresses go to the desktop only where it has a program for them: otherwise nothing is asked
// and Qt writes no English line on the console.
#include "foundation/DesktopOpen.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/HelpViewer.h"
#include "foundation/testing/ScopedEnv.h"

namespace {

// Global because Qt takes a plain function as message handler, which cannot carry state; SetUp
// empties it for each test.
std::vector<std::string> g_qtLines;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) { g_qtLines.push_back(text.toStdString()); }

// A desktop without any opener or browser: an empty PATH, no browser named.
class NoOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"BROWSER", "DEFAULT_BROWSER"}) {
      // The value is copied before unsetenv, which may invalidate the pointer. A variable that was
      // not set gets no entry, so TearDown leaves it unset.
      if (const char* v = std::getenv(name)) kept_.emplace_back(name, v);
      unsetenv(name);
    }
    g_qtLines.clear();
    previous_ = qInstallMessageHandler(Record);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    for (const auto& [name, value] : kept_) setenv(name.c_str(), value.c_str(), 1);
  }
  QTemporaryDir empty_;
  // Must stay below empty_: members are built in order of declaration, and this one needs the
  // folder's path.
  ScopedEnv path_{"PATH", empty_.path().toStdString()};
  QtMessageHandler previous_ = nullptr;
  std::vector<std::pair<std::string, std::string>> kept_;
};

TEST_F(NoOpener, NothingIsAskedOfTheDesktop) {
  for (const char* address : {"file:///tmp/report.pdf", "mailto:user@example.org", "https://example.org/"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(DesktopCanOpen(QUrl(QString::fromLatin1(address))));
    // OpenInDesktop must refuse by itself, for callers that did not ask DesktopCanOpen first.
    EXPECT_FALSE(OpenInDesktop(QUrl(QString::fromLatin1(address))));
  }
  EXPECT_EQ(g_qtLines, std::vector<std::string>{});
}

TEST_F(NoOpener, AMailLinkOfTheHelpWritesNothingOnTheConsole) {
  THelpViewer viewer;
  // Emitting the signal stands in for a click on the link, so whatever the viewer connected to it
  // runs without a window being shown.
  emit viewer.tbHelp->anchorClicked(QUrl(QStringLiteral("mailto:user@example.org")));
  emit viewer.tbHelp->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
  EXPECT_EQ(g_qtLines, std::vector<std::string>{});
}

TEST(DesktopOpen, AnOpenerOnThePathOpensEverything) {
  QTemporaryDir folder;
  const std::string opener = folder.path().toStdString() + "/xdg-open";
  // The script has to be made before PATH is narrowed below, since the shell finds chmod through
  // the old PATH.
  ASSERT_TRUE(std::system(("printf '#!/bin/sh\\nexit 0\\n' > " + opener + " && chmod +x " + opener).c_str()) == 0);
  const ScopedEnv path("PATH", folder.path().toStdString());
  // Only the question is asked, nothing is opened: one xdg-open is enough for file, mail and web
  // addresses alike.
  for (const char* address : {"file:///tmp/report.pdf", "mailto:user@example.org", "https://example.org/"})
    EXPECT_TRUE(DesktopCanOpen(QUrl(QString::fromLatin1(address)))) << address;
}

}  // namespace

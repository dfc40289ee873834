#pragma once
// "Просмотр и печать" of the editor's menu "Спецнабор" as a user goes through it: the page-range
// dialog answered with its OK (all pages), then the page viewer, which comes up when the run has
// drawn the pages and names their count in its status line.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/FormShowFile2.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"

// True when the viewer shows the pages and the range dialog was the one window asked.
inline bool ShowAllSpecSetPages(TFormShowFile2* editor) {
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* range = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(range, nullptr);
    range->bbOk->click();
  });
  editor->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger();
  const bool shown = QTest::qWaitFor(
      [] {
        return FormShowFileC && FormShowFileC->isVisible() &&
               FromQt(FormShowFileC->sbMesg->currentMessage()).rfind("Число страниц", 0) == 0;
      },
      120000);
  return shown && driver.Left() == 0;
}

// The viewer's "PDF-файл": all pages, written to the file (any file of that name removed first)
// chosen in the save dialog.
inline void SaveAllSpecSetPagesAsPdf(const std::string& pdf) {
  std::error_code ec;
  std::filesystem::remove(ToFsPath(pdf), ec);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  FormShowFileC->tbSave->trigger();
}

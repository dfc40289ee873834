#pragma once
// The steps of the page viewer a user takes after "Просмотр и печать" (SpecSetRun.h): all pages
// chosen in the page-range dialog, and the viewer's "PDF-файл" for all pages.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/tests/SpecSetRun.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSelectDocShow.h"

// "Просмотр и печать" with all pages: true when the viewer shows the pages and the range dialog
// was the one window asked.
inline bool ShowAllSpecSetPages(TFormShowFile2* editor) {
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* range = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(range, nullptr);
    range->bbOk->click();
  });
  return TypesetFromMenu(editor) && driver.Left() == 0;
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

#pragma once
// The table editor window's test fixture: a fresh window shown, cells typed and clicked as a
// user does, and everything the window left checked and freed after each test.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "TableTestSupport.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormUTable.h"
#include "markup/TableWorkbook.h"

inline void Flush() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TableWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
  }
  void TearDown() override {
    // Whatever the test left is not saved.
    if (FormUTable) FormUTable->ClearChanged();
    CloseFormUTable();
    Flush();
    EXPECT_EQ(FormUTable, nullptr);
    EXPECT_EQ(FormLoadTblOptions, nullptr);
    EXPECT_EQ(FormTabCellSize, nullptr);
    EXPECT_EQ(FormGrafExlOptions, nullptr);
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
  }

  TFormUTable* Show() {
    TFormUTable* w = GetFormUTable();
    w->show();
    Flush();
    return w;
  }

  // Types text into a cell with the keys: the cell editor opens, takes the keys, and the edit
  // ends as the editor's losing the keyboard ends it (a click elsewhere; Enter would go on to the
  // row below, opening one after the last).
  static void TypeCell(TFormUTable* w, int col, int row, const std::string& text) {
    w->sgTab->setCurrentCell(row, col);
    w->sgTab->editItem(w->sgTab->item(row, col));
    auto* editor = w->sgTab->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    TypeText(editor, text);
    QAbstractItemDelegate* delegate = w->sgTab->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    Flush();
  }
  static void ClickCell(TFormUTable* w, int col, int row) {
    QTest::mouseClick(w->sgTab->viewport(), Qt::LeftButton, {},
                      w->sgTab->visualItemRect(w->sgTab->item(row, col)).center());
  }
  static std::string Shown(TFormUTable* w, int col, int row) { return FromQt(w->sgTab->item(row, col)->text()); }

  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
  static std::string At(const TWorkbookSheet& sheet, int row, int col) {
    const auto it = sheet.Cells.find({row, col});
    return it == sheet.Cells.end() ? std::string() : it->second;
  }

  TableFolder dir;
  ModalDriver driver;
};


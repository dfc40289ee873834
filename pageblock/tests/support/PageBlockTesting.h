#pragma once
// Helpers of the page-block window tests: a fresh window per test, choosing an item and typing a
// field as the user does, keys to the focused control, the settings file of the test's program
// folder, the output options of a page and what a page shows of its controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <map>
#include <string>

#include "foundation/FileIO.h"
#include "foundation/FormOptions.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TypeText.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/OutdirOptions.h"

inline std::string IniPath() { return ProgramFile("Korvix.ini"); }

// A drop-down item picked by the user: the index, then the box's "activated" signal.
inline void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// What a page shows of each named control besides the values typed into it: usable or greyed,
// hidden, read-only, its caption, a group's caption greyed, a drop-down's colour.
inline std::map<std::string, std::string> ControlLooks(QWidget* sheet) {
  std::map<std::string, std::string> looks;
  for (QWidget* w : sheet->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    std::string look = w->isEnabled() ? "on" : "off";
    if (w->isHidden()) look += " hidden";
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) look += " read-only";
    if (auto* l = qobject_cast<QLabel*>(w)) look += " \"" + FromQt(l->text()) + "\"";
    if (auto* g = qobject_cast<QGroupBox*>(w))
      look += " \"" + FromQt(g->title()) + "\"" + (g->property("InactiveCaption").toBool() ? " grey" : "");
    if (auto* c = qobject_cast<QComboBox*>(w)) look += " " + c->palette().color(QPalette::Base).name().toStdString();
    looks[w->objectName().toStdString()] = look;
  }
  return looks;
}

// The centre of a grid's cell in its viewport, where a click on the cell goes.
inline QPoint CellCenter(QTableWidget* grid, int row, int col) {
  return grid->visualRect(grid->model()->index(row, col)).center();
}

// The text a grid's cell shows.
inline std::string Cell(QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? FromQt(item->text()) : std::string();
}

// A field's text typed by the user over what it held.
inline void Type(QLineEdit* e, const std::string& text) {
  e->clear();
  TypeText(e, text);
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
  // The output-directory options of a page as "Параметры" stores them: working mode into out,
  // with the tree of the input folder made there unless tree is false.
  static void WorkingDirectory(int page, const std::string& out, bool tree = true) {
    ActivateOutdirPage(page);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToWorkDir;
    OutdirOptions.Outdir = out;
    OutdirOptions.Rabdir = out;
    OutdirOptions.StructDir = tree;
    SaveOutdirOptions(false);
  }
};

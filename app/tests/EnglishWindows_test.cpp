// The English interface as a user of it meets the windows of the page block, the file lists and
// the directory manager: each opened with the interface language "EN" shows no Russian text in its
// caption, labels, buttons, menus, column titles, hints and status panels.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QAbstractButton>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "editor/FormSentEMail.h"
#include "editor/FormTranslateText.h"
#include "context/FormContextSrch.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "foundation/FormMenu.h"
#include "foundation/FormOptions.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormUTable.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FormAbstractList.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormCallWinExec.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectList.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormScriptGauge.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/FormTest.h"
#include "pageblock/FormUpdateArch.h"

namespace {

// Russian outside the words that stay Russian in every interface: the script's own command words.
bool HasCyrillic(QString text) {
  for (const QString& kept : {QStringLiteral("#ЦИКЛ"), QStringLiteral("#КОНЕЦ")}) text.remove(kept);
  for (QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// Every interface text of a window with the place it shows in, as "place: text".
std::vector<QString> InterfaceTexts(QWidget* window) {
  std::vector<QString> out;
  const auto add = [&out](const QObject* o, const char* what, const QString& text) {
    if (!text.isEmpty()) out.push_back(o->objectName() + QLatin1Char('.') + QLatin1StringView(what) + QStringLiteral(": ") + text);
  };
  add(window, "caption", window->windowTitle());
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    add(w, "hint", w->toolTip());
    add(w, "status tip", w->statusTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l, "label", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b, "button", b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g, "group", g->title());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(c, "item", c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t, "tab", t->tabText(i));
    if (auto* s = qobject_cast<QStatusBar*>(w)) add(s, "status", s->currentMessage());
    if (auto* g = qobject_cast<QTableWidget*>(w)) {
      // The titles: the header, or the fixed first row that the grids use as theirs.
      for (int c = 0; c < g->columnCount(); ++c) {
        if (const QTableWidgetItem* h = g->horizontalHeaderItem(c); h && !g->horizontalHeader()->isHidden())
          add(g, "column", h->text());
        if (g->rowCount() > 0 && g->item(0, c) && (g->item(0, c)->flags() & Qt::ItemIsSelectable) == 0)
          add(g, "title row", g->item(0, c)->text());
      }
    }
    if (auto* t = qobject_cast<QTreeWidget*>(w); t && !t->isHeaderHidden())
      for (int c = 0; c < t->columnCount(); ++c) add(t, "column", t->headerItem()->text(c));
  }
  for (QAction* a : window->findChildren<QAction*>()) {
    add(a, "menu", a->text());
    if (a->toolTip() != a->text() && !a->text().contains(QLatin1Char('&'))) add(a, "hint", a->toolTip());
  }
  return out;
}

struct Window {
  const char* name;
  std::function<QWidget*()> open;
};

class EnglishWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
    WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nLangIntrf=EN\r\n");
    ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
    InterfaceLang = "EN";
  }
  void TearDown() override {
    InterfaceLang = "RU";
    // The windows themselves: a window owned by another goes with it, and Qt's own popups
    // (a tool bar's overflow menu) belong to their widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parentWidget()) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(EnglishWindows, NoRussianTextIsShown) {
  const Window windows[] = {
      {"page block", [] { return static_cast<QWidget*>(GetFormComplexEdit()); }},
      {"file lists", [] { return static_cast<QWidget*>(GetFormUpdateFile()); }},
      {"directory manager", [] { return static_cast<QWidget*>(GetFormDirFileOper()); }},
      {"run-step dialog", [] { return static_cast<QWidget*>(GetFormEditControl2()); }},
      {"output directory", [] { return static_cast<QWidget*>(GetFormEditOutdir()); }},
      {"changed files", [] { return static_cast<QWidget*>(GetFormListChangeFiles()); }},
      {"continuation", [] { return static_cast<QWidget*>(GetFormEditContinue()); }},
      {"database", [] { return static_cast<QWidget*>(GetFormDataBase()); }},
      {"debug protocol", [] { return static_cast<QWidget*>(GetFormProtdebug()); }},
      {"script", [] { return static_cast<QWidget*>(GetFormScriptEdit()); }},
      {"script loop", [] { return static_cast<QWidget*>(GetFormScriptCycle()); }},
      {"script progress", [] { return static_cast<QWidget*>(GetFormScriptGauge()); }},
      {"enlarged table", [] { return static_cast<QWidget*>(GetFormShowTask()); }},
      {"user code table", [] { return static_cast<QWidget*>(GetFormTabUser()); }},
      {"self-test", [] { return static_cast<QWidget*>(GetFormTest()); }},
      {"archive of cells", [] { return static_cast<QWidget*>(GetFormUpdateArch()); }},
      {"abstract list", [] { return static_cast<QWidget*>(GetFormAbstractList()); }},
      {"archiver", [] { return static_cast<QWidget*>(GetFormArchFileOper()); }},
      {"external process", [] { return static_cast<QWidget*>(GetFormCallWinExec()); }},
      {"extension change", [] { return static_cast<QWidget*>(GetFormChangeListExtn()); }},
      {"merge list lines", [] { return static_cast<QWidget*>(GetFormMergeListLines()); }},
      {"list splitting", [] { return static_cast<QWidget*>(GetFormPartListFiles()); }},
      {"work protocol", [] { return static_cast<QWidget*>(GetFormProtWork()); }},
      {"list by date", [] { return static_cast<QWidget*>(GetFormSelectDataFile()); }},
      {"list row", [] { return static_cast<QWidget*>(GetFormSelectList()); }},
      {"list by size", [] { return static_cast<QWidget*>(GetFormSelectSizeFile()); }},
      {"translation", [] { return static_cast<QWidget*>(GetFormTranslateText()); }},
      {"context search", [] { return static_cast<QWidget*>(GetFormContextSrch()); }},
      {"HEX constant", [] { return static_cast<QWidget*>(GetFormEditHexcon()); }},
      {"editor options", [] { return static_cast<QWidget*>(GetFormFileEditOptions()); }},
      {"go to", [] { return static_cast<QWidget*>(GetFormGotoNum()); }},
      {"byte range", [] { return static_cast<QWidget*>(GetFormSelectBinFrag()); }},
      {"menu", [] { return static_cast<QWidget*>(GetFormMenu()); }},
      {"program options", [] { return static_cast<QWidget*>(GetFormOptions()); }},
      {"chart options", [] { return static_cast<QWidget*>(GetFormGrafExlOptions()); }},
      {"table loading", [] { return static_cast<QWidget*>(GetFormLoadTblOptions()); }},
      {"cell size", [] { return static_cast<QWidget*>(GetFormTabCellSize()); }},
      {"table editor", [] { return static_cast<QWidget*>(GetFormUTable()); }},
      {"page design and printing", [] { return static_cast<QWidget*>(GetFormDesignListPrint()); }},
      {"formula editor", [] { return static_cast<QWidget*>(EnsureFormMathFormulEdit()); }},
      {"zoom editor", [] { return static_cast<QWidget*>(EnsureFormSpecSetScaleEdit()); }},
      {"zoomed formula line", [] { return static_cast<QWidget*>(EnsureFormSpecSetScaleRect()); }},
      {"web tables", [] {
         TFormDemoBrowser* w = GetFormDemoBrowser();
         w->EnterWebMode();
         w->show();
         return static_cast<QWidget*>(w);
       }},
      {"e-mail", [] {
         TFormSentEMail* w = GetFormSentEMail();
         w->cbReloc->setChecked(true);
         return static_cast<QWidget*>(w);
       }},
  };
  std::vector<std::string> russian;
  for (const Window& w : windows) {
    QWidget* window = w.open();
    ASSERT_NE(window, nullptr) << w.name;
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    std::set<QString> seen;
    for (const QString& text : InterfaceTexts(window))
      if (HasCyrillic(text) && seen.insert(text).second) russian.push_back(std::string(w.name) + " | " + text.toStdString());
    window->hide();
  }
  std::string list;
  for (const std::string& line : russian) list += line + "\n";
  EXPECT_TRUE(russian.empty()) << russian.size() << " Russian texts in the English interface:\n" << list;
}

}  // namespace

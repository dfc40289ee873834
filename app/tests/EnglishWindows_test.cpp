// The English interface as a user of it meets the windows of the page block, the file lists, the
// directory manager, the file editor in each of its views and the windows the editor opens: each
// opened with the interface language "EN" shows no Russian text in its caption, labels, buttons,
// menus, column titles, hints and status panels. The texts of the user's files are not looked at.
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
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "context/FormContextGexp.h"
#include "context/FormContextRepl.h"
#include "context/FormDescrBlockFunc.h"
#include "context/FormTreeViewBlockFunc.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormCalend.h"
#include "editor/FormContextFormat.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormThesaurus.h"
#include "editor/Softkeys.h"
#include "editor/StrucRec.h"
#include "foundation/FormFileProgress.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/QtLanguage.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormImagExamp.h"
#include "typeset/FormPageSetup.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormTextPreview.h"
#include "typeset/SpecRunState.h"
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
#include "foundation/ShellFileOperation.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/testing/ModalDriver.h"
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

// The hint an action shows when none was given: its text without "..." and mnemonic marks.
QString DefaultToolTip(QString text) {
  text.remove(QStringLiteral("..."));
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
  return text.trimmed();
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
    if (a->toolTip() != DefaultToolTip(a->text())) {
      // A menu that shows its items' hints shows them as they are, whatever the window does.
      bool shownByMenu = false;
      for (QObject* o : a->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->toolTipsVisible()) shownByMenu = true;
      add(a, shownByMenu ? "menu hint" : "hint", a->toolTip());
    }
    add(a, "status tip", a->statusTip());
  }
  return out;
}

// A window as its get-or-create accessor gives it.
template <auto Accessor>
QWidget* Opened() {
  return static_cast<QWidget*>(Accessor());
}

struct Window {
  const char* name;
  std::function<QWidget*()> open;
  // The window translates its hints when it shows them (its hint handler), so a hint counts as
  // the user reads it: through TranslateStr.
  bool hintsTranslatedWhenShown = false;
};

// The Russian texts of a shown window, as "name | place: text", each once.
void CollectShownTexts(const char* name, QWidget* window, bool hintsTranslatedWhenShown, std::vector<std::string>& russian) {
  QApplication::setActiveWindow(window);
  QCoreApplication::processEvents();
  std::set<QString> seen;
  for (QString text : InterfaceTexts(window)) {
    if (hintsTranslatedWhenShown && (text.contains(QStringLiteral(".hint: ")) || text.contains(QStringLiteral(".status tip: ")))) {
      const qsizetype at = text.indexOf(QStringLiteral(": ")) + 2;
      text = text.left(at) + ToQt(TranslateStr(FromQt(text.mid(at))));
    }
    if (HasCyrillic(text) && seen.insert(text).second) russian.push_back(std::string(name) + " | " + text.toStdString());
  }
}

// The same for a window opened as its command opens it, then hidden.
void CollectRussianTexts(const Window& w, std::vector<std::string>& russian) {
  QWidget* window = w.open();
  ASSERT_NE(window, nullptr) << w.name;
  window->show();
  CollectShownTexts(w.name, window, w.hintsTranslatedWhenShown, russian);
  window->hide();
}

// Fails naming every Russian text found.
void ExpectNoRussian(const std::vector<std::string>& russian) {
  std::string list;
  for (const std::string& line : russian) list += line + "\n";
  EXPECT_TRUE(russian.empty()) << russian.size() << " Russian texts in the English interface:\n" << list;
}

class EnglishWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
    WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nLangIntrf=EN\r\n");
    ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
    ASSERT_TRUE(BlockFuncGlossary.LoadFromFile(KORVIX_DATA_DIR "/KorvixBlf.gls"));
    ASSERT_TRUE(CodeTableGlossary.LoadFromFile(KORVIX_DATA_DIR "/KorvixTab.gls"));
    InterfaceLang = "EN";
    // Qt's own texts in English too, as the program puts them at start under these settings.
    ApplyQtLanguage();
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
      {"page block", Opened<GetFormComplexEdit>},
      {"file lists", Opened<GetFormUpdateFile>},
      {"directory manager", Opened<GetFormDirFileOper>},
      {"run-step dialog", Opened<GetFormEditControl2>},
      {"output directory", Opened<GetFormEditOutdir>},
      {"changed files", Opened<GetFormListChangeFiles>},
      {"continuation", Opened<GetFormEditContinue>},
      {"database", Opened<GetFormDataBase>},
      {"debug protocol", Opened<GetFormProtdebug>},
      {"script", Opened<GetFormScriptEdit>},
      {"script loop", Opened<GetFormScriptCycle>},
      {"script progress", Opened<GetFormScriptGauge>},
      {"enlarged table", Opened<GetFormShowTask>},
      {"user code table", Opened<GetFormTabUser>},
      {"self-test", Opened<GetFormTest>},
      {"archive of cells", Opened<GetFormUpdateArch>},
      {"abstract list", Opened<GetFormAbstractList>},
      {"archiver", Opened<GetFormArchFileOper>},
      {"external process", Opened<GetFormCallWinExec>},
      {"extension change", Opened<GetFormChangeListExtn>},
      {"merge list lines", Opened<GetFormMergeListLines>},
      {"list splitting", Opened<GetFormPartListFiles>},
      {"work protocol", Opened<GetFormProtWork>},
      {"list by date", Opened<GetFormSelectDataFile>},
      {"list row", Opened<GetFormSelectList>},
      {"list by size", Opened<GetFormSelectSizeFile>},
      {"translation", Opened<GetFormTranslateText>},
      {"context search", Opened<GetFormContextSrch>},
      {"HEX constant", Opened<GetFormEditHexcon>},
      {"editor options", Opened<GetFormFileEditOptions>},
      {"go to", Opened<GetFormGotoNum>},
      {"byte range", Opened<GetFormSelectBinFrag>},
      {"menu", Opened<GetFormMenu>},
      {"program options", Opened<GetFormOptions>},
      {"chart options", Opened<GetFormGrafExlOptions>},
      {"table loading", Opened<GetFormLoadTblOptions>},
      {"cell size", Opened<GetFormTabCellSize>},
      {"table editor", Opened<GetFormUTable>},
      {"page design and printing", Opened<GetFormDesignListPrint>},
      {"formula editor", Opened<EnsureFormMathFormulEdit>},
      {"zoom editor", Opened<EnsureFormSpecSetScaleEdit>},
      {"zoomed formula line", Opened<EnsureFormSpecSetScaleRect>},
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
  for (const Window& w : windows) CollectRussianTexts(w, russian);
  ExpectNoRussian(russian);
}


// The file editor's main window as a user of the English interface meets it: a Russian text file
// in the text, wrapped and HEX views, then compared with another file by lines, by fragments and
// by the search of a fragment. Its menus, submenus, popups, tool-bar hints and status panels
// are all English; the files' own text is drawn in the view, not shown by a control.
TEST_F(EnglishWindows, TheEditorShowsNoRussianTextInAnyView) {
  const std::string first = ProgramFile("first.txt"), second = ProgramFile("second.txt");
  ASSERT_TRUE(WriteFileAtomic(first, "[p]Первая строка текста\r\n[p]вторая строка\r\n[pg]\r\n[p]третья\r\n"));
  ASSERT_TRUE(WriteFileAtomic(second, "Первая строка текста\r\nвторая строчка\r\n"));
  const auto editor = [] { return static_cast<QWidget*>(FormShowFile2); };
  const auto view = [](const char* action) {
    return [action] {
      FormShowFile2->findChild<QAction*>(QLatin1String(action))->trigger();
      return static_cast<QWidget*>(FormShowFile2);
    };
  };
  ASSERT_TRUE(OpenFileInEditor(first, false));
  std::vector<std::string> russian;
  const Window views[] = {
      {"editor, text view", editor, true},
      {"editor, wrapped view", view("aWTX"), true},
      {"editor, HEX view", view("aHEX"), true},
      {"editor, comparison by lines", [&] {
         FormShowFile2->findChild<QAction*>(QStringLiteral("aTEX"))->trigger();
         EXPECT_TRUE(StartLineCompare(FormShowFile2, first, second, {}));
         return static_cast<QWidget*>(FormShowFile2);
       }, true},
      {"compared file edit, its edit page", [] {
         TFormMatchFileEdit* edit = GetFormMatchFileEdit();
         edit->ShowPage(false);
         return static_cast<QWidget*>(edit);
       }},
      {"compared file edit, its search page", [] {
         TFormMatchFileEdit* edit = GetFormMatchFileEdit();
         edit->ShowPage(true);
         return static_cast<QWidget*>(edit);
       }},
      {"editor, comparison by fragments", [&] {
         EXPECT_TRUE(EndLineCompare(FormShowFile2));
         EXPECT_TRUE(StartFragmentCompare(FormShowFile2, first, second, {}));
         return static_cast<QWidget*>(FormShowFile2);
       }, true},
      {"editor, fragment search", [&] {
         EXPECT_TRUE(EndLineCompare(FormShowFile2));
         StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
         StrucRec.SelFirstCol = 1;
         StrucRec.SelLastCol = 7;
         EXPECT_TRUE(StartFragmentSearch(FormShowFile2, first, second, {}));
         return static_cast<QWidget*>(FormShowFile2);
       }, true},
      {"editor, back from the comparison", [&] {
         EXPECT_TRUE(EndLineCompare(FormShowFile2));
         return static_cast<QWidget*>(FormShowFile2);
       }, true},
      {"editor, print preview", view("aPgOne"), true},
      {"page viewer", [&] {
         aPrevTurnExecute(FormShowFile2, 0);
         LeavePreview(FormShowFile2);
         SpecAskPageRange = [](int, std::string& range) {
           range.clear();
           return true;
         };
         FormShowFile2->hmShowFileClick();
         return static_cast<QWidget*>(FormShowFileC);
       }},
  };
  for (const Window& w : views) CollectRussianTexts(w, russian);
  // What the status timer shows in turn in the last panel while a comparison is shown.
  ASSERT_TRUE(StartLineCompare(FormShowFile2, first, second, {}));
  for (int tick = 0; tick < 8; ++tick) {
    FormShowFile2->Timer2Timer();
    const std::string shown = FormShowFile2->PanelText(4);
    if (HasCyrillic(ToQt(shown))) russian.push_back("editor, status timer | " + shown);
  }
  EXPECT_TRUE(EndLineCompare(FormShowFile2));
  // The function-key panel's hints, under each modifier.
  for (const TSoftkeyButton& button : SoftkeyButtons())
    for (TSoftModifier modifier : {TSoftModifier::None, TSoftModifier::Alt, TSoftModifier::Ctrl, TSoftModifier::Shift})
      if (const std::string hint = SoftkeyHint(button.Name, modifier); HasCyrillic(ToQt(hint)))
        russian.push_back(std::string("function-key panel | ") + button.Name + ": " + hint);
  StrucRec.Modified = false;
  delete FormShowFile2;
  ExpectNoRussian(russian);
}

// The windows the editor opens (its tools, the special set, the comparison dialogs, the search and
// replacement) and the reference windows of the context language, each as its command opens it.
TEST_F(EnglishWindows, WindowsOpenedFromTheEditorShowNoRussianText) {
  const Window windows[] = {
      {"calendar", Opened<GetFormCalend>},
      {"thesaurus", Opened<GetFormThesaurus>},
      {"font symbol table", Opened<GetFormTabSymbFonts>},
      {"special symbols", Opened<GetFormDemoSSHBrowser>},
      {"code pages", Opened<GetFormDemoCodeBrowser>},
      {"auto-replacement", Opened<GetFormAutoEditOptions>},
      {"autotext", Opened<GetFormAutoText>},
      {"context format", Opened<GetFormContextFormat>},
      {"comparison dialog", Opened<GetFormMatchFiles>},
      {"compared file edit", Opened<GetFormMatchFileEdit>},
      {"search and replacement", Opened<GetFormUpdateFile2>},
      {"special-set parameters", Opened<EnsureFormSpecSetParams>},
      {"page range", Opened<EnsureFormSelectDocShow>},
      {"special-set examples", [] {
         // The examples picture lies in the program folder.
         std::error_code ec;
         std::filesystem::create_directories(ToFsPath(ProgramFile("image_hlp")), ec);
         std::filesystem::copy_file(KORVIX_DATA_DIR "/image_hlp/spec_exmp_en.bmp",
                                    ToFsPath(ProgramFile("image_hlp/spec_exmp_en.bmp")), ec);
         return static_cast<QWidget*>(GetFormImagExamp());
       }},
      {"PDF merge", Opened<GetFormFileMerge>},
      {"group expressions", Opened<GetFormContextGexp>},
      {"replacement contexts", Opened<GetFormContextRepl>},
      {"block function", Opened<GetFormDescrBlockFunc>},
      {"block functions", Opened<GetFormTreeViewBlockFunc>},
      {"text viewer", Opened<GetShowFile1Form>},
      {"file picker", Opened<GetSelectFileForm>},
      {"input query", [] { return static_cast<QWidget*>(GetFormQueryInfo(true)); }},
  };
  std::vector<std::string> russian;
  for (const Window& w : windows) CollectRussianTexts(w, russian);
  {
    // The printer's page setup, a modal dialog of the File menu.
    ModalDriver driver;
    driver.Then([&russian](QWidget* dialog) {
      CollectShownTexts("page setup", dialog, false, russian);
      static_cast<QDialog*>(dialog)->reject();
    });
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    ShowPrinterPageSetup(printer);
    EXPECT_EQ(driver.Left(), 0u);
  }
  // The progress of a copy, its files and bytes counted.
  TFormFileProgress progress;
  TFileProgressState copy;
  copy.operation = ShellCopy;
  copy.file = "/home/user/summary.txt";
  copy.counting = false;
  progress.ShowState(copy);
  progress.show();
  CollectShownTexts("file progress", &progress, false, russian);
  ExpectNoRussian(russian);
}

}  // namespace

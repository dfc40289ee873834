// Shows one of Korvix's windows as a user meets it and saves a picture of the screen, so a
// change of a window's layout or texts can be looked at. Run it on a virtual X display
// (scripts/screenshot-window does); the program folder is KORVIX_HOME, the interface language
// that of its "Korvix.ini".
// Usage: korvix_window_shot WINDOW picture.png [page]
//   WINDOW: pageblock (page 0..5 of the page block), lists, dirmanager, stepdialog, outdir,
//   changedfiles, editor, symbols (page: the table, three symbols collected), codepages,
//   webbrowser (a format resource's HTML export).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/UiPort.h"
#include "foundation/WindowSlots.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/MarkupExport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"

namespace {

// Shows the named window the way its button shows it, modeless so the picture can be taken.
bool ShowWindow(const std::string& name, int page) {
  if (name == "editor") {
    ShowFileEditorWindow();
    return true;
  }
  if (name == "symbols") {
    TFormDemoSSHBrowser* w = GetFormDemoSSHBrowser();
    w->show();
    w->cmbTab->setCurrentIndex(page >= 0 && page < w->cmbTab->count() ? page : 0);
    w->cmbTabChange();
    for (int k = 0; k < 3 && k < static_cast<int>(w->SymbolLinks.size()); ++k) w->SymbolClick(k);
    if (!w->cbLine->isChecked()) w->cbLine->click();
    return true;
  }
  if (name == "codepages") {
    GetFormDemoCodeBrowser()->show();
    return true;
  }
  if (name == "webbrowser") {
    const std::string source = ProgramFile("shot.txt");
    if (!WriteFileAtomic(source, "[h]Показ формат-ресурса\r\n[p]Текст с [b]жирным[/b], [i]курсивом[/i] и "
                                 "[u]подчеркиванием[/u].\r\n[l](1)\r\n[li]Первый пункт\r\n[li]Второй пункт\r\n[/l]\r\n") ||
        !ExportMarkupFile(source, ProgramFile("_tmp.htm"), true))
      return false;
    TFormDemoBrowser* w = GetFormDemoBrowser();
    w->Navigate(ProgramFile("_tmp.htm"));
    w->show();
    return true;
  }
  TFormComplexEdit* block = GetFormComplexEdit();
  block->show();
  if (auto* tabs = block->findChild<QTabWidget*>(QStringLiteral("pcComplexEdit")); tabs && page >= 0 && page < tabs->count())
    tabs->setCurrentIndex(page);
  QWidget* over = nullptr;
  if (name == "lists") over = GetFormUpdateFile();
  else if (name == "dirmanager") over = GetFormDirFileOper();
  else if (name == "stepdialog") over = GetFormEditControl2();
  else if (name == "outdir") over = GetFormEditOutdir();
  else if (name == "changedfiles") over = GetFormListChangeFiles();
  else if (name != "pageblock") return false;
  if (over) {
    over->show();
    over->raise();
    over->activateWindow();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WINDOW picture.png [page]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  InitKorvixResources();
  InitSharedState();
  // Messages are recorded, not shown: nothing may stand in front of the window.
  SetUiPort(std::make_unique<QueuedUiPort>());
  RegisterKorvixParts();
  const std::string name = argv[1];
  const QString picture = QString::fromLocal8Bit(argv[2]);
  if (!ShowWindow(name, argc > 3 ? std::atoi(argv[3]) : 0)) {
    std::fprintf(stderr, "unknown window %s\n", name.c_str());
    return 2;
  }
  int rc = 0;
  QTimer::singleShot(1500, &app, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->repaint();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(picture, "PNG")) {
      std::fprintf(stderr, "no picture written to %s\n", argv[2]);
      rc = 1;
    }
    app.quit();
  });
  app.exec();
  // The windows are left as they are: closing them would run their closing handlers (a run-step
  // dialog closing ends a run that never began).
  return rc;
}

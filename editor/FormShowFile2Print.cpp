#include "editor/FormShowFile2Print.h"

#include <QAction>
#include <QMenu>

#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FormBuild.h"

std::function<void(const std::function<bool()>&)> EditorPrintCommand;
std::function<void()> EditorPrintSetupCommand;
std::function<void()> EditorPrintFontCommand;
std::function<void()> EditorPrintDesignCommand;

void hmDsgnPrntClick(TFormShowFile2* window) {
  if (EditorPrintDesignCommand) EditorPrintDesignCommand();
  window->setFocus();
}

void aPrntExecute(TFormShowFile2* window) {
  if (!EditorPrintCommand) return;
  EditorPrintCommand([window] {
    window->aSaveExecute();
    return !StrucRec.Modified;
  });
  window->SetupViewFont();
  window->setFocus();
}

void hmPrintSetupClick(TFormShowFile2* window) {
  if (EditorPrintSetupCommand) EditorPrintSetupCommand();
  window->setFocus();
}

void hmPrintFontClick(TFormShowFile2* window) {
  if (EditorPrintFontCommand) EditorPrintFontCommand();
  window->setFocus();
}

void hmAbPrintClick() { StrucRec.PrintAbort = true; }

void AddPrintMenu(TFormShowFile2* window) {
  QMenu* menu = window->hmFileMenu;
  QAction* before = window->Opf.empty() ? nullptr : window->Opf.front();
  const auto item = [&](const char* name, const char* text, bool enabled, auto handler) {
    auto* a = Named(new QAction(ToQt(TranslateStr(text)), menu), name);
    a->setEnabled(enabled);
    menu->insertAction(before, a);
    QObject::connect(a, &QAction::triggered, window, handler);
    return a;
  };
  item("hmDsgnPrnt", "Параметры оформления и печати ...", bool(EditorPrintDesignCommand),
       [window] { hmDsgnPrntClick(window); })
      ->setStatusTip(ToQt(TranslateStr("Идентификация, нумерация, число и размер строк, диапазон печати")));
  QAction* print = window->Action("aPrnt");
  print->setStatusTip(ToQt(TranslateStr("Распечатать файл")));
  print->setEnabled(bool(EditorPrintCommand));
  menu->insertAction(before, print);
  QObject::connect(print, &QAction::triggered, window, [window] { aPrntExecute(window); });
  item("hmPrintSetup", "Параметры принтера ...", bool(EditorPrintSetupCommand),
       [window] { hmPrintSetupClick(window); });
  item("hmPrintFont", "Параметры шрифта ...", bool(EditorPrintFontCommand), [window] { hmPrintFontClick(window); });
  item("hmAbPrint", "Прервать печать", true, [] { hmAbPrintClick(); });
  menu->insertSeparator(before);
}

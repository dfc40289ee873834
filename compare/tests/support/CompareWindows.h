#pragma once
// The editor window the comparison's window tests work in (included by window tests only).
#include <QCoreApplication>
#include <QSize>
#include <filesystem>

#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "editor/FormShowFile2.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

// A comparison test in the editor window: the records reset, the comparison's slots filled and
// the editor shown at its usual size (made anew when fresh is set).
inline TFormShowFile2* ShowCompareEditor(bool fresh = false) {
  ResetCompareTest();
  RegisterCompareViews();
  RegisterCompareCommands();
  if (fresh) delete FormShowFile2;
  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(954, 594);
  w->show();
  return w;
}

// A new editor window of that size without a file: no settings, nothing asked yet, the editor's
// record fresh and the comparison's views registered.
inline TFormShowFile2* FreshCompareEditor(QSize size) {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  TestUi().Clear();
  StrucRec = TStrucRec{};
  RegisterCompareViews();
  delete FormShowFile2;
  TFormShowFile2* w = EnsureFormShowFile2();
  w->resize(size);
  w->show();
  QCoreApplication::processEvents();
  return w;
}

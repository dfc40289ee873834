#pragma once
// The editor window the comparison's window tests work in (included by window tests only).
#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "editor/FormShowFile2.h"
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

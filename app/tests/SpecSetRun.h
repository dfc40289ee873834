#pragma once
// A document typeset as a user does it in the program: opened in the editor, "Просмотр и
// печать" of its menu "Спецнабор" (the page-range dialog answered by the test's modal driver),
// the viewer waited for; and the editor closed again at the end.
#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTest>
#include <string>

#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FormShowFile1.h"
#include "foundation/TextBoundary.h"
#include "typeset/FormShowFileC.h"

// The file opened in the editor, shown; null when it did not open.
inline TFormShowFile2* ShowInEditor(const std::string& source) {
  if (!OpenFileInEditor(source, false)) return nullptr;
  FormShowFile2->show();
  return FormShowFile2;
}

// "Просмотр и печать": true when the viewer came up with the pages drawn (its status names them).
inline bool TypesetFromMenu(TFormShowFile2* editor) {
  editor->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger();
  return QTest::qWaitFor(
      [] {
        return FormShowFileC && FormShowFileC->isVisible() &&
               FromQt(FormShowFileC->sbMesg->currentMessage()).rfind("Число страниц", 0) == 0;
      },
      60000);
}

// The editor closed without saving, and freed.
inline void CloseEditor(TFormShowFile2* editor) {
  StrucRec.Modified = false;
  editor->close();
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

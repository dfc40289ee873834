#pragma once
// The get-or-create of the editor's dialogs: the dialog is made over the editor window on first
// use, and its form variable is cleared when it is freed.
#include <QObject>

#include "editor/FormShowFile2.h"

template <class Dialog>
Dialog* GetOrCreateDialog(Dialog*& slot) {
  if (!slot) {
    slot = new Dialog(FormShowFile2);
    QObject::connect(slot, &QObject::destroyed, [&slot] { slot = nullptr; });
  }
  return slot;
}

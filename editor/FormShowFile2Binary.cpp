// The editor's go-to and binary tools as actions of the window: Alt+G "Перейти к ...", F6
// "Заменить HEX-константу", F5 "Выбрать фрагмент двоичного файла ...".
#include <QAction>

#include "editor/FormEditHexcon.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormShowFile2.h"
#include "editor/KeyInterpreter.h"
#include "foundation/TextBoundary.h"

void TFormShowFile2::CreateBinaryToolActions() {
  auto add = [this](const char* name, const char* text, QKeySequence key, auto handler) {
    auto* action = new QAction(ToQt(text), this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    addAction(action);
    actions_[name] = action;
    connect(action, &QAction::triggered, this, handler);
  };
  add("aGoto", "Перейти к ...", QKeySequence(Qt::ALT | Qt::Key_G), [] { RunGotoDialog(); });
  add("hmRpHex", "Заменить HEX-константу", QKeySequence(Qt::Key_F6), [] { RunHexConstantDialog(); });
  add("hmSelBinFrag", "Выбрать фрагмент двоичного файла ...", QKeySequence(Qt::Key_F5), [] { RunSelectBinFragDialog(); });
}

void TFormShowFile2::ShowGotoResult() {
  topStart_ = NoPos;
  ResetSelection(StrucRec);
  RefreshEditorCaption();
  SetVerticalBar();
  DrawView();
  ShowEditStatus();
}

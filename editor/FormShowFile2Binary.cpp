// The editor's go-to, binary tools and option pages as actions of the window: Alt+G "Перейти к
// ...", F6 "Заменить HEX-константу", F5 "Выбрать фрагмент двоичного файла ...", "Параметры
// структуры ..." (aInst), "Параметры оформления ...", "Параметры протокола ...".
#include <QAction>

#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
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
  add("hmPar_2", "Параметры оформления ...", QKeySequence(), [] { RunFileEditOptions(2); });
  add("hmPar_3", "Параметры протокола ...", QKeySequence(), [] { RunFileEditOptions(1); });
  connect(actions_["aInst"], &QAction::triggered, this, [] { RunFileEditOptions(0); });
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

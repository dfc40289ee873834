// The editor window's search menu: "Найти ...", "Заменить ...", "Дальше" and the search
// protocol. The search itself belongs to the comparison subsystem, which fills
// EditorSearchCommand; the window only offers the commands and their keys.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/FormShowFile2.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/PageCommands.h"

// Builds the search menu and turns its items into calls of one callback, which gets the window and
// a command code. Find, Replace and Next then refresh the protocol items, so these follow
// ProtocolCreated; showing the protocol is the one item that bypasses the callback. While the
// callback is empty, the commands that use it call nothing.
std::function<void(TFormShowFile2*, TEditorSearchCommand)> EditorSearchCommand;
const TKeptStartState kKeptForTests(EditorSearchCommand);

void TFormShowFile2::CreateSearchMenu() {
  // "Поиск" stands after "Правка".
  hmSrchMenu = new QMenu(ToQt(TranslateStr("П&оиск")), this);
  hmSrchMenu->setObjectName(QStringLiteral("hmSrchMenu"));
  // Index 2 is the third entry of the menu bar. With fewer entries value() gives null, and
  // insertMenu then appends the menu at the end.
  menuBar()->insertMenu(menuBar()->actions().value(2), hmSrchMenu);
  QAction* find = Action("aFind");
  find->setText(ToQt(TranslateStr("Найти ...")));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  hmSrchMenu->addAction(find);
  connect(find, &QAction::triggered, this, &TFormShowFile2::aFindExecute);
  struct Item {
    const char* Name;
    const char* Caption;
    QKeySequence Keys;
    void (TFormShowFile2::*Handler)();
  };
  // A row with a null Name stands for a separator, so the loop must test Name before it uses the
  // other fields.
  const Item items[] = {
      {"hmSrch_2", "Заменить ...", QKeySequence(Qt::CTRL | Qt::Key_R), &TFormShowFile2::hmSrch_2Click},
      {"hmSrch_3", "Дальше", QKeySequence(Qt::Key_F3), &TFormShowFile2::hmSrch_3Click},
      {nullptr, nullptr, {}, nullptr},
      {"hmSrch_7", "Показать протокол", QKeySequence(), &TFormShowFile2::hmSrch_7Click},
      {"hmSrch_8", "Сохранить протокол", QKeySequence(), &TFormShowFile2::hmSrch_8Click},
  };
  for (const Item& it : items) {
    if (!it.Name) {
      hmSrchMenu->addSeparator();
      continue;
    }
    auto* a = new QAction(ToQt(TranslateStr(it.Caption)), this);
    a->setObjectName(QLatin1String(it.Name));
    if (!it.Keys.isEmpty()) a->setShortcut(it.Keys);
    // Registered under its object name before UpdateSearchActions runs below, which asks for
    // hmSrch_7 and hmSrch_8 by name.
    actions_[it.Name] = a;
    hmSrchMenu->addAction(a);
    connect(a, &QAction::triggered, this, it.Handler);
  }
  UpdateSearchActions();
}

void TFormShowFile2::UpdateSearchActions() {
  // Both items stay disabled until ProtocolCreated is set; a name without an action is skipped.
  for (const char* name : {"hmSrch_7", "hmSrch_8"})
    if (QAction* a = Action(name)) a->setEnabled(ProtocolCreated);
}

void TFormShowFile2::aFindExecute() {
  // Not in the print previews, without a word.
  if (StrucRec.ViewMode == 6 || StrucRec.ViewMode == 7) return;
  if (EditorSearchCommand) EditorSearchCommand(this, TEditorSearchCommand::Find);
  UpdateSearchActions();
}

void TFormShowFile2::hmSrch_2Click() {
  if (StrucRec.ViewMode == 6 || StrucRec.ViewMode == 7) return;
  if (EditorSearchCommand) EditorSearchCommand(this, TEditorSearchCommand::Replace);
  UpdateSearchActions();
}

// The view mode is not tested here, so Next reaches the callback in views 6 and 7 too.
void TFormShowFile2::hmSrch_3Click() {
  if (EditorSearchCommand) EditorSearchCommand(this, TEditorSearchCommand::Next);
  UpdateSearchActions();
}

// Views 0 to 3 pass; from view 4 on, the key release neither searches nor redraws the status.
void TFormShowFile2::SearchKeyReleased() {
  // The line comparison (view 3) searches its compared windows.
  if (StrucRec.ViewMode > 3 || !EditorSearchCommand) return;
  EditorSearchCommand(this, TEditorSearchCommand::KeyF3Released);
  ShowEditStatus();
}

void TFormShowFile2::hmSrch_7Click() { ShowWorkProtocol(); }

void TFormShowFile2::hmSrch_8Click() {
  // The comparison's save: the copy, then a new protocol.
  if (EditorSearchCommand) EditorSearchCommand(this, TEditorSearchCommand::SaveProtocol);
}

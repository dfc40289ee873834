// The editor's go-to, binary tools and option pages as actions of the window: Alt+G "Перейти к
// ...", F6 "Заменить HEX-константу", F5 "Выбрать фрагмент двоичного файла ...", "Параметры
// структуры ..." (aInst), "Параметры оформления ...", "Параметры протокола ...".
#include <QAction>

#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormShowFile2.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <vector>

#include "foundation/FormOptions.h"
#include "foundation/Translate.h"
#include "editor/KeyInterpreter.h"
#include "foundation/TextBoundary.h"

namespace {
void RunProgramSettings();
}  // namespace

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
  add("hmPar_4", "Параметры настройки ...", QKeySequence(), [] { RunProgramSettings(); });
  // The options of the service menu: the editor's own pages, the program's settings and the
  // auto-replacement (added by the typing commands).
  QMenu* options = ServiceMenu()->addMenu(ToQt(TranslateStr("Параметры")));
  options->setObjectName(QStringLiteral("hmParMenu"));
  QAction* structure = actions_["aInst"];
  structure->setText(ToQt(TranslateStr("Параметры структуры ...")));
  for (QAction* a : {structure, actions_["hmPar_2"], actions_["hmPar_3"], actions_["hmPar_4"]}) options->addAction(a);
}

namespace {

void RunProgramSettings() {
  // The program's settings window with the parts that concern only the page block taken away
  // while the editor shows it; the group boxes that hold them show their captions greyed.
  TFormOptions* o = GetFormOptions();
  QWidget* pageBlockOnly[] = {o->rbOptProt0, o->rbOptProt1, o->lbProt, o->seProt,
                              o->cbInpStr,   o->lbInpStr,   o->cbFileSave, o->cbProtSave};
  for (QWidget* w : pageBlockOnly) w->setEnabled(false);
  QGroupBox* boxes[] = {o->gbOptProt, o->gbControl, o->gbShow};
  std::vector<QPalette> kept;
  for (QGroupBox* box : boxes) {
    kept.push_back(box->palette());
    QPalette grey = box->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    box->setPalette(grey);
  }
  o->exec();
  // The same window serves the page block: everything comes back.
  if (FormOptions == o) {
    for (QWidget* w : pageBlockOnly) w->setEnabled(true);
    for (size_t i = 0; i < std::size(boxes); ++i) boxes[i]->setPalette(kept[i]);
  }
}

}  // namespace

void TFormShowFile2::ShowGotoResult() {
  topStart_ = NoPos;
  ResetSelection(StrucRec);
  RefreshEditorCaption();
  SetVerticalBar();
  DrawView();
  ShowEditStatus();
}

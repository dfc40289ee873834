// The editor window's menu "Спецнабор": the tag help, the insertion of every special-set tag at
// the caret as one undoable paste, and the commands of the typesetter ("Просмотр и печать", its
// parameters, the examples, the formula editor, the PDF merge), which it reaches through the
// registration points of editor/SpecSetTags.h.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/SpecSetTags.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"

using namespace editorfiles;

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* hint) {
  QAction* a = menu->addAction(ToQt(caption));
  a->setObjectName(QLatin1String(name));
  // The menu shows the hints of its items itself, so they are in the interface's language.
  const std::string tip = TranslateStr(std::string(hint).substr(0, std::string(hint).find('|')));
  if (!tip.empty()) {
    a->setToolTip(ToQt(tip));
    a->setStatusTip(ToQt(tip));
  }
  return a;
}

// A command of the typesetter that is not in the program.
void RunOrSayMissing(const std::function<void()>& command) {
  if (command) command();
  else Warn("Команда недоступна");
}

}  // namespace

void TFormShowFile2::CreateSpecSetMenu() {
  hmSpecSetMenu = new QMenu(ToQt("Спецнабор"), this);
  hmSpecSetMenu->setObjectName(QStringLiteral("hmSpecSetMenu"));
  hmSpecSetMenu->setToolTipsVisible(true);
  menuBar()->insertMenu(hmHelpMenu, hmSpecSetMenu);
  QMenu* m = hmSpecSetMenu;
  connect(AddItem(m, "hmInfo", "Справка: Что такое спецнабор?", "Список тегов спецнабора"), &QAction::triggered, this,
          &TFormShowFile2::hmInfoClick);
  connect(AddItem(m, "hmExmp", "                    / примеры /", ""), &QAction::triggered, this,
          &TFormShowFile2::hmExmpClick);
  AddItem(m, "hmDots", ".........................................", "")->setEnabled(false);
  QMenu* tags = m->addMenu(ToQt("Вставить тег в спецнабор"));
  tags->setObjectName(QStringLiteral("hmInsTegSet"));
  tags->menuAction()->setToolTip(ToQt(TranslateStr("Вставка тега в текст")));
  tags->menuAction()->setStatusTip(tags->menuAction()->toolTip());
  tags->setToolTipsVisible(true);
  for (const SpecSetTagItem& item : SpecSetTagItems()) {
    QAction* a = AddItem(tags, "hmSetTeg", item.Caption, item.Hint);
    a->setObjectName(QStringLiteral("hmSetTeg%1").arg(item.Tag));
    a->setData(item.Tag);
    const int tag = item.Tag;
    connect(a, &QAction::triggered, this, [this, tag] { hmSetTegClick(tag); });
  }
  connect(AddItem(m, "hmGetFormlClick", "Набор текста формулы", ""), &QAction::triggered, this,
          &TFormShowFile2::hmGetFormlClickClick);
  connect(AddItem(m, "hmShowFile", "Просмотр и печать", ""), &QAction::triggered, this,
          &TFormShowFile2::hmShowFileClick);
  m->addSeparator();
  connect(AddItem(m, "hmShowParams", "Параметры просмотра и печати", ""), &QAction::triggered, this,
          &TFormShowFile2::hmShowParamsClick);
  hmFlgHyph = AddItem(m, "hmFlgHyph", "Флаг: Без переноса строк", "");
  hmFlgHyph->setCheckable(true);
  connect(hmFlgHyph, &QAction::triggered, this, &TFormShowFile2::hmFlgHyphClick);
  m->addSeparator();
  connect(AddItem(m, "hmFileMerge", "Объединить PDF файлы", ""), &QAction::triggered, this,
          &TFormShowFile2::hmFileMergeClick);
  // The switch is the editor's setting.
  ReadNoHyphenation();
  hmFlgHyph->setChecked(NoHyphenation);
}

void TFormShowFile2::hmInfoClick() {
  const std::string help = ProgramFile(InterfaceLang == "EN" ? "_spectags_in.txt" : "_spectags.txt");
  if (!FileExists(help)) {
    Warn(Tr("Нет файла справки") + ": " + help);
    return;
  }
  ShowTextFile(help, Tr("Справка: Перечень тегов для спецнабора"), true);
}

void TFormShowFile2::hmExmpClick() { RunOrSayMissing(SpecSetShowExamples); }

void TFormShowFile2::hmGetFormlClickClick() { RunOrSayMissing(SpecSetFormulaEditor); }

void TFormShowFile2::hmShowParamsClick() { RunOrSayMissing(SpecSetShowParams); }

void TFormShowFile2::hmFileMergeClick() { RunOrSayMissing(SpecSetFileMerge); }

void TFormShowFile2::hmFlgHyphClick() { NoHyphenation = hmFlgHyph->isChecked(); }

void TFormShowFile2::hmSetTegClick(int tag) {
  if (OpenFileCount == 0) {
    Warn("Нет файла показа");
    return;
  }
  if (RefuseOutsideTextViews("Нет файла показа")) return;
  TStrucRec& rec = StrucRec;
  if (tag == 11 || tag == 12) {
    // The table and picture tags ask for their file and insert themselves; a cancelled choice
    // leaves the text as it was.
    const TPos size = rec.Pieces.Size();
    if (tag == 11) InsertTableTag();
    else InsertImageTag();
    if (rec.Pieces.Size() != size) rec.Modified = true;
    return;
  }
  const std::string text = SpecSetTagText(tag);
  if (text.empty()) return;
  // The tag goes in through the editor's own paste, so one undo takes it back.
  Ui().SetClipboardText(std::string());
  Ui().SetClipboardText(text);
  PasteKind = 1;
  int key = VkInsert;
  FormKeyDown(this, key, ssShift);
  rec.Modified = true;
  rec.PagesReady = false;
}

void TFormShowFile2::hmShowFileClick() {
  TStrucRec& rec = StrucRec;
  SpecSetAbort = false;
  rec.SpecViewOpened = true;
  if (rec.FileName.empty() || OpenFileCount == 0) {
    Warn("Нет файла спецнабора");
    return;
  }
  if (rec.ViewMode >= 3) {
    Warn("В данном режиме операция запрещена!");
    return;
  }
  SetPanelText(4, Tr("Идет обработка спецнабора ..."));
  repaint();
  // The text as it stands in the editor, in Windows-1251, goes to the special set's own work
  // file; the edited file itself is not saved, and the page block's context table waiting in its
  // exchange file stays as it is. A work file that could not be written (reported by the writer)
  // is not typeset: an older one would be shown in its place.
  const std::string work = ProgramFile(kSpecSetWorkFile);
  if (!SaveEditorFile(rec, rec.FileName, work, 0)) {
    SetPanelText(4, "");
    return;
  }
  if (!SpecSetGenerate) {
    SetPanelText(4, "");
    Warn("Команда недоступна");
    return;
  }
  SpecSetDocumentFile = rec.FileName;
  SpecSetGenerate(work);
}

// The text tools of the editor's service menu that work on the text itself: the whole number on
// the clipboard written in words, the sorting of the file's lines, and the justification of a
// selection from the menu with its help text.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "editor/EditKeys.h"
#include "editor/FormCalend.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormShowFile2.h"
#include "editor/TextTools.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WindowSlots.h"

namespace {

std::string Tr(const char* text) { return TranslateStr(text); }

}  // namespace

void TFormShowFile2::CreateTextToolCommands() {
  QMenu* menu = ServiceMenu();
  menu->addSeparator();
  QMenu* words = menu->addMenu(ToQt("Получить целое число прописью"));
  words->setObjectName(QStringLiteral("hmNumWords"));
  for (const char* lang : {"Ru", "En"}) {
    QAction* item = words->addAction(QLatin1String(lang));
    item->setObjectName(QStringLiteral("hm") + QLatin1String(lang));
    connect(item, &QAction::triggered, this, [this, lang] { LngClick(lang); });
  }
  QMenu* sort = menu->addMenu(ToQt("Сортировать строки файла"));
  sort->setObjectName(QStringLiteral("hmFlSort"));
  QAction* up = sort->addAction(ToQt("По возрастанию"));
  up->setObjectName(QStringLiteral("hmSortUp"));
  connect(up, &QAction::triggered, this, [this] { SortClick(false); });
  QAction* down = sort->addAction(ToQt("По убыванию"));
  down->setObjectName(QStringLiteral("hmSortDn"));
  connect(down, &QAction::triggered, this, [this] { SortClick(true); });
  QAction* just = Action("aJust");
  just->setText(ToQt("Выровнять по ширине без переноса слов"));
  menu->addAction(just);
  connect(just, &QAction::triggered, this, &TFormShowFile2::aJustExecute);
  QAction* justHp = menu->addAction(ToQt("Выровнять по ширине с переносом слов"));
  justHp->setObjectName(QStringLiteral("aJustHp"));
  connect(justHp, &QAction::triggered, this, &TFormShowFile2::aJustHpExecute);
  menu->addSeparator();
  QAction* calendar = Action("aCald");
  calendar->setText(ToQt("Календарь"));
  menu->addAction(calendar);
  connect(calendar, &QAction::triggered, this, &TFormShowFile2::aCaldExecute);
  QAction* symbols = menu->addAction(ToQt("Таблицы символов шрифтов"));
  symbols->setObjectName(QStringLiteral("hmTbSmb"));
  connect(symbols, &QAction::triggered, this, &TFormShowFile2::aTabsExecute);
  // The toolbar's button of the same table.
  connect(Action("aTabs"), &QAction::triggered, this, &TFormShowFile2::aTabsExecute);
  // "&Таблица" of the menu bar, before "Помощь": the table editor, modeless.
  QAction* table = new QAction(ToQt("&Таблица"), this);
  table->setObjectName(QStringLiteral("hmTabMenu"));
  menuBar()->insertAction(hmHelpMenu, table);
  connect(table, &QAction::triggered, this, &TFormShowFile2::hmTabMenuClick);
  QAction* help = menu->addAction(ToQt("Справка: Выравнивание текста по ширине"));
  help->setObjectName(QStringLiteral("hmTxJust"));
  connect(help, &QAction::triggered, this, &TFormShowFile2::hmTxJustClick);
}

void TFormShowFile2::LngClick(const std::string& lang) {
  std::string clip = Ui().ClipboardText();
  if (static_cast<TPos>(clip.size()) > StrucRec.PasteLimit) clip.resize(static_cast<size_t>(StrucRec.PasteLimit));
  std::string words;
  if (!ClipboardNumberInWords(clip, lang, words)) {
    SetPanelText(4, Tr("Буфер обмена не содержит положительного целого числа"));
    return;
  }
  Ui().SetClipboardText(words + "\r\n");
  SetPanelText(4, "Clipboard: " + words + "\r\n");
}

void TFormShowFile2::SortClick(bool descending) {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty() || rec.CaretY == -1 || rec.ViewMode > 1) return;
  if (rec.Pieces.Size() > SortTextLimit) {
    ShowMsg(Tr("Файл слишком велик для сортировки строк (более 32 МБ)"), 1);
    return;
  }
  if (!SortFileLines(rec, descending)) return;
  Action("aRet1")->setEnabled(true);
  Action("aRet2")->setEnabled(false);
  rec.TopLine = rec.TopRow = 1;
  rec.CaretX = rec.CaretY = 0;
  rec.ViewShiftX = 0;
  SetupViewFont();
  RefreshEditorCaption();
  SetPanelText(4, Tr(descending ? "Строки файла отсортированы по убыванию" : "Строки файла отсортированы по возрастанию"));
}

void TFormShowFile2::JustifyFromMenu(int key) {
  const TStrucRec& rec = StrucRec;
  if (rec.ViewMode != 0 || rec.SelFirstLine == 0 || rec.SelLastLine <= rec.SelFirstLine ||
      (rec.SelKind != 0 && rec.SelFirstCol > 1)) {
    ShowMsg(Tr("Нет фрагмента выравнивания"), 1);
    return;
  }
  SendKey(VkF7, ssShift);
  SendKey(key, ssCtrl);
}

void TFormShowFile2::aJustExecute() { JustifyFromMenu(VkF8); }
void TFormShowFile2::aJustHpExecute() { JustifyFromMenu(VkF9); }

void TFormShowFile2::hmTxJustClick() {
  const std::string file = ProgramFile(InterfaceLang == "EN" ? "_jushyp_in.txt" : "_jushyp.txt");
  if (!FileExists(file)) {
    ShowMsg(Tr("Нет файла справки") + ": " + file, 1);
    return;
  }
  ShowTextFile(file, Tr("Справка: Выравнивание текста по ширине"), true);
}

// "Копировать в буфер" of the calendar and of the symbol table only puts the text on the
// clipboard: the user pastes it where it is wanted, and the editor's paste then takes it as
// ordinary text at the caret.
void TFormShowFile2::aCaldExecute() {
  TFormCalend* f = GetFormCalend();
  const int result = f->exec();
  // Hidden, it keeps its choices until the editor shuts down.
  if (FormCalend == f) f->done(mrCancel);
  if (result == mrOk) PasteKind = 1;
}

void TFormShowFile2::aTabsExecute() {
  TFormTabSymbFonts* f = GetFormTabSymbFonts();
  const int result = f->exec();
  if (FormTabSymbFonts == f) f->done(mrAbort);
  if (result == mrOk) PasteKind = 1;
}

void TFormShowFile2::hmTabMenuClick() {
  if (ShowTableEditorWindow) ShowTableEditorWindow();
}

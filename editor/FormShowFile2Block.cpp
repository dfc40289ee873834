// The editor's menu "&Блок-редактор": the editor as the editor of the page block's context
// tables. Back to the page block, its archive and file lists, the context-table row of the
// caret line, a query file opened with its conditions numbered (a ".tmp" copy in the program
// folder) and saved without the numbers, and the block-function reference. The menu is there
// while the access flag of the Edit menu is checked.
#include <QAction>
#include <QMenu>
#include <cerrno>

#include "context/FormTreeViewBlockFunc.h"
#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/OpenFiles.h"
#include "editor/QueryFileLinks.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormMenu.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/WindowPlacement.h"
#include "foundation/UiPort.h"
#include "lists/FormUpdateFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormUpdateArch.h"

namespace {

std::string Tr(const char* text) { return TranslateStr(text); }
const char* const kCrLf = "\r\n";
const char* const kAllFiles = "Все файлы (*.*)|*.*";

}  // namespace

void TFormShowFile2::CreateBlockEditorCommands() {
  // The access flag stands in the Edit menu, where it can be reached while the menu is hidden.
  hmBlockEditor->removeAction(hmRegmBE);
  hmRegmBE->setText(ToQt("Флаг: Доступ к опции меню \"Блок-редактор\""));
  hmEditMenu->addSeparator();
  hmEditMenu->addAction(hmRegmBE);
  connect(hmRegmBE, &QAction::triggered, this, &TFormShowFile2::hmRegmBEClick);
  struct Item {
    const char* Name;
    const char* Caption;
    const char* Hint;
    void (TFormShowFile2::*Handler)();
  };
  const Item items[] = {
      {"hmPgBlock", "Переход в \"Страничный блок\"", "", &TFormShowFile2::hmPgBlockClick},
      {"hmViewArch", "Просмотр архива", "", &TFormShowFile2::hmViewArchClick},
      {"hmViewList", "Просмотр списков", "", &TFormShowFile2::hmViewListClick},
      {"hmTabRow", "Номер строки Таблицы контекстов", "Строка определяется позицией курсора",
       &TFormShowFile2::hmTabRowClick},
      {"hmLoadFZ", "Открыть Файл запроса с номерами условий", "", &TFormShowFile2::hmLoadFZClick},
      {"hmSaveFZ", "Сохранить Файл запроса без номеров условий", "", &TFormShowFile2::hmSaveFZClick},
      {"hmAsgnCntxt", "Детализировать контексты по условиям и командам",
       "Для выделенного фрагмента из файла контекстов, загруженного в редактор", &TFormShowFile2::hmAsgnCntxtClick},
      {"hmBlockFunc", "Блок-функции для Таблицы контекстов",
       "Скопируйте обращение к блок-функции для вставки в Таблицу контекстов", &TFormShowFile2::hmBlockFuncClick},
  };
  for (const Item& it : items) {
    QAction* a = hmBlockEditor->addAction(ToQt(it.Caption));
    a->setObjectName(QLatin1String(it.Name));
    if (*it.Hint) a->setStatusTip(ToQt(it.Hint));
    connect(a, &QAction::triggered, this, it.Handler);
  }
}

void TFormShowFile2::hmRegmBEClick() { SetBlockEditorMode(hmRegmBE->isChecked()); }

void TFormShowFile2::SetBlockEditorMode(bool on) {
  BlockEditorMode = on;
  hmRegmBE->setChecked(on);
  hmBlockEditor->menuAction()->setVisible(on);
  // The views mark condition numbers instead of markup tags while the flag is set.
  if (StrucRec.CaretY != -1) DrawView();
}

void TFormShowFile2::hmPgBlockClick() {
  QWidget* block = GetFormComplexEdit();
  ShowInFront(block);
  // Back to the page block the editor stands in for; a page block opened from the editor that
  // runs alone stands in for it and gives it back when it closes.
  if (StoodInFor(this) == block)
    hide();
  else
    StandInFor(this, block);
}

void TFormShowFile2::hmViewArchClick() { ShowArchiveWindow(); }

void TFormShowFile2::hmViewListClick() { GetFormUpdateFile()->exec(); }

void TFormShowFile2::hmTabRowClick() {
  TStrucRec& rec = StrucRec;
  std::int64_t line = 0;
  TPos column = 0;
  if (rec.FileName.empty() || rec.ViewMode > 1 || !CaretTextPlace(rec, line, column)) return;
  std::int64_t row = 0;
  if (!GetContextRowOfLine(rec.FileName, line, row)) {
    ShowMsg(Tr("Ошибка ввода/вывода") + kCrLf + rec.FileName, 2);
    return;
  }
  ShowMsg(Tr("Строка Таблицы контекстов: ") + (row != 0 ? std::to_string(row) : "NULL"), 4);
}

void TFormShowFile2::hmLoadFZClick() {
  std::string chosen;
  if (!Ui().ChooseOpenFile(Tr("Выбор файла для открытия"), Tr(kAllFiles), chosen) || chosen.empty()) return;
  // The copy with numbered conditions: the chosen file's name with ".tmp" in the program folder.
  const std::string name = chosen.substr(chosen.find_last_of('/') + 1);
  const size_t dot = name.rfind('.');
  const std::string copy = ProgramFile((dot == std::string::npos ? name : name.substr(0, dot)) + ".tmp");
  const int open = FindFileWindow(CanonicalFilePath(copy));
  if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) CloseWithoutQuestion(open);
  if (!CopyQueryFile(chosen, copy, true)) {
    ShowMsg(Tr("Не удалось прочитать файл") + kCrLf + chosen + kCrLf + Tr("или записать файл") + kCrLf + copy, 2);
    return;
  }
  StrucRec.FileName = copy;
  StrucRec.OpenRequest = 802;
  aOpenExecute();
  StrucRec.OpenRequest = -1;
}

void TFormShowFile2::hmSaveFZClick() {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty() || rec.CaretY == -1) {
    ShowMsg(Tr("Нет файла для работы"), 1);
    return;
  }
  std::string target;
  if (!Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr(kAllFiles), target, {}, ReplaceAsk::ByCaller) ||
      target.empty())
    return;
  target = CanonicalFilePath(target);
  if (FileExists(target) &&
      Ui().Ask(Tr("Файл ") + kCrLf + target + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?"), "",
               BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return;
  const std::string source = rec.FileName;
  if (target == source) {
    ShowMsg(Tr("Файл ") + target + kCrLf + Tr("открыт для редактирования с номерами условий"), 1);
    return;
  }
  const int targetWindow = FindFileWindow(target);
  if (targetWindow >= 0 && FileWinList[static_cast<size_t>(targetWindow)]->Visible) {
    ActivateFileWindow(FileWinList[static_cast<size_t>(targetWindow)]->Tag);
    CloseWithoutQuestion(FindFileWindow(target));
    const int back = FindFileWindow(source);
    if (back >= 0) ActivateFileWindow(FileWinList[static_cast<size_t>(back)]->Tag);
  }
  SetPanelText(4, Tr("Идет процесс записи файла ..."));
  if (StrucRec.Modified && !SaveEditorFile(StrucRec, source, source, -1)) {
    SetPanelText(4, "");  // the writer has said why
    return;
  }
  StrucRec.Modified = false;
  if (!CopyQueryFile(source, target, false)) {
    SetPanelText(4, "");
    ShowMsg(Tr("Не удалось сохранить файл") + kCrLf + target, 1);
    return;
  }
  // The numbered copy's window gives way to the saved query file.
  const int own = FindFileWindow(source);
  if (own >= 0 && FileWinList[static_cast<size_t>(own)]->Visible) CloseWithoutQuestion(own);
  StrucRec.FileName = target;
  StrucRec.OpenRequest = 802;
  aOpenExecute();
  StrucRec.OpenRequest = -1;
  SetPanelText(2, "");
  SetPanelText(4, "");
}

void TFormShowFile2::hmAsgnCntxtClick() {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty() || rec.SelFirstLine == 0 || rec.ViewMode > 1) {
    ShowMsg(Tr("Нет выделенного текста"), 1);
    return;
  }
  std::string name = kFullContextRecordFile;
  if (!editorfiles::AskShortName(Tr("Задайте краткое имя выходного файла записи"), name)) return;
  const std::string source = rec.FileName;
  const std::string output = ProgramFile(name.substr(name.find_last_of('/') + 1));
  std::string text;
  for (std::int64_t n = rec.SelFirstLine; n <= rec.SelLastLine; ++n) {
    const auto row = [&] {
      std::int64_t r = 0;
      return GetContextRowOfLine(source, n, r) ? r : 0;
    };
    text += DetailQueryLine(DecodeFromFileCodePage(rec, GetLineTextChain(rec, n, true)), row) + kCrLf;
  }
  if (!WriteFileAtomic(output, text)) {
    ReportFileNotWritten(output, errno);
    return;
  }
  const int open = FindFileWindow(CanonicalFilePath(output));
  if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) CloseWithoutQuestion(open);
  rec.FileName = output;
  rec.OpenRequest = 802;
  aOpenExecute();
  rec.OpenRequest = -1;
}

void TFormShowFile2::hmBlockFuncClick() {
  if (StrucRec.FileName.empty() || StrucRec.CaretY == -1) {
    ShowMsg(Tr("Нет файла для работы"), 1);
    return;
  }
  ShowBlockFuncReference();
}

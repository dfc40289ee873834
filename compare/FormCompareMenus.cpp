#include "compare/FormCompareMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "compare/CompareEdit.h"
#include "compare/EditorSearch.h"
#include "compare/FormCompareView.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "compare/LineCompare.h"
#include "editor/FormGotoNum.h"
#include "editor/FormShowFile2.h"
#include "editor/KeyInterpreter.h"
#include "editor/OpenFiles.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/HeldFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/PageCommands.h"

namespace fs = std::filesystem;

namespace {

std::string PopupName(int file) { return file == 1 ? "PopupMenuF1" : "PopupMenuF2"; }
std::string ItemName(int file, int item) { return "pmOptF" + std::to_string(file) + "_" + std::to_string(item); }
std::string ReturnName(int file, int way) { return "aRetF" + std::to_string(file) + "_" + std::to_string(way); }

QAction* Named(TFormShowFile2* form, const std::string& name) {
  return form->findChild<QAction*>(QString::fromLatin1(name.c_str()));
}

// The pictures of "Назад" and "Вперед": 11/12 and 13/14 of the editor's strip.
QIcon StripIcon(int index) {
  static const QImage strip(QStringLiteral(":/editor/pictures/imagelist1.png"));
  if (strip.isNull() || (index + 1) * 16 > strip.width()) return {};
  return QIcon(QPixmap::fromImage(strip.copy(index * 16, 0, 16, 16)));
}

std::string& DiskName(int file) { return file == 1 ? CompareFileName1 : CompareFileName2; }

// After a save: the window shows its disk name, is no longer modified, and the status says so.
void Saved(TFormShowFile2* form, int file) {
  TCompareFile& f = CompareRec.Cmp(file);
  f.Name = DiskName(file);
  f.Modified = false;
  ComparedFileWritten(file);
  // A window of the editor that holds this file meets the new content when it is shown again.
  NoteFileWrittenAside(f.Name);
  CompareRec.Caption = CompareCaption(CompareRec);
  CompareRec.StatusText = CompareStatusText(CompareRec);
  form->setWindowTitle(ToQt(CompareRec.Caption));
  form->CmpStatusText = CompareRec.StatusText;
  ShowComparePage(form);
  form->SetPanelText(4, TranslateStr("Файл ") + (file == 1 ? "1 " : "2 ") + ShortenPath(f.Name, 30) +
                            TranslateStr(" сохранен"));
  RefreshCompareCommands(form);
}

// A right press on a row of F1 or F2 in the comparison by lines puts the caret there and opens
// that file's popup at the cell pressed (the window has nothing more to open: null).
QMenu* CompareRowPopup(TFormShowFile2* form, int col, int row) {
  if (StrucRec.ViewMode != 3 || !CompareRec.Active || CompareRec.SearchRunning) return nullptr;
  if (row < 0 || row >= static_cast<int>(CompareRec.Rows.size()) || CompareRec.Rows[static_cast<size_t>(row)].File == 0)
    return nullptr;
  const int rh = std::max(StrucRec.RowHeight, 1), cw = std::max(StrucRec.CharWidth, 1);
  const int file = CompareRec.Rows[static_cast<size_t>(row)].File;
  StrucRec.CaretY = row * rh + 1;
  StrucRec.CaretX = std::max(10, col) * cw + 1;
  form->DrawView();
  ShowComparePosition(form);
  RefreshCompareCommands(form);
  ComparePopup(form, file)->popup(form->pbInfo->mapToGlobal(QPoint(col * cw, row * rh + rh / 2)));
  return nullptr;
}

void AddCompareMenu(TFormShowFile2* form) {
  auto* menu = new QMenu(ToQt(TranslateStr("&Сравнение")), form);
  menu->setObjectName(QStringLiteral("hmComp"));
  const struct {
    const char* Name;
    const char* Caption;
    std::function<void()> Run;
  } items[] = {
      {"hmComp_1", "Сравнить построчно ...", [form] { RunCompareDialog(form, 0); }},
      {"hmComp_11", "Сравнить пофрагментно ...", [form] { RunCompareDialog(form, 1); }},
      {"hmComp_12", "Найти все вхождения фрагмента ...", [form] { RunCompareDialog(form, 2); }},
      {nullptr, nullptr, {}},
      {"hmComp_3", "Показать протокол", [] { ShowCompareProtocol(); }},
      {"hmComp_4", "Сохранить протокол", [] { SaveCompareProtocol(); }},
  };
  for (const auto& item : items) {
    if (!item.Name) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(ToQt(TranslateStr(item.Caption)));
    a->setObjectName(QLatin1String(item.Name));
    QObject::connect(a, &QAction::triggered, form, item.Run);
  }
  // Before the help, after the other menus.
  form->menuBar()->insertMenu(form->hmHelpMenu, menu);
  QObject::connect(menu, &QMenu::aboutToShow, form, [form] { RefreshCompareCommands(form); });
}

void AddPopup(TFormShowFile2* form, int file) {
  auto* popup = new QMenu(form);
  popup->setObjectName(QString::fromLatin1(PopupName(file).c_str()));
  QAction* title = popup->addAction(ToQt(TranslateStr(file == 1 ? "--- Работа с файлом F1 ---" : "--- Работа с файлом F2 ---")));
  title->setObjectName(QString::fromLatin1(file == 1 ? "pmOptF1_0" : "pmOptF2_0"));
  title->setEnabled(false);
  popup->addSeparator();
  const struct {
    int Item;
    const char* Caption;
    std::function<void()> Run;
  } items[] = {
      {2, "Перейти к ...", [form, file] { RunCompareGotoDialog(form, file); }},
      {11, "Найти", [form, file] { RunCompareFindDialog(form, file); }},
      {4, "Редактировать", [form, file] { RunCompareEditDialog(form, file); }},
      {6, "Сохранить", [form, file] { SaveCompareWindow(form, file); }},
      {7, "Сохранить как ...", [form, file] { SaveCompareFileAs(form, file); }},
  };
  for (const auto& item : items) {
    QAction* a = popup->addAction(ToQt(TranslateStr(item.Caption)));
    a->setObjectName(QString::fromLatin1(ItemName(file, item.Item).c_str()));
    QObject::connect(a, &QAction::triggered, form, item.Run);
    if (item.Item == 4) popup->addSeparator();
  }
  popup->addSeparator();
  for (int way : {1, 2}) {
    auto* a = new QAction(ToQt(TranslateStr(way == 1 ? "Назад" : "Вперед")), form);
    a->setObjectName(QString::fromLatin1(ReturnName(file, way).c_str()));
    QObject::connect(a, &QAction::triggered, form, [form, file, way] {
      if (way == 1) CompareReturnBack(form, file);
      else CompareReturnForward(form, file);
    });
    // "Назад" shows picture 11 enabled and 12 disabled, "Вперед" 13 and 14.
    QObject::connect(a, &QAction::changed, a, [a, way] {
      const int picture = (way == 1 ? 11 : 13) + (a->isEnabled() ? 0 : 1);
      if (a->property("picture").toInt() == picture) return;
      a->setProperty("picture", picture);
      a->setIcon(StripIcon(picture));
    });
    a->setEnabled(false);
    a->setProperty("picture", way == 1 ? 12 : 14);
    a->setIcon(StripIcon(way == 1 ? 12 : 14));
    popup->addAction(a);
    // The popup items carry the actions under their own names too.
    a->setProperty("item", QString::fromLatin1(ItemName(file, way == 1 ? 9 : 10).c_str()));
  }
}

// The search page of the edit dialog over a compared window. The editor's search dialog takes the
// context, the case and the direction on its page "Поиск": it is the search its "Дальше" goes on
// with. True when the search ran.
bool SearchComparedWindow(const TCompareSearchRequest& request) {
  TFormUpdateFile2* dialog = GetFormUpdateFile2();
  dialog->SetPage(0);
  dialog->SetTable(0, ContextTable::OneRow(request.Context));
  dialog->cbCase[0]->setChecked(request.IgnoreCase);
  dialog->cmbDrc[0]->setCurrentIndex(request.Direction);
  const TCompareSearchResult result = SearchCompareWindow(CompareRec, StrucRec, request);
  dialog->bbNext->setEnabled(SearchTableReady);
  return result != TCompareSearchResult::Refused;
}

// Applies a return point of the active window through the edit dialog, then frees the dialog.
bool ReplayReturnPoint(const Trestcomp& point, bool forward) {
  TFormMatchFileEdit* d = GetFormMatchFileEdit();
  d->FillFromReturnPoint(point, forward);
  const bool ok = d->bbOKEditClick(false);
  d->done(mrAbort);
  return ok;
}

}  // namespace

QMenu* ComparePopup(TFormShowFile2* form, int file) {
  return form->findChild<QMenu*>(QString::fromLatin1(PopupName(file).c_str()));
}

void CreateCompareCommands(TFormShowFile2* form) {
  AddCompareMenu(form);
  AddPopup(form, 1);
  AddPopup(form, 2);
  CompareViewPopup = CompareRowPopup;
  RefreshCompareCommands(form);
}

void RefreshCompareCommands(TFormShowFile2* form) {
  // The protocol can be shown and saved once there is one.
  const bool protocol = FileExists(ProgramFile(kWorkProtocolFile));
  for (const char* name : {"hmComp_3", "hmComp_4"})
    if (QAction* a = Named(form, name)) a->setEnabled(protocol);
  for (int n : {1, 2}) {
    const TCompareFile& f = CompareRec.Cmp(n);
    // Saving is offered from the first edit of this comparison on.
    const bool edited = f.Modified || !f.Returns.empty();
    for (int item : {6, 7})
      if (QAction* a = Named(form, ItemName(n, item))) a->setEnabled(edited);
    if (QAction* a = Named(form, ReturnName(n, 1))) a->setEnabled(f.ReturnIndex >= 0);
    if (QAction* a = Named(form, ReturnName(n, 2)))
      a->setEnabled(f.ReturnIndex + 1 < static_cast<int>(f.Returns.size()));
  }
}

void RunCompareDialog(TFormShowFile2* form, int page) {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode == 3 && CompareRec.Active && !QuerySaveComparedFiles(CompareRec)) return;
  // Every comparison reads its files from disk: a file changed in the editor is offered to be
  // written first, so that what is compared is what the user sees.
  if (rec.Modified && !rec.FileName.empty() && rec.ViewMode < 3) {
    const std::string q = TranslateStr("Файл ") + ShortenPath(rec.FileName, 30) + " " +
                          TranslateStr("был изменен.") + "\r\n" + TranslateStr("Записать изменения в файл?");
    if (Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) {
      form->aSaveExecute();
      // A save that failed has said why; nothing is compared against a file that lacks the edits.
      if (rec.Modified) return;
    }
  }
  if (page == 1) form->ClearEditorView(true);
  TFormMatchFiles* dialog = GetFormMatchFiles();
  dialog->pcMatch->setCurrentIndex(page);
  int result = mrIgnore;
  while (result == mrIgnore) {
    dialog = GetFormMatchFiles();
    result = dialog->exec();
  }
  const bool cancelled = result == mrCancel;
  if (cancelled) {
    GetFormMatchFiles()->done(mrAbort);
    // Left outside a comparison view (a fragment of file 1 was being chosen): Esc with the open
    // request 5 brings the editor's own file back.
    if ((rec.ViewMode < 3 || rec.ViewMode > 5) && ParkedFile) {
      rec.OpenRequest = 5;
      int key = VkEscape;
      form->FormKeyDown(form, key, TShiftState{});
    }
  }
  if (page == 1) form->DrawView();
  // No comparison came of the dialog ("Выйти", or a comparison that was stopped): the editor's
  // file is shown with its status again (the comparison by fragments had emptied the panels for
  // its own), not with the hint to return from a comparison.
  if (cancelled && rec.ViewMode <= 2 && !rec.FileName.empty()) {
    form->SetPanelText(4, "");
    form->ShowEditStatus();
  }
  RefreshCompareCommands(form);
}

void ShowCompareProtocol() {
  ShowTextFile(ProgramFile(kWorkProtocolFile), TranslateStr("Протокол работы"), true);
}

void SaveCompareProtocol() {
  std::string target;
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"),
                           TranslateStr("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), target, ".txt") ||
      target.empty())
    return;
  // The protocol starts anew only once its copy is in place.
  if (!CopyProtocolFile(ProgramFile(kWorkProtocolFile), target)) return;
  InitProtocol(false);
  CompareRec.ProtocolOn = false;
}

void RunCompareGotoDialog(TFormShowFile2* form, int file) {
  ActiveCompareFile = file;
  GotoTarget = file;
  int result = mrIgnore;
  while (result == mrIgnore) result = GetFormGotoNum()->exec();
  delete FormGotoNum;
  GotoTarget = 0;
  if (result == mrOk) ShowComparePage(form);
}

void RunCompareFindDialog(TFormShowFile2* form, int file) {
  ActiveCompareFile = file;
  TFormMatchFileEdit* d = GetFormMatchFileEdit();
  d->ShowPage(true);
  if (d->exec() != mrCancel) ShowComparePage(form);
  else if (QWidget* focus = form->focusWidget()) focus->clearFocus();
}

void RunCompareEditDialog(TFormShowFile2* form, int file) {
  ActiveCompareFile = file;
  int result = mrIgnore;
  while (result == mrIgnore) {
    TFormMatchFileEdit* d = GetFormMatchFileEdit();
    d->ShowPage(false);
    result = d->exec();
  }
  if (FormMatchFileEdit) FormMatchFileEdit->done(mrAbort);
  RefreshCompareCommands(form);
}

bool SaveCompareWindow(TFormShowFile2* form, int file) {
  ActiveCompareFile = file;
  // A file changed since the comparison read it is written over only on the user's word.
  const THeldFile* held = ComparedHeldFile(file);
  std::optional<TSaveOverChanged> over;
  if (held) over.emplace(*held, DiskName(file));
  if ((over && !*over) || !SaveCompareFile(CompareRec, file, DiskName(file))) return false;
  Saved(form, file);
  return true;
}

bool SaveCompareFileAs(TFormShowFile2* form, int file) {
  ActiveCompareFile = file;
  std::string chosen = DiskName(file);
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), chosen, {},
                           ReplaceAsk::ByCaller) ||
      chosen.empty())
    return false;
  // The file's own name, as the dialog proposes it: the window is saved there.
  if (chosen == DiskName(file)) return SaveCompareWindow(form, file);
  // A file the user may not write is refused before the question; an existing one replaced after
  // "Да" only.
  if (!ConfirmReplacement(chosen)) return false;
  // Written through a temporary file and a rename: no empty file stands there meanwhile.
  if (!SaveCompareFile(CompareRec, file, chosen)) return false;
  DiskName(file) = chosen;
  Saved(form, file);
  return true;
}

void CompareReturnBack(TFormShowFile2* form, int file) {
  TCompareFile& f = CompareRec.Cmp(file);
  if (StrucRec.ViewMode != 3 || f.ReturnIndex < 0) return;
  ActiveCompareFile = file;
  ShowReturnPoint(f.Returns, f.ReturnIndex, false);
  --f.ReturnIndex;
  RefreshCompareCommands(form);
}

void CompareReturnForward(TFormShowFile2* form, int file) {
  TCompareFile& f = CompareRec.Cmp(file);
  if (StrucRec.ViewMode != 3 || f.ReturnIndex + 1 >= static_cast<int>(f.Returns.size())) return;
  ++f.ReturnIndex;
  ActiveCompareFile = file;
  ShowReturnPoint(f.Returns, f.ReturnIndex, true);
  RefreshCompareCommands(form);
}

void RegisterCompareCommands() {
  InstallCompareCommands = CreateCompareCommands;
  SaveComparedFileAs = [](int file) { return FormShowFile2 && SaveCompareFileAs(FormShowFile2, file); };
  ApplyReturnPointEdit = ReplayReturnPoint;
  CompareWindowSearch = SearchComparedWindow;
  // The fragment copied in file 1 goes back to the dialog's page "По фрагменту поиска".
  CompareFragmentChosen = [](TFormShowFile2* form) { RunCompareDialog(form, 2); };
  CompareDialogExists = [] { return FormMatchFiles != nullptr && FormMatchFiles->isVisible(); };
  // "Перезагрузить" in a comparison view runs the comparison dialog's start again.
  CompareRerun = [](TFormShowFile2*) {
    if (FormMatchFiles) FormMatchFiles->bbOKClick();
  };
  CompareGoto.Ranges = [](int target, TGotoRanges& ranges, bool& binary) {
    if (!CompareRec.Active) return false;
    const TCompareFile& f = CompareRec.Cmp(target);
    ranges.Lines = f.LineCount;
    ranges.Size = f.FileSize;
    ranges.Counted = true;
    binary = CompareRec.Binary();
    if (!binary) ContextTableRange(f.Pieces, ranges);
    return true;
  };
  CompareGoto.ContextRow = [](int target, std::int64_t row, std::int64_t& line) {
    if (!CompareRec.Active) return NumberCheck::OutOfRange;
    return ContextRowLine(CompareRec.Cmp(target).Pieces, row, line);
  };
  CompareGoto.Line = [](int target, std::int64_t line) {
    GotoCompareLine(CompareRec, line);
    const int cw = std::max(StrucRec.CharWidth, 1), rh = std::max(StrucRec.RowHeight, 1);
    StrucRec.CaretX = 10 * cw + 1;
    StrucRec.CaretY = (target - 1) * rh + 1;
  };
  CompareGoto.Byte = [](int target, TPos byte) {
    const TPos column = GotoCompareByte(CompareRec, target, byte);
    const int cw = std::max(StrucRec.CharWidth, 1), rh = std::max(StrucRec.RowHeight, 1);
    StrucRec.CaretX = static_cast<int>(column % std::max(CompareRec.MaxLineSize, 1) + 10) * cw + 1;
    StrucRec.CaretY = (target - 1) * rh + 1;
  };
}

// The editor window's file commands that write, close or remove files: saving, saving as and
// renaming the active file, the close question with the release of the editor, the settings of
// [ShowFile2], new files, the recent-file items, reloading, deleting and the file properties.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "context/BlockServices.h"
#include "context/ContextTableFile.h"
#include "editor/FormCalend.h"
#include "editor/FormShowFile2.h"
#include "editor/SpecSetTags.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/OpenFiles.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowSlots.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormShowTask.h"

namespace fs = std::filesystem;
using namespace editorfiles;

namespace {

// Both names lead to one file on the disk (a link to it, a second name of it).
bool OneFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(ToFsPath(a).c_str(), &sa) == 0 && ::stat(ToFsPath(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// ---- A file replaced while it is open ----

int TFormShowFile2::UnsavedWindowOfFile(const std::string& path) const {
  const int active = FindFileWindow("");
  for (size_t i = 0; i < FileWinList.size(); ++i) {
    const TFileWin& w = *FileWinList[i];
    if (static_cast<int>(i) == active || !w.Visible || w.State.FileName.empty()) continue;
    if (!w.State.Modified && !w.State.HasStyles) continue;
    if (w.State.FileName == path || OneFile(w.State.FileName, path)) return static_cast<int>(i);
  }
  return -1;
}

std::string TFormShowFile2::ReplaceOpenFileQuestion(const std::string& path, int index) const {
  const std::string shown = ShortenPath(path, 50);
  if (index < 0) return Tr("Файл ") + shown + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?");
  const std::string open = ShortenPath(FileWinList[static_cast<size_t>(index)]->State.FileName, 50);
  return Tr("Файл ") + shown + kCrLf + Tr("уже существует и открыт в Редакторе") +
         (open != shown ? " (" + open + ")" : std::string()) + "," + kCrLf +
         Tr("его изменения не сохранены: они будут сохранены в файле восстановления рядом с ним.") + kCrLf +
         Tr("Заменить его?");
}

bool TFormShowFile2::KeepChangesOfReplacedFile(int index) {
  Tldfile& file = FileWinList[static_cast<size_t>(index)]->State;
  std::string kept, why;
  TBytesSum sum;
  const bool written = KeepHeldText(file.Pieces, file.FileName, file.StartOffset, kept, why, &sum);
  if (!written || !FileHoldsSum(kept, sum)) {
    if (written) RemoveOwnFile(kept);
    ShowMsg(Tr("Изменения файла") + kCrLf + file.FileName + kCrLf + Tr("не удалось сохранить:") + " " +
                (written ? Tr("записанный файл восстановления не совпал с работой при чтении") : why) + kCrLf +
                Tr("Файл не заменен."),
            2);
    return false;
  }
  ShowMsg(Tr("Несохраненные изменения файла") + kCrLf + file.FileName + kCrLf + Tr("сохранены в файле") + kCrLf + kept +
              (why.empty() ? std::string() : kCrLf + why),
          4);
  // Kept: the window may go as a replaced file's window goes.
  file.Modified = file.HasStyles = false;
  return true;
}

// ---- Saving ----

void TFormShowFile2::aSaveExecute() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode == 6 || rec.ViewMode == 7) return;
  if (rec.FileName.empty()) {
    Warn("Нет файла записи");
    setFocus();
    return;
  }
  // The file's own name, or the one the close asked for after a failed save.
  const std::string target = saveTarget_.empty() ? rec.FileName : saveTarget_;
  if (target.find(".tmp") != std::string::npos) {
    ShowMsg(Tr("Временный файл *.tmp может быть сохранен") + kCrLf + Tr("только через подменю ") + "\"" +
                Tr("Блок-редактор") + "\"",
            1);
    setFocus();
    return;
  }
  if (rec.HasStyles && Ui().Ask(Tr("При такой записи стилевое оформление будет утеряно") + kCrLf +
                                    Tr("(используйте формат-ресурс или форматы HTM и RTF).") + kCrLf + Tr("Продолжить?"),
                                "", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes) {
    setFocus();
    return;
  }
  // A file changed on the disk since the text was read or saved is written over only when the
  // user says so, or the text goes under another name.
  TFileChange change;
  if (!MeetFileChange(change, false)) return;
  bool over = false;
  if (target == rec.FileName && change.What != TFileChange::None && change.What != TFileChange::Deleted) {
    if (!SaveOverChangedFile(change)) return;
    over = true;
  }
  // A failure is reported by the writer itself, with its reason, once.
  if (!SaveEditorFile(rec, rec.FileName, target, -1, over)) return;
  if (target != rec.FileName) {
    // The window follows the text to its new name (a closed window of that name is forgotten).
    const int window = FindFileWindow(rec.FileName);
    ForgetClosedWindowsOf(target, window);
    rec.FileName = target;
    if (window >= 0) FileWinList[static_cast<size_t>(window)]->State.FileName = rec.FileName;
  }
  AskSaveFile = true;
  rec.Modified = rec.HasStyles = rec.SpecViewOpened = false;
  SetPanelText(2, "");
  // The saved file is read once more for the sums that tell a later change of it.
  indexTimer_->start();
  if (IsContextExchangeFile(rec.FileName)) {
    // The page block's context table (or the task window's) takes the saved text back.
    ContextTable table;
    const ContextStatus loaded = LoadContextTable(table, rec.FileName, true);
    if (loaded.Ok()) {
      if (FormShowTask && FormShowTask->isVisible()) FormShowTask->SetTable(table);
      else if (FormComplexEdit) FormComplexEdit->SetTaskTable(table);
    } else {
      ReportContextStatus(loaded);
    }
    if (FormComplexEdit && FormComplexEdit->shCol_0) FormComplexEdit->shCol_0->show();
    Inform(Tr("Файл записан только в таблицу контекстов,") + kCrLf + Tr("но не сохранен в файле запроса"));
  }
  SetPanelText(4, Tr("Файл ") + ShortenPath(rec.FileName, 30) + Tr(" сохранен"));
  SetPanelText(2, "");
}

bool TFormShowFile2::SaveOverChangedFile(const TFileChange& change) {
  TStrucRec& rec = StrucRec;
  const UiAnswer a =
      Ui().Ask(Tr("Файл ") + ShortenPath(rec.FileName, 50) + kCrLf + FileChangeText(change) + "." + kCrLf +
                   Tr("Записать поверх него текст, который в редакторе?") +
                   (change.What == TFileChange::Touched ? std::string()
                                                        : kCrLf + Tr("Нынешний файл будет перенесен в корзину.")) +
                   kCrLf + Tr("Нет - сохранить текст под другим именем."),
               "", BtnYes | BtnNo | BtnCancel, UiAnswer::Cancel);
  if (a == UiAnswer::Yes) return true;
  if (a == UiAnswer::Cancel) {
    saveCancelled_ = true;
    setFocus();
    return false;
  }
  const std::string before = rec.FileName;
  hmSaveAsClick("");
  // Saved under another name: the file has it now, as "Сохранить как" leaves it.
  if (rec.FileName != before && !rec.Modified) AskSaveFile = true;
  else saveCancelled_ = true;
  return false;
}

bool TFormShowFile2::MeetFileChange(TFileChange& change, bool tell) {
  TStrucRec& rec = StrucRec;
  change = TFileChange{};
  if (rec.FileName.empty() || rec.ViewMode > 2 || meetingChange_) return true;
  meetingChange_ = true;
  Ui().ResetEsc();
  const bool seen = rec.Pieces.SeeFileChange(change, [&](TPos done, TPos total) {
    Ui().Progress(static_cast<int>(done * 100 / std::max<TPos>(total, 1)), 100,
                  Tr("Проверка файла, измененного на диске ..."));
    return !Ui().EscPressed();
  });
  Ui().Progress(0, 0, "");
  meetingChange_ = false;
  if (!seen) {
    SetPanelText(4, Tr("Проверка файла прервана"));
    return false;
  }
  if (change.What != TFileChange::Shrunk && change.What != TFileChange::Rewritten) return true;
  // What the text lost is marked in it; what it kept stays.
  const TPos lost = MarkLostText(rec, Tr(change.What == TFileChange::Shrunk ? "файл укорочен другой программой"
                                                                            : "файл изменен другой программой"));
  if (lost > 0) {
    SyncTotals(rec);
    if (!rec.Pieces.Indexed()) indexTimer_->start();
    SetVerticalBar();
    ShowHistoryActions();
    ShowEditStatus();
    // The text as it now stands is what shows under the message.
    DrawView();
    PaintSelection(true);
  }
  // A save asks about the change itself; what it marked in the text is told first.
  if (lost == 0 && !tell) return true;
  ShowMsg(Tr("Файл ") + ShortenPath(rec.FileName, 50) + kCrLf + FileChangeText(change) + "." + kCrLf +
              (lost > 0 ? Tr("Чего редактор больше не может прочесть, отмечено в тексте строкой") + kCrLf +
                              LostTextLine(lost, "...")
                        : Tr("Текст в редакторе прежний: он хранил его сам.")),
          1);
  return true;
}

void TFormShowFile2::hmSaveAsClick(const std::string& variant) {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    Warn("Нет файла записи");
    setFocus();
    return;
  }
  // What the text lost of a file changed under it is marked in it before it goes anywhere.
  TFileChange change;
  if (!MeetFileChange(change, false)) return;
  std::string chosen = rec.FileName;
  if (!Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr(kAllFiles), chosen, {}, ReplaceAsk::ByCaller) ||
      chosen.empty())
    return;
  chosen = CanonicalFilePath(chosen);
  // The file's own name, as the dialog proposes it, is saved to as "Сохранить" saves (in the code
  // page the item names): replacing the file with its own text needs no question. Another file
  // open with changes not saved is named in the question, and its changes kept before it goes.
  if (chosen != rec.FileName) {
    const int open = UnsavedWindowOfFile(chosen);
    if (!ConfirmReplacement(chosen, ReplaceOpenFileQuestion(chosen, open))) return;
    if (open >= 0 && !KeepChangesOfReplacedFile(open)) return;
  }
  const int code = variant == "hmSaveAsWin" ? 0 : variant == "hmSaveAsKoi" ? 1 : variant == "hmSaveAsDos" ? 2 : -1;
  if (!SaveEditorFile(rec, rec.FileName, chosen, code)) return;
  SetPanelText(4, Tr("Файл ") + ShortenPath(chosen, 30) + Tr(" сохранен"));
  rec.FileName = chosen;
  rec.Modified = false;
  rec.CleanIndex = rec.HistoryIndex;
  SetPanelText(2, "");
  RenameFileWindowButton();
  if (code >= 0) {
    // Shown again from the disk in the code page it was written in.
    const int view = rec.ViewMode;
    Action(code == 0 ? "aWIN1251" : code == 1 ? "aKOI8r" : "aDOS")->setChecked(true);
    rec.CodePage = code == 0 ? "WIN" : code == 1 ? "KOI" : "DOS";
    ReopenActiveFile();
    rec.ViewMode = view;
  }
}

void TFormShowFile2::hmReNameClick() {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    Warn("Нет файла записи");
    return;
  }
  const std::string oldPath = rec.FileName;
  const std::string shortName = NameOf(oldPath);
  std::string typed = shortName;
  if (!AskShortName(Tr("Задайте краткое имя для переименованного файла"), typed) || typed == shortName) return;
  const std::string newPath = FolderOf(oldPath) + typed;
  const auto refused = [&] { ShowMsg(Tr("Не удалось переименовать файл") + kCrLf + oldPath, 2); };
  // A short name names a file of the same folder.
  if (typed.find('/') != std::string::npos || typed == "." || typed == "..") {
    refused();
    return;
  }
  // A name that leads to this very file (a link to it, a second name of it) is no other file: the
  // rename is this file's, with its changes.
  if ((FileExists(newPath) || DirExists(newPath)) && !OneFile(oldPath, newPath)) {
    if (DirExists(newPath)) {
      refused();
      return;
    }
    const int open = UnsavedWindowOfFile(CanonicalFilePath(newPath));
    const std::string question = open >= 0 ? ReplaceOpenFileQuestion(newPath, open)
                                           : Tr("Файл ") + newPath + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?");
    if (Ui().Ask(question, "", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return;
    if (open >= 0 && !KeepChangesOfReplacedFile(open)) return;
    const int other = FindFileWindow(CanonicalFilePath(newPath));
    if (other >= 0 && FileWinList[static_cast<size_t>(other)]->Visible) {
      // The window of the replaced file goes without a save question.
      const int mine = FindFileWindow(oldPath);
      CloseWithoutQuestion(other);
      if (mine >= 0 && FindFileWindow("") != mine) ActivateFileWindow(FileWinList[static_cast<size_t>(mine)]->Tag);
    }
  }
  // The edits go to disk under the old name first, so that one rename moves the whole text.
  // (A failed save has said why.)
  if (rec.Modified && !SaveEditorFile(rec, oldPath, oldPath, -1)) return;
  std::error_code ec;
  RenameReplacing(ToFsPath(oldPath), ToFsPath(newPath), ec);
  if (ec) {
    ShowMsg(Tr("Не удалось переименовать файл") + kCrLf + oldPath + kCrLf + SaveErrorText(ec.value()), 2);
    return;
  }
  rec.Modified = false;
  rec.FileName = CanonicalFilePath(newPath);
  SetPanelText(4, Tr("Файл переименован в ") + ShortenPath(typed, 30));
  const int window = FindFileWindow(oldPath);
  // A closed window of the replaced file is forgotten: the name is this window's now.
  ForgetClosedWindowsOf(rec.FileName, window);
  if (window >= 0) FileWinList[static_cast<size_t>(window)]->State.FileName = rec.FileName;
  for (std::string& f : RecentFileList)
    if (f == oldPath) {
      f = rec.FileName;
      break;
    }
  LayoutFileButtons();
  // The text is read again under its new name, so that later saves compare with that file.
  const std::string status = PanelText(4);
  ReopenActiveFile();
  SetPanelText(4, status);
  setWindowTitle(ToQt(EditorCaption(rec.FileName, rec.StartOffset)));
}

// ---- Closing ----

bool TFormShowFile2::SaveBeforeClose(bool styled, bool& saveAll) {
  TStrucRec& rec = StrucRec;
  const std::string name = ShortenPath(rec.FileName, 30);
  // Empty: the file's own name; then the name the user gave after a failed save. The file takes
  // a new name only once its text is there, so a text kept at the program's end meanwhile bears
  // the file's own.
  std::string target;
  for (;;) {
    AskSaveFile = false;
    saveCancelled_ = false;
    saveTarget_ = target;
    if (!styled) SetPanelText(4, Tr("Идет процесс записи файла ..."));
    aSaveExecute();
    saveTarget_.clear();
    if (!styled) SetPanelText(4, "");
    if (AskSaveFile) {
      rec.Modified = false;
      return true;
    }
    // "Отмена" on the question about the file changed on the disk keeps it open with its edits.
    if (saveCancelled_) {
      saveAll = false;
      return false;
    }
    if (styled) {
      if (Ui().Ask(Tr("Файл ") + name + kCrLf + Tr("нельзя сохранить с этим именем.") + kCrLf +
                       Tr("Продолжить процесс сохранения?"),
                   "", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::No) {
        rec.Modified = rec.HasStyles = false;
        return true;
      }
    } else {
      ShowMsg(Tr("Файл ") + name + kCrLf + Tr("нельзя сохранить с этим именем"), 1);
    }
    // The text is saved under the typed name in the file's folder (so the edits are never let go
    // unsaved); another file of that name is replaced only when the user says so, else the name
    // is asked again. Cancelling keeps the file open with its edits.
    for (;;) {
      std::string typed = NameOf(rec.FileName);
      if (!AskShortName(Tr("Задайте краткое имя выходного файла записи"), typed)) {
        saveAll = false;
        return false;
      }
      target = CanonicalFilePath(FolderOf(rec.FileName) + typed);
      if (target == rec.FileName) target.clear();
      if (target.empty() || MayReplace(target)) break;
    }
  }
}

bool TFormShowFile2::FormCloseQuery(CloseCaller caller) {
  TStrucRec& rec = StrucRec;
  closeCancelled_ = false;
  if (released_) return true;
  // An open tab ruler closes as its "X" closes it: the stops go back to what they were.
  if (PanelTab->isVisible()) bbTab1Click();
  if (rec.ViewMode == 6 || rec.ViewMode == 7) {
    if (PreviewViewEscape) PreviewViewEscape(this);
    pbInfo->setCursor(Qt::IBeamCursor);
    closeCancelled_ = true;
    return false;
  }
  bool keepFile = false;
  if (rec.ViewMode >= 3 && rec.ViewMode <= 5) {
    rec.OpenRequest = 5;
    // "Отмена" on the question about the comparison's changed files keeps the comparison, and the
    // window with it.
    if (CompareViewEscape && !CompareViewEscape(this)) {
      rec.OpenRequest = -1;
      closeCancelled_ = true;
      return false;
    }
    if (CompareDialogExists && CompareDialogExists()) {
      closeCancelled_ = true;
      return false;
    }
    // The parked file comes back before anything is decided about it.
    if (ParkedFile) UnparkActiveFile();
    FreeComparisonData(rec);
    if (CountOpenFileTabs() == 0) return ReleaseEditor();
    keepFile = true;
  }
  const auto refuse = [&] {
    rec.OpenRequest = -1;
    closeCancelled_ = true;
    SetPanelText(4, "");
    return false;
  };
  const std::string name = ShortenPath(rec.FileName, 30);
  if (rec.HasStyles && !rec.FileName.empty()) {
    const UiAnswer a = Ui().Ask(Tr("Файл ") + name + kCrLf + Tr("был оформлен стилями.") + " " +
                                    Tr("Записать изменения в файл?"),
                                "", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) return refuse();
    if (a == UiAnswer::No) rec.Modified = rec.HasStyles = false;
    else if (!SaveBeforeClose(true, saveAllOnClose_)) return refuse();
  }
  // The active file's window keeps the state the close found the file in. The text and its
  // history stay in the record: the save below writes them from there, and a file the close
  // keeps open goes on showing them.
  if (const int active = FindFileWindow(""); active >= 0) StoreActiveState(FileWinList[static_cast<size_t>(active)]->State);
  if (rec.Modified && !rec.FileName.empty()) {
    UiAnswer a = UiAnswer::Yes;
    if (!saveAllOnClose_) {
      const std::string question = IsContextExchangeFile(rec.FileName)
                                       ? Tr("Файл с таблицей контекстов был изменен.") + kCrLf + Tr("Записать изменения в таблицу?")
                                       : Tr("Файл ") + name + " " + Tr("был изменен.") + kCrLf + Tr("Записать изменения в файл?");
      // While several files are closed, "Все" saves this one and every one after it.
      const unsigned buttons = BtnYes | BtnNo | BtnCancel | (closingAll_ && OpenFileCount > 1 ? BtnAll : 0u);
      a = Ui().Ask(question, "", buttons, UiAnswer::Yes);
    }
    if (a == UiAnswer::Cancel) return refuse();
    if (a == UiAnswer::No) {
      rec.Modified = false;
    } else {
      if (a == UiAnswer::All) saveAllOnClose_ = true;
      if (!SaveBeforeClose(false, saveAllOnClose_)) return refuse();
    }
  }
  if (!keepFile && OpenFileCount > 0) CloseFileWindow();
  bool allowed = false;
  if (caller != CloseByCommand && !keepFile) allowed = OpenFileCount < 1;
  if (allowed) return ReleaseEditor();
  rec.OpenRequest = -1;
  if (CountOpenFileTabs() == 0) ShowNoFile();
  SetPanelText(4, "");
  return false;
}

void TFormShowFile2::ForEachUnsavedFile(const std::function<void(TPieceChain&, const std::string&, TPos)>& f) {
  if (released_) return;
  const auto take = [&f](auto& file) {
    if ((file.Modified || file.HasStyles) && !file.FileName.empty()) f(file.Pieces, file.FileName, file.StartOffset);
  };
  // The record holds the text shown in a text view (a comparison's views hold none of the
  // user's: its edits are the comparison's own work); the file a comparison or a preview parked
  // is held by the parked record, the other windows hidden meanwhile. The active window's own
  // state is stale while the record or the parked record holds its text.
  const int active = FindFileWindow("");
  if (ParkedFile) take(ParkedFile->State);
  if (StrucRec.ViewMode <= 2) take(StrucRec);
  for (size_t i = 0; i < FileWinList.size(); ++i) {
    const bool hidden = std::find(HiddenFileButtons.begin(), HiddenFileButtons.end(), static_cast<int>(i)) != HiddenFileButtons.end();
    if (static_cast<int>(i) != active && (FileWinList[i]->Visible || (ParkedFile && hidden))) take(FileWinList[i]->State);
  }
}

void TFormShowFile2::KeepUnsavedFiles() {
  ForEachUnsavedFile([](TPieceChain& text, const std::string& name, TPos offset) { KeepFileText(text, name, offset); });
}

void TFormShowFile2::CloseWithoutQuestion(int index) {
  TFileWin& w = *FileWinList[static_cast<size_t>(index)];
  if (FindFileWindow("") != index) ActivateFileWindow(w.Tag);
  StrucRec.Modified = StrucRec.HasStyles = false;
  hmClseClick();
}

void TFormShowFile2::hmClseClick() {
  OpenFileCount = CountOpenFileTabs();
  if (OpenFileCount == 0 && StrucRec.ViewMode <= 2) return;
  FormCloseQuery(CloseByCommand);
}

void TFormShowFile2::hmClsAllClick() {
  if (CloseAllFiles()) close();
}

bool TFormShowFile2::CloseAllFiles() {
  if (released_) return true;
  closeCancelled_ = false;
  // A comparison or a preview is left first; the files stay.
  if (StrucRec.ViewMode >= 3) return FormCloseQuery(CloseByAll);
  closingAll_ = true;
  saveAllOnClose_ = false;
  EscPressed = false;
  bool released = false;
  OpenFileCount = CountOpenFileTabs();
  while (OpenFileCount != 0 && !released) {
    LetEventsThroughAtWork();
    if (EscPressed) {
      EscPressed = false;
      // Yes closes the window: the closing goes on with the files left.
      if (Ui().Ask(Tr("Esc при закрытии файлов в Редакторе.") + kCrLf + Tr("Закрыть окно Peдактора?"), "",
                   BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
        break;
    }
    OpenFileCount = CountOpenFileTabs();
    released = FormCloseQuery(CloseByAll);
    // "Отмена" keeps this file and the files after it open.
    if (closeCancelled_) break;
  }
  // With no file open the last close question has released the editor; an editor that held no
  // file is released here.
  if (!released && OpenFileCount == 0 && !closeCancelled_) released = FormCloseQuery(CloseByAll);
  closingAll_ = false;
  saveAllOnClose_ = false;
  return released;
}

bool TFormShowFile2::ReleaseEditor() {
  TStrucRec& rec = StrucRec;
  ClearEditorView(false);
  SetPanelText(4, Tr("Идет процесс освобождения ресурсов Редактора ..."));
  Ui().BusyCursor(true);
  if (ConfigMode == "ED" && ProtocolCreated && AskSaveProtocol) {
    const UiAnswer a = Ui().Ask(Tr("Был создан протокол работы.") + kCrLf + Tr("Сохранить его перед выходом?"), "",
                                BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) {
      Ui().BusyCursor(false);
      closeCancelled_ = true;
      SetPanelText(4, "");
      if (CountOpenFileTabs() == 0) ShowNoFile();
      return false;
    }
    std::string target;
    std::string bytes;
    if (a == UiAnswer::Yes &&
        Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), target,
                            ".txt") &&
        !target.empty() && ReadWholeFile(ProgramFile(kWorkProtocolFile), bytes) && !WriteFileAtomic(target, bytes))
      ReportFileNotWritten(target, errno);
  }
  // A changed table of the table editor, and the formula editor's changed archive, are asked
  // about before anything goes: "Отмена" keeps them, and the editor with them.
  if ((SpecialSetWindowsMayClose && !SpecialSetWindowsMayClose()) ||
      (CloseTableEditorWindow && !CloseTableEditorWindow())) {
    Ui().BusyCursor(false);
    closeCancelled_ = true;
    SetPanelText(4, "");
    if (CountOpenFileTabs() == 0) ShowNoFile();
    return false;
  }
  SaveEditorSettings();
  if (CloseSpecialSetWindows) CloseSpecialSetWindows();
  for (const std::string& f : EditorWorkFiles(hmBlockEditor->menuAction()->isVisible())) RemoveOwnFile(f);
  if (ConfigMode != "ED") RestoreProtocol();
  if (SpellInProgress) EndSpellSession();
  SpellCheckActive = false;
  if (FormCalend) FormCalend->done(mrAbort);
  ClearEditorFileState(rec);
  ReleaseOpenFiles();
  fileButtons_.clear();
  for (QToolButton* b : PanelWnd->findChildren<QToolButton*>()) b->deleteLater();
  FreeEditRec();
  Ui().BusyCursor(false);
  OpenFileCount = 0;
  released_ = true;
  return true;
}

void TFormShowFile2::LoadEditorSettings() {
  TStrucRec& rec = StrucRec;
  ReadFileEditOptions(rec, 0);
  if (ConfigMode == "ED") ReadGeneralOptions();
  // The editor always starts in the text view.
  Action("aTEX")->setChecked(true);
  TIniFile ini(ProgramFile("Korvix.ini"));
  // Each key sets its own item; a later checked item wins.
  for (int i = 0; i < 3; ++i) {
    if (ini.ReadBool("ShowFile2", "Code" + std::to_string(i), i == 0)) hmCodeMenu->actions().at(i)->setChecked(true);
    if (ini.ReadBool("ShowFile2", "Font" + std::to_string(i), i == 1)) hmFontMenu->actions().at(i)->setChecked(true);
  }
  // The grid in force follows the font's check, also while no file is shown.
  renderer_.SetGrid(CellSizeOfFontItem(FontItem()));
  if (!rec.PrintFontChosen) {
    PrintFontName = ini.ReadString("ShowFile2", "PrintFontName", "Courier New");
    PrintFontSize = ini.ReadInteger("ShowFile2", "PrintFontSize", 11);
  }
  LoadRecentFiles();
  hmClrTeg->setChecked(ini.ReadBool("ShowFile2", "StyleTag", true));
  const bool russian = ini.ReadBool("ShowFile2", "LangOrfRu", true);
  SpellLanguageId = russian ? 1049 : 1033;
  RefreshRecentFilesMenu();
}

void TFormShowFile2::SaveEditorSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (int i = 0; i < 3; ++i) {
    ini.WriteBool("ShowFile2", "Code" + std::to_string(i), hmCodeMenu->actions().at(i)->isChecked());
    ini.WriteBool("ShowFile2", "Font" + std::to_string(i), hmFontMenu->actions().at(i)->isChecked());
  }
  RecentFileList.resize(RecentFileSlots);
  for (int i = 0; i < RecentFileSlots; ++i)
    ini.WriteString("ShowFile2", "Opf" + std::to_string(i + 1), RecentFileList[static_cast<size_t>(i)]);
  if (StrucRec.PrintFontChosen) {
    ini.WriteString("ShowFile2", "PrintFontName", PrintFontName);
    ini.WriteString("ShowFile2", "PrintFontSize", std::to_string(PrintFontSize));
  }
  ini.WriteBool("ShowFile2", "StyleTag", hmClrTeg->isChecked());
  ini.WriteBool("ShowFile2", "LangOrfRu", SpellLanguageId != 1033);
  ini.WriteBool("ShowFile2", "LangOrfEn", SpellLanguageId == 1033);
  // Structure options taken from the file last only while the editor is open.
  ini.WriteBool("FileEditOptions", "RefPar", false);
  std::string tabs;
  for (size_t i = 0; i < tabStops_.size(); ++i) tabs += (i ? "\r\n" : "") + tabStops_[i];
  ini.WriteString("FileEdit", "TabulList", EncodeLineBreaks(tabs, 0));
  WriteNoHyphenation(ini);
  // One write of the file, and one report when it fails.
  if (!ini.UpdateFile()) ReportFileNotWritten(ini.FileName(), errno);
}

// ---- New, recent, reload, delete, properties ----

void TFormShowFile2::aNewExecute() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode == 6 || rec.ViewMode == 7) {
    Warn("Вернитесь в окно редактора");
    return;
  }
  Timer2->stop();
  std::string cwd;
  std::error_code ec;
  if (!FromFsPath(fs::current_path(ec), cwd)) cwd.clear();
  std::string chosen = AddBackslash(cwd) + "_newfl.txt";
  if (!Ui().ChooseSaveFile(Tr("Задайте полное имя нового файла"), Tr(kAllFiles), chosen, {}, ReplaceAsk::ByCaller) ||
      chosen.empty())
    return;
  chosen = CanonicalFilePath(chosen);
  const std::string name = ShortenPath(chosen, 50);
  if (FileExists(chosen)) {
    if (Ui().Ask(Tr("Файл ") + name + kCrLf + Tr("уже существует и будет удален.") + kCrLf + Tr("Продолжить?"), "",
                 BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    const int open = FindFileWindow(chosen);
    if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) CloseWithoutQuestion(open);
  }
  // The new file replaces an old one in one step: it is written beside it and renamed.
  if (!WriteFileAtomic(chosen, "\r\n")) {
    ReportFileNotWritten(chosen, errno);
    return;
  }
  rec.FileName = chosen;
  rec.OpenRequest = 210;
  aOpenExecute();
  rec.OpenRequest = -1;
}

void TFormShowFile2::OpfClick(int item) {
  if (item < 0 || item >= static_cast<int>(Opf.size())) return;
  const std::string path = FromQt(Opf[static_cast<size_t>(item)]->data().toString());
  if (path.empty()) return;
  StrucRec.FileName = path;
  StrucRec.OpenRequest = 210;
  aOpenExecute();
  StrucRec.OpenRequest = -1;
}

void TFormShowFile2::hmClearClick() {
  RecentFileList.assign(RecentFileSlots, std::string());
  if (!SaveRecentFiles()) ReportFileNotWritten(ProgramFile("Korvix.ini"), errno);
  for (QAction* a : Opf) {
    a->setText(QString());
    a->setVisible(false);
  }
  File_12->setVisible(false);
  hmClear->setVisible(false);
}

void TFormShowFile2::hmReldClick() {
  if (StrucRec.FileName.empty()) {
    Warn("Нет файла показа");
    return;
  }
  ReopenActiveFile();
}

void TFormShowFile2::hmDelClick() {
  std::vector<std::string> files{StrucRec.FileName.empty() ? std::string() : FolderOf(StrucRec.FileName)};
  if (!Ui().ChooseOpenFiles(Tr("Выбор списка файлов"), Tr(kAllFiles), files) || files.empty()) {
    Warn("Нет файла для удаления");
    return;
  }
  std::vector<std::string> doomed;
  if (files.size() == 1) {
    if (Ui().Ask(Tr("Удалить Файл") + kCrLf + files[0] + " ?", "", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    doomed = files;
  } else {
    bool asking = true;
    for (const std::string& f : files) {
      if (!asking) {
        doomed.push_back(f);
        continue;
      }
      const UiAnswer a = Ui().Ask(Tr("Удалить Файл из списка") + kCrLf + f + " ?", "",
                                  BtnYes | BtnNo | BtnCancel | BtnAll, UiAnswer::No);
      if (a == UiAnswer::Cancel) break;
      if (a == UiAnswer::Yes) doomed.push_back(f);
      if (a == UiAnswer::All) {
        doomed.push_back(f);
        asking = false;
      }
    }
  }
  for (const std::string& given : doomed) {
    const std::string f = CanonicalFilePath(given);
    const int open = FindFileWindow(f);
    if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) {
      const int current = FindFileWindow("");
      const int currentTag = current >= 0 ? FileWinList[static_cast<size_t>(current)]->Tag : 0;
      CloseWithoutQuestion(open);
      if (current >= 0 && current != open && FileWinList[static_cast<size_t>(current)]->Visible)
        ActivateFileWindow(currentTag);
    }
    if (!RemoveUsersFile(ToFsPath(f))) {
      ShowMsg(Tr("Не удалось удалить файл") + kCrLf + f, 2);
      continue;
    }
    SetPanelText(4, Tr("Файл ") + ShortenPath(f, 30) + Tr(" удален"));
  }
}

void TFormShowFile2::hmFileOptnClick() {
  if (StrucRec.FileName.empty()) {
    Warn("Нет файла показа");
    return;
  }
  FilePropertiesText(StrucRec.FileName);
}

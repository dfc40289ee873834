// The editor window's open files: the open requests, the window bar of file buttons, switching
// and closing files, the recent files, saving, saving as, renaming, the close question and the
// release of the editor. The state of the files lives in editor/OpenFiles.h; this file turns it
// into buttons, menu items, questions and status texts.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <optional>
#include <filesystem>
#include <system_error>

#include "context/BlockServices.h"
#include "context/ContextTableFile.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormShowFile1.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WindowSlots.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormShowTask.h"

namespace fs = std::filesystem;

std::function<void(TFormShowFile2*)> CompareViewEscape;
std::function<void(TFormShowFile2*)> PreviewViewEscape;
std::function<void(TFormShowFile2*)> CompareRerun;
std::function<bool()> CompareDialogExists;
std::function<void()> SearchDialogAfterOpen;
bool ProtocolCreated = false;
std::string PrintFontName = "Courier New";
int PrintFontSize = 11;
bool ReloadAfterReplace = false;

namespace {

const char kCrLf[] = "\r\n";
const char kAllFiles[] = "Все файлы (*.*)|*.*";
const char kNoCaption[] = "Korvix - редактор файлов";

std::string Tr(const std::string& text) { return TranslateStr(text); }
void Warn(const std::string& text) { ShowMsg(Tr(text), 1); }
void Inform(const std::string& text) { Ui().Message(MsgKind::Info, text, ""); }

// A file name in status texts and questions: shortened, its Latin letters lower-cased.
std::string ShortName(const std::string& path, int length) { return LowerAscii(ShortenPath(path, length)); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The page block's context table travels through "_tmp.txt" of the program folder.
bool IsContextExchangeFile(const std::string& path) {
  return !path.empty() && path == CanonicalFilePath(ProgramFile("_tmp.txt"));
}

}  // namespace

// ---- The File menu ----

void TFormShowFile2::CreateFileMenu() {
  hmFileMenu = new QMenu(ToQt("&Файл"), this);
  hmFileMenu->setObjectName(QStringLiteral("hmFileMenu"));
  menuBar()->insertMenu(menuBar()->actions().value(0), hmFileMenu);
  const auto item = [this](const char* name, const char* text, auto handler) {
    QAction* a = hmFileMenu->addAction(ToQt(text));
    a->setObjectName(QLatin1String(name));
    actions_[name] = a;
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  hmFileMenu->addAction(Action("aOpen"));
  connect(Action("aOpen"), &QAction::triggered, this, [this] {
    StrucRec.OpenRequest = -1;
    aOpenExecute();
  });
  // The toolbar's "Новый" is the menu's "Создать ...".
  Action("aNew")->setText(ToQt("Создать ..."));
  hmFileMenu->addAction(Action("aNew"));
  connect(Action("aNew"), &QAction::triggered, this, &TFormShowFile2::aNewExecute);
  hmFileMenu->addAction(Action("aSave"));
  connect(Action("aSave"), &QAction::triggered, this, &TFormShowFile2::aSaveExecute);
  const std::pair<const char*, const char*> saveAs[] = {{"hmSaveAs", "Сохранить как ..."},
                                                        {"hmSaveAsWin", "Сохранить как Win ..."},
                                                        {"hmSaveAsKoi", "Сохранить как Koi8 ..."},
                                                        {"hmSaveAsDos", "Сохранить как Dos ..."}};
  for (const auto& [name, text] : saveAs) {
    const std::string variant = name;
    item(name, text, [this, variant] { hmSaveAsClick(variant); });
  }
  item("hmReName", "Переименовать ...", &TFormShowFile2::hmReNameClick);
  hmFileMenu->addSeparator();
  item("hmReld", "Перезагрузить", &TFormShowFile2::hmReldClick);
  item("hmClse", "Закрыть", &TFormShowFile2::hmClseClick);
  item("hmClsAll", "Закрыть всё", &TFormShowFile2::hmClsAllClick);
  item("hmDel", "Удалить ...", &TFormShowFile2::hmDelClick);
  item("hmFileOptn", "Свойства файла", &TFormShowFile2::hmFileOptnClick);
  hmFileMenu->addSeparator();
  for (int i = 0; i < RecentFileSlots; ++i) {
    QAction* a = hmFileMenu->addAction(ToQt(std::to_string(i + 1) + "."));
    a->setObjectName(QStringLiteral("Opf%1").arg(i + 1));
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, i] { OpfClick(i); });
    Opf.push_back(a);
  }
  File_12 = hmFileMenu->addSeparator();
  File_12->setObjectName(QStringLiteral("File_12"));
  File_12->setVisible(false);
  hmClear = item("hmClear", "Очистить список файлов", &TFormShowFile2::hmClearClick);
  hmClear->setVisible(false);
}

// ---- The window bar ----

QToolButton* TFormShowFile2::FileButton(int index) const {
  return index >= 0 && index < static_cast<int>(fileButtons_.size()) ? fileButtons_[static_cast<size_t>(index)] : nullptr;
}

void TFormShowFile2::LayoutFileButtons() {
  // Buttons of windows made since the last layout.
  while (fileButtons_.size() < FileWinList.size()) {
    const TFileWin& w = *FileWinList[fileButtons_.size()];
    auto* b = new QToolButton(PanelWnd);
    b->setObjectName(ToQt(w.ButtonName()));
    b->setCheckable(true);
    b->setFixedSize(FileButtonWidth, FileButtonHeight);
    b->setFocusPolicy(Qt::NoFocus);
    const int tag = w.Tag;
    connect(b, &QToolButton::clicked, this, [this, tag] { ActivateFileWindow(tag); });
    fileButtons_.push_back(b);
  }
  int k = 0;
  for (size_t i = 0; i < FileWinList.size(); ++i) {
    const TFileWin& w = *FileWinList[i];
    QToolButton* b = fileButtons_[i];
    std::string caption, hint;
    FileButtonCaption(w.State.FileName, caption, hint);
    b->setText(ToQt(caption));
    b->setToolTip(hint.empty() ? QString() : ToQt(hint.substr(0, hint.size() - 1)));
    const QSignalBlocker quiet(b);
    b->setChecked(w.Visible && w.Down);
    b->setVisible(w.Visible);
    if (w.Visible) b->move(FileButtonLeft(k++), 1);
  }
  PanelWnd->setFixedWidth(FileButtonPanelWidth(PageScroller->width(), k));
}

void TFormShowFile2::SetActiveWindow(int index) {
  for (size_t i = 0; i < FileWinList.size(); ++i) FileWinList[i]->Down = static_cast<int>(i) == index;
  if (index >= 0) FileWinList[static_cast<size_t>(index)]->Visible = true;
  LayoutFileButtons();
}

void TFormShowFile2::SaveActiveState(Tldfile& state) {
  ResolveTopStart();
  TFileViewChecks& c = state.Checks;
  c.BackEnabled = Action("aRet1")->isEnabled();
  c.ForwardEnabled = Action("aRet2")->isEnabled();
  c.SuggestionsVisible = lsbSugg->isVisible();
  c.View = Action("aWTX")->isChecked() ? 1 : Action("aHEX")->isChecked() ? 2 : 0;
  c.Code = Action("aKOI8r")->isChecked() ? 1 : Action("aDOS")->isChecked() ? 2 : 0;
  c.Marks.clear();
  for (int i = 0; i < lsbMarkPoint->count(); ++i)
    c.Marks += (i ? "\r\n" : "") + FromQt(lsbMarkPoint->item(i)->text());
  SaveFileState(StrucRec, state);
}

void TFormShowFile2::RestoreActiveState(Tldfile& state, bool filesOpen) {
  RestoreFileState(StrucRec, state, filesOpen);
  topStart_ = NoPos;
  const TFileViewChecks& c = state.Checks;
  Action(c.View == 1 ? "aWTX" : c.View == 2 ? "aHEX" : "aTEX")->setChecked(true);
  Action(c.Code == 1 ? "aKOI8r" : c.Code == 2 ? "aDOS" : "aWIN1251")->setChecked(true);
  if (!filesOpen) return;
  Action("aRet1")->setEnabled(c.BackEnabled);
  Action("aRet2")->setEnabled(c.ForwardEnabled);
  lsbSugg->setVisible(c.SuggestionsVisible);
  lsbMarkPoint->clear();
  if (!c.Marks.empty())
    for (const std::string& line : SplitLinesAt(c.Marks, "\r\n")) lsbMarkPoint->addItem(ToQt(line));
  lsbMarkPoint->setFixedHeight(std::max(18, 18 * lsbMarkPoint->count()));
  lsbMarkPoint->setVisible(lsbMarkPoint->count() > 0);
  if (!StrucRec.Pieces.Indexed()) indexTimer_->start();
}

void TFormShowFile2::ShowRestoredFile() {
  SetupViewFont();
  RefreshEditorCaption();
  PaintSelection(true);
}

void TFormShowFile2::ShowNoFile() {
  TStrucRec& rec = StrucRec;
  ClearEditorView(false);
  ClearEditorFileState(rec);
  rec.FileName.clear();
  rec.Modified = false;
  rec.CaretX = rec.CaretY = -1;
  rec.ViewShiftX = 1;
  rec.PrintFontChosen = rec.PagesReady = false;
  for (int i = 0; i < 5; ++i) SetPanelText(i, "");
  for (QScrollBar* bar : {sbVer, sbHor}) {
    const QSignalBlocker quiet(bar);
    bar->setValue(1);
  }
  lsbMarkPoint->clear();
  lsbMarkPoint->hide();
  pbInfo->unsetCursor();
  setWindowTitle(ToQt(Tr(kNoCaption)));
}

void TFormShowFile2::ActivateFileWindow(int tag) {
  int index = -1;
  for (size_t i = 0; i < FileWinList.size(); ++i)
    if (FileWinList[i]->Tag == tag) index = static_cast<int>(i);
  if (index < 0) return;
  TFileWin& w = *FileWinList[static_cast<size_t>(index)];
  if (w.Visible && w.Down) {
    // The click lifted the active button: it goes down again.
    LayoutFileButtons();
    return;
  }
  // The live state belongs to the window whose button is down (the record's name may already
  // name the file an open request is about to show).
  const int active = FindFileWindow("");
  if (active >= 0) SaveActiveState(FileWinList[static_cast<size_t>(active)]->State);
  SetActiveWindow(index);
  RestoreActiveState(w.State, true);
  ShowRestoredFile();
}

void TFormShowFile2::CloseFileWindow() {
  const int a = FindFileWindow(StrucRec.FileName);
  if (a < 0) {
    setFocus();
    return;
  }
  FileWinList[static_cast<size_t>(a)]->Visible = false;
  FileWinList[static_cast<size_t>(a)]->Down = false;
  LayoutFileButtons();
  OpenFileCount = CountOpenFileTabs();
  if (OpenFileCount == 0) {
    ClearEditorFileState(StrucRec);
    setWindowTitle(ToQt(Tr(kNoCaption)));
  } else {
    int last = -1;
    for (size_t i = 0; i < FileWinList.size(); ++i)
      if (FileWinList[i]->Visible) last = static_cast<int>(i);
    SetActiveWindow(last);
    RestoreActiveState(FileWinList[static_cast<size_t>(last)]->State, true);
    SetPanelText(4, "");
    ShowRestoredFile();
  }
  setFocus();
}

void TFormShowFile2::RenameFileWindowButton() {
  TStrucRec& rec = StrucRec;
  const int a = FindFileWindow(rec.FileName);
  const int active = FindFileWindow("");
  if (a < 0) {
    if (active >= 0) FileWinList[static_cast<size_t>(active)]->State.FileName = rec.FileName;
  } else if (a != active) {
    // Another window bore the new name: it stands for the text just saved from now on.
    if (active >= 0) FileWinList[static_cast<size_t>(active)]->Visible = false;
    SetActiveWindow(a);
  }
  LayoutFileButtons();
  OpenFileCount = CountOpenFileTabs();
  setWindowTitle(ToQt(EditorCaption(rec.FileName, rec.StartOffset)));
}

void TFormShowFile2::RefreshRecentFilesMenu() {
  for (QAction* a : Opf) {
    a->setText(QString());
    a->setVisible(false);
  }
  const std::vector<std::string> files = PruneRecentFiles();
  for (size_t i = 0; i < files.size() && i < Opf.size(); ++i) {
    Opf[i]->setText(ToQt(std::to_string(i + 1) + ". " + files[i]));
    Opf[i]->setData(ToQt(files[i]));
    Opf[i]->setVisible(true);
    Opf[i]->setEnabled(true);
  }
  File_12->setVisible(!files.empty());
  hmClear->setVisible(!files.empty());
}

void TFormShowFile2::ReopenActiveFile() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode <= 2) {
    rec.OpenRequest = 201;
    aOpenExecute();
    rec.OpenRequest = -1;
  } else if (CompareRerun) {
    CompareRerun(this);
  }
}

void TFormShowFile2::ResetEditorWindow(bool keepFile, bool freeRunRecord) {
  TStrucRec& rec = StrucRec;
  if (!keepFile) {
    ProtocolCreated = false;
    rec.Modified = rec.HasStyles = rec.SpecViewOpened = false;
    rec.FileName.clear();
    rec.CaretX = rec.CaretY = -1;
  }
  setWindowTitle(ToQt(Tr(kNoCaption)));
  for (QScrollBar* bar : {sbVer, sbHor}) {
    const QSignalBlocker quiet(bar);
    bar->setRange(0, 0);
    bar->setPageStep(1);
  }
  for (int i = 0; i < 5; ++i) SetPanelText(i, "");
  if (freeRunRecord) FreeEditRec();
}

void TFormShowFile2::ParkActiveFile() {
  const std::string name = StrucRec.FileName;
  if (!ParkedFile) {
    ParkCurrentFile(StrucRec);
    // The window's own view of the file (its checks and marks) goes with it.
    TFileViewChecks& c = ParkedFile->State.Checks;
    c.View = Action("aWTX")->isChecked() ? 1 : Action("aHEX")->isChecked() ? 2 : 0;
    c.Code = Action("aKOI8r")->isChecked() ? 1 : Action("aDOS")->isChecked() ? 2 : 0;
    c.SuggestionsVisible = lsbSugg->isVisible();
  }
  StrucRec.FileName = name;
  LayoutFileButtons();
}

void TFormShowFile2::UnparkActiveFile() {
  FreeComparisonData(StrucRec);
  std::optional<TFileViewChecks> checks;
  if (ParkedFile) checks = ParkedFile->State.Checks;
  UnparkCurrentFile(StrucRec);
  LayoutFileButtons();
  OpenFileCount = CountOpenFileTabs();
  if (OpenFileCount == 0) {
    ShowNoFile();
    return;
  }
  if (checks) {
    Action(checks->View == 1 ? "aWTX" : checks->View == 2 ? "aHEX" : "aTEX")->setChecked(true);
    Action(checks->Code == 1 ? "aKOI8r" : checks->Code == 2 ? "aDOS" : "aWIN1251")->setChecked(true);
  }
  Action("aRet1")->setEnabled(false);
  Action("aRet2")->setEnabled(false);
  topStart_ = NoPos;
  if (!StrucRec.Pieces.Indexed()) indexTimer_->start();
  ShowRestoredFile();
}

// ---- Opening ----

bool TFormShowFile2::aOpenExecute() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode == 6 || rec.ViewMode == 7) {
    Warn("Вернитесь в окно редактора");
    setFocus();
    return false;
  }
  const int code = rec.OpenRequest;
  std::deque<std::string> further;
  if (code == 201) {
    ClearEditorView(false);
    if (rec.FileName.empty()) {
      Warn("Не задан исходный файл");
      return false;
    }
  } else {
    Timer2->stop();
    const bool named = code == 5 || code == 801 || code == 802 || code == 210 || code == 120;
    if (!named) {
      std::vector<std::string> files{rec.FileName.empty() ? std::string() : FolderOf(rec.FileName)};
      if (!Ui().ChooseOpenFiles(Tr("Выбор списка файлов"), Tr(kAllFiles), files) || files.empty()) {
        setFocus();
        return false;
      }
      rec.FileName = files.front();
      further.assign(files.begin() + 1, files.end());
    }
    rec.FileName = CanonicalFilePath(rec.FileName);
    if (code != 5 && code != 801 && code != 802 && !rec.FileName.empty()) AddRecentFile(rec.FileName);
    if (rec.FileName.empty()) {
      Warn("Не задан исходный файл");
      setFocus();
      return false;
    }
  }
  bool ok = OpenOneFile(code);
  while (ok && !further.empty()) {
    rec.FileName = CanonicalFilePath(further.front());
    further.pop_front();
    AddRecentFile(rec.FileName);
    ok = OpenOneFile(code);
  }
  RefreshRecentFilesMenu();
  Action("aRet1")->setEnabled(false);
  Action("aRet2")->setEnabled(false);
  if (SearchDialogAfterOpen) SearchDialogAfterOpen();
  raise();
  activateWindow();
  return ok;
}

bool TFormShowFile2::OpenOneFile(int code) {
  TStrucRec& rec = StrucRec;
  const bool bar = rec.ViewMode <= 2 && code != 5 && !ReloadAfterReplace;
  int previous = -1, target = -1;
  bool previousSaved = false, targetWasHidden = false;
  if (bar) {
    previous = FindFileWindow("");
    target = FindFileWindow(rec.FileName);
    if (target >= 0) {
      TFileWin& w = *FileWinList[static_cast<size_t>(target)];
      if (w.Visible && w.Down && code != 201) return true;  // it is the active file already
      if (w.Visible && code != 201 && w.State.Modified) {
        // An open window keeps its edits: it is shown as it stands instead of read anew.
        ActivateFileWindow(w.Tag);
        SetPanelText(4, Tr("Файл ") + ShortName(rec.FileName, 30) + Tr(" открыт"));
        return true;
      }
      targetWasHidden = !w.Visible;
      if (code != 201 && targetWasHidden) ++OpenFileCount;
      if ((FileWinList.size() > 1 || code == 201) && previous >= 0) {
        const std::string name = rec.FileName;
        SaveActiveState(FileWinList[static_cast<size_t>(previous)]->State);
        rec.FileName = name;
        previousSaved = true;
      }
      SetActiveWindow(target);
    } else if (previous >= 0) {
      const std::string name = rec.FileName;
      SaveActiveState(FileWinList[static_cast<size_t>(previous)]->State);
      rec.FileName = name;
      previousSaved = true;
      FileWinList[static_cast<size_t>(previous)]->Down = false;
      LayoutFileButtons();
    }
  }

  // A reload outside the window bar (the search and replacement's rewritten copy) keeps the text
  // it replaces until the new one is in.
  Tldfile held;
  const bool holding = !bar && code == 201 && rec.Pieces.Size() > 0;
  if (holding) {
    held.FileName = rec.FileName;
    SaveActiveState(held);
  }

  // Prepare the record.
  ClearEditorFileState(rec);
  rec.LoadAbort = false;
  for (int i = 0; i < 4; ++i) SetPanelText(i, "");
  SetPanelText(4, ReloadAfterReplace ? Tr("Идет процесс перезагрузки файла ...")
                                     : Tr("Идет загрузка файла ") + LowerAscii(ShortenPath(rec.FileName, 30) + " ..."));
  pbInfo->setCursor(Qt::WaitCursor);
  for (QScrollBar* b : {sbVer, sbHor}) {
    const QSignalBlocker quiet(b);
    b->setValue(1);
  }
  ResetEditState(rec);
  rec.Modified = false;
  rec.HasStyles = false;
  rec.SearchMode = -1;
  rec.ViewMode = Action("aWTX")->isChecked() ? 1 : Action("aHEX")->isChecked() ? 2 : 0;
  topStart_ = NoPos;
  ReadFileEditOptions(rec, 0);
  lsbMarkPoint->clear();
  lsbMarkPoint->hide();

  TPos size = 0;
  if (LoadFileIntoPieces(rec, rec.FileName, size, false)) {
    ShowMsg(ReloadAfterReplace ? Tr("Файл ") + rec.FileName + kCrLf + Tr("не удалось отредактировать")
                               : Tr("Не удалось создать структуру") + kCrLf + Tr("для файла ") + rec.FileName,
            1);
    SetPanelText(4, "");
    pbInfo->setCursor(Qt::IBeamCursor);
    if (bar && target >= 0 && targetWasHidden) {
      // The window the file was to show in goes back to closed.
      FileWinList[static_cast<size_t>(target)]->Visible = false;
      FileWinList[static_cast<size_t>(target)]->Down = false;
      OpenFileCount = CountOpenFileTabs();
    }
    if (holding) {
      RestoreActiveState(held, true);
      ShowRestoredFile();
    } else if (previousSaved) {
      SetActiveWindow(previous);
      RestoreActiveState(FileWinList[static_cast<size_t>(previous)]->State, true);
      ShowRestoredFile();
    } else if (bar && (target < 0 || targetWasHidden)) {
      LayoutFileButtons();
      ShowNoFile();
    } else if (bar && target >= 0) {
      // The active window's own reload failed: its text is gone from the record.
      CloseFileWindow();
    }
    return false;
  }
  SetPanelText(4, "");
  pbInfo->setCursor(Qt::IBeamCursor);
  ResetViewToFileStart(rec);
  rec.ViewShiftX = 0;
  // The caret on the first line (behind the offset column in HEX) marks a loaded file for the
  // font set-up, which then sizes the scroll bars.
  rec.CaretY = 0;
  rec.CaretX = 0;
  SetupViewFont();
  if (rec.ViewMode == 2) rec.CaretX = 7 * rec.CharWidth;
  rec.HistoryIndex = -1;
  rec.CleanIndex = -1;
  RefreshEditorCaption();
  if (!rec.Pieces.Indexed()) indexTimer_->start();

  if (bar && target < 0) {
    ++OpenFileCount;
    AddFileWindow(rec.FileName);
    SetActiveWindow(static_cast<int>(FileWinList.size()) - 1);
  }
  if (bar) AddFileToEditRec(rec);
  if (code == 5) {
    SetPanelText(4, size > 0 ? Tr("Скопируйте фрагмент в буфер, возврат - Esc")
                             : Tr("Файл ") + ShortName(rec.FileName, 30) + Tr(" пустой (0бт)"));
  } else if (!ReloadAfterReplace) {
    SetPanelText(4, Tr("Файл ") + ShortName(rec.FileName, 30) + Tr(" открыт") + " (" + std::to_string(size) + Tr("бт") + ")");
  }
  if (code != 5 && code != 801) EnableEditCommands();
  else DisableEditCommands();
  rec.JustifyWidth = rec.JustifyIndent = 0;
  ResetSelection(rec);
  PaintSelection(false);
  return true;
}

// ---- Viewer mode ----

namespace {
const char* const kEditCommands[] = {"aSave", "aCut", "aPaste", "aDel", "aFind", "aJust", "aTabs", "aOrf",
                                     "hmSaveAs", "hmSaveAsWin", "hmSaveAsKoi", "hmSaveAsDos", "hmReName"};
}

void TFormShowFile2::DisableEditCommands() {
  for (const char* name : kEditCommands)
    if (QAction* a = Action(name)) a->setEnabled(false);
}

void TFormShowFile2::EnableEditCommands() {
  for (const char* name : kEditCommands)
    if (QAction* a = Action(name)) a->setEnabled(true);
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
  if (rec.FileName.find(".tmp") != std::string::npos) {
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
  if (SaveEditorFile(rec, rec.FileName, rec.FileName, -1)) {
    Inform(Tr("Не удалось сохранить файл") + kCrLf + rec.FileName);
    return;
  }
  AskSaveFile = true;
  rec.Modified = rec.HasStyles = rec.SpecViewOpened = false;
  SetPanelText(2, "");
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
  SetPanelText(4, Tr("Файл ") + ShortName(rec.FileName, 30) + Tr(" сохранен"));
  SetPanelText(2, "");
}

void TFormShowFile2::hmSaveAsClick(const std::string& variant) {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    Warn("Нет файла записи");
    setFocus();
    return;
  }
  std::string chosen = rec.FileName;
  if (!Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr(kAllFiles), chosen) || chosen.empty()) return;
  chosen = CanonicalFilePath(chosen);
  if (chosen == rec.FileName) return;
  if (FileExists(chosen) && Ui().Ask(Tr("Файл ") + ShortName(chosen, 50) + kCrLf + Tr("уже существует.") + " " +
                                         Tr("Заменить его?"),
                                     "", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return;
  const int code = variant == "hmSaveAsWin" ? 0 : variant == "hmSaveAsKoi" ? 1 : variant == "hmSaveAsDos" ? 2 : -1;
  if (SaveEditorFile(rec, rec.FileName, chosen, code)) return;
  SetPanelText(4, Tr("Файл ") + ShortName(chosen, 30) + Tr(" сохранен"));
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
  const std::string typed = QueryInput(Tr("Задайте краткое имя для переименованного файла"), shortName, "", true, 0,
                                       true, false, true, true);
  if (typed == "<break>" || typed == shortName || typed.empty()) return;
  const std::string newPath = FolderOf(oldPath) + typed;
  const auto refused = [&] { ShowMsg(Tr("Не удалось переименовать файл") + kCrLf + oldPath, 2); };
  // A short name names a file of the same folder.
  if (typed.find('/') != std::string::npos || typed == "." || typed == "..") {
    refused();
    return;
  }
  if (FileExists(newPath) || DirExists(newPath)) {
    if (DirExists(newPath)) {
      refused();
      return;
    }
    if (Ui().Ask(Tr("Файл ") + LowerCaseRu(newPath) + kCrLf + Tr("уже существует.") + " " + Tr("Заменить его?"), "",
                 BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    const int other = FindFileWindow(CanonicalFilePath(newPath));
    if (other >= 0 && FileWinList[static_cast<size_t>(other)]->Visible) {
      // The window of the replaced file goes without a save question.
      const int mine = FindFileWindow(oldPath);
      CloseWithoutQuestion(other);
      if (mine >= 0 && FindFileWindow("") != mine) ActivateFileWindow(FileWinList[static_cast<size_t>(mine)]->Tag);
    }
  }
  // The edits go to disk under the old name first, so that one rename moves the whole text.
  if (rec.Modified && SaveEditorFile(rec, oldPath, oldPath, -1)) {
    refused();
    return;
  }
  std::error_code ec;
  fs::rename(ToFsPath(oldPath), ToFsPath(newPath), ec);
  if (ec) {
    refused();
    return;
  }
  rec.Modified = false;
  rec.FileName = CanonicalFilePath(newPath);
  SetPanelText(4, Tr("Файл переименован в ") + ShortName(typed, 30));
  const int window = FindFileWindow(oldPath);
  // A closed window of the replaced file is forgotten: the name is this window's now.
  for (size_t i = 0; i < FileWinList.size(); ++i)
    if (static_cast<int>(i) != window && !FileWinList[i]->Visible && FileWinList[i]->State.FileName == rec.FileName)
      FileWinList[i]->State.FileName.clear();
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
  const std::string name = ShortName(rec.FileName, 30);
  for (;;) {
    AskSaveFile = false;
    if (!styled) SetPanelText(4, Tr("Идет процесс записи файла ..."));
    aSaveExecute();
    if (!styled) SetPanelText(4, "");
    if (AskSaveFile) {
      rec.Modified = false;
      return true;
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
    const std::string typed = QueryInput(Tr("Задайте краткое имя выходного файла записи"), NameOf(rec.FileName), "",
                                         true, 0, true, false, true, true);
    if (typed == "<break>" || typed.empty()) {
      saveAll = false;
      return false;
    }
    // The text is saved under the typed name in the file's folder; its window follows it.
    const int window = FindFileWindow(rec.FileName);
    rec.FileName = CanonicalFilePath(FolderOf(rec.FileName) + typed);
    if (window >= 0) FileWinList[static_cast<size_t>(window)]->State.FileName = rec.FileName;
  }
}

bool TFormShowFile2::FormCloseQuery(CloseCaller caller) {
  TStrucRec& rec = StrucRec;
  closeCancelled_ = false;
  if (released_) return true;
  PanelTab->hide();
  if (rec.ViewMode == 6 || rec.ViewMode == 7) {
    if (PreviewViewEscape) PreviewViewEscape(this);
    pbInfo->setCursor(Qt::IBeamCursor);
    closeCancelled_ = true;
    return false;
  }
  bool keepFile = false;
  if (rec.ViewMode >= 3 && rec.ViewMode <= 5) {
    rec.OpenRequest = 5;
    if (CompareViewEscape) CompareViewEscape(this);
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
  const std::string name = ShortName(rec.FileName, 30);
  if (rec.HasStyles && !rec.FileName.empty()) {
    const UiAnswer a = Ui().Ask(Tr("Файл ") + name + kCrLf + Tr("был оформлен стилями.") + " " +
                                    Tr("Записать изменения в файл?"),
                                "", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) return refuse();
    if (a == UiAnswer::No) rec.Modified = rec.HasStyles = false;
    else if (!SaveBeforeClose(true, saveAllOnClose_)) return refuse();
  }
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
    QCoreApplication::processEvents();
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
        Ui().ChooseSaveFile(Tr("Выбор файла для записи"), Tr("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), target) &&
        !target.empty() && ReadWholeFile(ProgramFile("_protoc.txt"), bytes) && !WriteFileAtomic(target, bytes))
      ShowMsg(Tr("Файл ") + target + kCrLf + Tr("занят другим Приложением"), 2);
  }
  SaveEditorSettings();
  std::error_code ec;
  for (const std::string& f : EditorWorkFiles(hmBlockEditor->menuAction()->isVisible())) fs::remove(ToFsPath(f), ec);
  if (ConfigMode != "ED") RestoreProtocol();
  if (CloseTableEditorWindow) CloseTableEditorWindow();
  if (SpellInProgress) {
    lsbSugg->hide();
    SpellInProgress = false;
  }
  ClearEditorFileState(rec);
  ReleaseOpenFiles();
  fileButtons_.clear();
  for (QToolButton* b : PanelWnd->findChildren<QToolButton*>()) b->deleteLater();
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    std::string tabs;
    for (size_t i = 0; i < tabStops_.size(); ++i) tabs += (i ? "\r\n" : "") + tabStops_[i];
    ini.WriteString("FileEdit", "TabulList", EncodeLineBreaks(tabs, 0));
    if (!ini.UpdateFile()) ShowMsg(Tr("Файл ") + ProgramFile("Korvix.ini") + kCrLf + Tr("занят другим Приложением"), 2);
  }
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
  if (!ini.UpdateFile()) ShowMsg(Tr("Файл ") + ProgramFile("Korvix.ini") + kCrLf + Tr("занят другим Приложением"), 2);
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
  if (!Ui().ChooseSaveFile(Tr("Задайте полное имя нового файла"), Tr(kAllFiles), chosen) || chosen.empty()) return;
  chosen = CanonicalFilePath(chosen);
  const std::string name = ShortName(chosen, 50);
  if (FileExists(chosen)) {
    if (Ui().Ask(Tr("Файл ") + name + kCrLf + Tr("уже существует и будет удален.") + kCrLf + Tr("Продолжить?"), "",
                 BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    const int open = FindFileWindow(chosen);
    if (open >= 0 && FileWinList[static_cast<size_t>(open)]->Visible) CloseWithoutQuestion(open);
  }
  // The new file replaces an old one in one step: it is written beside it and renamed.
  if (!WriteFileAtomic(chosen, "\r\n")) {
    ShowMsg(Tr("Файл ") + chosen + kCrLf + Tr("занят другим Приложением"), 2);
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
  if (!SaveRecentFiles()) ShowMsg(Tr("Файл ") + ProgramFile("Korvix.ini") + kCrLf + Tr("занят другим Приложением"), 2);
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
    if (Ui().Ask(Tr("Удалить Файл") + kCrLf + LowerCaseRu(files[0]) + " ?", "", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    doomed = files;
  } else {
    bool asking = true;
    for (const std::string& f : files) {
      if (!asking) {
        doomed.push_back(f);
        continue;
      }
      const UiAnswer a = Ui().Ask(Tr("Удалить Файл из списка") + kCrLf + LowerCaseRu(f) + " ?", "",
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
    std::error_code ec;
    if (!fs::remove(ToFsPath(f), ec) || ec) {
      ShowMsg(Tr("Не удалось удалить файл") + kCrLf + f, 2);
      continue;
    }
    SetPanelText(4, Tr("Файл ") + ShortName(f, 30) + Tr(" удален"));
  }
}

void TFormShowFile2::hmFileOptnClick() {
  if (StrucRec.FileName.empty()) {
    Warn("Нет файла показа");
    return;
  }
  FilePropertiesText(StrucRec.FileName);
}

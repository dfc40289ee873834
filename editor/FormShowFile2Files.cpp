// The editor window's open files: the File menu, the open requests, the window bar of file
// buttons, switching and closing file windows, the recent-files menu, parking for a comparison
// and the viewer mode. The state of the files lives in editor/OpenFiles.h; this file turns it
// into buttons, menu items and status texts. Saving and closing are FormShowFile2Save.cpp.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QFontMetrics>
#include <QToolButton>
#include <algorithm>
#include <deque>
#include <optional>

#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2Print.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/OpenFiles.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"


std::function<bool(TFormShowFile2*)> CompareViewEscape;
std::function<void(TFormShowFile2*)> PreviewViewEscape;
std::function<void(TFormShowFile2*)> CompareRerun;
std::function<bool()> CompareDialogExists;
std::function<void()> SearchDialogAfterOpen;
const TKeptStartState kKeptForTests(CompareViewEscape, PreviewViewEscape, CompareRerun, CompareDialogExists,
                                    SearchDialogAfterOpen);
bool ProtocolCreated = false;
std::string PrintFontName = "Courier New";
int PrintFontSize = 11;
bool ReloadAfterReplace = false;

using namespace editorfiles;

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
  AddPrintMenu(this);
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
  }
  // Each button is as wide as its caption needs in the font it is shown in (at least the
  // system's width), so no caption is cut; the buttons stand side by side with the system's gap.
  int left = FileButtonLeft(0), height = FileButtonHeight;
  for (size_t i = 0; i < FileWinList.size(); ++i) {
    QToolButton* b = fileButtons_[i];
    if (!FileWinList[i]->Visible) continue;
    const QFontMetrics fm(b->font());
    height = std::max(height, fm.height() + 4);
    b->setFixedSize(std::max(FileButtonWidth, fm.horizontalAdvance(b->text()) + 14), height);
    b->move(left, 1);
    left += b->width() + FileButtonStep - FileButtonWidth;
    ++k;
  }
  PageScroller->setFixedHeight(height + 2);
  PanelWnd->setFixedHeight(height + 2);
  PanelWnd->setFixedWidth(std::max(FileButtonPanelWidth(PageScroller->width(), k), left));
}

void TFormShowFile2::SetActiveWindow(int index) {
  for (size_t i = 0; i < FileWinList.size(); ++i) FileWinList[i]->Down = static_cast<int>(i) == index;
  if (index >= 0) FileWinList[static_cast<size_t>(index)]->Visible = true;
  LayoutFileButtons();
}

void TFormShowFile2::SaveActiveState(Tldfile& state) {
  StoreActiveState(state);
  MoveFileText(StrucRec, state);
}

void TFormShowFile2::StoreActiveState(Tldfile& state) {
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
  StoreFileState(StrucRec, state);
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
  // The pass, or the reading of a file saved just before the switch for its sums, goes on.
  if (!StrucRec.Pieces.Indexed() || !StrucRec.Pieces.KeepSumsStep(0)) indexTimer_->start();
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
  // Nothing to take back or make again without a file.
  DisableHistoryButtons();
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
  TakeActiveFilesCommands();
  ShowRestoredFile();
  MeetFileWrittenAside();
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
    // The file shown without the editing commands is gone: the editor has them again.
    TakeActiveFilesCommands();
    DisableHistoryButtons();
  } else {
    int last = -1;
    for (size_t i = 0; i < FileWinList.size(); ++i)
      if (FileWinList[i]->Visible) last = static_cast<int>(i);
    SetActiveWindow(last);
    RestoreActiveState(FileWinList[static_cast<size_t>(last)]->State, true);
    TakeActiveFilesCommands();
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
    // A file shown in the viewer mode keeps them greyed, as the viewer took them.
    Opf[i]->setEnabled(!commandsOff_);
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
    DisableHistoryButtons();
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
  // A comparison or a preview in an editor released by closing all its files uses it again.
  released_ = false;
  const std::string name = StrucRec.FileName;
  if (!ParkedFile) {
    ParkCurrentFile(StrucRec);
    // The history waits with the file: the comparison's view has nothing to take back.
    DisableHistoryButtons();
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
  // The file comes back with its own commands (a file 1 shown to choose a fragment from had
  // taken them away) and its history.
  TakeActiveFilesCommands();
  if (commandsOff_) DisableHistoryButtons();
  else ShowHistoryActions();
  topStart_ = NoPos;
  if (!StrucRec.Pieces.Indexed()) indexTimer_->start();
  ShowRestoredFile();
  MeetFileWrittenAside();
}

void TFormShowFile2::MeetFileWrittenAside() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode > 2 || !TakeFileWrittenAside(rec.FileName) || !rec.Pieces.FileChanged()) return;
  if (!rec.Modified) {
    // The text becomes what was written, as one more step of its history: an undo gives back
    // the text the file held before.
    if (!TakeFileOnDiskAsEdit(rec)) {
      ReopenActiveFile();
      return;
    }
    if (!rec.Pieces.Indexed()) indexTimer_->start();
    ShowRestoredFile();
    ShowHistoryActions();
    SetPanelText(4, Tr("Файл ") + ShortenPath(rec.FileName, 30) + " " + Tr("записан при сравнении файлов."));
    return;
  }
  // The file holds what the comparison wrote; the text keeps reading the former file, and its
  // save under its own name is the user's choice, not another program's change.
  rec.Pieces.AcceptFileOnDisk();
  ShowMsg(Tr("Файл ") + ShortenPath(rec.FileName, 50) + kCrLf + Tr("записан при сравнении файлов.") + kCrLf +
              Tr("В редакторе он остался со своими несохраненными изменениями."),
          1);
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
  if (code != 5 && code != 201) {
    // The name chosen or asked for outlives the comparison's end, which gives the parked file
    // back to the record.
    const std::string chosen = rec.FileName;
    if (!LeaveComparisonForOpen()) {
      setFocus();
      return false;
    }
    rec.FileName = chosen;
    rec.OpenRequest = code;
  }
  bool ok = OpenOneFile(code);
  while (ok && !further.empty()) {
    rec.FileName = CanonicalFilePath(further.front());
    further.pop_front();
    AddRecentFile(rec.FileName);
    ok = OpenOneFile(code);
  }
  RefreshRecentFilesMenu();
  if (SearchDialogAfterOpen) SearchDialogAfterOpen();
  raise();
  activateWindow();
  // The pointer rests where the file dialog or the menu closed, often over a tool button.
  SettleHintsAtRest();
  return ok;
}

bool TFormShowFile2::LeaveComparisonForOpen() {
  TStrucRec& rec = StrucRec;
  if (!ParkedFile && (rec.ViewMode < 3 || rec.ViewMode > 5)) return true;
  // Esc of whichever view of the comparison holds the record, as the close leaves it.
  rec.OpenRequest = 5;
  const bool left = !CompareViewEscape || CompareViewEscape(this);
  rec.OpenRequest = -1;
  // A search of the comparison that runs keeps its view until it has stopped.
  if (!left || (rec.ViewMode >= 3 && rec.ViewMode <= 5)) return false;
  if (ParkedFile) UnparkActiveFile();
  return true;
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
      if (w.Visible && w.Down && code != 201) {  // it is the active file already
        DisableHistoryButtons();
        return true;
      }
      if (w.Visible && code != 201 && w.State.Modified) {
        // An open window keeps its edits: it is shown as it stands instead of read anew.
        ActivateFileWindow(w.Tag);
        SetPanelText(4, Tr("Файл ") + ShortenPath(rec.FileName, 30) + Tr(" открыт"));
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
                                     : Tr("Идет загрузка файла ") + ShortenPath(rec.FileName, 30) + " ...");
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
  if (!LoadFileIntoPieces(rec, rec.FileName, size, false)) {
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
  // An editor released by closing all its files and given a file again is in use again: its
  // close questions and "Закрыть" work on the new file.
  released_ = false;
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
                             : Tr("Файл ") + ShortenPath(rec.FileName, 30) + Tr(" пустой (0бт)"));
  } else if (!ReloadAfterReplace) {
    SetPanelText(4, Tr("Файл ") + ShortenPath(rec.FileName, 30) + Tr(" открыт") + " (" + std::to_string(size) + Tr("бт") + ")");
  }
  if (const int shown = FindFileWindow(""); bar && shown >= 0) FileWinList[static_cast<size_t>(shown)]->ViewOnly = code == 801;
  if (code != 5 && code != 801) EnableEditCommands();
  else DisableEditCommands();
  rec.JustifyWidth = rec.JustifyIndent = 0;
  ResetSelection(rec);
  PaintSelection(false);
  // The loaded file starts without a history. A load that failed gave back the previous file with
  // its own "Назад" and "Вперед", and a changed window shown as it stands keeps its history.
  DisableHistoryButtons();
  return true;
}

void TFormShowFile2::DisableHistoryButtons() {
  Action("aRet1")->setEnabled(false);
  Action("aRet2")->setEnabled(false);
}

// ---- Viewer mode ----

namespace {
// The commands a viewer takes away: actions, menu items and tool controls by their names. Those
// the window does not have (yet) are passed over.
const char* const kEditCommands[] = {
    "aNew", "aOpen", "aSave", "hmSaveAs", "hmSaveAsWin", "hmSaveAsKoi", "hmSaveAsDos", "hmSaveAsRtf", "hmSaveAsHtm",
    "hmReName", "hmDel", "aPrnt", "aPrev", "tbPrev", "edPrev", "updPrev", "hmPrintSetup", "hmPrintFont",
    "hmPrintPreview", "hmPrint", "hmAbPrint", "aCut", "aCopy", "aPaste", "aDel", "hmSlAll", "hmRpHex",
    "hmSelBinFrag", "hmFlSort", "hmTrInt", "hmKbReg", "hmUpCase", "hmDnCase", "aFind", "hmSrch_2", "hmSrch_3",
    "aGoto", "aTabs", "hmTbSmb", "hmTbSSH", "aCald", "aInst", "aTEX", "aWTX", "aHEX", "hmFont_1", "hmFont_2",
    "hmFont_3", "hmComp_1", "hmComp_11", "hmComp_12", "hmTxJust", "aJust", "hmTxJust1", "hmStyle", "hmContFmt",
    "hmInsTeg", "hmClrTeg", "hmSaveAsFmt", "hmShowFmtKorvix", "hmShowFmtWord", "aOrf", "hmOrfog", "hmOrfogProt",
    "hmOrfogLang"};
// The enabled states of "Назад" and "Вперед" when the viewer took them away.
bool SavedUndoEnabled = false;
bool SavedRedoEnabled = false;

}  // namespace

void TFormShowFile2::NameCommandSetItems() {
  // The print and the visual-check items are their actions themselves; the submenus of the
  // number in words, the fragment styles and the tags, and the justification with hyphenation
  // carry names of their own.
  const std::pair<const char*, const char*> kItems[] = {{"hmPrint", "aPrnt"},     {"hmOrfog", "aOrf"},
                                                        {"hmTrInt", "hmNumWords"}, {"hmStyle", "hmStl"},
                                                        {"hmInsTeg", "hmFtg"},     {"hmTxJust1", "aJustHp"}};
  for (const auto& [item, carrier] : kItems) {
    QAction* a = Action(carrier);
    if (!a) a = findChild<QAction*>(QLatin1String(carrier));
    if (!a)
      if (auto* menu = findChild<QMenu*>(QLatin1String(carrier))) a = menu->menuAction();
    if (a) actions_[item] = a;
  }
}

void TFormShowFile2::SetCommandEnabled(const char* name, bool on) {
  if (QAction* a = Action(name)) {
    a->setEnabled(on);
    // A submenu goes with its item, also where a tool button drops it down.
    if (QMenu* menu = a->menu()) menu->setEnabled(on);
  }
  for (QAction* a : findChildren<QAction*>(QLatin1String(name))) a->setEnabled(on);
  for (QWidget* c : findChildren<QWidget*>(QLatin1String(name))) c->setEnabled(on);
}

void TFormShowFile2::DisableEditCommands() {
  // A viewer shows the text view.
  Action("aTEX")->setChecked(true);
  SavedUndoEnabled = Action("aRet1")->isEnabled();
  SavedRedoEnabled = Action("aRet2")->isEnabled();
  DisableHistoryButtons();
  for (const char* name : kEditCommands) SetCommandEnabled(name, false);
  for (QAction* a : Opf) a->setEnabled(false);
  tbTrn->setEnabled(false);
  SetViewerPictures(true);
  commandsOff_ = true;
}

void TFormShowFile2::EnableEditCommands() {
  commandsOff_ = false;
  // The file shown now may be edited from here on.
  if (StrucRec.ViewMode <= 2)
    if (const int active = FindFileWindow(""); active >= 0) FileWinList[static_cast<size_t>(active)]->ViewOnly = false;
  for (const char* name : kEditCommands) SetCommandEnabled(name, true);
  Action("aRet1")->setEnabled(SavedUndoEnabled);
  Action("aRet2")->setEnabled(SavedRedoEnabled);
  RefreshRecentFilesMenu();
  // The translation's button goes with its enabled picture.
  tbTrn->setEnabled(true);
  SetViewerPictures(false);
}

void TFormShowFile2::TakeActiveFilesCommands() {
  if (StrucRec.ViewMode > 2) return;
  const int active = FindFileWindow("");
  const bool viewOnly = active >= 0 && FileWinList[static_cast<size_t>(active)]->Visible &&
                        FileWinList[static_cast<size_t>(active)]->ViewOnly;
  if (viewOnly == commandsOff_) return;
  if (viewOnly) {
    DisableEditCommands();
    return;
  }
  // "Назад" and "Вперед" stay as the file restored them, not as they were before the view.
  const bool back = Action("aRet1")->isEnabled(), forward = Action("aRet2")->isEnabled();
  EnableEditCommands();
  Action("aRet1")->setEnabled(back);
  Action("aRet2")->setEnabled(forward);
}

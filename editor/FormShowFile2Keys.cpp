// The editor window's key interpreter: the key preview that hands every key press of the window
// to FormKeyDown before the control with the focus, the dispatch of the commands, switching
// between open files, Esc in each view, and the common ending (the status and the selection's
// size). The rules of the movement and selection keys are the engine's (KeyInterpreter.h).
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/EditRec.h"
#include "foundation/FileUtils.h"
#include "foundation/HelpViewer.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "pageblock/LineIO.h"

std::function<void(TFormShowFile2*, KeyCommand)> CompareViewKey;
std::function<void(TFormShowFile2*, KeyCommand)> PreviewViewKey;
const TKeptStartState kKeptForTests(CompareViewKey, PreviewViewKey);

bool TFormShowFile2::KeyPreview(QObject* watched, QKeyEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // A key the control did not take goes on to its parents: the interpreter has seen it already.
  if (event == lastKey_ && lastKeyWidget_ && widget != lastKeyWidget_ && widget->isAncestorOf(lastKeyWidget_))
    return false;
  lastKey_ = event;
  lastKeyWidget_ = widget;
  int key = VirtualKeyOfQt(event->key());
  if (key == 0) return false;
  const TShiftState shift = ShiftStateOfQt(event->modifiers(), QGuiApplication::mouseButtons());
  FormKeyDown(watched, key, shift);
  // The interpreter clears the key it took; any other goes on to the control with the focus.
  return key == 0;
}

void TFormShowFile2::FormKeyDown(QObject* sender, int& key, TShiftState shift) {
  (void)sender;
  if (key == VkNumLock && shift == 0) {
    // Raw typing: the program's own flag, whatever the keyboard's light says.
    SetNumLockState(!IsNumLockOn());
    key = 0;
    return;
  }
  if (IsNumLockOn() || PanelTab->isVisible()) return;
  const KeyCommand command = KeyCommandOf(key, shift);
  TStrucRec& rec = StrucRec;
  switch (command) {
    case KeyCommand::NextFile:
    case KeyCommand::PrevFile:
      key = 0;
      SwitchFileByKey(command == KeyCommand::NextFile ? 1 : -1);
      break;
    case KeyCommand::Escape:
      key = 0;
      EscapeKey();
      return;  // quiet
    case KeyCommand::Help:
      key = 0;
      ShowHelp(ApplicationHelpFile);
      return;
    default: {
      if (RunEditCommand(command, key)) {
        key = 0;
        break;
      }
      if (!IsMovementCommand(command) && !IsSelectionCommand(command)) return;
      key = 0;
      if (rec.ViewMode >= 3) {
        // The comparison and print views move by their own rules; selection keys do nothing there.
        const auto& viewKey = rec.ViewMode <= 5 ? CompareViewKey : PreviewViewKey;
        if (viewKey && IsMovementCommand(command)) viewKey(this, command);
        return;
      }
      TKeyView view{PanelWidth(), topStart_};
      const bool done =
          IsMovementCommand(command) ? RunMovementKey(rec, command, view) : RunSelectionKey(rec, command, view);
      topStart_ = view.TopStart;
      if (done) ShowAfterKey();
      if (topStart_ != NoPos) indexTimer_->start();
      break;
    }
  }
  // The common ending.
  ShowEditStatus();
  setFocus();
  if (rec.ViewMode <= 1) PaintSelection(true);
  else if (rec.ViewMode == 2) SetPanelText(4, "");
}

void TFormShowFile2::ShowAfterKey() {
  TStrucRec& rec = StrucRec;
  DrawView();
  SetVerticalBarPosition();
  if (rec.ViewMode <= 1) {
    const QSignalBlocker quiet(sbHor);
    sbHor->setValue(-rec.ViewShiftX / std::max(rec.CharWidth, 1) + 1);
  }
  caretPhase_ = true;
  pbInfo->update();
}

void TFormShowFile2::SwitchFileByKey(int step) {
  // The open files in the order of their windows; a closed window keeps its place hidden.
  const int active = FindFileWindow("");
  if (active < 0) return;
  for (int i = active + step; i >= 0 && i < static_cast<int>(FileWinList.size()); i += step) {
    if (!FileWinList[static_cast<size_t>(i)]->Visible) continue;
    ActivateFileWindow(FileWinList[static_cast<size_t>(i)]->Tag);
    return;
  }
}

void TFormShowFile2::EscapeKey() {
  TStrucRec& rec = StrucRec;
  SpecSetAbort = true;
  // A comparison view, or a file opened to choose the fragment of the fragment search.
  if ((rec.ViewMode >= 3 && rec.ViewMode <= 5) || rec.OpenRequest == 5) {
    if (CompareViewEscape) CompareViewEscape(this);
    return;
  }
  if (rec.ViewMode >= 6) {
    if (PreviewViewEscape) PreviewViewEscape(this);
    return;
  }
  if (rec.ViewMode <= 1 && lsbSugg->isVisible()) {
    lsbSugg->hide();
    SetPanelText(4, "");
    SpellCheckActive = false;
    return;
  }
  if (EDR && EditorRunText) {
    // A search or replacement run over the editor's text is going on: it stops.
    EDR->StopRequested = true;
  } else if (!PanelText(4).empty()) {
    rec.LoadAbort = true;
  }
}

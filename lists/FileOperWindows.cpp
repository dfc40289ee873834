/*
 * Connects the controls of the file-operation page with the records that the operations work on. A
 * click reads the controls into a page record, runs the command found for the button, and writes
 * the changed record back. While the command runs, its status and progress are redirected to the
 * page's own status bar and gauge. Parameters of the dialogs' blocks collect in the shared
 * FileOperReplay, which each command click copies. RegisterFileOperWindows installs the hooks
 * through which other code reaches all this, so it has to run before they are used.
 */
#include "lists/FileOperWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <initializer_list>

#include "foundation/ControlKeys.h"
#include "foundation/ModalResult.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"
#include "lists/FileOperScript.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"
#include "pageblock/FormComplexEdit.h"

namespace {

// Shows a dialog modally, takes its fields, and frees it (its next use reads its settings anew).
template <class Form, class Params>
int RunDialog(Form* form, Params& params) {
  const int result = form->exec();
  // The fields are taken whatever the result, so the caller must look at the result before relying
  // on them. It was saved above because done sets the dialog's result to mrAbort.
  params = form->Params();
  form->done(mrAbort);
  return result;
}

void Enable(std::initializer_list<QWidget*> controls, bool on) {
  for (QWidget* c : controls) c->setEnabled(on);
}

// While an operation runs, the UI port's status and progress go to the page's status bar and
// the page block's gauge (the gauge hides "Завершить работу" while it shows).
class TPageProgress {
 public:
  // With a UI port of another kind the cast gives null, and both constructor and destructor then
  // leave everything alone.
  explicit TPageProgress(TFormComplexEdit* w) : port_(dynamic_cast<QtUiPort*>(&Ui())) {
    if (!port_) return;
    // The previous sinks are kept so the destructor can put them back; nested objects therefore
    // unwind in the right order. The new sinks hold the bare window pointer, so the window must
    // outlive this object.
    oldStatus_ = port_->statusSink;
    oldProgress_ = port_->progressSink;
    port_->statusSink = [w](const std::string& text) { w->ShowPageStatus(4, text); };
    port_->progressSink = [w](int position, int max, const std::string&) {
      // The maximum is held at 1 or more because Qt shows a 0..0 range as a busy indicator.
      // Position 7 of 5 is shown as 5 of 5, and a max of 0 gives the range 0..1 and hides the
      // gauge.
      w->ggPgEdit->setRange(0, std::max(max, 1));
      w->ggPgEdit->setValue(std::min(position, std::max(max, 1)));
      w->ShowGauge(w->ggPgEdit, max > 0);
    };
  }
  ~TPageProgress() {
    if (!port_) return;
    port_->statusSink = oldStatus_;
    port_->progressSink = oldProgress_;
  }
  TPageProgress(const TPageProgress&) = delete;
  TPageProgress& operator=(const TPageProgress&) = delete;

 private:
  QtUiPort* port_;
  std::function<void(const std::string&)> oldStatus_;
  std::function<void(int, int, const std::string&)> oldProgress_;
};

}  // namespace

TFileOperPage ReadFileOperPage(const TFormComplexEdit* w) {
  // Fields without a control, such as OutputTreeMade, KeepOldOutput and OutputCleaned, keep their
  // defaults, so nothing of an earlier operation carries over in them.
  TFileOperPage p;
  p.WorkType = w->cmbWorkType_4->currentIndex();
  p.InpDir = FromQt(w->edInpdir_4->text());
  p.InpMasks = FromQt(w->cmbInpfile_4->currentText());
  p.ListContent = w->cmbListext_4->currentIndex();
  p.BasePath = w->cbBasePath_4->isChecked();
  p.RightList = w->rbListType1_4->isChecked();
  p.OutDir = FromQt(w->edOutdir_4->text());
  p.BaseStrc = w->cbBaseStrc_4->isChecked();
  p.CleanMasks = FromQt(w->cmbOutfile_4->currentText());
  // Taken from the control's enabled state, not from its text. WriteFileOperPage does not write it
  // back; enabling belongs to ShowFileOperControls.
  p.CleanMasksOn = w->cmbOutfile_4->isEnabled();
  p.CleanMode = w->cmbSubdir_4->currentIndex();
  p.RecycleBin = w->cbReclBin_4->isChecked();
  p.Status = w->PageStatusText(4);
  return p;
}

void WriteFileOperPage(TFormComplexEdit* w, const TFileOperPage& p) {
  w->cmbWorkType_4->setCurrentIndex(p.WorkType);
  w->edInpdir_4->setText(ToQt(p.InpDir));
  w->cmbInpfile_4->setEditText(ToQt(p.InpMasks));
  w->cmbListext_4->setCurrentIndex(p.ListContent);
  w->cbBasePath_4->setChecked(p.BasePath);
  (p.RightList ? w->rbListType1_4 : w->rbListType0_4)->setChecked(true);
  w->edOutdir_4->setText(ToQt(p.OutDir));
  w->cbBaseStrc_4->setChecked(p.BaseStrc);
  w->cmbOutfile_4->setEditText(ToQt(p.CleanMasks));
  w->cmbSubdir_4->setCurrentIndex(p.CleanMode);
  w->cbReclBin_4->setChecked(p.RecycleBin);
  w->ShowPageStatus(4, p.Status);
}

void ShowFileOperPageView(TFormComplexEdit* w, const TFileOperPage& page) {
  ShowFileOperControls(w, FileOperPageView(page));
}

void ShowFileOperControls(TFormComplexEdit* w, const TFileOperPageView& v) {
  if (!v.InpLabel.empty()) w->SetCaptionKey(w->lbInpdir_4, v.InpLabel);
  if (!v.OutLabel.empty()) w->SetCaptionKey(w->lbOutdir_4, v.OutLabel);
  if (!v.InpGroup.empty()) w->SetCaptionKey(w->gbInpParam_4, Trim(v.InpGroup));
  if (!v.OutGroup.empty()) w->SetCaptionKey(w->gbOutParam_4, Trim(v.OutGroup));
  Enable({w->lbInpdir_4, w->edInpdir_4, w->bbInpdir_4}, v.InpDirOn);
  Enable({w->lbListext_4, w->cmbListext_4}, v.ListContentOn);
  Enable({w->lbInpfile_4, w->cmbInpfile_4}, v.MasksOn);
  Enable({w->cbBasePath_4}, v.BasePathOn);
  Enable({w->cbReclBin_4}, v.ReclBinOn);
  Enable({w->lbOutdir_4, w->edOutdir_4}, v.OutDirOn);
  Enable({w->bbOutdir_4}, v.OutDirButtonOn);
  Enable({w->lbOutfile_4, w->cmbOutfile_4, w->lbSubdir_4, w->cmbSubdir_4}, v.CleanOn);
  Enable({w->cbBaseStrc_4}, v.BaseStrcOn);
  Enable({w->rbListType0_4, w->rbListType1_4}, v.ListChoiceOn);
  Enable({w->bb1FileOper_4, w->bb2FileOper_4, w->bb3FileOper_4}, v.OneListOn);
  Enable({w->bb4FileOper_4, w->bb41FileOper_4, w->bb42FileOper_4}, v.ContentOpsOn);
  Enable({w->bb5FileOper_4, w->bb51FileOper_4, w->bb52FileOper_4}, v.TwoListsOn);
  Enable({w->bb61FileOper_4, w->bb62FileOper_4, w->bb63FileOper_4, w->bb64FileOper_4, w->bb71FileOper_4,
          w->bb72FileOper_4, w->bb73FileOper_4, w->bb74FileOper_4},
         v.SingleOpsOn);
  Enable({w->bbTreeDirFile_4}, v.TreeOn);
  Enable({w->bbWinExec_4}, v.WinExecOn);
  w->lbRef1_4->setVisible(v.MarksShown);
  w->lbRef_4->setVisible(v.MarksShown);
  TFormComplexEdit::SetGroupCaptionBlack(w->gbListType_4, v.ListChoiceBlack);
  TFormComplexEdit::SetGroupCaptionBlack(w->gbFileOper_4, v.FileGroupBlack);
  TFormComplexEdit::SetGroupCaptionBlack(w->gbDirOper_4, v.DirGroupBlack);
  // Comes after the Enable calls, since a disabled field cannot take the focus.
  if (v.FocusInput) w->edInpdir_4->setFocus();
}

// Serves both plain control changes and operation buttons; an unknown control name is ignored. A
// busy program blocks a command only outside a script: during a replay TFileOperFrame leaves the
// hourglass on after each operation, and the next command must still run.
void FileOperPageClick(TFormComplexEdit* w, const std::string& control, const std::string& scriptArg) {
  if (control == FileOperWorkTypeShown) {
    // The work type as it stands at start: its controls' states, the fields and the focus kept.
    TFileOperPageView view = FileOperPageView(ReadFileOperPage(w));
    view.FocusInput = false;
    ShowFileOperControls(w, view);
    return;
  }
  if (control == "cmbWorkType_4") {
    TFileOperPage page = ReadFileOperPage(w);
    // The record is changed first, then written to the controls, and the view is worked out from
    // the changed record. Reading the view earlier would show the states of the old work type.
    ChangeFileOperWorkType(page);
    WriteFileOperPage(w, page);
    ShowFileOperPageView(w, page);
    return;
  }
  if (control == "cbBasePath_4") {
    // The base directory's label, field and button, and with one list the structure by base.
    const bool base = w->cbBasePath_4->isChecked();
    Enable({w->lbInpdir_4, w->edInpdir_4, w->bbInpdir_4}, base);
    // Clearing the flag disables the structure box in every work type, while setting it enables
    // the box only for WorkOneList. With WorkTwoLists, setting the flag leaves the box as it was.
    if (!base || w->cmbWorkType_4->currentIndex() == WorkOneList) w->cbBaseStrc_4->setEnabled(base);
    return;
  }
  const TFileOperCommand* command = FileOperCommandOfControl(control);
  if (!command) return;
  // A long operation is running.
  if (!ScriptRunning && (IsHourglassCursor() || Ui().IsBusy())) return;
  // The command gets a copy: dialog fields come from the replayed blocks, the page from the
  // window. Changes it makes to the dialog fields are dropped with the copy; only the page is
  // written back.
  TFileOperScriptState state = FileOperReplay;
  state.Page = ReadFileOperPage(w);
  {
    // The inner scope ends the redirection before the record is written, so the final status
    // reaches the page directly through ShowPageStatus.
    TPageProgress progress(w);
    command->Run(state, scriptArg);
  }
  WriteFileOperPage(w, state.Page);
}

void RegisterFileOperWindows() {
  PartListFilesDialog = [](TPartListParams& p) { return RunDialog(GetFormPartListFiles(), p); };
  ChangeListExtnDialog = [](TChangeExtnParams& p) { return RunDialog(GetFormChangeListExtn(), p); };
  // Unlike the two dialogs above, which pass on the result code, this one reports just whether OK
  // was chosen.
  MergeListLinesDialog = [](TMergeListParams& p) { return RunDialog(GetFormMergeListLines(), p) == mrOk; };
  FileOperPageAction = FileOperPageClick;
  FileOperBlockParam = [](const std::string& block, int n, const std::string& value) {
    // The block is set anew for each line, so lines of different blocks may alternate. Page
    // parameters are not accepted here, because FileOperBlockOf never gives Page.
    FileOperReplay.Block = FileOperBlockOf(block);
    return ApplyFileOperScriptParam(FileOperReplay, n, value);
  };
}

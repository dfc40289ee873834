// The pages 0 to 2 of the page block (contexts, codes, case): the input, output and mode
// choices, the pickers, the query of the context table, saving the protocol, the user code
// table, the output-directory window and the two "Начать" buttons. The runs themselves are the
// engine's (pageblock/PageRun.h, PageCommands.h); the window reads its page into a snapshot and
// shows what the run reports.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <filesystem>

#include "context/ContextTableFile.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormSelectFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/PageCommands.h"
#include "pageblock/PageContinue.h"
#include "pageblock/PageRun.h"
#include "pageblock/ScriptArgs.h"
#include "pageblock/ScriptWriter.h"

namespace {

// Message parts are joined with CR LF, so each half can be looked up by TranslateStr on its own
// and the line break stays out of the translation keys.
const char* const kCrLf = "\r\n";

// The controls a page of the three has under the same stem.
struct TPageControls {
  QComboBox* InpText;
  QComboBox* OutText;
  QComboBox* Regim;
  QLabel* InpdirLabel;
  QLineEdit* Inpdir;
  QPushButton* InpdirButton;
  QLabel* InpfileLabel;
  QComboBox* Inpfile;
  QCheckBox* Subdir;
  QLabel* OutdirLabel;
  QLineEdit* Outdir;
  QLineEdit* Rabdir;
  QLabel* RabdirLabel;
  QPushButton* OutdirButton;
  QCheckBox* Protocol;
  QCheckBox* Statistic;
  QComboBox* ViewProt;
};

// The returned lists fill TPageControls by position. Outdir and Rabdir stand side by side with the
// same type, so swapping them would still compile; keep the order of the fields. Numbers other
// than 0 and 1 end in page 2's controls, so a caller that can get another page number must test
// the range first.
TPageControls Controls(const TFormComplexEdit* w, int p) {
  switch (p) {
    case 0:
      return {w->cmbInpText_0, w->cmbOutText_0, w->cmbRegim_0,  w->lbInpdir_0,   w->edInpdir_0,  w->bbInpdir_0,
              w->lbInpfile_0,  w->cmbInpfile_0, w->cbSubdir_0,  w->lbOutdir_0,   w->edOutdir_0,  w->edRabdir_0,
              w->lbRabdir_0,   w->bbOutdir_0,   w->cbProtocol_0, w->cbStatistic_0, w->cmbViewProt_0};
    case 1:
      return {w->cmbInpText_1, w->cmbOutText_1, w->cmbRegim_1,  w->lbInpdir_1,   w->edInpdir_1,  w->bbInpdir_1,
              w->lbInpfile_1,  w->cmbInpfile_1, w->cbSubdir_1,  w->lbOutdir_1,   w->edOutdir_1,  w->edRabdir_1,
              w->lbRabdir_1,   w->bbOutdir_1,   w->cbProtocol_1, w->cbStatistic_1, w->cmbViewProt_1};
    default:
      return {w->cmbInpText_2, w->cmbOutText_2, w->cmbRegim_2,  w->lbInpdir_2,   w->edInpdir_2,  w->bbInpdir_2,
              w->lbInpfile_2,  w->cmbInpfile_2, w->cbSubdir_2,  w->lbOutdir_2,   w->edOutdir_2,  w->edRabdir_2,
              w->lbRabdir_2,   w->bbOutdir_2,   w->cbProtocol_2, w->cbStatistic_2, w->cmbViewProt_2};
  }
}

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
std::string Text(const QComboBox* c) { return FromQt(c->currentText()); }

// Input kinds: the caption key of the input label and the fixed text of the input field.
struct TInputKind {
  const char* Caption;
  const char* Field;  // nullptr: typed (emptied when chosen)
};
// Indexed by the current item of the input box, so the rows must stay in the order of its items.
// Item 3, for example, gives the caption "Входной список:" and the fixed field text "LeftList".
const TInputKind kInputKinds[5] = {{"Входной каталог:", nullptr},
                                   {"Входной файл (с полным путем доступа):", nullptr},
                                   {"Буфер обмена:", "Clipboard"},
                                   {"Входной список:", "LeftList"},
                                   {"Входной список:", "RightList"}};
// The output box has no single-file kind, so the same index means different things in the two
// tables: 1 is the file for input but the clipboard for output.
const TInputKind kOutputKinds[4] = {{"Выходной каталог:", nullptr},
                                    {"Буфер обмена:", "Clipboard"},
                                    {"Выходной список:", "LeftList"},
                                    {"Выходной список:", "RightList"}};

// Only this one configuration refuses the list kinds; in any other mode the choice goes through.
bool ConfigRefusesLists() { return ConfigMode == "DFED"; }

// The masks name the input files, or the files of the list the mode walks.
const char* MasksCaption(int regime) {
  // Any mode other than RegimeByContent, also an index of -1 from a box without a current item,
  // gets the file-list caption.
  return regime == RegimeByContent ? "Шаблоны входных файлов:" : "Шаблоны списка файлов:";
}

// The input and output kind boxes remember the item shown before the last change, so that a
// refused choice can be taken back.
const char* const kShownItem = "ShownItem";
const char* const kItemBefore = "ItemBefore";

// The properties are shifted on currentIndexChanged, which fires for changes made by code as well
// as by the user. Qt emits it before activated, so a handler of activated already finds the
// earlier item: going from 0 to 3 leaves ItemBefore 0 and ShownItem 3.
void TrackShownItem(QComboBox* box) {
  box->setProperty(kShownItem, box->currentIndex());
  box->setProperty(kItemBefore, box->currentIndex());
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box](int index) {
    box->setProperty(kItemBefore, box->property(kShownItem));
    box->setProperty(kShownItem, index);
  });
}

// Setting the index does not emit activated, so the change handler is not entered again. The
// tracker does see the step back: after 0, 3 and back to 0, ItemBefore is 3 and ShownItem is 0.
void TakeBackChoice(QComboBox* box) {
  const QVariant before = box->property(kItemBefore);
  if (before.isValid()) box->setCurrentIndex(before.toInt());
}

}  // namespace

// Reads the page once into plain values. A page outside 0 to 2 gives a default snapshot, in which
// not even Page is set from the argument. The fields after the common part are filled for their
// own page only; the others keep their defaults.
TPageSnapshot TFormComplexEdit::PageSnapshot(int page) const {
  TPageSnapshot s;
  if (page < 0 || page > 2) return s;
  const TPageControls c = Controls(this, page);
  s.Page = page;
  s.Input = Text(c.Inpdir);
  s.Output = Text(c.Outdir);
  s.WorkDir = Text(c.Rabdir);
  // The indexes are passed on as the boxes give them, without the clamping the Show methods do, so
  // a box without a current item yields -1 here.
  s.InputKind = c.InpText->currentIndex();
  s.OutputKind = c.OutText->currentIndex();
  s.Regime = c.Regim->currentIndex();
  s.Masks = Text(c.Inpfile);
  s.Subdirs = c.Subdir->isChecked();
  s.ProtocolOnly = c.Protocol->isChecked();
  s.ProtocolKind = c.ViewProt->currentIndex();
  s.Statistics = c.Statistic->isChecked();
  // The button's state doubles as data: ShowOutputKind enables it for output to a directory only.
  s.OutdirButton = c.OutdirButton->isEnabled();
  if (page == 0) {
    s.InputCode = cmbInpcode_0->currentIndex();
    s.IgnoreCase = cbCase_0->isChecked();
    s.Summary = cbSharfile_0->isChecked();
    s.Table = TaskTable();
    s.LineRangeOn = cbDiap_0->isChecked();
    // The bounds come from the window's members, not from the edit lines edDiap1_0 and edDiap2_0,
    // so whoever changes the range has to update the members too, as the line-range callback in
    // ContinuePage does.
    s.LineRangeFirst = LineRangeFirst;
    s.LineRangeLast = LineRangeLast;
  } else if (page == 1) {
    s.InputCode = cmbInpcode_1->currentIndex();
    s.OutputCode = cmbOutcode_1->currentIndex();
    s.UseUserTable = cbTabuse_1->isChecked();
    s.InputCodeText = Text(cmbInpcode_1);
    s.OutputCodeText = Text(cmbOutcode_1);
  } else {
    s.InputCode = cmbInpcode_2->currentIndex();
    s.CaseWork = cmbWork_2->currentIndex();
  }
  return s;
}

// Builds the callbacks through which a run reports to this window. They hold the window by a bare
// pointer and the page by value, so the host must not outlive the window, and its reports go to
// the page it was made for even if another tab is in front.
TPageRunHost TFormComplexEdit::PageRunHost(int page) {
  TPageRunHost host;
  host.Status = [this, page](const std::string& text) { ShowPageStatus(page, text); };
  host.Panels = [this, page](const std::string& a, const std::string& b) { ShowPagePanels(page, a, b); };
  host.EndPanels = [this, page] { ShowPageStatus(page, {}); };
  host.Gauge = [this](bool on) { ShowGauge(ggPgEdit, on); };
  host.SetInput = [this, page](const std::string& input) { Controls(this, page).Inpdir->setText(ToQt(input)); };
  host.StepPanels = [](const std::string& first, const std::string& second) {
    // The dialog is fetched at each call rather than captured: ContinuePage ends it with done(),
    // and a pointer kept from before could point to a window that is gone.
    TFormEditControl2* dialog = GetFormEditControl2();
    dialog->SetPanel(0, first);
    dialog->SetPanel(1, second);
  };
  host.ScriptParams = [](int p, TScriptPageParams& params) {
    // A source that has been set replaces the reading of the controls; without one the values come
    // from ReadPageScriptParams.
    return PageScriptParamsSource ? PageScriptParamsSource(p, params) : ReadPageScriptParams(p, params);
  };
  return host;
}

// ---- Input, output and mode ----

void TFormComplexEdit::cmbInpTextChange(int page) {
  // Runs on the user's choice or on one a script replays. The refusal is tested before anything is
  // changed, so a refused kind leaves the typed input, the mode and the changed mark as they were.
  const TPageControls c = Controls(this, page);
  // The clamp turns the -1 of a box without a current item into kind 0, so the kind can index the
  // caption table.
  const int kind = std::clamp(c.InpText->currentIndex(), 0, 4);
  if (kind >= InputFromLeftList && ConfigRefusesLists()) {
    const std::string text =
        TranslateStr("Выбранный параметр входного текста") + kCrLf + TranslateStr("не соответствует конфигурации Korvix");
    // Page 0 puts up a message box first; after that the same text goes to ShowMsg on whichever
    // page it is.
    if (page == 0) Ui().Message(MsgKind::Warning, text, "Korvix");
    ShowMsg(text, 1);
    TakeBackChoice(c.InpText);
    return;
  }
  // A typed input starts empty; a fixed one gets its name below.
  c.Inpdir->clear();
  // Must follow the clearing of the field: in the reverse order the fixed name written here would
  // be wiped.
  ShowInputKind(page);
  if (page == 0) Timer2->stop();
  PageSettingsChanged[page] = true;
}

// Derives the state of the input controls from the kind alone. It leaves the text of a typed field
// as it is, so calling it again loses no path; the emptying is done by cmbInpTextChange. On page
// 0, kind 3 gives "LeftList" in a read-only field, a disabled picker, and the mode by file list
// with its box disabled.
void TFormComplexEdit::ShowInputKind(int page) {
  const TPageControls c = Controls(this, page);
  const int kind = std::clamp(c.InpText->currentIndex(), 0, 4);
  const bool list = kind >= InputFromLeftList;
  SetCaptionKey(c.InpdirLabel, kInputKinds[kind].Caption);
  const bool typed = kInputKinds[kind].Field == nullptr;
  if (!typed) c.Inpdir->setText(ToQt(kInputKinds[kind].Field));
  c.Inpdir->setReadOnly(!typed);
  c.InpdirButton->setEnabled(typed);
  // The second start button of page 2, which renames by RenamePageNames, is offered for a typed
  // directory or file only, not for the clipboard or a list.
  if (page == 2) bbBegin2_2->setEnabled(typed);
  // A directory is walked by its content, a list by its names; page 0 keeps a list's mode fixed.
  if (kind == InputFromDirectory) c.Regim->setCurrentIndex(RegimeByContent);
  // On pages 1 and 2 this is only a preset, since the mode box stays enabled for a list there and
  // the user may change it.
  if (list) c.Regim->setCurrentIndex(RegimeByFileList);
  // For a directory the box is disabled on all three pages, for a list on page 0 only; for a
  // single file or the clipboard it stays open.
  c.Regim->setEnabled(kind != InputFromDirectory && (page != 0 || !list));
  // Setting the mode box from code does not emit activated, so cmbRegimChange does not run and the
  // mask controls have to be brought in line here.
  ShowRegime(page);
}

// The output side of cmbInpTextChange, with the same order: refuse first, then clear, then show.
// Here the refusal goes to ShowMsg alone on every page.
void TFormComplexEdit::cmbOutTextChange(int page) {
  const TPageControls c = Controls(this, page);
  const int kind = std::clamp(c.OutText->currentIndex(), 0, 3);
  if (kind >= OutputToLeftList && ConfigRefusesLists()) {
    ShowMsg(TranslateStr("Выбранный параметр выходного текста") + kCrLf +
                TranslateStr("не соответствует конфигурации Korvix"),
            1);
    TakeBackChoice(c.OutText);
    return;
  }
  c.Outdir->clear();
  // The work folder is emptied with the output, so a folder typed for the former output does not
  // stay behind the new kind.
  c.Rabdir->clear();
  ShowOutputKind(page);
  PageSettingsChanged[page] = true;
}

// Like ShowInputKind it keeps a typed text: only a kind with a fixed name overwrites the field.
// The picker and the work-folder label are enabled for output to a directory alone.
void TFormComplexEdit::ShowOutputKind(int page) {
  const TPageControls c = Controls(this, page);
  const int kind = std::clamp(c.OutText->currentIndex(), 0, 3);
  SetCaptionKey(c.OutdirLabel, kOutputKinds[kind].Caption);
  if (kOutputKinds[kind].Field) c.Outdir->setText(ToQt(kOutputKinds[kind].Field));
  c.OutdirButton->setEnabled(kind == OutputToDirectory);
  c.RabdirLabel->setEnabled(kind == OutputToDirectory);
}

void TFormComplexEdit::cmbRegimChange(int page) {
  ShowRegime(page);
  PageSettingsChanged[page] = true;
}

// Sets the mask caption and the enabled state of the mask and subfolder controls from two boxes,
// the input kind and the mode, so it has to run after a change of either. ShowInputKind ends with
// it for that reason.
void TFormComplexEdit::ShowRegime(int page) {
  const TPageControls c = Controls(this, page);
  const int kind = std::clamp(c.InpText->currentIndex(), 0, 4);
  const bool byList = c.Regim->currentIndex() == RegimeByFileList;
  SetCaptionKey(c.InpfileLabel, MasksCaption(c.Regim->currentIndex()));
  if (kind == InputFromDirectory) {
    // The directory's files are chosen by the masks, in its subfolders too.
    c.InpfileLabel->setEnabled(true);
    c.Inpfile->setEnabled(true);
    c.Subdir->setEnabled(true);
    // A directory needs no test of the mode, because ShowInputKind has already fixed it to the
    // walk by content.
    return;
  }
  // By the file list the masks choose among the files the list names and the subfolders of its
  // folders; page 0 walks no subfolders for a clipboard or a list.
  c.InpfileLabel->setEnabled(byList);
  c.Inpfile->setEnabled(byList);
  // By the file list, a single file on page 0 enables the subfolder box and the clipboard on page
  // 0 does not, while on page 1 both do. By content it is disabled for all of these kinds.
  c.Subdir->setEnabled(byList && (page != 0 || kind == InputFromFile));
}

// ---- Page 1: the user code table ----

void TFormComplexEdit::cbTabuse_1Click() {
  ShowUserTableChoice();
  PageSettingsChanged[1] = true;
}

// The user table takes the place of the pair of codes: while it is on, the two code boxes and
// their labels are disabled and the table's button is enabled. The boxes keep their items, which
// return to use when the mark is taken off.
void TFormComplexEdit::ShowUserTableChoice() {
  const bool on = cbTabuse_1->isChecked();
  bbTabuse_1->setEnabled(on);
  for (QWidget* w : {static_cast<QWidget*>(lbInpCode_1), static_cast<QWidget*>(cmbInpcode_1),
                     static_cast<QWidget*>(lbOutcode_1), static_cast<QWidget*>(cmbOutcode_1)})
    w->setEnabled(!on);
  // isHidden tells whether the button itself was hidden. isVisible would also be false while
  // another tab is in front, and the state would then not be updated.
  if (!bbListCode->isHidden()) bbListCode->setEnabled(!on);
}

// The status is cleared before the window opens, so after a cancel no message of an earlier table
// is left standing.
void TFormComplexEdit::bbTabuse_1Click() {
  ShowPageStatus(1, {});
  std::string fileText;
  if (OpenTabUser(fileText) != mrOk) return;
  ShowPageStatus(1, TranslateStr("Таблица перекодировки задана"));
  // While a script is being recorded, the text the table window handed back is kept in
  // ScriptArgFiles.
  if (ScriptRecording) ScriptArgFiles = fileText;
}

// ---- Pickers and the output-directory window ----

namespace {

// Work types of the file-operation page that its pickers tell apart.
constexpr int kWorkOneList = 0;  // "С одним списком"
constexpr int kWorkNoLists = 2;  // "Без списков"

}  // namespace

// Serves pages 0 to 2 and the file-operation page 4; any other number is ignored. A press during a
// run does nothing, so the input cannot be picked anew under it.
void TFormComplexEdit::bbInpdirClick(int page) {
  if (IsHourglassCursor()) return;
  if (page == 4) {
    // The picker: without lists the field names a file or a folder (a mask typed in the picker
    // leaves its folder); otherwise the input (base) folder.
    TFormSelectFile* picker = GetSelectFileForm();
    picker->StartAt(Text(edInpdir_4));
    if (picker->exec() == mrOk) {
      const std::string chosen = cmbWorkType_4->currentIndex() == kWorkNoLists
                                     ? picker->GetSelectedFileName(true)
                                     : AddBackslash(picker->GetSelectedDir());
      edInpdir_4->setText(ToQt(chosen));
      PageSettingsChanged[4] = true;
    }
    // Reached after a choice and after a cancel alike, so the picker is closed on both paths.
    CloseSelectFileForm();
    return;
  }
  if (page < 0 || page > 2) return;
  const TPageControls c = Controls(this, page);
  // The same variable gives the dialog its starting place and takes the result. On a cancel the
  // method returns before the field or the changed mark is touched.
  std::string path = Trim(Text(c.Inpdir));
  if (c.InpText->currentIndex() == InputFromFile) {
    if (!Ui().ChooseOpenFile(FromQt(c.InpdirLabel->text()), TranslateStr("Все файлы (*.*)|*"), path)) return;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken as the
    // name. "/data/a*.txt" gives "a*.txt", which the next test refuses.
    const std::string name = path.substr(path.rfind('/') + 1);
    // Only the last part of the path is searched for mask characters, since this input kind stands
    // for one file. A mask empties the field instead of leaving the former name in it.
    if (name.find_first_of("*?") != std::string::npos) {
      ShowMsg(TranslateStr("Задайте конкретное имя файла"), 1);
      c.Inpdir->clear();
      return;
    }
    c.Inpdir->setText(ToQt(path));
  } else {
    if (!Ui().ChooseDirectory(FromQt(c.InpdirLabel->text()), path)) return;
    c.Inpdir->setText(ToQt(AddBackslash(path)));
  }
  PageSettingsChanged[page] = true;
}

// Gathers what the output-directory window has to know about the page. There is no range check
// here: bbOutdirClick and the script host test for 0 to 2 before calling. Summary can be true on
// page 0 only, the page that has the box.
TOutdirPage TFormComplexEdit::OutdirPage(int page) const {
  const TPageControls c = Controls(this, page);
  TOutdirPage p;
  p.Page = page;
  p.Input = Text(c.Inpdir);
  p.InputKind = c.InpText->currentIndex();
  p.Regime = c.Regim->currentIndex();
  p.Summary = page == 0 && cbSharfile_0->isChecked();
  return p;
}

void TFormComplexEdit::bbOutdirClick(int page) {
  if (IsHourglassCursor() || page < 0 || page > 2) return;
  const TPageControls c = Controls(this, page);
  // The window shows the folders typed on the page.
  if (c.OutText->currentIndex() == OutputToDirectory) AdoptTypedOutput(page, Text(c.Outdir), Text(c.Rabdir));
  std::string outdir, rabdir;
  // The page takes the folders over only on mrOk; otherwise its two fields keep what was typed.
  if (OpenEditOutdir(OutdirPage(page), outdir, rabdir) != mrOk) return;
  c.Outdir->setText(ToQt(outdir));
  c.Rabdir->setText(ToQt(rabdir));
  PageSettingsChanged[page] = true;
}

// The picker ends in one of three ways: mrOk gives a folder, mrYes the clipboard, and anything
// else leaves the field alone. The cleaning controls are then set from the field's text, so that
// happens after a cancel too.
void TFormComplexEdit::bbOutdir_4Click() {
  if (IsHourglassCursor()) return;
  const int type = cmbWorkType_4->currentIndex();
  TFormSelectFile* picker = GetSelectFileForm();
  // The output folder may be prepared in the picker: emptied, made or deleted.
  picker->ShowTools(true);
  // The clipboard is offered as output for the work with one list only; choosing it ends the
  // picker with mrYes.
  picker->ShowClip(type == kWorkOneList);
  // The window is made 70 higher while the tools are shown: 554 against 484 with scaled windows,
  // 494 against 424 without. Change these heights together with the ones at the end of the method.
  picker->resize(picker->width(), ScaleWindows ? 554 : 494);
  picker->StartAt(Text(edOutdir_4));
  const int result = picker->exec();
  if (result == mrOk) {
    edOutdir_4->setText(ToQt(AddBackslash(picker->GetSelectedDir())));
    PageSettingsChanged[4] = true;
  } else if (result == mrYes) {
    edOutdir_4->setText(QStringLiteral("Clipboard"));
    PageSettingsChanged[4] = true;
  }
  // Without lists a folder named in the field may be cleaned: the cleaning masks and the mode
  // open with their first choices.
  const std::string out = Trim(Text(edOutdir_4));
  // The field may hold the notice that no output is set for this work. It is compared in its
  // translated form and does not count as a folder.
  if (type == kWorkNoLists && !out.empty() && out != TranslateStr("Для работы с файлами не задается")) {
    for (QWidget* c : {static_cast<QWidget*>(lbOutfile_4), static_cast<QWidget*>(cmbOutfile_4),
                       static_cast<QWidget*>(lbSubdir_4), static_cast<QWidget*>(cmbSubdir_4)})
      c->setEnabled(true);
    cmbOutfile_4->setCurrentIndex(0);
    cmbOutfile_4->setEditText(QStringLiteral("*"));
    cmbSubdir_4->setCurrentIndex(0);
    cmbSubdir_4->setEditText(ToQt(TranslateStr("Удалять при чистке")));
  }
  // The global pointer is tested because the picker may have gone while it was open. The same form
  // also serves the input picker, which does not set the tools itself, so height, tools and
  // clipboard button are put back.
  if (FormSelectFile) {
    picker->resize(picker->width(), ScaleWindows ? 484 : 424);
    picker->ShowTools(false);
    picker->ShowClip(false);
  }
  CloseSelectFileForm();
}

void TFormComplexEdit::bbWinExec_4Click() {
  if (IsHourglassCursor()) return;
  sbMesg_4->clearMessage();
  // An empty std::function throws when called, so the press does nothing until a handler has been
  // set.
  if (RunPageWinExec) RunPageWinExec();
}

// The button belongs to page 4 but works with page 0's masks and output folder. The dialog is
// opened for its own sake: the chosen path is dropped. With the masks "*.txt" the filter becomes
// "Все файлы (*.*)|*.*|Файлы (*.txt)|*.txt", and with "*.*" the second entry is left out as a
// repetition.
void TFormComplexEdit::bbUpdateFile_4Click() {
  const std::string t = Trim(Text(cmbInpfile_0));
  std::string filter = TranslateStr("Все файлы (*.*)|*.*");
  if (t != "*.*") filter += "|" + TranslateStr("Файлы (") + t + ")|" + t;
  std::string path = Text(edOutdir_0);
  (void)Ui().ChooseOpenFile(TranslateStr("Системный файловый диалог"), filter, path);
}

// ---- The query of the context table ----

void TFormComplexEdit::bbSavecntx_0Click() {
  if (IsHourglassCursor()) return;
  ContextTable table = TaskTable();
  // Only a table of exactly one row with blank search and replace cells is refused; a table of
  // several rows is not examined here.
  if (table.Rows.size() == 1 && Trim(table.Rows[0].Search).empty() && Trim(table.Rows[0].Replace).empty()) {
    ShowMsg(TranslateStr("Некорректно задана таблица контекстов"), 2);
    return;
  }
  const std::string box = Text(cmbQuery_0);
  // The box also holds entries that are no file names. The pick entry is turned away here and the
  // data base entry branches off below, so that only a real name reaches QueryFilePath.
  if (Trim(box).empty() || IsQueryPickEntry(box)) {
    ShowMsg(TranslateStr("Не задано имя файла запроса"), 1);
    return;
  }
  if (IsQueryDataBaseEntry(box)) {
    (void)OpenDataBaseForQuery(table, DataBaseUse::Save);
    ShowPageStatus(0, TranslateStr("Запрос сохранен в базе данных"));
  } else {
    const std::string name = QueryDisplayName(box);
    if (Ui().Ask(TranslateStr("Сохранить запрос в файле") + kCrLf + name + " ?", "Korvix", BtnYes | BtnNo,
                 UiAnswer::Yes) == UiAnswer::Yes)
      (void)SaveQueryFile(table, QueryFilePath(box), name);
  }
  shCol_0->hide();
}

// On success the cells become the new queryInFile_, which QueryKeptNowhere compares with; on
// failure it stays, and the table goes on counting as unsaved. The cells are read from the page
// and not from the argument, so the caller must pass the page's current table.
bool TFormComplexEdit::SaveQueryFile(const ContextTable& table, const std::string& file, const std::string& name) {
  const ContextStatus status = SaveContextTable(table, file, false);
  if (!status.Ok()) {
    ReportContextStatus(status);
    return false;
  }
  ShowPageStatus(0, TranslateStr("Запрос сохранен в файле ") + name);
  queryInFile_ = TypedQueryCells();
  return true;
}

// The form in which tables are compared: search, replace and name of each row. Empty rows at the
// end are dropped, so adding a blank row is no change: a filled row followed by two empty ones
// gives one entry. Empty rows between filled ones stay.
TFormComplexEdit::TQueryCells TFormComplexEdit::TypedQueryCells() const {
  TQueryCells cells;
  for (const ContextRow& r : TaskTable().Rows) cells.push_back({r.Search, r.Replace, r.Name});
  while (!cells.empty() && cells.back() == std::array<std::string, 3>{}) cells.pop_back();
  return cells;
}

// True when closing would lose the table: the settings do not keep that many rows, something is
// typed, and it differs from what was last saved to or loaded from a query file.
bool TFormComplexEdit::QueryKeptNowhere() const {
  if (ContextRowsKeptInSettings(TaskTable().Rows.size())) return false;
  const TQueryCells typed = TypedQueryCells();
  return !typed.empty() && typed != queryInFile_;
}

// One string for the whole table. The zero byte after each cell keeps the borders apart: "ab", "c"
// and "a", "bc" would otherwise give the same text.
std::string TFormComplexEdit::QueryCellsText() const {
  std::string text;
  for (const auto& row : TypedQueryCells()) text += row[0] + '\0' + row[1] + '\0' + row[2] + '\n';
  return text;
}

// Besides being kept nowhere, the table must not be one the user has already declined to save.
// Both notes hold the contents, so a later edit makes the table differ from them and the question
// is asked again.
bool TFormComplexEdit::HoldsUnsavedQuery() const {
  return QueryKeptNowhere() && TypedQueryCells() != queryLetGo_ && !queryLetGoInEnd_.Holds(QueryCellsText());
}

// Returns true when the close may go on: nothing to save, saved, or declined. A cancel, a dialog
// that was left and a failed save all return false, so the table stays on the page.
bool TFormComplexEdit::AskAboutUnsavedQuery() {
  if (!HoldsUnsavedQuery()) return true;
  switch (Ui().Ask(TranslateStr("Таблица контекстов не сохранена в файле запроса.") + kCrLf +
                       TranslateStr("Сохранить запрос в файле?"),
                   "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      break;
    case UiAnswer::No:
      // A refusal at the end of the program is noted apart from one at an ordinary close, since
      // the program may yet stay open; HoldsUnsavedQuery looks at both notes.
      if (AskingAtProgramEnd())
        queryLetGoInEnd_.Note(QueryCellsText());
      else
        queryLetGo_ = TypedQueryCells();
      return true;
    default:
      return false;
  }
  // The file dialog starts at the query file the page names; a dialog left keeps the table.
  const std::string box = Text(cmbQuery_0);
  const bool named = !Trim(box).empty() && !IsQueryPickEntry(box) && !IsQueryDataBaseEntry(box);
  std::string file = named ? QueryFilePath(box) : ProgramDir();
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), file) ||
      Trim(file).empty())
    return false;
  // The save also renews queryInFile_, so asking again about the unchanged table finds nothing
  // unsaved.
  if (!SaveQueryFile(TaskTable(), file, QueryDisplayName(file))) return false;
  shCol_0->hide();
  // The page names the file from now on, as a choice in the dialog of "Выбор в диалоге" does.
  cmbQuery_0->setEditText(ToQt(file));
  PageSettingsChanged[0] = true;
  return true;
}

void TFormComplexEdit::KeepUnsavedQuery() {
  // Nobody is asked: a table let go at a close that did not end the program is kept too.
  if (!QueryKeptNowhere()) return;
  const std::string what = TranslateStr("Таблица контекстов");
  const std::string box = Text(cmbQuery_0);
  const bool named = !Trim(box).empty() && !IsQueryPickEntry(box) && !IsQueryDataBaseEntry(box);
  // Taken once for both callbacks, so the check of the written file compares with the very table
  // that was written.
  const ContextTable table = TaskTable();
  // The first callback chooses the recovery name, writes the table and gives the reason if that
  // fails; the second checks that the file holds the table. The offer carries the query file the
  // page names, or an empty name when it names none.
  KeepInRecoveryFile(
      what,
      [&](std::string& kept, std::string& why) {
        kept = RecoveryFileFor(named ? QueryFilePath(box) : ProgramFile(what + ".tab"));
        const ContextStatus status = SaveContextTable(table, kept, false);
        why = status.Ok() ? std::string() : status.Text();
        return status.Ok();
      },
      [&table](const std::string& kept) { return FileHoldsContextTable(kept, table, false); },
      TRecoveryOffer{TRecovered::ContextTable, named ? QueryFilePath(box) : std::string()});
}

// Loads like bbLoadcntx_0Click but leaves queryInFile_ alone, so the loaded table still counts as
// not saved in a query file. The load works on a copy, and an error leaves the page's table in
// place.
bool TFormComplexEdit::LoadQueryNotSaved(const std::string& file) {
  ContextTable table = TaskTable();
  if (!LoadContextTable(table, file, false).Ok()) {
    ShowPageStatus(0, TranslateStr("Ошибка в запросе") + kCrLf + file);
    return false;
  }
  SetTaskTable(table);
  ShowPageStatus(0, TranslateStr("Запрос загружен из файла ") + QueryDisplayName(file));
  shCol_0->show();
  return true;
}

// Called by the button and also by a replayed script, before it starts or continues a run of page
// 0. The box decides the source: the data base entry opens its window, any other accepted text is
// taken as a query file.
void TFormComplexEdit::bbLoadcntx_0Click() {
  const std::string box = Text(cmbQuery_0);
  if (IsQueryPickEntry(box)) {
    ShowMsg(TranslateStr("Сделайте DblClick на опции \"Выбор в диалоге\"") + kCrLf +
                TranslateStr("и выберите имя файла запроса"),
            1);
    return;
  }
  if (Trim(box).empty()) {
    ShowMsg(TranslateStr("Не задано имя файла запроса"), 1);
    return;
  }
  ShowPageStatus(0, TranslateStr("Загрузка запроса в таблицу контекстов ..."));
  if (IsQueryDataBaseEntry(box)) {
    ContextTable table = TaskTable();
    if (OpenDataBaseForQuery(table, DataBaseUse::Load)) {
      SetTaskTable(table);
      ShowPageStatus(0, TranslateStr("Запрос загружен из базы данных"));
    } else {
      // A cancelled choice loads nothing and says nothing about it.
      ShowPageStatus(0, {});
    }
    shCol_0->hide();
    return;
  }
  ParkTaskEditor();
  edTask_0->hide();
  const std::string file = QueryFilePath(box);
  // The file is read into a copy, so a faulty query does not reach the table on the page.
  ContextTable table = TaskTable();
  if (!LoadContextTable(table, file, false).Ok()) {
    ShowPageStatus(0, TranslateStr("Ошибка в запросе") + kCrLf + file);
    return;
  }
  SetTaskTable(table);
  ShowPageStatus(0, TranslateStr("Запрос загружен из файла ") + QueryDisplayName(box));
  shCol_0->hide();
  // Read back from the page after the table was set, so a later comparison with TypedQueryCells
  // sees the same form of the cells and reports a change only after an edit.
  queryInFile_ = TypedQueryCells();
}

// ---- Saving the protocol ----

// The dialogs do not ask about an existing file: CopyProtocolFile does, through the door.
void TFormComplexEdit::bbSvprotClick(int page) {
  // There are three ways through: a press may first offer the protocol of a finished script, a
  // recording asks for the target and notes it as a script line, and a replay takes the target
  // from ScriptArgText without a dialog.
  const char* const filter = "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*";
  std::string caption = TranslateStr("Запись протокола сеанса редактирования");
  if (!ScriptRunning && !ScriptRecording) {
    if (IsHourglassCursor()) return;
    // Answering no goes on to the ordinary protocol below; answering yes copies the script's
    // protocol and ends here, even if the file dialog is then left.
    if (ScriptProtocolOn && Ui().Ask(TranslateStr("Был сеанс редактирования по сценарию.") + kCrLf +
                                         TranslateStr("Cохранить протокол прохождения сценария?"),
                                     "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) {
      std::string target;
      if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr(filter), target, ".txt",
                               ReplaceAsk::ByCaller))
        return;
      (void)CopyProtocolFile(ProgramFile(kScriptProtocolFile), target);
      return;
    }
  }
  std::string target;
  if (ScriptRunning) {
    // The script's file; a name that is no full path is a file of the program folder.
    target = Trim(ScriptArgText);
    // "report.txt" goes to the program folder, "/tmp/report.txt" stays as it is. An empty target
    // gets no folder put before it.
    if (!target.empty() && target[0] != '/') target = ProgramFile(target);
  } else if (!Ui().ChooseSaveFile(caption, TranslateStr(filter), target, ".txt", ReplaceAsk::ByCaller)) {
    return;
  }
  // The line is recorded before the copy is made, so it is in the script whether or not the copy
  // succeeds.
  if (ScriptRecording) {
    TScriptRecord record;
    record.Lines = {">СОХРАНИТЬ ПРОТОКОЛ: " + target};
    (void)RecordScriptOperation(record);
  }
  // Item 5 of page 0's protocol box selects the debug protocol; the other pages save the work
  // protocol whatever their box shows.
  const bool debug = page == 0 && cmbViewProt_0->currentIndex() == 5;
  // A copy that failed or was declined returns here, before the protocol is started anew, so its
  // text is not lost.
  if (!CopyProtocolFile(ProgramFile(debug ? kTotalProtocolFile : kWorkProtocolFile), target)) return;
  // The run protocol starts anew once its copy is safe.
  if (!debug) InitProtocol(false);
  ShowMsg(TranslateStr("Протокол сохранен в файле ") + target, 4);
}

// ---- "Начать" ----

namespace {

// While a run of a page goes on (at its finds too), the progress it reports moves the page
// block's gauge, besides the display that had it before (the progress window of a command-line
// script).
class TGaugeFollowsRun {
 public:
  // Puts a new sink in place of the port's progress sink for the life of this object. The new sink
  // calls the former one first and then moves the gauge. Without a port nothing is changed.
  explicit TGaugeFollowsRun(TFormComplexEdit* window) : port_(WindowBuildPort()) {
    if (!port_) return;
    before_ = port_->progressSink;
    port_->progressSink = [gauge = QPointer<QProgressBar>(window->ggPgEdit), before = before_](
                              int position, int max, const std::string& text) {
      if (before) before(position, max, text);
      // The QPointer becomes null if the gauge is deleted during the run. A maximum of zero or
      // less gives no usable range, so such a report does not touch the gauge.
      if (!gauge || max <= 0) return;
      gauge->setRange(0, max);
      gauge->setValue(std::clamp(position, 0, max));
    };
  }
  // Puts back the sink found at the start, on an early return or an exception too. Objects nested
  // in time must end in reverse order, as scopes do, or an outdated sink would be restored.
  ~TGaugeFollowsRun() {
    if (port_) port_->progressSink = before_;
  }
  TGaugeFollowsRun(const TGaugeFollowsRun&) = delete;
  TGaugeFollowsRun& operator=(const TGaugeFollowsRun&) = delete;

 private:
  QtUiPort* port_;
  std::function<void(int, int, const std::string&)> before_;
};

}  // namespace

// The user's press. A replay calls bbBegin1Click directly, because it keeps the busy cursor on for
// its whole length and the test here would turn every run away.
void TFormComplexEdit::bbBeginClick(int page) {
  if (IsHourglassCursor()) return;
  PageRunStarted = true;
  bbBegin1Click(page);
}

bool TFormComplexEdit::bbBegin1Click(int page) {
  if (page < 0 || page > 2) return false;
  // The run-step dialog is there before the run, so the first find already fills it.
  GetFormEditControl2();
  // Declared before the gauge object, so it is released after the former progress sink is back.
  const THeld held(this);
  const TGaugeFollowsRun gauge(this);
  return StartPageRun(PageSnapshot(page), PageRunHost(page));
}

void TFormComplexEdit::bbContinue1Click(int page) {
  if (page < 0 || page > 2 || IsHourglassCursor()) return;
  (void)ContinuePage(page);
}

// Shared by the button and the script command, which stops the script when this returns false. The
// busy test is left to bbContinue1Click, since a replay runs under the busy cursor.
bool TFormComplexEdit::ContinuePage(int page) {
  if (page < 0 || page > 2) return false;
  const THeld held(this);
  const TGaugeFollowsRun gauge(this);
  TContinueHost host;
  host.Run = PageRunHost(page);
  host.Ask = AskContinuation;
  host.SetMasks = [this, page](const std::string& masks) { Controls(this, page).Inpfile->setEditText(ToQt(masks)); };
  host.SetLineRange = [this](bool on, int first, int last) {
    // setChecked does not emit clicked, so the handler that adapts the range controls is called by
    // hand.
    cbDiap_0->setChecked(on);
    cbDiap_0Click();
    // 1 and -1 mean from the first line and to the last, and are not written into the edit lines.
    // With first 1 and last 50 only the second line gets a text, "50".
    if (first != 1) edDiap1_0->setText(QString::number(first));
    if (last != -1) edDiap2_0->setText(QString::number(last));
    // Assigned last, so the members end up with the given bounds whatever the handlers of the
    // controls did before; PageSnapshot reads them from here.
    LineRangeFirst = first;
    LineRangeLast = last;
  };
  host.SetTable = [this](const ContextTable& table) { SetTaskTable(table); };
  host.StepPanel = [](const std::string& text) { GetFormEditControl2()->SetPanel(0, text); };
  const bool wentOn = ContinuePageRun(PageSnapshot(page), host);
  // The windows of the continuation free themselves on every path.
  if (FormEditControl2) FormEditControl2->done(mrAbort);
  FreeContinuationDialogs();
  return wentOn;
}

// Has no busy test of its own, so a replay can call it; the button's connection makes that test. A
// false result makes the script command stop the script.
bool TFormComplexEdit::bbBegin2_2Click() {
  const THeld held(this);
  return RenamePageNames(PageSnapshot(2), PageRunHost(2));
}

// Joins the controls to their handlers. The boxes use activated, which setCurrentIndex does not
// emit, so filling a page from code does not clear its fields; a replay emits the signal itself
// where the page has to adapt.
void TFormComplexEdit::ConnectRunPages() {
  for (int p = 0; p < 3; ++p) {
    const TPageControls c = Controls(this, p);
    // Takes the item shown at this moment as the first one to return to.
    TrackShownItem(c.InpText);
    TrackShownItem(c.OutText);
    connect(c.InpText, &QComboBox::activated, this, [this, p] { cmbInpTextChange(p); });
    connect(c.OutText, &QComboBox::activated, this, [this, p] { cmbOutTextChange(p); });
    connect(c.Regim, &QComboBox::activated, this, [this, p] { cmbRegimChange(p); });
    connect(c.InpdirButton, &QPushButton::clicked, this, [this, p] { bbInpdirClick(p); });
    connect(c.OutdirButton, &QPushButton::clicked, this, [this, p] { bbOutdirClick(p); });
  }
  const std::array<QPushButton*, 3> begin = {bbBegin_0, bbBegin_1, bbBegin_2};
  const std::array<QPushButton*, 3> save = {bbSaveProt_0, bbSaveProt_1, bbSaveProt_2};
  for (int p = 0; p < 3; ++p) {
    connect(begin[static_cast<size_t>(p)], &QPushButton::clicked, this, [this, p] { bbBeginClick(p); });
    connect(save[static_cast<size_t>(p)], &QPushButton::clicked, this, [this, p] { bbSvprotClick(p); });
  }
  const std::array<QPushButton*, 3> resume = {bbContinue_0, bbContinue_1, bbContinue1_2};
  for (int p = 0; p < 3; ++p)
    connect(resume[static_cast<size_t>(p)], &QPushButton::clicked, this, [this, p] { bbContinue1Click(p); });
  // A press while something runs does nothing; a replayed script calls the handler itself.
  connect(bbBegin2_2, &QPushButton::clicked, this, [this] {
    if (!IsHourglassCursor()) (void)bbBegin2_2Click();
  });
  connect(cbTabuse_1, &QCheckBox::clicked, this, &TFormComplexEdit::cbTabuse_1Click);
  connect(bbTabuse_1, &QPushButton::clicked, this, &TFormComplexEdit::bbTabuse_1Click);
  connect(bbSavecntx_0, &QPushButton::clicked, this, &TFormComplexEdit::bbSavecntx_0Click);
  connect(bbLoadcntx_0, &QPushButton::clicked, this, &TFormComplexEdit::bbLoadcntx_0Click);
  connect(bbUpdateFile_4, &QPushButton::clicked, this, &TFormComplexEdit::bbUpdateFile_4Click);
  connect(bbInpdir_4, &QPushButton::clicked, this, [this] { bbInpdirClick(4); });
  connect(bbOutdir_4, &QPushButton::clicked, this, &TFormComplexEdit::bbOutdir_4Click);
  connect(bbWinExec_4, &QPushButton::clicked, this, &TFormComplexEdit::bbWinExec_4Click);
  // The output-directory window goes with the page block.
  static bool registered = false;
  // The close step is registered once per program run, even if the window is built again. It
  // captures no window and looks up the output-directory window only when it is called.
  if (!registered) {
    registered = true;
    RegisterComplexEditCloseStep([] {
      if (FormEditOutdir) FormEditOutdir->done(mrAbort);
    });
  }
}

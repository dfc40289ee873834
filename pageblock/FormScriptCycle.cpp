/*
 * Lets the user put loop start and end lines into a script, take the insertions back and write the
 * script to ScriptFileName. The text field is the working copy: its lines go into design_ before
 * an insertion, and ShowDesign puts the changed lines back. The document's modified flag stands
 * for unsaved work; the close question, the program-end entry and the held file rely on it.
 * ScriptFileName must be set before the window is shown, because showing it loads that file.
 * Closing goes through done(), which settles the changes first and then drops the undo copies.
 */
#include "pageblock/FormScriptCycle.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HeldFile.h"
#include "foundation/FormSelectFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"

TFormScriptCycle* FormScriptCycle = nullptr;

namespace {

// The range keeps labels and macro numbers between 1 and 999999, so zero and negative values
// cannot reach the loop design from these boxes.
QSpinBox* Spin(QWidget* parent, const char* name) {
  QSpinBox* spin = Named(new QSpinBox(parent), name);
  spin->setRange(1, 999999);
  spin->setValue(1);
  return spin;
}

}  // namespace

// The window is kept between uses, so the labels, macro numbers and the parameter file name are
// still there at the next opening; the script text is loaded anew.
TFormScriptCycle* GetFormScriptCycle() {
  if (!FormScriptCycle) FormScriptCycle = new TFormScriptCycle;
  return FormScriptCycle;
}

TFormScriptCycle::TFormScriptCycle(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormScriptCycle"));
  setWindowTitle(ToQt("Проектировщик циклов в сценарии"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  lbScript = NamedLabel(this, "lbScript", "Сценарий: ");
  mmScript = Named(new QPlainTextEdit(this), "mmScript");
  mmScript->setLineWrapMode(QPlainTextEdit::NoWrap);

  gbBegCycle = Named(new QGroupBox(ToQt(" Начало:  #ЦИКЛ:<метка>?<файл> "), this), "gbBegCycle");
  lbBegLab = NamedLabel(gbBegCycle, "lbBegLab", "Метка цикла:");
  seBegLab = Spin(gbBegCycle, "seBegLab");
  lbBegPar = NamedLabel(gbBegCycle, "lbBegPar", "Файл со списком параметров цикла:");
  edBegPar = Named(new QLineEdit(gbBegCycle), "edBegPar");
  bbBegPar = Named(new QPushButton(ToQt("Выбрать"), gbBegCycle), "bbBegPar");
  bbBegPar->setToolTip(ToQt(TranslateStr("Выбор файла параметров")));
  lbBegOp = NamedLabel(gbBegCycle, "lbBegOp", "Номер макроса        в сценарии:");
  seBegOp = Spin(gbBegCycle, "seBegOp");
  bbAddBegCycle = Named(new QPushButton(ToQt("Записать в сценарий"), gbBegCycle), "bbAddBegCycle");
  auto* beg = new QGridLayout(gbBegCycle);
  beg->addWidget(lbBegLab, 0, 0);
  beg->addWidget(seBegLab, 0, 1);
  beg->addWidget(lbBegPar, 1, 0, 1, 2);
  beg->addWidget(edBegPar, 2, 0);
  beg->addWidget(bbBegPar, 2, 1);
  beg->addWidget(lbBegOp, 3, 0);
  beg->addWidget(seBegOp, 3, 1);
  beg->addWidget(bbAddBegCycle, 4, 0, 1, 2);

  gbEndCycle = Named(new QGroupBox(ToQt(" Конец:  #КОНЕЦ:<метка> "), this), "gbEndCycle");
  lbEndLab = NamedLabel(gbEndCycle, "lbEndLab", "Метка цикла:");
  seEndLab = Spin(gbEndCycle, "seEndLab");
  lbEndOp = NamedLabel(gbEndCycle, "lbEndOp", "Номер макроса        в сценарии:");
  seEndOp = Spin(gbEndCycle, "seEndOp");
  bbEndCycle = Named(new QPushButton(ToQt("Записать в сценарий"), gbEndCycle), "bbEndCycle");
  auto* end = new QGridLayout(gbEndCycle);
  end->addWidget(lbEndLab, 0, 0);
  end->addWidget(seEndLab, 0, 1);
  end->addWidget(lbEndOp, 1, 0);
  end->addWidget(seEndOp, 1, 1);
  end->addWidget(bbEndCycle, 2, 0, 1, 2);

  bbSaveScript = Named(new QPushButton(ToQt("Сохранить редакцию"), this), "bbSaveScript");
  bbRetEdit = Named(new QPushButton(ToQt("Отменить редакцию"), this), "bbRetEdit");
  bbRetEdit->setToolTip(ToQt(TranslateStr("Отмена  шага редактирования сценария")));
  bbRetEdit->setEnabled(false);
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the file name field
  // would then press one of them.
  for (QPushButton* b : {bbBegPar, bbAddBegCycle, bbEndCycle, bbSaveScript, bbRetEdit, bbCancel}) b->setAutoDefault(false);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  auto* side = new QVBoxLayout;
  side->addWidget(gbBegCycle);
  side->addWidget(gbEndCycle);
  side->addStretch(1);
  side->addWidget(bbSaveScript);
  side->addWidget(bbRetEdit);
  side->addWidget(bbCancel);
  auto* left = new QVBoxLayout;
  left->addWidget(lbScript);
  left->addWidget(mmScript, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(side);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top, 1);
  lay->addWidget(sbMesg);

  connect(bbAddBegCycle, &QPushButton::clicked, this, &TFormScriptCycle::bbAddBegCycleClick);
  connect(bbEndCycle, &QPushButton::clicked, this, &TFormScriptCycle::bbEndCycleClick);
  connect(bbRetEdit, &QPushButton::clicked, this, &TFormScriptCycle::bbRetEditClick);
  connect(bbSaveScript, &QPushButton::clicked, this, &TFormScriptCycle::bbSaveScriptClick);
  connect(bbBegPar, &QPushButton::clicked, this, &TFormScriptCycle::bbBegParClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrAbort); });
  connect(seBegLab, &QSpinBox::valueChanged, this, &TFormScriptCycle::seBegLabChange);
  // The one object this filter is installed on here; eventFilter's cast to QWidget relies on
  // watched being a widget.
  edBegPar->installEventFilter(this);

  resize(643, 458);
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // The program's end asks the window's question about a changed script, or keeps it beside its
  // file, which the next start offers in the editor.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsChangedScript(); },
      [this] {
        // The window comes to the front first, so the question is seen together with the script it
        // is about.
        ShowInFront(this);
        return AskAboutChangedScript();
      },
      [this] {
        std::string bytes;
        // The same line ends as in SaveScript, so the kept copy has the bytes a save would have
        // written.
        for (const std::string& line : ScriptLines()) bytes += line + "\r\n";
        KeepWorkText(TranslateStr("Сценарий редактирования") + " " + ScriptFileName, ScriptFileName, bytes,
                     TRecovered::Text);
      }});
  // The second callback can turn the text into unsaved work without an edit, by raising the flag
  // that the close question reads.
  heldFile_ = std::make_unique<THeldFile>([this] { return HoldsChangedScript(); },
                                          [this] { mmScript->document()->setModified(true); });
}

TFormScriptCycle::~TFormScriptCycle() {
  if (FormScriptCycle == this) FormScriptCycle = nullptr;
}

// The field holds LF line ends; every line of it is a line of the script, an empty last one too.
std::vector<std::string> TFormScriptCycle::ScriptLines() const {
  // "a\nb\n" gives three lines, "a", "b" and an empty one, while an empty field gives none.
  // Callers use the empty result to tell that there is no script.
  const std::string text = FromQt(mmScript->toPlainText());
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Line feeds go between the lines and not after the last, so ScriptLines returns the same list.
// The exception is a single empty line, which makes an empty text and reads back as no lines.
void TFormScriptCycle::SetScriptLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  mmScript->setPlainText(ToQt(text));
}

std::string TFormScriptCycle::StatusText() const { return FromQt(sbMesg->currentMessage()); }

void TFormScriptCycle::SetStatus(const std::string& text) {
  if (text.empty()) sbMesg->clearMessage();
  else sbMesg->showMessage(ToQt(text));
}

void TFormScriptCycle::FormShow() {
  // Clearing first means that a file that cannot be read leaves an empty field, not the text of
  // the previous script.
  mmScript->clear();
  std::string bytes;
  if (ReadWholeFile(ScriptFileName, bytes)) SetScriptLines(SplitLines(bytes));
  heldFile_->Took(ScriptFileName);
  // This has to follow the loading, since setting the text touches the flag; a freshly loaded
  // script must not count as changed.
  mmScript->document()->setModified(false);
  lbScript->setText(ToQt(TranslateStr("Сценарий: ") + ShortenPath(ScriptFileName, 30)));
  bbRetEdit->setEnabled(!design_.LoopUndoStack.empty());
  SetStatus({});
}

void TFormScriptCycle::ShowDesign() {
  SetScriptLines(design_.Lines);
  // Raised after the text is set, because setPlainText changes the flag itself.
  mmScript->document()->setModified(true);
  bbRetEdit->setEnabled(true);
}

// ---- Insertions and their undo ----

void TFormScriptCycle::bbAddBegCycleClick() {
  SetStatus({});
  const std::string file = FromQt(edBegPar->text());
  // The design takes over the field's present text first, so lines typed by hand survive the
  // insertion.
  design_.Lines = ScriptLines();
  switch (design_.AddLoopStart(seBegOp->value(), seBegLab->value(), file)) {
    case LoopInsert::NoValueFile:
      // Both refusals return before ShowDesign, so the field, its modified flag and the undo
      // button stay as they were.
      ShowMsg(TranslateStr("Нет файла со списком параметров"), 1);
      return;
    case LoopInsert::NoOperation:
      SetStatus(TranslateStr("Начало цикла: нет макроса ") + "{" + std::to_string(seBegOp->value()) + "}");
      return;
    case LoopInsert::Done:
      ShowDesign();
      return;
  }
}

void TFormScriptCycle::bbEndCycleClick() {
  SetStatus({});
  design_.Lines = ScriptLines();
  // A loop end names no file, so a missing operation is the one refusal to test for here.
  if (design_.AddLoopEnd(seEndOp->value(), seEndLab->value()) == LoopInsert::NoOperation) {
    SetStatus(TranslateStr("Конец цикла: нет макроса ") + "{" + std::to_string(seEndOp->value()) + "}");
    return;
  }
  ShowDesign();
}

// Puts back the copy taken before the last insertion, so text typed since then goes with it. After
// two insertions the first undo leaves one copy, and the script stays marked changed; the second
// leaves none, which clears the mark and disables the button.
void TFormScriptCycle::bbRetEditClick() {
  if (!design_.Undo()) return;
  SetScriptLines(design_.Lines);
  const bool more = design_.CanUndo();
  mmScript->document()->setModified(more);
  bbRetEdit->setEnabled(more);
}

// Writes the field with CRLF after each line. False means that the file was not written, either
// because the user declined or because the write failed; callers then keep the modified flag,
// which this method does not touch.
bool TFormScriptCycle::SaveScript() {
  std::string bytes;
  for (const std::string& line : ScriptLines()) bytes += line + "\r\n";
  // Must come before the write, and the object lives until the method returns.
  const TSaveOverChanged over(*heldFile_, ScriptFileName);
  if (!over) return false;
  if (WriteFileAtomic(ScriptFileName, bytes)) {
    // Taken again after a successful write, so that the held file refers to what has just been
    // written.
    heldFile_->Took(ScriptFileName);
    return true;
  }
  ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + ScriptFileName, 2);
  return false;
}

void TFormScriptCycle::bbSaveScriptClick() {
  if (ScriptLines().empty()) {
    ShowMsg(TranslateStr("Нет сценария редактирования"), 1);
  } else if (!SaveScript()) {
    return;  // the field keeps its changes
  }
  mmScript->document()->setModified(false);
  bbRetEdit->setEnabled(false);
}

// A cancelled choice or an empty name leaves the field as it was; the picker is closed on either
// path.
void TFormScriptCycle::bbBegParClick() {
  TFormSelectFile* picker = GetSelectFileForm();
  picker->StartAt(FromQt(edBegPar->text()));
  if (picker->exec() == mrOk) {
    const std::string name = picker->GetSelectedFileName(false);
    if (!name.empty()) edBegPar->setText(ToQt(name));
  }
  CloseSelectFileForm();
}

// Moving the start label from 1 to 4 sets the end label to 4. Nothing leads back, so an end label
// changed by hand stays different until the start label changes again.
void TFormScriptCycle::seBegLabChange(int value) {
  // The end label follows the start label while it holds a value.
  if (!seEndLab->cleanText().isEmpty()) seEndLab->setValue(value);
}

// ---- Window ----

void TFormScriptCycle::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimised window;
  // loading then would overwrite the text being edited.
  if (!event->spontaneous()) FormShow();
}

void TFormScriptCycle::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormScriptCycle::eventFilter(QObject* watched, QEvent* event) {
  if (ShowTruncatedTextTip(static_cast<QWidget*>(watched), event)) return true;
  return QDialog::eventFilter(watched, event);
}

// QDialog turns Esc and the close box into reject; mrCancel is one of the two results that done
// lets through.
void TFormScriptCycle::reject() { done(mrCancel); }

bool TFormScriptCycle::HoldsChangedScript() const {
  // A hidden window holds nothing, because closing has already settled its script. A text the user
  // let go at the program's end does not count either.
  return isVisible() && mmScript->document()->isModified() && !letGo_.Holds(FromQt(mmScript->toPlainText()));
}

// True means that the caller may go on, false that the window has to stay with its text.
bool TFormScriptCycle::AskAboutChangedScript() {
  if (!mmScript->document()->isModified() || letGo_.Holds(FromQt(mmScript->toPlainText()))) return true;
  // Ended by a signal: the script was kept beside its file, which stays as it is.
  if (ProgramEndRequested() == TProgramEnd::Signal) return true;
  switch (Ui().Ask(TranslateStr("Перенести изменения в сценарий?"), "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      // A script that could not be written stays in the window, said why.
      if (!SaveScript()) return false;
      break;
    case UiAnswer::No:
      if (AskingAtProgramEnd()) {
        // The modified flag stays up here; just this text is noted, so the same program end does
        // not ask about it twice.
        letGo_.Note(FromQt(mmScript->toPlainText()));
        return true;
      }
      break;
    default:
      return false;
  }
  // Reached after a successful save or an ordinary "Нет"; lowering the flag keeps a further done()
  // from asking again.
  mmScript->document()->setModified(false);
  return true;
}

void TFormScriptCycle::done(int result) {
  // Only the close box and Esc (Cancel) and "Выйти" (Abort) close the window.
  if (result != mrCancel && result != mrAbort) return;
  // The question comes before anything is dropped: on "Отмена" or a failed save the window keeps
  // both its text and its undo copies.
  if (!AskAboutChangedScript()) return;
  letGo_.Forget();
  design_.LoopUndoStack.clear();
  QDialog::done(result);
}

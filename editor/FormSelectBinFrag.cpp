/*
 * Asks for the first and last byte of a range, exports that range of StrucRec to a chosen file and
 * then opens the result in the editor. The click handler does the checking and writing and reports
 * through the close code: mrIgnore leads to another showing of the same object, so the typed
 * numbers and the status message are still there. After mrOk the opener takes the path from
 * ExportedFile, frees the dialog and only then touches the editor's windows.
 */
#include "editor/FormSelectBinFrag.h"

#include "editor/FormDialogSlot.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "editor/BinaryTools.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormSelectBinFrag* FormSelectBinFrag = nullptr;

TFormSelectBinFrag::TFormSelectBinFrag(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectBinFrag"));
  setWindowTitle(ToQt(TranslateStr("Выбор фрагмента двоичного файла")));
  auto* top = new QVBoxLayout(this);
  gbRange = Named(new QGroupBox(ToQt(TranslateStr(" Диапазон фрагмента выборки ")), this), "gbRange");
  auto* grid = new QGridLayout(gbRange);
  edBegRange = Named(new QLineEdit(gbRange), "edBegRange");
  edEndRange = Named(new QLineEdit(gbRange), "edEndRange");
  grid->addWidget(NamedLabel(gbRange, "lbBegRange", "   Номер начального      байта диапазона:"), 0, 0);
  grid->addWidget(edBegRange, 0, 1);
  grid->addWidget(NamedLabel(gbRange, "lbEndRange", "   Номер конечного        байта диапазона:"), 1, 0);
  grid->addWidget(edEndRange, 1, 1);
  top->addWidget(gbRange);
  cbEOF = Named(new QCheckBox(ToQt(TranslateStr("Добавить конечный EOF ($1A)")), this), "cbEOF");
  top->addWidget(cbEOF);
  auto* buttons = new QHBoxLayout;
  bbSaveBinFrag = Named(new QPushButton(ToQt(TranslateStr("Сохранить в файле ...")), this), "bbSaveBinFrag");
  bbCancelStruc = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancelStruc");
  for (QPushButton* b : {bbSaveBinFrag, bbCancelStruc}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  top->addWidget(sbMesg);
  // Both edits pass their keys through eventFilter, which lets FilterHexKey decide on them.
  for (QLineEdit* e : {edBegRange, edEndRange}) e->installEventFilter(this);
  connect(bbSaveBinFrag, &QPushButton::clicked, this, &TFormSelectBinFrag::bbSaveBinFragClick);
  connect(bbCancelStruc, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, 110);
  InstallLayoutKeys(this);
}

// Clears the global pointer, so a later GetFormSelectBinFrag does not meet a freed dialog.
TFormSelectBinFrag::~TFormSelectBinFrag() {
  if (FormSelectBinFrag == this) FormSelectBinFrag = nullptr;
}

std::string TFormSelectBinFrag::StatusText() const { return FromQt(sbMesg->currentMessage()); }

void TFormSelectBinFrag::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
}

// The comparison with the two edits stands before the casts in the condition, so the cast to
// QLineEdit is made just for objects that are one.
bool TFormSelectBinFrag::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == edBegRange || watched == edEndRange) &&
      FilterHexKey(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), false))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Takes untranslated text and translates it here. The message outlives the close because the
// opener's loop keeps the object.
void TFormSelectBinFrag::Refuse(const std::string& text) {
  sbMesg->showMessage(ToQt(TranslateStr(text)));
  done(mrIgnore);
}

// Both ends belong to the range, and equal ends pass as a range of one byte. With a size of 256
// the highest last byte is 255; 0 to 255 is accepted, 0 to 256 is refused.
void TFormSelectBinFrag::bbSaveBinFragClick() {
  std::int64_t first = 0, last = 0;
  const NumberCheck a = ParseTypedNumber(FromQt(edBegRange->text()), true, first);
  const NumberCheck b = ParseTypedNumber(FromQt(edEndRange->text()), true, last);
  // Text that is no number in either field is reported ahead of a range error in the other.
  if (a == NumberCheck::NotNumber || b == NumberCheck::NotNumber) return Refuse(NumberErrorText);
  // A range running backwards or past the end is refused before a file is chosen.
  if (a != NumberCheck::Ok || b != NumberCheck::Ok || first > last || last >= StrucRec.Pieces.Size())
    return Refuse(OutOfRangeText);
  std::string target;
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), target, {},
                           ReplaceAsk::ByCaller) ||
      target.empty())
    return done(mrCancel);
  // The file chooser was told to leave the question of replacing to its caller, so it is asked
  // here. An answer other than Yes closes with mrCancel and nothing is written.
  if (FileExists(target) &&
      Ui().Ask(TranslateStr("Файл ") + ShortenPath(target, 50) + "\r\n" + TranslateStr("уже существует.") +
                   "\r\n" + TranslateStr("Заменить его?"),
               "", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return done(mrCancel);
  // The export reports in two ways: its result covers the range, ioError covers a failed read or
  // write. Both must be looked at before the file counts as written.
  bool ioError = false;
  if (ExportByteRange(StrucRec, first, last, cbEOF->isChecked(), target, ioError) != NumberCheck::Ok)
    return Refuse(OutOfRangeText);
  if (ioError) {
    sbMesg->showMessage(ToQt(TranslateStr("Не удалось выбрать фрагмент из файла") + "\r\n" +
                             ShortenPath(StrucRec.FileName, 30)));
    return done(mrIgnore);
  }
  // Set on success alone, before the close, as the opener reads it after mrOk.
  ExportedFile = target;
  done(mrOk);
}

TFormSelectBinFrag* GetFormSelectBinFrag() {
  return GetOrCreateDialog(FormSelectBinFrag);
}

// Works in view mode 2. The dialog is repeated while it closes with mrIgnore; afterwards the
// written file is either opened or, if it has a window already, read again.
void RunSelectBinFragDialog() {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode != 2) {
    ShowMsg(TranslateStr("Операция допустима только в") + "\r\n" + TranslateStr("двоичном представлении файла"), 1);
    return;
  }
  TFormShowFile2* editor = FormShowFile2;
  int result = mrIgnore;
  while (result == mrIgnore) result = GetFormSelectBinFrag()->exec();
  // Must come before the delete, because ExportedFile belongs to the dialog. The canonical form is
  // what gets compared with the open windows and stored as the file name.
  const std::string written = CanonicalFilePath(FormSelectBinFrag->ExportedFile);
  delete FormSelectBinFrag;
  if (result != mrOk || !editor) return;
  const int active = FindFileWindow("");
  const int target = FindFileWindow(written);
  // A negative index means that no window holds the written file, so it is simply opened.
  if (target < 0) {
    rec.FileName = written;
    rec.OpenRequest = 210;
  } else {
    // The written file is open: its window is read anew from the disk. Its former text was
    // replaced on the disk by the user's own choice, so it closes without questions.
    if (target != active) {
      // The tag is kept rather than the index, since closing a window can shift positions in
      // FileWinList.
      const int activeTag = active >= 0 ? FileWinList[static_cast<size_t>(active)]->Tag : -1;
      editor->ActivateFileWindow(FileWinList[static_cast<size_t>(target)]->Tag);
      // Has to follow the activation: StrucRec describes the active file, and clearing the flag
      // earlier would hit the file the user was working on.
      rec.Modified = false;
      editor->CloseFileWindow();
      if (activeTag >= 0) editor->ActivateFileWindow(activeTag);
    } else {
      // The written file is the active one, so no window is closed or switched and just its
      // modified flag is dropped before the reading.
      rec.Modified = false;
    }
    rec.FileName = written;
    rec.OpenRequest = 201;
  }
  // FileName and OpenRequest are set before this call and serve as its input; the request is put
  // back to -1 right after, so it does not linger for a later open.
  editor->aOpenExecute();
  rec.OpenRequest = -1;
  editor->DrawView();
  editor->ShowEditStatus();
}

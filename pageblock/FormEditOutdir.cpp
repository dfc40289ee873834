/*
 * Lets the user decide where a run's results go and turns that choice into the shared record
 * OutdirOptions. OpenEditOutdir hands over the page and runs the window; showing it loads the
 * page's stored options into the controls, and LayOut arranges them for working or source mode.
 * The click handlers then adjust ticks and visibility until bbRunClick checks the folders, stores
 * the record and closes with mrOk. SetPage has to come first, because the mode, the source folder
 * and the section to load all depend on page_. One window is reused between calls, and a replayed
 * script drives the same handlers without showing it.
 */
#include "pageblock/FormEditOutdir.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "foundation/CodeTables.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "pageblock/RunOptions.h"

// Filled on first use by GetFormEditOutdir, and emptied when the window it points to is destroyed
// or closed with mrAbort.
TFormEditOutdir* FormEditOutdir = nullptr;

namespace {

const char* const kListFiles = "ListFiles (путь к каталогу в списке)";

QString Tr(const char* russian) { return ToQt(TranslateStr(russian)); }

QCheckBox* Check(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* c = Named(new QCheckBox(Tr(text), parent), name);
  c->setToolTip(ToQt(TranslateStr(hint)));
  return c;
}

// The same folder, whatever its trailing "/".
bool SameFolderText(const std::string& a, const std::string& b) {
  // Only the text is compared, after trimming: " /a/b" equals "/a/b/", but "/A/b" differs, and
  // ".." or symbolic links are not resolved.
  return AddBackslash(Trim(a)) == AddBackslash(Trim(b));
}

}  // namespace

TFormEditOutdir* GetFormEditOutdir() {
  if (!FormEditOutdir) FormEditOutdir = new TFormEditOutdir;
  return FormEditOutdir;
}

TFormEditOutdir::TFormEditOutdir(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormEditOutdir"));
  setWindowTitle(Tr("Параметры выходного и рабочего каталогов"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  lbRegWork = NamedLabel(this, "lbRegWork", "Запись измененных файлов:");
  cmbRegWork = Named(new QComboBox(this), "cmbRegWork");
  cmbRegWork->addItems({Tr("В рабочий каталог"), Tr("В исходный каталог")});
  cmbRegWork->setToolTip(Tr("Начало работы: определение каталога записи|"));

  gbOutdir = Named(new QGroupBox(Tr(" Выходной каталог "), this), "gbOutdir");
  edOutdir = Named(new QLineEdit(gbOutdir), "edOutdir");
  // The output directory is derived, never typed: it follows edRabdir in working mode and the
  // page's input in source mode.
  edOutdir->setReadOnly(true);
  edOutdir->setEnabled(false);
  cbSaveCopy = Check(gbOutdir, "cbSaveCopy", "Сохранить копию", "|Сохранение копии файла в рабочем каталоге");
  cbRenameFile = Check(gbOutdir, "cbRenameFile", "Изменить имя", "|Изменение выходного имени файла в исходном каталоге");
  cbRenameFile->hide();
  auto* go = new QGridLayout(gbOutdir);
  go->addWidget(edOutdir, 0, 0, 1, 2);
  go->addWidget(cbSaveCopy, 1, 0);
  go->addWidget(cbRenameFile, 1, 1);

  gbRabdir = Named(new QGroupBox(Tr(" Рабочий каталог "), this), "gbRabdir");
  edRabdir = Named(new QLineEdit(gbRabdir), "edRabdir");
  bbRabdir = Named(new QPushButton(Tr("Выбрать"), gbRabdir), "bbRabdir");
  cbStructDir = Check(gbRabdir, "cbStructDir", "Создать дерево исходного каталога",
                      "|Создание рабочей копии дерева исходного каталога");
  cbStructDir->setChecked(true);
  rgContDir = Named(new QGroupBox(Tr(" Копировать в рабочий каталог "), gbRabdir), "rgContDir");
  rgContDirButtons = new QButtonGroup(this);
  auto* rl = new QVBoxLayout(rgContDir);
  const char* const items[] = {"Все файлы исходного каталога", "Только файлы заданного шаблона",
                               "Только изменяемые файлы"};
  // The button ids 0 to 2 are what Values stores as ContDirInd and SetValues looks up, so the
  // order of the items must stay in step with the stored numbers and with ContDirChangedFiles.
  for (int i = 0; i < 3; ++i) {
    auto* r = Named(new QRadioButton(Tr(items[i]), rgContDir), ("rgContDir" + std::to_string(i)).c_str());
    rgContDirButtons->addButton(r, i);
    rl->addWidget(r);
  }
  rgContDirButtons->button(ContDirChangedFiles)->setChecked(true);
  cbFileRen = Check(gbRabdir, "cbFileRen", "Переименовать после редакции", "");
  gbContRen = Named(new QGroupBox(Tr(" Установить новые параметры "), gbRabdir), "gbContRen");
  edPostNameRen = Named(new QLineEdit(gbContRen), "edPostNameRen");
  edPostNameRen->setToolTip(Tr("Имя файла после редактирования|"));
  edExtrRen = Named(new QLineEdit(gbContRen), "edExtrRen");
  edExtrRen->setToolTip(Tr("Расширение файла после редактирования|"));
  auto* gc = new QGridLayout(gbContRen);
  gc->addWidget(NamedLabel(gbContRen, "lbPostNameRen", "Постфиксные символы имени:"), 0, 0);
  gc->addWidget(edPostNameRen, 0, 1);
  gc->addWidget(NamedLabel(gbContRen, "lbExtrRen", "Расширение:"), 1, 0);
  gc->addWidget(edExtrRen, 1, 1);
  auto* gr = new QGridLayout(gbRabdir);
  gr->addWidget(edRabdir, 0, 0);
  gr->addWidget(bbRabdir, 0, 1);
  gr->addWidget(cbStructDir, 1, 0, 1, 2);
  gr->addWidget(rgContDir, 2, 0, 1, 2);
  gr->addWidget(cbFileRen, 3, 0, 1, 2);
  gr->addWidget(gbContRen, 4, 0, 1, 2);

  bbRun = Named(new QPushButton(Tr("Установить"), this), "bbRun");
  bbCancel = Named(new QPushButton(Tr("Выйти"), this), "bbCancel");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(lbRegWork);
  top->addWidget(cmbRegWork, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbRun);
  buttons->addWidget(bbCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addWidget(gbOutdir);
  lay->addWidget(gbRabdir);
  lay->addLayout(buttons);
  lay->addWidget(sbMesg);
  // The groups come and go with the mode: the window always takes the size of what it shows,
  // and is never narrower than its title, which the window manager writes in bold beside the
  // icon and the three buttons of the frame.
  lay->setSizeConstraint(QLayout::SetFixedSize);
  QFont titleFont = font();
  titleFont.setBold(true);
  // In a vertical layout a strut sets a minimum width, which still holds under the fixed size
  // constraint.
  lay->addStrut(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 140);

  // These signals report user actions only. Calls such as setChecked, setCurrentIndex and setText
  // in the code below do not emit them, so SetValues and the handlers can change controls without
  // setting off one another.
  connect(cmbRegWork, &QComboBox::activated, this, &TFormEditOutdir::cmbRegWorkClick);
  connect(cbSaveCopy, &QCheckBox::clicked, this, &TFormEditOutdir::cbSaveCopyClick);
  connect(cbRenameFile, &QCheckBox::clicked, this, &TFormEditOutdir::cbRenameFileClick);
  connect(cbFileRen, &QCheckBox::clicked, this, &TFormEditOutdir::cbFileRenClick);
  connect(cbStructDir, &QCheckBox::clicked, this, &TFormEditOutdir::cbStructDirClick);
  connect(bbRabdir, &QPushButton::clicked, this, &TFormEditOutdir::bbRabdirClick);
  connect(bbRun, &QPushButton::clicked, this, &TFormEditOutdir::bbRunClick);
  connect(bbCancel, &QPushButton::clicked, this, &TFormEditOutdir::bbCancelClick);
  // In working mode the output directory is the working directory, as it is typed.
  connect(edRabdir, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!SourceMode()) edOutdir->setText(text);
  });
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  InstallLayoutKeys(this);
}

// After mrAbort the global may already point to a newer window while this one waits for deletion,
// so it is cleared only if it is still this one.
TFormEditOutdir::~TFormEditOutdir() {
  if (FormEditOutdir == this) FormEditOutdir = nullptr;
}


// Hidden controls are read like visible ones. A tick that no longer applies must therefore be
// cleared, not just hidden, or it ends up in the record.
TOutdirOptions TFormEditOutdir::Values() const {
  TOutdirOptions o;
  o.Outdir = FromQt(edOutdir->text());
  o.Rabdir = FromQt(edRabdir->text());
  o.SaveCopy = cbSaveCopy->isChecked();
  o.ContDirInd = rgContDirButtons->checkedId();
  o.RegWorkInd = cmbRegWork->currentIndex();
  o.StructDir = cbStructDir->isChecked();
  o.FileRen = cbFileRen->isChecked();
  o.PostNameRen = FromQt(edPostNameRen->text());
  o.ExtrRen = FromQt(edExtrRen->text());
  o.RenameFile = cbRenameFile->isChecked();
  return o;
}

// Stored numbers out of range are tolerated: an unknown ContDirInd leaves the current radio
// button, and a RegWorkInd of 5 becomes 0, the working directory. Visibility is not touched here,
// so FormShow calls LayOut afterwards.
void TFormEditOutdir::SetValues(const TOutdirOptions& o) {
  edOutdir->setText(ToQt(o.Outdir));
  edRabdir->setText(ToQt(o.Rabdir));
  cbSaveCopy->setChecked(o.SaveCopy);
  if (QAbstractButton* b = rgContDirButtons->button(o.ContDirInd)) b->setChecked(true);
  cmbRegWork->setCurrentIndex(o.RegWorkInd >= 0 && o.RegWorkInd <= 1 ? o.RegWorkInd : 0);
  cbStructDir->setChecked(o.StructDir);
  cbFileRen->setChecked(o.FileRen);
  edPostNameRen->setText(ToQt(o.PostNameRen));
  edExtrRen->setText(ToQt(o.ExtrRen));
  cbRenameFile->setChecked(o.RenameFile);
}

// Clipboard input has no source folder to write back to, so it counts as working mode even with
// the second list entry chosen. In the file list mode the input text does not matter and the list
// entry alone decides.
bool TFormEditOutdir::SourceMode() const {
  return cmbRegWork->currentIndex() == RegWorkToSourceDir && (!OutdirClipboardInput || OutdirListInput);
}

std::string TFormEditOutdir::StatusText() const { return FromQt(sbMesg->currentMessage()); }

void TFormEditOutdir::SetStatus(const std::string& text) {
  if (text.empty())
    sbMesg->clearMessage();
  else
    sbMesg->showMessage(ToQt(text));
}

// The folder of the page's input: the input directory itself, or the folder of an input file.
std::string TFormEditOutdir::SourceFolder() const {
  const std::string input = Trim(page_.Input);
  if (input.empty()) return {};
  // An input file "/in/a.txt" gives "/in/", with the slash kept; a bare "a.txt" gives an empty
  // string.
  if (page_.InputKind == InputFromFile) {
    const size_t slash = input.rfind('/');
    return slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
  }
  return AddBackslash(input);
}

// The window laid out for its mode. fresh: the mode was just chosen in the list (the copy and
// renaming choices start unchecked).
void TFormEditOutdir::LayOut(bool fresh) {
  if (SourceMode()) {
    edOutdir->setText(ToQt(OutdirListInput ? TranslateStr(kListFiles) : SourceFolder()));
    gbOutdir->setTitle(Tr(" Выходной каталог (устанавливается по исходному) "));
    cbSaveCopy->show();
    cbRenameFile->show();
    gbRabdir->setTitle(Tr(" Рабочий каталог (для копий) "));
    if (fresh) {
      cbSaveCopy->setChecked(false);
      cbRenameFile->setChecked(false);
    }
    // Copying wins if both ticks are set. Renaming shows the same group box, but with the
    // directory field disabled and the renaming fields in place of the copy choices.
    const bool copy = cbSaveCopy->isChecked(), rename = cbRenameFile->isChecked() && !copy;
    gbRabdir->setVisible(copy || rename);
    edRabdir->setEnabled(copy);
    bbRabdir->setEnabled(copy);
    cbStructDir->setVisible(!rename);
    rgContDir->setVisible(!rename);
    cbFileRen->setVisible(rename);
    gbContRen->setVisible(rename);
  } else {
    // The copy and rename ticks are cleared as well as hidden, because Values would otherwise
    // still report them.
    edOutdir->setText(edRabdir->text());
    gbOutdir->setTitle(Tr(" Выходной каталог (устанавливается по рабочему) "));
    cbSaveCopy->setChecked(false);
    cbRenameFile->setChecked(false);
    cbSaveCopy->hide();
    cbRenameFile->hide();
    gbRabdir->setTitle(Tr(" Рабочий каталог (для результатов) "));
    gbRabdir->show();
    edRabdir->setEnabled(true);
    bbRabdir->setEnabled(true);
    rgContDir->hide();
    cbStructDir->show();
    cbFileRen->show();
    // Renaming stays on only if there is something to rename with. With cbFileRen ticked and both
    // fields blank, the fields are hidden and the tick is removed; a postfix or an extension alone
    // is enough to keep it.
    const bool renamed = cbFileRen->isChecked() &&
                         (!Trim(FromQt(edPostNameRen->text())).empty() || !Trim(FromQt(edExtrRen->text())).empty());
    gbContRen->setVisible(renamed);
    if (!renamed) cbFileRen->setChecked(false);
  }
}

// Both marks are worked out here so that SourceMode can use them; an input of " Clipboard "
// matches, as spaces and letter case are ignored.
void TFormEditOutdir::SetPage(const TOutdirPage& page) {
  page_ = page;
  OutdirClipboardInput = LowerCaseRu(Trim(page_.Input)) == "clipboard";
  OutdirListInput = page_.Regime == RegimeByFileList;
}

// The page is activated before loading so that its own section is read. The values must be in the
// controls before LayOut, which decides by the list entry and the ticks.
void TFormEditOutdir::FormShow() {
  ActivateOutdirPage(page_.Page);
  LoadOutdirOptions(false);
  SetValues(OutdirOptions);
  SetPage(page_);
  LayOut(false);
  // This comes after SetValues, which would bring the stored tick back: for input other than a
  // directory, the window opens with the tree option off.
  if (page_.InputKind != InputFromDirectory)
    cbStructDir->setChecked(false);
  else
    cbStructDir->setEnabled(true);
  SetStatus({});
}

// The controls are filled before the window appears, and whatever was left in them from the
// previous use is replaced by the stored options.
void TFormEditOutdir::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// A newly chosen mode starts with copy and rename off, so source mode hides the working directory
// group. The copy choices are marked visible inside the hidden group, ready for when it is shown.
void TFormEditOutdir::cmbRegWorkClick() {
  LayOut(true);
  if (SourceMode()) {
    rgContDir->show();
    gbRabdir->hide();
  }
  SetStatus({});
}

// Copying and renaming exclude each other, so ticking one clears the other. The last branch, copy
// unticked while rename is still ticked, can arise only when the loaded values had both set.
void TFormEditOutdir::cbSaveCopyClick() {
  SetStatus({});
  if (cbSaveCopy->isChecked()) {
    gbRabdir->show();
    edRabdir->setEnabled(true);
    bbRabdir->setEnabled(true);
    rgContDir->show();
    cbStructDir->show();
    cbRenameFile->setChecked(false);
    gbContRen->hide();
    cbFileRen->hide();
  } else if (!cbRenameFile->isChecked()) {
    gbRabdir->hide();
  } else {
    rgContDir->hide();
    gbContRen->show();
    edRabdir->setEnabled(false);
    bbRabdir->setEnabled(false);
  }
}

void TFormEditOutdir::cbRenameFileClick() {
  SetStatus({});
  if (cbRenameFile->isChecked()) {
    gbRabdir->show();
    gbContRen->show();
    cbFileRen->show();
    edRabdir->setEnabled(false);
    bbRabdir->setEnabled(false);
    // Renaming in the source directory takes its postfix and extension from the cbFileRen fields,
    // so that option is switched on along with it.
    cbFileRen->setChecked(true);
    cbSaveCopy->setChecked(false);
    rgContDir->hide();
    cbStructDir->hide();
  } else if (cbSaveCopy->isChecked()) {
    gbContRen->hide();
    rgContDir->show();
    cbStructDir->show();
    edRabdir->setEnabled(true);
    bbRabdir->setEnabled(true);
  } else {
    gbRabdir->hide();
  }
}

void TFormEditOutdir::cbFileRenClick() { gbContRen->setVisible(cbFileRen->isChecked()); }

// The click has already set the tick, so a refusal takes it back and gives the reason in the
// status bar.
void TFormEditOutdir::cbStructDirClick() {
  if (cbStructDir->isChecked() && page_.Regime == RegimeByFileList) {
    cbStructDir->setChecked(false);
    SetStatus(TranslateStr("Опция не может быть включена для входного текста из списков или буфера обмена"));
  }
}

void TFormEditOutdir::bbRabdirClick() {
  std::string dir = Trim(FromQt(edRabdir->text()));
  // If the user cancels the choice, both directory fields keep their text.
  if (!Ui().ChooseDirectory(TranslateStr("Рабочий каталог"), dir)) return;
  edRabdir->setText(ToQt(AddBackslash(dir)));
  // setText does not emit textEdited, so the copy into edOutdir that typing triggers has to be
  // made here by hand.
  if (!SourceMode()) edOutdir->setText(edRabdir->text());
}

// A refusal ends in one of two ways: a plain return leaves the window open with its entries, while
// done(mrRetry) closes it and OpenEditOutdir shows it again. Nothing is stored until the checks
// have passed.
void TFormEditOutdir::bbRunClick() {
  const std::string input = Trim(page_.Input);
  if (input.empty()) {
    ShowMsg(TranslateStr("Не задан входной каталог или файл"), 1);
    return;
  }
  const std::string rabdir = Trim(FromQt(edRabdir->text()));
  if (cmbRegWork->currentIndex() == RegWorkToWorkDir) {
    if (rabdir.empty()) {
      ShowMsg(TranslateStr("Не задано имя рабочего каталога"), 1);
      done(mrRetry);
      return;
    }
    // Writing the results over the input directory is refused, except on page 0 with Summary set.
    if (SameFolderText(rabdir, input) && !(page_.Page == 0 && page_.Summary)) {
      ShowMsg(TranslateStr("Входной каталог установлен как рабочий"), 1);
      return;
    }
    edOutdir->setText(ToQt(rabdir));
  } else if (cbSaveCopy->isChecked()) {
    if (SameFolderText(rabdir, FromQt(edOutdir->text()))) {
      ShowMsg(TranslateStr("Выходной и рабочий каталоги совпадают"), 1);
      done(mrRetry);
      return;
    }
    // A copy inside the input directory would be walked as input again; the input directory
    // itself is the case above. Folders are compared by their components, exactly.
    if (!rabdir.empty() && rabdir[0] == '/' && !SameFolderText(rabdir, input) &&
        PathIsInside(ToFsPath(AddBackslash(rabdir)), ToFsPath(AddBackslash(input)))) {
      // With input "/src", a working directory "/src/copy" is refused here, but "/src2" is not,
      // since it is a sibling and not a subfolder. The window stays open for another choice.
      ShowMsg(TranslateStr("Рабочий каталог является подкаталогом") + "\r\n" +
                  TranslateStr("входного и не может быть структурирован"),
              1);
      return;
    }
    bbRabdir->setEnabled(true);
  } else {
    // Without copies no working directory is used. The field is emptied before Values reads it, so
    // neither the record nor the caller receives a leftover path.
    if (cbRenameFile->isChecked()) bbRabdir->setEnabled(false);
    edRabdir->clear();
  }
  // With NoSessionSave set, neither OutdirOptions nor the stored section changes; the caller still
  // gets the two directories from the fields.
  if (!NoSessionSave) {
    ActivateOutdirPage(page_.Page);
    OutdirOptions = Values();
    SaveOutdirOptions(false);
  }
  // This must follow Values. In working mode with "/work", the record keeps "/work" as both
  // directories, while the caller receives outdir "/work" and an empty rabdir.
  if (!SourceMode()) edRabdir->clear();
  done(mrOk);
}

// Reloading the stored options discards what the user changed, in the controls as well as in
// OutdirOptions.
void TFormEditOutdir::bbCancelClick() {
  FormShow();
  done(mrCancel);
}

// Esc and the close button of the frame arrive here, so they discard changes just as bbCancel
// does.
void TFormEditOutdir::reject() { bbCancelClick(); }

void TFormEditOutdir::done(int result) {
  QDialog::done(result);
  // The global is cleared at once so that the next GetFormEditOutdir builds a new window. Deletion
  // is deferred because this object's own methods are still running.
  if (result == mrAbort) {
    if (FormEditOutdir == this) FormEditOutdir = nullptr;
    deleteLater();
  }
}

bool TFormEditOutdir::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // A tooltip request reaches the dialog when the child under the mouse has not handled it. An
    // empty hint from ShowTruncatedTextHint leaves the request to the standard handling.
    if (QWidget* w = childAt(help->pos())) {
      const std::string hint = ShowTruncatedTextHint(w);
      if (!hint.empty()) {
        QToolTip::showText(help->globalPos(), ToQt(TranslateStr(hint)), w);
        return true;
      }
    }
  }
  return QDialog::event(event);
}

// The window is fetched anew on each pass. After mrRetry, showing it again reloads the stored
// options, so the entries of the refused attempt are gone. With any result but mrOk the two
// strings stay as the caller passed them.
int OpenEditOutdir(const TOutdirPage& page, std::string& outdir, std::string& rabdir) {
  for (;;) {
    TFormEditOutdir* form = GetFormEditOutdir();
    form->SetPage(page);
    const int result = form->exec();
    if (result == mrRetry) continue;
    if (result == mrOk) {
      outdir = FromQt(form->edOutdir->text());
      rabdir = FromQt(form->edRabdir->text());
    }
    return result;
  }
}

void RunOutdirScriptHandler(const TOutdirPage& page, const std::string& handler) {
  TFormEditOutdir* form = GetFormEditOutdir();
  // The page goes in before the handler runs, because cmbRegWorkClick lays out the window by
  // SourceMode, which needs the page's marks.
  form->SetPage(page);
  form->SetValues(OutdirOptions);
  if (handler == "cmbRegWorkClick") form->cmbRegWorkClick();
  else if (handler == "cbSaveCopyClick") form->cbSaveCopyClick();
  else if (handler == "cbRenameFileClick") form->cbRenameFileClick();
  // The handler's side effects reach the record here: cbRenameFileClick with RenameFile set brings
  // back FileRen set and SaveCopy cleared.
  OutdirOptions = form->Values();
}

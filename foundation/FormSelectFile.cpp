/*
 * Lets the user pick a directory or a file, and clear, delete or create the current directory.
 * SetDirectory is the hub: the drive box, the tree, StartAt and the tool buttons go through it,
 * and it stores dir_ and then brings the other controls into line. The file list depends on dir_
 * and mask_ together; picking a row copies its name to the name field, from which the result path
 * is built. The tree loads in the background, so two flags repeat the scroll to the current folder
 * until the user touches the tree. One shared window keeps its state between uses until mrAbort
 * closes it.
 */
#include "foundation/FormSelectFile.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "foundation/CompilerAlarms.h"
#include "foundation/ControlKeys.h"
#include "foundation/Drives.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramEnding.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

namespace fs = std::filesystem;

// Set by GetSelectFileForm and nulled by done(mrAbort) or the destructor, so a pointer kept
// elsewhere can outlive the window.
TFormSelectFile* FormSelectFile = nullptr;

namespace {

// Descriptions and masks alternate, so the 16 parts make 8 entries. One mask may hold several
// patterns joined by ";". The first mask must stay equal to the initial value of mask_, "*.txt",
// because filling the box does not send its mask to the file list.
const char* const kFilter =
    "Текстовые файлы (*.txt)|*.txt|Документы (*.doc;*.rtf)|*.doc;*.rtf|HTM-файлы (*.htm;*.html)|*.htm;*.html|"
    "Файлы Паскаля (*.pas)|*.pas|Файлы Фортрана (*.for;*.f)|*.for;*.f|Все файлы (*)|*|"
    "Все файлы без расширения (*.)|*.|Все файлы с расширением (*.*)|*.*";

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The directory with one trailing "/".
std::string WithSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

// The directory without a trailing "/" (the root stays "/").
std::string WithoutSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(ToQt(text), parent);
  b->setObjectName(QLatin1StringView(name));
  // Push buttons in a QDialog are auto-default by default, and Enter in a field could then press
  // one of them.
  b->setAutoDefault(false);
  return b;
}

QLabel* Caption(QWidget* parent, const char* text) { return new QLabel(ToQt(TranslateStr(text)), parent); }

}  // namespace

// Rebuilds the entries and keeps the selected position, not the selected text. It emits no index
// change, so whoever calls it later must pass the new Mask() on to SetFileMask.
void TFilterComboBox::setFilter(const QString& filter) {
  filter_ = filter;
  // An empty box reports -1; 0 makes the first filling select the first entry.
  const int selected = std::max(currentIndex(), 0);
  // clear() and the first addItem both change the index; unblocked, each would refill the file
  // list with a passing mask.
  const QSignalBlocker block(this);
  clear();
  const QStringList parts = filter.split(QLatin1Char('|'));
  // The mask travels as the item's user data, where Mask() reads it. A description left without a
  // mask at the end is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) addItem(parts[i], parts[i + 1]);
  // With entry 5 selected and only 3 new entries, min(5, 2) selects the last one; with no entries
  // the result is -1, no selection.
  setCurrentIndex(std::min(selected, count() - 1));
}

std::string TFilterComboBox::Mask() const { return FromQt(currentData().toString()); }

TFormSelectFile::TFormSelectFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectFile"));
  setWindowTitle(ToQt("Просмотр и выбор каталогов и файлов"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  edSelectFile = new QLineEdit(this);
  edSelectFile->setObjectName(QStringLiteral("edSelectFile"));
  fcbSelectFilter = new TFilterComboBox(this);
  fcbSelectFilter->setObjectName(QStringLiteral("fcbSelectFilter"));
  fcbSelectFilter->setFilter(ToQt(kFilter));
  flbSelectFile = new QListWidget(this);
  flbSelectFile->setObjectName(QStringLiteral("flbSelectFile"));
  flbSelectFile->setToolTip(ToQt(TranslateStr("Выберите файл щелчком мыши")));
  lbNameDir = new QLabel(this);
  lbNameDir->setObjectName(QStringLiteral("lbNameDir"));
  lbNameDir->setWordWrap(true);
  lbNameDir->setFixedWidth(251);
  dirModel_ = new QFileSystemModel(this);
  // Folders only: files are listed separately by FillFileList, because they depend on the mask.
  dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  dirModel_->setReadOnly(true);
  dlbSelectDir = new QTreeView(this);
  dlbSelectDir->setObjectName(QStringLiteral("dlbSelectDir"));
  dlbSelectDir->setModel(dirModel_);
  dlbSelectDir->setHeaderHidden(true);
  for (int c = 1; c < dirModel_->columnCount(); ++c) dlbSelectDir->hideColumn(c);
  dlbSelectDir->setToolTip(ToQt(TranslateStr("Выберите каталог двойным щелчком мыши")));
  dcbSelectDrive = new QComboBox(this);
  dcbSelectDrive->setObjectName(QStringLiteral("dcbSelectDrive"));
  bbOK = Button(this, "bbOK", "Выбрать");
  bbCancel = Button(this, "bbCancel", "Выйти");
  bbShowfile = Button(this, "bbShowfile", "Показать содержимое файла");
  bbShowfile->setToolTip(ToQt(TranslateStr("Допускается ручное редактирование файла")));
  gbToolsDir = new QGroupBox(ToQt(" Подготовка рабочего выходного каталога "), this);
  gbToolsDir->setObjectName(QStringLiteral("gbToolsDir"));
  bbClearDir = Button(gbToolsDir, "bbClearDir", "Удалить файлы шаблона");
  bbClearDir->setToolTip(ToQt(TranslateStr("Удаление из каталога файлов по шаблону имени (подкаталоги сохраняются)")));
  bbDeleteDir = Button(gbToolsDir, "bbDeleteDir", "Удалить каталог");
  bbCreateDir = Button(gbToolsDir, "bbCreateDir", "Создать каталог");
  bbClip = Button(this, "bbClip", "Буфер обмена");
  bbClip->setToolTip(ToQt(TranslateStr("Выбор буфера в качестве \"выходного каталога\"")));
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* tools = new QHBoxLayout(gbToolsDir);
  tools->addWidget(bbClearDir);
  tools->addWidget(bbDeleteDir);
  tools->addWidget(bbCreateDir);
  auto* grid = new QGridLayout;
  grid->addWidget(Caption(this, "Имя файла (шаблон):"), 0, 0);
  grid->addWidget(Caption(this, "Имя каталога:"), 0, 1);
  grid->addWidget(edSelectFile, 1, 0);
  grid->addWidget(lbNameDir, 1, 1);
  grid->addWidget(flbSelectFile, 2, 0);
  grid->addWidget(dlbSelectDir, 2, 1);
  grid->addWidget(Caption(this, "Тип файла поиска:"), 3, 0);
  grid->addWidget(Caption(this, "Имя устройства:"), 3, 1);
  grid->addWidget(fcbSelectFilter, 4, 0);
  grid->addWidget(dcbSelectDrive, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbOK);
  buttons->addWidget(bbCancel);
  buttons->addWidget(bbShowfile);
  buttons->addWidget(bbClip);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(grid, 1);
  layout->addWidget(gbToolsDir);
  layout->addLayout(buttons);
  layout->addWidget(sbMesg);
  // Both stay hidden until a caller asks for them through ShowTools or ShowClip.
  gbToolsDir->hide();
  bbClip->hide();

  connect(bbOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // The clipboard choice has its own result, mrYes, so the caller can tell it from a chosen file
  // or directory (mrOk).
  connect(bbClip, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(bbShowfile, &QPushButton::clicked, this, &TFormSelectFile::bbShowfileClick);
  connect(bbClearDir, &QPushButton::clicked, this, &TFormSelectFile::bbClearDirClick);
  connect(bbDeleteDir, &QPushButton::clicked, this, &TFormSelectFile::bbDeleteDirClick);
  connect(bbCreateDir, &QPushButton::clicked, this, &TFormSelectFile::bbCreateDirClick);
  connect(fcbSelectFilter, &QComboBox::currentIndexChanged, this,
          [this] { SetFileMask(fcbSelectFilter->Mask()); });
  // The item is null when the list is cleared; the check then leaves the text in the name field
  // alone.
  connect(flbSelectFile, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) edSelectFile->setText(item->text());
  });
  // A click on the row that is already current changes no current item, so this handler is what
  // restores its name after the user has edited the field.
  connect(flbSelectFile, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    edSelectFile->setText(item->text());
    PickerClick();
  });
  connect(dlbSelectDir, &QTreeView::clicked, this, [this] { PickerClick(); });
  // A double click (or Enter) on a directory makes it the current one.
  auto enter = [this](const QModelIndex& index) {
    const QString path = dirModel_->filePath(index);
    std::string dir;
    // One double click can emit both activated and doubleClicked. The first call sets dir_, so the
    // comparison turns the second into nothing.
    if (!path.isEmpty() && FromFsPath(std::filesystem::path(path.toStdString()), dir) && dir != dir_)
      SetDirectory(dir);
  };
  connect(dlbSelectDir, &QTreeView::activated, this, enter);
  connect(dlbSelectDir, &QTreeView::doubleClicked, this, enter);
  // The model lists the folders from a thread of its own and sorts them afterwards: rows that
  // come in above the current folder move it down, so it is brought into view again (once per
  // turn of the event loop) until the user turns to the tree.
  connect(dirModel_, &QFileSystemModel::directoryLoaded, this, &TFormSelectFile::QueueReveal);
  connect(dirModel_, &QAbstractItemModel::rowsInserted, this, &TFormSelectFile::QueueReveal);
  connect(dirModel_, &QAbstractItemModel::layoutChanged, this, &TFormSelectFile::QueueReveal);
  edSelectFile->installEventFilter(this);
  // Mouse and wheel events arrive at the viewport, key events at the tree itself, so the filter is
  // needed on both.
  dlbSelectDir->viewport()->installEventFilter(this);
  dlbSelectDir->installEventFilter(this);
  InstallLayoutKeys(this);

  // FormCreate: the drives drive the tree, the tree the file list, the list the name field.
  FillDrives();
  // The drives must be in the box before SetDirectory runs below, since it looks up the drive of
  // the directory among the box's entries.
  connect(dcbSelectDrive, &QComboBox::currentIndexChanged, this, &TFormSelectFile::dcbSelectDriveChange);
  std::string start;
  if (!FromFsPath(fs::current_path(), start)) start = "/";
  SetDirectory(start);
  setFixedSize(496, 397);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

// The comparison matters: after done(mrAbort) this window waits for deletion, and a new picker may
// already be in the global pointer, which must then stay.
TFormSelectFile::~TFormSelectFile() {
  if (FormSelectFile == this) FormSelectFile = nullptr;
}

void TFormSelectFile::FillDrives() {
  const QSignalBlocker block(dcbSelectDrive);
  dcbSelectDrive->clear();
  for (const std::string& d : MountedDrives()) dcbSelectDrive->addItem(ToQt(d));
}

int TFormSelectFile::DriveIndexOf(const std::string& dir) const {
  std::vector<std::string> drives;
  for (int i = 0; i < dcbSelectDrive->count(); ++i) drives.push_back(FromQt(dcbSelectDrive->itemText(i)));
  // The "::" reaches the free function; without it the lookup would stop at this member, which
  // takes one argument.
  return ::DriveIndexOf(drives, dir);
}

// Does not check that dir exists; StartAt does that for its callers. Passing dir_ itself is fine,
// as WithoutSlash works on a copy. "/data/out/" is stored as "/data/out", and an empty dir as "/".
void TFormSelectFile::SetDirectory(const std::string& dir) {
  dir_ = WithoutSlash(dir.empty() ? std::string("/") : dir);
  const int drive = DriveIndexOf(dir_);
  {
    // Unblocked, a change of drive would call dcbSelectDriveChange, which would replace the
    // requested directory with the drive's mount point.
    const QSignalBlocker block(dcbSelectDrive);
    dcbSelectDrive->setCurrentIndex(drive);
  }
  const QString root = dcbSelectDrive->itemText(drive);
  // The tree is given a new root only when the drive differs, so moves within one drive keep the
  // folders the user has opened.
  if (dirModel_->rootPath() != root) {
    dirModel_->setRootPath(root);
    dlbSelectDir->setRootIndex(dirModel_->index(root));
  }
  // Set before the first attempt: the rows may not be loaded yet, and the model's later signals
  // repeat the reveal only while this flag is true.
  revealPending_ = true;
  RevealCurrent();
  dlbSelectDirChange();
  FillFileList();
}

// A file's path is not a directory, so the loop steps up from it: with only "/data" present,
// "/data/out/x.txt" goes to "/data/out" and then to "/data". The walk relies on ParentDir leading
// to "/", where it stops without a check.
void TFormSelectFile::StartAt(const std::string& field) {
  std::string dir = Trim(field);
  if (dir.empty() || dir[0] != '/') return;
  while (dir != "/" && !DirExists(dir)) dir = ParentDir(dir);
  SetDirectory(dir);
}

void TFormSelectFile::QueueReveal() {
  // Many rows can arrive in one turn of the event loop; the second flag folds their signals into
  // one reveal.
  if (!revealPending_ || revealQueued_) return;
  revealQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the reveal, because opening folders can load more rows, and their signals
    // must be able to queue the next one.
    revealQueued_ = false;
    // Checked again, as the user may have clicked in the tree after the reveal was queued.
    if (revealPending_) RevealCurrent();
  });
}

// Leaves revealPending_ set, so it can run again as rows arrive. The parents are opened before the
// scroll because a row inside a closed folder has no place to scroll to.
void TFormSelectFile::RevealCurrent() {
  const QModelIndex current = dirModel_->index(ToQt(dir_));
  if (!current.isValid()) return;
  for (QModelIndex p = current.parent(); p.isValid(); p = p.parent()) dlbSelectDir->expand(p);
  dlbSelectDir->setCurrentIndex(current);
  dlbSelectDir->expand(current);
  dlbSelectDir->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TFormSelectFile::dlbSelectDirChange() {
  // The label shows the directory as it is on disk; a blank lets an overlong name wrap.
  std::string shown = dir_;
  const int room = lbNameDir->width() - 1;
  if (room > 0 && static_cast<int>(shown.size()) > room) shown.insert(static_cast<size_t>(room), " ");
  lbNameDir->setText(ToQt(shown));
}

void TFormSelectFile::dcbSelectDriveChange(int index) {
  // The box reports -1 when it has no selection.
  if (index < 0) return;
  SetDirectory(FromQt(dcbSelectDrive->itemText(index)));
}

// Called by the type filter and by Enter in the name field. The filter box is not adjusted, so it
// may show another type than the list uses.
void TFormSelectFile::SetFileMask(const std::string& mask) {
  mask_ = mask;
  FillFileList();
}

void TFormSelectFile::FillFileList() {
  // Clearing comes first, so a folder that cannot be read shows an empty list and not the files of
  // the previous one.
  flbSelectFile->clear();
  std::vector<fs::path> entries;
  std::error_code ec;
  if (!ListFolder(ToFsPath(dir_), entries, ec)) return;
  // Keeps the filling from reaching the handler that writes the current row into the name field.
  const QSignalBlocker block(flbSelectFile);
  for (const fs::path& p : entries) {
    std::string name;
    std::error_code ec2;
    // With an error code a file that vanishes meanwhile counts as not regular and is skipped
    // without an exception. Links to regular files pass, as the test follows them; names starting
    // with a dot do not.
    if (!fs::is_regular_file(p, ec2) || !FromFsPath(p.filename(), name) || name.empty() || name[0] == '.') continue;
    if (MatchesMaskList(name, mask_)) flbSelectFile->addItem(ToQt(name));
  }
}

void TFormSelectFile::ShowTools(bool on) {
  gbToolsDir->setVisible(on);
  for (QPushButton* b : {bbClearDir, bbDeleteDir, bbCreateDir}) b->setVisible(on);
}

void TFormSelectFile::ShowClip(bool on) { bbClip->setVisible(on); }

// An empty result means the user was refused and has already been told. An empty name field gives
// the directory with its "/", the same answer as an allowed mask, so callers must expect a path
// that names no file.
std::string TFormSelectFile::GetSelectedFileName(bool allowMask) {
  const std::string name = FromQt(edSelectFile->text());
  if (HasWildcard(name)) {
    if (!allowMask) {
      ShowMsg(TranslateStr("Задайте конкретное имя файла"), 1);
      return {};
    }
    edSelectFile->clear();
    return WithSlash(dir_);
  }
  return PathOfName(name);
}

std::string TFormSelectFile::PathOfName(const std::string& name) const {
  // In "/data/out" the name "a.txt" gives "/data/out/a.txt", while "/tmp/b.txt" stays as typed.
  // WithSlash keeps the root from giving "//a.txt".
  return !name.empty() && name[0] == '/' ? name : WithSlash(dir_) + name;
}

std::string TFormSelectFile::GetSelectedDir() const { return dir_; }

void TFormSelectFile::PickerClick() { sbMesg->clearMessage(); }

// Runs at each showing. If the user has moved in the tree since the last SetDirectory, QueueReveal
// does nothing and the tree keeps its position.
void TFormSelectFile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  dlbSelectDirChange();
  if (InterfaceLang == "EN") TranslateForm(this);
  // The tree is laid out at its size only now: the current folder in the middle of it.
  QueueReveal();
}

bool TFormSelectFile::eventFilter(QObject* watched, QEvent* event) {
  // The user's own move in the tree (a click, the wheel, a key) leaves the tree where the user
  // takes it.
  const QEvent::Type type = event->type();
  if ((watched == dlbSelectDir || watched == dlbSelectDir->viewport()) &&
      (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress))
    revealPending_ = false;
  if (watched == edSelectFile && event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier, which is masked out so that both keys work;
    // with Ctrl, Shift or Alt held the event goes on to the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // Whatever is typed becomes the mask, a plain name too. Returning true stops the event, so
      // Enter does not reach the dialog's own key handling.
      SetFileMask(FromQt(edSelectFile->text()));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSelectFile::bbShowfileClick() {
  const std::string name = FromQt(edSelectFile->text());
  if (HasWildcard(name)) {
    ShowMsg(TranslateStr("Задайте конкретное имя файла"), 1);
    return;
  }
  ShowTextFile(PathOfName(name), "", false);
  sbMesg->clearMessage();
}

void TFormSelectFile::bbClearDirClick() {
  EnsureRunRecord();
  const std::string name = FromQt(edSelectFile->text());
  if (name.empty()) {
    ShowMsg(TranslateStr("Не задано имя (шаблон) файлов удаления"), 1);
    sbMesg->clearMessage();
    return;
  }
  const std::string question = TranslateStr("Удалить файлы по шаблону ") + name + "\r\n" +
                               TranslateStr("в каталоге ") + WithSlash(dir_) + TranslateStr("  ?");
  // "No" is the preset answer, and anything but an explicit "Yes" leaves the files alone.
  if (Ui().Ask(question, "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return;
  sbMesg->showMessage(ToQt(TranslateStr("Идет процесс удаления файлов ...")));
  LetEventsThroughAtWork();
  if (DeleteFilesInTree(WithSlash(dir_), name, 1, true) != FileOpResult::Done) {
    ShowMsg(TranslateStr("Не удалось очистить каталог") + "\r\n" + dir_, 1);
    sbMesg->clearMessage();
    return;
  }
  sbMesg->clearMessage();
  // Back to the filter's mask, so the pattern just used for deletion does not stay in the field.
  // This changes only the text: mask_ stays, and SetDirectory then lists the folder again under
  // it.
  edSelectFile->setText(ToQt(fcbSelectFilter->Mask()));
  SetDirectory(dir_);
}

void TFormSelectFile::bbCreateDirClick() {
  const std::string name =
      QueryInput(TranslateStr("Задайте имя подкаталога"), "", "", true, 0, false, true, true, true);
  // "<break>" is the answer that stands for a cancelled question, so it ends the command without a
  // message.
  if (name == "<break>") return;
  // The name is one folder below the current one: a path or a step up is refused.
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the name's buffer in find's memchr
  bool made = name.find('/') == std::string::npos && name != "." && name != "..";
  KORVIX_STRING_ALARMS_ON
  const std::string target = WithSlash(dir_) + name;
  if (made) {
    std::error_code ec;
    // create_directory returns false without an error when the folder already exists, so an
    // existing name is reported as a failure too and is not entered.
    made = fs::create_directory(ToFsPath(target), ec) && !ec;
  }
  if (!made) {
    ShowMsg(TranslateStr("Не удалось создать каталог") + "\r\n" + name, 1);
    return;
  }
  SetDirectory(target);
}

void TFormSelectFile::bbDeleteDirClick() {
  EnsureRunRecord();
  const std::string question =
      TranslateStr("Удалить каталог ") + "\r\n" + WithSlash(dir_) + TranslateStr("  ?");
  if (Ui().Ask(question, "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) return;
  sbMesg->showMessage(ToQt(TranslateStr("Идет процесс удаления каталога ...")));
  LetEventsThroughAtWork();
  const std::string dir = dir_;
  // For the root the left side is false, so the deletion is not called and the user gets the
  // failure message.
  const bool ok = dir != "/" && ShellFileOperation(ShellDelete, dir, "", false, true);
  if (!ok) {
    ShowMsg(TranslateStr("Не удалось удалить каталог") + "\r\n" + dir, 1);
    sbMesg->clearMessage();
    return;
  }
  sbMesg->clearMessage();
  // Success alone does not move the picker: it goes to the parent only once the folder is really
  // gone, from "/data/out" to "/data".
  if (!DirExists(dir)) SetDirectory(WithoutSlash(ParentDir(dir)));
}

void TFormSelectFile::reject() { done(mrCancel); }

// With mrAbort the global pointer is dropped at once, so the next GetSelectFileForm builds a new
// window. The deletion itself waits for the event loop, because this call may come from the
// window's own button handler or from inside its exec().
void TFormSelectFile::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormSelectFile == this) FormSelectFile = nullptr;
    deleteLater();
  }
}

// A picker that already exists comes back as it was left, with its directory, mask, name field and
// visible tools, so a caller must set what it depends on. Only a new one is placed over the active
// window.
TFormSelectFile* GetSelectFileForm() {
  // No parent: a window freed later must not take this one with it.
  if (!FormSelectFile) {
    FormSelectFile = new TFormSelectFile;
    PlaceOverActiveWindow(FormSelectFile);
  }
  return FormSelectFile;
}

void CloseSelectFileForm() {
  // done() nulls the global pointer itself, so a second call finds nothing to close.
  if (FormSelectFile) FormSelectFile->done(mrAbort);
}

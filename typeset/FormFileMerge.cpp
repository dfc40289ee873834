/*
 * Edits a list of PDF names in a window and hands it to StartPdfMerge. The state behind the
 * controls is list_: the row buttons change it and then call ShowList, which rebuilds the grid
 * from it, while typing in the grid or in the two edit lines comes back into it through signals.
 * The constructor loads list_ from the ini file and the destructor saves it. A merge runs beside
 * the window and is tracked by merge_ and running_ together: running_ stays set after the process
 * has ended, until the end callback comes, so Esc and closing look at both.
 */
#include "typeset/FormFileMerge.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>

#include "foundation/ControlKeys.h"
#include "foundation/DesktopOpen.h"
#include "foundation/Drives.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"

TFormFileMerge* FormFileMerge = nullptr;

std::function<bool(const std::string&)> MergeOpenFile = [](const std::string& path) {
  return OpenInDesktop(QUrl::fromLocalFile(QString::fromStdString(ToFsPath(path).string())));
};
// Built from MergeOpenFile, so it has to stay below it: objects of one source file are initialized
// in the order they are defined.
const TKeptStartState kKeptForTests(MergeOpenFile);

namespace {

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(ToQt(TranslateStr(text)), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit line or
  // in the grid would then press one of them.
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(ToQt(TranslateStr(text)), parent); }

// Takes what follows the last slash: "in/a.pdf" gives "a.pdf", a path without a slash comes back
// whole, and one that ends in a slash gives an empty name, which the callers treat as nothing
// chosen.
std::string FileNameOnly(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TFormFileMerge::TFormFileMerge(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFileMerge"));
  setWindowTitle(ToQt(TranslateStr("Объединение PDF фaйлов заданного списка")));
  auto* grid = new QGridLayout;

  edInpdir = new QLineEdit(this);
  edInpdir->setObjectName(QStringLiteral("edInpdir"));
  bbInpDir = Button("bbInpDir", "Выбрать", this);
  grid->addWidget(Label("Входной каталог:", this), 0, 0);
  grid->addWidget(edInpdir, 0, 1);
  grid->addWidget(bbInpDir, 0, 2);

  // The folder tree with its drive box, shown by "Выбрать" of the input folder.
  lbDisk = Label("Диск:", this);
  cmbDisk = new QComboBox(this);
  cmbDisk->setObjectName(QStringLiteral("cmbDisk"));
  for (const std::string& drive : MountedDrives()) cmbDisk->addItem(ToQt(drive));
  lbArrow = new QLabel(QStringLiteral("==>"), this);
  bbOk = Button("bbOk", "Ok", this);
  SetHint(bbOk, "|Закрытие  дерева каталога с записью");
  bbNo = Button("bbNo", "No", this);
  SetHint(bbNo, "|Закрытие  дерева каталога без записию");
  auto* treeBar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{lbDisk, cmbDisk, lbArrow, bbOk, bbNo}) treeBar->addWidget(w);
  treeBar->addStretch();
  folders_ = new QFileSystemModel(this);
  // Directories alone are listed, since the tree chooses a folder and not a file.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath(QStringLiteral("/"));
  dolDirect = new QTreeView(this);
  dolDirect->setObjectName(QStringLiteral("dolDirect"));
  dolDirect->setModel(folders_);
  // Column 0 holds the folder name; size, type and date are hidden.
  for (int column = 1; column < folders_->columnCount(); ++column) dolDirect->hideColumn(column);
  dolDirect->setHeaderHidden(true);
  grid->addLayout(treeBar, 1, 0, 1, 3);
  grid->addWidget(dolDirect, 2, 0, 1, 3);

  // The same grid is kept twice: names gives access to the typing hooks, sgTab is the plain table
  // the rest of the class uses. The hooks capture this and read sgTab when they are called, so it
  // does not matter that sgTab is assigned after them.
  auto* names = new TTypingGrid<QTableWidget>(this);
  // Tab goes from name to name, never back to the first row; past the last name, and with Enter
  // wherever it is pressed, into the empty row at the end, where the next file is typed. Names
  // pasted as lines are rows of their own.
  names->TabStop = [](const QModelIndex& at) { return at.column() == 1; };
  // Index of the last row, which is the empty one: with three names and the empty row the count is
  // 4 and entries go to row 3.
  names->RowForEntries = [this] { return sgTab->rowCount() - 1; };
  names->InsertRow = [this](int before) {
    // A paste of several names has typed its first one into the cell open for typing: the row
    // takes it before the rows are shown anew, which closes that cell.
    const QModelIndex typing = sgTab->currentIndex();
    // The row is stored only when a line editor is really open in the name column and its row
    // still exists in the list.
    if (auto* cell = qobject_cast<QLineEdit*>(sgTab->indexWidget(typing));
        cell && typing.column() == 1 && typing.row() < std::ssize(list_.Rows))
      list_.Rows[static_cast<size_t>(typing.row())] = FromQt(cell->text());
    // The position is clamped to the list, where its size means appending: with 3 rows, 9 becomes
    // 3 and -1 becomes 0. An iterator outside the list would be undefined behaviour.
    list_.Rows.insert(list_.Rows.begin() + std::clamp<std::ptrdiff_t>(before, 0, std::ssize(list_.Rows)), std::string());
    ShowList();
  };
  // Alt+Ins puts an empty row before the chosen one, Alt+Del takes it out, as the buttons of the
  // row with the cursor do.
  names->InsertRowKey = [this](int row) {
    list_.InsertBefore(row);
    ShowList();
    return true;
  };
  // ShowList has to follow the change, because the grid holds copies of the names and not the list
  // itself.
  names->DeleteRowKey = [this](int row) {
    list_.DeleteRow(row);
    ShowList();
    return true;
  };
  names->RowsPut = [this](int, int) {
    // The list still ends with its empty row for the next file.
    if (!list_.Rows.back().empty()) list_.Rows.emplace_back();
    ShowList();
  };
  sgTab = names;
  sgTab->setObjectName(QStringLiteral("sgTab"));
  sgTab->setColumnCount(2);
  sgTab->setHorizontalHeaderLabels({QStringLiteral(" NN"), ToQt(TranslateStr("Список имен PDF файлов") + "\n" +
                                                                   TranslateStr("(без внутренних ссылок)"))});
  sgTab->verticalHeader()->hide();
  sgTab->setColumnWidth(0, 31);
  sgTab->horizontalHeader()->setStretchLastSection(true);
  sgTab->setWordWrap(true);
  // A name typed over a row's number goes into the row's name.
  TypeIntoCurrentCell(sgTab, [this] { return CurrentItemTakesTyping(sgTab); });
  grid->addWidget(sgTab, 3, 0, 1, 3);

  bbSelInpfile = Button("bbSelInpfile", "Выбрать", this);
  cmbRegim = new QComboBox(this);
  cmbRegim->setObjectName(QStringLiteral("cmbRegim"));
  // The order matters: bbSelInpfileClick takes index 0 as appending and any other index as
  // replacing the row with the cursor.
  cmbRegim->addItems({ToQt(TranslateStr("Добавить в конец списка")), ToQt(TranslateStr("В выделенную строку"))});
  SetHint(cmbRegim, "|Режим вставки имени файла в таблицу");
  auto* files = new QHBoxLayout;
  files->addWidget(bbSelInpfile);
  files->addWidget(cmbRegim, 1);
  grid->addWidget(Label("PDF файлы списка:", this), 4, 0);
  grid->addLayout(files, 4, 1, 1, 2);

  edOutfile = new QLineEdit(this);
  edOutfile->setObjectName(QStringLiteral("edOutfile"));
  bbSelOutfile = Button("bbSelOutfile", "Выбрать", this);
  grid->addWidget(Label("PDF файл выхода:", this), 5, 0);
  grid->addWidget(edOutfile, 5, 1);
  grid->addWidget(bbSelOutfile, 5, 2);

  bbClearAll = Button("bbClearAll", "Форма", this);
  bbClearTabl = Button("bbClearTabl", "Таблица", this);
  bbDir = Button("bbDir", "Каталог", this);
  bbRow = Button("bbRow", "Очистить", this);
  bbDelet = Button("bbDelet", "Удалить", this);
  bbInsert = Button("bbInsert", "Вставить перед", this);
  bbOutFile = Button("bbOutFile", "Файл выхода", this);
  bbListfile = Button("bbListfile", "Файл списка", this);
  const struct {
    const char* label;
    std::initializer_list<QPushButton*> buttons;
  } rows[] = {{"Очистить:", {bbClearAll, bbClearTabl, bbDir}},
              {"Строка с курсором:", {bbRow, bbDelet, bbInsert}},
              {"Посмотреть PDF:", {bbOutFile, bbListfile}}};
  // Grid rows 0 to 5 are taken above, so the three button lines get rows 6, 7 and 8. The label and
  // its buttons share a row, which is why the counter moves on only in the second call.
  int at = 6;
  for (const auto& row : rows) {
    auto* line = new QHBoxLayout;
    for (QPushButton* b : row.buttons) line->addWidget(b);
    line->addStretch();
    grid->addWidget(Label(row.label, this), at, 0);
    grid->addLayout(line, at++, 1, 1, 2);
  }

  bbRun = Button("bbRun", "Объединить", this);
  bbCancel = Button("bbCancel", "Выйти", this);
  auto* run = new QHBoxLayout;
  run->addStretch();
  run->addWidget(bbRun);
  run->addWidget(bbCancel);
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(run);
  all->addWidget(sbMesg);
  resize(560, 640);

  connect(bbInpDir, &QPushButton::clicked, this, &TFormFileMerge::bbInpDirClick);
  connect(cmbDisk, &QComboBox::activated, this, &TFormFileMerge::cmbDiskChange);
  connect(bbOk, &QPushButton::clicked, this, &TFormFileMerge::bbOkClick);
  connect(bbNo, &QPushButton::clicked, this, &TFormFileMerge::bbNoClick);
  connect(bbSelInpfile, &QPushButton::clicked, this, &TFormFileMerge::bbSelInpfileClick);
  connect(bbSelOutfile, &QPushButton::clicked, this, &TFormFileMerge::bbSelOutfileClick);
  connect(bbClearAll, &QPushButton::clicked, this, &TFormFileMerge::bbClearAllClick);
  connect(bbClearTabl, &QPushButton::clicked, this, &TFormFileMerge::bbClearTablClick);
  connect(bbDir, &QPushButton::clicked, this, &TFormFileMerge::bbDirClick);
  connect(bbRow, &QPushButton::clicked, this, &TFormFileMerge::bbRowClick);
  connect(bbDelet, &QPushButton::clicked, this, &TFormFileMerge::bbDeletClick);
  connect(bbInsert, &QPushButton::clicked, this, &TFormFileMerge::bbInsertClick);
  connect(bbOutFile, &QPushButton::clicked, this, &TFormFileMerge::bbOutFileClick);
  connect(bbListfile, &QPushButton::clicked, this, &TFormFileMerge::bbListfileClick);
  connect(bbRun, &QPushButton::clicked, this, &TFormFileMerge::RunPdfMerge);
  // reject is virtual, so this runs the override below, which may stop a merge instead of closing
  // the window.
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  // textEdited comes from the user's typing and not from setText or clear. Code that changes an
  // edit line therefore has to change list_ itself, as the slots below do.
  connect(edInpdir, &QLineEdit::textEdited, this, [this](const QString& text) { list_.InpDir = FromQt(text); });
  connect(edOutfile, &QLineEdit::textEdited, this, [this](const QString& text) { list_.OutFile = FromQt(text); });
  // A name typed into the grid goes into the list.
  connect(sgTab, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Changes made by ShowList itself are passed over, otherwise filling the grid would call
    // ShowList again from within; changes in the number column carry no name.
    if (showing_ || item->column() != 1) return;
    list_.SetRow(item->row(), FromQt(item->text()));
    ShowList();
  });

  TIniFile ini(ProgramFile("Korvix.ini"));
  // Loading comes after the grid and the edit lines exist, since the list is shown in them
  // straight away.
  list_ = LoadPdfMergeList(ini);
  edInpdir->setText(ToQt(list_.InpDir));
  edOutfile->setText(ToQt(list_.OutFile));
  ShowList();
  InstallLayoutKeys(this);
}

// The order of the steps matters: the open editor is closed while itemChanged still reaches list_,
// then the grid is disconnected, then the process is stopped, and list_ is saved last so that it
// includes the name just typed.
TFormFileMerge::~TFormFileMerge() {
  // The pointer is cleared only if it refers to this window; a window made directly with the
  // constructor leaves it alone.
  if (FormFileMerge == this) FormFileMerge = nullptr;
  // Freed while it merges at a signal or the X server's end: stopped, its work file gone, and
  // said on the console, nobody being there to read a box.
  if (running_ && merge_ && merge_->state() != QProcess::NotRunning && ProgramEndRequested() == TProgramEnd::Signal)
    StopMerge(false);
  // A name still being typed goes into the list while the window is whole; the grid, which
  // outlives this part of the window, tells it nothing more.
  TypingRulesOf(sgTab)->CloseCurrentEditor();
  disconnect(sgTab, nullptr, this, nullptr);
  StopPdfMerge(merge_);
  TIniFile ini(ProgramFile("Korvix.ini"));
  SavePdfMergeList(ini, list_);
}

void TFormFileMerge::showEvent(QShowEvent* event) {
  // The tree controls are created visible along with the rest, so they are hidden before the
  // window appears; a tree left open at the last closing does not come back either.
  ShowTree(false);
  QDialog::showEvent(event);
}

void TFormFileMerge::ShowTree(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{dolDirect, bbOk, bbNo, cmbDisk, lbDisk, lbArrow}) w->setVisible(on);
}

// Rebuilds all cells from list_. New items replace the old ones, and setItem deletes those, so no
// pointer to an item may be kept across this call. The showing_ flag covers the whole refill
// because setting items raises itemChanged.
void TFormFileMerge::ShowList() {
  showing_ = true;
  sgTab->setRowCount(static_cast<int>(list_.Rows.size()));
  for (int row = 0; row < sgTab->rowCount(); ++row) {
    const std::string& name = list_.Rows[static_cast<size_t>(row)];
    // The empty row at the end has no number, while an empty row in the middle keeps its own:
    // "a.pdf", "", "b.pdf", "" are numbered 1, 2, 3 and blank.
    auto* number = new QTableWidgetItem(name.empty() && row == sgTab->rowCount() - 1 ? QString() : QString::number(row + 1));
    // The number follows from the position, so it cannot be edited in its cell.
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    sgTab->setItem(row, 0, number);
    sgTab->setItem(row, 1, new QTableWidgetItem(ToQt(name)));
  }
  showing_ = false;
}

// currentRow is -1 when no cell is current; the first row is used then.
int TFormFileMerge::CursorRow() const { return std::max(0, sgTab->currentRow()); }

void TFormFileMerge::bbInpDirClick() {
  const int drive = DriveIndexOf(MountedDrives(), list_.InpDir.empty() ? HomeFolder() : list_.InpDir);
  // The box is connected by activated, which a choice by the user raises and setCurrentIndex does
  // not. With currentIndexChanged, opening the tree would run cmbDiskChange and clear the list.
  cmbDisk->setCurrentIndex(drive);
  const std::string start = list_.InpDir.empty() ? HomeFolder() : list_.InpDir;
  // The tree opens at the present input folder, or at the home folder when none is set. The model
  // gives an invalid index for a folder it cannot find, and the tree then has no current folder.
  dolDirect->setCurrentIndex(folders_->index(QString::fromStdString(ToFsPath(DelBackslash(start)).string())));
  ShowTree(true);
}

void TFormFileMerge::cmbDiskChange() {
  const QModelIndex root = folders_->index(QString::fromStdString(ToFsPath(FromQt(cmbDisk->currentText())).string()));
  dolDirect->setCurrentIndex(root);
  dolDirect->expand(root);
  // Another drive: the list of the old one means nothing there.
  bbClearAllClick();
}

void TFormFileMerge::bbOkClick() {
  std::string dir;
  // When the path cannot be converted or comes out empty, the input folder stays as it was; the
  // tree is closed in either case.
  if (FromFsPath(std::filesystem::path(folders_->filePath(dolDirect->currentIndex()).toStdString()), dir) && !dir.empty()) {
    list_.InpDir = AddBackslash(dir);
    edInpdir->setText(ToQt(list_.InpDir));
  }
  ShowTree(false);
}

void TFormFileMerge::bbNoClick() { ShowTree(false); }

bool TFormFileMerge::InputFolderGiven() const {
  // A folder made of blanks counts as not given.
  if (!Trim(list_.InpDir).empty()) return true;
  ShowMsg(TranslateStr("Каталог не задан"), 1);
  return false;
}

bool TFormFileMerge::ChoosePdf(std::string& name) {
  if (!InputFolderGiven()) return false;
  // The variable goes both ways: it carries the input folder into the dialog and the chosen file
  // out of it. After a cancel the caller's name is left unchanged.
  std::string path = list_.InpDir;
  if (!Ui().ChooseOpenFile(TranslateStr("Выбор PDF файла"), TranslateStr("Pdf файлы (*.pdf)|*.pdf"), path)) return false;
  name = FileNameOnly(path);
  return !name.empty();
}

void TFormFileMerge::bbSelInpfileClick() {
  std::string name;
  if (!ChoosePdf(name)) return;
  if (cmbRegim->currentIndex() == 0)
    list_.Append(name);
  else
    list_.SetRow(CursorRow(), name);
  ShowList();
}

// With the input folder "/data/", choosing "/data/all.pdf" stores "all.pdf", and choosing
// "/out/all.pdf" stores the full path. The dialog starts from the present output file if there is
// one, otherwise from the input folder.
void TFormFileMerge::bbSelOutfileClick() {
  if (!InputFolderGiven()) return;
  // A save dialog: the output is usually a file that does not exist yet.
  std::string path = Trim(list_.OutFile).empty() ? list_.InpDir : PdfMergePath(list_, list_.OutFile);
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор PDF файла"), TranslateStr("Pdf файлы (*.pdf)|*.pdf"), path, ".pdf") ||
      FileNameOnly(path).empty())
    return;
  // A file of the input folder is kept by its name, as the list's files are; one elsewhere by
  // its full path.
  list_.OutFile = SameFolder(ParentDir(path), list_.InpDir) ? FileNameOnly(path) : path;
  edOutfile->setText(ToQt(list_.OutFile));
}

// The fields of list_ are emptied one by one beside the edit lines, because clear on an edit line
// raises no textEdited. The rows go last, through bbClearTablClick, which also redraws the grid.
void TFormFileMerge::bbClearAllClick() {
  list_.InpDir.clear();
  list_.OutFile.clear();
  edInpdir->clear();
  edOutfile->clear();
  bbClearTablClick();
}

void TFormFileMerge::bbClearTablClick() {
  list_.ClearRows();
  ShowList();
}

// Forgets the folder alone; the rows and the output name stay, and choosing files is refused until
// a folder is given again.
void TFormFileMerge::bbDirClick() {
  list_.InpDir.clear();
  edInpdir->clear();
}

void TFormFileMerge::bbRowClick() {
  list_.ClearRow(CursorRow());
  ShowList();
}

void TFormFileMerge::bbDeletClick() {
  list_.DeleteRow(CursorRow());
  ShowList();
}

void TFormFileMerge::bbInsertClick() {
  list_.InsertBefore(CursorRow());
  ShowList();
}

void TFormFileMerge::OpenListed(const std::string& name) {
  const std::string path = PdfMergePath(list_, name);
  // The name is tested as well as the path: a blank name is refused whatever path PdfMergePath
  // makes of it.
  if (Trim(name).empty() || !FileExists(path)) {
    ShowMsg(TranslateStr("Нет файла ") + path, 1);
    return;
  }
  MergeOpenFile(path);
}

void TFormFileMerge::bbOutFileClick() { OpenListed(list_.OutFile); }

void TFormFileMerge::bbListfileClick() {
  const int row = CursorRow();
  // CursorRow can give 0 even for a list without rows, so the index is checked; the empty name
  // then ends in the "no file" message of OpenListed.
  OpenListed(row < static_cast<int>(list_.Rows.size()) ? list_.Rows[static_cast<size_t>(row)] : std::string());
}

void TFormFileMerge::RunPdfMerge() {
  // One merge at a time: the one running is told, with how to end it.
  if (running_) {
    ShowMsg(TranslateStr("Объединение не начато: идет объединение PDF файлов в файл") + " " + mergeOutput_ + "\r\n" +
                TranslateStr("Дождитесь его конца или прервите его клавишей Esc"),
            1);
    return;
  }
  // Set before the start, because the end callback clears it: set afterwards, it would hide an end
  // reported while StartPdfMerge was still at work, and no further merge could begin.
  running_ = true;
  // The edit line stays open to typing during the merge, so the messages use the name as it was at
  // the start.
  mergeOutput_ = list_.OutFile;
  // Looked up before anything is started; afterwards a file of that name could be the merge's own
  // result.
  mergeReplaces_ = FileExists(PdfMergePath(list_, list_.OutFile));
  // The end callback gets its own copy of the name, while mergeOutput_ serves StopMerge and the
  // refusal of a second start.
  const std::string output = mergeOutput_;
  merge_ = StartPdfMerge(
      list_,
      [this, output](PdfMergeEnd end, const std::string& report) {
        // Cleared before any message is shown, so that the window can be closed or a new merge
        // started once the end is known.
        running_ = false;
        if (end == PdfMergeEnd::Complete) {
          sbMesg->showMessage(ToQt(TranslateStr("Объединение PDF файлов закончено:") + " " + output));
          return;
        }
        sbMesg->clearMessage();
        // An incomplete output is there to use: a warning that says what it lacks, not an error.
        if (end == PdfMergeEnd::Incomplete)
          ShowMsg(report, 1);
        else
          ShowMsg(TranslateStr("Ошибка объединения PDF файлов:") + "\r\n" + report, 2);
      },
      [](const std::string& path, bool merged) {
        // The door's question: a file open in the program is asked about as such.
        if (!merged) return ConfirmReplacement(path);
        // Asked when the output is also one of the files being joined. Only an explicit Yes
        // permits the replacement; any other answer refuses it.
        return Ui().Ask(TranslateStr("Файл ") + ShortenPath(path, 50) + "\r\n" +
                            TranslateStr("уже существует и является одним из объединяемых файлов.") + " " +
                            TranslateStr("Заменить его?"),
                        std::string(), BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes;
      });
  // No process was handed back, so nothing is running and running_ is taken back here.
  if (!merge_) {
    running_ = false;
    return;
  }
  // running_ may already be false if the end was reported during the start; the progress text
  // would then overwrite the final message and stay.
  if (running_) sbMesg->showMessage(ToQt(TranslateStr("Идет объединение PDF файлов ...")));
}

// Clears running_ itself instead of waiting for the end callback, so the window can be closed or a
// new merge started afterwards. The note about the earlier file is added only if one existed when
// the merge began.
void TFormFileMerge::StopMerge(bool byEsc) {
  StopPdfMerge(merge_);
  running_ = false;
  sbMesg->clearMessage();
  std::string text = TranslateStr(byEsc ? "Объединение PDF файлов прервано по Esc" : "Объединение PDF файлов прервано") +
                     "\r\n" + TranslateStr("Файл выхода не записан:") + " " + mergeOutput_;
  if (mergeReplaces_) text += "\r\n" + TranslateStr("(прежний файл оставлен без изменений)");
  ShowMsg(text, 4);
}

void TFormFileMerge::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is ignored, but Esc together with Shift, Ctrl or Alt does not count as a
  // request to stop.
  const bool esc = event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (esc && running_) {
    // While the pages are counted the count hears Esc itself.
    if (merge_ && merge_->state() != QProcess::NotRunning) StopMerge(true);
    // The key is used up here in both phases; passed on, QDialog would turn it into reject.
    return;
  }
  QDialog::keyPressEvent(event);
}

// Reached from "Выйти", from the close box and from Esc when no merge is running. Stopping a merge
// uses up the request; since running_ is then false, the next one closes the window.
void TFormFileMerge::reject() {
  // The process has ended but its result is still being worked out, so the request is ignored
  // until the end has been reported.
  if (running_ && merge_ && merge_->state() == QProcess::NotRunning) return;
  // Leaving the window while Ghostscript runs ends it: no merge goes on unseen.
  if (running_ && merge_) {
    StopMerge(false);
    return;
  }
  QDialog::reject();
}

// The window has no parent to delete it, so it lives, hidden or shown, until FreeFormFileMerge is
// called; that call is also what saves the list.
TFormFileMerge* GetFormFileMerge() {
  if (!FormFileMerge) FormFileMerge = new TFormFileMerge;
  return FormFileMerge;
}

void FreeFormFileMerge() {
  delete FormFileMerge;
  FormFileMerge = nullptr;
}

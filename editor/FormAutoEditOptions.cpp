/*
 * Edits the auto-replacement table and two typing switches in a modal dialog. The constructor
 * takes AutoCorrList into rows_, and the grid is drawn from that vector, so a grid row's number is
 * also its index in rows_. Adding and deleting work on rows_ and end in done(), which passes a
 * changed table back to AutoCorrList and to disk before the dialog closes. The switches take
 * another path: they are read from the ini file at construction and reach AutoReplaceOn and
 * FirstCapitalOn when the install button is pressed. RunAutoEditOptionsDialog reopens the dialog
 * on mrRetry and deletes it at the end.
 */
#include "editor/FormAutoEditOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/FormDialogSlot.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormAutoEditOptions* FormAutoEditOptions = nullptr;

// The widgets are built and connected first and filled last, since ShowRows and the ini values
// need them to exist.
TFormAutoEditOptions::TFormAutoEditOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormAutoEditOptions"));
  setWindowTitle(ToQt(TranslateStr("Параметры Автозамены")));
  auto* top = new QVBoxLayout(this);
  cbAutoRepl = Named(new QCheckBox(ToQt(TranslateStr("Делать автозамену при вводе текста")), this), "cbAutoRepl");
  cbFirstSmbTxt =
      Named(new QCheckBox(ToQt(TranslateStr("Делать первую букву предложения прописной")), this), "cbFirstSmbTxt");
  top->addWidget(cbAutoRepl);
  top->addWidget(cbFirstSmbTxt);
  gbAutoReplParaml = Named(new QGroupBox(ToQt(TranslateStr(" Условия автозамены ")), this), "gbAutoReplParaml");
  auto* grid = new QGridLayout(gbAutoReplParaml);
  grid->addWidget(NamedLabel(gbAutoReplParaml, "lbReplFrom", "замена:"), 0, 0);
  edReplFrom = Named(new QLineEdit(gbAutoReplParaml), "edReplFrom");
  grid->addWidget(edReplFrom, 1, 0);
  grid->addWidget(NamedLabel(gbAutoReplParaml, "lbReplTo", "на:"), 0, 1);
  edReplTo = Named(new QLineEdit(gbAutoReplParaml), "edReplTo");
  grid->addWidget(edReplTo, 1, 1);
  sgAutoRepl = Named(new QTableWidget(0, 2, gbAutoReplParaml), "sgAutoRepl");
  sgAutoRepl->horizontalHeader()->hide();
  sgAutoRepl->verticalHeader()->hide();
  sgAutoRepl->verticalHeader()->setDefaultSectionSize(20);
  sgAutoRepl->setColumnWidth(0, 91);
  sgAutoRepl->setColumnWidth(1, 231);
  // Cells cannot be typed into. Changes go through the two fields above the grid and the buttons,
  // which keeps the grid and rows_ from drifting apart.
  sgAutoRepl->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgAutoRepl->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgAutoRepl->setSelectionMode(QAbstractItemView::SingleSelection);
  // Room for both columns and 24 pixels more: 91 + 231 + 24 = 346 wide.
  sgAutoRepl->setMinimumSize(91 + 231 + 24, 200);
  grid->addWidget(sgAutoRepl, 2, 0, 1, 2);
  auto* rowButtons = new QHBoxLayout;
  bbAdd = Named(new QPushButton(ToQt(TranslateStr("Добавить")), gbAutoReplParaml), "bbAdd");
  bbDel = Named(new QPushButton(ToQt(TranslateStr("Удалить")), gbAutoReplParaml), "bbDel");
  rowButtons->addWidget(bbAdd);
  rowButtons->addWidget(bbDel);
  rowButtons->addStretch();
  grid->addLayout(rowButtons, 3, 0, 1, 2);
  top->addWidget(gbAutoReplParaml, 1);
  auto* buttons = new QHBoxLayout;
  bbInstalAutoRepl = Named(new QPushButton(ToQt(TranslateStr("Установить")), this), "bbInstalAutoRepl");
  bbCancelAutoRepl = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancelAutoRepl");
  buttons->addStretch();
  buttons->addWidget(bbInstalAutoRepl);
  buttons->addWidget(bbCancelAutoRepl);
  top->addLayout(buttons);
  sbMesg = Named(new QLabel(this), "sbMesg");
  sbMesg->setFrameShape(QFrame::Panel);
  sbMesg->setFrameShadow(QFrame::Sunken);
  top->addWidget(sbMesg);
  // In a QDialog push buttons are auto-default, so Enter in one of the text fields would press one
  // of them. Switching that off leaves Enter without such a side effect.
  for (QPushButton* b : {bbAdd, bbDel, bbInstalAutoRepl, bbCancelAutoRepl}) b->setAutoDefault(false);

  connect(sgAutoRepl, &QTableWidget::cellClicked, this, [this](int row, int) { sgAutoReplClick(row); });
  connect(bbAdd, &QPushButton::clicked, this, &TFormAutoEditOptions::bbAddClick);
  connect(bbDel, &QPushButton::clicked, this, &TFormAutoEditOptions::bbDelClick);
  // clicked comes from the user's action and not from setChecked, so loading the switches below
  // does not count as a change.
  connect(cbAutoRepl, &QCheckBox::clicked, this, &TFormAutoEditOptions::ChboxClick);
  connect(cbFirstSmbTxt, &QCheckBox::clicked, this, &TFormAutoEditOptions::ChboxClick);
  connect(bbInstalAutoRepl, &QPushButton::clicked, this, &TFormAutoEditOptions::bbInstalAutoReplClick);
  connect(bbCancelAutoRepl, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // FormCreate.
  rows_ = AutoCorrRowsOf(AutoCorrList);
  ShowRows();
  TIniFile ini(ProgramFile("Korvix.ini"));
  cbAutoRepl->setChecked(ini.ReadBool("AutoEditOptions", "AutoRepl", false));
  cbFirstSmbTxt->setChecked(ini.ReadBool("AutoEditOptions", "FirstSmbTxt", false));
  // Nothing to install yet; ChboxClick enables the button at the first click on a switch.
  bbInstalAutoRepl->setEnabled(false);
  sbMesg->setText(ToQt(TranslateStr("Элементы автозамены содержатся в файле AutoCorr.dot")));
  if (ScaleWindows) ScaleForm(this, 120);
  InstallLayoutKeys(this);
}

// Clears the global pointer only if it still names this object, so another dialog stored there
// would keep its place.
TFormAutoEditOptions::~TFormAutoEditOptions() {
  if (FormAutoEditOptions == this) FormAutoEditOptions = nullptr;
}

// Redraws the whole grid from rows_, and has to follow any change of the vector. The table widget
// owns its items and deletes the old one when setItem replaces it, so repeated calls do not pile
// them up.
void TFormAutoEditOptions::ShowRows() {
  sgAutoRepl->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const TAutoCorrRow& row = rows_[static_cast<size_t>(r)];
    sgAutoRepl->setItem(r, 0, new QTableWidgetItem(ToQt(row.Name)));
    sgAutoRepl->setItem(r, 1, new QTableWidgetItem(ToQt(row.Value)));
  }
}

void TFormAutoEditOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
}

// Copies the clicked row into the two fields, from which bbAddClick and bbDelClick take their
// texts. A row outside rows_ is ignored.
void TFormAutoEditOptions::sgAutoReplClick(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  sgAutoRepl->setCurrentCell(row, 0);
  edReplFrom->setText(ToQt(rows_[static_cast<size_t>(row)].Name));
  edReplTo->setText(ToQt(rows_[static_cast<size_t>(row)].Value));
}

// AddAutoCorrRow judges the two texts and its answer picks the message or the redraw. Whatever the
// answer, the dialog closes with mrRetry, so RunAutoEditOptionsDialog shows it again, and done()
// has by then stored a changed table.
void TFormAutoEditOptions::bbAddClick() {
  switch (AddAutoCorrRow(rows_, FromQt(edReplFrom->text()), FromQt(edReplTo->text()))) {
    case AutoCorrAdd::ServiceChar:
      ShowMsg(TranslateStr("Задан служебный символ!"), 1);
      break;
    case AutoCorrAdd::BadCode:
      ShowMsg(TranslateStr("После NUMLOCK_ должен стоять десятичный код символа!"), 1);
      break;
    case AutoCorrAdd::Added:
      ShowRows();
      // The new row is taken to be the last one: with 5 rows after the addition, row 4 is
      // selected.
      sgAutoRepl->setCurrentCell(static_cast<int>(rows_.size()) - 1, 0);
      break;
    case AutoCorrAdd::AlreadyThere:
      break;
  }
  done(mrRetry);
}

// Hands over both the selected row and the two texts; currentRow() is -1 when no row is selected.
// As with adding, all outcomes close with mrRetry, the refusal of a fixed row included.
void TFormAutoEditOptions::bbDelClick() {
  switch (DeleteAutoCorrRow(rows_, sgAutoRepl->currentRow(), FromQt(edReplFrom->text()), FromQt(edReplTo->text()))) {
    case AutoCorrDelete::FixedRow:
      ShowMsg(TranslateStr("Удалению не подлежит!"), 1);
      break;
    case AutoCorrDelete::Deleted:
      ShowRows();
      break;
    case AutoCorrDelete::NotFound:
      break;
  }
  done(mrRetry);
}

// Concerns the switches alone. Changes of the table do not need the install button, because done()
// stores them.
void TFormAutoEditOptions::ChboxClick() { bbInstalAutoRepl->setEnabled(true); }

// Writes the switches to the ini file, then sets the globals, so that they take effect without a
// restart. The inner block ends the TIniFile object's life before the dialog closes. done(mrOk)
// then stores the table too, if it was changed.
void TFormAutoEditOptions::bbInstalAutoReplClick() {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("AutoEditOptions", "AutoRepl", cbAutoRepl->isChecked());
    ini.WriteBool("AutoEditOptions", "FirstSmbTxt", cbFirstSmbTxt->isChecked());
  }
  AutoReplaceOn = cbAutoRepl->isChecked();
  FirstCapitalOn = cbFirstSmbTxt->isChecked();
  done(mrOk);
}

void TFormAutoEditOptions::FormCloseQuery() {
  if (!AutoCorrModified) return;
  // The table in memory is replaced before the file is written, so after a failed write the new
  // table is still in force for this session and the user gets the message.
  AutoCorrList = AutoCorrTableOf(rows_);
  if (!SaveProgramList(AutoCorrList, "AutoCorr.dot"))
    ShowMsg(TranslateStr("Ошибка записи файла") + " AutoCorr.dot", 2);
}

// Escape and the window's close button also arrive here, through QDialog's reject(), which is why
// the saving hangs on done() and not on single buttons. It runs before QDialog::done, while the
// dialog is still open.
void TFormAutoEditOptions::done(int result) {
  FormCloseQuery();
  QDialog::done(result);
}

TFormAutoEditOptions* GetFormAutoEditOptions() { return GetOrCreateDialog(FormAutoEditOptions); }

// Starting from mrRetry makes the loop run at least once. Closing merely hides the dialog, so the
// texts in the fields and switches not yet installed survive a retry; they are lost at the delete,
// whose destructor also resets the global pointer.
void RunAutoEditOptionsDialog() {
  int result = mrRetry;
  while (result == mrRetry) result = GetFormAutoEditOptions()->exec();
  delete FormAutoEditOptions;
}

/*
 * Shows the records of one table file and moves search/replace contexts or a script between a
 * record and the page block. The table's records live in an editable model. The memos show the
 * current record, and typed text reaches the model only through PostEdits, which runs before
 * moves, questions and exchanges because ShowRecord overwrites the memos. Changes stay in the
 * model until ApplyUpdates has the store write them or CancelUpdates reverts them. The Open
 * functions at the end choose the table file, enable the buttons, run the dialog, read the
 * exchange area after mrOk and dispose of the window with mrAbort.
 */
#include "pageblock/FormDataBase.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <set>

#include "context/FormContextSymbols.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/QueryStore.h"

// The one window of this kind: set by GetFormDataBase, cleared by done(mrAbort) or the destructor.
TFormDataBase* FormDataBase = nullptr;

namespace {

// Row 0 of the grid. The tables built from a record or from an opener's contexts get these titles
// before they are written to the grid, replacing their own.
const char* const kGridTitles[] = {"NN", "КОНТЕКСТ ПОИСКА", "КОНТЕКСТ ЗАМЕНЫ", "КОММЕНТАРИЙ"};

// Memos hold LF line ends; the records and the openers CR LF.
std::string MemoText(const QPlainTextEdit* memo) {
  // Each LF becomes CR LF, so "a", LF, "b" gives four characters; the memo's text is taken to hold
  // no CR of its own.
  std::string out;
  for (char c : FromQt(memo->toPlainText())) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Drops a CR only when an LF follows it directly; any other CR is passed on to the memo. PostEdits
// compares the text read back with the stored one, so the two conversions have to mirror each
// other for CR LF text.
void SetMemoText(QPlainTextEdit* memo, const std::string& text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  memo->setPlainText(ToQt(lf));
}

std::string Translated(const char* text) { return TranslateStr(text); }

// The titles and the row numbers of the context table are not typed into.
class TContextCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A null editor is how a Qt delegate refuses editing, whichever trigger asked for it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() == 0 || index.column() == 0) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
};

}  // namespace

// Builds the controls first, then sets them up for queries or scripts, then opens the store. The
// kind of table is fixed here for the window's life, so DataBaseTableName has to be set before the
// window is made.
TFormDataBase::TFormDataBase(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDataBase"));
  setWindowTitle(ToQt("База данных Korvix"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // ---- The records ----
  ord = new QTableView(this);
  ord->setObjectName(QStringLiteral("ord"));
  ord->setSelectionBehavior(QAbstractItemView::SelectRows);
  ord->setSelectionMode(QAbstractItemView::SingleSelection);
  ord->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ord->verticalHeader()->hide();
  ord->horizontalHeader()->setStretchLastSection(true);

  DBNavigator1 = new QWidget(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  auto* nav = new QHBoxLayout(DBNavigator1);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(1);
  // The pointer member is filled through the reference, while the click handler captures its value
  // at that moment; Navigate tells the buttons apart by comparing these pointers.
  auto button = [&](QToolButton*& b, const char* name, const QString& text, const char* hint) {
    b = new QToolButton(DBNavigator1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(ToQt(Translated(hint)));
    b->setMinimumWidth(26);
    nav->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b] { Navigate(b); });
  };
  button(nbFirst, "nbFirst", QStringLiteral("|<"), "Первая запись");
  button(nbPrior, "nbPrior", QStringLiteral("<"), "Предыдущая запись");
  button(nbNext, "nbNext", QStringLiteral(">"), "Следующая запись");
  button(nbLast, "nbLast", QStringLiteral(">|"), "Последняя запись");
  button(nbInsert, "nbInsert", QStringLiteral("+"), "Вставить запись");
  button(nbDelete, "nbDelete", QStringLiteral("-"), "Удалить запись");
  button(nbEdit, "nbEdit", QStringLiteral("^"), "Редактировать запись");
  button(nbPost, "nbPost", QStringLiteral("v"), "Сохранить редакцию записи");
  button(nbCancel, "nbCancel", QStringLiteral("x"), "Отменить редакцию записи");
  button(nbRefresh, "nbRefresh", QStringLiteral("@"), "Обновить данные");
  nav->addStretch(1);

  DBComboBox1 = new QComboBox(this);
  DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
  DBComboBox1->setMinimumWidth(70);
  // Qt sends activated only for a choice by the user, so ShowRecord can set the combo box without
  // coming back here. Rows hidden as deleted are passed over.
  connect(DBComboBox1, &QComboBox::activated, this, [this](int index) {
    const int num = DBComboBox1->itemText(index).toInt();
    if (!model_) return;
    for (int r = 0; r < model_->rowCount(); ++r)
      if (model_->data(model_->index(r, StoreNum)).toInt() == num && !ord->isRowHidden(r)) {
        GoToRecord(r);
        return;
      }
  });

  rgRegim = new QGroupBox(this);
  rgRegim->setObjectName(QStringLiteral("rgRegim"));
  rgRegim_0 = new QRadioButton(ToQt("Обмен данными"), rgRegim);
  rgRegim_0->setObjectName(QStringLiteral("rgRegim_0"));
  rgRegim_1 = new QRadioButton(ToQt("Редактирование записей"), rgRegim);
  rgRegim_1->setObjectName(QStringLiteral("rgRegim_1"));
  rgRegim_0->setChecked(true);
  auto* rg = new QVBoxLayout(rgRegim);
  rg->addWidget(rgRegim_0);
  rg->addWidget(rgRegim_1);
  connect(rgRegim_0, &QRadioButton::clicked, this, [this] { rgRegimClick(0); });
  connect(rgRegim_1, &QRadioButton::clicked, this, [this] { rgRegimClick(1); });

  lbDiscr = new QLabel(this);
  lbDiscr->setObjectName(QStringLiteral("lbDiscr"));
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setMaximumHeight(60);
  lbDataEdit = new QLabel(this);
  lbDataEdit->setObjectName(QStringLiteral("lbDataEdit"));
  DBMemo2 = new QPlainTextEdit(this);
  DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
  DBMemo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  DBMemo2->setReadOnly(true);

  // ---- The exchange area ----
  gbItemData = new QGroupBox(this);
  gbItemData->setObjectName(QStringLiteral("gbItemData"));
  lbItemData = new QLabel(gbItemData);
  lbItemData->setObjectName(QStringLiteral("lbItemData"));
  // Two rows to begin with: row 0 for the titles and row 1 as the first numbered row.
  sgCntxt = new TTypingGrid<QTableWidget>(2, 4, gbItemData);
  sgCntxt->setObjectName(QStringLiteral("sgCntxt"));
  // Typed into as the page block's table: Tab through the search, replacement and comment cells
  // and Enter into the numbered row for new entries; what is typed over a title or a number goes
  // into the row's search cell.
  sgCntxt->setItemDelegate(new TContextCellDelegate(sgCntxt));
  sgCntxt->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  TypeAsContextGrid(sgCntxt, [](int col) { return col >= 1; });
  // Alt+Ins and Alt+Del are the context tables' row keys here as in the page block.
  TypingRulesOf(sgCntxt)->InsertRowKey = [this](int) {
    return HandleGridRowKey(sgCntxt, Qt::Key_Insert, Qt::AltModifier, 4);
  };
  TypingRulesOf(sgCntxt)->DeleteRowKey = [this](int) {
    return HandleGridRowKey(sgCntxt, Qt::Key_Delete, Qt::AltModifier, 4);
  };
  // Moves typing to the nearest cell that may be edited: with the current cell at (0, 0) or with
  // none (-1, -1) it selects (1, 1), and (3, 0) becomes (3, 1). With only the title row left there
  // is no target.
  TypeIntoCurrentCell(sgCntxt, [this]() -> QWidget* {
    const int row = std::max(sgCntxt->currentRow(), 1);
    if (row >= sgCntxt->rowCount()) return nullptr;
    const int col = std::max(sgCntxt->currentColumn(), 1);
    if (row != sgCntxt->currentRow() || col != sgCntxt->currentColumn()) sgCntxt->setCurrentCell(row, col);
    return sgCntxt;
  });
  sgCntxt->horizontalHeader()->hide();
  sgCntxt->verticalHeader()->hide();
  sgCntxt->setSelectionMode(QAbstractItemView::SingleSelection);
  sgCntxt->setColumnWidth(0, 30);
  sgCntxt->setColumnWidth(1, 200);
  sgCntxt->setColumnWidth(2, 200);
  sgCntxt->setColumnWidth(3, 100);
  mmScript = new QPlainTextEdit(gbItemData);
  mmScript->setObjectName(QStringLiteral("mmScript"));
  mmScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  bbGetBD = new QPushButton(gbItemData);
  bbGetBD->setObjectName(QStringLiteral("bbGetBD"));
  bbSetBD = new QPushButton(gbItemData);
  bbSetBD->setObjectName(QStringLiteral("bbSetBD"));
  // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere in the window could
  // click one of them.
  for (QPushButton* b : {bbGetBD, bbSetBD}) b->setAutoDefault(false);
  connect(bbGetBD, &QPushButton::clicked, this, &TFormDataBase::bbGetBDClick);
  connect(bbSetBD, &QPushButton::clicked, this, &TFormDataBase::bbSetBDClick);
  auto* item = new QVBoxLayout(gbItemData);
  item->addWidget(lbItemData);
  item->addWidget(sgCntxt, 1);
  item->addWidget(mmScript, 1);
  auto* itemButtons = new QHBoxLayout;
  itemButtons->addWidget(bbGetBD);
  itemButtons->addWidget(bbSetBD);
  itemButtons->addStretch(1);
  item->addLayout(itemButtons);

  pmCntxt = new QMenu(this);
  pmCntxt->setObjectName(QStringLiteral("pmCntxt"));
  pmCntxt_0 = pmCntxt->addAction(ToQt("Развернуть таблицу"));
  pmCntxt_0->setObjectName(QStringLiteral("pmCntxt_0"));
  pmCntxt_1 = pmCntxt->addAction(ToQt("Очистить таблицу"));
  pmCntxt_1->setObjectName(QStringLiteral("pmCntxt_1"));
  connect(pmCntxt_0, &QAction::triggered, this, &TFormDataBase::pmCntxt_0Click);
  connect(pmCntxt_1, &QAction::triggered, this, &TFormDataBase::pmCntxt_1Click);
  sgCntxt->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgCntxt, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmCntxt->popup(sgCntxt->viewport()->mapToGlobal(p)); });

  bbExportBD = new QPushButton(ToQt("Экспорт"), this);
  bbExportBD->setObjectName(QStringLiteral("bbExportBD"));
  bbCancel = new QPushButton(ToQt("Выйти"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  for (QPushButton* b : {bbExportBD, bbCancel}) b->setAutoDefault(false);
  // Both buttons go through done, which may ask about unwritten records and keep the window open.
  // Only mrOk makes the openers take over the exchange area.
  connect(bbExportBD, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  gbFixed = new QGroupBox(ToQt(" Фиксация редакции в БД "), this);
  gbFixed->setObjectName(QStringLiteral("gbFixed"));
  bbApplyUpd = new QPushButton(ToQt("Записать"), gbFixed);
  bbApplyUpd->setObjectName(QStringLiteral("bbApplyUpd"));
  bbCancelUpd = new QPushButton(ToQt("Отменить"), gbFixed);
  bbCancelUpd->setObjectName(QStringLiteral("bbCancelUpd"));
  for (QPushButton* b : {bbApplyUpd, bbCancelUpd}) b->setAutoDefault(false);
  connect(bbApplyUpd, &QPushButton::clicked, this, &TFormDataBase::bbApplyUpdClick);
  connect(bbCancelUpd, &QPushButton::clicked, this, &TFormDataBase::bbCancelUpdClick);
  auto* fixed = new QHBoxLayout(gbFixed);
  fixed->addWidget(bbApplyUpd);
  fixed->addWidget(bbCancelUpd);

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(ord, 1);
  left->addWidget(DBNavigator1);
  top->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(DBComboBox1);
  right->addWidget(rgRegim);
  right->addStretch(1);
  top->addLayout(right);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(gbFixed);
  bottom->addStretch(1);
  bottom->addWidget(bbExportBD);
  bottom->addWidget(bbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(top, 2);
  layout->addWidget(lbDiscr);
  layout->addWidget(DBMemo1);
  layout->addWidget(lbDataEdit);
  layout->addWidget(DBMemo2, 1);
  layout->addWidget(gbItemData, 3);
  layout->addLayout(bottom);
  layout->addWidget(sbMesg);
  Timer1 = new TWindowDragTimer(this);
  InstallLayoutKeys(this);
  resize(720, 680);

  // ---- Creation ----
  pending_ = false;
  // An empty name means the query table. Any name other than the script table's is handled as
  // queries.
  tableFile_ = DataBaseTableName.empty() ? std::string(QueryDataBaseName) : DataBaseTableName;
  queries_ = tableFile_ != ScriptDataBaseName;
  sgCntxt->setVisible(queries_);
  mmScript->setVisible(!queries_);
  pmCntxt->setEnabled(queries_);
  // The titles are set after the clearing, so that row 0 holds them whatever the clearing leaves
  // there.
  ClearGridRows(sgCntxt);
  for (int c = 0; c < 4; ++c) sgCntxt->item(0, c)->setText(ToQt(kGridTitles[c]));
  if (queries_) {
    gbItemData->setTitle(ToQt(Translated(" Контексты поиска/замены ")));
    lbItemData->setText(ToQt(Translated(" Контекст поиска         Контекст замены ")));
    lbDiscr->setText(ToQt(Translated("Описание запроса")));
    bbGetBD->setText(ToQt(Translated("Выбрать контексты из БД")));
    bbSetBD->setText(ToQt(Translated("Занести контексты в БД")));
    lbDataEdit->setText(ToQt(Translated("Контекст")));
  } else {
    gbItemData->setTitle(ToQt(Translated(" Сценарий редактирования ")));
    lbItemData->setText(ToQt(Translated(" Текст сценария")));
    lbDiscr->setText(ToQt(Translated("Описание сценария")));
    bbGetBD->setText(ToQt(Translated("Выбрать сценарий из БД")));
    bbSetBD->setText(ToQt(Translated("Занести сценарий в БД")));
    lbDataEdit->setText(ToQt(Translated("Сценарий")));
  }
  store_ = std::make_unique<TQueryStore>();
  if (store_->Open(tableFile_)) {
    model_ = store_->CreateTableModel();
    model_->setHeaderData(StoreOrd, Qt::Horizontal, QStringLiteral("Ord"));
    ord->setModel(model_.get());
    ord->setColumnHidden(StoreNum, true);
    // Moves the column on screen only; the model's column numbers stay as they are, so the Store
    // constants remain valid for index() and setColumnWidth.
    ord->horizontalHeader()->moveSection(StoreOrd, 0);
    ord->setColumnWidth(StoreOrd, 40);
    ord->setColumnWidth(StoreDiscr, 240);
    // Connected after setModel, because the view gets a new selection model with each model it is
    // given.
    connect(ord->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& before) {
              // Leaving a record posts what was typed into it.
              if (before.isValid()) PostEdits(before.row());
              ShowRecord();
            });
    FillNumbers();
    GoToRecord(0);
  } else {
    // Without a store the window still opens, but model_ stays null; the record methods test for
    // that before they use it.
    ShowMsg(store_->Error(), 2);
    for (QWidget* w : {static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(bbGetBD),
                       static_cast<QWidget*>(bbSetBD), static_cast<QWidget*>(gbFixed)})
      w->setEnabled(false);
  }
  rgRegimClick(0);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Widens each column by a fifth on top of any scaling: 200 becomes 240. It has to follow
  // ScaleForm, since it starts from the widths then in force.
  for (int c = 0; c < 4; ++c) sgCntxt->setColumnWidth(c, sgCntxt->columnWidth(c) + sgCntxt->columnWidth(c) / 5);
  // The program's end asks the window's question about records not written, or keeps them.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this,
      [this] {
        // Text still only in a memo does not make the model dirty, so it is posted before the
        // test.
        PostEdits();
        return pending_ || (model_ && model_->isDirty());
      },
      [this] { return AskToWriteRecords(); }, [this] { KeepUnwrittenRecords(); }});
}

// The view lets go of the model before the model is destroyed, and the model goes before the store
// that created it.
TFormDataBase::~TFormDataBase() {
  if (FormDataBase == this) FormDataBase = nullptr;
  ord->setModel(nullptr);
  model_.reset();
  store_.reset();
}

// ---- Records ----

int TFormDataBase::CurrentRecord() const {
  // Gives -1 for a missing model, an empty table or no current row; callers use that as "no
  // record".
  if (!model_ || model_->rowCount() == 0) return -1;
  const QModelIndex i = ord->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Makes the row current and reloads the memos. A change of row fires currentRowChanged, which
// posts the memos to the row being left; when the row stays the same no signal comes, and the
// ShowRecord here overwrites typed text, so callers post first if it is to be kept. A row out of
// range, such as -1 for an empty table, only refreshes the display.
void TFormDataBase::GoToRecord(int row) {
  if (!model_) return;
  if (row < 0 || row >= model_->rowCount()) {
    ShowRecord();
    return;
  }
  ord->setCurrentIndex(model_->index(row, StoreDiscr));
  ShowRecord();
}

// Loads the memos and the number box from the model, dropping whatever was typed and not posted.
// Without a current record all three are emptied.
void TFormDataBase::ShowRecord() {
  const int row = CurrentRecord();
  if (row < 0) {
    DBMemo1->clear();
    DBMemo2->clear();
    DBComboBox1->setCurrentIndex(-1);
    return;
  }
  SetMemoText(DBMemo1, FromQt(model_->data(model_->index(row, StoreDiscr)).toString()));
  SetMemoText(DBMemo2, FromQt(model_->data(model_->index(row, StoreDataEdit)).toString()));
  DBComboBox1->setCurrentIndex(DBComboBox1->findText(model_->data(model_->index(row, StoreNum)).toString()));
}

// Lists the numbers the store holds, so a record inserted in the model appears only after it has
// been written. Refilling loses the box's selection, which is why callers go on to GoToRecord.
void TFormDataBase::FillNumbers() {
  DBComboBox1->clear();
  if (!store_->IsOpen()) return;
  for (const TStoredRecord& r : store_->List()) DBComboBox1->addItem(QString::number(r.Num));
}

// Copies the memos into the given row of the model; nothing is written to the file here. The row
// is passed explicitly when the current row has already changed, as in the currentRowChanged
// handler.
void TFormDataBase::PostEdits(int row) {
  // -2 asks for the current record; -1 is kept apart as "no record" and ends the method at the
  // next test.
  if (row == -2) row = CurrentRecord();
  if (!model_ || row < 0 || row >= model_->rowCount()) return;
  // What a memo the user may type into shows goes into the record: the description in either
  // mode, the content while records are edited.
  for (const auto& [memo, field] : {std::pair{DBMemo1, StoreDiscr}, std::pair{DBMemo2, StoreDataEdit}}) {
    if (memo->isReadOnly()) continue;
    const QString text = ToQt(MemoText(memo));
    // Only a difference is set: setData on unchanged text could mark the record dirty and bring up
    // the question about saving.
    if (model_->data(model_->index(row, field)).toString() != text) model_->setData(model_->index(row, field), text);
  }
  // Posted while records are edited, a new record counts as kept, and CancelEdits no longer
  // removes it.
  if (!DBMemo2->isReadOnly()) insertedRow_ = -1;
}

// Undoes only what has not been posted: a record just inserted is removed, and for others the
// memos are read again from the model. Changes already posted are reverted by CancelUpdates.
void TFormDataBase::CancelEdits() {
  const int row = CurrentRecord();
  if (row >= 0 && row == insertedRow_) {
    // A record inserted and never posted goes again.
    model_->removeRow(row);
    insertedRow_ = -1;
    // After the removal the same row number belongs to the following record. Removing row 3 of 4
    // gives min(3, 2) = 2; removing the only record gives -1, which empties the memos.
    GoToRecord(std::min(row, model_->rowCount() - 1));
    return;
  }
  ShowRecord();
}

// One handler for the whole navigator. Moves go over visible rows only, because a stored record
// marked for deletion stays in the model as a hidden row.
void TFormDataBase::Navigate(QToolButton* b) {
  if (!model_) return;
  const int row = CurrentRecord();
  // Walks from a row in the given direction to the first one not hidden, or gives -1. A start
  // outside the table is fine, so moving back from row 0 gives -1 and go() then does nothing.
  auto visible = [this](int from, int step) {
    for (int r = from; r >= 0 && r < model_->rowCount(); r += step)
      if (!ord->isRowHidden(r)) return r;
    return -1;
  };
  auto go = [this](int r) {
    if (r >= 0) GoToRecord(r);
  };
  if (b == nbFirst) {
    go(visible(0, 1));
  } else if (b == nbPrior) {
    go(visible(row - 1, -1));
  } else if (b == nbNext) {
    go(visible(row + 1, 1));
  } else if (b == nbLast) {
    go(visible(model_->rowCount() - 1, -1));
  } else if (b == nbInsert) {
    // The text typed for the current record is saved first, since the memos are about to show the
    // new one.
    PostEdits();
    // The new record goes before the current one; in an empty table CurrentRecord gives -1 and the
    // record becomes row 0.
    const int at = std::max(row, 0);
    if (!model_->insertRow(at)) return;
    model_->setData(model_->index(at, StoreDiscr), QStringLiteral(""));
    model_->setData(model_->index(at, StoreDataEdit), QStringLiteral(""));
    GoToRecord(at);
    // Set after the move: leaving the old record runs PostEdits, which resets insertedRow_ while
    // records are edited.
    insertedRow_ = at;
    DBMemo1->setFocus();
  } else if (b == nbDelete) {
    if (row < 0) return;
    // A deletion is asked about, as every other in the program; No is the default.
    if (Ui().Ask(TranslateStr("Удалить выделенную запись?"), "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
      return;
    // The row count tells the two outcomes of removeRow apart: a record never written disappears
    // at once, a stored one remains and has to be hidden.
    const int rows = model_->rowCount();
    model_->removeRow(row);
    // A stored record stays in the model, marked, until the changes are written or dropped.
    if (model_->rowCount() == rows) ord->setRowHidden(row, true);
    insertedRow_ = -1;
    // Searches from the same row downwards, then upwards. Deleting stored row 1 of rows 0 to 2
    // goes to row 2; deleting row 2 instead finds nothing below and goes back to row 1. When no
    // row is visible, the current index is cleared so that CurrentRecord gives -1.
    int next = visible(row, 1);
    if (next < 0) next = visible(row - 1, -1);
    if (next >= 0)
      GoToRecord(next);
    else {
      ord->setCurrentIndex(QModelIndex());
      ShowRecord();
    }
  } else if (b == nbEdit) {
    DBMemo1->setFocus();
  } else if (b == nbPost) {
    PostEdits();
  } else if (b == nbCancel) {
    CancelEdits();
  } else if (b == nbRefresh) {
    // select() reads the table again and would discard unwritten changes, so a dirty model is only
    // answered with a beep.
    if (model_->isDirty()) {
      Ui().Beep();
      return;
    }
    // A Qt SQL model may load its rows in portions, and rowCount counts only those loaded; without
    // the loop the later records would be missing from the searches by row.
    model_->select();
    while (model_->canFetchMore()) model_->fetchMore();
    FillNumbers();
    GoToRecord(std::min(std::max(row, 0), model_->rowCount() - 1));
  }
}

// ---- Exchange ----

std::string TFormDataBase::ScriptText() const { return MemoText(mmScript); }

void TFormDataBase::SetScriptText(const std::string& text) { SetMemoText(mmScript, text); }

void TFormDataBase::SetStatus(const std::string& text) {
  if (text.empty())
    sbMesg->clearMessage();
  else
    sbMesg->showMessage(ToQt(TranslateStr(text)));
}

// Copies the record's content into the exchange area, replacing what is there. The opener gets it
// only if the window is then closed with mrOk.
void TFormDataBase::bbGetBDClick() {
  const int row = CurrentRecord();
  if (row < 0) return;
  PostEdits();
  const std::string data = FromQt(model_->data(model_->index(row, StoreDataEdit)).toString());
  if (queries_) {
    ContextTable t = TableOfQueryText(data);
    for (int c = 0; c < 4; ++c) t.Titles[static_cast<size_t>(c)] = kGridTitles[c];
    WriteContextGrid(sgCntxt, t);
  } else {
    SetScriptText(data);
  }
  SetStatus("Для реальной передачи информации нажмите клавишу {Экспорт}");
}

// Puts the exchange area's contents into the current record, or into a new one when none is
// current. The change is made in the model and waits there for ApplyUpdates.
void TFormDataBase::bbSetBDClick() {
  if (!model_) return;
  // Only a record that is there can be replaced: without one there is nothing to ask.
  if (CurrentRecord() >= 0 &&
      Ui().Ask(TranslateStr("Заменить выделенную запись?"), "Korvix", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes)
    return;
  // The typed description has to be in the model before GoToRecord below reloads the memos from
  // it.
  PostEdits();
  int row = CurrentRecord();
  if (row < 0) {
    // An empty table: the store makes a new record.
    row = model_->rowCount();
    if (!model_->insertRow(row)) return;
    // The description typed for it goes with it.
    model_->setData(model_->index(row, StoreDiscr), ToQt(MemoText(DBMemo1)));
  }
  const std::string data = queries_ ? QueryTextOfTable(ReadContextGrid(sgCntxt)) : ScriptText();
  model_->setData(model_->index(row, StoreDataEdit), ToQt(data));
  GoToRecord(row);
  // Marks the unwritten change as a deliberate one: rgRegimClick then does not ask about it, while
  // closing the window still does.
  pending_ = true;
  SetStatus("Для занесения в реальную БД зафиксируйте редакцию клавишей {Записать}");
}

// Has the store write the model's changes and returns false, after showing the error, when that
// fails. Callers rely on this: pending_ stays set and a closing window stays open.
bool TFormDataBase::ApplyUpdates() {
  if (!model_) return true;
  PostEdits();
  const int current = CurrentRecord();
  // 0 stands for a record without a number yet, or for no current record.
  const int keep = current >= 0 ? model_->data(model_->index(current, StoreNum)).toInt() : 0;
  // The numbers present before the write; a record not yet numbered enters as 0.
  std::set<int> known;
  for (int r = 0; r < model_->rowCount(); ++r) known.insert(model_->data(model_->index(r, StoreNum)).toInt());
  // Hiding is a state of the view and not of the model, so it has to be lifted separately.
  for (int r = 0; r < model_->rowCount(); ++r) ord->setRowHidden(r, false);
  if (!store_->ApplyModelUpdates(*model_)) {
    ShowMsg(store_->Error(), 2);
    return false;
  }
  pending_ = false;
  FillNumbers();
  // The record written stays chosen: found again by its number, or, written for the first time,
  // as the record whose number is new.
  int chosen = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    const int num = model_->data(model_->index(r, StoreNum)).toInt();
    // With keep = 7 the row numbered 7 is chosen. With keep = 0 and 0, 3 and 7 known, a row
    // numbered 8 after the write is the new record. When no row fits, row 0 is chosen.
    if (keep > 0 ? num == keep : known.count(num) == 0) {
      chosen = r;
      break;
    }
  }
  GoToRecord(chosen);
  return true;
}

// Drops the unwritten changes in the model, which brings records marked for deletion back, so
// their rows have to be shown again.
void TFormDataBase::CancelUpdates() {
  if (!model_) return;
  const int row = CurrentRecord();
  model_->revertAll();
  for (int r = 0; r < model_->rowCount(); ++r) ord->setRowHidden(r, false);
  insertedRow_ = -1;
  pending_ = false;
  // Inserted rows are gone now: row 4 of 5 becomes min(4, 3) = 3. An empty table gives -1, and the
  // memos are emptied.
  GoToRecord(std::min(std::max(row, 0), model_->rowCount() - 1));
}

void TFormDataBase::bbApplyUpdClick() {
  if (ApplyUpdates()) SetStatus({});
}

void TFormDataBase::bbCancelUpdClick() {
  CancelUpdates();
  SetStatus({});
}

// Switches between exchange (0) and record editing (1). It is called by the constructor as well as
// by the radio buttons, so it sets the button's check mark itself.
void TFormDataBase::rgRegimClick(int index) {
  const bool editing = index == 1;
  (editing ? rgRegim_1 : rgRegim_0)->setChecked(true);
  if (!editing) {
    // Has to run before DBMemo2 is made read-only below, because PostEdits skips read-only memos
    // and the edited content would be lost.
    PostEdits();
    // There is no Cancel here: the switch goes on with the changes either written or reverted.
    // Changes made through bbSetBDClick set pending_ and skip the question.
    if (model_ && model_->isDirty() && !pending_) {
      const UiAnswer a = Ui().Ask(
          TranslateStr("Записи, возможно, редактировались.") + "\r\n" + TranslateStr("Сохранить изменения в Базе данных?"),
          "Korvix", BtnYes | BtnNo, UiAnswer::Yes);
      if (a == UiAnswer::Yes)
        ApplyUpdates();
      else
        CancelUpdates();
    }
  }
  for (QToolButton* b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh}) b->setVisible(editing);
  // The description is typed in either mode (a query stored in exchange mode is described there);
  // the content comes from the exchange area in exchange mode.
  DBMemo1->setReadOnly(false);
  DBMemo2->setReadOnly(!editing);
  if (editing) {
    gbFixed->hide();
    SetStatus({});
    for (QPushButton* b : {bbGetBD, bbSetBD, bbExportBD}) b->setEnabled(false);
    return;
  }
  // showEvent sets showing_ once it has noted which buttons the opener enabled. Those states are
  // given back here, since editing mode disabled all three buttons.
  if (showing_) {
    bbGetBD->setEnabled(getEnabled_ && model_);
    bbSetBD->setEnabled(setEnabled_ && model_);
    bbExportBD->setEnabled(exportEnabled_);
    FormShow();
  }
}

void TFormDataBase::FormShow() {
  if (!model_) {
    // The file could not be opened (reported when the window was made): nothing to exchange.
    bbGetBD->setEnabled(false);
    bbSetBD->setEnabled(false);
  }
  SetStatus("Для работы с БД выделите запись Навигатором и клавишей Tab");
  // The group with the write and cancel buttons shows only when Export is disabled, as OpenFor
  // leaves it for DataBaseUse::Save. Otherwise unwritten changes are settled by the question at
  // closing.
  gbFixed->setVisible(!bbExportBD->isEnabled());
}

// The enlarged table can hand rows back in two ways: through the callback, or in the local table
// when the call returns true.
void TFormDataBase::pmCntxt_0Click() {
  ContextTable table = ReadContextGrid(sgCntxt);
  if (OpenEnlargedContextTable(table, sgCntxt->currentRow(), sgCntxt->currentColumn(),
                               [this](const ContextTable& rows) { WriteContextGrid(sgCntxt, rows); }))
    WriteContextGrid(sgCntxt, table);
}

void TFormDataBase::pmCntxt_1Click() { ClearGridRows(sgCntxt); }

// ---- Window ----

void TFormDataBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // What the opener enabled is what exchange mode gives back.
  getEnabled_ = bbGetBD->isEnabled();
  setEnabled_ = bbSetBD->isEnabled();
  exportEnabled_ = bbExportBD->isEnabled();
  showing_ = true;
  FormShow();
}

// Translates again each time the window becomes active, so texts set since the last activation are
// covered too.
void TFormDataBase::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// QDialog calls this for Esc and for the title bar's close button, so both pass the question in
// done.
void TFormDataBase::reject() { done(mrCancel); }

// mrAbort disposes of the window without asking. It clears FormDataBase at once, because
// deleteLater destroys the object only later and GetFormDataBase must not return it in between.
// Any other result closes the window only if AskToWriteRecords agrees, and then leaves the object
// alive for the opener to read.
void TFormDataBase::done(int result) {
  if (result == mrAbort) {
    QDialog::done(result);
    if (FormDataBase == this) FormDataBase = nullptr;
    deleteLater();
    return;
  }
  if (!AskToWriteRecords()) return;
  showing_ = false;
  QDialog::done(result);
}

// Returns whether the window may close: true with nothing to write, after a successful write or
// after dropping the changes; false on Cancel or when the write failed.
bool TFormDataBase::AskToWriteRecords() {
  PostEdits();
  if (!pending_ && !(model_ && model_->isDirty())) return true;
  const UiAnswer a = Ui().Ask(
      TranslateStr("Записи, возможно, редактировались.") + "\r\n" + TranslateStr("Сохранить изменения в Базе данных?"),
      "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (a == UiAnswer::Cancel) return false;
  if (a == UiAnswer::Yes) return ApplyUpdates();
  CancelUpdates();
  return true;
}

// Collects the new and changed records as plain text and hands it over as recovery data; the model
// and the table file are left as they are.
void TFormDataBase::KeepUnwrittenRecords() {
  // The records as they would be written, each with its description and content; a record
  // marked for deletion holds no typed work.
  if (!model_) return;
  std::string text;
  for (int r = 0; r < model_->rowCount(); ++r) {
    bool changed = false;
    for (int c : {StoreDiscr, StoreDataEdit}) changed = changed || model_->isDirty(model_->index(r, c));
    // QSqlTableModel marks rows in its vertical header: "*" for an inserted one, "!" for one to be
    // deleted.
    const QString mark = model_->headerData(r, Qt::Vertical).toString();
    if (!changed || mark == QLatin1String("!")) continue;
    const int num = model_->data(model_->index(r, StoreNum)).toInt();
    // A stored record numbered 12 is headed "Запись 12"; one without a number gets only "Новая
    // запись".
    text += (mark == QLatin1String("*") || num <= 0 ? TranslateStr("Новая запись") : TranslateStr("Запись") + " " + std::to_string(num)) +
            "\r\n" + TranslateStr("Описание:") + "\r\n" + FromQt(model_->data(model_->index(r, StoreDiscr)).toString()) +
            "\r\n" + TranslateStr("Содержимое:") + "\r\n" + FromQt(model_->data(model_->index(r, StoreDataEdit)).toString()) +
            "\r\n\r\n";
  }
  if (text.empty()) return;
  const std::string what = TranslateStr("Незаписанные изменения Базы данных") + " " + tableFile_;
  // The extension is replaced, so "a.db" would give "a.txt". Without a dot rfind gives npos,
  // substr keeps the whole name, and ".txt" is appended.
  const size_t dot = tableFile_.rfind('.');
  KeepRecoveryBytes(what, ProgramFile(tableFile_.substr(0, dot) + ".txt"), text, std::nullopt);
}

// Makes the window on first use, without a parent; it then lasts until done(mrAbort).
TFormDataBase* GetFormDataBase() {
  if (!FormDataBase) FormDataBase = new TFormDataBase;
  return FormDataBase;
}

namespace {

// A window belongs to the table file it was made for, so one open on another file is disposed of
// first, along with its unwritten changes. The buttons are set before exec because showEvent
// records their states; if the store did not open, FormShow disables the two exchange buttons
// again.
TFormDataBase* OpenFor(const char* tableFile, DataBaseUse use) {
  if (FormDataBase && FormDataBase->TableFile() != tableFile) FormDataBase->done(mrAbort);
  DataBaseTableName = tableFile;
  TFormDataBase* form = GetFormDataBase();
  form->bbSetBD->setEnabled(use != DataBaseUse::Load);
  form->bbGetBD->setEnabled(use != DataBaseUse::Save);
  form->bbExportBD->setEnabled(use != DataBaseUse::Save);
  return form;
}

}  // namespace

// Returns true only when the window was closed with mrOk; otherwise the caller's table is
// untouched. Rows alone are copied back, so the caller keeps its own titles.
bool OpenDataBaseForQuery(ContextTable& table, DataBaseUse use) {
  TFormDataBase* form = OpenFor(QueryDataBaseName, use);
  if (use != DataBaseUse::Load) {
    ContextTable shown = table;
    for (int c = 0; c < 4; ++c) shown.Titles[static_cast<size_t>(c)] = kGridTitles[c];
    WriteContextGrid(form->sgCntxt, shown);
  }
  const bool taken = form->exec() == mrOk;
  if (taken) table.Rows = ReadContextGrid(form->sgCntxt).Rows;
  // exec has only hidden the window, so its grid could still be read above; this disposes of it,
  // and the next call makes a new one.
  form->done(mrAbort);
  return taken;
}

// The same course for a script: the text goes in unless the use is Load, and comes back with CR LF
// line ends only after mrOk.
bool OpenDataBaseForScript(std::string& script, DataBaseUse use) {
  TFormDataBase* form = OpenFor(ScriptDataBaseName, use);
  if (use != DataBaseUse::Load) form->SetScriptText(script);
  const bool taken = form->exec() == mrOk;
  if (taken) script = form->ScriptText();
  form->done(mrAbort);
  return taken;
}

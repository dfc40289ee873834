#pragma once
// "База данных Korvix": the saved context queries ("KorvixC.db") and scripts ("KorvixS.db").
// The opener sets DataBaseTableName, fills the exchange area (the context grid sgCntxt or the
// script memo mmScript), may disable some of the exchange buttons and shows the window modally;
// the user picks a record with the navigator, moves its content into the exchange area or stores
// the exchange area into it, and closes with "Экспорт" (OK: the opener takes the exchange area)
// or "Выйти" (Cancel). Changes of the records are cached until "Записать" writes them (or
// "Отменить" drops them); closing asks about changes not yet written. The opener then closes the
// window with Abort, which frees it. OpenDataBaseForQuery and OpenDataBaseForScript do all that.
#include <QDialog>
#include <memory>
#include <string>

#include "context/ContextTable.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlTableModel;
class QStatusBar;
class QTableView;
class QTableWidget;
class QToolButton;
class TQueryStore;
class TUnsavedWorkEntry;
class TWindowDragTimer;

class TFormDataBase : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDataBase(QWidget* parent = nullptr);
  ~TFormDataBase() override;

  QTableView* ord = nullptr;             // the records: Ord, Discr, DataEdit
  QWidget* DBNavigator1 = nullptr;       // the navigator
  QToolButton* nbFirst = nullptr;
  QToolButton* nbPrior = nullptr;
  QToolButton* nbNext = nullptr;
  QToolButton* nbLast = nullptr;
  QToolButton* nbInsert = nullptr;
  QToolButton* nbDelete = nullptr;
  QToolButton* nbEdit = nullptr;
  QToolButton* nbPost = nullptr;
  QToolButton* nbCancel = nullptr;
  QToolButton* nbRefresh = nullptr;
  QComboBox* DBComboBox1 = nullptr;      // the numbers of the records
  QGroupBox* rgRegim = nullptr;          // "Обмен данными" / "Редактирование записей"
  QRadioButton* rgRegim_0 = nullptr;
  QRadioButton* rgRegim_1 = nullptr;
  QLabel* lbDiscr = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;     // the current record's description
  QLabel* lbDataEdit = nullptr;
  QPlainTextEdit* DBMemo2 = nullptr;     // the current record's content
  QGroupBox* gbItemData = nullptr;       // the exchange area
  QLabel* lbItemData = nullptr;
  QTableWidget* sgCntxt = nullptr;
  QPlainTextEdit* mmScript = nullptr;
  QPushButton* bbGetBD = nullptr;
  QPushButton* bbSetBD = nullptr;
  QPushButton* bbExportBD = nullptr;
  QPushButton* bbCancel = nullptr;
  QGroupBox* gbFixed = nullptr;
  QPushButton* bbApplyUpd = nullptr;
  QPushButton* bbCancelUpd = nullptr;
  QMenu* pmCntxt = nullptr;
  QAction* pmCntxt_0 = nullptr;
  QAction* pmCntxt_1 = nullptr;
  QStatusBar* sbMesg = nullptr;
  TWindowDragTimer* Timer1 = nullptr;

  // The table shown: "KorvixC.db" (queries) or "KorvixS.db" (scripts), as DataBaseTableName was
  // when the window was made.
  const std::string& TableFile() const { return tableFile_; }
  bool ForQueries() const { return queries_; }
  QSqlTableModel* Model() const { return model_.get(); }
  // A store into a record waits for "Записать" or "Отменить".
  bool TransferPending() const { return pending_; }
  // The row of the current record, -1 when the table is empty.
  int CurrentRecord() const;
  void GoToRecord(int row);

  // The exchange area's script with CR LF line ends, and back.
  std::string ScriptText() const;
  void SetScriptText(const std::string& text);

  // Abort frees the window without a question; other results first settle cached changes.
  void done(int result) override;
  void reject() override;

 public slots:
  void bbGetBDClick();
  void bbSetBDClick();
  void bbApplyUpdClick();
  void bbCancelUpdClick();
  void rgRegimClick(int index);
  void pmCntxt_0Click();
  void pmCntxt_1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormShow();
  void FillNumbers();
  void ShowRecord();
  // Writes what was typed into the memos into the record of that row (cached); -2: the current one.
  void PostEdits(int row = -2);
  void CancelEdits();
  bool ApplyUpdates();
  void CancelUpdates();
  // The close's question about records not written (nothing when there are none): true when
  // they were written or the user let them go, false on "Отмена" or a write that failed.
  bool AskToWriteRecords();
  // A signal ends the program: the records not written kept as text in a recovery file of the
  // program folder, the console told.
  void KeepUnwrittenRecords();
  void Navigate(QToolButton* button);
  void SetStatus(const std::string& text);
  std::unique_ptr<TQueryStore> store_;
  std::unique_ptr<QSqlTableModel> model_;
  std::string tableFile_;
  bool queries_ = true;
  bool pending_ = false;
  bool showing_ = false;
  int insertedRow_ = -1;  // a record inserted with the navigator and not yet posted
  bool getEnabled_ = true, setEnabled_ = true, exportEnabled_ = true;
  // Records not written are asked about, or kept, at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
};

extern TFormDataBase* FormDataBase;
// Makes the window for the table DataBaseTableName names (the queries when it is empty).
TFormDataBase* GetFormDataBase();

// How the opener uses the window: Load disables "Занести ... в БД"; Save disables "Экспорт" and
// "Выбрать ... из БД"; Both leaves all three.
enum class DataBaseUse { Load, Save, Both };
// The query database with the opener's table: for Save and Both the exchange grid starts with the
// table's rows. True when the user chose "Экспорт": the table's rows are then the exchange grid's
// (its titles stay). The window is freed afterwards.
bool OpenDataBaseForQuery(ContextTable& table, DataBaseUse use);
// The same for the script database and the opener's script text (CR LF line ends).
bool OpenDataBaseForScript(std::string& script, DataBaseUse use);
